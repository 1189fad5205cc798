// The skip flap: its clock, kept while the flap is out, and the skip question
// answered by the scripted player.
#include "HudTestSupport.h"

#include "game/screen/Cover.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class HudSkipTest : public HudTest {
protected:
    // Skipping enabled as skip_scene does it, with the flap in once it has swung.
    void Enable(int delay)
    {
        mApp->SetSkipMode(delay, true);
        Run(11);
        ASSERT_EQ(mPanel->mSkipAngle, 0.0);
    }
    void StartSkip()
    {
        StartHud();
        Q()->mReady = 1;
        Run(11); // the no-hint flap of the fresh board swings out
        App()->mSounds.clear();
    }
    // The skip button takes the pointer where the widget manager last saw it.
    void ClickSkip()
    {
        mApp->mWidgetManager->mLastMouseX = 700;
        mApp->mWidgetManager->mLastMouseY = 500;
        Click(700, 500);
    }
};

TEST_F(HudSkipTest, TheClockRunsWhileTheFlapIsInThenTheButtonBlinks)
{
    StartSkip();
    mApp->SetSkipMode(-1, true); // the configured 100
    EXPECT_TRUE(mPanel->mSkipWanted);
    EXPECT_EQ(mPanel->mSkipDelay, 100.0);
    EXPECT_EQ(mPanel->mSkipLeft, -1.0);
    Run(1);
    EXPECT_TRUE(mPanel->mSkipShown);
    EXPECT_EQ(App()->CountSounds(SOUND_HINT_SWITCH), 1);
    Run(10);
    EXPECT_EQ(mPanel->mSkipAngle, 0.0);
    EXPECT_EQ(mPanel->mSkipLeft, 100.0);
    EXPECT_FALSE(mPanel->IsSkipIdle());
    Run(99);
    EXPECT_EQ(mPanel->mSkipLeft, 1.0);
    EXPECT_EQ(mPanel->mSkipKept, 1.0);
    Run(1);
    EXPECT_EQ(mPanel->mSkipLeft, 0.0);
    EXPECT_TRUE(mPanel->IsSkipIdle());
    EXPECT_GT(mPanel->mSkipBlink, 0.0);
    EXPECT_TRUE(mPanel->IsOverHintArea(700, 500));
    mApp->mWidgetManager->mLastMouseX = 700;
    mApp->mWidgetManager->mLastMouseY = 500;
    Run(1);
    EXPECT_EQ(mPanel->mOverSkip, 1);

    // A script cover over the scene keeps it from being clicked.
    mApp->mCover->mAlpha = 10.0f;
    EXPECT_FALSE(mPanel->IsSkipIdle());
    mApp->mCover->mAlpha = 0.0f;
}

TEST_F(HudSkipTest, AnsweringNoLeavesTheClockFullAndTheButtonReady)
{
    StartSkip();
    Enable(20);
    Run(20);
    ASSERT_TRUE(mPanel->IsSkipIdle());
    Answer(false);
    ClickSkip();
    Run(1);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mPanel->mSkipReady);
    EXPECT_EQ(mPanel->mSkipLeft, 0.0);
    EXPECT_TRUE(mPanel->IsSkipIdle());
    EXPECT_EQ(mPanel->mOverSkip, 0);
    EXPECT_TRUE(Calls("Execute ").empty()); // no hint spent either
    EXPECT_TRUE(Calls("AddMessage ").empty());
}

TEST_F(HudSkipTest, ASkipRunsHappyEndInAutoModeElsePostsAndRecordsItOnce)
{
    struct Case {
        const char* mode;
        bool usedBefore;
        std::vector<std::string> executed;
        std::vector<std::string> posted;
    } cases[] = {
        {"auto", false, {"save SKIP_USED", "happy_end"}, {}},
        {"manual", false, {"save SKIP_USED"}, {"SKIP_CLICKED_cpp"}},
        {"auto", true, {"happy_end"}, {}},
        {"manual", true, {}, {"SKIP_CLICKED_cpp"}},
    };
    StartSkip();
    for (const Case& c : cases) {
        NewPanel();
        Run(11);
        mApp->mSkipModeWord = c.mode;
        Q()->mNoteCount = 0;
        if (c.usedBefore)
            Q()->AddNote("SKIP_USED");
        Q()->mCalls.clear();
        Enable(20);
        Run(20);
        Answer(true);
        ClickSkip();
        Run(1);
        EXPECT_EQ(Calls("Execute "), c.executed) << c.mode << c.usedBefore;
        EXPECT_EQ(Calls("AddMessage "), c.posted) << c.mode << c.usedBefore;
        EXPECT_EQ(Calls("CheckCondition "), std::vector<std::string>{"SKIP_USED"});
        EXPECT_EQ(mPanel->mSkipLeft, -1.0);
        EXPECT_EQ(mPanel->mSkipKept, -1.0);
        EXPECT_FALSE(mPanel->mSkipReady);
        EXPECT_FALSE(mPanel->IsSkipIdle());
    }
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
}

TEST_F(HudSkipTest, TheClockKeepsItsTimeWhileTheFlapIsOut)
{
    StartSkip();
    Enable(100);
    Run(30);
    EXPECT_EQ(mPanel->mSkipLeft, 70.0);
    mApp->SetSkipMode(100, false);
    EXPECT_EQ(mPanel->mSkipLeft, -1.0);
    Run(11);
    EXPECT_EQ(mPanel->mSkipAngle, -91.0);
    EXPECT_FALSE(mPanel->mSkipShown);

    // Back without reset-time: the time left resumes once the flap is in.
    Enable(500);
    EXPECT_EQ(mPanel->mSkipLeft, 70.0);
    EXPECT_EQ(mPanel->mSkipDelay, 100.0);

    // With reset-time a fresh delay starts.
    mApp->SetSkipMode(100, false);
    Run(11);
    mApp->mSkipTimerReset = true;
    Enable(40);
    EXPECT_EQ(mPanel->mSkipLeft, 40.0);
    EXPECT_EQ(mPanel->mSkipDelay, 40.0);
}

TEST_F(HudSkipTest, ADelayOfZeroOrLessIsClickableOnceTheFlapIsIn)
{
    StartSkip();
    for (int delay : {0, -5}) {
        NewPanel();
        Run(11);
        Enable(delay);
        EXPECT_EQ(mPanel->mSkipDelay, 0.0) << delay;
        EXPECT_TRUE(mPanel->IsSkipIdle()) << delay;
    }
}

} // namespace
