// A real window under X (Xvfb in CI): a known colour drawn through the window
// stand-in must be what the X server shows, read back with xwd.
#include "platform/sdl_window.h"
#include "platform/win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

unsigned long X11WindowId(SDL_Window* window);

namespace {

const int kWidth = 160;
const int kHeight = 120;
const uint32_t kColour = 0xFF3C78B4u;  // r 0x3C, g 0x78, b 0xB4

std::vector<uint32_t> gPixels(kWidth* kHeight, kColour);
int gPaints = 0;

LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        if (PresentWindowPixels(window, gPixels.data(), kWidth, kHeight, kWidth * 4))
            ++gPaints;
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump(int milliseconds)
{
    Uint32 end = SDL_GetTicks() + static_cast<Uint32>(milliseconds);
    MSG msg;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        SDL_Delay(5);
    }
}

bool RunXwd(const std::string& display, unsigned long windowId, const std::string& out)
{
    std::string id = std::to_string(windowId);
    std::vector<std::string> args = {"xwd", "-silent", "-display", display, "-id", id, "-out", out};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
};

uint32_t Big32(const std::string& data, size_t offset)
{
    return (uint32_t(uint8_t(data[offset])) << 24) | (uint32_t(uint8_t(data[offset + 1])) << 16) |
           (uint32_t(uint8_t(data[offset + 2])) << 8) | uint32_t(uint8_t(data[offset + 3]));
}

int Shift(uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Reads an XWD dump of a true-colour window with 32 bits per pixel.
bool ParseXwd(const std::string& data, Screenshot* shot)
{
    if (data.size() < 100)
        return false;
    uint32_t headerSize = Big32(data, 0);
    uint32_t format = Big32(data, 8);
    shot->width = static_cast<int>(Big32(data, 16));
    shot->height = static_cast<int>(Big32(data, 20));
    uint32_t byteOrder = Big32(data, 28);
    uint32_t bitsPerPixel = Big32(data, 44);
    uint32_t bytesPerLine = Big32(data, 48);
    uint32_t masks[3] = {Big32(data, 56), Big32(data, 60), Big32(data, 64)};
    uint32_t colours = Big32(data, 76);
    size_t pixelsAt = headerSize + size_t(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 || shot->width <= 0 || shot->height <= 0 ||
        pixelsAt + size_t(bytesPerLine) * shot->height > data.size())
        return false;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            size_t at = pixelsAt + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t b0 = uint8_t(data[at]), b1 = uint8_t(data[at + 1]), b2 = uint8_t(data[at + 2]),
                     b3 = uint8_t(data[at + 3]);
            uint32_t v = byteOrder == 0 ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b3 | b2 << 8 | b1 << 16 | b0 << 24);
            uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                uint32_t channel = (v & masks[c]) >> Shift(masks[c]);
                rgb = (rgb << 8) | (channel & 0xFF);
            }
            shot->rgb.push_back(rgb);
        }
    }
    return true;
}

}  // namespace

TEST(WindowOnScreen, KnownColourShowsInTheWindow)
{
    std::string display;
    if (const char* d = std::getenv("DISPLAY"); d != nullptr && d[0] != 0)
        display = d;
    else if (const char* x = std::getenv("LUMO_XVFB_DISPLAY"); x != nullptr && x[0] != 0)
        display = x;
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();

    WNDCLASSA c = {};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = PaintingProc;
    c.lpszClassName = "MainWindow";
    ASSERT_NE(RegisterClassA(&c), 0);
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer = {0, 0, kWidth, kHeight};
    AdjustWindowRect(&outer, style, FALSE);
    HWND window = CreateWindowExA(0, "MainWindow", "Lumo \xCE\xEA\xED\xEE", style | WS_VISIBLE, 40, 40,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);
    ASSERT_NE(X11WindowId(sdl), 0u);

    TempDir tmp;
    std::string dump = tmp.Join("window.xwd");
    Screenshot shot;
    bool matched = false;
    // The window is mapped and exposed asynchronously: give the server a moment.
    for (int attempt = 0; attempt < 40 && !matched; ++attempt) {
        InvalidateRect(window, nullptr, FALSE);
        Pump(50);
        shot = Screenshot();
        // Asked each time: making the renderer may give the window a new X window.
        unsigned long xid = X11WindowId(sdl);
        if (xid == 0 || !RunXwd(display, xid, dump) || !ParseXwd(TempDir::ReadFile(dump), &shot))
            continue;
        matched = shot.width == kWidth && shot.height == kHeight &&
                  shot.rgb[size_t(kHeight / 2) * kWidth + kWidth / 2] == (kColour & 0xFFFFFF);
    }
    ASSERT_GT(gPaints, 0) << "the window was never painted";
    ASSERT_TRUE(matched) << "screenshot " << shot.width << "x" << shot.height;
    // Every pixel of the client area shows the colour.
    size_t wrong = 0;
    for (uint32_t p : shot.rgb)
        if (p != (kColour & 0xFFFFFF))
            ++wrong;
    EXPECT_EQ(wrong, 0u);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    EXPECT_TRUE(DestroyWindow(window));
}
