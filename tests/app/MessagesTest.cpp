// Message boxes, the string table and the screensaver support.
#include "AppTestSupport.h"

#include "base/Common.h"

#include "platform/user/input_inject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>

using namespace Lumo;

namespace {

struct BoxCall {
    std::string text;
    std::string caption;
    UINT flags;
};

// Answers every box with a fixed button and notes what it was asked.
class BoxRecorder {
public:
    std::vector<BoxCall> mCalls;
    explicit BoxRecorder(int answer)
    {
        SetMessageBoxAnswerer([this, answer](const std::string& text, const std::string& caption, UINT flags) {
            mCalls.push_back({text, caption, flags});
            return answer;
        });
    }
    ~BoxRecorder() { SetMessageBoxAnswerer(nullptr); }
};

// Runs the test in a scratch working folder (the screensaver error file goes there).
class InFolder {
public:
    TempDir mDir;
    std::string mOld;
    InFolder()
    {
        char buffer[4096];
        mOld = getcwd(buffer, sizeof buffer) ? buffer : "";
        EXPECT_EQ(chdir(mDir.Path().c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(mOld.c_str()), 0); }
};

} // namespace

TEST(MessagesTest, StringTableDefaultsAndReplacement)
{
    LumoAppBase app;
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", "x"), "OK");
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_CANCEL", "x"), "CANCEL");
    EXPECT_EQ(app.GetString("UP_TO_DATE_TITLE", "x"), "Up to Date");
    EXPECT_EQ(app.GetString("NEW_VERSION_BODY", "x"),
              "There is an update available for this product.  Would you like to visit the web site to download it?");
    // Ids the framework looks up with its own default are not entered.
    EXPECT_EQ(app.GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");
    EXPECT_EQ(app.GetString("NO_SUCH_ID", ""), "");

    app.SetString("FATAL_ERROR", L"Fehler");
    app.SetString("DIALOG_BUTTON_OK", L"Ja");
    EXPECT_EQ(app.GetString("FATAL_ERROR", "FATAL ERROR"), "Fehler");
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", "OK"), "Ja");
    EXPECT_EQ(app.GetStringWide("DIALOG_BUTTON_OK", L"OK"), L"Ja");
    EXPECT_EQ(app.mStringTable.size(), 9u);
    // A Windows-1251 text (bytes above 127) comes back byte for byte.
    app.SetString("CYRILLIC", StringToWString("\xCF\xF0\xE8"));
    EXPECT_EQ(app.GetString("CYRILLIC", ""), "\xCF\xF0\xE8");
}

TEST(MessagesTest, HeadlessBoxesAnswerWhatTheTestInstalled)
{
    LumoAppBase app;
    BoxRecorder boxes(IDNO);
    EXPECT_EQ(app.ShowMessageBox("Quit now?", "Garden", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(app.ShowMessageBoxWide(L"Wide text", L"Wide caption", MB_OK), IDNO);
    app.SetString("FATAL_ERROR", L"Fehler");
    app.ShowFatalError("Out of memory");
    app.ShowFatalErrorWide(L"Also bad");
    ASSERT_EQ(boxes.mCalls.size(), 4u);
    EXPECT_EQ(boxes.mCalls[0].text, "Quit now?");
    EXPECT_EQ(boxes.mCalls[0].caption, "Garden");
    EXPECT_EQ(boxes.mCalls[0].flags, (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.mCalls[1].caption, "Wide caption");
    EXPECT_EQ(boxes.mCalls[2].text, "Out of memory");
    EXPECT_EQ(boxes.mCalls[2].caption, "Fehler");
    EXPECT_EQ(boxes.mCalls[2].flags, (UINT)MB_ICONERROR);
    EXPECT_EQ(boxes.mCalls[3].caption, "Fehler");
    // In a framed window no popup state is left behind.
    EXPECT_FALSE(app.mInSystemPopup);

    // A fatal error during shutdown shows no box.
    app.mShutdown = true;
    app.ShowFatalError("Late");
    EXPECT_EQ(boxes.mCalls.size(), 4u);
    app.mShutdown = false;
}

TEST(MessagesTest, ScreensaverModeWritesTheErrorFileInsteadOfBoxes)
{
    InFolder folder;
    ScopedManualClock clock(123456);
    folder.mDir.WriteFile("ScrError.txt", "from an earlier run\n");
    LumoAppBase app;
    app.mScreenSaverMode = true;
    BoxRecorder boxes(IDNO);

    EXPECT_EQ(app.ShowMessageBox("first problem", "Caption", MB_YESNO), IDOK);
    ClockAdvance(5);
    app.ShowFatalError("second problem");
    EXPECT_EQ(app.ShowMessageBoxWide(L"third", L"c", MB_OK), IDOK);
    EXPECT_TRUE(boxes.mCalls.empty());

    // Each line: the text, the local time as hh:mm:ss and the tick count.
    std::string text = TempDir::ReadFile(folder.mDir.Join("ScrError.txt"));
    const char* expected[][2] = {{"first problem ", " 123456"}, {"second problem ", " 123461"}, {"third ", " 123461"}};
    size_t at = 0;
    for (const auto& line : expected) {
        size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << text;
        std::string got = text.substr(at, end - at);
        std::string head = line[0], tail = line[1];
        ASSERT_EQ(got.size(), head.size() + 8 + tail.size()) << got;
        EXPECT_EQ(got.substr(0, head.size()), head);
        EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
        std::string clock = got.substr(head.size(), 8);
        for (int i = 0; i < 8; i++)
            EXPECT_TRUE(i % 3 == 2 ? clock[i] == ':' : isdigit((unsigned char)clock[i])) << clock;
        at = end + 1;
    }
    EXPECT_EQ(at, text.size()) << text; // the earlier run's line is gone
}

TEST(MessagesTest, IdleTriggerIsTwoSecondsBeforeTheDesktopsTimeout)
{
    const std::pair<int, DWORD> table[] = {{1, 1000}, {2, 1000}, {3, 1000}, {4, 2000},
                                           {60, 58000}, {600, 598000}, {0, 1000}, {-7, 1000}};
    for (const auto& row : table)
        EXPECT_EQ(ScreenSaverTriggerMs(row.first), row.second) << row.first;
}

TEST(MessagesTest, IdleWindowPausesUntilInputReturns)
{
    ScopedManualClock clock(5000000);
    ResetUserStateForTests();
    SetHeadlessScreenSaver(5, true, false); // trigger after 3 s idle
    CountingApp app;
    app.PrepareLoop();
    InjectInputTime();

    app.CheckScreenSaverTimeout(timeGetTime());
    EXPECT_FALSE(gScreenSaverIdle);
    ClockAdvance(3000);
    app.CheckScreenSaverTimeout(timeGetTime());
    EXPECT_FALSE(gScreenSaverIdle); // exactly at the trigger: not yet
    ClockAdvance(1);
    app.CheckScreenSaverTimeout(timeGetTime());
    EXPECT_TRUE(gScreenSaverIdle);

    // Paused: the loop neither updates nor draws.
    int updates = app.mUpdates;
    app.RunFor(500);
    EXPECT_EQ(app.mUpdates, updates);

    // While the desktop's screensaver runs, input does not end the pause.
    SetHeadlessScreenSaver(5, true, true);
    InjectInputTime();
    app.CheckScreenSaverTimeout(timeGetTime());
    EXPECT_TRUE(gScreenSaverIdle);

    // Once it stops, the next input resumes the program and redraws everything.
    SetHeadlessScreenSaver(5, true, false);
    app.mWidgetManager->mDirty = false;
    app.CheckScreenSaverTimeout(timeGetTime());
    EXPECT_FALSE(gScreenSaverIdle);
    EXPECT_TRUE(app.mWidgetManager->mDirty);
    ResetUserStateForTests();
}

TEST(MessagesTest, NoPauseWithTheScreensaverOffOrOutsideAFramedWindow)
{
    ScopedManualClock clock(7000000);
    ResetUserStateForTests();
    InjectInputTime();
    {
        SetHeadlessScreenSaver(1, false, false);
        LumoAppBase app;
        ClockAdvance(3600 * 1000);
        app.CheckScreenSaverTimeout(timeGetTime());
        EXPECT_FALSE(gScreenSaverIdle);
    }
    SetHeadlessScreenSaver(1, true, false);
    {
        LumoAppBase app;
        app.mWindowFramed = false;
        app.CheckScreenSaverTimeout(timeGetTime());
        EXPECT_FALSE(gScreenSaverIdle);
    }
    {
        LumoAppBase app;
        app.mScreenSaverMode = true;
        app.CheckScreenSaverTimeout(timeGetTime());
        EXPECT_FALSE(gScreenSaverIdle);
    }
    ResetUserStateForTests();
}

namespace {

// A screensaver-mode application with a real (hidden) main window, so the
// test can see the WM_CLOSE that ends the screensaver.
class ScreenSaverModeTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{9000000};
    LumoAppBase mApp;
    HWND mWindow = nullptr;

    void SetUp() override
    {
        ResetUserStateForTests();
        gMonitorPowerTick = 0;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SaverTestWindow";
        RegisterClassA(&wc);
        mWindow = CreateWindowExA(0, "SaverTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        mApp.mScreenSaverMode = true;
        mApp.mHWnd = mWindow;
    }
    void TearDown() override
    {
        DestroyWindow(mWindow);
        ResetUserStateForTests();
    }
    // True when the filter handled the message.
    bool Filter(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, HWND window = nullptr)
    {
        LRESULT result = 99;
        bool handled = mApp.ScreenSaverFilter(window ? window : mWindow, message, wParam, lParam, &result);
        if (handled) {
            EXPECT_EQ(result, 0);
        }
        return handled;
    }
    bool ClosePosted()
    {
        MSG msg;
        return PeekMessageA(&msg, mWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    }
    static LPARAM At(int x, int y) { return (LPARAM)(((y & 0xFFFF) << 16) | (x & 0xFFFF)); }
};

} // namespace

TEST_F(ScreenSaverModeTest, FourthMouseMoveEndsIt)
{
    Filter(WM_CREATE);
    EXPECT_TRUE(Filter(WM_MOUSEMOVE, 0, At(101, 0)));
    EXPECT_TRUE(Filter(WM_MOUSEMOVE, 0, At(101, 0))); // the same place: not a move
    EXPECT_TRUE(Filter(WM_MOUSEMOVE, 0, At(102, 1)));
    EXPECT_TRUE(Filter(WM_MOUSEMOVE, 0, At(103, 2)));
    EXPECT_FALSE(ClosePosted());
    EXPECT_FALSE(Filter(WM_MOUSEMOVE, 0, At(104, 3)));
    EXPECT_TRUE(ClosePosted());
    // Closing: every later message passes unchanged.
    EXPECT_FALSE(Filter(WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_FALSE(ClosePosted());
}

TEST_F(ScreenSaverModeTest, KeyPressEndsItAtOnceButSystemCommandsAreSwallowed)
{
    EXPECT_TRUE(Filter(WM_SYSCOMMAND, SC_SCREENSAVE));
    EXPECT_TRUE(Filter(WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_FALSE(Filter(WM_SYSCOMMAND, SC_MINIMIZE));
    EXPECT_FALSE(Filter(WM_ACTIVATE, 1)); // activation passes
    EXPECT_FALSE(Filter(WM_PAINT));
    EXPECT_FALSE(ClosePosted());
    // A key for another window does not end it.
    EXPECT_FALSE(Filter(WM_KEYDOWN, 'A', 0, (HWND)(intptr_t)0x4321));
    EXPECT_FALSE(ClosePosted());
    EXPECT_FALSE(Filter(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(ClosePosted());
}

TEST_F(ScreenSaverModeTest, MonitorPowerDownGetsAOneSecondGrace)
{
    gMonitorPowerTick = GetTickCount();
    ClockAdvance(999);
    EXPECT_FALSE(Filter(WM_ACTIVATEAPP, 0));
    for (int i = 1; i <= 5; i++)
        Filter(WM_MOUSEMOVE, 0, At(i * 10, 0));
    EXPECT_FALSE(ClosePosted());
    // A key press is not covered by the grace.
    EXPECT_FALSE(Filter(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(ClosePosted());
}

TEST_F(ScreenSaverModeTest, DeactivationAfterTheGraceEndsIt)
{
    gMonitorPowerTick = GetTickCount();
    ClockAdvance(1000);
    EXPECT_FALSE(Filter(WM_NCACTIVATE, 0));
    EXPECT_TRUE(ClosePosted());
}
