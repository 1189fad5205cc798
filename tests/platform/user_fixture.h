// Shared fixture of the window and input tests: a clean user layer, the manual
// clock, a window procedure that records every message it receives, and a
// private $XDG_RUNTIME_DIR so that broadcasts never cross into other test runs.
#pragma once

#include "platform/system/clock.h"
#include "platform/user/input_inject.h"
#include "platform/system/win32.h"
#include "support/TempDir.h"
#include "platform/user/win32_user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class UserTest : public testing::Test {
public:
    static LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static std::vector<Received>& Log();

protected:
    void SetUp() override;
    void TearDown() override;

    // Registers "TestWindow" (CS_DBLCLKS unless told otherwise) with RecordingProc.
    void RegisterTestClass(const char* name = "TestWindow", UINT style = CS_DBLCLKS);
    // A hidden framed window of 640 x 480 client pixels at (100, 100).
    HWND MakeWindow(const char* className = "TestWindow", DWORD style = 0x82CA0000u);
    // Retrieves and dispatches everything waiting (no timers: the clock stands still).
    void Drain();
    // The messages received, without the ones listed.
    std::vector<Received> ReceivedExcept(std::vector<UINT> skip = {}) const;

    ScopedManualClock clock_{50000};

private:
    TempDir runtime_;
    bool hadRuntime_ = false;
    std::string savedRuntime_;
};
