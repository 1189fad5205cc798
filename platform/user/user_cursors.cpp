// Cursors: system cursors by id, cursors from Windows masks or colour pictures,
// the current cursor and the show counter. Headless, SDL makes no cursors; the
// handles work all the same.
#include "platform/user/input_inject.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// An HCURSOR handed out here is the address of one of these records. The sdl pointer may be null
// and the record is still a valid cursor.
struct UserCursor {
    SDL_Cursor* sdl;
    // Set for the shared records made by LoadCursorA. DestroyCursor refuses them, and
    // CursorShapeForTests reports no shape for them.
    bool system;
    // Kept for tests: SDL makes no cursors headless.
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
};

struct CursorState {
    // Owns the records. Membership in this set is what makes a handle valid.
    std::set<UserCursor*> cursors;
    // A second index into the same records, one for each id, so that loading an id again gives the
    // same handle. It owns nothing.
    std::map<int, UserCursor*> systemCursors;
    HCURSOR current = nullptr;
    // Tells SetCursor(nullptr), which hides the pointer, from the state before the first
    // SetCursor, when the pointer stays visible.
    bool currentSet = false;
    int showCount = 0;
};

// The state is allocated once and not deleted, so it can still be used while other static objects
// are being destroyed at exit.
CursorState& Cursors()
{
    static CursorState* state = new CursorState;
    return *state;
}

// Compares the address with the set and does not read through it, so a null, foreign or destroyed
// handle gives null instead of a bad access.
UserCursor* Find(HCURSOR cursor)
{
    UserCursor* c = reinterpret_cast<UserCursor*>(cursor);
    return Cursors().cursors.count(c) != 0 ? c : nullptr;
}

// The ids are the numeric IDC_ values, for example 32512 for IDC_ARROW. For an unknown id the
// output is left unwritten.
bool SystemCursorOf(int id, SDL_SystemCursor* out)
{
    switch (id) {
    case 32512: *out = SDL_SYSTEM_CURSOR_ARROW; return true;
    case 32513: *out = SDL_SYSTEM_CURSOR_IBEAM; return true;
    case 32514: *out = SDL_SYSTEM_CURSOR_WAIT; return true;
    case 32515: *out = SDL_SYSTEM_CURSOR_CROSSHAIR; return true;
    case 32642: *out = SDL_SYSTEM_CURSOR_SIZENWSE; return true;
    case 32643: *out = SDL_SYSTEM_CURSOR_SIZENESW; return true;
    case 32644: *out = SDL_SYSTEM_CURSOR_SIZEWE; return true;
    case 32645: *out = SDL_SYSTEM_CURSOR_SIZENS; return true;
    case 32646: *out = SDL_SYSTEM_CURSOR_SIZEALL; return true;
    case 32648: *out = SDL_SYSTEM_CURSOR_NO; return true;
    case 32649: *out = SDL_SYSTEM_CURSOR_HAND; return true;
    case 32650: *out = SDL_SYSTEM_CURSOR_WAITARROW; return true;
    default: return false;
    }
}

// Shows the current cursor on SDL's side. Lock held.
void Apply()
{
    CursorState& c = Cursors();
    if (!UserVideoAvailable())
        return;
    UserCursor* cursor = Find(c.current);
    // At a count of 0 the pointer shows for a valid cursor or before the first SetCursor, and
    // hides after SetCursor(nullptr). At -1 it is hidden in each of these cases.
    bool visible = c.showCount >= 0 && (cursor != nullptr || !c.currentSet);
    if (cursor != nullptr && cursor->sdl != nullptr)
        SDL_SetCursor(cursor->sdl);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Call with the lock held. The picture fields start empty, and MakeColorCursor fills them in
// afterwards.
HCURSOR Register(SDL_Cursor* sdl, bool system)
{
    UserCursor* c = new UserCursor{sdl, system, {}, 0, 0, 0, 0};
    Cursors().cursors.insert(c);
    return reinterpret_cast<HCURSOR>(c);
}

// Expects ranges already checked, the lock held, and pixels as ARGB rows without padding. When SDL
// gives no cursor the record is still made, with its picture.
HCURSOR MakeColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    SDL_Cursor* sdl = nullptr;
    if (UserVideoAvailable()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            for (int y = 0; y < height; ++y) {
                // The pitch counts bytes and may be larger than width * 4, so the picture is
                // copied row by row.
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
                std::copy(pixels + y * width, pixels + (y + 1) * width, row);
            }
            sdl = SDL_CreateColorCursor(surface, hotX, hotY);  // null headless
            SDL_FreeSurface(surface);
        }
    }
    HCURSOR handle = Register(sdl, false);
    UserCursor* record = reinterpret_cast<UserCursor*>(handle);
    record->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    record->width = width;
    record->height = height;
    record->hotX = hotX;
    record->hotY = hotY;
    return handle;
}

}  // namespace

// Each mask has one bit per pixel, with the leftmost pixel in the highest bit. Nothing is checked
// here, so both masks must hold the full number of rows.
std::vector<uint32_t> CursorMasksToArgb(int width, int height, const void* andMask, const void* xorMask)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    const uint8_t* andBits = static_cast<const uint8_t*>(andMask);
    const uint8_t* xorBits = static_cast<const uint8_t*>(xorMask);
    // Mask rows are padded to whole 16-bit words: a width of 16 takes 2 bytes, a width of 17 takes
    // 4.
    int rowBytes = (width + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int byte = y * rowBytes + x / 8;
            int bit = 0x80 >> (x % 8);
            bool a = (andBits[byte] & bit) != 0;
            bool o = (xorBits[byte] & bit) != 0;
            uint32_t pixel;
            // The AND bit keeps the screen and the XOR bit then flips it. With both set the screen
            // would be inverted, which an ARGB picture can't express, so that case falls to the
            // last branch.
            if (a && !o)
                pixel = 0x00000000;  // transparent
            else if (!a && o)
                pixel = 0xFFFFFFFF;  // white
            else
                pixel = 0xFF000000;  // black (inverted screen drawn black)
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return pixels;
}

// Serves system cursors only. A module handle, a name given as text or an id outside the table
// returns null.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance != nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    SDL_SystemCursor which;
    if (!SystemCursorOf(id, &which))
        return nullptr;
    // The mutex must be recursive, because DestroyCursor calls this function while holding it.
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    CursorState& c = Cursors();
    auto it = c.systemCursors.find(id);
    if (it != c.systemCursors.end())
        return reinterpret_cast<HCURSOR>(it->second);
    SDL_Cursor* sdl = UserVideoAvailable() ? SDL_CreateSystemCursor(which) : nullptr;
    HCURSOR handle = Register(sdl, true);
    c.systemCursors[id] = reinterpret_cast<UserCursor*>(handle);
    return handle;
}

HCURSOR WINAPI CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andMask,
                            const void* xorMask)
{
    // The hot spot must lie inside the picture: with a width of 32, hotX may be 0 to 31.
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || andMask == nullptr || xorMask == nullptr ||
        hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
        return nullptr;
    std::vector<uint32_t> pixels = CursorMasksToArgb(width, height, andMask, xorMask);
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return MakeColorCursor(pixels.data(), width, height, hotX, hotY);
}

// The pixels are copied into the record, so the caller may release its buffer on return.
HCURSOR CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > 256 || height > 256 || hotX < 0 || hotY < 0 ||
        hotX >= width || hotY >= height)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return MakeColorCursor(pixels, width, height, hotX, hotY);
}

BOOL WINAPI DestroyCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    CursorState& c = Cursors();
    UserCursor* record = Find(cursor);
    if (record == nullptr || record->system)
        return FALSE;
    // The arrow takes over before the record goes. Otherwise current would name a missing record,
    // and the next Apply would hide the pointer.
    if (c.current == cursor) {
        c.current = LoadCursorA(nullptr, IDC_ARROW);
        Apply();
    }
    if (record->sdl != nullptr)
        SDL_FreeCursor(record->sdl);
    c.cursors.erase(record);
    delete record;
    return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    CursorState& c = Cursors();
    HCURSOR previous = c.current;
    // An unknown handle changes nothing. Null is accepted and hides the pointer.
    if (cursor != nullptr && Find(cursor) == nullptr)
        return previous;
    c.current = cursor;
    c.currentSet = true;
    Apply();
    return previous;
}

HCURSOR WINAPI GetCursor(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return Cursors().current;
}

// Calls add up: after two hides from 0 the count is -2, and two shows are needed before the
// pointer returns.
int WINAPI ShowCursor(BOOL show)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    CursorState& c = Cursors();
    c.showCount += show ? 1 : -1;
    Apply();
    return c.showCount;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name)
{
    // Windows keep their icon handle only; the desktop takes the program's icon
    // from its desktop entry.
    static int token;
    if (name == nullptr)
        return nullptr;
    // The address serves only as a non-null value, the same for each name. It points to no icon
    // record.
    return reinterpret_cast<HICON>(&token);
}

// The outputs are written only on success, and the picture is a copy.
bool CursorShapeForTests(HCURSOR cursor, int* width, int* height, int* hotX, int* hotY,
                         std::vector<uint32_t>* pixels)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserCursor* record = Find(cursor);
    if (record == nullptr || record->system)
        return false;
    *width = record->width;
    *height = record->height;
    *hotX = record->hotX;
    *hotY = record->hotY;
    *pixels = record->pixels;
    return true;
}

void CursorsResetForTests()
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    CursorState& c = Cursors();
    // systemCursors points to these same records, so it is cleared below without freeing anything.
    // Handles given out earlier are invalid afterwards.
    for (UserCursor* record : c.cursors) {
        if (record->sdl != nullptr)
            SDL_FreeCursor(record->sdl);
        delete record;
    }
    c.cursors.clear();
    c.systemCursors.clear();
    c.current = nullptr;
    c.currentSet = false;
    c.showCount = 0;
}
