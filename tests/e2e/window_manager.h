// A window manager (openbox) that a test starts and stops on the X display in
// $DISPLAY, so that the game can be seen both under one and on a bare server.
#pragma once

#include <string>
#include <sys/types.h>

class XDesktop;

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager() { Stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox and waits, at most timeoutMs, until it manages the screen.
    // False, with the reason in *why, when openbox is not installed, another
    // window manager runs already, or it did not come up.
    bool Start(XDesktop& desktop, int timeoutMs, std::string* why);
    // Ends it (SIGTERM) and waits for its end: the X server is as before.
    void Stop();

private:
    pid_t mPid = -1;
};
