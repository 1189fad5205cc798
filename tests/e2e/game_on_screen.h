// The real game program (build/main/game) as a player starts it on the X
// display: full screen, real time, its own folders, a player whose book has
// the greenhouse done; and a player's hands and eyes on it (XTest input, the
// screen read back). Everything it writes is removed with it. In the plain
// build the game runs with its redraw check on: when it ends, each frame the
// window got that was not what a full redraw gives is a failure of the test.
#pragma once

#include "platform/host/sanitizers.h"
#include "screen_reader.h"
#include "support/TempDir.h"
#include "x_desktop.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

namespace OnScreen {

// The game's redraw check runs in the plain build; the sanitizer builds, whose
// game runs several times slower and looks for other faults, leave it off.
#if LUMO_ASAN || LUMO_TSAN
constexpr bool kCheckRedraws = false;
#else
constexpr bool kCheckRedraws = true;
#endif

// The wait for the game's first screen: generous, for a loaded machine and
// the sanitizer build.
constexpr int kStartMs = 120000;

// The X display a player's test runs on: reachable, without a window
// manager, with XTest; empty when there is none (the test is then skipped
// with kNoPlayerDisplay).
std::string PlayerDisplay();
constexpr const char* kNoPlayerDisplay =
    "no X display without a window manager, with XTest (scripts/test starts Xvfb)";

class GameOnScreen {
public:
    explicit GameOnScreen(const std::string& display);
    ~GameOnScreen();
    GameOnScreen(const GameOnScreen&) = delete;
    GameOnScreen& operator=(const GameOnScreen&) = delete;

    // Writes the player "Tess" whose greenhouse page is done (so Play opens
    // the arcade), or whose save is the one given, and starts the game; false
    // when it could not be started. windowed: the options file asks for a
    // window, at no kept place.
    bool Start(const std::string& save = std::string(), bool windowed = false);
    // Ends the game (SIGTERM, then SIGKILL) and waits for it; a failure when
    // its redraw check (plain build) found a frame the window got wrong, or
    // did not report.
    void Stop();
    bool Running();

    // The game's picture lies unscaled at this screen point from now on (its
    // window), instead of filling the screen.
    void InWindowAt(int left, int top);
    // ... and fills the screen again (full screen).
    void FillingTheScreen() { mInWindow = false; }
    // The game's top-level window, where it is now; false while it has none.
    bool GameWindow(XWindowPlace* place);
    // Waits for the game's 800x600 window (after Alt+Return, or at a windowed
    // start) and reads the screen at its place from then on.
    bool FollowTheWindow(int timeoutMs);
    // Reads the screen with the game's picture where it lies now.
    bool ReadScreen();
    // Reads the screen until the test holds or the time runs out (real time;
    // generous, for a loaded machine and the sanitizer build); the last
    // screen read stays in mScreen.
    bool WaitFor(const std::function<bool(const Screen&)>& test, int timeoutMs);
    // Play, once the book's menu shows it.
    bool ClickPlay(int timeoutMs);
    // From the book's menu to the arcade: Play once the menu shows.
    bool ReachArcade(int timeoutMs);
    bool ArcadeShown(const Screen& screen) const;

    // A click on a point of the game's picture, and a key.
    bool Click(int gameX, int gameY);
    // Clicks the point, the pointer put aside after each click, until the
    // screen shows what the click leads to; a click while the game still
    // fades in is not taken, as for a player, so it is made again every
    // retryMs while timeoutMs lasts.
    bool ClickUntil(int gameX, int gameY, const std::function<bool(const Screen&)>& shown, int timeoutMs,
                    int retryMs);
    bool Key(const char* keysym);
    // The left button pressed at a point, the pointer carried through the
    // points in steps (the game's real time between them), and released at
    // the last.
    bool Drag(const std::vector<std::pair<int, int>>& points);
    // Makes the input, then waits until the screen shows what it leads to.
    // The input is made again every retryMs only while the area is as it was
    // before the first: one the game did not take is tried again, as a player
    // would, and one it took is never made twice (a second Escape or click
    // could close what the first opened while it still comes in).
    bool InputUntil(const std::function<void()>& input, const Area& area,
                    const std::function<bool(const Screen&)>& shown, int timeoutMs, int retryMs);
    // Letters, digits and spaces typed, each key pressed and released at once.
    bool Type(const std::string& text);
    // The pointer away from everything the game shows (the corner of the
    // game's picture).
    void PointerAside();

    // Keeps the last screen in the folder named by LUMO_ON_SCREEN_SHOTS,
    // when it is set, as <name>.png.
    void KeepShot(const std::string& name) const;

    // A file of the game's data folder (players.lst...); empty when there is none.
    std::string DataFile(const std::string& name) const;

    std::string Errors() const; // what the game wrote on standard error
    std::string Output() const; // what the game wrote on standard output

    XDesktop mDesktop;
    Screen mScreen;
    // A pack the game starts with instead of the sample's (a test's changed book).
    std::string mPack;
    // Players listed after Tess, each with her save (a second start's list).
    std::vector<std::string> mOtherPlayers;

private:
    std::string mDisplay;
    TempDir mFolder; // the working folder, the XDG folders
    std::string mGameData; // the game's data folder in it
    pid_t mPid = -1;
    bool mInWindow = false;
    int mWindowLeft = 0, mWindowTop = 0;
};

// Tess's save with the comic read and the greenhouse entered but not done
// (Play opens the greenhouse), the page's saves (GH_...) as given.
std::string SaveInTheGreenhouse(const std::vector<std::string>& saves);
// Tess's save with the greenhouse entered, nothing found, and the say
// bubble's click icon still to be shown three times, as for a new player.
std::string SaveOfANewSearch();

// The book's menu shows: its Play button, where the menu places it.
bool MenuShown(const Screen& screen);

// The arcade's sign of a game, as the arcade's start-up places it.
Piece ArcadeSign(const std::string& sign);

// The middle of a piece (of its cel), a point of the game's picture.
Area Middle(const Piece& piece);

} // namespace OnScreen
