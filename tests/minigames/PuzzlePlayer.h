// What a test player of the jigsaw looks at: where a press takes a piece,
// where a piece belongs beside another, and how many right clicks turn it
// upright. Shared by the input tests and the recorded sessions.
#pragma once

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

} // namespace MiniGameTest
