// Test players of the two turning puzzles' sample locations: each says where
// the next click goes, so a fixture test and a recorded session win the same
// way whatever the dealing.
#pragma once

#include "minigames/MGElectrics.h"

namespace MiniGameTest {

struct PlayerClick {
    int x = 0, y = 0;
    bool right = false;
};

// The wire tiles' sample ("-Q-Q-L" over three "IIIIII", input row 1, output
// column 6) is solved by the corner at the row's end turned to orientation 1
// (left and down) and the last column's straights upright. A tile still
// turning is waited for.
enum PlayerStep { SOLVED, CLICK, WAIT };

inline PlayerStep NextElectricsClick(const Lumo::MGElectrics& game, PlayerClick& click)
{
    const int column = Lumo::MGElectrics::kColumns - 1;
    for (int r = 0; r < Lumo::MGElectrics::kRows; r++) {
        const int o = game.mTiles[r][column].mOrientation;
        const bool placed = r == 0 ? o == 1 : (o == 1 || o == 3);
        if (placed)
            continue;
        click.x = game.mBoardX + column * game.mColumnStep;
        click.y = game.mBoardY + r * game.mRowStep;
        // The shorter way round: a left click takes the corner from 2 to 1.
        click.right = !(r == 0 && o == 2);
        return o >= 0 ? CLICK : WAIT;
    }
    return SOLVED;
}

// The gears' sample: gear 1 onto the start gear's neighbour, gear 2 onto the
// peg between it and the finish gear. Pairs of (gear centre, peg centre).
constexpr int kGearMoves[2][4] = {{600, 170, 280, 300}, {600, 310, 350, 300}};

} // namespace MiniGameTest
