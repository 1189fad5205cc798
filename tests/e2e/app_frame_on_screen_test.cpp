// The application's own frame, started as the program starts it: a widget scene
// drawn by the draw pass through the display (Direct3D on) and presented must be
// on the primary headless, and be what the X server shows in a real window.
#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "platform/video/sdl_window.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "frame_scene.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Lumo;

namespace {

const int kWidth = ColourScene::kWidth;
const int kHeight = ColourScene::kHeight;
const uint32_t kBackground = ColourScene::kBackground;
const uint32_t kPanel = ColourScene::kPanel;

// The framed two-widget scene.
class FrameScene : public ColourScene {
public:
    FrameScene() : ColourScene("FrameOnScreen", true) {}
};

}  // namespace

TEST(AppFrameOnScreen, WidgetSceneReachesThePrimaryHeadless)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    FrameScene scene;
    ASSERT_NE(scene.mApp.mHWnd, nullptr);
    ASSERT_NE(scene.mApp.mDDInterface, nullptr);
    scene.Steps(10);
    EXPECT_TRUE(scene.mApp.Is3DEnabled());
    EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), 0);
    DDInterface* display = scene.mApp.mDDInterface;
    ASSERT_NE(display->mPrimarySurface, nullptr);
    // Windowed, the primary is the desktop: the frame sits at the window's client origin.
    POINT origin = {0, 0};
    ClientToScreen(scene.mApp.mHWnd, &origin);
    size_t wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((display->mPrimarySurface->DebugGetPixel(origin.x + x, origin.y + y) & 0xFFFFFF) !=
                FrameScene::Expected(x, y))
                ++wrong;
    EXPECT_EQ(wrong, 0u);
}


TEST(AppFrameOnScreen, WidgetSceneShowsInTheWindow)
{
    std::string display = UseXDisplay();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "X display " << display << " not reachable: " << SDL_GetError();
    FrameScene scene;
    ASSERT_NE(scene.mApp.mHWnd, nullptr);
    SDL_Window* sdl = SdlWindowOf(scene.mApp.mHWnd);
    ASSERT_NE(sdl, nullptr);

    std::string dump = scene.mTmp.Join("frame.xwd");
    Screenshot shot;
    bool matched = false;
    // Mapping and exposing the window is asynchronous: step and look again.
    for (int attempt = 0; attempt < 60 && !matched; ++attempt) {
        scene.Steps(5);
        if (!ShootWindow(display, sdl, dump, &shot))
            continue;
        matched = shot.width == kWidth && shot.height == kHeight &&
                  shot.rgb[size_t(kHeight - 10) * kWidth + kWidth - 10] == kBackground &&
                  shot.rgb[size_t(40) * kWidth + 40] == kPanel;
    }
    ASSERT_TRUE(matched) << "screenshot " << shot.width << "x" << shot.height;
    EXPECT_TRUE(scene.mApp.Is3DEnabled());
    EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), 0);
    size_t wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shot.rgb[size_t(y) * kWidth + x] != FrameScene::Expected(x, y))
                ++wrong;
    EXPECT_EQ(wrong, 0u);
}
