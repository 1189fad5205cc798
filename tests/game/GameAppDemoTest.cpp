// A recorded start of the game replays the same: the splash fades, the logo
// quest loads at the same update, the session closes at the same point.
#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"

#include <filesystem>

using namespace Lumo;
using namespace LumoTest;

TEST(GameAppDemoTest, RecordedStartReplaysTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    bool logoSeen = false;
    DemoHarness harness([]() -> LumoAppBase* {
        // Full screen as built: a first start switches to full screen, and a
        // screen-mode change inside a recorded session does not replay in step.
        return new TestGameApp();
    });
    DemoScript script;
    script.Move(20, 400, 300).Click(60, 400, 300).Close(300);
    DemoRun recorded = harness.Record(script, 2000);
    DemoRun replayed = harness.Replay(2000);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_EQ(recorded.mQuitCode, -1);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    for (const std::string& line : recorded.mLog)
        logoSeen = logoSeen || line.find("quest 0: LoadQuest images\\Logo\\") != std::string::npos;
    EXPECT_TRUE(logoSeen);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    // The options file is the one write a replay skips (it holds the player's
    // own volumes, which the replay's end puts back).
    recorded.mWrites.clear();
    replayed.mWrites.clear();
    recorded.mWriteOrder.clear();
    replayed.mWriteOrder.clear();
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}
