// Screenshots of a real window under X (Xvfb in CI), read back with xwd.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
};

// The X display to use ($DISPLAY, else $LUMO_XVFB_DISPLAY), set for SDL's x11
// driver; empty when there is none.
std::string UseXDisplay();
// The window's current X11 window id (0 when it has none).
unsigned long X11WindowId(SDL_Window* window);
// Dumps the X window with xwd into out.
bool RunXwd(const std::string& display, unsigned long windowId, const std::string& out);
// Dumps the whole screen (the root window) with xwd into out.
bool RunXwdRoot(const std::string& display, const std::string& out);
// A true-colour pixel as 0xRRGGBB, given its channels' masks: a channel of
// fewer than 8 bits (a 16-bit screen's) widened as the X server shows it, its
// top bits repeated below it.
uint32_t RgbOfPixel(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
// Reads an XWD dump of a true-colour window with 32 or 16 bits per pixel.
bool ParseXwd(const std::string& data, Screenshot* shot);
// Dumps the SDL window's current X window into the file dump and reads it into
// shot (left empty on failure). The id is asked each time: making a renderer
// may give the window a new X window.
bool ShootWindow(const std::string& display, SDL_Window* window, const std::string& dump, Screenshot* shot);
// The whole screen as a player sees it, through the file dump.
bool ShootScreen(const std::string& display, const std::string& dump, Screenshot* shot);
