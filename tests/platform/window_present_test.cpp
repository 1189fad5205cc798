// Presenting frames in a window: only the rectangle the caller says changed is
// uploaded, a frame said unchanged is not presented, and what the window
// shows (read back from its renderer) is the whole last frame after any run
// of changes.
#include "user_fixture.h"

#include "platform/sdl_window.h"

#include <SDL.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 96, kH = 64;
constexpr int kPitch = kW + 5; // rows padded, in pixels

class WindowPresent : public UserTest {
protected:
    HWND mWindow = nullptr;
    std::vector<uint32_t> mFrame = std::vector<uint32_t>((size_t)kPitch * kH, 0);

    void SetUp() override
    {
        UserTest::SetUp();
        RegisterTestClass();
        mWindow = CreateWindowExA(0, "TestWindow", "Frames", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        if (!SdlWindowOf(mWindow))
            GTEST_SKIP() << "no video driver";
        uint32_t seed = 7;
        for (uint32_t& p : mFrame) {
            seed = seed * 1664525u + 1013904223u;
            p = 0xFF000000u | (seed >> 8);
        }
    }

    void Fill(int x, int y, int w, int h, uint32_t color)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                mFrame[(size_t)j * kPitch + i] = color;
    }

    bool Present(const SDL_Rect* changed = nullptr)
    {
        return PresentWindowPixels(mWindow, mFrame.data(), kW, kH, kPitch * 4, changed);
    }

    // Empty when the window shows the frame, else the first pixel that differs.
    std::string ShownDifference()
    {
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        if (!ReadWindowPixels(mWindow, &shown, &w, &h))
            return "no pixels read back";
        if (w != kW || h != kH)
            return "read back " + std::to_string(w) + "x" + std::to_string(h);
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const uint32_t got = shown[(size_t)y * kW + x] & 0xFFFFFF;
                const uint32_t want = mFrame[(size_t)y * kPitch + x] & 0xFFFFFF;
                if (got != want) {
                    std::ostringstream text;
                    text << "pixel " << x << "," << y << " shows " << std::hex << got << ", the frame has " << want;
                    return text.str();
                }
            }
        return "";
    }
};

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Text(const SDL_Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

} // namespace

TEST_F(WindowPresent, OnlyTheChangedRectangleIsUploadedAndTheWindowShowsTheWholeFrame)
{
    const SDL_Rect none = {0, 0, 0, 0};
    // The first present takes the whole frame, whatever it is told.
    ASSERT_TRUE(Present(&none));
    EXPECT_EQ(1, WindowPresentStatsOf(mWindow).presents);
    EXPECT_TRUE(SameRect(SDL_Rect{0, 0, kW, kH}, WindowPresentStatsOf(mWindow).lastUpload));
    EXPECT_EQ("", ShownDifference());

    ASSERT_TRUE(Present(&none));
    EXPECT_EQ(1, WindowPresentStatsOf(mWindow).presents) << "a frame said unchanged is presented";

    // Each step changes the frame in a known rectangle, with colours that
    // differ from what lay there on the rectangle's every edge.
    struct Step {
        const char* name;
        std::function<void()> change;
        SDL_Rect changed;
    } steps[] = {
        {"a widget appears", [&] { Fill(10, 8, 20, 12, 0xFF102030); }, {10, 8, 20, 12}},
        {"it moves right and down", [&] { Fill(10, 8, 20, 12, 0xFF405060); Fill(14, 11, 20, 12, 0xFF102030); },
         {10, 8, 24, 15}},
        {"it disappears", [&] { Fill(14, 11, 20, 12, 0xFF405060); }, {14, 11, 20, 12}},
        {"the cursor at the top left corner", [&] { Fill(0, 0, 3, 3, 0xFFFFFFFF); }, {0, 0, 3, 3}},
        {"the cursor moved to the bottom right",
         [&] { Fill(0, 0, 3, 3, 0xFF000000); Fill(kW - 2, kH - 2, 2, 2, 0xFFFFFFFF); }, {0, 0, kW, kH}},
        {"a panel slides in from the right", [&] { Fill(kW - 30, 20, 28, 30, 0xFF808000); }, {kW - 30, 20, 28, 30}},
        {"it slides further", [&] { Fill(kW - 40, 20, 38, 30, 0xFF808000); Fill(kW - 40, 20, 1, 30, 0xFF00FF00); },
         {kW - 40, 20, 10, 30}},
        {"one pixel", [&] { mFrame[(size_t)40 * kPitch + 50] ^= 0x00010000; }, {50, 40, 1, 1}},
    };
    int presents = WindowPresentStatsOf(mWindow).presents;
    for (const Step& s : steps) {
        s.change();
        ASSERT_TRUE(Present(&s.changed)) << s.name;
        const WindowPresentStats stats = WindowPresentStatsOf(mWindow);
        EXPECT_EQ(presents + 1, stats.presents) << s.name;
        presents = stats.presents;
        EXPECT_TRUE(SameRect(s.changed, stats.lastUpload)) << s.name << ": uploaded " << Text(stats.lastUpload);
        EXPECT_EQ("", ShownDifference()) << s.name;
        ASSERT_TRUE(Present(&none)) << s.name;
        EXPECT_EQ(presents, WindowPresentStatsOf(mWindow).presents) << s.name << ": presented again unchanged";
    }

    // A rectangle reaching past the frame is cut to it; none given is the whole frame.
    Fill(kW - 4, kH - 4, 4, 4, 0xFF00FFFF);
    const SDL_Rect past = {kW - 4, kH - 4, 50, 50};
    ASSERT_TRUE(Present(&past));
    EXPECT_TRUE(SameRect(SDL_Rect{kW - 4, kH - 4, 4, 4}, WindowPresentStatsOf(mWindow).lastUpload));
    EXPECT_EQ("", ShownDifference());
    ASSERT_TRUE(Present());
    EXPECT_TRUE(SameRect(SDL_Rect{0, 0, kW, kH}, WindowPresentStatsOf(mWindow).lastUpload));
}

// Full screen, the frame scaled to the desktop: a changed part alone is
// copied, and the window then shows what a copy of the whole frame shows.
TEST_F(WindowPresent, AScaledWindowShowsAfterAPartWhatTheWholeFrameGives)
{
    constexpr int fw = 800, fh = 600; // the game's frame
    std::vector<uint32_t> frame((size_t)fw * fh);
    uint32_t seed = 11;
    for (uint32_t& p : frame) {
        seed = seed * 1664525u + 1013904223u;
        p = 0xFF000000u | (seed >> 8);
    }
    SetWindowFullScreen(mWindow, true);
    auto present = [&](const SDL_Rect* changed) {
        return PresentWindowPixels(mWindow, frame.data(), fw, fh, fw * 4, changed);
    };
    auto shown = [&] {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(ReadWindowPixels(mWindow, &pixels, &w, &h));
        EXPECT_GT(w, fw) << "the frame is not scaled up";
        return pixels;
    };
    // The window's pixels that differ from what a copy of the whole frame shows.
    auto differingFromAWholeCopy = [&] {
        const std::vector<uint32_t> now = shown();
        EXPECT_TRUE(present(nullptr));
        const std::vector<uint32_t> whole = shown();
        EXPECT_EQ(whole.size(), now.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size() && i < now.size(); i++)
            differing += (whole[i] & 0xFFFFFF) != (now[i] & 0xFFFFFF);
        return differing;
    };
    ASSERT_TRUE(present(nullptr));
    const SDL_Rect parts[] = {{300, 40, 320, 90}, {0, 0, 1, 1}, {799, 599, 1, 1}, {13, 417, 41, 7}, {777, 3, 23, 597}};
    for (const SDL_Rect& part : parts) {
        for (int y = part.y; y < part.y + part.h; y++)
            for (int x = part.x; x < part.x + part.w; x++)
                frame[(size_t)y * fw + x] ^= 0x00FFFFFF;
        ASSERT_TRUE(present(&part));
        EXPECT_TRUE(SameRect(part, WindowPresentStatsOf(mWindow).lastUpload)) << Text(part);
        EXPECT_EQ(0u, differingFromAWholeCopy()) << Text(part);
    }

    // All the parts changed at once and handed over together: one present
    // that copies each, and the picture a whole copy gives.
    const SDL_Rect apart[] = {parts[0], parts[3], parts[4]};
    for (const SDL_Rect& part : apart)
        for (int y = part.y; y < part.y + part.h; y++)
            for (int x = part.x; x < part.x + part.w; x++)
                frame[(size_t)y * fw + x] ^= 0x00FF00FF;
    const int presents = WindowPresentStatsOf(mWindow).presents;
    ASSERT_TRUE(PresentWindowPixels(mWindow, frame.data(), fw, fh, fw * 4, apart, 3));
    EXPECT_EQ(presents + 1, WindowPresentStatsOf(mWindow).presents);
    EXPECT_TRUE(SameRect(SDL_Rect{13, 3, fw - 13, fh - 3}, WindowPresentStatsOf(mWindow).lastUpload))
        << Text(WindowPresentStatsOf(mWindow).lastUpload);
    EXPECT_EQ(0u, differingFromAWholeCopy());
}
