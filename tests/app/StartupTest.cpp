// Start-up on made windows: the DirectX check, where the main window lands for
// any stored position, and the demo file's folder.
#include "AppTestSupport.h"

#include "base/MTRand.h"
#include "base/Paths.h"
#include "platform/host/folder_lock.h"
#include "platform/system/files.h"
#include "platform/system/crt_rand.h"
#include "platform/video/ddraw.h"
#include "platform/system/modules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Lumo;

namespace {

class StartupTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    TempDir mRuntime;
    TempDir mData;
    TempDir mConfig;
    ScopedEnv mEnv;
    std::vector<std::string> mBoxes; // "caption: text"
    static int sQuitCode;
    static void RecordQuit(int code) { sQuitCode = code; }

    void SetUp() override
    {
        chmod(mRuntime.Path().c_str(), 0700);
        mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
        mEnv.Set("XDG_DATA_HOME", mData.Path());
        mEnv.Set("XDG_CONFIG_HOME", mConfig.Path());
        ResetUserStateForTests();
        DDrawTestReset();
        SetHeadlessDesktop(1024, 768);
        sQuitCode = -1;
        SetQuitProcessHandler(RecordQuit);
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT) {
            mBoxes.push_back(caption + ": " + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(nullptr);
        SetQuitProcessHandler(nullptr);
        ModuleTestReset();
        DDrawTestReset();
        SetHeadlessDesktop(0, 0);
        ResetUserStateForTests();
        mEnv.Restore();
    }
    // The app as these tests start it: its own product name, no command line
    // to read, no sound.
    static void Prepare(CountingApp& app)
    {
        app.mProductName = "LumoStartup" + std::to_string(getpid());
        app.mCommandLineRead = true;
        app.mNoSound = true;
    }
    static void Start(CountingApp& app)
    {
        Prepare(app);
        app.mSingleInstance = false;
        app.Init();
    }
};

int StartupTest::sQuitCode = -1;

} // namespace

// Without either DirectX library the program says so and ends with a failure
// code, before it makes any window.
TEST_F(StartupTest, AMissingDirectXLibraryEndsTheProgramWithItsBox)
{
    for (const char* module : {"ddraw.dll", "dsound.dll"}) {
        SCOPED_TRACE(module);
        ModuleTestReset();
        ModuleTestLeaveOut(module);
        mBoxes.clear();
        sQuitCode = -1;
        CountingApp app;
        Start(app);
        EXPECT_EQ(sQuitCode, 1);
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0].rfind("You need DirectX: This application requires DirectX to run.  You can get DirectX at ",
                                  0),
                  0u)
            << mBoxes[0];
        EXPECT_EQ(app.mHWnd, nullptr);
    }
}

// A stored window position is held to the desktop's work area, 4 pixels from
// every edge, whatever its value (a damaged setting included).
TEST_F(StartupTest, AStoredWindowPositionIsHeldToTheDesktop)
{
    struct Row {
        int32_t x, y;
        bool kept;
    } rows[] = {
        {100, 50, true},
        {INT_MAX, INT_MAX, false},
        {INT_MIN, INT_MIN, false},
        {INT_MAX - 10, -2000000000, false},
        {5000, 5000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        CountingApp app;
        app.mPreferredX = row.x;
        app.mPreferredY = row.y;
        Start(app);
        ASSERT_EQ(sQuitCode, -1);
        ASSERT_NE(app.mHWnd, nullptr);
        RECT window = {0, 0, 0, 0};
        ASSERT_TRUE(GetWindowRect(app.mHWnd, &window));
        RECT work = {0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_GE(window.left, work.left + 4);
        EXPECT_GE(window.top, work.top + 4);
        EXPECT_LE(window.right, work.right - 4);
        EXPECT_LE(window.bottom, work.bottom - 4);
        if (row.kept) {
            EXPECT_EQ(window.left, row.x);
            EXPECT_EQ(window.top, row.y);
        }
    }
}

// The demo file goes into the application-data folder unless its path is
// absolute, a Linux path from "/" included.
TEST_F(StartupTest, TheDemoFileKeepsAnAbsolutePath)
{
    struct Row {
        std::string given;
        bool kept;
    } rows[] = {
        {"session.dmo", false},
        {mData.Join("elsewhere/abs.dmo"), true},
        {"C:\\demos\\x.dmo", true},
        {"..\\x.dmo", true},
    };
    for (const Row& row : rows) {
        CountingApp app;
        app.mDemoFile = row.given;
        Start(app);
        ASSERT_EQ(sQuitCode, -1);
        EXPECT_EQ(app.mDemoFile, row.kept ? row.given : GetAppDataFolder() + row.given) << row.given;
    }
}

namespace {

uint64_t gTimeOfDayUs = 0;
uint64_t TestTimeOfDay()
{
    return gTimeOfDayUs;
}

// The seed of a start and the first numbers both generators draw after it.
struct Drawn {
    int32_t seed;
    std::vector<int32_t> numbers;
    bool operator==(const Drawn& o) const { return seed == o.seed && numbers == o.numbers; }
};

Drawn DrawAfterStart(CountingApp& app)
{
    Drawn d{app.mRandomSeed, {}};
    for (int i = 0; i < 4; i++) {
        d.numbers.push_back(Rand(1000000));
        d.numbers.push_back(crt_rand());
    }
    return d;
}

// Starts as the program does in a new process: the real clock, just begun at
// its start value, and the time of day of the test.
class ScopedRealStart {
public:
    ScopedRealStart() { ClockSetTimeOfDaySource(TestTimeOfDay); }
    ~ScopedRealStart()
    {
        ClockSetTimeOfDaySource(nullptr);
        ClockUseManual(100000);
    }
    static void NewProcess()
    {
        ClockUseManual(kClockStartMs);
        ClockUseReal();
    }
};

} // namespace

// A player's game (the real clock) is seeded from the time of day: two starts
// of the program draw different numbers, though its tick count begins at the
// same value in every process, so a game of chance is not the same each time.
// A recorded demo keeps its seed: replayed at another time it draws the same.
// A test's start (the manual clock) draws the same numbers at every run.
TEST_F(StartupTest, APlayersStartsDifferAndADemoOrATestRepeats)
{
    std::string demo = mData.Join("seed.dmo");
    Drawn starts[4], recorded, replayed;
    {
        ScopedRealStart real;
        gTimeOfDayUs = 1700000000123456ull;
        // A start some microseconds later, recording or replaying the demo or neither.
        auto startLater = [&](uint64_t later, bool record, bool replay) {
            gTimeOfDayUs += later;
            real.NewProcess();
            CountingApp app;
            app.mDemoRecording = record;
            app.mDemoPlaying = replay;
            app.mDemoFile = demo;
            Start(app);
            EXPECT_EQ(sQuitCode, -1);
            return DrawAfterStart(app);
        };
        for (Drawn& d : starts)
            d = startLater(2000, false, false); // two milliseconds apart
        recorded = startLater(60000000, true, false);
        replayed = startLater(60000000, false, true);
    }
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++) {
            EXPECT_NE(starts[i].seed, starts[j].seed) << i << " " << j;
            EXPECT_NE(starts[i].numbers, starts[j].numbers) << i << " " << j;
        }
    EXPECT_NE(recorded.seed, starts[0].seed);
    EXPECT_TRUE(replayed == recorded);

    Drawn test[2];
    for (Drawn& d : test) {
        ClockSet(100000);
        CountingApp app;
        Start(app);
        d = DrawAfterStart(app);
    }
    EXPECT_EQ(test[0].seed, 100000);
    EXPECT_TRUE(test[0] == test[1]);
}

// On a data folder whose file system takes no locks, a lone copy starts and
// says once that only a lock file keeps another copy out; a second copy that
// does not meet it through the runtime folder is told and ends. Both when the
// single-instance lock could be made and when it could not.
TEST_F(StartupTest, ADataFolderWithoutFileLocksIsKeptByALockFileAndSaysSo)
{
    for (bool runtimeFolder : {true, false}) {
        SCOPED_TRACE(runtimeFolder ? "a runtime folder" : "a missing runtime folder");
        SetFolderLockFailure(ENOLCK);
        if (!runtimeFolder)
            mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Join("missing"));
        mBoxes.clear();
        sQuitCode = -1;
        auto first = std::make_unique<CountingApp>();
        Prepare(*first);
        first->Init();
        const std::string folder = HostPath(GetAppDataFolder());
        const std::string lockFile = folder + "instance.lock";
        EXPECT_EQ(sQuitCode, -1);
        EXPECT_EQ(mBoxes, std::vector<std::string>{"Warning: The player files (" + folder +
                                                    ") are on a drive that takes no locks (No locks available): "
                                                    "another copy of the game is kept from them only by the file " +
                                                    lockFile + ", a weaker guard."});
        EXPECT_EQ(TempDir::ReadFile(lockFile).rfind(std::to_string(getpid()) + " ", 0), 0u);

        TempDir otherRuntime;
        chmod(otherRuntime.Path().c_str(), 0700);
        mEnv.Set("XDG_RUNTIME_DIR", otherRuntime.Path());
        mBoxes.clear();
        {
            CountingApp second;
            Prepare(second);
            second.Init();
            EXPECT_EQ(sQuitCode, 1);
        }
        EXPECT_EQ(mBoxes, std::vector<std::string>{"Error: Another copy of the game is running with the same player "
                                                    "files (" + folder + "). This copy ends."});
        EXPECT_NE(TempDir::ReadFile(lockFile), "") << "the first copy's lock stays";
        first.reset();
        EXPECT_NE(access(lockFile.c_str(), F_OK), 0) << "the lock file goes with the copy";
        SetFolderLockFailure(0);
        mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
    }
}

// Where the lock file of a drive without locks goes, a folder (left by hand)
// stands: the box names it and what to do, as a warning while the runtime
// folder's lock guards this session, else as the reason the game ends.
TEST_F(StartupTest, NoRegularFileWhereTheLockFileGoesIsNamedInTheBox)
{
    for (bool runtimeFolder : {true, false}) {
        SCOPED_TRACE(runtimeFolder ? "a runtime folder" : "a missing runtime folder");
        SetFolderLockFailure(ENOLCK);
        if (!runtimeFolder)
            mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Join("missing"));
        mBoxes.clear();
        sQuitCode = -1;
        CountingApp app;
        Prepare(app);
        app.mCompanyName = "Lumo";
        const std::string folder = mData.Path() + "/Lumo/" + app.mProductName + "/";
        const std::string lockFile = folder + "instance.lock";
        std::string failed;
        ASSERT_TRUE(MakeFolders(lockFile, &failed)) << failed;
        app.Init();
        if (runtimeFolder) {
            EXPECT_EQ(sQuitCode, -1);
            EXPECT_EQ(mBoxes, std::vector<std::string>{"Warning: The player files (" + folder +
                                                        ") are on a drive that takes no locks, and " + lockFile +
                                                        " is not a regular file: another copy of the game is not "
                                                        "kept from them. Delete it and start again."});
        } else {
            EXPECT_EQ(sQuitCode, 1);
            EXPECT_EQ(mBoxes, std::vector<std::string>{"Error: The player files (" + folder +
                                                        ") cannot be kept from another copy of the game: " +
                                                        lockFile + " is not a regular file; delete it and start "
                                                        "again. The game ends."});
        }
        SetFolderLockFailure(0);
        mEnv.Set("XDG_RUNTIME_DIR", mRuntime.Path());
    }
}

// A second start hands over to the copy that holds the single-instance lock;
// when no running copy takes it (hung, or a box of its own up), the start
// says so and ends with a failure rather than in silence.
TEST_F(StartupTest, ASecondStartWhoseHandOverGoesUnansweredSaysSo)
{
    const std::string product = "LumoStartup" + std::to_string(getpid());
    HANDLE running = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CountingApp app;
    app.mProductName = product;
    app.mCommandLineRead = true;
    app.mNoSound = true;
    app.mHandOverWaitMs = 200;
    app.Init();
    EXPECT_EQ(sQuitCode, 1);
    EXPECT_EQ(mBoxes, std::vector<std::string>{"Error: The game is already running, but it does not answer. Close it "
                                                "(and any message it shows), then start the game again."});
    CloseHandle(running);
}
