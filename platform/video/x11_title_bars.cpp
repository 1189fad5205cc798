// Asked of the X server itself: SDL does not tell whether a window manager runs.
// Compiled alone: Xlib's macros (None, Success, Bool...) stay out of other files.
#include "platform/video/x11_title_bars.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

bool XTitleBarsDrawn()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return true;
    bool drawn = false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            type == XA_WINDOW && count == 1)
            drawn = true;
        if (data != nullptr)
            XFree(data);
    }
    XCloseDisplay(display);
    return drawn;
}
