// The game's message boxes as a player meets them on a real X display. After
// "-crash" the crash window fits on the screen, another program can paste the
// report from the clipboard while it is open, and Escape closes it (an OK-only
// box). SIGTERM ends the game while a box waits for an answer, and no box stays
// on the screen. Without a window manager, which would draw the title bar, a
// box shows its caption above its text; an error box also goes to standard
// error. The boxes a careless script raises fit the screen, have the keyboard
// and answer Return and Escape, with or without a window manager.
#include "game_on_screen.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "window_manager.h"
#include "x_desktop.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace LumoTest;
using namespace OnScreen;

namespace {

class BoxesOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDisplay = UseXDisplay();
        if (mDisplay.empty())
            GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
        mDesktop = std::make_unique<XDesktop>(mDisplay);
        if (!mDesktop->Connected())
            GTEST_SKIP() << "X display " << mDisplay << " not reachable";
    }
    void TearDown() override
    {
        if (mGame > 0 && WaitExit(mGame, 0) == -1) {
            kill(mGame, SIGKILL);
            waitpid(mGame, nullptr, 0);
        }
    }

    // Starts the game on the display with the option in a scratch folder and
    // waits for its box named name. False (the test skipped) when SDL could
    // not show one.
    bool StartAndWaitForBox(const char* option, const char* name)
    {
        GameStart start = StartIn(mFolder);
        start.options = {option};
        return StartAndWaitForBox(start, name);
    }
    GameStart StartIn(const TempDir& folder)
    {
        GameStart start;
        start.runtimeDir = start.dataDir = start.workDir = folder.Path();
        start.errorsPath = folder.Join("stderr.txt");
        start.xDisplay = mDisplay;
        return start;
    }
    bool StartAndWaitForBox(const GameStart& start, const char* name)
    {
        mGame = StartGame(start);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGameWaitMs);
        while (std::chrono::steady_clock::now() < end && WaitExit(mGame, 10) == -1)
            if (mDesktop->FindWindow(name, &mBox))
                return true;
        // SDL draws its message boxes with the X server's core fonts.
        ADD_FAILURE() << "SDL showed no message box on " << mDisplay << " (core fonts: xfonts-base): "
                      << TempDir::ReadFile(start.errorsPath);
        return false;
    }
    // The game's exit code (1000 + the signal that ended it), killed after 30 s.
    int GameEnd()
    {
        int code = WaitExit(mGame, kGameWaitMs);
        if (code == -1) {
            kill(mGame, SIGKILL);
            waitpid(mGame, nullptr, 0);
        }
        mGame = 0;
        return code;
    }
    bool BoxGone(const char* name)
    {
        XWindowPlace place;
        for (int i = 0; i < 3000; i++) {
            if (!mDesktop->FindWindow(name, &place))
                return true;
            usleep(10000);
        }
        return false;
    }

    std::string mDisplay;
    std::unique_ptr<XDesktop> mDesktop;
    TempDir mFolder;
    pid_t mGame = 0;
    XWindowPlace mBox;
};

} // namespace

TEST_F(BoxesOnScreen, TheCrashWindowFitsHoldsTheClipboardAndEscapeClosesIt)
{
    ASSERT_TRUE(StartAndWaitForBox("-crash", "Fatal Error!"));

    EXPECT_GE(mBox.x, 0);
    EXPECT_GE(mBox.y, 0);
    EXPECT_LE(mBox.x + mBox.width, mDesktop->ScreenWidth());
    EXPECT_LE(mBox.y + mBox.height, mDesktop->ScreenHeight());

    // The report, as it was before any map file named its addresses, for any
    // program that pastes it ("crash.txt" holds it and a line end).
    std::string report = TempDir::ReadFile(mFolder.Join("crash.txt"));
    ASSERT_GT(report.size(), 2u);
    std::string pasted;
    bool answered = false;
    for (int i = 0; i < 300 && !answered; i++) {
        answered = mDesktop->ReadClipboard(1000, &pasted) && !pasted.empty();
        if (!answered)
            usleep(10000);
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(pasted, report.substr(0, report.size() - 2));

    // Escape answers the OK-only box; the game then ends by its fault.
    ASSERT_TRUE(mDesktop->SendKey(mBox.id, "Escape"));
    EXPECT_EQ(GameEnd(), 1000 + SIGSEGV);
    EXPECT_TRUE(BoxGone("Fatal Error!"));
}

TEST_F(BoxesOnScreen, SigtermEndsTheGameWhileAFatalErrorBoxWaits)
{
    ASSERT_TRUE(StartAndWaitForBox("-bogus", "FATAL ERROR"));
    kill(mGame, SIGTERM);
    EXPECT_EQ(GameEnd(), 1); // the fatal error's code
    EXPECT_TRUE(BoxGone("FATAL ERROR"));
}

TEST_F(BoxesOnScreen, SigtermEndsTheGameWhileTheCrashWindowWaits)
{
    ASSERT_TRUE(StartAndWaitForBox("-crash", "Fatal Error!"));
    kill(mGame, SIGTERM);
    EXPECT_EQ(GameEnd(), 1000 + SIGSEGV);
    EXPECT_TRUE(BoxGone("Fatal Error!"));
}

// The game killed while a box of its own is up (kill -9, a desktop's "Force
// Quit"): the box goes with it, and the next start runs and shows itself,
// rather than hand over to a leftover box that holds the game's locks.
TEST_F(BoxesOnScreen, AKilledGamesBoxGoesWithItAndTheNextStartRuns)
{
    // A damaged players list: its box comes once the game holds its locks,
    // and nothing is written before it is answered.
    std::filesystem::create_directories(GameDataFolder(mFolder.Path()));
    std::ofstream(GameDataFolder(mFolder.Path()) + "/players.lst") << "not a players list";
    const GameStart start = StartIn(mFolder);
    ASSERT_TRUE(StartAndWaitForBox(start, "Error"));
    kill(mGame, SIGKILL);
    EXPECT_EQ(GameEnd(), 1000 + SIGKILL);
    EXPECT_TRUE(BoxGone("Error")) << "the box stays without its game";

    ASSERT_TRUE(StartAndWaitForBox(start, "Error")) << "the next start did not run";
    EXPECT_EQ(WaitExit(mGame, 0), -1);
    ASSERT_TRUE(mDesktop->SendKey(mBox.id, "Return"));
    EXPECT_EQ(GameEnd(), 1);
}

// The bands of rows of the box that hold letters, top down: SDL draws them
// light on its dark box, the buttons' labels last.
static std::vector<std::pair<int, int>> TextBands(XDesktop& desktop, const XWindowPlace& box)
{
    int width = 0, height = 0;
    std::vector<unsigned int> rgb;
    std::vector<std::pair<int, int>> bands;
    if (!desktop.GrabScreen(&width, &height, &rgb))
        return bands;
    bool inBand = false;
    for (int y = std::max(0, box.y); y < std::min(height, box.y + box.height); y++) {
        int light = 0;
        for (int x = std::max(0, box.x); x < std::min(width, box.x + box.width); x++) {
            const unsigned int p = rgb[size_t(y) * width + x];
            if (((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) > 170 && (p & 0xFF) > 170)
                light++;
        }
        if (light > 0 && !inBand)
            bands.push_back({y - box.y, y - box.y});
        if (light > 0)
            bands.back().second = y - box.y;
        inBand = light > 0;
    }
    return bands;
}

TEST_F(BoxesOnScreen, WithoutAWindowManagerABoxShowsItsCaptionAboveItsTextAndAnErrorGoesToStandardError)
{
    if (mDesktop->WindowManagerRunning())
        GTEST_SKIP() << "a window manager draws the title bars";
    ASSERT_TRUE(StartAndWaitForBox("-bogus", "FATAL ERROR"));
    // The caption ("FATAL ERROR"), the text, the OK button's label.
    std::vector<std::pair<int, int>> bands;
    for (int i = 0; i < 100 && bands.size() < 3; i++) {
        usleep(20 * 1000);
        bands = TextBands(*mDesktop, mBox);
    }
    std::string rows;
    for (const auto& band : bands)
        rows += " " + std::to_string(band.first) + "-" + std::to_string(band.second);
    ASSERT_TRUE(mDesktop->SendKey(mBox.id, "Return"));
    EXPECT_EQ(GameEnd(), 1);
    ASSERT_EQ(bands.size(), 3u) << "rows with letters:" << rows;
    // Two lines of one font: the caption's as tall as the text's.
    EXPECT_NEAR(bands[0].second - bands[0].first, bands[1].second - bands[1].first, 3) << rows;
    EXPECT_NE(TempDir::ReadFile(mFolder.Join("stderr.txt")).find("FATAL ERROR: Invalid command line parameter: -bogus"),
              std::string::npos)
        << TempDir::ReadFile(mFolder.Join("stderr.txt"));
}

// The boxes a careless script raises, as a player meets them in the
// greenhouse of a book whose author slipped four times: sixty names made
// twice (init.scr), a statement of thirty long words, an object name of
// 150 line breaks and an "@" left in a statement run every frame (game.scr).
// Each box fits the screen (its text wrapped, and cut where it would not
// fit), holds the keyboard, and Return or Escape answers it, with or without
// a window manager: Return goes on (the "@" box comes again in the next
// frame), Escape stops the script, and the game plays on without it.
namespace {

constexpr int kBoxMs = 60000;

struct BoxesCase {
    const char* name;
    bool windowManager;
};

class ScriptBoxesOnScreen : public ::testing::TestWithParam<BoxesCase> {
protected:
    // The sample book with the slips added, packed as the game reads it.
    std::string CarelessPack()
    {
        const char* binary = std::getenv("LUMO_BINARY_DIR");
        const std::string built = binary ? binary : ".";
        const std::string book = mFolder.Join("book");
        std::filesystem::copy(built + "/sample", book, std::filesystem::copy_options::recursive);
        std::string twice = "\n";
        for (int i = 0; i < 60; i++) {
            const std::string name = "shelf_item_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            twice += "[make " + name + "][make " + name + "]\n";
        }
        AppendTo(book + "/quests/room1/init.scr", twice);
        std::string words;
        for (int i = 0; i < 30; i++)
            words += " " + std::string(150, 'a');
        // After the greenhouse's first four lines (its includes among them).
        InsertAfterLine(book + "/quests/room1/game.scr", 4,
                        "[once][post" + words + "][endo]\n[once][tport nothing" + std::string(150, '~') +
                            "x 0 0][endo]\n[let {seen = gh_found @}]\n");
        const std::string pack = mFolder.Join("main.pak");
        const std::string command = built + "/tools/pakbuild " + book + " " + pack + " > /dev/null";
        return std::system(command.c_str()) == 0 ? pack : std::string();
    }
    static void AppendTo(const std::string& path, const std::string& text)
    {
        std::ofstream file(path, std::ios::app | std::ios::binary);
        file << text;
    }
    static void InsertAfterLine(const std::string& path, int line, const std::string& text)
    {
        std::string bytes = TempDir::ReadFile(path);
        size_t at = 0;
        for (int i = 0; i < line && at != std::string::npos; i++)
            at = bytes.find('\n', at) + 1;
        bytes.insert(at, text);
        std::ofstream(path, std::ios::trunc | std::ios::binary) << bytes;
    }
    // Waits for the box whose caption starts with the text, and checks that
    // the player sees all of it and that it has the keyboard.
    void SeeBox(GameOnScreen& game, const std::string& caption, XWindowPlace* box)
    {
        std::string name;
        bool shown = false;
        for (int waited = 0; waited < kBoxMs && !shown; waited += 50) {
            shown = game.mDesktop.FindWindowStartingWith(caption, box, &name);
            if (!shown)
                usleep(50 * 1000);
        }
        ASSERT_TRUE(shown) << "no box \"" << caption << "\": " << game.Errors();
        // The next box may come with the same window id (Answer).
        game.mDesktop.WatchUnmap(box->id);
        // Placed and given the keyboard by now, whoever places it.
        bool focused = false;
        for (int waited = 0; waited < 5000 && !focused; waited += 50) {
            usleep(50 * 1000);
            game.mDesktop.PlaceOf(box->id, box);
            focused = game.mDesktop.FocusedWindow() == box->id;
        }
        EXPECT_TRUE(focused) << name << ": the keyboard stays with window " << game.mDesktop.FocusedWindow();
        EXPECT_GE(box->x, 0) << name;
        EXPECT_GE(box->y, 0) << name;
        EXPECT_LE(box->x + box->width, game.mDesktop.ScreenWidth()) << name;
        EXPECT_LE(box->y + box->height, game.mDesktop.ScreenHeight()) << name;
        // The screen with the box, for a person to read, when shots are kept.
        const char* shots = std::getenv("LUMO_ON_SCREEN_SHOTS");
        if (shots && *shots)
            RunXwdRoot(mDisplay, std::string(shots) + "/script-box-" + GetParam().name + "-" +
                                     std::to_string(++mShots) + ".xwd");
    }
    // Presses the key and waits for the box seen last to go. The game's next
    // box soon follows from a new process of its own, whose window may have
    // the same id: the box's going is told by the X server's news of it,
    // which a look at the id after the next box came would miss.
    void Answer(GameOnScreen& game, const char* key, const XWindowPlace& box)
    {
        ASSERT_TRUE(game.Key(key));
        bool gone = false;
        for (int waited = 0; waited < 10000 && !gone; waited += 50) {
            usleep(50 * 1000);
            gone = game.mDesktop.Unmapped(box.id);
        }
        ASSERT_TRUE(gone) << key << " did not answer the box (window " << box.id << "; the keyboard is with window "
                          << game.mDesktop.FocusedWindow() << ")";
    }

    TempDir mFolder;
    std::string mDisplay;
    int mShots = 0;
};

const Piece kPauseMainMenu{"images/interface/bl_simple", 190, 450};
const Area kPauseArea{160, 30, 480, 540};

} // namespace

TEST_P(ScriptBoxesOnScreen, FitTheScreenTakeTheKeyboardAndReturnOrEscapeAnswersThem)
{
    const std::string display = PlayerDisplay();
    if (display.empty())
        GTEST_SKIP() << kNoPlayerDisplay;
    mDisplay = display;
    const std::string pack = CarelessPack();
    ASSERT_FALSE(pack.empty()) << "the book could not be packed";
    XDesktop desktop(display);
    WindowManager manager;
    if (GetParam().windowManager) {
        std::string why;
        if (!manager.Start(desktop, 5000, &why))
            GTEST_SKIP() << why;
    }
    GameOnScreen game(display);
    game.mPack = pack;
    ASSERT_TRUE(game.Start(SaveInTheGreenhouse({})));
    ASSERT_TRUE(game.ClickPlay(kStartMs)) << "the book's menu did not come: " << game.Errors();

    XWindowPlace box;
    ASSERT_NO_FATAL_FAILURE(SeeBox(game, "Duplicate names found:", &box));
    ASSERT_NO_FATAL_FAILURE(Answer(game, "Return", box));
    ASSERT_NO_FATAL_FAILURE(SeeBox(game, "Error on line 5 in quests\\room1\\game.scr", &box));
    ASSERT_NO_FATAL_FAILURE(Answer(game, "Return", box));
    ASSERT_NO_FATAL_FAILURE(SeeBox(game, "Error on line 6 in quests\\room1\\game.scr", &box));
    ASSERT_NO_FATAL_FAILURE(Answer(game, "Return", box));
    // The value "@" shows, in every frame while OK goes on.
    ASSERT_NO_FATAL_FAILURE(SeeBox(game, "Last in stack", &box));
    ASSERT_NO_FATAL_FAILURE(Answer(game, "Return", box));
    ASSERT_NO_FATAL_FAILURE(SeeBox(game, "Last in stack", &box));
    // Cancel: the greenhouse's script stops; the game itself plays on.
    ASSERT_NO_FATAL_FAILURE(Answer(game, "Escape", box));

    EXPECT_GT(game.mDesktop.FocusedWindow(), 1ul) << "the keyboard went to no window";
    bool boxAgain = false;
    const bool paused = game.InputUntil(
        [&] { game.Key("Escape"); }, kPauseArea,
        [&](const Screen& s) {
            XWindowPlace again;
            std::string name;
            boxAgain = boxAgain || game.mDesktop.FindWindowStartingWith("Last in stack", &again, &name);
            return s.Shows(kPauseMainMenu);
        },
        kBoxMs, 5000);
    game.KeepShot(std::string("script-boxes-") + GetParam().name);
    EXPECT_TRUE(paused) << "Escape did not open the pause panel after the boxes";
    EXPECT_FALSE(boxAgain) << "the \"@\" box came again after Cancel";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScriptBoxesOnScreen,
                         ::testing::Values(BoxesCase{"Bare", false}, BoxesCase{"UnderOpenbox", true}),
                         [](const ::testing::TestParamInfo<BoxesCase>& info) { return std::string(info.param.name); });
