/*
 * Routes pointer and key input to a tree of widgets and redraws the parts of the screen image that
 * changed. Pointer calls look for the topmost widget under a place, then update three shared
 * pointers: hover, capture and focus. Modal layers alter the flags that lookup uses and end the
 * hover, hold or focus of widgets below the base. Drawing first compares the shown widgets with
 * the last pass, gathers the changed parts into a short list of rectangles, then repaints each
 * part from the bottom up. Handlers may call back in, so state is mostly updated before a handler
 * runs.
 */
#include "widgets/WidgetManager.h"

#include "app/LumoAppBase.h"
#include "base/Profiler.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace Lumo {

namespace {
// The flags that hit tests and modal walks start from; modifiers on the containers and the modal
// layer then change them on the way down.
const int kAllFlags = WF_UPDATE | WF_DRAW | WF_CLIP | WF_ALLOW_MOUSE | WF_ALLOW_FOCUS; // 61
}

WidgetManager::WidgetManager(LumoAppBase* app) : mApp(app)
{
    mManager = this;
    mDefaultBelowModalModifier.addFlags = 0;
    mDefaultBelowModalModifier.removeFlags = WF_ALLOW_MOUSE | WF_ALLOW_FOCUS;
}

// Walks the tree with its own stack and clears each widget's manager pointer, so that a widget
// destroyed later does not reach for a manager that is gone. No handlers run and nothing is
// deleted.
WidgetManager::~WidgetManager()
{
    mModalLayers.clear();
    // Widgets that outlive the manager are in no tree from now on.
    std::vector<WidgetContainer*> nodes(mChildren.begin(), mChildren.end());
    while (!nodes.empty()) {
        WidgetContainer* node = nodes.back();
        nodes.pop_back();
        node->mManager = nullptr;
        nodes.insert(nodes.end(), node->mChildren.begin(), node->mChildren.end());
    }
}

// Maps a click code to its bit in mDownButtons. The count is dropped: 1 and 2 (a double click)
// both give 1, and -1 and -2 both give 2.
int WidgetManager::ButtonBit(int clickCode)
{
    if (clickCode < 0)
        return 2;
    if (clickCode == 3)
        return 4;
    return 1;
}

// The flag is set before the handler, so MouseEnter already sees the widget as hovered; the cursor
// changes last.
void WidgetManager::EnterSequence(Widget* w)
{
    w->mIsOver = true;
    w->MouseEnter();
    if (w->mHandCursor)
        w->SetHandCursor(true);
}

void WidgetManager::LeaveSequence(Widget* w)
{
    w->mIsOver = false;
    w->MouseLeave();
    if (w->mHandCursor)
        w->SetHandCursor(false);
}

// The pointer is cleared before the leave handler runs, so a nested call finds no hover and does
// not send a second leave.
void WidgetManager::ClearOverWidget()
{
    Widget* over = mOverWidget;
    mOverWidget = nullptr;
    if (over != nullptr)
        LeaveSequence(over);
}

// Ends each role the widget holds. Every pointer is cleared before its handler is called, so that
// a handler coming back in finds the role already given up.
void WidgetManager::ForgetWidget(Widget* w)
{
    if (w == mOverWidget) {
        mOverWidget = nullptr;
        LeaveSequence(w);
    }
    if (w == mCaptureWidget) {
        mCaptureWidget = nullptr;
        // The buttons are copied before they are cleared, because SendMouseUps needs to know which
        // releases the widget is still owed.
        int bits = mDownButtons;
        mDownButtons = 0;
        SendMouseUps(w, bits);
    }
    if (w == mFocusWidget) {
        mFocusWidget = nullptr;
        w->LostFocus();
    }
    if (w == mModalBase)
        mModalBase = nullptr;
}

// Moves the focus. A null widget, or one that belongs to another manager or to none, leaves
// nothing focused. While the application lacks the keyboard focus the widget is only recorded, and
// AppGotFocus sends its GotFocus later.
void WidgetManager::SetFocus(Widget* w)
{
    if (w == mFocusWidget)
        return;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
    if (w != nullptr && w->mManager == this) {
        mFocusWidget = w;
        if (mHasAppFocus)
            w->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::SetMouseRects(const Rect& windowRect, const Rect& appRect)
{
    mWindowRect = windowRect;
    mAppRect = appRect;
    // The app rectangle's offset counts as a margin on both sides: an mX of 10 and a width of 640
    // give 660.
    mWidth = appRect.mWidth + 2 * appRect.mX;
    mHeight = appRect.mHeight + 2 * appRect.mY;
}

// Scales a window place into manager coordinates in integers. Multiplying before dividing keeps
// the precision: with both offsets 0, a window 1280 wide and an app rectangle 640 wide, 300
// becomes 300 * 640 / 1280 = 150, while dividing first would give 0.
void WidgetManager::RemapMouse(int& x, int& y)
{
    // A degenerate window rectangle maps nothing rather than dividing by zero.
    if (mWindowRect.mWidth != 0)
        x = (x - mWindowRect.mX) * mAppRect.mWidth / mWindowRect.mWidth + mAppRect.mX;
    if (mWindowRect.mHeight != 0)
        y = (y - mWindowRect.mY) * mAppRect.mHeight / mWindowRect.mHeight + mAppRect.mY;
}

void WidgetManager::InitModalFlags(ModalFlags* flags)
{
    flags->aboveModalFlags = kAllFlags;
    flags->belowModalFlags = mBelowModalModifier.Apply(kAllFlags);
    // Walks go from the bottom up, so with a modal base they start below it and the flag turns
    // true when the base is reached, as in DrawPart. Without a base everything counts as above.
    flags->aboveModal = mModalBase == nullptr;
}

// Searches the children from the top down and each child's subtree before the child itself, so the
// deepest topmost hit wins. The place is in the container's coordinates and is shifted at each
// level. The local outputs are written only on a hit.
Widget* WidgetManager::FindWidgetAt(WidgetContainer* container, int x, int y, int flags, int* localX,
                                    int* localY)
{
    flags = container->mFlagModifier.Apply(flags);
    bool below = false;
    for (auto it = container->mChildren.rbegin(); it != container->mChildren.rend(); ++it) {
        Widget* child = *it;
        int f = child->mFlagModifier.Apply(flags);
        if (below)
            f = mBelowModalModifier.Apply(f);
        // A child that is invisible or may not have the mouse is skipped with its whole subtree.
        // One that is merely not hittable still has its children searched, and they can be hit
        // outside its rectangle.
        if ((f & WF_ALLOW_MOUSE) && child->mVisible) {
            Widget* found = FindWidgetAt(child, x - child->mX, y - child->mY, f, localX, localY);
            if (found != nullptr)
                return found;
            if (child->mHittable) {
                Rect r = child->GetInsetRect();
                // The right and bottom edges are outside: an mX of 10 and a width of 20 accept 10
                // to 29, so neighbours that share an edge never both match.
                bool inside = x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight;
                if (inside && child->HitTest(x - child->mX, y - child->mY)) {
                    if (localX != nullptr)
                        *localX = x - child->mX;
                    if (localY != nullptr)
                        *localY = y - child->mY;
                    return child;
                }
            }
        }
        // Set after the base has been tested, so the base keeps its own flags and only the
        // siblings under it are restricted.
        if (child == mModalBase)
            below = true;
    }
    return nullptr;
}

// A disabled widget still blocks the place: the result is null, not the widget beneath it. The
// local outputs may have been written even then.
Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY)
{
    Widget* w = FindWidgetAt(this, x, y, kAllFlags, localX, localY);
    if (w != nullptr && w->mDisabled)
        return nullptr;
    return w;
}

// Records the place, then brings the hover up to date: the old widget leaves before the new one
// enters and gets a move. With an unchanged hover a move is sent only if the place changed, so
// RefreshMouseOver can repeat the last place without sending a false move.
void WidgetManager::SetMousePosition(int x, int y)
{
    int oldX = mLastMouseX;
    int oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int lx = 0, ly = 0;
    Widget* w = GetWidgetAt(x, y, &lx, &ly);
    if (w != mOverWidget) {
        ClearOverWidget();
        mOverWidget = w;
        if (w != nullptr) {
            EnterSequence(w);
            w->MouseMove(lx, ly);
        }
    } else if ((oldX != x || oldY != y) && w != nullptr) {
        w->MouseMove(lx, ly);
    }
}

// Brings the hover up to date without a pointer event. During a hold it can only end the hover,
// since no other widget may be entered until the release.
void WidgetManager::RefreshMouseOver()
{
    if (mCaptureWidget != nullptr) {
        if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY) != mCaptureWidget)
            ClearOverWidget();
    } else if (mMouseIn) {
        SetMousePosition(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::MouseMove(int x, int y)
{
    ++mPointerEvents;
    // The test is on the buttons, not on the capture: a press that hit no widget also turns moves
    // into drags, and nothing is hovered until the release.
    if (mDownButtons != 0) {
        MouseDrag(x, y);
        return true;
    }
    mMouseIn = true;
    SetMousePosition(x, y);
    return true;
}

// Sends the move to the holder wherever the pointer is, so its local coordinates may be negative
// or beyond its size. Only the holder can be hovered meanwhile; it is left and entered again as
// the pointer crosses its bounds.
void WidgetManager::MouseDrag(int x, int y)
{
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget != nullptr && mOverWidget != mCaptureWidget)
        ClearOverWidget();
    if (mCaptureWidget == nullptr)
        return;
    Widget* capture = mCaptureWidget;
    Point abs = capture->GetAbsolutePosition();
    capture->MouseDrag(x - abs.x, y - abs.y);
    // The drag handler may have removed the widget.
    if (mCaptureWidget != capture)
        return;
    if (GetWidgetAt(x, y) == capture) {
        if (mOverWidget == nullptr) {
            mOverWidget = capture;
            EnterSequence(capture);
        }
    } else {
        ClearOverWidget();
    }
}

bool WidgetManager::MouseDown(int x, int y, int clickCode)
{
    ++mPointerEvents;
    // The hover is settled before the press, so the widget gets its enter and move first.
    SetMousePosition(x, y);
    Widget* target;
    int lx = 0, ly = 0;
    // A second button pressed during a hold goes to the holder, even when the pointer is over
    // another widget.
    if (mCaptureWidget != nullptr) {
        target = mCaptureWidget;
        Point abs = target->GetAbsolutePosition();
        lx = x - abs.x;
        ly = y - abs.y;
    } else {
        target = GetWidgetAt(x, y, &lx, &ly);
    }
    // The button and the holder are recorded before the focus and press handlers run, so that a
    // handler that removes the widget or opens a modal layer can end this hold. A press over
    // nothing is recorded too, with a null holder.
    mDownButtons |= ButtonBit(clickCode);
    mCaptureWidget = target;
    if (target != nullptr) {
        if (target->AcceptsFocus())
            SetFocus(target);
        target->mIsDown = true;
        target->MouseDown(lx, ly, clickCode);
    }
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCode)
{
    ++mPointerEvents;
    int bit = ButtonBit(clickCode);
    // A release whose press is no longer recorded, for instance because ForgetWidget or
    // SetModalBase already ended the hold, reaches no widget and only updates the hover.
    if (mCaptureWidget != nullptr && (mDownButtons & bit)) {
        Widget* w = mCaptureWidget;
        mDownButtons &= ~bit;
        // The hold lasts until the last button is up: with left and right down (3), releasing the
        // left leaves 2 and the widget keeps the pointer.
        if (mDownButtons == 0)
            mCaptureWidget = nullptr;
        w->mIsDown = false;
        Point abs = w->GetAbsolutePosition();
        // Only a difference from this count matters, so the unsigned counter may wrap.
        const unsigned events = mPointerEvents;
        w->MouseUp(x - abs.x, y - abs.y, clickCode);
        // A handler that ran a modal wait (a dialog opened by a click) has
        // dispatched the pointer's later input: the release's place is out of
        // date, and the hover follows the pointer where it is now.
        if (mPointerEvents != events)
            RefreshMouseOver();
        else
            SetMousePosition(x, y);
    } else {
        mDownButtons &= ~bit;
        SetMousePosition(x, y);
    }
    return true;
}

// Sends a release for each bit set, at the last pointer place. The two tables reverse ButtonBit:
// bits 5 give the codes 1 and 3. The caller looks after mDownButtons and mCaptureWidget.
void WidgetManager::SendMouseUps(Widget* w, int bits)
{
    static const int kBits[3] = {1, 2, 4};
    static const int kCodes[3] = {1, -1, 3};
    for (int i = 0; i < 3; i++) {
        if (bits & kBits[i]) {
            w->mIsDown = false;
            Point abs = w->GetAbsolutePosition();
            w->MouseUp(mLastMouseX - abs.x, mLastMouseY - abs.y, kCodes[i]);
        }
    }
}

bool WidgetManager::MouseExit()
{
    ++mPointerEvents;
    // Keeps RefreshMouseOver from hovering a widget at the old place while the pointer is away.
    // The hold is left alone, so a release outside the window still reaches its widget.
    mMouseIn = false;
    ClearOverWidget();
    return true;
}

// The wheel follows the focus, not the pointer; without a focused widget it is dropped.
void WidgetManager::MouseWheel(int delta)
{
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(delta);
}

bool WidgetManager::KeyChar(char ch)
{
    // Swallows the tab character while Ctrl (virtual-key code 17) is held, as KeyUp does with the
    // tab key's release. KeyDown has no such test, so the focused widget still gets that key down.
    if (ch == 9 && mKeyDown[17])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(ch);
    return true;
}

bool WidgetManager::KeyDown(int keyCode)
{
    // The arrays have 255 entries, so codes outside 0 to 254 are not tracked but are still passed
    // to the focused widget.
    if (keyCode >= 0 && keyCode <= 254) {
        // Must read the old state before it is set below. A first down gives repeating false and
        // one more press; a second down without an up between gives repeating true and the same
        // press count.
        mKeyRepeating[keyCode] = mKeyDown[keyCode];
        if (!mKeyDown[keyCode])
            mKeyPresses[keyCode]++;
        mKeyDown[keyCode] = true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode)
{
    // The state is cleared before the tab test, so a swallowed release does not leave the key
    // marked as down.
    if (keyCode >= 0 && keyCode <= 254)
        mKeyDown[keyCode] = mKeyRepeating[keyCode] = false;
    if (keyCode == 9 && mKeyDown[17])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(keyCode);
    return true;
}

void WidgetManager::AppGotFocus()
{
    if (mHasAppFocus)
        return;
    mHasAppFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus()
{
    if (!mHasAppFocus)
        return;
    // The real key ups will go to another window, so each held key is released here, while the
    // focused widget can still receive it and before its LostFocus. Codes rise, so with tab (9)
    // and Ctrl (17) both held, tab's release comes first and is swallowed.
    for (int key = 0; key <= 254; key++)
        if (mKeyDown[key])
            KeyUp(key);
    mHasAppFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

// Ends a hold as if each held button were released at the last pointer place. Without a holder it
// does nothing, even if a press over empty space is still recorded.
void WidgetManager::ReleaseMouseCapture()
{
    if (mCaptureWidget == nullptr || mDownButtons == 0)
        return;
    Widget* w = mCaptureWidget;
    int bits = mDownButtons;
    SendMouseUps(w, bits);
    mDownButtons = 0;
    mCaptureWidget = nullptr;
}

// Installs the base and its modifier first, then takes away what widgets below it may no longer
// have. The modifier's remove flags decide which: the mouse flag ends hover and hold, the focus
// flag ends the focus.
void WidgetManager::SetModalBase(const FlagModifier& mod, Widget* w)
{
    mModalBase = w;
    mBelowModalModifier = mod;
    if (mod.removeFlags & WF_ALLOW_MOUSE) {
        if (mOverWidget != nullptr && IsBelow(mOverWidget, w))
            ClearOverWidget();
        if (mCaptureWidget != nullptr && IsBelow(mCaptureWidget, w)) {
            Widget* capture = mCaptureWidget;
            int bits = mDownButtons;
            // Cleared before the releases are sent, so a handler finds the hold already over and
            // the real release later is not delivered a second time.
            mDownButtons = 0;
            mCaptureWidget = nullptr;
            SendMouseUps(capture, bits);
        }
    }
    if (mod.removeFlags & WF_ALLOW_FOCUS) {
        if (mFocusWidget != nullptr && IsBelow(mFocusWidget, w)) {
            Widget* focus = mFocusWidget;
            mFocusWidget = nullptr;
            focus->LostFocus();
        }
    }
}

// The record must be filled before SetModalBase, which may clear the focus and replaces the base
// and modifier that the pop has to put back.
void WidgetManager::PushModalLayer(Widget* w)
{
    ModalLayerRecord rec;
    rec.widget = w;
    rec.prevModalBase = mModalBase;
    rec.prevFocus = mFocusWidget;
    rec.prevBelowModalMod = mBelowModalModifier;
    mModalLayers.push_back(rec);
    SetModalBase(mDefaultBelowModalModifier, w);
}

void WidgetManager::PopModalLayer(Widget* w)
{
    // Only the top layer can be popped; a call for a widget further down, or with no layers, is
    // ignored.
    if (mModalLayers.empty() || mModalLayers.back().widget != w)
        return;
    while (!mModalLayers.empty()) {
        ModalLayerRecord rec = mModalLayers.back();
        SetModalBase(rec.prevBelowModalMod, rec.prevModalBase);
        // The earlier focus comes back only if no widget has taken the focus in the meantime.
        if (mFocusWidget == nullptr) {
            mFocusWidget = rec.prevFocus;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }
        mModalLayers.pop_back();
        // Normally one layer is popped. A null previous base with records still left means that
        // the layer below had already lost its base through ForgetWidget, so it is unwound too.
        // Example: A is pushed, A is forgotten, B is pushed; popping B also removes A's record.
        if (rec.prevModalBase != nullptr || mModalLayers.empty())
            break;
    }
    // The widgets below the layer can be hovered again: the one under the
    // resting pointer is, without waiting for the pointer to move.
    RefreshMouseOver();
}

// Advances the frame counter, then walks the tree. The result is the manager's own dirty mark,
// read after the walk so that it includes what the walk marked.
bool WidgetManager::UpdateFrame()
{
    ProfilerBeginSection("WidgetManager::UpdateFrame");
    PerfSectionGuard section("WidgetManager::UpdateFrame");
    ModalFlags flags;
    InitModalFlags(&flags);
    mUpdateCount++;
    mLastManagerFrame = mUpdateCount;
    UpdateTree(&flags);
    return mDirty;
}

// The fractional walk leaves mUpdateCount alone, so it does not count as a new frame.
bool WidgetManager::UpdateFrameF(float fraction)
{
    ProfilerBeginSection("WidgetManager::UpdateFrame");
    PerfSectionGuard section("WidgetManager::UpdateFrame");
    ModalFlags flags;
    InitModalFlags(&flags);
    UpdateFTree(&flags, fraction);
    return mDirty;
}

namespace {

// Sharing an edge is enough: spans 0 to 10 and 10 to 15 pass because 10 <= 10.
bool Touch(const Rect& a, const Rect& b)
{
    return a.mX <= b.mX + b.mWidth && b.mX <= a.mX + a.mWidth && a.mY <= b.mY + b.mHeight &&
           b.mY <= a.mY + a.mHeight;
}

// Widened before the multiplication, so that large rectangles do not overflow int.
int64_t Size(const Rect& r)
{
    return (int64_t)r.mWidth * r.mHeight;
}

// Adds a part to the parts to draw: joined with every part it overlaps or
// touches, and, when there are already as many as a pass takes, with the
// part that grows least by it.
void AddArea(std::vector<Rect>& areas, Rect r)
{
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return;
    // Keeps the list free of parts that touch each other. A joined part is larger and may now
    // touch others, so it is taken out and tested again; each round removes one entry, so the loop
    // ends.
    for (;;) {
        size_t join = areas.size();
        for (size_t i = 0; i < areas.size() && join == areas.size(); i++)
            if (Touch(areas[i], r))
                join = i;
        // With the list full and nothing touching, the ninth part is joined to the one whose area
        // grows least, which keeps the repainted surplus small.
        if (join == areas.size() && areas.size() >= WidgetManager::kMaxAreas) {
            int64_t least = INT64_MAX;
            for (size_t i = 0; i < areas.size(); i++) {
                const int64_t growth = Size(Rect::Union(areas[i], r)) - Size(areas[i]);
                if (growth < least) {
                    least = growth;
                    join = i;
                }
            }
        }
        if (join == areas.size())
            break;
        r = Rect::Union(areas[join], r);
        areas.erase(areas.begin() + (std::ptrdiff_t)join);
    }
    areas.push_back(r);
}

} // namespace

// The limits without an image are chosen so that edges can still be added up in int: INT_MIN / 4 +
// INT_MAX / 2 is about 537 million, well inside the range.
Rect WidgetManager::ScreenArea() const
{
    // The screen image's pixel (0, 0) is the app rectangle's corner. The
    // manager's own size does not limit drawing (it is 0 until the display
    // sets it); without an image nothing is cut.
    if (mScreenImage == nullptr)
        return Rect(INT_MIN / 4, INT_MIN / 4, INT_MAX / 2, INT_MAX / 2);
    return Rect(mAppRect.mX, mAppRect.mY, mScreenImage->mWidth, mScreenImage->mHeight);
}

namespace {

bool Within(const Rect& inner, const Rect& outer)
{
    return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

} // namespace

// One widget must cover the area alone; two opaque widgets that cover half each do not count.
// Top-level rectangles are already in manager coordinates, so they compare directly with the area.
Widget* WidgetManager::OpaqueCoverOf(const Rect& area)
{
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        if ((*it)->mVisible && Within(area, (*it)->GetRect()) && (*it)->IsOpaque())
            return *it;
    return nullptr;
}

// Climbs to w's top-level ancestor and compares its place in the child order with the cover's. The
// cover is the topmost one, so if it is not above w, no other cover is. An empty area, or a widget
// outside this tree, gives false.
bool WidgetManager::IsHidden(Widget* w, const Rect& area)
{
    if (area.mWidth <= 0 || area.mHeight <= 0)
        return false;
    WidgetContainer* top = w;
    while (top != nullptr && top->mParent != this)
        top = top->mParent;
    Widget* cover = OpaqueCoverOf(area);
    if (top == nullptr || cover == nullptr || cover == top)
        return false;
    // The cover hides w only when it lies above w's top-level widget.
    for (Widget* child : mChildren) {
        if (child == top)
            return true;
        if (child == cover)
            return false;
    }
    return false;
}

// Cut to the screen first, so a part wholly outside it neither takes a place in the list nor marks
// the manager dirty.
void WidgetManager::AddDirtyRect(const Rect& area)
{
    const Rect onScreen = Rect::Intersection(area, ScreenArea());
    if (onScreen.mWidth <= 0 || onScreen.mHeight <= 0)
        return;
    AddArea(mDirtyAreas, onScreen);
    mDirty = true;
}

// Adds up the parent's origin, the widget's offset and its picture's offset: 100 + 20 - 5 gives
// 115. The picture area may differ from the widget's rectangle.
Rect WidgetManager::PlaceOf(Widget* child, Point origin)
{
    const Rect area = child->PictureArea();
    return Rect(origin.x + child->mX + area.mX, origin.y + child->mY + area.mY, area.mWidth, area.mHeight);
}

// A null widget stands for a place that was left: there is no widget to test for being hidden, so
// the place is marked as it is.
void WidgetManager::AddShownChange(Widget* widget, const Rect& place)
{
    const Rect onScreen = Rect::Intersection(place, ScreenArea());
    if (widget == nullptr || !IsHidden(widget, onScreen))
        AddDirtyRect(onScreen);
}

void WidgetManager::WalkShown(WidgetContainer* container, Point origin, std::vector<ShownPlace>& shown)
{
    std::vector<double>& state = mScratchState;
    for (Widget* child : container->mChildren) {
        // An invisible widget hides its subtree, so none of it is listed and MarkUntoldChanges
        // sees those widgets as gone.
        if (!child->mVisible)
            continue;
        const Rect place = PlaceOf(child, origin);
        shown.push_back(ShownPlace{child, place});
        state.clear();
        // A widget that cannot report its state is marked at every pass. For the others, the new
        // state is kept even when the widget is hidden, so the next pass compares with the latest
        // one.
        if (!child->PictureState(state)) {
            AddShownChange(child, place);
        } else if (state != child->mLastPictureState) {
            AddShownChange(child, place);
            child->mLastPictureState.swap(state);
        }
        // The shared scratch buffer is finished with before this call, which overwrites it for the
        // children.
        WalkShown(child, Point(origin.x + child->mX, origin.y + child->mY), shown);
    }
}

// Compares the widgets shown now with those of the last pass by merging two lists sorted by
// address. The first pass has no earlier list, so every shown widget counts as new.
void WidgetManager::MarkUntoldChanges()
{
    std::vector<ShownPlace> shown;
    shown.reserve(mShownPlaces.size());
    WalkShown(this, Point(0, 0), shown);
    // The walk yields drawing order, but the merge below needs both lists in address order.
    std::sort(shown.begin(), shown.end());
    // Widgets are compared by address only: one that went is never touched.
    auto before = mShownPlaces.begin();
    auto now = shown.begin();
    while (before != mShownPlaces.end() || now != shown.end()) {
        if (now == shown.end() || (before != mShownPlaces.end() && before->widget < now->widget)) {
            AddShownChange(nullptr, before->place); // hidden or gone
            ++before;
        } else if (before == mShownPlaces.end() || now->widget < before->widget) {
            // Newly shown: its picture state starts from here.
            AddShownChange(now->widget, now->place);
            ++now;
        } else {
            // A move marks both places: a widget 10 wide going from x 0 to x 50 needs 0 to 10
            // repainted without it and 50 to 60 with it.
            if (before->place != now->place) {
                AddShownChange(nullptr, before->place);
                AddShownChange(now->widget, now->place);
            }
            ++before;
            ++now;
        }
    }
    mShownPlaces.swap(shown);
}

bool WidgetManager::DrawScreen()
{
    ProfilerBeginSection("WidgetManager::DrawScreen");
    PerfSectionGuard section("WidgetManager::DrawScreen");
    // Must come before the marked parts are taken below, as it adds to the same list.
    MarkUntoldChanges();
    // The parts the marks cover: a widget marked dirty stands for its whole
    // place, a marked part for itself.
    const Rect screen = ScreenArea();
    std::vector<Rect> areas;
    // Taking the list empties the member, so a part marked by a widget while it draws waits for
    // the next pass.
    areas.swap(mDirtyAreas);
    for (Widget* child : mChildren)
        if (child->mDirty && child->mVisible) {
            const Rect place = Rect::Intersection(PlaceOf(child), screen);
            if (!IsHidden(child, place))
                AddArea(areas, place);
        }

    Graphics g(mScreenImage);
    // A surface image stays locked for the whole pass, not once per widget.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mScreenImage);
    bool locked = surfaceImage != nullptr && surfaceImage->LockSurface();
    // Unlocks on every way out of the function, and only if the lock was obtained.
    struct UnlockGuard {
        DDImage* image;
        ~UnlockGuard()
        {
            if (image != nullptr)
                image->UnlockSurface();
        }
    } unlock{locked ? surfaceImage : nullptr};
    bool drawn = false;
    mDrawnAreas.clear();
    mDrawnArea = Rect();
    for (const Rect& area : areas) {
        if (DrawPart(g, area, false))
            drawn = true;
        // Shifts from manager to image coordinates: with an mAppRect.mX of 10, an area at 30 is at
        // 20 in the image.
        const Rect drawnArea(area.mX - mAppRect.mX, area.mY - mAppRect.mY, area.mWidth, area.mHeight);
        mDrawnAreas.push_back(drawnArea);
        // The first part is taken as it is, so the empty starting rectangle does not enter the
        // union.
        mDrawnArea = mDrawnAreas.size() == 1 ? drawnArea : Rect::Union(mDrawnArea, drawnArea);
    }
    return drawn;
}

bool WidgetManager::DrawPart(Graphics& g, const Rect& area, bool everything)
{
    // Every visible widget over the part is drawn again in it, bottom first,
    // so that the part ends as a whole redraw would leave it; what lies below
    // an opaque widget over the whole part cannot show.
    const bool is3D = mApp != nullptr && mApp->Is3DEnabled();
    // A copy, so that a draw handler that changes the child list does not invalidate this loop.
    const std::vector<Widget*> children(mChildren.begin(), mChildren.end());
    ModalFlags flags;
    InitModalFlags(&flags);
    Graphics base(g);
    base.Translate(-mAppRect.mX, -mAppRect.mY);
    // Set after the translation, so the clip is given in manager coordinates; the copies made from
    // base below start with it.
    base.ClipRect(area.mX, area.mY, area.mWidth, area.mHeight);
    Widget* cover = everything ? nullptr : OpaqueCoverOf(area);
    bool covered = cover != nullptr;
    bool drawn = false;
    // Where no opaque widget lies over the whole part, the part starts black,
    // as the screen does: a see-through picture is blended over the same
    // ground at every pass, never over what an earlier pass left.
    if (!covered) {
        // Filled through a copy, so the black colour does not carry over to the widgets.
        Graphics ground(base);
        ground.SetColor(Color(0, 0, 0));
        ground.FillRect(area.mX, area.mY, area.mWidth, area.mHeight);
        drawn = true;
    }
    for (Widget* child : children) {
        if (child == mModalBase)
            flags.aboveModal = true;
        // Skipping ends at the cover itself, which is then drawn as the lowest widget of the part.
        if (child == cover)
            covered = false;
        if (!child->mVisible)
            continue;
        const Rect over = Rect::Intersection(PlaceOf(child), area);
        if (covered || over.mWidth <= 0 || over.mHeight <= 0) {
            // The mark may go even if the widget shows in another part: DrawScreen collected all
            // the places before drawing, and DrawWhole puts the marks back.
            child->mDirty = false; // nothing of it in the part shows
            continue;
        }
        // A fresh copy for each child, so translations do not add up and one widget's settings do
        // not reach the next.
        Graphics copy(base);
        copy.SetFastStretch(!is3D);
        copy.SetLinearFilter(is3D);
        copy.Translate(child->mX, child->mY);
        child->DrawTree(&flags, &copy);
        drawn = true;
        child->mDirty = false;
    }
    return drawn;
}

namespace {

// Records the container before its descendants, so the caller's own mark is kept as well.
void KeepDirtyMarks(WidgetContainer* container, std::vector<std::pair<WidgetContainer*, bool>>& marks)
{
    marks.emplace_back(container, container->mDirty);
    for (Widget* child : container->mChildren)
        KeepDirtyMarks(child, marks);
}

} // namespace

void WidgetManager::DrawWhole()
{
    // The walks clear the dirty marks of what they draw: they are put back,
    // so that the next pass draws what it would have drawn.
    std::vector<std::pair<WidgetContainer*, bool>> marks;
    KeepDirtyMarks(this, marks);
    Graphics g(mScreenImage);
    DrawPart(g, ScreenArea(), true);
    // Written through the kept pointers, so no widget in the tree may be destroyed while the walk
    // draws.
    for (const auto& mark : marks)
        mark.first->mDirty = mark.second;
}

namespace {

// Lists a parent before its children, which is drawing order. A widget whose own place misses the
// area is skipped together with its subtree, and merely touching the area is not enough.
void FindShownOver(WidgetContainer* container, Point origin, const Rect& area, std::vector<Widget*>& found)
{
    for (Widget* child : container->mChildren) {
        if (!child->mVisible)
            continue;
        const Rect over = Rect::Intersection(WidgetManager::PlaceOf(child, origin), area);
        if (over.mWidth <= 0 || over.mHeight <= 0)
            continue;
        found.push_back(child);
        FindShownOver(child, Point(origin.x + child->mX, origin.y + child->mY), area, found);
    }
}

} // namespace

std::vector<Widget*> WidgetManager::ShownOver(const Rect& area)
{
    std::vector<Widget*> found;
    FindShownOver(this, Point(0, 0), area, found);
    return found;
}

} // namespace Lumo
