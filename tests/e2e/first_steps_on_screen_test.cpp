// The book's menu, the player boxes and the greenhouse's close-up as a player
// meets them in the real game program (full screen on the X display, no window
// manager, real time), keys and buttons held as a person holds them. What the
// tests check is read from the screen.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

// Generous for a loaded 2-core machine and the sanitizer build: the waits end
// as soon as the screen shows what they wait for.
constexpr int kShowMs = 30000;

const Piece kPlayButton{"images/interface/but_play", 517, 206, 0, 4};
const Piece kProfileButton{"images/interface/btn_profile", 517, 138, 0, 8};
// The panels where they stand: the players' list, the name box, the note.
const Piece kListBox{"images/interface/w_profile", 180, 80};
const Piece kNameBox{"images/interface/w_name", 190, 150};
// The name box's field: 300 by 40 pixels, 80 below the box's top, centred.
const Area kNameField{250, 230, 300, 40};
// The note's OK button: the name box has none there.
const Piece kNoteOk{"images/interface/br_simple", 325, 336};

// The boxes are paper alike: the name box is told by its field's frame, a
// line of ink along the field's top.
bool NameBoxStands(const Screen& screen)
{
    for (int x = kNameField.x + 10; x < kNameField.x + kNameField.width - 10; x += 6) {
        const unsigned int rgb = screen.At(x, kNameField.y);
        if (Luminance(rgb) > 90 || ((rgb >> 16) & 0xFF) < ((rgb >> 0) & 0xFF))
            return false;
    }
    return true;
}

bool NoteStands(const Screen& screen)
{
    return screen.Shows(kNoteOk) && !NameBoxStands(screen);
}

std::unique_ptr<GameOnScreen> StartAtTheMenu(const std::string& display, const std::string& save = "")
{
    auto game = std::make_unique<GameOnScreen>(display);
    const bool started = save.empty() ? game->Start() : game->Start(save);
    game->PointerAside();
    if (!started || !game->WaitFor([](const Screen& s) { return s.Shows(kPlayButton); }, kStartMs)) {
        ADD_FAILURE() << "the book's menu was not reached\n" << game->Errors();
        return nullptr;
    }
    return game;
}

} // namespace

// Players, then the new-player line: the name box shows its field framed and
// the caret in it before anything is typed. A refused name gets the note (the
// Return that entered it, still held as the note comes, does not close it),
// which the next Return closes; the name is then back in the field to be
// corrected.
TEST(FirstStepsOnScreen, TheNameBoxShowsItsFieldAndCaretAndARefusedNameComesBackAfterAReturn)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheMenu(display);
    ASSERT_TRUE(game);
    const Area profile = Middle(kProfileButton);
    game->Click(profile.x, profile.y);
    game->PointerAside();
    ASSERT_TRUE(game->WaitFor([](const Screen& s) { return s.Shows(kListBox); }, kShowMs))
        << "the players' list did not open";
    // The new-player line under Tess, clicked again while the list still
    // comes in (a click then is not taken, as for a player).
    ASSERT_TRUE(game->ClickUntil(330, 245, NameBoxStands, kShowMs, 3000)) << "the name box did not open with its field framed";
    game->KeepShot("name-box");
    // The caret blinks at the field's start, a dark upright stroke.
    const Area caretPlace{kNameField.x, kNameField.y + 6, 12, kNameField.height - 12};
    EXPECT_TRUE(game->WaitFor(
        [&](const Screen& s) {
            const Ink ink = InkOver(s, caretPlace, kNameBox.picture, kNameBox.x, kNameBox.y);
            return ink.points >= 4 && ink.darkest < 90;
        },
        kShowMs))
        << "no caret in the empty field";

    ASSERT_TRUE(game->Type("tess fan"));
    // Held the longest a person holds it: the note comes meanwhile.
    game->mDesktop.FakeKeyHeld("Return", 400);
    ASSERT_TRUE(game->WaitFor(NoteStands, kShowMs)) << "the refused name got no note";
    usleep(1000 * 1000);
    ASSERT_TRUE(game->ReadScreen());
    game->KeepShot("name-note");
    ASSERT_TRUE(NoteStands(game->mScreen)) << "the Return that entered the name closed the note";
    // Once the note stands (its text is written), one Return.
    game->Key("Return");
    ASSERT_TRUE(game->WaitFor([](const Screen& s) { return NameBoxStands(s) && !s.Shows(kNoteOk); }, kShowMs))
        << "a Return did not close the note";
    game->KeepShot("name-kept");
    // The refused name stands in the field: "tess fan", about 90 pixels of
    // text from its left end.
    const Ink typed = InkOver(game->mScreen, Area{kNameField.x + 14, kNameField.y + 6, 200, kNameField.height - 12},
                              kNameBox.picture, kNameBox.x, kNameBox.y);
    EXPECT_GT(typed.points, 30) << "the field is empty after the note";
    EXPECT_GT(typed.right, kNameField.x + 60);
}

// A click pressed the moment the pointer arrives on Play (before the game has
// lit the button), held as a person holds it: the book turns to the page Play
// leads to.
TEST(FirstStepsOnScreen, AClickOnPlayAsThePointerArrivesTurnsTheBook)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheMenu(display);
    ASSERT_TRUE(game);
    // The menu stands still a moment, the pointer off every button.
    usleep(1000 * 1000);
    const Area play = Middle(kPlayButton);
    XDesktop& hand = game->mDesktop;
    hand.FakeMove(game->mScreen.ScreenX(play.x), game->mScreen.ScreenY(play.y));
    hand.FakeButton(true);
    usleep(useconds_t(hand.HoldMs()) * 1000);
    hand.FakeButton(false);
    game->PointerAside();
    EXPECT_TRUE(game->WaitFor([&](const Screen& s) { return game->ArcadeShown(s); }, kShowMs))
        << "the click on Play was lost";
}

// The greenhouse with its three things found and the chest open: the seeds'
// close-up opens at once. Its task line lies whole inside the picture, light
// on the frame's dark brown.
TEST(FirstStepsOnScreen, TheCloseUpsTaskLineFitsTheScreenAndReads)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game =
        StartAtTheMenu(display, SaveInTheGreenhouse({"GH_FIND01", "GH_FIND02", "GH_FIND03", "GH_CHEST"}));
    ASSERT_TRUE(game);
    const Area play = Middle(kPlayButton);
    game->Click(play.x, play.y);
    game->PointerAside();
    const Piece closeUp{"quests/room1/MG_BG", 0, 0};
    // The line's own rows, above where the greeting's bubble comes (the
    // picture's last columns blend with the screen's edge).
    const Area line{0, 6, 796, 26};
    ASSERT_TRUE(game->WaitFor(
        [&](const Screen& s) {
            return s.Shows(closeUp) && InkOver(s, line, closeUp.picture, 0, 0).points > 40;
        },
        kStartMs))
        << "the close-up with its task line did not show";
    // The line's text has come in whole.
    usleep(1500 * 1000);
    game->ReadScreen();
    game->KeepShot("close-up");
    const Ink ink = InkOver(game->mScreen, line, closeUp.picture, 0, 0);
    EXPECT_LT(ink.right, 760) << "the task line runs to the picture's edge";
    EXPECT_GT(ink.contrast, 120) << "the task line does not stand out from the frame";
    EXPECT_GT(ink.lightest, 180) << "the task line is not light on the dark frame";
}

namespace {

struct BallGame {
    const char* sign;
    const char* court; // the location's background
    Area line;         // where the line in the court says how it starts
};

} // namespace

// Breakout and the Duel open waiting for a click: a line in the court says
// so. A click in the court takes the game up, a second serves, and the line
// goes. Nothing of the lowered task board shows above the panel's edge.
TEST(FirstStepsOnScreen, TheBallGamesSayHowTheyStartAndShowNoBoardAboveThePanel)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    const BallGame games[] = {
        {"breakout", "quests/mg_arcanoid/arcanoid_bg", Area{160, 296, 520, 30}},
        {"pong", "quests/mg_pong/pong_bg", Area{146, 316, 549, 30}},
    };
    // Between the court's frame and the panel's gold edge (y 508).
    const Area strip{250, 500, 300, 8};
    for (const BallGame& ball : games) {
        SCOPED_TRACE(ball.sign);
        std::unique_ptr<GameOnScreen> game = std::make_unique<GameOnScreen>(display);
        ASSERT_TRUE(game->Start());
        ASSERT_TRUE(game->ReachArcade(kStartMs)) << game->Errors();
        // The sign clicked again while the arcade still comes in.
        const Area middle = Middle(ArcadeSign(ball.sign));
        game->ClickUntil(middle.x, middle.y, [&](const Screen& s) { return !game->ArcadeShown(s); }, kShowMs, 5000);
        const Piece court{ball.court, 0, 0};
        const bool opened = game->WaitFor(
            [&](const Screen& s) { return s.Shows(court) && InkOver(s, ball.line, ball.court, 0, 0).points > 30; },
            kShowMs);
        game->KeepShot(std::string(ball.sign) + "-opened");
        ASSERT_TRUE(opened) << "no line in the court";
        EXPECT_GT(InkOver(game->mScreen, ball.line, ball.court, 0, 0).lightest, 200) << "the line does not read";
        EXPECT_EQ(InkOver(game->mScreen, strip, ball.court, 0, 0).points, 0)
            << "the lowered task board shows above the panel";

        // Clicks in the court until the ball is in play (the first takes the
        // game up, the next serves; a click while the location still comes
        // in is not taken, as for a player); each waits for the ball to reach
        // a wall, also on a loaded machine.
        const bool playing = game->ClickUntil(
            420, 200, [&](const Screen& s) { return InkOver(s, ball.line, ball.court, 0, 0).points < 10; },
            2 * kShowMs, 5000);
        EXPECT_TRUE(playing) << "the line stayed once the ball was in play";
        game->KeepShot(std::string(ball.sign) + "-playing");
    }
}
