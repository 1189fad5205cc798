// Every location of the book's arcade as a player meets it in the real game
// program: started full screen on the X display (no window manager), with
// real time, a player whose greenhouse is done; Play leads to the arcade, a
// click on a sign opens its location. What the test checks is read from the
// screen: the location's own pieces (the sample's pictures where the location
// places them), one move that changes the screen as it should, and one key
// back to the arcade.
#include "game_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace OnScreen;

namespace {

// Generous for a loaded 2-core machine and the sanitizer build: the waits
// end as soon as the screen shows what they wait for.
constexpr int kSwitchMs = 60000;
constexpr int kMoveMs = 30000;
constexpr int kBackRetryMs = 5000;
// The sanitizer build's game runs several times slower: it visits every
// fourth location, the plain build every one.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kEvery = 4;
#else
constexpr size_t kEvery = 1;
#endif

enum MoveKind {
    kNone,     // no move is checked
    kClick,    // a click at a point
    kKey,      // a key
    kSequence, // the button of the icon the first tab showed
};

struct Location {
    const char* sign;          // the arcade's sign: sign_<sign>
    std::vector<Piece> pieces; // shown once the location is up
    std::vector<Piece> oneOf;  // and one of these with them
    MoveKind move;
    int x, y;                  // the click, in the game's picture
    const char* key;           // the key (a keysym name)
    Area changes;              // the part of the picture the move changes
    std::vector<Piece> after;  // shown once the move has taken effect
    std::vector<Piece> afterOneOf;
};

std::string Why(const Screen& screen, const std::vector<Piece>& pieces)
{
    std::string why;
    for (const Piece& piece : pieces) {
        std::string one;
        screen.Shows(piece, &one);
        why += "\n  " + one;
    }
    return why;
}

bool ShowsAll(const Screen& screen, const std::vector<Piece>& pieces)
{
    for (const Piece& piece : pieces)
        if (!screen.Shows(piece))
            return false;
    return true;
}

// One of them shown (any, when there are none); its index in found.
bool ShowsOne(const Screen& screen, const std::vector<Piece>& pieces, int* found = nullptr)
{
    for (size_t i = 0; i < pieces.size(); i++)
        if (screen.Shows(pieces[i])) {
            if (found)
                *found = int(i);
            return true;
        }
    return pieces.empty();
}

// The sequence games' counter: four tabs behind it, the buttons on it. A tab
// is up when it stands at its full height (its top at y 290); the icon it
// shows is then drawn on it, 5, 5 from its corner, where the tab itself is
// mostly hidden by the icon and a lowered tab's icon is behind the counter.
const int kTabX[] = {225, 325, 425, 525};
const int kButtonX[] = {220, 320, 420, 520};
constexpr int kTabY = 290, kButtonY = 420;

std::vector<Piece> IconsOnTab(const std::string& folder, int tab)
{
    std::vector<Piece> icons;
    for (int k = 1; k <= 4; k++)
        icons.push_back(Piece{folder + "/MG_ico" + std::to_string(k), kTabX[tab] + 5, kTabY + 5});
    return icons;
}

Location SequenceGame(const char* sign, const std::string& folder, const char* counterPicture)
{
    // Up: the first tab risen with an icon. The move: that icon's button
    // (icon k belongs to button k), so the next round shows the second tab
    // with an icon.
    const Piece counter{folder + "/" + counterPicture, 0, 330};
    Location location{sign, {counter}, IconsOnTab(folder, 0), kSequence, 0, 0, nullptr,
                      Area{kTabX[1], kTabY, 50, 40}, {counter}, IconsOnTab(folder, 1)};
    return location;
}

// A picture of the location's folder at a place.
Piece At(const std::string& picture, int x, int y)
{
    return Piece{"quests/" + picture, x, y};
}

// A location whose own pictures are checked, with no move.
Location Shown(const char* sign, std::vector<Piece> pieces)
{
    return Location{sign, std::move(pieces), {}, kNone, 0, 0, nullptr, Area{}, {}, {}};
}

// The sliced picture: its table fills the screen, the tiles lie in the tray
// in its middle.
Location Sliced()
{
    return Shown("sliced", {Piece{"quests/mg_memento/MG_back", 0, 0}});
}

// The arcade's 22 locations, in the order of their signs.
const std::vector<Location>& Locations()
{
    static const std::vector<Location> locations = {
        Shown("breakout", {At("mg_arcanoid/arcanoid_bg", 0, 0)}),
        Shown("pong", {At("mg_pong/pong_bg", 0, 0)}),
        // The keys A to F on the desk; typing C uncovers the word's first
        // letter on the board.
        {"keyboard",
         {Piece{"quests/mg_comp/MG_Buttons", 100, 400, 0, 6}, Piece{"quests/mg_comp/MG_Buttons", 150, 400, 1, 6},
          Piece{"quests/mg_comp/MG_Buttons", 350, 400, 5, 6}},
         {}, kKey, 0, 0, "c", Area{100, 140, 20, 20}, {}, {}},
        SequenceGame("cashr", "quests/mg_cashr", "cashr_counter"),
        SequenceGame("balance", "quests/mg_balance", "balance_counter"),
        // A click on the first difference marks it, also on its twin in the
        // left picture.
        {"compare",
         {At("mg_compare/compare_left", 10, 30), At("mg_compare/compare_right", 410, 30)},
         {}, kClick, 484, 94, nullptr, Area{58, 76, 52, 36}, {}, {}},
        Shown("switches", {At("mg_switches/switches_bg", 0, 0)}),
        Shown("firefly", {At("mg_firefly/firefly_bg", 0, 0), At("mg_firefly/w2_list", 130, 476),
                          At("mg_firefly/w2_list", 580, 476)}),
        // A click on the middle button lights or darkens it.
        {"buttons", {At("mg_buttons/buttons_bg", 0, 0)}, {}, kClick, 400, 300, nullptr, Area{380, 280, 40, 40}, {}, {}},
        Shown("road", {At("mg_road/road_bg", 0, 0), At("mg_road/road_trash", 400, 200)}),
        Shown("pursuit", {At("mg_pursuit/pursuit_bg", 0, 0)}),
        Shown("sign", {At("mg_sign/sign_bg", 0, 0)}),
        Shown("match3", {At("mg_match3/match3_bg", 0, 0)}),
        Shown("lines", {At("mg_squidge/squidge_bg", 0, 0)}),
        // A click on the first tile of the second row turns it.
        {"wires",
         {Piece{"quests/mg_electrics/MG_BG", 0, 0, 0, 8}, Piece{"quests/mg_electrics/MG_BG", 700, 0, 7, 8}},
         {}, kClick, 160, 227, nullptr, Area{125, 192, 70, 70}, {}, {}},
        Shown("gears", {At("mg_gears/gears_bg", 0, 0)}),
        Shown("flashlight", {At("mg_flashlight/MG_BG_dark", 0, 0)}),
        Shown("loupe", {At("mg_loupe/MG_BG", 0, 0)}),
        // A click on the first tower's top disk takes it off the tower.
        {"towers",
         {At("mg_hanoi/hanoi_bg", 0, 0), At("mg_hanoi/tower", 190, 250), At("mg_hanoi/disk03", 140, 430)},
         {}, kClick, 199, 399, nullptr, Area{172, 390, 56, 18}, {}, {}},
        Sliced(),
        Shown("jigsaw", {At("mg_puzzle/puzzle_bg", 0, 0)}),
        Shown("sudoku", {At("mg_sudoku/sudoku_bg", 0, 0), At("mg_sudoku/S_FIELD", 220, 120)}),
    };
    return locations;
}

// Clicks the arcade's sign until the screen shows what the click leads to: a
// click while the arcade still fades in is not taken, as for a player.
bool ClickSignUntil(GameOnScreen& game, const char* name, const std::function<bool(const Screen&)>& shown)
{
    const Piece sign = ArcadeSign(name);
    if (SamplePicture(sign.picture).width <= 0)
        return false;
    const Area middle = Middle(sign);
    return game.ClickUntil(middle.x, middle.y, shown, kSwitchMs, kBackRetryMs);
}

// BackSpace until the arcade shows: a key pressed while the location still
// fades in is not taken, as for a player. It is pressed again only while
// the location still stands with its pieces: a second key on a loaded
// machine, with the way back already under way, would reach the arcade.
bool BackToTheArcade(GameOnScreen& game, const Location& location)
{
    for (int waited = 0; waited < kSwitchMs; waited += kBackRetryMs) {
        if (waited == 0 || ShowsAll(game.mScreen, location.pieces))
            game.Key("BackSpace");
        if (game.WaitFor([&](const Screen& s) { return game.ArcadeShown(s); }, kBackRetryMs))
            return true;
    }
    return false;
}

// Opens the location from the arcade, checks its pieces and its move, and goes
// back to the arcade with one key.
void Visit(GameOnScreen& game, const Location& location)
{
    SCOPED_TRACE(location.sign);
    // Before the click the arcade shows none of the location's pieces: the
    // check can tell them apart from the arcade.
    for (const Piece& piece : location.pieces)
        EXPECT_FALSE(game.mScreen.Shows(piece)) << "the arcade already matches " << piece.picture;
    const bool left = ClickSignUntil(game, location.sign, [&](const Screen& s) { return !game.ArcadeShown(s); });
    const bool up = left && game.WaitFor(
                                [&](const Screen& s) {
                                    return !game.ArcadeShown(s) && ShowsAll(s, location.pieces) &&
                                           ShowsOne(s, location.oneOf);
                                },
                                kSwitchMs);
    game.KeepShot(std::string(location.sign) + "-up");
    ASSERT_TRUE(up) << "the location's pieces are not shown:" << Why(game.mScreen, location.pieces)
                    << Why(game.mScreen, location.oneOf);

    const Screen before = game.mScreen;
    if (location.move == kNone) {
        EXPECT_TRUE(BackToTheArcade(game, location)) << "BackSpace did not lead back to the arcade";
        return;
    }
    if (location.move == kClick) {
        game.Click(location.x, location.y);
    } else if (location.move == kKey) {
        game.Key(location.key);
    } else {
        int icon = -1;
        ASSERT_TRUE(ShowsOne(before, location.oneOf, &icon));
        // The player's turn: the buttons lit again once the tab is down.
        const Piece lit{std::string(location.oneOf[0].picture).replace(location.oneOf[0].picture.rfind('/') + 1,
                                                                       std::string::npos, "MG_butlit1"),
                        kButtonX[0], kButtonY};
        ASSERT_TRUE(game.WaitFor([&](const Screen& s) { return s.Shows(lit); }, kMoveMs)) << Why(game.mScreen, {lit});
        game.Click(kButtonX[icon] + 30, kButtonY + 20);
    }
    game.PointerAside();
    const auto done = [&](const Screen& s) {
        return s.Differences(before, location.changes) > 0 && ShowsAll(s, location.after) &&
               ShowsOne(s, location.afterOneOf);
    };
    bool moved = game.WaitFor(done, location.move == kClick ? kBackRetryMs : kMoveMs);
    // A click while the location still comes in is not taken, as for a
    // player: clicked again while nothing of its part has changed.
    for (int waited = kBackRetryMs; location.move == kClick && !moved && waited < kMoveMs; waited += kBackRetryMs) {
        if (game.mScreen.Differences(before, location.changes) == 0) {
            game.Click(location.x, location.y);
            game.PointerAside();
        }
        moved = game.WaitFor(done, kBackRetryMs);
    }
    game.KeepShot(std::string(location.sign) + "-moved");
    EXPECT_TRUE(moved) << "the move changed " << game.mScreen.Differences(before, location.changes)
                       << " points of its part" << Why(game.mScreen, location.after)
                       << Why(game.mScreen, location.afterOneOf);

    EXPECT_TRUE(BackToTheArcade(game, location)) << "BackSpace did not lead back to the arcade";
}


// Starts the game on the display and reaches the arcade; false (with the
// failure said) when it could not.
std::unique_ptr<GameOnScreen> StartAtTheArcade(const std::string& display)
{
    auto game = std::make_unique<GameOnScreen>(display);
    if (!game->Start() || !game->ReachArcade(kStartMs)) {
        ADD_FAILURE() << "the arcade was not reached\n" << game->Errors();
        return nullptr;
    }
    return game;
}

// Alt+Return: the game leaves full screen for its 800x600 window; the screen
// is read at the window's place from then on.
bool ToTheWindow(GameOnScreen& game)
{
    game.mDesktop.FakeChord("Alt_L", "Return");
    for (int waited = 0; waited < kSwitchMs; waited += 100) {
        XWindowPlace place;
        if (game.mDesktop.FindWindow("Tess Marlow and the Hollow Lantern", &place) && place.width == 800 &&
            place.height == 600 && game.mScreen.ReadAt(game.mDesktop, place.x, place.y) &&
            game.ArcadeShown(game.mScreen)) {
            game.InWindowAt(place.x, place.y);
            return true;
        }
        usleep(100 * 1000);
    }
    return false;
}

} // namespace

TEST(ArcadeOnScreen, EveryLocationOpensFromTheArcadeShowsItsPiecesAndLeadsBack)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);
    game->KeepShot("arcade");
    for (size_t i = 0; i < Locations().size(); i += kEvery) {
        const Location& location = Locations()[i];
        Visit(*game, location);
        // A location that does not lead back leaves the test in it: the game
        // starts again for the next.
        if (!game->ArcadeShown(game->mScreen)) {
            game = StartAtTheArcade(display);
            ASSERT_TRUE(game);
        }
    }
}

// The two sequence games in the game's window: the first tab rises with an
// icon on it, and the icon's button starts the next round, whose show raises
// the second tab with an icon. The keyboard and the sliced picture are shown
// there too.
TEST(ArcadeOnScreen, InAWindowTheCountersRaiseTheirTabsAndTheKeyboardShowsItsKeys)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);
    ASSERT_TRUE(ToTheWindow(*game)) << "Alt+Return did not show the arcade in a window";
    for (const Location& location :
         {SequenceGame("cashr", "quests/mg_cashr", "cashr_counter"),
          SequenceGame("balance", "quests/mg_balance", "balance_counter"), Locations()[2], Sliced()})
        Visit(*game, location);
}

// The word of the keyboard typed on the real keyboard wins: the arcade comes
// back, and its sign then says the game is won instead of opening it.
TEST(ArcadeOnScreen, TheKeyboardIsWonByTypingAndItsSignThenSaysSo)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);
    const Location& keyboard = Locations()[2];
    ASSERT_TRUE(ClickSignUntil(*game, "keyboard", [&](const Screen& s) { return !game->ArcadeShown(s); }));
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return ShowsAll(s, keyboard.pieces); }, kSwitchMs));
    // The first word is CAB: each letter once it has been taken (the word's
    // letter uncovered), until the game is won and leads back.
    const struct {
        const char* key;
        Area letter;
    } word[] = {{"c", Area{100, 140, 20, 20}}, {"a", Area{120, 140, 20, 20}}, {"b", Area{140, 140, 20, 20}}};
    for (const auto& letter : word) {
        SCOPED_TRACE(letter.key);
        const Screen before = game->mScreen;
        bool taken = false;
        for (int waited = 0; waited < kMoveMs && !taken; waited += kBackRetryMs) {
            game->Key(letter.key);
            taken = game->WaitFor([&](const Screen& s) { return s.Differences(before, letter.letter) > 0; },
                                  kBackRetryMs);
        }
        ASSERT_TRUE(taken) << "the letter was not uncovered";
    }
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return game->ArcadeShown(s); }, kSwitchMs))
        << "the won game did not lead back to the arcade";

    // The line on the floor below the signs.
    const Area line{40, 560, 700, 30};
    const Screen arcade = game->mScreen;
    EXPECT_TRUE(ClickSignUntil(*game, "keyboard", [&](const Screen& s) { return s.Differences(arcade, line) > 20; }))
        << "the won sign said nothing";
    EXPECT_TRUE(game->ArcadeShown(game->mScreen)) << "the won sign left the arcade";
    EXPECT_FALSE(ShowsAll(game->mScreen, keyboard.pieces));
}

namespace {

// The icon on the risen tab, as its index (icon k belongs to button k); -1
// while the tab is not up with an icon.
int IconOnTab(const GameOnScreen& game, const Screen& screen, const std::string& folder, int tab)
{
    int icon = -1;
    if (game.ArcadeShown(screen) || !ShowsOne(screen, IconsOnTab(folder, tab), &icon))
        return -1;
    return icon;
}

Piece Button(const std::string& folder, const char* kind, int button)
{
    return Piece{folder + "/" + kind + std::to_string(button + 1), kButtonX[button], kButtonY};
}

} // namespace

// The balance won in the game's window as a player wins it: each show read
// from the tabs as they rise, then the icons' buttons clicked in that order,
// for the four rounds; the arcade comes back, and the sign then says the
// game is won.
TEST(ArcadeOnScreen, TheBalanceIsWonInAWindowByRepeatingTheIconsItShows)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);
    ASSERT_TRUE(ToTheWindow(*game)) << "Alt+Return did not show the arcade in a window";
    const std::string folder = "quests/mg_balance";
    ASSERT_TRUE(ClickSignUntil(*game, "balance", [&](const Screen& s) { return !game->ArcadeShown(s); }));

    std::vector<int> sequence;
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The show: tabs 0 to the round rise one after the other.
        for (int tab = 0; tab <= round; tab++) {
            int icon = -1;
            ASSERT_TRUE(game->WaitFor(
                [&](const Screen& s) {
                    icon = IconOnTab(*game, s, folder, tab);
                    return icon >= 0;
                },
                kSwitchMs))
                << "tab " << tab << " did not rise with an icon";
            if (tab < (int)sequence.size())
                EXPECT_EQ(icon, sequence[tab]) << "the show changed at tab " << tab;
            else
                sequence.push_back(icon);
            game->KeepShot("balance-round" + std::to_string(round) + "-tab" + std::to_string(tab));
        }
        // The player's turn: every button lit, then the icons' buttons in turn,
        // each pressed down and up again before the next.
        ASSERT_TRUE(game->WaitFor(
            [&](const Screen& s) {
                for (int b = 0; b < 4; b++)
                    if (!s.Shows(Button(folder, "MG_butlit", b)))
                        return false;
                return true;
            },
            kSwitchMs))
            << "the buttons were not lit for the player's turn";
        for (int press = 0; press <= round; press++) {
            const int button = sequence[press];
            game->Click(kButtonX[button] + 30, kButtonY + 20);
            game->PointerAside();
            game->WaitFor([&](const Screen& s) { return s.Shows(Button(folder, "MG_but", button)); }, 2000);
            // A round's last press starts the next show at once (the buttons
            // stay dark through it), and the last round's wins.
            if (press == round)
                break;
            ASSERT_TRUE(
                game->WaitFor([&](const Screen& s) { return s.Shows(Button(folder, "MG_butlit", button)); }, kMoveMs));
        }
    }
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return game->ArcadeShown(s); }, kSwitchMs))
        << "the won balance did not lead back to the arcade";
    const Area line{40, 560, 700, 30};
    const Screen arcade = game->mScreen;
    EXPECT_TRUE(ClickSignUntil(*game, "balance", [&](const Screen& s) { return s.Differences(arcade, line) > 20; }))
        << "the won sign said nothing";
}

namespace {

// The heads-up panel's task board as it rises over the middle of the scene
// (its paper between its frame's sides, above the panel's edge), and the
// points of its goal's text: dark points on the board's paper.
struct Board {
    int rows = 0;             // rows of the region that show the board's paper
    std::vector<int> inkAt;   // the text's points, as y * 800 + x
};

constexpr int kBoardLeft = 252, kBoardRight = 548, kBoardTop = 330, kPanelEdge = 486;

Board BoardShown(const Screen& screen)
{
    const Picture& board = SamplePicture("images/interface/hud_task_board");
    Board shown;
    if (board.width == 0)
        return shown;
    const unsigned int paper = board.argb[size_t(board.height / 2) * board.width + board.width / 2] & 0xFFFFFF;
    int top = -1;
    for (int y = kBoardTop; y < kPanelEdge; y += 2) {
        int onPaper = 0, points = 0;
        std::vector<int> dark;
        for (int x = kBoardLeft; x < kBoardRight; x += 2, points++) {
            const unsigned int p = screen.At(x, y);
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((paper >> shift) & 0xFF)));
            if (most <= 24)
                onPaper++;
            else if (Luminance(p) < 120)
                dark.push_back(y * 800 + x);
        }
        // The board's top: the first row of plain paper; from there down to
        // the panel's edge the board lies over the scene.
        if (top < 0 && onPaper * 10 >= points * 9)
            top = y;
        if (top < 0)
            continue;
        shown.rows++;
        // Below the board's frame.
        if (y > top + 6)
            shown.inkAt.insert(shown.inkAt.end(), dark.begin(), dark.end());
    }
    return shown;
}

// The board stands with a goal written on it: risen above y 430, as a board
// with a line of text stands.
bool GoalShown(const Screen& screen)
{
    const Board board = BoardShown(screen);
    return board.rows >= (kPanelEdge - 430) / 2 && board.inkAt.size() > 30;
}

// Points where one text has ink and the other has none.
size_t InkApart(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> apart;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(apart));
    return apart.size();
}

// The panel's Task button at rest, the pause panel's main menu, the yes of
// its question, the question's box, the pause panel's box.
constexpr int kTaskX = 55, kTaskY = 522;
constexpr int kMainMenuX = 265, kMainMenuY = 472;
constexpr int kYesX = 305, kYesY = 378;
// The pause panel's "Main menu" button where it rests: the panel's own
// picture is mostly covered by its controls once it stands.
const Piece kPauseMainMenu{"images/interface/bl_simple", 190, 450};
const Piece kQuestion{"images/interface/w_simple", 190, 180};
// Where the pause panel and the question come.
const Area kPauseArea{160, 30, 480, 540};
const Area kQuestionArea{190, 180, 420, 240};
const Piece kPlay{"images/interface/but_play", 517, 206, 0, 4};

// Opens a ball game from the arcade and waits until its court shows.
bool OpenCourt(GameOnScreen& game, const char* sign, const char* court)
{
    const Piece picture{court, 0, 0};
    return ClickSignUntil(game, sign, [&](const Screen& s) { return !game.ArcadeShown(s); }) &&
           game.WaitFor([&](const Screen& s) { return s.Shows(picture); }, kSwitchMs);
}

} // namespace

// The panel's Task in a location shows the location's own goal on the task
// board: Breakout's goal comes up as it opens, goes away, and Task brings it
// up again. In the Duel, opened next, nothing of Breakout's goal is on the
// board; its own goal comes up instead. From the Duel, Escape, the pause
// panel's main menu and "yes" lead back to the book's menu with no click.
TEST(ArcadeOnScreen, TaskShowsTheLocationsOwnGoalAndMainMenuLeadsToTheBookWithoutAClick)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);

    ASSERT_TRUE(OpenCourt(*game, "breakout", "quests/mg_arcanoid/arcanoid_bg")) << "Breakout did not open";
    const bool breakoutGoal = game->WaitFor(GoalShown, kMoveMs);
    game->KeepShot("breakout-goal");
    EXPECT_TRUE(breakoutGoal) << "no goal came up as Breakout opened";
    ASSERT_TRUE(game->WaitFor([](const Screen& s) { return BoardShown(s).rows == 0; }, kMoveMs))
        << "the goal's board did not go away";
    // Task: the button at the panel's left.
    ASSERT_TRUE(game->ClickUntil(kTaskX, kTaskY, GoalShown, kMoveMs, kBackRetryMs)) << "Task showed no goal";
    game->KeepShot("breakout-task");
    const std::vector<int> breakoutText = BoardShown(game->mScreen).inkAt;

    game->Key("BackSpace");
    ASSERT_TRUE(game->WaitFor([&](const Screen& s) { return game->ArcadeShown(s); }, kSwitchMs))
        << "BackSpace did not lead back to the arcade";
    ASSERT_TRUE(OpenCourt(*game, "pong", "quests/mg_pong/pong_bg")) << "the Duel did not open";
    game->KeepShot("duel-opened");
    EXPECT_EQ(BoardShown(game->mScreen).rows, 0) << "a board stands as the Duel opens";
    const bool duelGoal = game->WaitFor(GoalShown, kMoveMs);
    game->KeepShot("duel-goal");
    ASSERT_TRUE(duelGoal) << "no goal came up as the Duel opened";
    EXPECT_GT(InkApart(BoardShown(game->mScreen).inkAt, breakoutText), 40u)
        << "the Duel's board shows Breakout's goal";

    // Escape: the panel's pause board, then the pause panel.
    const bool paused = game->InputUntil([&] { game->Key("Escape"); }, kPauseArea,
                                         [](const Screen& s) { return s.Shows(kPauseMainMenu); }, kSwitchMs, kBackRetryMs);
    game->KeepShot("paused");
    ASSERT_TRUE(paused) << "Escape did not open the pause panel";
    usleep(500 * 1000); // standing still
    ASSERT_TRUE(game->InputUntil(
        [&] {
            game->Click(kMainMenuX, kMainMenuY);
            game->PointerAside();
        },
        kQuestionArea, [](const Screen& s) { return s.Shows(kQuestion); }, kSwitchMs, kBackRetryMs))
        << "the main menu asked nothing";
    usleep(500 * 1000);
    const bool answered = game->InputUntil(
        [&] {
            game->Click(kYesX, kYesY);
            game->PointerAside();
        },
        kQuestionArea, [](const Screen& s) { return !s.Shows(kQuestion); }, kSwitchMs, kBackRetryMs);
    ASSERT_TRUE(answered) << "yes did not close the question";
    // From here on no click: the book's menu comes back by itself.
    EXPECT_TRUE(game->WaitFor([](const Screen& s) { return s.Shows(kPlay); }, kSwitchMs))
        << "the book's menu did not come back without a click";
    game->KeepShot("main-menu");
}

