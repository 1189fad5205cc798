// What the quest knows of a script-driven mini-game logic: one at most is
// attached to a quest, which owns it, updates it each frame while it asks
// to be updated, and deletes it when the scene is reset or unloaded. The
// logics themselves are made by the mini-games, through the factory the
// program registers (MiniGameRegistry::mCreateLogic).
#pragma once

#include <string>

namespace Lumo {

class GameApp;
class Quest;
class c_MgLogicBase;

// Makes the logic of the type word, attached to the quest (exact,
// case-sensitive words); null for a word it does not know.
typedef c_MgLogicBase* (*MgLogicFactory)(const std::string& type, Quest* quest, bool autoUpdate);

class c_MgLogicBase {
public:
    Quest* mQuest = nullptr;  // not owned
    GameApp* mApp = nullptr;  // not owned
    bool mAutoUpdate = false; // the quest updates it each frame
    bool mActive = false;

    virtual ~c_MgLogicBase() {}
    virtual void Init() {}
    virtual void DoUpdateF(float) {}

    // Binds the logic to the quest (active cleared), then Init.
    void Attach(Quest* quest, bool autoUpdate);
    // One update. A logic retired while it runs is deleted as it returns, so
    // the caller must not touch the logic after this call.
    void UpdateF(float frameTime);
    bool IsUpdating() const { return mUpdating > 0; }

    // Ends a logic the quest lets go of (replaced or unloaded): deleted now,
    // or, when it is inside its own update, once that update returns. Null is
    // ignored.
    static void Retire(c_MgLogicBase* logic);

private:
    int mUpdating = 0;
    bool mRetired = false;
};

} // namespace Lumo
