// The arcade's sessions of the games played by moving and clicking: reached
// from the book by the first player, lost first where the game can be lost,
// then won; each replayed the same. The test players read the running game
// while recording, as a player watching the screen would.
#include "ArcadeDemo.h"
#include "BallGameTest.h"

#include "game/GameApp.h"
#include "minigames/MGArcanoid.h"
#include "platform/input_inject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

GameApp* App()
{
    return static_cast<GameApp*>(gAppBase);
}

void ClickAt(HWND window, int x, int y)
{
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
}

// How many log lines from the update on, before the other, hold the text.
int Count(const DemoRun& run, const std::string& text, int32_t from, int32_t before)
{
    int count = 0;
    for (const std::string& line : run.mLog)
        if (UpdateOf(line) >= from && UpdateOf(line) < before && line.find(text, line.find(": ")) != std::string::npos)
            count++;
    return count;
}

// Breakout: the player keeps the bat on the other half of the court from the
// ball until three balls are lost (the wall is dealt again), then aims at the
// bricks until the wall is cleared. Every 20 updates a paused game is resumed
// and a ball at rest launched by a click.
TEST(ArcadeActionDemoTest, BreakoutLostByThreeBallsThenWon)
{
    constexpr int32_t kUntil = ArcadeSession::kLocationUp + 1900;
    ArcadeSession session;
    session.mGame = "breakout";
    auto launches = std::make_shared<int>(0);
    for (int32_t at = ArcadeSession::kLocationUp; at < kUntil; at++)
        session.mScript.At(at, [launches, at](HWND window) {
            auto* game = static_cast<MGArcanoid*>(App()->mMGArcanoid);
            if (!game->mVisible)
                return;
            const bool still = game->mVX == 0.0 && game->mVY == 0.0;
            if (game->mPaused || still) {
                if (at % 20 == 0) {
                    *launches += !game->mPaused;
                    ClickAt(window, 420, 300);
                }
                return;
            }
            const int x = *launches < 2 ? (game->mBallX < 420 ? 650 : 190) : MiniGameTest::ArcanoidAim(*game);
            InjectMouseMove(window, x, 300);
        });
    session.mEndUpdate = kUntil + 400;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "breakout");
    const std::string lost = Find(run.mRecorded, "message arcanoid_lost");
    ASSERT_NE(lost, "");
    EXPECT_EQ(Count(run.mRecorded, "message mg_arcanoid_fail", 0, UpdateOf(lost) + 1), 3);
    const std::string done = Find(run.mRecorded, "message mg_arcanoid_done", UpdateOf(lost));
    ASSERT_NE(done, "");
    EXPECT_EQ(Count(run.mRecorded, "message mg_arcanoid_done", 0, UpdateOf(lost)), 0);
    EXPECT_EQ(Count(run.mRecorded, "message arcanoid_lost", 0, UpdateOf(done)), 1);
    ExpectWonAndBack(run, "breakout", "MG_ARCANOID_WON");
}

} // namespace
