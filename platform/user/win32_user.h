// User-side Win32 stand-ins over SDL2: window classes and windows, the message
// queue and timers, keyboard and mouse input, cursors, the clipboard, message
// boxes, and broadcasts of registered messages between processes.
//
// Threading: windows, the message queue, timers, cursors, the clipboard and
// message boxes belong to the main thread (the one that creates the windows and
// pumps messages), as on the real platform. PostMessageA, GetCursorPos,
// ScreenToClient, ClientToScreen, GetWindowPlacement, GetAsyncKeyState and
// GetLastInputInfo may be called from any thread.
//
// Windows with a size get an SDL window; a window of size 0 (the hidden
// "InvisWindow") is message-only. With SDL's dummy or offscreen video driver, or
// when no display can be opened, everything works the same without a screen:
// tests drive input through platform/user/input_inject.h.
#pragma once

#include "platform/system/codepage.h"
#include "platform/system/win32_types.h"

typedef WORD ATOM;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef short SHORT;

#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170
// WM_SETCURSOR hit test
#define HTCLIENT 1
#define HTCLOSE 20
// Mouse message wParam flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))

// Key message lParam bits
#define KF_EXTENDED 0x0100
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// PeekMessageA
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define HWND_BROADCAST ((HWND)(ULONG_PTR)0xFFFF)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)(ULONG_PTR)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// ---------------------------------------------------------------------------
// Window classes and windows
// ---------------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_APPWINDOW 0x00040000u

#define CW_USEDEFAULT ((int)0x80000000)

#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// lParam of WM_CREATE and WM_NCCREATE.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// Control styles and notifications of the built-in "EDIT" and "BUTTON" classes.
#define ES_MULTILINE 0x0004u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define WS_TABSTOP 0x00010000u
#define BN_CLICKED 0

// System colours (GetSysColorBrush).
#define COLOR_BTNFACE 15

// Registers a class by name (case-insensitive). Returns a non-zero atom, or 0
// when the name is taken or the description is incomplete. Only the style
// (CS_DBLCLKS) and the window procedure matter; icon, cursor and brush are kept.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
// The same from the extended description (cbSize must be sizeof(WNDCLASSEXA));
// the small icon is kept with the others.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
// The brush of a system colour: a stock brush, never deleted. Only
// COLOR_BTNFACE (240, 240, 240) is known; other indexes give null.
HBRUSH WINAPI GetSysColorBrush(int index);

// Makes a window of a registered class. The window procedure receives
// WM_NCCREATE and WM_CREATE (lParam: CREATESTRUCTA*) before this returns; -1
// from WM_CREATE (or FALSE from WM_NCCREATE) destroys the window and gives
// null. x, y, width and height are the outer rectangle in screen coordinates.
// The window stays hidden unless the style has WS_VISIBLE. A WS_POPUP window
// without a caption but with WS_EX_TOPMOST is the full-screen window: its SDL
// window covers the desktop while its client area keeps the size asked for.
// Handles are never reused, so a stale handle is simply invalid.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// The same with 16-bit texts, which become Windows-1251 ('?' where a
// character has no byte).
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
//
// Child windows (WS_CHILD with a parent): x and y are in the parent's client
// area, the menu handle is the child's id. They have no SDL window of their
// own: the pointer over a child's rectangle goes to the child (in its client
// coordinates), keys go to the child that has the focus, and the top-level
// window shows its children over its class brush (see WM_PAINT at
// DefWindowProcA). The classes "EDIT" and "BUTTON" are built in:
//  - EDIT: the window text is its text (WM_SETTEXT, WM_GETTEXT, SetWindowTextA);
//    drawn in a frame with WM_SETFONT's font, the lines broken at "\r\n" or
//    "\n", tabs at every eight average character widths; a multi-line field
//    scrolls by lines with the wheel and the arrow, page, Home and End keys.
//    Typing is not taken (only read-only fields are built).
//  - BUTTON: a push button with its text centred; a left press and release on
//    it, or Space while it has the focus, sends WM_COMMAND (id, BN_CLICKED,
//    the button's handle) to the parent. BS_DEFPUSHBUTTON has a thicker frame.
// Sends WM_DESTROY and WM_NCDESTROY, kills the window's timers, drops its
// queued messages and closes its SDL window. FALSE for an invalid handle.
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsIconic(HWND window);

// Returns whether the window was visible before. SW_SHOWNOACTIVATE shows
// without raising; SW_RESTORE and SW_SHOWNORMAL also leave the minimized state;
// SW_MINIMIZE / SW_SHOWMINIMIZED minimize. Size changes send WM_SIZE.
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
// The window that has the keyboard focus (null when none of ours has it).
HWND WINAPI GetActiveWindow(void);
HWND WINAPI GetForegroundWindow(void);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);

// Geometry. The client rectangle starts at (0, 0). Screen coordinates are the
// SDL desktop's; the frame around a client area is a fixed estimate (see
// AdjustWindowRect), so the pairs of calls below stay consistent.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
// Client rectangle -> outer rectangle for a style: a caption adds 3 pixels of
// frame on each side and a 19-pixel title bar. No menu is supported.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL;
// rcNormalPosition is the outer rectangle, which fed back into CreateWindowExA
// gives the same place.
BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
HWND WINAPI WindowFromPoint(POINT point);

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// 32-bit forms: a pointer does not fit; use the Ptr forms for GWL_USERDATA.
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);

// The caption (Windows-1251 text, shown as UTF-8 in the title bar).
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);

// Painting: WM_PAINT comes when the queue is otherwise empty after a window was
// shown or exposed. BeginPaint validates; the device context is null (drawing
// goes through the display stand-in).
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);

// ---------------------------------------------------------------------------
// System metrics and parameters
// ---------------------------------------------------------------------------

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMONITORS 80
#define SM_TABLETPC 86

#define SPI_GETSCREENSAVETIMEOUT 0x000E
#define SPI_GETSCREENSAVEACTIVE 0x0010
#define SPI_GETWORKAREA 0x0030
#define SPI_SCREENSAVERRUNNING 0x0061
#define SPI_GETSCREENSAVERRUNNING 0x0072

// Desktop size (SM_CXSCREEN...), work area minus a caption (SM_CXFULLSCREEN...),
// the double-click rectangle (4 x 4), SM_TABLETPC 0. Unknown indexes give 0.
int WINAPI GetSystemMetrics(int index);
// SPI_GETWORKAREA (RECT), the screensaver queries (by default timeout 600 s, not
// active, not running; tests set them, platform/user/input_inject.h) and
// SPI_SCREENSAVERRUNNING (accepted, nothing to do). Others FALSE.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT winIni);
// Windows' double-click time: 500 ms.
UINT WINAPI GetDoubleClickTime(void);

// ---------------------------------------------------------------------------
// Message queue and timers
// ---------------------------------------------------------------------------

// The order of retrieval: posted messages; then input (the SDL events turned
// into messages, in order); then WM_PAINT; then WM_TIMER. Sent messages (focus,
// size, move, WM_SETCURSOR, WM_SYSCOMMAND from the close button) reach the
// window procedure inside the call, as on the real platform. A filter range of
// (0, 0) takes every message; window null takes every window's.
// TranslateMessage adds nothing: WM_CHAR comes from the text input, queued
// right after its key down.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for a message: > 0 for a message, 0 for WM_QUIT, -1 for an invalid window.
// Headless, where no person can answer, a wait that nothing could end (no
// message, no timer, no injected input) while a shown top-level window holds a
// BS_DEFPUSHBUTTON is answered as a message box is: the window's title and the
// text of its first EDIT child go to the message box answerer (or standard
// error), and the default button is clicked.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG* msg);
// Calls the window procedure (or the timer procedure of a WM_TIMER).
LRESULT WINAPI DispatchMessageA(const MSG* msg);
// Appends to the posted queue. Any thread. HWND_BROADCAST posts to every top-level
// window; a registered message (0xC000 and up) also goes to the top-level windows
// of the user's other running programs that registered the same name (how a
// second instance asks the first to show itself; the single-instance mutex is
// CreateMutexA in platform/system/win32.h). FALSE for an invalid window.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
// Calls the window procedure now (main thread only). 0 for an invalid window.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A process-wide id from 0xC000 up, the same for the same name (case-insensitive).
UINT WINAPI RegisterWindowMessageA(LPCSTR name);
// Default processing. Alt+F4 (WM_SYSKEYDOWN VK_F4 with Alt) sends
// WM_SYSCOMMAND SC_CLOSE; SC_CLOSE sends WM_CLOSE; WM_CLOSE destroys the window;
// WM_PAINT validates (a top-level window with child windows and no renderer of
// its own is first drawn into its SDL window: its class brush, then the
// children); WM_QUERYOPEN gives TRUE, WM_NCCREATE TRUE; everything else 0.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard of a dialog-like window: for a message to the window or one of
// its children, Tab moves the focus to the next WS_TABSTOP child, Return clicks
// the focused push button or else the BS_DEFPUSHBUTTON child (WM_COMMAND to the
// window), Escape sends WM_COMMAND (IDCANCEL, BN_CLICKED, null); any other
// message of the window is dispatched. TRUE when the message was the window's.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);
// The time (GetTickCount) and the screen position of the pointer of the last
// message retrieved.
LONG WINAPI GetMessageTime(void);
DWORD WINAPI GetMessagePos(void);

// Timers run on the one clock (GetTickCount). A due timer makes one WM_TIMER
// (wParam = id, lParam = the procedure) when nothing else is waiting; however
// late it is retrieved, at most one is pending per timer, and the next one is
// due one interval after the retrieval. With a window, the id replaces that
// window's timer of the same id and is returned; without one a new id is made.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// Key state as of the messages retrieved so far: bit 0x8000 while down, bit 1
// toggled (Caps Lock, Num Lock). Mouse buttons VK_LBUTTON.. are answered too.
SHORT WINAPI GetKeyState(int virtualKey);
// Key state as of the input seen so far (not yet retrieved messages included):
// 0x8000 while down.
SHORT WINAPI GetAsyncKeyState(int virtualKey);

// The pointer in screen coordinates (see GetClientRect on screen coordinates).
BOOL WINAPI GetCursorPos(LPPOINT point);
// Moves the pointer (warps it inside the window under the point).
BOOL WINAPI SetCursorPos(int x, int y);
// Mouse messages go to this window even when the pointer leaves it.
HWND WINAPI SetCapture(HWND window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);

struct LASTINPUTINFO {
    UINT cbSize;
    DWORD dwTime;
};
typedef LASTINPUTINFO* PLASTINPUTINFO;
// dwTime = GetTickCount of the last keyboard or mouse input (or of start-up when
// none came yet). cbSize must be sizeof(LASTINPUTINFO). Also exported by
// "user32.dll" in the module table.
BOOL WINAPI GetLastInputInfo(PLASTINPUTINFO info);

// The system caret exists only for on-screen keyboards; these succeed and do nothing.
BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL WINAPI DestroyCaret(void);
BOOL WINAPI ShowCaret(HWND window);
BOOL WINAPI HideCaret(HWND window);
BOOL WINAPI SetCaretPos(int x, int y);

// ---------------------------------------------------------------------------
// Cursors and icons
// ---------------------------------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_ERROR MAKEINTRESOURCEA(32513)

// System cursors by id (instance null); the same handle each time, never
// destroyed. Unknown ids or a non-null instance give null.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// A monochrome cursor from Windows masks: rows of (width + 15) / 16 * 2 bytes,
// most significant bit first. AND 0 / XOR 0 black, AND 0 / XOR 1 white,
// AND 1 / XOR 0 transparent, AND 1 / XOR 1 (screen inverted) is drawn black.
HCURSOR WINAPI CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andMask,
                            const void* xorMask);
// A colour cursor from 32-bit 0xAARRGGBB pixels (straight alpha), row by row.
HCURSOR CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY);
// Destroys a cursor made by CreateCursor or CreateColorCursor; FALSE for system
// cursors and unknown handles. A destroyed cursor that is current is replaced by the arrow.
BOOL WINAPI DestroyCursor(HCURSOR cursor);
// Makes the cursor current and returns the previous one; null hides it.
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);
// Display counter: the cursor shows while it is >= 0 (starts at 0). Returns the new count.
int WINAPI ShowCursor(BOOL show);

// Icons: "IDI_MAIN_ICON" and the system ids give a handle; windows keep it.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);

// ---------------------------------------------------------------------------
// Clipboard and global memory blocks
// ---------------------------------------------------------------------------

#define CF_TEXT 1
#define CF_UNICODETEXT 13

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Memory blocks as the clipboard takes them. The memory is always zero-filled.
HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes);
LPVOID WINAPI GlobalLock(HGLOBAL block);
BOOL WINAPI GlobalUnlock(HGLOBAL block);
size_t WINAPI GlobalSize(HGLOBAL block);
// Returns null on success, the block on failure.
HGLOBAL WINAPI GlobalFree(HGLOBAL block);

// The clipboard holds CF_TEXT (Windows-1251) and CF_UNICODETEXT (wchar_t)
// text; each form is made from the other when asked for. In a window session it
// is the desktop's clipboard (UTF-8 through SDL); headless it lives in memory.
// Open/Close pair on the main thread; a second OpenClipboard without a Close fails.
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
// Takes ownership of a GlobalAlloc block (text up to the first zero or the block
// end). Returns the block, or null when the clipboard is not open or the format
// is not a text format (the caller keeps the block).
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// A block owned by the clipboard (valid until it changes), or null.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Modal box with the buttons of the flags; returns the button pressed (IDOK...).
// In a window session: an SDL message box (text converted to UTF-8); input that
// piled up for our windows meanwhile is dropped afterwards. Headless: the answer
// installed by a test (platform/user/input_inject.h), or else caption and text go to
// standard error and the default button (MB_DEFBUTTONn) is returned. Text is
// Windows-1251.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags);
