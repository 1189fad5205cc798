// A real window under X (Xvfb in CI) shown through SDL's software renderer:
// a present of a changed part sends that part alone to the X server, and the
// screen then shows exactly what the window holds, also once another window
// passed over it and after a switch to full screen and back.
#include "platform/video/sdl_window.h"
#include "platform/system/win32.h"
#include "window_support.h"
#include "x_desktop.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 200, kH = 150;

class PartialPresentOnScreen : public ::testing::Test {
protected:
    std::string mDisplay;
    HWND mWindow = nullptr;
    SDL_Window* mSdl = nullptr;
    std::vector<uint32_t> mFrame = std::vector<uint32_t>((size_t)kW * kH);
    uint32_t mSeed = 5;

    void SetUp() override
    {
        mDisplay = UseXDisplay();
        if (mDisplay.empty())
            GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "X display " << mDisplay << " not reachable: " << SDL_GetError();
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "PartsWindow";
        RegisterClassA(&c);
        mWindow = CreateCaptionedWindow("PartsWindow", "Parts", 60, 50, kW, kH);
        ASSERT_NE(mWindow, nullptr);
        mSdl = SdlWindowOf(mWindow);
        ASSERT_NE(mSdl, nullptr);
        for (uint32_t& p : mFrame)
            p = Next();
    }
    void TearDown() override
    {
        if (mWindow != nullptr)
            DestroyWindow(mWindow);
    }

    uint32_t Next()
    {
        mSeed = mSeed * 1664525u + 1013904223u;
        return 0xFF000000u | (mSeed >> 8);
    }
    // A part of the frame drawn anew with colours it did not have.
    void Change(const SDL_Rect& part)
    {
        for (int y = part.y; y < part.y + part.h; y++)
            for (int x = part.x; x < part.x + part.w; x++)
                mFrame[(size_t)y * kW + x] = Next() ^ 0x00808080u;
    }
    bool Present(const SDL_Rect* changed)
    {
        return PresentWindowPixels(mWindow, mFrame.data(), kW, kH, kW * 4, changed);
    }

    // Empty when the screen shows the window's pixels where the window lies,
    // else what differs.
    std::string ScreenDifference()
    {
        std::vector<uint32_t> held;
        int w = 0, h = 0;
        if (!ReadWindowPixels(mWindow, &held, &w, &h))
            return "the window's pixels not read";
        XDesktop desktop(mDisplay);
        XWindowPlace place;
        int sw = 0, sh = 0;
        std::vector<unsigned int> screen;
        if (!desktop.PlaceOf(X11WindowId(mSdl), &place) || !desktop.GrabScreen(&sw, &sh, &screen))
            return "the screen not read";
        if (place.width != w || place.height != h)
            return "the window is " + std::to_string(place.width) + "x" + std::to_string(place.height) +
                   " on the screen, its pixels " + std::to_string(w) + "x" + std::to_string(h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int sx = place.x + x, sy = place.y + y;
                if (sx < 0 || sy < 0 || sx >= sw || sy >= sh)
                    continue;
                const uint32_t want = held[(size_t)y * w + x] & 0xFFFFFF;
                const uint32_t got = screen[(size_t)sy * sw + sx] & 0xFFFFFF;
                if (got != want) {
                    std::ostringstream text;
                    text << "window pixel " << x << "," << y << ": the screen shows " << std::hex << got
                         << ", the window holds " << want;
                    return text.str();
                }
            }
        return "";
    }
    // The window's pixels, unscaled, are the frame.
    bool HoldsTheFrame()
    {
        std::vector<uint32_t> held;
        int w = 0, h = 0;
        if (!ReadWindowPixels(mWindow, &held, &w, &h) || w != kW || h != kH)
            return false;
        for (size_t i = 0; i < held.size(); i++)
            if ((held[i] & 0xFFFFFF) != (mFrame[i] & 0xFFFFFF))
                return false;
        return true;
    }
    // Presents a changed part each round until the screen shows the window's
    // pixels (at most about two seconds: the X server maps, exposes and
    // resizes when it gets to it); what still differs then.
    std::string SettleWithParts(const SDL_Rect& part, bool* sentWhole)
    {
        std::string difference = "not presented";
        for (int round = 0; round < 40; round++) {
            PumpMessages(50);
            Change(part);
            if (!Present(&part))
                return "the present failed";
            int w = 0, h = 0;
            SDL_GetWindowSize(mSdl, &w, &h);
            const std::vector<SDL_Rect> sent = WindowPresentStatsOf(mWindow).lastSent;
            if (sent.size() == 1 && sent[0].w >= w && sent[0].h >= h)
                *sentWhole = true;
            difference = ScreenDifference();
            if (difference.empty())
                return "";
        }
        return difference;
    }
};

int Area(const std::vector<SDL_Rect>& rects)
{
    int area = 0;
    for (const SDL_Rect& r : rects)
        area += r.w * r.h;
    return area;
}

} // namespace

TEST_F(PartialPresentOnScreen, PartsAloneGoToTheServerAndTheScreenShowsTheWholeFrame)
{
    bool sentWhole = false;
    ASSERT_TRUE(Present(nullptr));
    ASSERT_EQ("", SettleWithParts(SDL_Rect{0, 0, 1, 1}, &sentWhole)) << "the first frame";
    ASSERT_TRUE(HoldsTheFrame());

    // Changes in a window at rest: each goes alone, and the screen shows the frame.
    const SDL_Rect parts[] = {{40, 30, 64, 18}, {0, 0, 1, 1}, {kW - 7, kH - 5, 7, 5}, {120, 0, 3, kH}};
    for (const SDL_Rect& part : parts) {
        Change(part);
        ASSERT_TRUE(Present(&part));
        const std::vector<SDL_Rect> sent = WindowPresentStatsOf(mWindow).lastSent;
        ASSERT_EQ(1u, sent.size());
        EXPECT_TRUE(sent[0].x == part.x && sent[0].y == part.y && sent[0].w == part.w && sent[0].h == part.h)
            << "sent " << sent[0].x << "," << sent[0].y << " " << sent[0].w << "x" << sent[0].h;
        EXPECT_TRUE(HoldsTheFrame());
        EXPECT_EQ("", ScreenDifference()) << "after " << part.w << "x" << part.h;
    }

    // Another window passes over most of ours: the X server keeps nothing of
    // what lay under it, and the next presents bring all of it back.
    XWindowPlace place;
    {
        XDesktop desktop(mDisplay);
        ASSERT_TRUE(desktop.PlaceOf(X11WindowId(mSdl), &place));
        ASSERT_TRUE(desktop.ShowWindowBriefly(place.x + 10, place.y + 10, kW - 20, kH - 20, 0xFFFFFF, 2000));
    }
    sentWhole = false;
    EXPECT_EQ("", SettleWithParts(SDL_Rect{5, 5, 4, 4}, &sentWhole)) << "after a window passed over";
    EXPECT_TRUE(sentWhole) << "the uncovered window was not sent whole";
    EXPECT_TRUE(HoldsTheFrame());

    // Full screen, the frame scaled to the desktop: a part alone goes, and
    // the screen shows what the window holds.
    SetWindowFullScreen(mWindow, true);
    sentWhole = false;
    EXPECT_EQ("", SettleWithParts(SDL_Rect{150, 100, 10, 10}, &sentWhole)) << "full screen";
    int fw = 0, fh = 0;
    SDL_GetWindowSize(mSdl, &fw, &fh);
    const SDL_Rect glow = {60, 20, 40, 12};
    Change(glow);
    ASSERT_TRUE(Present(&glow));
    const int sent = Area(WindowPresentStatsOf(mWindow).lastSent);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, fw * fh / 10) << "a 40x12 part sent " << sent << " of the " << fw << "x" << fh << " window's pixels";
    EXPECT_EQ("", ScreenDifference()) << "full screen, after a part";

    // And back in its window.
    SetWindowFullScreen(mWindow, false);
    sentWhole = false;
    EXPECT_EQ("", SettleWithParts(SDL_Rect{20, 120, 6, 6}, &sentWhole)) << "back in a window";
    EXPECT_TRUE(HoldsTheFrame());
}
