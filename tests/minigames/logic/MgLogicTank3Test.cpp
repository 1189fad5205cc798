// The switch-sequence logic with a seeded random source: the sequences it
// draws, its three phases played and repeated, a wrong click, an empty phase
// and the counts it refuses.
#include "support/QuestFixture.h"

#include "base/MTRand.h"
#include "minigames/logic/MgLogicTank3.h"
#include "quest/MiniGameSeam.h"

#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Switches: seeded Rand; one action per update.
class Tank3Test : public LogicQuestFixture {
protected:
    // Null when the init was refused, so tests that expect a logic assert it before reading its
    // members. Each Start replaces it, so a pointer or array taken earlier must not be used after
    // the next Start.
    c_MgLogicTank3* mLogic = nullptr;

    // The counters have to exist before the init, because the three counts are judged there: a bad
    // one leaves no logic at all.
    void Start(int ph1, int ph2, int ph3)
    {
        Exec("make_counter 03_PH1_NUM_SEQ " + std::to_string(ph1));
        Exec("make_counter 03_PH2_NUM_SEQ " + std::to_string(ph2));
        Exec("make_counter 03_PH3_NUM_SEQ " + std::to_string(ph3));
        Exec("make_counter 03_CURRENT_PHASE_cpp 0");
        Exec("make_counter 03_PLAY_THIS_SW_cpp 0");
        Exec("make_counter 03_THIS_SW_CLICKED 0");
        // Seeding comes right before the init because the sequences are already drawn when the
        // init returns. Each Start therefore begins from the same random state.
        SeedRandom(77);
        Exec("mg_logic_init tank3");
        mLogic = dynamic_cast<c_MgLogicTank3*>(mQuest->mMgLogic);
    }
    int Counter(const char* name) { return mApp->mCounters[mQuest->FindCounter(name)].mValue; }
    // The announced switches of the current phase, then into repeating.
    std::vector<int> PlayPhase()
    {
        std::vector<int> shown;
        // The loop ends on the first update that posts nothing, and that same update switches from
        // playing to repeating. A phase of 3 switches so takes 4 updates.
        for (;;) {
            Texts posted = UpdateLogic();
            if (posted.empty())
                break;
            EXPECT_EQ(posted, Texts{"03_SW_MUST_PLAY_cpp"});
            shown.push_back(Counter("03_PLAY_THIS_SW_cpp"));
        }
        EXPECT_TRUE(mQuest->CheckCondition("03_REPEATING_SW_cpp"));
        EXPECT_FALSE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
        return shown;
    }
    // The counter is set before the note so that the update that takes the click finds the right
    // switch number. Returns what that single update posted.
    Texts ClickSwitch(int number)
    {
        Exec("set_counter 03_THIS_SW_CLICKED " + std::to_string(number));
        Exec("note 03_USER_CLICKED_SW");
        return UpdateLogic();
    }
};

TEST_F(Tank3Test, SequencesAreDistinctSwitches)
{
    for (int count : {3, 5, 7, 11}) {
        Start(count, count, count);
        ASSERT_NE(mLogic, nullptr);
        for (int p = 0; p < 3; p++) {
            // A set drops duplicates, so its size equals count only if the drawn switches all
            // differ. Its first and last elements are the smallest and largest. At count 11 this
            // leaves only an ordering of 0 to 10.
            std::set<int> seen(mLogic->mSequences[p], mLogic->mSequences[p] + count);
            EXPECT_EQ(int(seen.size()), count);
            EXPECT_GE(*seen.begin(), 0);
            EXPECT_LE(*seen.rbegin(), 10);
        }
    }
    // The same seed draws the same orders.
    const std::vector<int> first(mLogic->mSequences[0], mLogic->mSequences[0] + 11);
    // The loop's last round used 11, so whole sequences are compared. The first order was copied
    // into a vector because this Start replaces the logic that held it.
    Start(11, 11, 11);
    EXPECT_EQ(std::vector<int>(mLogic->mSequences[0], mLogic->mSequences[0] + 11), first);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(Tank3Test, ThreePhasesRepeatedThenIdle)
{
    // Three different counts, so a phase that used a neighbour's count would fail the size check
    // below.
    Start(2, 3, 1);
    ASSERT_NE(mLogic, nullptr);
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 1);
    EXPECT_TRUE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
    Exec("note 03_USER_CLICKED_SW");
    std::vector<int> shown = PlayPhase();
    EXPECT_TRUE(mQuest->CheckCondition("03_USER_CLICKED_SW")) << "a click while playing is left alone";
    // The note must go before repeating starts, or the next update would take it as a click.
    Exec("forget 03_USER_CLICKED_SW");
    for (int phase = 1; phase <= 3; phase++) {
        ASSERT_EQ(Counter("03_CURRENT_PHASE_cpp"), phase);
        ASSERT_EQ(int(shown.size()), mLogic->mPhaseCounts[phase - 1]);
        EXPECT_EQ(UpdateLogic(), Texts{}) << "no click, nothing";
        for (size_t i = 0; i < shown.size(); i++) {
            // Only the click that completes the sequence posts success, in place of the ordinary
            // right answer. With 2 switches the posts are right, then success; with 1 switch the
            // first click already posts success.
            EXPECT_EQ(ClickSwitch(shown[i]),
                      Texts{i + 1 == shown.size() ? "03_REPEATING_SUCCESS_cpp" : "03_URSER_CLICKED_RIGHT_cpp"});
            EXPECT_FALSE(mQuest->CheckCondition("03_USER_CLICKED_SW")) << "taken";
        }
        if (phase < 3) {
            // Moving on takes an update of its own, which posts nothing. The first switch of the
            // new phase is announced by the update after it.
            EXPECT_EQ(UpdateLogic(), Texts{});
            EXPECT_TRUE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
            shown = PlayPhase();
        }
    }
    // After the third phase: idle.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ClickSwitch(1), Texts{});
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 3);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(Tank3Test, AWrongClickStartsAgainWithNewOrders)
{
    // The first phase is completed before the mistake, so that the restart shows as the counter
    // going from 2 back to 1.
    Start(2, 2, 2);
    std::vector<int> shown = PlayPhase();
    ClickSwitch(shown[0]);
    ClickSwitch(shown[1]);
    UpdateLogic();
    shown = PlayPhase();
    ASSERT_EQ(Counter("03_CURRENT_PHASE_cpp"), 2);
    // Announced switches count from 1, unlike the stored ones. The next number is wrong but still
    // a real switch: 4 gives 5, and 11 wraps to 1.
    const int wrong = shown[0] == 11 ? 1 : shown[0] + 1;
    EXPECT_EQ(ClickSwitch(wrong), Texts{"03_REPEATING_FAILED_cpp"});
    // The failure leaves the phase before the first one; the next update posts nothing and enters
    // phase 1.
    EXPECT_EQ(mLogic->mPhase, -1);
    EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 1);
    EXPECT_EQ(PlayPhase().size(), 2u);
}

TEST_F(Tank3Test, ACountOfNoneGoesThroughSilently)
{
    // With no switches, the first update has nothing to announce and the second has nothing to
    // wait for, so no success is posted. The third update announces phase 2's switch.
    Start(0, 1, 1);
    EXPECT_EQ(UpdateLogic(), Texts{}) << "playing to repeating";
    EXPECT_TRUE(mQuest->CheckCondition("03_REPEATING_SW_cpp"));
    EXPECT_EQ(UpdateLogic(), Texts{}) << "repeated: the next phase";
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 2);
    EXPECT_EQ(UpdateLogic(), Texts{"03_SW_MUST_PLAY_cpp"});
}

// The switches in a sequence are distinct and there are 11 of them, so no longer sequence can be
// drawn. Each case breaks one count only, as exactly one error is expected.
TEST_F(Tank3Test, CountsOutsideTheSwitchesAreRefused)
{
    struct Case {
        int ph1, ph2, ph3;
        const char* error;
    };
    const Case cases[] = {
        {12, 1, 1, "Counter 03_PH1_NUM_SEQ must be from 0 to 11. Found: 12"},
        {1, -1, 1, "Counter 03_PH2_NUM_SEQ must be from 0 to 11. Found: -1"},
        {1, 1, 40, "Counter 03_PH3_NUM_SEQ must be from 1 to 11. Found: 40"},
        // The last phase's success is the end the script waits for: an empty
        // last phase would idle without it.
        {1, 1, 0, "Counter 03_PH3_NUM_SEQ must be from 1 to 11. Found: 0"},
    };
    for (const Case& c : cases) {
        Start(c.ph1, c.ph2, c.ph3);
        EXPECT_EQ(mQuest->mMgLogic, nullptr);
        EXPECT_EQ(TakeErrors(), Texts{c.error});
        EXPECT_FALSE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
    }
}

} // namespace
