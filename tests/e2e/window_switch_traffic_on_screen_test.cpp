// The game at rest in the greenhouse as a player leaves it, in the real game
// program on the X display (no window manager): full screen, then in its
// window after Alt+Return with the pointer outside the window, then with the
// pointer over the scene. What the game asks of the X server meanwhile, read
// with the server's RECORD extension, is its presents and nothing else: no
// window, surface, cursor or pointer request, and no event or error sent back
// to it. Counts of what happened, whatever the machine's speed.
#include "game_on_screen.h"
#include "x_traffic.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

constexpr int kShowMs = 20000;
const Piece kChest{"quests/room1/chest", 560, 300};
// A present sends at most the parts one pass drew (eight at most, the
// nearest joined) and the drawn cursor's two.
constexpr long kMostPutsAPresent = 10;

// Records the game for ms once what the last input led to has settled.
void ExpectOnlyPresents(GameOnScreen& game, const std::string& display, const char* where, int ms)
{
    usleep(1000 * 1000);
    XWindowPlace place;
    ASSERT_TRUE(game.GameWindow(&place)) << where;
    XTraffic traffic;
    ASSERT_TRUE(RecordXTraffic(display, place.id, ms, &traffic)) << where << ": the X server did not record";
    // The greenhouse's moth, candle and water move all the time.
    EXPECT_GT(traffic.syncs, 0) << where << ": nothing was presented";
    EXPECT_LE(traffic.shmPuts, traffic.syncs * kMostPutsAPresent) << where;
    EXPECT_TRUE(traffic.others.empty()) << where << ", beside " << traffic.syncs << " presents: "
                                        << OthersText(traffic);
}

} // namespace

TEST(WindowSwitchOnScreen, AtRestTheGameSendsTheXServerOnlyItsPresentsFullScreenAndInItsWindow)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(SaveInTheGreenhouse({})) && game.ClickPlay(kStartMs)) << game.Errors();
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kStartMs)) << game.Errors();
    // The screen's last pixel: over the game now, outside its window later.
    game.PointerAside();
    ExpectOnlyPresents(game, display, "full screen", 2000);

    game.mDesktop.FakeChord("Alt_L", "Return");
    ASSERT_TRUE(game.FollowTheWindow(kShowMs)) << "no window after Alt+Return\n" << game.Errors();
    ASSERT_TRUE(game.WaitFor([](const Screen& s) { return s.Shows(kChest); }, kShowMs)) << game.Errors();
    ExpectOnlyPresents(game, display, "in the window, the pointer outside it", 3000);

    // Over the glass of the roof, where nothing answers the pointer.
    ASSERT_TRUE(game.mDesktop.FakeMove(game.mScreen.ScreenX(400), game.mScreen.ScreenY(40)));
    ExpectOnlyPresents(game, display, "in the window, the pointer over the scene", 3000);
    game.Stop();
}
