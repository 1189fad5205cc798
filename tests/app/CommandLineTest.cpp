// The command line: the splitter, the options and the numbered demo files.
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "platform/system/command_line.h"
#include "platform/user/input_inject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

typedef std::vector<std::pair<std::string, std::string>> Options;

// Notes the options instead of applying them.
class OptionLog : public LumoAppBase {
public:
    Options mOptions;
    // SplitCommandLine hands its finds to this virtual method, so the override shows the
    // splitter's own result. Made-up names such as "-a" can then be used without reaching the
    // fatal error for unknown options.
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override
    {
        mOptions.push_back({name, value});
    }
};

// Minus one means that no quit was asked for. It lives outside the fixture because RecordQuit is a
// free function, and SetUp resets it so that no code is left over from an earlier test.
int gQuitCode = -1;
// Returns to its caller, so the code behind a fatal error goes on running in the test. That is how
// the unknown-option test can look at what was applied afterwards.
void RecordQuit(int code)
{
    gQuitCode = code;
}

// An application whose application-data folder is a scratch folder and
// whose fatal errors return to the test.
class CommandLineTest : public ::testing::Test {
protected:
    TempDir mData;
    std::string mOldData;
    // Built together with the fixture, before SetUp moves the application-data folder. The paths
    // expected below therefore hold only if the folder is looked up when an option is applied.
    LumoAppBase mApp;
    std::vector<std::string> mBoxes;

    void SetUp() override
    {
        mOldData = GetAppDataFolder();
        // The slash belongs to the folder text: "rec one.dmo" is expected at Path() + "/rec
        // one.dmo".
        SetAppDataFolder(mData.Path() + "/");
        SetQuitProcessHandler(RecordQuit);
        gQuitCode = -1;
        // The lambda holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture goes away. Answering at once also keeps a fatal error from waiting for a person.
        SetMessageBoxAnswerer([this](const std::string& text, const std::string&, UINT) {
            mBoxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(nullptr);
        SetQuitProcessHandler(nullptr);
        SetAppDataFolder(mOldData);
    }
    bool Exists(const std::string& name)
    {
        struct stat info;
        return stat(mData.Join(name).c_str(), &info) == 0;
    }
};

} // namespace

TEST(CommandLineSplitTest, OptionsNamesAndValues)
{
    // The rows also fix the treatment of blanks: two in a row give no empty option between "-a"
    // and "-b", and a text of blanks gives none at all. In -x="a=b" the value first gets "a", the
    // second "=" is dropped, and "b" is added to the same value.
    const std::pair<const char*, Options> table[] = {
        {"", {}},
        {"-record", {{"-record", ""}}},
        {"-demofile=\"my file.dmo\" -play", {{"-demofile", "my file.dmo"}, {"-play", ""}}},
        {"-a=1  -b=2", {{"-a", "1"}, {"-b", "2"}}},
        {"\"-x=a b\"", {{"-x", "a b"}}},
        {"-x=\"a=b\"", {{"-x", "ab"}}},               // "=" switches to the value even inside quotes
        {"\"-a -b", {{"-a -b", ""}}},                 // an open quote runs to the end
        {"-a=\"x\"y -b", {{"-a", "x"}, {"y", ""}, {"-b", ""}}}, // a closing quote ends the option
        {"   ", {}},
    };
    for (const auto& row : table) {
        // A fresh log for each row, since mOptions is only ever added to.
        OptionLog app;
        app.SplitCommandLine(row.first);
        EXPECT_EQ(app.mOptions, row.second) << "[" << row.first << "]";
    }
}

// This test program started again with the arguments; what it printed as its
// command line (the test main's --lumo-print-command-line).
std::string CommandLineOfChild(const std::string& program, const std::vector<std::string>& arguments)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        // From here on, whatever the new program prints to standard output goes into the pipe.
        dup2(out[1], 1);
        close(out[0]);
        // The array points into program and arguments without copying them. The loop below must go
        // by reference, because pointers into a copy made for one round would dangle by the time
        // execv reads them.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and output buffers copied
        // from the parent test program, and 127 makes the status check at the end fail.
        _exit(127);
    }
    // The parent must give up its own write end. While it stays open, read never reports the end
    // of the data and the loop below would hang after the child has gone.
    close(out[1]);
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, size_t(n));
    close(out[0]);
    int status = 0;
    // Waiting comes after the pipe has been read to its end. The other way round, a child that
    // fills the pipe would block on its write while the parent waits for it.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return text;
}

// The text rebuilt from the process's real arguments: the program in quotes,
// an argument with a space or an empty one quoted, any other as it is, so
// that the split gives the options back.
TEST(CommandLineSplitTest, RebuiltFromTheProcessArguments)
{
    char self[4096] = {};
    // readlink does not end the text with a zero, so the string below is built from the returned
    // length. The link names the running program whatever the current folder is.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string program(self, size_t(length));
    const std::string text =
        CommandLineOfChild(program, {"--lumo-print-command-line", "", "a b", "-x=\"q\"", "-demofile=my file.dmo"});
    EXPECT_EQ(text, "\"" + program + "\" --lumo-print-command-line \"\" \"a b\" -x=\"q\" \"-demofile=my file.dmo\"");

    OptionLog app;
    // Kept as a string of its own, so that it still holds the old text after
    // SetCommandLineForTests has replaced the command line.
    std::string before = GetCommandLineA();
    SetCommandLineForTests(text);
    app.ReadCommandLine();
    SetCommandLineForTests(before);
    // Five arguments give four options: the empty one, rebuilt as "", yields nothing when split.
    // The quotes around q were part of the argument and are used up by the splitter.
    EXPECT_EQ(app.mOptions, (Options{{"--lumo-print-command-line", ""}, {"a b", ""}, {"-x", "q"}, {"-demofile", "my file.dmo"}}));
}

TEST(CommandLineSplitTest, ProgramNameIsDropped)
{
    // A quoted program name ends at its closing quote, so the space in "my game" does not start an
    // option. A bare name ends at the first space.
    const std::pair<const char*, Options> table[] = {
        {"\"/opt/game/lumo\"", {}},
        {"lumo", {}},
        {"\"/opt/my game/lumo\" -play", {{"-play", ""}}},
        {"\"/opt/my game/lumo -play", {}}, // no closing quote: nothing applies
        {"lumo -record -demofile=x.dmo", {{"-record", ""}, {"-demofile", "x.dmo"}}},
    };
    for (const auto& row : table) {
        OptionLog app;
        SetCommandLineForTests(row.first);
        app.ReadCommandLine();
        EXPECT_EQ(app.mOptions, row.second) << row.first;
        // Set even for the rows without options: it tells that the line was read, not that
        // something was found.
        EXPECT_TRUE(app.mCommandLineRead);
    }
}

TEST_F(CommandLineTest, DemoOptionsAndDemoFilePaths)
{
    mApp.SplitCommandLine("-record -demofile=\"rec one.dmo\"");
    EXPECT_TRUE(mApp.mDemoRecording);
    EXPECT_FALSE(mApp.mDemoPlaying);
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/rec one.dmo");

    // Playing and recording exclude each other, and the later option wins.
    mApp.SplitCommandLine("-play");
    EXPECT_TRUE(mApp.mDemoPlaying);
    EXPECT_FALSE(mApp.mDemoRecording);

    // A name with a slash or backslash in it is kept as it was given, while a bare name is placed
    // in the application-data folder.
    const std::pair<const char*, std::string> paths[] = {
        {"C:\\demos\\a.dmo", "C:\\demos\\a.dmo"},
        {"..\\a.dmo", "..\\a.dmo"},
        {"/tmp/a.dmo", "/tmp/a.dmo"},
        {"a.dmo", mData.Path() + "/a.dmo"},
        {"x", mData.Path() + "/x"},
    };
    for (const auto& row : paths) {
        mApp.ApplyCommandLineOption("-demofile", row.first);
        EXPECT_EQ(mApp.mDemoFile, row.second);
    }

    mApp.SplitCommandLine("-screensaver -changedir=\"/opt/my game\"");
    EXPECT_TRUE(mApp.mScreenSaverMode);
    EXPECT_EQ(mApp.mProgramFolder, "/opt/my game");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(gQuitCode, -1);
}

TEST_F(CommandLineTest, UnknownOptionIsFatalAndNamesTheOption)
{
    // The name differs from the known "-play" in one capital letter, so this also shows that case
    // counts. The value "fast" does not appear in the message.
    mApp.SplitCommandLine("-Play=fast -record");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0], "Invalid command line parameter: -Play");
    EXPECT_EQ(gQuitCode, 1);
    EXPECT_FALSE(mApp.mDemoRecording); // nothing after the fatal option applies

    LumoAppBase translated;
    translated.SetString("INVALID_COMMANDLINE_PARAM", L"Unbekannter Parameter: ");
    translated.ApplyCommandLineOption("-x", "");
    // The count goes on from the box above because both applications answer through the same
    // fixture.
    ASSERT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(mBoxes[1], "Unbekannter Parameter: -x");
}

TEST_F(CommandLineTest, NumberedDemoFilesInTheRecordingFolder)
{
    // Numbers of ten digits and more are not demo numbers (they would not fit).
    for (const char* name : {"lumoapp3.dmo", "lumoapp7.dmo", "LUMOAPP9.DMO", "lumoapp.dmo", "lumoappx.dmo",
                             "lumoapp12x.dmo", "other20.dmo", "lumoapp30.txt", "lumoapp12345678901.dmo"})
        mData.WriteFile(name, "demo");

    // The number counts back from the newest file: 9 - (1 - 1) = 9. The 9 comes from LUMOAPP9.DMO,
    // so the search ignores case, but the path is put together in lower case.
    mApp.ApplyCommandLineOption("-playnum", "1");
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp9.dmo");
    // Both values end up as 1. The second is the lowest 32-bit integer, from which 1 cannot be
    // subtracted without overflow.
    for (const char* value : {"not a number", "-2147483648"}) { // the newest
        mApp.ApplyCommandLineOption("-playnum", value);
        EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp9.dmo") << value;
    }
    mApp.ApplyCommandLineOption("-playnum", "2"); // 9 - 1 = 8, which does not exist
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp8.dmo");
    EXPECT_TRUE(mApp.mDemoPlaying);
    EXPECT_FALSE(Exists("lumoapp8.dmo"));

    // The new file is 9 + 1 = 10, and three files may remain including it: 7, 9 and 10. Files are
    // counted, not numbers, or a span of 8 to 10 would have cost number 7 too.
    mApp.ApplyCommandLineOption("-recnum", "3");
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp10.dmo");
    EXPECT_TRUE(mApp.mDemoRecording);
    EXPECT_FALSE(mApp.mDemoPlaying);
    EXPECT_FALSE(Exists("lumoapp3.dmo"));
    EXPECT_TRUE(Exists("lumoapp7.dmo"));
    EXPECT_TRUE(Exists("lumoapp12x.dmo"));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(CommandLineTest, RecordingKeepsFiveFilesByDefault)
{
    // With no demo in the folder the result is 0, which makes 1 the first number used.
    EXPECT_EQ(mApp.ListDemoFiles(mData.Path() + "/lumoapp", 5, true), 0);
    mApp.ApplyCommandLineOption("-recnum", "");
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp1.dmo");

    for (int i = 1; i <= 5; i++)
        mData.WriteFile("lumoapp" + std::to_string(i) + ".dmo", "demo");
    // Zero means the default of five, as the empty value does. Files 1 to 5 exist and 6 is about
    // to be added, so the oldest one goes.
    mApp.ApplyCommandLineOption("-recnum", "0");
    EXPECT_EQ(mApp.mDemoFile, mData.Path() + "/lumoapp6.dmo");
    EXPECT_FALSE(Exists("lumoapp1.dmo"));
    for (int i = 2; i <= 5; i++)
        EXPECT_TRUE(Exists("lumoapp" + std::to_string(i) + ".dmo"));
}

TEST(CommandLineDeathTest, CrashOptionRaisesAFault)
{
    LumoAppBase* app = new LumoAppBase();
    // The call runs in a child process. The fault ends that child, and the object in this process
    // is still whole for the delete below.
    EXPECT_DEATH(app->ApplyCommandLineOption("-crash", ""), "");
    delete app;
}
