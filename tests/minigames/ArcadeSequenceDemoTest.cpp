// The arcade's sessions of the two sequence games, reached from the book by
// the first player: three wrong buttons lose the round (a line, and the game
// starts again with a new sequence), then the test player, which reads the
// game's sequence, repeats the four icons and wins; each replayed the same.
// The window shows the first tab at the scene's full height in the show
// before the loss and again in the show after it.
#include "ArcadeDemo.h"
#include "SequencePlayer.h"

#include "game/GameApp.h"
#include "graphics/MemoryImage.h"
#include "minigames/P_MGBalance.h"
#include "platform/user/input_inject.h"
#include "platform/video/sdl_window.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// The first tab stands at the scene's full height (its top at y 290) in the
// window: the pixel 6 rows below its top, as the window shows it, is the
// tab's own picture there, not the room behind it nor the counter's front.
bool FirstTabUpOnScreen(GameApp* app, std::vector<uint32_t>& shown)
{
    Quest* quest = dynamic_cast<Quest*>(app->mQuest);
    const QuestObject* tab = quest ? quest->GetObjectRecord("MG_tab1") : nullptr;
    auto* picture = tab ? dynamic_cast<MemoryImage*>(tab->mImage) : nullptr;
    if (!picture || !picture->GetBits())
        return false;
    int width = 0, height = 0;
    if (!ReadWindowPixels(app->mHWnd, &shown, &width, &height) || width < 800 || height < 600)
        return false;
    // The game's picture scaled to fit the window, centred.
    const double scale = std::min(width / 800.0, height / 600.0);
    const int x = int((width - 800 * scale) / 2 + (225 + 25 + 0.5) * scale);
    const int y = int((height - 600 * scale) / 2 + (290 + 6 + 0.5) * scale);
    const uint32_t own = picture->GetBits()[6 * picture->GetWidth() + 25], seen = shown[size_t(y) * width + x];
    for (int shift : {0, 8, 16})
        if (std::abs(int((own >> shift) & 0xff) - int((seen >> shift) & 0xff)) > 12)
            return false;
    return true;
}

// Every update from the location up: the round's first press wrong until
// three have been made, then the wanted buttons until the winning one. The
// updates at which the screen showed the first tab up are kept.
void PlayLostThenWon(const SequenceCase& c)
{
    struct Player {
        SequencePlayer player;
        int wrongLeft = 3;
        bool won = false;
        std::vector<int32_t> tabUp;
        std::vector<uint32_t> shown; // the window read back
    };
    auto player = std::make_shared<Player>();
    ArcadeSession session;
    session.mGame = c.game;
    const bool cashr = c.cashr;
    const int32_t from = ArcadeSession::kLocationUp, to = from + c.playUpdates;
    for (int32_t at = from; at < to; at++)
        session.mScript.At(at, [player, cashr, at](HWND window) {
            GameApp* app = static_cast<GameApp*>(gAppBase);
            const Quest* quest = dynamic_cast<Quest*>(app->mQuest);
            const auto* game = static_cast<P_MGBalance*>(cashr ? app->mMGCashr : app->mMGBalance);
            // The window read back every fourth update: the tab stays up longer.
            if (at % 4 == 0 && FirstTabUpOnScreen(app, player->shown))
                player->tabUp.push_back(at);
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
    // The player saw the first icon's tab rise, before the loss and in the
    // show that follows it.
    const int32_t lostAt = UpdateOf(lost), doneAt = UpdateOf(done);
    EXPECT_TRUE(std::any_of(player->tabUp.begin(), player->tabUp.end(), [&](int32_t u) { return u < lostAt; }));
    EXPECT_TRUE(std::any_of(player->tabUp.begin(), player->tabUp.end(),
                            [&](int32_t u) { return u > lostAt && u < doneAt; }));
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
