// Presenting pixels in a window through an SDL renderer and a streaming texture.
#include "platform/sdl_window.h"
#include "platform/user_internal.h"

SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr ? w->sdl : nullptr;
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
