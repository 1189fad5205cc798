// A location of the arcade that is not won can be left for the arcade: in the
// cashier's location, unwon, the player presses Escape, chooses the pause
// panel's main menu and "yes"; the book comes back, its title page shows on
// the way and ends by itself, and the book's menu stands without a click; the
// player opens the arcade's page again from the contents and stands in the
// arcade, not back in the cashier's location. Recorded and replayed once.
#include "ArcadeDemo.h"

#include "game/config/GameConfig.h"
#include "game/book/Page.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "support/BookSteps.h"
#include "support/GameShell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

// What the player does next, each step once the screen has stood still in
// the state it waits for long enough for a player to act.
enum Step { kEscape, kMainMenu, kYes, kContents, kArcadeTitle, kDone };

struct Player {
    Step step = kEscape;
    int32_t since = -1;    // the update the awaited state was first seen
    std::string arcadeAgain; // the current quest once the arcade's page is open again
};

GameApp* Game()
{
    return static_cast<GameApp*>(gAppBase);
}

bool QuestShown(const char* folder)
{
    const QuestBase* quest = Game()->mQuest;
    return quest && quest->mVisible && quest->mScriptPath.find(folder) != std::string::npos &&
           Game()->mPage && !Game()->mPage->mVisible;
}

// The book at rest on a page, nothing over it.
bool BookRestsOn(int page)
{
    const Page* p = Game()->mPage;
    return p && p->mVisible && p->mCurPage == page && p->mTurnDir == 0 && !(Game()->mQuest && Game()->mQuest->mVisible) &&
           LumoTest::TopPanel(Game()) == "none";
}

TEST(ArcadeWayBackDemoTest, AnUnwonLocationIsLeftThroughTheMainMenuAndTheArcadeOpensAgainOnTheArcade)
{
    auto player = std::make_shared<Player>();
    ArcadeSession session;
    session.mGame = "cashr";
    const int32_t from = ArcadeSession::kLocationUp, to = from + 1500;
    for (int32_t at = from; at < to; at++)
        session.mScript.At(at, [player, at](HWND window) {
            bool ready = false;
            switch (player->step) {
            case kEscape: ready = QuestShown("mg_cashr"); break;
            case kMainMenu: ready = LumoTest::TopPanel(Game()) == "pause"; break;
            case kYes: ready = LumoTest::TopPanel(Game()) == "question"; break;
            case kContents: ready = BookRestsOn(0); break;
            case kArcadeTitle: ready = BookRestsOn(1); break;
            case kDone:
                if (player->arcadeAgain.empty() && Game()->mPage && !Game()->mPage->mVisible && Game()->mQuest &&
                    Game()->mQuest->mVisible)
                    player->arcadeAgain = Game()->mQuest->mScriptPath;
                return;
            }
            if (!ready) {
                player->since = -1;
                return;
            }
            if (player->since < 0)
                player->since = at;
            if (at - player->since < 100)
                return;
            switch (player->step) {
            case kEscape:
                InjectKey(window, SDLK_ESCAPE, true);
                InjectKey(window, SDLK_ESCAPE, false);
                break;
            case kMainMenu:
                LumoTest::ClickPanel(&GameConfig::PX_, &GameConfig::PY_, &GameConfig::PMBX, &GameConfig::PMBY,
                                     &GameConfig::PMBW, &GameConfig::EBH)(window);
                break;
            case kYes: LumoTest::ClickYes()(window); break;
            case kContents: ClickAt(window, 8, 230); break;
            case kArcadeTitle: ClickAt(window, 140, 362); break;
            case kDone: break;
            }
            player->step = Step(player->step + 1);
            player->since = -1;
        });
    session.mEndUpdate = to + 20;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "cashr");
    ASSERT_EQ(player->step, kDone) << "the player got stuck before step " << player->step;
    // The way back led to the arcade itself.
    EXPECT_EQ(player->arcadeAgain, "quests\\arcade\\game.scr");
    // The title page played on the way to the book and ended by itself: the
    // book then stood on its menu page before the player's next click.
    const std::string title = Find(run.mRecorded, "quest quests\\title\\game.scr shown");
    ASSERT_NE(title, "");
    EXPECT_NE(Find(run.mRecorded, "page 0 shown, quest quests\\title\\game.scr, ", UpdateOf(title)), "");
    const std::string back = Find(run.mRecorded, "page 5 hidden, quest quests\\arcade\\game.scr shown",
                                  UpdateOf(title));
    EXPECT_NE(back, "");
    EXPECT_EQ(run.mSave.find("MG_CASHR_WON"), std::string::npos) << "the location was won";
}

} // namespace
