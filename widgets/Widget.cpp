/*
 * Gives widgets their shared behaviour: visibility, colours, size, focus links, text helpers and
 * do-nothing input handlers for subclasses to replace. Changes to state or place mark an area for
 * redrawing, and those that can alter what lies under a resting pointer also tell the manager.
 * Much of it checks mManager first, so a widget can be set up before it is added to one. The
 * listener interfaces at the end have default bodies too, so a listener overrides just the calls
 * it wants.
 */
#include "widgets/Widget.h"

#include <cstdlib>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {
const Color kOpaqueBlack(0, 0, 0, 255);
}

Widget::Widget() = default;

Widget::~Widget()
{
    // A widget deleted while still in a container takes itself out, so the container keeps no
    // pointer to it.
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void Widget::ZOrderChanged() {}

// Takes an area in the widget's own coordinates and passes it on in absolute ones. Nothing is
// marked without a manager, for an empty area, or when the widget or a widget above it is
// invisible.
void Widget::MarkDirtyRect(const Rect& part)
{
    if (mManager == nullptr || part.mWidth <= 0 || part.mHeight <= 0)
        return;
    for (WidgetContainer* c = this; c != nullptr && c != mManager; c = c->mParent) {
        // A container need not be a Widget; one that is not has no visibility to check.
        Widget* w = dynamic_cast<Widget*>(c);
        if (w != nullptr && !w->mVisible)
            return;
    }
    const Point at = GetAbsolutePosition();
    const Rect area(at.x + part.mX, at.y + part.mY, part.mWidth, part.mHeight);
    if (mManager->IsHidden(this, area))
        return;
    mManager->AddDirtyRect(area);
}

bool Widget::IsOpaque()
{
    return false;
}

bool Widget::PictureState(std::vector<double>&)
{
    return false;
}

Rect Widget::PictureArea()
{
    return Rect(0, 0, mWidth, mHeight);
}

void Widget::ListPressPlaces(std::vector<Rect>&) {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyWithBackdrop();
    if (mManager != nullptr)
        mManager->RefreshMouseOver();
}

void Widget::SetColorsRGBA(const int rows[][4], int count)
{
    // Rows from an earlier, longer palette must not survive past the new count.
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
    MarkDirty();
}

void Widget::SetColorsRGB(const int rows[][3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], 255));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(index + 1, kOpaqueBlack);
    mColors[index] = color;
    MarkDirty();
}

Color Widget::GetColor(int index, const Color& fallback)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return fallback;
    return mColors[index];
}

// The reference points into mColors, so copy the colour if SetColor may grow the palette while it
// is in use.
const Color& Widget::GetColor(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return kOpaqueBlack;
    return mColors[index];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mManager != nullptr)
        mManager->ForgetWidget(this);
    MarkDirty();
    // The pointer may already rest on the widget, so its last position is handed to the manager
    // again rather than waiting for a move.
    if (!disabled && mManager != nullptr && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->SetMousePosition(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::SetHandCursor(bool) {}

void Widget::Resize(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // The old area has to be marked before the fields change and the new one after, or the widget
    // would leave its old picture behind.
    MarkDirtyWithBackdrop();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager != nullptr)
        mManager->RefreshMouseOver();
}

void Widget::Move(int x, int y)
{
    // Goes through the virtual Resize, so a subclass that lays out its parts there sees moves too.
    Resize(x, y, mWidth, mHeight);
}

bool Widget::AcceptsFocus()
{
    return mAcceptsFocus;
}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(char) {}

void Widget::KeyDown(int keyCode)
{
    if (keyCode != 9 || mManager == nullptr)
        return;
    // Key code 9 moves the focus along the tab links, backwards while key 16 is held. A null link
    // leaves the focus where it is. An override that drops this call loses the behaviour.
    Widget* link = mManager->mKeyDown[16] ? mTabPrev : mTabNext;
    if (link != nullptr)
        mManager->SetFocus(link);
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int, int) {}

// Splits one number into button and click count: 2 is a double click of button 0, -2 a double
// click of button 1, and 3 a single click of button 2. Button 0 therefore cannot report a count of
// 3.
void Widget::DecodeClickCode(int clickCode, int& button, int& clickCount)
{
    if (clickCode == 3) {
        button = 2;
        clickCount = 1;
    } else if (clickCode < 0) {
        button = 1;
        clickCount = -clickCode;
    } else {
        button = 0;
        clickCount = clickCode;
    }
}

void Widget::MouseDown(int x, int y, int clickCode)
{
    int button, count;
    DecodeClickCode(clickCode, button, count);
    MouseDown(x, y, button, count);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int clickCode)
{
    // Both the short and the long form are called, in this order, so a subclass can override
    // either; one that overrides both hears each release twice.
    MouseUp(x, y);
    int button, count;
    DecodeClickCode(clickCode, button, count);
    MouseUp(x, y, button, count);
}

void Widget::MouseUp(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

bool Widget::HitTest(int, int)
{
    return true;
}

Rect Widget::DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, Color textColor,
                                      Color shadowColor, const Point& offset)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int w = font->StringWidth(text);
    int x = (mWidth - w) / 2;
    // The shadow is drawn first so that the text covers it where they overlap.
    g->SetColor(shadowColor);
    g->DrawString(text, x + offset.x, y + offset.y);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    // The area covers text and shadow together: an offset of (-2, 3) moves the left edge 2 to the
    // left and adds 2 to the width and 3 to the height. y is the baseline, hence the ascent.
    return Rect(x + std::min(offset.x, 0), y - font->GetAscent() + std::min(offset.y, 0), w + std::abs(offset.x),
                font->GetHeight() + std::abs(offset.y));
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int w = font->StringWidth(text);
    int x = (mWidth - w) / 2;
    g->DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

int Widget::DrawString(Graphics* g, const std::string& text, int x, int y, int width, int justify, bool draw,
                       int offset, int length)
{
    // The Graphics belongs to the caller, so its colour code setting is put back after the call.
    bool saved = g->mColorCodesEnabled;
    g->mColorCodesEnabled = true;
    int result = g->DrawStringColored(text, x, y, width, justify, draw, offset, length, -1);
    g->mColorCodesEnabled = saved;
    return result;
}

int Widget::DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing, int justify)
{
    bool saved = g->mColorCodesEnabled;
    g->mColorCodesEnabled = true;
    int result = g->DrawStringWordWrapped(text, rect, lineSpacing, justify, nullptr);
    g->mColorCodesEnabled = saved;
    return result;
}

int Widget::MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    return g->GetWordWrappedHeight(width, text, lineSpacing, nullptr);
}

int Widget::CountDigits(int n)
{
    int count = 1;
    // Must be wider than int: for 2147483647 the loop ends only when power reaches 10000000000,
    // giving 10 digits. Zero and negative numbers give 1.
    long long power = 10;
    while (power <= n) {
        count++;
        power *= 10;
    }
    return count;
}

void Widget::DrawNumberFromStrip(Graphics* g, int n, int x, int y, Image* digits, int spacing)
{
    // A negative number has no cells in the strip: draw nothing.
    if (n < 0 || digits == nullptr)
        return;
    int cellWidth = digits->GetWidth() / 10;
    int height = digits->GetHeight();
    std::string text = std::to_string(n);
    int advance = 0;
    for (char c : text) {
        int digit = c - '0';
        // A copy for each digit, so the clips do not pile up on the caller's Graphics.
        Graphics cell(*g);
        cell.ClipRect(x + advance, y, cellWidth, height);
        // Shifts the whole strip left until the wanted digit lies in the clip: with cells 12 wide,
        // digit 3 draws the strip 36 pixels to the left.
        cell.DrawImage(digits, x + advance - cellWidth * digit, y);
        advance += cellWidth + spacing;
    }
}

bool Widget::Contains(int x, int y)
{
    // The right and bottom edges are outside, so widgets side by side never both contain a point.
    // The point is in the same coordinates as mX and mY.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInsetRect()
{
    return Rect(mX + mInsets.left, mY + mInsets.top, mWidth - mInsets.left - mInsets.right,
                mHeight - mInsets.top - mInsets.bottom);
}

void ButtonListener::ButtonPressCount(int id, int)
{
    // Drops the click count, so a listener that overrides only ButtonPress, as ScrollbarWidget
    // does, is still reached.
    ButtonPress(id);
}
void ButtonListener::ButtonPress(int) {}
void ButtonListener::ButtonClicked(int) {}
void ButtonListener::ButtonHeld(int) {}
void ButtonListener::ButtonMouseEnter(int) {}
void ButtonListener::ButtonMouseLeave(int) {}
void ButtonListener::ButtonMouseMove(int, int, int) {}

void DialogListener::DialogButtonPress(int, int) {}
void DialogListener::DialogButtonClicked(int, int) {}

void EditListener::EditTextEntered(int, const std::string&) {}
// The Allow calls accept everything by default; a listener returns false to refuse input.
bool EditListener::AllowKey(int, int)
{
    return true;
}
bool EditListener::AllowChar(int, char)
{
    return true;
}
bool EditListener::AllowText(int, const std::string&)
{
    return true;
}

void ListListener::ListClicked(int, int, int) {}
void ListListener::ListClosed(int) {}
void ListListener::ListHoverChanged(int, int, int) {}

void ScrollListener::ScrollPositionChanged(int, double) {}

void SliderListener::SliderValueChanged(int, double) {}

} // namespace Lumo
