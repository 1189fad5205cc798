// Windows, their geometry, and the message queue with its timers.
#include "user_fixture.h"

#include "platform/video/sdl_window.h"

namespace {

// Checks what a window procedure can see while WM_CREATE runs.
struct CreateProbe {
    bool sawCreate = false;
    bool windowValidInCreate = false;
    // Starts at -1 so that a 0 read during WM_CREATE can be told from a value that was never read.
    LONG_PTR userDataInCreate = -1;
    int cxInCreate = 0;
    RECT clientInCreate = {};
    const char* nameInCreate = nullptr;
    // The one input among the fields: a test sets it before creating the window, and ProbeProc
    // returns it from WM_CREATE. 0 accepts the window, -1 refuses it.
    LRESULT createResult = 0;
};
// Global because ProbeProc runs before the caller has a handle to attach data to. Each test that
// uses it resets it first, so nothing carries over from an earlier one.
CreateProbe gProbe;

// Handles WM_CREATE itself, so that message never appears in Log(). Everything else goes on to
// RecordingProc, which is how the tests still see WM_NCCREATE and WM_NCDESTROY.
LRESULT CALLBACK ProbeProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        gProbe.sawCreate = true;
        gProbe.windowValidInCreate = IsWindow(w) != FALSE;
        gProbe.userDataInCreate = GetWindowLongPtrA(w, GWLP_USERDATA);
        gProbe.cxInCreate = create->cx;
        gProbe.nameInCreate = create->lpszName;
        GetClientRect(w, &gProbe.clientInCreate);
        return gProbe.createResult;
    }
    return UserTest::RecordingProc(w, message, wParam, lParam);
}

}  // namespace

class Windows : public UserTest {};

TEST_F(Windows, CreateSendsCreateBeforeReturning)
{
    gProbe = CreateProbe();
    WNDCLASSA c = {};
    c.lpfnWndProc = ProbeProc;
    c.lpszClassName = "MainWindow";
    ASSERT_NE(RegisterClassA(&c), 0);
    // The class name differs in case from the registered one and must still match. The outer size
    // 806 by 625 loses 3 pixels left, right and bottom and 22 at the top, which leaves the 800 by
    // 600 client area checked below.
    HWND w = CreateWindowExA(0, "mainwindow", "Title", 0x82CA0000u, 10, 20, 806, 625, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(gProbe.sawCreate);
    EXPECT_TRUE(gProbe.windowValidInCreate);
    EXPECT_EQ(gProbe.userDataInCreate, 0);  // the caller sets it only after the call
    EXPECT_EQ(gProbe.cxInCreate, 806);
    EXPECT_STREQ(gProbe.nameInCreate, "Title");
    EXPECT_EQ(gProbe.clientInCreate.right, 800);
    EXPECT_EQ(gProbe.clientInCreate.bottom, 600);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().message, UINT(WM_NCCREATE));
    // The style has no WS_VISIBLE bit, so creation alone does not show the window.
    EXPECT_FALSE(IsWindowVisible(w));

    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&gProbe));
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&gProbe));
}

TEST_F(Windows, CreateRefusedByTheProcedureGivesNull)
{
    gProbe = CreateProbe();
    // Returning -1 from WM_CREATE makes CreateWindowExA destroy the half-made window and return
    // null. The log then ends with WM_NCDESTROY, the last message a window gets.
    gProbe.createResult = -1;
    WNDCLASSA c = {};
    c.lpfnWndProc = ProbeProc;
    c.lpszClassName = "Refuser";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND w = CreateWindowExA(0, "Refuser", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().message, UINT(WM_NCDESTROY));
}

TEST_F(Windows, ClassesAndHandles)
{
    RegisterTestClass();
    WNDCLASSA again = {};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClassA(&again), 0);  // names ignore case
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    HWND first = MakeWindow();
    // Left in the queue on purpose: the PeekMessageA after the destruction must not find it.
    PostMessageA(first, WM_USER, 1, 2);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(first));
    // DestroyWindow sends both messages before it returns, so they are in the log without any
    // message loop having run.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, UINT(WM_DESTROY));  // synchronous
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(DestroyWindow(first));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // its posted message went with it
    EXPECT_FALSE(PostMessageA(first, WM_USER, 0, 0));
    RECT r;
    EXPECT_FALSE(GetClientRect(first, &r));

    HWND second = MakeWindow();
    EXPECT_NE(second, first);  // handles are never reused
}

TEST_F(Windows, FramedGeometryRoundTrips)
{
    const DWORD framed = 0x82CA0000u;  // WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    RECT r = {0, 0, 800, 600};
    ASSERT_TRUE(AdjustWindowRect(&r, framed, FALSE));
    // The client area keeps its origin, so the frame reaches into negative coordinates: 803 + 3 =
    // 806 wide and 603 + 22 = 625 high.
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.top, -22);
    EXPECT_EQ(r.right, 803);
    EXPECT_EQ(r.bottom, 603);
    RECT popup = {0, 0, 800, 600};
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.bottom, 600);

    RegisterTestClass();
    HWND w = CreateWindowExA(0, "TestWindow", "", framed, 64, 64, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT p = {0, 0};
    ClientToScreen(w, &p);
    // The client origin is the window corner plus the frame: 64 + 3 = 67 and 64 + 22 = 86.
    EXPECT_EQ(p.x, 67);
    EXPECT_EQ(p.y, 86);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);

    Log().clear();
    // The size stays the same, so the move must report WM_MOVE and no WM_SIZE.
    ASSERT_TRUE(MoveWindow(w, 200, 150, r.right - r.left, r.bottom - r.top, FALSE));
    std::vector<Received> got = ReceivedExcept();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_MOVE));
    // WM_MOVE carries the client corner, 200 + 3 and 150 + 22, whereas the placement read below
    // gives the outer corner, 200 and 150. Mixing the two up would shift a restored window by the
    // frame.
    EXPECT_EQ(got[0].lParam, MAKELPARAM(203, 172));  // the client origin

    WINDOWPLACEMENT placement = {sizeof(placement), 0, 0, {}, {}, {}};
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 200);
    EXPECT_EQ(placement.rcNormalPosition.top, 150);

    // A placement stored and fed back gives the same window.
    HWND again = CreateWindowExA(0, "TestWindow", "", framed, placement.rcNormalPosition.left,
                                 placement.rcNormalPosition.top, r.right - r.left, r.bottom - r.top, nullptr,
                                 nullptr, nullptr, nullptr);
    RECT a, b;
    GetWindowRect(w, &a);
    GetWindowRect(again, &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
}

TEST_F(Windows, SizeZeroWindowIsMessageOnly)
{
    RegisterTestClass();
    HWND hidden = CreateWindowExA(0, "TestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(SdlWindowOf(hidden), nullptr);
    // One valid pixel with a matching row size, so the refusal comes from the window having no SDL
    // window and not from bad data.
    const uint32_t pixel = 0xFF00FF00u;
    EXPECT_FALSE(PresentWindowPixels(hidden, &pixel, 1, 1, 4));
    // It still receives posted messages.
    ASSERT_TRUE(PostMessageA(hidden, WM_CLOSE, 0, 0));
    Drain();
    // The log was not cleared after creation, so the two creation messages are filtered out to
    // leave just the WM_CLOSE.
    ASSERT_EQ(ReceivedExcept({WM_NCCREATE, WM_CREATE}).size(), 1u);
}

TEST_F(Windows, ShowMinimizeRestore)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    Log().clear();
    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // false the first time, true when it is then minimized.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);  // headless: the shown window takes the focus
    EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
    WINDOWPLACEMENT placement = {sizeof(placement), 0, 0, {}, {}, {}};
    GetWindowPlacement(w, &placement);
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMINIMIZED));
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    // The first three come from activation on the first show. The minimize and the restore add one
    // WM_SIZE each, at indexes 3 and 4, and are told apart by wParam.
    std::vector<UINT> expected = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SIZE, WM_SIZE};
    std::vector<UINT> got;
    for (const Received& r : Log())
        got.push_back(r.message);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Log()[3].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(Log()[4].wParam, WPARAM(SIZE_RESTORED));

    // Shown, it paints once when nothing else waits.
    Log().clear();
    PostMessageA(w, WM_USER, 0, 0);
    Drain();
    std::vector<Received> after = ReceivedExcept();
    // Exactly two messages: WM_PAINT waits until the posted message is gone, and it does not come
    // again once handled.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].message, UINT(WM_USER));
    EXPECT_EQ(after[1].message, UINT(WM_PAINT));
}

TEST_F(Windows, MetricsFollowTheDesktop)
{
    SetHeadlessDesktop(800, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 600 - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), 0);
    RECT area;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.right, 800);
    EXPECT_EQ(area.bottom, 600);
    // Starts as TRUE so that the check passes only if the call really writes FALSE.
    BOOL active = TRUE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_FALSE(active);
}

class Messages : public UserTest {};

TEST_F(Messages, RetrievalOrderIsPostedInputPaintTimer)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    // Showing the window makes a WM_PAINT due; the NOACTIVATE form does so without giving it the
    // focus.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    SetTimer(w, 100, 10, nullptr);
    // The timer is due and the key is in before anything is posted, so the expected order can come
    // only from the priority of the kinds and not from arrival.
    ClockAdvance(10);
    InjectKey(w, SDLK_SPACE, true);
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    // Nothing is dispatched here. The loop ends because a removed WM_PAINT or WM_TIMER is not
    // offered again while the clock stands still. With no TranslateMessage call there is no
    // WM_CHAR either.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        order.push_back(msg.message);
    std::vector<UINT> expected = {WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_PAINT, WM_TIMER};
    EXPECT_EQ(order, expected);
}

TEST_F(Messages, FiltersAndNoRemove)
{
    RegisterTestClass();
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    PostMessageA(a, WM_USER, 1, 0);
    PostMessageA(b, WM_USER, 2, 0);
    PostMessageA(a, WM_USER + 5, 3, 0);
    MSG msg;
    // The window filter skips the older message for a. PM_NOREMOVE leaves the match in place, so
    // value 2 turns up again as the last one below.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Takes the third message out of the middle by its number; the two left behind keep their
    // order, 1 and then 2.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // The clock has not moved since the post, so the time stamped on the message still equals the
    // current tick.
    EXPECT_EQ(msg.time, GetTickCount());
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, RegisteredMessagesAndSendAndBroadcast)
{
    UINT notify = RegisterWindowMessageA("ProductNotify");
    // Registered messages have the range C000 to FFFF to themselves, which keeps them clear of
    // WM_USER and the numbers above it that the tests use privately.
    EXPECT_GE(notify, 0xC000u);
    EXPECT_LE(notify, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("productnotify"), notify);
    EXPECT_NE(RegisterWindowMessageA("Other"), notify);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);

    RegisterTestClass();
    HWND a = MakeWindow();
    HWND b = CreateWindowExA(0, "TestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    Log().clear();
    EXPECT_EQ(SendMessageA(a, WM_USER, 7, 8), 0);
    ASSERT_EQ(Log().size(), 1u);  // sent at once, not queued
    ASSERT_TRUE(PostMessageA(HWND_BROADCAST, notify, 0, 0));
    Drain();
    // The WM_USER sent above is still in the log, so it is filtered out. What remains is one copy
    // of the broadcast for each window, in order of creation, the zero-size one included.
    std::vector<Received> got = ReceivedExcept({WM_USER});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hwnd, a);
    EXPECT_EQ(got[1].hwnd, b);
    EXPECT_EQ(got[1].message, notify);
}

TEST_F(Messages, DefaultProcessingClosesAndDestroys)
{
    WNDCLASSA c = {};
    // DefWindowProcA is the window procedure itself, so nothing is recorded and the outcome is
    // read from IsWindow.
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "Plain";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND w = CreateWindowExA(0, "Plain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    InjectKey(w, SDLK_LALT, true);
    InjectKey(w, SDLK_F4, true);
    Drain();
    EXPECT_FALSE(IsWindow(w));  // Alt+F4 -> SC_CLOSE -> WM_CLOSE -> DestroyWindow

    HWND v = CreateWindowExA(0, "Plain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Alt was pressed for the first window and never released. Without this release the F4 below
    // would still count as Alt+F4 and close v.
    InjectKey(v, SDLK_LALT, false);
    InjectKey(v, SDLK_F4, true);  // without Alt nothing happens
    Drain();
    EXPECT_TRUE(IsWindow(v));
    // TRUE is the default answer that lets a minimized window be opened again.
    EXPECT_EQ(DefWindowProcA(v, WM_QUERYOPEN, 0, 0), TRUE);
}

TEST_F(Messages, TimersCoalesceUnderTheManualClock)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    ASSERT_EQ(SetTimer(w, 100, 10, nullptr), 100u);
    // Empties the whole queue without dispatching and counts the timer messages. Calling it
    // changes state: removing a WM_TIMER starts the next interval.
    auto timerCount = [&]() {
        int n = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_TIMER) {
                EXPECT_EQ(msg.wParam, 100u);
                EXPECT_EQ(msg.hwnd, w);
                ++n;
            }
        return n;
    };
    EXPECT_EQ(timerCount(), 0);
    ClockAdvance(9);
    EXPECT_EQ(timerCount(), 0);
    ClockAdvance(1);
    EXPECT_EQ(timerCount(), 1);
    ClockAdvance(1000);  // a long stall still gives one
    EXPECT_EQ(timerCount(), 1);
    // Counted from SetTimer, the stall ended at 1010 and the message was taken then, so the next
    // is due at 1020: nothing at 1019, one at 1020.
    ClockAdvance(9);  // the next is due one interval after the retrieval
    EXPECT_EQ(timerCount(), 0);
    ClockAdvance(1);
    EXPECT_EQ(timerCount(), 1);

    // Not removed: it stays pending, still one.
    ClockAdvance(50);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(timerCount(), 1);

    // Setting the same id again restarts it; killing stops it.
    ClockAdvance(5);
    // The old interval of 10 would have run out within the next 15, so silence there shows that
    // the timer was replaced. The new one fires at 15 + 5 = 20.
    SetTimer(w, 100, 20, nullptr);
    ClockAdvance(15);
    EXPECT_EQ(timerCount(), 0);
    ClockAdvance(5);
    EXPECT_EQ(timerCount(), 1);
    EXPECT_TRUE(KillTimer(w, 100));
    EXPECT_FALSE(KillTimer(w, 100));
    ClockAdvance(100);
    EXPECT_EQ(timerCount(), 0);
}

TEST_F(Messages, TimersAcrossTheTickWrap)
{
    // 16 below the point where a 32-bit tick count wraps to 0. A timer of 20 set here is due at
    // tick 4; after 19 the tick is already 3 and nothing may fire yet.
    ClockSet(0xFFFFFFF0ull);
    RegisterTestClass();
    HWND w = MakeWindow();
    SetTimer(w, 1, 20, nullptr);
    ClockAdvance(19);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ClockAdvance(1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_LT(msg.time, 16u);  // past the wrap
}

namespace {
// Counts calls across the whole program, so the test sets it to 0 before using it.
int gTimerProcCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++gTimerProcCalls;
}
}  // namespace

TEST_F(Messages, GetMessageWaitsForTimersAndEndsOnQuit)
{
    gTimerProcCalls = 0;
    // Without a window the requested id is not used; the call returns a new one, which must be
    // kept because KillTimer needs it.
    UINT_PTR id = SetTimer(nullptr, 0, 30, CountingTimerProc);
    ASSERT_NE(id, 0u);
    DWORD start = GetTickCount();
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);  // the manual clock moves while it waits
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    // Exactly 30 have passed: the wait moves the clock to the due time and no further.
    EXPECT_EQ(GetTickCount() - start, 30u);
    // Dispatching is what runs CountingTimerProc. Retrieving the message alone does not call it,
    // and with no window there is no window procedure to go to.
    DispatchMessageA(&msg);
    EXPECT_EQ(gTimerProcCalls, 1);
    // Stops the timer so that it cannot come due again during the GetMessageA calls that follow.
    KillTimer(nullptr, id);

    PostQuitMessage(3);
    // WM_QUIT is reported as FALSE, with the exit code from PostQuitMessage in wParam.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    // An invalid window gives -1, not FALSE, so a loop that merely tests for nonzero would carry
    // on after this error.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x12345), 0, 0), -1);
}
