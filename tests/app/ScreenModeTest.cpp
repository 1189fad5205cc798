// Window and full-screen switching, the 3D switch and the cursor table, on a made
// main window and display (window and DirectDraw stand-ins, headless).
#include "AppTestSupport.h"

#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "platform/user/input_inject.h"
#include "widgets/Widget.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace {

// Drives the application's own mode switching, 3D switching and cursor choice on a headless
// desktop and checks that application, window, display and widget manager agree afterwards. The
// fixture starts an application in a framed window for each test and then clears the counters, so
// mWindowsMade and mDisplayInits hold only what the test caused. Tests set the application's
// fields directly, make requests or inject keys and run steps, then read the results back. The
// DirectDraw failures, the Direct3D failures and the message box answerer outlive a single test,
// so they are reset around it.
class ScreenApp : public CountingApp {
public:
    int mWindowsMade = 0;
    void CreateMainWindow() override
    {
        mWindowsMade++;
        LumoAppBase::CreateMainWindow();
    }
    // Alt+Return reaches the real switch (the counting app only records it).
    void ChangeScreenMode(bool windowed) override { LumoAppBase::ChangeScreenMode(windowed); }
    using LumoAppBase::ChangeScreenMode;
};

class ScreenModeTest : public MadeWindowAppTest<ScreenApp> {
protected:
    void PrepareDesktop() override
    {
        // Comes first so that a failure armed by an earlier test with DDrawTestFail cannot hit
        // this application's start.
        DDrawTestReset();
        SetHeadlessDesktop(1024, 768);
    }
    void ClearDesktop() override
    {
        DDrawTestReset();
        SetHeadlessDesktop(0, 0);
    }
    void SetUp() override
    {
        StartApp("LumoScreenTest");
        // A fatal assertion inside StartApp only leaves StartApp itself, so SetUp has to ask for
        // it before it touches the window.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mApp.mWindowFramed);
        // Starting the application already made a window and a display; the counts below must not
        // include them.
        mApp.mWindowsMade = 0;
        mApp.mDisplayInits.clear();
    }
    void TearDown() override
    {
        // The answerer of the DirectDraw failure test writes into a local string that is gone by
        // now, so it is taken away before the base class shuts the application down.
        SetMessageBoxAnswerer(nullptr);
        MadeWindowAppTest::TearDown();
    }
};

TEST_F(ScreenModeTest, ChangeTable)
{
    struct Row {
        const char* name;
        bool startWindowed, forced, start3D; // state before the request
        bool windowed, use3D, force;         // the request
        int windowsMade;                     // main windows made by it
        bool endWindowed;                    // mWindowed afterwards; the window and display follow it
        // Compared as a whole, so "D" means exactly one start: a switch that started the display
        // twice would give "DD" and fail.
        const char* displayStarts;           // 'D' per display start without 3D
    };
    const Row rows[] = {
        {"same mode, same 3D: nothing", true, false, false, true, false, false, 0, true, ""},
        {"same mode: only 3D switches", true, false, true, true, false, false, 0, true, "D"},
        {"window to full screen", true, false, false, false, false, false, 1, false, "D"},
        {"same mode forced: window made anew", true, false, false, true, false, true, 1, true, "D"},
        {"3D off before the new window", true, false, true, false, false, false, 1, false, "D"},
        {"full screen to window", false, false, false, true, false, false, 1, true, "D"},
        {"forced full screen refuses a window", false, true, false, true, false, false, 0, false, ""},
        {"forced full screen wins over force", false, true, false, true, false, true, 1, false, "D"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A forced application refuses to go to a window (seventh row), so the flag is lifted
        // before the set-up call; otherwise a windowed row placed after a forced one could not
        // reach its starting state.
        mApp.mForcedFullScreen = false;
        // Forced, so that every row begins with a newly made window and a display without 3D,
        // whatever the row before it left.
        mApp.LumoAppBase::ChangeScreenMode(r.startWindowed, false, true);
        ASSERT_EQ(mApp.mWindowFramed, r.startWindowed);
        mApp.mForcedFullScreen = r.forced;
        // Only the flag is set, the display itself runs without 3D. That is enough to make use3D =
        // false a change: the second row goes from true to false and expects one "D" but no new
        // window.
        mApp.mDDInterface->mIs3D = r.start3D;
        mApp.mWindowsMade = 0;
        mApp.mDisplayInits.clear();
        HWND before = mApp.mHWnd;

        mApp.LumoAppBase::ChangeScreenMode(r.windowed, r.use3D, r.force);

        EXPECT_EQ(mApp.mWindowsMade, r.windowsMade);
        // With no window made, the old handle must still be the application's window; the count
        // alone would not show a lost handle.
        if (r.windowsMade == 0) {
            EXPECT_EQ(mApp.mHWnd, before);
        }
        // The mode is recorded in three places: the application's setting, the frame of the window
        // and the display. A switch that updated only some of them would pass a check of one.
        EXPECT_EQ(mApp.mWindowed, r.endWindowed);
        EXPECT_EQ(mApp.mWindowFramed, r.endWindowed);
        EXPECT_EQ(mApp.mDDInterface->mWindowed, r.endWindowed);
        EXPECT_EQ(mApp.mDisplayInits, r.displayStarts);
        EXPECT_FALSE(mApp.Is3DEnabled());
        EXPECT_TRUE(mApp.mDDInterface->mInitialized);
        // The widget manager keeps its own pointer to the screen image, so it has to be given the
        // display's current one after a restart.
        EXPECT_EQ(mApp.mWidgetManager->mScreenImage, mApp.mDDInterface->GetScreenImage());
        EXPECT_TRUE(IsWindowVisible(mApp.mHWnd));
    }
    // -1 is the value while nobody has asked to quit; a fatal display error would have put 1 here.
    EXPECT_EQ(sQuitCode, -1);
}

// The count is a running total: asking for the mode already in use adds nothing (0), the call
// without arguments makes the window anew (1), and the real change to full screen makes another
// (2).
TEST_F(ScreenModeTest, OneArgumentKeepsThreeDAndNoArgumentsForcesTheSameMode)
{
    mApp.ChangeScreenMode(true);
    EXPECT_EQ(mApp.mWindowsMade, 0);
    mApp.ChangeScreenMode();
    EXPECT_EQ(mApp.mWindowsMade, 1);
    EXPECT_TRUE(mApp.mWindowFramed);
    mApp.ChangeScreenMode(false);
    EXPECT_EQ(mApp.mWindowsMade, 2);
    EXPECT_FALSE(mApp.mWindowFramed);
}

TEST_F(ScreenModeTest, AltReturnSwitchesToFullScreenAndBack)
{
    mApp.mAltEnterSwitch = true;
    // Alt stays down through both switches and only Return is released and pressed again, as a
    // player would do it.
    InjectKey(mApp.mHWnd, SDLK_LALT, true);
    InjectKey(mApp.mHWnd, SDLK_RETURN, true);
    Steps(20);
    EXPECT_EQ(mApp.mWindowsMade, 1);
    EXPECT_FALSE(mApp.mWindowed);
    EXPECT_FALSE(mApp.mDDInterface->mWindowed);
    InjectKey(mApp.mHWnd, SDLK_RETURN, false);
    Steps(10);
    // mApp.mHWnd is read again for each key, because the first switch replaced the window; a
    // handle saved before it would name the destroyed one.
    InjectKey(mApp.mHWnd, SDLK_RETURN, true);
    Steps(20);
    // One window per press: a Return that triggered the switch more than once would show up as a
    // higher total.
    EXPECT_EQ(mApp.mWindowsMade, 2);
    EXPECT_TRUE(mApp.mWindowed);
    EXPECT_TRUE(mApp.mWindowFramed);
    InjectKey(mApp.mHWnd, SDLK_RETURN, false);
    InjectKey(mApp.mHWnd, SDLK_LALT, false);
    Steps(10);
    // The old window is destroyed during a switch, and that must not be taken for the player
    // closing the game.
    EXPECT_FALSE(mApp.mShutdown);
}

namespace {

class TypingWidget : public Widget {
public:
    void KeyChar(char ch) override { mText += ch; }
    std::string mText;
};

} // namespace

// SDL forgets the keys held in a window it destroys: their releases come for a
// window that is no longer there. They are released all the same, so that after
// Alt+Return typed text still reaches the game as text (not as Alt+letters) and
// the next Alt+Return switches again.
TEST_F(ScreenModeTest, KeysHeldThroughTheSwitchAreNotLeftHeld)
{
    TypingWidget typing;
    typing.Resize(0, 0, 10, 10);
    mApp.mWidgetManager->AddWidget(&typing);
    mApp.mWidgetManager->SetFocus(&typing);
    mApp.mAltEnterSwitch = true;
    InjectKey(mApp.mHWnd, SDLK_LALT, true);
    InjectKey(mApp.mHWnd, SDLK_RETURN, true);
    Steps(20);
    // Everything below is about keys held across a switch, so the test stops here if there was
    // none.
    ASSERT_EQ(mApp.mWindowsMade, 1);
    ASSERT_FALSE(mApp.mWindowed);
    // No window is given, since the one the keys were pressed in no longer exists.
    InjectKey(nullptr, SDLK_RETURN, false);
    InjectKey(nullptr, SDLK_LALT, false);
    Steps(10);
    // Bit 0x8000 of the key state says the key is down. The lowest bit is the toggle state and may
    // be set for a released key, so it is masked out.
    EXPECT_FALSE(GetKeyState(VK_RETURN) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);

    InjectKey(mApp.mHWnd, SDLK_a, true);
    // The key and its text are separate events. The widget must end with a single "a", so the key
    // press alone may not add a second one.
    InjectText(mApp.mHWnd, "a");
    InjectKey(mApp.mHWnd, SDLK_a, false);
    Steps(10);
    EXPECT_EQ(typing.mText, "a");

    InjectKey(mApp.mHWnd, SDLK_LALT, true);
    InjectKey(mApp.mHWnd, SDLK_RETURN, true);
    Steps(20);
    EXPECT_EQ(mApp.mWindowsMade, 2);
    EXPECT_TRUE(mApp.mWindowed);
    InjectKey(mApp.mHWnd, SDLK_RETURN, false);
    InjectKey(mApp.mHWnd, SDLK_LALT, false);
    Steps(10);
    // The widget is a local that the manager knows by address, so it has to leave the manager
    // before this function ends and the fixture shuts the application down.
    mApp.mWidgetManager->RemoveWidget(&typing);
}

TEST_F(ScreenModeTest, NewWindowTakesTheFocusUnlessALinkIsOpening)
{
    // Forcing the current mode makes a new window without any other change, which leaves the focus
    // as the only thing compared between the two calls.
    mApp.LumoAppBase::ChangeScreenMode(true, false, true);
    EXPECT_EQ(GetActiveWindow(), mApp.mHWnd);

    mApp.mOpeningURL = true;
    mApp.LumoAppBase::ChangeScreenMode(true, false, true);
    EXPECT_TRUE(IsWindowVisible(mApp.mHWnd));
    EXPECT_NE(GetActiveWindow(), mApp.mHWnd);
}

TEST_F(ScreenModeTest, ThreeDThatCannotStartFallsBackToDirectDraw)
{
    // The Direct3D device cannot be made: 3D start fails (result 7).
    struct ResetDevice {
        // Runs however the test is left, also after a failed assertion, and before TearDown, so
        // the failure does not reach the next application's start.
        ~ResetDevice() { D3DStandInReset(); }
    } resetDevice;
    D3DStandInFail("CreateDevice", DDERR_SURFACELOST, 1, -1);
    mApp.SetUse3D(true, true);
    // The order tells the path: one start with 3D that fails, then one without it.
    EXPECT_EQ(mApp.mDisplayInits, "3D");
    EXPECT_FALSE(mApp.Is3DEnabled());
    EXPECT_TRUE(mApp.mDDInterface->mInitialized);
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, mApp.mDDInterface->GetScreenImage());
    EXPECT_EQ(sQuitCode, -1);

    // Without reinitialising only the flag changes.
    mApp.mDisplayInits.clear();
    mApp.SetUse3D(true, false);
    // The device still cannot be made at this point, so a true answer here comes from the flag and
    // not from a running 3D display.
    EXPECT_TRUE(mApp.Is3DEnabled());
    EXPECT_EQ(mApp.mDisplayInits, "");
}

TEST_F(ScreenModeTest, DirectDrawThatCannotStartIsFatal)
{
    std::string text;
    SetMessageBoxAnswerer([&](const std::string& t, const std::string&, UINT) {
        text = t;
        return IDOK;
    });
    mApp.mDDInterface->mIs3D = true;
    DDrawTestFail("CreateSurface", DDERR_OUTOFMEMORY, 1, -1);
    mApp.SetUse3D(false, true);
    // Below plain DirectDraw there is nothing to fall back to, unlike a failed 3D start, so the
    // application quits with code 1.
    EXPECT_EQ(sQuitCode, 1);
    // rfind with position 0 looks only at the start of the text, which makes this a prefix check.
    EXPECT_EQ(text.rfind("Failed to initialize DirectDraw: ", 0), 0u) << text;
    EXPECT_NE(text.find(DDInterface::ResultToString(DDInterface::RESULT_SURFACE_FAIL)), std::string::npos) << text;
}

TEST_F(ScreenModeTest, VideoMemoryBackBufferGivesTheManagerTheNewScreenImage)
{
    mApp.UseVideoMemoryBackBuffer(true);
    EXPECT_TRUE(mApp.mVideoMemoryBackBuffer);
    EXPECT_TRUE(mApp.mDDInterface->mDrawToVideoMemory);
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, mApp.mDDInterface->GetScreenImage());
    mApp.UseVideoMemoryBackBuffer(false);
    EXPECT_FALSE(mApp.mDDInterface->mDrawToVideoMemory);
    EXPECT_EQ(mApp.mWidgetManager->mScreenImage, mApp.mDDInterface->GetScreenImage());
}

// --- Cursors ---------------------------------------------------------------------

TEST_F(ScreenModeTest, CursorTableById)
{
    // Outside the window the arrow is shown for any id, so without this flag most entries of the
    // table could not be told apart.
    mApp.mMouseInWindow = true;
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // Indexed by cursor id, so the order has to follow the ids. An id added without its entry
    // shifts the later ones or leaves a null at the end, and null here means that no system cursor
    // is shown.
    const HCURSOR expected[NUM_CURSORS] = {
        arrow,
        mApp.mHandCursor,
        mApp.mDragCursor,
        LoadCursorA(nullptr, IDC_IBEAM),
        LoadCursorA(nullptr, IDC_NO),
        LoadCursorA(nullptr, IDC_SIZEALL),
        LoadCursorA(nullptr, IDC_SIZENESW),
        LoadCursorA(nullptr, IDC_SIZENS),
        LoadCursorA(nullptr, IDC_SIZENWSE),
        LoadCursorA(nullptr, IDC_SIZEWE),
        LoadCursorA(nullptr, IDC_WAIT),
        nullptr, // CURSOR_NONE
        nullptr, // CURSOR_CUSTOM
        arrow,
    };
    // A null hand or drag cursor would put null in the table too, and the comparison would then
    // accept a missing cursor.
    ASSERT_NE(mApp.mHandCursor, nullptr);
    ASSERT_NE(mApp.mDragCursor, nullptr);
    for (int id = 0; id < NUM_CURSORS; id++) {
        SCOPED_TRACE(id);
        ::SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        // The cross set just before is not in the table, so a call that left the system cursor
        // alone fails for every id, including those that expect null.
        mApp.SetCursor(id);
        EXPECT_EQ(mApp.GetCursor(), id);
        EXPECT_EQ(::GetCursor(), expected[id]);
        EXPECT_EQ(mApp.mDDInterface->mCursorImage, nullptr);
    }
}

TEST_F(ScreenModeTest, CursorPicturesFollowTheFlags)
{
    DDImage picture(mApp.mDDInterface);
    picture.Create(8, 8);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR no = LoadCursorA(nullptr, IDC_NO);
    struct Row {
        const char* name;
        int id;
        // inWindow only sets the application's flag, while pointerOverGame moves the real pointer.
        // The two playback rows differ in nothing but the pointer's place and get different system
        // cursors.
        bool custom, playing, crashed, inWindow;
        bool pointerOverGame; // during playback
        HCURSOR windows;      // the system cursor shown
        bool drawn;           // the display draws the picture
    };
    const Row rows[] = {
        {"custom off: the hand shows", CURSOR_HAND, false, false, false, true, false, mApp.mHandCursor, false},
        {"custom on: the picture is drawn", CURSOR_HAND, true, false, false, true, false, nullptr, true},
        {"id 12 always draws its picture", CURSOR_CUSTOM, false, false, false, true, false, nullptr, true},
        {"playback draws, no sign over the game", CURSOR_TEXT, false, true, false, true, true, no, true},
        {"playback with the pointer outside", CURSOR_TEXT, false, true, false, true, false, arrow, true},
        {"after a crash the arrow", CURSOR_HAND, true, false, true, true, false, arrow, false},
        {"outside the window the arrow", CURSOR_HAND, true, false, false, false, false, arrow, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int id = 0; id < NUM_CURSORS; id++)
            mApp.mCursorImages[id] = nullptr;
        mApp.SetCursorImage(r.id, &picture);
        mApp.mCustomCursors = r.custom;
        mApp.mDemoPlaying = r.playing;
        mApp.mCrashed = r.crashed;
        mApp.mMouseInWindow = r.inWindow;
        POINT origin = {0, 0};
        ClientToScreen(mApp.mHWnd, &origin);
        // Both places are in screen coordinates measured from the client area's corner: 5 pixels
        // inside it, or 5 pixels past its right edge.
        if (r.pointerOverGame)
            SetCursorPos(origin.x + 5, origin.y + 5);
        else
            SetCursorPos(origin.x + mApp.mWidth + 5, origin.y + 5);
        ::SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        mApp.mCursorImageChanged = false;
        mApp.SetCursor(r.id);
        EXPECT_EQ(::GetCursor(), r.windows);
        EXPECT_EQ(mApp.mDDInterface->mCursorImage, r.drawn ? &picture : nullptr);
        // Leave no drawn picture for the next row.
        mApp.mCrashed = true;
        // With mCrashed set this takes the path of the crash row: the arrow is shown and the
        // display's picture is dropped.
        mApp.ApplyCursor();
    }
    mApp.mCrashed = false;
    mApp.mDemoPlaying = false;

    // A changed picture asks for a present.
    mApp.mMouseInWindow = true;
    mApp.mCursorImageChanged = false;
    // The last row left the hand chosen, its picture in the table and custom cursors on, but the
    // display without a picture. This call therefore changes the display from none to the picture,
    // and the second ApplyCursor below changes nothing.
    mApp.EnableCustomCursors(true);
    EXPECT_TRUE(mApp.mCursorImageChanged);
    mApp.mCursorImageChanged = false;
    mApp.ApplyCursor();
    EXPECT_FALSE(mApp.mCursorImageChanged);
    // The picture is a local; its address must be out of the table, and out of the display through
    // the SetCursor below, before it is destroyed.
    mApp.SetCursorImage(CURSOR_HAND, nullptr);
    mApp.mCursorImages[CURSOR_CUSTOM] = nullptr;
    mApp.SetCursor(CURSOR_POINTER);
    EXPECT_EQ(mApp.mDDInterface->mCursorImage, nullptr);
}

TEST_F(ScreenModeTest, CursorIdsBeyondTheTableShowTheArrow)
{
    DDImage picture(mApp.mDDInterface);
    picture.Create(4, 4);
    mApp.mMouseInWindow = true;
    mApp.mCustomCursors = true;
    // The ids next to both ends of the table and one far beyond it. Custom cursors are on, so a
    // picture stored by mistake would also be drawn.
    for (int id : {-1, (int)NUM_CURSORS, 99}) {
        SCOPED_TRACE(id);
        mApp.SetCursorImage(id, &picture); // no slot: ignored
        mApp.SetCursor(id);
        EXPECT_EQ(::GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
        EXPECT_EQ(mApp.mDDInterface->mCursorImage, nullptr);
    }
    for (Image* image : mApp.mCursorImages)
        EXPECT_EQ(image, nullptr);
}

TEST_F(ScreenModeTest, HandAndDragCursorsHaveTheirHotSpotsOnTheShape)
{
    struct Expect {
        HCURSOR cursor;
        int hotX, hotY;
    };
    for (const Expect& e : {Expect{mApp.mHandCursor, 11, 4}, Expect{mApp.mDragCursor, 15, 10}}) {
        int width = 0, height = 0, hotX = -1, hotY = -1;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(CursorShapeForTests(e.cursor, &width, &height, &hotX, &hotY, &pixels));
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        EXPECT_EQ(hotX, e.hotX);
        // The pixels lie row by row, 32 to a row, with the opacity in the top byte. The hand's hot
        // spot (11, 4) is pixel 4 * 32 + 11 = 139, the drag cursor's (15, 10) is pixel 335.
        EXPECT_EQ(hotY, e.hotY);
        // The hot spot lies on the drawn hand, not on the transparent ground.
        EXPECT_EQ(pixels[(size_t)hotY * 32 + hotX] >> 24, 0xFFu);
        int white = 0, black = 0;
        for (uint32_t p : pixels) {
            white += p == 0xFFFFFFFF;
            black += p == 0xFF000000;
        }
        // Only fully opaque white and black are counted, out of 1024 pixels, so an empty shape or
        // one of a single colour fails.
        EXPECT_GT(white, 50);
        EXPECT_GT(black, 40);
    }
}

} // namespace
