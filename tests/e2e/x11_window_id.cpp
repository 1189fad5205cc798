// The X11 window id of an SDL window, kept apart: X's headers clash with GoogleTest's.
#include <SDL.h>
#include <SDL_syswm.h>

unsigned long X11WindowId(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}
