// The skip helpers: the configured default stands for -1, and the panel's skip
// button is touched only while the current quest's scene is ready.
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "support/GameShell.h"

using namespace Lumo;
using namespace LumoTest;

// Covers how a stored skip value is read back and when it reaches the main panel: one test uses a
// bare GameApp, two use a started game. SetSkipMode stores its value in both of those, but the
// panel's flag and delay change only while the quest's mReady is set.
class SkipModeTest : public GameShellTest {};

TEST_F(SkipModeTest, MinusOneGivesTheConfiguredDefault)
{
    GameApp app;
    app.mConfig.Skip_default_time = 1500;
    struct Case {
        int mode;
        int expected;
    } cases[] = {{-1, 1500}, {0, 0}, {300, 300}};
    // Only -1 is replaced here. 0 comes back as 0, so zero is a delay of its own and not a request
    // for the default.
    for (const Case& c : cases) {
        app.mSkipMode = c.mode;
        EXPECT_EQ(app.GetSkipMode(), c.expected) << c.mode;
    }
    app.mSkipMode = 42;
    app.ClearSkipMode();
    EXPECT_EQ(app.mSkipMode, -1);
}

TEST_F(SkipModeTest, WhileTheSceneIsNotReadyTheValueIsOnlyStored)
{
    StartGame();
    MainPanel* panel = mApp->mMainPanel;
    mApp->mQuest->mReady = 0;
    mApp->SetSkipMode(700, true);
    EXPECT_EQ(mApp->mSkipMode, 700);
    EXPECT_FALSE(panel->mSkipWanted);
    EXPECT_EQ(panel->mSkipDelay, -1.0);
}

TEST_F(SkipModeTest, OnAReadySceneTheSkipButtonIsShownOrHidden)
{
    StartGame();
    MainPanel* panel = mApp->mMainPanel;
    mApp->mConfig.Skip_default_time = 1200;
    mApp->mQuest->mReady = 1;

    mApp->SetSkipMode(-1, true);
    EXPECT_TRUE(panel->mSkipWanted);
    EXPECT_TRUE(panel->mSkipReady);
    EXPECT_EQ(panel->mSkipDelay, 1200.0);

    // The 0 lands in mSkipMode alone; hiding leaves the panel's delay and time left at -1.
    mApp->SetSkipMode(0, false);
    EXPECT_EQ(mApp->mSkipMode, 0);
    EXPECT_FALSE(panel->mSkipWanted);
    EXPECT_EQ(panel->mSkipDelay, -1.0);
    EXPECT_EQ(panel->mSkipLeft, -1.0);
}
