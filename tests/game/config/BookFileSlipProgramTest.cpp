// The game program on a copy of the sample book whose config.xml lost one
// '>': the box names the file and the line, the log and standard error say it
// too, the game ends at once with the failure's code, and the returning
// player's save is left as it was.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

TEST(BookFileSlipProgramTest, AConfigSlipIsToldAndTheGameEndsLeavingTheSave)
{
    TempDir folder;
    TempDir data;
    const std::string book = LumoTest::LooseSampleBook(folder);
    ASSERT_FALSE(book.empty()) << "the build has no sample book";
    std::string config = TempDir::ReadFile(book + "/properties/config.xml");
    const size_t slip = config.find("<BoardY>6</BoardY>");
    ASSERT_NE(slip, std::string::npos);
    config.erase(slip + 17, 1);
    folder.WriteFile("book/properties/config.xml", config);
    const int line = 1 + (int)std::count(config.begin(), config.begin() + (long)slip, '\n');
    folder.WriteFile("book/log.txt", "");

    LumoTest::GameStart start = LumoTest::PlayerGameStart(folder, data, "Cid");
    const std::string game = LumoTest::GameDataFolder(data.Path());
    const std::string save = LumoTest::SampleSaveWithProgress();
    data.WriteFile(game.substr(data.Path().size() + 1) + "/players/CID/save.dat", save);
    const std::string list = TempDir::ReadFile(game + "/players.lst");
    start.options = {"-changedir=" + book};

    const pid_t running = LumoTest::StartGame(start);
    const int code = LumoTest::WaitExit(running, LumoTest::kGameWaitMs);
    if (code == -1) {
        kill(running, SIGKILL);
        LumoTest::WaitExit(running, 10000);
    }
    EXPECT_EQ(code, 1);
    const std::string told = "properties/config.xml, line " + std::to_string(line + 1) +
                             ": Unexpected '<' in the tag that begins on line " + std::to_string(line);
    const std::string errors = TempDir::ReadFile(start.errorsPath);
    EXPECT_NE(errors.find("[MessageBox] Error: " + told + "\n\nThe book's file could not be read, so the game ends."),
              std::string::npos)
        << errors;
    const std::string log = TempDir::ReadFile(book + "/log.txt");
    EXPECT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(TempDir::ReadFile(game + "/players/CID/save.dat"), save);
    EXPECT_EQ(TempDir::ReadFile(game + "/players.lst"), list);
    EXPECT_FALSE(std::filesystem::exists(game + "/players/CID/save.dat.bad"));
}
