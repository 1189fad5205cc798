// Runs the game executable headless: it starts, runs its loop, closes on the
// desktop's quit request (which reaches it as WM_CLOSE) and exits with code 0; a
// second instance hands over to the first and exits at once.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

namespace {

std::string GamePath()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return std::string();
    std::string dir(self, (size_t)n);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../main/game";
}

pid_t StartGame(const std::string& path, const std::string& runtimeDir, const std::string& dataDir)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
        execl(path.c_str(), path.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Waits up to about limitMs for the process; -1 when it is still running.
int WaitExit(pid_t pid, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        usleep(10000);
    }
    return -1;
}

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

    pid_t first = StartGame(game, runtime.Path(), data.Path());
    ASSERT_GT(first, 0);
    // Running once it holds the single-instance lock.
    for (int i = 0; i < 3000 && !FolderHasEntries(runtime.Path()); i++)
        usleep(10000);
    ASSERT_TRUE(FolderHasEntries(runtime.Path()));

    pid_t second = StartGame(game, runtime.Path(), data.Path());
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
