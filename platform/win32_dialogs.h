// Dialog boxes from templates built in memory (the in-memory template format:
// a DLGTEMPLATE header, menu, class, title and, with DS_SETFONT, the font;
// then each item aligned to 4 bytes: DLGITEMTEMPLATE, class, title, creation
// data; texts are 16-bit characters with a terminating zero).
//
// There is no native dialog here: the dialog and its controls (list box, edit
// control, buttons) are kept in memory. DialogBoxIndirectParamA sends
// WM_INITDIALOG, then hands the open dialog to the installed dialog driver (a
// test, acting for the person at the keyboard); when no driver ends it, the
// dialog is closed as with its close box (WM_CLOSE to the procedure, then
// IDCANCEL if the procedure does not end it). Main thread only.
#pragma once

#include "platform/gdi.h"
#include "platform/win32_user.h"

#include <functional>
#include <string>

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
#define BS_DEFPUSHBUTTON 0x0001u

#define WM_GETTEXT 0x000D
#define WM_GETFONT 0x0031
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
// a template it cannot read.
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
// Sends a message to the dialog's procedure, as the person's action would
// (WM_COMMAND with a control's id and notification, WM_CLOSE...).
INT_PTR SendDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog's title, class atom (0x0080 button, 0x0081 edit, 0x0083 list box)
// and text of a control; empty or 0 for an unknown dialog or control.
std::string GetDialogTitle(HWND dialog);
std::string GetDialogFontFace(HWND dialog);
int GetDialogFontPoints(HWND dialog);
WORD GetDialogItemClass(HWND dialog, int id);
