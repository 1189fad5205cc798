// Whole starts of the game on the sample book, recorded and replayed: the
// last player's progress saved fresh when there is none, loaded on the next
// start, and the same bytes written by every replay.
#include "base/Buffer.h"
#include "game/player/PlayersList.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"

#include <filesystem>
#include <unistd.h>

using namespace Lumo;
using namespace LumoTest;

namespace {

// Notes at the end of the loop which player the start ended with.
class PlayerApp : public TestGameApp {
public:
    void MainLoopFinished() override
    {
        DemoHarness::Log("player " + mPlayerName + (mNoPlayerYet ? ", asked for" : ", loaded") +
                         (mNoGameLoaded ? ", no game" : ", game"));
        TestGameApp::MainLoopFinished();
    }
};

// The writes of a run below the player folders and of players.lst.
std::map<std::string, std::string> PlayerWrites(const DemoRun& run)
{
    std::map<std::string, std::string> writes;
    for (const auto& write : run.mWrites)
        if (write.first.find("players") != std::string::npos)
            writes[write.first.substr(write.first.find("players"))] = write.second;
    return writes;
}

} // namespace

TEST(PlayerFilesDemoTest, TheLastPlayerIsSavedFreshThenLoadedAndReplaysWriteTheSame)
{
    TempDir work;
    std::filesystem::create_symlink(SamplePack(), work.Join("main.pak"));
    std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* {
        PlayerApp* app = new PlayerApp();
        app->mWindowed = true;
        return app;
    });
    // The app-data folder the harness gives the game: the player list names
    // Anna, who has no save yet.
    const std::string appData =
        harness.DataFolder().Join("Quillon Games/DemoHarness" + std::to_string(getpid()) + "/");
    Buffer list;
    WritePlayersList(list, "Anna", "0|Anna|");
    harness.DataFolder().WriteFile("Quillon Games/DemoHarness" + std::to_string(getpid()) + "/players.lst",
                                   std::string(list.GetDataPtr(), list.GetDataPtr() + list.GetDataLen()));

    // No close: a loaded game would ask whether to quit once the book is at
    // rest, and no one answers here. The runs end after their updates.
    DemoScript script;
    DemoRun first = harness.Record(script, 500);
    DemoRun firstReplay = harness.Replay(500);
    DemoRun second = harness.Record(script, 500);
    DemoRun secondReplay = harness.Replay(500);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(first.mBoxes.empty()) << first.mBoxes.front();
    std::map<std::string, std::string> written = PlayerWrites(first);
    ASSERT_EQ(written.count("players/ANNA/save.dat"), 1u);
    ASSERT_EQ(written.count("players.lst"), 1u);
    EXPECT_EQ(TempDir::ReadFile(appData + "players/ANNA/save.dat"), written["players/ANNA/save.dat"]);
    EXPECT_EQ(TempDir::ReadFile(appData + "players.lst"), written["players.lst"]);
    EXPECT_EQ(first.mLog.back().substr(first.mLog.back().find(':')), ": player Anna, loaded, game");

    EXPECT_EQ(firstReplay.mDesyncUpdate, -1) << firstReplay.mDesyncText;
    EXPECT_EQ(PlayerWrites(firstReplay), written);

    // The next start reads the save and writes no player file.
    EXPECT_TRUE(second.mBoxes.empty()) << second.mBoxes.front();
    EXPECT_TRUE(PlayerWrites(second).empty());
    EXPECT_EQ(second.mLog.back().substr(second.mLog.back().find(':')), ": player Anna, loaded, game");
    EXPECT_EQ(secondReplay.mDesyncUpdate, -1) << secondReplay.mDesyncText;
    EXPECT_EQ(secondReplay.mLog, second.mLog);
}
