// The arcade's sessions, one per game's location: reached from the book by the
// first player, the game won from the arcade and, where the game can be lost,
// lost first; each replayed the same.
#include "ArcadeDemo.h"
#include "TurningPuzzlePlayers.h"
#include "MatchBoardPlayers.h"

#include "game/GameApp.h"
#include "minigames/MGMatch3.h"
#include "minigames/MGSquidge.h"
#include "minigames/logic/MgFireFly.h"
#include "minigames/logic/MgLogicTank3.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

// The comparison: six clicks that find nothing lose the round (the differences
// hide again), then the three differences win it.
TEST(ArcadeDemoTest, ComparisonLostBySixMissesThenWon)
{
    ArcadeSession session;
    session.mGame = "compare";
    int32_t at = ArcadeSession::kLocationUp;
    for (int i = 0; i < 6; i++, at += 20)
        session.mScript.Move(at, 60 + 20 * i, 300).Click(at + 10, 60 + 20 * i, 300);
    at += 100;
    for (const auto& twin : {std::pair<int, int>{484, 94}, {644, 296}, {714, 434}}) {
        session.mScript.Move(at, twin.first, twin.second).Click(at + 10, twin.first, twin.second);
        at += 40;
    }
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "compare");
    EXPECT_NE(Find(run.mRecorded, "message compare_lost"), "");
    ExpectWonAndBack(run, "compare", "MG_COMPARE_WON");
}

// The searches have no loss: the things found, each as the game's own session
// finds it (the pointer brought in from aside, then a click).
void SearchWon(const std::string& game, const std::vector<std::pair<int, int>>& clicks, const std::string& save)
{
    ArcadeSession session;
    session.mGame = game;
    int32_t at = ArcadeSession::kLocationUp;
    for (const auto& click : clicks) {
        session.mScript.Move(at, click.first + 25, click.second - 15)
            .Move(at + 20, click.first, click.second)
            .Click(at + 40, click.first, click.second);
        at += 50;
    }
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, game);
    EXPECT_NE(Find(run.mRecorded, "message mg_" + game + "_done"), "");
    ExpectWonAndBack(run, game, save);
}

TEST(ArcadeDemoTest, FlashlightWon)
{
    SearchWon("flashlight", {{620, 432}, {355, 220}, {240, 441}}, "MG_FLASHLIGHT_WON");
}

TEST(ArcadeDemoTest, MagnifierWon)
{
    SearchWon("loupe", {{237, 177}, {567, 308}}, "MG_LOUPE_WON");
}

// The current quest's logic, as the test player reads the game to answer it.
// The switches: the first repetition pressed wrong (the round is lost and
// starts again), then every phase repeated right through the third.
TEST(ArcadeDemoTest, SwitchesLostOnceThenRepeatedThroughThePhases)
{
    ArcadeSession session;
    session.mGame = "switches";
    auto wrongDone = std::make_shared<bool>(false);
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + 1400; at += 12)
        session.mScript.At(at, [wrongDone](HWND window) {
            c_MgLogicTank3* logic = CurrentLogic<c_MgLogicTank3>();
            if (!logic || logic->mMode != c_MgLogicTank3::kRepeating || logic->mPhase < 0 ||
                logic->mRepeatIndex >= logic->mPhaseCounts[logic->mPhase])
                return;
            int number = logic->mSequences[logic->mPhase][logic->mRepeatIndex];
            if (!*wrongDone) {
                *wrongDone = true;
                number = (number + 1) % c_MgLogicTank3::kSwitches;
            }
            // Switch n (0-based) lies in two rows: six at y 210, five at y 330.
            const int x = number < 6 ? 130 + number * 96 : 178 + (number - 6) * 96;
            const int y = number < 6 ? 210 : 330;
            ClickAt(window, x + 30, y + 30);
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + 1700;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "switches");
    const std::string failed = Find(run.mRecorded, "message 03_REPEATING_FAILED_cpp");
    EXPECT_NE(failed, "");
    EXPECT_NE(Find(run.mRecorded, "message 03_REPEATING_SUCCESS_cpp", UpdateOf(failed)), "");
    ExpectWonAndBack(run, "switches", "MG_SWITCHES_WON");
}

// The fireflies: three wrong plates lose the round (the game starts again),
// then four right ones win.
TEST(ArcadeDemoTest, FirefliesLostByThreeWrongPlatesThenWon)
{
    ArcadeSession session;
    session.mGame = "firefly";
    auto answered = std::make_shared<int>(0);
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + 9 * 80; at += 80)
        session.mScript.At(at, [answered](HWND window) {
            c_MgFireFly* logic = CurrentLogic<c_MgFireFly>();
            if (!logic || logic->mState != c_MgFireFly::kWaitClick)
                return;
            const int plate = (*answered)++ < 3 ? (logic->mAnswer + 1) % c_MgFireFly::kButtons : logic->mAnswer;
            ClickAt(window, 190 + plate * 150, 524);
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + 9 * 80 + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "firefly");
    const std::string lost = Find(run.mRecorded, "message firefly_lost");
    EXPECT_NE(lost, "");
    EXPECT_NE(Find(run.mRecorded, "message W2_GOOD_CHOICE_cpp", UpdateOf(lost)), "");
    ExpectWonAndBack(run, "firefly", "MG_FIREFLY_WON");
}


// Match-three has no loss: a player making the first move the board finds,
// with two clicks, until half the nets are broken.
TEST(ArcadeDemoTest, MatchThreeWon)
{
    ArcadeSession session;
    session.mGame = "match3";
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + 20 * 25; at += 25)
        session.mScript.At(at, [](HWND window) {
            MGMatch3* game = static_cast<MGMatch3*>(static_cast<GameApp*>(gAppBase)->mMGMatch3);
            int t, other;
            if (!game->mVisible || !MiniGameTest::FirstSwap(game->mBoard, t, other))
                return;
            const MatchBoard& b = game->mBoard;
            ClickAt(window, (int)b.TargetX(t) + b.TokenWidth(t) / 2, (int)b.TargetY(t) + b.TokenHeight(t) / 2);
            ClickAt(window, (int)b.TargetX(other) + b.TokenWidth(other) / 2,
                    (int)b.TargetY(other) + b.TokenHeight(other) / 2);
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + 20 * 25 + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "match3");
    EXPECT_NE(Find(run.mRecorded, "message mg_match3_done"), "");
    ExpectWonAndBack(run, "match3", "MG_MATCH3_WON");
    ExpectWonBoardStays(run, "Half the nets are broken!");
}

// The sliding lines have no loss: a player dragging the first row or column
// shift that makes a line, until half the nets are broken.
TEST(ArcadeDemoTest, SlidingLinesWon)
{
    ArcadeSession session;
    session.mGame = "lines";
    auto shift = std::make_shared<std::vector<int>>();
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + 20 * 30; at += 30) {
        session.mScript.At(at, [shift](HWND window) {
            shift->clear();
            MGSquidge* game = static_cast<MGSquidge*>(static_cast<GameApp*>(gAppBase)->mMGSquidge);
            int from, to;
            if (!game->mVisible || game->mDone || !MiniGameTest::FirstShift(game->mBoard, from, to))
                return;
            const MatchBoard& b = game->mBoard;
            *shift = {(int)b.mTokens[from].mX + b.TokenWidth(from) / 2, (int)b.mTokens[from].mY + b.TokenHeight(from) / 2,
                      (int)b.mTokens[to].mX + b.TokenWidth(to) / 2, (int)b.mTokens[to].mY + b.TokenHeight(to) / 2};
            InjectMouseMove(window, (*shift)[0], (*shift)[1]);
            InjectMouseButton(window, SDL_BUTTON_LEFT, true, (*shift)[0], (*shift)[1]);
        });
        for (int k = 1; k <= 6; k++)
            session.mScript.At(at + k, [shift, k](HWND window) {
                if (shift->size() == 4)
                    InjectMouseMove(window, (*shift)[0] + ((*shift)[2] - (*shift)[0]) * k / 6,
                                    (*shift)[1] + ((*shift)[3] - (*shift)[1]) * k / 6);
            });
        session.mScript.At(at + 8, [shift](HWND window) {
            if (shift->size() == 4)
                InjectMouseButton(window, SDL_BUTTON_LEFT, false, (*shift)[2], (*shift)[3]);
        });
    }
    session.mEndUpdate = ArcadeSession::kLocationUp + 20 * 30 + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "lines");
    EXPECT_NE(Find(run.mRecorded, "message mg_squidge_done"), "");
    ExpectWonAndBack(run, "lines", "MG_SQUIDGE_WON");
    ExpectWonBoardStays(run, "Half the nets are broken!");
}

// The towers: the seven transfers clicked, disk by disk, as the game's own
// session clicks them (towers at x 190, 390, 590 on y 450; disks 20 high).
TEST(ArcadeDemoTest, TowersWon)
{
    constexpr int kTowerX[3] = {190, 390, 590};
    constexpr int kLeftOfTower[3] = {20, 35, 50};
    constexpr int kWidth[3] = {60, 90, 120};
    constexpr int kSolution[7][2] = {{0, 2}, {1, 1}, {0, 1}, {2, 2}, {0, 0}, {1, 2}, {0, 2}};
    ArcadeSession session;
    session.mGame = "towers";
    std::vector<int> stacks[3] = {{2, 1, 0}, {}, {}}; // bottom first
    int32_t at = ArcadeSession::kLocationUp;
    for (const auto& step : kSolution) {
        const int disk = step[0], target = step[1];
        int from = 0;
        while (stacks[from].empty() || stacks[from].back() != disk)
            from++;
        const int x = kTowerX[from] - kLeftOfTower[disk] + kWidth[disk] / 2;
        const int y = 450 - 20 * (int)stacks[from].size() + 10;
        session.mScript.Move(at, x, y).Click(at + 5, x, y);
        session.mScript.Move(at + 50, kTowerX[target] + 10, 300).Click(at + 55, kTowerX[target] + 10, 300);
        stacks[from].pop_back();
        stacks[target].push_back(disk);
        at += 230;
    }
    session.mEndUpdate = at + 500;
    session.mReplayDraws = true; // the pointer's focus follows what is drawn
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "towers");
    EXPECT_NE(Find(run.mRecorded, "message mg_hanoi_done"), "");
    ExpectWonAndBack(run, "towers", "MG_HANOI_WON");
}

// The gears: the two loose gears put on their pegs by clicks, as the game's
// own session puts them.
TEST(ArcadeDemoTest, GearsWon)
{
    ArcadeSession session;
    session.mGame = "gears";
    int32_t at = ArcadeSession::kLocationUp;
    for (const auto& move : MiniGameTest::kGearMoves) {
        session.mScript.Move(at, move[0], move[1]).Click(at + 10, move[0], move[1]);
        session.mScript.Move(at + 30, move[2], move[3]).Click(at + 40, move[2], move[3]);
        at += 60;
    }
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "gears");
    EXPECT_NE(Find(run.mRecorded, "message mg_gears_done"), "");
    ExpectWonAndBack(run, "gears", "MG_GEARS_WON");
    ExpectWonBoardStays(run, "The finish gear turns!");
}

// The letter keyboard: six wrong keys lose the round (the next word is played),
// then the word typed wins; each key waits for the last press to end.
TEST(ArcadeDemoTest, KeyboardLostBySixWrongKeysThenWon)
{
    ArcadeSession session;
    session.mGame = "keyboard";
    int32_t at = ArcadeSession::kLocationUp;
    for (int i = 0; i < 6; i++, at += 25)
        session.mScript.Text(at, "d");
    at += 60;
    for (const char* letter : {"f", "a", "c", "e"}) {
        session.mScript.Text(at, letter);
        at += 25;
    }
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "keyboard");
    const std::string lost = Find(run.mRecorded, "message comp_lost");
    EXPECT_NE(lost, "");
    EXPECT_NE(Find(run.mRecorded, "message mg_comp_done", UpdateOf(lost)), "");
    ExpectWonAndBack(run, "keyboard", "MG_COMP_WON");
    ExpectWonBoardStays(run, "The word is spelt!");
}

// The wire tiles: the test player turns the tiles the current needs, a click
// every 25 updates while one is left to turn.
TEST(ArcadeDemoTest, WireTilesWon)
{
    ArcadeSession session;
    session.mGame = "wires";
    for (int32_t at = ArcadeSession::kLocationUp; at < ArcadeSession::kLocationUp + 300; at += 25)
        session.mScript.At(at, [](HWND window) {
            MiniGameTest::PlayerClick click;
            GameApp* app = static_cast<GameApp*>(gAppBase);
            auto* game = dynamic_cast<MGElectrics*>(app->mMGElectrics);
            if (!game || !game->mVisible || MiniGameTest::NextElectricsClick(*game, click) != MiniGameTest::CLICK)
                return;
            const int button = click.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            InjectMouseMove(window, click.x, click.y);
            InjectMouseButton(window, button, true, click.x, click.y);
            InjectMouseButton(window, button, false, click.x, click.y);
        });
    session.mEndUpdate = ArcadeSession::kLocationUp + 800;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "wires");
    EXPECT_NE(Find(run.mRecorded, "message mg_electrics_done"), "");
    ExpectWonAndBack(run, "wires", "MG_ELECTRICS_WON");
    ExpectWonBoardStays(run, "The lamp is lit!");
}

} // namespace
