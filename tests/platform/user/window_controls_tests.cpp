// Child windows of the built-in classes: where the pointer and the keys go,
// the dialog keyboard, the picture of the window, the first size, and the
// answer a shown window gets headless when no person is there.
#include "user_fixture.h"

#include "platform/video/gdi.h"

#include <algorithm>

namespace {

// The ids come back in the low word of WM_COMMAND's wParam, which tells the two buttons apart.
const int kOkId = 7;
const int kOtherId = 8;

// Builds a 640 by 480 parent with a read-only edit field, a default button and a plain button, all
// of them tab stops. Tests inject input into the parent and read what its recording procedure
// logged, so the routing to the child under the pointer or with the focus is part of what they
// check. SetUp clears the log last, which keeps creation messages out.
class ChildControls : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        WNDCLASSEXA c = {};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = RecordingProc;
        c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        c.lpszClassName = "Panel";
        // The class has to exist before MakeWindow can use it, and the window before its children
        // can name it as parent.
        ASSERT_NE(RegisterClassExA(&c), 0);
        mWindow = MakeWindow("Panel");
        mEdit = CreateWindowExA(0, "EDIT", "first\r\nsecond\tafter a tab",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_MULTILINE,
                                10, 10, 300, 60, mWindow, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control's id. The class name is in
        // small letters here and in capitals below; both find the same built-in class.
        mOk = CreateWindowExA(0, "button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 400, 100,
                              40, mWindow, reinterpret_cast<HMENU>(static_cast<intptr_t>(kOkId)), nullptr, nullptr);
        mOther = CreateWindowExA(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 300, 400, 100, 40, mWindow,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kOtherId)), nullptr, nullptr);
        ASSERT_NE(mEdit, nullptr);
        ASSERT_NE(mOk, nullptr);
        ASSERT_NE(mOther, nullptr);
        Log().clear();
    }

    // The WM_COMMAND messages the window received: (id, notification, control).
    std::vector<std::tuple<int, int, HWND>> Commands() const
    {
        std::vector<std::tuple<int, int, HWND>> out;
        // Goes through the whole log, so a test that wants the commands of one step clears the log
        // before it.
        for (const Received& r : Log())
            if (r.hwnd == mWindow && r.message == WM_COMMAND)
                out.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam), reinterpret_cast<HWND>(r.lParam));
        return out;
    }

    // Presses at one point and releases at another, so a test can let go of the mouse off the
    // button.
    void Click(int x, int y, int upX, int upY)
    {
        // A person's release comes after the press has been handled.
        InjectMouseButton(mWindow, SDL_BUTTON_LEFT, true, x, y);
        Drain();
        InjectMouseButton(mWindow, SDL_BUTTON_LEFT, false, upX, upY);
        Drain();
    }

    // Dispatches everything waiting through the dialog keyboard.
    void DrainAsDialog()
    {
        // A true result means the dialog code has dealt with the message. Dispatching it again
        // would handle it twice, so just the refused ones take the usual path.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(mWindow, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
    }

    // Both halves of the key press go to the parent, not to the focused child; finding the right
    // control is left to the code under test.
    void Key(SDL_Keycode key)
    {
        InjectKey(mWindow, key, true);
        InjectKey(mWindow, key, false);
        DrainAsDialog();
    }

    HWND mWindow = nullptr;
    HWND mEdit = nullptr;
    HWND mOk = nullptr;
    HWND mOther = nullptr;
};

TEST_F(ChildControls, APressAndReleaseOnAButtonTellsTheParentItsIdAndHandle)
{
    ShowWindow(mWindow, SW_SHOWNORMAL);
    Drain();
    Log().clear();
    struct Case {
        const char* what;
        POINT down, up;
        std::vector<std::tuple<int, int, HWND>> commands;
    };
    // OK covers x 100 to 199 and the other button x 300 to 399, both y 400 to 439. So 399, 439 is
    // the last pixel of the other button, and x 250 lies between the two.
    const std::vector<Case> cases = {
        {"on OK", {150, 420}, {151, 421}, {{kOkId, BN_CLICKED, nullptr}}},
        {"on the other", {350, 410}, {399, 439}, {{kOtherId, BN_CLICKED, nullptr}}},
        {"released off the button", {150, 420}, {250, 420}, {}},
        {"on the window beside them", {250, 420}, {250, 420}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        Click(c.down.x, c.down.y, c.up.x, c.up.y);
        std::vector<std::tuple<int, int, HWND>> expected = c.commands;
        // The rows leave the control handle null; it is filled in here from the id.
        for (auto& e : expected)
            std::get<2>(e) = std::get<0>(e) == kOkId ? mOk : mOther;
        EXPECT_EQ(Commands(), expected);
        // The capture must be gone after the release in every case, also when it happens off the
        // button.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // The window itself saw the press beside the buttons, in its own coordinates.
    const auto seen = ReceivedExcept({WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT});
    // The log was cleared for each case, so what is left belongs to the last one, the press
    // between the buttons.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(seen.front().lParam, MAKELPARAM(250, 420));
}

TEST_F(ChildControls, TheDialogKeyboardPressesTheFocusedOrDefaultButtonMovesTheFocusAndCancels)
{
    ShowWindow(mWindow, SW_SHOWNORMAL);
    // The starting point for the steps below: Return has to find the default button from a control
    // that is not a button.
    SetFocus(mEdit);
    Drain();
    Log().clear();
    // Return in the edit field: the default button.
    Key(SDLK_RETURN);
    EXPECT_EQ(Commands(), (std::vector<std::tuple<int, int, HWND>>{{kOkId, BN_CLICKED, mOk}}));
    // Tab goes round the tab stops: OK, then the other button, which Return then presses.
    Key(SDLK_TAB);
    // The tab order is the order of creation: edit field, OK, other button, and then the edit
    // field again.
    EXPECT_EQ(GetFocus(), mOk);
    Key(SDLK_TAB);
    EXPECT_EQ(GetFocus(), mOther);
    Log().clear();
    Key(SDLK_RETURN);
    EXPECT_EQ(Commands(), (std::vector<std::tuple<int, int, HWND>>{{kOtherId, BN_CLICKED, mOther}}));
    Key(SDLK_TAB);
    EXPECT_EQ(GetFocus(), mEdit);
    // Escape asks to cancel; the space bar presses the focused button.
    Log().clear();
    Key(SDLK_ESCAPE);
    // No control here has the id IDCANCEL, so the command carries a null handle.
    EXPECT_EQ(Commands(), (std::vector<std::tuple<int, int, HWND>>{{IDCANCEL, BN_CLICKED, nullptr}}));
    SetFocus(mOk);
    Log().clear();
    Key(SDLK_SPACE);
    EXPECT_EQ(Commands(), (std::vector<std::tuple<int, int, HWND>>{{kOkId, BN_CLICKED, mOk}}));
    // A message of another window is not the dialog's.
    MSG other = {reinterpret_cast<HWND>(uintptr_t(0x4242)), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    // False leaves the message to the caller, which is what lets DrainAsDialog dispatch messages
    // that are not the dialog's.
    EXPECT_FALSE(IsDialogMessageA(mWindow, &other));
}

TEST_F(ChildControls, TheEditFieldKeepsItsTextAndFontAndScrollsByLines)
{
    char text[64] = {};
    // "first" 5, CR LF 2, "second" 6, the tab 1 and "after a tab" 11 make 25; the ending NUL is
    // not counted.
    EXPECT_EQ(GetWindowTextA(mEdit, text, sizeof(text)), 25);
    EXPECT_STREQ(text, "first\r\nsecond\tafter a tab");
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    SendMessageA(mEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(mEdit, WM_GETFONT, 0, 0)), font);

    // Many lines: the wheel and the End key show later ones, Home the first again.
    std::string lines;
    // Far more lines than a field 60 pixels high can show, so each scrolling step has something to
    // reveal.
    for (int i = 0; i < 40; i++)
        lines += "line " + std::to_string(i) + "\r\n";
    SendMessageA(mEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lines.c_str()));
    // The line ends count as well: 10 lines of 8 characters and 30 of 9 make 350.
    EXPECT_EQ(SendMessageA(mEdit, WM_GETTEXTLENGTH, 0, 0), LRESULT(lines.size()));
    ShowWindow(mWindow, SW_SHOWNORMAL);
    Drain();
    auto picture = [this] {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(WindowPixelsForTests(mWindow, &w, &h, &pixels));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        // The edit field's inside only.
        std::vector<uint32_t> inside;
        // Rows 12 to 67 and columns 12 to 289 of a field that covers 10 to 69 and 10 to 309. This
        // leaves out the border and the right edge, where the scroll bar belongs, so a difference
        // between pictures comes from the text area.
        for (int y = 12; y < 68; y++)
            inside.insert(inside.end(), pixels.begin() + y * w + 12, pixels.begin() + y * w + 290);
        return inside;
    };
    const std::vector<uint32_t> top = picture();
    // Counts pixels whose low colour byte is dark. It guards the comparisons below, which an empty
    // field could not meaningfully pass.
    EXPECT_GT(std::count_if(top.begin(), top.end(), [](uint32_t p) { return (p & 0xFF) < 0x80; }), 20)
        << "no text drawn";
    SetFocus(mEdit);
    InjectMouseWheel(mWindow, -1);
    Drain();
    const std::vector<uint32_t> wheeled = picture();
    EXPECT_NE(wheeled, top);
    InjectKey(mWindow, SDLK_END, true);
    Drain();
    const std::vector<uint32_t> end = picture();
    EXPECT_NE(end, wheeled);
    InjectKey(mWindow, SDLK_HOME, true);
    Drain();
    // Must match pixel for pixel, although the first picture was taken before SetFocus: the inside
    // looks the same with the focus and without.
    EXPECT_EQ(picture(), top);
    // Deleted after the last picture, since the edit field was given this handle to draw with.
    DeleteObject(font);
}

TEST_F(ChildControls, TheWindowShowsItsBrushAndItsChildren)
{
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    // The window has not been shown yet; its picture is available all the same.
    ASSERT_TRUE(WindowPixelsForTests(mWindow, &w, &h, &pixels));
    ASSERT_EQ(pixels.size(), size_t(w * h));
    // The mask drops the top byte, so just the colour is compared.
    auto at = [&](int x, int y) { return pixels[size_t(y * w + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(5, 5), 0xF0F0F0u);   // the class brush
    EXPECT_EQ(at(11, 30), 0xFFFFFFu); // inside the edit field's border
    EXPECT_NE(at(10, 30), 0xF0F0F0u); // its border
    EXPECT_NE(at(101, 401), 0xF0F0F0u); // the default button's frame
    // A window without children has no such picture.
    RegisterTestClass();
    EXPECT_FALSE(WindowPixelsForTests(MakeWindow(), &w, &h, &pixels));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColorBrush(5), nullptr);
}

TEST_F(ChildControls, TheFirstShowingSendsTheClientSizeOnceAndDestroyingTakesTheChildren)
{
    ShowWindow(mWindow, SW_SHOWNORMAL);
    ShowWindow(mWindow, SW_HIDE);
    ShowWindow(mWindow, SW_SHOWNORMAL);
    std::vector<Received> sizes;
    // The log was not cleared after the showings, so it covers all three calls; hiding and showing
    // again must not add a second WM_SIZE.
    for (const Received& r : Log())
        if (r.message == WM_SIZE)
            sizes.push_back(r);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(640, 480));
    // Shown children take neither the activation nor the focus.
    EXPECT_EQ(GetActiveWindow(), mWindow);
    EXPECT_TRUE(DestroyWindow(mWindow));
    EXPECT_FALSE(IsWindow(mEdit));
    EXPECT_FALSE(IsWindow(mOk));
    // The list of children is asked for with the destroyed parent's handle and must come back
    // empty.
    EXPECT_EQ(ChildWindowsForTests(mWindow), std::vector<HWND>());
}

TEST_F(ChildControls, DestroyingTheActiveWindowHandsTheActivationBack)
{
    RegisterTestClass();
    HWND main = MakeWindow();
    // The order matters: main is active first and loses that to mWindow, so there is an earlier
    // window to hand the activation back to.
    ShowWindow(main, SW_SHOWNORMAL);
    ShowWindow(mWindow, SW_SHOWNORMAL);
    ASSERT_EQ(GetActiveWindow(), mWindow);
    Log().clear();
    DestroyWindow(mWindow);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    // The state alone is not enough: main must also be told with WM_ACTIVATE.
    bool activated = false;
    for (const Received& r : Log())
        activated |= r.hwnd == main && r.message == WM_ACTIVATE && r.wParam == WA_ACTIVE;
    EXPECT_TRUE(activated);
}

TEST_F(ChildControls, TheCloseBoxIsFollowedByThePointerOverIt)
{
    ShowWindow(mWindow, SW_SHOWNORMAL);
    Drain();
    Log().clear();
    InjectWindowEvent(mWindow, SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    // WM_SYSCOMMAND and WM_CLOSE reach the window procedure during this call and are not returned
    // by it. The first message that comes back is the pointer move, and the log below fills
    // without any dispatch.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_NCMOUSEMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(HTCLOSE));
    const auto seen = ReceivedExcept();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(seen[1].message, UINT(WM_CLOSE));
}

TEST_F(ChildControls, HeadlessAWaitNothingCouldEndIsAnsweredAsAMessageBoxWithTheDefaultButton)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    SetMessageBoxAnswerer([&boxes](const std::string& text, const std::string& caption, UINT) {
        // The pair is stored caption first, the reverse of the parameters.
        boxes.emplace_back(caption, text);
        return IDCANCEL; // not what the window does
    });
    SetWindowTextA(mWindow, "Sounds:");
    ShowWindow(mWindow, SW_SHOWNORMAL);
    Drain();
    Log().clear();
    MSG msg;
    std::vector<UINT> fetched;
    // Runs until the parent has its command. The limit of 10 stops it if messages keep coming
    // without one.
    while (Commands().empty() && fetched.size() < 10) {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        fetched.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    // The answer arrives as ordinary input: a press and a release on the default button, which
    // take effect when they are dispatched.
    EXPECT_EQ(fetched, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Commands(), (std::vector<std::tuple<int, int, HWND>>{{kOkId, BN_CLICKED, mOk}}));
    // The window's title serves as the caption and the edit field's content as the text.
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"Sounds:", "first\r\nsecond\tafter a tab"}}));
    // Answered once: the button is repainted, then only the timer is left.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessageA(&msg);
    Drain();
    // With a timer running the wait can end by itself, so no second answer may be given.
    SetTimer(nullptr, 0, 100, nullptr);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ChildControls, AWindowWithoutADefaultButtonIsNotAnswered)
{
    // OK was the sole button made with BS_DEFPUSHBUTTON; the other button stays but must not be
    // pressed in its place.
    DestroyWindow(mOk);
    ShowWindow(mWindow, SW_SHOWNORMAL);
    Drain();
    std::vector<std::string> boxes;
    SetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    // Gives GetMessageA something to return, as Drain has already emptied the queue.
    SetTimer(nullptr, 0, 100, nullptr);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
