// The arcade's sessions, one per game's location: reached from the book by the
// first player, the game won from the arcade and, where the game can be lost,
// lost first; each replayed the same.
#include "ArcadeDemo.h"

#include "game/GameApp.h"
#include "minigames/logic/MgFireFly.h"
#include "minigames/logic/MgLogicTank3.h"
#include "platform/input_inject.h"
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
template <typename Logic> Logic* CurrentLogic()
{
    Quest* quest = dynamic_cast<Quest*>(static_cast<GameApp*>(gAppBase)->mQuest);
    return quest ? dynamic_cast<Logic*>(quest->mMgLogic) : nullptr;
}

void ClickAt(HWND window, int x, int y)
{
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
}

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

} // namespace
