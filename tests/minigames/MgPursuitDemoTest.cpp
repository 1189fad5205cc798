// Recorded sessions on the pursuit location replay the same: the session
// makes the logic and shows each placement at once. With the computer's car
// started below the player's, one click lays a cross between them and the
// player catches it; a player who only throws its blocks away loses the
// sixth computer turn.
#include "MiniGameDemo.h"
#include "PursuitPlayer.h"

#include "game/GameApp.h"
#include "minigames/logic/MgLogicPursuit.h"
#include "quest/Quest.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Lumo;

namespace MiniGameTest {
namespace {

DemoRun RunSession(const std::string& compInit, const std::vector<std::pair<int32_t, int>>& clicks, int32_t end)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = "quests\\mg_pursuit\\";
    session.mStart = [compInit](GameApp* app) {
        Quest* quest = static_cast<Quest*>(app->mQuest);
        if (!compInit.empty())
            quest->MakeString("$COMP_INIT", compInit);
        quest->Execute("mg_logic_init pursuit auto_update_before_transforms");
        quest->Execute("to_front CAR_PL");
        quest->Execute("to_front CAR_EV");
    };
    // A placement waiting to be shown is shown at once.
    session.mEachUpdate = [](GameApp* app) {
        Quest* quest = static_cast<Quest*>(app->mQuest);
        const c_MgLogicPursuit* pursuit = dynamic_cast<const c_MgLogicPursuit*>(quest->mMgLogic);
        if (!pursuit)
            return;
        const bool waiting = pursuit->mCompTurn ? pursuit->mCompStage == 2 : pursuit->mPlayerStage == 2;
        if (waiting && !quest->CheckCondition("PLACEMENT_ANIM_END_to_cpp"))
            quest->AddNote("PLACEMENT_ANIM_END_to_cpp");
    };
    session.mEndUpdate = end;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    for (const auto& click : clicks) {
        const int column = click.second / 10, row = click.second % 10; // 1-based, as column x 10 + row
        const int x = PursuitCellX(column - 1), y = PursuitCellY(row - 1);
        script.Move(click.first, x, y).Click(click.first + 10, x, y);
    }
    script.Close(end + 20);
    DemoRun recorded = harness.Record(script, end + 400);
    DemoRun replayed = harness.Replay(end + 400);
    std::filesystem::current_path(oldFolder);

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());
    return recorded;
}

TEST(MgPursuitDemoTest, CatchingTheComputerWinsAndReplaysTheSame)
{
    // The computer's car at 1,4 on an upright line; the player's at 1,2.
    const DemoRun run = RunSession("1,4,LINE,0,0,1,5,LINE,0", {{280, 13}}, 520);
    EXPECT_EQ(Count(run, "started"), 1);
    EXPECT_EQ(Count(run, "message BLOCK_PLACEMENT_ANIM_NEEDED_cpp"), 1);
    EXPECT_EQ(Count(run, "message BLOCK_REMOVE_ANIM_NEEDED_cpp"), 1);
    EXPECT_EQ(Count(run, "message GOAL_REACHED_cpp"), 1);
    EXPECT_EQ(Count(run, "message PREPARE_FOR_COMP_TURN_cpp"), 0);
}

TEST(MgPursuitDemoTest, ThrowingEveryBlockAwayLosesAndReplaysTheSame)
{
    // The trash at 6,5, clicked every 25 updates; clicks in the computer's
    // turn change nothing.
    std::vector<std::pair<int32_t, int>> clicks;
    for (int32_t at = 280; at < 1500; at += 25)
        clicks.push_back({at, 65});
    const DemoRun run = RunSession("", clicks, 1560);
    EXPECT_GE(Count(run, "message COMP_TURN_ENDED_cpp"), 6);
    EXPECT_EQ(Count(run, "message GOAL_REACHED_cpp"), 0);
    EXPECT_GE(Count(run, "message TRASH_USED_cpp"), 18);
}

} // namespace
} // namespace MiniGameTest
