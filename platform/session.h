// What the program's entry function asks of the session it runs in: whether a
// screen can be shown, and requests from outside to end the program.
#pragma once

#include <string>

// False when no real video device opened (none at all, or only SDL's fallback
// offscreen driver) although no headless driver (SDL_VIDEODRIVER=dummy or
// offscreen) was asked for: a program that needs a screen would run invisibly.
// *reason then says why. Opens the video device when that has not been tried
// yet. Main thread only.
bool DisplayAvailable(std::string* reason);

// SIGTERM (the desktop session, a script) and SIGINT (Ctrl+C in a terminal)
// only note the request from then on; the main loop acts on it. A process
// forked from this one and still running our code ends at once instead. Install
// on the main thread before any other thread starts.
void InstallTerminationSignals();
// Restores the handlers found at install and forgets a request.
void UninstallTerminationSignals();
// True once SIGTERM or SIGINT arrived since the install. Any thread; also
// safe in a signal handler.
bool TerminationRequested();
