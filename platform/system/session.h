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

// SIGTERM (the desktop session, a script), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal closed) only note the request from then on; the main loop acts on it. A process
// forked from this one and still running our code ends at once instead.
// SIGXFSZ (a file-size limit the session set) is ignored, so that a write past
// the limit fails with EFBIG instead of ending the program. Install on the
// main thread before any other thread starts.
void InstallTerminationSignals();
// Restores the handlers found at install and forgets a request.
void UninstallTerminationSignals();
// True once one of those signals arrived since the install. Any thread; also
// safe in a signal handler.
bool TerminationRequested();
// From now on those signals end the process at once with exit code 128
// plus the signal: for the way out after the main loop, which no longer looks
// at the request, so that nothing there can keep the program from ending.
void EndAtOnceOnTermination();

// The display going away (the X server ended, the desktop session was logged
// out, a remote session dropped): Xlib's own handler ends the process through
// exit(), and the exit handlers then wait on the dead connection for ever.
// Once the video device runs on X11, this makes such a break call lost() once,
// in this process, on the thread that met the break, and then end the process
// at once with _exit(exitCode); lost() must touch no window or box. A request
// the server refuses (an X protocol error, such as our window destroyed by
// another program) ends the same way, its error named on standard error. Does
// nothing on other video drivers; false then. Main thread, once the video
// device is open.
bool EndOnDisplayLoss(void (*lost)(), int exitCode);
