/*
 * Draws a raised or pressed box with a four-line arrow whose direction comes from mHorizontal and
 * the id, leaving press handling to ButtonWidget.
 */
#include "widgets/ScrollbuttonWidget.h"

#include "graphics/Graphics.h"

namespace Lumo {

namespace {
const Color kFace(212, 212, 212);
const Color kShade(132, 132, 132);
const Color kLight(255, 255, 255);
const Color kDark(0, 0, 0);
} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    int w = mWidth;
    int h = mHeight;
    // Sliding off the button while holding it draws it raised again.
    bool pressed = mIsDown && mIsOver && !mDisabled;

    g->SetColor(kFace);
    g->FillRect(0, 0, w, h);
    if (pressed) {
        g->SetColor(kShade);
        g->DrawRect(0, 0, w - 1, h - 1);
    } else {
        g->SetColor(kLight);
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(kDark);
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(kShade);
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }

    // The arrow: lines of 1, 3, 5 and 7 pixels, one pixel right and down while pressed.
    g->SetColor(mDisabled ? kShade : kDark);
    int s = pressed ? 0 : 1;
    int q = pressed ? 1 : 0;
    for (int i = 0; i < 4; i++) {
        int length = 2 * i + 1;
        if (mHorizontal) {
            int y = h / 2 - i - s;
            // Id 0 puts the one-pixel tip first, other ids put it last. In a 16 by 16 button that
            // is not pressed, the tip is at 6 for id 0 and at 9 for id 1, and the 7-pixel base is
            // at the other of the two.
            int x = mId == 0 ? i + (w - 4) / 2 + q : (w - 4) / 2 + q - i + 3;
            g->FillRect(x, y, 1, length);
        } else {
            int x = w / 2 - i - s;
            int y = mId == 0 ? i + (h - 4) / 2 + q : (h - 4) / 2 + q - i + 3;
            g->FillRect(x, y, length, 1);
        }
    }
}

} // namespace Lumo
