// Demo playback tools: the marker list and jump-to-time dialogs (templates
// built in memory), and silencing the replay.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "base/DialogTemplate.h"
#include "base/Paths.h"
#include "platform/system/codepage.h"
#include "platform/system/registry.h"
#include "platform/user/win32_dialogs.h"

#include <cstdlib>
#include <cstring>

namespace Lumo {

namespace {

// The list and the edit box can share an id because they live in different dialogs, and lookups go
// through the dialog handle.
constexpr int kListId = 100;
constexpr int kEditId = 100;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
// Dialog templates may name the predefined window classes by these ordinals instead of by string.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kListBoxClass = 0x0083;

// Lists the markers still ahead of the replay. A double-click stores the marker's update in
// mDemoJumpTarget before ending with IDOK; closing the window leaves the target as it was.
INT_PTR CALLBACK MarkerListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    LumoAppBase* app = gAppBase;
    if (!app)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        RECT client = {0, 0, 0, 0};
        GetClientRect(dialog, &client);
        HWND list = GetDlgItem(dialog, kListId);
        // Pixel sizes from the real client area replace the template's dialog units, leaving a 10
        // pixel margin on each side.
        MoveWindow(list, 10, 10, client.right - client.left - 20, client.bottom - client.top - 20, TRUE);
        HDC dc = GetDC(list);
        HGDIOBJ oldFont = nullptr;
        // A fresh DC does not carry the control's font, so it is selected here; otherwise the
        // widths measured below would belong to another font.
        if (dc)
            oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(dialog, kListId, WM_GETFONT, 0, 0)));
        int widest = 0;
        for (const DemoMarker& marker : app->mDemoMarkers) {
            if (marker.mUpdateCount <= app->mUpdateCount)
                continue;
            // The time shown is what remains from the marker to the end of the demo, in
            // milliseconds. With a length of 10000, a marker at 4000 and an interval of 10 this is
            // 60000, shown as 00:01:00. The 64-bit product cannot overflow.
            int64_t d = ((int64_t)app->mDemoLength - marker.mUpdateCount) * app->mUpdateInterval;
            std::string text = FormatString("%s (%02d:%02d:%02d)", marker.mName.c_str(), (int)(d / 3600000),
                                            (int)(d / 60000 % 60), (int)(d / 1000 % 60));
            LRESULT index = SendDlgItemMessageA(dialog, kListId, LB_ADDSTRING, 0, (LPARAM)text.c_str());
            // The row carries its update number, so the double-click handler needs neither the
            // text nor the position in mDemoMarkers, which differs once passed markers are
            // skipped.
            SendDlgItemMessageA(dialog, kListId, LB_SETITEMDATA, (WPARAM)index, (LPARAM)marker.mUpdateCount);
            SIZE size = {0, 0};
            if (dc && GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size) && size.cx > widest)
                widest = size.cx;
        }
        TEXTMETRICA metrics = {};
        if (dc) {
            GetTextMetricsA(dc, &metrics);
            SelectObject(dc, oldFont);
            ReleaseDC(list, dc);
        }
        // A list box does not work out its own scroll width. The widest text plus one average
        // character is set, so the end of the longest row can be scrolled into view.
        SendDlgItemMessageA(dialog, kListId, LB_SETHORIZONTALEXTENT, (WPARAM)(widest + metrics.tmAveCharWidth), 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == LBN_DBLCLK) {
            LRESULT selected = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
            if (selected != LB_ERR) {
                int32_t update = (int32_t)SendDlgItemMessageA(dialog, kListId, LB_GETITEMDATA, (WPARAM)selected, 0);
                // The replay may have passed the marker while the list was open.
                if (update > app->mUpdateCount) {
                    app->mDemoJumpTarget = update;
                    EndDialog(dialog, IDOK);
                }
            }
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Asks for a time counted back from the end of the demo. Only OK saves the text and sets the jump
// target; Cancel and closing change neither.
INT_PTR CALLBACK JumpToTimeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    LumoAppBase* app = gAppBase;
    if (!app)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        std::string last = app->ReadDemoJumpTime();
        if (!last.empty()) {
            SetDlgItemTextA(dialog, kEditId, last.c_str());
            // Selects the whole previous entry, so typing replaces it.
            SendDlgItemMessageA(dialog, kEditId, EM_SETSEL, 0, -1);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Edit box notifications have a nonzero high word. Without this test the first change to
        // the text would reach EndDialog below; button clicks, Enter and Escape arrive with zero.
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            char text[501] = {};
            GetDlgItemTextA(dialog, kEditId, text, sizeof(text));
            app->WriteDemoJumpTime(text);
            app->mDemoJumpTarget = DemoJumpTargetForTime(text, app->mDemoLength, app->mUpdateInterval);
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

// Turns a remaining time into an update number. For "1:30", a length of 20000 and an interval of
// 10, the result is 20000 - 91 * 1000 / 10 = 10900. The extra second matters because the marker
// list drops fractions: the target is then not later than a marker listed with that same time.
int32_t DemoJumpTargetForTime(const std::string& text, int32_t demoLength, int32_t updateInterval)
{
    // Fields separated by ':' (1:30 is 90 seconds, 2:00:00 two hours); what
    // atoi makes of each field. Kept in range for any text.
    int64_t seconds = 0;
    // strtok writes zeros into its input, hence the copy. It also skips empty fields, so "1::30"
    // reads like "1:30" and an empty text counts as 0 seconds.
    std::string copy = text;
    for (char* field = std::strtok(&copy[0], ":"); field; field = std::strtok(nullptr, ":")) {
        // Each further field moves the earlier ones up by a factor of 60: "2:00:00" goes 2, 120,
        // 7200. Clamping in every round keeps the next multiplication within 64 bits.
        seconds = seconds * 60 + std::atoi(field);
        if (seconds > INT32_MAX || seconds < INT32_MIN)
            seconds = seconds > 0 ? INT32_MAX : INT32_MIN;
    }
    // Guards the division against a zero or negative interval.
    int64_t interval = updateInterval > 0 ? updateInterval : 10;
    int64_t target = (int64_t)demoLength - (seconds + 1) * 1000 / interval;
    if (target < INT32_MIN)
        target = INT32_MIN;
    if (target > INT32_MAX)
        target = INT32_MAX;
    return (int32_t)target;
}

// The choice itself travels through mDemoJumpTarget, set by MarkerListProc; the return value only
// tells how the dialog ended.
int LumoAppBase::ShowMarkerListDialog()
{
    return (int)RunDialogTemplate(gHInstance, mHWnd, MarkerListProc, [](DialogTemplateWriter& t) {
        t.Dialog(kDialogStyle, 1, 200, 200, "Marker List");
        // LBS_NOTIFY is what makes the list send the double-click that MarkerListProc waits for.
        // Without LBS_SORT the rows stay in marker order.
        t.Item(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, 5, 5, 190, 195,
               kListId, kListBoxClass, "");
    });
}

int LumoAppBase::ShowJumpToTimeDialog()
{
    return (int)RunDialogTemplate(gHInstance, mHWnd, JumpToTimeProc, [](DialogTemplateWriter& t) {
        t.Dialog(kDialogStyle, 3, 200, 50, "Jump To Time");
        t.Item(WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, 5, 5, 190, 15, kEditId, kEditClass, "");
        // As the default button this also answers Enter, which arrives as IDOK.
        t.Item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 30, 25, 60, 15, IDOK, kButtonClass, "Ok");
        t.Item(WS_CHILD | WS_VISIBLE, 0, 100, 25, 60, 15, IDCANCEL, kButtonClass, "Cancel");
    });
}

// The last entry of the jump dialog, kept in the registry as "DemoJumpTime"
// (read and written directly, not through the demo stream).
std::string LumoAppBase::ReadDemoJumpTime()
{
    if (mRegistryKey.empty())
        return std::string();
    std::string keyPath, valueName;
    RegistryKeyAndValue("DemoJumpTime", &keyPath, &valueName);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char text[1001] = {};
    DWORD type = 0;
    // One less than the buffer, so the terminator set below fits even after a value of full
    // length.
    DWORD length = 1000;
    LSTATUS status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, (LPBYTE)text, &length);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    // The stored value need not end in a zero.
    text[length < 1000 ? length : 1000] = 0;
    return text;
}

void LumoAppBase::WriteDemoJumpTime(const std::string& text)
{
    if (mRegistryKey.empty())
        return;
    std::string keyPath, valueName;
    RegistryKeyAndValue("DemoJumpTime", &keyPath, &valueName);
    HKEY key = nullptr;
    // Opening does not create the key: if it is missing, the entry is silently not kept.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value includes its terminating zero.
    RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
    RegCloseKey(key);
}

// Music and effects are switched independently, each by its own current volume. A volume is saved
// only while it is nonzero, so muting does not overwrite the saved value with 0.
void LumoAppBase::ToggleDemoVolumes()
{
    if (GetMusicVolume() != 0) {
        mUserMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
    } else {
        SetMusicVolume(mUserMusicVolume);
    }
    if (GetSfxVolume() != 0) {
        mUserSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
    } else {
        SetSfxVolume(mUserSfxVolume);
    }
}

} // namespace Lumo
