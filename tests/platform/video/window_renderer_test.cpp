// The renderer a window is shown through: SDL's software renderer where
// OpenGL would draw in software, SDL's default elsewhere, and SDL's own
// choice whenever a render driver is named.
#include "user_fixture.h"

#include "platform/video/sdl_window.h"

#include <SDL.h>

#include <string>

TEST(WindowRenderer, SoftwareRasterisersAreKnownByTheirGLName)
{
    struct Case {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"LLVMPIPE (LLVM 17.0.0, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"virgl (AMD Radeon Graphics)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.software, SoftwareGL(c.name)) << (c.name ? c.name : "(none)");
}

TEST(WindowRenderer, TheSoftwareRendererWhereTheXServerHasNoDirectRendering)
{
    struct Case {
        bool driverNamed;
        WindowGL gl;
        bool software;
    } cases[] = {
        {false, WindowGL::Indirect, true},  // Xvfb, a remote X server
        {false, WindowGL::Direct, false},   // a graphics card: SDL's default
        {false, WindowGL::Unknown, false},  // not X (Wayland, the dummy driver)
        {true, WindowGL::Indirect, false},  // SDL_RENDER_DRIVER set: SDL's choice
        {true, WindowGL::Direct, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.software, SoftwareRendererFor(c.driverNamed, c.gl))
            << "named " << c.driverNamed << ", gl " << (int)c.gl;
}

class WindowRendererMade : public UserTest {};

// Without X, nothing is known of the GL: the window gets SDL's default (the
// software one under the dummy driver) and shows frames through it.
TEST_F(WindowRendererMade, WithoutXTheWindowGetsSDLsDefault)
{
    RegisterTestClass();
    HWND window = CreateWindowExA(0, "TestWindow", "R", WS_POPUP | WS_VISIBLE, 0, 0, 32, 24, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = SdlWindowOf(window);
    if (!sdl)
        GTEST_SKIP() << "no video driver";
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
        GTEST_SKIP() << "a real X server";
    EXPECT_EQ(WindowGL::Unknown, WindowGLOf(sdl));
    SDL_Renderer* renderer = CreateWindowRenderer(sdl);
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(0, SDL_GetRendererInfo(renderer, &info));
    SDL_Renderer* plain = nullptr;
    SDL_DestroyRenderer(renderer);
    plain = SDL_CreateRenderer(sdl, -1, 0);
    ASSERT_NE(plain, nullptr);
    SDL_RendererInfo plainInfo;
    ASSERT_EQ(0, SDL_GetRendererInfo(plain, &plainInfo));
    EXPECT_STREQ(plainInfo.name, info.name);
    SDL_DestroyRenderer(plain);
}
