// The pursuit on the sample's pursuit location, played through the pointer
// against the computer, the test showing each placement at once: a player
// who lays each block toward the computer's car (and catches it when a block
// joins the two) wins; one who only drives away loses after six computer
// turns.
#include "MiniGameFixture.h"
#include "PursuitPlayer.h"

#include "base/MTRand.h"
#include "minigames/logic/MgLogicPursuit.h"

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Texts = std::vector<std::string>;
using Pursuit = c_MgLogicPursuit;

class MgPursuitPlayTest : public MiniGameFixture {
protected:
    Pursuit* mLogic = nullptr;
    int mCompTurns = 0;
    bool mGoal = false;
    int mPlacements = 0;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_pursuit\\");
        // A seed on which the chasing player corners the computer in time.
        SeedRandom(1);
        ASSERT_TRUE(Quest()->Execute("mg_logic_init pursuit auto_update_before_transforms"));
        mLogic = dynamic_cast<Pursuit*>(Quest()->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
        ASSERT_EQ(TakeErrors(), Texts{});
    }
    // One update; placements are shown at once.
    void Tick()
    {
        Updates(1);
        for (const std::string& m : TakePosted()) {
            if (m == "BLOCK_PLACEMENT_ANIM_NEEDED_cpp") {
                Quest()->Execute("note PLACEMENT_ANIM_END_to_cpp");
                mPlacements++;
            }
            mCompTurns += m == "COMP_TURN_ENDED_cpp";
            mGoal = mGoal || m == "GOAL_REACHED_cpp";
        }
    }
    void ClickCell(int column, int row) // 0-based
    {
        const int x = PursuitCellX(column), y = PursuitCellY(row);
        Move(x, y);
        Tick();
        Click(x, y);
        Tick();
    }
    void Play(bool chase, int updates)
    {
        for (int i = 0; i < updates && !mGoal && mCompTurns < 6; i++) {
            int column = 0, row = 0;
            if (WaitingForAClick(*mLogic)) {
                ChooseCell(*mLogic, chase, column, row);
                ClickCell(column, row);
            } else {
                Tick();
            }
        }
    }
};

TEST_F(MgPursuitPlayTest, ChasingTheComputerWins)
{
    Play(true, 6000);
    EXPECT_TRUE(mGoal) << "after " << mCompTurns << " computer turns";
    EXPECT_LT(mCompTurns, 6);
    EXPECT_GT(mPlacements, 0);
    // After the goal the turn no longer passes.
    for (int i = 0; i < 50; i++)
        Tick();
    EXPECT_FALSE(mLogic->mCompTurn);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgPursuitPlayTest, DrivingAwayLosesAfterSixComputerTurns)
{
    Play(false, 6000);
    EXPECT_FALSE(mGoal);
    EXPECT_EQ(mCompTurns, 6);
    EXPECT_EQ(TakeErrors(), Texts{});
}

} // namespace
} // namespace MiniGameTest
