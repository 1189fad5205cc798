// An application object for the frame tests: counts its hooks and runs on the
// manual clock with a memory display, without Init (no window, no folders).
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/clock.h"
#include "widgets/WidgetManager.h"

#include <string>
#include <vector>

class CountingApp : public Lumo::LumoAppBase {
public:
    int mUpdates = 0;
    int mDrawPasses = 0;
    int mSaves = 0;
    int mLoadingFinishedCalls = 0;
    DWORD mLoadingFinishedThread = 0;
    int mScreenModeChanges = 0;
    int mNotifications = 0;
    std::string mDisplayInits; // '3' for each display start with 3D on, 'D' without
    std::vector<float> mFractions;
    std::string mTrace; // 'U' per update, 'D' per draw pass

    void UpdateFrames() override
    {
        mUpdates++;
        mTrace += 'U';
        LumoAppBase::UpdateFrames();
    }
    bool DrawDirtyStuff() override
    {
        mDrawPasses++;
        mTrace += 'D';
        return LumoAppBase::DrawDirtyStuff();
    }
    void UpdateFraction(float fraction) override
    {
        mFractions.push_back(fraction);
        LumoAppBase::UpdateFraction(fraction);
    }
    void SaveSettings() override { mSaves++; }
    // Tests keep their working folder.
    bool HandleChangeDir(const char*) override { return true; }
    void LoadingFinished() override
    {
        mLoadingFinishedCalls++;
        mLoadingFinishedThread = GetCurrentThreadId();
    }
    void DDInterfaceInitStarting() override { mDisplayInits += Is3DEnabled() ? '3' : 'D'; }
    void HandleNotifyMessage(int type, int param) override
    {
        mNotifications++;
        LumoAppBase::HandleNotifyMessage(type, param);
    }
    void ChangeScreenMode(bool windowed) override
    {
        mScreenModeChanges++;
        mWindowed = windowed;
    }

    // The state Init and Start would leave for the loop, without a window.
    void PrepareLoop()
    {
        mMainThreadId = GetCurrentThreadId();
        mDDInterface = new Lumo::DDInterface(this);
        mDDInterface->Init(nullptr, true);
        mDDInterface->mIs3D = true;
        mWidgetManager->mScreenImage = mDDInterface->mScreenImage;
        mLoadingCompleted = true;
        mRunning = true;
        ResetUpdateClock();
    }

    // Runs loop steps until the clock has moved by ms.
    void RunFor(DWORD ms)
    {
        DWORD start = timeGetTime();
        int guard = 0;
        while (timeGetTime() - start < ms && guard++ < 1000000)
            RunAppStep(nullptr);
    }
};
