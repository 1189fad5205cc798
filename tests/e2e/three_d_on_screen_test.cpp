// A frame drawn through Direct3D shows in a real window under X (Xvfb in CI): the
// display starts in 3D on the window, the renderer draws a scene into the draw
// surface, the present puts it on the screen, and xwd reads it back.
#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/video/sdl_window.h"
#include "platform/system/win32.h"
#include "support/TempDir.h"
#include "window_support.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

const int kWidth = 160;
const int kHeight = 120;

// The scene: four coloured quarters, an opaque sprite and a half-transparent bar.
void DrawScene(D3DInterface* d3d, MemoryImage* sprite)
{
    d3d->FillRect(Rect(0, 0, 80, 60), Color(200, 40, 40), 0);
    d3d->FillRect(Rect(80, 0, 80, 60), Color(40, 200, 40), 0);
    d3d->FillRect(Rect(0, 60, 80, 60), Color(40, 40, 200), 0);
    d3d->FillRect(Rect(80, 60, 80, 60), Color(200, 200, 40), 0);
    d3d->Blt(sprite, 60, 40, Rect(0, 0, 40, 40), Color::White, 0, false);
    d3d->FillRect(Rect(0, 110, 160, 6), Color(255, 255, 255, 128), 0);
}

} // namespace

TEST(ThreeDOnScreen, AFrameDrawnThroughDirectThreeDShowsInTheWindow)
{
    const std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();

    WNDCLASSA c = {};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "ThreeDWindow";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND window = CreateCaptionedWindow("ThreeDWindow", "Lumo 3D", 60, 60, kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);

    LumoAppBase app;
    app.mWidth = kWidth;
    app.mHeight = kHeight;
    app.mHWnd = window;
    DDInterface* ddisplay = new DDInterface(&app);
    app.mDDInterface = ddisplay;
    ddisplay->mIs3D = true;
    ASSERT_EQ(0, ddisplay->Init(window, true)) << ddisplay->mErrorText;

    auto sprite = std::make_unique<MemoryImage>(&app);
    std::vector<uint32_t> bits(40 * 40);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            bits[(size_t)y * 40 + x] = (x / 10 + y / 10) % 2 ? 0xFFFFFFFF : 0xFF000000;
    sprite->SetBits(bits.data(), 40, 40, true);

    TempDir tmp;
    const std::string dump = tmp.Join("window.xwd");
    Screenshot shot;
    bool shown = false;
    for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
        DrawScene(ddisplay->mD3DInterface, sprite.get());
        ASSERT_TRUE(ddisplay->Redraw(nullptr)) << gD3DLastError;
        PumpMessages(50);
        if (!ShootWindow(display, sdl, dump, &shot))
            continue;
        shown = shot.width == kWidth && shot.height == kHeight && shot.rgb[(size_t)10 * kWidth + 10] == 0xC82828;
    }
    ASSERT_TRUE(shown) << "screenshot " << shot.width << "x" << shot.height;
    EXPECT_TRUE(ddisplay->mIs3D);
    auto at = [&](int x, int y) { return shot.rgb[(size_t)y * kWidth + x]; };
    EXPECT_EQ(0xC82828u, at(10, 10));
    EXPECT_EQ(0x28C828u, at(150, 10));
    EXPECT_EQ(0x2828C8u, at(10, 100));
    EXPECT_EQ(0xC8C828u, at(150, 100));
    EXPECT_EQ(0x000000u, at(60, 40)); // the sprite's first square
    EXPECT_EQ(0xFFFFFFu, at(70, 40));
    EXPECT_EQ(0xFFFFFFu, at(89, 70));
    EXPECT_EQ(0x9494E4u, at(10, 112)); // white at half alpha over the blue quarter

    sprite.reset();
    app.mDDInterface = nullptr;
    delete ddisplay;
    EXPECT_TRUE(DestroyWindow(window));
}
