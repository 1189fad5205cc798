// Presenting pixels in a window through an SDL renderer and a streaming texture.
#include "platform/sdl_window.h"
#include "platform/user_internal.h"

#include <algorithm>
#include <cstring>

SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    return w != nullptr ? w->sdl : nullptr;
}

// Uses the first display's bounds, which need not start at 0,0. Without video, or when SDL reports
// an empty display, the desktop size at the origin stands in.
SDL_Rect FullScreenBounds()
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (UserVideoAvailable() && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
        return bounds;
    int width, height;
    DesktopSize(&width, &height);
    return SDL_Rect{0, 0, width, height};
}

// The record changes even when there is no SDL window. Asking for the state the window already has
// does nothing, so it is not moved or resized again.
void SetWindowFullScreen(HWND window, bool fullScreen)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->fullScreen == fullScreen)
        return;
    w->fullScreen = fullScreen;
    // The next present must draw even if its pixels equal the last ones, since the window around
    // them has changed.
    w->presentAll = true;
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
    // Full screen is left first, so that the border, place and size that follow apply to the
    // ordinary window.
    SDL_SetWindowFullscreen(w->sdl, 0);
    // WS_CAPTION is made of two bits, and both must be set: a window with only a thin border has
    // no title bar.
    SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    POINT origin = ClientOrigin(*w);
    SDL_SetWindowPosition(w->sdl, origin.x, origin.y);
    // SDL refuses a size of zero, which an empty client area would give.
    SDL_SetWindowSize(w->sdl, std::max(w->clientWidth, 1), std::max(w->clientHeight, 1));
}

namespace {

// Steps in bytes because rows may be padded: with 100 pixels and a pitch of 512, row 2 starts at
// pixel 256, not 200.
const uint32_t* RowOf(const uint32_t* pixels, int pitchBytes, int y)
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + (size_t)y * pitchBytes);
}

// The smallest rectangle holding every pixel that differs from the shown ones;
// false when none does.
bool ChangedRect(const std::vector<uint32_t>& shown, const uint32_t* pixels, int width, int height, int pitchBytes,
                 SDL_Rect* changed)
{
    if (shown.size() != (size_t)width * height)
        return true; // *changed stays the whole frame
    // left and right start crossed over, so the first changed row sets both. right is one past the
    // last changed pixel, while bottom is the last changed row itself. In a frame 8 wide, changes
    // at (2,1) and (5,3) give left 2, right 6, top 1, bottom 3, and so a rectangle at 2,1 of 4 by
    // 3.
    int top = -1, bottom = -1, left = width, right = 0;
    for (int y = 0; y < height; y++) {
        const uint32_t* now = RowOf(pixels, pitchBytes, y);
        const uint32_t* was = &shown[(size_t)y * width];
        if (std::memcmp(now, was, (size_t)width * 4) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int l = 0, r = width;
        // Neither scan needs a bound: the row compare above has shown that at least one pixel
        // differs, and both stop there at the latest.
        while (now[l] == was[l])
            l++;
        while (now[r - 1] == was[r - 1])
            r--;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top < 0)
        return false;
    *changed = SDL_Rect{left, top, right - left, bottom - top + 1};
    return true;
}

} // namespace

// Keeps a copy of the last uploaded frame in the window's record and sends only the rectangle that
// differs from it. The renderer and texture are made on first use and kept between calls.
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
        // The field takes the result of the new creation at once, so after a failure it is null
        // and the next call tries again.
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
        // A new texture holds nothing usable, and the size check in ChangedRect would not notice
        // 200x100 turning into 100x200, as both have 20000 pixels.
        w->presentAll = true;
    }
    SDL_Rect changed = {0, 0, width, height};
    if (!w->presentAll && !ChangedRect(w->shown, pixels, width, height, pitchBytes, &changed))
        return true; // the window shows these pixels already
    // SDL expects the address of the rectangle's first pixel, with the pitch of the full rows. A
    // rectangle at 2,1 with a pitch of 32 starts 40 bytes in.
    const uint8_t* first = reinterpret_cast<const uint8_t*>(pixels) + (size_t)changed.y * pitchBytes +
                           (size_t)changed.x * 4;
    if (SDL_UpdateTexture(w->texture, &changed, first, pitchBytes) != 0) {
        // What the texture holds is now uncertain, so the next call uploads the whole frame
        // instead of comparing.
        w->presentAll = true;
        return false;
    }
    // The copy changes only after a successful upload, so that it keeps matching the texture. When
    // its size changes, the rectangle is the whole frame and every pixel is written.
    w->shown.resize((size_t)width * height);
    for (int y = changed.y; y < changed.y + changed.h; y++)
        std::memcpy(&w->shown[(size_t)y * width + changed.x], RowOf(pixels, pitchBytes, y) + changed.x,
                    (size_t)changed.w * 4);
    w->presentAll = false;
    w->lastUpload = changed;
    w->presents++;
    // The whole picture is drawn even for a small change, because SDL does not keep the back
    // buffer's contents after a present. The clear also blackens the bars beside the picture.
    SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->renderer);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
    return true;
}

WindowPresentStats WindowPresentStatsOf(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    WindowPresentStats stats;
    if (w != nullptr) {
        stats.presents = w->presents;
        stats.lastUpload = w->lastUpload;
    }
    return stats;
}

// Gives the renderer's output at its real size, scaling and bars included, not the pixels last
// passed in.
bool ReadWindowPixels(HWND window, std::vector<uint32_t>* out, int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->renderer == nullptr || SDL_GetRendererOutputSize(w->renderer, width, height) != 0)
        return false;
    out->assign((size_t)*width * *height, 0);
    // With a logical size set, SDL would read only the picture's viewport; it is lifted for the
    // read and put back afterwards, so that mouse coordinates and scaling stay right.
    SDL_RenderSetLogicalSize(w->renderer, 0, 0);
    const int read = SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out->data(), *width * 4);
    SDL_RenderSetLogicalSize(w->renderer, w->textureWidth, w->textureHeight);
    return read == 0;
}
