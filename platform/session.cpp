// The session checks: the display, and SIGTERM/SIGINT as a request to end.
#include "platform/session.h"

#include "platform/user_internal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const int kTerminationSignals[] = {SIGTERM, SIGINT};
const int kTerminationSignalCount = sizeof kTerminationSignals / sizeof kTerminationSignals[0];

std::atomic<bool> gTerminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler needs a lock-free flag");
// Entry i belongs to signal i of the list above.
struct sigaction gPreviousActions[kTerminationSignalCount];
bool gInstalled = false;
pid_t gInstallingProcess = 0;

// Runs at any moment, so it keeps to calls allowed in a signal handler. _exit skips the exit
// handlers and buffers copied from the parent; SIGTERM, 15, gives status 143.
void OnTerminationSignal(int signal)
{
    // A forked child (a message box shown by SDL) has no main loop to end.
    if (getpid() != gInstallingProcess)
        _exit(128 + signal);
    gTerminationRequested.store(true);
}

} // namespace

bool DisplayAvailable(std::string* reason)
{
    // Takes null, which both the driver and the hint can be.
    auto headless = [](const char* driver) {
        return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    };
    bool video = UserVideoAvailable();
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    // SDL falls back to its offscreen driver when nothing else opens.
    if ((video && !headless(driver)) || headless(SDL_GetHint(SDL_HINT_VIDEODRIVER)))
        return true;
    if (reason) {
        *reason = video ? "no video device could be opened" : UserVideoError();
        // A variable that is set but empty counts as missing.
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wayland || !*wayland))
            *reason += " (DISPLAY is not set)";
    }
    return false;
}

void InstallTerminationSignals()
{
    // A second install would save our own handler as the previous one, and uninstalling could then
    // no longer restore the real one.
    if (gInstalled)
        return;
    // Both are set before the handlers go in, as a signal can arrive right after the first
    // sigaction and the handler compares against this process.
    gInstallingProcess = getpid();
    gTerminationRequested.store(false);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume where they can instead of failing with EINTR, so a blocked
    // call may not notice the request; the flag has to be polled.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kTerminationSignalCount; ++i)
        sigaction(kTerminationSignals[i], &action, &gPreviousActions[i]);
    gInstalled = true;
}

void UninstallTerminationSignals()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kTerminationSignalCount; ++i)
        sigaction(kTerminationSignals[i], &gPreviousActions[i], nullptr);
    gInstalled = false;
    // Cleared after the old handlers are back, so a signal arriving in between cannot leave a
    // stale request.
    gTerminationRequested.store(false);
}

bool TerminationRequested()
{
    return gTerminationRequested.load();
}
