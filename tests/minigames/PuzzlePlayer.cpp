/*
 * Plays the jigsaw through injected mouse input, deciding each action from the running game's
 * state. DragScript and ClickScript only schedule events; when an event runs, it fetches the game
 * again and works on the PuzzleHand shared by the whole script. TakePiece fills the hand with the
 * press point and the destination, and the moves, turns and release that follow read it. Piece 0
 * has to come first, because the other pieces are placed relative to where it lies.
 */
#include "PuzzlePlayer.h"

#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "minigames/MGPuzzle.h"
#include "platform/user/input_inject.h"

#include <cmath>

using namespace Lumo;

namespace MiniGameTest {

bool PiecePoint(MGPuzzle* game, int piece, int& x, int& y)
{
    const MGPuzzle::Piece& p = game->mPieces[piece];
    const MainPanel* panel = game->mApp->mMainPanel;
    // The piece's place in the draw order; the pieces after it can cover it.
    int above = 0;
    while (above < game->mPieceCount && game->mDrawOrder[above] != piece)
        above++;
    // Rows from the middle outwards.
    const int h = p.mPicture->mHeight;
    for (int step = 0; step < 2 * h; step++) {
        // With h = 100 the rows run 50, 51, 49, 52, 48 and so on; 2 * h steps reach both edges,
        // and rows outside the picture are skipped.
        const int v = h / 2 + (step % 2 ? (step + 1) / 2 : -(step / 2));
        if (v <= 0 || v >= h)
            continue;
        for (int u = 1; u < p.mPicture->mWidth; u += 3) {
            const int px = p.mX + u, py = p.mY + v;
            if (px <= 0 || px >= game->mWidth || py <= 0 || panel->IsOverHud(px, py) || !game->HitPiece(px, py, piece))
                continue;
            bool covered = false;
            for (int k = above + 1; k < game->mPieceCount && !covered; k++)
                covered = game->HitPiece(px, py, game->mDrawOrder[k]);
            if (!covered) {
                // The outputs are written only on success, so a failed search leaves the caller's
                // point as it was.
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

void PlaceBeside(MGPuzzle* game, int piece, int anchor, int& x, int& y)
{
    const MGPuzzle::Offset& offset = game->mPieces[piece].mOffsets[anchor];
    x = game->mPieces[anchor].mX + offset.mDx;
    y = game->mPieces[anchor].mY + offset.mDy;
}

int TurnsToUpright(MGPuzzle* game, int piece)
{
    // fmod keeps the sign, so -90 becomes 270 and gives 3. An angle just under 360 rounds to 4,
    // which the remainder turns into 0.
    const double turns = std::fmod(game->mPieces[piece].mTargetAngle, 360.0);
    return (int)std::lround((turns < 0.0 ? turns + 360.0 : turns) / 90.0) % 4;
}

namespace {

MGPuzzle* Game()
{
    GameApp* app = dynamic_cast<GameApp*>(gAppBase);
    return app ? static_cast<MGPuzzle*>(app->mMGPuzzle) : nullptr;
}

// Presses (and for a click releases) on the piece and notes where it goes:
// the first piece to the middle, the others beside it.
void TakePiece(HWND w, PuzzleHand& hand, int piece, bool click)
{
    MGPuzzle* game = Game();
    if (!game || !PiecePoint(game, piece, hand.x, hand.y))
        return;
    hand.piece = piece;
    if (piece == 0) {
        hand.toX = 300;
        hand.toY = 150;
    } else {
        PlaceBeside(game, piece, 0, hand.toX, hand.toY);
    }
    InjectMouseMove(w, hand.x, hand.y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, true, hand.x, hand.y);
    if (click)
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, hand.x, hand.y);
}

// Step k of n of the way to the place.
void MoveTowards(HWND w, const PuzzleHand& hand, int k, int n)
{
    MGPuzzle* game = Game();
    if (!game || game->mHeld != hand.piece)
        return;
    // The pointer's goal is the piece's corner plus the grab offset, so that the corner itself
    // ends at the place.
    const int x = hand.toX + game->mGrabX, y = hand.toY + game->mGrabY;
    // Steps start from the fixed press point: from 100 to 300 in 5 steps gives 140, 180 and so on,
    // and k = n lands exactly.
    InjectMouseMove(w, hand.x + (x - hand.x) * k / n, hand.y + (y - hand.y) * k / n);
}

void ReleaseAtPlace(HWND w, const PuzzleHand& hand, bool press)
{
    MGPuzzle* game = Game();
    if (!game)
        return;
    const int x = hand.toX + game->mGrabX, y = hand.toY + game->mGrabY;
    // A clicked-up piece is carried with the button already released, so putting it down takes a
    // new press; a dragged one needs just the release.
    if (press)
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
}

void TurnOnce(HWND w, PuzzleHand& hand)
{
    MGPuzzle* game = Game();
    // Does nothing once the piece is upright, so three scheduled calls serve a piece needing any
    // number of turns from 0 to 3.
    if (!game || game->mHeld != hand.piece || TurnsToUpright(game, hand.piece) == 0)
        return;
    InjectMouseButton(w, SDL_BUTTON_RIGHT, true, hand.x, hand.y);
    InjectMouseButton(w, SDL_BUTTON_RIGHT, false, hand.x, hand.y);
    hand.turns++;
}

} // namespace

int32_t DragScript(DemoScript& script, std::shared_ptr<PuzzleHand> hand, int32_t from)
{
    int32_t at = from;
    for (int piece = 0; piece < 4; piece++, at += 45) {
        // The hand is captured as a shared pointer by value, which keeps it alive until the events
        // have run.
        script.At(at, [hand, piece](HWND w) { TakePiece(w, *hand, piece, false); });
        for (int k = 1; k <= 5; k++)
            script.At(at + 2 * k, [hand, k](HWND w) { MoveTowards(w, *hand, k, 5); });
        script.At(at + 24, [hand](HWND w) { ReleaseAtPlace(w, *hand, false); });
    }
    return at;
}

int32_t ClickScript(DemoScript& script, std::shared_ptr<PuzzleHand> hand, int32_t from)
{
    int32_t at = from;
    for (int piece = 0; piece < 4; piece++, at += 110) {
        script.At(at, [hand, piece](HWND w) { TakePiece(w, *hand, piece, true); });
        for (int k = 1; k <= 3; k++)
            script.At(at + 3 * k, [hand](HWND w) { TurnOnce(w, *hand); });
        for (int k = 1; k <= 5; k++)
            script.At(at + 68 + 2 * k, [hand, k](HWND w) { MoveTowards(w, *hand, k, 5); });
        // Turns come at 3, 6 and 9, moves from 70 to 78 and the click down at 90, all before the
        // next piece at 110.
        script.At(at + 90, [hand](HWND w) { ReleaseAtPlace(w, *hand, true); });
    }
    return at;
}

} // namespace MiniGameTest
