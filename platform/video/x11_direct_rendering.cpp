// Whether the X server of a window offers direct rendering, through which
// OpenGL reaches a graphics card. Kept apart: X's headers clash with ours.
#include "platform/video/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

WindowGL WindowGLOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return WindowGL::Unknown;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error))
            return WindowGL::Direct;
    return WindowGL::Indirect;
}
