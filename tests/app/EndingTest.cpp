// Ending the program in every state the main loop can hold: a replay that has
// no records left (also before loading finished), that waits for the loading
// thread, or is paused; the loading phase; the frozen single-step mode; a
// modal wait. The close button gets through, and SIGTERM and SIGINT take the
// framework's own shutdown, never the application's override that would ask.
#include "AppTestSupport.h"

#include "support/DemoHarness.h"
#include "support/Unprivileged.h"

#include "platform/system/session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>

using namespace Lumo;

namespace {

// An application whose Shutdown asks first, as a game's quit question does;
// its loading thread runs until released.
class QuitAskingApp : public CountingApp {
public:
    int mQuestions = 0;
    void Shutdown() override { mQuestions++; }

    std::promise<void> mLoadingMayEnd;
    std::shared_future<void> mLoadingGate = mLoadingMayEnd.get_future().share();
    void LoadingThreadBody() override { mLoadingGate.wait(); }
    ~QuitAskingApp() override
    {
        mLoadingMayEnd.set_value();
        WaitForLoadingThread();
    }
};

enum class State { ReplayAtItsEnd, ReplayCutBeforeLoading, ReplayWaitingForLoading, PausedReplay, Loading, Frozen };

struct Case {
    const char* name;
    State state;
};

const Case kCases[] = {
    {"ReplayAtItsEnd", State::ReplayAtItsEnd},
    {"ReplayCutBeforeLoading", State::ReplayCutBeforeLoading},
    {"ReplayWaitingForLoading", State::ReplayWaitingForLoading},
    {"PausedReplay", State::PausedReplay},
    {"Loading", State::Loading},
    {"Frozen", State::Frozen},
};

class EndingTest : public ::testing::TestWithParam<Case> {
protected:
    ScopedManualClock mClock{100000};
    QuitAskingApp mApp;
    HWND mWindow = (HWND)(intptr_t)0x1234;
    std::vector<std::string> mBoxes;

    void SetUp() override
    {
        ResetUserStateForTests();
        SetMessageBoxAnswerer([this](const std::string& text, const std::string&, UINT) {
            mBoxes.push_back(text);
            return IDOK;
        });
        mApp.PrepareLoop();
        mApp.mHWnd = mWindow;
    }
    void TearDown() override
    {
        UninstallTerminationSignals();
        ResetUserStateForTests();
    }

    // A replay of records at updates 0 to 20, loading reported at update 0;
    // or, cut before loading, of no record at all.
    void StartReplay(bool cutBeforeLoading)
    {
        Buffer& out = mApp.mDemoStream;
        if (!cutBeforeLoading) {
            out.WriteNumBits(0, 4);
            out.WriteNumBits(0, 1);
            out.WriteNumBits(DEMO_LOADING_DONE, 5);
            for (int i = 0; i < 4; i++) {
                out.WriteNumBits(5, 4);
                out.WriteNumBits(0, 1);
                out.WriteNumBits(DEMO_PADDING, 5);
            }
        }
        out.RewindRead();
        mApp.mDemoPlaying = true;
        mApp.mLoadingCompleted = false;
        mApp.mLoadingThreadDone = true;
    }

    void Enter(State state)
    {
        switch (state) {
        case State::ReplayAtItsEnd:
            StartReplay(false);
            break;
        case State::ReplayCutBeforeLoading:
            StartReplay(true);
            break;
        case State::ReplayWaitingForLoading:
            StartReplay(false);
            mApp.mLoadingThreadDone = false;
            break;
        case State::PausedReplay:
            StartReplay(false);
            mApp.mPaused = true;
            break;
        case State::Loading:
            mApp.mLoadingCompleted = false;
            mApp.StartLoadingThread();
            break;
        case State::Frozen:
            mApp.mFrameStepMode = 1;
            break;
        }
        for (int i = 0; i < 300; i++)
            mApp.RunAppStep(nullptr);
    }
};

} // namespace

TEST_P(EndingTest, ACloseReachesTheApplication)
{
    Enter(GetParam().state);
    mApp.WindowProc(mWindow, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && !mApp.mCloseRequested; i++)
        mApp.RunAppStep(nullptr);
    EXPECT_TRUE(mApp.mCloseRequested);
    EXPECT_EQ(mApp.mQuestions, 1);
}

TEST_P(EndingTest, SigtermShutsDownWithoutAsking)
{
    InstallTerminationSignals();
    Enter(GetParam().state);
    raise(SIGTERM);
    EXPECT_TRUE(TerminationRequested());
    EXPECT_FALSE(mApp.RunAppStep(nullptr)); // the step ends every loop at once
    EXPECT_TRUE(mApp.mShutdown);
    EXPECT_EQ(mApp.mQuestions, 0);
}

// Once the main loop has ended nothing looks at a request to end any more: a
// SIGTERM on the way out ends the process at once.
class EndingStartTest : public MadeWindowAppTest<CountingApp> {};

TEST_F(EndingStartTest, ASigtermAfterTheLoopEndsTheProcessAtOnce)
{
    StartApp("EndingStart");
    std::string report = ReportFromChild(
        [this] {
            mApp.mMainThreadId = GetCurrentThreadId(); // this process's own
            InstallTerminationSignals();
            raise(SIGTERM); // the loop's request: it ends at its first step
            mApp.Start();
            raise(SIGTERM);
            return std::string("still running");
        },
        false, 30000);
    EXPECT_EQ(report, "[child exit " + std::to_string(128 + SIGTERM) + "]");
}

INSTANTIATE_TEST_SUITE_P(States, EndingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(EndingReplayTest, AReplayWithNoRecordsLeftHoldsItsUpdatesAndSleeps)
{
    ScopedManualClock clock(100000);
    ResetUserStateForTests();
    CountingApp app;
    app.PrepareLoop();
    // Loading reported at update 0, then padding up to update 20.
    app.mDemoStream.WriteNumBits(0, 4);
    app.mDemoStream.WriteNumBits(0, 1);
    app.mDemoStream.WriteNumBits(DEMO_LOADING_DONE, 5);
    app.mDemoStream.WriteNumBits(15, 4);
    app.mDemoStream.WriteNumBits(0, 1);
    app.mDemoStream.WriteNumBits(DEMO_PADDING, 5);
    app.mDemoStream.WriteNumBits(5, 4);
    app.mDemoStream.WriteNumBits(0, 1);
    app.mDemoStream.WriteNumBits(DEMO_PADDING, 5);
    app.mDemoStream.RewindRead();
    app.mDemoPlaying = true;
    app.mLoadingCompleted = false;
    app.mLoadingThreadDone = true;
    app.RunFor(1000);
    EXPECT_EQ(app.mUpdateCount, 20);
    // Held there, it waits a period per pass instead of spinning.
    DWORD start = timeGetTime();
    for (int i = 0; i < 300; i++)
        app.RunAppStep(nullptr);
    EXPECT_GE(timeGetTime() - start, 100u * 10);
    EXPECT_EQ(app.mUpdateCount, 20);
    EXPECT_TRUE(app.mDemoPlaying);
    ResetUserStateForTests();
}

TEST(EndingReplayTest, AReplayCutBeforeLoadingFinishedEndsWithItsMessage)
{
    ScopedManualClock clock(100000);
    ResetUserStateForTests();
    std::vector<std::string> boxes;
    SetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    CountingApp app;
    app.PrepareLoop();
    app.mDemoStream.WriteNumBits(0, 4); // the screen mode, read at start-up, and nothing after
    app.mDemoStream.WriteNumBits(0, 1);
    app.mDemoStream.WriteNumBits(DEMO_SCREEN_MODE, 5);
    app.mDemoStream.WriteBoolean(true);
    app.mDemoStream.WriteByte(60);
    app.mDemoStream.RewindRead();
    app.mDemoPlaying = true;
    app.mLoadingCompleted = false;
    app.mLoadingThreadDone = true;
    app.ReadDemoScreenMode();
    app.RunFor(200);
    EXPECT_EQ(app.mDemoDesyncText, "Demo out of sync at update 0: the demo ends before loading finished");
    EXPECT_EQ(boxes, std::vector<std::string>{app.mDemoDesyncText}); // once
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_EQ(app.mLoadingFinishedCalls, 0);
    ResetUserStateForTests();
}

TEST(EndingSignalTest, SigintEndsAModalWaitAndTheLoopWithoutAsking)
{
    ScopedManualClock clock(100000);
    ResetUserStateForTests();
    QuitAskingApp app;
    app.PrepareLoop();
    InstallTerminationSignals();
    app.RunFor(100);
    raise(SIGINT);
    // A dialog waiting for its answer, as a modal wait does.
    int steps = 0;
    while (steps < 1000 && app.RunAppStep(nullptr))
        steps++;
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mQuestions, 0);
    app.RunMainLoop(); // returns: the main loop ends too
    UninstallTerminationSignals();
    EXPECT_FALSE(TerminationRequested());
    ResetUserStateForTests();
}

namespace {

// Writes a file when it shuts down, through the demo stream.
class SavingApp : public LumoAppBase {
public:
    std::string mFolder;
    explicit SavingApp(std::string folder) : mFolder(std::move(folder)) {}
    bool HandleChangeDir(const char*) override { return true; }
    void ShutdownStarting() override { WriteBytesToFile(mFolder + "/at-exit.txt", (const uint8_t*)"x", 1); }
};

} // namespace

TEST(EndingReplayTest, ARecordingEndedBySigtermReplaysToItsEndWithoutComplaint)
{
    TempDir files;
    DemoHarness harness([&files]() { return new SavingApp(files.Path()); });
    InstallTerminationSignals();
    DemoRun recorded = harness.Record(DemoScript().At(40, [](HWND) { raise(SIGTERM); }), 200);
    UninstallTerminationSignals();
    ASSERT_TRUE(recorded.mShutDown);
    EXPECT_EQ(TempDir::ReadFile(files.Join("at-exit.txt")), "x");
    // No close record: the replay holds at the update of the signal, and meets
    // no record of what the shutdown wrote.
    DemoRun replayed = harness.Replay(200);
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    EXPECT_EQ(replayed.mUpdates, recorded.mUpdates);
    EXPECT_FALSE(replayed.mShutDown);
}
