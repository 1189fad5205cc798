// The window procedure and the deferred input queue: input is queued when it
// arrives and handed to the widget manager one message per loop step.
#include "app/LumoAppBase.h"

#include "base/ModVal.h"
#include "base/Profiler.h"
#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Lumo {

namespace {

// The range runs over the left and right button messages with their double clicks and ends at
// WM_MBUTTONUP. WM_MBUTTONDBLCLK and WM_MOUSEWHEEL lie just above it, so the wheel has its own
// entry in IsQueuedMessage.
bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

// Decides which messages WindowProc puts on mDeferredMessages. A message handled in
// DispatchQueuedMessage must pass here, or it goes to default processing and never reaches the
// queue.
bool IsQueuedMessage(UINT message)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_ACTIVATEAPP:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
        return true;
    }
    return IsMouseMessage(message);
}

} // namespace

LRESULT CALLBACK LumoAppBase::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The screen saver filter sees a message before the window's own object does. When it returns
    // true, its result is the final answer.
    if (gAppBase && gAppBase->IsScreenSaver()) {
        LRESULT result = 0;
        if (gAppBase->ScreenSaverFilter(window, message, wParam, lParam, &result))
            return result;
    }
    LumoAppBase* app = reinterpret_cast<LumoAppBase*>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (!app) {
        if (IsQueuedMessage(message) || message == WM_DESTROY)
            return DefWindowProcA(window, message, wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return app->WindowProc(window, message, wParam, lParam);
}

// Runs in two stages. The first switch answers messages that need an immediate result; queueable
// ones then update the key and activity flags, join mDeferredMessages and mostly still get default
// processing. Their effect on the widgets waits for DispatchQueuedMessage.
LRESULT LumoAppBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto defaultProcessing = [&]() -> LRESULT {
        // mNotifyMessage is a run-time value and so cannot be a case label. The test against 0
        // keeps an unset value from matching WM_NULL, which is message 0.
        if (message == mNotifyMessage && mNotifyMessage != 0 && window == mHWnd) {
            HandleNotifyMessage((int)wParam, (int)lParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    };

    switch (message) {
    case WM_DESTROY: {
        char text[64];
        snprintf(text, sizeof(text), "DESTROYED HWND: %d\r\n", (int)(intptr_t)window);
        OutputDebugStringA(text);
        return defaultProcessing();
    }
    case WM_ENABLE:
        mDisabled = wParam == 0;
        return defaultProcessing();
    case WM_PAINT:
        if (mInitialized && !mCrashed) {
            RECT rect;
            GetClientRect(window, &rect);
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint run even when nothing is drawn, because they validate the
            // window; otherwise Windows would keep sending WM_PAINT.
            BeginPaint(window, &paint);
            if (mRunning)
                Redraw(nullptr);
            EndPaint(window, &paint);
            return 0;
        }
        return defaultProcessing();
    case WM_QUERYOPEN:
        if (CanRestoreWindow())
            return defaultProcessing();
        // Answering 0 to WM_QUERYOPEN keeps a minimized window from being restored.
        return 0;
    case WM_ENDSESSION:
        Shutdown();
        return defaultProcessing();
    case WM_ERASEBKGND:
        // Claims the background as erased, so Windows does not fill it before Redraw paints.
        return 1;
    case WM_SETCURSOR:
        if (!mCrashed)
            ApplyCursor();
        return 1;
    case WM_NCLBUTTONDOWN: {
        // Default processing of a press on the frame can stay in Windows' own move or size loop
        // until the button is released. The clock is reset afterwards so that this time does not
        // count as time to catch up on.
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        ResetUpdateClock();
        return result;
    }
    case WM_SYSCHAR:
        if (SwallowsAltKey((int)wParam))
            return 0;
        return defaultProcessing();
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off before the
        // comparison. Returning 0 here and below holds back monitor power saving and the screen
        // saver.
        if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
            gMonitorPowerTick = GetTickCount();
            if (mLoadingCompleted)
                return defaultProcessing();
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) {
            if (mLoadingCompleted && mWindowFramed)
                return defaultProcessing();
            return 0;
        }
        return defaultProcessing();
    case WM_ACTIVATEAPP:
        // mActive changes on arrival, while ActivationChanged runs only when the queued message is
        // dispatched and then reads the value current at that moment. Demo playback leaves mActive
        // alone.
        if (!mDemoPlaying && window == mHWnd)
            mActive = wParam != 0;
        break;
    default:
        break;
    }

    if (!IsQueuedMessage(message))
        return defaultProcessing();

    // While a system popup is up, input is neither queued nor tracked in mCtrlDown and mAltDown.
    if (mInSystemPopup)
        return defaultProcessing();

    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        if (wParam == VK_CONTROL)
            mCtrlDown = true;
        if (wParam == VK_MENU)
            mAltDown = true;
        // The modifier flags are updated first, so the filter sees Ctrl or Alt as held on their
        // own key press too. A filtered key is neither queued nor given default processing.
        if (FilterKeyDown((int)wParam, mCtrlDown, mAltDown))
            return 0;
    } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        if (wParam == VK_CONTROL)
            mCtrlDown = false;
        if (wParam == VK_MENU)
            mAltDown = false;
    }

    // Playback keys act on arrival, because DispatchQueuedMessage discards live input while a demo
    // plays.
    if (mDemoPlaying) {
        if (message == WM_CHAR)
            ApplyPlaybackKey((int)(unsigned char)wParam);
        else if (message == WM_KEYDOWN)
            HandleDebugKey((int)wParam);
    }

    // Keeps the queue short. Nothing is added behind a waiting WM_CLOSE, a timer is dropped
    // directly after another timer, and one waiting colour or display change stands for both
    // kinds. A timer, a key and a timer are all kept, since only the last entry is compared.
    bool queue = true;
    if (!mDeferredMessages.empty()) {
        UINT last = mDeferredMessages.back().message;
        for (const DeferredMessage& queued : mDeferredMessages)
            if (queued.message == WM_CLOSE)
                queue = false;
        if (message == WM_TIMER && last == WM_TIMER)
            queue = false;
        if (message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE)
            for (const DeferredMessage& queued : mDeferredMessages)
                if (queued.message == WM_SYSCOLORCHANGE || queued.message == WM_DISPLAYCHANGE)
                    queue = false;
    }
    if (queue) {
        DeferredMessage msg = {};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        mDeferredMessages.push_back(msg);
    }

    switch (message) {
    case WM_SIZE:
        mSizeMinimized = wParam == SIZE_MINIMIZED;
        return defaultProcessing();
    case WM_SYSKEYDOWN:
        // Default processing of Alt+F4 produces WM_CLOSE; other Alt keys stop here, so they do not
        // open the window menu.
        if (wParam != VK_F4)
            return 0;
        return defaultProcessing();
    case WM_CLOSE:
        CloseRequested();
        // Returning without default processing keeps Windows from destroying the window. The
        // queued copy of the message starts the shutdown in DispatchQueuedMessage.
        return 0;
    }
    return defaultProcessing();
}

// In 64 bits: a demo length near the end of the int range does not wrap.
void LumoAppBase::JumpBeforeEnd(int32_t updates)
{
    // A demo shorter than the requested distance gives a negative target: length 100 less 12000
    // updates is -11900. Callers pass no negative count, so only the lower bound needs clamping.
    int64_t target = (int64_t)mDemoLength - updates;
    mDemoJumpTarget = (int32_t)std::max<int64_t>(target, INT32_MIN);
}

void LumoAppBase::ApplyPlaybackKey(int character)
{
    // The fallback of 10 also prevents a division by zero. At 10 ms per update, key '4' means
    // 120000 / 10 = 12000 updates before the end, so a demo of 20000 updates gets target 8000.
    int interval = mUpdateInterval > 0 ? mUpdateInterval : 10;
    switch (character) {
    case '+': mSpeed *= 1.5; break;
    case '-': mSpeed /= 1.5; break;
    case '=': mSpeed = 1.0; break;
    case '0': mDemoJumpTarget = mDemoLength; break;
    case '4': JumpBeforeEnd(120000 / interval); break;
    case '5': JumpBeforeEnd(90000 / interval); break;
    case '6': JumpBeforeEnd(60000 / interval); break;
    case '7': JumpBeforeEnd(30000 / interval); break;
    case '8': JumpBeforeEnd(10000 / interval); break;
    case '9': JumpBeforeEnd(5000 / interval); break;
    case 'n':
    case 'N':
        // Steps a single update: the target is one past the current count, and the flag asks for a
        // draw once it is reached.
        mDemoJumpTarget = mUpdateCount + 1;
        mDrawAfterJump = true;
        break;
    case 'm':
    case 'M': mJumpToEnd = true; break;
    case 'p':
    case 'P':
        mPaused = !mPaused;
        // Elapsed time restarts at every switch, so the time spent paused is not made up on
        // resuming.
        mElapsedMs = 0;
        mLastElapsedTime = timeGetTime();
        break;
    case 'j':
    case 'J': ShowJumpToTimeDialog(); break;
    case 'l':
    case 'L': ShowMarkerListDialog(); break;
    case 's':
    case 'S': ToggleDemoVolumes(); break;
    }
}

// Handles at most one message per call and returns whether more are waiting, so the caller can
// tell if another call is due.
bool LumoAppBase::DispatchQueuedMessage()
{
    if (mDeferredMessages.empty())
        return false;
    // The message is copied and removed before handling, because handling can make new messages
    // arrive, and WindowProc appends those to the same queue.
    DeferredMessage msg = mDeferredMessages.front();
    mDeferredMessages.pop_front();

    RecordDemoInput(msg);

    if (!mDemoPlaying) {
        // Re-arms the Alt+Enter switch once Enter is seen up. Without it, the key repeat of a held
        // Enter would toggle the screen mode again and again.
        if (!(GetKeyState(VK_RETURN) & 0x8000))
            mEnterReleased = true;

        WidgetManager* wm = mWidgetManager;
        switch (msg.message) {
        case WM_MOVE:
            if (msg.hwnd == mHWnd && mWindowed) {
                WINDOWPLACEMENT placement = {};
                placement.length = sizeof(placement);
                // Only a normally shown window supplies the preferred position; a minimized or
                // maximized one leaves the stored values as they are.
                if (GetWindowPlacement(mHWnd, &placement) &&
                    (placement.showCmd == SW_SHOWNORMAL || placement.showCmd == SW_SHOW)) {
                    mPreferredX = placement.rcNormalPosition.left;
                    mPreferredY = placement.rcNormalPosition.top;
                }
            }
            break;
        case WM_SIZE: {
            // Must come before UpdateFocusState, which works out the focus from mMinimized.
            if (msg.hwnd == mHWnd)
                SetMinimized(msg.wParam == SIZE_MINIMIZED);
            UpdateFocusState();
            // Maximizing the window is taken as a request for full screen; the argument is the
            // wanted windowed state, as in the Alt+Enter toggle below.
            if (msg.wParam == SIZE_MAXIMIZED)
                ChangeScreenMode(false);
            break;
        }
        case WM_SYSCOLORCHANGE:
        case WM_DISPLAYCHANGE:
            wm->SystemColorsChangedTree();
            wm->MarkAllDirty();
            break;
        case WM_ACTIVATEAPP:
            if (msg.hwnd == mHWnd && !mCrashed && !mShutdown)
                ActivationChanged();
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // Input times are taken from the last handled timer tick, not from the clock, so they
            // are only as fine as the timer.
            mLastInputTime = mLastTimerTick;
            int key = (int)msg.wParam;
            if (key == VK_RETURN && msg.message == WM_SYSKEYDOWN) {
                if (!mForcedFullScreen && !mFullScreenFailed && mAltEnterSwitch) {
                    if (mEnterReleased && (GetKeyState(VK_RETURN) & 0x8000)) {
                        ChangeScreenMode(!mWindowed);
                        mEnterReleased = false;
                    }
                    // Runs even when no switch took place, and the key never reaches the widgets.
                    // If switching is not permitted, Alt+Enter goes on as an ordinary key.
                    ClearHeldKeys();
                    break;
                }
            }
            // 0x44 is the D key. The toggle does not consume it, so it still goes on to the
            // widgets.
            if (key == 0x44 && wm->mKeyDown[VK_CONTROL] && wm->mKeyDown[VK_MENU]) {
                // (The menu-command sound of the toggle is left out: there is no system sound here.)
                mDebugKeys = !mDebugKeys;
            }
            if (mDebugKeys && HandleDebugKey(key))
                break;
            wm->KeyDown(key);
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            mLastInputTime = mLastTimerTick;
            wm->KeyUp((int)msg.wParam);
            break;
        case WM_CHAR:
            mLastInputTime = mLastTimerTick;
            wm->KeyChar((char)(msg.wParam & 0xFF));
            break;
        case WM_TIMER:
            if (!mCrashed && mRunning) {
                DWORD now = GetTickCount();
                // A gap of over 500 ms between ticks counts as an interruption, and the link check
                // then waits for 5 seconds from the resume. The unsigned subtraction stays right
                // when GetTickCount wraps to zero.
                if (now - mLastTimerTick > 500)
                    mTimerResumeTick = now;
                mLastTimerTick = now;
                if (mOpeningURL && now - mTimerResumeTick > 5000) {
                    // At 9000 ms an inactive application means the link opened, while an active
                    // one is left waiting; past 12000 ms still active means it failed.
                    DWORD t = now - mOpeningURLTick;
                    if (t > 8000 && !mActive)
                        UrlOpened(mOpeningURLText);
                    else if (t > 12000 && mActive)
                        UrlOpenFailed(mOpeningURLText);
                }
                POINT pt = {0, 0};
                GetCursorPos(&pt);
                POINT origin = {0, 0};
                ClientToScreen(mHWnd, &origin);
                int width = mDDInterface ? mDDInterface->mWidth : mWidth;
                int height = mDDInterface ? mDDInterface->mHeight : mHeight;
                // The pointer is polled because no queued message tells of it leaving.
                // WindowFromPoint rules out spots covered by other windows, and the bounds rule
                // out the frame: at width 640, offset 639 is inside and 640 is outside.
                bool inside = WindowFromPoint(pt) == mHWnd && pt.x >= origin.x && pt.y >= origin.y &&
                              pt.x < origin.x + width && pt.y < origin.y + height;
                if (inside != mMouseInWindow) {
                    if (mDemoRecording && !mShutdown)
                        WriteDemoResultHeader(inside ? DEMO_MOUSE_ENTER : DEMO_MOUSE_LEAVE);
                    if (!inside) {
                        int x = pt.x - origin.x;
                        int y = pt.y - origin.y;
                        wm->RemapMouse(x, y);
                        wm->MouseExit();
                    }
                    mMouseInWindow = inside;
                    ApplyCursor();
                }
            }
            break;
        case WM_MOUSEWHEEL:
            // The high word is signed and counts 120 per notch, so -120 becomes -1. A movement
            // smaller than one notch truncates to 0.
            wm->MouseWheel((int)(signed char)((short)HIWORD(msg.wParam) / 120));
            break;
        default:
            if (IsMouseMessage(msg.message) && !mCrashed) {
                // The casts to short keep the sign: with the mouse captured, positions left of or
                // above the window are negative.
                int x = DemoPointerCoordinate((short)LOWORD(msg.lParam));
                int y = DemoPointerCoordinate((short)HIWORD(msg.lParam));
                wm->RemapMouse(x, y);
                mLastInputTime = mLastTimerTick;
                // The move goes first, so the widget manager knows the pointer's position before
                // it gets the press or release.
                wm->MouseMove(x, y);
                if (!mMouseInWindow) {
                    if (mDemoRecording && !mShutdown)
                        WriteDemoResultHeader(DEMO_MOUSE_ENTER);
                    mMouseInWindow = true;
                    ApplyCursor();
                }
                // Left is 1, right -1 and middle 3, with 2 and -2 for double clicks. A plain move
                // leaves 0 and sends no button event.
                int clickCode = 0;
                bool down = false;
                switch (msg.message) {
                case WM_LBUTTONDOWN: clickCode = 1; down = true; break;
                case WM_LBUTTONDBLCLK: clickCode = 2; down = true; break;
                case WM_RBUTTONDOWN: clickCode = -1; down = true; break;
                case WM_RBUTTONDBLCLK: clickCode = -2; down = true; break;
                case WM_MBUTTONDOWN: clickCode = 3; down = true; break;
                case WM_LBUTTONUP: clickCode = 1; break;
                case WM_RBUTTONUP: clickCode = -1; break;
                case WM_MBUTTONUP: clickCode = 3; break;
                }
                if (clickCode != 0 && down) {
                    // Capturing the mouse lets the release arrive even when it happens outside the
                    // window.
                    SetCapture(msg.hwnd);
                    wm->MouseDown(x, y, clickCode);
                } else if (clickCode != 0) {
                    int bit = clickCode == 1 ? 1 : clickCode == -1 ? 2 : 4;
                    // Capture ends only when no other button is held. With left and right down the
                    // mask is 3; releasing left leaves 3 & ~1 = 2, so capture stays.
                    if ((wm->mDownButtons & ~bit) == 0)
                        ReleaseCapture();
                    wm->MouseUp(x, y, clickCode);
                }
            }
            break;
        }
    }

    // Stands outside the playback test, so closing the window works during a demo too.
    if (msg.message == WM_CLOSE && (msg.hwnd == mHWnd || msg.hwnd == mInvisibleHWnd)) {
        mCloseRequested = true;
        Shutdown();
    }
    return !mDeferredMessages.empty();
}

void LumoAppBase::ActivationChanged()
{
    UpdateFocusState();
    if (mActive && !mWindowed)
        mWidgetManager->MarkAllDirty();
    // Losing activation while a link is pending is taken as the browser coming forward. UrlOpened
    // may then shut the application down, if OpenURL was asked for that.
    if (mOpeningURL && !mActive)
        UrlOpened(mOpeningURLText);
}

void LumoAppBase::SetMinimized(bool minimized)
{
    // Repeated size messages stop here, so each Mute is matched by one Unmute on restoring.
    if (mShutdown || minimized == mMinimized)
        return;
    mMinimized = minimized;
    if (minimized) {
        Mute(true);
    } else {
        Unmute(true);
        mWidgetManager->MarkAllDirty();
    }
}

void LumoAppBase::UpdateFocusState()
{
    // Focus needs both activation and a window that is not minimized. Minimizing a focused window
    // therefore mutes twice, here and in SetMinimized, and restoring it with focus unmutes twice.
    bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        Unmute(true);
        mWidgetManager->AppGotFocus();
        GotFocus();
    } else {
        Mute(true);
        mWidgetManager->AppLostFocus();
        LostFocus();
        // Both captures are dropped, the system's and the widget manager's, as the button release
        // may now go to another window.
        ReleaseCapture();
        mWidgetManager->ReleaseMouseCapture();
    }
}

// Held keys are recorded twice, in the widget manager's table and in the two flags set by
// WindowProc; both are reset so that they agree.
void LumoAppBase::ClearHeldKeys()
{
    if (mWidgetManager)
        for (bool& held : mWidgetManager->mKeyDown)
            held = false;
    mCtrlDown = false;
    mAltDown = false;
}

bool LumoAppBase::SwallowsAltKey(int character)
{
    // The mask keeps the argument in the range std::tolower accepts; a negative value would be
    // undefined. Alt+Enter and Alt+R match, and swallowing them avoids the system beep for an
    // unknown menu key.
    int lower = std::tolower(character & 0xFF);
    return lower == '\r' || lower == 'r';
}

// True means the key is used up and DispatchQueuedMessage keeps it from the widgets; false lets it
// through, even after an action such as F2 or F3. Playback ignores the result.
bool LumoAppBase::HandleDebugKey(int key)
{
    if (!mDebugKeys && !mDemoPlaying)
        return false;
    bool shift = mWidgetManager->mKeyDown[VK_SHIFT];
    bool ctrl = mWidgetManager->mKeyDown[VK_CONTROL];
    bool alt = mWidgetManager->mKeyDown[VK_MENU];
    switch (key) {
    case 0x4D: // M
        // A change would play the menu-command sound, which does not exist here.
        if (alt && !ReparseModValues()) {
            for (bool& held : mWidgetManager->mKeyDown)
                held = false;
        }
        return false;
    case VK_F2:
        if (IsProfiling()) {
            StopProfiling();
            ShowMessageBox(GetProfileReport(), "Perf Results", 0);
            // Reset after the box closes, so the time it was open does not count towards updates.
            ResetUpdateClock();
        } else {
            ResetUpdateClock();
            StartProfiling();
        }
        return false;
    case VK_F3:
        if (shift) {
            mShowOverlay = true;
            // Shift+F3 shows the overlay and changes its mode in one press: hidden in mode 0, it
            // appears in mode 1.
            mOverlayMode = mOverlayMode == 0 ? 1 : 0;
            RestartFrameRate();
        } else {
            mShowOverlay = !mShowOverlay;
            if (mShowOverlay)
                RestartFrameRate();
        }
        mWidgetManager->MarkAllDirty();
        return false;
    case VK_F8:
        if (shift) {
            SetUse3D(!Is3DEnabled(), true);
            // The state is asked again after the switch, so the box reports what took effect and
            // not what was requested.
            ShowMessageBox(std::string("3D-Mode: ") + (Is3DEnabled() ? "ON" : "OFF"), "Mode Switch", 0);
        } else {
            ShowVideoStats();
        }
        return true;
    case VK_F10:
        if (ctrl) {
            // 0.25 is exact in binary, so the comparison is reliable. An earlier speed is not
            // remembered: from 2.25, two presses end at 1.0.
            mSpeed = mSpeed == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            mFrameStepMode = 0;
            ResetUpdateClock();
        } else {
            mFrameStepMode = 1;
        }
        return true;
    case VK_F11:
        if (shift)
            DumpImageList();
        else
            TakeScreenshot();
        return true;
    }
    return false;
}

} // namespace Lumo
