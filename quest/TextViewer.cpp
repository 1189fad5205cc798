// A plain window with a read-only text field and an OK button, run by its own
// message loop until it is closed.
#include "quest/TextViewer.h"

#include "app/LumoAppBase.h"
#include "platform/video/gdi.h"
#include "platform/user/win32_user.h"

#include <string>

namespace Lumo {

namespace {

const char kClassName[] = "LumoTextDlgClass";
// The same style must go to AdjustWindowRect and to CreateWindowExW, or the client area would miss
// its intended size.
const DWORD kViewerStyle = 0x83CE0003u;
const int kClientWidth = 800;
const int kClientHeight = 600;

// Where the window procedure finds the viewer's children and its done flag.
struct Viewer {
    HWND edit = nullptr;
    HWND button = nullptr;
    bool done = false;
};
// Points at the viewer on the stack of the running ShowTextViewer, and is null when none is open,
// hence the tests in the window procedure.
Viewer* gViewer = nullptr;

LRESULT CALLBACK TextViewerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (gViewer) {
            // For a client area of 800 x 600 the text is 784 x 536 at (8, 8) and the button sits
            // at (350, 552), leaving 8 pixels between them and below.
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            MoveWindow(gViewer->edit, 8, 8, w - 16, h - 64, TRUE);
            MoveWindow(gViewer->button, w / 2 - 50, h - 48, 100, 40, TRUE);
        }
        break;
    case WM_CLOSE:
        if (gViewer)
            gViewer->done = true;
        // Returning here keeps the message from DefWindowProcA, which would destroy the window;
        // ShowTextViewer does that itself after its loop ends.
        return 0;
    case WM_COMMAND:
        // lParam is the control's handle, and zero for menus and accelerators. The zero test also
        // prevents a match while the button is still null.
        if (gViewer && reinterpret_cast<HWND>(lParam) == gViewer->button && lParam != 0)
            gViewer->done = true;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// With length -1 the count includes the terminator, so "OK" gives n = 3 and the result's size
// includes that zero; use it through c_str(). A failed conversion gives an empty C string.
std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    return wide;
}

} // namespace

void ShowTextViewer(const std::string& text, const std::string& title)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // A negative height asks for the character height in pixels: 8 points at 96 dpi is 10.67,
    // rounded to 11, and the button's 9 points give 12.
    HFONT textFont = CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Tahoma");
    HFONT buttonFont = CreateFontA(-MulDiv(9, 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Arial");
    HINSTANCE instance = gHInstance;

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = TextViewerWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass); // already registered by an earlier viewer: ignored

    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, kViewerStyle, FALSE);
    const std::wstring wideClass = Wide(kClassName);
    const std::wstring wideTitle = Wide(title);
    Viewer viewer;
    // Kept so that a viewer opened while another one's loop is running hands the window procedure
    // back to the outer one on return.
    Viewer* outer = gViewer;
    gViewer = &viewer;
    HWND window = CreateWindowExW(0, wideClass.c_str(), wideTitle.c_str(), kViewerStyle, 128, 128,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                  nullptr);
    if (window) {
        // Both children are created without a size; the WM_SIZE handler places them.
        viewer.edit = CreateWindowExA(0, "EDIT", text.c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_READONLY |
                                          ES_AUTOHSCROLL | ES_MULTILINE,
                                      0, 0, 0, 0, window, nullptr, instance, nullptr);
        SendMessageA(viewer.edit, WM_SETFONT, reinterpret_cast<WPARAM>(textFont), TRUE);
        viewer.button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                                        0, 0, window, nullptr, instance, nullptr);
        SendMessageA(viewer.button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont), TRUE);

        ShowWindow(window, SW_SHOWNORMAL);
        SetFocus(viewer.button);
        viewer.done = false;
        MSG msg;
        // Stops on WM_QUIT (0) and on an error (-1) alike.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (viewer.done)
                break;
            // Handles Tab and Enter between the controls; a message it has processed must not be
            // dispatched a second time.
            if (!IsDialogMessageA(window, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        DestroyWindow(window);
    }
    gViewer = outer;
    // The controls use these fonts without owning them, so they are deleted only after the window
    // is gone.
    DeleteObject(textFont);
    DeleteObject(buttonFont);
}

} // namespace Lumo
