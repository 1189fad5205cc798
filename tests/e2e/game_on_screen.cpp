/*
 * Runs the game as a child process inside a temporary folder and plays it from outside, through X
 * input and pictures read back from the screen. Start lays out the working folder, the player
 * list, the saves and the options before it launches the process, and Stop ends it and reads its
 * error output for the redraw check. In between, the waiting methods keep refreshing mScreen, and
 * the clicks and drags turn game points into screen points through that same mScreen. A screen
 * therefore has to be read before the first click, and again after the picture moves or changes
 * size.
 */
#include "game_on_screen.h"

#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/OptionsFile.h"
#include "support/GameProcess.h"
#include "support/SampleSaves.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OnScreen {

namespace {

const char kPlayer[] = "Tess";
// The menu's Play button: its first cel, where the book's menu places it.
const Piece kPlayButton{"images/interface/but_play", 517, 206, 0, 4};

// With the comic and the greenhouse done: Play then turns to the arcade.
std::string SaveWithTheGreenhouseDone()
{
    return LumoTest::SampleSave(true);
}

} // namespace

bool MenuShown(const Screen& screen)
{
    return screen.Shows(kPlayButton);
}

// The picture file holds the cels side by side, so its width is divided by their count before
// halving. A sheet 400 by 60 with 4 cels, placed at 517, 206, gives 517 + 50 and 206 + 30, so 567,
// 236.
Area Middle(const Piece& piece)
{
    const Picture& picture = SamplePicture(piece.picture);
    return Area{piece.x + picture.width / piece.cels / 2, piece.y + picture.height / 2, 1, 1};
}

std::string PlayerDisplay()
{
    const std::string display = UseXDisplay();
    if (display.empty())
        return display;
    XDesktop desktop(display);
    if (!desktop.Connected() || desktop.WindowManagerRunning() || !desktop.HasXTest())
        return std::string();
    return display;
}

std::string SaveInTheGreenhouse(const std::vector<std::string>& saves)
{
    return LumoTest::SampleSave(false, saves);
}

std::string SaveOfANewSearch()
{
    return LumoTest::SampleSave(false, {}, 3);
}

namespace {

std::string BinaryDir()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return dir ? dir : ".";
}

} // namespace

// The place follows from the sign's index in the table, so the order of the names matters.
// "sudoku" has index 21, which is column 3 of row 3: 22 + 384 = 406 across and 80 + 336 = 416
// down.
Piece ArcadeSign(const std::string& sign)
{
    // Six signs to a row, 128 pixels apart from 22, 80; rows 112 apart.
    static const char* const kSigns[] = {"breakout", "pong",      "keyboard", "cashr",      "balance", "compare",
                                         "switches", "firefly",   "buttons",  "road",       "pursuit", "sign",
                                         "match3",   "lines",     "wires",    "gears",      "flashlight", "loupe",
                                         "towers",   "sliced",    "jigsaw",   "sudoku"};
    for (int i = 0; i < int(sizeof kSigns / sizeof kSigns[0]); i++)
        if (sign == kSigns[i])
            return Piece{"quests/arcade/sign_" + sign, 22 + 128 * (i % 6), 80 + 112 * (i / 6), 0, 1};
    // A name not in the table gets a place far outside the 800x600 picture.
    return Piece{"quests/arcade/sign_" + sign, -1000, -1000, 0, 1};
}

GameOnScreen::GameOnScreen(const std::string& display) : mDesktop(display), mDisplay(display) {}

GameOnScreen::~GameOnScreen()
{
    // The body runs before the members are destroyed, so the game has ended by the time its folder
    // goes.
    Stop();
}

namespace {

// The options file of a player who chose a window and never moved it.
std::string WindowedOptions()
{
    Lumo::GameApp app;
    app.mWindowed = true;
    app.mPreferredX = app.mPreferredY = -1;
    Lumo::Buffer bytes;
    Lumo::WriteOptions(app, bytes);
    // The length is passed explicitly because the options are binary and may hold zero bytes.
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), (size_t)bytes.GetDataLen());
}

} // namespace

bool GameOnScreen::Start(const std::string& save, bool windowed)
{
    if (!mDesktop.Connected())
        return false;
    const std::string work = mFolder.MakeDir("work");
    std::error_code error;
    // With an error code nothing is thrown, and a link already there, as at a second start, is
    // kept.
    std::filesystem::create_symlink(mPack.empty() ? BinaryDir() + "/main/main.pak" : mPack, work + "/main.pak", error);
    if (std::filesystem::exists(BinaryDir() + "/main/environmental"))
        std::filesystem::create_directory_symlink(BinaryDir() + "/main/environmental", work + "/environmental", error);
    // Whatever is written to log.txt in the working folder lands in the file this variable names,
    // which outlives the temporary folder.
    if (std::getenv("LUMO_GAME_LOG"))
        std::filesystem::create_symlink(std::getenv("LUMO_GAME_LOG"), work + "/log.txt", error);
    const std::string data = mFolder.MakeDir("data");
    // Strips the data folder and one slash: with data "/t/data" and a result of "/t/data/Game",
    // "Game" is left.
    const std::string game = LumoTest::GameDataFolder(data).substr(data.size() + 1);
    mGameData = "data/" + game;
    std::vector<std::string> players{kPlayer};
    players.insert(players.end(), mOtherPlayers.begin(), mOtherPlayers.end());
    mFolder.WriteFile("data/" + game + "/players.lst", LumoTest::PlayersListOf(kPlayer, players));
    // Every listed player gets the same save, in a folder named by the game's own rule.
    for (const std::string& player : players)
        mFolder.WriteFile("data/" + game + "/players/" + Lumo::GameApp::ProfileFolderName(player) + "/save.dat",
                          save.empty() ? SaveWithTheGreenhouseDone() : save);
    if (windowed)
        mFolder.WriteFile("data/" + game + "/options.bin", WindowedOptions());

    LumoTest::GameStart start;
    start.options = {"-changedir=" + work};
    start.runtimeDir = mFolder.MakeDir("run");
    // The XDG rules want the runtime folder open to its owner alone, whatever the umask made of
    // it.
    chmod(start.runtimeDir.c_str(), 0700);
    start.dataDir = data;
    start.configDir = mFolder.MakeDir("config");
    start.errorsPath = mFolder.Join("stderr.txt");
    start.outputPath = mFolder.Join("stdout.txt");
    start.xDisplay = mDisplay;
    start.checkRedraws = kCheckRedraws;
    mPid = LumoTest::StartGame(start);
    // True says only that the process was started; its first screen is still to be waited for.
    return mPid > 0;
}

bool GameOnScreen::Running()
{
    // A zero wait makes this a poll, where -1 stands for a game that has not ended yet.
    return mPid > 0 && LumoTest::WaitExit(mPid, 0) == -1;
}

void GameOnScreen::Stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    if (LumoTest::WaitExit(mPid, LumoTest::kGameWaitMs) == -1) {
        kill(mPid, SIGKILL);
        LumoTest::WaitExit(mPid, LumoTest::kGameWaitMs);
    }
    // Cleared before the checks below, so a later Stop, such as the destructor's, neither signals
    // nor reports again.
    mPid = -1;
    if (!kCheckRedraws)
        return;
    // What the redraw check said: its faults, and its count of passes at the end.
    const std::string errors = Errors();
    std::string faults;
    size_t at = 0;
    // Takes each fault's line whole. If the last one lacks a newline, end is npos: substr then
    // takes the rest and the next find ends the loop.
    while ((at = errors.find("redraw check: update", at)) != std::string::npos) {
        const size_t end = errors.find('\n', at);
        faults += "\n  " + errors.substr(at, end - at);
        at = end;
    }
    if (!faults.empty())
        ADD_FAILURE() << "frames the window got differ from a full redraw:" << faults;
    else if (errors.find("draw passes checked") == std::string::npos)
        ADD_FAILURE() << "the game's redraw check did not report\n" << errors;
}

void GameOnScreen::InWindowAt(int left, int top)
{
    // mScreen is untouched here, so read the screen again before a click or drag relies on the new
    // place.
    mInWindow = true;
    mWindowLeft = left;
    mWindowTop = top;
}

bool GameOnScreen::GameWindow(XWindowPlace* place)
{
    return mDesktop.FindWindow("Tess Marlow and the Hollow Lantern", place);
}

bool GameOnScreen::FollowTheWindow(int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        XWindowPlace place;
        // The size test passes over a window that is still full screen. The place is taken once,
        // so a window moved later must be followed again.
        if (GameWindow(&place) && place.width == 800 && place.height == 600) {
            InWindowAt(place.x, place.y);
            return true;
        }
        usleep(50 * 1000);
    }
    return false;
}

bool GameOnScreen::ReadScreen()
{
    return mInWindow ? mScreen.ReadAt(mDesktop, mWindowLeft, mWindowTop) : mScreen.Read(mDesktop);
}

// Looks at least once, even with a timeout of 0. Only the pauses are counted, so slow reads
// lengthen the real wait. A failed read counts as not shown yet, and a game that has ended stops
// the wait at once.
bool GameOnScreen::WaitFor(const std::function<bool(const Screen&)>& test, int timeoutMs)
{
    const int kPoll = 50;
    for (int waited = 0; waited <= timeoutMs; waited += kPoll) {
        if (ReadScreen() && test(mScreen))
            return true;
        if (!Running())
            return false;
        usleep(kPoll * 1000);
    }
    return false;
}

bool GameOnScreen::ArcadeShown(const Screen& screen) const
{
    // Four signs from the first, third and fourth rows stand for the whole arcade.
    for (const char* sign : {"breakout", "balance", "match3", "sudoku"})
        if (!screen.Shows(ArcadeSign(sign)))
            return false;
    return true;
}

bool GameOnScreen::ClickPlay(int timeoutMs)
{
    // The pointer must not lie over the button, since the menu is recognised by the button's first
    // cel.
    PointerAside();
    if (!WaitFor(MenuShown, timeoutMs))
        return false;
    const Area play = Middle(kPlayButton);
    Click(play.x, play.y);
    PointerAside();
    return true;
}

bool GameOnScreen::ClickUntil(int gameX, int gameY, const std::function<bool(const Screen&)>& shown, int timeoutMs,
                              int retryMs)
{
    // With timeoutMs 8000 and retryMs 3000 it clicks at 0, 3000 and 6000, so the last wait may run
    // past the timeout.
    for (int waited = 0; waited < timeoutMs; waited += retryMs) {
        Click(gameX, gameY);
        PointerAside();
        if (WaitFor(shown, retryMs))
            return true;
    }
    return false;
}

bool GameOnScreen::InputUntil(const std::function<void()>& input, const Area& area,
                              const std::function<bool(const Screen&)>& shown, int timeoutMs, int retryMs)
{
    if (!ReadScreen())
        return false;
    // A copy, because WaitFor overwrites mScreen with each read.
    const Screen before = mScreen;
    for (int waited = 0; waited < timeoutMs; waited += retryMs) {
        // Compares the last screen WaitFor read. Choose an area that nothing but the input
        // changes, as other movement there stops the retries while the waiting goes on.
        if (waited == 0 || mScreen.Differences(before, area) == 0)
            input();
        if (WaitFor(shown, retryMs))
            return true;
    }
    return false;
}

bool GameOnScreen::ReachArcade(int timeoutMs)
{
    if (!ClickPlay(timeoutMs))
        return false;
    // The timeout applies to the menu and to the arcade separately, so the two waits together may
    // take twice as long.
    return WaitFor([this](const Screen& s) { return ArcadeShown(s); }, timeoutMs);
}

bool GameOnScreen::Click(int gameX, int gameY)
{
    return mDesktop.FakeClick(mScreen.ScreenX(gameX), mScreen.ScreenY(gameY));
}

bool GameOnScreen::Key(const char* keysym)
{
    return mDesktop.FakeKey(keysym);
}

bool GameOnScreen::Drag(const std::vector<std::pair<int, int>>& points)
{
    if (points.empty() || !mDesktop.FakeMove(mScreen.ScreenX(points[0].first), mScreen.ScreenY(points[0].second)))
        return false;
    // A hand's pace: the game sees the press, each step and the release in
    // updates of their own.
    usleep(60 * 1000);
    mDesktop.FakeButton(true);
    // A single point skips this loop and becomes a slow click. Three points take about 200 ms: 60,
    // 40, 40 and 60.
    for (size_t i = 1; i < points.size(); i++) {
        usleep(40 * 1000);
        mDesktop.FakeMove(mScreen.ScreenX(points[i].first), mScreen.ScreenY(points[i].second));
    }
    usleep(60 * 1000);
    return mDesktop.FakeButton(false);
}

bool GameOnScreen::Type(const std::string& text)
{
    for (char ch : text) {
        const char name[2] = {ch, 0};
        // Letters and digits are their own X key names, but a space has to be spelled out.
        // Punctuation has longer names too, so it can't be typed this way.
        if (!mDesktop.FakeKey(ch == ' ' ? "space" : name))
            return false;
    }
    return true;
}

// Works from the window's place or the screen's size and not from mScreen, so it can be called
// before any screen was read.
void GameOnScreen::PointerAside()
{
    // The game's last pixel: over the game, as a player's pointer at rest.
    if (mInWindow)
        mDesktop.FakeMove(mWindowLeft + 799, mWindowTop + 599);
    else
        mDesktop.FakeMove(mDesktop.ScreenWidth() - 1, mDesktop.ScreenHeight() - 1);
}

void GameOnScreen::KeepShot(const std::string& name) const
{
    const char* folder = std::getenv("LUMO_ON_SCREEN_SHOTS");
    if (folder && *folder)
        mScreen.Save(std::string(folder) + "/" + name + ".png");
}

std::string GameOnScreen::Output() const
{
    return TempDir::ReadFile(mFolder.Join("stdout.txt"));
}

std::string GameOnScreen::DataFile(const std::string& name) const
{
    // Before Start there is no data folder, and the answer is empty without looking for a file.
    return mGameData.empty() ? std::string() : TempDir::ReadFile(mFolder.Join(mGameData + "/" + name));
}

std::string GameOnScreen::Errors() const
{
    return TempDir::ReadFile(mFolder.Join("stderr.txt"));
}

} // namespace OnScreen
