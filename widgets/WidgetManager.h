// The root of the widget tree: routes input, runs the update walks and draws
// the dirty top-level widgets into the screen image.
//
// The application object owns it and calls it on the main thread only: the
// input entry points with window messages already turned into manager
// coordinates (RemapMouse), UpdateFrame once per update, DrawScreen when it
// draws. A handler it calls may change the tree, or open a modal dialog and
// wait in it, the manager's input entry points then running nested. Input is
// routed as Widget.h says (press and hold, keys to the focus); a widget that
// leaves the tree loses its hover, hold and focus first (ForgetWidget). The
// widgets are not owned.
#pragma once

#include <list>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class Graphics;
class Image;
class LumoAppBase;

// What PushModalLayer changed, put back by PopModalLayer.
struct ModalLayerRecord {
    Widget* widget = nullptr;
    Widget* prevModalBase = nullptr;
    Widget* prevFocus = nullptr;
    FlagModifier prevBelowModalMod;
};

class WidgetManager : public WidgetContainer {
public:
    LumoAppBase* mApp = nullptr;
    Image* mScreenImage = nullptr;          // what DrawScreen draws into; not owned
    bool mHasAppFocus = true;               // the window has the keyboard focus
    Widget* mFocusWidget = nullptr;         // gets keys and the wheel
    Widget* mCaptureWidget = nullptr;       // holds the pointer while a button is down
    Widget* mOverWidget = nullptr;          // under the pointer (MouseEnter/MouseLeave)
    Widget* mModalBase = nullptr;           // the top modal layer's base widget
    FlagModifier mBelowModalModifier;       // what the walks lose below the modal base
    FlagModifier mDefaultBelowModalModifier; // that, for a new layer: no pointer, no focus
    std::list<ModalLayerRecord> mModalLayers;
    Rect mWindowRect;                       // where pointer places arrive (RemapMouse)
    Rect mAppRect;                          // what that maps to, in manager coordinates
    bool mMouseIn = false;                  // the pointer is inside the window
    int mLastMouseX = 0;                    // the last pointer place dispatched (manager coordinates)
    int mLastMouseY = 0;
    int mDownButtons = 0;                   // buttons down: 1 left, 2 right, 4 middle
    // Counts the pointer's entry points (move, press, release, exit), so that
    // a release can tell whether its handler dispatched newer pointer input.
    unsigned mPointerEvents = 0;
    bool mKeyDown[255] = {};   // by virtual-key code, as the dispatched key messages tell
    // Presses of each key (a down while it was up), so that a press released
    // before anyone polled mKeyDown is still seen.
    unsigned mKeyPresses[255] = {};
    // Whether each key's last down message came while it was held: the key's
    // automatic repeat, not a press.
    bool mKeyRepeating[255] = {};

    explicit WidgetManager(LumoAppBase* app);
    ~WidgetManager() override;

    void ForgetWidget(Widget* w) override;
    void SetFocus(Widget* w) override;

    // The application frame's entry points. Pointer places are in manager
    // coordinates; a click code is a left click count, a negative right one or
    // 3 for the middle button. The input calls' bool results are always true.
    void SetMouseRects(const Rect& windowRect, const Rect& appRect);
    void RemapMouse(int& x, int& y);
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int clickCode);
    bool MouseUp(int x, int y, int clickCode);
    bool MouseExit();
    void MouseWheel(int delta);
    bool KeyChar(char ch);
    bool KeyDown(int keyCode);
    bool KeyUp(int keyCode);
    void AppGotFocus();
    void AppLostFocus();
    void ReleaseMouseCapture();
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    // Redraws, in tree order and clipped to each, the parts of the screen the
    // dirty marks cover: the places of the dirty visible top-level widgets
    // and the parts marked with AddDirtyRect, where no opaque widget above
    // hides them. Parts that overlap or touch are drawn as one. True when it
    // drew; mDrawnAreas then holds the parts of the screen image drawn and
    // mDrawnArea the rectangle round them.
    bool DrawScreen();
    // The whole screen drawn again from the widgets as they stand: every
    // visible widget, bottom first, none left out below an opaque one; the
    // dirty marks stay as they were. The redraw check's reference frame.
    void DrawWhole();
    // The visible widgets (at any depth, in drawing order) whose place meets
    // the area (manager coordinates).
    std::vector<Widget*> ShownOver(const Rect& area);
    // Marks a part of the screen (manager coordinates) for redrawing.
    void AddDirtyRect(const Rect& area);
    // Marks what changed unmarked since the last draw pass (DrawScreen does
    // so first): the places of the shown widgets that cannot tell their
    // changes, of those whose picture state changed, and of every widget that
    // was shown, appeared, went or moved since then however that came about.
    void MarkUntoldChanges();
    static constexpr size_t kMaxAreas = 8; // more parts are joined to the nearest
    std::vector<Rect> mDirtyAreas; // marked parts not yet drawn
    std::vector<Rect> mDrawnAreas; // what the last draw pass drew, in screen image coordinates
    Rect mDrawnArea;               // the rectangle round them
    // The part of the manager's plane the screen image shows.
    Rect ScreenArea() const;
    // The topmost visible top-level widget that is opaque over the whole of
    // area (manager coordinates), or null.
    Widget* OpaqueCoverOf(const Rect& area);
    // Whether a visible opaque top-level widget above w's top-level widget
    // covers the whole of area, so that nothing w draws there shows.
    bool IsHidden(Widget* w, const Rect& area);
    // A modal layer with w as its base: widgets below w lose pointer and
    // focus (a hold or focus there ends now) until the matching pop, which
    // puts back the layer below and, if nothing has the focus, its focus.
    void PushModalLayer(Widget* w);
    void PopModalLayer(Widget* w);

    // Operations the widgets and the tree call.
    void RefreshMouseOver();
    void SetMousePosition(int x, int y);
    Widget* GetWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);

protected:
    // A shown widget and its place on the screen at the last draw pass (the
    // widget may be gone since: its address is only compared).
    struct ShownPlace {
        Widget* widget;
        Rect place;
        bool operator<(const ShownPlace& o) const { return widget < o.widget; }
    };
    std::vector<ShownPlace> mShownPlaces; // sorted by widget
    std::vector<double> mScratchState;
    void WalkShown(WidgetContainer* container, Point origin, std::vector<ShownPlace>& shown);
    void AddShownChange(Widget* widget, const Rect& place);
public:
    // Where a widget may paint, in the manager's coordinates, its parent's
    // origin given.
    static Rect PlaceOf(Widget* child, Point origin = Point(0, 0));

protected:
    void InitModalFlags(ModalFlags* flags);
    // Draws every visible top-level widget over the part, clipped to it;
    // everything: also those below an opaque widget over the whole part.
    // True when a widget was drawn.
    bool DrawPart(Graphics& g, const Rect& area, bool everything);
    Widget* FindWidgetAt(WidgetContainer* container, int x, int y, int flags, int* localX, int* localY);
    void EnterSequence(Widget* w);
    void LeaveSequence(Widget* w);
    void ClearOverWidget();
    void SendMouseUps(Widget* w, int bits);
    void MouseDrag(int x, int y);
    void SetModalBase(const FlagModifier& mod, Widget* w);
    static int ButtonBit(int clickCode);
};

} // namespace Lumo
