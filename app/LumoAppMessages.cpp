// Talking to the user outside the game's widgets: system message boxes shown
// safely over a full-screen display, fatal errors, the string table of
// framework texts, and the screensaver support (running as a screensaver, and
// pausing in a window while the user is idle so the desktop's screensaver can
// start).
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "graphics/DDInterface.h"
#include "platform/system/registry.h"
#include "widgets/WidgetManager.h"

#include <cstdio>
#include <ctime>

namespace Lumo {

// Puts system message boxes up over the running game, looks up framework texts and handles both
// sides of the desktop's screensaver. Each message box function brackets its box with
// EnterSystemPopup and LeaveSystemPopup; in screensaver mode no box appears and the text goes to a
// log file instead. CheckScreenSaverTimeout, called from the drawing pass, switches
// gScreenSaverIdle, which stops updates and drawing in the main loop. ScreenSaverFilter sees
// window messages first and decides which of them end a run as a screensaver. Both keep their
// memory in gSaver, which ResetScreenSaverState puts back to its defaults.
DWORD gMonitorPowerTick = 0;

namespace {

// Signature of VerifyScreenSavePwd, looked up in PASSWORD.CPL at run time; a FALSE result keeps
// the screensaver running.
typedef BOOL(WINAPI* VerifyScreenSavePwdFunc)(HWND);

// The screensaver support's state; one run has one application object, so
// it starts afresh with it.
struct ScreenSaverState {
    // Picks the open mode: the first message truncates the file, later ones append.
    bool errorFileFirstWrite = true;
    // Refreshed from the desktop's settings every 10 seconds.
    DWORD triggerMs = 60000;
    bool active = true;
    DWORD settingsTick = 0;
    // Forces the first read of the settings: a settingsTick of 0 alone would not show that nothing
    // has been read yet.
    bool settingsRead = false;
    // Screensaver mode: what the message filter remembers.
    POINT pointer = {0, 0};
    // Counts changes of pointer position, not mouse messages; a message that repeats the last
    // position leaves it alone.
    int moves = 0;
    bool createSeen = false;
    // While set, the filter lets every message through, so the password check and the final
    // WM_CLOSE are not caught by it.
    bool closing = false;
    HMODULE passwordModule = nullptr;
    VerifyScreenSavePwdFunc verifyPassword = nullptr;
};

ScreenSaverState gSaver;

} // namespace

// Clears the idle flag as well, since one left set would hold the updates and drawing of the next
// application object.
void ResetScreenSaverState()
{
    gSaver = ScreenSaverState();
    gScreenSaverIdle = false;
}

// Two seconds less than the desktop's timeout, so the game goes quiet before the screensaver is
// due, and never under one second: 60 gives 58000 ms, 2 gives 1000 ms.
DWORD ScreenSaverTriggerMs(int timeoutSeconds)
{
    int seconds = timeoutSeconds - 2;
    return (DWORD)(seconds < 1 ? 1 : seconds) * 1000;
}

// --- System popups and message boxes ------------------------------------------------

void LumoAppBase::EnterSystemPopup()
{
    // On a flipped full-screen display the visible page may not be the one GDI draws to, and a box
    // would stay hidden; FlipToGDISurface brings GDI's page to the front.
    if (!mWindowFramed && mDDInterface && mDDInterface->mDD) {
        mDDInterface->mDD->FlipToGDISurface();
        mInSystemPopup = true;
    }
}

void LumoAppBase::LeaveSystemPopup()
{
    if (!mWindowFramed)
        mInSystemPopup = false;
    // Time spent in the box must not count as game time; otherwise up to 200 ms, the cap in
    // AccumulateUpdateTime, would be made up in updates afterwards.
    ResetUpdateClock();
    // Keys and buttons let go while the box was open sent their release to the box, so the game
    // would go on seeing them as held.
    ClearHeldKeys();
    if (mWidgetManager && mWidgetManager->mDownButtons != 0) {
        mWidgetManager->ReleaseMouseCapture();
        ReleaseCapture();
    }
}

int LumoAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    // Nobody may be there to answer, so the text is logged and IDOK returned whatever buttons the
    // flags ask for; callers must cope with IDOK even from a yes/no question.
    if (mScreenSaverMode) {
        WriteScreenSaverError(text);
        return IDOK;
    }
    EnterSystemPopup();
    int result = MessageBoxA(mHWnd, text.c_str(), caption.c_str(), flags);
    LeaveSystemPopup();
    return result;
}

int LumoAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    if (mScreenSaverMode) {
        WriteScreenSaverError(WStringToString(text));
        return IDOK;
    }
    EnterSystemPopup();
    int result = MessageBoxW(mHWnd, text.c_str(), caption.c_str(), flags);
    LeaveSystemPopup();
    return result;
}

void LumoAppBase::ShowFatalError(const std::string& text)
{
    if (mScreenSaverMode) {
        WriteScreenSaverError(text);
        return;
    }
    EnterSystemPopup();
    // Once shutdown has begun no box is shown, but the enter and leave calls still run as a pair.
    if (!mShutdown)
        MessageBoxA(mHWnd, text.c_str(), GetString("FATAL_ERROR", "FATAL ERROR").c_str(), MB_ICONERROR);
    LeaveSystemPopup();
}

void LumoAppBase::ShowFatalErrorWide(const std::wstring& text)
{
    if (mScreenSaverMode) {
        WriteScreenSaverError(WStringToString(text));
        return;
    }
    EnterSystemPopup();
    if (!mShutdown)
        MessageBoxW(mHWnd, text.c_str(), GetStringWide("FATAL_ERROR", L"FATAL ERROR").c_str(), MB_ICONERROR);
    LeaveSystemPopup();
}

// One line per message in "ScrError.txt" of the working folder, emptied at
// the first message of the run.
void LumoAppBase::WriteScreenSaverError(const std::string& text)
{
    FILE* file = crt_fopen("ScrError.txt", gSaver.errorFileFirstWrite ? "w" : "a+");
    gSaver.errorFileFirstWrite = false;
    if (!file)
        return;
    time_t now = time(nullptr);
    struct tm local = {};
    // Each line ends with the local time and the tick count, as in "text 09:05:07 123456".
    localtime_r(&now, &local);
    char clock[16];
    snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    fprintf(file, "%s %s %u\n", text.c_str(), clock, (unsigned)GetTickCount());
    fclose(file);
}

// --- String table --------------------------------------------------------------------

void LumoAppBase::SetString(const std::string& id, const std::wstring& text)
{
    mStringTable[id] = text;
}

// Returns a copy, and the caller's fallback when the id has no entry; a lookup never adds one.
std::wstring LumoAppBase::GetStringWide(const std::string& id, const std::wstring& fallback)
{
    auto it = mStringTable.find(id);
    return it != mStringTable.end() ? it->second : fallback;
}

std::string LumoAppBase::GetString(const std::string& id, const std::string& fallback)
{
    auto it = mStringTable.find(id);
    return it != mStringTable.end() ? WStringToString(it->second) : fallback;
}

// --- Pausing for the desktop's screensaver --------------------------------------------

void LumoAppBase::CheckScreenSaverTimeout(DWORD now)
{
    // Full screen and screensaver mode never go idle here.
    if (!mWindowFramed || mScreenSaverMode)
        return;

    if (!gSaver.settingsRead || now - gSaver.settingsTick > 10000) {
        gSaver.settingsTick = now;
        gSaver.settingsRead = true;
        int seconds = 0;
        // When a query fails, the value from the last successful read, or the default, stays in
        // force.
        if (SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &seconds, 0))
            gSaver.triggerMs = ScreenSaverTriggerMs(seconds);
        BOOL active = TRUE;
        if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0))
            gSaver.active = active != FALSE;
        // With the desktop's screensaver switched off there is nothing to wait for, so a paused
        // game resumes; the later test of active then keeps it from pausing again.
        if (!gSaver.active)
            gScreenSaverIdle = false;
    }

    typedef BOOL(WINAPI * GetLastInputInfoFunc)(PLASTINPUTINFO);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    // Looked up at run time because older Windows versions lack this function, and a direct import
    // would keep the program from starting there.
    GetLastInputInfoFunc lastInput =
        user32 ? reinterpret_cast<GetLastInputInfoFunc>(GetProcAddress(user32, "GetLastInputInfo")) : nullptr;
    LASTINPUTINFO info = {sizeof(LASTINPUTINFO), 0};
    // Input can arrive after now was taken. With now 5000 and input at 5010, the unsigned
    // difference would wrap to over four billion ms and look like a long idle time, so the input
    // time is limited to now.
    if (lastInput && lastInput(&info))
        mLastInputTime = (int32_t)(info.dwTime - now) > 0 ? now : info.dwTime;

    if (!gSaver.active)
        return;
    DWORD idle = now - mLastInputTime;
    if (gScreenSaverIdle) {
        // While the desktop's screensaver runs the game stays paused, even if there has been fresh
        // input.
        BOOL running = FALSE;
        if (SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0) && running)
            return;
        if (idle < gSaver.triggerMs) {
            gScreenSaverIdle = false;
            // Nothing was drawn while idle, so the whole screen is drawn anew.
            if (mWidgetManager)
                mWidgetManager->MarkAllDirty();
        }
    } else if (idle > gSaver.triggerMs) {
        gScreenSaverIdle = true;
    }
}

// --- Screensaver mode -----------------------------------------------------------------

// Run by the window procedure before anything else in screensaver mode.
// True when the message is handled here (with *result).
bool LumoAppBase::ScreenSaverFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (gSaver.closing)
        return false;

    bool ends = false;
    switch (message) {
    case WM_CREATE:
        // Only the first window created sets the starting pointer position and looks for a
        // password.
        if (!gSaver.createSeen) {
            gSaver.createSeen = true;
            GetCursorPos(&gSaver.pointer);
            // Only the Windows 9x family checks a screensaver password itself.
            if (IsWin9x()) {
                HKEY key = nullptr;
                if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) ==
                    ERROR_SUCCESS) {
                    DWORD use = 0, type = 0, length = sizeof use;
                    if (RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, (LPBYTE)&use, &length) ==
                            ERROR_SUCCESS &&
                        use != 0) {
                        gSaver.passwordModule = LoadLibraryA("PASSWORD.CPL");
                        if (gSaver.passwordModule) {
                            gSaver.verifyPassword = reinterpret_cast<VerifyScreenSavePwdFunc>(
                                GetProcAddress(gSaver.passwordModule, "VerifyScreenSavePwd"));
                            // On Windows 9x this makes the system treat a screensaver as running,
                            // which blocks Ctrl+Alt+Del and task switching until it is undone
                            // after a correct password.
                            SystemParametersInfoA(SPI_SCREENSAVERRUNNING, TRUE, nullptr, 0);
                        }
                    }
                    RegCloseKey(key);
                }
            }
        }
        return false;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // A nonzero wParam means the window is gaining activation; only losing it ends the
        // screensaver.
        if (wParam != 0)
            return false;
        ends = true;
        break;
    case WM_SYSCOMMAND: {
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing.
        WPARAM command = wParam & 0xFFF0;
        if (command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW ||
            command == SC_SCREENSAVE) {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        // The casts to short keep the sign, as coordinates can be negative: 0xFFFB is -5, not
        // 65531.
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        if (pt.x != gSaver.pointer.x || pt.y != gSaver.pointer.y) {
            gSaver.moves++;
            gSaver.pointer = pt;
        }
        // The first three changes of position are swallowed and the fourth ends the screensaver,
        // so a small jolt of the mouse does not.
        if (gSaver.moves < 4) {
            *result = 0;
            return true;
        }
        ends = true;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CLOSE:
        ends = true;
        break;
    default:
        return false;
    }
    if (!ends)
        return false;

    // Ending the screensaver: only for the main window once it is known.
    if (mHWnd == nullptr || window != mHWnd)
        return false;
    // Within a second of gMonitorPowerTick, activation changes, closes and mouse movement do not
    // end the screensaver; keys and mouse buttons still do.
    if (GetTickCount() - gMonitorPowerTick < 1000 &&
        (message == WM_ACTIVATE || message == WM_CLOSE || message == WM_ACTIVATEAPP || message == WM_NCACTIVATE ||
         message == WM_MOUSEMOVE))
        return false;
    if (gSaver.verifyPassword && mInitialized) {
        if (mDDInterface && mDDInterface->mDD) {
            mDDInterface->mDD->FlipToGDISurface();
            mInSystemPopup = true;
        }
        gSaver.closing = true;
        bool ok = gSaver.verifyPassword(window) != FALSE;
        gSaver.closing = false;
        mInSystemPopup = false;
        ResetUpdateClock();
        // After a refused password the count starts again from the present pointer position, so it
        // takes four more changes to ask again.
        if (!ok) {
            GetCursorPos(&gSaver.pointer);
            gSaver.moves = 0;
            return false;
        }
        SystemParametersInfoA(SPI_SCREENSAVERRUNNING, FALSE, nullptr, 0);
        FreeLibrary(gSaver.passwordModule);
        gSaver.passwordModule = nullptr;
        gSaver.verifyPassword = nullptr;
    }
    // Set before posting, so the WM_CLOSE passes through the filter to the normal handling instead
    // of starting another ending.
    gSaver.closing = true;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return false;
}

} // namespace Lumo
