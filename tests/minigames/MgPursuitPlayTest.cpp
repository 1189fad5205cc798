// The pursuit on the sample's pursuit location, played through the pointer
// against the computer, the test showing each placement at once: a player
// who lays each block toward the computer's car (and catches it when a block
// joins the two) wins; one who only drives away loses after six computer
// turns.
#include "MiniGameFixture.h"

#include "app/MTRand.h"
#include "minigames/logic/MgLogicPursuit.h"

#include <algorithm>
#include <cstdlib>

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
    bool WaitingForAClick()
    {
        return !mLogic->mCompTurn && mLogic->mPlayerStage == 1 && mLogic->mQueue[0].type != Pursuit::kEmpty &&
               !Quest()->GetObjectRecord("CAR_PL")->mVelX && !Quest()->GetObjectRecord("CAR_PL")->mVelY;
    }
    void ClickCell(int column, int row) // 0-based
    {
        const int x = 100 + column * 64 + 32, y = 80 + row * 64 + 32;
        Move(x, y);
        Tick();
        Click(x, y);
        Tick();
    }
    // The player's car lays the block of the slot at the cell and drives
    // onto it, as the game would (the block it leaves goes); Undo puts the
    // car and the block behind back, the caller empties the laid cell.
    struct Saved {
        Pursuit::Car car;
        int behindType, behindRotation;
    };
    Saved Lay(int slot, int column, int row)
    {
        Pursuit::Car& me = mLogic->mPlayer;
        Pursuit::Cell& laid = *mLogic->GetCell(column, row);
        Pursuit::Cell* behind = mLogic->GetCell(me.prevColumn, me.prevRow);
        Saved saved{me, behind ? behind->type : 0, behind ? behind->rotation : 0};
        laid.type = mLogic->mQueue[size_t(slot)].type;
        laid.rotation = mLogic->mQueue[size_t(slot)].rotation;
        if (behind)
            behind->type = Pursuit::kEmpty;
        me.prevColumn = me.column;
        me.prevRow = me.row;
        me.column = column;
        me.row = row;
        return saved;
    }
    void Undo(const Saved& saved)
    {
        Pursuit::Car& me = mLogic->mPlayer;
        me = saved.car;
        Pursuit::Cell* behind = mLogic->GetCell(me.prevColumn, me.prevRow);
        if (behind) {
            behind->type = saved.behindType;
            behind->rotation = saved.behindRotation;
        }
    }
    // A small search over the player's own moves with the blocks it holds
    // (each laid next to the car or thrown away): the best score reachable,
    // the goal soonest, else the nearest end to the computer's car.
    int Search(int slot, int depth)
    {
        const Pursuit::Car& them = mLogic->mComp;
        const Pursuit::Car& me = mLogic->mPlayer;
        int best = -(std::abs(me.column - them.column) + std::abs(me.row - them.row));
        if (slot >= int(mLogic->mQueue.size()) || mLogic->mQueue[size_t(slot)].type == Pursuit::kEmpty)
            return best;
        best = std::max(best, Search(slot + 1, depth + 1)); // thrown away
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int c = me.column + step[0], r = me.row + step[1];
            const Pursuit::Slot& block = mLogic->mQueue[size_t(slot)];
            if (mLogic->CanPlace(me, c, r, block.type, block.rotation) != Pursuit::kAllowed)
                continue;
            Pursuit::Cell& laid = *mLogic->GetCell(c, r);
            const Saved saved = Lay(slot, c, r);
            const int score = mLogic->GoalReached() ? 1000 - depth : Search(slot + 1, depth + 1);
            Undo(saved);
            laid.type = Pursuit::kEmpty;
            laid.rotation = 0;
            best = std::max(best, score);
        }
        return best;
    }
    // The player's move: the first block toward the best the search finds,
    // or (running away) the neighbour farthest from the computer's car that
    // does not join the two; the trash when nothing is better.
    void Move1(bool chase)
    {
        const Pursuit::Slot& front = mLogic->mQueue[0];
        const Pursuit::Car& me = mLogic->mPlayer;
        const Pursuit::Car& them = mLogic->mComp;
        int bestColumn = -1, bestRow = -1;
        int bestScore = chase ? Search(1, 1) : -1; // throwing the front block away
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int c = me.column + step[0], r = me.row + step[1];
            if (mLogic->CanPlace(me, c, r, front.type, front.rotation) != Pursuit::kAllowed)
                continue;
            Pursuit::Cell& laid = *mLogic->GetCell(c, r);
            const Saved saved = Lay(0, c, r);
            const bool goal = mLogic->GoalReached();
            int score = 0;
            if (chase)
                score = goal ? 1000 : Search(1, 1);
            else
                score = goal ? -1 : std::abs(c - them.column) + std::abs(r - them.row);
            Undo(saved);
            laid.type = Pursuit::kEmpty;
            laid.rotation = 0;
            // Driving on beats throwing the block away at the same score.
            if (score > bestScore || (chase && bestColumn < 0 && score == bestScore)) {
                bestColumn = c;
                bestRow = r;
                bestScore = score;
            }
        }
        if (bestColumn < 0)
            ClickCell(mLogic->mTrashColumn, mLogic->mTrashRow);
        else
            ClickCell(bestColumn, bestRow);
    }
    void Play(bool chase, int updates)
    {
        for (int i = 0; i < updates && !mGoal && mCompTurns < 6; i++) {
            if (WaitingForAClick())
                Move1(chase);
            else
                Tick();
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
