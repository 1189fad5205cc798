// Runs the game executable headless: it starts, runs its loop, ends on SIGTERM
// with code 0 (a replay too, with no word of sync; also after the replay of a
// demo cut before loading finished has ended with its message); a second
// instance hands over to the first and exits at once. A fatal start-up error,
// and a missing display, fail with code 1. What the game writes into the
// folder it starts in (scripts/play starts it in the checkout) is ignored by git.
#include "base/DemoFile.h"
#include "support/DemoHarness.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Lumo;
using namespace LumoTest;

namespace {

// Waits until the game has opened its inbox for a later instance's hand-over:
// it is past the start of start-up.
bool WaitUntilRunning(const std::string& runtime, pid_t pid)
{
    std::string inbox = runtime + "/lumo-inbox-" + std::to_string(pid) + ".sock";
    for (int i = 0; i < kGameWaitMs / 10; i++) {
        if (access(inbox.c_str(), F_OK) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

// Waits until the file holds the text.
bool WaitForText(const std::string& path, const std::string& text)
{
    for (int i = 0; i < kGameWaitMs / 10; i++) {
        if (TempDir::ReadFile(path).find(text) != std::string::npos)
            return true;
        usleep(10000);
    }
    return false;
}

// SIGTERM, then the exit code (killed and -1 when it does not end).
int Terminate(pid_t pid)
{
    kill(pid, SIGTERM);
    int code = WaitExit(pid, kGameWaitMs);
    if (code == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return code;
}

// Runs git with the arguments in the checkout, its output dropped: the exit
// code, or -1 when git could not be run.
int RunGit(const std::string& checkout, const std::vector<std::string>& arguments)
{
    pid_t pid = fork();
    if (pid == 0) {
        int none = open("/dev/null", O_RDWR);
        dup2(none, 1);
        dup2(none, 2);
        std::vector<std::string> words = {"git", "-C", checkout};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        execvp("git", argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return WEXITSTATUS(status);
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
    // Running once its inbox takes a later start's hand-over.
    ASSERT_TRUE(WaitUntilRunning(runtime.Path(), first));

    // The second start is answered: it ends at once without a word.
    start.errorsPath = data.Join("second.txt");
    pid_t second = StartGame(start);
    EXPECT_EQ(WaitExit(second, kGameWaitMs), 0) << TempDir::ReadFile(start.errorsPath);
    EXPECT_EQ(WaitExit(first, 0), -1); // the first runs on

    kill(first, SIGTERM); // the desktop asks the program to end
    int code = WaitExit(first, kGameWaitMs);
    if (code == -1) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
    }
    EXPECT_EQ(code, 0);
}

// Two copies on the same player files that the runtime folder's lock does not
// bring together (a desktop terminal and an ssh session, or a runtime folder
// that is missing): the second is told and ends, the first runs on.
TEST(GameExecutableTest, ASecondCopyOnTheSamePlayerFilesIsToldAndEnds)
{
    for (bool missingRuntime : {false, true}) {
        SCOPED_TRACE(missingRuntime ? "a missing runtime folder" : "another runtime folder");
        TempDir folder;
        TempDir data;
        GameStart start = PlayerGameStart(folder, data, "Cid");
        pid_t first = StartGame(start);
        ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, first));

        GameStart other = start;
        other.runtimeDir = missingRuntime ? folder.Join("missing") : folder.MakeDir("run2");
        chmod(other.runtimeDir.c_str(), 0700);
        other.errorsPath = folder.Join("second.txt");
        EXPECT_EQ(WaitExit(StartGame(other), kGameWaitMs), 1);
        EXPECT_NE(TempDir::ReadFile(other.errorsPath)
                      .find("Another copy of the game is running with the same player files (" +
                            GameDataFolder(data.Path()) + "/). This copy ends."),
                  std::string::npos)
            << TempDir::ReadFile(other.errorsPath);
        EXPECT_EQ(WaitExit(first, 0), -1); // the first runs on
        EXPECT_EQ(Terminate(first), 0);
    }
}

TEST(GameExecutableTest, ARecordingEndedBySigtermReplaysAndAReplayCutBeforeLoadingEndsWithItsMessage)
{
    TempDir folder;
    std::string demo = folder.Join("session.dmo");
    GameStart start;
    start.runtimeDir = folder.MakeDir("run");
    chmod(start.runtimeDir.c_str(), 0700);
    start.dataDir = folder.Path();
    start.errorsPath = folder.Join("stderr.txt");
    start.options = {"-demofile=" + demo, "-record"};
    pid_t recording = StartGame(start);
    ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, recording));
    ASSERT_EQ(Terminate(recording), 0);
    // Replayed whole and ended the same way: its shutdown's writes, which the
    // recording holds no record of, are no loss of sync.
    start.options = {"-demofile=" + demo, "-play"};
    pid_t replay = StartGame(start);
    ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, replay));
    EXPECT_EQ(Terminate(replay), 0);
    EXPECT_EQ(TempDir::ReadFile(start.errorsPath).find("Demo out of sync"), std::string::npos)
        << TempDir::ReadFile(start.errorsPath);
    // Cut before its loading-done record, as a crash while loading leaves it
    // (a run ended before its first update has none): the replay ends with its
    // message and holds until SIGTERM.
    std::string bytes = TempDir::ReadFile(demo);
    ASSERT_FALSE(bytes.empty());
    for (const DemoRecordInfo& record : DemoHarness::ListRecords(demo)) {
        if (record.mIsInput || record.mCommand != DEMO_LOADING_DONE)
            continue;
        bytes.resize((record.mFileBit + 7) / 8);
        if (record.mFileBit % 8 != 0)
            bytes.back() = (char)(bytes.back() & ((1 << (record.mFileBit % 8)) - 1));
        break;
    }
    folder.WriteFile("session.dmo", bytes);
    pid_t cutReplay = StartGame(start);
    EXPECT_TRUE(WaitForText(start.errorsPath, "Demo out of sync at update 0: the demo ends before loading finished"))
        << TempDir::ReadFile(start.errorsPath);
    EXPECT_EQ(Terminate(cutReplay), 0);
}

TEST(GameExecutableTest, FatalErrorsAndAMissingDisplayFail)
{
    TempDir folder;
    GameStart start;
    start.runtimeDir = start.dataDir = folder.Path();
    start.errorsPath = folder.Join("stderr.txt");
    start.options = {"-bogus"};
    EXPECT_EQ(WaitExit(StartGame(start), kGameWaitMs), 1);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("Invalid command line parameter: -bogus"), std::string::npos)
        << TempDir::ReadFile(start.errorsPath);

    start.options = {"-demofile=" + folder.Join("missing.dmo"), "-play"};
    EXPECT_EQ(WaitExit(StartGame(start), kGameWaitMs), 1);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("Demo file not found: "), std::string::npos);

    // A pack cut short, as a broken download leaves it, is named as damaged.
    const std::string pack = TempDir::ReadFile(GamePath().substr(0, GamePath().rfind('/')) + "/main.pak");
    ASSERT_GT(pack.size(), 1000u);
    const std::string cut = pack.substr(0, pack.size() - 630);
    folder.WriteFile("cut/main.pak", cut);
    start.options = {"-changedir=" + folder.Join("cut")};
    EXPECT_EQ(WaitExit(StartGame(start), kGameWaitMs), 1);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath)
                  .find("main.pak is damaged or incomplete (" + std::to_string(cut.size()) + " bytes)"),
              std::string::npos)
        << TempDir::ReadFile(start.errorsPath);

    start.options.clear();
    start.withoutDisplay = true;
    EXPECT_EQ(WaitExit(StartGame(start), kGameWaitMs), 1);
    EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("No display: "), std::string::npos)
        << TempDir::ReadFile(start.errorsPath);
}

// Under a file-size limit a save fails, is told, and the game runs on; it
// never dies of SIGXFSZ, and leaves no temporary file.
TEST(GameExecutableTest, AFileSizeLimitMakesASaveFailNotTheGame)
{
    TempDir folder;
    TempDir data;
    const std::string game = GameDataFolder(data.Path());
    GameStart start = PlayerGameStart(folder, data, "Cid");
    start.fileSizeLimit = 1024; // Cid's fresh save is larger
    pid_t running = StartGame(start);
    ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, running));
    EXPECT_TRUE(WaitForText(start.errorsPath, "Your progress could not be saved: " + game +
                                                  "/players/CID/save.dat: File too large"))
        << TempDir::ReadFile(start.errorsPath);
    EXPECT_EQ(Terminate(running), 0);
    const std::vector<std::string> files = FilesBelow(game);
    EXPECT_NE(std::find(files.begin(), files.end(), "players.lst"), files.end());
    EXPECT_EQ(std::find(files.begin(), files.end(), "players/CID/save.dat"), files.end());
    for (const std::string& path : files)
        EXPECT_FALSE(IsWriterTemporary(path)) << path;
}

// A logout (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP) end the
// game with code 0, its options written whole and nothing half-written.
TEST(GameExecutableTest, EachRequestToEndWritesTheOptions)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir folder;
        TempDir data;
        const std::string game = GameDataFolder(data.Path());
        GameStart start = PlayerGameStart(folder, data, "Cid");
        pid_t running = StartGame(start);
        ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, running));
        // Loaded: the new player's fresh progress is on disk.
        for (int i = 0; i < kGameWaitMs / 10 && access((game + "/players/CID/save.dat").c_str(), F_OK) != 0; i++)
            usleep(10000);
        kill(running, signal);
        int code = WaitExit(running, kGameWaitMs);
        if (code == -1)
            Terminate(running);
        EXPECT_EQ(code, 0) << "1000 + n: ended by signal n\n" << TempDir::ReadFile(start.errorsPath);
        EXPECT_TRUE(OptionsFileWhole(game + "/options.bin"));
        for (const std::string& path : FilesBelow(game))
            EXPECT_FALSE(IsWriterTemporary(path)) << path;
    }
}

// A start that a damaged players list or options file ends is a failed start.
TEST(GameExecutableTest, ADamagedPlayersListOrOptionsFileEndsTheStartWithCode1)
{
    for (const char* file : {"players.lst", "options.bin"}) {
        SCOPED_TRACE(file);
        TempDir folder;
        TempDir data;
        data.WriteFile(std::string("Quillon Games/Tess Marlow and the Hollow Lantern/") + file, "cut short");
        GameStart start;
        start.runtimeDir = folder.MakeDir("run");
        chmod(start.runtimeDir.c_str(), 0700);
        start.dataDir = data.Path();
        start.errorsPath = folder.Join("stderr.txt");
        pid_t running = StartGame(start);
        int code = WaitExit(running, kGameWaitMs);
        if (code == -1)
            Terminate(running);
        EXPECT_EQ(code, 1);
        EXPECT_NE(TempDir::ReadFile(start.errorsPath).find("corrupted. Restart game to start it from scratch."),
                  std::string::npos)
            << TempDir::ReadFile(start.errorsPath);
    }
}

TEST(GameExecutableTest, WhatItWritesInTheFolderItStartsInIsIgnoredByGit)
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    if (!source || RunGit(source, {"rev-parse", "--is-inside-work-tree"}) != 0)
        GTEST_SKIP() << "the sources are not a git checkout";
    TempDir work;
    TempDir folder;
    GameStart start;
    start.workDir = work.Path();
    start.runtimeDir = folder.MakeDir("run");
    chmod(start.runtimeDir.c_str(), 0700);
    start.dataDir = folder.MakeDir("data");
    start.errorsPath = folder.Join("stderr.txt");

    // A run closed from outside, a crash, an error in screensaver mode.
    pid_t running = StartGame(start);
    ASSERT_TRUE(WaitUntilRunning(start.runtimeDir, running));
    EXPECT_EQ(Terminate(running), 0);
    start.options = {"-crash"};
    EXPECT_EQ(WaitExit(StartGame(start), 60000), 1000 + SIGSEGV) << TempDir::ReadFile(start.errorsPath);
    start.options = {"-screensaver", "-bogus"};
    EXPECT_EQ(WaitExit(StartGame(start), kGameWaitMs), 1);

    const std::vector<std::string> written = FilesBelow(work.Path());
    EXPECT_NE(std::find(written.begin(), written.end(), "crash.txt"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "ScrError.txt"), written.end());
    for (const std::string& path : written)
        EXPECT_EQ(RunGit(source, {"check-ignore", "-q", "--no-index", path}), 0) << path << " is not ignored";
}
