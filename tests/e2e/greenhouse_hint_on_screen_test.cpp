// The greenhouse's hint as a player meets it in the real game program, full
// screen on the X display (no window manager), with real time: a player who
// has found nothing yet picks up a golden seed, which flies into the hint
// button, and presses the button. Read from the screen: the hint's glow and
// sparkle show over the first thing still hidden, and go when the hint is
// over. The redraw check (plain build) compares every frame the window got
// meanwhile with a full redraw: the sparkle's particles appear, drift and die
// out, and the glow comes and goes, while only their places are drawn.
#include "game_on_screen.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

constexpr int kShowMs = 20000;

const Piece kChest{"quests/room1/chest", 560, 300};
// The three seeds (28 pixels square) where the scene lays them.
constexpr Area kSeeds[] = {{196, 300, 28, 28}, {610, 430, 28, 28}, {700, 180, 28, 28}};
// The middle of the hint button (the panel's hint board at 680, 480, 120 pixels square).
constexpr int kHintX = 740, kHintY = 540;
// Above the first find (the feather at 118, 342), within the glow the hint
// centres over it; nothing else of the scene moves there.
constexpr Area kOverTheFeather{100, 300, 100, 36};

// In the greenhouse, the chest shown: a seed picked up and the hint button
// pressed; the glow and sparkle come over the feather and go without a trace.
void TheHintGlowsOverTheFeatherAndGoes(GameOnScreen& game)
{
    // A seed clicked until it has gone (a click while the scene fades in or
    // the greeting takes clicks is made again); the scene may leave a seed
    // out, and then the next is tried.
    ASSERT_TRUE(game.WaitFor([](const Screen&) { return true; }, kShowMs));
    bool picked = false;
    for (const Area& seed : kSeeds) {
        const Screen shown = game.mScreen;
        picked = game.ClickUntil(
            seed.x + seed.width / 2, seed.y + seed.height / 2,
            [&](const Screen& s) { return s.Differences(shown, seed) > seed.width * seed.height / 9 / 3; }, 8000, 3000);
        if (picked)
            break;
    }
    ASSERT_TRUE(picked) << "no seed was picked up";
    usleep(2500 * 1000); // it flies into the button
    ASSERT_TRUE(game.ReadScreen());
    const Screen before = game.mScreen;

    // The button: the glow comes over the feather.
    ASSERT_TRUE(game.ClickUntil(
        kHintX, kHintY, [&](const Screen& s) { return s.Differences(before, kOverTheFeather) > 40; }, kShowMs, 3000))
        << "no glow over the feather";
    game.KeepShot("greenhouse-hint");
    // Three seconds later it has gone, and nothing of it or its sparkle is left.
    EXPECT_TRUE(game.WaitFor([&](const Screen& s) { return s.Differences(before, kOverTheFeather) == 0; }, kShowMs))
        << game.mScreen.Differences(before, kOverTheFeather) << " points still differ";
}

} // namespace

TEST(GreenhouseOnScreen, TheHintsGlowAndSparkleShowOverTheFeatherAndGoWithoutATrace)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(SaveInTheGreenhouse({})) && game.ClickPlay(kStartMs)) << game.Errors();
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kStartMs)) << game.Errors();
    TheHintGlowsOverTheFeatherAndGoes(game);
    game.Stop();
}

// On a desktop of 16 bits a pixel the game's window is of 16 bits too: the
// scene, the hint's additive sparkle and the panel are drawn by the 16-bit
// paths, and every frame the window got is checked against a full redraw at
// that depth. Alt+Return then takes it full screen (32 bits over the 16-bit
// desktop: the images and cursors made again), where the scene shows as well.
TEST(GreenhouseOnScreen, OnASixteenBitDesktopTheHintShowsInTheWindowAndTheSceneFullScreen)
{
    std::string display;
    struct Server {
        pid_t pid;
        ~Server() { StopXServer(pid); }
    } server{StartXServer(&display, 16)};
    if (server.pid == 0)
        GTEST_SKIP() << "no Xvfb to start";
    {
        GameOnScreen game(display);
        ASSERT_TRUE(game.mDesktop.HasXTest());
        ASSERT_TRUE(game.Start(SaveInTheGreenhouse({}), true) && game.FollowTheWindow(kStartMs)) << game.Errors();
        ASSERT_TRUE(game.ClickPlay(kStartMs)) << game.Errors();
        ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kStartMs)) << game.Errors();
        TheHintGlowsOverTheFeatherAndGoes(game);

        game.mDesktop.FakeChord("Alt_L", "Return");
        game.FillingTheScreen();
        EXPECT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kShowMs))
            << "the scene does not fill the screen after Alt+Return\n" << game.Errors();
        game.Stop();
        if (kCheckRedraws) {
            // Passes were checked in the window, at 16 bits.
            const std::string errors = game.Errors();
            const size_t at = errors.find(" at 16 bits)");
            const size_t open = errors.rfind('(', at);
            ASSERT_TRUE(at != std::string::npos && open != std::string::npos) << errors;
            EXPECT_GT(std::stoi(errors.substr(open + 1, at - open - 1)), 0) << errors;
        }
    }
}
