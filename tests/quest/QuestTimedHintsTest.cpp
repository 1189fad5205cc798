// The bullets picked when a scene loads, and the two hints the frame update
// gives on its own: the bullets hint and the search hint.
#include "support/QuestFixture.h"

#include "base/Common.h"
#include "game/panel/MainPanel.h"

#include <algorithm>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Checks how bullets are thinned out for a scene and how two countdowns, run by UpdateTimedHints,
// put a pointer object on a bullet or on a member of the hint set. Tests build a scene from script
// statements, mostly through MakeBullets or MakeSearch, and then let time pass by calling the
// update themselves. PickBullets has to run before a bullets hint can come, as it finds the group
// the hint works on. The outcome is read from the pointer's parent, the delayed statements and the
// countdowns.
constexpr int kBulletsTime = 100;
// Differs from the bullets period, so the value of a restarted countdown tells which period it was
// given.
constexpr int kSearchTime = 50;

// Gives the quest known hint periods and a main panel, and offers builders for the two kinds of
// scene. Sizes are set by hand since the objects have no pictures, and the panel's counts are
// written directly in place of play.
class QuestTimedHintsTest : public QuestFixture {
protected:
    MainPanel* mPanel = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mApp->mConfig.Time_hints_bullets_time = kBulletsTime;
        mApp->mConfig.Time_hints_ispy_time = kSearchTime;
        mApp->mMainPanel = mPanel = new MainPanel(mApp);
        // Comes last, so that whatever the reset takes from the configuration or the panel is what
        // this test has set.
        mQuest->Reset();
    }
    // A new scene: the object table holds "NULL_OBJ" alone.
    void Fresh()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    // A wrong name fails the test but still gives a record, the placeholder, so callers can use
    // the reference without a null check.
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    // A still object of the size.
    QuestObject& Make(const std::string& name, int width = 40, int height = 20)
    {
        Exec("make " + name);
        QuestObject& o = Obj(name);
        o.mWidth = width;
        o.mHeight = height;
        return o;
    }
    // The main board, the "BULLETS" group with n bullets, their pointer and
    // the panel holding the hints.
    void MakeBullets(int n, int held)
    {
        // The group has to exist before the bullets are put into it.
        Run({"make_main_board", "make_group BULLETS"});
        for (int i = 1; i <= n; i++) {
            // Two digits with a leading zero, as in bullet01: PickBullets finds the bullets by
            // names numbered this way, starting at 1.
            const std::string name = FormatString("bullet%.2d", i);
            Make(name, 30, 30);
            Exec("set_group " + name + " BULLETS");
        }
        Make("_TIME_HINT_BULLETS", 10, 6);
        mPanel->mHints = held;
    }
    // A hint set "hints" over a, b and c shown on any one member, its search
    // pointer, and the panel without a hint ready to use.
    void MakeSearch()
    {
        Run({"make_main_board", "make_hint hints"});
        for (const char* name : {"a", "b", "c"}) {
            Make(name, 60, 40);
            Exec(std::string("set_hint ") + name + " hints");
        }
        Make("_TIME_HINT_ISPY", 20, 10);
        Exec("hint hints any");
        // Both counts are zero so that the search isn't held back; a nonzero mHintsShown would
        // stop it.
        mPanel->mHints = 0;
        mPanel->mHintsShown = 0;
    }
    // Gives an empty string for an object without a parent, so a test can compare names only.
    // Index 0 is a real record, which is why the test is for below zero.
    std::string ParentOf(const std::string& name)
    {
        const int parent = Obj(name).mParent;
        return parent < 0 ? "" : mQuest->mObjects[parent].mName;
    }
    // Puts the due time in front of each statement, as in "10 play_ps|_TIME_HINT_ISPY", so that
    // time, text and order are compared at once.
    Texts Delayed()
    {
        Texts statements;
        for (const DelayedStatement& d : mQuest->mDelayed)
            statements.push_back(FormatString("%g ", d.mDueTime) + d.mStatement);
        return statements;
    }
    int GroupSize(const std::string& name) { return Obj(name).mMemberCount; }
};

TEST_F(QuestTimedHintsTest, PickBulletsKeepsSixLessTheHintsHeld)
{
    struct Case {
        int bullets;
        int held;
        int kept;
    };
    // The number kept is the smaller of the bullets there are and six less the hints held: 8
    // bullets with 4 held keep 2, while 5 bullets with none held keep all 5.
    for (const Case c : {Case{8, 4, 2}, Case{8, 6, 0}, Case{8, 0, 6}, Case{5, 0, 5}}) {
        Fresh();
        MakeBullets(c.bullets, c.held);
        mQuest->PickBullets(6 - c.held);
        const std::string what = FormatString("%d bullets, %d held", c.bullets, c.held);
        const QuestObject& group = Obj("BULLETS");
        EXPECT_EQ(mQuest->mBulletsGroup, &group) << what;
        EXPECT_EQ(group.mMemberCount, c.kept) << what;
        int vanished = 0;
        for (int i = 1; i <= c.bullets; i++) {
            const QuestObject& bullet = Obj(FormatString("bullet%.2d", i));
            // Which bullets go isn't fixed, so the test asks the group who stayed. Dropped bullets
            // still exist as objects; they leave the group and go to opacity and scale 0.
            const bool kept = std::find(group.mMembers, group.mMembers + c.kept, &bullet) != group.mMembers + c.kept;
            EXPECT_DOUBLE_EQ(bullet.mOpacity, kept ? 1.0 : 0.0) << what;
            EXPECT_DOUBLE_EQ(bullet.mScaleX, kept ? 1.0 : 0.0) << what;
            EXPECT_DOUBLE_EQ(bullet.mScaleY, kept ? 1.0 : 0.0) << what;
            vanished += kept ? 0 : 1;
        }
        EXPECT_EQ(vanished, c.bullets - c.kept) << what;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestTimedHintsTest, TheLoadPicksBulletsForTheHintsTheBoardHolds)
{
    mApp->mTutorialState.mStoredHints = 4;
    std::string init = "[make_main_board] [make_group BULLETS]\n";
    for (int i = 1; i <= 8; i++)
        init += FormatString("[make bullet%.2d] [set_group bullet%.2d BULLETS]\n", i, i);
    ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", ""}}));
    // The load carries the stored hints to the panel before the bullets are picked: 6 - 4 leaves 2
    // of the 8.
    EXPECT_EQ(mPanel->mHints, 4);
    EXPECT_EQ(GroupSize("BULLETS"), 2);
    // Without a main board the bullets stay as they are.
    init.erase(0, init.find(']') + 1);
    // The script has lost its text up to the first ']', which is just the statement that makes the
    // main board.
    ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", ""}}));
    EXPECT_EQ(GroupSize("BULLETS"), 8);
    EXPECT_EQ(mQuest->mBulletsGroup, nullptr);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestTimedHintsTest, ABulletNumberWithNoObjectIsReportedByTheLookup)
{
    // The group counts two members but the numbering skips 02. PickBullets goes by numbers up to
    // the count, so bullet03 is out of its reach and stays as the one remaining member.
    Run({"make_main_board", "make_group BULLETS", "make bullet01", "make bullet03", "set_group bullet01 BULLETS",
         "set_group bullet03 BULLETS"});
    mQuest->PickBullets(0);
    // The two numbers drawn are 1 and 2: "bullet02" names nothing.
    EXPECT_EQ(TakeErrors(), (Texts{"No such object or reference\"bullet02\""}));
    EXPECT_EQ(GroupSize("BULLETS"), 1);
    EXPECT_DOUBLE_EQ(Obj("bullet01").mOpacity, 0.0);
}

TEST_F(QuestTimedHintsTest, TheBulletsHintPutsItsPointerOnAVisibleBullet)
{
    MakeBullets(3, 2);
    // Six may stay and there are only three, so none is dropped. Hiding two of them then leaves
    // bullet01 as the only choice.
    mQuest->PickBullets(6);
    Obj("bullet02").mVisible = false;
    Obj("bullet03").mVisible = false;
    mQuest->mSearchCountdown = 7.0;
    // 100 - 99 leaves 1, so nothing happens yet; the next second brings the countdown to exactly
    // 0, and that is enough to act.
    mQuest->UpdateTimedHints(kBulletsTime - 1);
    EXPECT_EQ(ParentOf("_TIME_HINT_BULLETS"), "");
    mQuest->UpdateTimedHints(1.0f);
    EXPECT_EQ(ParentOf("_TIME_HINT_BULLETS"), "bullet01");
    const QuestObject& pointer = Obj("_TIME_HINT_BULLETS");
    // The pointer is centred on its new parent, in the parent's coordinates: half of 30 less half
    // of 10 gives 10, and half of 30 less half of 6 gives 12.
    EXPECT_DOUBLE_EQ(pointer.mX, 15 - 5);
    EXPECT_DOUBLE_EQ(pointer.mY, 15 - 3);
    EXPECT_EQ(Delayed(), (Texts{"10 play_ps|_TIME_HINT_BULLETS", "10 start_ps_emit|_TIME_HINT_BULLETS"}));
    EXPECT_DOUBLE_EQ(mQuest->mBulletsCountdown, kBulletsTime);
    // The bullets hint restarts the search countdown and is no search pointer.
    EXPECT_DOUBLE_EQ(mQuest->mSearchCountdown, kSearchTime);
    EXPECT_EQ(mQuest->mSearchPointer, nullptr);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestTimedHintsTest, WithNoVisibleBulletOrAFullPanelNothingIsPlacedButTheCountdownRestarts)
{
    struct Case {
        const char* what;
        int held;
        bool visible;
    };
    // Either reason alone is enough: a hidden group with room on the panel, or visible bullets
    // with six hints already held.
    for (const Case& c : {Case{"no visible bullet", 2, false}, Case{"six hints held", 6, true}}) {
        Fresh();
        MakeBullets(2, c.held);
        mQuest->PickBullets(6);
        for (const char* name : {"bullet01", "bullet02"})
            Obj(name).mVisible = c.visible;
        mQuest->UpdateTimedHints(kBulletsTime);
        EXPECT_EQ(ParentOf("_TIME_HINT_BULLETS"), "") << c.what;
        EXPECT_TRUE(mQuest->mDelayed.empty()) << c.what;
        EXPECT_DOUBLE_EQ(mQuest->mBulletsCountdown, kBulletsTime) << c.what;
    }
    // Without a bullets group the countdown runs out once and stays there.
    Fresh();
    Exec("make_main_board");
    mQuest->PickBullets(6);
    mQuest->UpdateTimedHints(kBulletsTime + 5);
    // 100 - 105 = -5. With no group nothing restarts the countdown, and once it is below zero
    // further time is no longer taken off.
    EXPECT_DOUBLE_EQ(mQuest->mBulletsCountdown, -5.0);
    mQuest->UpdateTimedHints(10.0f);
    EXPECT_DOUBLE_EQ(mQuest->mBulletsCountdown, -5.0);
}

TEST_F(QuestTimedHintsTest, TheSearchHintPointsAtOneMemberUntilTheMouseIsReleased)
{
    MakeSearch();
    // Leaves a and c to choose from. The choice between them isn't fixed, so the rest of the test
    // works with whichever came first.
    Obj("b").mVisible = false;
    mQuest->UpdateTimedHints(kSearchTime - 1);
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "");
    mQuest->UpdateTimedHints(1.0f);
    const std::string first = ParentOf("_TIME_HINT_ISPY");
    EXPECT_TRUE(first == "a" || first == "c") << first;
    EXPECT_EQ(mQuest->mSearchTarget, &Obj(first));
    EXPECT_EQ(mQuest->mSearchPointer, &Obj("_TIME_HINT_ISPY"));
    EXPECT_EQ(mQuest->mHintLastChosen, Obj(first).mIndex);
    // Centred as with the bullets: 60 by 40 against 20 by 10 gives (20, 15).
    EXPECT_DOUBLE_EQ(Obj("_TIME_HINT_ISPY").mX, 30 - 10);
    EXPECT_DOUBLE_EQ(Obj("_TIME_HINT_ISPY").mY, 20 - 5);
    EXPECT_EQ(Delayed(), (Texts{"10 play_ps|_TIME_HINT_ISPY", "10 start_ps_emit|_TIME_HINT_ISPY"}));

    // While the target stays visible the countdown waits.
    mQuest->mDelayed.clear();
    // Three whole periods in one step, and still no second hint.
    mQuest->UpdateTimedHints(kSearchTime * 3);
    EXPECT_TRUE(mQuest->mDelayed.empty());
    EXPECT_DOUBLE_EQ(mQuest->mSearchCountdown, kSearchTime);

    // A release forgets the target; the pointer still in use places nothing
    // more, and the last member is taken again while it stays visible.
    Obj("_TIME_HINT_ISPY").mParent = -1;
    mQuest->mSearchTarget = nullptr;
    mQuest->UpdateTimedHints(kSearchTime);
    EXPECT_EQ(mQuest->mSearchTarget, &Obj(first));
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "");
    mQuest->mSearchPointer = nullptr;
    mQuest->mSearchTarget = nullptr;
    mQuest->UpdateTimedHints(kSearchTime);
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), first);

    // A target that is found (hidden) is let go of; the next search picks another.
    Obj(first).mVisible = false;
    mQuest->mSearchPointer = nullptr;
    // This frame only drops the hidden target. The new choice needs a full countdown of its own.
    mQuest->UpdateTimedHints(1.0f);
    EXPECT_EQ(mQuest->mSearchTarget, nullptr);
    mQuest->UpdateTimedHints(kSearchTime);
    // With b hidden from the start and the first target hidden now, just one member is left.
    const std::string other = first == "a" ? "c" : "a";
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), other);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestTimedHintsTest, TheSearchHintWaitsWhileTheModeOrThePanelSaySo)
{
    struct Case {
        const char* what;
        int ready;
        const char* hint;
    };
    // Each case breaks one condition and keeps the others: the panel's count, the mode "any", or
    // the hint object itself.
    for (const Case& c : {Case{"a usable hint", 1, "hint hints any"}, Case{"mode all", 0, "hint hints all"},
                          Case{"no hint object", 0, "dehint"}}) {
        Fresh();
        MakeSearch();
        Exec(c.hint);
        // Written after MakeSearch, which sets this count to 0.
        mPanel->mHintsShown = c.ready;
        // Each frame starts the countdown again before it counts down.
        for (int i = 0; i < 3 * kSearchTime; i++)
            mQuest->UpdateTimedHints(1.0f);
        EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "") << c.what;
        EXPECT_EQ(mQuest->mSearchTarget, nullptr) << c.what;
        // Each one-second frame goes from 50 to 49 and the next starts at 50 again, so 150 of them
        // never reach zero.
        EXPECT_DOUBLE_EQ(mQuest->mSearchCountdown, kSearchTime - 1) << c.what;
    }
}

TEST_F(QuestTimedHintsTest, TheSearchRefillsFromTheMatrixAndClearsTheHintWhenItRunsOut)
{
    MakeSearch();
    Run({"put_in_hint_matrix a seeds", "put_in_hint_matrix b seeds", "do_hint_matrix seeds 0"});
    // Mode "all" would hold the search back, as the test above shows. Here the refill replaces the
    // members with b alone and sets the mode to 1, and so the pointer is placed in the same
    // update.
    Exec("hint hints all");
    mQuest->UpdateTimedHints(kSearchTime);
    const QuestObject& hints = Obj("hints");
    ASSERT_EQ(hints.mMemberCount, 1);
    EXPECT_EQ(hints.mMembers[0], &Obj("b"));
    EXPECT_EQ(mQuest->mHintMode, 1);
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "b");

    // Moves on to the last entry put in, so the refill finds nothing more and the hint is cleared
    // together with its chosen and last-chosen members.
    Exec("do_hint_matrix seeds 1");
    mQuest->mSearchTarget = nullptr;
    mQuest->mSearchPointer = nullptr;
    mQuest->UpdateTimedHints(kSearchTime);
    EXPECT_EQ(mQuest->mHintObject, -1);
    EXPECT_EQ(mQuest->mHintChosen, -1);
    EXPECT_EQ(mQuest->mHintLastChosen, -1);
    EXPECT_EQ(hints.mMemberCount, 0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestTimedHintsTest, AFullObjectTablePlacesNoTimedPointer)
{
    MakeSearch();
    MakeBullets(1, 0);
    mQuest->PickBullets(6);
    // Goes by the count and not by a fixed number, because the scene's own objects already take
    // some of the slots.
    while (mQuest->mObjectCount < kPlaceholderSlot)
        mQuest->MakeObject(nullptr, "filler" + std::to_string(mQuest->mObjectCount), false, false);
    // Long enough for both countdowns to run out, so neither hint is missing for lack of time.
    mQuest->UpdateTimedHints(kBulletsTime);
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "");
    EXPECT_EQ(ParentOf("_TIME_HINT_BULLETS"), "");
    EXPECT_TRUE(mQuest->mDelayed.empty());
    EXPECT_EQ(mQuest->mSearchTarget, nullptr);
    EXPECT_DOUBLE_EQ(mQuest->mBulletsCountdown, kBulletsTime);
}

TEST_F(QuestTimedHintsTest, TheFrameUpdateRunsTheTimedHintsAndTheReleaseStopsThePointer)
{
    MakeSearch();
    // Only a stays visible, which makes the choice certain.
    Run({"hide b", "hide c"});
    TakePosted();
    Step(kSearchTime);
    EXPECT_EQ(ParentOf("_TIME_HINT_ISPY"), "a");
    // Does through the real mouse handler what the tests above did by clearing the two pointers by
    // hand.
    mQuest->MouseUp(10, 10, 0, 1);
    EXPECT_EQ(mQuest->mSearchPointer, nullptr);
    EXPECT_EQ(mQuest->mSearchTarget, nullptr);
    // The pointer has no particles here: its stop says so.
    EXPECT_EQ(TakeErrors(), (Texts{"Object '_TIME_HINT_ISPY' has no particles attached to it."}));
}

} // namespace
