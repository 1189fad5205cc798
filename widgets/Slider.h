// A horizontal or vertical value control from 0 to 1: a three-cel track
// image and a thumb image that is dragged or placed by clicking.
//
// A press on the track moves the thumb there; a press on the thumb drags it.
// The listener hears of the value at each change while dragging and at every
// release, not from SetValue. The pictures and the listener are not owned.
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class Graphics;
class Image;

class Slider : public Widget {
public:
    SliderListener* mListener;
    double mValue = 0;             // 0 to 1
    int mId;
    Image* mTrackImage = nullptr;  // three cels: start, middle (repeated), end
    Image* mThumbImage = nullptr;
    bool mDragging = false;
    int mGrabX = 0;
    int mGrabY = 0;
    bool mHorizontal = true;

    // The thumb defaults to thumbImage (null until the stock images exist).
    Slider(int id, SliderListener* listener, Image* thumbImage = nullptr);

    virtual void SetValue(double value);

    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;

protected:
    int ThumbLength() const;
    int TrackLength() const { return mHorizontal ? mWidth : mHeight; }
    int ThumbPosition() const;
};

} // namespace Lumo
