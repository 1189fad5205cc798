// The X server under a running game goes away (a logout, a dropped remote
// session): the game keeps its files whole and ends at once with an error
// code, instead of waiting on the dead connection for ever. The test runs its
// own X server, which it kills.
#include "support/GameProcess.h"
#include "x_desktop.h"
#include "x_server.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace LumoTest;

namespace {

bool WaitForFile(const std::string& path, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 10) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

// The game with its new player Cid on an X server of its own, once loaded:
// the player's fresh progress is on disk.
class DisplayLost : public ::testing::Test {
protected:
    TempDir mFolder;
    TempDir mData;
    const std::string mGame = GameDataFolder(mData.Path());
    const std::string mSave = mGame + "/players/CID/save.dat";
    GameStart mStart = PlayerGameStart(mFolder, mData, "Cid");
    std::string mDisplay;
    pid_t mServer = 0;
    pid_t mRunning = 0;
    bool mLoaded = false;
    std::string mSavedBytes;

    // False when no X server could be started.
    bool StartOnOwnServer()
    {
        mServer = StartXServer(&mDisplay);
        if (mServer == 0)
            return false;
        mStart.xDisplay = mDisplay;
        mRunning = StartGame(mStart);
        mLoaded = mRunning > 0 && WaitForFile(mSave, 60000);
        mSavedBytes = TempDir::ReadFile(mSave);
        return true;
    }
    void StopServer()
    {
        StopXServer(mServer);
        mServer = 0;
    }
    // The game's exit code (-1: it ran on and was killed).
    int EndOfGame()
    {
        int code = WaitExit(mRunning, kGameWaitMs);
        if (code == -1) {
            kill(mRunning, SIGKILL);
            waitpid(mRunning, nullptr, 0);
        }
        mRunning = 0;
        return code;
    }
    void TearDown() override
    {
        if (mRunning > 0)
            EndOfGame();
        StopServer();
    }
    std::string Errors() const { return TempDir::ReadFile(mStart.errorsPath); }

    // The save as it was, the options written whole, nothing half-written.
    void ExpectFilesWhole()
    {
        EXPECT_FALSE(mSavedBytes.empty());
        EXPECT_EQ(TempDir::ReadFile(mSave), mSavedBytes);
        EXPECT_TRUE(OptionsFileWhole(mGame + "/options.bin"));
        for (const std::string& path : FilesBelow(mGame))
            EXPECT_FALSE(IsWriterTemporary(path)) << path;
    }
};

} // namespace

// Another program destroys the game's window (a window closer that does not
// ask): the server refuses the game's next request on it, and the game ends as
// when the server goes: the options written, its message, code 1.
TEST_F(DisplayLost, ARequestTheServerRefusesEndsTheGameAsALostServerDoes)
{
    if (!StartOnOwnServer())
        GTEST_SKIP() << "no Xvfb to start";
    XWindowPlace window;
    bool found = false;
    {
        XDesktop desktop(mDisplay);
        for (int i = 0; i < 500 && !found; i++) {
            found = desktop.FindWindow("Tess Marlow and the Hollow Lantern", &window);
            if (!found)
                usleep(10000);
        }
        if (found)
            desktop.DestroyWindow(window.id);
    }
    int code = EndOfGame();
    ASSERT_TRUE(mLoaded) << Errors();
    ASSERT_TRUE(found);
    EXPECT_EQ(code, 1) << "-1: still running; 1000 + n: ended by signal n\n" << Errors();
    EXPECT_NE(Errors().find("The display refused a request (X error "), std::string::npos) << Errors();
    ExpectFilesWhole();
}

TEST_F(DisplayLost, TheGameEndsPromptlyWithAnErrorCodeAndItsFilesWhole)
{
    if (!StartOnOwnServer())
        GTEST_SKIP() << "no Xvfb to start";
    StopServer();
    int code = EndOfGame();
    ASSERT_TRUE(mLoaded) << Errors();
    EXPECT_EQ(code, 1) << "-1: still running; 1000 + n: ended by signal n\n" << Errors();
    EXPECT_NE(Errors().find("The connection to the display was lost"), std::string::npos) << Errors();
    ExpectFilesWhole();
}

// A logout sends SIGTERM to the game and to the X server at once: whichever
// goes first, the game ends promptly with its files whole and its options
// written (by the signal's way out, code 0, or by the lost server's, code 1).
class LogoutTest : public DisplayLost, public ::testing::WithParamInterface<bool> {};

TEST_P(LogoutTest, TheGameAndItsServerEndedTogetherKeepTheFilesEitherWay)
{
    if (!StartOnOwnServer())
        GTEST_SKIP() << "no Xvfb to start";
    const bool serverFirst = GetParam();
    if (serverFirst)
        kill(mServer, SIGTERM);
    kill(mRunning, SIGTERM);
    if (!serverFirst)
        kill(mServer, SIGTERM);
    int code = EndOfGame();
    StopServer();
    ASSERT_TRUE(mLoaded) << Errors();
    EXPECT_TRUE(code == 0 || code == 1) << "-1: still running; 1000 + n: ended by signal n\n" << Errors();
    ExpectFilesWhole();
}

INSTANTIATE_TEST_SUITE_P(Orders, LogoutTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ServerFirst" : "GameFirst");
                         });
