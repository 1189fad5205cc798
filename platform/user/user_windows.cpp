// Window classes, windows, geometry, system metrics and painting.
#include "platform/video/sdl_window.h"
#include "platform/user/user_internal.h"
#include "platform/user/user_kernel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Classic fixed frame: 3 pixels around, a 19-pixel caption.
const int kFixedFrame = 3;
// The caption height is added on top of the frame, so a captioned window has 3 + 19 = 22 pixels
// above its client area.
const int kCaption = 19;

// Makes the key for the class map, so class names match whatever their letter case. Null becomes
// an empty string, which RegisterClassA never stores as a name.
std::string Lower(const char* text)
{
    std::string out(text != nullptr ? text : "");
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that
    // non-ASCII bytes have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes the procedure from the caller instead of looking it up. DestroyWindow reads it once under
// the lock and uses it for both of its last messages, even if the first one removes the record.
LRESULT Call(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// Copies the procedure pointer out and lets go of the lock, so that SendTo does not itself hold it
// while the procedure runs. The record pointer must not be kept past this point.
WNDPROC ProcOf(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr ? w->proc : nullptr;
}

// Gives 0 both for an unknown window and for one without a procedure. CreateWindowExA reads a 0
// from WM_NCCREATE as a refusal.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = ProcOf(window);
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

// Releases from the inside out: a texture belongs to its renderer and a renderer to its window, so
// the reverse order would leave pointers to things SDL has already freed.
void DestroySdlParts(UserWindow& w)
{
    if (w.texture != nullptr)
        SDL_DestroyTexture(w.texture);
    if (w.renderer != nullptr)
        SDL_DestroyRenderer(w.renderer);
    if (w.sdl != nullptr)
        SDL_DestroyWindow(w.sdl);
    // Cleared so that a second call finds nothing to release and other code sees that there is no
    // SDL window.
    w.texture = nullptr;
    w.renderer = nullptr;
    w.sdl = nullptr;
}

// Puts the SDL window where the record says (client origin, client size).
void PlaceSdlWindow(UserWindow& w)
{
    // Child windows have no SDL window of their own, and a full-screen one stays on the display
    // bounds it was created with.
    if (w.sdl == nullptr || w.fullScreen)
        return;
    POINT origin = ClientOrigin(w);
    SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
    // The record may hold a client size of 0, but SDL accepts only positive sizes.
    SDL_SetWindowSize(w.sdl, std::max(w.clientWidth, 1), std::max(w.clientHeight, 1));
}

// The inverse of SetOuterRect: keeps the client size and wraps the frame around it. A captioned
// 640x480 client at (100, 100) gives an outer rectangle of 97, 78, 743, 583.
void SetOuterFromClient(UserWindow& w, int clientX, int clientY)
{
    int side, top, bottom;
    FrameOfStyle(w.style, &side, &top, &bottom);
    w.outer.left = clientX - side;
    w.outer.top = clientY - top;
    w.outer.right = clientX + w.clientWidth + side;
    w.outer.bottom = clientY + w.clientHeight + bottom;
}

// Sets the outer rectangle and derives the client size from it, which keeps the two in step. A
// captioned 646x505 window gets a client area of 646 - 6 = 640 by 505 - 22 - 3 = 480.
void SetOuterRect(UserWindow& w, int x, int y, int width, int height)
{
    int side, top, bottom;
    FrameOfStyle(w.style, &side, &top, &bottom);
    w.outer = {x, y, x + width, y + height};
    // A window smaller than its own frame gets an empty client area, not a negative one: a width
    // of 0 would otherwise give -6.
    w.clientWidth = std::max(width - 2 * side, 0);
    w.clientHeight = std::max(height - top - bottom, 0);
}

// Packs the size as WM_SIZE wants it: width in the low 16 bits, height in the high 16.
LPARAM ClientSizeParam(const UserWindow& w)
{
    return MAKELPARAM(w.clientWidth, w.clientHeight);
}

}  // namespace

// The one shared state behind all the functions here. It is made on first use, and its recursive
// lock lets a function that holds it call another that takes it again.
UserState& User()
{
    // Never destroyed: windows may still be torn down by exit handlers.
    static UserState* state = new UserState;
    return *state;
}

// Takes no lock itself: hold User().lock for the call and for as long as the pointer is used,
// since DestroyWindow frees the record. A window marked as destroying counts as gone.
UserWindow* FindWindowRecord(HWND window)
{
    auto it = User().windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == User().windows.end() || it->second->destroying)
        return nullptr;
    return it->second.get();
}

namespace {
std::string gVideoError;  // why the video device did not open
}

bool UserVideoAvailable()
{
    // The answer is kept from the first call, so a failed start of the video device is not tried
    // again.
    static int state = -1;  // -1 unknown, 0 none, 1 available
    if (state < 0) {
        // Video may already have been started elsewhere. It is then used as it stands, without
        // these hints and without registering SDL_Quit here.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            state = 1;
        } else {
            // Closing the last window must not also post SDL_QUIT: the close
            // button already arrives as WM_SYSCOMMAND SC_CLOSE.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            // The hints are set before SDL_InitSubSystem because SDL decides about its signal
            // handlers while it starts up.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // SIGINT and SIGTERM are the program's own (platform/system/session.h),
            // never a quit event that a game could answer with a question.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            state = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
            // On failure the SDL message is copied at once, because a later SDL call may overwrite
            // it.
            if (state == 1)
                std::atexit(SDL_Quit);
            else
                gVideoError = SDL_GetError();
        }
    }
    return state == 1;
}

// Empty until UserVideoAvailable has tried and failed. The pointer refers to a global string, so
// the caller does not free it.
const char* UserVideoError()
{
    return gVideoError.c_str();
}

// True when there is no window manager to hand out focus: either no video at all, or one of SDL's
// drivers that show nothing. ShowWindow, SetForegroundWindow and DestroyWindow then do the
// activation themselves.
bool UserHeadless()
{
    if (!UserVideoAvailable())
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// The single source of frame sizes; outer and client rectangles are converted through it in both
// directions. The first matching style wins, so a captioned window with WS_THICKFRAME still gets
// the 3-pixel frame. The bottom is as thick as the sides.
void FrameOfStyle(DWORD style, int* side, int* top, int* bottom)
{
    int s = 0;
    int t = 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so it has to be compared whole.
    // A plain non-zero test would take a window with only a border for a captioned one.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        s = kFixedFrame;
        t = kFixedFrame + kCaption;
    } else if ((style & WS_THICKFRAME) != 0) {
        s = t = 4;
    } else if ((style & WS_DLGFRAME) != 0) {
        s = t = kFixedFrame;
    } else if ((style & WS_BORDER) != 0) {
        s = t = 1;
    }
    *side = s;
    *top = t;
    *bottom = s;
}

// Gives the client area's top left corner in screen coordinates. It looks up the parent's record,
// so the caller holds the lock.
POINT ClientOrigin(const UserWindow& w)
{
    int side, top, bottom;
    FrameOfStyle(w.style, &side, &top, &bottom);
    POINT origin{w.outer.left + side, w.outer.top + top};
    // A child's rectangle lies in its parent's client area.
    const UserWindow* parent = (w.style & WS_CHILD) != 0 ? FindWindowRecord(w.parent) : nullptr;
    // Goes up the chain of parents by recursion. A frameless child at (10, 20) in a parent whose
    // client area starts at (103, 122) lands at (113, 142). If the parent's record is gone, the
    // child's own rectangle is used unshifted.
    if (parent != nullptr) {
        POINT base = ClientOrigin(*parent);
        origin.x += base.x;
        origin.y += base.y;
    }
    return origin;
}

// Three sources in order: the size set in the state, if both parts are positive, then the first
// display, then 1024x768. Both outputs are always filled with positive values.
void DesktopSize(int* width, int* height)
{
    UserState& s = User();
    if (s.desktopWidth > 0 && s.desktopHeight > 0) {
        *width = s.desktopWidth;
        *height = s.desktopHeight;
        return;
    }
    SDL_DisplayMode mode;
    if (UserVideoAvailable() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 1024;
        *height = 768;
    }
}

// The desktop without the parts the system keeps for itself, such as a taskbar. With a desktop
// width set in the state the real display is not asked, so the result follows that setting.
RECT WorkArea()
{
    UserState& s = User();
    if (s.desktopWidth <= 0 && UserVideoAvailable()) {
        SDL_Rect usable;
        // SDL gives a position and a size while RECT holds edges, so the right and bottom are
        // sums. A usable area at y 30 and 1050 high ends at 1080.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            return RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    }
    int width, height;
    DesktopSize(&width, &height);
    return RECT{0, 0, width, height};
}

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass)
{
    // A class without a procedure is refused here, so a window made from a class registered this
    // way starts with one to call.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0 ||
        windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::string key = Lower(windowClass->lpszClassName);
    // A second registration under the same name, in any letter case, fails and leaves the first
    // class untouched.
    if (s.classes.count(key) != 0) {
        SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    UserClass c;
    c.name = windowClass->lpszClassName;
    c.style = windowClass->style;
    c.proc = windowClass->lpfnWndProc;
    c.icon = windowClass->hIcon;
    c.cursor = windowClass->hCursor;
    c.brush = windowClass->hbrBackground;
    s.classes[key] = c;
    // The base of 0xC000 keeps a success apart from 0, which means failure.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The caller states the size of the structure it filled in; any other size means its fields
    // cannot be read as this layout.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The values are positional and must follow the field order of WNDCLASSA. The small icon,
    // which only the extended structure has, is dropped.
    WNDCLASSA plain = {windowClass->style,         windowClass->lpfnWndProc, windowClass->cbClsExtra,
                       windowClass->cbWndExtra,    windowClass->hInstance,   windowClass->hIcon,
                       windowClass->hCursor,       windowClass->hbrBackground, windowClass->lpszMenuName,
                       windowClass->lpszClassName};
    return RegisterClassA(&plain);
}

// Windows already created from the class go on working, because CreateWindowExA copied the
// procedure into their records.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.classes.erase(Lower(className)) != 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // Works in two stages. The record and its SDL window are made under the lock; the creation
    // messages go out after it is released, because the window procedure may call back into these
    // functions.
    UserState& s = User();
    HWND handle;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        auto it = s.classes.find(Lower(className));
        // Built-in classes are registered when first asked for, so the map has to be searched
        // again afterwards.
        if (it == s.classes.end() && RegisterBuiltInClass(Lower(className)))
            it = s.classes.find(Lower(className));
        if (it == s.classes.end()) {
            SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
            return nullptr;
        }
        auto w = std::make_unique<UserWindow>();
        handle = reinterpret_cast<HWND>(s.nextHandle);
        // Handles only grow and are not used again. The window map is keyed by handle, so walking
        // it gives the order of creation, which WindowFromPoint and ActivateNextHeadless rely on.
        s.nextHandle += 2;
        w->handle = handle;
        w->cls = it->second;
        w->proc = it->second.proc;
        // Visibility is kept in the visible flag alone. The style bit is removed here and put back
        // by GetWindowLongPtrA; ShowWindow at the end acts on the caller's original style.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->title = windowName != nullptr ? windowName : "";
        w->parent = parent;
        // For a child window the menu argument carries its number, not a menu.
        if ((style & WS_CHILD) != 0)
            w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
        // A default x replaces y as well, whatever y was.
        if (x == CW_USEDEFAULT)
            x = y = 64;
        // A default width makes the window 0 by 0, and such a window gets no SDL window below.
        if (width == CW_USEDEFAULT)
            width = height = 0;
        SetOuterRect(*w, x, y, std::max(width, 0), std::max(height, 0));
        // Only a topmost popup without a caption counts as full-screen.
        w->fullScreen = (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION &&
                        (exStyle & WS_EX_TOPMOST) != 0;

        // Only top-level windows with a client area get an SDL window. The others, and every
        // window when there is no video, live as records alone and still receive messages.
        if (w->clientWidth > 0 && w->clientHeight > 0 && (style & WS_CHILD) == 0 && UserVideoAvailable()) {
            // Created hidden, so nothing appears before the procedure has handled WM_CREATE.
            // ShowWindow reveals it.
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if ((style & WS_CAPTION) != WS_CAPTION)
                flags |= SDL_WINDOW_BORDERLESS;
            POINT origin = ClientOrigin(*w);
            SDL_Rect place = {origin.x, origin.y, w->clientWidth, w->clientHeight};
            if (w->fullScreen) {
                // Made on the desktop's place and size (see SetWindowFullScreen).
                // The window manager's full-screen state is asked for once the
                // first frame is shown: SDL waits a tenth of a second for it.
                place = FullScreenBounds();
                w->fullScreenStatePending = true;
            }
            // Titles are kept in code page 1251, while SDL takes UTF-8.
            std::string title = Cp1251ToUtf8(w->title);
            w->sdl = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
            // If SDL could not make the window, the record stays in use without one; code that
            // touches sdl therefore checks it for null first. Otherwise the handle is attached, so
            // the SDL window can be traced back to its record.
            if (w->sdl != nullptr)
                SDL_SetWindowData(w->sdl, "hwnd", handle);
        }
        // Stored before any message is sent, because SendTo finds the procedure through this map.
        s.windows[reinterpret_cast<uintptr_t>(handle)] = std::move(w);
    }

    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    // Position and size are passed on after the defaults have been replaced, so the procedure does
    // not see CW_USEDEFAULT in x or cx.
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // The two messages refuse in different ways: WM_NCCREATE with 0, WM_CREATE with -1. After a
    // refused WM_NCCREATE, WM_CREATE is not sent. DestroyWindow then removes the record, sending
    // its usual last messages.
    if (SendTo(handle, WM_NCCREATE, 0, createParam) == 0 || SendTo(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed its own window while handling WM_CREATE.
    if (!IsWindow(handle))
        return nullptr;
    if (parent == nullptr)
        OpenBroadcastInbox();
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    std::string name = className != nullptr ? Utf8ToCp1251(WideToUtf8(className)) : std::string();
    std::string title = windowName != nullptr ? Utf8ToCp1251(WideToUtf8(windowName)) : std::string();
    // A null title stays null instead of turning into an empty string, so lpszName in the creation
    // structure tells the two apart.
    return CreateWindowExA(exStyle, name.c_str(), windowName != nullptr ? title.c_str() : nullptr, style, x, y, width,
                           height, parent, menu, instance, param);
}

// Headless, the last shown top-level window takes the activation the destroyed
// one had, as the desktop would hand it on.
void ActivateNextHeadless()
{
    HWND next = nullptr;
    {
        UserState& s = User();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Does nothing if a window is active already, for instance because the destroyed window's
        // procedure activated another one.
        if (!UserHeadless() || s.active != nullptr)
            return;
        // The loop does not stop at the first match: each hit replaces the one before, so the
        // window created last among the visible top-level ones is chosen.
        for (auto& entry : s.windows) {
            const UserWindow& w = *entry.second;
            if (!w.destroying && w.parent == nullptr && w.visible && !w.minimized)
                next = w.handle;
        }
    }
    // Called outside the lock's block, since SetForegroundWindow sends messages to window
    // procedures.
    if (next != nullptr)
        SetForegroundWindow(next);
}

BOOL WINAPI DestroyWindow(HWND window)
{
    // Goes in a fixed order: children first, then this window's last two messages, then the
    // cleanup of everything that refers to the handle.
    UserState& s = User();
    WNDPROC proc;
    bool wasActive = false;
    {
        // The handles are copied first because each nested call erases a record, which would upset
        // a walk over the live list.
        std::vector<HWND> children;
        {
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            for (UserWindow* child : ChildrenOf(window))
                children.push_back(child->handle);
        }
        for (HWND child : children)
            DestroyWindow(child);
    }
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr) {
            SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
            return FALSE;
        }
        proc = w->proc;
        if (w->sdl != nullptr)
            SDL_HideWindow(w->sdl);
        w->visible = false;
        // Noted before the messages go out, because the procedure may change the active window
        // while it handles them.
        wasActive = s.active == window;
    }
    // The record is still in the map during both messages, so the procedure can read its user data
    // and other settings one last time.
    Call(proc, window, WM_DESTROY, 0, 0);
    Call(proc, window, WM_NCDESTROY, 0, 0);

    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
        if (it == s.windows.end() || it->second->destroying)
            return TRUE;  // destroyed again from its own WM_DESTROY
        it->second->destroying = true;
        DestroySdlParts(*it->second);
        // Messages still waiting for this handle are dropped, so that none is delivered to a
        // window that no longer exists.
        s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
                       s.posted.end());
        s.input.erase(std::remove_if(s.input.begin(), s.input.end(),
                                     [&](const InputMessage& m) { return m.hwnd == window; }),
                      s.input.end());
        // Capture, activation, focus and the last click are stored as plain handles and would
        // otherwise go on naming the dead window.
        if (s.capture == window)
            s.capture = nullptr;
        if (s.active == window)
            s.active = nullptr;
        if (s.focus == window)
            s.focus = nullptr;
        if (s.lastClickWindow == window)
            s.lastClickWindow = nullptr;
        // Frees the record, so the SDL parts have to be released before this, while their pointers
        // can still be reached.
        s.windows.erase(it);
    }
    if (wasActive)
        ActivateNextHeadless();
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return FindWindowRecord(window) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr && w->visible ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr && w->minimized ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int command)
{
    // The new state is settled under the lock and remembered in local variables; the messages that
    // follow from it are sent once the lock is released. The result is the earlier visibility, not
    // success: FALSE also comes back when a hidden window has been shown.
    UserState& s = User();
    bool wasVisible;
    bool sizeChanged = false;
    WPARAM sizeKind = SIZE_RESTORED;
    LPARAM sizeParam = 0;
    bool activate = false;
    bool child = false;
    bool firstShowing = false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return FALSE;
        wasVisible = w->visible;
        child = (w->style & WS_CHILD) != 0;
        switch (command) {
        case SW_HIDE:
            w->visible = false;
            if (w->sdl != nullptr)
                SDL_HideWindow(w->sdl);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            w->visible = true;
            // Minimizing twice sends WM_SIZE once. The size parameter stays 0 for a minimized
            // window.
            if (!w->minimized) {
                w->minimized = true;
                sizeChanged = true;
                sizeKind = SIZE_MINIMIZED;
            }
            if (w->sdl != nullptr) {
                SDL_ShowWindow(w->sdl);
                SDL_MinimizeWindow(w->sdl);
            }
            break;
        case SW_SHOWMAXIMIZED:
            w->visible = true;
            if (!w->maximized) {
                w->maximized = true;
                w->minimized = false;
                sizeChanged = true;
                sizeKind = SIZE_MAXIMIZED;
                // The record's rectangle is not changed here, so WM_SIZE reports the client size
                // known at this moment.
                sizeParam = ClientSizeParam(*w);
            }
            if (w->sdl != nullptr)
                SDL_ShowWindow(w->sdl);
            activate = true;
            break;
        default:  // SW_SHOWNORMAL, SW_SHOW, SW_SHOWNOACTIVATE, SW_SHOWNA, SW_RESTORE
            w->visible = true;
            // Only these two commands undo a minimized or maximized state; SW_SHOW leaves the
            // state as it is.
            if ((command == SW_SHOWNORMAL || command == SW_RESTORE) && (w->minimized || w->maximized)) {
                w->minimized = false;
                w->maximized = false;
                sizeChanged = true;
                sizeParam = ClientSizeParam(*w);
                if (w->sdl != nullptr)
                    SDL_RestoreWindow(w->sdl);
            }
            if (w->sdl != nullptr) {
                if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA) {
                    // SDL looks at this hint while showing the window. It applies to all windows,
                    // so it is set back at once for the next one.
                    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
                    SDL_ShowWindow(w->sdl);
                    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
                } else {
                    SDL_ShowWindow(w->sdl);
                }
            }
            activate = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA;
            break;
        }
        // Only the change from hidden to visible asks for a repaint; showing a visible window
        // again does not.
        if (w->visible && !wasVisible)
            w->needsPaint = true;
        // Happens once in the life of a top-level window, as everShown is not cleared when it is
        // hidden.
        if (w->visible && !w->everShown && !child) {
            w->everShown = true;
            firstShowing = true;
            // The first showing lays out the children, as the first size does.
            if (!sizeChanged && !ChildrenOf(window).empty()) {
                sizeChanged = true;
                sizeKind = SIZE_RESTORED;
                sizeParam = ClientSizeParam(*w);
            }
        }
    }
    if (sizeChanged)
        SendTo(window, WM_SIZE, sizeKind, sizeParam);
    if (firstShowing)
        CallShownWindowDriver(window);
    if (activate && !child && UserHeadless()) {
        // No window manager hands out focus headless: the shown window takes it.
        SetForegroundWindow(window);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    bool paint;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return FALSE;
        paint = w->needsPaint && w->visible;
        // Cleared before WM_PAINT is sent, so an InvalidateRect made by the procedure during
        // painting is kept for the next round. A hidden window loses the mark too, but ShowWindow
        // sets it again.
        w->needsPaint = false;
    }
    if (paint)
        SendTo(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    // The second parameter, the place in the stacking order, is not used. A missing part of the
    // position or size is filled in from the record, so the rest can treat all four values alike.
    UserState& s = User();
    bool moved = false;
    bool sized = false;
    POINT origin;
    LPARAM size;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return FALSE;
        int newX = (flags & SWP_NOMOVE) != 0 ? w->outer.left : x;
        int newY = (flags & SWP_NOMOVE) != 0 ? w->outer.top : y;
        int newW = (flags & SWP_NOSIZE) != 0 ? w->outer.right - w->outer.left : std::max(width, 0);
        int newH = (flags & SWP_NOSIZE) != 0 ? w->outer.bottom - w->outer.top : std::max(height, 0);
        // Both comparisons must come before SetOuterRect, which overwrites the old rectangle they
        // are made against.
        moved = newX != w->outer.left || newY != w->outer.top;
        sized = newW != w->outer.right - w->outer.left || newH != w->outer.bottom - w->outer.top;
        SetOuterRect(*w, newX, newY, newW, newH);
        PlaceSdlWindow(*w);
        // Copied out while the lock is held, because the record may be gone by the time the
        // messages are sent.
        origin = ClientOrigin(*w);
        size = ClientSizeParam(*w);
    }
    // Showing or hiding comes before WM_MOVE and WM_SIZE, so on a first showing the procedure may
    // get the WM_SIZE from ShowWindow before these.
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    // WM_MOVE carries the client area's corner, not the frame's: a captioned top-level window
    // moved to (50, 60) reports (53, 82).
    if (moved)
        SendTo(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (sized)
        SendTo(window, WM_SIZE, SIZE_RESTORED, size);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // Dialog items get the first chance; only when the dialog code does not take the move is the
    // handle treated as a window.
    if (DialogMoveItem(window, x, y, width, height))
        return TRUE;
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI SetForegroundWindow(HWND window)
{
    // Has two ways of working. With a real desktop it only asks SDL to raise the window, and the
    // active window changes later, when the focus event comes in. Headless, it changes the state
    // and sends the messages itself.
    UserState& s = User();
    HWND previous;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return FALSE;
        if (w->sdl != nullptr && !UserHeadless())
            SDL_RaiseWindow(w->sdl);  // focus then arrives as an SDL event
        // For a window that is already active nothing is sent, so repeated calls do not produce
        // repeated activation messages.
        if (!UserHeadless() || s.active == window)
            return TRUE;
        previous = s.active;
        s.active = window;
        s.focus = window;
    }
    // Headless: activation is immediate.
    if (previous != nullptr) {
        SendTo(previous, WM_NCACTIVATE, FALSE, 0);
        SendTo(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    } else {
        SendTo(window, WM_ACTIVATEAPP, TRUE, 0);
    }
    SendTo(window, WM_NCACTIVATE, TRUE, 0);
    SendTo(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    return TRUE;
}

HWND WINAPI SetFocus(HWND window)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Returns the window that had the focus before. An unknown handle gives null and changes
    // nothing, while null itself is allowed and clears the focus. No focus message is sent from
    // here.
    HWND previous = s.focus;
    if (window != nullptr && FindWindowRecord(window) == nullptr)
        return nullptr;
    UserWindow* w = FindWindowRecord(window);
    if (w != nullptr && w->sdl != nullptr && !UserHeadless())
        SDL_RaiseWindow(w->sdl);
    s.focus = window;
    return previous;
}

HWND WINAPI GetFocus(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return User().focus;
}

HWND WINAPI GetActiveWindow(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return User().active;
}

HWND WINAPI GetForegroundWindow(void)
{
    // Only this program's own windows are known here, so the foreground window is its active one.
    return GetActiveWindow();
}

// The result tells whether the window was disabled before, not whether the call worked.
BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    bool wasDisabled;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return FALSE;
        wasDisabled = !w->enabled;
        w->enabled = enable != FALSE;
        // True when the state does not change: enabling an enabled window compares false with
        // false and returns without sending WM_ENABLE.
        if (wasDisabled == (enable == FALSE))
            return wasDisabled ? TRUE : FALSE;
    }
    SendTo(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    // A handle without a window record may be a dialog item, so the dialog code is asked for its
    // rectangle.
    if (w == nullptr)
        return DialogClientRect(window, rect) ? TRUE : FALSE;
    if (rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = w->outer;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    // The origin is worked out at each call from the rectangles and the parent chain, so it
    // follows every move without a stored copy.
    POINT origin = ClientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    POINT origin = ClientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Grows a wanted client rectangle to the outer one. For a captioned style 0, 0, 640, 480 becomes
// -3, -22, 643, 483, and SetOuterRect turns that 646x505 size back into 640x480. The menu flag is
// ignored.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL)
{
    if (rect == nullptr)
        return FALSE;
    int side, top, bottom;
    FrameOfStyle(style, &side, &top, &bottom);
    rect->left -= side;
    rect->top -= top;
    rect->right += side;
    rect->bottom += bottom;
    return TRUE;
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || placement == nullptr)
        return FALSE;
    placement->flags = 0;
    // Minimized is tested first, so a window that was maximized and then minimized reports as
    // minimized.
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // ShowWindow does not touch the outer rectangle when it minimizes or maximizes, so it can
    // serve as the normal position.
    placement->rcNormalPosition = w->outer;
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Latest created first: nothing here keeps a z-order beyond that.
    for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
        const UserWindow& w = *it->second;
        if (w.destroying || !w.visible || w.minimized)
            continue;
        // The right and bottom edges lie outside the window, so two windows side by side never
        // both claim the pixel between them.
        if (point.x >= w.outer.left && point.x < w.outer.right && point.y >= w.outer.top &&
            point.y < w.outer.bottom)
            return w.handle;
    }
    return nullptr;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr) {
        SetLastError(1400);
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
        // Puts the visible bit, which is not kept in the stored style, back in from the flag.
        return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    default:
        SetLastError(1413);  // ERROR_INVALID_INDEX
        return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr) {
        SetLastError(1400);
        return 0;
    }
    // Works while the lock is held because the lock is recursive. For an unknown index this call
    // also sets the error code, so the default case below only has to return 0.
    LONG_PTR previous = GetWindowLongPtrA(window, index);
    switch (index) {
    case GWLP_USERDATA:
        w->userData = value;
        break;
    case GWLP_WNDPROC:
        // Takes effect with the next message, as SendTo looks the procedure up each time. The
        // returned old value lets the caller pass messages on to it.
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // The visible bit is dropped, so writing a style neither shows nor hides the window;
        // ShowWindow does that.
        w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    default:
        return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongA(HWND window, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr)
        return FALSE;
    w->title = text != nullptr ? text : "";
    if (w->sdl != nullptr)
        SDL_SetWindowTitle(w->sdl, Cp1251ToUtf8(w->title).c_str());
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || buffer == nullptr || size <= 0)
        return 0;
    // One byte is kept for the closing zero, and a longer title is cut: "Options" with a buffer of
    // 4 gives "Opt" and returns 3.
    size_t n = std::min(w->title.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->title.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// Its work is to clear the repaint mark and to report the whole client area as the part to paint.
// The returned device context is null on success as well, so it cannot be used to tell success
// from failure.
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr)
        return nullptr;
    w->needsPaint = false;
    if (paint != nullptr) {
        std::memset(paint, 0, sizeof(*paint));
        paint->rcPaint = RECT{0, 0, w->clientWidth, w->clientHeight};
    }
    return nullptr;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT*)
{
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr)
        return FALSE;
    // The rectangle is ignored: the mark covers the whole window.
    w->needsPaint = true;
    // A child is shown in its top-level window's picture.
    if (UserWindow* top = FindWindowRecord(TopLevelOf(window)))
        top->needsPaint = true;
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT*)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr)
        return FALSE;
    // Clears only this window's mark. One that InvalidateRect also set on the top-level window
    // stays.
    w->needsPaint = false;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Metrics
// ---------------------------------------------------------------------------

int WINAPI GetSystemMetrics(int index)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    int width, height;
    switch (index) {
    case SM_CXSCREEN:
        DesktopSize(&width, &height);
        return width;
    case SM_CYSCREEN:
        DesktopSize(&width, &height);
        return height;
    // These two describe the client area of a window that fills the work area, so the height loses
    // the caption: a 768-pixel work area gives 749.
    case SM_CXFULLSCREEN: {
        RECT area = WorkArea();
        return area.right - area.left;
    }
    case SM_CYFULLSCREEN: {
        RECT area = WorkArea();
        return area.bottom - area.top - kCaption;
    }
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return kFixedFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    // Always one, in line with DesktopSize and WorkArea, which ask only about the first display.
    case SM_CMONITORS:
        return 1;
    case SM_TABLETPC:
        return 0;
    // An unknown index gives 0, which the caller cannot tell from a real value of 0.
    default:
        return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        if (data == nullptr)
            return FALSE;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            *static_cast<RECT*>(data) = WorkArea();
        }
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        if (data == nullptr)
            return FALSE;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            *static_cast<int*>(data) = User().screenSaverTimeout;
        }
        return TRUE;
    // Both questions fill in a BOOL from the state, so they share the null check and the lock.
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
        if (data == nullptr)
            return FALSE;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            UserState& s = User();
            *static_cast<BOOL*>(data) = action == SPI_GETSCREENSAVEACTIVE ? s.screenSaverActive : s.screenSaverRunning;
        }
        return TRUE;
    // Accepted without effect: the state is left alone, and FALSE is reported as the earlier
    // setting if the caller wants it.
    case SPI_SCREENSAVERRUNNING:
        if (data != nullptr)
            *static_cast<BOOL*>(data) = FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

UINT WINAPI GetDoubleClickTime(void)
{
    // In milliseconds; this is the usual Windows default.
    return 500;
}

// ---------------------------------------------------------------------------
// Caret: nothing to show on this platform
// ---------------------------------------------------------------------------

BOOL WINAPI CreateCaret(HWND, HBITMAP, int, int)
{
    // The caret functions report success, so a caller that checks them carries on as usual.
    return TRUE;
}
BOOL WINAPI DestroyCaret(void)
{
    return TRUE;
}
BOOL WINAPI ShowCaret(HWND)
{
    return TRUE;
}
BOOL WINAPI HideCaret(HWND)
{
    return TRUE;
}
BOOL WINAPI SetCaretPos(int, int)
{
    return TRUE;
}

// Called by the input translation when SDL reports a move of the window.
void NoteSdlWindowMoved(UserWindow& w, int clientX, int clientY)
{
    // Only the record follows the move. Moving the SDL window here as well would answer SDL's own
    // report with another move.
    SetOuterFromClient(w, clientX, clientY);
}

void UserResetForTests()
{
    UserState& s = User();
    // The handles are gathered first because the loop below erases from the map it would be
    // walking.
    std::vector<HWND> handles;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        for (auto& entry : s.windows)
            handles.push_back(entry.second->handle);
    }
    for (HWND handle : handles) {
        {
            // No procedures run: the test's procedures may be gone already.
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            UserWindow* w = FindWindowRecord(handle);
            if (w != nullptr)
                w->proc = nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        auto it = s.windows.find(reinterpret_cast<uintptr_t>(handle));
        if (it != s.windows.end()) {
            // Records are removed directly instead of through DestroyWindow, which would send
            // WM_DESTROY and WM_NCDESTROY.
            DestroySdlParts(*it->second);
            s.windows.erase(it);
        }
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Built-in classes go as well and are registered again when next needed. The handle counter is
    // not reset, so a handle kept from an earlier test does not match a new window.
    s.classes.clear();
    s.posted.clear();
    s.input.clear();
    s.injected.clear();
    s.quitPosted = false;
    s.threadTimers.clear();
    // Zero means not set: DesktopSize then asks the display again.
    s.desktopWidth = s.desktopHeight = 0;
    s.screenSaverTimeout = 600;
    s.screenSaverActive = s.screenSaverRunning = false;
    s.active = s.focus = s.capture = nullptr;
    ClearInputState();
    s.pointer = POINT{0, 0};
    s.lastInputSet = false;
    s.lastClickMessage = 0;
    s.lastClickWindow = nullptr;
    // Events SDL still holds from the last test would otherwise reach the next one. This check
    // also starts the video device if nothing has done so yet.
    if (UserVideoAvailable())
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
