// The cursor thread (keeps the drawn cursor moving while the loop is busy) and
// the loading thread (runs the game's loading hook beside the main loop).
#include "app/LumoAppBase.h"

#include "app/Common.h"
#include "graphics/DDInterface.h"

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
        int x;
        int y;
        if (app->mDemoPlaying) {
            x = app->mDemoMouseX;
            y = app->mDemoMouseY;
        } else {
            POINT pt = {0, 0};
            GetCursorPos(&pt);
            ScreenToClient(app->mHWnd, &pt);
            x = pt.x;
            y = pt.y;
        }
        DDInterface* display = app->mDDInterface;
        if (display) {
            if (app->mDrawCount > 0) {
                lastX = display->mCursorX;
                lastY = display->mCursorY;
            }
            if (x != lastX || y != lastY) {
                DWORD since = timeGetTime() - app->mNextDrawTime.load();
                if (since > (DWORD)display->mFrameTime + 5) {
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
    while (!mLoadingThreadDone)
        Sleep(20);
}

} // namespace Lumo
