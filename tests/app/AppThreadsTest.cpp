#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Lumo;

namespace {

class LoadingApp : public CountingApp {
public:
    std::atomic<int> mBodyRuns{0};
    std::atomic<DWORD> mBodyThread{0};
    int mLoadedValue = 0; // written by the loading thread, read on the main thread after the hand-over
    void LoadingThreadBody() override
    {
        mBodyThread = GetCurrentThreadId();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mLoadedValue = 42;
        mBodyRuns++;
    }
};

} // namespace

TEST(AppThreadsTest, LoadingFinishedRunsOnceOnTheMainThreadInsideAnUpdate)
{
    ScopedManualClock clock(100000);
    LoadingApp app;
    app.PrepareLoop();
    app.mLoadingCompleted = false;
    app.StartLoadingThread();
    app.StartLoadingThread(); // once only
    EXPECT_TRUE(app.mLoadingYield);
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);
    for (int i = 0; i < 200000 && !app.mLoadingCompleted; i++)
        app.RunAppStep(nullptr);
    ASSERT_TRUE(app.mLoadingCompleted);
    for (int i = 0; i < 100; i++)
        app.RunAppStep(nullptr);
    EXPECT_EQ(app.mBodyRuns, 1);
    EXPECT_EQ(app.mLoadingFinishedCalls, 1);
    EXPECT_EQ(app.mLoadingFinishedThread, GetCurrentThreadId());
    EXPECT_NE(app.mBodyThread.load(), GetCurrentThreadId());
    EXPECT_EQ(app.mLoadedValue, 42);
    EXPECT_FALSE(app.mLoadingYield);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
}

TEST(AppThreadsTest, EmptyLoadingBodyCompletesOnTheNextUpdate)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    app.mLoadingCompleted = false;
    app.StartLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_EQ(app.mLoadingFinishedCalls, 0);
    int updates = app.mUpdates;
    for (int i = 0; i < 1000 && app.mUpdates == updates; i++)
        app.RunAppStep(nullptr);
    EXPECT_EQ(app.mLoadingFinishedCalls, 1);
    EXPECT_TRUE(app.mLoadingCompleted);
}

TEST(AppThreadsTest, CursorThreadRunsUntilShutdownWaitsForIt)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    app.mDemoPlaying = true; // the drawn cursor follows the replayed pointer
    app.mDemoMouseX = 33;
    app.mDemoMouseY = 44;
    app.StartCursorThread();
    EXPECT_TRUE(app.mCursorThreadRunning);
    // The thread stores the pointer for the next present (or draws it itself).
    for (int i = 0; i < 2000 && app.mDDInterface->mNextCursorX != 33; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(app.mDDInterface->mNextCursorX, 33);
    EXPECT_EQ(app.mDDInterface->mNextCursorY, 44);
    for (int i = 0; i < 20; i++)
        app.RunAppStep(nullptr); // the loop draws meanwhile
    app.mDemoPlaying = false;
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
}
