// The game started as the program starts it, on the pack beside the executable:
// while it loads, its window shows the splash picture.
#include "game/screen/Loading.h"
#include "graphics/ImageLib.h"
#include "platform/video/sdl_window.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"
#include "on_screen_game.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Lumo;

namespace {

std::string GameFolder()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return std::string(dir ? dir : "") + "/main";
}

}  // namespace

TEST(SplashOnScreen, TheGameShowsItsSplashWhileItLoads)
{
    std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();
    TempDir tmp;
    setenv("XDG_RUNTIME_DIR", tmp.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", tmp.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.Path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::unique_ptr<ImageLib::Image> splash(ImageLib::GetImage(GameFolder() + "/../sample/images/splash.jpg", false));
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->GetWidth(), 800);

    OnScreenGame game(GameFolder());
    game.mWindowed = true;
    game.Init();
    ASSERT_NE(game.mHWnd, nullptr);
    ASSERT_NE(game.mLoading, nullptr);
    ASSERT_NE(game.mLoading->mSplash, nullptr);
    // The loop as Start runs it, before loading has finished: the splash alone.
    ShowWindow(game.mHWnd, SW_SHOW);
    game.mRunning = true;
    SDL_Window* sdl = SdlWindowOf(game.mHWnd);
    ASSERT_NE(sdl, nullptr);

    // Probes across the picture (away from the software cursor in the corner),
    // compared with the decoded file.
    const int probes[][2] = {{80, 70}, {400, 300}, {790, 590}, {200, 450}, {650, 120}};
    std::string dump = tmp.Join("splash.xwd");
    Screenshot shot;
    int worst = 256;
    for (int attempt = 0; attempt < 60 && worst > 8; ++attempt) {
        game.mWidgetManager->MarkAllDirty();
        for (int step = 0; step < 5; ++step) {
            game.RunAppStep(nullptr);
            SDL_Delay(10);
        }
        if (!ShootWindow(display, sdl, dump, &shot) || shot.width != 800 || shot.height != 600)
            continue;
        worst = 0;
        for (const auto& p : probes) {
            uint32_t expected = splash->GetBits()[p[1] * 800 + p[0]] & 0xFFFFFF;
            int d = ChannelDistance(shot.rgb[size_t(p[1]) * 800 + p[0]], expected);
            worst = d > worst ? d : worst;
        }
    }
    EXPECT_LE(worst, 8) << "screenshot " << shot.width << "x" << shot.height;
    EXPECT_EQ(game.mLoading->mState, Loading::STATE_LOADING);
    game.mRunning = false;
}
