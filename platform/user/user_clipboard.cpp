// Global memory blocks and the clipboard (CF_TEXT in Windows-1251, CF_UNICODETEXT).
#include "platform/user/user_internal.h"
#include "platform/user/user_kernel.h"

#include <cstring>
#include <set>

namespace {

// Keeps global memory blocks in a registry and a clipboard that owns some of them. A handle is the
// address of a GlobalBlock and is looked up in the registry before use. OpenClipboard takes in new
// desktop text, SetClipboardData moves a caller's block into the clipboard, and CloseClipboard
// hands changed content back to the desktop. The exported functions take the User lock, and the
// helpers rely on their caller holding it.
struct GlobalBlock {
    std::vector<char> bytes;
    int locks = 0;
    // Once set, GlobalFree refuses the block and SetClipboardData will not accept it again, so one
    // block cannot sit under two formats.
    bool ownedByClipboard = false;
};

// Each block in formats is also in blocks and has ownedByClipboard set; DropFormats relies on this
// to free it once.
struct ClipboardState {
    std::set<GlobalBlock*> blocks;
    bool open = false;
    bool changed = false;
    std::map<UINT, GlobalBlock*> formats;
    std::string desktopText;  // UTF-8 last seen on or given to the desktop clipboard
};

// Allocated once and not deleted, so it can still be used while static objects are being destroyed
// at exit.
ClipboardState& Clip()
{
    static ClipboardState* state = new ClipboardState;
    return *state;
}

// Compares addresses only and reads nothing through the handle, so a null or unknown handle gives
// null instead of a bad access.
GlobalBlock* FindBlock(HGLOBAL block)
{
    GlobalBlock* b = static_cast<GlobalBlock*>(block);
    return Clip().blocks.count(b) != 0 ? b : nullptr;
}

GlobalBlock* NewBlock(size_t bytes)
{
    GlobalBlock* b = new GlobalBlock;
    b->bytes.assign(bytes, 0);
    Clip().blocks.insert(b);
    return b;
}

void FreeBlock(GlobalBlock* b)
{
    Clip().blocks.erase(b);
    delete b;
}

void DropFormats()
{
    ClipboardState& c = Clip();
    for (auto& entry : c.formats)
        FreeBlock(entry.second);
    c.formats.clear();
}

// The text of a block up to its first zero or its end.
std::string NarrowText(const GlobalBlock& b)
{
    size_t n = strnlen(b.bytes.data(), b.bytes.size());
    return std::string(b.bytes.data(), n);
}

std::wstring WideText(const GlobalBlock& b)
{
    // Rounds down, so spare bytes at the end are left out: 10 bytes with a 4-byte wchar_t are 2
    // characters.
    size_t count = b.bytes.size() / sizeof(wchar_t);
    std::wstring out;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(b.bytes.data());
    for (size_t i = 0; i < count && text[i] != 0; ++i)
        out += text[i];
    return out;
}

GlobalBlock* NarrowBlock(const std::string& text)
{
    // The extra byte is the ending zero; NewBlock has already cleared it, so only the text is
    // copied.
    GlobalBlock* b = NewBlock(text.size() + 1);
    std::memcpy(b->bytes.data(), text.data(), text.size());
    b->ownedByClipboard = true;
    return b;
}

GlobalBlock* WideBlock(const std::wstring& text)
{
    GlobalBlock* b = NewBlock((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(b->bytes.data(), text.data(), text.size() * sizeof(wchar_t));
    b->ownedByClipboard = true;
    return b;
}

std::wstring Cp1251ToWide(const std::string& text)
{
    std::wstring out;
    for (char ch : text)
        out += static_cast<wchar_t>(Cp1251ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string WideToCp1251(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text) {
        // A negative result means the character has no place in the code page, and a question mark
        // stands in for it.
        int b = UnicodeToCp1251(static_cast<uint32_t>(ch));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& utf8)
{
    // Through UTF-32 by way of SDL's converter keeps every character.
    std::wstring out;
    // The + 1 converts the ending zero too, which is what stops the loop below. A failed
    // conversion gives null and so an empty string.
    char* converted = SDL_iconv_string("UTF-32LE", "UTF-8", utf8.c_str(), utf8.size() + 1);
    if (converted != nullptr) {
        const uint32_t* cp = reinterpret_cast<const uint32_t*>(converted);
        for (size_t i = 0; cp[i] != 0; ++i)
            out += static_cast<wchar_t>(cp[i]);
        SDL_free(converted);
    }
    return out;
}

bool DesktopClipboard()
{
    return !UserHeadless();
}

// In a window session another program may have put text on the desktop clipboard.
void SyncFromDesktop()
{
    ClipboardState& c = Clip();
    if (!DesktopClipboard())
        return;
    char* text = SDL_GetClipboardText();
    std::string utf8 = text != nullptr ? text : "";
    SDL_free(text);
    // Unchanged desktop text leaves the blocks alone. Without this test each opening would free
    // them, along with handles given out earlier, and replace the program's own CF_TEXT by a
    // converted copy.
    if (utf8 == c.desktopText)
        return;
    c.desktopText = utf8;
    // Both formats go, since they hold the older text; an empty desktop clipboard leaves none.
    DropFormats();
    if (!utf8.empty())
        c.formats[CF_UNICODETEXT] = WideBlock(Utf8ToWide(utf8));
}

void SyncToDesktop()
{
    ClipboardState& c = Clip();
    if (!DesktopClipboard())
        return;
    std::string utf8;
    auto wide = c.formats.find(CF_UNICODETEXT);
    auto narrow = c.formats.find(CF_TEXT);
    // The wide form wins when both are there, because CF_TEXT may have lost characters to the code
    // page.
    if (wide != c.formats.end())
        utf8 = WideToUtf8(WideText(*wide->second).c_str());
    else if (narrow != c.formats.end())
        utf8 = Cp1251ToUtf8(NarrowText(*narrow->second));
    SDL_SetClipboardText(utf8.c_str());
    // Remembered so that the next SyncFromDesktop does not take our own text for another
    // program's.
    c.desktopText = utf8;
}

}  // namespace

// The flags are ignored: the block is zeroed whatever they ask. Exactly 1 GiB is still accepted,
// one byte more is not.
HGLOBAL WINAPI GlobalAlloc(UINT, size_t bytes)
{
    if (bytes > (size_t(1) << 30)) {
        SetLastError(8);  // ERROR_NOT_ENOUGH_MEMORY
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return NewBlock(bytes);
}

LPVOID WINAPI GlobalLock(HGLOBAL block)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr)
        return nullptr;
    b->locks += 1;
    // A zero-byte block still gives a valid pointer.
    if (b->bytes.empty())
        b->bytes.reserve(1);
    return b->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL block)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr || b->locks == 0)
        return FALSE;
    b->locks -= 1;
    // TRUE means still locked, as in Win32: after two locks the first unlock returns TRUE and the
    // second FALSE. FALSE also answers an unknown or unlocked block.
    return b->locks > 0 ? TRUE : FALSE;
}

size_t WINAPI GlobalSize(HGLOBAL block)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    GlobalBlock* b = FindBlock(block);
    return b != nullptr ? b->bytes.size() : 0;
}

// Null means success and the handle itself means failure, so callers must test for null.
HGLOBAL WINAPI GlobalFree(HGLOBAL block)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr || b->ownedByClipboard)
        return block;  // not ours to free: the clipboard owns it
    FreeBlock(b);
    return nullptr;
}

BOOL WINAPI OpenClipboard(HWND)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    // Opening does not nest: a second call fails until CloseClipboard, even from the same caller.
    if (c.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.changed = false;
    SyncFromDesktop();
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    if (c.changed)
        SyncToDesktop();
    c.open = false;
    c.changed = false;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    DropFormats();
    // Emptying counts as a change, so closing without new data puts an empty text on the desktop
    // clipboard.
    c.changed = true;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    GlobalBlock* b = FindBlock(data);
    // Everything is checked before ownership moves: after a null return the block still belongs to
    // the caller.
    if (!c.open || b == nullptr || b->ownedByClipboard || (format != CF_TEXT && format != CF_UNICODETEXT))
        return nullptr;
    auto old = c.formats.find(format);
    if (old != c.formats.end())
        FreeBlock(old->second);
    b->ownedByClipboard = true;
    b->locks = 0;
    // Readers take the text up to its zero: make sure one is there.
    if (format == CF_TEXT) {
        // Adding the zero may move the bytes, so a pointer from an earlier GlobalLock must not be
        // used after this call.
        if (strnlen(b->bytes.data(), b->bytes.size()) == b->bytes.size())
            b->bytes.push_back(0);
    } else {
        size_t count = b->bytes.size() / sizeof(wchar_t);
        std::wstring text = WideText(*b);
        if (text.size() == count)
            b->bytes.resize((count + 1) * sizeof(wchar_t), 0);
    }
    c.formats[format] = b;
    c.changed = true;
    return data;
}

// The returned block stays the clipboard's. A form made here is kept in formats, so asking again
// gives the same handle, and changed stays as it was because the content is the same text.
HANDLE WINAPI GetClipboardData(UINT format)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    if (!c.open || (format != CF_TEXT && format != CF_UNICODETEXT))
        return nullptr;
    auto it = c.formats.find(format);
    if (it != c.formats.end())
        return it->second;
    // Make the asked form from the other one.
    if (format == CF_TEXT) {
        auto wide = c.formats.find(CF_UNICODETEXT);
        if (wide == c.formats.end())
            return nullptr;
        return c.formats[CF_TEXT] = NarrowBlock(WideToCp1251(WideText(*wide->second)));
    }
    auto narrow = c.formats.find(CF_TEXT);
    if (narrow == c.formats.end())
        return nullptr;
    return c.formats[CF_UNICODETEXT] = WideBlock(Cp1251ToWide(NarrowText(*narrow->second)));
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    if (format != CF_TEXT && format != CF_UNICODETEXT)
        return FALSE;
    // While the clipboard is open the formats are left alone, so blocks the opener has fetched are
    // not freed under it.
    if (!c.open)
        SyncFromDesktop();
    // Either form will do for both questions, since GetClipboardData makes one from the other.
    return c.formats.count(CF_TEXT) != 0 || c.formats.count(CF_UNICODETEXT) != 0 ? TRUE : FALSE;
}

// Blocks the clipboard does not own stay allocated; their holders still have to free them.
void ClipboardResetForTests()
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    ClipboardState& c = Clip();
    DropFormats();
    c.open = false;
    c.changed = false;
    c.desktopText.clear();
}
