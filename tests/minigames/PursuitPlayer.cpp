/*
 * Picks the next click of a simulated player by trying moves on the live game logic and taking
 * them back. ChooseCell lays the front block at each neighbour of the player's car through
 * Search::Lay, scores the result and calls Undo before the next try. When chasing, the score comes
 * from Best, which recurses over the remaining blocks of the queue; when running away it is the
 * distance to the other car. The search edits the logic's own cells and player car, so each Lay
 * needs its Undo, in reverse order.
 */
#include "PursuitPlayer.h"

#include "game/seams/QuestObject.h"
#include "minigames/logic/MgLogicPursuit.h"

#include <algorithm>
#include <cstdlib>

using namespace Lumo;

namespace MiniGameTest {

namespace {

using Pursuit = c_MgLogicPursuit;

const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

class Search {
public:
    explicit Search(Pursuit& logic) : mLogic(logic) {}

    // The player's car lays the block of the slot at the cell and drives
    // onto it, as the game would (the block it leaves goes); Undo puts the
    // car, the block behind and the laid cell back.
    struct Saved {
        Pursuit::Car car;
        int behindType, behindRotation;
        int column, row;
    };
    Saved Lay(int slot, int column, int row)
    {
        Pursuit::Car& me = mLogic.mPlayer;
        Pursuit::Cell& laid = *mLogic.GetCell(column, row);
        Pursuit::Cell* behind = mLogic.GetCell(me.prevColumn, me.prevRow);
        Saved saved{me, behind ? behind->type : 0, behind ? behind->rotation : 0, column, row};
        laid.type = mLogic.mQueue[size_t(slot)].type;
        laid.rotation = mLogic.mQueue[size_t(slot)].rotation;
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
        Pursuit::Car& me = mLogic.mPlayer;
        // The car goes back first: its restored previous cell is what finds the block behind.
        me = saved.car;
        if (Pursuit::Cell* behind = mLogic.GetCell(me.prevColumn, me.prevRow)) {
            behind->type = saved.behindType;
            behind->rotation = saved.behindRotation;
        }
        Pursuit::Cell& laid = *mLogic.GetCell(saved.column, saved.row);
        // Written as empty, not from a saved value, so Lay expects a cell that was empty and
        // unturned.
        laid.type = Pursuit::kEmpty;
        laid.rotation = 0;
    }
    // The best score reachable with the blocks from the slot on.
    int Best(int slot, int depth)
    {
        const Pursuit::Car& them = mLogic.mComp;
        const Pursuit::Car& me = mLogic.mPlayer;
        // Stopping here scores the negated distance in cells, so any goal score beats it and
        // nearer is higher.
        int best = -(std::abs(me.column - them.column) + std::abs(me.row - them.row));
        if (slot >= int(mLogic.mQueue.size()) || mLogic.mQueue[size_t(slot)].type == Pursuit::kEmpty)
            return best;
        best = std::max(best, Best(slot + 1, depth + 1)); // thrown away
        for (const auto& step : kSteps) {
            const int c = me.column + step[0], r = me.row + step[1];
            const Pursuit::Slot& block = mLogic.mQueue[size_t(slot)];
            if (mLogic.CanPlace(me, c, r, block.type, block.rotation) != Pursuit::kAllowed)
                continue;
            const Saved saved = Lay(slot, c, r);
            // A goal one block after the front one gives 1000 - 1 = 999, two blocks after it 998,
            // so the soonest goal wins.
            const int score = mLogic.GoalReached() ? 1000 - depth : Best(slot + 1, depth + 1);
            Undo(saved);
            best = std::max(best, score);
        }
        return best;
    }

private:
    Pursuit& mLogic;
};

} // namespace

bool WaitingForAClick(Pursuit& logic)
{
    // Needs a player car with an object and at least one queue slot; both are read unchecked.
    const QuestObject& car = *logic.mPlayer.object;
    return !logic.mCompTurn && logic.mPlayerStage == 1 && logic.mQueue[0].type != Pursuit::kEmpty && !car.mVelX &&
           !car.mVelY;
}

void ChooseCell(Pursuit& logic, bool chase, int& column, int& row)
{
    Search search(logic);
    const Pursuit::Slot& front = logic.mQueue[0];
    const Pursuit::Car& me = logic.mPlayer;
    const Pursuit::Car& them = logic.mComp;
    int bestColumn = -1, bestRow = -1;
    int bestScore = chase ? search.Best(1, 1) : -1; // throwing the front block away
    for (const auto& step : kSteps) {
        const int c = me.column + step[0], r = me.row + step[1];
        if (logic.CanPlace(me, c, r, front.type, front.rotation) != Pursuit::kAllowed)
            continue;
        const Search::Saved saved = search.Lay(0, c, r);
        const bool goal = logic.GoalReached();
        // Running away, a joining move scores -1, which cannot beat the starting -1, while any
        // other allowed neighbour scores 0 or more.
        int score = 0;
        if (chase)
            score = goal ? 1000 : search.Best(1, 1);
        else
            score = goal ? -1 : std::abs(c - them.column) + std::abs(r - them.row);
        search.Undo(saved);
        // Driving on beats throwing the block away at the same score.
        if (score > bestScore || (chase && bestColumn < 0 && score == bestScore)) {
            bestColumn = c;
            bestRow = r;
            bestScore = score;
        }
    }
    column = bestColumn < 0 ? logic.mTrashColumn : bestColumn;
    row = bestColumn < 0 ? logic.mTrashRow : bestRow;
}

} // namespace MiniGameTest
