// Presenting frames in a window: only the rectangle the caller says changed is
// uploaded, a frame said unchanged is not presented, and what the window
// shows (read back from its renderer) is the whole last frame after any run
// of changes.
#include "user_fixture.h"

#include "platform/video/sdl_window.h"

#include <SDL.h>

#include <functional>
#include <numeric>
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
        // The window's renderer keeps what it showed: that part alone goes to the window system.
        ASSERT_EQ(1u, stats.lastSent.size()) << s.name;
        EXPECT_TRUE(SameRect(s.changed, stats.lastSent[0])) << s.name << ": sent " << Text(stats.lastSent[0]);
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
    int outWidth = 0, outHeight = 0;
    SDL_GetWindowSize(SdlWindowOf(mWindow), &outWidth, &outHeight);
    ASSERT_GT(outWidth, fw);
    // The frame pixels whose place in the window is whole window pixels.
    const int tileW = outWidth / std::gcd(fw, outWidth), tileH = outHeight / std::gcd(fh, outHeight);
    const SDL_Rect parts[] = {{300, 40, 320, 90}, {0, 0, 1, 1}, {799, 599, 1, 1}, {13, 417, 41, 7}, {777, 3, 23, 597}};
    for (const SDL_Rect& part : parts) {
        for (int y = part.y; y < part.y + part.h; y++)
            for (int x = part.x; x < part.x + part.w; x++)
                frame[(size_t)y * fw + x] ^= 0x00FFFFFF;
        ASSERT_TRUE(present(&part));
        EXPECT_TRUE(SameRect(part, WindowPresentStatsOf(mWindow).lastUpload)) << Text(part);
        // What goes to the window system is the part's place in the window,
        // widened by less than a whole-pixel tile (at most 1.28 x 2 window
        // pixels here) on each side.
        const std::vector<SDL_Rect> sent = WindowPresentStatsOf(mWindow).lastSent;
        ASSERT_EQ(1u, sent.size()) << Text(part);
        const SDL_Rect& s = sent[0];
        const double sx = (double)outWidth / fw, sy = (double)outHeight / fh;
        EXPECT_LE(s.x, part.x * sx) << Text(part) << ": sent " << Text(s);
        EXPECT_LE(s.y, part.y * sy) << Text(part) << ": sent " << Text(s);
        EXPECT_GE(s.x + s.w, (part.x + part.w) * sx) << Text(part) << ": sent " << Text(s);
        EXPECT_GE(s.y + s.h, (part.y + part.h) * sy) << Text(part) << ": sent " << Text(s);
        EXPECT_LE(s.w * s.h, (part.w * sx + 2 * tileW) * (part.h * sy + 2 * tileH)) << Text(part) << ": sent " << Text(s);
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

// Parts handed over whose pixels are the same as the window was last handed
// are left out; when none differs, nothing is presented at all (the game
// hands over the places it redrew, whether or not they came out different).
TEST_F(WindowPresent, PartsHandedOverUnchangedAreLeftOut)
{
    ASSERT_TRUE(Present());
    const int first = WindowPresentStatsOf(mWindow).presents;
    const SDL_Rect whole = {0, 0, kW, kH}, glow = {10, 8, 20, 12}, corner = {kW - 8, kH - 8, 8, 8};

    // Redrawn the same: the whole frame, one part, two parts.
    ASSERT_TRUE(Present(&whole));
    const SDL_Rect both[] = {glow, corner};
    ASSERT_TRUE(PresentWindowPixels(mWindow, mFrame.data(), kW, kH, kPitch * 4, both, 2));
    EXPECT_EQ(first, WindowPresentStatsOf(mWindow).presents) << "a frame redrawn the same is presented";

    // Of two parts redrawn, only the one that changed goes to the window.
    Fill(kW - 6, kH - 6, 4, 4, 0xFF00FF00);
    ASSERT_TRUE(PresentWindowPixels(mWindow, mFrame.data(), kW, kH, kPitch * 4, both, 2));
    EXPECT_EQ(first + 1, WindowPresentStatsOf(mWindow).presents);
    EXPECT_TRUE(SameRect(corner, WindowPresentStatsOf(mWindow).lastUpload)) << Text(WindowPresentStatsOf(mWindow).lastUpload);
    EXPECT_EQ("", ShownDifference());

    // A change of one level in one channel of one pixel is a change.
    mFrame[(size_t)9 * kPitch + 11] ^= 0x00000001;
    ASSERT_TRUE(Present(&glow));
    EXPECT_EQ(first + 2, WindowPresentStatsOf(mWindow).presents);
    EXPECT_EQ("", ShownDifference());

    // Said all of it (no parts named): presented whatever it holds.
    ASSERT_TRUE(Present());
    EXPECT_EQ(first + 3, WindowPresentStatsOf(mWindow).presents);
}

// Slow motion where the renderer redraws the whole window on each present: a
// glow that brightens by a level every 10 ms is presented ten times a second,
// each present showing the frame of its moment; one that brightens faster is
// presented as soon as the window would lag more than twelve levels behind;
// motion that moves pixels by more than that is presented each time, and so
// is everything where the renderer keeps what the window showed.
TEST_F(WindowPresent, SlowMotionIsPresentedTenTimesASecondWhereTheWholeWindowIsRedrawn)
{
    struct Case {
        const char* name;
        bool redrawsWhole;
        uint32_t step;     // added to the part's blue channel each 10 ms
        int presents;      // in the second
    } cases[] = {
        {"a glow, one level a time, whole window redrawn", true, 1, 10},
        {"a glow, three levels a time, whole window redrawn", true, 3, 20},
        {"motion, thirteen levels a time, whole window redrawn", true, 13, 100},
        {"a glow where the window keeps what it showed", false, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedManualClock clock;
        SetRendererRedrawsWholeWindow(c.redrawsWhole);
        Fill(0, 0, kW, kH, 0xFF202020);
        ASSERT_TRUE(Present());
        const int before = WindowPresentStatsOf(mWindow).presents;
        const SDL_Rect glow = {30, 20, 32, 16};
        uint32_t blue = 0x20;
        for (int i = 0; i < 100; i++) {
            ClockAdvance(10);
            blue = (blue + c.step) & 0xFF;
            Fill(glow.x, glow.y, glow.w, glow.h, 0xFF202000 | blue);
            const int was = WindowPresentStatsOf(mWindow).presents;
            ASSERT_TRUE(Present(&glow));
            if (WindowPresentStatsOf(mWindow).presents != was) {
                ASSERT_EQ("", ShownDifference()) << "update " << i;
            }
        }
        EXPECT_EQ(c.presents, WindowPresentStatsOf(mWindow).presents - before);
        SetRendererRedrawsWholeWindow(false);
    }
}

// A part is judged by its largest step: a first changed pixel that steps by
// exactly twelve levels does not hide a later one that steps by 200, which is
// presented at once.
TEST_F(WindowPresent, APartIsJudgedByItsLargestStepNotItsFirst)
{
    ScopedManualClock clock;
    SetRendererRedrawsWholeWindow(true);
    Fill(0, 0, kW, kH, 0xFF202020);
    ASSERT_TRUE(Present());
    const int before = WindowPresentStatsOf(mWindow).presents;
    const SDL_Rect part = {30, 20, 32, 16};
    ClockAdvance(10);
    Fill(30, 20, 1, 1, 0xFF20202C); // 12 levels
    Fill(40, 30, 1, 1, 0xFF2020E8); // 200 levels
    ASSERT_TRUE(Present(&part));
    EXPECT_EQ(before + 1, WindowPresentStatsOf(mWindow).presents);
    EXPECT_EQ("", ShownDifference());
    SetRendererRedrawsWholeWindow(false);
}

// What slow motion held back is shown by the next present, whatever part
// that present is for: the glow's last step does not stay off the screen.
TEST_F(WindowPresent, HeldSlowMotionGoesWithTheNextPresent)
{
    ScopedManualClock clock;
    SetRendererRedrawsWholeWindow(true);
    Fill(0, 0, kW, kH, 0xFF202020);
    ASSERT_TRUE(Present());
    const int before = WindowPresentStatsOf(mWindow).presents;
    const SDL_Rect glow = {30, 20, 32, 16}, mark = {80, 50, 6, 6};
    ClockAdvance(10);
    Fill(glow.x, glow.y, glow.w, glow.h, 0xFF202022);
    ASSERT_TRUE(Present(&glow));
    EXPECT_EQ(before, WindowPresentStatsOf(mWindow).presents) << "slow motion presented at once";
    EXPECT_NE("", ShownDifference());

    // Nothing new in the glow's place; something else changes a lot.
    ClockAdvance(10);
    Fill(mark.x, mark.y, mark.w, mark.h, 0xFFFFFFFF);
    ASSERT_TRUE(Present(&mark));
    EXPECT_EQ(before + 1, WindowPresentStatsOf(mWindow).presents);
    EXPECT_EQ("", ShownDifference());
    SetRendererRedrawsWholeWindow(false);
}
