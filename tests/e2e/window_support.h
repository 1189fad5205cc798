// Real windows for the on-screen tests: making one and running its messages.
#pragma once

#include "platform/system/win32.h"

// A visible captioned window of the registered class whose client area is
// width x height, its outer corner at (x, y).
HWND CreateCaptionedWindow(const char* className, const char* title, int x, int y, int width, int height);
// Dispatches the window messages for the given time.
void PumpMessages(int milliseconds);
