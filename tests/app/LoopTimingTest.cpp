// The main loop's timing rules, each pinned on the manual clock: the loading
// yield and its cap, the draw throttle while loading, the vertical-sync
// threshold and subtraction, the rate check's bound, the redraw retry throttle
// and the redraws during a demo jump.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Each update takes mWorkMs of the clock, as a busy game's would.
class WorkingApp : public CountingApp {
public:
    DWORD mWorkMs = 0;
    void UpdateFrames() override
    {
        CountingApp::UpdateFrames();
        if (mWorkMs)
            ClockAdvance(mWorkMs);
    }
};

// A widget that changes every update, so that every draw pass draws.
class AlwaysDirty : public Widget {
public:
    void Update() override { MarkDirty(); }
};

class LoopTimingTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    WorkingApp mApp;
    void SetUp() override { mApp.PrepareLoop(); }

    // The clock time the next step that runs an update takes in all.
    DWORD StepWithAnUpdate()
    {
        for (int i = 0; i < 1000; i++) {
            int updates = mApp.mUpdates;
            DWORD before = timeGetTime();
            mApp.RunAppStep(nullptr);
            if (mApp.mUpdates != updates)
                return timeGetTime() - before;
        }
        ADD_FAILURE() << "no update ran";
        return 0;
    }
    // A pass that ends a rate check period that took `took` ms, then updates.
    void EndRateCheckPeriod(DWORD took)
    {
        mApp.mStepPhase = 1;
        mApp.mPassesSinceUpdate = 0;
        mApp.mUpdatesSinceRateCheck = 99;
        mApp.mLastRateCheckTime = timeGetTime() - took;
        mApp.mElapsedMs = 50;
        mApp.mLastElapsedTime = timeGetTime();
        mApp.Process(true);
        EXPECT_EQ(mApp.mUpdatesSinceRateCheck, 0) << took;
    }
    // Vertical-sync timing on: full screen, 100 Hz (a period of 10 ms).
    void UseVerticalSync()
    {
        mApp.mVSyncUpdates = true;
        mApp.mRefreshRate = 100;
        mApp.mWindowFramed = false;
        mApp.mLastDrawEmpty = false;
    }
};

} // namespace

// While loading, the main thread leaves the loading thread twice the time a
// pass worked, at most 250 ms.
TEST_F(LoopTimingTest, TheLoadingYieldIsTwiceTheWorkAtMostAQuarterSecond)
{
    mApp.mLoadingYield = true;
    struct Row {
        DWORD work;
        DWORD yield;
    } rows[] = {{20, 40}, {100, 200}, {125, 250}, {200, 250}};
    for (const Row& row : rows) {
        mApp.mWorkMs = row.work;
        EXPECT_EQ(StepWithAnUpdate(), row.work + row.yield) << row.work;
    }
}

// While the loading thread runs, a present puts the next one at least 50 ms
// (15 ms of pass time and 35 more) after the last; afterwards at once.
TEST_F(LoopTimingTest, DrawingIsThrottledWhileTheLoadingThreadRuns)
{
    AlwaysDirty widget;
    widget.Resize(0, 0, 10, 10);
    mApp.mWidgetManager->AddWidget(&widget);
    mApp.mLoadingThreadStarted = true;
    mApp.mLoadingThreadDone = false;
    // The fake loading thread ends however the test does: the application's
    // destructor waits for it, and the widget leaves the tree before it dies.
    struct Ending {
        WorkingApp& app;
        Widget& widget;
        ~Ending()
        {
            app.mLoadingThreadDone = true;
            app.mWidgetManager->RemoveWidget(&widget);
        }
    } ending{mApp, widget};
    DWORD start = timeGetTime();
    mApp.mNextDrawTime = start;
    widget.MarkDirty();
    ASSERT_TRUE(mApp.DrawDirtyStuff());
    EXPECT_EQ(mApp.mNextDrawTime.load(), start + 50);
    ClockAdvance(49);
    widget.MarkDirty();
    EXPECT_FALSE(mApp.DrawDirtyStuff());
    ClockAdvance(1);
    widget.MarkDirty();
    EXPECT_TRUE(mApp.DrawDirtyStuff());
    EXPECT_EQ(mApp.mNextDrawTime.load(), start + 100);

    mApp.mLoadingThreadDone = true;
    ClockAdvance(50);
    widget.MarkDirty();
    EXPECT_TRUE(mApp.DrawDirtyStuff());
    EXPECT_EQ(mApp.mNextDrawTime.load(), timeGetTime());
}

// Under vertical-sync timing an update waits for a draw only while less than
// three quarters of a period (in whole ms) has gone; after the update's
// catch-up the period and 0.2 ms more are taken off, never below 0.
TEST_F(LoopTimingTest, VerticalSyncThresholdAndSubtraction)
{
    UseVerticalSync();
    struct Row {
        double elapsed;
        bool updates;
    } rows[] = {{6.9, false}, {7.0, true}, {9.5, true}};
    for (const Row& row : rows) {
        int updates = mApp.mUpdates;
        mApp.mLastDrawEmpty = false; // a pass that drew nothing turns the timing off
        mApp.mStepPhase = 1;
        mApp.mPassesSinceUpdate = 0;
        mApp.mUpdatePendingDraw = true;
        mApp.mElapsedMs = row.elapsed;
        mApp.Process(true);
        EXPECT_EQ(mApp.mUpdates != updates, row.updates) << row.elapsed;
    }

    struct After {
        bool vsync;
        double elapsed;
        double left;
    } afters[] = {
        {true, 15.0, 15.0 - 10.0 - (double)0.2f},
        {true, 10.1, 0.0},
        {false, 15.0, 5.0},
        {false, 4.0, -6.0},
    };
    for (const After& after : afters) {
        mApp.mWindowFramed = !after.vsync;
        mApp.mLastDrawEmpty = false;
        mApp.mStepPhase = 2;
        mApp.mElapsedMs = after.elapsed;
        mApp.mLastElapsedTime = timeGetTime();
        mApp.Process(true);
        EXPECT_DOUBLE_EQ(mApp.mElapsedMs, after.left) << after.vsync << " " << after.elapsed;
    }
}

// Updates timed by the refresh follow the playback speed (the speed keys,
// slow motion): at 100 Hz a quarter speed waits 30 ms of a 40 ms period
// before an update, one and a half speed 5 ms of a 6.7 ms period.
TEST_F(LoopTimingTest, RefreshTimedUpdatesFollowThePlaybackSpeed)
{
    UseVerticalSync();
    struct Row {
        double speed;
        double elapsed;
        bool updates;
    } rows[] = {{0.25, 20.0, false}, {0.25, 31.0, true}, {1.5, 3.0, false}, {1.5, 6.0, true}, {1.0, 6.0, false}};
    for (const Row& row : rows) {
        mApp.mSpeed = row.speed;
        int updates = mApp.mUpdates;
        mApp.mLastDrawEmpty = false;
        mApp.mStepPhase = 1;
        mApp.mPassesSinceUpdate = 0;
        mApp.mUpdatePendingDraw = true;
        mApp.mElapsedMs = row.elapsed;
        mApp.Process(true);
        EXPECT_EQ(mApp.mUpdates != updates, row.updates) << row.speed << " " << row.elapsed;
    }
}

// A check period (100 updates at 10 ms) that took 800 ms or less counts as
// fast; three in a row turn vertical-sync timing off. 801 ms starts the count again.
TEST_F(LoopTimingTest, TheRateCheckCountsPeriodsOfAtMost800Ms)
{
    auto check = [this](DWORD took) { EndRateCheckPeriod(took); };
    check(800);
    check(800);
    EXPECT_EQ(mApp.mFastSeconds, 2);
    check(801);
    EXPECT_EQ(mApp.mFastSeconds, 0);
    check(500);
    check(500);
    EXPECT_FALSE(mApp.mVSyncUnreliable);
    check(500);
    EXPECT_TRUE(mApp.mVSyncUnreliable);
}

// At a 60 Hz refresh a period is worth 1.67 updates, so a check's 100 periods
// are too fast at 1,333 ms or less (166 updates a second or more passed the
// 800 ms bound of periods of one update).
TEST_F(LoopTimingTest, TheRateCheckCountsUpdatesOfLongerPeriods)
{
    mApp.mVSyncUpdates = true;
    mApp.mRefreshRate = 60;
    auto fastAfter = [this](DWORD took) {
        mApp.mFastSeconds = 0;
        EndRateCheckPeriod(took);
        return mApp.mFastSeconds == 1;
    };
    EXPECT_TRUE(fastAfter(900));
    EXPECT_TRUE(fastAfter(1333));
    EXPECT_FALSE(fastAfter(1334));
    EXPECT_FALSE(fastAfter(1667));
}

// A failed present makes the display again at once while the program is
// active; an inactive framed window tries again only after more than a second.
TEST_F(LoopTimingTest, AFailedPresentIsRetriedAtMostOnceASecondWhenInactive)
{
    mApp.mActive = false;
    mApp.mWindowFramed = true;
    auto failedPresent = [this] {
        mApp.mDDInterface->mInitialized = false; // the next present fails
        mApp.Redraw(nullptr);
        return mApp.mDisplayInits.size();
    };
    mApp.mDisplayInits.clear();
    EXPECT_EQ(failedPresent(), 1u);
    ClockAdvance(1000);
    EXPECT_EQ(failedPresent(), 1u);
    ClockAdvance(1);
    EXPECT_EQ(failedPresent(), 2u);
    mApp.mActive = true;
    EXPECT_EQ(failedPresent(), 3u);
    mApp.Redraw(nullptr); // a good present clears the failure
    EXPECT_FALSE(gRedrawFailed);
}

// A demo jump replays as fast as it can and draws about once a second of the
// clock, not every update.
TEST_F(LoopTimingTest, ADemoJumpDrawsOnceASecond)
{
    for (int update = 0; update < 6000; update += 10) {
        mApp.mDemoStream.WriteNumBits(10, 4);
        mApp.mDemoStream.WriteNumBits(0, 1);
        mApp.mDemoStream.WriteNumBits(DEMO_PADDING, 5);
    }
    mApp.mDemoStream.RewindRead();
    mApp.mDemoPlaying = true;
    mApp.mDemoLength = 6000;
    mApp.mDemoLoadingDone = true;
    mApp.mWorkMs = 1; // each replayed update takes a millisecond
    mApp.mDemoJumpTarget = 5000;
    int draws = mApp.mDrawPasses;
    for (int i = 0; i < 100000 && mApp.mUpdateCount < 5000; i++)
        mApp.RunAppStep(nullptr);
    ASSERT_EQ(mApp.mUpdateCount, 5000);
    EXPECT_NEAR(mApp.mDrawPasses - draws, 5, 1);
}
