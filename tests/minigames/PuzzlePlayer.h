// What a test player of the jigsaw looks at: where a press takes a piece,
// where a piece belongs beside another, and how many right clicks turn it
// upright; and the player's hand in recorded sessions. Shared by the input
// tests and the recorded sessions.
#pragma once

#include "support/DemoHarness.h"

#include <cstdint>
#include <memory>

namespace Lumo {
class MGPuzzle;
}

namespace MiniGameTest {

// A point that takes the piece: on one of its opaque pixels, under no piece
// drawn above it, off the heads-up panel. False when there is none.
bool PiecePoint(Lumo::MGPuzzle* game, int piece, int& x, int& y);
// The corner that puts the piece at its place beside the anchor piece.
void PlaceBeside(Lumo::MGPuzzle* game, int piece, int anchor, int& x, int& y);
// The right clicks (0 to 3) that bring the piece's turn to a whole one.
int TurnsToUpright(Lumo::MGPuzzle* game, int piece);

// Where the player's pointer is and where the carried piece goes.
struct PuzzleHand {
    int x = 0, y = 0;
    int piece = 0;
    int toX = 0, toY = 0; // the piece's corner at its place
    int turns = 0;        // right clicks given
};

// The session's events from the update on, each looking at the running
// jigsaw: the first piece goes to (300, 150), the others beside it. Each
// returns the update after its last piece.
// The four pieces dragged to their places: 45 updates each.
int32_t DragScript(Lumo::DemoScript& script, std::shared_ptr<PuzzleHand> hand, int32_t from);
// The four pieces clicked up, turned upright with right clicks, carried and
// clicked down: 110 updates each, time for three quarter turns.
int32_t ClickScript(Lumo::DemoScript& script, std::shared_ptr<PuzzleHand> hand, int32_t from);

} // namespace MiniGameTest
