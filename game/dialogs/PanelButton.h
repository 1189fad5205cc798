// A button that a game panel draws itself: whether the pointer rests on it,
// whether it went down there, and the eased hover amount by which its picture
// slides sideways. The panels own one per button and drive it from their
// mouse handlers and updates.
#pragma once

#include "graphics/Rect.h"

namespace Lumo {

// True when (x, y) lies inside the rectangle, every edge excluded.
inline bool StrictlyInside(int x, int y, int left, int top, int width, int height)
{
    return left < x && x < left + width && top < y && y < top + height;
}

struct PanelButton {
    int mId = 0;           // what the panel reports when this button closes it
    bool mOver = false;    // the pointer is inside the hit rectangle
    bool mPressed = false; // a mouse button went down while mOver
    float mHover = 0.0f;   // 0 to 1
    Rect mArea;            // the hit rectangle the pointer was last tracked against

    explicit PanelButton(int id = 0) : mId(id) {}

    void Clear()
    {
        mOver = false;
        mPressed = false;
        mHover = 0.0f;
    }

    // Over while (x, y) lies strictly inside area; leaving it also forgets
    // the press. The area is kept.
    void Track(int x, int y, const Rect& area)
    {
        mArea = area;
        if (StrictlyInside(x, y, area.mX, area.mY, area.mWidth, area.mHeight)) {
            mOver = true;
        } else {
            mOver = false;
            mPressed = false;
        }
    }

    // One update of the hover amount: up by step while over, else down.
    void StepHover(double step)
    {
        if (mOver) {
            mHover = (float)(mHover + step);
            if (mHover > 1.0f)
                mHover = 1.0f;
        } else {
            mHover = (float)(mHover - step);
            if (mHover < 0.0f)
                mHover = 0.0f;
        }
    }

    // How far the picture has slid: hover times the full distance, whole pixels.
    int Shift(double distance) const { return (int)(mHover * distance); }
};

} // namespace Lumo
