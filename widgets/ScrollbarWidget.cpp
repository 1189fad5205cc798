/*
 * Turns thumb drags, track presses and arrow steps into one number, mValue, and draws the thumb
 * back from it. Input goes through SetValue, whose ClampValue call keeps the range and the
 * disabled and hidden state before the listener is told. Thumb size and place are not stored but
 * worked out from the value, the maximum, the page size and the arrow button's width, so
 * ResizeScrollbar has to run before they mean anything. MouseDown picks paging or dragging, Update
 * carries on a held page press, and MouseUp ends both.
 */
#include "widgets/ScrollbarWidget.h"

#include "graphics/Graphics.h"
#include "widgets/ScrollbuttonWidget.h"

namespace Lumo {

namespace {
const Color kPagedTrack(48, 48, 48);
const Color kTrack(232, 232, 232);

// Adding a half and cutting off the fraction rounds to the nearest pixel for values from zero up:
// 33.6 becomes 34.
int Round(double v)
{
    return (int)(v + 0.5);
}
} // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : mId(id), mListener(listener)
{
    // Maximum and page size both start at 0, so there is nothing to scroll until ClampValue finds
    // otherwise.
    SetDisabled(true);
    mUpButton = new ScrollbuttonWidget(0, this);
    mDownButton = new ScrollbuttonWidget(1, this);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget()
{
    // The arrow buttons are ours even when a recursive clear of an ancestor took
    // them out of this scrollbar.
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        // Buttons still parented here are passed over and left to RemoveAllWidgets below.
        if (button && button->mParent != this) {
            if (button->mParent)
                button->mParent->RemoveWidget(button);
            delete button;
        }
    }
    RemoveAllWidgets(true);
}

void ScrollbarWidget::HideWhenNoScroll(bool hide)
{
    mHideWhenNoScroll = hide;
    if (hide) {
        // Hides at once without looking at the range. The next ClampValue shows the bar again if
        // there is something to scroll. Passing false leaves the visibility as it is.
        SetVisible(false);
        mUpButton->SetVisible(false);
        mDownButton->SetVisible(false);
    }
}

void ScrollbarWidget::SetMaxValue(double maxValue)
{
    mMaxValue = maxValue;
    // A smaller maximum can pull the value down: at value 80 with page size 20, lowering the
    // maximum from 100 to 50 gives 30, and ClampValue reports it.
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    // Reports even when the value is the same as before, so a listener that answers by calling
    // SetValue would recurse without end.
    if (mListener != nullptr)
        mListener->ScrollPositionChanged(mId, mValue);
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    // Changes the direction only. ResizeScrollbar places the buttons by it, so set it first.
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        // The buttons are squares as wide as the bar: a 16 by 200 bar has them at 0 and 184,
        // leaving a track of 168.
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

bool ScrollbarWidget::AtBottom()
{
    // Anything within one unit of the end counts: with maximum 100 and page size 20, a value of 79
    // is already at the bottom.
    return mMaxValue - mPageSize - mValue <= 1;
}

void ScrollbarWidget::GoToBottom()
{
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int width, int height)
{
    g->SetColor(Color(212, 212, 212));
    g->FillRect(x, y, width, height);
    g->SetColor(Color(255, 255, 255));
    g->FillRect(x + 1, y + 1, width - 2, 1);
    g->FillRect(x + 1, y + 1, 1, height - 2);
    g->SetColor(Color(0, 0, 0));
    g->FillRect(x, y + height - 1, width, 1);
    g->FillRect(x + width - 1, y, 1, height);
    g->SetColor(Color(132, 132, 132));
    g->FillRect(x + 1, y + height - 2, width - 2, 1);
    g->FillRect(x + width - 2, y + 1, 1, height - 2);
}

int ScrollbarWidget::GetTrackSize()
{
    // The buttons are square, so their width is also their length along a vertical bar.
    return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth;
}

// The thumb takes the share of the track that the page takes of the maximum, but at least 8 pixels
// so it can still be grabbed. Track 168, page 20 and maximum 100 give 34; maximum 1000 would give
// 3 and so becomes 8. Returns 0, no thumb, when the page exceeds the maximum.
int ScrollbarWidget::GetThumbSize()
{
    if (mMaxValue < mPageSize)
        return 0;
    int track = GetTrackSize();
    // With nothing to scroll over (maximum 0) the thumb fills the track.
    int size = mMaxValue > 0 ? Round(track * mPageSize / mMaxValue) : track;
    return size < 8 ? 8 : size;
}

int ScrollbarWidget::GetThumbPosition()
{
    int start = mUpButton->mWidth;
    // Maximum equal to the page size: nothing to scroll, the thumb rests at the start.
    if (mMaxValue < mPageSize || mMaxValue - mPageSize <= 0)
        return start;
    // With track 168, thumb 34, maximum 100, page 20 and value 40, this is 134 * 40 / 80 + 16 =
    // 83.
    return Round((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize)) + start;
}

void ScrollbarWidget::ClampValue()
{
    double old = mValue;
    // The upper limit goes first: when the page exceeds the maximum it is negative, and the check
    // against 0 then has the last word.
    if (mValue > mMaxValue - mPageSize)
        mValue = mMaxValue - mPageSize;
    if (mValue < 0)
        mValue = 0;

    bool noScroll = !(mMaxValue > mPageSize);
    SetDisabled(noScroll);
    mUpButton->SetDisabled(noScroll);
    mDownButton->SetDisabled(noScroll);
    if (mHideWhenNoScroll) {
        SetVisible(!noScroll);
        mUpButton->SetVisible(!noScroll);
        mDownButton->SetVisible(!noScroll);
    }
    // Compared with the value on entry, so only a correction made here is reported.
    if (mValue != old && mListener != nullptr)
        mListener->ScrollPositionChanged(mId, mValue);
}

void ScrollbarWidget::SetThumbPosition(int pos)
{
    int range = GetTrackSize() - GetThumbSize();
    // A thumb that fills the track cannot be placed anywhere else.
    if (range <= 0)
        return;
    // The reverse of GetThumbPosition: position 83 gives 80 * 67 / 134 = 40. Positions beyond the
    // track are left for SetValue to clamp.
    SetValue((mMaxValue - mPageSize) * (pos - mUpButton->mWidth) / range);
}

int ScrollbarWidget::CompareToThumb(int x, int y)
{
    int p = mHorizontal ? x : y;
    int pos = GetThumbPosition();
    if (p < pos)
        return -1;
    if (p >= pos + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::Draw(Graphics* g)
{
    int t = GetThumbSize();
    int p = GetThumbPosition();
    // The side of the track being paged is drawn dark for as long as the repeat lasts.
    const Color& back = mPageRepeat == 1 ? kPagedTrack : kTrack;
    const Color& forward = mPageRepeat == 2 ? kPagedTrack : kTrack;
    if (mHorizontal) {
        g->SetColor(back);
        g->FillRect(0, 0, p, mHeight);
        if (t > 0)
            DrawThumb(g, p, 0, t, mHeight);
        g->SetColor(forward);
        g->FillRect(p + t, 0, mWidth - p - t, mHeight);
    } else {
        g->SetColor(back);
        g->FillRect(0, 0, mWidth, p);
        if (t > 0)
            DrawThumb(g, 0, p, mWidth, t);
        g->SetColor(forward);
        g->FillRect(0, p + t, mWidth, mHeight - p - t);
    }
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mPageRepeat == 0)
        return;
    int wanted = mPageRepeat == 1 ? -1 : 1;
    // Paging goes on only while the thumb has not reached the pointer. Once it has, the repeat
    // ends and needs a new press to start again.
    if (CompareToThumb(mLastX, mLastY) == wanted) {
        if (++mPageRepeatCount >= 25) {
            SetValue(mValue + wanted * mPageSize);
            // Going back to 20 rather than 0 leaves out the long first delay.
            mPageRepeatCount = 20;
        }
    } else {
        mPageRepeat = 0;
        MarkDirty();
    }
}

void ScrollbarWidget::MouseDown(int x, int y, int, int)
{
    if (mDisabled)
        return;
    switch (CompareToThumb(x, y)) {
    case -1:
        SetValue(mValue - mPageSize);
        mPageRepeat = 1;
        mPageRepeatCount = 0;
        break;
    case 0:
        mThumbDragging = true;
        // The drag is measured from the thumb and pointer positions at the press, not from the
        // last move, so rounding does not add up and a thumb pulled past the end meets the pointer
        // again on the way back.
        mDragThumbPos = GetThumbPosition();
        mDragStartX = x;
        mDragStartY = y;
        break;
    default:
        SetValue(mValue + mPageSize);
        mPageRepeat = 2;
        mPageRepeatCount = 0;
        break;
    }
    mLastX = x;
    mLastY = y;
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    if (mThumbDragging)
        SetThumbPosition(mDragThumbPos + (mHorizontal ? x - mDragStartX : y - mDragStartY));
    // Update compares the thumb with this point, so a held page press follows the pointer.
    mLastX = x;
    mLastY = y;
}

void ScrollbarWidget::MouseUp(int, int, int, int)
{
    mPageRepeat = 0;
    mThumbDragging = false;
    MarkDirty();
}

void ScrollbarWidget::StepArrow(int id)
{
    if (id == 1)
        SetValue(mValue + 1);
    else if (id == 0)
        SetValue(mValue - 1);
}

void ScrollbarWidget::ButtonPress(int id)
{
    // Each press starts the delay over; otherwise a second press would go on from the old count
    // and repeat too early.
    mArrowRepeatCount = 0;
    StepArrow(id);
}

void ScrollbarWidget::ButtonHeld(int id)
{
    // One step on the press, then after 25 updates one on every update.
    if (++mArrowRepeatCount >= 25) {
        StepArrow(id);
        mArrowRepeatCount = 24;
    }
}

} // namespace Lumo
