// A book whose config.xml lost one '>', as its author starts it on a real X
// display with a player who has progress: one box on the screen, fitted to
// it, with its caption, the file's line and what follows; Return ends the
// game, and the player's save is as it was.
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "x_desktop.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace {

// The bands of rows of the box that hold light letters, top down.
int TextBands(XDesktop& desktop, const XWindowPlace& box)
{
    int width = 0, height = 0;
    std::vector<unsigned int> rgb;
    if (!desktop.GrabScreen(&width, &height, &rgb))
        return 0;
    int bands = 0;
    bool inBand = false;
    for (int y = std::max(0, box.y); y < std::min(height, box.y + box.height); y++) {
        bool light = false;
        for (int x = std::max(0, box.x); x < std::min(width, box.x + box.width) && !light; x++) {
            const unsigned int p = rgb[size_t(y) * width + x];
            light = ((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) > 170 && (p & 0xFF) > 170;
        }
        bands += light && !inBand;
        inBand = light;
    }
    return bands;
}

} // namespace

TEST(BookSlipOnScreen, AConfigSlipShowsOneBoxAndReturnEndsTheGameLeavingTheSave)
{
    const std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    XDesktop desktop(display);
    if (!desktop.Connected())
        GTEST_SKIP() << "X display " << display << " not reachable";

    TempDir folder;
    TempDir data;
    const std::string book = LumoTest::LooseSampleBook(folder);
    ASSERT_FALSE(book.empty()) << "the build has no sample book";
    std::string config = TempDir::ReadFile(book + "/properties/config.xml");
    const size_t slip = config.find("<BoardY>6</BoardY>");
    ASSERT_NE(slip, std::string::npos);
    config.erase(slip + 17, 1);
    folder.WriteFile("book/properties/config.xml", config);

    LumoTest::GameStart start = LumoTest::PlayerGameStart(folder, data, "Cid");
    const std::string game = LumoTest::GameDataFolder(data.Path());
    const std::string save = LumoTest::SampleSaveWithProgress();
    data.WriteFile(game.substr(data.Path().size() + 1) + "/players/CID/save.dat", save);
    start.options = {"-changedir=" + book};
    start.configDir = folder.MakeDir("config");
    start.xDisplay = display;
    const pid_t running = LumoTest::StartGame(start);

    XWindowPlace box;
    bool shown = false;
    for (int i = 0; i < 12000 && !shown && LumoTest::WaitExit(running, 0) == -1; i++) {
        shown = desktop.FindWindow("Error", &box);
        if (!shown)
            usleep(10000);
    }
    int bands = 0;
    if (shown) {
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, desktop.ScreenWidth());
        EXPECT_LE(box.y + box.height, desktop.ScreenHeight());
        // Without a window manager: the caption, the file's line, what follows, OK.
        for (int i = 0; i < 100 && bands < 4; i++) {
            usleep(20 * 1000);
            bands = TextBands(desktop, box);
        }
        EXPECT_TRUE(desktop.SendKey(box.id, "Return"));
    }
    const int code = LumoTest::WaitExit(running, LumoTest::kGameWaitMs);
    if (code == -1) {
        kill(running, SIGKILL);
        LumoTest::WaitExit(running, 10000);
    }
    const std::string errors = TempDir::ReadFile(start.errorsPath);
    ASSERT_TRUE(shown) << "no box on " << display << ": " << errors;
    if (!desktop.WindowManagerRunning()) {
        EXPECT_EQ(bands, 4);
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(desktop.FindWindow("Error", &box));
    EXPECT_NE(errors.find("properties/config.xml, line "), std::string::npos) << errors;
    EXPECT_EQ(TempDir::ReadFile(game + "/players/CID/save.dat"), save);
    EXPECT_FALSE(std::filesystem::exists(game + "/players/CID/save.dat.bad"));
}
