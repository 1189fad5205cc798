/*
 * Runs modal Win32 dialogs from in-memory templates: it parses the template, lays out the controls
 * in pixels and calls the dialog procedure until the dialog is marked as ended. Input comes from
 * an installed driver or from an SDL window, and timers can carry a dialog on without either. Both
 * kinds of input go through the same click, key, text and wheel handlers. Controls are plain
 * records, and messages to them are answered from their fields. Functions that take a handle
 * search the stack of open dialogs, which has no lock, so calls must not overlap between threads.
 */
#include "platform/user/win32_dialogs.h"

#include "platform/system/codepage.h"
#include "platform/user/user_canvas.h"
#include "platform/user/user_internal.h"
#include "platform/system/win32.h"

#include <algorithm>

#include <cstring>
#include <vector>

namespace {

struct DialogControl {
    HWND handle = nullptr;
    int id = 0;
    // Zero when the template names the class by text. Such a control is drawn as plain text and
    // ignores clicks.
    WORD classAtom = 0;
    DWORD style = 0;
    short units[4] = {0, 0, 0, 0}; // x, y, width, height in dialog units
    RECT rect = {0, 0, 0, 0};      // in the dialog's client pixels
    std::string text;
    std::vector<std::string> strings; // list box lines
    // Always as long as strings, since LB_ADDSTRING appends to both, so one index serves both.
    std::vector<LPARAM> data;         // list box item data
    // LB_ERR is -1, so a negative value means that no line is selected.
    int selection = LB_ERR;
    int top = 0;                      // list box: first line shown
    bool allSelected = false;         // edit: EM_SETSEL selected the whole text
    int extent = 0;
};

struct DialogTimer {
    UINT_PTR id;
    UINT interval;
    DWORD last; // tick of the start or of the last WM_TIMER
};

// Lives on the stack of DialogBoxIndirectParamA. Pointers to it are good only until that call
// returns.
struct OpenDialog {
    HWND handle = nullptr;
    DLGPROC procedure = nullptr;
    std::string title;
    std::string fontFace;
    int fontPoints = 0;
    HFONT font = nullptr;
    short units[2] = {0, 0}; // client width and height in dialog units
    int width = 0;           // client pixels
    int height = 0;
    int lineHeight = 16;     // the font's height
    std::vector<DialogControl> controls;
    std::vector<DialogTimer> timers;
    int focus = -1; // index of the control the keys go to
    // The procedure may set this through EndDialog in the middle of any call made to it, so the
    // loops test it again after calling out.
    bool ended = false;
    INT_PTR result = 0;
};

const WORD kButtonClass = 0x0080;
const WORD kEditClass = 0x0081;
const WORD kListBoxClass = 0x0083;
const WORD kBnClicked = 0;
// Limits typed text only; WM_SETTEXT may store more.
const size_t kMaxEditText = 1000;

// Open dialogs, outermost first. A dialog opened from another's procedure is added at the end and
// removed before the outer one goes on.
std::vector<OpenDialog*> gDialogs;
DialogDriver gDriver;
bool gWindowsWhenHeadless = false;
uintptr_t gNextHandle = 0x7D1A0000;

// Handles are plain numbers counted up in steps of 4, starting with 0x7D1A0004. They are looked up
// and must not be dereferenced.
HWND NewHandle()
{
    gNextHandle += 4;
    return reinterpret_cast<HWND>(gNextHandle);
}

OpenDialog* FindDialog(HWND dialog)
{
    for (OpenDialog* d : gDialogs)
        if (d->handle == dialog)
            return d;
    return nullptr;
}

// If ids repeat, the first control in template order wins. The pointer stays good while the dialog
// is open, because controls are added only before it enters gDialogs.
DialogControl* FindControl(HWND dialog, int id)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d)
        return nullptr;
    for (DialogControl& c : d->controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Reads the 16-bit words of a template.
struct TemplateReader {
    // The template carries no total length, so the reader relies on it being complete and well
    // formed.
    const uint8_t* base;
    size_t pos = 0;
    WORD Word()
    {
        WORD w;
        std::memcpy(&w, base + pos, 2);
        pos += 2;
        return w;
    }
    // Rounds up relative to the start of the template: 18 becomes 20, and 20 stays.
    void Align4() { pos = (pos + 3) & ~(size_t)3; }
    // A zero-terminated text of 16-bit characters, in the ANSI code page.
    std::string Text()
    {
        std::wstring wide;
        for (WORD c = Word(); c != 0; c = Word())
            wide += (wchar_t)c;
        if (wide.empty())
            return std::string();
        // The first call measures and the second fills. The length is passed explicitly, so no
        // terminator is counted in the result.
        int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
        std::string out((size_t)(n > 0 ? n : 0), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), (int)wide.size(), &out[0], n, nullptr, nullptr);
        return out;
    }
    // A class or menu field: 0, 0xFFFF with an ordinal, or a text.
    WORD OrdinalOrText(std::string* text)
    {
        WORD first;
        // Only peeks: if the word is neither marker, it is the first character of the text, and
        // Text must read it again. The text output is written only in that case.
        std::memcpy(&first, base + pos, 2);
        if (first == 0) {
            pos += 2;
            return 0;
        }
        if (first == 0xFFFF) {
            pos += 2;
            return Word();
        }
        *text = Text();
        return 0;
    }
};

// Dialog units to pixels with the font's base units, as Windows sizes dialogs:
// a horizontal unit is a quarter of the average character width, a vertical
// one an eighth of the character height.
void LayOut(OpenDialog& d)
{
    // Fallback base units, used when there is no device context or the font metrics are not
    // usable.
    int baseX = 6;
    int baseY = 13;
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
        TEXTMETRICA metrics = {};
        if (GetTextMetricsA(dc, &metrics) && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0) {
            baseX = metrics.tmAveCharWidth;
            baseY = metrics.tmHeight;
        }
        // The font must not stay selected in the context, because the dialog deletes it when it
        // closes.
        if (old)
            SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    d.lineHeight = baseY;
    // Integer division rounds down. With the fallback base, 100 by 50 units become 100 * 6 / 4 =
    // 150 by 50 * 13 / 8 = 81 pixels.
    d.width = d.units[0] * baseX / 4;
    d.height = d.units[1] * baseY / 8;
    for (DialogControl& c : d.controls) {
        c.rect.left = c.units[0] * baseX / 4;
        c.rect.top = c.units[1] * baseY / 8;
        c.rect.right = c.rect.left + c.units[2] * baseX / 4;
        c.rect.bottom = c.rect.top + c.units[3] * baseY / 8;
    }
}

int ListLineHeight(const OpenDialog& d)
{
    return d.lineHeight + 2;
}

// Counts whole lines inside the one-pixel frame: a box 100 high with lines of 18 shows 98 / 18 =
// 5. The minimum of 1 keeps paging moving in a very low box.
int ListLinesShown(const OpenDialog& d, const DialogControl& c)
{
    return std::max(1, (int)(c.rect.bottom - c.rect.top - 2) / ListLineHeight(d));
}

// Keeps the selected line of a list box in view.
void ShowSelection(const OpenDialog& d, DialogControl& c)
{
    if (c.selection < 0)
        return;
    int shown = ListLinesShown(d, c);
    if (c.selection < c.top)
        c.top = c.selection;
    if (c.selection >= c.top + shown)
        c.top = c.selection - shown + 1;
}

// Answers the messages listed here from the control's record and returns 0 for others. It does not
// check that a message suits the control's class.
LRESULT ControlMessage(OpenDialog* dialog, DialogControl& c, UINT message, WPARAM wParam, LPARAM lParam)
{
    int count = (int)c.strings.size();
    // The cast brings back a -1 that the caller passed as an unsigned WPARAM.
    int index = (int)wParam;
    switch (message) {
    case WM_GETFONT: return reinterpret_cast<LRESULT>(dialog->font);
    case WM_SETTEXT:
        c.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        c.allSelected = false;
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        // One byte is kept for the terminator: a text of 10 bytes and a buffer of 5 gives 4 bytes
        // and returns 4.
        size_t n = std::min(c.text.size(), (size_t)wParam - 1);
        std::memcpy(out, c.text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case EM_SETSEL:
        // 0 to -1 selects the whole text, which typing then replaces.
        c.allSelected = wParam == 0 && lParam == -1 && !c.text.empty();
        return 0;
    case LB_ADDSTRING:
        c.strings.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
        c.data.push_back(0);
        // Taken before the line was added, so it is the index of the new line.
        return count;
    case LB_GETCOUNT: return count;
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            c.selection = LB_ERR;
            return index == -1 ? 0 : LB_ERR;
        }
        c.selection = index;
        ShowSelection(*dialog, c);
        return index;
    case LB_GETCURSEL: return c.selection;
    case LB_GETTEXT: {
        if (index < 0 || index >= count)
            return LB_ERR;
        char* out = reinterpret_cast<char*>(lParam);
        // The message carries no buffer size, so the caller must have room for the line and its
        // terminator. With a null buffer only the length is returned.
        if (out)
            std::memcpy(out, c.strings[(size_t)index].c_str(), c.strings[(size_t)index].size() + 1);
        return (LRESULT)c.strings[(size_t)index].size();
    }
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        c.data[(size_t)index] = lParam;
        return 0;
    case LB_GETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        return c.data[(size_t)index];
    case LB_SETHORIZONTALEXTENT: c.extent = index; return 0;
    case LB_GETHORIZONTALEXTENT: return c.extent;
    }
    return 0;
}

// --- What a person does in the dialog's window -----------------------------------

void Command(OpenDialog& d, const DialogControl& c, WORD notification)
{
    d.procedure(d.handle, WM_COMMAND, MAKEWPARAM(c.id, notification), reinterpret_cast<LPARAM>(c.handle));
}

// Only asks. The dialog stays open unless its procedure calls EndDialog.
void Close(OpenDialog& d)
{
    d.procedure(d.handle, WM_CLOSE, 0, 0);
}

// Takes client pixels. The first control in template order that contains the point gets the click;
// right and bottom edges lie outside.
void Click(OpenDialog& d, int x, int y, int clicks)
{
    for (size_t i = 0; i < d.controls.size(); i++) {
        DialogControl& c = d.controls[i];
        if (x < c.rect.left || x >= c.rect.right || y < c.rect.top || y >= c.rect.bottom)
            continue;
        if (c.classAtom == kListBoxClass) {
            d.focus = (int)i;
            int line = c.top + (y - c.rect.top - 1) / ListLineHeight(d);
            if (line < 0 || line >= (int)c.strings.size())
                return;
            c.selection = line;
            if (clicks >= 2)
                Command(d, c, LBN_DBLCLK);
        } else if (c.classAtom == kEditClass) {
            d.focus = (int)i;
            c.allSelected = false;
        } else if (c.classAtom == kButtonClass) {
            Command(d, c, kBnClicked);
        }
        // A control that does nothing with the click still uses it up, so nothing overlapped by it
        // reacts.
        return;
    }
}

void Key(OpenDialog& d, int key)
{
    DialogControl* focused = d.focus >= 0 ? &d.controls[(size_t)d.focus] : nullptr;
    switch (key) {
    case SDLK_ESCAPE: Close(d); return;
    case SDLK_TAB:
        // Goes in template order and wraps after the last control. From -1 it lands on 0, and the
        // test avoids a division by zero.
        if (!d.controls.empty())
            d.focus = (d.focus + 1) % (int)d.controls.size();
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // In a list the line is chosen, as with a double click; elsewhere the default button.
        if (focused && focused->classAtom == kListBoxClass) {
            if (focused->selection >= 0)
                Command(d, *focused, LBN_DBLCLK);
            // Enter in a list does not reach the default button, even when no line is selected.
            return;
        }
        for (const DialogControl& c : d.controls)
            if (c.classAtom == kButtonClass && (c.style & BS_DEFPUSHBUTTON)) {
                Command(d, c, kBnClicked);
                return;
            }
        return;
    }
    if (!focused)
        return;
    if (focused->classAtom == kListBoxClass) {
        int count = (int)focused->strings.size();
        int page = ListLinesShown(d, *focused);
        int line = focused->selection;
        switch (key) {
        case SDLK_UP: line = line < 0 ? 0 : line - 1; break;
        case SDLK_DOWN: line = line + 1; break;
        case SDLK_PAGEUP: line = line - page; break;
        case SDLK_PAGEDOWN: line = line + page; break;
        case SDLK_HOME: line = 0; break;
        case SDLK_END: line = count - 1; break;
        default: return;
        }
        if (count > 0) {
            focused->selection = std::max(0, std::min(line, count - 1));
            ShowSelection(d, *focused);
        }
    } else if (focused->classAtom == kEditClass && key == SDLK_BACKSPACE) {
        if (focused->allSelected)
            focused->text.clear();
        else if (!focused->text.empty())
            focused->text.pop_back();
        focused->allSelected = false;
    }
}

void TypeText(OpenDialog& d, const char* utf8)
{
    if (d.focus < 0 || !utf8)
        return;
    DialogControl& c = d.controls[(size_t)d.focus];
    if (c.classAtom != kEditClass)
        return;
    // Typing replaces a fully selected text; otherwise it is added at the end, as there is no
    // caret position inside the text.
    if (c.allSelected)
        c.text.clear();
    c.allSelected = false;
    // Typed text is stored in code page 1251, one byte per character, which is why Backspace and
    // the length limit can work on bytes.
    c.text += Utf8ToCp1251(utf8);
    if (c.text.size() > kMaxEditText)
        c.text.resize(kMaxEditText);
}

void Wheel(OpenDialog& d, int steps)
{
    // The first list box scrolls, wherever the pointer or the focus is. The selection does not
    // move.
    for (DialogControl& c : d.controls)
        if (c.classAtom == kListBoxClass) {
            // The last top line that still fills the box: 20 lines with 5 shown give 15. From top
            // 14, a wheel step of -3 asks for 17 and stops at 15.
            int most = std::max(0, (int)c.strings.size() - ListLinesShown(d, c));
            c.top = std::max(0, std::min(c.top - steps, most));
            return;
        }
}

// Sends WM_TIMER for each timer that is due; true when one was.
bool FireTimers(OpenDialog& d)
{
    bool fired = false;
    DWORD now = GetTickCount();
    // Uses an index and reads the size each time, because the procedure may add or remove timers
    // during the call, which would break iterators.
    for (size_t i = 0; i < d.timers.size() && !d.ended; i++) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (now - d.timers[i].last < d.timers[i].interval)
            continue;
        // Set before the call, since afterwards this index may name another timer or none.
        d.timers[i].last = now;
        fired = true;
        d.procedure(d.handle, WM_TIMER, d.timers[i].id, 0);
    }
    return fired;
}

// A dialog that works by itself (it runs timers) goes on without a person
// until its procedure ends it.
void RunTimers(OpenDialog& d)
{
    while (!d.ended && !d.timers.empty()) {
        FireTimers(d);
        if (d.ended || d.timers.empty())
            break;
        // Sleeps for the shortest interval, so a longer timer may come late: with 100 and 250 ms,
        // the second fires at about 300 ms.
        UINT wait = d.timers[0].interval;
        for (const DialogTimer& t : d.timers)
            wait = std::min(wait, t.interval);
        Sleep(wait);
    }
}

// --- Drawing ----------------------------------------------------------------------

using namespace UserPaint;

void Draw(const OpenDialog& d, std::vector<uint32_t>& pixels)
{
    // At least one pixel each way, so that an empty template still gives a usable picture.
    // DialogWindowPixels reports the same size.
    pixels.assign((size_t)std::max(d.width, 1) * std::max(d.height, 1), kFace);
    Canvas canvas{pixels, std::max(d.width, 1), std::max(d.height, 1), d.font};
    for (size_t i = 0; i < d.controls.size(); i++) {
        const DialogControl& c = d.controls[i];
        RECT r = c.rect;
        RECT inside = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        bool focused = (int)i == d.focus;
        if (c.classAtom == kListBoxClass) {
            canvas.Fill(r, kWhite);
            canvas.Frame(r, focused ? kHighlight : kFrame, 1);
            int line = ListLineHeight(d);
            for (int k = c.top; k < (int)c.strings.size(); k++) {
                int y = r.top + 1 + (k - c.top) * line;
                if (y >= r.bottom - 1)
                    break;
                bool selected = k == c.selection;
                // The highlight of a partly visible last line is cut at the inner edge, so it does
                // not cover the frame.
                if (selected)
                    canvas.Fill(RECT{inside.left, y, inside.right, std::min<LONG>(y + line, inside.bottom)}, kHighlight);
                canvas.Text(c.strings[(size_t)k], r.left + 3, y + 1, inside, selected ? kWhite : 0xFF000000);
            }
        } else if (c.classAtom == kEditClass) {
            canvas.Fill(r, kWhite);
            canvas.Frame(r, focused ? kHighlight : kFrame, 1);
            int y = r.top + (r.bottom - r.top - d.lineHeight) / 2;
            int textWidth = canvas.TextWidth(c.text);
            if (c.allSelected)
                canvas.Fill(RECT{r.left + 3, y, r.left + 3 + textWidth, y + d.lineHeight}, kHighlight);
            canvas.Text(c.text, r.left + 3, y, inside, c.allSelected ? kWhite : 0xFF000000);
            // The caret is a bar one pixel wide after the text. It is left out while the whole
            // text is highlighted.
            if (focused && !c.allSelected)
                canvas.Fill(RECT{r.left + 3 + textWidth, y, r.left + 4 + textWidth, y + d.lineHeight}, 0xFF000000);
        } else if (c.classAtom == kButtonClass) {
            canvas.Fill(r, kButtonFace);
            canvas.Frame(r, (c.style & BS_DEFPUSHBUTTON) ? kHighlight : kFrame, (c.style & BS_DEFPUSHBUTTON) ? 2 : 1);
            int x = r.left + (r.right - r.left - canvas.TextWidth(c.text)) / 2;
            int y = r.top + (r.bottom - r.top - d.lineHeight) / 2;
            canvas.Text(c.text, x, y, inside, 0xFF000000);
        } else {
            // Labels and classes not handled above show only their text, straight on the dialog's
            // face.
            canvas.Text(c.text, r.left, r.top, r, 0xFF000000);
        }
    }
}

// --- The dialog's own window (a session with a display) ------------------------------

// Shows the dialog in a window of its own and hands it the person's input
// until it ends. Input meant for the program's other windows is dropped (the
// dialog is modal); their window events come back once it closes.
void RunDialogWindow(OpenDialog& d)
{
    std::string title = Cp1251ToUtf8(d.title);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(d.width, 1), std::max(d.height, 1), SDL_WINDOW_SHOWN);
    // The dialog is still open here. The caller then runs its timers and closes it.
    if (!window)
        return;
    Uint32 id = SDL_GetWindowID(window);
    // Remembered so that closing the dialog stops text input only if it was off before.
    bool textInput = SDL_IsTextInputActive() == SDL_TRUE;
    SDL_StartTextInput();
    std::vector<SDL_Event> others;
    std::vector<uint32_t> pixels;
    bool redraw = true;
    while (!d.ended) {
        if (redraw) {
            Draw(d, pixels);
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (surface) {
                SDL_ConvertPixels(d.width, d.height, SDL_PIXELFORMAT_ARGB8888, pixels.data(), d.width * 4,
                                  surface->format->format, surface->pixels, surface->pitch);
                SDL_UpdateWindowSurface(window);
            }
            redraw = false;
        }
        if (FireTimers(d))
            redraw = true;
        if (d.ended)
            break;
        SDL_Event e;
        // The wait is short while timers exist, so that they fire on time. A timeout goes back to
        // the top of the loop, where they are checked.
        if (!SDL_WaitEventTimeout(&e, d.timers.empty() ? 100 : 10))
            continue;
        Uint32 target = 0;
        switch (e.type) {
        case SDL_WINDOWEVENT: target = e.window.windowID; break;
        case SDL_MOUSEBUTTONDOWN: target = e.button.windowID; break;
        case SDL_MOUSEWHEEL: target = e.wheel.windowID; break;
        case SDL_KEYDOWN: target = e.key.windowID; break;
        case SDL_TEXTINPUT: target = e.text.windowID; break;
        case SDL_QUIT: Close(d); continue;
        default: continue;
        }
        if (target != id) {
            // Held back until the loop is over. Pushed now, the event would come straight back
            // from the next wait.
            if (e.type == SDL_WINDOWEVENT)
                others.push_back(e);
            continue;
        }
        redraw = true;
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                Close(d);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                Click(d, e.button.x, e.button.y, e.button.clicks);
            break;
        case SDL_MOUSEWHEEL: Wheel(d, e.wheel.y); break;
        case SDL_KEYDOWN: Key(d, e.key.keysym.sym); break;
        case SDL_TEXTINPUT: TypeText(d, e.text.text); break;
        }
    }
    if (!textInput)
        SDL_StopTextInput();
    SDL_DestroyWindow(window);
    for (SDL_Event& e : others)
        SDL_PushEvent(&e);
}

} // namespace

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND, DLGPROC procedure,
                                       LPARAM initParam)
{
    // Here -1 means the dialog was not opened, and the procedure has not been called.
    if (!dialogTemplate || !procedure)
        return -1;
    OpenDialog dialog;
    dialog.handle = NewHandle();
    dialog.procedure = procedure;
    dialog.units[0] = dialogTemplate->cx;
    dialog.units[1] = dialogTemplate->cy;
    TemplateReader in{reinterpret_cast<const uint8_t*>(dialogTemplate)};
    // The fields of varying length follow the fixed header and must be read in this order, as each
    // one's position depends on the length of those before it.
    in.pos = sizeof(DLGTEMPLATE);
    std::string ignored;
    in.OrdinalOrText(&ignored); // menu
    in.OrdinalOrText(&ignored); // class
    dialog.title = in.Text();
    // The font fields exist only with this style. Reading them without it would shift every item
    // that follows.
    if (dialogTemplate->style & DS_SETFONT) {
        dialog.fontPoints = in.Word();
        dialog.fontFace = in.Text();
    }
    for (int i = 0; i < dialogTemplate->cdit; i++) {
        // Each item starts on a 4-byte boundary, while the texts before it may end in between.
        in.Align4();
        DLGITEMTEMPLATE item;
        std::memcpy(&item, in.base + in.pos, sizeof(item));
        in.pos += sizeof(item);
        DialogControl control;
        control.handle = NewHandle();
        control.id = item.id;
        control.style = item.style;
        control.units[0] = item.x;
        control.units[1] = item.y;
        control.units[2] = item.cx;
        control.units[3] = item.cy;
        std::string className;
        control.classAtom = in.OrdinalOrText(&className);
        in.OrdinalOrText(&control.text);
        // Creation data is not used, but it must be stepped over to reach the next item.
        WORD extra = in.Word();
        in.pos += extra;
        dialog.controls.push_back(control);
    }
    // Points become pixels at 96 per inch: 8 points give 8 * 96 / 72, rounded to 11. The negative
    // height asks for character height rather than cell height.
    if (!dialog.fontFace.empty())
        dialog.font = CreateFontA(-MulDiv(dialog.fontPoints, 96, 72), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                  dialog.fontFace.c_str());
    // Needs the font and all the controls, and must come before WM_INITDIALOG, whose handler may
    // ask for pixel sizes or move items.
    LayOut(dialog);
    // The keys go to the first edit control or list box.
    for (size_t i = 0; i < dialog.controls.size() && dialog.focus < 0; i++)
        if (dialog.controls[i].classAtom == kEditClass || dialog.controls[i].classAtom == kListBoxClass)
            dialog.focus = (int)i;

    // Added before WM_INITDIALOG, so that the handler can already find the dialog and its controls
    // by handle. The handler may also end the dialog at once.
    gDialogs.push_back(&dialog);
    procedure(dialog.handle, WM_INITDIALOG, 0, initParam);
    // A driver takes the place of the window. Without a driver, a headless session opens a window
    // only if that was switched on and video is available.
    if (!dialog.ended && gDriver)
        gDriver(dialog.handle);
    else if (!dialog.ended && (!UserHeadless() || (gWindowsWhenHeadless && UserVideoAvailable())))
        RunDialogWindow(dialog);
    // Does nothing if the dialog has ended or has no timers. Otherwise it can block until the
    // procedure ends the dialog or removes its timers.
    RunTimers(dialog);
    if (!dialog.ended) {
        OutputDebugStringA(("Dialog \"" + dialog.title + "\" closed: no dialog window here\r\n").c_str());
        procedure(dialog.handle, WM_CLOSE, 0, 0);
    }
    // If the procedure ignores WM_CLOSE too, the dialog ends as cancelled, so the caller still
    // gets a result.
    if (!dialog.ended) {
        dialog.ended = true;
        dialog.result = IDCANCEL;
    }
    // Dialogs opened from inside have already returned, so the last entry is this one.
    gDialogs.pop_back();
    if (dialog.font)
        DeleteObject(dialog.font);
    return dialog.result;
}

// Only marks the dialog. The call that opened it notices the mark and returns the result; a later
// EndDialog before that replaces it.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    DialogControl* c = FindControl(dialog, id);
    return c ? c->handle : nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogControl* c = FindControl(dialog, id);
    return c ? ControlMessage(FindDialog(dialog), *c, message, wParam, lParam) : 0;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    if (maxCount <= 0)
        return 0;
    return (UINT)SendDlgItemMessageA(dialog, id, WM_GETTEXT, (WPARAM)maxCount, reinterpret_cast<LPARAM>(text));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    if (!FindControl(dialog, id))
        return FALSE;
    // A null text sets an empty one, and any full selection is dropped.
    SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

bool DialogClientRect(HWND dialog, RECT* rect)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d || !rect)
        return false;
    *rect = RECT{0, 0, d->width, d->height};
    return true;
}

// Takes client pixels, not dialog units, and a negative size becomes 0. Layout runs once before
// the dialog opens, so the new place is kept.
bool DialogMoveItem(HWND control, int x, int y, int width, int height)
{
    for (OpenDialog* d : gDialogs)
        for (DialogControl& c : d->controls)
            if (c.handle == control) {
                c.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
                return true;
            }
    return false;
}

bool DialogSetTimer(HWND dialog, UINT_PTR id, UINT intervalMs)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d)
        return false;
    DialogTimer timer{id, intervalMs, GetTickCount()};
    for (DialogTimer& t : d->timers)
        if (t.id == id) {
            // A known id is not added twice: the timer gets the new interval and starts counting
            // again from now.
            t = timer;
            return true;
        }
    d->timers.push_back(timer);
    return true;
}

bool DialogKillTimer(HWND dialog, UINT_PTR id)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d)
        return false;
    for (size_t i = 0; i < d->timers.size(); i++)
        if (d->timers[i].id == id) {
            d->timers.erase(d->timers.begin() + (long)i);
            return true;
        }
    return false;
}

void SetDialogDriver(DialogDriver driver)
{
    gDriver = std::move(driver);
}

void ShowDialogWindowsHeadless(bool on)
{
    gWindowsWhenHeadless = on;
}

// Calls the procedure directly and returns its answer. An unknown or ended dialog gives 0 without
// a call.
INT_PTR SendDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    OpenDialog* d = FindDialog(dialog);
    return d && !d->ended ? d->procedure(dialog, message, wParam, lParam) : 0;
}

std::string GetDialogTitle(HWND dialog)
{
    OpenDialog* d = FindDialog(dialog);
    return d ? d->title : std::string();
}

std::string GetDialogFontFace(HWND dialog)
{
    OpenDialog* d = FindDialog(dialog);
    return d ? d->fontFace : std::string();
}

int GetDialogFontPoints(HWND dialog)
{
    OpenDialog* d = FindDialog(dialog);
    return d ? d->fontPoints : 0;
}

WORD GetDialogItemClass(HWND dialog, int id)
{
    DialogControl* c = FindControl(dialog, id);
    return c ? c->classAtom : 0;
}

// Leads to the same handler as a real mouse press, so it works without a window. Ended dialogs
// ignore it, as they do the key, text and wheel calls below.
void DialogWindowClick(HWND dialog, int x, int y, int clicks)
{
    if (OpenDialog* d = FindDialog(dialog); d && !d->ended)
        Click(*d, x, y, clicks);
}

void DialogWindowKey(HWND dialog, int sdlKey)
{
    if (OpenDialog* d = FindDialog(dialog); d && !d->ended)
        Key(*d, sdlKey);
}

void DialogWindowText(HWND dialog, const char* utf8)
{
    if (OpenDialog* d = FindDialog(dialog); d && !d->ended)
        TypeText(*d, utf8);
}

void DialogWindowWheel(HWND dialog, int steps)
{
    if (OpenDialog* d = FindDialog(dialog); d && !d->ended)
        Wheel(*d, steps);
}

// Draws the present state afresh and needs no window. For an unknown dialog the outputs are left
// alone.
bool DialogWindowPixels(HWND dialog, int* width, int* height, std::vector<uint32_t>* pixels)
{
    OpenDialog* d = FindDialog(dialog);
    if (!d)
        return false;
    Draw(*d, *pixels);
    *width = std::max(d->width, 1);
    *height = std::max(d->height, 1);
    return true;
}

// Client pixels, including any move by DialogMoveItem. An unknown dialog or id gives an empty
// rectangle.
RECT DialogItemRect(HWND dialog, int id)
{
    DialogControl* c = FindControl(dialog, id);
    return c ? c->rect : RECT{0, 0, 0, 0};
}
