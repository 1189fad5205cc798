#include "AppTestSupport.h"

#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Lumo;

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    CountingApp mApp;
    void SetUp() override { mApp.PrepareLoop(); }
};

// A widget that reports its deletion.
class DeletionProbe : public Widget {
public:
    bool* mDeleted;
    explicit DeletionProbe(bool* deleted) : mDeleted(deleted) {}
    ~DeletionProbe() override { *mDeleted = true; }
};

// A widget that changes every update, so that every draw pass draws.
class DirtyEveryUpdate : public Widget {
public:
    void Update() override { MarkDirty(); }
};

int LongestRunOfUpdates(const std::string& trace)
{
    int longest = 0;
    int run = 0;
    for (char c : trace) {
        run = c == 'U' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

TEST_F(MainLoopTest, HundredUpdatesPerSecondAndSleepsBetween)
{
    mApp.RunFor(100); // settle
    int before = mApp.mUpdates;
    int sleepsBefore = mApp.mSleepCount;
    mApp.RunFor(1000);
    EXPECT_NEAR(mApp.mUpdates - before, 100, 1);
    EXPECT_GE(mApp.mSleepCount - sleepsBefore, 90); // the rest of each period is slept
}

// In a window, with something changing on every update, a pass that draws
// sleeps on to the next update itself: the messages are pumped once before
// each update and once before each draw, not once more for a pass that only
// sleeps. With and without the wait for the frame time before a present.
TEST_F(MainLoopTest, AWindowAtRestPumpsOnceBeforeEachUpdateAndEachDraw)
{
    DirtyEveryUpdate widget;
    widget.Resize(0, 0, 10, 10);
    mApp.mWidgetManager->AddWidget(&widget);
    for (bool frameWait : {false, true}) {
        mApp.mWaitForVSync = frameWait;
        mApp.RunFor(100);
        const int updates = mApp.mUpdates, draws = mApp.mDrawPasses, presents = mApp.mDrawCount;
        int pumps = 0;
        const DWORD start = timeGetTime();
        while (timeGetTime() - start < 1000) {
            if (mApp.mStepPhase == 0 || mApp.mStepPhase == 3)
                pumps++;
            mApp.RunAppStep(nullptr);
        }
        const int drawn = mApp.mDrawPasses - draws;
        EXPECT_NEAR(mApp.mUpdates - updates, 100, 1) << frameWait;
        EXPECT_NEAR(mApp.mDrawCount - presents, frameWait ? 1000 / mApp.mDDInterface->mFrameTime : 100, 2)
            << frameWait;
        EXPECT_LE(pumps, mApp.mUpdates - updates + drawn + 1) << frameWait;
    }
    mApp.mWidgetManager->RemoveWidget(&widget);
}

TEST_F(MainLoopTest, StallIsCaughtUpWithAtMostTwentyUpdates)
{
    mApp.RunFor(100);
    ClockAdvance(1000); // the machine stalled for a second
    int before = mApp.mUpdates;
    int sleeps = mApp.mSleepCount;
    // Catch-up runs without sleeping; count the updates until the loop sleeps again.
    for (int i = 0; i < 1000 && mApp.mSleepCount == sleeps; i++)
        mApp.RunAppStep(nullptr);
    int caughtUp = mApp.mUpdates - before;
    EXPECT_LE(caughtUp, 20);
    EXPECT_GE(caughtUp, 19);
    // And drawing was not starved meanwhile: at least one draw every ten updates.
    EXPECT_LE(LongestRunOfUpdates(mApp.mTrace), 10);
}

// While updates are owed, the tenth pass without a draw draws (ten passes
// times the speed): nine updates at most in a row at speed 1, nineteen at 2.
TEST_F(MainLoopTest, ATenthPassWithoutADrawDraws)
{
    for (double speed : {1.0, 2.0}) {
        mApp.mSpeed = speed;
        mApp.RunFor(100);
        ClockAdvance(1000);
        mApp.mTrace.clear();
        const int sleeps = mApp.mSleepCount;
        for (int i = 0; i < 1000 && mApp.mSleepCount == sleeps; i++)
            mApp.RunAppStep(nullptr);
        EXPECT_EQ(LongestRunOfUpdates(mApp.mTrace), (int)(speed * 10) - 1) << speed;
    }
}

TEST_F(MainLoopTest, SpeedZeroRunsNothingButStillDispatchesInput)
{
    mApp.mSpeed = 0;
    mApp.WindowProc(nullptr, WM_KEYDOWN, 'A', 0);
    for (int i = 0; i < 50; i++)
        mApp.RunAppStep(nullptr);
    EXPECT_EQ(mApp.mUpdates, 0);
    EXPECT_EQ(mApp.mDrawPasses, 0);
    EXPECT_TRUE(mApp.mWidgetManager->mKeyDown['A']);
}

TEST_F(MainLoopTest, SpeedTwoRunsTwoHundredUpdatesAndDrawsAtLeastEveryTwenty)
{
    mApp.mSpeed = 2;
    mApp.RunFor(100);
    int before = mApp.mUpdates;
    mApp.RunFor(1000);
    EXPECT_NEAR(mApp.mUpdates - before, 200, 1);
    ClockAdvance(1000);
    mApp.mTrace.clear();
    mApp.RunFor(100);
    EXPECT_LE(LongestRunOfUpdates(mApp.mTrace), 20);
    EXPECT_GT(LongestRunOfUpdates(mApp.mTrace), 10);
}

TEST_F(MainLoopTest, SixtyHertzVerticalSyncAccountsFractionalUpdates)
{
    mApp.mVSyncUpdates = true;
    mApp.mRefreshRate = 60;
    // A period of 16.67 ms leaves passes with less than a whole millisecond to
    // sleep, which spin; each such pass is given 1 ms of time here.
    auto step = [this] {
        DWORD clock = timeGetTime();
        int updates = mApp.mUpdates;
        mApp.RunAppStep(nullptr);
        if (timeGetTime() == clock && mApp.mUpdates == updates)
            ClockAdvance(1);
    };
    for (DWORD start = timeGetTime(); timeGetTime() - start < 200;)
        step();
    // Steady state: count updates between period ends (each period ends with UpdateFraction).
    for (int i = 0; i < 100000 && mApp.mFractions.empty(); i++)
        step();
    mApp.mFractions.clear();
    int before = mApp.mUpdates;
    for (int i = 0; i < 100000 && mApp.mFractions.size() < 3; i++)
        step();
    ASSERT_EQ(mApp.mFractions.size(), 3u);
    EXPECT_EQ(mApp.mUpdates - before, 5);
    for (float f : mApp.mFractions)
        EXPECT_FLOAT_EQ(f, 1000.0f / 600.0f);
    // Over a second the refresh-timed updates still come to the fixed rate.
    before = mApp.mUpdates;
    for (DWORD start = timeGetTime(); timeGetTime() - start < 1200;)
        step();
    EXPECT_NEAR(mApp.mUpdates - before, 120, 2);
}

TEST_F(MainLoopTest, FastPresentsSwitchVerticalSyncTimingOffForGood)
{
    // A full-screen display whose presents do not wait for the refresh, and
    // whose vertical blank never comes: with vertical-sync timing every drawn
    // frame allows the next update at once.
    DDrawTestFail("WaitForVerticalBlank", DDERR_UNSUPPORTED, 1, -1);
    struct BlankBack {
        ~BlankBack() { DDrawTestFail("WaitForVerticalBlank", DD_OK, 1, 0); }
    } blankBack;
    DirtyEveryUpdate widget;
    widget.Resize(0, 0, 10, 10);
    mApp.mWidgetManager->AddWidget(&widget);
    mApp.mWindowFramed = false;
    mApp.mVSyncUpdates = true;
    mApp.mRefreshRate = 100;
    for (int i = 0; i < 5000 && !mApp.mVSyncUnreliable; i++)
        mApp.RunAppStep(nullptr);
    EXPECT_TRUE(mApp.mVSyncUnreliable);
    EXPECT_GE(mApp.mUpdates, 300);
    mApp.mWidgetManager->RemoveWidget(&widget);
}

TEST_F(MainLoopTest, RateCheckAtRealSpeedKeepsVerticalSync)
{
    mApp.RunFor(5000);
    EXPECT_FALSE(mApp.mVSyncUnreliable);
    EXPECT_EQ(mApp.mFastSeconds, 0);
}

TEST_F(MainLoopTest, NestedStepsDeleteWidgetsOnlyAtTheirDepth)
{
    bool outerDeleted = false;
    bool innerDeleted = false;
    mApp.mStepDepth = 1; // inside an outer step, as a dialog's button handler would be
    mApp.DeleteWidgetLater(new DeletionProbe(&outerDeleted));
    // A modal wait inside that step: nested steps run at depth 2.
    for (int i = 0; i < 30; i++) {
        if (i == 5)
            mApp.mStepDepth++, mApp.DeleteWidgetLater(new DeletionProbe(&innerDeleted)), mApp.mStepDepth--;
        ASSERT_TRUE(mApp.RunAppStep(nullptr));
    }
    EXPECT_TRUE(innerDeleted);
    EXPECT_FALSE(outerDeleted); // the wait has not returned yet
    mApp.ProcessDeferredDeletes(); // back at the outer step's depth
    EXPECT_TRUE(outerDeleted);
    mApp.mStepDepth = 0;
}

TEST_F(MainLoopTest, ShutdownEndsNestedLoopsUntilTheMainLoopTurns)
{
    mApp.Shutdown();
    EXPECT_FALSE(mApp.RunAppStep(nullptr));
    EXPECT_FALSE(mApp.RunUntilUpdated());
    mApp.RunMainLoop(); // returns at once: shut down
}

TEST_F(MainLoopTest, ShutdownTwiceSavesOnce)
{
    mApp.mSettingsRead = true;
    mApp.Shutdown();
    mApp.Shutdown();
    EXPECT_EQ(mApp.mSaves, 1);
    EXPECT_TRUE(mApp.mShutdown);
}

TEST_F(MainLoopTest, ShutdownFromAnotherThreadIsCarriedOutByTheLoop)
{
    mApp.mSettingsRead = true;
    std::thread other([this] { mApp.Shutdown(); });
    other.join();
    EXPECT_FALSE(mApp.mShutdown);
    EXPECT_TRUE(mApp.mShutdownRequested);
    EXPECT_EQ(mApp.mSaves, 0);
    mApp.RunMainLoop(); // ends once the loop has shut down
    EXPECT_TRUE(mApp.mShutdown);
    EXPECT_EQ(mApp.mSaves, 1);
}

TEST_F(MainLoopTest, FrameStepModeRunsOneStepThenFreezes)
{
    mApp.RunFor(100);
    mApp.mFrameStepMode = 1;
    int before = mApp.mUpdates;
    mApp.RunFor(1000);
    EXPECT_EQ(mApp.mUpdates - before, 1);
    EXPECT_EQ(mApp.mFrameStepMode, 2);
    mApp.mFrameStepMode = 0;
    mApp.ResetUpdateClock();
    mApp.RunFor(1000);
    EXPECT_NEAR(mApp.mUpdates - before - 1, 100, 1);
}

TEST_F(MainLoopTest, WithoutDirtyWidgetsTheScreenIsPresentedOncePerSecond)
{
    mApp.RunFor(100);
    int draws = mApp.mDrawCount;
    mApp.RunFor(3000);
    EXPECT_NEAR(mApp.mDrawCount - draws, 3, 1);
}

TEST_F(MainLoopTest, ThreeDOffIsAskedForAgainOnEveryDrawPass)
{
    // The Direct3D device cannot be made: every pass asks for 3D, fails and makes
    // the display again without it.
    struct ResetDevice {
        ~ResetDevice() { D3DStandInReset(); }
    } resetDevice;
    D3DStandInFail("CreateDevice", DDERR_SURFACELOST, 1, -1);
    mApp.mDDInterface->mIs3D = false;
    int draws = mApp.mDrawPasses;
    mApp.RunFor(50);
    int passes = mApp.mDrawPasses - draws;
    ASSERT_GT(passes, 1);
    std::string expected;
    for (int i = 0; i < passes; i++)
        expected += "3D";
    EXPECT_EQ(mApp.mDisplayInits, expected);
    EXPECT_FALSE(mApp.Is3DEnabled());
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, mApp.mDDInterface->GetScreenImage());
}

TEST_F(MainLoopTest, PausedPlaybackOnlyPumpsAndDeletes)
{
    mApp.mPaused = true;
    bool deleted = false;
    mApp.mStepDepth = 1; // asked for inside a step
    mApp.DeleteWidgetLater(new DeletionProbe(&deleted));
    mApp.mStepDepth = 0;
    for (int i = 0; i < 20; i++)
        mApp.RunAppStep(nullptr);
    EXPECT_EQ(mApp.mUpdates, 0);
    EXPECT_TRUE(deleted);
}
