/*
 * Gives each test a clean user layer and a log of the messages its windows get. Windows of the
 * registered class pass their messages through RecordingProc into one static log; Drain fills it
 * by dispatching the queue and ReceivedExcept reads it back. SetUp switches XDG_RUNTIME_DIR before
 * it resets the user state, and TearDown resets first and restores the variable last, so both
 * resets run with the private directory in place.
 */
#include "user_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

std::vector<Received>& UserTest::Log()
{
    static std::vector<Received> log;
    return log;
}

LRESULT CALLBACK UserTest::RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back(Received{window, message, wParam, lParam});
    // Like the game's window procedure: a close request is kept, not obeyed.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

void UserTest::SetUp()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Kept apart from the saved text so that TearDown can tell a variable that was unset from one
    // that was empty.
    hadRuntime_ = runtime != nullptr;
    savedRuntime_ = runtime != nullptr ? runtime : "";
    chmod(runtime_.Path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ResetUserStateForTests();
    Log().clear();
}

void UserTest::TearDown()
{
    ResetUserStateForTests();
    Log().clear();
    if (hadRuntime_)
        setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

void UserTest::RegisterTestClass(const char* name, UINT style)
{
    WNDCLASSA c = {};
    c.style = style;
    c.lpfnWndProc = RecordingProc;
    c.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&c), 0);
}

HWND UserTest::MakeWindow(const char* className, DWORD style)
{
    RECT r = {0, 0, 640, 480};
    AdjustWindowRect(&r, style, FALSE);
    // AdjustWindowRect moves left and top below 0 by the frame's size, so adding 100 puts the
    // client area, not the frame, at (100, 100).
    HWND w = CreateWindowExA(0, className, "Test", style, 100 + r.left, 100 + r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
}

void UserTest::Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<Received> UserTest::ReceivedExcept(std::vector<UINT> skip) const
{
    std::vector<Received> out;
    for (const Received& r : Log())
        if (std::find(skip.begin(), skip.end(), r.message) == skip.end())
            out.push_back(r);
    return out;
}
