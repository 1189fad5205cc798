// The draw pass with 3D on: the widgets' drawing reaches the primary through the
// Direct3D renderer, and a failing Direct3D call turns 3D off at the next present.
#include "AppTestSupport.h"

#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "platform/video/d3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo;

namespace {

// A panel with a background, a framed sprite and a translucent bar.
class Panel : public Widget {
public:
    MemoryImage* mSprite = nullptr;
    int mDraws = 0;
    void Draw(Graphics* g) override
    {
        mDraws++;
        g->SetColor(Color(30, 60, 90));
        g->FillRect(0, 0, mWidth, mHeight);
        g->DrawImage(mSprite, 8, 6);
        g->SetColor(Color(255, 255, 255, 128));
        g->FillRect(0, 30, mWidth, 4);
    }
};

// A dark panel with white system-font text drawn over it.
class TextPanel : public Widget {
public:
    SysFont* mFont = nullptr;
    int mScenesEndedByText = 0;
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(0, 0, 80));
        g->FillRect(0, 0, mWidth, mHeight);
        int ended = D3DStandInCallCount("EndScene");
        mFont->DrawString(g, 2, 2 + mFont->mAscent, "MMMM", Color(255, 255, 255), Rect(0, 0, 200, 150));
        mScenesEndedByText += D3DStandInCallCount("EndScene") - ended;
    }
};

class ThreeDApp : public CountingApp {
public:
    // The loop's state with the display started in 3D.
    int Prepare3D()
    {
        mWidth = 64;
        mHeight = 48;
        mMainThreadId = GetCurrentThreadId();
        mDDInterface = new DDInterface(this);
        mDDInterface->mIs3D = true;
        int result = mDDInterface->Init(nullptr, true);
        mWidgetManager->mScreenImage = mDDInterface->mScreenImage;
        mLoadingCompleted = true;
        mRunning = true;
        ResetUpdateClock();
        return result;
    }
};

class DrawPassThreeD : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    ThreeDApp mApp;
    std::unique_ptr<MemoryImage> mSprite;
    Panel mPanel;

    void SetUp() override
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        D3DStandInReset();
        DDrawTestDesktop desk;
        desk.width = 200;
        desk.height = 150;
        desk.bitsPerPixel = 32;
        DDrawTestSetDesktop(desk);
        ASSERT_EQ(0, mApp.Prepare3D()) << mApp.mDDInterface->mErrorText;
        std::vector<uint32_t> bits(12 * 10, 0xFFFF8000);
        bits[0] = 0; // a transparent corner
        mSprite = std::make_unique<MemoryImage>(&mApp);
        mSprite->SetBits(bits.data(), 12, 10, true);
        mPanel.mSprite = mSprite.get();
        mPanel.Resize(10, 5, 40, 36);
        mApp.mWidgetManager->AddWidget(&mPanel);
    }
    void TearDown() override
    {
        mApp.mWidgetManager->RemoveWidget(&mPanel);
        mSprite.reset();
        gRedrawFailed = false;
        gD3DLastError.clear();
        D3DStandInReset();
        DDrawTestReset();
    }
    uint32_t Primary(int x, int y) { return mApp.mDDInterface->mPrimarySurface->DebugGetPixel(x, y) & 0xFFFFFF; }
};

TEST_F(DrawPassThreeD, TheWidgetSceneReachesThePrimaryThroughDirectThreeD)
{
    mApp.RunFor(50);
    ASSERT_GT(mPanel.mDraws, 0);
    EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), 0);
    EXPECT_GT(D3DStandInCallCount("EndScene"), 0); // the present ended the scene
    EXPECT_TRUE(mApp.Is3DEnabled());
    EXPECT_EQ(0x1E3C5Au, Primary(10, 5));  // the panel's background at its origin
    EXPECT_EQ(0x1E3C5Au, Primary(18, 11)); // the sprite's transparent corner
    EXPECT_EQ(0xFF8000u, Primary(19, 11));
    EXPECT_EQ(0xFF8000u, Primary(29, 20));
    EXPECT_EQ(0x1E3C5Au, Primary(30, 20));
    EXPECT_EQ(0x8F9EADu, Primary(20, 35)); // white at half alpha over the background
    EXPECT_EQ(0u, Primary(9, 5));          // outside the panel: the cleared target
}

TEST_F(DrawPassThreeD, AFailedCallMakesThePresentFailAndTurnsThreeDOff)
{
    mApp.RunFor(50); // a good frame first
    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 1, 1);
    mPanel.MarkDirty();
    ClockAdvance(20);
    mApp.DrawDirtyStuff();
    EXPECT_FALSE(mApp.Is3DEnabled());
    EXPECT_TRUE(gRedrawFailed);

    // The following passes turn 3D on again and the scene comes back.
    mApp.mDDInterface->mPrimarySurface->DebugSetPixel(10, 5, 0);
    mApp.RunFor(100);
    EXPECT_TRUE(mApp.Is3DEnabled());
    EXPECT_FALSE(gRedrawFailed);
    EXPECT_EQ(0x1E3C5Au, Primary(10, 5));
}

// Text drawn by GDI onto the 3D screen image lands over the Direct3D drawing
// made before it in the same frame, and a Direct3D failure before the text is
// still seen by the present.
TEST_F(DrawPassThreeD, SystemTextGoesOverTheSceneDrawnBeforeIt)
{
    SysFont font(&mApp, "Arial", 16, ANSI_CHARSET);
    TextPanel text;
    text.mFont = &font;
    text.Resize(0, 20, 64, 28);
    mApp.mWidgetManager->AddWidget(&text);
    mApp.RunFor(50);
    int white = 0, blue = 0;
    for (int y = 20; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t p = Primary(x, y);
            white += p == 0xFFFFFFu;
            blue += p == 0x000050u;
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(blue, 600);
    EXPECT_GT(text.mScenesEndedByText, 0); // the scene was ended before GDI drew

    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 1, 1);
    text.MarkDirty();
    ClockAdvance(20);
    mApp.DrawDirtyStuff();
    EXPECT_FALSE(mApp.Is3DEnabled());
    EXPECT_TRUE(gRedrawFailed);
    mApp.mWidgetManager->RemoveWidget(&text);
}

} // namespace
