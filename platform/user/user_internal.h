// State shared by the user-side stand-ins (platform/user/user_*.cpp). Not for callers
// outside platform/, except tests of the pieces declared at the end.
#pragma once

#include "platform/user/win32_user.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct UserTimer {
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    DWORD last;  // tick of the start or of the last retrieved WM_TIMER
};

struct UserClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH brush = nullptr;
};

struct UserWindow {
    HWND handle = nullptr;
    UserClass cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;  // Windows-1251
    LONG_PTR userData = 0;
    HWND parent = nullptr;
    RECT outer = {0, 0, 0, 0};  // outer rectangle in screen coordinates
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool enabled = true;
    bool needsPaint = false;
    bool fullScreen = false;
    bool fullScreenStatePending = false; // SDL's full-screen state not asked for yet
    bool destroying = false;
    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    // The whole frame goes to the texture on the next present: the window's
    // contents may have been lost (shown, exposed, restored, resized).
    bool presentAll = true;
    int presents = 0;            // frames the renderer presented
    uint64_t lastPresentMs = 0;  // when, on the platform clock
    // The pixels last handed to the texture (textureWidth x textureHeight):
    // parts handed over again unchanged are left out; slow motion held back
    // for the next present (see PresentWindowPixels).
    std::vector<uint32_t> shown;
    std::vector<SDL_Rect> held;
    SDL_Rect lastUpload = {0, 0, 0, 0};  // the part of the texture the last present changed
    std::vector<SDL_Rect> lastSent;      // the window's pixels it sent to the window system
    std::vector<UserTimer> timers;
    // Child windows: the id (the menu handle at creation); the built-in
    // controls' font, first line shown and pressed state.
    int id = 0;
    HFONT font = nullptr;
    int scrollTop = 0;
    bool pressed = false;
    bool everShown = false;  // shown once (the first showing lays out the children)
    bool answered = false;   // headless: its default button was clicked for the absent person
};

// One message made from input, to be retrieved in order: posted ones come out of
// PeekMessageA, sent ones are delivered to the window procedure inside it.
struct InputMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;
};

struct InjectedEvent {
    SDL_Event event;
    HWND target;
};

// Everything lives in one record guarded by one lock. The lock is never held
// while a window procedure runs.
struct UserState {
    std::recursive_mutex lock;
    std::map<std::string, UserClass> classes;  // key: lower-case name
    std::map<uintptr_t, std::unique_ptr<UserWindow>> windows;  // in creation order
    uintptr_t nextHandle = 0x20010;
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    std::deque<InjectedEvent> injected;
    bool quitPosted = false;
    int quitCode = 0;
    std::map<std::string, UINT> registeredMessages;  // key: lower-case name
    UINT nextRegisteredMessage = 0xC000;
    UINT_PTR nextThreadTimerId = 0x7FFF0000;
    std::vector<UserTimer> threadTimers;  // SetTimer without a window

    // Input state.
    uint8_t asyncKeys[256] = {};    // 0x80 down, as of translated input
    uint8_t logicalKeys[256] = {};  // 0x80 down, 0x01 toggled, as of retrieved messages
    POINT pointer = {0, 0};         // screen coordinates
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    DWORD lastInputTime = 0;
    bool lastInputSet = false;
    DWORD lastMessageTime = 0;
    POINT lastMessagePos = {0, 0};
    // Double click tracking (Windows' rule).
    UINT lastClickMessage = 0;
    HWND lastClickWindow = nullptr;
    DWORD lastClickTime = 0;
    POINT lastClickPos = {0, 0};

    // Desktop override for headless tests (0: ask SDL).
    int desktopWidth = 0;
    int desktopHeight = 0;

    // Screensaver settings reported by SystemParametersInfoA.
    int screenSaverTimeout = 600;
    bool screenSaverActive = false;
    bool screenSaverRunning = false;
};

UserState& User();

// The window record of a handle, or null. Call with the lock held.
UserWindow* FindWindowRecord(HWND window);

// SDL video, started on first need. False when no video driver can be opened
// (everything then runs without SDL windows).
bool UserVideoAvailable();
// SDL's reason when the video device did not open; empty otherwise.
const char* UserVideoError();
// True without a real screen: the dummy or offscreen driver, or no video at all.
bool UserHeadless();

// Frame sizes of a style: left/right, top (caption included) and bottom.
void FrameOfStyle(DWORD style, int* side, int* top, int* bottom);
// Screen position of a window's client origin. Lock held.
POINT ClientOrigin(const UserWindow& w);
// Desktop size and work area.
void DesktopSize(int* width, int* height);
RECT WorkArea();

// Child windows (platform/user/user_controls.cpp). Lock held for all of these.
// The direct children of a window, in creation order.
std::vector<UserWindow*> ChildrenOf(HWND parent);
// True when the window is the ancestor or one of its descendants.
bool IsWindowOrDescendant(HWND window, HWND ancestor);
// The top-level window a window belongs to (itself for a top-level one).
HWND TopLevelOf(HWND window);
// The deepest shown child under a point of the window's client area; the
// window itself when none. The point becomes the child's client coordinates.
HWND ChildAtPoint(HWND window, POINT* client);
// Registers a built-in class ("edit", "button") by its lower-case name;
// false for other names.
bool RegisterBuiltInClass(const std::string& lowerName);
// Draws a top-level window with children (class brush, then each shown child)
// into 0xAARRGGBB pixels of its client size; false when it has no children.
bool ComposeWindow(HWND window, int* width, int* height, std::vector<uint32_t>* pixels);
// Shows the composed picture in the window's SDL window (no renderer of its own).
void PresentComposedWindow(HWND window);
// Headless, for a GetMessageA that nothing else could end: reports a shown
// window with a default push button as a message box and queues the click of
// that button. False when there is no such window. Lock not held.
bool AnswerForAbsentPerson();
// Reports a box's caption and text as a headless message box does (the
// answerer, or standard error); the answer is not used. Lock not held.
void ReportAsMessageBox(const std::string& text1251, const std::string& caption1251);
// The test's driver of shown top-level windows (platform/user/input_inject.h). Lock not held.
void CallShownWindowDriver(HWND window);

// Keeps the record in step when SDL reports the window moved. Lock held.
void NoteSdlWindowMoved(UserWindow& w, int clientX, int clientY);

// Open dialogs (platform/user/user_dialogs.cpp) are no windows of the table: their
// client size and the moving of their controls.
bool DialogClientRect(HWND dialog, RECT* rect);
bool DialogMoveItem(HWND control, int x, int y, int width, int height);
// Timers of an open dialog: WM_TIMER goes to its procedure.
bool DialogSetTimer(HWND dialog, UINT_PTR id, UINT intervalMs);
bool DialogKillTimer(HWND dialog, UINT_PTR id);

// Reads SDL's pending events (and the injected ones) into the input queue.
void PumpInput();
// Translates one SDL event for a target window (null: the event's own window).
// Appends the resulting messages to out and updates the input state. Lock held.
void TranslateEvent(const SDL_Event& event, HWND target, std::vector<InputMessage>& out);
// Broadcasts between processes (platform/user/user_instance.cpp): the inbox opened
// with the first top-level window, the ones that arrived posted, a registered
// message sent to the other processes' inboxes.
void OpenBroadcastInbox();
void PollInstanceMessages();
void ForwardToRunningInstance(const char* name, WPARAM wParam, LPARAM lParam);
// The id of a registered name (0 when not registered) and the reverse (null).
UINT RegisteredMessageId(const char* name);
const char* RegisteredMessageName(UINT message);

// Applies a retrieved message to the logical key state (GetKeyState).
void NoteRetrievedMessage(const MSG& msg);
// Forgets held keys and buttons (focus loss, window destruction).
void ClearInputState();

// The Windows virtual-key code of an SDL key, 0 when there is none.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod);

// Monochrome Windows cursor masks to 0xAARRGGBB pixels (see CreateCursor).
std::vector<uint32_t> CursorMasksToArgb(int width, int height, const void* andMask, const void* xorMask);

// Drops every window, class, message, timer, cursor and input state; closes
// SDL windows. For tests (see platform/user/input_inject.h).
void UserResetForTests();
void CursorsResetForTests();
void ClipboardResetForTests();
