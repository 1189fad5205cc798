// A private X server (Xvfb) for a test that needs one of its own: one it
// ends, or one of another colour depth than the shared display's.
#pragma once

#include <string>
#include <sys/types.h>

// Starts Xvfb with one 1024x768 screen of the given depth on a display
// number it picks itself; its process id and display name (":N"), or 0 when
// none started.
pid_t StartXServer(std::string* display, int depth = 24);
// Ends the server (SIGTERM) and waits for it; nothing when pid is 0.
void StopXServer(pid_t pid);
