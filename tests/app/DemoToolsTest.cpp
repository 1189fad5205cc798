// Demo playback tools: pause, step, speed, silence, and the marker list and
// jump-to-time dialogs, driven as the person watching would.
#include "AppTestSupport.h"

#include "platform/user/input_inject.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "platform/user/win32_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

using namespace Lumo;

namespace {

class DemoToolsTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    CountingApp mApp;
    HWND mWindow = (HWND)(intptr_t)0x1234;

    void SetUp() override
    {
        ResetUserStateForTests();
        PrepareReplay(mApp);
    }
    // A demo of 10000 updates holding nothing but padding, being played.
    void PrepareReplay(CountingApp& app)
    {
        app.PrepareLoop();
        app.mHWnd = mWindow;
        for (int update = 0; update < 10000; update += 10) {
            app.mDemoStream.WriteNumBits(10, 4);
            app.mDemoStream.WriteNumBits(0, 1);
            app.mDemoStream.WriteNumBits(DEMO_PADDING, 5);
        }
        app.mDemoStream.RewindRead();
        app.mDemoPlaying = true;
        app.mDemoLength = 10000;
        app.mDemoLoadingDone = true; // loading was reported at the start
    }
    void TearDown() override
    {
        SetDialogDriver(nullptr);
        ResetUserStateForTests();
    }
    // Runs loop steps for ms of the clock. A wait under 1 ms is not slept, so a
    // period that is not a whole number of ms lets time pass while the loop spins.
    void RunSpinning(DWORD ms)
    {
        DWORD start = timeGetTime();
        for (int guard = 0, idle = 0; timeGetTime() - start < ms && guard < 1000000; guard++) {
            DWORD before = timeGetTime();
            mApp.RunAppStep(nullptr);
            if (timeGetTime() == before && ++idle > 20) {
                ClockAdvance(1);
                idle = 0;
            }
        }
    }
    void Char(char c) { Char(mApp, c); }
    void Char(CountingApp& app, char c)
    {
        app.WindowProc(mWindow, WM_CHAR, (WPARAM)(unsigned char)c, 0);
        while (app.DispatchQueuedMessage()) {
        }
    }
};

} // namespace

TEST(DemoJumpTimeTest, EntriesCountBackFromTheEnd)
{
    struct Case {
        const char* text;
        int32_t target;
    } cases[] = {
        {"1:30", 10000 - 91 * 100},   {"2:00:00", 10000 - 7201 * 100}, {"45", 10000 - 46 * 100},
        {"0", 10000 - 100},           {"", 10000 - 100},               {"abc", 10000 - 100},
        {"99999999:99999999:99999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoJumpTargetForTime(c.text, 10000, 10), c.target) << c.text;
}

TEST_F(DemoToolsTest, PauseHoldsTheReplayAndStepRunsOneUpdate)
{
    mApp.RunFor(100);
    int before = mApp.mUpdates;
    EXPECT_GT(before, 5);
    Char('p');
    EXPECT_TRUE(mApp.mPaused);
    mApp.RunFor(300);
    EXPECT_EQ(mApp.mUpdates, before);
    Char('n'); // one step, then a draw
    mApp.mTrace.clear();
    mApp.RunFor(50);
    EXPECT_EQ(mApp.mUpdates, before + 1);
    EXPECT_EQ(mApp.mTrace.substr(0, 2), "UD");
    EXPECT_FALSE(mApp.IsMuted()); // a step does not silence the replay
    Char('P');
    EXPECT_FALSE(mApp.mPaused);
    mApp.RunFor(100);
    EXPECT_GT(mApp.mUpdates, before + 5);
}

TEST_F(DemoToolsTest, SpeedKeysScaleTheReplay)
{
    Char('+');
    Char('+');
    EXPECT_DOUBLE_EQ(mApp.mSpeed, 2.25);
    Char('-');
    EXPECT_DOUBLE_EQ(mApp.mSpeed, 1.5);
    int before = mApp.mUpdates;
    RunSpinning(1000);
    int fast = mApp.mUpdates - before;
    Char('=');
    before = mApp.mUpdates;
    RunSpinning(1000);
    int normal = mApp.mUpdates - before;
    EXPECT_NEAR(normal, 100, 2);
    EXPECT_NEAR(fast, 150, 3);
}

TEST_F(DemoToolsTest, JumpsRunAheadSilentlyAndStopAtTheTarget)
{
    Char('8'); // ten seconds before the end
    EXPECT_EQ(mApp.mDemoJumpTarget, 10000 - 1000);
    mApp.RunAppStep(nullptr);
    mApp.RunAppStep(nullptr);
    EXPECT_TRUE(mApp.IsMuted());
    for (int i = 0; i < 100000 && mApp.mUpdateCount < 9000; i++)
        mApp.RunAppStep(nullptr);
    EXPECT_EQ(mApp.mUpdateCount, 9000);
    mApp.RunAppStep(nullptr);
    mApp.RunAppStep(nullptr);
    EXPECT_FALSE(mApp.IsMuted());
    EXPECT_EQ(mApp.mUpdateCount, 9000);
}

// "M", and "0" on a demo whose length lies beyond its last record, run to
// where the demo holds for good, then leave a replay that is heard again, is
// drawn and sleeps between its passes.
TEST_F(DemoToolsTest, JumpingToTheEndLeavesAnIdleReplayThatIsDrawnAndHeard)
{
    for (char key : {'m', '0'}) {
        SCOPED_TRACE(key);
        CountingApp app;
        PrepareReplay(app);
        app.mDemoLength = key == '0' ? 12000 : 10000;
        Char(app, key);
        for (int i = 0; i < 100000 && app.mUpdateCount < 10000; i++)
            app.RunAppStep(nullptr);
        ASSERT_EQ(app.mUpdateCount, 10000);
        EXPECT_TRUE(app.IsMuted());
        int draws = app.mDrawPasses;
        DWORD start = timeGetTime();
        for (int i = 0; i < 2000; i++)
            app.RunAppStep(nullptr);
        EXPECT_EQ(app.mUpdateCount, 10000);
        EXPECT_FALSE(app.mJumpToEnd);
        EXPECT_FALSE(app.IsMuted());
        EXPECT_GT(app.mDrawPasses, draws);
        EXPECT_GE(timeGetTime() - start, 1000u) << "the loop sleeps between its passes";
    }
}

TEST_F(DemoToolsTest, SilenceTogglesBothVolumesAndRestoresThem)
{
    mApp.SetMusicVolume(0.6);
    mApp.SetSfxVolume(0.4);
    Char('s');
    EXPECT_EQ(mApp.GetMusicVolume(), 0.0);
    EXPECT_EQ(mApp.GetSfxVolume(), 0.0);
    Char('S');
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.6);
    EXPECT_DOUBLE_EQ(mApp.GetSfxVolume(), 0.4);
}

TEST_F(DemoToolsTest, MarkerListShowsTheMarkersAheadAndJumpsToOne)
{
    mApp.mDemoMarkers = {DemoMarker{"early", 50}, DemoMarker{"door", 100}, DemoMarker{"key", 4000}};
    mApp.mUpdateCount = 60;
    std::vector<std::string> lines;
    SetDialogDriver([&](HWND dialog) {
        EXPECT_EQ(GetDialogTitle(dialog), "Marker List");
        EXPECT_EQ(GetDialogFontFace(dialog), "Tahoma");
        EXPECT_EQ(GetDialogFontPoints(dialog), 8);
        EXPECT_EQ(GetDialogItemClass(dialog, 100), 0x0083);
        int count = (int)SendDlgItemMessageA(dialog, 100, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char text[256] = {};
            SendDlgItemMessageA(dialog, 100, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            lines.push_back(text);
        }
        EXPECT_GT(SendDlgItemMessageA(dialog, 100, LB_GETHORIZONTALEXTENT, 0, 0), 0);
        SendDlgItemMessageA(dialog, 100, LB_SETCURSEL, 1, 0);
        SendDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(100, LBN_DBLCLK), 0);
    });
    Char('l');
    EXPECT_EQ(lines, (std::vector<std::string>{"door (00:01:39)", "key (00:01:00)"}));
    EXPECT_EQ(mApp.mDemoJumpTarget, 4000);
}

TEST_F(DemoToolsTest, AMarkerPassedWhileTheListIsOpenChangesNothing)
{
    mApp.mDemoMarkers = {DemoMarker{"door", 100}};
    int result = 0;
    SetDialogDriver([&](HWND dialog) {
        mApp.mUpdateCount = 150; // the replay went on
        SendDlgItemMessageA(dialog, 100, LB_SETCURSEL, 0, 0);
        SendDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(100, LBN_DBLCLK), 0);
        result = 1;
    });
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDCANCEL); // still open after the double click: closed by its box
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mApp.mDemoJumpTarget, 0);
}

// The marker list as the person watching uses its window: the list fills the
// dialog less 10 pixels a side; a double click on a line jumps to its marker,
// and so do the arrow keys and Return.
TEST_F(DemoToolsTest, MarkerListWindowTakesClicksAndKeys)
{
    mApp.mDemoMarkers = {DemoMarker{"door", 100}, DemoMarker{"key", 4000}, DemoMarker{"exit", 9000}};
    RECT client = {0, 0, 0, 0};
    RECT list = {0, 0, 0, 0};
    SetDialogDriver([&](HWND dialog) {
        GetClientRect(dialog, &client);
        list = DialogItemRect(dialog, 100);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(DialogWindowPixels(dialog, &width, &height, &pixels));
        EXPECT_EQ(width, client.right);
        EXPECT_EQ(height, client.bottom);
        // The lines are drawn inside the list: dark text on its white ground.
        int dark = 0;
        for (int y = list.top; y < list.bottom; y++)
            for (int x = list.left; x < list.right; x++)
                dark += (pixels[(size_t)y * width + x] & 0xFF) < 0x80;
        EXPECT_GT(dark, 20);
        DialogWindowClick(dialog, list.left + 20, list.top + 3, 1); // picks "door"
        EXPECT_EQ(SendDlgItemMessageA(dialog, 100, LB_GETCURSEL, 0, 0), 0);
        DialogWindowKey(dialog, SDLK_DOWN);
        DialogWindowKey(dialog, SDLK_RETURN); // chooses "key"
    });
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDOK);
    EXPECT_GT(client.right, 100);
    EXPECT_EQ(list.left, 10);
    EXPECT_EQ(list.top, 10);
    EXPECT_EQ(list.right, client.right - 10);
    EXPECT_EQ(list.bottom, client.bottom - 10);
    EXPECT_EQ(mApp.mDemoJumpTarget, 4000);

    // A double click on the third line.
    SetDialogDriver([&](HWND dialog) {
        RECT r = DialogItemRect(dialog, 100);
        int lineHeight = 0;
        for (int y = r.top + 1; y < r.bottom && lineHeight == 0; y++) {
            DialogWindowClick(dialog, r.left + 5, y, 1);
            if (SendDlgItemMessageA(dialog, 100, LB_GETCURSEL, 0, 0) == 1)
                lineHeight = y - r.top - 1;
        }
        ASSERT_GT(lineHeight, 0);
        DialogWindowClick(dialog, r.left + 5, r.top + 1 + 2 * lineHeight + 1, 2);
    });
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDOK);
    EXPECT_EQ(mApp.mDemoJumpTarget, 9000);

    // Escape closes it and changes nothing.
    mApp.mDemoJumpTarget = 0;
    SetDialogDriver([&](HWND dialog) { DialogWindowKey(dialog, SDLK_ESCAPE); });
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDCANCEL);
    EXPECT_EQ(mApp.mDemoJumpTarget, 0);
}

// The jump dialog as the person uses its window: the entry offered last is
// selected, so typing replaces it; Return presses "Ok", a click on "Cancel"
// changes nothing.
TEST_F(DemoToolsTest, JumpToTimeWindowTakesTypingAndButtons)
{
    TempDir config;
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    mApp.mRegistryKey = "Lumo\\DemoToolsWindow";
    mApp.mDemoPlaying = false;
    mApp.RegistryWriteInteger("MusicVolume", 50);
    mApp.WriteDemoJumpTime("0:45");
    mApp.mDemoPlaying = true;

    SetDialogDriver([&](HWND dialog) {
        DialogWindowText(dialog, "2");
        DialogWindowText(dialog, ":");
        DialogWindowText(dialog, "09");
        DialogWindowKey(dialog, SDLK_BACKSPACE); // "2:0"
        DialogWindowText(dialog, "0");
        char text[64] = {};
        GetDlgItemTextA(dialog, 100, text, sizeof(text));
        EXPECT_STREQ(text, "2:00");
        DialogWindowKey(dialog, SDLK_RETURN);
    });
    EXPECT_EQ(mApp.ShowJumpToTimeDialog(), IDOK);
    EXPECT_EQ(mApp.mDemoJumpTarget, 10000 - 121 * 100);
    EXPECT_EQ(mApp.ReadDemoJumpTime(), "2:00");

    mApp.mDemoJumpTarget = 0;
    SetDialogDriver([&](HWND dialog) {
        RECT cancel = DialogItemRect(dialog, IDCANCEL);
        DialogWindowText(dialog, "9");
        DialogWindowClick(dialog, (cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2, 1);
    });
    EXPECT_EQ(mApp.ShowJumpToTimeDialog(), IDCANCEL);
    EXPECT_EQ(mApp.mDemoJumpTarget, 0);
    EXPECT_EQ(mApp.ReadDemoJumpTime(), "2:00");
}

namespace {

// The id SDL gives the next window it makes (ids count up).
Uint32 NextWindowId()
{
    SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    Uint32 id = probe ? SDL_GetWindowID(probe) + 1 : 0;
    if (probe)
        SDL_DestroyWindow(probe);
    return id;
}

void PushClick(Uint32 window, int x, int y, int clicks)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = (Uint8)clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 window, SDL_Keycode key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushText(Uint32 window, const char* text)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

} // namespace

// Without a test driving them, the dialogs run in a window of their own (here
// under SDL's dummy video driver) that takes the person's clicks, keys and
// typing as SDL events, and drops what is meant for other windows.
TEST_F(DemoToolsTest, DialogsRunInAWindowOfTheirOwn)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ShowDialogWindowsHeadless(true);
    mApp.mDemoMarkers = {DemoMarker{"door", 100}, DemoMarker{"key", 4000}};
    Uint32 window = NextWindowId();
    PushKey(window + 100, SDLK_ESCAPE); // another window's key: not the dialog's
    PushClick(window, 20, 13, 1);       // the first line
    PushKey(window, SDLK_DOWN);
    PushKey(window, SDLK_RETURN);       // chooses "key"
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDOK);
    EXPECT_EQ(mApp.mDemoJumpTarget, 4000);

    mApp.mDemoJumpTarget = 0;
    window = NextWindowId();
    PushText(window, "1:00");
    PushKey(window, SDLK_RETURN);
    EXPECT_EQ(mApp.ShowJumpToTimeDialog(), IDOK);
    EXPECT_EQ(mApp.mDemoJumpTarget, 10000 - 61 * 100);

    window = NextWindowId();
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = window;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_EQ(mApp.ShowMarkerListDialog(), IDCANCEL);
    ShowDialogWindowsHeadless(false);
}

TEST_F(DemoToolsTest, JumpToTimeTargetsTheTimeAndOffersItAgainInALaterRun)
{
    TempDir config;
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    mApp.mRegistryKey = "Lumo\\DemoToolsTest";
    mApp.mDemoPlaying = false;
    mApp.RegistryWriteInteger("MusicVolume", 50); // the key exists once settings were saved
    mApp.mDemoPlaying = true;

    std::string offered = "unset";
    SetDialogDriver([&](HWND dialog) {
        EXPECT_EQ(GetDialogTitle(dialog), "Jump To Time");
        EXPECT_EQ(GetDialogItemClass(dialog, 100), 0x0081);
        EXPECT_EQ(GetDialogItemClass(dialog, IDOK), 0x0080);
        EXPECT_EQ(GetDialogItemClass(dialog, IDCANCEL), 0x0080);
        char text[64] = {};
        GetDlgItemTextA(dialog, 100, text, sizeof(text));
        offered = text;
        SetDlgItemTextA(dialog, 100, "1:30");
        SendDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    Char('j');
    EXPECT_EQ(offered, "");
    EXPECT_EQ(mApp.mDemoJumpTarget, 10000 - 91 * 100);

    {
        CountingApp later; // the next run reads what this one stored
        later.mRegistryKey = mApp.mRegistryKey;
        later.mDemoLength = 10000;
        SetDialogDriver([&](HWND dialog) {
            char text[64] = {};
            GetDlgItemTextA(dialog, 100, text, sizeof(text));
            offered = text;
            SendDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        });
        EXPECT_EQ(later.ShowJumpToTimeDialog(), IDCANCEL);
        EXPECT_EQ(offered, "1:30");
        EXPECT_EQ(later.mDemoJumpTarget, 0);
    }
}
