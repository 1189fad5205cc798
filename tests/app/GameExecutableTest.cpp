// Runs the game executable headless: it starts, runs its loop, closes on the
// desktop's quit request (which reaches it as WM_CLOSE) and exits with code 0; a
// second instance hands over to the first and exits at once.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

using namespace LumoTest;

namespace {

bool FolderHasEntries(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            found = true;
    closedir(dir);
    return found;
}

} // namespace

TEST(GameExecutableTest, RunsUntilClosedAndASecondInstanceHandsOver)
{
    std::string game = GamePath();
    ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
    TempDir runtime;
    TempDir data;

    GameStart start;
    start.runtimeDir = runtime.Path();
    start.dataDir = data.Path();
    pid_t first = StartGame(start);
    ASSERT_GT(first, 0);
    // Running once it holds the single-instance lock.
    for (int i = 0; i < 3000 && !FolderHasEntries(runtime.Path()); i++)
        usleep(10000);
    ASSERT_TRUE(FolderHasEntries(runtime.Path()));

    pid_t second = StartGame(start);
    EXPECT_EQ(WaitExit(second, 30000), 0);
    EXPECT_EQ(WaitExit(first, 0), -1); // the first runs on

    kill(first, SIGTERM); // the desktop asks the program to end
    int code = WaitExit(first, 30000);
    if (code == -1) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
    }
    EXPECT_EQ(code, 0);
}
