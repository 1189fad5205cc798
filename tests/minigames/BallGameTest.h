// What the tests of the two ball games share: the fixture on a game's
// location (its own messages, one update of the game alone, the ball put by
// hand, the holds), and the test players, which from what the game shows
// (the ball, the bats, the bricks) pick where the pointer goes next, as a
// player watching the screen would.
#pragma once

#include "MiniGameFixture.h"

#include "game/GameApp.h"
#include "graphics/Image.h"
#include "minigames/MGArcanoid.h"
#include "minigames/MGPong.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace MiniGameTest {

template <class Game> class BallGameTest : public MiniGameFixture {
protected:
    Game* mGame = nullptr;
    std::string mPrefix; // of the game's messages

    void OpenGame(const char* folder, Lumo::MiniGameWidget* Lumo::GameApp::*widget, const char* prefix)
    {
        StartGame();
        OpenLocation(folder);
        mGame = static_cast<Game*>(mApp->*widget);
        mPrefix = prefix;
    }
    void Run(const char* statement) { ASSERT_TRUE(Quest()->Execute(statement)) << statement; }
    // The game's own messages since the last call.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> own;
        for (const std::string& m : TakePosted())
            if (m.compare(0, mPrefix.size(), mPrefix) == 0)
                own.push_back(m);
        return own;
    }
    // One update of the game alone.
    std::vector<std::string> Step(float dt = 1.0f)
    {
        mGame->UpdateF(dt);
        return Messages();
    }
    // Which of the two messages the game posts first in up to a hundred
    // frames of the step; empty when neither.
    std::string FirstOf(const char* a, const char* b, float step)
    {
        for (int frame = 0; frame < 100; frame++)
            for (const std::string& m : Step(step))
                if (m == a || m == b)
                    return m;
        return "";
    }
    void PutBall(double x, double y, double vx, double vy)
    {
        mGame->mBallX = x;
        mGame->mBallY = y;
        mGame->mVX = vx;
        mGame->mVY = vy;
    }

    // A hold switched on and off; `stops` tells whether it also sets the
    // game's flag (paused, free) that a click must clear.
    struct Hold {
        const char* mName;
        std::function<void(bool)> mSet;
        bool mStops;
    };
    // With the ball moving right by 2, each hold stands the game still and
    // the game goes on once it is over; a hidden quest hides the game.
    void CheckHolds(const std::vector<Hold>& holds, bool Game::*flag)
    {
        PutBall(300, 300, 2, 1);
        for (const Hold& hold : holds) {
            SCOPED_TRACE(hold.mName);
            hold.mSet(true);
            const double x = mGame->mBallX, angle = mGame->mAngle;
            EXPECT_TRUE(Step().empty());
            EXPECT_EQ(mGame->mBallX, x);
            EXPECT_EQ(mGame->mAngle, angle);
            EXPECT_EQ(mGame->*flag, hold.mStops);
            hold.mSet(false);
            mGame->*flag = false;
            Step();
            EXPECT_EQ(mGame->mBallX, x + 2);
        }
        Quest()->mVisible = false;
        Step();
        EXPECT_FALSE(mGame->mVisible);
    }
};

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
