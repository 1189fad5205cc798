// A recorded session on the match-three tray replays the same: a player who
// makes the first move it finds, with two clicks or with a press dragged onto
// the neighbour, breaks half the nets; the replay posts the same messages
// update for update and ends with the same notes and the same picture.
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/QuestBase.h"
#include "minigames/MGMatch3.h"
#include "platform/input_inject.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace Lumo;

namespace MiniGameTest {
namespace {

struct Move {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
};

MGMatch3* Game()
{
    GameApp* app = dynamic_cast<GameApp*>(gAppBase);
    return app ? static_cast<MGMatch3*>(app->mMGMatch3) : nullptr;
}

// The first move of the board as it will rest: the token and the neighbour
// (right, else above) it swaps with, at their cells' centres.
Move FirstMove()
{
    Move move;
    MGMatch3* game = Game();
    if (!game || !game->mVisible)
        return move;
    MatchBoard& board = game->mBoard;
    const int t = board.FindMove();
    if (t < 0)
        return move;
    const MatchToken& token = board.mTokens[t];
    int other = board.TokenAt(token.mColumn + 1, token.mRow);
    if (other >= 0) {
        board.SwapCells(t, other);
        const bool right = board.HasMatch();
        board.SwapCells(t, other);
        if (!right)
            other = -1;
    }
    if (other < 0)
        other = board.TokenAt(token.mColumn, token.mRow - 1);
    move.x0 = (int)board.TargetX(t) + board.TokenWidth(t) / 2;
    move.y0 = (int)board.TargetY(t) + board.TokenHeight(t) / 2;
    move.x1 = (int)board.TargetX(other) + board.TokenWidth(other) / 2;
    move.y1 = (int)board.TargetY(other) + board.TokenHeight(other) / 2;
    move.found = true;
    return move;
}

TEST(MGMatch3DemoTest, APlayerBreakingHalfTheNetsReplaysTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = "quests\\mg_match3\\";
    session.mStart = [](GameApp* app) {
        app->mQuest->Execute("set_mg_match3_win_cond 0.5");
        app->mQuest->Execute("start_mg_match3");
    };
    session.mEndUpdate = 620;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    // Each turn the player looks at the resting board, presses the token and
    // either clicks the neighbour or drags onto it.
    auto move = std::make_shared<Move>();
    int32_t at = 280; // the logo scene has let go of the input
    for (int turn = 0; turn < 13; turn++, at += 25) {
        const bool drag = turn % 2 == 1;
        script.At(at, [move, drag](HWND w) {
            *move = FirstMove();
            if (!move->found)
                return;
            InjectMouseMove(w, move->x0, move->y0);
            InjectMouseButton(w, SDL_BUTTON_LEFT, true, move->x0, move->y0);
            if (!drag)
                InjectMouseButton(w, SDL_BUTTON_LEFT, false, move->x0, move->y0);
        });
        script.At(at + 4, [move, drag](HWND w) {
            if (!move->found)
                return;
            InjectMouseMove(w, move->x1, move->y1);
            if (!drag)
                InjectMouseButton(w, SDL_BUTTON_LEFT, true, move->x1, move->y1);
            InjectMouseButton(w, SDL_BUTTON_LEFT, false, move->x1, move->y1);
        });
    }
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 1200);
    DemoRun replayed = harness.Replay(1200);
    std::filesystem::current_path(oldFolder);

    auto has = [&recorded](const std::string& event) {
        return std::any_of(recorded.mLog.begin(), recorded.mLog.end(), [&event](const std::string& line) {
            return line.compare(line.find(": ") + 2, std::string::npos, event) == 0;
        });
    };
    EXPECT_TRUE(has("started"));
    EXPECT_TRUE(has("message mg_match3_match3"));
    EXPECT_TRUE(has("message mg_match3_50_percent"));
    EXPECT_TRUE(has("message mg_match3_done"));
    std::string notes;
    for (const std::string& line : recorded.mLog)
        if (line.find(": notes") != std::string::npos)
            notes = line;
    EXPECT_NE(notes.find("mg_match3_shown"), std::string::npos) << notes;
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
} // namespace MiniGameTest
