// A full-screen black layer that fades in or out. The game object owns two:
// the menu cover, which also shows the pause picture, and the cover driven by
// quests and mini-games, which reports "covered" and "uncovered".
//
// Owners drive a cover through its fields: a non-zero step makes it visible
// and fades it; passing below 0 ends the fade hidden, passing above 255 ends
// it at full darkness.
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

    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    // One fade step per call, whatever the fraction.
    void UpdateF(float fraction) override;
    // Always the 800 by 600 screen, whatever the widget's size.
    void Draw(Graphics* g) override;
    bool PictureState(std::vector<double>& state) override;
    // The magnifier keeps following the mouse beneath a cover.
    void MouseMove(int x, int y) override;
};

} // namespace Lumo
