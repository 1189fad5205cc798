/*
 * Makes a real top-level window sized by its client area and keeps the thread's messages flowing
 * for a given time.
 */
#include "window_support.h"

#include <SDL.h>

HWND CreateCaptionedWindow(const char* className, const char* title, int x, int y, int width, int height)
{
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer = {0, 0, width, height};
    // The rectangle grows outward, left and top below zero, so the outer size is taken from
    // differences.
    AdjustWindowRect(&outer, style, FALSE);
    return CreateWindowExA(0, className, title, style | WS_VISIBLE, x, y, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
}

void PumpMessages(int milliseconds)
{
    Uint32 end = SDL_GetTicks() + static_cast<Uint32>(milliseconds);
    MSG msg;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        SDL_Delay(5);
    }
}
