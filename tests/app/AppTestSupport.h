// An application object for the frame tests: counts its hooks and runs on the
// manual clock with a memory display, without Init (no window, no folders); and
// a fixture that runs one through Init on a made main window.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/system/clock.h"
#include "platform/user/input_inject.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// An application of type App started by Init on a made main window (window and
// DirectDraw stand-ins, headless), running and active. Private runtime and data
// folders keep the instance lock and broadcasts in this run; a quit is recorded
// in sQuitCode instead of ending the process.
template <class App>
class MadeWindowAppTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    TempDir mRuntime;
    TempDir mData;
    ScopedEnv mEnv;
    App mApp;
    static int sQuitCode;
    static void RecordQuit(int code) { sQuitCode = code; }

    // Called once the user state is reset, before Init.
    virtual void PrepareDesktop() {}
    // Called once the user state is reset again, after the test.
    virtual void ClearDesktop() {}

    // Starts the application under the product name (the process id appended).
    void StartApp(const std::string& product)
    {
        chmod(mRuntime.Path().c_str(), 0700);
        mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
        mEnv.Set("XDG_DATA_HOME", mData.Path());
        ResetUserStateForTests();
        PrepareDesktop();
        sQuitCode = -1;
        Lumo::SetQuitProcessHandler(RecordQuit);
        mApp.mProductName = product + std::to_string(getpid());
        mApp.mCommandLineRead = true;
        mApp.mNoSound = true;
        mApp.Init();
        ASSERT_EQ(sQuitCode, -1);
        ASSERT_NE(mApp.mHWnd, nullptr);
        mApp.mRunning = true;
        mApp.mLoadingCompleted = true;
        mApp.mActive = true;
    }
    void TearDown() override
    {
        Lumo::SetQuitProcessHandler(nullptr);
        ResetUserStateForTests();
        ClearDesktop();
        mEnv.Restore();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; i++)
            mApp.RunAppStep(nullptr);
    }
};

template <class App>
int MadeWindowAppTest<App>::sQuitCode = -1;
