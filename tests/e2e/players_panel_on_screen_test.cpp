// A second start of the real game program (a players list with Tess and Bob
// exists), on the X display as a player sees it: the book menu's Reader
// button, the players panel, then OK, with nothing changed, after choosing
// Bob, after adding a player and after deleting Bob. OK loads the chosen
// player behind the "Loading" panel; the game must then go on running and
// draw the book's menu, and take the Reader button again. (It used to crash
// at the loading panel's first draw: the book's profile button still held the
// picture of the name that the load replaced.)
// Run one case many starts in a row with --gtest_repeat.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace OnScreen;

namespace {

constexpr int kShowMs = 30000;

// The reader's button, plain and lit, where the menu draws it.
const Piece kProfileDark{"images/interface/btn_profile", 517, 138, 0, 8};
const Piece kProfileLit{"images/interface/btn_profile", 517, 138, 7, 8};
// The players panel where it rests (the sample's slide-in group L). The name
// panel and the delete question come up over it, parchment on parchment:
// each is told by the post standing right of its left button (a button of
// 150 at 40, 176 in the panel; the post 12 into it and 4 above).
const Piece kListBox{"images/interface/w_profile", 180, 80};
Piece PostOfLeftButton(int panelX, int panelY)
{
    return Piece{"images/interface/b_fore", panelX + 40 + 150 - 12, panelY + 176 - 4};
}
const Piece kNameBox = PostOfLeftButton(190, 150);
const Piece kDeleteBox = PostOfLeftButton(190, 160);
// The players panel's rows (the names' box at 100, 124 in the panel, rows of
// 25), its OK and Cancel, and the delete mark right of the chosen row; the
// delete question's Yes.
Area Row(int row)
{
    return Area{180 + 100 + 50, 80 + 124 + 4 + 25 * row + 12, 1, 1};
}
const Area kOk{180 + 60 + 75, 80 + 360 + 22, 1, 1};
const Area kCancel{180 + 230 + 75, 80 + 360 + 22, 1, 1};
Area DeleteMark(int row)
{
    return Area{180 + 100 + 230 + 5, Row(row).y, 1, 1};
}
const Area kYes{190 + 40 + 75, 160 + 176 + 22, 1, 1};

enum class Change { kNothing, kAnotherPlayer, kNewPlayer, kDeletedPlayer };

std::string Name(const ::testing::TestParamInfo<Change>& info)
{
    switch (info.param) {
    case Change::kNothing: return "NothingChanged";
    case Change::kAnotherPlayer: return "AnotherPlayerChosen";
    case Change::kNewPlayer: return "APlayerAdded";
    case Change::kDeletedPlayer: return "APlayerDeleted";
    }
    return "Unknown";
}

class PlayersPanelOnScreen : public ::testing::TestWithParam<Change> {
protected:
    std::unique_ptr<GameOnScreen> mGame;

    bool Shown(const Piece& piece, bool shown = true)
    {
        return mGame->WaitFor([&](const Screen& s) { return s.Shows(piece) == shown; }, kShowMs);
    }
    // Clicks until the screen shows what the click leads to (a click while a
    // panel still settles is not taken, as for a player).
    bool ClickUntil(const Area& at, const std::function<bool(const Screen&)>& shown)
    {
        return mGame->ClickUntil(at.x, at.y, shown, kShowMs, 3000);
    }
    // A click on a standing panel that leaves it where it is.
    void ClickAndRest(const Area& at)
    {
        usleep(400 * 1000); // the panel settles after its overshoot
        mGame->Click(at.x, at.y);
        usleep(400 * 1000);
    }
    // The pointer onto the reader's button until the menu lights it, then a
    // click: the players panel.
    bool OpenPlayers()
    {
        const Area button = Middle(kProfileLit);
        mGame->mDesktop.FakeMove(mGame->mScreen.ScreenX(button.x), mGame->mScreen.ScreenY(button.y));
        if (!Shown(kProfileLit))
            return false;
        mGame->Click(button.x, button.y);
        return Shown(kListBox);
    }
};

TEST_P(PlayersPanelOnScreen, OkLoadsThePlayerAndTheMenuComesBack)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    mGame = std::make_unique<GameOnScreen>(display);
    GameOnScreen& game = *mGame;
    game.mOtherPlayers = {"Bob"};
    const bool started = game.Start();
    game.PointerAside();
    ASSERT_TRUE(started && game.WaitFor(MenuShown, kStartMs)) << "the book's menu was not reached\n" << game.Errors();
    ASSERT_TRUE(OpenPlayers()) << "the players panel did not open\n" << game.Errors();

    switch (GetParam()) {
    case Change::kNothing: break;
    case Change::kAnotherPlayer: ClickAndRest(Row(1)); break;
    case Change::kNewPlayer:
        ASSERT_TRUE(ClickUntil(Row(2), [](const Screen& s) { return s.Shows(kNameBox); }))
            << "New player did not open the name panel\n" << game.Errors();
        usleep(400 * 1000);
        game.Type("dan"); // typed as keys: lower case
        game.Key("Return");
        ASSERT_TRUE(Shown(kNameBox, false) && Shown(kListBox)) << "the name was not taken\n" << game.Errors();
        break;
    case Change::kDeletedPlayer:
        ClickAndRest(Row(1));
        ASSERT_TRUE(ClickUntil(DeleteMark(1), [](const Screen& s) { return s.Shows(kDeleteBox); }))
            << "the delete mark did not ask\n" << game.Errors();
        ASSERT_TRUE(ClickUntil(kYes, [](const Screen& s) { return !s.Shows(kDeleteBox); }))
            << "Yes did not answer the delete question\n" << game.Errors();
        ASSERT_TRUE(Shown(kListBox)) << game.Errors();
        break;
    }
    game.KeepShot("players-before-ok");
    ASSERT_TRUE(ClickUntil(kOk, [](const Screen& s) { return !s.Shows(kListBox); }))
        << "OK did not close the players panel\n" << game.Errors();
    game.PointerAside();

    // The loading panel comes and goes; the menu is drawn again and stays.
    EXPECT_TRUE(game.WaitFor(MenuShown, kShowMs)) << "the menu did not come back after OK\n" << game.Errors();
    usleep(1500 * 1000);
    ASSERT_TRUE(game.Running()) << "the game ended after OK\n" << game.Errors();
    EXPECT_TRUE(game.WaitFor(MenuShown, kShowMs)) << "the menu is not drawn after OK\n" << game.Errors();
    game.KeepShot("players-after-ok");
    // The players list the panel's OK wrote: the player chosen last, the names.
    const std::string list = game.DataFile("players.lst");
    const std::string expected[] = {"Tess0|Tess|Bob|", "Bob1|Tess|Bob|", "dan2|Tess|Bob|dan|", "Tess0|Tess|"};
    std::string text;
    for (char c : list)
        if (c >= ' ')
            text += c;
    EXPECT_NE(text.find(expected[(int)GetParam()]), std::string::npos) << "players.lst holds " << text;

    // And it takes the reader's button again.
    ASSERT_TRUE(OpenPlayers()) << "the players panel did not open again\n" << game.Errors();
    EXPECT_TRUE(ClickUntil(kCancel, [](const Screen& s) { return !s.Shows(kListBox); })) << game.Errors();
    EXPECT_TRUE(game.Running()) << game.Errors();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(SecondStart, PlayersPanelOnScreen,
                         ::testing::Values(Change::kNothing, Change::kAnotherPlayer, Change::kNewPlayer,
                                           Change::kDeletedPlayer),
                         Name);

} // namespace
