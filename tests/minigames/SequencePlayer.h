// A test player for the sequence games: in the player's turn, with no press
// running and the quest's input free, it clicks the button the sequence wants
// next, at the button's middle. It reads the game's own sequence, so it keeps
// up when a wrong press starts the game over and reshuffles the icons.
#pragma once

#include "minigames/P_MGBalance.h"
#include "quest/Quest.h"

#include <algorithm>

namespace MiniGameTest {

struct SequenceClick {
    int x = 0, y = 0;
    bool first = false; // the round's first press
    bool last = false;  // the press that wins the game
};

class SequencePlayer {
public:
    // Where the player clicks now (a wrong player: on the wanted button's
    // right neighbour); false while the game is hidden or shown, a press runs
    // or the input is locked (a click would not be taken), and from the click
    // until its press has begun (the input reaches the game an update later).
    bool Next(const Lumo::P_MGBalance& game, const Lumo::Quest& quest, bool wrong, SequenceClick& click)
    {
        if (std::any_of(game.mButtonList, game.mButtonList + game.mButtonCount,
                        [](const Lumo::P_MGBalance::SeqButton& b) { return b.mPressTime > 0.0; })) {
            mWaiting = 0;
            return false;
        }
        if (mWaiting > 0) {
            mWaiting--;
            return false;
        }
        if (!game.mVisible || game.mButtonCount == 0 || game.Showing() || quest.mLockCountdown != 0.0)
            return false;
        int b = game.mSequence[game.mPlayer] % game.mButtonCount;
        if (wrong)
            b = (b + 1) % game.mButtonCount;
        const Lumo::QuestObject& button = quest.mObjects[game.mButtonList[b].mObject];
        click.x = (int)button.mCorners[0].x + button.mWidth / 2;
        click.y = (int)button.mCorners[0].y + button.mHeight / 2;
        click.first = game.mPlayer == 0;
        click.last = !wrong && game.mRound == game.mButtonCount - 1 && game.mPlayer == game.mRound;
        mWaiting = kWait;
        return true;
    }

private:
    static constexpr int kWait = 3;
    int mWaiting = 0;
};

} // namespace MiniGameTest
