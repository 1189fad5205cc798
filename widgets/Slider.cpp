/*
 * Keeps a value between 0 and 1 and converts it to and from a thumb position along the track. The
 * thumb's travel is the track length less the thumb length, and both drawing and dragging use that
 * range. MouseDown either records where the thumb was grabbed or jumps the value, MouseDrag acts
 * only after a grab, and MouseUp ends it.
 */
#include "widgets/Slider.h"

#include <memory>

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {
double Limit01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
} // namespace

Slider::Slider(int id, SliderListener* listener, Image* thumbImage)
    : mListener(listener), mId(id), mThumbImage(thumbImage)
{
}

void Slider::SetValue(double value)
{
    mValue = Limit01(value);
    MarkDirtyWithBackdrop();
}

int Slider::ThumbLength() const
{
    // Without a picture the thumb has no length, so no press can land on it and each one counts as
    // a track press.
    if (mThumbImage == nullptr)
        return 0;
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbPosition() const
{
    // Track 200, thumb 20 and value 0.5 give 90.
    return (int)((TrackLength() - ThumbLength()) * mValue);
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr) {
        if (mHorizontal) {
            int cw = mTrackImage->GetWidth() / 3;
            int ch = mTrackImage->GetHeight();
            int ty = (mHeight - ch) / 2;
            g->DrawImage(mTrackImage, 0, ty, Rect(0, 0, cw, ch));
            // A picture under three pixels wide has a cel width of 0, which the count below would
            // divide by.
            if (cw > 0) {
                std::unique_ptr<Graphics> clip(g->Create());
                clip->ClipRect(cw, ty, mWidth - 2 * cw, ch);
                // Rounds up so that no gap is left, and the clip cuts the surplus. Width 105 with
                // cels of 10 gives 9 copies covering 10 to 100, cut at 95 where the end cel
                // starts.
                int count = (mWidth - cw - 1) / cw;
                for (int i = 0; i < count; i++)
                    clip->DrawImage(mTrackImage, cw * (i + 1), ty, Rect(cw, 0, cw, ch));
            }
            g->DrawImage(mTrackImage, mWidth - cw, ty, Rect(2 * cw, 0, cw, ch));
        } else {
            int cw = mTrackImage->GetWidth();
            int ch = mTrackImage->GetHeight() / 3;
            g->DrawImage(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
            if (ch > 0) {
                std::unique_ptr<Graphics> clip(g->Create());
                clip->ClipRect(0, ch, cw, mHeight - 2 * ch);
                int count = (mHeight - ch - 1) / ch;
                for (int i = 0; i < count; i++)
                    clip->DrawImage(mTrackImage, 0, ch * (i + 1), Rect(0, ch, cw, ch));
            }
            g->DrawImage(mTrackImage, 0, mHeight - ch, Rect(0, 2 * ch, cw, ch));
        }
    }
    if (mThumbImage != nullptr) {
        int p = ThumbPosition();
        if (mHorizontal)
            g->DrawImage(mThumbImage, p, (mHeight - mThumbImage->GetHeight()) / 2);
        else
            g->DrawImage(mThumbImage, (mWidth - mThumbImage->GetWidth()) / 2, p);
    }
}

void Slider::MouseDown(int x, int y, int)
{
    int along = mHorizontal ? x : y;
    int p = ThumbPosition();
    if (along >= p && along < p + ThumbLength()) {
        mDragging = true;
        // Remembers how far into the thumb the press fell, so the thumb does not jump to the
        // pointer on the first drag.
        mGrabX = x - (mHorizontal ? p : 0);
        mGrabY = y - (mHorizontal ? 0 : p);
    } else if (TrackLength() > 0) {
        // Measured over the whole track, not the thumb's travel: a press at 50 of 200 gives 0.25.
        // It starts no drag.
        SetValue((double)along / TrackLength());
    }
}

void Slider::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    int range = TrackLength() - ThumbLength();
    double value;
    if (range <= 0) // the thumb fills the track: it cannot move
        value = mValue;
    else
        value = Limit01(mHorizontal ? (double)(x - mGrabX) / range : (double)(y - mGrabY) / range);
    if (value != mValue) {
        mValue = value;
        if (mListener != nullptr)
            mListener->SliderValueChanged(mId, mValue);
        MarkDirtyWithBackdrop();
    }
}

void Slider::MouseUp(int, int)
{
    mDragging = false;
    // This is also how a track press reaches the listener, as SetValue does not report.
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mValue);
}

} // namespace Lumo
