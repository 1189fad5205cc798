// Presenting pixels in a window through an SDL renderer and a streaming texture.
#include "platform/sdl_window.h"
#include "platform/user_internal.h"

#include <algorithm>

SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr ? w->sdl : nullptr;
}

SDL_Rect FullScreenBounds()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (UserVideoAvailable() && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
        return bounds;
    int width, height;
    DesktopSize(&width, &height);
    return SDL_Rect{0, 0, width, height};
}

void SetWindowFullScreen(HWND window, bool fullScreen)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->fullScreen == fullScreen)
        return;
    w->fullScreen = fullScreen;
    if (w->sdl == nullptr)
        return;
    if (fullScreen) {
        // The place first, while SDL still takes it as the window's own.
        SDL_Rect desktop = FullScreenBounds();
        SDL_SetWindowBordered(w->sdl, SDL_FALSE);
        SDL_SetWindowPosition(w->sdl, desktop.x, desktop.y);
        SDL_SetWindowSize(w->sdl, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(w->sdl, 0);
    SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    POINT origin = ClientOrigin(*w);
    SDL_SetWindowPosition(w->sdl, origin.x, origin.y);
    SDL_SetWindowSize(w->sdl, std::max(w->clientWidth, 1), std::max(w->clientHeight, 1));
}

bool PresentWindowPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4)
        return false;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->sdl == nullptr)
        return false;
    if (w->renderer == nullptr) {
        w->renderer = SDL_CreateRenderer(w->sdl, -1, 0);
        if (w->renderer == nullptr)
            w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
        if (w->renderer == nullptr)
            return false;
    }
    if (w->texture == nullptr || w->textureWidth != width || w->textureHeight != height) {
        if (w->texture != nullptr)
            SDL_DestroyTexture(w->texture);
        w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                       height);
        if (w->texture == nullptr)
            return false;
        // The frame is opaque: copied, never blended over the cleared window.
        SDL_SetTextureBlendMode(w->texture, SDL_BLENDMODE_NONE);
        w->textureWidth = width;
        w->textureHeight = height;
        // Mouse events then arrive in these pixels' coordinates.
        SDL_RenderSetLogicalSize(w->renderer, width, height);
    }
    if (SDL_UpdateTexture(w->texture, nullptr, pixels, pitchBytes) != 0)
        return false;
    SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->renderer);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
    return true;
}
