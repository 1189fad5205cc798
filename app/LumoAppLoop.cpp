// The main loop: fixed updates of mUpdateInterval ms, drawing when something
// changed, sleeping the rest of each period; nested loops for modal waits.
#include "app/LumoAppBase.h"
#include "app/LumoAppRedrawCheck.h"

#include "base/PerfTimer.h"
#include "base/Profiler.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/system/session.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

struct SectionGuard {
    const char* name;
    explicit SectionGuard(const char* n) : name(n) { ProfilerBeginSection(name); }
    ~SectionGuard() { ProfilerEndSection(name); }
};

} // namespace

void LumoAppBase::RunMainLoop()
{
    while (!mShutdown) {
        mLeaveNestedLoops = false;
        RunUntilUpdated();
    }
}

bool LumoAppBase::RunUntilUpdated()
{
    for (;;) {
        bool updated = false;
        if (!RunAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool LumoAppBase::RunAppStep(bool* updated)
{
    ParkIfCrashing();
    if (updated)
        *updated = false;
    // SIGTERM, SIGINT or SIGHUP: the framework's own shutdown, never a game's
    // override that might ask first; in every state of the loop, nested loops
    // included.
    if (TerminationRequested() && !mShutdown) {
        // A demo being recorded ends here, as at a crash: no close record
        // replays this shutdown, so what it writes must not follow in the stream.
        if (mDemoRecording) {
            WriteDemoBuffer();
            mDemoRecording = false;
        }
        // The session asks the program to end, as a close does: a replay takes
        // nothing more from its stream, so the shutdown's writes (which no
        // record follows) report no loss of sync.
        mCloseRequested = true;
        SessionEnding();
        LumoAppBase::Shutdown();
    }
    if (mLeaveNestedLoops)
        return false;

    if (mStepPhase == 3)
        mStepPhase = 0;
    mStepDepth++;

    if (mStepPhase == 0) {
        MSG msg;
        while (!mShutdown && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        PlayDemoRecords();
        if (!DispatchQueuedMessage())
            mStepPhase = 1;
    } else if (mFrameStepMode == 2) {
        Sleep((DWORD)mUpdateInterval);
        mStepPhase = 3;
    } else if (mFrameStepMode == 1) {
        mFrameStepMode = 2;
        DoUpdateFrames();
        UpdateFraction(1.0f);
        DrawDirtyStuff();
    } else {
        int32_t before = mUpdateCount;
        Process(true);
        if (updated)
            *updated = mUpdateCount != before;
    }

    mStepDepth--;
    return true;
}

bool LumoAppBase::Process(bool allowSleep)
{
    if (mShutdownRequested)
        Shutdown();

    const bool vsync = VSyncTimingOn();

    double period;
    double steps;
    if (mVSyncUpdates) {
        period = 1000.0 / mRefreshRate / mSpeed;
        steps = (float)(1000.0 / ((double)mRefreshRate * mUpdateInterval));
    } else {
        period = mUpdateInterval / mSpeed;
        steps = 1.0;
    }

    if (mDemoPlaying && (mUpdateCount < mDemoJumpTarget || mJumpToEnd)) {
        if (!mCatchUpMuted && !mDrawAfterJump) {
            mCatchUpMuted = true;
            Mute(true);
        }
        while (mUpdateCount < mDemoJumpTarget || mJumpToEnd) {
            ResetUpdateClock();
            int32_t before = mUpdateCount;
            if (DoUpdateFrames())
                RunOwedUpdates(steps, false);
            if (mUpdateCount == before) {
                if (!DemoCanAdvance()) {
                    // The demo holds for good: the jump is over, and the replay is
                    // drawn and heard again.
                    mJumpToEnd = false;
                    mDemoJumpTarget = std::min(mDemoJumpTarget, mUpdateCount);
                    mUpdatePendingDraw = true;
                    break;
                }
                // A record is due: the next step replays it before the jump goes on.
                mStepPhase = 3;
                return true;
            }
            DWORD tick = GetTickCount();
            if (!mLastJumpDrawTickSet) {
                mLastJumpDrawTick = tick;
                mLastJumpDrawTickSet = true;
            }
            if (tick - mLastJumpDrawTick >= 1000 || mDrawAfterJump) {
                mDrawAfterJump = false;
                mLastJumpDrawTick = tick;
                DrawDirtyStuff();
                return true;
            }
        }
        if (mCatchUpMuted) {
            mCatchUpMuted = false;
            if (mSoundManager)
                mSoundManager->StopAllSounds();
            Unmute(true);
        }
    }

    if (mPaused || !(mSpeed > 0)) {
        // Nothing runs. The pass ends so that the next step pumps messages (the
        // key that resumes, a close), and waits an interval instead of spinning.
        mStepPhase = 3;
        ProcessDeferredDeletes();
        if (!allowSleep)
            return false;
        mSleepCount++;
        Sleep((DWORD)std::max(mUpdateInterval, 1));
        return true;
    }

    DWORD start = timeGetTime();
    DWORD slept = 0;
    if (!vsync)
        AccumulateUpdateTime();

    bool drawOrSleep = mStepPhase != 1 && mStepPhase != 2;
    // No update can run now: a replay waits for a record that is due, for the
    // loading thread, or has no records left; or the screensaver idles.
    bool held = false;
    if (mStepPhase == 1) {
        mPassesSinceUpdate++;
        if (mPassesSinceUpdate >= (int32_t)std::ceil(mSpeed * 10) && mLoadingCompleted) {
            drawOrSleep = true;
        } else if (vsync ? (mUpdatePendingDraw && mElapsedMs < (int)(period * 0.75)) : (mElapsedMs < period)) {
            drawOrSleep = true;
        } else {
            if (!mDemoPlaying && mSpeed == 1.0) {
                // A check covers a second's worth of periods of one update each:
                // too fast when they took 800 ms or less. A period worth more
                // updates (a refresh slower than the update rate) takes longer.
                mUpdatesSinceRateCheck++;
                if (mUpdatesSinceRateCheck >= (mUpdateInterval + 999) / mUpdateInterval) {
                    if (start - mLastRateCheckTime > 800 * steps) {
                        mFastSeconds = 0;
                    } else if (++mFastSeconds >= 3) {
                        mVSyncUnreliable = true;
                    }
                    mLastRateCheckTime = start;
                    mUpdatesSinceRateCheck = 0;
                }
            }
            if (DoUpdateFrames())
                mStepPhase = 2;
            else
                held = drawOrSleep = true;
            mUpdatePendingDraw = true;
        }
    } else if (mStepPhase == 2) {
        mStepPhase = 3;
        RunOwedUpdates(steps, true);
        if (vsync)
            mElapsedMs = std::max(mElapsedMs - period - (double)0.2f, 0.0);
        else
            mElapsedMs -= period;
    }

    if (drawOrSleep) {
        mStepPhase = 3;
        mPassesSinceUpdate = 0;
        bool sleepToUpdate = true;
        if (mUpdatePendingDraw) {
            DrawDirtyStuff();
            // Off the refresh, the pass sleeps on to the next update itself:
            // a pass of its own would pump the messages once before that
            // sleep and once again after it.
            sleepToUpdate = !vsync && !held && !mDemoPlaying && allowSleep;
            if (sleepToUpdate)
                AccumulateUpdateTime();
        }
        if (sleepToUpdate) {
            // Rounded up: a period of a fraction of a millisecond more than the time
            // gone still sleeps, so the clock moves on.
            int wait = (int)std::ceil(period - mElapsedMs);
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                mSleepCount++;
                Sleep((DWORD)wait);
                slept = (DWORD)wait;
            }
        }
        if (held) {
            // The pass ends so that the next step pumps messages (a close must
            // get through), and waits a period instead of spinning.
            if (!allowSleep)
                return false;
            DWORD rest = (DWORD)std::max(period, 1.0);
            mSleepCount++;
            Sleep(rest);
            slept += rest;
        }
    }

    if (mLoadingYield) {
        int64_t y = ((int64_t)(DWORD)(timeGetTime() - slept - start)) * 2 - slept;
        if (y > 250)
            y = 250;
        if (y >= 0) {
            if (!allowSleep)
                return false;
            Sleep((DWORD)y);
        }
    }

    ProcessDeferredDeletes();
    return true;
}

bool LumoAppBase::VSyncTimingOn() const
{
    return !mDemoPlaying && mVSyncUpdates && !mLastDrawEmpty && !mVSyncUnreliable &&
           (!mWindowFramed || (mWaitForVSync && !mWindowedFrameWait));
}

void LumoAppBase::RunOwedUpdates(double steps, bool countPasses)
{
    mUpdateFraction += steps - 1;
    ProcessDeferredDeletes();
    while (mUpdateFraction >= 1) {
        PlayDemoRecords();
        if (countPasses)
            mPassesSinceUpdate++;
        if (!DoUpdateFrames())
            break;
        ProcessDeferredDeletes();
        mUpdateFraction -= 1;
    }
    UpdateFraction((float)steps);
    ProcessDeferredDeletes();
}

void LumoAppBase::AccumulateUpdateTime()
{
    DWORD now = timeGetTime();
    if (mLastElapsedTime == 0) {
        mLastElapsedTime = now;
        return;
    }
    DWORD delta = now - mLastElapsedTime;
    mElapsedMs = std::min(mElapsedMs + delta, 200.0);
    mLastElapsedTime = now;
}

void LumoAppBase::ResetUpdateClock()
{
    mElapsedMs = 0;
    mLastElapsedTime = timeGetTime();
}

void LumoAppBase::CompleteLoading()
{
    mLoadingCompleted = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    mLoadingYield = false;
    LoadingFinished();
}

bool LumoAppBase::DoUpdateFrames()
{
    SectionGuard section("LumoAppBase::DoUpdateFrames");
    if (gScreenSaverIdle)
        return false;
    // A demo cut short before its loading-done record (a crash while loading
    // leaves one) can never update: say so, rather than hold without a word.
    if (mDemoPlaying && !mDemoLoadingDone && !DemoCanAdvance())
        ReportDemoDesync("the demo ends before loading finished");
    if (mDemoPlaying) {
        // A replay out of sync holds, as at the end of the demo.
        if (mDemoDesyncUpdate >= 0)
            return false;
        if (mLoadingThreadDone && !mLoadingCompleted && mDemoLoadingDone)
            CompleteLoading();
        if (mLoadingCompleted != mDemoLoadingDone || mUpdateCount == mDemoRecordUpdate)
            return false;
    } else if (mLoadingThreadDone && !mLoadingCompleted) {
        // Recorded before the hook runs, so that the records the hook writes
        // follow it and playback has completed loading when they are read.
        WriteDemoResultHeader(DEMO_LOADING_DONE);
        CompleteLoading();
    }
    UpdateFrames();
    return true;
}

void LumoAppBase::UpdateFrames()
{
    mUpdateCount++;
    if (!mMinimized)
        mWidgetManager->UpdateFrame();
    if (mMusicInterface)
        mMusicInterface->Update();
    PurgeSharedImages();
}

void LumoAppBase::UpdateFraction(float fraction)
{
    if (mVSyncUpdates && !mMinimized)
        mWidgetManager->UpdateFrameF(fraction);
}

bool LumoAppBase::DrawDirtyStuff()
{
    SectionGuard section("LumoAppBase::DrawDirtyStuff");
    if (gRedrawFailed) {
        Redraw(nullptr);
        mUpdatePendingDraw = false;
        mLastDrawEmpty = true;
        return false;
    }

    PrepareOverlays();

    DWORD now = timeGetTime();
    if (now - mLastScreenSaverCheck > 1000) {
        mLastScreenSaverCheck = now;
        CheckScreenSaverTimeout(now);
    }
    if (gScreenSaverIdle || mNoDrawing) {
        mUpdatePendingDraw = false;
        mLastDrawEmpty = true;
        return false;
    }

    mInDrawScreen = true;
    if (!Is3DEnabled())
        SetUse3D(true, true);
    bool drew = Is3DEnabled() ? mWidgetManager->DrawScreen() : false;
    mInDrawScreen = false;
    if (drew) {
        mUnpresentedParts.insert(mUnpresentedParts.end(), mWidgetManager->mDrawnAreas.begin(),
                                 mWidgetManager->mDrawnAreas.end());
        // Passes held back one after the other: their parts go as one.
        if (mUnpresentedParts.size() > WidgetManager::kMaxAreas) {
            Rect all = mUnpresentedParts[0];
            for (const Rect& part : mUnpresentedParts)
                all = Rect::Union(all, part);
            mUnpresentedParts.assign(1, all);
        }
    }
    // What a pass held back earlier is owed to the window as if drawn now.
    const bool owed = !mUnpresentedParts.empty();

    if ((int32_t)(now - mNextDrawTime.load()) < 0) {
        mUpdatePendingDraw = false;
        mLastDrawEmpty = true;
        return false;
    }
    const bool drewWhole = drew && mWidgetManager->mDrawnAreas.size() == 1 && mWidgetManager->mScreenImage &&
                           mWidgetManager->mDrawnAreas[0] == Rect(0, 0, mWidgetManager->mScreenImage->mWidth,
                                                                  mWidgetManager->mScreenImage->mHeight);
    if (!(owed || timeGetTime() - mLastPresentTime >= 1000 || mCursorImageChanged)) {
        mUpdatePendingDraw = false;
        mLastDrawEmpty = true;
        if (mRedrawCheck && !mShowOverlay)
            mRedrawCheck->AfterPass(false);
        return false;
    }

    mDrawCount++;
    mLastDrawEmpty = false;
    mDrawTimeTotal += (int32_t)(timeGetTime() - now);
    DrawOverlays();

    if (mWaitForVSync && mWindowFramed && mWindowedFrameWait && mDDInterface) {
        DWORD since = timeGetTime() - mLastPresentTime;
        if (since < (DWORD)mDDInterface->mFrameTime)
            Sleep((DWORD)mDDInterface->mFrameTime - since);
    } else if (!mWindowFramed && VSyncTimingOn() && mDDInterface && mDDInterface->mDD) {
        // Full screen, one period per present: the present must come once a
        // refresh, and ours shows the frame at once, so the pass waits for the
        // refresh itself. A display that cannot wait leaves the pacing to the
        // rate check.
        mDDInterface->mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    }

    DWORD presentStart = timeGetTime();
    mLastPresentTime = presentStart;
    // The window is handed what the pass drew (and what earlier passes drew
    // but could not present); the overlays, a new cursor picture and the
    // once-a-second present take the whole screen.
    const bool partial = owed && !mShowOverlay && !mCursorImageChanged;
    Rect drawn;
    for (size_t i = 0; i < mUnpresentedParts.size(); i++)
        drawn = i == 0 ? mUnpresentedParts[i] : Rect::Union(drawn, mUnpresentedParts[i]);
    mRedrawParts = partial ? mUnpresentedParts : std::vector<Rect>();
    Redraw(partial ? &drawn : nullptr);
    mRedrawParts.clear();
    mUnpresentedParts.clear();
    AccumulateUpdateTime();
    DWORD after = timeGetTime();
    mPresentTimeTotal += (int32_t)(after - presentStart);
    if (mLoadingThreadStarted && !mLoadingThreadDone) {
        int32_t pass = (int32_t)(after - now);
        DWORD next = mNextDrawTime.load() + (DWORD)(std::max(pass, 15) + 35);
        mNextDrawTime = (int32_t)(next - after) < 0 ? after : next;
    } else {
        mNextDrawTime = after;
    }
    mUpdatePendingDraw = false;
    mCursorImageChanged = false;
    if (mRedrawCheck && !mShowOverlay)
        mRedrawCheck->AfterPass(drewWhole);
    return true;
}

void LumoAppBase::Redraw(Rect* area)
{
    SectionGuard section("LumoAppBase::Redraw");
    if (mInDrawScreen || mShutdown || gScreenSaverIdle || !mDDInterface)
        return;
    if (mDDInterface->Redraw(area, area && !mRedrawParts.empty() ? &mRedrawParts : nullptr)) {
        if (mRedrawCheck)
            mRedrawCheck->Presented(area, mRedrawParts);
        if (gRedrawFailed) {
            gRedrawFailed = false;
            mLastRedrawRetry = 0;
        }
        return;
    }

    gHardwareAccelFailed = false;
    gRedrawFailed = true;
    if (mRedrawCheck)
        mRedrawCheck->Forget();
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    GetWindowPlacement(mHWnd, &placement);
    DWORD now = GetTickCount();
    bool retry = (mActive || (now - mLastRedrawRetry > 1000 && mWindowFramed)) &&
                 placement.showCmd != SW_SHOWMINIMIZED && !mMinimized;
    if (!retry)
        return;
    mLastRedrawRetry = now;
    mWidgetManager->mScreenImage = nullptr;

    if (mWindowed && (mWidth >= GetSystemMetrics(SM_CXFULLSCREEN) || mHeight >= GetSystemMetrics(SM_CYFULLSCREEN))) {
        if (mFullScreenFailed) {
            ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            Shutdown();
        } else {
            mForcedFullScreen = true;
            ChangeScreenMode(false);
        }
        return;
    }

    int32_t result = InitDisplay();
    if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mWindowed) {
        if (mActive) {
            ChangeScreenMode(false);
            mForcedFullScreen = true;
        }
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        SetUse3D(false, true);
    } else if (result == 0) {
        RefreshImages();
        mWidgetManager->mScreenImage = mDDInterface->mScreenImage;
        mWidgetManager->MarkAllDirty();
    }
}

void LumoAppBase::DeleteWidgetLater(Widget* widget)
{
    mWidgetsToDelete.push_back(std::make_pair(mStepDepth, widget));
}

void LumoAppBase::ProcessDeferredDeletes()
{
    for (auto it = mWidgetsToDelete.begin(); it != mWidgetsToDelete.end();) {
        if (it->first < mStepDepth) {
            ++it;
            continue;
        }
        Widget* widget = it->second;
        it = mWidgetsToDelete.erase(it);
        delete widget;
    }
}

} // namespace Lumo
