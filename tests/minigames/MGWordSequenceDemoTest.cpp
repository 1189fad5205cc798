// Recorded sessions of the letter keyboard and the two sequence games replay
// the same. On the school board the player types a wrong letter, then the word
// by keys and a click; at the counter the test player presses a wrong button
// in the second round (the game shuffles a new sequence and starts over) and
// then wins; at the scale it wins two rounds and presses a wrong button. The
// replay posts the same messages update for update and ends with the same
// notes and the same picture.
#include "MiniGameDemo.h"
#include "SequencePlayer.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "minigames/P_MGBalance.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The messages the run logged that begin with the prefix, in order.
std::vector<std::string> Posted(const DemoRun& run, const std::string& prefix)
{
    const std::string message = "message " + prefix;
    std::vector<std::string> posted;
    for (const std::string& line : run.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        if (event.compare(0, message.size(), message) == 0)
            posted.push_back(event.substr(8));
    }
    return posted;
}

TEST(MGWordSequenceDemoTest, TheWordTypedAndClickedReplaysTheSame)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_comp\\";
    session.mStart = [](GameApp* app) { app->mQuest->Execute("start_mg_comp"); };
    session.mEndUpdate = 420;
    DemoScript script;
    // D is wrong; C typed, A clicked (x 100 to 140, y 400 to 440), B typed.
    script.Text(280, "d").Text(310, "c").Click(340, 120, 420).Text(370, "b").Close(session.mEndUpdate + 20);
    RecordedSession runs = RecordAndReplay(session, script, 3000);
    EXPECT_EQ(Posted(runs.mRecorded, "mg_comp_"),
              (std::vector<std::string>{"mg_comp_key_D", "mg_comp_wrong", "mg_comp_key_C", "mg_comp_right",
                                        "mg_comp_key_A", "mg_comp_right", "mg_comp_key_B", "mg_comp_right",
                                        "mg_comp_done"}));
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

// The sequence game's session: the test player clicks from update 280 on (the
// logo scene has let go of the input) until it has won; its first press in the
// given round is wrong (no wrong press when -1) and, when asked, it stops
// after that press.
RecordedSession PlaySequence(bool cashr, int wrongInRound, bool stopAfterWrong, int32_t endUpdate)
{
    struct Player {
        SequencePlayer player;
        int wrongInRound;
        bool stopAfterWrong;
        bool done = false;
    };
    auto player = std::make_shared<Player>(Player{SequencePlayer(), wrongInRound, stopAfterWrong});
    MiniGameSession session;
    session.mFolder = cashr ? "quests\\mg_cashr\\" : "quests\\mg_balance\\";
    session.mStart = [cashr](GameApp* app) {
        if (cashr) {
            // The start wait lasts past the logo scene's hold on the input.
            app->mQuest->Execute("set_mg_cashr_anims 150 10 20 10 0.9");
            app->mQuest->Execute("set_mg_cashr_pause 30");
        }
        app->mQuest->Execute(cashr ? "start_mg_cashr" : "start_mg_balance");
    };
    session.mEndUpdate = endUpdate;
    DemoScript script;
    for (int32_t at = 280; at < endUpdate; at++)
        script.At(at, [player, cashr](HWND window) {
            GameApp* app = static_cast<GameApp*>(gAppBase);
            const Quest* quest = dynamic_cast<Quest*>(app->mQuest);
            const auto* game = static_cast<P_MGBalance*>(cashr ? app->mMGCashr : app->mMGBalance);
            // Wrong only at the round's first press.
            const bool wrong = game->mRound == player->wrongInRound && game->mPlayer == 0;
            SequenceClick click;
            if (player->done || !quest || !player->player.Next(*game, *quest, wrong, click))
                return;
            if (wrong) {
                player->wrongInRound = -1;
                player->done = player->stopAfterWrong;
            }
            player->done = player->done || click.last;
            InjectMouseMove(window, click.x, click.y);
            InjectMouseButton(window, SDL_BUTTON_LEFT, true, click.x, click.y);
            InjectMouseButton(window, SDL_BUTTON_LEFT, false, click.x, click.y);
        });
    script.Close(endUpdate + 20);
    return RecordAndReplay(session, script, endUpdate + 500);
}

TEST(MGWordSequenceDemoTest, TheCounterLostOnceThenWonReplaysTheSame)
{
    RecordedSession runs = PlaySequence(true, 1, false, 1500);
    // Round 0 won, round 1 lost at its first press, then all four rounds won.
    EXPECT_EQ(Posted(runs.mRecorded, "mg_cashr_"),
              (std::vector<std::string>{"mg_cashr_right", "mg_cashr_new_round", "mg_cashr_wrong",
                                        "mg_cashr_right", "mg_cashr_new_round",
                                        "mg_cashr_right", "mg_cashr_right", "mg_cashr_new_round",
                                        "mg_cashr_right", "mg_cashr_right", "mg_cashr_right", "mg_cashr_new_round",
                                        "mg_cashr_right", "mg_cashr_right", "mg_cashr_right", "mg_cashr_right",
                                        "mg_cashr_done"}));
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

TEST(MGWordSequenceDemoTest, TheScaleTwoRoundsWonThenAWrongButtonReplaysTheSame)
{
    RecordedSession runs = PlaySequence(false, 2, true, 1900);
    EXPECT_EQ(Posted(runs.mRecorded, "mg_cashr_"),
              (std::vector<std::string>{"mg_cashr_right", "mg_cashr_new_round", "mg_cashr_right", "mg_cashr_right",
                                        "mg_cashr_new_round", "mg_cashr_wrong"}));
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

} // namespace
} // namespace MiniGameTest
