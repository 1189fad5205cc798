// A recorded session on the towers replays the same: the player clicks the
// seven transfers of the three disks, each disk at its place and each target
// tower in turn; the replay posts the same messages update for update (the
// crane's timing, which runs on the game's own clock, included) and ends with
// the same notes and picture.
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample: towers at x 190, 390, 590 standing on y 450, disks 20 high
// whose left edges lie 20, 35 and 50 pixels left of their tower's.
constexpr int kTowerX[3] = {190, 390, 590};
constexpr int kLeftOfTower[3] = {20, 35, 50};
constexpr int kWidth[3] = {60, 90, 120};
constexpr int kSolution[7][2] = {{0, 2}, {1, 1}, {0, 1}, {2, 2}, {0, 0}, {1, 2}, {0, 2}};

TEST(MGHanoiDemoTest, SolvingTheTowersByClicksReplaysTheSame)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_hanoi\\";
    session.mStart = [](GameApp* app) {
        app->mQuest->Execute("set_mg_hanoi_params 10 300 200");
        app->mQuest->Execute("start_mg_hanoi");
    };
    session.mEndUpdate = 1950;
    DemoScript script;
    std::vector<int> stacks[3] = {{2, 1, 0}, {}, {}}; // bottom first
    int32_t at = 280; // the logo scene has let go of the input
    for (const auto& step : kSolution) {
        const int disk = step[0], target = step[1];
        int from = 0;
        while (stacks[from].empty() || stacks[from].back() != disk)
            from++;
        const int x = kTowerX[from] - kLeftOfTower[disk] + kWidth[disk] / 2;
        const int y = 450 - 20 * (int)stacks[from].size() + 10;
        script.Move(at, x, y).Click(at + 5, x, y);
        script.Move(at + 50, kTowerX[target] + 10, 300).Click(at + 55, kTowerX[target] + 10, 300);
        stacks[from].pop_back();
        stacks[target].push_back(disk);
        at += 230;
    }
    script.Close(session.mEndUpdate + 20);
    // The replay draws, so the pointer's focus follows what is drawn.
    RecordedSession runs = RecordAndReplay(session, script, 3000);
    DemoRun& recorded = runs.mRecorded;
    DemoRun& replayed = runs.mReplayed;

    std::vector<std::string> posted;
    std::string notes;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        if (event.compare(0, 17, "message mg_hanoi_") == 0)
            posted.push_back(event.substr(8));
        if (event.compare(0, 5, "notes") == 0)
            notes = event;
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_hanoi_obj_taken_0", "mg_hanoi_obj_taken_1", "mg_hanoi_obj_taken_0",
                                                "mg_hanoi_obj_taken_2", "mg_hanoi_obj_taken_0", "mg_hanoi_obj_taken_1",
                                                "mg_hanoi_obj_taken_0", "mg_hanoi_done"}));
    EXPECT_NE(notes.find("mg_hanoi_shown"), std::string::npos) << notes;
    ExpectTheSameReplay(recorded, replayed);
}

} // namespace
} // namespace MiniGameTest
