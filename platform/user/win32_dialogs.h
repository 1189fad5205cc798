// Dialog boxes from templates built in memory (the in-memory template format:
// a DLGTEMPLATE header, menu, class, title and, with DS_SETFONT, the font;
// then each item aligned to 4 bytes: DLGITEMTEMPLATE, class, title, creation
// data; texts are 16-bit characters with a terminating zero).
//
// The dialog and its controls (list box, edit control, buttons) are kept in
// memory and laid out in pixels from their dialog units and the dialog's font.
// DialogBoxIndirectParamA sends WM_INITDIALOG, then hands the open dialog to
// the installed dialog driver (a test, acting for the person at the keyboard)
// or, in a session with a display, shows it in a window of its own until it
// ends: a click on a button sends its WM_COMMAND (BN_CLICKED), a click picks a
// list line and a double click (or Return in the list) sends LBN_DBLCLK, typed
// text goes to the edit control, Return presses the default button, Escape and
// the close box send WM_CLOSE. SetTimer on a dialog sends WM_TIMER to its
// procedure; a dialog with timers that is still open once its driver or
// window is done (headless, or a driver that left it waiting) runs on, its
// timers firing, until its procedure ends it. Any other dialog nothing ends is
// closed as with its close box (WM_CLOSE to the procedure, then IDCANCEL if
// the procedure does not end it). Main thread only.
#pragma once

#include "platform/video/gdi.h"
#include "platform/user/win32_user.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define LBS_NOTIFY 0x0001u

#define WM_INITDIALOG 0x0110
#define EM_SETSEL 0x00B1
#define LB_ADDSTRING 0x0180
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETCOUNT 0x018B
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_ERR (-1)
#define LBN_DBLCLK 2

// Runs the dialog to its end; returns the value given to EndDialog, or -1 for
// a template it cannot read. GetClientRect of the dialog gives its client size
// and MoveWindow of a control moves it.
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC procedure, LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HWND WINAPI GetDlgItem(HWND dialog, int id);
// List boxes: LB_* above; edit controls: WM_SETTEXT, WM_GETTEXT, EM_SETSEL;
// every control: WM_GETFONT (the dialog's font).
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);

// Test controls.
// Called with each dialog once WM_INITDIALOG has run; null removes it.
typedef std::function<void(HWND dialog)> DialogDriver;
void SetDialogDriver(DialogDriver driver);
// Shows dialogs without a driver in their window also under SDL's dummy video
// driver, so that a test can feed the window SDL events.
void ShowDialogWindowsHeadless(bool on);
// Sends a message to the dialog's procedure, as the person's action would
// (WM_COMMAND with a control's id and notification, WM_CLOSE...).
INT_PTR SendDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog's title, class atom (0x0080 button, 0x0081 edit, 0x0083 list box)
// and text of a control; empty or 0 for an unknown dialog or control.
std::string GetDialogTitle(HWND dialog);
std::string GetDialogFontFace(HWND dialog);
int GetDialogFontPoints(HWND dialog);
WORD GetDialogItemClass(HWND dialog, int id);
// What a person does in the dialog's window, in its client pixels: a click
// (clicks 2: a double click), a key (an SDL key code), typed text (UTF-8), the
// wheel (notches, positive away from the user). The window of a session with a
// display hands its input here.
void DialogWindowClick(HWND dialog, int x, int y, int clicks);
void DialogWindowKey(HWND dialog, int sdlKey);
void DialogWindowText(HWND dialog, const char* utf8);
void DialogWindowWheel(HWND dialog, int steps);
// The dialog as its window shows it: the client size and 0xAARRGGBB pixels.
bool DialogWindowPixels(HWND dialog, int* width, int* height, std::vector<uint32_t>* pixels);
// A control's rectangle in the dialog's client pixels.
RECT DialogItemRect(HWND dialog, int id);
