// The game runs 100 updates a second of the clock whatever its presents cost,
// full screen (updates timed by the 60 Hz refresh) and in a window, on a quiet
// machine and on a busy one whose sleeps end late; and it presents at most once
// a refresh. On the manual clock, with a present stand-in that takes its cost
// from the clock.
#include "AppTestSupport.h"

#include "platform/video/ddraw.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <string>

using namespace Lumo;

namespace {

int sSpeedPresents = 0;
DWORD sSpeedPresentMs = 0;
void PresentTakingTime(const DDrawFrame&)
{
    sSpeedPresents++;
    ClockAdvance(sSpeedPresentMs);
}

// Something on the screen that moves every update, so that every pass draws.
class MovingSpot : public Widget {
public:
    void Update() override { MarkDirty(); }
    void Draw(Graphics*) override {}
};

class SpeedApp : public CountingApp {
public:
    void ChangeScreenMode(bool windowed) override { LumoAppBase::ChangeScreenMode(windowed); }
};

// What a stretch of the loop did.
struct LoopSpan {
    int updates = 0;
    int presents = 0;
    DWORD ms = 0; // clock time the stretch took
};

class SpeedFixture : public MadeWindowAppTest<SpeedApp> {
protected:
    MovingSpot mSpot;
    void PrepareDesktop() override
    {
        DDrawTestReset();
        SetHeadlessDesktop(1024, 768); // refresh 60 Hz
    }
    void ClearDesktop() override
    {
        DDrawTestReset();
        SetHeadlessDesktop(0, 0);
    }
    void TearDown() override
    {
        mApp.mWidgetManager->RemoveWidget(&mSpot);
        DDrawSetPresenter(nullptr);
        MadeWindowAppTest::TearDown();
    }
    // The game's timing settings (updates by the refresh, vertical sync
    // wanted), full screen or in a window, something moving.
    void StartMoving(bool windowed, DWORD presentMs)
    {
        StartApp("LumoLoopSpeed");
        ASSERT_FALSE(HasFatalFailure());
        mApp.mVSyncUpdates = true;
        mApp.mWaitForVSync = true;
        mApp.ChangeScreenMode(windowed);
        ASSERT_EQ(mApp.mWindowFramed, windowed);
        ASSERT_EQ(mApp.mRefreshRate, 60);
        mSpot.Resize(10, 10, 20, 20);
        mApp.mWidgetManager->AddWidget(&mSpot);
        sSpeedPresents = 0;
        sSpeedPresentMs = presentMs;
        DDrawSetPresenter(PresentTakingTime);
        mApp.ResetUpdateClock();
    }
    LoopSpan Run(DWORD ms)
    {
        LoopSpan span;
        const int updates = mApp.mUpdates;
        const int presents = sSpeedPresents;
        const DWORD start = timeGetTime();
        mApp.RunFor(ms);
        span.updates = mApp.mUpdates - updates;
        span.presents = sSpeedPresents - presents;
        span.ms = timeGetTime() - start;
        return span;
    }
};

struct SpeedCase {
    const char* name;
    bool windowed;
    DWORD presentMs;
    DWORD sleepsLateMs; // a busy machine
    int fewestPresents; // a second
};

const SpeedCase kSpeedCases[] = {
    {"FullScreenPresentAtOnce", false, 0, 0, 60},
    {"FullScreenPresentOf5Ms", false, 5, 0, 60},
    {"FullScreenPresentOf20Ms", false, 20, 0, 30}, // every other refresh
    {"FullScreenBusyPresentOf5Ms", false, 5, 4, 60},
    {"FullScreenVeryBusyPresentOf5Ms", false, 5, 15, 30},
    {"WindowPresentAtOnce", true, 0, 0, 60},
    {"WindowPresentOf5Ms", true, 5, 0, 60},
    {"WindowPresentOf20Ms", true, 20, 0, 50},
    {"WindowBusyPresentOf5Ms", true, 5, 4, 50},
    {"WindowVeryBusyPresentOf5Ms", true, 5, 15, 33},
};

class LoopSpeedTest : public SpeedFixture, public ::testing::WithParamInterface<SpeedCase> {};

} // namespace

// The loop runs 100 updates (10 ms each) a second of the clock, and shows at
// most 60 frames a second (one a refresh); full screen it stays timed by the
// refresh.
TEST_P(LoopSpeedTest, HundredUpdatesASecondAndAPresentARefreshAtMost)
{
    const SpeedCase& c = GetParam();
    StartMoving(c.windowed, c.presentMs);
    ClockSetSleepOvershoot(c.sleepsLateMs);
    Run(1000); // settled
    LoopSpan all;
    for (int second = 0; second < 5; second++) {
        SCOPED_TRACE(second);
        LoopSpan span = Run(1000);
        // A busy machine's last sleep may end past the second: its time counts.
        ASSERT_LT(span.ms, 1050u);
        EXPECT_LE(span.presents, 60);
        EXPECT_GE(span.presents, c.fewestPresents);
        all.updates += span.updates;
        all.ms += span.ms;
    }
    // The game's time keeps with the clock's, give or take a period's updates.
    EXPECT_NEAR(all.updates, all.ms / 10.0, 2.0) << all.ms << " ms";
    if (c.sleepsLateMs == 0) {
        EXPECT_EQ(all.ms, 5000u);
        EXPECT_EQ(all.updates, 500);
    }
    EXPECT_FALSE(mApp.mVSyncUnreliable);
}

INSTANTIATE_TEST_SUITE_P(Presents, LoopSpeedTest, ::testing::ValuesIn(kSpeedCases),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// Full screen the updates follow the refresh: five updates every three
// presents, each present ending a period of 1.67 updates, whatever a present
// costs below a frame.
TEST_F(SpeedFixture, FullScreenEachPresentEndsAPeriodOfTheRefresh)
{
    StartMoving(false, 9);
    Run(1000);
    mApp.mFractions.clear();
    const int updates = mApp.mUpdates;
    const int presents = sSpeedPresents;
    Run(600);
    EXPECT_EQ(sSpeedPresents - presents, 36);
    EXPECT_EQ(mApp.mFractions.size(), 36u);
    EXPECT_EQ(mApp.mUpdates - updates, 60);
    for (float f : mApp.mFractions)
        EXPECT_FLOAT_EQ(f, 1000.0f / 600.0f);
}

// A display whose vertical blank never comes: with presents of 9 ms the
// refresh-timed loop would run 187 updates a second; the rate check counts the
// updates of its periods, finds them too fast and times the loop by the clock.
TEST_F(SpeedFixture, WithoutAVerticalBlankTheRateCheckRestoresTheSpeed)
{
    StartMoving(false, 9);
    DDrawTestFail("WaitForVerticalBlank", DDERR_UNSUPPORTED, 1, -1);
    for (int second = 0; second < 4 && !mApp.mVSyncUnreliable; second++)
        Run(1000);
    EXPECT_TRUE(mApp.mVSyncUnreliable);
    LoopSpan span = Run(1000);
    EXPECT_EQ(span.ms, 1000u);
    EXPECT_EQ(span.updates, 100);
    EXPECT_LE(span.presents, 60);
}
