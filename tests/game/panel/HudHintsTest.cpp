// The hint wheel: its slots, the stored count, pick-up, use and bang steps,
// the no-hint flap and the hint button's click.
#include "HudTestSupport.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class HudHintsTest : public HudTest {
protected:
    // The panel for a player holding `hints`, in a scene that offers hints,
    // once the no-hint flap of a fresh main board has swung out.
    void StartWith(int hints)
    {
        if (!mPanel)
            StartHud();
        mApp->mTutorialState.mStoredHints = hints;
        NewPanel();
        Run(11);
        ASSERT_EQ(mPanel->mNoHintAngle, -91.0);
        ASSERT_FALSE(mPanel->mHintAnimating);
        App()->mSounds.clear();
    }
};

TEST_F(HudHintsTest, WheelSlotsAndTheStoredCount)
{
    const double slots[] = {0.0, 0.0, 60.0, 120.0, 180.0, 240.0, 300.0};
    for (int n = 0; n <= 6; n++)
        EXPECT_EQ(MainPanel::HintSlot(n), slots[n]) << n;

    StartHud();
    struct Case {
        int stored, hints;
    } cases[] = {{4, 4}, {0, 0}, {6, 6}, {9, 6}, {-3, 0}};
    for (const Case& c : cases) {
        mApp->mTutorialState.mStoredHints = c.stored;
        mPanel->ResetHintButton(false);
        EXPECT_EQ(mPanel->mHints, c.hints) << c.stored;
        EXPECT_EQ(mPanel->mHintsShown, c.hints) << c.stored;
        EXPECT_EQ(mPanel->mHintAngle, MainPanel::HintSlot(c.hints)) << c.stored;
    }
    // Keeping the count reads nothing from the record; storing writes it back.
    mApp->mTutorialState.mStoredHints = 2;
    mPanel->mHints = 5;
    mPanel->ResetHintButton(true);
    EXPECT_EQ(mPanel->mHintsShown, 5);
    mPanel->StoreHintCount();
    EXPECT_EQ(mApp->mTutorialState.mStoredHints, 5);
}

// A save takes the hints the panel holds now, not the count it started with.
TEST_F(HudHintsTest, ASaveKeepsTheHintsThePanelHolds)
{
    StartHud();
    mApp->mPlayerName = "Anna";
    mApp->mTutorialState.mStoredHints = 2;
    mPanel->mHints = 5;
    mApp->SaveGame();
    mApp->mTutorialState.mStoredHints = 0;
    mApp->LoadGame();
    EXPECT_EQ(mApp->mTutorialState.mStoredHints, 5);
}

TEST_F(HudHintsTest, TheFirstPickUpWithNoHintsDoesNotTurnTheWheel)
{
    StartWith(0);
    EXPECT_TRUE(mPanel->PickUpHint());
    EXPECT_EQ(mPanel->mHints, 1);
    EXPECT_TRUE(mPanel->mHintBusy);
    EXPECT_FALSE(mPanel->mHintAnimating);
    EXPECT_EQ(mPanel->mHintSpeed, 0.0);
    // The flying hint arrives.
    mPanel->IncHintCounter();
    mPanel->UpdateHintCounter();
    EXPECT_FALSE(mPanel->mHintBusy);
    EXPECT_EQ(mPanel->mHintAngle, 0.0);

    // The second turns it one slot.
    Run(10);
    EXPECT_TRUE(mPanel->PickUpHint());
    EXPECT_EQ(mPanel->mHintTarget, 60.0);
    Run(10);
    EXPECT_EQ(mPanel->mHintAngle, 60.0);
    EXPECT_FALSE(mPanel->mHintAnimating);
    mPanel->IncHintCounter();
    mPanel->UpdateHintCounter();
    EXPECT_EQ(mPanel->mHintsShown, 2);
    EXPECT_EQ(mPanel->mHints, 2);
}

TEST_F(HudHintsTest, PickUpsAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(MainPanel*)> set;
    } cases[] = {
        {"cooling down", [](MainPanel* p) { p->mPickUpCooldown = 1.0f; }},
        {"six held", [](MainPanel* p) { p->mHints = 6; }},
        {"the wheel turning", [](MainPanel* p) { p->mHintAnimating = true; }},
        {"the skip flap moving", [](MainPanel* p) { p->mSkipSpeed = 3.0; }},
    };
    StartWith(2);
    for (const Case& c : cases) {
        mPanel->ResetHintButton(false);
        Run(11);
        c.set(mPanel);
        int hints = mPanel->mHints;
        EXPECT_FALSE(mPanel->PickUpHint()) << c.what;
        EXPECT_EQ(mPanel->mHints, hints) << c.what;
        EXPECT_FALSE(mPanel->mHintBusy) << c.what;
    }
    // While a hint flies a second one is counted without a second turn.
    mPanel->ResetHintButton(false);
    Run(11);
    EXPECT_TRUE(mPanel->PickUpHint());
    Run(10);
    EXPECT_TRUE(mPanel->PickUpHint());
    EXPECT_EQ(mPanel->mHints, 4);
    EXPECT_EQ(mPanel->mHintSpeed, 0.0);
}

TEST_F(HudHintsTest, UseTurnsBackPastTheSlotAndBangsForward)
{
    StartWith(0);
    EXPECT_EQ(mPanel->UseHint(), 1);
    EXPECT_EQ(mPanel->mHints, 0);
    EXPECT_FALSE(mPanel->mHintAnimating);
    EXPECT_EQ(mPanel->mHintAngle, 0.0);

    StartWith(3);
    EXPECT_EQ(mPanel->mHintAngle, 120.0);
    EXPECT_EQ(mPanel->UseHint(), 0);
    EXPECT_EQ(mPanel->mHints, 2);
    EXPECT_EQ(mPanel->mHintsShown, 2);
    EXPECT_EQ(mPanel->mHintTarget, 40.0); // 120 - (20 + 60)
    Run(5);
    EXPECT_EQ(mPanel->UseHint(), 2); // busy: nothing changes
    EXPECT_EQ(mPanel->mHints, 2);
    Run(5);
    EXPECT_EQ(mPanel->mHintAngle, 40.0);
    EXPECT_EQ(mPanel->mHintTarget, 60.0); // the bang forward
    Run(10);
    EXPECT_EQ(mPanel->mHintAngle, 60.0);
    EXPECT_EQ(mPanel->mHintSpeed, 0.0);
    EXPECT_EQ(mPanel->mHintAngle, MainPanel::HintSlot(mPanel->mHintsShown));
}

TEST_F(HudHintsTest, TheNoHintFlapFollowsTheScene)
{
    StartWith(2);
    Q()->mHintAvailability = -1;
    Run(1);
    EXPECT_TRUE(mPanel->mNoHintsInScene);
    EXPECT_TRUE(mPanel->mNoHintShown);
    EXPECT_EQ(App()->CountSounds(SOUND_HINT_SWITCH), 1);
    Run(10);
    EXPECT_EQ(mPanel->mNoHintAngle, 0.0);
    EXPECT_FALSE(mPanel->mHintAnimating);

    // A pick-up swings it out, then turns the wheel; the hint's arrival shows it again.
    EXPECT_TRUE(mPanel->PickUpHint());
    EXPECT_FALSE(mPanel->mNoHintShown);
    Run(10);
    EXPECT_EQ(mPanel->mNoHintAngle, -91.0);
    EXPECT_EQ(mPanel->mHintTarget, 120.0);
    Run(10);
    EXPECT_EQ(mPanel->mHintAngle, 120.0);
    mPanel->IncHintCounter();
    mPanel->UpdateHintCounter();
    EXPECT_TRUE(mPanel->mNoHintShown);
    Run(10);
    EXPECT_EQ(mPanel->mNoHintAngle, 0.0);

    Q()->mHintAvailability = 2;
    Run(11);
    EXPECT_FALSE(mPanel->mNoHintShown);
    EXPECT_EQ(mPanel->mNoHintAngle, -91.0);
}

TEST_F(HudHintsTest, AClickOnTheHintButtonRunsShowHintOncePerPause)
{
    StartWith(2);
    Click(700, 500);
    EXPECT_TRUE(Calls("Execute ").empty());
    Run(1);
    EXPECT_EQ(Calls("Execute "), std::vector<std::string>{"show_hint"});
    EXPECT_FALSE(mPanel->mHintRequested); // only the quest's show_hint_clicked sets it
    Click(700, 500);
    Run(98);
    Click(700, 500);
    Run(1);
    EXPECT_EQ(Calls("Execute ").size(), 1u); // the pause's last update
    Click(700, 500);
    Run(1);
    EXPECT_EQ(Calls("Execute ").size(), 2u);

    // Nothing while the quest is locked or switching.
    Run(100);
    Q()->mLockCountdown = 1.0;
    Click(700, 500);
    Run(1);
    EXPECT_EQ(Calls("Execute ").size(), 2u);
    Q()->mLockCountdown = 0.0;

    // Over a shown skip flap a click is the skip button's, never a hint.
    mPanel->mSkipShown = true;
    Click(700, 500);
    Run(1);
    EXPECT_EQ(Calls("Execute ").size(), 2u);
}

TEST_F(HudHintsTest, OverTheHintArea)
{
    StartWith(0);
    EXPECT_FALSE(mPanel->IsOverHintArea(700, 500)); // nothing to use
    mPanel->mHintsShown = 1;
    EXPECT_TRUE(mPanel->IsOverHintArea(700, 500));
    EXPECT_FALSE(mPanel->IsOverHintArea(679, 500));
    mPanel->mNoHintShown = true;
    EXPECT_FALSE(mPanel->IsOverHintArea(700, 500));
    EXPECT_TRUE(mPanel->IsOverHintArea(20, 510)); // the task button is always hoverable
}

} // namespace
