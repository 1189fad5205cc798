// The full-screen main window: it covers the desktop by its own place and size,
// so that it covers the screen with or without a window manager, and it stays
// so while its display is made again.
#include "user_fixture.h"

#include "platform/video/ddraw.h"
#include "platform/video/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

struct Geometry {
    int x, y, width, height;
    bool fullScreen, bordered;
};

Geometry GeometryOf(HWND window)
{
    SDL_Window* sdl = SdlWindowOf(window);
    Geometry g = {-1, -1, -1, -1, false, false};
    if (!sdl)
        return g;
    SDL_GetWindowPosition(sdl, &g.x, &g.y);
    SDL_GetWindowSize(sdl, &g.width, &g.height);
    Uint32 flags = SDL_GetWindowFlags(sdl);
    g.fullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    g.bordered = (flags & SDL_WINDOW_BORDERLESS) == 0;
    return g;
}

class FullScreenWindow : public UserTest {
protected:
    SDL_Rect mDesktop = {0, 0, 0, 0};
    IDirectDraw* mDD = nullptr;

    void SetUp() override
    {
        UserTest::SetUp();
        DDrawTestReset();
        RegisterTestClass();
        void* out = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
        mDD = static_cast<IDirectDraw*>(out);
    }
    void TearDown() override
    {
        if (mDD)
            mDD->Release();
        DDrawTestReset();
        UserTest::TearDown();
    }
    // Once a window exists, SDL's video is up and the desktop is known.
    void ExpectCoversTheDesktop(HWND window, const char* when)
    {
        ASSERT_EQ(SDL_GetDisplayBounds(0, &mDesktop), 0) << SDL_GetError();
        Geometry g = GeometryOf(window);
        EXPECT_EQ(g.x, mDesktop.x) << when;
        EXPECT_EQ(g.y, mDesktop.y) << when;
        EXPECT_EQ(g.width, mDesktop.w) << when;
        EXPECT_EQ(g.height, mDesktop.h) << when;
    }
    // A present of a memory primary into the window as the display makes it.
    void PresentPrimary()
    {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* primary = nullptr;
        ASSERT_EQ(DD_OK, mDD->CreateSurface(&d, &primary, nullptr));
        HDC dc = nullptr;
        ASSERT_EQ(DD_OK, primary->GetDC(&dc));
        ASSERT_EQ(DD_OK, primary->ReleaseDC(dc)); // releasing the primary's DC presents it
        primary->Release();
    }
};

} // namespace

// The game's full-screen window (a topmost popup of the game's size at 0,0): its
// SDL window is the desktop's size at its origin, without a frame, also as its
// own windowed place: a window manager that drops the full-screen state, SDL
// remaking the window, or no window manager at all leave it covering the screen.
// The window manager's full-screen state is asked for once the first frame is
// shown (SDL waits for the answer), so the first frame is not kept waiting.
// The program still sees a client area of the game's size.
TEST_F(FullScreenWindow, CoversTheDesktopAsItsOwnPlace)
{
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "TestWindow", "Game", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(SdlWindowOf(w), nullptr);
    ExpectCoversTheDesktop(w, "made");
    EXPECT_FALSE(GeometryOf(w).fullScreen) << "asked for before a frame was shown";
    EXPECT_FALSE(GeometryOf(w).bordered);
    std::vector<uint32_t> frame(200 * 150, 0xFF336699);
    ASSERT_TRUE(PresentWindowPixels(w, frame.data(), 200, 150, 200 * 4));
    ExpectCoversTheDesktop(w, "the first frame shown");
    EXPECT_TRUE(GeometryOf(w).fullScreen);
    EXPECT_FALSE(GeometryOf(w).bordered);
    // Entering the state may have lost what the window showed: the next frame
    // goes whole, whatever part of it changed; the one after, its part.
    const SDL_Rect part = {10, 20, 30, 40};
    uint32_t colour = 0xFF102030;
    for (const SDL_Rect& uploaded : {SDL_Rect{0, 0, 200, 150}, part}) {
        colour += 0x00202020;
        for (int y = part.y; y < part.y + part.h; y++)
            std::fill(&frame[size_t(y) * 200 + part.x], &frame[size_t(y) * 200 + part.x + part.w], colour);
        ASSERT_TRUE(PresentWindowPixels(w, frame.data(), 200, 150, 200 * 4, &part));
        const SDL_Rect last = WindowPresentStatsOf(w).lastUpload;
        EXPECT_TRUE(last.x == uploaded.x && last.y == uploaded.y && last.w == uploaded.w && last.h == uploaded.h)
            << last.x << "," << last.y << " " << last.w << "x" << last.h;
    }

    SDL_SetWindowFullscreen(SdlWindowOf(w), 0);
    ExpectCoversTheDesktop(w, "out of the full-screen state");

    RECT client;
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
}

// Remaking the display of a window takes the cooperative level back to normal
// and then exclusive again: the window never leaves full screen in between. It
// leaves full screen when a display presents into it as a window, and is then
// back at its own place with its frame.
TEST_F(FullScreenWindow, StaysFullScreenWhileItsDisplayIsMadeAgain)
{
    HWND w = MakeWindow();
    ShowWindow(w, SW_SHOW);
    Geometry framed = GeometryOf(w);
    ASSERT_TRUE(framed.bordered);
    ASSERT_FALSE(framed.fullScreen);

    ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    ExpectCoversTheDesktop(w, "exclusive");
    EXPECT_TRUE(GeometryOf(w).fullScreen);
    for (int again = 0; again < 2; again++) {
        ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(w, DDSCL_NORMAL));
        EXPECT_TRUE(GeometryOf(w).fullScreen) << "normal " << again;
        ExpectCoversTheDesktop(w, "normal");
        ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
        EXPECT_TRUE(GeometryOf(w).fullScreen) << "exclusive " << again;
    }

    // Another DirectDraw object that only asks for the normal level (the 3D test
    // does) leaves the window alone.
    void* other = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &other, IID_IDirectDraw7, nullptr));
    ASSERT_EQ(DD_OK, static_cast<IDirectDraw*>(other)->SetCooperativeLevel(w, DDSCL_NORMAL));
    static_cast<IDirectDraw*>(other)->Release();
    EXPECT_TRUE(GeometryOf(w).fullScreen);

    ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(w, DDSCL_NORMAL));
    PresentPrimary();
    Geometry back = GeometryOf(w);
    EXPECT_FALSE(back.fullScreen);
    EXPECT_TRUE(back.bordered);
    EXPECT_EQ(back.x, framed.x);
    EXPECT_EQ(back.y, framed.y);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
}
