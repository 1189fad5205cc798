// Dialog templates built in memory (the in-memory template format of
// platform/user/win32_dialogs.h) and the modal run of one.
#pragma once

#include "platform/user/win32_dialogs.h"

#include <cstddef>
#include <cstdint>

namespace Lumo {

// Writes a template into a zeroed block, refusing to pass its end (ok turns false).
struct DialogTemplateWriter {
    uint8_t* base;
    size_t size;
    size_t pos = 0;
    bool ok = true;

    void Put(const void* data, size_t n);
    void Word(WORD w) { Put(&w, 2); }
    void Align4() { pos = (pos + 3) & ~(size_t)3; }
    // The text as 16-bit characters of the ANSI code page, with its zero.
    void Text(const char* text);
    // The header: style, item count, position (10, 10), size, no menu, the
    // standard class, the title and (DS_SETFONT) the 8 point "Tahoma" font.
    void Dialog(DWORD style, WORD items, short cx, short cy, const char* title);
    // One item of a predefined class (0x0080 button, 0x0081 edit, 0x0082
    // static, 0x0083 list box), aligned to 4 bytes.
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id, WORD classAtom,
              const char* text);
};

// Shows a modal dialog from a template fill writes into a 1024-byte block got
// from GlobalAlloc; the dialog's result, or -1 when the block cannot be had or
// the template does not fit.
INT_PTR RunDialogTemplate(HINSTANCE instance, HWND owner, DLGPROC procedure, void (*fill)(DialogTemplateWriter&));

} // namespace Lumo
