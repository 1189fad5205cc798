// Presenting pixels in a window through an SDL renderer and a streaming texture.
#include "platform/video/sdl_window.h"
#include "platform/user/user_internal.h"
#include "platform/system/clock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cstdint>
#include <numeric>
#include <vector>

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
    w->fullScreenStatePending = false;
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
    SDL_SetWindowFullscreen(w->sdl, 0);
    SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    POINT origin = ClientOrigin(*w);
    SDL_SetWindowPosition(w->sdl, origin.x, origin.y);
    SDL_SetWindowSize(w->sdl, std::max(w->clientWidth, 1), std::max(w->clientHeight, 1));
}

bool SoftwareGL(const char* glRenderer)
{
    if (glRenderer == nullptr)
        return false;
    std::string name = glRenderer;
    for (char& c : name)
        c = (char)std::tolower((unsigned char)c);
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (name.find(software) != std::string::npos)
            return true;
    return false;
}

bool SoftwareRendererFor(bool driverNamed, WindowGL gl)
{
    return !driverNamed && gl == WindowGL::Indirect;
}

namespace {

bool gRedrawsWholeWindow = false; // test hook

SDL_Renderer* SoftwareRenderer(SDL_Window* window)
{
    // Its window surface in the window system's own memory, not a texture of
    // another renderer (an environment setting still rules).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The GL's own name for itself, asked in the OpenGL renderer's context.
const char* GLRendererName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
        return nullptr;
    typedef const unsigned char* (*GetString)(unsigned int);
    GetString getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    return getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

} // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window)
{
    const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (SoftwareRendererFor(named, WindowGLOf(window)))
        if (SDL_Renderer* renderer = SoftwareRenderer(window))
            return renderer;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && !named && SoftwareGL(GLRendererName(renderer))) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer != nullptr ? renderer : SoftwareRenderer(window);
}

void SetRendererRedrawsWholeWindow(bool redraws)
{
    gRedrawsWholeWindow = redraws;
}

namespace {

// The software renderer draws into the window's own surface, which keeps
// what it showed from one present to the next; other renderers may not.
bool KeepsWhatItShowed(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return !gRedrawsWholeWindow && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Slow motion: a present whose every pixel is at most this many levels of a
// colour channel from what the window shows (a glow brightening). Where each
// present redraws the whole window, such presents come at most once in the
// interval; what they held back goes with the next present.
constexpr int kSlightStep = 12;
constexpr uint64_t kSlowIntervalMs = 100;

const uint32_t* RowOf(const uint32_t* pixels, int pitchBytes, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + (size_t)y * pitchBytes) + x;
}

// The largest step of a colour channel between the part of the pixels and
// what the window was last handed there: 0 when they are the same. Stops at
// the first step past limit.
int LargestStep(const UserWindow& w, const uint32_t* pixels, int pitchBytes, const SDL_Rect& part, int limit)
{
    int largest = 0;
    for (int y = part.y; y < part.y + part.h; y++) {
        const uint32_t* row = RowOf(pixels, pitchBytes, part.x, y);
        const uint32_t* shown = &w.shown[(size_t)y * w.textureWidth + part.x];
        if (std::memcmp(row, shown, (size_t)part.w * 4) == 0)
            continue;
        for (int x = 0; x < part.w; x++) {
            const uint32_t a = row[x], b = shown[x];
            if (((a ^ b) & 0xFFFFFF) == 0)
                continue;
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
            if (largest > limit)
                return largest;
        }
    }
    return largest;
}

void KeepShown(UserWindow* w, const uint32_t* pixels, int pitchBytes, const SDL_Rect& part)
{
    for (int y = part.y; y < part.y + part.h; y++)
        std::memcpy(&w->shown[(size_t)y * w->textureWidth + part.x], RowOf(pixels, pitchBytes, part.x, y),
                    (size_t)part.w * 4);
}

// The window shows the frame pixel for pixel (no scaling), so a part copied
// alone lands exactly where the whole frame would put it.
bool Unscaled(SDL_Renderer* renderer, int width, int height)
{
    SDL_Rect view;
    SDL_RenderGetViewport(renderer, &view);
    int outWidth = 0, outHeight = 0;
    return view.w == width && view.h == height &&
           SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight) == 0 && outWidth == width && outHeight == height;
}

// With the frame scaled to fill the whole output at a ratio whose 16.16
// sampling step is exact, a part of it widened to whole tiles (frame pixels
// that scale to a whole number of window pixels) lands in the window on the
// same pixels, sampled from the same frame pixels, as when the whole frame is
// copied. False when the window is not such a case; src and dst then stay.
bool ScaledTiles(SDL_Renderer* renderer, int width, int height, const SDL_Rect& part, SDL_Rect* src, SDL_Rect* dst)
{
    int outWidth = 0, outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight) != 0 || outWidth <= 0 || outHeight <= 0)
        return false;
    if ((int64_t)outWidth * height != (int64_t)outHeight * width)
        return false; // bars round the frame: its place is SDL's own rounding
    if (((int64_t)width << 16) % outWidth != 0 || ((int64_t)height << 16) % outHeight != 0)
        return false;
    const int gx = std::gcd(width, outWidth), gy = std::gcd(height, outHeight);
    const int tileW = width / gx, tileH = height / gy;
    const int left = part.x / tileW, top = part.y / tileH;
    const int right = (part.x + part.w + tileW - 1) / tileW, bottom = (part.y + part.h + tileH - 1) / tileH;
    *src = SDL_Rect{left * tileW, top * tileH, (right - left) * tileW, (bottom - top) * tileH};
    const int outTileW = outWidth / gx, outTileH = outHeight / gy;
    *dst = SDL_Rect{left * outTileW, top * outTileH, (right - left) * outTileW, (bottom - top) * outTileH};
    return true;
}

} // namespace

bool PresentWindowPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes,
                         const SDL_Rect* changed, int count)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4)
        return false;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->sdl == nullptr)
        return false;
    if (w->renderer == nullptr) {
        w->renderer = CreateWindowRenderer(w->sdl);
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
        w->presentAll = true;
    }
    const SDL_Rect whole = {0, 0, width, height};
    const uint64_t now = ClockNowMs();
    std::vector<SDL_Rect> uploads;
    if (w->presentAll || changed == nullptr || w->shown.size() != (size_t)width * height) {
        uploads.push_back(whole);
        w->shown.resize((size_t)width * height);
        w->held.clear();
    } else {
        // The parts said changed, and those held back before; of them the
        // ones whose pixels differ from what the window was handed.
        std::vector<SDL_Rect> parts;
        for (int i = 0; i < count; i++) {
            SDL_Rect part;
            if (SDL_IntersectRect(&changed[i], &whole, &part))
                parts.push_back(part);
        }
        parts.insert(parts.end(), w->held.begin(), w->held.end());
        w->held.clear();
        // Slow motion is told apart only where it is held back.
        const bool holdSlow = !KeepsWhatItShowed(w->renderer) && now - w->lastPresentMs < kSlowIntervalMs;
        int largest = 0;
        for (const SDL_Rect& part : parts) {
            const int step = LargestStep(*w, pixels, pitchBytes, part, holdSlow && largest <= kSlightStep ? kSlightStep : 0);
            if (step > 0)
                uploads.push_back(part);
            largest = std::max(largest, step);
        }
        if (uploads.empty())
            return true; // nothing changed: the window shows these pixels already
        if (holdSlow && largest <= kSlightStep) {
            w->held = uploads;
            return true;
        }
    }
    for (const SDL_Rect& upload : uploads)
        KeepShown(w, pixels, pitchBytes, upload);
    SDL_Rect all = uploads[0];
    for (const SDL_Rect& upload : uploads) {
        const uint8_t* first = reinterpret_cast<const uint8_t*>(pixels) + (size_t)upload.y * pitchBytes +
                               (size_t)upload.x * 4;
        if (SDL_UpdateTexture(w->texture, &upload, first, pitchBytes) != 0) {
            w->presentAll = true;
            return false;
        }
        SDL_UnionRect(&all, &upload, &all);
    }
    const bool lost = w->presentAll;
    const bool kept = KeepsWhatItShowed(w->renderer);
    w->presentAll = false;
    w->lastUpload = all;
    w->presents++;
    w->lastPresentMs = now;
    SDL_Rect src, dst;
    const bool unscaled = Unscaled(w->renderer, width, height);
    bool copied = !lost && kept && !SDL_RectEquals(&all, &whole);
    for (size_t i = 0; copied && i < uploads.size(); i++)
        copied = unscaled || ScaledTiles(w->renderer, width, height, uploads[i], &src, &dst);
    // The window pixels that changed, where only they go to the window system.
    std::vector<SDL_Rect> sent;
    if (copied && unscaled) {
        // The rest of the window still shows the last frame: only the parts
        // that changed are copied again.
        for (const SDL_Rect& upload : uploads)
            SDL_RenderCopy(w->renderer, w->texture, &upload, &upload);
        sent = uploads;
    } else if (copied) {
        // The same, scaled: placed in window pixels, outside the logical size.
        SDL_RenderSetLogicalSize(w->renderer, 0, 0);
        for (const SDL_Rect& upload : uploads) {
            ScaledTiles(w->renderer, width, height, upload, &src, &dst);
            SDL_RenderCopy(w->renderer, w->texture, &src, &dst);
            sent.push_back(dst);
        }
        SDL_RenderSetLogicalSize(w->renderer, width, height);
    } else {
        // The frame is copied opaque over the same place each time: the bars
        // round it stay black where the window keeps what it showed.
        if (lost || !kept) {
            SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
            SDL_RenderClear(w->renderer);
        }
        SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    }
    // The software renderer draws into the window's surface: its present
    // would send the whole of it; only the parts drawn go instead.
    if (!sent.empty()) {
        SDL_RenderFlush(w->renderer);
        if (SDL_UpdateWindowSurfaceRects(w->sdl, sent.data(), (int)sent.size()) != 0) {
            w->presentAll = true;
            return false;
        }
    } else {
        SDL_RenderPresent(w->renderer);
        int outWidth = 0, outHeight = 0;
        SDL_GetRendererOutputSize(w->renderer, &outWidth, &outHeight);
        sent.push_back(SDL_Rect{0, 0, outWidth, outHeight});
    }
    w->lastSent = sent;
    if (w->fullScreenStatePending) {
        w->fullScreenStatePending = false;
        SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        w->presentAll = true;
    }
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
        stats.lastSent = w->lastSent;
    }
    return stats;
}

bool ReadWindowPixels(HWND window, std::vector<uint32_t>* out, int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    UserWindow* w = FindWindowRecord(window);
    if (w == nullptr || w->renderer == nullptr || SDL_GetRendererOutputSize(w->renderer, width, height) != 0)
        return false;
    out->resize((size_t)*width * *height); // every pixel is read over
    SDL_RenderSetLogicalSize(w->renderer, 0, 0);
    const int read = SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out->data(), *width * 4);
    SDL_RenderSetLogicalSize(w->renderer, w->textureWidth, w->textureHeight);
    return read == 0;
}
