// A full-screen black layer that fades in or out. The game object owns two:
// the menu cover, which also shows the pause picture, and the cover driven by
// quests and mini-games, which reports "covered" and "uncovered".
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

class Cover : public Widget {
public:
    GameApp* mApp;
    float mAlpha = 0.0f;  // darkness, 0 clear to 255 black
    float mStep = 0.0f;   // change of mAlpha per update; positive covers, negative uncovers
    bool mNotify = false; // post "covered" and "uncovered" to the current quest

    explicit Cover(GameApp* app) : mApp(app) {}
};

} // namespace Lumo
