// The application's own frame, started as the program starts it: a widget scene
// drawn by the draw pass through the display (Direct3D on) and presented must be
// on the primary headless, and be what the X server shows in a real window.
#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/sdl_window.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "x_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Lumo;

namespace {

const int kWidth = 200;
const int kHeight = 150;
// Colours that every 16- and 32-bit layout holds exactly.
const uint32_t kBackground = 0x0000FF;
const uint32_t kPanel = 0xFF0000;

class ColourWidget : public Widget {
public:
    explicit ColourWidget(uint32_t rgb) : mRgb(rgb) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(Color((mRgb >> 16) & 0xFF, (mRgb >> 8) & 0xFF, mRgb & 0xFF));
        g->FillRect(0, 0, mWidth, mHeight);
    }

private:
    uint32_t mRgb;
};

class FrameApp : public LumoAppBase {
public:
    bool HandleChangeDir(const char*) override { return true; }
    // The test program's own arguments are not the game's.
    void ReadCommandLine() override { mCommandLineRead = true; }
};

// Starts the application on a scratch settings folder with the two-widget scene.
class FrameScene {
public:
    FrameScene()
    {
        setenv("XDG_RUNTIME_DIR", mTmp.Join("").c_str(), 1);
        setenv("XDG_DATA_HOME", mTmp.Join("").c_str(), 1);
        setenv("XDG_CONFIG_HOME", mTmp.Join("").c_str(), 1);
        mApp.mCompanyName = "LumoTests";
        mApp.mProductName = "FrameOnScreen";
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mWindowed = true;
        mApp.Init();
        if (!mApp.mHWnd || !mApp.mWidgetManager)
            return;
        ShowWindow(mApp.mHWnd, SW_SHOW); // as Start does before its loop
        mBackground.Resize(0, 0, kWidth, kHeight);
        mPanel.Resize(20, 30, 40, 20);
        mApp.mWidgetManager->AddWidget(&mBackground);
        mApp.mWidgetManager->AddWidget(&mPanel);
    }
    ~FrameScene()
    {
        if (mApp.mWidgetManager) {
            mApp.mWidgetManager->RemoveWidget(&mPanel);
            mApp.mWidgetManager->RemoveWidget(&mBackground);
        }
    }
    void Steps(int count)
    {
        mApp.mWidgetManager->MarkAllDirty();
        for (int step = 0; step < count; ++step) {
            bool updated = false;
            mApp.RunAppStep(&updated);
            SDL_Delay(10);
        }
    }
    static uint32_t Expected(int x, int y)
    {
        return x >= 20 && x < 60 && y >= 30 && y < 50 ? kPanel : kBackground;
    }

    TempDir mTmp;
    FrameApp mApp;
    ColourWidget mBackground{kBackground};
    ColourWidget mPanel{kPanel};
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
