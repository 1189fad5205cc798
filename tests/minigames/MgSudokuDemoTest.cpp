// A recorded session on the sudoku location replays the same: the session
// makes the logic; scripted clicks open the plate of numbers over each free
// cell and pick the solution's digit (the sample's puzzle and solution, read
// from the built sample), the first cell once before with a digit its row
// already holds; the board is solved.
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "quest/Quest.h"
#include "support/GameShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int kLeft = 220;
constexpr int kTop = 120;
constexpr int kCell = 40;

// The text of the string variable set in the sample's puzzle file.
std::string SampleString(const std::string& name)
{
    std::ifstream file(LumoTest::SampleFolder() + "/quests/mg_sudoku/puzzle.inc");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const size_t at = all.find("[" + name + " \"");
    if (at == std::string::npos)
        return "";
    const size_t from = at + name.size() + 3;
    return all.substr(from, all.find('"', from) - from);
}

TEST(MgSudokuDemoTest, SolvedByClicksAndReplaysTheSame)
{
    const std::string puzzle = SampleString("$SUDOKU_FIELD_1"), solution = SampleString("$SUDOKU_FIELD_SOL_1");
    ASSERT_EQ(puzzle.size(), 81u);
    ASSERT_EQ(solution.size(), 81u);

    MiniGameSession session;
    session.mFolder = "quests\\mg_sudoku\\";
    session.mStart = [](GameApp* app) {
        static_cast<Quest*>(app->mQuest)->Execute("mg_logic_init sudoku auto_update_before_transforms");
    };
    DemoScript script;
    int32_t at = 280;
    auto enter = [&script, &at](int i, int n) {
        const int x = kLeft + i % 9 * kCell + kCell / 2, y = kTop + i / 9 * kCell + kCell / 2;
        // The plate opens centred on the cell: 3 x 3 numbers of one cell each.
        const int nx = x - kCell + (n - 1) % 3 * kCell, ny = y - kCell + (n - 1) / 3 * kCell;
        script.Move(at, x, y).Click(at + 2, x, y).Move(at + 6, nx, ny).Click(at + 8, nx, ny);
        at += 12;
    };
    const int first = int(puzzle.find('0'));
    const std::string row = puzzle.substr(size_t(first / 9 * 9), 9);
    const char clash = *std::find_if(row.begin(), row.end(), [](char c) { return c != '0'; });
    enter(first, clash - '0');
    int cells = 0;
    for (int i = 0; i < 81; i++)
        if (puzzle[size_t(i)] == '0') {
            enter(i, solution[size_t(i)] - '0');
            cells++;
        }
    session.mEndUpdate = at + 40;
    script.Close(session.mEndUpdate + 20);
    RecordedSession runs = RecordAndReplay(session, script, session.mEndUpdate + 200);

    const DemoRun& run = runs.mRecorded;
    EXPECT_EQ(Count(run, "started"), 1);
    EXPECT_EQ(Count(run, "message SHOW_INPUT_RECT_cpp"), cells + 1);
    EXPECT_EQ(Count(run, "message HIDE_INPUT_RECT_cpp"), cells + 1);
    EXPECT_GE(Count(run, "message SUDOKU_HAPPY_END_cpp"), 2);
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

} // namespace
} // namespace MiniGameTest
