// The start as a player sees it, from the launch to the book's menu: the
// splash, the logos, then the menu, with no screen that is black but for the
// pointer and no flash (the splash gone and back again), full screen and in a
// window, on a bare X server and under a window manager (openbox, started by
// the test); and a window under a window manager placed, frame and all, where
// the game places its window.
#include "game_on_screen.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

using namespace OnScreen;

namespace {

const char kTitle[] = "Tess Marlow and the Hollow Lantern";
constexpr int kGameWidth = 800, kGameHeight = 600;

// Points of the game's picture looked at: a grid, 5 pixels apart.
constexpr int kGrid = 5;

int ChannelOf(unsigned int rgb, int shift)
{
    return int((rgb >> shift) & 0xff);
}

// Black to the eye: no channel above 6.
bool Dark(unsigned int rgb)
{
    return ChannelOf(rgb, 16) <= 6 && ChannelOf(rgb, 8) <= 6 && ChannelOf(rgb, 0) <= 6;
}

// Black but for the pointer: at most one point in 300 of the grid is not
// dark (the pointer covers a few dozen at most). Points inside except do not
// count.
bool BlackButThePointer(const Screen& screen, const Area& except = Area())
{
    int points = 0, lit = 0;
    for (int y = kGrid / 2; y < kGameHeight; y += kGrid)
        for (int x = kGrid / 2; x < kGameWidth; x += kGrid) {
            if (x >= except.x && x < except.x + except.width && y >= except.y && y < except.y + except.height)
                continue;
            points++;
            if (!Dark(screen.At(x, y)))
                lit++;
        }
    return lit * 300 <= points;
}

// How the screen compares with the splash picture darkened to some level (its
// fade to black): the level (the median ratio of the screen to the picture
// where the picture is bright), and the share of the points where the picture
// at that level differs from black that show its colour. Where the darkened
// picture is black it tells nothing: a screen that is black there matches
// both.
struct SplashLikeness {
    double level = 0.0;
    double share = 0.0;
};

SplashLikeness LikeTheSplash(const Screen& screen, const Area& except)
{
    const Picture& splash = SamplePicture("images/splash");
    auto outside = [&](int x, int y) {
        return x < except.x || x >= except.x + except.width || y < except.y || y >= except.y + except.height;
    };
    SplashLikeness likeness;
    if (splash.width != kGameWidth || splash.height != kGameHeight)
        return likeness;
    auto sum = [](unsigned int rgb) { return ChannelOf(rgb, 0) + ChannelOf(rgb, 8) + ChannelOf(rgb, 16); };
    std::vector<double> ratios;
    for (int y = kGrid / 2; y < kGameHeight; y += kGrid)
        for (int x = kGrid / 2; x < kGameWidth; x += kGrid) {
            const int picture = sum(splash.argb[size_t(y) * kGameWidth + x]);
            if (picture >= 120 && outside(x, y))
                ratios.push_back(double(sum(screen.At(x, y))) / picture);
        }
    if (ratios.empty())
        return likeness;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    likeness.level = ratios[ratios.size() / 2];
    int points = 0, telling = 0, matched = 0;
    for (int y = kGrid / 2; y < kGameHeight; y += kGrid)
        for (int x = kGrid / 2; x < kGameWidth; x += kGrid) {
            if (!outside(x, y))
                continue;
            points++;
            const unsigned int shown = screen.At(x, y);
            const uint32_t picture = splash.argb[size_t(y) * kGameWidth + x];
            bool tells = false, near = true;
            for (int shift : {0, 8, 16}) {
                const double expected = likeness.level * ChannelOf(picture, shift);
                tells = tells || expected >= 20.0;
                near = near && std::abs(ChannelOf(shown, shift) - expected) <= 14.0;
            }
            if (!tells)
                continue;
            telling++;
            matched += near ? 1 : 0;
        }
    // Too little of the darkened picture differs from black to tell it.
    if (telling * 10 < points)
        return likeness;
    likeness.share = double(matched) / telling;
    return likeness;
}

// The splash as it first shows: whole and at full brightness.
bool SplashWhole(const SplashLikeness& likeness)
{
    return likeness.share >= 0.9 && likeness.level >= 0.9;
}

// The splash at some level of its fade.
bool SplashShows(const SplashLikeness& likeness)
{
    return likeness.share >= 0.9;
}

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One colour over the whole picture, not black: a window shown before
// anything was drawn in it, or cleared while its renderer is made.
bool Uniform(const Screen& screen)
{
    const unsigned int first = screen.At(kGrid / 2, kGrid / 2);
    if (Dark(first))
        return false;
    int points = 0, same = 0;
    for (int y = kGrid / 2; y < kGameHeight; y += kGrid)
        for (int x = kGrid / 2; x < kGameWidth; x += kGrid) {
            points++;
            const unsigned int shown = screen.At(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(ChannelOf(shown, shift) - ChannelOf(first, shift)) <= 10;
            same += near ? 1 : 0;
        }
    return same * 100 >= points * 98;
}

// The studio's logo at full brightness where the logo scene puts it, alone
// on black: the splash has gone. Its bright points tell it (its dark box
// matches black too closely).
const char kLogo[] = "images/Logo/studio";
constexpr int kLogoX = 200, kLogoY = 180;

Area LogoArea()
{
    const Picture& logo = SamplePicture(kLogo);
    return Area{kLogoX, kLogoY, logo.width, logo.height};
}

bool LogoAlone(const Screen& screen)
{
    const Picture& logo = SamplePicture(kLogo);
    int bright = 0, matched = 0;
    for (int y = 0; y < logo.height; y += 2)
        for (int x = 0; x < logo.width; x += 2) {
            const uint32_t pixel = logo.argb[size_t(y) * logo.width + x];
            if ((pixel >> 24) != 0xff || ChannelOf(pixel, 0) + ChannelOf(pixel, 8) + ChannelOf(pixel, 16) < 400)
                continue;
            bright++;
            const unsigned int shown = screen.At(kLogoX + x, kLogoY + y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(ChannelOf(shown, shift) - ChannelOf(pixel, shift)) <= 30;
            matched += near ? 1 : 0;
        }
    return bright >= 10 && matched * 5 >= bright * 4 && BlackButThePointer(screen, LogoArea());
}

// The longest the screen may stay black but for the pointer between the
// logo and the menu, as a player would take for a hang. The game's own bound
// on that black, in updates, is checked where no load stretches it
// (tests/quest/StartSessionDemoTest.cpp); the time read here is stretched by
// any load on the machine.
constexpr long long kLongestBlackMs = 5000;

// Starts the game (full screen, or windowed by its options file) and reads
// the screen as fast as it can from the launch until the menu shows. No read
// may show one colour over the whole picture (a flash); from the splash's
// first showing until the logo stands alone none may be black but for the
// pointer; from then on until the menu shows, black but for the pointer may
// last at most kLongestBlackMs (the time from the first to the last black read
// of a run, never longer than the black lasted); until the menu shows none
// may show the splash brighter again once it darkened. A slow machine may let
// a read miss such a screen; it cannot make one.
void ExpectAStartWithoutBlackOrFlash(const std::string& display, bool windowed, const std::string& shotName)
{
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(std::string(), windowed));
    const long long start = NowMs();
    long long splashAt = -1;
    // The splash only darkens once it has shown: the darkest level seen.
    double darkest = 1.0;
    bool logo = false, menu = false;
    int uniformReads = 0, blackReads = 0, flashReads = 0, longBlacks = 0, reads = 0;
    // The black reads in a row after the logo: the first's and the last's time.
    long long blackFrom = -1, blackTo = -1, longestBlack = 0;
    auto fail = [&](int& count, const std::string& what, const std::string& shot) {
        if (count++ > 0)
            return;
        game.KeepShot(shotName + "-" + shot);
        ADD_FAILURE() << what << " " << NowMs() - start << " ms after the launch";
    };
    while (!menu && NowMs() - start < kStartMs && game.Running()) {
        if (windowed) {
            // The window's inside, wherever it is now.
            XWindowPlace place;
            if (!game.mDesktop.FindFramedWindow(kTitle, &place) || place.width != kGameWidth ||
                place.height != kGameHeight) {
                usleep(5000);
                continue;
            }
            game.InWindowAt(place.x, place.y);
        }
        if (!game.ReadScreen())
            continue;
        reads++;
        if (Uniform(game.mScreen))
            fail(uniformReads, "one colour over the whole picture", "uniform");
        const SplashLikeness splash = LikeTheSplash(game.mScreen, LogoArea());
        if (splashAt < 0) {
            if (SplashWhole(splash))
                splashAt = NowMs();
            continue;
        }
        menu = MenuShown(game.mScreen);
        logo = logo || LogoAlone(game.mScreen);
        const long long readAt = NowMs();
        const bool black = BlackButThePointer(game.mScreen);
        if (!logo && black)
            fail(blackReads, "black but for the pointer before the logo stood alone", "black");
        if (logo && black) {
            blackFrom = blackFrom < 0 ? readAt : blackFrom;
            blackTo = readAt;
            longestBlack = std::max(longestBlack, blackTo - blackFrom);
            if (blackTo - blackFrom > kLongestBlackMs)
                fail(longBlacks, "black but for the pointer for over " + std::to_string(kLongestBlackMs) + " ms,",
                     "long-black");
        } else {
            blackFrom = -1;
        }
        if (SplashShows(splash) && splash.level > darkest + 0.15)
            fail(flashReads,
                 "the splash came back (at " + std::to_string(std::lround(splash.level * 100)) + "% after " +
                     std::to_string(std::lround(darkest * 100)) + "%)",
                 "flash");
        darkest = std::min(darkest, splash.level);
    }
    EXPECT_GE(splashAt, 0) << "the splash never showed whole";
    EXPECT_TRUE(logo) << "the logo never stood alone";
    EXPECT_TRUE(menu) << "the menu never showed";
    EXPECT_EQ(uniformReads + blackReads + flashReads + longBlacks, 0)
        << "of " << reads << " screens read; the longest black after the logo: " << longestBlack << " ms";
    EXPECT_TRUE(game.Running()) << game.Errors();
    // What the game loads is no business of the terminal it was started from.
    EXPECT_EQ(game.Output(), "") << "on standard output";
}

} // namespace

struct StartCase {
    const char* name;
    bool windowed;
    bool underAWindowManager;
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class StartOnScreen : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOnScreen, ShowsNoBlackScreenNoFlashAndNoSplashComingBack)
{
    const StartCase& start = GetParam();
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    XDesktop desktop(display);
    WindowManager manager;
    std::string why;
    if (start.underAWindowManager && !manager.Start(desktop, 5000, &why))
        GTEST_SKIP() << why;
    ExpectAStartWithoutBlackOrFlash(display, start.windowed, std::string("start-") + start.name);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartOnScreen,
                         ::testing::Values(StartCase{"FullScreen", false, false}, StartCase{"Windowed", true, false},
                                           StartCase{"FullScreenUnderOpenbox", false, true},
                                           StartCase{"WindowedUnderOpenbox", true, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
