// A recorded session on the match-three tray replays the same: a player who
// makes the first move it finds, with two clicks or with a press dragged onto
// the neighbour, breaks half the nets; the replay posts the same messages
// update for update and ends with the same notes and the same picture.
#include "MatchBoardPlayers.h"
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "minigames/MGMatch3.h"
#include "platform/user/input_inject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;

namespace MiniGameTest {
namespace {

struct Move {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
};

// The first move of the board as it will rest, at the cells' centres.
Move FirstMove()
{
    Move move;
    GameApp* app = dynamic_cast<GameApp*>(gAppBase);
    MGMatch3* game = app ? static_cast<MGMatch3*>(app->mMGMatch3) : nullptr;
    int t, other;
    if (!game || !game->mVisible || !FirstSwap(game->mBoard, t, other))
        return move;
    const MatchBoard& board = game->mBoard;
    move.x0 = (int)board.TargetX(t) + board.TokenWidth(t) / 2;
    move.y0 = (int)board.TargetY(t) + board.TokenHeight(t) / 2;
    move.x1 = (int)board.TargetX(other) + board.TokenWidth(other) / 2;
    move.y1 = (int)board.TargetY(other) + board.TokenHeight(other) / 2;
    move.found = true;
    return move;
}

TEST(MGMatch3DemoTest, APlayerBreakingHalfTheNetsReplaysTheSame)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_match3\\";
    session.mStart = [](GameApp* app) {
        app->mQuest->Execute("set_mg_match3_win_cond 0.5");
        app->mQuest->Execute("start_mg_match3");
    };
    session.mEndUpdate = 620;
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
    RecordedSession runs = RecordAndReplay(session, script, 1200);

    for (const char* event : {"started", "message mg_match3_match3", "message mg_match3_50_percent",
                              "message mg_match3_done"})
        EXPECT_TRUE(Logged(runs.mRecorded, event)) << event;
    EXPECT_NE(LoggedNotes(runs.mRecorded).find("mg_match3_shown"), std::string::npos);
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

} // namespace
} // namespace MiniGameTest
