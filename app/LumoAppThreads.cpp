// The cursor thread (keeps the drawn cursor moving while the loop is busy) and
// the loading thread (runs the game's loading hook beside the main loop).
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "graphics/DDInterface.h"
#include "platform/host/crash_signals.h"


namespace Lumo {

void LumoAppBase::StartCursorThread()
{
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    if (_beginthread(CursorThreadProc, 0, this) == (uintptr_t)-1)
        mCursorThreadRunning = false;
}

void LumoAppBase::CursorThreadProc(void* arg)
{
    LumoAppBase* app = static_cast<LumoAppBase*>(arg);
    CoInitialize(nullptr);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    int lastX = 0;
    int lastY = 0;
    while (!app->mShutdown) {
        // The display's window and frame time change with the screen mode on
        // the main thread, under the display's lock.
        DDInterface* display = app->mDDInterface;
        HWND window = nullptr;
        int32_t frameTime = 0;
        if (display) {
            EnterCriticalSection(&display->mCritSect);
            window = display->mHWnd;
            frameTime = display->mFrameTime;
            LeaveCriticalSection(&display->mCritSect);
        }
        int x;
        int y;
        if (app->mDemoPlaying) {
            x = app->mDemoMouseX;
            y = app->mDemoMouseY;
        } else {
            POINT pt = {0, 0};
            GetCursorPos(&pt);
            ScreenToClient(window, &pt);
            x = pt.x;
            y = pt.y;
        }
        if (display) {
            if (app->mDrawCount > 0) {
                lastX = display->mCursorX;
                lastY = display->mCursorY;
            }
            if (x != lastX || y != lastY) {
                DWORD since = timeGetTime() - app->mNextDrawTime.load();
                if (since > (DWORD)frameTime + 5) {
                    display->SetCursorPos(x, y);
                    lastX = x;
                    lastY = y;
                } else {
                    display->mNextCursorX = x;
                    display->mNextCursorY = y;
                }
            }
        }
        Sleep(10);
    }
    app->mCursorThreadRunning = false;
}

void LumoAppBase::StartLoadingThread()
{
    if (mLoadingThreadStarted)
        return;
    mLoadingYield = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mLoadingThreadStarted = true;
    if (_beginthread(LoadingThreadProc, 0, this) == (uintptr_t)-1)
        mLoadingThreadDone = true; // nothing to wait for; loading completes at the next update
}

void LumoAppBase::LoadingThreadProc(void* arg)
{
    LumoAppBase* app = static_cast<LumoAppBase*>(arg);
    app->LoadingThreadBody();
    OutputDebugStringA(FormatString("Resource Loading Time: %d\r\n", (int)(GetTickCount() - app->mStartTick)).c_str());
    app->mLoadingThreadDone = true;
}

void LumoAppBase::WaitForLoadingThread()
{
    if (!mLoadingThreadStarted)
        return;
    while (!mLoadingThreadDone) {
        ParkIfCrashing(); // a loading thread that faulted never finishes
        Sleep(20);
    }
}

void LumoAppBase::ParkIfCrashing()
{
    if (!mCrashPark.load())
        return;
    mCrashParked = true;
    ParkUntilProcessEnds(); // the crash handler ends the process
}

} // namespace Lumo
