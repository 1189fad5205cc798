// Test players of the two ball games: from what the game shows (the ball,
// the bats, the bricks) each picks where the pointer goes next, as a player
// watching the screen would.
#pragma once

#include "graphics/Image.h"
#include "minigames/MGArcanoid.h"
#include "minigames/MGPong.h"

#include <algorithm>
#include <cmath>

namespace MiniGameTest {

// Breakout: under the ball while it climbs; while it falls, the bat's centre
// so far beside the ball that the bounce (a degree per pixel) heads for the
// breakable brick that needs the steepest bounce of all. Returns the
// pointer's x.
inline int ArcanoidAim(const Lumo::MGArcanoid& game)
{
    if (game.mVY <= 0.0)
        return (int)game.mBallX;
    double best = 90.0;
    for (int i = 0; i < game.mBrickCount; i++) {
        const Lumo::MGArcanoid::Brick& brick = game.mBricks[i];
        if (brick.mState >= 0.0 || game.mTypes[brick.mType].mNext == brick.mType)
            continue;
        const Lumo::Image* picture = game.mTypes[brick.mType].mPicture;
        const double dx = brick.mX + picture->mWidth / 2 - game.mBallX;
        const double dy = game.mBatY - (brick.mY + picture->mHeight / 2);
        const double degrees = std::atan2(dx, dy) * 180.0 / 3.14159265358979;
        if (std::fabs(degrees) < std::fabs(best))
            best = degrees;
    }
    return (int)std::lround(game.mBallX - std::clamp(best, -40.0, 40.0));
}

// The duel: while the ball comes, the bat's middle so far beside it that the
// bounce (a degree per pixel) sends the ball where the opponent's bat, at its
// pace, is furthest from reaching it; otherwise level with the ball. Returns
// the pointer's y.
inline int PongFollow(const Lumo::MGPong& game)
{
    const double nextY = game.mBallY + game.mVY;
    if (game.mVX >= 0.0)
        return (int)std::lround(nextY);
    const double top = Lumo::MGPong::kTop + game.mBall->mHeight / 2;
    const double bottom = Lumo::MGPong::kBottom - game.mBall->mHeight / 2;
    const double from = game.mPlayerX + game.mPlayerBat->mWidth + game.mBall->mWidth / 2;
    const double to = game.mOpponentX - game.mBall->mWidth / 2;
    const double opponentMiddle = game.mOpponentY + game.mOpponentBat->mHeight / 2;
    double bestOffset = 0.0, bestMargin = -1e9;
    for (int degrees = -42; degrees <= 42; degrees++) {
        const double theta = degrees * 3.14159265358979 / 180.0;
        const double updates = (to - from) / (std::cos(theta) * game.mSpeed);
        // The height it arrives at, folded between the top and the bottom.
        const double span = bottom - top;
        double y = std::fmod(nextY - top + std::sin(theta) * game.mSpeed * updates, 2 * span);
        if (y < 0)
            y += 2 * span;
        const double arrival = top + (y > span ? 2 * span - y : y);
        // The opponent's step grows with the update's time step, which the
        // player cannot see: taken as two.
        const double margin = std::fabs(arrival - opponentMiddle) - 2 * game.mOpponentSpeed * updates;
        if (margin > bestMargin) {
            bestMargin = margin;
            bestOffset = degrees;
        }
    }
    return (int)std::lround(nextY - bestOffset);
}

} // namespace MiniGameTest
