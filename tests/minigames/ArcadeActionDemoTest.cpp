// The arcade's sessions of the games played by moving and clicking: reached
// from the book by the first player, lost first where the game can be lost,
// then won; each replayed the same. The test players read the running game
// while recording, as a player watching the screen would.
#include "ArcadeDemo.h"
#include "BallGameTest.h"
#include "ButtonBoardPlayer.h"

#include "game/GameApp.h"
#include "minigames/MGArcanoid.h"
#include "minigames/MGPong.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

GameApp* App()
{
    return static_cast<GameApp*>(gAppBase);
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
    ExpectWonBoardStays(run, "The wall is cleared!");
}

// The duel: the player takes the pointer, serves, and follows the ball to send
// it where the opponent is furthest from it until a ball gets past the
// opponent. (The book's game serves this first ball too steeply for the
// opponent to reach, so the duel is won before a ball can be lost; the loss is
// played in ArcadeDuelTest below.)
TEST(ArcadeActionDemoTest, DuelWon)
{
    constexpr int32_t kUntil = ArcadeSession::kLocationUp + 600;
    ArcadeSession session;
    session.mGame = "pong";
    for (int32_t at = ArcadeSession::kLocationUp; at < kUntil; at++)
        session.mScript.At(at, [at](HWND window) {
            auto* game = static_cast<MGPong*>(App()->mMGPong);
            if (!game->mVisible)
                return;
            if (game->mFree || (game->mVX == 0.0 && game->mVY == 0.0)) {
                if (at % 20 == 0)
                    ClickAt(window, 400, 277);
                return;
            }
            InjectMouseMove(window, 400, MiniGameTest::PongFollow(*game));
        });
    session.mEndUpdate = kUntil;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "pong");
    const std::string won = Find(run.mRecorded, "message mg_pong_win");
    ASSERT_NE(won, "");
    EXPECT_EQ(Count(run.mRecorded, "message mg_pong_fail", 0, UpdateOf(won)), 0);
    ExpectWonAndBack(run, "pong", "MG_PONG_WON");
    ExpectWonBoardStays(run, "The ball got past the opponent!");
}

// What the button board's player knows between its clicks.
struct BoardPlayer {
    int mBadPairs = 0;  // turned up on purpose
    int mFirst = -1;    // the first button of the bad pair being turned up
    MiniGameTest::ButtonBoard::PairsPlayer mPairs;
};

// The board's next click: the three queens; then, in pairs, two buttons that
// do not match until fifteen bad pairs are turned up, and afterwards pairs
// played by memory; then the crosses that light every button.
int NextBoardClick(BoardPlayer& player)
{
    using namespace MiniGameTest::ButtonBoard;
    Quest* quest = dynamic_cast<Quest*>(App()->mQuest);
    auto* logic = quest ? dynamic_cast<c_MgLogicButtons*>(quest->mMgLogic) : nullptr;
    if (!logic || logic->mCells.size() != size_t(kCells))
        return -1;
    if (logic->mMode == c_MgLogicButtons::kChess) {
        for (int queen : kQueens)
            if (logic->mCells[size_t(queen)].state != c_MgLogicButtons::kPiece)
                return queen;
        return -1;
    }
    if (logic->mMode == c_MgLogicButtons::kPairs && player.mBadPairs < 15) {
        if (player.mFirst < 0)
            return player.mFirst = 0;
        const int first = player.mFirst;
        player.mFirst = -1;
        player.mBadPairs++;
        for (int cell = 1; cell < kCells; cell++)
            if (cell != kCentre && logic->mCells[size_t(cell)].value != logic->mCells[size_t(first)].value)
                return cell;
        return -1;
    }
    if (logic->mMode == c_MgLogicButtons::kPairs)
        return player.mPairs.Next(
            [&](int c) { return static_cast<const void*>(quest->mObjects[logic->mCells[size_t(c)].object].mImage); });
    std::vector<int> states;
    for (const c_MgLogicButtons::Cell& c : logic->mCells)
        states.push_back(c.state);
    const std::vector<int> clicks = InvertClicks(states);
    return clicks.empty() ? -1 : clicks.front();
}

// The button board: three queens cover the board; in pairs fifteen bad pairs
// turned up on purpose lose the round (the pairs are dealt again), then the
// pairs found by memory; invert solved wins. A click every 8 updates.
TEST(ArcadeActionDemoTest, ButtonBoardLostByFifteenBadPairsThenWonAfterInvert)
{
    constexpr int32_t kUntil = ArcadeSession::kLocationUp + 760;
    ArcadeSession session;
    session.mGame = "buttons";
    auto player = std::make_shared<BoardPlayer>();
    for (int32_t at = ArcadeSession::kLocationUp; at < kUntil; at += 8)
        session.mScript.At(at, [player](HWND window) {
            const int cell = NextBoardClick(*player);
            if (cell >= 0)
                ClickAt(window, MiniGameTest::ButtonBoard::X(cell), MiniGameTest::ButtonBoard::Y(cell));
        });
    session.mEndUpdate = kUntil + 400;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "buttons");
    const std::string chess = Find(run.mRecorded, "message WIN_CHESS_cpp");
    ASSERT_NE(chess, "");
    const std::string lost = Find(run.mRecorded, "message pairs_lost");
    ASSERT_NE(lost, "");
    EXPECT_EQ(Count(run.mRecorded, "message PAIRS_BAD_PAIR_cpp", 0, UpdateOf(lost) + 1), 15);
    EXPECT_EQ(Count(run.mRecorded, "message PAIRS_GOOD_PAIR_cpp", 0, UpdateOf(lost) + 1), 0);
    const std::string pairs = Find(run.mRecorded, "message WIN_PAIRS_cpp");
    ASSERT_NE(pairs, "");
    EXPECT_GT(UpdateOf(pairs), UpdateOf(lost));
    const std::string invert = Find(run.mRecorded, "message WIN_INVERT_cpp");
    ASSERT_NE(invert, "");
    EXPECT_GT(UpdateOf(invert), UpdateOf(pairs));
    EXPECT_EQ(Count(run.mRecorded, "message pairs_lost", 0, UpdateOf(invert)), 1);
    ExpectWonAndBack(run, "buttons", "MG_BUTTONS_WON");
}

} // namespace

namespace MiniGameTest {
namespace {

// The duel's location with its own rules: from the arcade the third ball let
// past loses the round (a line, the duel started again with the ball at rest
// and the pointer free) and the count starts over; opened elsewhere it counts
// nothing.
class ArcadeDuelTest : public BallGameTest<MGPong> {
protected:
    void SetUp() override
    {
        MiniGameFixture::SetUp();
        OpenGame("quests\\mg_pong\\", &GameApp::mMGPong, "mg_pong_");
    }
    // The pointer taken low on the court, a ball sent past the player high up;
    // whether the location called the round lost.
    bool LetABallPast()
    {
        Move(400, 470);
        if (mGame->mFree)
            mGame->MouseUp(400, 470, 0, 1);
        PutBall(MGPong::kLeft + 20, 120, -5, 0);
        Updates(8);
        const std::vector<std::string> posted = TakePosted();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_pong_fail"), 1);
        return std::count(posted.begin(), posted.end(), "pong_lost") == 1;
    }
};

TEST_F(ArcadeDuelTest, FromTheArcadeTheThirdBallLetPastLosesAndTheDuelStartsAgain)
{
    Run("note in_arcade");
    Run("start_mg_pong");
    EXPECT_FALSE(LetABallPast());
    EXPECT_FALSE(LetABallPast());
    EXPECT_FALSE(mGame->mFree);
    EXPECT_TRUE(LetABallPast());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(mGame->mFree);
    EXPECT_EQ(mGame->mBallX, 420);
    EXPECT_EQ(mGame->mBallY, 277);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_TRUE(Quest()->CheckCondition("mg_pong_shown"));
    // Counted again from the start; nothing won.
    EXPECT_FALSE(LetABallPast());
    EXPECT_FALSE(LetABallPast());
    EXPECT_TRUE(LetABallPast());
    EXPECT_FALSE(Quest()->CheckCondition("pong_won"));
    EXPECT_EQ(mApp->mSaveCount, 0);
}

TEST_F(ArcadeDuelTest, OpenedElsewhereTheDuelCountsNoBalls)
{
    Run("start_mg_pong");
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(LetABallPast()) << i;
    EXPECT_FALSE(mGame->mFree);
}

} // namespace
} // namespace MiniGameTest
