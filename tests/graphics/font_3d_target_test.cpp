// Text drawn onto the screen image with 3D on: image-font layers go through the
// Direct3D renderer and system text through GDI on the draw surface, at 16 and
// 32 bits, probed on the render target.
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"

#include "FontTestSupport.h"
#include "graphics/DDImage.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "support/D3DTestScene.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using LumoTest::D3DTestScene;
using LumoTest::FakeFontApp;

namespace {

class FontOn3DTarget : public testing::TestWithParam<int> {
protected:
    TempDir mDir;
    FakeFontApp mFontApp;
    D3DTestScene mScene{GetParam()};

    void SetUp() override { ASSERT_EQ(mScene.result, 0); }
    // The glyph pictures belong to the display made last: free them before it goes.
    void TearDown() override
    {
        mFontApp.mEntries.clear();
        mFontApp.mImages.clear();
    }
    Graphics ScreenGraphics()
    {
        Graphics g(mScene.display->mScreenImage);
        g.SetColor(Color(0, 0, 96));
        g.FillRect(0, 0, 64, 64);
        return g;
    }
    // The pixel widened to 8 bits per channel as the target holds it.
    uint32_t Expect(uint32_t rgb)
    {
        if (GetParam() == 16)
            rgb &= 0xF8FCF8;
        return 0xFF000000u | rgb;
    }
};

// Glyph A is a 4 x 4 white block, B a 1 x 4 block; the shadow layer draws them
// black one pixel right and down, below the faces, and a second size doubles them.
TEST_P(FontOn3DTarget, ImageFontLayersOffsetsAndScaling)
{
    mFontApp.AddImage(mDir.Join("glyphs.png"), 5, 4, 0xFFFFFFFF);
    ImageFont font(&mFontApp, mDir.WriteFile("font.txt",
        "SetDefaultPointSize 10; Define C ('A', 'B');"
        "CreateLayer Face; LayerSetImage Face 'glyphs.png'; LayerSetPointSize Face 10;"
        "LayerSetImageMap Face C ((0, 0, 4, 4), (4, 0, 1, 4));"
        "LayerSetCharWidths Face C (1, 1); LayerSetAscent Face 4;"
        "CreateLayerFrom Shadow Face; LayerSetOffset Shadow (1, 1); LayerSetBaseOrder Shadow -1;"
        "LayerSetColorMult Shadow (0, 0, 0, 1)"));
    ASSERT_TRUE(font.mFontData->mInitialized);
    Graphics g = ScreenGraphics();
    g.SetFont(&font);
    g.SetColor(Color(0, 255, 0));
    g.DrawString("AB", 2, 5); // baseline 5: glyph tops at row 1
    std::unique_ptr<Font> big(font.Duplicate());
    static_cast<ImageFont*>(big.get())->SetPointSize(20);
    g.SetFont(big.get());
    g.SetColor(Color(255, 255, 255));
    g.DrawString("B", 20, 30); // a 2 x 8 face from row 22, its shadow below and right
    mScene.d3d()->Flush();
    EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), 4); // the glyphs went through Direct3D

    const uint32_t green = Expect(0x00FF00), black = Expect(0), blue = Expect(0x000060);
    // The doubled face is the smooth stretch's "over" blend of white onto a
    // transparent picture: one level below white.
    const uint32_t white = Expect(0xFEFEFE);
    EXPECT_EQ(mScene.Pixel(2, 1), green);  // face of A
    EXPECT_EQ(mScene.Pixel(4, 2), green);  // B's face over A's
    EXPECT_EQ(mScene.Pixel(6, 5), black);  // A's shadow, bottom-right corner
    EXPECT_EQ(mScene.Pixel(3, 5), black);
    EXPECT_EQ(mScene.Pixel(6, 1), blue);   // nothing drawn there
    EXPECT_EQ(mScene.Pixel(2, 5), blue);
    EXPECT_EQ(mScene.Pixel(20, 22), white);
    EXPECT_EQ(mScene.Pixel(21, 29), white);
    EXPECT_EQ(mScene.Pixel(22, 30), black); // the doubled shadow's last row
    EXPECT_EQ(mScene.Pixel(22, 22), blue);  // right of the doubled face, above its shadow
    EXPECT_EQ(mScene.Pixel(19, 22), blue);
}

// System text on the screen image is drawn by GDI over what Direct3D drew before.
TEST_P(FontOn3DTarget, SystemTextOverTheRenderedBackground)
{
    mScene.app.mWidgetManager->mScreenImage = mScene.display->mScreenImage;
    SysFont font(&mScene.app, "Arial", 14, ANSI_CHARSET);
    Graphics g = ScreenGraphics();
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString("HH", 4, 30);
    mScene.d3d()->Flush();
    int white = 0, blue = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t p = mScene.Pixel(x, y);
            bool text = x >= 4 && x < 4 + font.StringWidth("HH") && y > 30 - font.GetAscent() && y <= 30;
            if (p == Expect(0x000060)) {
                blue++;
                continue;
            }
            white += p == Expect(0xFFFFFF);
            EXPECT_TRUE(text) << x << "," << y; // text and its anti-aliased edges stay in its box
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(blue, 3500);
    mScene.app.mWidgetManager->mScreenImage = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Depths, FontOn3DTarget, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

} // namespace
