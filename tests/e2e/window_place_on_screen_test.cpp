// Where the game's window stands when the options file asks for a window and
// keeps no place: the window with its frame stands where the game places its
// window, in the middle across and 0.382 of the free height down, on a bare X
// server (with the frame the game draws itself) and under a window manager
// (openbox, started by the test, with the frame it draws).
#include "game_on_screen.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <string>

using namespace OnScreen;

namespace {

const char kTitle[] = "Tess Marlow and the Hollow Lantern";
constexpr int kGameWidth = 800, kGameHeight = 600;

// The frame round the window's inside: its four widths.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Starts the game windowed, waits for its menu, and checks that the window
// with the frame stands where the game places a window of its outer size.
void ExpectTheWindowPlacedWithItsFrame(const std::string& display, bool underAWindowManager, const Frame& ownFrame)
{
    GameOnScreen game(display);
    ASSERT_TRUE(game.Start(std::string(), true));
    // Followed from its first showing until the menu shows in it: it shows
    // in one place.
    XWindowPlace place, first;
    bool found = false, moved = false;
    ASSERT_TRUE(game.WaitFor(
        [&](const Screen&) {
            if (!game.mDesktop.FindFramedWindow(kTitle, &place) || place.width != kGameWidth ||
                place.height != kGameHeight)
                return false;
            if (!found)
                first = place;
            found = true;
            if (!moved && (place.x != first.x || place.y != first.y)) {
                moved = true;
                ADD_FAILURE() << "first at " << first.x << "," << first.y << ", then at " << place.x << ","
                              << place.y;
            }
            game.InWindowAt(place.x, place.y);
            return game.ReadScreen() && MenuShown(game.mScreen);
        },
        kStartMs))
        << (found ? "the menu never showed in the window" : "no window of 800x600 named ") << kTitle;
    // Where it stands once the start is over.
    ASSERT_TRUE(game.mDesktop.FindFramedWindow(kTitle, &place));
    Frame frame = ownFrame;
    if (underAWindowManager) {
        ASSERT_TRUE(game.mDesktop.FrameExtents(place.id, &frame.left, &frame.right, &frame.top, &frame.bottom))
            << "the window manager announced no frame";
    }
    const int outerWidth = place.width + frame.left + frame.right;
    const int outerHeight = place.height + frame.top + frame.bottom;
    const int screenWidth = game.mDesktop.ScreenWidth(), screenHeight = game.mDesktop.ScreenHeight();
    EXPECT_NEAR(place.x - frame.left, (screenWidth - outerWidth) / 2, 2)
        << "window at " << place.x << "," << place.y << ", frame " << frame.left << "," << frame.right << ","
        << frame.top << "," << frame.bottom;
    EXPECT_NEAR(place.y - frame.top, int((screenHeight - outerHeight) * 0.382), 2)
        << "window at " << place.x << "," << place.y << ", frame " << frame.left << "," << frame.right << ","
        << frame.top << "," << frame.bottom;
    EXPECT_TRUE(game.Running()) << game.Errors();
}

} // namespace

TEST(WindowPlaceOnScreen, WithoutAWindowManagerTheGamesOwnFrameIsPlaced)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    // The classic fixed frame the game counts with: 3 pixels round, a
    // caption of 19 above.
    ExpectTheWindowPlacedWithItsFrame(display, false, Frame{3, 3, 22, 3});
}

TEST(WindowPlaceOnScreen, UnderAWindowManagerItsFrameIsPlaced)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    XDesktop desktop(display);
    WindowManager manager;
    std::string why;
    if (!manager.Start(desktop, 5000, &why))
        GTEST_SKIP() << why;
    ExpectTheWindowPlacedWithItsFrame(display, true, Frame());
}
