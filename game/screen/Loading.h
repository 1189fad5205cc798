// The splash shown while the game loads. Once the game widgets exist it fades to
// black in one second, loads the logo quest into the first quest entry, shows it
// as though the book had just opened a page, and hides itself.
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;
class Image;

class Loading : public Widget {
public:
    enum {
        STATE_LOADING = 0,
        STATE_READY = 100,  // the game widgets exist
        STATE_FADING = 101,
    };

    GameApp* mApp;
    Image* mSplash = nullptr; // owned; null when the picture cannot be loaded
    double mCountdown = 0.0;  // fade: 100 at its start, minus the update fraction
    int mState = STATE_LOADING;

    explicit Loading(GameApp* app);
    ~Loading() override;

    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
};

} // namespace Lumo
