// Whether the windows of SDL's X display get title bars from a window manager.
#pragma once

// True unless SDL runs on X and no window manager names its check window on
// the display's root window (a bare X server: a kiosk, Xvfb); true also when
// the display cannot be asked.
bool XTitleBarsDrawn();

// Asks the window manager, before the window is shown, for the frame it will
// draw round it (_NET_REQUEST_FRAME_EXTENTS): SDL learns it from the answer
// as it learns it once the window is shown. Nothing happens off X.
struct SDL_Window;
void XRequestFrameExtents(SDL_Window* window);
