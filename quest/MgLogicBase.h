// What the quest knows of a script-driven mini-game logic: one at most is
// attached to a quest, which owns it, updates it each frame while it asks
// to be updated, and deletes it when the scene is reset or unloaded. The
// logics themselves are made by the mini-games.
#pragma once

namespace Lumo {

class GameApp;
class Quest;

class c_MgLogicBase {
public:
    Quest* mQuest = nullptr;  // not owned
    GameApp* mApp = nullptr;  // not owned
    bool mAutoUpdate = false; // the quest updates it each frame
    bool mActive = false;

    virtual ~c_MgLogicBase() {}
    virtual void Init() {}
    virtual void DoUpdateF(float) {}

    void UpdateF(float frameTime) { DoUpdateF(frameTime); }
};

} // namespace Lumo
