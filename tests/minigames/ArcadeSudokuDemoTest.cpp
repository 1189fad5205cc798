// The sudoku from the book's arcade: reached by the first player through its
// sign, then solved by a test player that fills the first cell differing from
// the solution the game found (a click on the cell, then one on its number on
// the plate); sudoku has no loss. Recorded and replayed once.
#include "ArcadeDemo.h"

#include "game/GameApp.h"
#include "minigames/logic/MgLogicSudoku.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

constexpr int kLeft = 220;
constexpr int kTop = 120;
constexpr int kCell = 40;

// The player's next click: the next wrong or empty cell, or its number once
// the plate is open over it.
void PlayOneClick(HWND window)
{
    Quest* quest = dynamic_cast<Quest*>(static_cast<GameApp*>(gAppBase)->mQuest);
    c_MgLogicSudoku* logic = quest ? dynamic_cast<c_MgLogicSudoku*>(quest->mMgLogic) : nullptr;
    if (!logic || !logic->mHasSolution)
        return;
    int i = 0;
    while (i < kSudokuCells && logic->mValues[i] == logic->mSolution[i])
        i++;
    if (i == kSudokuCells)
        return;
    int x = kLeft + i % 9 * kCell + kCell / 2, y = kTop + i / 9 * kCell + kCell / 2;
    if (logic->mState == c_MgLogicSudoku::kInputOpen) {
        const QuestObject* plate = quest->GetObjectRecord("S_INPUT");
        const int n = logic->mSolution[i];
        x = int(plate->mCorners[0].x) + (n - 1) % 3 * kCell + kCell / 2;
        y = int(plate->mCorners[0].y) + (n - 1) / 3 * kCell + kCell / 2;
    }
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
}

TEST(ArcadeSudokuDemoTest, SolvedFromTheArcade)
{
    ArcadeSession session;
    session.mGame = "sudoku";
    const int32_t last = ArcadeSession::kLocationUp + 2 * 81 * 8;
    for (int32_t at = ArcadeSession::kLocationUp; at < last; at += 8)
        session.mScript.At(at, PlayOneClick);
    session.mEndUpdate = last + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "sudoku");
    const std::string solved = Find(run.mRecorded, "message SUDOKU_HAPPY_END_cpp");
    EXPECT_NE(solved, "");
    EXPECT_NE(Find(run.mRecorded, "message SHOW_INPUT_RECT_cpp"), "");
    EXPECT_LT(UpdateOf(solved), last) << "solved by the clicks";
    ExpectWonAndBack(run, "sudoku", "MG_SUDOKU_WON");
}

} // namespace
