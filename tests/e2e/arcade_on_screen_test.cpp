// Every location of the book's arcade as a player meets it in the real game
// program: started full screen on the X display (no window manager), with
// real time, a player whose greenhouse is done; Play leads to the arcade, a
// click on a sign opens its location. What the test checks is read from the
// screen: the location's own pieces (the sample's pictures where the location
// places them), one real move in each location that changes the screen as it
// should, and one key back to the arcade. The lamp, the gears and the
// comparison are played to their win. The game runs with its redraw check on
// (game_on_screen.h).
#include "game_on_screen.h"
#include "minigames/SlideSolver.h"
#include "platform/host/sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <memory>
#include <set>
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
// How long the part a move changes must stand still before the move.
constexpr int kStillMs = 400;
// The task board rises within this as a location opens.
constexpr int kBoardComesMs = 3000;
// The sanitizer build's game runs several times slower: it visits every
// fourth location, the plain build every one.
#if LUMO_ASAN
constexpr size_t kEvery = 4;
#else
constexpr size_t kEvery = 1;
#endif
// It leaves the sliced picture's three types, played through from the screen,
// to the plain build too (the sessions of the game play them under it).
#if LUMO_ASAN
constexpr bool kPlaySlices = false;
#else
constexpr bool kPlaySlices = true;
#endif

// A move a player makes in a location, and what the window must show of it.
struct Move {
    // The part of the picture the move changes. It stands still before the
    // move (unless stillFirst is off), so that a change there is the move's.
    Area changes;
    // Makes the move on the screen before (a move that first waits for its
    // moment takes before anew then); false when it could not be made.
    std::function<bool(GameOnScreen&, Screen& before)> make;
    // What the window shows once the move has taken effect, besides the
    // change of its part; none: the change alone.
    std::function<bool(const Screen&)> shows;
    bool stillFirst = true;
    // Made again while its part has not changed (a click while the location
    // still comes in is not taken, as for a player).
    bool again = true;
    // The pointer stays where the move left it until the move shows (the
    // lamp and the lens follow it; a click's screen before has the pointer
    // there too); otherwise it goes aside at once, off everything the
    // location shows.
    bool pointerStays = false;
    // The move shows while it is made (a drag, while the button is held):
    // make itself waits for it and says whether the window showed it.
    bool shownInMake = false;
    // The location shows its goal on the panel's task board as it opens: the
    // move waits until the board has come (if it is not seen, it may have
    // come and gone already) and gone.
    bool boardGoesFirst = false;
};

// The panel's task board stands with a goal, or is down (defined with the
// board's reading below).
bool GoalShown(const Screen& screen);
bool BoardGone(const Screen& screen);

struct Location {
    const char* sign;          // the arcade's sign: sign_<sign>
    std::vector<Piece> pieces; // shown once the location is up
    std::vector<Piece> oneOf;  // and one of these with them
    Move move;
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

// A picture of the location's folder at a place.
Piece At(const std::string& picture, int x, int y)
{
    return Piece{"quests/" + picture, x, y};
}

// The pointer moved to a point of the game's picture.
std::function<bool(GameOnScreen&, Screen&)> PointTo(int x, int y)
{
    return [x, y](GameOnScreen& game, Screen&) {
        return game.mDesktop.FakeMove(game.mScreen.ScreenX(x), game.mScreen.ScreenY(y));
    };
}

// Waits until the part has stood still for kStillMs, read again and again.
bool StandsStill(GameOnScreen& game, const Area& area, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!game.ReadScreen())
        return false;
    Screen since = game.mScreen;
    Clock::time_point from = Clock::now();
    while (Clock::now() < end) {
        usleep(50 * 1000);
        if (!game.ReadScreen() || !game.Running())
            return false;
        if (game.mScreen.Differences(since, area) > 0) {
            since = game.mScreen;
            from = Clock::now();
        } else if (Clock::now() - from >= std::chrono::milliseconds(kStillMs)) {
            return true;
        }
    }
    return false;
}

// A click at a point of the game's picture. The pointer goes there first and
// the part waits to stand still, then the screen before the click is read:
// the pointer's picture and what hovering changes are not taken for the move.
std::function<bool(GameOnScreen&, Screen&)> ClickAt(int x, int y, const Area& changes)
{
    return [x, y, changes](GameOnScreen& game, Screen& before) {
        if (!game.mDesktop.FakeMove(game.mScreen.ScreenX(x), game.mScreen.ScreenY(y)) ||
            !StandsStill(game, changes, kMoveMs))
            return false;
        before = game.mScreen;
        return game.Click(x, y);
    };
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
    // (icon k belongs to button k), once the buttons are lit for the player's
    // turn, so the next round shows the second tab with an icon.
    const Piece counter{folder + "/" + counterPicture, 0, 330};
    const std::vector<Piece> first = IconsOnTab(folder, 0), second = IconsOnTab(folder, 1);
    Move move;
    move.changes = Area{kTabX[1], kTabY, 50, 40};
    move.stillFirst = false;
    move.again = false;
    move.make = [folder, first](GameOnScreen& game, Screen&) {
        int icon = -1;
        if (!ShowsOne(game.mScreen, first, &icon))
            return false;
        const Piece lit{folder + "/MG_butlit1", kButtonX[0], kButtonY};
        if (!game.WaitFor([&](const Screen& s) { return s.Shows(lit); }, kMoveMs))
            return false;
        return game.Click(kButtonX[icon] + 30, kButtonY + 20);
    };
    move.shows = [counter, second](const Screen& s) { return s.Shows(counter) && ShowsOne(s, second); };
    return Location{sign, {counter}, first, move};
}

// A location whose own pictures are checked, with the move given.
Location Shown(const char* sign, std::vector<Piece> pieces, Move move)
{
    return Location{sign, std::move(pieces), {}, std::move(move)};
}

// The sliced picture: its table fills the screen, the tiles lie in the tray
// in its middle (its corner at 280, 170). A click on a tile turns it over.
Location Sliced()
{
    Move move;
    move.changes = Area{360, 250, 40, 40};
    move.make = ClickAt(380, 270, move.changes);
    move.pointerStays = true;
    return Shown("sliced", {Piece{"quests/mg_memento/MG_back", 0, 0}}, move);
}

// The switches: 60 x 60, six in the upper row, five in the lower.
Piece SwitchPiece(int i, bool lit)
{
    const int x = i < 6 ? 130 + 96 * i : 178 + 96 * (i - 6), y = i < 6 ? 210 : 330;
    return At(lit ? "mg_switches/switch_lit" : "mg_switches/switch", x, y);
}

bool AnySwitchLit(const Screen& s)
{
    for (int i = 0; i < 11; i++)
        if (s.Shows(SwitchPiece(i, true)))
            return true;
    return false;
}

// The switches' line says "Your turn: press them in the same order." (and
// not the short "Watch.").
bool PlayersTurnLine(const Screen& s)
{
    return InkOver(s, Area{40, 512, 700, 30}, "quests/mg_switches/switches_bg", 0, 0).right > 250;
}

// The switches: the show is watched (the switches that light noted), then in
// the player's turn a switch that did not light is pressed: a wrong switch
// starts the show again, which lights a switch.
Move WrongSwitch()
{
    Move move;
    move.changes = Area{120, 200, 560, 200};
    move.stillFirst = false;
    move.again = false;
    move.make = [](GameOnScreen& game, Screen& before) {
        std::set<int> lit;
        const bool turn = game.WaitFor(
            [&](const Screen& s) {
                for (int i = 0; i < 11; i++)
                    if (s.Shows(SwitchPiece(i, true)))
                        lit.insert(i);
                return !lit.empty() && !AnySwitchLit(s) && PlayersTurnLine(s);
            },
            kSwitchMs);
        if (!turn)
            return false;
        before = game.mScreen;
        int wrong = 0;
        while (lit.count(wrong))
            wrong++;
        const Piece sw = SwitchPiece(wrong, false);
        return game.Click(sw.x + 30, sw.y + 30);
    };
    move.shows = AnySwitchLit;
    return move;
}

// The sum of the red, green and blue steps between two colours (alpha left out).
int ColourDistance(unsigned int a, unsigned int b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// The lamp's light around a point: the points within 20 of it show the lit
// room, not the dark one.
bool LitAround(const Screen& s, int x, int y)
{
    const Picture& light = SamplePicture("quests/mg_flashlight/MG_BG_light");
    const Picture& dark = SamplePicture("quests/mg_flashlight/MG_BG_dark");
    if (light.width != 800 || dark.width != 800)
        return false;
    int lit = 0;
    for (int dy = -20; dy <= 20; dy += 20)
        for (int dx = -20; dx <= 20; dx += 20) {
            const size_t i = size_t(y + dy) * 800 + size_t(x + dx);
            const unsigned int seen = s.At(x + dx, y + dy);
            if (ColourDistance(seen, light.argb[i]) < ColourDistance(seen, dark.argb[i]))
                lit++;
        }
    return lit >= 8;
}

Move LampTo(int x, int y)
{
    Move move;
    move.changes = Area{x - 30, y - 30, 60, 60};
    move.make = PointTo(x, y);
    move.shows = [x, y](const Screen& s) { return LitAround(s, x, y); };
    move.pointerStays = true;
    return move;
}

// A point of a jigsaw piece: the screen differs there and around it from
// the bare table; false when none is found.
bool PieceOnTheTable(const Screen& s, int* px, int* py)
{
    const Picture& table = SamplePicture("quests/mg_puzzle/puzzle_bg");
    if (table.width != 800)
        return false;
    auto off = [&](int x, int y) {
        return ColourDistance(s.At(x, y), table.argb[size_t(y) * 800 + size_t(x)]) > 90;
    };
    for (int y = 100; y < 440; y += 8)
        for (int x = 100; x < 600; x += 8)
            if (off(x, y) && off(x - 8, y) && off(x + 8, y) && off(x, y - 8) && off(x, y + 8)) {
                *px = x;
                *py = y;
                return true;
            }
    return false;
}

// The jigsaw: a piece found on the table is dragged away from where it lay.
Move JigsawDrag()
{
    auto from = std::make_shared<std::pair<int, int>>(0, 0);
    Move move;
    move.again = false;
    move.stillFirst = false;
    move.make = [from](GameOnScreen& game, Screen& before) {
        if (!StandsStill(game, Area{100, 100, 500, 340}, kMoveMs) ||
            !PieceOnTheTable(game.mScreen, &from->first, &from->second))
            return false;
        before = game.mScreen;
        std::vector<std::pair<int, int>> path;
        for (int i = 0; i <= 6; i++)
            path.emplace_back(from->first + 20 * i, from->second + 12 * i);
        return game.Drag(path);
    };
    // The table shows again where the piece lay.
    move.shows = [from](const Screen& s) {
        const Picture& table = SamplePicture("quests/mg_puzzle/puzzle_bg");
        return ColourDistance(s.At(from->first, from->second),
                              table.argb[size_t(from->second) * 800 + size_t(from->first)]) <= 30;
    };
    move.changes = Area{0, 0, 800, 600};
    return move;
}

// The gears: a gear clicked in the tray leaves it and goes with the pointer,
// its middle on the pointer.
Move GearTaken()
{
    Move move;
    move.changes = Area{560, 130, 80, 80};
    move.again = false;
    move.pointerStays = true;
    move.boardGoesFirst = true;
    move.make = [](GameOnScreen& game, Screen&) {
        if (!game.Click(600, 170))
            return false;
        usleep(60 * 1000);
        return game.mDesktop.FakeMove(game.mScreen.ScreenX(450), game.mScreen.ScreenY(160));
    };
    move.shows = [](const Screen& s) { return s.Shows(Piece{"quests/mg_gears/MG_gear", 410, 120}); };
    return move;
}

// The towers: the first tower's top disk clicked, then the last tower: the
// crane carries the disk there.
Move DiskToTheLastTower()
{
    Move move;
    move.changes = Area{540, 400, 120, 40};
    move.again = false;
    move.boardGoesFirst = true;
    move.make = [](GameOnScreen& game, Screen&) {
        if (!game.Click(199, 399))
            return false;
        usleep(200 * 1000);
        return game.Click(600, 420);
    };
    return move;
}

// The lines: a token pressed and carried half a step along its line (down
// to the right, towards the next token of its column) goes with the pointer
// while the button is held: its place shows the line shifted (the pointer's
// picture is below and right of it at the end of the drag).
Move LineDrag()
{
    Move move;
    move.changes = Area{380, 258, 28, 26};
    move.again = false;
    move.shownInMake = true;
    move.boardGoesFirst = true;
    move.make = [changes = move.changes](GameOnScreen& game, Screen& before) {
        if (!game.mDesktop.FakeMove(game.mScreen.ScreenX(397), game.mScreen.ScreenY(275)))
            return false;
        usleep(60 * 1000);
        game.mDesktop.FakeButton(true);
        for (int i = 1; i <= 4; i++) {
            usleep(40 * 1000);
            game.mDesktop.FakeMove(game.mScreen.ScreenX(397 + 5 * i), game.mScreen.ScreenY(275 + 4 * i));
        }
        const bool carried =
            game.WaitFor([&](const Screen& s) { return s.Differences(before, changes) > 0; }, kMoveMs);
        game.KeepShot("lines-held");
        game.mDesktop.FakeButton(false);
        return carried;
    };
    return move;
}

// The comparison's ring (64 x 64, red) round a difference found: its red
// shows in the square at the corner given.
bool RingedAt(const Screen& s, int left, int top)
{
    int red = 0;
    for (int y = top; y < top + 64; y += 2)
        for (int x = left; x < left + 64; x += 2) {
            const unsigned int p = s.At(x, y);
            red += std::abs(int(p >> 16 & 0xFF) - 224) < 40 && int(p >> 8 & 0xFF) < 70 && int(p & 0xFF) < 70;
        }
    return red >= 20;
}

// The arcade's 22 locations, in the order of their signs, each with a move.
const std::vector<Location>& Locations()
{
    auto click = [](int x, int y, Area changes) {
        Move move;
        move.changes = changes;
        move.make = ClickAt(x, y, changes);
        move.pointerStays = true;
        return move;
    };
    // The ball games: the first click in the court gives the player the bat,
    // which then follows the pointer.
    static const std::vector<Location> locations = {
        Shown("breakout", {At("mg_arcanoid/arcanoid_bg", 0, 0)}, click(600, 200, Area{380, 482, 80, 16})),
        Shown("pong", {At("mg_pong/pong_bg", 0, 0)}, click(600, 200, Area{146, 237, 16, 80})),
        // The keys A to F on the desk; typing C uncovers the word's first
        // letter on the board.
        {"keyboard",
         {Piece{"quests/mg_comp/MG_Buttons", 100, 400, 0, 6}, Piece{"quests/mg_comp/MG_Buttons", 150, 400, 1, 6},
          Piece{"quests/mg_comp/MG_Buttons", 350, 400, 5, 6}},
         {},
         [] {
             Move move;
             move.changes = Area{100, 140, 20, 20};
             move.make = [](GameOnScreen& game, Screen&) { return game.Key("c"); };
             return move;
         }()},
        SequenceGame("cashr", "quests/mg_cashr", "cashr_counter"),
        SequenceGame("balance", "quests/mg_balance", "balance_counter"),
        // A click on the first difference marks it with a ring, also round
        // its twin in the left picture.
        {"compare",
         {At("mg_compare/compare_left", 10, 30), At("mg_compare/compare_right", 410, 30)},
         {},
         [&] {
             Move move = click(484, 94, Area{52, 62, 64, 64});
             move.shows = [](const Screen& s) { return RingedAt(s, 452, 62) && RingedAt(s, 52, 62); };
             return move;
         }()},
        Shown("switches", {At("mg_switches/switches_bg", 0, 0)}, WrongSwitch()),
        // A plate clicked: the line says whether it was the firefly's path.
        Shown("firefly",
              {At("mg_firefly/firefly_bg", 0, 0), At("mg_firefly/w2_list", 130, 476), At("mg_firefly/w2_list", 580, 476)},
              click(190, 524, Area{40, 415, 520, 28})),
        // A click on the middle button lights or darkens it.
        Shown("buttons", {At("mg_buttons/buttons_bg", 0, 0)}, click(400, 300, Area{380, 280, 40, 40})),
        // A click on the grid's first cell lays the queue's first piece there.
        Shown("road", {At("mg_road/road_bg", 0, 0), At("mg_road/road_trash", 400, 200)},
              click(240, 232, Area{210, 202, 60, 60})),
        // The piece in hand thrown away: the next comes, the computer drives.
        Shown("pursuit", {At("mg_pursuit/pursuit_bg", 0, 0)}, click(452, 368, Area{100, 80, 530, 330})),
        // A stroke drawn with the pen across the sign: the line judges it.
        Shown("sign", {At("mg_sign/sign_bg", 0, 0)}, [] {
            Move move;
            move.changes = Area{230, 425, 400, 30};
            move.again = false;
            move.make = [](GameOnScreen& game, Screen&) {
                std::vector<std::pair<int, int>> path;
                for (int i = 0; i <= 10; i++)
                    path.emplace_back(300 + 20 * i, 330 - 8 * i);
                return game.Drag(path);
            };
            return move;
        }()),
        // A token clicked trembles, chosen.
        Shown("match3", {At("mg_match3/match3_bg", 0, 0)}, click(401, 265, Area{376, 240, 50, 50})),
        Shown("lines", {At("mg_squidge/squidge_bg", 0, 0)}, LineDrag()),
        // A click on the first tile of the second row turns it.
        {"wires",
         {Piece{"quests/mg_electrics/MG_BG", 0, 0, 0, 8}, Piece{"quests/mg_electrics/MG_BG", 700, 0, 7, 8}},
         {},
         click(160, 227, Area{125, 192, 70, 70})},
        Shown("gears", {At("mg_gears/gears_bg", 0, 0)}, GearTaken()),
        // The lamp's light where the pointer goes.
        Shown("flashlight", {At("mg_flashlight/MG_BG_dark", 0, 0)}, LampTo(180, 150)),
        // The lens where the pointer goes.
        Shown("loupe", {At("mg_loupe/MG_BG", 0, 0)}, [] {
            Move move;
            move.changes = Area{170, 140, 120, 120};
            move.make = PointTo(230, 200);
            move.pointerStays = true;
            return move;
        }()),
        Shown("towers", {At("mg_hanoi/hanoi_bg", 0, 0), At("mg_hanoi/tower", 190, 250), At("mg_hanoi/disk03", 140, 430)},
              DiskToTheLastTower()),
        Sliced(),
        Shown("jigsaw", {At("mg_puzzle/puzzle_bg", 0, 0)}, JigsawDrag()),
        // A click on an empty cell opens the plate of 1 to 9 over it.
        Shown("sudoku", {At("mg_sudoku/sudoku_bg", 0, 0), At("mg_sudoku/S_FIELD", 220, 120)},
              click(280, 140, Area{240, 100, 160, 160})),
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
    // A click while the arcade still fades in is not taken: the sign stands
    // still first (a click is made again after kBackRetryMs all the same).
    StandsStill(game, Area{middle.x - 40, middle.y - 30, 80, 60}, kBackRetryMs);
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

// Makes the location's move and waits until the window shows it.
bool MakeTheMove(GameOnScreen& game, const Move& move, std::string* why)
{
    if (move.boardGoesFirst)
        game.WaitFor(GoalShown, kBoardComesMs);
    if (move.boardGoesFirst && !game.WaitFor(BoardGone, kMoveMs)) {
        *why = "the task board never went";
        return false;
    }
    if (move.stillFirst && !StandsStill(game, move.changes, kMoveMs)) {
        *why = "its part never stood still before the move";
        return false;
    }
    Screen before = game.mScreen;
    if (move.shownInMake) {
        const bool shown = move.make(game, before);
        if (!shown)
            *why = "the window did not show the move while it was made";
        game.PointerAside();
        return shown;
    }
    if (!move.make(game, before)) {
        *why = "the move could not be made";
        return false;
    }
    if (!move.pointerStays)
        game.PointerAside();
    const auto done = [&](const Screen& s) {
        return s.Differences(before, move.changes) > 0 && (!move.shows || move.shows(s));
    };
    bool moved = game.WaitFor(done, move.again ? kBackRetryMs : kMoveMs);
    for (int waited = kBackRetryMs; move.again && !moved && waited < kMoveMs; waited += kBackRetryMs) {
        if (game.mScreen.Differences(before, move.changes) == 0) {
            move.make(game, before);
            if (!move.pointerStays)
                game.PointerAside();
        }
        moved = game.WaitFor(done, kBackRetryMs);
    }
    if (!moved)
        *why = "the move changed " + std::to_string(game.mScreen.Differences(before, move.changes)) +
               " points of its part";
    game.PointerAside();
    return moved;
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

    std::string why;
    const bool moved = MakeTheMove(game, location.move, &why);
    game.KeepShot(std::string(location.sign) + "-moved");
    EXPECT_TRUE(moved) << why;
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

bool BoardGone(const Screen& screen)
{
    return BoardShown(screen).rows == 0;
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


namespace {

// Opens a location from the arcade and waits until its pieces show.
bool Open(GameOnScreen& game, const char* sign, const std::vector<Piece>& pieces)
{
    return ClickSignUntil(game, sign, [&](const Screen& s) { return !game.ArcadeShown(s); }) &&
           game.WaitFor([&](const Screen& s) { return !game.ArcadeShown(s) && ShowsAll(s, pieces); }, kSwitchMs);
}

bool BackInTheArcade(GameOnScreen& game)
{
    return game.WaitFor([&](const Screen& s) { return game.ArcadeShown(s); }, kSwitchMs);
}

} // namespace

namespace {

// The sliced picture's tray: the picture of 240 x 180 cut three by three into
// tiles of 80 x 60, lying from (280, 170).
constexpr int kTrayX = 280, kTrayY = 170, kTileWidth = 80, kTileHeight = 60;

// What a place of the tray shows: the tile of which home place (0 to 8, row by
// row), mirrored or not; home -1: the bare tray (the sliding puzzle's hole).
struct TileSeen {
    int home = -1;
    bool mirrored = false;
    bool operator==(const TileSeen& other) const { return home == other.home && mirrored == other.mirrored; }
    bool operator!=(const TileSeen& other) const { return !(*this == other); }
};
using Tray = std::array<TileSeen, 9>;

// The place's tile as the picture's tile (or the tray under it) nearest to
// what the screen shows there.
TileSeen TileAt(const Screen& s, int place)
{
    const Picture& picture = SamplePicture("quests/mg_memento/MG_image");
    const Picture& table = SamplePicture("quests/mg_memento/MG_back");
    if (picture.width != 3 * kTileWidth || table.width != 800)
        return TileSeen{};
    const int left = kTrayX + place % 3 * kTileWidth, top = kTrayY + place / 3 * kTileHeight;
    auto distance = [&](const std::function<unsigned int(int, int)>& colourAt) {
        long d = 0;
        for (int y = 5; y < kTileHeight - 5; y += 4)
            for (int x = 5; x < kTileWidth - 5; x += 4)
                d += ColourDistance(s.At(left + x, top + y), colourAt(x, y));
        return d;
    };
    TileSeen seen;
    long best = distance([&](int x, int y) { return table.argb[size_t(top + y) * 800 + size_t(left + x)]; });
    for (int home = 0; home < 9; home++)
        for (bool mirrored : {false, true}) {
            const long d = distance([&](int x, int y) {
                const int px = home % 3 * kTileWidth + (mirrored ? kTileWidth - 1 - x : x);
                const int py = home / 3 * kTileHeight + y;
                return picture.argb[size_t(py) * picture.width + size_t(px)];
            });
            if (d < best) {
                best = d;
                seen = TileSeen{home, mirrored};
            }
        }
    return seen;
}

Tray TrayOf(const Screen& s)
{
    Tray tray;
    for (int place = 0; place < 9; place++)
        tray[place] = TileAt(s, place);
    return tray;
}

bool Whole(const Tray& tray)
{
    for (int place = 0; place < 9; place++)
        if (tray[place] != TileSeen{place, false})
            return false;
    return true;
}

// Reads the tray until it reads the same twice, 100 ms apart.
bool SteadyTray(GameOnScreen& game, Tray* tray, int timeoutMs)
{
    if (!game.ReadScreen())
        return false;
    *tray = TrayOf(game.mScreen);
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        usleep(100 * 1000);
        if (!game.ReadScreen() || !game.Running())
            return false;
        const Tray now = TrayOf(game.mScreen);
        if (now == *tray)
            return true;
        *tray = now;
    }
    return false;
}

// The sliced picture played through its three types as a player reads them
// from the screen: each mirrored tile clicked; each loose tile chosen, then
// the tile standing on its place; then the sliding puzzle's tiles in the
// order a search finds. True once the whole picture stands after the sliding
// puzzle; slideLine gets the screen as the sliding puzzle began (its line).
bool PlaySlices(GameOnScreen& game, Screen* slideLine, std::string* why)
{
    bool sliding = false;
    for (int move = 0; move < 120; move++) {
        Tray tray;
        if (!SteadyTray(game, &tray, kMoveMs)) {
            *why = "the tray never stood still";
            return false;
        }
        int hole = -1;
        for (int place = 0; place < 9; place++)
            if (tray[place].home < 0)
                hole = hole < 0 ? place : 9;
        std::vector<int> clicks;
        if (hole == 9) {
            *why = "the tray shows more than one hole";
            return false;
        } else if (hole >= 0) {
            if (!sliding)
                *slideLine = game.mScreen;
            sliding = true;
            MiniGameTest::SlideLayout layout;
            for (int place = 0; place < 9; place++)
                layout[place] = tray[place].home < 0 ? 8 : tray[place].home;
            const std::vector<int> tiles = MiniGameTest::SolveSlide(layout);
            if (tiles.empty()) {
                *why = "the sliding puzzle reads as unsolvable";
                return false;
            }
            clicks.push_back(int(std::find(layout.begin(), layout.end(), tiles.front()) - layout.begin()));
        } else {
            for (int place = 0; place < 9 && clicks.empty(); place++)
                if (tray[place].mirrored)
                    clicks.push_back(place);
            for (int place = 0; place < 9 && clicks.empty(); place++)
                if (tray[place].home != place)
                    clicks = {place, tray[place].home};
        }
        if (clicks.empty()) {
            if (sliding)
                return true;
            // Whole between two types: the next comes at once.
            game.WaitFor([&](const Screen& s) { return TrayOf(s) != tray; }, kMoveMs);
            continue;
        }
        for (int place : clicks) {
            game.Click(kTrayX + place % 3 * kTileWidth + kTileWidth / 2, kTrayY + place / 3 * kTileHeight + kTileHeight / 2);
            game.PointerAside();
        }
        if (!game.WaitFor([&](const Screen& s) { return TrayOf(s) != tray; }, kMoveMs)) {
            *why = "a click on the tray changed nothing";
            return false;
        }
    }
    *why = "the picture was not whole after 120 moves";
    return false;
}

} // namespace

// The lamp, the gears, the comparison and the slices played to their win in
// one game, as a player sees them: the lamp's light goes where the pointer
// goes, moved or dragged, and each thing it shows is found by a click; a gear
// taken from the tray goes with the pointer and shows on its peg at once, and
// the won table stays with its line, the finish gear turning; each difference
// found is ringed in both pictures; the sliced picture's three types are
// played from what the tray shows (in the plain build), and the whole picture
// stays with its line. Each win leads back to the arcade.
TEST(ArcadeOnScreen, TheLampTheGearsTheComparisonAndTheSlicesAreWonOnTheWindow)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    std::unique_ptr<GameOnScreen> game = StartAtTheArcade(display);
    ASSERT_TRUE(game);
    auto pointTo = [&](int x, int y) { game->mDesktop.FakeMove(game->mScreen.ScreenX(x), game->mScreen.ScreenY(y)); };

    {
        SCOPED_TRACE("the lamp");
        ASSERT_TRUE(Open(*game, "flashlight", {At("mg_flashlight/MG_BG_dark", 0, 0)}));
        // Swept over the room, the light follows.
        for (const auto& p : {std::pair<int, int>{150, 140}, {450, 130}, {700, 300}, {480, 330}}) {
            pointTo(p.first, p.second);
            EXPECT_TRUE(game->WaitFor([&](const Screen& s) { return LitAround(s, p.first, p.second); }, kMoveMs))
                << "no light at " << p.first << "," << p.second;
        }
        // Dragged with the button held, it follows too.
        game->mDesktop.FakeButton(true);
        for (const auto& p : {std::pair<int, int>{430, 300}, {330, 270}, {230, 240}}) {
            pointTo(p.first, p.second);
            EXPECT_TRUE(game->WaitFor([&](const Screen& s) { return LitAround(s, p.first, p.second); }, kMoveMs))
                << "no light at " << p.first << "," << p.second << " in the drag";
        }
        game->mDesktop.FakeButton(false);
        game->KeepShot("lamp-dragged");
        // The watch, the key and the star, each lit, then clicked.
        for (const auto& thing : {std::pair<int, int>{620, 432}, {355, 220}, {240, 441}}) {
            pointTo(thing.first - 20, thing.second - 10);
            game->WaitFor([&](const Screen& s) { return LitAround(s, thing.first - 20, thing.second - 10); }, kMoveMs);
            game->Click(thing.first, thing.second);
        }
        EXPECT_TRUE(BackInTheArcade(*game)) << "the lamp's win did not lead back";
    }

    {
        SCOPED_TRACE("the gears");
        ASSERT_TRUE(Open(*game, "gears", {At("mg_gears/gears_bg", 0, 0)}));
        // The goal comes on the task board as the location opens, and goes.
        game->WaitFor(GoalShown, kBoardComesMs);
        ASSERT_TRUE(game->WaitFor(BoardGone, kMoveMs));
        const Piece gear{"quests/mg_gears/MG_gear", 0, 0};
        Screen beforeTheWin;
        for (const auto& move : {std::array<int, 4>{600, 170, 280, 300}, {600, 310, 350, 300}}) {
            SCOPED_TRACE(move[1]);
            const Area tray{move[0] - 30, move[1] - 30, 60, 60}, peg{move[2] - 35, move[3] - 35, 70, 70};
            ASSERT_TRUE(StandsStill(*game, tray, kMoveMs));
            const Screen before = game->mScreen;
            game->Click(move[0], move[1]);
            // Taken: it goes where the pointer goes, its middle on the pointer.
            pointTo(450, 160);
            EXPECT_TRUE(game->WaitFor(
                [&](const Screen& s) {
                    return s.Differences(before, tray) > 0 && s.Shows(Piece{gear.picture, 410, 120});
                },
                kMoveMs))
                << "the gear taken from the tray is not under the pointer";
            game->KeepShot("gear-held-" + std::to_string(move[1]));
            const Screen held = game->mScreen;
            beforeTheWin = held;
                game->Click(move[2], move[3]);
            game->PointerAside();
            EXPECT_TRUE(game->WaitFor(
                [&](const Screen& s) {
                    return s.Differences(held, peg) > 0 && !s.Shows(Piece{gear.picture, 410, 120});
                },
                kMoveMs))
                << "the gear is not shown on its peg";
            game->KeepShot("gear-on-peg-" + std::to_string(move[1]));
        }
        // Won: the line above the panel says so (light words on the dark wood
        // under the plate), and the table stays: the pegs and the gears on
        // them drawn over the plate, the plate bare beside them, the finish
        // gear turning; read as it comes and again a second later.
        const Area line{112, 466, 344, 26}, table{230, 250, 240, 100}, bare{140, 420, 80, 24},
            finish{400, 270, 60, 60};
        auto wonTable = [&](const Screen& s) {
            const Ink words = InkOver(s, line, "quests/mg_gears/gears_bg", 0, 0);
            return words.points > 20 && words.lightest > 200 && s.Differences(beforeTheWin, line) > 20 &&
                   InkOver(s, table, "quests/mg_gears/gears_bg", 0, 0).points > 400 &&
                   InkOver(s, bare, "quests/mg_gears/gears_bg", 0, 0).points == 0;
        };
        const bool won = game->WaitFor(wonTable, kMoveMs);
        game->KeepShot("gears-won");
        EXPECT_TRUE(won) << "the win line did not come over the gears' table";
        const Screen first = game->mScreen;
        usleep(1000 * 1000);
        ASSERT_TRUE(game->ReadScreen());
        game->KeepShot("gears-won-later");
        EXPECT_TRUE(wonTable(game->mScreen)) << "the won table or its line went before the way back";
        EXPECT_GT(game->mScreen.Differences(first, finish), 10) << "the finish gear does not turn";
        EXPECT_TRUE(BackInTheArcade(*game)) << "the gears' win did not lead back";
    }

    {
        SCOPED_TRACE("the comparison");
        ASSERT_TRUE(Open(*game, "compare", {At("mg_compare/compare_left", 10, 30), At("mg_compare/compare_right", 410, 30)}));
        // The bird, the lit window and the flower clicked in the right
        // picture: each ringed there and round its twin in the left one.
        const struct {
            int x, y, markX, markY;
        } finds[] = {{484, 94, 452, 62}, {644, 296, 612, 264}, {714, 434, 682, 402}};
        for (const auto& find : finds)
            EXPECT_TRUE(game->ClickUntil(
                find.x, find.y,
                [&](const Screen& s) { return RingedAt(s, find.markX, find.markY) && RingedAt(s, find.markX - 400, find.markY); },
                kMoveMs, kBackRetryMs))
                << "the difference at " << find.x << "," << find.y << " is not ringed in both pictures";
        game->KeepShot("compare-won");
        EXPECT_TRUE(BackInTheArcade(*game)) << "the comparison's win did not lead back";
    }

    if (kPlaySlices) {
        SCOPED_TRACE("the slices");
        ASSERT_TRUE(Open(*game, "sliced", {Piece{"quests/mg_memento/MG_back", 0, 0}}));
        Screen slideLine;
        std::string why;
        const bool played = PlaySlices(*game, &slideLine, &why);
        game->KeepShot("slices-played");
        ASSERT_TRUE(played) << why;
        // Won: the whole picture stays in the tray with the line on the card
        // under it (another than the sliding puzzle's), read as it comes and
        // again a second later.
        const Area card{160, 412, 480, 40};
        auto wonPicture = [&](const Screen& s) { return Whole(TrayOf(s)) && s.Differences(slideLine, card) > 20; };
        const bool won = game->WaitFor(wonPicture, kMoveMs);
        game->KeepShot("slices-won");
        EXPECT_TRUE(won) << "the win line did not come with the whole picture";
        usleep(1000 * 1000);
        ASSERT_TRUE(game->ReadScreen());
        game->KeepShot("slices-won-later");
        EXPECT_TRUE(wonPicture(game->mScreen)) << "the whole picture or its line went before the way back";
        EXPECT_TRUE(BackInTheArcade(*game)) << "the slices' win did not lead back";
    }
}
