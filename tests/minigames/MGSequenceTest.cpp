// The two repeat-the-sequence games on the sample's shop counter and market
// scale: the scene read at Start and the shuffle, the show's phases tick by
// tick with the tab sliding and the icon riding on it, presses ignored while
// showing or locked, judged half-way down their dip, the rounds up to done,
// a wrong press (Cashr reshuffles and pauses, Balance keeps its sequence),
// the stop, the refusals, and both games won and lost through the window's
// input.
#include "MiniGameFixture.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "minigames/P_MGBalance.h"
#include "minigames/P_MGCashr.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample's buttons: 60 x 40 at x 220 + 100 k, y 420; tabs 50 x 50 above them at y 290.
constexpr int kButtonY = 420;
constexpr int kTabY = 290;
int ButtonX(int k)
{
    return 220 + 100 * k;
}

class MGSequenceTest : public MiniGameFixture {
protected:
    P_MGBalance* mGame = nullptr;
    bool mStarted = false;

    void Open(bool cashr)
    {
        if (!mStarted)
            StartGame();
        mStarted = true;
        OpenLocation(cashr ? "quests\\mg_cashr\\" : "quests\\mg_balance\\");
        mGame = static_cast<P_MGBalance*>(cashr ? mApp->mMGCashr : mApp->mMGBalance);
    }
    P_MGCashr* Cashr() { return static_cast<P_MGCashr*>(mGame); }
    void Start()
    {
        const bool cashr = mGame == mApp->mMGCashr;
        ASSERT_TRUE(Quest()->Execute(cashr ? "start_mg_cashr" : "start_mg_balance"));
    }
    void Ticks(int n, float step = 1.0f)
    {
        for (int i = 0; i < n; i++)
            mGame->UpdateF(step);
    }
    // Ticks until the player's turn; false if it never comes.
    bool TicksToTurn(float step = 1.0f)
    {
        for (int i = 0; i < 100000 && mGame->Showing(); i++)
            mGame->UpdateF(step);
        return !mGame->Showing();
    }
    QuestObject& Object(const std::string& name) { return *Quest()->GetObjectRecord(name); }
    QuestObject& Numbered(const char* kind, int k) { return Object(kind + std::to_string(k + 1)); }
    // The button the sequence wants at this position.
    int Wanted(int position) const { return mGame->mSequence[position] % mGame->mButtonCount; }
    // A click on the button's middle, then the press run to its end.
    void Press(int k)
    {
        mGame->MouseUp(ButtonX(k) + 30, kButtonY + 20, 0, 1);
        Ticks(mGame->mPressTime);
    }
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        for (const std::string& m : TakePosted())
            if (m.compare(0, 9, "mg_cashr_") == 0)
                posted.push_back(m);
        return posted;
    }
    // Shown positions of the round, then the presses the sequence wants.
    void PlayRound()
    {
        ASSERT_TRUE(TicksToTurn());
        for (int p = 0; p <= mGame->mRound; p++) {
            const int round = mGame->mRound;
            Press(Wanted(p));
            if (mGame->mRound != round)
                break;
        }
    }
};

TEST_F(MGSequenceTest, StartReadsTheCounterAndShufflesTheIcons)
{
    Open(true);
    SeedRandom(61);
    int expected[4] = {0, 1, 2, 3};
    for (int i = 0; i < 1000; i++)
        std::swap(expected[0], expected[Rand(4)]);
    SeedRandom(61);
    mApp->SetCursor(CURSOR_POINTER);
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mCashr, static_cast<MGCashrApi*>(Cashr()));
    EXPECT_EQ(mApp->mMiniGameRegistry.mBalance, static_cast<MGBalanceApi*>(static_cast<P_MGBalance*>(mApp->mMGBalance)));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_cashr_shown"));
    ASSERT_EQ(mGame->mButtonCount, 4);
    EXPECT_EQ(mGame->mIconCount, 4);
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const P_MGBalance::SeqButton& b = mGame->mButtonList[k];
        EXPECT_EQ(b.mObject, Numbered("MG_but", k).mIndex);
        EXPECT_EQ(b.mLitObject, Numbered("MG_butlit", k).mIndex);
        EXPECT_EQ(b.mTabObject, Numbered("MG_tab", k).mIndex);
        EXPECT_EQ(b.mBaseY, kButtonY);
        EXPECT_EQ(b.mTabBaseY, kTabY);
        EXPECT_EQ(mGame->mIcons[k], Numbered("MG_ico", k).mIndex);
        EXPECT_EQ(mGame->mSequence[k], expected[k]);
    }
    EXPECT_EQ(mGame->mStartTimer, 200.0);
    EXPECT_TRUE(mGame->Showing());
    Quest()->Execute("stop_mg_cashr");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_cashr_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_POINTER);
}

// Start wait 200, tab in 50, seen 100, tab out 50: each phase starts in the
// update the one before ends, and counts that update.
TEST_F(MGSequenceTest, TheShowSlidesTheTabUpAndDownWithItsIconOnIt)
{
    Open(false);
    Start();
    const int first = mGame->mSequence[0];
    QuestObject& tab = Numbered("MG_tab", 0);
    QuestObject& icon = Numbered("MG_ico", first);
    struct Row {
        int update;
        double tabY;
    };
    const Row rows[] = {
        {1, kTabY + 30},    {199, kTabY + 30},   {200, kTabY + 29.4}, {225, kTabY + 14.4}, {248, kTabY + 0.6},
        {249, kTabY},       {348, kTabY + 0.6},  {372, kTabY + 15},   {396, kTabY + 29.4},
    };
    int done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.update);
        Ticks(row.update - done);
        done = row.update;
        EXPECT_TRUE(mGame->Showing());
        EXPECT_NEAR(tab.mCorners[0].y, row.tabY, 1e-9);
        EXPECT_NEAR(tab.mCorners[2].y, row.tabY + 50, 1e-9);
        // The icon rides on the tab; the others are hidden.
        EXPECT_TRUE(icon.mVisible);
        EXPECT_EQ(icon.mOpacity, 1.0);
        EXPECT_NEAR(icon.mCorners[0].x, 225 + 5, 1e-9);
        EXPECT_NEAR(icon.mCorners[0].y, row.tabY + 5, 1e-9);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(Numbered("MG_ico", k).mVisible, k == first) << k;
        // While showing, the buttons show their dark look.
        EXPECT_TRUE(Numbered("MG_but", 2).mVisible);
        EXPECT_FALSE(Numbered("MG_butlit", 2).mVisible);
    }
    Ticks(1);
    EXPECT_FALSE(mGame->Showing());
    EXPECT_EQ(mGame->mShown, 1);
    EXPECT_NEAR(tab.mCorners[0].y, kTabY + 30, 1e-9);
    EXPECT_FALSE(icon.mVisible);
    // The player's turn: the buttons lit from the next update on (the
    // buttons come before the show's timers).
    Ticks(1);
    EXPECT_FALSE(Numbered("MG_but", 2).mVisible);
    EXPECT_TRUE(Numbered("MG_butlit", 2).mVisible);
}

TEST_F(MGSequenceTest, PressesWhileShowingOrLockedAreIgnored)
{
    Open(true);
    Start();
    Ticks(250);
    mGame->MouseUp(ButtonX(0) + 30, kButtonY + 20, 0, 1);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(mGame->mButtonList[k].mPressTime, 0.0);
    ASSERT_TRUE(TicksToTurn());
    Quest()->mLockCountdown = 3.0;
    mGame->MouseUp(ButtonX(0) + 30, kButtonY + 20, 0, 1);
    EXPECT_EQ(mGame->mButtonList[0].mPressTime, 0.0);
    Quest()->mLockCountdown = 0.0;
    // The box: left and top edges in, right and bottom edges out.
    const std::pair<int, int> outside[] = {{ButtonX(0) + 60, kButtonY + 5}, {ButtonX(0) + 5, kButtonY + 40},
                                           {ButtonX(0) - 1, kButtonY + 5}, {ButtonX(0) + 70, kButtonY + 5}};
    for (const auto& p : outside)
        mGame->MouseUp(p.first, p.second, 0, 1);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(mGame->mButtonList[k].mPressTime, 0.0);
    mGame->MouseUp(ButtonX(1), kButtonY, 0, 1);
    EXPECT_EQ(mGame->mButtonList[1].mPressTime, 20.0);
    EXPECT_TRUE(Posted().empty());
}

// A press of 20 is judged when 10 is left; the button sinks 10 pixels by then
// and comes back up.
TEST_F(MGSequenceTest, APressIsJudgedHalfWayDownItsDip)
{
    Open(true);
    Start();
    ASSERT_TRUE(TicksToTurn());
    const int k = Wanted(0);
    QuestObject& button = Numbered("MG_but", k);
    mGame->MouseUp(ButtonX(k) + 1, kButtonY + 1, 0, 1);
    const std::pair<int, double> dips[] = {{1, 1}, {5, 5}, {9, 9}};
    int done = 0;
    for (const auto& dip : dips) {
        Ticks(dip.first - done);
        done = dip.first;
        EXPECT_NEAR(button.mCorners[0].y, kButtonY + dip.second, 1e-9) << dip.first;
        EXPECT_TRUE(button.mVisible);
        EXPECT_FALSE(Numbered("MG_butlit", k).mVisible);
    }
    EXPECT_TRUE(Posted().empty());
    Ticks(1);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_cashr_right", "mg_cashr_new_round"}));
    EXPECT_NEAR(button.mCorners[0].y, kButtonY + 10, 1e-9);
    Ticks(5);
    EXPECT_NEAR(button.mCorners[0].y, kButtonY + 5, 1e-9);
    Ticks(5);
    EXPECT_NEAR(button.mCorners[0].y, kButtonY, 1e-9);
    EXPECT_EQ(mGame->mButtonList[k].mPressTime, 0.0);
    EXPECT_EQ(mGame->ButtonDip(20.0), 0);
}

TEST_F(MGSequenceTest, FourButtonsMakeThreeNewRoundsThenDone)
{
    for (bool cashr : {true, false}) {
        SCOPED_TRACE(cashr ? "cashr" : "balance");
        Open(cashr);
        Start();
        for (int round = 0; round < 4; round++)
            PlayRound();
        EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_cashr_right", "mg_cashr_new_round", "mg_cashr_right",
                                                      "mg_cashr_right", "mg_cashr_new_round", "mg_cashr_right",
                                                      "mg_cashr_right", "mg_cashr_right", "mg_cashr_new_round",
                                                      "mg_cashr_right", "mg_cashr_right", "mg_cashr_right",
                                                      "mg_cashr_right", "mg_cashr_done"}));
        // The game stays open: the last button again is done again; a wrong one starts over.
        EXPECT_TRUE(mGame->mVisible);
        EXPECT_FALSE(mGame->Showing());
        Press(Wanted(3));
        EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_cashr_right", "mg_cashr_done"}));
        Press((Wanted(3) + 1) % 4);
        EXPECT_EQ(Posted(), std::vector<std::string>{"mg_cashr_wrong"});
        EXPECT_EQ(mGame->mRound, 0);
        EXPECT_TRUE(mGame->Showing());
        mApp->mMGCashr->SetVisible(false);
        mApp->mMGBalance->SetVisible(false);
    }
}

// In round r the seen phase lasts f^r x 100 time units, counted in quarter
// ticks: the update that ends the tab-in starts it (and counts a quarter of
// it), the tab is at the top from then until the update that ends it.
TEST_F(MGSequenceTest, TheTabStaysUpForTheRoundsShareOfTheSeenTime)
{
    Open(false);
    Start();
    const std::pair<int, int> rows[] = {{0, 400}, {1, 380}, {2, 361}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        if (row.first > 0) {
            ASSERT_TRUE(TicksToTurn(0.25f));
            for (int p = 0; p <= row.first - 1; p++)
                mGame->CheckPress(Wanted(p));
        }
        ASSERT_EQ(mGame->mRound, row.first);
        QuestObject& tab = Numbered("MG_tab", 0);
        int up = 0;
        double seen = 0.0;
        while (mGame->mShown == 0 && mGame->Showing()) {
            Ticks(1, 0.25f);
            up += tab.mCorners[0].y == kTabY;
            if (up == 1 && seen == 0.0)
                seen = mGame->mSeenTimer + 0.25;
        }
        EXPECT_EQ(seen, row.second * 0.25);
        EXPECT_EQ(up, row.second - 1);
    }
    EXPECT_DOUBLE_EQ(std::pow(0.95, 2) * 100, 90.25);
}

TEST_F(MGSequenceTest, AWrongPressStartsOverCashrWithANewShuffleAfterAPause)
{
    Open(true);
    Quest()->Execute("set_mg_cashr_pause 30");
    Start();
    PlayRound();
    EXPECT_EQ(mGame->mRound, 1);
    EXPECT_EQ(Cashr()->mPauseTimer, 30.0 - 10.0); // set at mid-press, counted for the rest of it
    ASSERT_TRUE(TicksToTurn());
    SeedRandom(7);
    int expected[4];
    std::copy(mGame->mSequence, mGame->mSequence + 4, expected);
    for (int i = 0; i < 1000; i++)
        std::swap(expected[0], expected[Rand(4)]);
    SeedRandom(7);
    Posted();
    mGame->MouseUp(ButtonX((Wanted(0) + 2) % 4) + 30, kButtonY + 20, 0, 1);
    Ticks(10);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_cashr_wrong"});
    EXPECT_EQ(mGame->mRound, 0);
    EXPECT_EQ(mGame->mShown, 0);
    EXPECT_EQ(mGame->mPlayer, 0);
    EXPECT_TRUE(std::equal(expected, expected + 4, mGame->mSequence));
    // The tab waits out the pause before it slides in.
    EXPECT_EQ(mGame->mTabInTimer, 50.0);
    Ticks(29);
    EXPECT_EQ(mGame->mTabInTimer, 50.0);
    Ticks(1);
    EXPECT_EQ(mGame->mTabInTimer, 49.0);
}

TEST_F(MGSequenceTest, BalanceKeepsItsSequenceAndItsSettings)
{
    Open(false);
    Quest()->Execute("set_mg_cashr_anims 10 10 10 10 0.5");
    Quest()->Execute("set_mg_cashr_but_params 3 4");
    Start();
    EXPECT_EQ(mGame->mStartWait, 200);
    EXPECT_EQ(mGame->mPressTime, 20);
    EXPECT_EQ(mGame->mRoundFactor, 0.95);
    int before[4];
    std::copy(mGame->mSequence, mGame->mSequence + 4, before);
    PlayRound();
    ASSERT_TRUE(TicksToTurn());
    Press((Wanted(0) + 1) % 4);
    EXPECT_EQ(Posted().back(), "mg_cashr_wrong");
    EXPECT_TRUE(std::equal(before, before + 4, mGame->mSequence));
    // No pause: the tab slides in at once.
    Ticks(1);
    EXPECT_LT(mGame->mTabInTimer, 50.0);
}

// Each icon of the show is up for the tab's in, seen and out times (25 + 50
// + 25 = 100 ticks on the sample's counter) times the round factor to the
// power of the round; with four buttons the last round is the fourth. An icon
// shown for less than an update tick, or for more than a minute (6,000 ticks),
// refuses the factor: it must lie between 0.01^(1/3) and 60^(1/3). So do a
// start wait, a press or a pause of more than a minute. At both edges of the
// factor the game is won.
TEST_F(MGSequenceTest, TimingsOfLessThanATickOrMoreThanAMinuteAreRefused)
{
    Open(true);
    const struct {
        const char* statement;
        const char* error;
    } rows[] = {
        {"set_mg_cashr_anims 120 25 50 25 10",
         "set_mg_cashr_anims: with the round factor 10 an icon of round 4 (of 4) is shown for 100000 update ticks (tab "
         "in, seen and out 1000 times 25, 50 and 25); it must be shown for one tick at least and a minute (6000) at "
         "most"},
        {"set_mg_cashr_anims 120 25 50 25 3.915", "with the round factor 3.915 an icon of round 4 (of 4) is shown for"},
        {"set_mg_cashr_anims 120 25 50 25 0.01", "with the round factor 0.01 an icon of round 4 (of 4) is shown for "
                                                 "0.0001 update ticks"},
        {"set_mg_cashr_anims 120 25 50 25 0.2154", "with the round factor 0.2154 an icon of round 4 (of 4)"},
        {"set_mg_cashr_anims 120 3000 3000 1 1", "with the round factor 1 an icon of round 1 (of 4) is shown for 6001"},
        {"set_mg_cashr_anims 6001 25 50 25 0.95", "set_mg_cashr_anims start wait 6001: the wait before the show would "
                                                  "take 60 seconds, longer than a minute; the value must be at most "
                                                  "6000"},
        {"set_mg_cashr_but_params 10 6001", "set_mg_cashr_but_params press time 6001: a press would take"},
        {"set_mg_cashr_pause 6001", "set_mg_cashr_pause 6001: the pause after a round would take"},
    };
    auto reset = [this] {
        Quest()->Execute("set_mg_cashr_anims 120 25 50 25 0.95");
        Quest()->Execute("set_mg_cashr_but_params 10 20");
        Quest()->Execute("set_mg_cashr_pause 40");
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statement);
        Quest()->Execute("stop_mg_cashr");
        reset();
        Quest()->Execute(row.statement);
        Start();
        ExpectOneError(row.error);
        EXPECT_FALSE(mGame->mVisible);
        reset();
        Start();
        ASSERT_TRUE(mGame->mVisible);
        Quest()->Execute(row.statement);
        ExpectOneError(row.error);
        EXPECT_NEAR(mGame->mRoundFactor, 0.95, 1e-6);
        EXPECT_EQ(mGame->mStartWait, 120);
        EXPECT_EQ(mGame->mPressTime, 20);
        EXPECT_EQ(Cashr()->mPause, 40);
    }
    for (const char* factor : {"0.2155", "3.914"}) {
        SCOPED_TRACE(factor);
        Quest()->Execute("stop_mg_cashr");
        reset();
        Quest()->Execute(std::string("set_mg_cashr_anims 120 25 50 25 ") + factor);
        Quest()->Execute("set_mg_cashr_pause 6000");
        Start();
        EXPECT_TRUE(TakeErrors().empty());
        ASSERT_TRUE(mGame->mVisible);
        TakePosted();
        for (int round = 0; round < 4; round++)
            PlayRound();
        const std::vector<std::string> posted = Posted();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_cashr_done"), 1);
    }
}

TEST_F(MGSequenceTest, StopPutsTheButtonsBack)
{
    Open(true);
    Start();
    ASSERT_TRUE(TicksToTurn());
    mGame->MouseUp(ButtonX(2) + 30, kButtonY + 20, 0, 1);
    Ticks(6);
    ASSERT_GT(Numbered("MG_but", 2).mCorners[0].y, kButtonY);
    Quest()->Execute("stop_mg_cashr");
    EXPECT_EQ(Numbered("MG_but", 2).mCorners[0].y, kButtonY);
    EXPECT_FALSE(mGame->mVisible);
    // A stopped game does nothing more.
    Ticks(20);
    EXPECT_TRUE(Posted().empty());
    // Hidden with the quest, the note kept.
    Start();
    Quest()->SetVisible(false);
    Ticks(1);
    EXPECT_FALSE(mGame->mVisible);
    Quest()->Execute("stop_mg_cashr");
    EXPECT_TRUE(Quest()->CheckCondition("mg_cashr_shown"));
}

// A game stopped and started again in one statement run (the scene's restart
// after a loss), or started again while it runs, finds its tabs where the
// scene put them, lowered between shows: each new show raises the tab to the
// scene's own height, not to where the last show left it.
TEST_F(MGSequenceTest, AStartAfterAStopOrOverARunningGameRaisesTheTabsToTheScenesHeight)
{
    const char* restarts[] = {"stop_mg_cashr", ""};
    for (const char* stop : restarts) {
        SCOPED_TRACE(*stop ? "stopped first" : "started over the running game");
        Open(true);
        Start();
        Ticks(1);
        QuestObject& tab = Numbered("MG_tab", 0);
        ASSERT_NEAR(tab.mCorners[0].y, kTabY + 30, 1e-9);
        if (*stop) {
            ASSERT_TRUE(Quest()->Execute(stop));
        }
        Start();
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(mGame->mButtonList[k].mTabBaseY, kTabY) << k;
        double highest = 1e9;
        while (mGame->mShown == 0 && mGame->Showing()) {
            Ticks(1);
            highest = std::min(highest, tab.mCorners[0].y);
        }
        EXPECT_EQ(highest, kTabY);
        EXPECT_NEAR(tab.mCorners[0].y, kTabY + 30, 1e-9);
        mApp->mMGCashr->SetVisible(false);
    }
}

TEST_F(MGSequenceTest, AStartThatCouldNotMakeAGameIsRefused)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no button", [this]() { Quest()->mObjectNames.erase("MG_but1"); }, "No object MG_but1 for a sequence mini-game"},
        {"no icon", [this]() { Quest()->mObjectNames.erase("MG_ico1"); }, "0 icons for 4 buttons in a sequence mini-game"},
        {"fewer icons", [this]() { Quest()->mObjectNames.erase("MG_ico4"); }, "3 icons for 4 buttons"},
        {"no lit button", [this]() { Quest()->mObjectNames.erase("MG_butlit3"); }, "No object MG_butlit3 for a sequence"},
        {"no tab", [this]() { Quest()->mObjectNames.erase("MG_tab2"); }, "No object MG_tab2 for a sequence mini-game"},
        {"press time 0", [this]() { Quest()->Execute("set_mg_cashr_but_params 10 0"); },
         "The press time of a sequence mini-game is below 1"},
        {"no start wait", [this]() { Quest()->Execute("set_mg_cashr_anims 0 50 100 50 0.95"); },
         "need times and a round factor above 0"},
        {"round factor 0", [this]() { Quest()->Execute("set_mg_cashr_anims 200 50 100 50 0"); },
         "need times and a round factor above 0"},
        {"no seen time", [this]() { Quest()->Execute("set_mg_cashr_anims 200 50 -1 50 0.9"); },
         "need times and a round factor above 0"},
    };
    Open(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_cashr\\");
        row.prepare();
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_cashr_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
        Quest()->Execute("set_mg_cashr_anims 200 50 100 50 0.95");
        Quest()->Execute("set_mg_cashr_but_params 10 20");
    }
    // More icons than buttons are fine; the fifth and on are read up to a gap.
    OpenLocation("quests\\mg_cashr\\");
    Quest()->Execute("load MG_ico1 as MG_ico5");
    Quest()->Execute("load MG_ico1 as MG_ico7");
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mIconCount, 5);
}

// The player watches the icons on the tabs and clicks their buttons; a wrong
// button loses the round.
TEST_F(MGSequenceTest, BothGamesAreWonByFollowingTheIconsAndLostByAWrongButton)
{
    for (bool cashr : {true, false}) {
        SCOPED_TRACE(cashr ? "cashr" : "balance");
        Open(cashr);
        if (cashr)
            Quest()->Execute("set_mg_cashr_anims 40 10 20 10 0.9");
        Start();
        std::vector<int> seen; // the buttons of the icons shown in this round
        std::vector<std::string> posted;
        bool lost = false;
        bool wasShowing = true;
        for (int update = 0; update < 6000; update++) {
            // The show runs on the game's own ticks; the player's turn on the program's.
            if (mGame->Showing())
                mGame->UpdateF(1.0f);
            else
                Updates(1);
            for (const std::string& m : Posted())
                posted.push_back(m);
            if (!posted.empty() && posted.back() == "mg_cashr_done")
                break;
            const bool showing = mGame->Showing();
            if (showing && !wasShowing)
                seen.clear();
            wasShowing = showing;
            if (showing) {
                for (int k = 0; k < 4; k++)
                    if (Numbered("MG_ico", k).mVisible && (seen.empty() || seen.back() != k))
                        seen.push_back(k);
                continue;
            }
            if (seen.empty() || std::any_of(mGame->mButtonList, mGame->mButtonList + 4,
                                            [](const P_MGBalance::SeqButton& b) { return b.mPressTime > 0.0; }))
                continue;
            int k = seen.front();
            if (!lost && seen.size() == 2) {
                k = (k + 1) % 4; // the first press of the second round goes wrong
                lost = true;
            }
            seen.erase(seen.begin());
            Click(ButtonX(k) + 20, kButtonY + 10);
        }
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_cashr_wrong"), 1);
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_cashr_new_round"), 4);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back(), "mg_cashr_done");
        EXPECT_TRUE(TakeErrors().empty());
        Quest()->Execute(cashr ? "stop_mg_cashr" : "stop_mg_balance");
    }
}

} // namespace
} // namespace MiniGameTest
