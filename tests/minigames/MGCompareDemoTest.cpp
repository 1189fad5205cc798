// A recorded session on the comparison location replays the same: the player
// clicks the three differences' twins in the left picture; the replay posts
// the same messages update for update and ends with the same notes and the
// same picture.
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The left twins of the differences' centres (the sample places the right
// picture 400 pixels over).
constexpr int kTwins[3][2] = {{84, 94}, {244, 296}, {314, 434}};

TEST(MGCompareDemoTest, FindingTheThreeDifferencesReplaysTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = "quests\\mg_compare\\";
    session.mStart = [](GameApp* app) { app->mQuest->Execute("start_mg_compare"); };
    session.mEndUpdate = 480;
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoScript script;
    int32_t at = 280; // the logo scene has let go of the input
    for (const auto& twin : kTwins) {
        script.Move(at, twin[0], twin[1]).Click(at + 50, twin[0], twin[1]);
        at += 60;
    }
    script.Close(session.mEndUpdate + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    auto has = [&recorded](const std::string& event) {
        return std::any_of(recorded.mLog.begin(), recorded.mLog.end(), [&event](const std::string& line) {
            return line.compare(line.find(": ") + 2, std::string::npos, event) == 0;
        });
    };
    EXPECT_TRUE(has("started"));
    for (const char* diff : {"diff01", "diff02", "diff03"})
        EXPECT_TRUE(has(std::string("message ") + diff + "_is_clicked")) << diff;
    std::string notes;
    for (const std::string& line : recorded.mLog)
        if (line.find(": notes") != std::string::npos)
            notes = line;
    for (const char* note : {"mg_compare_shown", "diff01_found", "diff02_found", "diff03_found"})
        EXPECT_NE(notes.find(note), std::string::npos) << notes;
    ExpectTheSameReplay(recorded, replayed);
}

} // namespace
} // namespace MiniGameTest
