#include "PuzzlePlayer.h"

#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "minigames/MGPuzzle.h"

#include <cmath>

using namespace Lumo;

namespace MiniGameTest {

bool PiecePoint(MGPuzzle* game, int piece, int& x, int& y)
{
    const MGPuzzle::Piece& p = game->mPieces[piece];
    const MainPanel* panel = game->mApp->mMainPanel;
    int above = 0;
    while (above < game->mPieceCount && game->mDrawOrder[above] != piece)
        above++;
    // Rows from the middle outwards.
    const int h = p.mPicture->mHeight;
    for (int step = 0; step < 2 * h; step++) {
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
    const double turns = std::fmod(game->mPieces[piece].mTargetAngle, 360.0);
    return (int)std::lround((turns < 0.0 ? turns + 360.0 : turns) / 90.0) % 4;
}

} // namespace MiniGameTest
