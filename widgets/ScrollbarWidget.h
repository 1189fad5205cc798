// A vertical or horizontal scrollbar: a value from 0 to (maximum - page size), a
// draggable thumb, paging by holding the track, and two arrow buttons that step by 1,
// both with automatic repeat. Reports every value change to a ScrollListener.
//
// Holding the track pages once at the press, then after 25 updates every
// fifth; holding an arrow steps once, then after 25 updates every update. It
// disables itself while everything fits (maximum not above the page size) and
// hides then too with HideWhenNoScroll. The listener is not owned.
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class Graphics;
class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    ScrollbuttonWidget* mUpButton = nullptr;   // owned child, id 0
    ScrollbuttonWidget* mDownButton = nullptr; // owned child, id 1
    bool mHideWhenNoScroll = false;
    int mId;
    double mValue = 0;                     // 0 to mMaxValue - mPageSize
    double mMaxValue = 0;                  // e.g. a list's line count
    double mPageSize = 0;                  // e.g. the lines a list shows
    bool mHorizontal = false;
    bool mThumbDragging = false;
    int mDragThumbPos = 0;
    int mDragStartX = 0;
    int mDragStartY = 0;
    int mPageRepeat = 0; // 0 none, 1 backwards, 2 forwards
    int mPageRepeatCount = 0;
    int mArrowRepeatCount = 0;
    int mLastX = 0;
    int mLastY = 0;
    ScrollListener* mListener;

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void HideWhenNoScroll(bool hide);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool AtBottom();
    virtual void GoToBottom();
    virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void ClampValue();
    virtual void SetThumbPosition(int pos);
    virtual int CompareToThumb(int x, int y);

    void Draw(Graphics* g) override;
    void Update() override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // The arrow buttons report here.
    void ButtonPress(int id) override;
    void ButtonHeld(int id) override;

private:
    void StepArrow(int id);
};

} // namespace Lumo
