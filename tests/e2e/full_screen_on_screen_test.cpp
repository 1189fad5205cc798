// Full screen as a player sees it, on a bare X server (no window manager, as in
// a kiosk or Xvfb) and under a window manager (openbox, started by the test):
// the window covers the screen from start to end, the picture is whole, and the
// pointer lands where it points.
#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/video/sdl_window.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "frame_scene.h"
#include "window_manager.h"
#include "x_desktop.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// A 4:3 game, as the screen of the test server: scaled to the whole screen.
const int kWidth = ColourScene::kWidth;
const int kHeight = ColourScene::kHeight;
const int kPanelX = ColourScene::kPanelX, kPanelY = ColourScene::kPanelY;
const int kPanelW = ColourScene::kPanelW, kPanelH = ColourScene::kPanelH;

// The two-widget scene started full screen on the X display, running as after
// loading (nothing to load: the loop draws as it then does).
class FullScreenScene : public ColourScene {
public:
    explicit FullScreenScene(const std::string& display)
        : ColourScene("FullScreenOnScreen", false), mDisplay(display), mDesktop(display)
    {
        if (!mApp.mHWnd || !mApp.mWidgetManager)
            return;
        SetFocus(mApp.mHWnd);
        mApp.mRunning = true;
        mApp.mLoadingCompleted = true;
    }
    ~FullScreenScene() { mApp.mRunning = false; }
    unsigned long WindowId() { return X11WindowId(SdlWindowOf(mApp.mHWnd)); }
    bool CoversTheScreen(XWindowPlace* place)
    {
        return mDesktop.PlaceOf(WindowId(), place) && place->x == 0 && place->y == 0 &&
               place->width == mDesktop.ScreenWidth() && place->height == mDesktop.ScreenHeight();
    }
    // Steps until the screen shows the whole scene, at most attempts times.
    // The count of screen pixels, on a grid, that differ from the scaled scene.
    size_t WrongOnScreen(int attempts, Screenshot* shot)
    {
        size_t wrong = SIZE_MAX;
        std::string dump = mTmp.Join("screen.xwd");
        for (int attempt = 0; attempt < attempts && wrong != 0; ++attempt) {
            Steps(5);
            XWindowPlace place;
            if (!CoversTheScreen(&place) || !ShootScreen(mDisplay, dump, shot))
                continue;
            wrong = 0;
            int sw = shot->width, sh = shot->height;
            // Away from the panel's edges, where the scaling may fall either way.
            for (int sy = 2; sy < sh; sy += 7)
                for (int sx = 2; sx < sw; sx += 7) {
                    int gx = sx * kWidth / sw, gy = sy * kHeight / sh;
                    if (Expected(gx - 1, gy) != Expected(gx + 1, gy) || Expected(gx, gy - 1) != Expected(gx, gy + 1))
                        continue;
                    if (shot->rgb[size_t(sy) * sw + sx] != Expected(gx, gy))
                        ++wrong;
                }
        }
        return wrong;
    }

    std::string mDisplay;
    XDesktop mDesktop;
};

// Where the pointer lands in the game, for screen points across the screen, and
// a click on the panel reaching it at the place pointed at.
void ExpectThePointerLandsWhereItPoints(FullScreenScene& scene)
{
    int sw = scene.mDesktop.ScreenWidth(), sh = scene.mDesktop.ScreenHeight();
    WidgetManager* wm = scene.mApp.mWidgetManager;
    const int points[][2] = {{sw / 8, sh / 8}, {sw / 2, sh / 3}, {sw - 20, sh - 20}, {sw / 5, sh * 7 / 8}};
    for (const auto& p : points) {
        scene.mDesktop.MovePointer(p[0], p[1]);
        int gx = p[0] * kWidth / sw, gy = p[1] * kHeight / sh;
        for (int attempt = 0; attempt < 50 && (wm->mLastMouseX != gx || wm->mLastMouseY != gy); ++attempt)
            scene.Steps(2);
        EXPECT_NEAR(wm->mLastMouseX, gx, 1) << "screen point " << p[0] << "," << p[1];
        EXPECT_NEAR(wm->mLastMouseY, gy, 1) << "screen point " << p[0] << "," << p[1];
    }
    // The panel's middle on the screen.
    int gx = kPanelX + kPanelW / 2, gy = kPanelY + kPanelH / 2;
    int sx = gx * sw / kWidth + 1, sy = gy * sh / kHeight + 1;
    scene.mDesktop.MovePointer(sx, sy);
    scene.Steps(5);
    ASSERT_TRUE(scene.mDesktop.Click(scene.WindowId(), sx, sy));
    for (int attempt = 0; attempt < 50 && scene.mPanel.mPresses.empty(); ++attempt)
        scene.Steps(2);
    ASSERT_EQ(scene.mPanel.mPresses.size(), 1u) << "the click at " << sx << "," << sy << " missed the panel";
    EXPECT_NEAR(scene.mPanel.mPresses[0].first, gx - kPanelX, 1);
    EXPECT_NEAR(scene.mPanel.mPresses[0].second, gy - kPanelY, 1);
    EXPECT_TRUE(scene.mBackground.mPresses.empty());
}

// Makes the display again twice (3D off, then the draw pass turns it back on),
// as the game does at its first draw: the window keeps covering the screen and
// is never given another size.
void ExpectTheDisplayMadeAgainKeepsTheScreen(FullScreenScene& scene)
{
    scene.mDesktop.WatchSizes(scene.WindowId());
    scene.mApp.SetUse3D(false, true);
    for (int attempt = 0; attempt < 50 && !scene.mApp.Is3DEnabled(); ++attempt)
        scene.Steps(2);
    EXPECT_TRUE(scene.mApp.Is3DEnabled());
    scene.Steps(10);
    XWindowPlace place;
    EXPECT_TRUE(scene.CoversTheScreen(&place)) << place.x << "," << place.y << " " << place.width << "x"
                                               << place.height;
    for (const XWindowPlace& size : scene.mDesktop.SizeChanges())
        if (size.width != scene.mDesktop.ScreenWidth() || size.height != scene.mDesktop.ScreenHeight())
            ADD_FAILURE() << "the window was given " << size.width << "x" << size.height;
}

std::string DisplayOrSkip()
{
    std::string display = UseXDisplay();
    if (!display.empty() && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        display.clear();
    return display;
}

}  // namespace

TEST(FullScreenOnScreen, WithoutAWindowManagerTheWindowIsTheScreen)
{
    std::string display = DisplayOrSkip();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    {
        XDesktop desktop(display);
        ASSERT_TRUE(desktop.Connected());
        if (desktop.WindowManagerRunning())
            GTEST_SKIP() << "a window manager runs on " << display;
    }
    FullScreenScene scene(display);
    ASSERT_NE(scene.mApp.mHWnd, nullptr);
    ASSERT_FALSE(scene.mApp.mWindowed);

    Screenshot shot;
    EXPECT_EQ(scene.WrongOnScreen(60, &shot), 0u) << "screenshot " << shot.width << "x" << shot.height;
    XWindowPlace place;
    EXPECT_TRUE(scene.CoversTheScreen(&place)) << place.x << "," << place.y << " " << place.width << "x"
                                               << place.height;
    ExpectThePointerLandsWhereItPoints(scene);
    ExpectTheDisplayMadeAgainKeepsTheScreen(scene);
}

TEST(FullScreenOnScreen, UnderAWindowManagerItStaysFullScreen)
{
    std::string display = DisplayOrSkip();
    if (display.empty())
        GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    XDesktop desktop(display);
    ASSERT_TRUE(desktop.Connected());
    WindowManager manager;
    std::string why;
    if (!manager.Start(desktop, 5000, &why))
        GTEST_SKIP() << why;
    {
        FullScreenScene scene(display);
        ASSERT_NE(scene.mApp.mHWnd, nullptr);

        Screenshot shot;
        EXPECT_EQ(scene.WrongOnScreen(60, &shot), 0u) << "screenshot " << shot.width << "x" << shot.height;
        ExpectTheDisplayMadeAgainKeepsTheScreen(scene);
        ExpectThePointerLandsWhereItPoints(scene);
        XWindowPlace place;
        EXPECT_TRUE(scene.CoversTheScreen(&place)) << place.x << "," << place.y << " " << place.width << "x"
                                                   << place.height;
    }
    manager.Stop();
    EXPECT_FALSE(desktop.WindowManagerRunning());
}
