// Recorded sessions on the road location replay the same: the session makes
// the logic, lays out the first pieces of its queue and starts the car (it
// waits on the start until a road leads on); scripted clicks then lay the
// road and the car crosses the finish, or block the start and the road can
// no longer be made.
#include "MiniGameDemo.h"
#include "RoadPlayer.h"

#include "game/GameApp.h"
#include "minigames/logic/MgLogicRoad.h"
#include "quest/Quest.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The queue's first pieces as (type, rotation).
DemoRun RunSession(const std::vector<std::pair<int, int>>& pieces, const std::vector<int>& columns, bool& replayedSame)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = "quests\\mg_road\\";
    session.mStart = [pieces](GameApp* app) {
        Quest* quest = static_cast<Quest*>(app->mQuest);
        quest->Execute("mg_logic_init road auto_update_before_transforms");
        quest->Execute("to_front CAR");
        c_MgLogicRoad* road = dynamic_cast<c_MgLogicRoad*>(quest->mMgLogic);
        if (!road)
            return;
        for (size_t i = 0; i < pieces.size(); i++) {
            road->mQueue[i].type = pieces[i].first;
            road->mQueue[i].object->mRotation = pieces[i].second;
        }
        quest->AddNote("START_CAR");
    };
    session.mEndUpdate = 700;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    int32_t at = 280;
    for (int column : columns) {
        const int x = RoadCellX(column), y = RoadCellY(2);
        script.Move(at, x, y).Click(at + 20, x, y);
        at += 40;
    }
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    replayedSame = replayed.mDesyncUpdate == -1;
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());
    return recorded;
}

TEST(MgRoadDemoTest, LayingTheRowWinsAndReplaysTheSame)
{
    bool same = false;
    const DemoRun run =
        RunSession({{c_MgLogicRoad::kLine, 90}, {c_MgLogicRoad::kLine, 270}, {c_MgLogicRoad::kLine, 90},
                    {c_MgLogicRoad::kLine, 90}},
                   {1, 2, 3, 4}, same);
    EXPECT_EQ(Count(run, "started"), 1);
    EXPECT_EQ(Count(run, "message BLOCK_PLACEMENT_ANIM_NEEDED_cpp"), 4);
    EXPECT_GE(Count(run, "message CAR_MOVED_OVER_FINISH_cpp"), 1);
    EXPECT_EQ(Count(run, "message REASON_ROAD_CANT_BE_MADE_cpp"), 0);
    EXPECT_TRUE(same);
}

TEST(MgRoadDemoTest, BlockingTheStartLosesAndReplaysTheSame)
{
    bool same = false;
    const DemoRun run = RunSession({{c_MgLogicRoad::kLine, 0}}, {1, 1}, same);
    EXPECT_EQ(Count(run, "message BLOCK_PLACEMENT_ANIM_NEEDED_cpp"), 1);
    EXPECT_EQ(Count(run, "message REASON_ROAD_CANT_BE_MADE_cpp"), 1);
    EXPECT_EQ(Count(run, "message REASON_OCCUPIED_BY_ROAD_cpp"), 1) << "the second click";
    EXPECT_EQ(Count(run, "message CAR_MOVED_OVER_FINISH_cpp"), 0);
    EXPECT_TRUE(same);
}

} // namespace
} // namespace MiniGameTest
