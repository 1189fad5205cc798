// What the display stand-ins need of a window: its SDL window and a way to show
// pixels in it. Main thread only.
#pragma once

#include "platform/user/win32_user.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// The SDL window behind a window; null for message-only windows and when no
// video driver could be opened.
SDL_Window* SdlWindowOf(HWND window);

// Full screen without relying on a window manager: the window's SDL window
// covers the desktop by its own place and size, without a frame, and asks the
// window manager, where one runs, for its full-screen state. Its windowed place
// is the desktop too, so the window covers the screen whatever the window
// manager does, or when there is none. Off gives it back the place, size and
// frame of its record. Nothing happens when the window already is as asked;
// the program's view of the window (its client size) never changes.
void SetWindowFullScreen(HWND window, bool fullScreen);

// The desktop's rectangle on the screen (where a full-screen window goes).
SDL_Rect FullScreenBounds();

// Shows width x height pixels (0xAARRGGBB words, rows pitchBytes apart) in the
// window's client area, scaled to fit while keeping the shape (a full-screen
// window shows them centred with black bars). Pointer positions in messages
// stay in these pixels' coordinates. False when the window has no SDL window or
// SDL refuses.
// changed holds the parts of the pixels that may differ from the last frame
// handed over, count of them (null: all of it): only those parts whose pixels
// do differ are uploaded, unless the window may have lost its contents
// (shown, exposed, resized), when all is; when none differs nothing is
// presented. Where the renderer keeps what the window showed (SDL's software
// renderer in the window's own surface), only the window pixels of those
// parts go to the window system. Where the renderer redraws the whole window on each present,
// slow motion (no colour channel more than twelve levels from what the
// window shows) is presented at most ten times a second: it waits for the
// next present, a tenth of a second, or a change beyond those twelve levels.
bool PresentWindowPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes,
                         const SDL_Rect* changed = nullptr, int count = 1);

// The renderer a window's pixels are shown through: SDL's default, unless its
// OpenGL would draw in software (an X server without direct rendering, or a
// GL that names a software rasteriser); SDL's software renderer then, which
// keeps what the window showed and copies only what changed. A render driver
// named in SDL's hint (SDL_RENDER_DRIVER) is left to SDL.
enum class WindowGL { Unknown, Direct, Indirect };
WindowGL WindowGLOf(SDL_Window* window);
bool SoftwareGL(const char* glRenderer);
bool SoftwareRendererFor(bool driverNamed, WindowGL gl);
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);

// Test hooks: every renderer taken as one that redraws the whole window on
// each present (as OpenGL's does);
void SetRendererRedrawsWholeWindow(bool redraws);
// the frames the window's renderer presented, the part of its texture the
// last one changed and the rectangles of the window (its pixels) it sent to
// the window system; the pixels the window shows, read back from the renderer
// (0xAARRGGBB, output size).
struct WindowPresentStats {
    int presents = 0;
    SDL_Rect lastUpload = {0, 0, 0, 0};
    std::vector<SDL_Rect> lastSent;
};
WindowPresentStats WindowPresentStatsOf(HWND window);
bool ReadWindowPixels(HWND window, std::vector<uint32_t>* out, int* width, int* height);
