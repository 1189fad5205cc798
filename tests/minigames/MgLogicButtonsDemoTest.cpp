// A recorded session on the button board's location replays the same: the
// logic is made there by its start word, a test player clicks through chess
// (three queens), pairs (by memory) and invert (solved over GF(2)) as the
// location's script hands it one game after the other; the replay posts the
// same messages update for update and ends with the same notes and picture.
#include "ButtonBoardPlayer.h"
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using namespace ButtonBoard;

// What the player knows between its clicks (recording only).
struct Table {
    GameApp* mApp = nullptr;
    PairsPlayer mPairs;
    int mClicks = 0;
};

// The player's next click on the board as it stands; none once every game is won.
void PlayOne(Table& table, HWND window)
{
    Quest* quest = table.mApp ? dynamic_cast<Quest*>(table.mApp->mQuest) : nullptr;
    auto* logic = quest ? dynamic_cast<c_MgLogicButtons*>(quest->mMgLogic) : nullptr;
    if (!logic)
        return;
    int cell = -1;
    if (logic->mMode == c_MgLogicButtons::kChess) {
        for (int queen : kQueens)
            if (cell < 0 && logic->mCells[size_t(queen)].state != c_MgLogicButtons::kPiece)
                cell = queen;
    } else if (logic->mMode == c_MgLogicButtons::kPairs) {
        cell = table.mPairs.Next(
            [&](int c) { return static_cast<const void*>(quest->mObjects[logic->mCells[size_t(c)].object].mImage); });
    } else {
        std::vector<int> states;
        for (const c_MgLogicButtons::Cell& c : logic->mCells)
            states.push_back(c.state);
        const std::vector<int> clicks = InvertClicks(states);
        if (!clicks.empty())
            cell = clicks.front();
    }
    if (cell < 0)
        return;
    table.mClicks++;
    InjectMouseMove(window, X(cell), Y(cell));
    InjectMouseButton(window, 1, true, X(cell), Y(cell));
    InjectMouseButton(window, 1, false, X(cell), Y(cell));
}

TEST(MgLogicButtonsDemoTest, TheThreeGamesWonReplayTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    auto table = std::make_shared<Table>();
    MiniGameSession session;
    session.mFolder = "quests\\mg_buttons\\";
    session.mStart = [table](GameApp* app) {
        table->mApp = app;
        app->mQuest->Execute("start_mg_chess");
    };
    constexpr int kFirst = 280; // the logo scene has let go of the input
    constexpr int kEvery = 8;
    constexpr int kTurns = 64;
    session.mEndUpdate = kFirst + kTurns * kEvery + 20;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    for (int turn = 0; turn < kTurns; turn++)
        script.At(kFirst + turn * kEvery, [table](HWND w) { PlayOne(*table, w); });
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    table->mApp = nullptr; // gone with the recording
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    auto first = [&recorded](const std::string& event) {
        for (size_t i = 0; i < recorded.mLog.size(); i++) {
            const std::string& line = recorded.mLog[i];
            if (line.compare(line.find(": ") + 2, std::string::npos, event) == 0)
                return int(i);
        }
        return -1;
    };
    EXPECT_GE(first("started"), 0);
    const int chess = first("message WIN_CHESS_cpp");
    const int pairs = first("message WIN_PAIRS_cpp");
    const int invert = first("message WIN_INVERT_cpp");
    EXPECT_GE(chess, 0);
    EXPECT_GT(pairs, chess);
    EXPECT_GT(invert, pairs);
    EXPECT_GE(first("message PAIRS_BAD_PAIR_cpp"), 0) << "the player starts blind";
    EXPECT_LT(table->mClicks, kTurns) << "won before the turns ran out";
    ExpectTheSameReplay(recorded, replayed);
}

} // namespace
} // namespace MiniGameTest
