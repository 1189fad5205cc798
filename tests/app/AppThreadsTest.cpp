#include "AppTestSupport.h"

#include "app/CrashCatcher.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/video/ddraw.h"
#include "support/DemoHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Lumo;

namespace {

// How many waits of a millisecond a test gives another thread to get
// somewhere: far past what a busy machine or the thread checker makes of it.
constexpr int kThreadWaitSteps = 30000;

class LoadingApp : public CountingApp {
public:
    std::atomic<int> mBodyRuns{0};
    std::atomic<DWORD> mBodyThread{0};
    int mLoadedValue = 0; // written by the loading thread, read on the main thread after the hand-over
    void LoadingThreadBody() override
    {
        mBodyThread = GetCurrentThreadId();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mLoadedValue = 42;
        mBodyRuns++;
    }
};

} // namespace

TEST(AppThreadsTest, LoadingFinishedRunsOnceOnTheMainThreadInsideAnUpdate)
{
    ScopedManualClock clock(100000);
    LoadingApp app;
    app.PrepareLoop();
    app.mLoadingCompleted = false;
    app.StartLoadingThread();
    app.StartLoadingThread(); // once only
    EXPECT_TRUE(app.mLoadingYield);
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);
    for (int i = 0; i < 200000 && !app.mLoadingCompleted; i++)
        app.RunAppStep(nullptr);
    ASSERT_TRUE(app.mLoadingCompleted);
    for (int i = 0; i < 100; i++)
        app.RunAppStep(nullptr);
    EXPECT_EQ(app.mBodyRuns, 1);
    EXPECT_EQ(app.mLoadingFinishedCalls, 1);
    EXPECT_EQ(app.mLoadingFinishedThread, GetCurrentThreadId());
    EXPECT_NE(app.mBodyThread.load(), GetCurrentThreadId());
    EXPECT_EQ(app.mLoadedValue, 42);
    EXPECT_FALSE(app.mLoadingYield);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
}

TEST(AppThreadsTest, EmptyLoadingBodyCompletesOnTheNextUpdate)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    app.mLoadingCompleted = false;
    app.StartLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_EQ(app.mLoadingFinishedCalls, 0);
    int updates = app.mUpdates;
    for (int i = 0; i < 1000 && app.mUpdates == updates; i++)
        app.RunAppStep(nullptr);
    EXPECT_EQ(app.mLoadingFinishedCalls, 1);
    EXPECT_TRUE(app.mLoadingCompleted);
}

TEST(AppThreadsTest, CursorThreadRunsUntilShutdownWaitsForIt)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    app.mDemoPlaying = true; // the drawn cursor follows the replayed pointer
    app.mDemoMouseX = 33;
    app.mDemoMouseY = 44;
    app.StartCursorThread();
    EXPECT_TRUE(app.mCursorThreadRunning);
    // The thread stores the pointer for the next present (or draws it itself).
    // X is stored before Y: wait for both.
    for (int i = 0; i < kThreadWaitSteps && (app.mDDInterface->mNextCursorX != 33 || app.mDDInterface->mNextCursorY != 44); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(app.mDDInterface->mNextCursorX, 33);
    EXPECT_EQ(app.mDDInterface->mNextCursorY, 44);
    for (int i = 0; i < 20; i++)
        app.RunAppStep(nullptr); // the loop draws meanwhile
    app.mDemoPlaying = false;
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
}

// The cursor thread draws the moved cursor itself only when no present is due
// within the display's frame time and 5 ms more; otherwise it leaves the new
// position to the next present.
TEST(AppThreadsTest, CursorThreadMovesTheCursorItselfOnlyWhenNoPresentIsDue)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    DDInterface* display = app.mDDInterface;
    int32_t frame = display->mFrameTime;
    app.mDemoPlaying = true; // the pointer is the replayed one
    app.mDemoMouseX = 33;
    app.mDemoMouseY = 44;
    app.mNextDrawTime = timeGetTime() - (DWORD)(frame + 5); // a present is still due
    app.StartCursorThread();
    for (int i = 0; i < kThreadWaitSteps && display->mNextCursorX != 33; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(display->mNextCursorX, 33);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a few more polls
    EXPECT_EQ(display->mCursorX, 0) << "left to the present";

    app.mNextDrawTime = timeGetTime() - (DWORD)(frame + 6); // none due any more
    for (int i = 0; i < kThreadWaitSteps && display->mCursorX != 33; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(display->mCursorX, 33);
    EXPECT_EQ(display->mCursorY, 44);
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
}

namespace {

// Starts the cursor thread on the replayed pointer, no present due: the
// thread draws the cursor itself.
void StartCursorThreadAlone(CountingApp& app)
{
    app.mDemoPlaying = true;
    app.mNextDrawTime = timeGetTime() - (DWORD)(app.mDDInterface->mFrameTime + 6);
    app.StartCursorThread();
}

// Moves the replayed pointer; true once the cursor thread has followed.
bool PointerFollowed(CountingApp& app, int x, int y)
{
    app.mDemoMouseY = y;
    app.mDemoMouseX = x;
    for (int wait = 0; wait < kThreadWaitSteps && app.mDDInterface->mCursorX != x; wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return app.mDDInterface->mCursorX == x;
}

} // namespace

// The main thread makes the images again (as a display switch does) while the
// cursor thread draws the cursor's picture: an image of few colours is
// palettized there, which lets its pixels go.
TEST(AppThreadsTest, ImagesRemadeWhileTheCursorThreadDrawsTheCursor)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    DDInterface* display = app.mDDInterface;
    ASSERT_NE(display, nullptr);
    MemoryImage cursor(&app);
    cursor.Create(24, 24);
    uint32_t* bits = cursor.GetBits();
    for (int i = 0; i < 24 * 24; i++)
        bits[i] = i % 3 ? 0xFF102030u : 0x80FFFFFFu;
    cursor.BitsChanged();
    cursor.mWantPalettize = true;
    display->SetCursorImage(&cursor);
    StartCursorThreadAlone(app);
    int moves = 0;
    for (int i = 0; i < 60; i++) {
        app.RefreshImages();
        moves += PointerFollowed(app, 10 + i % 2 * 40, 20);
    }
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
    EXPECT_EQ(moves, 60) << "the cursor thread follows the pointer";
    display->SetCursorImage(nullptr);
    // What the cursor thread drew from is the picture: the same colours.
    const uint32_t* after = cursor.GetBits();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after[0], 0x80FFFFFFu);
    EXPECT_EQ(after[1], 0xFF102030u);
}

// The main thread remakes the cursor's picture in place, of another size and
// colour each time (as a display switch remakes the cursors), while the
// cursor thread draws it: the thread draws from the display's own copy, taken
// when the picture is set again, and the screen ends with the last picture.
TEST(AppThreadsTest, ACursorPictureRemadeInPlaceWhileTheCursorThreadDrawsIt)
{
    ScopedManualClock clock(100000);
    CountingApp app;
    app.PrepareLoop();
    DDInterface* display = app.mDDInterface;
    ASSERT_NE(display, nullptr);
    MemoryImage cursor(&app);
    auto remake = [&](int i) {
        const int size = i % 2 ? 16 : 30;
        cursor.Create(size, size);
        uint32_t* bits = cursor.GetBits();
        for (int p = 0; p < size * size; p++)
            bits[p] = i % 2 ? 0xFF00FF00u : 0xFFFF0000u;
        cursor.BitsChanged();
    };
    remake(0);
    ASSERT_TRUE(display->SetCursorImage(&cursor));
    EXPECT_FALSE(display->SetCursorImage(&cursor)) << "the same pixels: nothing to take again";
    StartCursorThreadAlone(app);
    int moves = 0, taken = 0;
    for (int i = 1; i <= 41; i++) {
        remake(i);
        taken += display->SetCursorImage(&cursor);
        moves += PointerFollowed(app, 100 + i % 2 * 40, 120);
    }
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
    EXPECT_EQ(moves, 41) << "the cursor thread follows the pointer";
    EXPECT_EQ(taken, 41) << "each remade picture is taken again";
    // The last picture (green, 16 x 16) where the cursor stands.
    ASSERT_TRUE(display->mCursorDrawn);
    EXPECT_EQ(display->mCursorPictureWidth, 16);
    POINT at = {display->mCursorDrawnX, display->mCursorDrawnY};
    ClientToScreen(app.mHWnd, &at);
    const uint32_t green = display->mGreenConvTable[255];
    EXPECT_EQ(display->mPrimarySurface->DebugGetPixel(at.x, at.y) & 0xFFFFFFu, green);
    EXPECT_EQ(display->mPrimarySurface->DebugGetPixel(at.x - 7, at.y - 7) & 0xFFFFFFu, green);
    display->SetCursorImage(nullptr);
}

namespace {

// Records one routed value per update; its loading thread faults once the
// main loop has run 50 updates.
class FaultingLoader : public CountingApp {
public:
    std::atomic<int> mUpdatesRun{0};
    void UpdateFrames() override
    {
        CountingApp::UpdateFrames();
        bool odd = (mUpdateCount & 1) != 0;
        RouteBoolThroughDemo(odd);
        mUpdatesRun = mUpdateCount;
    }
    // Called by the crash thread once the main loop has stopped: it must stay
    // stopped (a loop running on would write the stream being saved).
    void CrashOccurred() override
    {
        int before = mUpdatesRun;
        usleep(200000);
        if (mUpdatesRun != before)
            _exit(4);
        CountingApp::CrashOccurred();
    }
    void LoadingThreadBody() override
    {
        while (mUpdatesRun < 50)
            usleep(1000);
        raise(SIGSEGV); // on this thread
    }
};

// The child of the death test below: records while the loading thread faults.
void RecordUntilTheLoadingThreadFaults(const std::string& folder, const std::string& demo)
{
    if (chdir(folder.c_str()) != 0)
        std::exit(2);
    CrashCatcher::Install();
    ScopedManualClock clock(100000);
    FaultingLoader app;
    app.PrepareLoop();
    app.mDemoFile = demo;
    app.mDemoRecording = true;
    app.StartLoadingThread();
    for (int step = 0; step < 100000000; step++)
        app.RunAppStep(nullptr); // stops here for good once the crash thread asks
    std::exit(3);
}

} // namespace

// A fault on the loading thread while the main loop records: the crash thread
// stops the main loop at its next step before it finishes and writes the demo,
// so the demo is whole and ends at the update where the loop stopped (and,
// under ThreadSanitizer, the two threads never touch the stream together).
TEST(AppThreadsTest, AFaultOffTheMainThreadStopsTheLoopBeforeTheDemoIsWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start, in a fresh process: it
    // takes the folder the parent made from the environment.
    const char* kFolderVariable = "LUMO_TEST_FAULT_FOLDER";
    std::unique_ptr<TempDir> made;
    if (!std::getenv(kFolderVariable)) {
        made.reset(new TempDir);
        setenv(kFolderVariable, made->Path().c_str(), 1);
    }
    std::string folder = std::getenv(kFolderVariable);
    std::string demo = folder + "/fault.dmo";
    EXPECT_EXIT(RecordUntilTheLoadingThreadFaults(folder, demo), testing::KilledBySignal(SIGSEGV),
                "An unexpected error has occured!");
    unsetenv(kFolderVariable);
    EXPECT_EQ(TempDir::ReadFile(folder + "/crash.txt").rfind("Exception: Access Violation", 0), 0u);

    std::string bytes = TempDir::ReadFile(demo);
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile((const uint8_t*)bytes.data(), bytes.size(), nullptr, &contents, &error)) << error;
    std::vector<DemoRecordInfo> records = DemoHarness::ListRecords(demo);
    int values = 0;
    for (const DemoRecordInfo& record : records)
        values += !record.mIsInput && record.mCommand == DEMO_DATA;
    EXPECT_GE(values, 50);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().mCommand, DEMO_PADDING) << "the stream ends with the crash's padding record";
    EXPECT_EQ(records.back().mUpdate, contents.mLength);
}

// The cursor thread reads the display's window and frame time, which a screen
// mode switch changes on the main thread: under the display's lock.
class CursorScreenApp : public CountingApp {
public:
    void ChangeScreenMode(bool windowed) override { LumoAppBase::ChangeScreenMode(windowed); }
    using LumoAppBase::ChangeScreenMode;
};

class AppThreadsWindowTest : public MadeWindowAppTest<CursorScreenApp> {
protected:
    void PrepareDesktop() override
    {
        DDrawTestReset();
        SetHeadlessDesktop(1024, 768);
    }
    void ClearDesktop() override
    {
        DDrawTestReset();
        SetHeadlessDesktop(0, 0);
    }
};

TEST_F(AppThreadsWindowTest, ScreenModeSwitchesWhileTheCursorThreadRuns)
{
    StartApp("LumoCursorSwitch");
    mApp.StartCursorThread();
    for (int i = 0; i < 6; i++) {
        mApp.ChangeScreenMode(!mApp.mWindowed);
        Steps(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(mApp.mCursorThreadRunning);
    EXPECT_TRUE(mApp.mWindowed);
    mApp.Shutdown();
    EXPECT_FALSE(mApp.mCursorThreadRunning);
}
