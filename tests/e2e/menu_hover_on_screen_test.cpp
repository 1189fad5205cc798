// The book's menu after a panel over it has closed, as a player sees it in
// the real game program (full screen on the X display, no window manager,
// real time): the button the panel was opened from is no longer lit once the
// pointer rests elsewhere, though the pointer has not moved since the click
// that closed the panel.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

constexpr int kShowMs = 30000;

// The buttons' plain cels and their lit last cels, where the menu draws them.
const Piece kPlayButton{"images/interface/but_play", 517, 206, 0, 4};
const Piece kOptionsDark{"images/interface/but_options", 517, 268, 0, 4};
const Piece kOptionsLit{"images/interface/but_options", 517, 268, 3, 4};
const Piece kProfileDark{"images/interface/btn_profile", 517, 138, 0, 8};
const Piece kProfileLit{"images/interface/btn_profile", 517, 138, 7, 8};
// The panels where they stand, and the buttons that close them.
const Piece kOptionsBox{"images/interface/w_options", 160, 30};
const Area kBack{470, 520, 1, 1};
const Piece kListBox{"images/interface/w_profile", 180, 80};
const Area kCancel{420, 450, 1, 1};

// Reads the screen a few times over a second and a half: true when every
// reading shows the piece (a lit button's frames run on, so a button that
// stays lit shows its plain cel only now and then).
bool ShowsThroughout(GameOnScreen& game, const Piece& piece, std::string* why)
{
    for (int i = 0; i < 6; i++) {
        if (!game.ReadScreen() || !game.mScreen.Shows(piece, why))
            return false;
        usleep(250 * 1000);
    }
    return true;
}

// Points at the button until the menu lights it, clicks it and waits for its
// panel; then clicks the panel's closing button, leaves the pointer there and
// waits until the button shows plain.
bool OpenAndClose(GameOnScreen& game, const Piece& dark, const Piece& lit, const Piece& box, const Area& closer)
{
    const Area button = Middle(lit);
    game.mDesktop.FakeMove(game.mScreen.ScreenX(button.x), game.mScreen.ScreenY(button.y));
    if (!game.WaitFor([&](const Screen& s) { return s.Shows(lit); }, kShowMs)) {
        ADD_FAILURE() << "the pointer did not light " << lit.picture;
        return false;
    }
    game.Click(button.x, button.y);
    if (!game.WaitFor([&](const Screen& s) { return s.Shows(box); }, kShowMs)) {
        ADD_FAILURE() << box.picture << " did not open";
        return false;
    }
    // A click while the panel still settles is not taken: again until it leaves.
    bool leaving = false;
    for (int i = 0; i < 10 && !leaving; i++) {
        game.Click(closer.x, closer.y);
        leaving = game.WaitFor([&](const Screen& s) { return !s.Shows(box); }, 3000);
    }
    if (!leaving) {
        ADD_FAILURE() << box.picture << " did not close";
        return false;
    }
    // The menu's hover waits while the panel slides out, the button uncovered
    // and still lit; once the panel has gone the button goes dark. Under the
    // panel's fading backdrop the lit button is dim enough to pass for either
    // cel: dark means not lit as well.
    if (!game.WaitFor([&](const Screen& s) { return s.Shows(dark) && !s.Shows(lit); }, kShowMs)) {
        ADD_FAILURE() << lit.picture << " stays lit after " << box.picture;
        return false;
    }
    return true;
}

} // namespace

TEST(MenuHoverOnScreen, TheButtonAPanelWasOpenedFromIsDarkOnceThePanelHasGone)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    GameOnScreen game(display);
    const bool started = game.Start();
    game.PointerAside();
    ASSERT_TRUE(started && game.WaitFor([](const Screen& s) { return s.Shows(kPlayButton); }, kStartMs))
        << "the book's menu was not reached\n"
        << game.Errors();

    ASSERT_TRUE(OpenAndClose(game, kOptionsDark, kOptionsLit, kOptionsBox, kBack));
    std::string why;
    EXPECT_TRUE(ShowsThroughout(game, kOptionsDark, &why)) << "Options stays lit after Back: " << why;
    game.KeepShot("menu-after-back");

    ASSERT_TRUE(OpenAndClose(game, kProfileDark, kProfileLit, kListBox, kCancel));
    EXPECT_TRUE(ShowsThroughout(game, kProfileDark, &why))
        << "the reader's button stays lit after the players' list: " << why;
    game.KeepShot("menu-after-players");
}
