// Whether the windows of SDL's X display get title bars from a window manager.
#pragma once

// True unless SDL runs on X and no window manager names its check window on
// the display's root window (a bare X server: a kiosk, Xvfb); true also when
// the display cannot be asked.
bool XTitleBarsDrawn();
