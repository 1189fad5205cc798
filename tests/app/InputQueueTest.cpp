/*
 * Checks how window messages are turned into queued input and what happens when they are
 * dispatched. Most tests call the window procedure directly, look at mDeferredMessages, then drain
 * the queue and look at the application's state. The split matters: some effects take place on
 * arrival, others only at dispatch, and several tests check the state between the two. The later
 * tests inject keys and mouse buttons into a real main window and run application steps instead.
 */
#include "AppTestSupport.h"

#include "platform/user/input_inject.h"
#include "support/TempDir.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace {

// Messages fed straight to the window procedure, dispatched by the queue.
class InputQueueTest : public ::testing::Test {
protected:
    // Declared before the application so that it is constructed, and later destroyed, while the
    // clock is held.
    ScopedManualClock mClock{100000};
    CountingApp mApp;
    HWND mWindow = (HWND)(intptr_t)0x1234; // a stand-in main window handle
    void SetUp() override
    {
        mApp.PrepareLoop();
        mApp.mHWnd = mWindow;
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam = 0) { mApp.WindowProc(mWindow, message, wParam, lParam); }
    // Dispatches until the call reports that it handed out nothing more; the work is all in the
    // loop condition.
    void DrainQueue()
    {
        while (mApp.DispatchQueuedMessage()) {
        }
    }
    // Lists the waiting messages from front to back without removing them.
    std::vector<UINT> QueuedIds()
    {
        std::vector<UINT> ids;
        for (const DeferredMessage& m : mApp.mDeferredMessages)
            ids.push_back(m.message);
        return ids;
    }
};

} // namespace

// A timer directly behind another timer adds nothing, but a key between them keeps them apart: T T
// K T T T leaves T K T, so the order relative to input is kept.
TEST_F(InputQueueTest, BurstOfTimersLeavesOneTimerAtTheTail)
{
    Send(WM_TIMER, kAppTimerId);
    Send(WM_TIMER, kAppTimerId);
    Send(WM_KEYDOWN, 'A');
    Send(WM_TIMER, kAppTimerId);
    Send(WM_TIMER, kAppTimerId);
    Send(WM_TIMER, kAppTimerId);
    EXPECT_EQ(QueuedIds(), (std::vector<UINT>{WM_TIMER, WM_KEYDOWN, WM_TIMER}));
}

// Once a close is waiting, later input is refused on arrival. The shutdown itself waits for the
// dispatch, hence the check of mShutdown before draining.
TEST_F(InputQueueTest, NothingIsQueuedAfterCloseAndItsDispatchShutsDown)
{
    Send(WM_CLOSE, 0);
    Send(WM_KEYDOWN, 'A');
    Send(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(QueuedIds(), (std::vector<UINT>{WM_CLOSE}));
    EXPECT_FALSE(mApp.mShutdown);
    DrainQueue();
    EXPECT_TRUE(mApp.mShutdown);
    EXPECT_TRUE(mApp.mCloseRequested);
}

// Both message kinds count as the same change, so the first one stands for all later ones. Unlike
// with timers, a key in between does not allow a second entry.
TEST_F(InputQueueTest, DisplayChangesAreQueuedOnce)
{
    Send(WM_SYSCOLORCHANGE, 0);
    Send(WM_DISPLAYCHANGE, 32);
    Send(WM_KEYDOWN, 'B');
    Send(WM_DISPLAYCHANGE, 32);
    EXPECT_EQ(QueuedIds(), (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_KEYDOWN}));
}

TEST_F(InputQueueTest, OneMessageIsHandedOutPerStep)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYDOWN, 'B');
    Send(WM_KEYDOWN, 'C');
    // One step takes one message, so 'B' is still waiting when the first step returns.
    mApp.RunAppStep(nullptr);
    EXPECT_TRUE(mApp.mWidgetManager->mKeyDown['A']);
    EXPECT_FALSE(mApp.mWidgetManager->mKeyDown['B']);
    EXPECT_EQ(mApp.mUpdates, 0); // no update runs while input is queued
    mApp.RunAppStep(nullptr);
    mApp.RunAppStep(nullptr);
    EXPECT_TRUE(mApp.mWidgetManager->mKeyDown['C']);
    EXPECT_TRUE(mApp.mDeferredMessages.empty());
}

TEST_F(InputQueueTest, FilteredKeysAreNotQueued)
{
    class Filtering : public CountingApp {
    public:
        // Ctrl has to be sent before 'X', as the filter rejects 'X' only while ctrl is true.
        bool FilterKeyDown(int key, bool ctrl, bool) override { return key == 'X' && ctrl; }
    } app;
    app.PrepareLoop();
    app.WindowProc(mWindow, WM_KEYDOWN, VK_CONTROL, 0);
    app.WindowProc(mWindow, WM_KEYDOWN, 'X', 0);
    app.WindowProc(mWindow, WM_KEYDOWN, 'Y', 0);
    // Ctrl and 'Y' remain; 'X' was dropped before it reached the queue.
    ASSERT_EQ(app.mDeferredMessages.size(), 2u);
    EXPECT_EQ(app.mDeferredMessages.back().wParam, (WPARAM)'Y');
}

// A result of 0 tells the system that the message has been dealt with. SwallowsAltKey is also
// asked directly, to show that it picks certain characters and lets 'x' through.
TEST_F(InputQueueTest, SystemKeysOtherThanF4AreSwallowed)
{
    EXPECT_EQ(mApp.WindowProc(mWindow, WM_SYSKEYDOWN, 'Q', 0), 0);
    EXPECT_EQ(mApp.WindowProc(mWindow, WM_SYSCHAR, 'r', 0), 0);
    EXPECT_TRUE(mApp.SwallowsAltKey('\r'));
    EXPECT_TRUE(mApp.SwallowsAltKey('R'));
    EXPECT_FALSE(mApp.SwallowsAltKey('x'));
}

TEST_F(InputQueueTest, DebugKeysOffPassFKeysToWidgets)
{
    Send(WM_KEYDOWN, VK_F10);
    DrainQueue();
    EXPECT_TRUE(mApp.mWidgetManager->mKeyDown[VK_F10]);
    EXPECT_EQ(mApp.mFrameStepMode, 0);
}

// The modifiers held at dispatch choose what F10 does: alone it enters frame stepping, with Shift
// it leaves it, and with Ctrl it switches the speed between 0.25 and 1.0. Each modifier is
// therefore released before the next combination is tried.
TEST_F(InputQueueTest, CtrlAltDTogglesDebugKeysAndTheyTakeTheFKeys)
{
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_MENU);
    Send(WM_KEYDOWN, 'D');
    DrainQueue();
    EXPECT_TRUE(mApp.mDebugKeys);

    Send(WM_KEYUP, VK_CONTROL);
    Send(WM_KEYUP, VK_MENU);
    Send(WM_KEYDOWN, VK_F10);
    DrainQueue();
    EXPECT_EQ(mApp.mFrameStepMode, 1);
    EXPECT_FALSE(mApp.mWidgetManager->mKeyDown[VK_F10]); // handled, not passed on

    Send(WM_KEYDOWN, VK_SHIFT);
    Send(WM_KEYDOWN, VK_F10);
    DrainQueue();
    EXPECT_EQ(mApp.mFrameStepMode, 0);
    Send(WM_KEYUP, VK_SHIFT);
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_F10);
    DrainQueue();
    EXPECT_EQ(mApp.mSpeed, 0.25);
    Send(WM_KEYDOWN, VK_F10);
    DrainQueue();
    EXPECT_EQ(mApp.mSpeed, 1.0);
    Send(WM_KEYUP, VK_CONTROL);

    // F3 toggles the overlay but also reaches the widgets (not handled).
    Send(WM_KEYDOWN, VK_F3);
    DrainQueue();
    EXPECT_TRUE(mApp.mShowOverlay);
    EXPECT_TRUE(mApp.mWidgetManager->mKeyDown[VK_F3]);
}

TEST_F(InputQueueTest, FocusLossAndMinimizeMuteAutomatically)
{
    // Set by hand so that the check after the message proves a change.
    mApp.mActive = true;
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(mApp.mActive); // set on arrival
    EXPECT_TRUE(mApp.mHasFocus); // focus follows at dispatch
    DrainQueue();
    EXPECT_FALSE(mApp.mHasFocus);
    EXPECT_TRUE(mApp.IsMuted());
    Send(WM_ACTIVATEAPP, 1);
    DrainQueue();
    EXPECT_TRUE(mApp.mHasFocus);
    EXPECT_FALSE(mApp.IsMuted());

    Send(WM_SIZE, SIZE_MINIMIZED);
    // Like mActive, this flag is set on arrival, while mMinimized waits for the dispatch.
    EXPECT_TRUE(mApp.mSizeMinimized);
    DrainQueue();
    EXPECT_TRUE(mApp.mMinimized);
    // The two causes are counted separately, and restoring has to undo both for the count to
    // return to 0.
    EXPECT_EQ(mApp.mMuteCount, 2); // minimized, and so out of focus
    EXPECT_FALSE(mApp.mHasFocus);
    Send(WM_SIZE, SIZE_RESTORED);
    DrainQueue();
    EXPECT_EQ(mApp.mMuteCount, 0);
    EXPECT_EQ(mApp.mAutoMuteCount, 0);
}

TEST_F(InputQueueTest, MaximizingMeansFullScreen)
{
    Send(WM_SIZE, SIZE_MAXIMIZED);
    DrainQueue();
    EXPECT_EQ(mApp.mScreenModeChanges, 1);
    EXPECT_FALSE(mApp.mWindowed);
}

// Keys do not reach the widgets during playback, but characters still control it: '+' raises the
// speed to 1.5, and '8' sets the jump target to 9000, which is 1000 before the end of the length
// set here.
TEST_F(InputQueueTest, PlaybackDropsLiveInputButCloseStillShutsDown)
{
    mApp.mDemoPlaying = true;
    mApp.mDemoLength = 10000;
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, '+');
    Send(WM_CHAR, '8');
    DrainQueue();
    EXPECT_FALSE(mApp.mWidgetManager->mKeyDown['A']);
    EXPECT_DOUBLE_EQ(mApp.mSpeed, 1.5);
    EXPECT_EQ(mApp.mDemoJumpTarget, 10000 - 1000);
    Send(WM_CLOSE, 0);
    DrainQueue();
    EXPECT_TRUE(mApp.mShutdown);
}

// Real input through the window stand-in: a made main window, injected keys and mouse.
class WindowInputTest : public MadeWindowAppTest<CountingApp> {
protected:
    void SetUp() override { StartApp("LumoAppTest"); }
};

// Auto-repeated Return presses must not switch again; only releasing Return and pressing it anew
// does, even with Alt held throughout.
TEST_F(WindowInputTest, AltReturnSwitchesOncePerPress)
{
    mApp.mAltEnterSwitch = true;
    HWND w = mApp.mHWnd;
    InjectKey(w, SDLK_LALT, true);
    InjectKey(w, SDLK_RETURN, true);
    InjectKey(w, SDLK_RETURN, true, true); // held: auto-repeat
    InjectKey(w, SDLK_RETURN, true, true);
    Steps(20);
    EXPECT_EQ(mApp.mScreenModeChanges, 1);
    InjectKey(w, SDLK_RETURN, false);
    Steps(10);
    // From here the handle is read from the application again instead of using w, so the events go
    // to whichever window it has after the mode switch.
    InjectKey(mApp.mHWnd, SDLK_RETURN, true);
    Steps(20);
    EXPECT_EQ(mApp.mScreenModeChanges, 2);
    InjectKey(mApp.mHWnd, SDLK_RETURN, false);
    InjectKey(mApp.mHWnd, SDLK_LALT, false);
    Steps(10);
    EXPECT_FALSE(mApp.mShutdown);
}

// F4 is the system key that is not swallowed: it ends in a close request, and the steps then carry
// out the shutdown.
TEST_F(WindowInputTest, AltF4ClosesThroughAQueuedClose)
{
    InjectKey(mApp.mHWnd, SDLK_LALT, true);
    InjectKey(mApp.mHWnd, SDLK_F4, true);
    Steps(20);
    EXPECT_TRUE(mApp.mCloseRequested);
    EXPECT_TRUE(mApp.mShutdown);
}

// The capture belongs to the buttons together: it lasts while either is down and ends with the
// last release. Dropping it at the first release would lose a drag still going on with the other
// button.
TEST_F(WindowInputTest, ReleasingLeftWhileRightIsHeldKeepsTheCapture)
{
    HWND w = mApp.mHWnd;
    InjectMouseButton(w, SDL_BUTTON_LEFT, true, 10, 10);
    InjectMouseButton(w, SDL_BUTTON_RIGHT, true, 10, 10);
    Steps(20);
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(mApp.mWidgetManager->mDownButtons, 3);
    InjectMouseButton(w, SDL_BUTTON_LEFT, false, 12, 12);
    Steps(20);
    EXPECT_EQ(GetCapture(), w);
    InjectMouseButton(w, SDL_BUTTON_RIGHT, false, 12, 12);
    Steps(20);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowInputTest, ASecondInstanceNotifiesTheFirst)
{
    // What a second instance's NotifyRunningInstance broadcasts.
    ASSERT_NE(mApp.mNotifyMessage, 0u);
    PostMessageA(HWND_BROADCAST, mApp.mNotifyMessage, 0, 0);
    // The first instance handles it in its window procedure on the main window.
    MSG msg;
    // Dispatches the posted messages directly, without running application steps, so the count
    // comes from the window procedure alone. It stays at 1 although the message was broadcast.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(mApp.mNotifications, 1);
}
