// Child windows: the built-in "EDIT" and "BUTTON" classes, the keyboard of
// dialog-like windows, the picture of a top-level window made from its
// children, and the answer to such a window when no person is at the screen.
#include "platform/video/gdi.h"
#include "platform/user/input_inject.h"
#include "platform/user/user_canvas.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstring>

using namespace UserPaint;

namespace {

// Runs the two built-in control classes and the windows composed of them. Messages reach EditProc
// or ButtonProc, which change the window's record under the User lock and ask for a repaint; a
// button click goes on to the parent as WM_COMMAND. For the picture, PresentComposedWindow has
// ComposeWindow draw the tree of children into a pixel vector, then copies that to the SDL window.
// IsDialogMessageA turns Tab, Enter and Escape into focus moves and commands.
// AnswerForAbsentPerson queues a mouse click on a default button instead.
ShownWindowDriver gShownDriver;

const int kScrollBarWidth = 16;
const int kWheelLines = 3;

// Lowered because window class names are compared without regard to case: "EDIT" and "Edit" both
// give "edit".
std::string ClassOf(const UserWindow& w)
{
    std::string name = w.cls.name;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool IsButton(const UserWindow& w)
{
    return ClassOf(w) == "button";
}

bool IsEdit(const UserWindow& w)
{
    return ClassOf(w) == "edit";
}

RECT ClientRectOf(const UserWindow& w)
{
    return RECT{0, 0, w.clientWidth, w.clientHeight};
}

// The lines of an edit field's text ("\r\n" or "\n" ends a line).
std::vector<std::string> LinesOf(const std::string& text)
{
    // Starts with one line, so an empty text counts as one empty line, and "a\r\nb\n" gives "a",
    // "b" and an empty third.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += text[i];
    }
    return lines;
}

// The font's metrics on the screen's context; zeros when there is none.
TEXTMETRICA MetricsOf(HFONT font)
{
    TEXTMETRICA metrics = {};
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        if (!GetTextMetricsA(dc, &metrics))
            metrics = TEXTMETRICA{};
        if (old)
            SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    return metrics;
}

// The fallback also keeps the result above zero, which LinesShown needs because it divides by it.
int LineHeightOf(HFONT font)
{
    const int height = MetricsOf(font).tmHeight;
    return height > 0 ? height : 16;
}

// Above zero for the same reason: DrawEdit divides by the tab width it makes from this.
int AverageCharWidthOf(HFONT font)
{
    const int width = MetricsOf(font).tmAveCharWidth;
    return width > 0 ? width : 6;
}

// Lines an edit field shows at once.
int LinesShown(const UserWindow& w)
{
    // The 4 is the two-pixel margin DrawEdit leaves at top and bottom. A height of 100 with
    // 16-pixel lines shows 96 / 16 = 6; a very low field still counts as 1, so paging moves.
    return std::max(1, (w.clientHeight - 4) / LineHeightOf(w.font));
}

// Holds the first shown line between 0 and the last position that fills the field: with 20 lines
// and 6 shown, at most 14. Callers may therefore pass values beyond either end.
void ScrollTo(UserWindow& w, int top)
{
    int most = std::max(0, static_cast<int>(LinesOf(w.title).size()) - LinesShown(w));
    w.scrollTop = std::max(0, std::min(top, most));
}

// The messages every built-in control answers the same way: its text and font
// (a new text, or a font set with a redraw, repaints it).
bool CommonMessage(HWND window, UserWindow& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_SETTEXT:
        w.title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The old position could lie past the end of the new text.
        w.scrollTop = 0;
        *result = TRUE;
        InvalidateRect(window, nullptr, TRUE);
        return true;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        *result = 0;
        if (out && wParam > 0) {
            // wParam counts the ending zero: a buffer of 5 takes "Hell" from "Hello", and the
            // result is 4.
            size_t n = std::min(w.title.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(out, w.title.data(), n);
            out[n] = 0;
            *result = static_cast<LRESULT>(n);
        }
        return true;
    }
    case WM_GETTEXTLENGTH:
        *result = static_cast<LRESULT>(w.title.size());
        return true;
    case WM_SETFONT:
        w.font = reinterpret_cast<HFONT>(wParam);
        *result = 0;
        if (lParam != 0)
            InvalidateRect(window, nullptr, TRUE);
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(w.font);
        return true;
    default:
        return false;
    }
}

// The record is read and changed inside the lock's scope; focus, repaint and default handling
// follow after it, driven by the repaint flag. A window without a record answers 0.
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool repaint = false;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return 0;
        LRESULT result = 0;
        if (CommonMessage(window, *w, message, wParam, lParam, &result))
            return result;
        const bool multiLine = (w->style & ES_MULTILINE) != 0;
        switch (message) {
        case WM_MOUSEWHEEL:
            if (multiLine) {
                // A positive delta turns towards the start of the text: 240 is two notches, so the
                // view goes up 6 lines.
                ScrollTo(*w, w->scrollTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines);
                repaint = true;
            }
            break;
        case WM_KEYDOWN:
            if (multiLine) {
                const int page = LinesShown(*w);
                switch (wParam) {
                case VK_UP: ScrollTo(*w, w->scrollTop - 1); break;
                case VK_DOWN: ScrollTo(*w, w->scrollTop + 1); break;
                case VK_PRIOR: ScrollTo(*w, w->scrollTop - page); break;
                case VK_NEXT: ScrollTo(*w, w->scrollTop + page); break;
                case VK_HOME: ScrollTo(*w, 0); break;
                // Any number past the end will do, since ScrollTo cuts it to the last full view.
                case VK_END: ScrollTo(*w, 1 << 30); break;
                default: break;
                }
                repaint = true;
            }
            break;
        default:
            break;
        }
    }
    if (message == WM_LBUTTONDOWN)
        SetFocus(window);
    if (repaint)
        InvalidateRect(window, nullptr, TRUE);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Copies the parent and id under the lock and sends after letting it go. The parent's handler may
// run for long or destroy the button, so the record must not be touched after the send.
void Click(HWND button)
{
    HWND parent = nullptr;
    int id = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(button);
        if (w == nullptr)
            return;
        parent = w->parent;
        id = w->id;
    }
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Carries the decision out of the locked scope, so the parent's handler is not run while this
    // procedure holds the lock.
    bool clicked = false;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return 0;
        LRESULT result = 0;
        if (CommonMessage(window, *w, message, wParam, lParam, &result))
            return result;
        switch (message) {
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click; treating it as a press lets
        // both presses click.
        case WM_LBUTTONDBLCLK:
            w->pressed = true;
            // With the capture, the release comes here even when the mouse has left the button, so
            // pressed does not stay set.
            SetCapture(window);
            SetFocus(window);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_LBUTTONUP:
            // A release without a press on this button is not a click.
            if (w->pressed) {
                w->pressed = false;
                ReleaseCapture();
                InvalidateRect(window, nullptr, TRUE);
                // The halves are signed, since a captured release can lie left of or above the
                // button: 0xFFFB is -5, not 65531.
                const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
                // Letting go outside the button cancels the click.
                clicked = x >= 0 && y >= 0 && x < w->clientWidth && y < w->clientHeight;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE) {
                InvalidateRect(window, nullptr, TRUE);
                clicked = true;
            }
            break;
        default:
            break;
        }
    }
    if (clicked) {
        Click(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// --- Drawing ------------------------------------------------------------------------

void DrawEdit(Canvas& canvas, const UserWindow& w, RECT r)
{
    canvas.Fill(r, kWhite);
    if ((w.style & WS_BORDER) != 0)
        canvas.Frame(r, kFrame, 1);
    RECT text{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    const std::vector<std::string> lines = LinesOf(w.title);
    if ((w.style & WS_VSCROLL) != 0) {
        // The bar: its track, and a thumb as long as the part shown.
        RECT bar{std::max(text.left, text.right - kScrollBarWidth), text.top, text.right, text.bottom};
        canvas.Fill(bar, kFace);
        const int count = static_cast<int>(lines.size());
        const int shown = LinesShown(w);
        const int height = bar.bottom - bar.top;
        if (count > shown && height > 0) {
            // The thumb's share of the track is the share of lines shown, but at least 8 pixels: a
            // track of 96 with 6 of 24 lines shown gives 96 * 6 / 24 = 24.
            const int thumb = std::max(8, height * shown / count);
            // Spreads the scroll range over the free track. In that example scrollTop runs to 18,
            // which puts the thumb 72 pixels down, so it ends exactly at the track's end.
            const int top = bar.top + (height - thumb) * w.scrollTop / std::max(1, count - shown);
            canvas.Fill(RECT{bar.left + 2, top, bar.right - 2, top + thumb}, kButtonFace - 0x303030);
        }
        // Text is cut to this rectangle, so narrowing it keeps long lines off the bar.
        text.right = bar.left;
    }
    const int lineHeight = LineHeightOf(w.font);
    const int tab = 8 * AverageCharWidthOf(w.font);
    canvas.font = w.font;
    for (size_t i = static_cast<size_t>(std::max(w.scrollTop, 0)); i < lines.size(); i++) {
        const int y = text.top + static_cast<int>(i - static_cast<size_t>(w.scrollTop)) * lineHeight;
        // Only lines starting below the field are left out; one that is partly visible is drawn
        // and cut.
        if (y >= text.bottom)
            break;
        // Tabs stop every eight average characters.
        int x = text.left;
        size_t start = 0;
        const std::string& line = lines[i];
        // Runs one step past the last character so that the piece after the last tab is drawn too.
        for (size_t k = 0; k <= line.size(); k++) {
            if (k < line.size() && line[k] != '\t')
                continue;
            const std::string piece = line.substr(start, k - start);
            canvas.Text(piece, x, y, text, 0xFF000000);
            x += canvas.TextWidth(piece);
            // Goes to the next stop strictly to the right: with stops every 48 pixels, an offset
            // of 50 becomes 96, and so does an offset of exactly 48.
            if (k < line.size())
                x = text.left + ((x - text.left) / tab + 1) * tab;
            start = k + 1;
        }
    }
}

void DrawButton(Canvas& canvas, const UserWindow& w, RECT r, bool focused)
{
    canvas.Fill(r, w.pressed ? kButtonFace - 0x202020 : kButtonFace);
    // The low four bits of a button's style hold its kind, so they are compared as a number and
    // not tested as flags.
    const bool isDefault = (w.style & 0x0F) == BS_DEFPUSHBUTTON;
    canvas.Frame(r, isDefault || focused ? kHighlight : kFrame, isDefault ? 2 : 1);
    canvas.font = w.font;
    // A caption wider than the button gets a start left of it, so both ends are cut evenly by the
    // clip below.
    const int x = r.left + (r.right - r.left - canvas.TextWidth(w.title)) / 2;
    const int y = r.top + (r.bottom - r.top - LineHeightOf(w.font)) / 2;
    canvas.Text(w.title, x, y, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 0xFF000000);
}

// The children of a window, drawn in creation order at their place in it.
void DrawChildren(Canvas& canvas, HWND window, POINT origin)
{
    for (UserWindow* child : ChildrenOf(window)) {
        if (!child->visible)
            continue;
        const RECT r{origin.x + child->outer.left, origin.y + child->outer.top, origin.x + child->outer.right,
                     origin.y + child->outer.bottom};
        if (IsEdit(*child))
            DrawEdit(canvas, *child, r);
        else if (IsButton(*child))
            DrawButton(canvas, *child, r, User().focus == child->handle);
        // A child's own children are placed from its client area, so the origin moves in past its
        // frame.
        int side, top, bottom;
        FrameOfStyle(child->style, &side, &top, &bottom);
        DrawChildren(canvas, child->handle, POINT{r.left + side, r.top + top});
    }
}

}  // namespace

// Gives direct children only, without those being destroyed; a null parent gives none, not the
// top-level windows. The pointers lead into the shared records, so hold the User lock while using
// them.
std::vector<UserWindow*> ChildrenOf(HWND parent)
{
    std::vector<UserWindow*> children;
    if (parent == nullptr)
        return children;
    for (auto& entry : User().windows) {
        UserWindow& w = *entry.second;
        if (!w.destroying && w.parent == parent && (w.style & WS_CHILD) != 0)
            children.push_back(&w);
    }
    return children;
}

// A window counts as its own descendant. The climb follows WS_CHILD windows only, so a popup that
// merely has a parent is not inside it; the limit of 64 ends the walk if parents form a loop.
bool IsWindowOrDescendant(HWND window, HWND ancestor)
{
    for (int depth = 0; window != nullptr && depth < 64; depth++) {
        if (window == ancestor)
            return true;
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr || (w->style & WS_CHILD) == 0)
            return false;
        window = w->parent;
    }
    return false;
}

// Climbs until a window is not a child or has no parent. An unknown handle comes back unchanged.
HWND TopLevelOf(HWND window)
{
    for (int depth = 0; depth < 64; depth++) {
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr || (w->style & WS_CHILD) == 0 || w->parent == nullptr)
            return window;
        window = w->parent;
    }
    return window;
}

// Finds the deepest child under the point and rewrites the point into that child's client
// coordinates. With a child at (10, 20) and a frame of 1, the point (15, 30) becomes (4, 9).
// Hidden and disabled children are passed over, so the point falls to what lies beneath; with no
// hit, the window and point stay as given.
HWND ChildAtPoint(HWND window, POINT* client)
{
    std::vector<UserWindow*> children = ChildrenOf(window);
    // The last made lies on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const UserWindow& child = **it;
        if (!child.visible || !child.enabled)
            continue;
        if (client->x < child.outer.left || client->x >= child.outer.right || client->y < child.outer.top ||
            client->y >= child.outer.bottom)
            continue;
        int side, top, bottom;
        FrameOfStyle(child.style, &side, &top, &bottom);
        client->x -= child.outer.left + side;
        client->y -= child.outer.top + top;
        return ChildAtPoint(child.handle, client);
    }
    return window;
}

// Expects the name already in lower case. False means that it is no built-in class or that
// registering failed.
bool RegisterBuiltInClass(const std::string& lowerName)
{
    WNDCLASSA c = {};
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    if (lowerName == "edit") {
        c.lpszClassName = "EDIT";
        c.lpfnWndProc = EditProc;
    } else if (lowerName == "button") {
        c.lpszClassName = "BUTTON";
        c.lpfnWndProc = ButtonProc;
    } else {
        return false;
    }
    return RegisterClassA(&c) != 0;
}

// False, with the outputs untouched, means the window is unknown or has no children and so has no
// picture to compose. Sizes are raised to at least 1, so the vector is not empty.
bool ComposeWindow(HWND window, int* width, int* height, std::vector<uint32_t>* pixels)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || ChildrenOf(window).empty())
        return false;
    *width = std::max(w->clientWidth, 1);
    *height = std::max(w->clientHeight, 1);
    pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0xFFFFFFFF);
    // The background through the class brush.
    if (w->cls.brush != nullptr) {
        if (HDC dc = GdiCreateSurfaceDC(pixels->data(), *width, *height, *width * 4, 32, 0xFF0000, 0xFF00, 0xFF)) {
            RECT all = ClientRectOf(*w);
            FillRect(dc, &all, w->cls.brush);
            DeleteDC(dc);
        }
        // The context was given masks for red, green and blue only, so the top byte is set here to
        // keep the pixels opaque whatever the fill left there.
        for (uint32_t& p : *pixels)
            p |= 0xFF000000;
    }
    Canvas canvas{*pixels, *width, *height, nullptr};
    DrawChildren(canvas, window, POINT{0, 0});
    return true;
}

void PresentComposedWindow(HWND window)
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!ComposeWindow(window, &width, &height, &pixels))
        return;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    // Looked up afresh, because the lock was free after ComposeWindow returned and the window may
    // have gone since.
    UserWindow* w = FindWindowRecord(window);
    // SDL does not allow a window's surface to be used together with a renderer, so windows that
    // have one are left out.
    if (w == nullptr || w->sdl == nullptr || w->renderer != nullptr || !w->visible)
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (surface == nullptr)
        return;
    // The surface may differ in size from the client area, so only the part common to both is
    // copied, converted to the surface's pixel format.
    SDL_ConvertPixels(std::min(width, surface->w), std::min(height, surface->h), SDL_PIXELFORMAT_ARGB8888,
                      pixels.data(), width * 4, surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(w->sdl);
}

// TRUE means the message has been dealt with, including by the dispatch at the end, so the caller
// must not dispatch it again. The action is chosen under the lock and carried out after it.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (msg == nullptr)
        return FALSE;
    HWND press = nullptr;
    HWND focusTo = nullptr;
    bool escape = false;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        if (FindWindowRecord(dialog) == nullptr || !IsWindowOrDescendant(msg->hwnd, dialog))
            return FALSE;
        if (msg->message == WM_KEYDOWN) {
            std::vector<UserWindow*> children = ChildrenOf(dialog);
            UserWindow* focused = FindWindowRecord(User().focus);
            switch (msg->wParam) {
            case VK_TAB: {
                std::vector<HWND> stops;
                for (UserWindow* c : children)
                    if ((c->style & WS_TABSTOP) != 0 && c->visible && c->enabled)
                        stops.push_back(c->handle);
                if (stops.empty())
                    return TRUE;
                auto it = std::find(stops.begin(), stops.end(), User().focus);
                // Goes round in creation order: with stops A, B and C, focus on B moves to C, and
                // focus on C or on none of them moves to A.
                focusTo = it == stops.end() || it + 1 == stops.end() ? stops.front() : *(it + 1);
                break;
            }
            case VK_RETURN:
                // A focused button takes Enter ahead of the default one; the loop below fills
                // press only while it is still empty, so the first default button wins.
                if (focused != nullptr && focused->parent == dialog && IsButton(*focused))
                    press = focused->handle;
                for (UserWindow* c : children)
                    if (press == nullptr && IsButton(*c) && (c->style & 0x0F) == BS_DEFPUSHBUTTON)
                        press = c->handle;
                // Enter with no button to press is swallowed, not passed to the focused control.
                if (press == nullptr)
                    return TRUE;
                break;
            case VK_ESCAPE:
                escape = true;
                break;
            default:
                break;
            }
        }
        if (msg->message == WM_CHAR && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B))
            return TRUE;  // the key itself was the dialog's
    }
    if (focusTo != nullptr) {
        SetFocus(focusTo);
        InvalidateRect(dialog, nullptr, TRUE);
        return TRUE;
    }
    if (press != nullptr) {
        Click(press);
        return TRUE;
    }
    if (escape) {
        // Sent whether or not a button has this id, hence the zero where Click passes a button's
        // handle.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    DispatchMessageA(msg);
    return TRUE;
}

// Answers at most one window a call, and returns false when none is left that is visible, not yet
// answered and has a visible default button.
bool AnswerForAbsentPerson()
{
    std::string title;
    std::string text;
    HWND button = nullptr;
    LPARAM middle = 0;
    {
        UserState& s = User();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Goes backwards, so the window last in the map's order is answered first.
        for (auto it = s.windows.rbegin(); it != s.windows.rend() && button == nullptr; ++it) {
            UserWindow& w = *it->second;
            if (w.destroying || w.parent != nullptr || !w.visible || w.answered)
                continue;
            std::string firstEdit;
            bool edit = false;
            for (UserWindow* c : ChildrenOf(w.handle)) {
                if (!edit && IsEdit(*c)) {
                    firstEdit = c->title;
                    edit = true;
                }
                if (button == nullptr && c->visible && IsButton(*c) && (c->style & 0x0F) == BS_DEFPUSHBUTTON) {
                    button = c->handle;
                    // In the button's own client coordinates, so that ButtonProc finds the release
                    // inside: a button of 80 by 24 gets (40, 12).
                    middle = MAKELPARAM(c->clientWidth / 2, c->clientHeight / 2);
                }
            }
            if (button != nullptr) {
                // Keeps a later call from clicking again while the window is still up.
                w.answered = true;
                title = w.title;
                text = firstEdit;
            }
        }
        if (button == nullptr)
            return false;
        // The press must come before the release, as ButtonProc ignores a release without one.
        s.input.push_back(InputMessage{button, WM_LBUTTONDOWN, MK_LBUTTON, middle, false});
        s.input.push_back(InputMessage{button, WM_LBUTTONUP, 0, middle, false});
    }
    // Reported from copies, since the lock is released and the records may have changed.
    ReportAsMessageBox(text, title);
    return true;
}

void CallShownWindowDriver(HWND window)
{
    if (gShownDriver)
        gShownDriver(window);
}

// Replaces the earlier driver; an empty one turns the call off. Neither this nor
// CallShownWindowDriver takes the User lock.
void SetShownWindowDriver(ShownWindowDriver driver)
{
    gShownDriver = std::move(driver);
}

// Returns handles, not records, so the list can be kept after the lock is released.
std::vector<HWND> ChildWindowsForTests(HWND parent)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    std::vector<HWND> handles;
    for (UserWindow* child : ChildrenOf(parent))
        handles.push_back(child->handle);
    return handles;
}

bool WindowPixelsForTests(HWND window, int* width, int* height, std::vector<uint32_t>* pixels)
{
    return ComposeWindow(window, width, height, pixels);
}
