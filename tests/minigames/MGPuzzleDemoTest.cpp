// Recorded sessions of the jigsaw on the sample's lighthouse replay the same.
// While recording, the script's events look at the game as a player looks at
// the screen: each press goes to a pixel that takes the piece, each carry to
// the place beside the first piece. In the plain game the pieces are dragged;
// in the rotating one each is clicked up, turned upright with right clicks,
// carried and clicked down. The replay posts the same messages update for
// update and ends with the same notes and picture.
#include "MiniGameDemo.h"
#include "PuzzlePlayer.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int32_t kFirstEvent = 280; // the logo scene has let go of the input

void RecordAndReplay(const char* start, bool turning)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    auto hand = std::make_shared<PuzzleHand>();
    DemoScript script;
    const int32_t last = turning ? ClickScript(script, hand, kFirstEvent) : DragScript(script, hand, kFirstEvent);
    MiniGameSession session;
    session.mFolder = "quests\\mg_puzzle\\";
    const std::string word = start;
    session.mStart = [word](GameApp* app) { app->mQuest->Execute(word); };
    session.mEndUpdate = last + 20;
    script.Close(session.mEndUpdate + 20);
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> posted;
    std::string notes;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        if (event == "message mg_puzzle_merged" || event == "message mg_puzzle_done")
            posted.push_back(event.substr(8));
        if (event.compare(0, 5, "notes") == 0)
            notes = event;
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_merged", "mg_puzzle_merged",
                                                "mg_puzzle_done"}));
    EXPECT_NE(notes.find("mg_puzzle_shown"), std::string::npos) << notes;
    EXPECT_EQ(hand->turns > 0, turning) << hand->turns;
    ExpectTheSameReplay(recorded, replayed);
}

TEST(MGPuzzleDemoTest, ThePlainPuzzleDraggedTogetherReplaysTheSame)
{
    RecordAndReplay("start_mg_puzzle", false);
}

TEST(MGPuzzleDemoTest, TheRotatingPuzzleTurnedAndClickedTogetherReplaysTheSame)
{
    RecordAndReplay("start_mg_puzzle_rot", true);
}

} // namespace
} // namespace MiniGameTest
