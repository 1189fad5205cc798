// The game's message boxes as a player meets them on a real X display. After
// "-crash" the crash window fits on the screen, another program can paste the
// report from the clipboard while it is open, and Escape closes it (an OK-only
// box). SIGTERM ends the game while a box waits for an answer, and no box stays
// on the screen. Without a window manager, which would draw the title bar, a
// box shows its caption above its text; an error box also goes to standard
// error.
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "x_desktop.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>
#include <vector>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace LumoTest;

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
        GameStart start;
        start.options = {option};
        start.runtimeDir = start.dataDir = start.workDir = mFolder.Path();
        start.errorsPath = mFolder.Join("stderr.txt");
        start.xDisplay = mDisplay;
        mGame = StartGame(start);
        for (int i = 0; i < 3000 && WaitExit(mGame, 10) == -1; i++)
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
        int code = WaitExit(mGame, 30000);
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
        for (int i = 0; i < 300; i++) {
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
