// Recorded sessions of the two search games replay the same: on the attic the
// lamp is moved to the three things and each is clicked; on the desk the lens
// is moved to the stamp and the ladybird and each is clicked. The replay posts
// the same messages update for update and ends with the same picture.
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

struct Search {
    const char* folder;
    const char* start;
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::string> posted;
};

void RecordAndReplay(const Search& search)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = search.folder;
    const std::string start = search.start;
    session.mStart = [start](GameApp* app) { app->mQuest->Execute(start); };
    session.mEndUpdate = 480;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    int32_t at = 280; // the logo scene has let go of the input
    for (const auto& click : search.clicks) {
        script.Move(at, click.first + 25, click.second - 15)
            .Move(at + 20, click.first, click.second)
            .Click(at + 40, click.first, click.second);
        at += 50;
    }
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    harness.mReplayDraws = true; // the logged screen follows what was drawn
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> posted;
    bool started = false;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        started = started || event == "started";
        if (event.compare(0, 11, "message mg_") == 0)
            posted.push_back(event.substr(8));
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(posted, search.posted);
    ExpectTheSameReplay(recorded, replayed);
}

TEST(MGSearchDemoTest, TheAtticSearchedByLampReplaysTheSame)
{
    RecordAndReplay({"quests\\mg_flashlight\\",
                     "start_mg_flashlight",
                     {{620, 432}, {355, 220}, {240, 441}},
                     {"mg_flashlight_obj_1_found", "mg_flashlight_obj_2_found", "mg_flashlight_obj_3_found",
                      "mg_flashlight_done"}});
}

// The clicks lie 3 pixels up and left of the things: the lens' hot spot.
TEST(MGSearchDemoTest, TheDeskSearchedByLensReplaysTheSame)
{
    RecordAndReplay({"quests\\mg_loupe\\",
                     "start_mg_loupe",
                     {{237, 177}, {567, 308}},
                     {"mg_loupe_obj_1_found", "mg_loupe_obj_2_found", "mg_loupe_done"}});
}

} // namespace
} // namespace MiniGameTest
