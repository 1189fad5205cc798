// A widget: a tree node the user sees and touches. It can be shown, hidden,
// disabled and focused, receives routed mouse and key events, and keeps a
// colour table and hit-area insets.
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
    bool mVisible = true;
    bool mHittable = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparentParts = false;
    std::vector<Color> mColors;
    Insets mInsets;
    bool mHandCursor = false;
    bool mAcceptsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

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
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseDown(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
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

// The listener interfaces through which widgets report to their owners.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void ButtonPressCount(int id, int clickCount);
    virtual void ButtonPress(int id);
    virtual void ButtonClicked(int id);
    virtual void ButtonHeld(int id);
    virtual void ButtonMouseEnter(int id);
    virtual void ButtonMouseLeave(int id);
    virtual void ButtonMouseMove(int id, int x, int y);
};

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void DialogButtonPress(int dialogId, int buttonId);
    virtual void DialogButtonClicked(int dialogId, int buttonId);
};

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void EditTextEntered(int id, const std::string& text);
    virtual bool AllowKey(int id, int keyCode);
    virtual bool AllowChar(int id, char ch);
    virtual bool AllowText(int id, const std::string& text);
};

class ListListener {
public:
    virtual ~ListListener() = default;
    virtual void ListClicked(int id, int index, int clickCount);
    virtual void ListClosed(int id);
    virtual void ListHoverChanged(int id, int oldIndex, int newIndex);
};

class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    virtual void ScrollPositionChanged(int id, double position);
};

class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void SliderValueChanged(int id, double value);
};

} // namespace Lumo
