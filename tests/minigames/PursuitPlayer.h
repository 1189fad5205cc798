// A test player of the pursuit on the sample's pursuit location (a grid of
// 6 x 5 cells of 64 pixels at (100, 80)): it reads the game as a player
// reads the screen and picks the cell to click. Shared by the input tests and
// the recorded sessions.
#pragma once

namespace Lumo {
class c_MgLogicPursuit;
}

namespace MiniGameTest {

// The middle of a cell, 0-based.
inline int PursuitCellX(int column)
{
    return 100 + column * 64 + 32;
}
inline int PursuitCellY(int row)
{
    return 80 + row * 64 + 32;
}

// The game waits for the player's click: its turn, a block in hand, its car at rest.
bool WaitingForAClick(Lumo::c_MgLogicPursuit& logic);

// The cell (0-based) the player clicks. Chasing: the first block toward the
// best a small search over the player's own moves finds (the goal soonest,
// else the nearest end to the computer's car). Running away: the neighbour
// farthest from the computer's car that does not join the two. The trash
// when nothing is better.
void ChooseCell(Lumo::c_MgLogicPursuit& logic, bool chase, int& column, int& row);

} // namespace MiniGameTest
