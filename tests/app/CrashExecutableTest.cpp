// Runs the game executable with "-crash" in a scratch folder: the process ends
// by its fault signal, leaving "crash.txt" with the fault line and a symbolised
// stack; the crash window (headless: its text on standard error) offers only
// closing; a demo being recorded is finished with a padding record.
#include "base/Buffer.h"
#include "base/DemoFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CrashRun {
    int signal = 0; // the signal that ended the game, 0 when it exited
    std::string report;
    std::string errors;
};

// Runs the game in folder with the options; gives up after about 60 seconds.
CrashRun RunGame(const std::string& folder, const std::vector<std::string>& options)
{
    CrashRun run;
    GameStart start;
    start.options = options;
    start.runtimeDir = start.dataDir = start.workDir = folder;
    start.errorsPath = folder + "/stderr.txt";
    pid_t pid = StartGame(start);
    int code = WaitExit(pid, 60000);
    if (code == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "the crashed game did not end";
        code = 1000 + SIGKILL;
    }
    run.signal = code >= 1000 ? code - 1000 : 0;
    run.report = ReadText(folder + "/crash.txt");
    run.errors = ReadText(start.errorsPath);
    return run;
}

} // namespace

TEST(CrashExecutableTest, CrashOptionWritesTheReportAndOffersOnlyClosing)
{
    ASSERT_EQ(access(GamePath().c_str(), X_OK), 0) << GamePath();
    TempDir folder;
    CrashRun run = RunGame(folder.Path(), {"-crash"});

    EXPECT_EQ(run.signal, SIGSEGV) << run.errors;
    ASSERT_FALSE(run.report.empty()) << run.errors;
    EXPECT_EQ(run.report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << run.report;
    EXPECT_NE(run.report.find("\r\nModule: "), std::string::npos);
    EXPECT_NE(run.report.find("\r\nLogical Address: 0001:"), std::string::npos);
    // Symbolised frames: the framework's command-line code and the entry point.
    EXPECT_NE(run.report.find(" Lumo::LumoAppBase::"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find(" main+"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("\r\nParams: "), std::string::npos);
    EXPECT_NE(run.report.find("\r\nRIP:"), std::string::npos);
    EXPECT_NE(run.report.find("\r\nWindows Ver: NT "), std::string::npos);
    EXPECT_NE(run.report.find("\r\nProduct: "), std::string::npos) << "the application's lines";
    EXPECT_EQ(run.report.substr(run.report.size() - 4), "\r\n\r\n") << "the report, then one line end";

    // The crash window showed the report with only a way to close it.
    EXPECT_NE(run.errors.find("[MessageBox] Fatal Error!: An unexpected error has occured!"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("Exception: Access Violation"), std::string::npos);
    EXPECT_NE(run.errors.find("The full report is in\r\n" + folder.Path() + "/crash.txt"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Send Report"), std::string::npos);
}

TEST(CrashExecutableTest, DemoBeingRecordedIsFinishedWithAPaddingRecord)
{
    TempDir folder;
    std::string demo = folder.Path() + "/crashed.dmo";
    CrashRun run = RunGame(folder.Path(), {"-demofile=" + demo, "-record", "-crash"});
    EXPECT_EQ(run.signal, SIGSEGV) << run.errors;
    EXPECT_FALSE(run.report.empty());

    std::string bytes = ReadText(demo);
    ASSERT_FALSE(bytes.empty()) << "the demo file was written";
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, &contents,
                               &error))
        << error;
    Buffer stream;
    stream.WriteBytes(contents.mStream.data(), (int32_t)contents.mStream.size());
    stream.RewindRead();
    // One record: update delta 0, kind 0, command 31 (padding).
    EXPECT_EQ(stream.ReadNumBits(4, false), 0);
    EXPECT_EQ(stream.ReadNumBits(1, false), 0);
    EXPECT_EQ(stream.ReadNumBits(5, false), DEMO_PADDING);
}

TEST(CrashExecutableTest, CrashWindowProcessRefusesDamagedInput)
{
    TempDir folder;
    std::string errorsPath = folder.Path() + "/stderr.txt";
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[1]);
        int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0)
            dup2(errors, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string game = GamePath();
        execl(game.c_str(), game.c_str(), "--crash-window", (char*)nullptr);
        _exit(127);
    }
    close(input[0]);
    const char damaged[] = "\x10\x00\x00\x00short";
    ASSERT_EQ(write(input[1], damaged, sizeof damaged - 1), (ssize_t)(sizeof damaged - 1));
    close(input[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string errors = ReadText(errorsPath);
    EXPECT_NE(errors.find("The crash report could not be read."), std::string::npos) << errors;
    EXPECT_EQ(errors.find("[MessageBox]"), std::string::npos);
}
