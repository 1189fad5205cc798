// A real window under X (Xvfb in CI): a known colour drawn through the window
// stand-in must be what the X server shows, read back with xwd.
#include "platform/video/sdl_window.h"
#include "platform/system/win32.h"
#include "support/TempDir.h"
#include "window_support.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace

TEST(WindowOnScreen, KnownColourShowsInTheWindow)
{
    std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();

    WNDCLASSA c = {};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = PaintingProc;
    c.lpszClassName = "MainWindow";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND window = CreateCaptionedWindow("MainWindow", "Lumo \xCE\xEA\xED\xEE", 40, 40, kWidth, kHeight);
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
        PumpMessages(50);
        if (!ShootWindow(display, sdl, dump, &shot))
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
