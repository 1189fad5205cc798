// The comparison of two pictures side by side (the left and the right half of
// the screen). While it runs a faded copy of the cursor shows the point in
// the other half that matches the pointer, and every press, release, move and
// drag also reaches the quest at that mirrored point, so a click on a spot of
// one picture clicks the same spot of the other. The pictures and their
// differences are the scene's own objects. Drawn by the widget tree; the quest
// holds the note "mg_compare_shown" while it runs.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class MGCompare : public MiniGameWidget, public MGCompareApi {
public:
    int mPointerX = 0; // the pointer at the last update
    int mPointerY = 0;
    int mMirrorX = 0;  // where the copied cursor stands
    int mMirrorY = 0;
    double mCopyAlpha = 0.0; // 0 to 1
    int mMargin = 40;        // kept for the scripts; the game does not use it

    explicit MGCompare(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void SetMargin(int margin) override { mMargin = margin; }

private:
    enum Event { PRESS, RELEASE, MOVE, DRAG };

    bool PointerOverHud() const;
    bool MirrorOverHud() const;
    // The event goes to the panel when the pointer is on it, else to the
    // quest; then to the quest at the mirror unless that is on the panel.
    void Pass(Event event, int x, int y, int button, int clickCount);
    static void Send(Widget* target, Event event, int x, int y, int button, int clickCount);
};

} // namespace Lumo
