// SDL events turning into window messages: each case injects events and checks
// the exact sequence the window procedure receives.
#include "user_fixture.h"

#include <functional>
#include <string>

namespace {

// The part of a message that the table compares. lParam is left out; the tests after the table
// check it for keys and mouse positions.
struct Expected {
    UINT message;
    WPARAM wParam;
};

// One row: `inject` runs on a fresh window whose log has just been cleared, so `expected` lists
// what the injected events cause and nothing from the window's creation.
struct Case {
    const char* name;
    std::function<void(HWND)> inject;
    std::vector<Expected> expected;
};

// Prints the whole sequence when a check fails, since a wrong index alone does not show which
// message was added or lost. WM_CHAR with 13 prints as "(0x102, 0xD) ".
std::string Describe(const std::vector<Received>& got)
{
    std::string out;
    // The longest entry has 8 hex digits for the message and 16 for wParam, 33 characters with the
    // punctuation, so 64 is enough.
    char buffer[64];
    for (const Received& r : got) {
        std::snprintf(buffer, sizeof(buffer), "(0x%X, 0x%lX) ", r.message, static_cast<unsigned long>(r.wParam));
        out += buffer;
    }
    return out;
}

// Leaves the repeat flag and the scancode at their defaults. Cases that depend on the physical key
// call InjectKey themselves.
void Key(HWND w, SDL_Keycode key, bool down)
{
    InjectKey(w, key, down);
}

}  // namespace

class InputMessages : public UserTest {};

TEST_F(InputMessages, EventsBecomeTheMessageSequence)
{
    const std::vector<Case> cases = {
        {"Alt+Return",
         [](HWND w) {
             // Return makes its WM_SYSCHAR from the key down, without a text event. Alt's own
             // press and release are system key messages as well.
             Key(w, SDLK_LALT, true);
             Key(w, SDLK_RETURN, true);
             Key(w, SDLK_RETURN, false);
             Key(w, SDLK_LALT, false);
         },
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}, {WM_SYSKEYUP, VK_RETURN},
          {WM_SYSKEYUP, VK_MENU}}},
        {"Alt+F4 asks to close through default processing",
         [](HWND w) {
             // Two key downs are injected and four messages expected: SC_CLOSE and then WM_CLOSE
             // follow from the window procedure passing the F4 key down on.
             Key(w, SDLK_LALT, true);
             Key(w, SDLK_F4, true);
         },
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F4}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}},
        {"Ctrl+Alt+D arrives as plain key downs without a character",
         [](HWND w) {
             // Ctrl goes down first, so even Alt's own key down is a plain WM_KEYDOWN.
             Key(w, SDLK_LCTRL, true);
             Key(w, SDLK_LALT, true);
             Key(w, SDLK_d, true);
             Key(w, SDLK_d, false);
         },
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'D'}, {WM_KEYUP, 'D'}}},
        {"Ctrl+C gives its control character",
         [](HWND w) {
             // The right Ctrl key is reported as the general VK_CONTROL. The character is the
             // letter's place in the alphabet, so C gives 3, and the text event must not add a
             // second WM_CHAR.
             Key(w, SDLK_RCTRL, true);
             Key(w, SDLK_c, true);
             InjectText(w, "c");  // a stray text event under Ctrl is not a character
         },
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
        {"Ctrl+Z and Ctrl+V",
         [](HWND w) {
             // Z is letter 26 and V is letter 22. Ctrl stays down across both.
             Key(w, SDLK_LCTRL, true);
             Key(w, SDLK_z, true);
             Key(w, SDLK_v, true);
         },
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'Z'}, {WM_CHAR, 26}, {WM_KEYDOWN, 'V'}, {WM_CHAR, 22}}},
        {"A Cyrillic letter typed on its key",
         [](HWND w) {
             // The keycode is the Cyrillic letter itself, so the virtual key has to come from the
             // scancode. The UTF-8 text D0 B6 is U+0436, which is byte E6 in Windows-1251.
             InjectKey(w, 0x436, true, false, SDL_SCANCODE_SEMICOLON);  // the key of 'ж'
             InjectText(w, "\xD0\xB6");
             InjectKey(w, 0x436, false, false, SDL_SCANCODE_SEMICOLON);
         },
         {{WM_KEYDOWN, VK_OEM_1}, {WM_CHAR, 0xE6}, {WM_KEYUP, VK_OEM_1}}},
        {"A Cyrillic letter on a letter key keeps the Latin key code",
         [](HWND w) {
             // The scancode gives 'A' even though the keycode is U+0424. The text D0 A4 becomes
             // D4, the Windows-1251 byte of the capital letter.
             InjectKey(w, 0x424, true, false, SDL_SCANCODE_A);  // 'Ф'
             InjectText(w, "\xD0\xA4");
         },
         {{WM_KEYDOWN, 'A'}, {WM_CHAR, 0xD4}}},
        {"Text with several characters, one without a byte",
         [](HWND w) { InjectText(w, "\xE2\x84\x96\xC3\xA9x"); },  // "№éx"
         {{WM_CHAR, 0xB9}, {WM_CHAR, '?'}, {WM_CHAR, 'x'}}},
        {"Shift and a letter",
         [](HWND w) {
             // The key code is 'A' with or without Shift; the case of the character comes from the
             // text event.
             Key(w, SDLK_LSHIFT, true);
             Key(w, SDLK_a, true);
             InjectText(w, "A");
         },
         {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}}},
        {"Keys that make their own characters",
         [](HWND w) {
             // No text events here: each key down brings its own WM_CHAR. Keypad Enter is reported
             // just like the main Return key.
             Key(w, SDLK_RETURN, true);
             Key(w, SDLK_KP_ENTER, true);
             Key(w, SDLK_BACKSPACE, true);
             Key(w, SDLK_TAB, true);
             Key(w, SDLK_ESCAPE, true);
         },
         {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYDOWN, VK_BACK},
          {WM_CHAR, 8}, {WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}, {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
        {"F10 alone is a system key; other F keys are not",
         [](HWND w) {
             Key(w, SDLK_F10, true);
             Key(w, SDLK_F10, false);
             Key(w, SDLK_F3, true);
         },
         {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}, {WM_KEYDOWN, VK_F3}}},
        {"Alt+R gives a system character",
         [](HWND w) {
             // The key down and the text event together give one WM_SYSCHAR, not two.
             Key(w, SDLK_RALT, true);
             Key(w, SDLK_r, true);
             InjectText(w, "r");
         },
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'R'}, {WM_SYSCHAR, 'r'}}},
        {"Mouse move: the cursor question, then the move",
         [](HWND w) { InjectMouseMove(w, 10, 20); },
         {{WM_SETCURSOR, 0}, {WM_MOUSEMOVE, 0}}},
        {"Left, right and middle buttons",
         [](HWND w) {
             // wParam holds the buttons still down after the event: left, then left and right,
             // then right alone once left is up, then 0.
             InjectMouseButton(w, SDL_BUTTON_LEFT, true, 1, 1);
             InjectMouseButton(w, SDL_BUTTON_RIGHT, true, 1, 1);
             InjectMouseButton(w, SDL_BUTTON_LEFT, false, 1, 1);
             InjectMouseButton(w, SDL_BUTTON_RIGHT, false, 1, 1);
             InjectMouseButton(w, SDL_BUTTON_MIDDLE, true, 1, 1);
             InjectMouseButton(w, SDL_BUTTON_MIDDLE, false, 1, 1);
             InjectMouseButton(w, 4, true, 1, 1);  // extra buttons are not reported
         },
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON}, {WM_LBUTTONUP, MK_RBUTTON},
          {WM_RBUTTONUP, 0}, {WM_MBUTTONDOWN, MK_MBUTTON}, {WM_MBUTTONUP, 0}}},
        {"Wheel in steps of 120",
         [](HWND w) {
             // The distance is in the high word: -2 steps are -240, cast to WORD as 0xFF10 so that
             // the sign does not spill over. Zero steps give no message.
             InjectMouseWheel(w, 1);
             InjectMouseWheel(w, -2);
             InjectMouseWheel(w, 0);
         },
         {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120)}, {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240))}}},
        {"Focus gained and lost",
         [](HWND w) {
             // The order is mirrored: WM_ACTIVATEAPP comes first when the focus is gained and last
             // when it is lost.
             InjectWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
             InjectWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);  // no change, no messages
             InjectWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
         },
         {{WM_ACTIVATEAPP, TRUE}, {WM_NCACTIVATE, TRUE}, {WM_ACTIVATE, WA_ACTIVE}, {WM_NCACTIVATE, FALSE},
          {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}}},
        {"Minimize, restore, maximize",
         [](HWND w) {
             InjectWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
             InjectWindowEvent(w, SDL_WINDOWEVENT_RESTORED);
             InjectWindowEvent(w, SDL_WINDOWEVENT_MAXIMIZED);
         },
         {{WM_SIZE, SIZE_MINIMIZED}, {WM_SIZE, SIZE_RESTORED}, {WM_SIZE, SIZE_MAXIMIZED}}},
        {"The close button",
         [](HWND w) { InjectWindowEvent(w, SDL_WINDOWEVENT_CLOSE); },
         {{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}, {WM_NCMOUSEMOVE, HTCLOSE}}},
        {"The desktop asks the program to end", [](HWND) { InjectQuit(); }, {{WM_CLOSE, 0}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases end with keys still down. Without the reset a held Alt would turn the next
        // case's keys into system keys. The class is registered again before each new window.
        ResetUserStateForTests();
        RegisterTestClass();
        HWND w = MakeWindow();
        Log().clear();
        c.inject(w);
        Drain();
        std::vector<Received> got = ReceivedExcept();
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << Describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hwnd, w);
            EXPECT_EQ(got[i].message, c.expected[i].message) << i << ": " << Describe(got);
            // For WM_SETCURSOR wParam is a window handle, known only at run time, so it is not
            // compared.
            if (got[i].message != WM_SETCURSOR) {
                EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << i << ": " << Describe(got);
            }
        }
    }
}

TEST_F(InputMessages, KeyParametersCarryAltRepeatAndRelease)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    Log().clear();
    InjectKey(w, SDLK_LALT, true);
    InjectKey(w, SDLK_x, true);
    InjectKey(w, SDLK_x, true, true);
    InjectKey(w, SDLK_x, false);
    Drain();
    // Without the characters the indexes follow the injected keys: 0 is Alt down, 1 the first x, 2
    // its repeat, 3 its release.
    std::vector<Received> keys = ReceivedExcept({WM_SYSCHAR});
    ASSERT_EQ(keys.size(), 4u);
    // The KF_ flags are defined for the high word of lParam, hence the shifts by 16. The low word
    // is the repeat count, 1 in each message here.
    const LPARAM alt = LPARAM(KF_ALTDOWN) << 16;
    const LPARAM repeat = LPARAM(KF_REPEAT) << 16;
    // Shifted as a DWORD, so that with a 64-bit LPARAM the top flag stays bit 31 and is not
    // extended as a sign into the upper half.
    const LPARAM up = LPARAM(DWORD(KF_UP) << 16);
    EXPECT_EQ(keys[1].lParam, 1 | alt);
    EXPECT_EQ(keys[2].lParam, 1 | alt | repeat);
    // A release carries the repeat flag too, because the key was down before it.
    EXPECT_EQ(keys[3].lParam, 1 | alt | repeat | up);
}

TEST_F(InputMessages, MousePositionsAreSignedClientCoordinates)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    HWND other = MakeWindow();
    SetCapture(w);
    Log().clear();
    InjectMouseMove(w, 300, 200);
    InjectMouseMove(other, -1, 5);  // under capture every move goes to the capturing window
    InjectMouseWheel(w, 1);
    Drain();
    std::vector<Received> got = ReceivedExcept({WM_SETCURSOR});
    ASSERT_EQ(got.size(), 3u);
    // These macros read each half as a signed 16-bit number; LOWORD would turn the -1 below into
    // 65535.
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 300);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 200);
    EXPECT_EQ(got[1].hwnd, w);
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), -1);  // both windows share a place
    EXPECT_EQ(GET_Y_LPARAM(got[1].lParam), 5);
    // The pointer position is kept even outside the window: it is read in screen coordinates and
    // brought back to the client's -1, 5.
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 5);
    // The wheel reports the pointer in screen coordinates.
    POINT screen = {-1, 5};
    ClientToScreen(w, &screen);
    EXPECT_EQ(GET_X_LPARAM(got[2].lParam), screen.x);
    EXPECT_EQ(GET_Y_LPARAM(got[2].lParam), screen.y);
}

TEST_F(InputMessages, DoubleClickFollowsWindowsTimeAndDistanceRule)
{
    // dx and dy move the second press away from the first, which is at 50, 50.
    struct Click {
        const char* name;
        int delayMs;
        int dx;
        int dy;
        bool classWantsDoubleClicks;
        bool expectDouble;
    };
    // The rows sit on both sides of each limit. A second press counts up to 499 ms and no longer
    // at 500. The distance runs from -2 to 1 on each axis, so 1 is inside and 2 is not, while -2
    // is inside and -3 is not.
    const Click clicks[] = {
        {"quick and still", 100, 0, 0, true, true},
        {"just in time, just inside", 499, 1, 1, true, true},
        {"too late", 500, 0, 0, true, false},
        {"too far right", 100, 2, 0, true, false},
        {"up and left inside", 100, -2, -2, true, true},
        {"too far left", 100, -3, 0, true, false},
        {"too far down", 100, 0, 2, true, false},
        {"class without CS_DBLCLKS", 100, 0, 0, false, false},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        ResetUserStateForTests();
        RegisterTestClass("TestWindow", c.classWantsDoubleClicks ? CS_DBLCLKS : 0);
        HWND w = MakeWindow();
        Log().clear();
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, 50, 50);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, 50, 50);
        Drain();
        // The test clock supplies the gap, so no real waiting is needed and 499 and 500 can be
        // told apart.
        ClockAdvance(c.delayMs);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, 50 + c.dx, 50 + c.dy);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, 50 + c.dx, 50 + c.dy);
        Drain();
        std::vector<Received> got = ReceivedExcept();
        // A double click replaces the second WM_LBUTTONDOWN and is not sent besides it, so the
        // count is 4 either way.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].message, UINT(WM_LBUTTONDOWN));
        EXPECT_EQ(got[2].message, UINT(c.expectDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
        EXPECT_EQ(got[3].message, UINT(WM_LBUTTONUP));
    }
}

TEST_F(InputMessages, ThirdClickStartsAfreshAndButtonsDoNotMix)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    Log().clear();
    auto click = [&](int button) {
        InjectMouseButton(w, button, true, 5, 5);
        InjectMouseButton(w, button, false, 5, 5);
        Drain();
        // 50 ms keeps every click well inside the time limit, so just the button and the number of
        // clicks decide the result.
        ClockAdvance(50);
    };
    // The third left click would pair with the second, but a double click uses both of its presses
    // up. The fifth click is 100 ms after the third at the same place, yet the right click between
    // them breaks the pair. The last two right clicks pair normally.
    click(SDL_BUTTON_LEFT);
    click(SDL_BUTTON_LEFT);
    click(SDL_BUTTON_LEFT);
    click(SDL_BUTTON_RIGHT);
    click(SDL_BUTTON_LEFT);
    click(SDL_BUTTON_RIGHT);
    click(SDL_BUTTON_RIGHT);
    std::vector<UINT> downs;
    for (const Received& r : ReceivedExcept({WM_LBUTTONUP, WM_RBUTTONUP}))
        downs.push_back(r.message);
    std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                                  WM_LBUTTONDOWN, WM_RBUTTONDOWN,   WM_RBUTTONDBLCLK};
    EXPECT_EQ(downs, expected);
}

TEST_F(InputMessages, KeyStateFollowsRetrievedMessagesAsyncStateFollowsInput)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    InjectKey(w, SDLK_RETURN, true);
    MSG msg;
    // Looking without removing takes the input in, so the async state changes, while GetKeyState
    // waits until the message is removed. A held key sets the sign bit, hence the comparisons with
    // 0.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_LT(GetAsyncKeyState(VK_RETURN), 0);
    EXPECT_GE(GetKeyState(VK_RETURN), 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_LT(GetKeyState(VK_RETURN), 0);

    InjectKey(w, SDLK_RETURN, false);
    Drain();
    EXPECT_GE(GetKeyState(VK_RETURN), 0);
    // The low bit flips on a press and keeps its value on release.
    EXPECT_EQ(GetKeyState(VK_RETURN) & 1, 1);  // toggled by the one press

    InjectMouseButton(w, SDL_BUTTON_LEFT, true, 0, 0);
    Drain();
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    // Losing the focus forgets what was held.
    InjectWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
    InjectWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(InputMessages, LastInputTimeIsTheTickOfTheLastInput)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    LASTINPUTINFO info = {sizeof(LASTINPUTINFO), 0};
    ASSERT_TRUE(GetLastInputInfo(&info));
    EXPECT_EQ(info.dwTime, GetTickCount());  // nothing yet: start-up

    ClockAdvance(1234);
    InjectMouseMove(w, 1, 1);
    Drain();
    // The move sets the time. 500 ms later the exposed event must leave it alone, so the reported
    // tick is by then 500 behind the clock.
    DWORD inputTick = GetTickCount();
    ClockAdvance(500);
    InjectWindowEvent(w, SDL_WINDOWEVENT_EXPOSED);  // not user input
    Drain();
    ASSERT_TRUE(GetLastInputInfo(&info));
    EXPECT_EQ(info.dwTime, inputTick);

    // The size field must hold the structure's size, which is 8, so 4 is refused.
    LASTINPUTINFO wrongSize = {4, 0};
    EXPECT_FALSE(GetLastInputInfo(&wrongSize));
    EXPECT_FALSE(GetLastInputInfo(nullptr));
}

TEST_F(InputMessages, SetCursorPosMovesThePointerAndReportsAMove)
{
    RegisterTestClass();
    HWND w = MakeWindow();
    // WindowFromPoint passes over hidden windows, so the window is shown first, here without
    // activating it.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    Log().clear();
    POINT target = {7, 9};
    ClientToScreen(w, &target);
    ASSERT_TRUE(SetCursorPos(target.x, target.y));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, target.x);
    EXPECT_EQ(p.y, target.y);
    EXPECT_EQ(WindowFromPoint(p), w);
    Drain();
    std::vector<Received> got = ReceivedExcept({WM_SETCURSOR, WM_PAINT});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_MOUSEMOVE));
    // The target was turned into screen coordinates for SetCursorPos; the message brings it back
    // in client coordinates.
    EXPECT_EQ(got[0].lParam, MAKELPARAM(7, 9));
}
