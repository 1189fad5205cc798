// The arcade's sessions of the board games (the road, the pursuit, the sliced
// picture, the jigsaw): each reached from the book by the first player, lost
// first where the game can be lost, then won from the arcade; each replayed
// the same. The test players look at the game as a player looks at the screen.
#include "ArcadeDemo.h"
#include "MementoPlayer.h"
#include "PursuitPlayer.h"
#include "PuzzlePlayer.h"
#include "RoadPlayer.h"

#include "game/GameApp.h"
#include "minigames/logic/MgLogicPursuit.h"
#include "minigames/logic/MgLogicRoad.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

// The road: the player throws pieces away until one would turn the road from
// the start and lays that one next to it (no road can be made: the round is
// lost and the road cleared), then lays the pieces that lie across along row
// 2 and throws the others away until the car crosses the finish.
TEST(ArcadeBoardDemoTest, RoadLostByBlockingTheStartThenWon)
{
    ArcadeSession session;
    session.mGame = "road";
    auto blocked = std::make_shared<bool>(false);
    constexpr int32_t kPlay = 360, kEvery = 8;
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + kPlay; at += kEvery)
        session.mScript.At(at, [blocked](HWND window) {
            c_MgLogicRoad* road = CurrentLogic<c_MgLogicRoad>();
            if (!road || road->mClearing)
                return;
            using MiniGameTest::RoadCellX, MiniGameTest::RoadCellY;
            int column = MiniGameTest::kRoadTrashColumn, row = MiniGameTest::kRoadTrashRow;
            if (!*blocked && MiniGameTest::BlocksTheStart(*road)) {
                *blocked = true;
                column = 1;
                row = 2;
            } else if (*blocked && MiniGameTest::HorizontalLine(*road)) {
                column = MiniGameTest::NextRoadColumn(*road);
                row = 2;
                if (column == 0)
                    return;
            }
            ClickAt(window, RoadCellX(column), RoadCellY(row));
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + kPlay + 420;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "road");
    EXPECT_EQ(Count(run.mRecorded, "message road_lost"), 1);
    const std::string lost = Find(run.mRecorded, "message road_lost");
    EXPECT_NE(Find(run.mRecorded, "message CAR_RESTART_NEEDED_cpp", UpdateOf(lost)), "");
    EXPECT_NE(Find(run.mRecorded, "message CAR_MOVED_OVER_FINISH_cpp", UpdateOf(lost)), "");
    ExpectWonAndBack(run, "road", "MG_ROAD_WON");
}

// The pursuit: the player throws every block away until the computer has had
// its sixth turn (the round is lost and the line says the chase starts
// again), then lays each block toward the computer's car until a road joins
// the two cars.
TEST(ArcadeBoardDemoTest, PursuitLostBySixComputerTurnsThenWon)
{
    ArcadeSession session;
    session.mGame = "pursuit";
    constexpr int32_t kPlay = 1400, kEvery = 4;
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + kPlay; at += kEvery)
        session.mScript.At(at, [](HWND window) {
            c_MgLogicPursuit* pursuit = CurrentLogic<c_MgLogicPursuit>();
            if (!pursuit || !MiniGameTest::WaitingForAClick(*pursuit))
                return;
            int column = pursuit->mTrashColumn, row = pursuit->mTrashRow;
            // The location's line after a lost round: "... The chase starts again."
            if (ShownLine().find("starts again") != std::string::npos)
                MiniGameTest::ChooseCell(*pursuit, true, column, row);
            ClickAt(window, MiniGameTest::PursuitCellX(column), MiniGameTest::PursuitCellY(row));
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + kPlay + 420;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "pursuit");
    const std::string lost = Find(run.mRecorded, "message pursuit_lost");
    EXPECT_NE(lost, "");
    EXPECT_NE(Find(run.mRecorded, "message GOAL_REACHED_cpp", UpdateOf(lost)), "");
    ExpectWonAndBack(run, "pursuit", "MG_PURSUIT_WON");
}

// The sliced picture has no loss: the test player flips the mirrored tiles
// back, then swaps the tiles home, then slides the 3 x 3 puzzle whole.
TEST(ArcadeBoardDemoTest, SlicedPictureWonThroughItsThreeTypes)
{
    ArcadeSession session;
    session.mGame = "sliced";
    auto player = std::make_shared<MiniGameTest::MementoPlayer>();
    constexpr int32_t kPlay = 640, kEvery = 6;
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + kPlay; at += kEvery)
        session.mScript.At(at, [player](HWND window) {
            player->mApp = static_cast<GameApp*>(gAppBase);
            int x = 0, y = 0;
            if (player->Choose(x, y))
                ClickAt(window, x, y);
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + kPlay + 420;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "sliced");
    EXPECT_EQ(Count(run.mRecorded, "message mg_memento_done"), 3) << "one finished picture per type";
    ExpectWonAndBack(run, "sliced", "MG_MEMENTO_WON");
    ExpectWonBoardStays(run, "The picture is whole again!");
}

// The jigsaw has no loss: the test player drags the plain puzzle's pieces
// together, then clicks the turning puzzle's pieces up, turns each upright,
// carries it beside the first and clicks it down.
TEST(ArcadeBoardDemoTest, JigsawWonPlainThenTurning)
{
    ArcadeSession session;
    session.mGame = "jigsaw";
    auto hand = std::make_shared<MiniGameTest::PuzzleHand>();
    const int32_t plainEnd = MiniGameTest::DragScript(session.mScript, hand, ArcadeSession::kLocationUp);
    const int32_t end = MiniGameTest::ClickScript(session.mScript, hand, plainEnd + 20);
    session.mEndUpdate = end + 440;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "jigsaw");
    EXPECT_EQ(Count(run.mRecorded, "message mg_puzzle_done"), 2) << "the plain puzzle, then the turning one";
    EXPECT_GT(hand->turns, 0) << "the second puzzle's pieces were turned";
    ExpectWonAndBack(run, "jigsaw", "MG_PUZZLE_WON");
    ExpectWonBoardStays(run, "The lighthouse is whole, every piece upright!");
}

} // namespace
