// The splash: ready once the widgets exist, a fade of 100 units of update
// fraction however the frames split it, then the logo quest in entry 0 shown
// as though the book had just opened a page.
#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "support/GameShell.h"

using namespace Lumo;
using namespace LumoTest;

class SplashTest : public GameShellTest {};

TEST_F(SplashTest, ClicksWhileLoadingAreIgnored)
{
    ASSERT_TRUE(InitApp());
    Loading* splash = mApp->mLoading;
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->mVisible);
    EXPECT_EQ(splash->GetRect(), Rect(0, 0, 800, 600));
    EXPECT_NE(splash->mSplash, nullptr);
    splash->MouseUp(0, 0, 1, 1);
    EXPECT_EQ(splash->mState, Loading::STATE_LOADING);
    EXPECT_EQ(splash->mCountdown, 0.0);
    splash->UpdateF(500.0f);
    EXPECT_TRUE(splash->mVisible);
}

TEST_F(SplashTest, FadeEndsAfterOneHundredUnitsHoweverSplit)
{
    const std::vector<std::vector<float>> splits = {
        {100.0f},
        {50.0f, 50.0f},
        {99.0f, 0.5f, 0.5f},
        {30.0f, 30.0f, 30.0f, 9.75f, 0.25f},
    };
    StartGame();
    for (const std::vector<float>& split : splits) {
        Loading* splash = mApp->mLoading;
        QuestDouble* quest = mApp->Quest(0);
        // Back to the state LoadingFinished leaves: ready and clicked.
        splash->mVisible = true;
        splash->mState = Loading::STATE_READY;
        splash->MouseUp(0, 0, 0, 0);
        ASSERT_EQ(splash->mCountdown, 100.0);
        quest->mCalls.clear();
        for (size_t i = 0; i < split.size(); i++) {
            EXPECT_TRUE(splash->mVisible) << "part " << i;
            EXPECT_EQ(quest->CountCalls("LoadQuest"), 0);
            splash->UpdateF(split[i]);
        }
        EXPECT_FALSE(splash->mVisible);
        EXPECT_EQ(splash->mCountdown, 0.0);
        ASSERT_EQ(quest->mCalls.size(), 2u);
        EXPECT_EQ(quest->mCalls[0], "Reset");
        EXPECT_EQ(quest->mCalls[1], "LoadQuest images\\Logo\\");
    }
}

TEST_F(SplashTest, LogoQuestIsShownInEntryZeroAsAnOpenedPage)
{
    StartGame();
    Loading* splash = mApp->mLoading;
    QuestDouble* quest = mApp->Quest(0);
    EXPECT_FALSE(quest->mVisible);
    mApp->mAltEnterSwitch = false;
    // The fractions the frames pass add up to the updates run.
    Updates(90);
    EXPECT_TRUE(splash->mVisible);
    EXPECT_EQ(quest->CountCalls("LoadQuest"), 0);
    Updates(12);
    EXPECT_FALSE(splash->mVisible);
    EXPECT_TRUE(quest->mVisible);
    EXPECT_EQ(quest->CountCalls("LoadQuest images\\Logo\\"), 1);
    EXPECT_EQ(quest->mPrevQuest, nullptr);
    EXPECT_FALSE(quest->mFirstDraw);
    EXPECT_TRUE(mApp->mAltEnterSwitch);
    EXPECT_EQ(mApp->mQuest, quest);
    Page* page = mApp->mPage;
    // The book stands still while the logos play; they end here.
    ASSERT_FALSE(mApp->mUCD->mState.empty());
    mApp->mUCD->mState = "Done";
    mApp->mUCD->UpdateF(1.0f);
    Updates(1);
    // The book takes it for a page it has just opened: the camera arrives on
    // it at once and the book hides under the scene.
    EXPECT_EQ(page->mItemDir[10], 1);
    EXPECT_FLOAT_EQ(page->mItemProgress[10], 1.0f);
    EXPECT_EQ(page->mOpenState, 0);
    EXPECT_EQ(page->mSelectedItem, 10);
    EXPECT_FALSE(page->mVisible);

    // Hidden for good: neither updates nor clicks bring it back.
    Updates(50);
    splash->MouseUp(0, 0, 0, 0);
    Updates(200);
    EXPECT_FALSE(splash->mVisible);
    EXPECT_EQ(quest->CountCalls("LoadQuest"), 1);
}

TEST_F(SplashTest, LogoLoadThatFailsStillEndsTheSplash)
{
    StartGame();
    mApp->Quest(0)->mLoadResult = false;
    Updates(102);
    EXPECT_FALSE(mApp->mLoading->mVisible);
    EXPECT_TRUE(mApp->Quest(0)->mVisible);
}
