// A widget: a tree node the user sees and touches. It can be shown, hidden,
// disabled and focused, receives routed mouse and key events, and keeps a
// colour table and hit-area insets.
//
// What a widget can rely on, and what its owner must do:
// - Coordinates: mX, mY place the widget in its parent; every mouse handler
//   gets the pointer in the widget's own coordinates (0, 0 its top left); Draw
//   gets a Graphics already moved to the widget and clipped to it (unless
//   mClip is off).
// - Input comes from the WidgetManager on the main thread, in the order it
//   arrived. A press goes to the widget under the pointer, which then holds the
//   pointer: drags and releases come to it, wherever the pointer is, until every
//   button is up. Keys and the wheel go to the focused widget only. A hidden or
//   disabled widget, and one below a modal layer, gets no pointer input.
// - Drawing happens only in the manager's draw pass: after a change that shows,
//   call MarkDirty (the whole widget) or MarkDirtyRect (a part of it).
// - Ownership: a parent does not own its children. Remove a widget from the
//   tree before deleting it; a widget whose own handler is running is deleted
//   through the application's DeleteWidgetLater. A widget deleted while still
//   in the tree takes itself out first (with what the manager held of it:
//   hover, hold, focus, modal layer), so that no walk, draw pass or input
//   meets it afterwards; its own DetachedFromManager is no longer run then.
// - Listeners are not owned and must outlive the widget; their calls come from
//   inside the widget's input handlers, its Update and its setters.
#pragma once

#include <string>
#include <vector>

#include "graphics/Color.h"
#include "widgets/Insets.h"
#include "widgets/WidgetContainer.h"

namespace Lumo {

class Image;

class Widget : public WidgetContainer {
public:
    bool mVisible = true;     // set through SetVisible, which marks and refreshes the hover
    bool mHittable = true;    // false: the pointer passes through it (its children still hit)
    bool mDisabled = false;   // set through SetDisabled, which drops its hover, hold and focus
    bool mHasFocus = false;   // kept by GotFocus and LostFocus
    bool mIsDown = false;     // a button was pressed on it and is still down (the manager sets it)
    bool mIsOver = false;     // the pointer is over it (the manager sets it)
    bool mHasTransparentParts = false; // what is below may show: a backdrop redraw looks past it
    std::vector<Color> mColors; // the colour table; its rows are each widget class's own
    Insets mInsets;             // shrink the area the pointer hits
    bool mHandCursor = false;   // SetHandCursor(true) while the pointer is over it
    bool mAcceptsFocus = false; // a press focuses it (AcceptsFocus)
    Widget* mTabPrev = nullptr; // focused by Shift+Tab, not owned
    Widget* mTabNext = nullptr; // focused by Tab, not owned

    Widget();
    ~Widget() override;

    virtual void ZOrderChanged();
    virtual void SetVisible(bool visible);
    // Asks for a redraw of a part of the widget only (own coordinates), for a
    // widget that can tell what changed of it. Nothing while it is not shown
    // or an opaque widget above hides that part.
    void MarkDirtyRect(const Rect& part);
    // True while Draw covers the whole widget with opaque pixels, so that
    // nothing below it shows; a draw pass then starts at it.
    virtual bool IsOpaque();
    // How the widget tells that its picture changed; the manager asks every
    // shown widget at every draw pass, before it draws. The default, false,
    // is a widget that cannot tell: it is drawn again at every pass while it
    // is shown. A widget that can tell returns true and appends, as numbers
    // (widgets/DrawnState.h), everything its Draw reads that it does not mark
    // itself (MarkDirty, MarkDirtyRect, also from here) when it changes; the
    // manager keeps them from one pass to the next and draws the whole widget
    // again when they differ. Where a widget is, whether it is shown and its
    // place among the others the manager follows itself.
    virtual bool PictureState(std::vector<double>& state);
    // The part of the screen its Draw may paint, in its own coordinates: its
    // rectangle, unless it draws outside it (mClip off). The manager redraws
    // and follows this part.
    virtual Rect PictureArea();
    // The parts of the widget (own coordinates) a press acts on one by one
    // where the widget draws them itself rather than as child widgets: a
    // list's lines, the buttons a panel draws. Appended to places; none by
    // default (the widget is one control, or its children are). What a test
    // that presses every control a player can reach asks the tree.
    virtual void ListPressPlaces(std::vector<Rect>& places);
    std::vector<double> mLastPictureState; // the manager's copy from the last pass
    virtual void SetColorsRGBA(const int rows[][4], int count);
    virtual void SetColorsRGB(const int rows[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColor(int index, const Color& fallback);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    virtual void SetHandCursor(bool hand);
    virtual void Resize(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool AcceptsFocus();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char ch);
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // The manager calls the click-code forms; by default they call the
    // (button, count) forms (0 left, 1 right, 2 middle), a release calling
    // MouseUp(x, y) first.
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseDown(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y);
    // The pointer moved while this widget holds it (a button down).
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    // Whether a point inside the hit area (own coordinates) hits; true by default.
    virtual bool HitTest(int x, int y);
    virtual Rect DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, Color textColor,
                                          Color shadowColor, const Point& offset);
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text);
    virtual int DrawString(Graphics* g, const std::string& text, int x, int y, int width, int justify,
                           bool draw = true, int offset = 0, int length = -1);
    virtual int DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing = -1,
                                int justify = -1);
    virtual int MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing = -1);
    virtual int CountDigits(int n);
    virtual void DrawNumberFromStrip(Graphics* g, int n, int x, int y, Image* digits, int spacing);
    virtual bool Contains(int x, int y);
    virtual Rect GetInsetRect();

    // Click code to (button, click count): 3 middle, negative right, else left.
    static void DecodeClickCode(int clickCode, int& button, int& clickCount);
};

// The listener interfaces through which widgets report to their owners. Every
// call is a default that does nothing (the Allow* calls allow), so an owner
// overrides only what it needs; ids are the ones the owner gave the widget.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    // On the press (any button); the default calls ButtonPress.
    virtual void ButtonPressCount(int id, int clickCount);
    virtual void ButtonPress(int id);
    // On a release over the button while the application has the focus.
    virtual void ButtonClicked(int id);
    // Every update while it is held down with the pointer over it.
    virtual void ButtonHeld(int id);
    virtual void ButtonMouseEnter(int id);
    virtual void ButtonMouseLeave(int id);
    virtual void ButtonMouseMove(int id, int x, int y);
};

class DialogListener {
public:
    virtual ~DialogListener() = default;
    // buttonId is DIALOG_YES_ID or DIALOG_NO_ID (Dialog.h).
    virtual void DialogButtonPress(int dialogId, int buttonId);
    virtual void DialogButtonClicked(int dialogId, int buttonId);
};

class EditListener {
public:
    virtual ~EditListener() = default;
    // Return was pressed in the field.
    virtual void EditTextEntered(int id, const std::string& text);
    // Asked for each key press other than a letter; false drops it.
    virtual bool AllowKey(int id, int keyCode);
    // Asked for each typed or pasted character; false leaves it out.
    virtual bool AllowChar(int id, char ch);
    // Asked with the whole text after each key the field handles; false undoes it.
    virtual bool AllowText(int id, const std::string& text);
};

class ListListener {
public:
    virtual ~ListListener() = default;
    // A press on a line; the listener selects it (SetSelect) if it wants.
    virtual void ListClicked(int id, int index, int clickCount);
    // The list left the widget manager.
    virtual void ListClosed(int id);
    // -1 for no line.
    virtual void ListHoverChanged(int id, int oldIndex, int newIndex);
};

class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    // On every SetValue, and when a clamp moves the value.
    virtual void ScrollPositionChanged(int id, double position);
};

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // While the thumb is dragged (at each change) and on every release.
    virtual void SliderValueChanged(int id, double value);
};

} // namespace Lumo
