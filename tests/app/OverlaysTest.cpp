// Developer overlays: frame rate, pointer position and demo clock images, and the keys that switch them.
#include "app/LumoAppBase.h"

#include "app/LumoAppOverlayState.h"
#include "platform/system/clock.h"
#include "support/DDTestDisplay.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Drives the overlay drawing of an application on a test display and compares the texts kept in
// its OverlayState. Time moves only through ClockAdvance, so refresh moments can be hit to the
// millisecond. The draw calls create the state on first use, and so does switching the overlay on
// by key. The first two tests call the draw methods directly; the last goes through HandleDebugKey
// and PrepareOverlays, which picks the text by mOverlayMode.
struct OverlaysTest : testing::Test {
    ScopedManualClock clock;
    LumoTest::DDTestDisplay t{32};
    LumoAppBase app;
    void SetUp() override { app.mDDInterface = &t.display; }
    void TearDown() override
    {
        // The display belongs to t and app just borrows it, so the pointer is dropped before app
        // is destroyed.
        app.mDDInterface = nullptr;
    }
};

TEST_F(OverlaysTest, FrameRateStartsAtZeroAndIsRoundedOncePerSecond)
{
    app.RestartFrameRate();
    app.DrawFPS();
    ASSERT_NE(nullptr, app.mOverlayState);
    OverlayState& o = *app.mOverlayState;
    EXPECT_EQ("FPS: 0", o.statusText);
    ASSERT_TRUE(o.statusImage);
    EXPECT_EQ(50, o.statusImage->mWidth);
    EXPECT_EQ(o.fpsFont->GetHeight() + 4, o.statusImage->mHeight);
    EXPECT_TRUE(o.statusImage->mVolatile);

    // 60 frames in 1000 ms.
    for (int i = 0; i < 59; ++i) {
        ClockAdvance(16);
        app.DrawFPS();
    }
    EXPECT_EQ("FPS: 0", o.statusText);
    // 59 * 16 is 944 ms, so 56 ms complete the second. The very first DrawFPS is not among the 60
    // frames.
    ClockAdvance(1000 - 59 * 16);
    app.DrawFPS();
    EXPECT_EQ("FPS: 60", o.statusText);
    // 59 frames in 1010 ms: 58.4 + 0.5, cut.
    for (int i = 0; i < 58; ++i) {
        ClockAdvance(17);
        app.DrawFPS();
    }
    ClockAdvance(1010 - 58 * 17);
    app.DrawFPS();
    EXPECT_EQ("FPS: 58", o.statusText);
}

TEST_F(OverlaysTest, PointerPositionAndTheDemoClockAtDoubleSpeed)
{
    app.DrawMousePosition(12, 345);
    EXPECT_EQ("12,345", app.mOverlayState->statusText);

    // 36000 updates of 10 ms are 360 s, shown as six minutes left. At speed 2 a demo second passes
    // in 500 ms, which is when the text is renewed.
    app.mDemoLength = 36000;
    app.mUpdateCount = 0;
    app.mUpdateInterval = 10;
    app.mSpeed = 2.0;
    app.DrawDemoClock();
    OverlayState& o = *app.mOverlayState;
    EXPECT_EQ("00:06:00", o.clockText);
    app.mUpdateCount = 100; // a second of the demo
    ClockAdvance(499);
    app.DrawDemoClock();
    EXPECT_EQ("00:06:00", o.clockText) << "not yet half a second";
    ClockAdvance(1);
    app.DrawDemoClock();
    EXPECT_EQ("00:05:59", o.clockText);
    // The count goes negative so that 372300 updates remain: 3723 s, or 1 h 2 min 3 s.
    app.mUpdateCount = 36000 - 3723 * 100;
    app.mDemoLength = 36000;
    ClockAdvance(500);
    app.DrawDemoClock();
    EXPECT_EQ("01:02:03", o.clockText);
}

TEST_F(OverlaysTest, DrawStepPreparesTheModesImageAndF3SwitchesAndRestarts)
{
    app.mDebugKeys = true;
    EXPECT_FALSE(app.HandleDebugKey(VK_F3));
    EXPECT_TRUE(app.mShowOverlay);
    ASSERT_NE(nullptr, app.mOverlayState);
    EXPECT_TRUE(app.mOverlayState->restart);
    app.PrepareOverlays();
    EXPECT_EQ("FPS: 0", app.mOverlayState->statusText);
    EXPECT_FALSE(app.mOverlayState->clockImage) << "no demo playing";

    // With Shift held, F3 changes the mode from 0 to 1 and back and leaves the overlay showing;
    // without Shift it hides it.
    app.mWidgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_FALSE(app.HandleDebugKey(VK_F3));
    EXPECT_EQ(1, app.mOverlayMode);
    app.mWidgetManager->mLastMouseX = 7;
    app.mWidgetManager->mLastMouseY = 8;
    app.PrepareOverlays();
    EXPECT_EQ("7,8", app.mOverlayState->statusText);
    EXPECT_FALSE(app.HandleDebugKey(VK_F3));
    EXPECT_EQ(0, app.mOverlayMode);

    app.mWidgetManager->mKeyDown[VK_SHIFT] = false;
    EXPECT_FALSE(app.HandleDebugKey(VK_F3));
    EXPECT_FALSE(app.mShowOverlay);
}

} // namespace
