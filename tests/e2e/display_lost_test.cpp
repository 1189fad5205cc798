// The X server under a running game goes away (a logout, a dropped remote
// session): the game keeps its files whole and ends at once with an error
// code, instead of waiting on the dead connection for ever. The test runs its
// own X server, which it kills.
#include "game/player/OptionsFile.h"
#include "support/GameProcess.h"
#include "x_desktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace LumoTest;

namespace {

// A private X server on a display number it picks itself; its process id and
// display name, or 0 when none started.
pid_t StartXServer(std::string* display)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        int none = open("/dev/null", O_RDWR);
        dup2(none, 1);
        dup2(none, 2);
        std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               (char*)nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    // The server writes its display number once it accepts clients, or ends.
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (pid < 0 || number.empty()) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return 0;
    }
    *display = ":" + number;
    return pid;
}

bool WaitForFile(const std::string& path, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 10) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

// The options file holds its 36 bytes with a check that fits them.
void ExpectWholeOptions(const std::string& path)
{
    const std::string options = TempDir::ReadFile(path);
    ASSERT_EQ(options.size(), 36u);
    int32_t check = 0;
    for (int i = 0; i < 4; i++)
        check |= (int32_t)((uint32_t)(uint8_t)options[i] << (8 * i));
    EXPECT_EQ(check, Lumo::OptionsCheck(reinterpret_cast<const uint8_t*>(options.data()) + 4, 32));
}

} // namespace

// Another program destroys the game's window (a window closer that does not
// ask): the server refuses the game's next request on it, and the game ends as
// when the server goes: the options written, its message, code 1.
TEST(DisplayLost, ARequestTheServerRefusesEndsTheGameAsALostServerDoes)
{
    std::string display;
    pid_t server = StartXServer(&display);
    if (server == 0)
        GTEST_SKIP() << "no Xvfb to start";

    TempDir folder;
    TempDir data;
    const std::string game = GameDataFolder(data.Path());
    GameStart start = PlayerGameStart(folder, data, "Cid");
    start.xDisplay = display;
    pid_t running = StartGame(start);
    ASSERT_GT(running, 0);
    const std::string save = game + "/players/CID/save.dat";
    bool loaded = WaitForFile(save, 60000);
    const std::string savedBytes = TempDir::ReadFile(save);
    XWindowPlace window;
    bool found = false;
    {
        XDesktop desktop(display);
        for (int i = 0; i < 500 && !found; i++) {
            found = desktop.FindWindow("Tess Marlow and the Hollow Lantern", &window);
            if (!found)
                usleep(10000);
        }
        if (found)
            desktop.DestroyWindow(window.id);
    }
    int code = WaitExit(running, 10000);
    if (code == -1) {
        kill(running, SIGKILL);
        waitpid(running, nullptr, 0);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(loaded) << TempDir::ReadFile(start.errorsPath);
    ASSERT_TRUE(found);
    EXPECT_EQ(code, 1) << "-1: still running; 1000 + n: ended by signal n\n" << TempDir::ReadFile(start.errorsPath);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("The display refused a request (X error "), std::string::npos)
        << TempDir::ReadFile(start.errorsPath);
    EXPECT_EQ(TempDir::ReadFile(save), savedBytes);
    ExpectWholeOptions(game + "/options.bin");
    for (const std::string& path : FilesBelow(game))
        EXPECT_FALSE(IsWriterTemporary(path)) << path;
}

TEST(DisplayLost, TheGameEndsPromptlyWithAnErrorCodeAndItsFilesWhole)
{
    std::string display;
    pid_t server = StartXServer(&display);
    if (server == 0)
        GTEST_SKIP() << "no Xvfb to start";

    TempDir folder;
    TempDir data;
    const std::string game = GameDataFolder(data.Path());
    GameStart start = PlayerGameStart(folder, data, "Cid");
    start.xDisplay = display;
    pid_t running = StartGame(start);
    ASSERT_GT(running, 0);
    // Loaded: the new player's fresh progress is on disk.
    const std::string save = game + "/players/CID/save.dat";
    bool loaded = WaitForFile(save, 60000);
    const std::string savedBytes = TempDir::ReadFile(save);

    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    int code = WaitExit(running, 10000);
    if (code == -1) {
        kill(running, SIGKILL);
        waitpid(running, nullptr, 0);
    }
    ASSERT_TRUE(loaded) << TempDir::ReadFile(start.errorsPath);
    EXPECT_EQ(code, 1) << "-1: still running; 1000 + n: ended by signal n\n" << TempDir::ReadFile(start.errorsPath);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("The connection to the display was lost"), std::string::npos)
        << TempDir::ReadFile(start.errorsPath);

    // The save as it was, the options written whole, nothing half-written.
    EXPECT_FALSE(savedBytes.empty());
    EXPECT_EQ(TempDir::ReadFile(save), savedBytes);
    const std::string options = TempDir::ReadFile(game + "/options.bin");
    ASSERT_EQ(options.size(), 36u);
    int32_t check = 0;
    for (int i = 0; i < 4; i++)
        check |= (int32_t)((uint32_t)(uint8_t)options[i] << (8 * i));
    EXPECT_EQ(check, Lumo::OptionsCheck(reinterpret_cast<const uint8_t*>(options.data()) + 4, 32));
    for (const std::string& path : FilesBelow(game))
        EXPECT_FALSE(IsWriterTemporary(path)) << path;
}
