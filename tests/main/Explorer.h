// The explorer: the game as the program runs it (the real quest, scenes and
// mini-games), headless on the sample book with the manual clock and the
// redraw check, pressing what a player can reach.
//
// It drives the game from inside its updates (a widget at the bottom of the
// tree, which goes on updating under modal panels). Once the game has
// settled after a press (no panel sliding, no page turning or fading, no
// scene switching), it looks where the game stands (the book's page, the
// scene, the panel in front) and asks the widget tree what a player can
// press there: every shown, enabled widget the pointer reaches at its
// middle, the places widgets draw themselves (Widget::ListPressPlaces: a
// list's lines, a panel's buttons and boxes), the name box (clicked, then a
// name typed), the sliders (pressed and dragged), the scene widgets (at
// seeded points), and the keys Return, Escape, Backspace, Space and
// Alt+Return. It presses one as a person does: the pointer carried there in
// a few moves and resting a moment, the button or key held 80 to 400 ms of
// game time. The order is seeded, and what has not been pressed at a place
// comes first: the controls the tree shows (and Escape) everywhere the walk
// knows of, then points on scenes, then the other keys. Where nothing of the
// kind due is left, it heads for the nearest place that has some, by the way
// it went before. A place is the
// book's page or scene and the panel in front, with the player on the menu
// and the line chosen in a list (OK there takes it).
//
// Each run of the game starts from the same player files and ends after a
// number of presses (or when a press ends the game); the walk goes on over
// runs until its presses are used up. After every press: the game still runs
// (a crash or a sanitizer report ends the test program, the press that led
// there printed last), the redraw check found no difference, no message box
// came up. Every press and every place reached is printed.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Explore {

enum class Start {
    kFirstStart,       // no player files: the name box comes first
    kReturningPlayers, // Ann (the greenhouse entered) and Bob (the greenhouse done), Ann last
};

struct Options {
    Start start = Start::kFirstStart;
    uint32_t seed = 118;
    int presses = 160;       // the whole walk
    int pressesPerRun = 40;  // each start of the game
};

// Options from the environment: LUMO_EXPLORER_PRESSES (the whole walk) and
// LUMO_EXPLORER_SEED, over the given defaults.
Options FromEnvironment(Options defaults);

struct Result {
    std::map<std::string, int> places; // where the game stood after a press, and how often
    std::set<std::string> areas;       // of those, the named ones (AreaOf)
    int presses = 0;
    int controls = 0;                  // different controls pressed (by place)
    int runs = 0;
    int64_t updates = 0;
    int32_t passesChecked = 0;         // draw passes the redraw check compared
    std::vector<std::string> failures;
};

// Walks as the options say; prints its presses and reach on standard output.
Result Explore(const Options& options);

// The named areas a place belongs to: "book menu", "players panel", "name
// panel", "options panel", "extras panel", "pause panel", "quit question",
// "story page", "greenhouse", "arcade"; empty for other places.
std::vector<std::string> AreasOf(const std::string& place);

} // namespace Explore
