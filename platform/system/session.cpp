// The session checks: the display, and SIGTERM/SIGINT/SIGHUP as a request to end.
#include "platform/system/session.h"

#include "platform/user/user_internal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int kTerminationSignalCount = sizeof kTerminationSignals / sizeof kTerminationSignals[0];

std::atomic<bool> gTerminationRequested{false};
std::atomic<bool> gEndAtOnce{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler needs a lock-free flag");
struct sigaction gPreviousActions[kTerminationSignalCount];
struct sigaction gPreviousFileSizeAction;
bool gInstalled = false;
pid_t gInstallingProcess = 0;

void OnTerminationSignal(int signal)
{
    // A forked child (a message box shown by SDL) has no main loop to end.
    if (getpid() != gInstallingProcess || gEndAtOnce.load())
        _exit(128 + signal);
    gTerminationRequested.store(true);
}

// The display's connection broke.
void (*gDisplayLost)() = nullptr;
int gDisplayLostExitCode = 1;
pid_t gDisplayProcess = 0;
std::atomic<bool> gDisplayLossSeen{false};

struct _XDisplay;
typedef int (*XIOErrorHandlerFn)(_XDisplay*);
typedef XIOErrorHandlerFn (*XSetIOErrorHandlerFn)(XIOErrorHandlerFn);

int OnDisplayConnectionBroken(_XDisplay*)
{
    // A forked child (a message box) keeps nothing; a break met again while
    // the first is handled ends at once.
    if (getpid() == gDisplayProcess && !gDisplayLossSeen.exchange(true)) {
        static const char kNote[] = "The connection to the display was lost; the program ends.\n";
        ssize_t ignored = write(2, kNote, sizeof kNote - 1);
        (void)ignored;
        if (gDisplayLost)
            gDisplayLost();
    }
    _exit(gDisplayLostExitCode);
}

// The X library's error event as its error handler receives it.
struct XErrorRecord {
    int type;
    _XDisplay* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
typedef int (*XErrorHandlerFn)(_XDisplay*, XErrorRecord*);
typedef XErrorHandlerFn (*XSetErrorHandlerFn)(XErrorHandlerFn);

// The server refused a request (another program destroyed our window, say):
// the X library's own handler would end the process there and then, keeping
// nothing. It ends as a lost connection does instead, saying why.
int OnDisplayRequestRefused(_XDisplay*, XErrorRecord* error)
{
    if (getpid() == gDisplayProcess && !gDisplayLossSeen.exchange(true)) {
        char note[200];
        int length = snprintf(note, sizeof note,
                              "The display refused a request (X error %d, request %d.%d, resource 0x%lx); the "
                              "program ends.\n",
                              error ? error->errorCode : 0, error ? error->requestCode : 0,
                              error ? error->minorCode : 0, error ? error->resourceId : 0UL);
        if (length > 0) {
            ssize_t ignored = write(2, note, (size_t)length < sizeof note ? (size_t)length : sizeof note - 1);
            (void)ignored;
        }
        if (gDisplayLost)
            gDisplayLost();
    }
    _exit(gDisplayLostExitCode);
}

} // namespace

bool DisplayAvailable(std::string* reason)
{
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
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wayland || !*wayland))
            *reason += " (DISPLAY is not set)";
    }
    return false;
}

void InstallTerminationSignals()
{
    if (gInstalled)
        return;
    gInstallingProcess = getpid();
    gTerminationRequested.store(false);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kTerminationSignalCount; ++i)
        sigaction(kTerminationSignals[i], &action, &gPreviousActions[i]);
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &gPreviousFileSizeAction);
    gEndAtOnce.store(false);
    gInstalled = true;
}

void UninstallTerminationSignals()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kTerminationSignalCount; ++i)
        sigaction(kTerminationSignals[i], &gPreviousActions[i], nullptr);
    sigaction(SIGXFSZ, &gPreviousFileSizeAction, nullptr);
    gInstalled = false;
    gEndAtOnce.store(false);
    gTerminationRequested.store(false);
}

bool TerminationRequested()
{
    return gTerminationRequested.load();
}

void EndAtOnceOnTermination()
{
    gEndAtOnce.store(true);
}

bool EndOnDisplayLoss(void (*lost)(), int exitCode)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return false;
    // SDL opened the X library; it is only looked up, never loaded here.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return false;
    auto setHandler = reinterpret_cast<XSetIOErrorHandlerFn>(dlsym(xlib, "XSetIOErrorHandler"));
    auto setErrorHandler = reinterpret_cast<XSetErrorHandlerFn>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler) {
        gDisplayLost = lost;
        gDisplayLostExitCode = exitCode;
        gDisplayProcess = getpid();
        gDisplayLossSeen.store(false);
        setHandler(OnDisplayConnectionBroken);
        if (setErrorHandler)
            setErrorHandler(OnDisplayRequestRefused);
    }
    dlclose(xlib);
    return setHandler != nullptr;
}
