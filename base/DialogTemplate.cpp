/*
 * Builds a dialog template in a zero-filled global memory block and runs it as a modal dialog.
 * RunDialogTemplate owns the block: the caller's fill function writes the header and then the
 * items through the writer, and the dialog is shown only if everything fitted. The block is freed
 * after the dialog has ended.
 */
#include "base/DialogTemplate.h"

#include "platform/system/codepage.h"
#include "platform/system/win32.h"

#include <cstring>
#include <string>

namespace Lumo {

namespace {

const int kDialogBytes = 1024;

} // namespace

void DialogTemplateWriter::Put(const void* data, size_t n)
{
    // A refused piece leaves pos unchanged, and ok stays false even if a later, smaller piece
    // fits.
    if (pos + n > size) {
        ok = false;
        return;
    }
    std::memcpy(base + pos, data, n);
    pos += n;
}

void DialogTemplateWriter::Text(const char* text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // n includes the terminating zero. A failed conversion leaves a single zero character, which
    // writes an empty text.
    std::wstring wide((size_t)(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    // wchar_t can be wider than the template's 16-bit characters, so each one is cut to a WORD.
    for (wchar_t c : wide)
        Word((WORD)c);
    if (wide.empty() || wide.back() != L'\0')
        Word(0);
}

void DialogTemplateWriter::Dialog(DWORD style, WORD items, short cx, short cy, const char* title)
{
    DLGTEMPLATE header = {style, 0, items, 10, 10, cx, cy};
    Put(&header, sizeof(header));
    Word(0); // menu
    Word(0); // class
    Text(title);
    Word(8);
    Text("Tahoma");
}

void DialogTemplateWriter::Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id,
                                WORD classAtom, const char* text)
{
    // Items must start on a 4-byte boundary: pos 50 becomes 52, and the skipped bytes are already
    // zero.
    Align4();
    DLGITEMTEMPLATE item = {style, exStyle, x, y, cx, cy, id};
    Put(&item, sizeof(item));
    // 0xFFFF announces that a class atom follows instead of a class name.
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0); // creation data
}

INT_PTR RunDialogTemplate(HINSTANCE instance, HWND owner, DLGPROC procedure, void (*fill)(DialogTemplateWriter&))
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, kDialogBytes);
    if (!block)
        return -1;
    uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return -1;
    }
    DialogTemplateWriter writer{bytes, kDialogBytes};
    fill(writer);
    INT_PTR result = -1;
    if (writer.ok)
        result = DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(bytes), owner, procedure, 0);
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}

} // namespace Lumo
