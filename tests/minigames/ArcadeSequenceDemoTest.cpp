// The arcade's sessions of the two sequence games, reached from the book by
// the first player: three wrong buttons lose the round (a line, and the game
// starts again with a new sequence), then the test player, which reads the
// game's sequence, repeats the four icons and wins; each replayed the same.
#include "ArcadeDemo.h"
#include "SequencePlayer.h"

#include "game/GameApp.h"
#include "minigames/P_MGBalance.h"
#include "platform/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ArcadeTest;
using namespace Lumo;
using MiniGameTest::SequenceClick;
using MiniGameTest::SequencePlayer;

namespace {

struct SequenceCase {
    const char* game;     // its sign, sign_<game>
    bool cashr;           // the counter (else the scale)
    const char* lost;     // what the location's script posts on the loss
    const char* saveWord; // the win's save
    int32_t playUpdates;  // from the location up to the win, with room to spare
};

// Every update from the location up: the round's first press wrong until
// three have been made, then the wanted buttons until the winning one.
void PlayLostThenWon(const SequenceCase& c)
{
    struct Player {
        SequencePlayer player;
        int wrongLeft = 3;
        bool won = false;
    };
    auto player = std::make_shared<Player>();
    ArcadeSession session;
    session.mGame = c.game;
    const bool cashr = c.cashr;
    const int32_t from = ArcadeSession::kLocationUp, to = from + c.playUpdates;
    for (int32_t at = from; at < to; at++)
        session.mScript.At(at, [player, cashr](HWND window) {
            GameApp* app = static_cast<GameApp*>(gAppBase);
            const Quest* quest = dynamic_cast<Quest*>(app->mQuest);
            const auto* game = static_cast<P_MGBalance*>(cashr ? app->mMGCashr : app->mMGBalance);
            const bool wrong = player->wrongLeft > 0 && game->mPlayer == 0;
            SequenceClick click;
            if (player->won || !quest || !player->player.Next(*game, *quest, wrong, click))
                return;
            if (wrong)
                player->wrongLeft--;
            player->won = click.last;
            InjectMouseMove(window, click.x, click.y);
            InjectMouseButton(window, SDL_BUTTON_LEFT, true, click.x, click.y);
            InjectMouseButton(window, SDL_BUTTON_LEFT, false, click.x, click.y);
        });
    // The win's pause before going back, and the arcade shown again.
    session.mEndUpdate = to + 450;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, c.game);
    const std::string lost = Find(run.mRecorded, std::string("message ") + c.lost);
    ASSERT_NE(lost, "");
    // Three wrong buttons before the loss, none after it.
    int wrong = 0, wrongAfter = 0;
    for (const std::string& line : run.mRecorded.mLog)
        if (line.find("message mg_cashr_wrong") != std::string::npos)
            (UpdateOf(line) <= UpdateOf(lost) ? wrong : wrongAfter)++;
    EXPECT_EQ(wrong, 3);
    EXPECT_EQ(wrongAfter, 0);
    const std::string done = Find(run.mRecorded, "message mg_cashr_done", UpdateOf(lost));
    EXPECT_NE(done, "");
    EXPECT_EQ(Find(run.mRecorded, "message mg_cashr_done"), done) << "won before the loss";
    ExpectWonAndBack(run, c.game, c.saveWord);
}

TEST(ArcadeSequenceDemoTest, CashierLostByThreeWrongButtonsThenWon)
{
    PlayLostThenWon({"cashr", true, "cashr_lost", "MG_CASHR_WON", 2100});
}

TEST(ArcadeSequenceDemoTest, BalanceLostByThreeWrongButtonsThenWon)
{
    PlayLostThenWon({"balance", false, "balance_lost", "MG_BALANCE_WON", 3150});
}

} // namespace
