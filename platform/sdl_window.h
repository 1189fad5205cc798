// What the display stand-ins need of a window: its SDL window and a way to show
// pixels in it. Main thread only.
#pragma once

#include "platform/win32_user.h"

#include <SDL.h>

#include <cstdint>

// The SDL window behind a window; null for message-only windows and when no
// video driver could be opened.
SDL_Window* SdlWindowOf(HWND window);

// Shows width x height pixels (0xAARRGGBB words, rows pitchBytes apart) in the
// window's client area, scaled to fit while keeping the shape (a full-screen
// window shows them centred with black bars). Pointer positions in messages
// stay in these pixels' coordinates. False when the window has no SDL window or
// SDL refuses.
bool PresentWindowPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes);
