/*
 * Runs Win32 modal dialogs from memory, with no window on screen. DialogBoxIndirectParamA decodes
 * the template into an OpenDialog on its own stack, lists it in gDialogs and sends the procedure
 * WM_INITDIALOG; then the driver, if one is set, plays the user's part. The item functions look a
 * dialog up by handle in that list, so they work while that call is still running. EndDialog just
 * records the result, which the call returns once the procedure and the driver have come back.
 */
#include "platform/win32_dialogs.h"

#include "platform/codepage.h"
#include "platform/win32.h"

#include <algorithm>

#include <cstring>
#include <vector>

namespace {

// strings and data grow together, one entry each per LB_ADDSTRING, so an index checked against one
// is valid in the other.
struct DialogControl {
    HWND handle = nullptr;
    int id = 0;
    WORD classAtom = 0;
    DWORD style = 0;
    std::string text;
    std::vector<std::string> strings; // list box lines
    std::vector<LPARAM> data;         // list box item data
    int selection = LB_ERR;
    int extent = 0;
};

struct OpenDialog {
    HWND handle = nullptr;
    DLGPROC procedure = nullptr;
    std::string title;
    std::string fontFace;
    int fontPoints = 0;
    HFONT font = nullptr;
    std::vector<DialogControl> controls;
    bool ended = false;
    INT_PTR result = 0;
};

// Points at objects on the stacks of running DialogBoxIndirectParamA calls, the innermost dialog
// last. An entry must be gone before its call returns.
std::vector<OpenDialog*> gDialogs;
DialogDriver gDriver;
uintptr_t gNextHandle = 0x7D1A0000;

// Dialogs and controls share the counter, so their handles differ. It steps before use: the first
// handle is 0x7D1A0004.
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

// The pointer stays good while the dialog is listed, because controls is filled before that and
// not resized later. With duplicate ids the first in template order wins.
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
    const uint8_t* base;
    size_t pos = 0;
    WORD Word()
    {
        WORD w;
        std::memcpy(&w, base + pos, 2);
        pos += 2;
        return w;
    }
    // Counts from the start of the template: 45 becomes 48, and 48 stays.
    void Align4() { pos = (pos + 3) & ~(size_t)3; }
    // A zero-terminated text of 16-bit characters, in the ANSI code page.
    std::string Text()
    {
        std::wstring wide;
        for (WORD c = Word(); c != 0; c = Word())
            wide += (wchar_t)c;
        if (wide.empty())
            return std::string();
        // The first call measures and the second writes. The length is passed explicitly, so no
        // terminator is counted in n.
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
        // Only peeks: for a text this word is already its first character, and Text() has to read
        // it again. The words 0xFFFF, 0x0080 return 0x80 and move pos by 4.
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

// Answers by message alone, whatever the control's class; a message not listed here gets 0.
LRESULT ControlMessage(OpenDialog* dialog, DialogControl& c, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken before the message acts, so LB_ADDSTRING returns the new line's index: 0 for the
    // first.
    int count = (int)c.strings.size();
    int index = (int)wParam;
    switch (message) {
    case WM_GETFONT: return reinterpret_cast<LRESULT>(dialog->font);
    case WM_SETTEXT:
        c.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        // wParam counts the terminator too: "Hello" with wParam 4 gives "Hel" and returns 3.
        size_t n = std::min(c.text.size(), (size_t)wParam - 1);
        std::memcpy(out, c.text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case EM_SETSEL: return 0;
    case LB_ADDSTRING:
        c.strings.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
        c.data.push_back(0);
        return count;
    case LB_GETCOUNT: return count;
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            c.selection = LB_ERR;
            // Both cases clear the selection, but -1 is the request to do so and does not count as
            // an error.
            return index == -1 ? 0 : LB_ERR;
        }
        c.selection = index;
        return index;
    case LB_GETCURSEL: return c.selection;
    case LB_GETTEXT: {
        if (index < 0 || index >= count)
            return LB_ERR;
        // The message carries no buffer size, so the caller must provide the text's length plus
        // one. A null buffer just gets the length.
        char* out = reinterpret_cast<char*>(lParam);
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

} // namespace

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND, DLGPROC procedure,
                                       LPARAM initParam)
{
    if (!dialogTemplate || !procedure)
        return -1;
    OpenDialog dialog;
    dialog.handle = NewHandle();
    dialog.procedure = procedure;
    TemplateReader in{reinterpret_cast<const uint8_t*>(dialogTemplate)};
    in.pos = sizeof(DLGTEMPLATE);
    std::string ignored;
    in.OrdinalOrText(&ignored); // menu
    in.OrdinalOrText(&ignored); // class
    dialog.title = in.Text();
    // The template holds a point size and face only with this style; reading them without it would
    // swallow the start of the first item.
    if (dialogTemplate->style & DS_SETFONT) {
        dialog.fontPoints = in.Word();
        dialog.fontFace = in.Text();
    }
    for (int i = 0; i < dialogTemplate->cdit; i++) {
        // Each item starts on a 4-byte boundary, while the texts before it can end on any even
        // offset.
        in.Align4();
        DLGITEMTEMPLATE item;
        std::memcpy(&item, in.base + in.pos, sizeof(item));
        in.pos += sizeof(item);
        DialogControl control;
        control.handle = NewHandle();
        control.id = item.id;
        control.style = item.style;
        std::string className;
        // A class given by name leaves classAtom 0, as the name is not kept.
        control.classAtom = in.OrdinalOrText(&className);
        in.OrdinalOrText(&control.text);
        // Size in bytes of the item's creation data, which is skipped to reach the next item.
        WORD extra = in.Word();
        in.pos += extra;
        dialog.controls.push_back(control);
    }
    // Points become pixels at 96 per inch: 8 points give 11, and the minus sign asks for character
    // height rather than cell height.
    if (!dialog.fontFace.empty())
        dialog.font = CreateFontA(-MulDiv(dialog.fontPoints, 96, 72), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                  dialog.fontFace.c_str());

    // Must come before WM_INITDIALOG, whose handler already looks up items by this handle.
    gDialogs.push_back(&dialog);
    procedure(dialog.handle, WM_INITDIALOG, 0, initParam);
    if (!dialog.ended && gDriver)
        gDriver(dialog.handle);
    if (!dialog.ended) {
        OutputDebugStringA(("Dialog \"" + dialog.title + "\" closed: no dialog window here\r\n").c_str());
        procedure(dialog.handle, WM_CLOSE, 0, 0);
    }
    // The procedure may ignore WM_CLOSE; the dialog then counts as cancelled, so the call still
    // returns.
    if (!dialog.ended) {
        dialog.ended = true;
        dialog.result = IDCANCEL;
    }
    // Nested dialogs have removed themselves by now, so the last entry is this one.
    gDialogs.pop_back();
    if (dialog.font)
        DeleteObject(dialog.font);
    return dialog.result;
}

// The dialog stays listed, so its items can still be read after this. A second call before the
// dialog returns replaces the result.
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
    // Checked before the cast below, which would turn a negative count into a huge size.
    if (maxCount <= 0)
        return 0;
    return (UINT)SendDlgItemMessageA(dialog, id, WM_GETTEXT, (WPARAM)maxCount, reinterpret_cast<LPARAM>(text));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    if (!FindControl(dialog, id))
        return FALSE;
    SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

// An empty driver is allowed: a dialog that does not end itself in WM_INITDIALOG is then closed by
// WM_CLOSE.
void SetDialogDriver(DialogDriver driver)
{
    gDriver = std::move(driver);
}

// Calls the procedure directly and returns its answer. Once the dialog has ended the procedure is
// no longer called, so a driver that carries on gets 0.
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

// 0 means there is no such control, or that its class was given by name.
WORD GetDialogItemClass(HWND dialog, int id)
{
    DialogControl* c = FindControl(dialog, id);
    return c ? c->classAtom : 0;
}
