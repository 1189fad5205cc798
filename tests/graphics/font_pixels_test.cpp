// Text drawn into memory images: pixel checks of image-font layers and system-font alpha.
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"

#include "FontTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Lumo;
using LumoTest::FakeFontApp;

namespace {

// A memory image without an application, filled with one ARGB value; the default 0 is fully
// transparent, so any touched pixel stands out.
struct Canvas {
    MemoryImage image{nullptr};
    Canvas(int w, int h, uint32_t fill = 0)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, fill);
        image.SetBits(pixels.data(), w, h, true);
    }
    // Rows lie one after another without padding. There is no range check: x and y must be inside
    // the image.
    uint32_t At(int x, int y) { return image.GetBits()[static_cast<size_t>(y) * image.mWidth + x]; }
};

class FontPixelTest : public testing::Test {
protected:
    TempDir mDir;
    FakeFontApp mApp;

    // Writes the descriptor to a file and loads it at once, so a test must register its images
    // with AddImage before calling this. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<ImageFont> Make(const std::string& text)
    {
        auto font = std::make_unique<ImageFont>(&mApp, mDir.WriteFile("font.txt", text));
        EXPECT_TRUE(font->mFontData->mInitialized) << (mApp.mErrors.empty() ? "" : mApp.mErrors[0]);
        return font;
    }
};

// Channels within 2 of the expected ones: tinted blits round each channel down slightly.
testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    // Compares blue, green, red and alpha in turn, so a carry from one channel cannot hide in
    // another. Against 0xFF, 0xFD passes and 0xFC fails.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (a < e - 2 || a > e + 2)
            return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return testing::AssertionSuccess();
}

} // namespace

// Glyph A is a 4 x 4 white block advancing 1; B a 1 x 4 block. The shadow layer draws
// them black one pixel right and down, below every face of the string.
TEST_F(FontPixelTest, LayerOrderOffsetsAndColours)
{
    mApp.AddImage(mDir.Join("glyphs.png"), 5, 4, 0xFFFFFFFF);
    // Shadow is made from Face after Face has its image, map, widths and ascent, and takes them
    // over. Only the offset, order and colour are then its own.
    auto font = Make("Define C ('A', 'B');"
                     "CreateLayer Face; LayerSetImage Face 'glyphs.png'; LayerSetImageMap Face C ((0, 0, 4, 4), (4, 0, 1, 4));"
                     "LayerSetCharWidths Face C (1, 1); LayerSetAscent Face 4;"
                     "CreateLayerFrom Shadow Face; LayerSetOffset Shadow (1, 1); LayerSetBaseOrder Shadow -1;"
                     "LayerSetColorMult Shadow (0, 0, 0, 1)");
    Canvas c(12, 10);
    Graphics g(&c.image);
    g.SetFont(font.get());
    g.SetColor(Color(0, 255, 0));
    // A's face covers columns 2 to 5 and rows 1 to 4, its shadow columns 3 to 6 and rows 2 to 5.
    // With an advance of 1, B's face is column 3 and its shadow column 4.
    g.DrawString("AB", 2, 5); // baseline 5: glyph tops at row 1
    const uint32_t green = 0xFF00FF00, black = 0xFF000000;
    EXPECT_TRUE(Near(c.At(2, 1), green)); // face of A
    EXPECT_TRUE(Near(c.At(3, 2), green)); // B's face and shadow lie under A's face
    // B's shadow falls here. Were each character drawn with all its layers before the next, this
    // pixel would be black; green shows that the whole string's shadows come before its faces.
    EXPECT_TRUE(Near(c.At(4, 2), green));
    EXPECT_EQ(c.At(6, 5), black);  // A's shadow, bottom-right corner
    EXPECT_EQ(c.At(6, 1), 0u);     // nothing there
    EXPECT_EQ(c.At(2, 5), 0u);
    EXPECT_EQ(c.At(3, 5), black);
    EXPECT_EQ(c.At(1, 1), 0u);
}

TEST_F(FontPixelTest, ScaledGlyphImagesAreStretched)
{
    Image* sheet = mApp.AddImage(mDir.Join("glyphs.png"), 4, 2, 0xFFFFFFFF);
    (void)sheet;
    auto font = Make("SetDefaultPointSize 10; Define C ('a');"
                     "CreateLayer L; LayerSetImage L 'glyphs.png'; LayerSetPointSize L 10;"
                     "LayerSetImageMap L C ((1, 0, 2, 2)); LayerSetCharWidths L C (2); LayerSetAscent L 2");
    // Twice the layer's size of 10: the 2 x 2 source becomes 4 x 4, the ascent 2 becomes 4 and the
    // advance 2 becomes 4. Baseline 6 less 4 puts the top at row 2.
    font->SetPointSize(20);
    Canvas c(10, 10);
    Graphics g(&c.image);
    g.SetFont(font.get());
    g.SetColor(Color::White);
    g.DrawString("a", 1, 6); // 4 x 4 block with its top at row 2
    int covered = 0;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            bool inside = x >= 1 && x < 5 && y >= 2 && y < 6;
            if (inside)
                EXPECT_TRUE(Near(c.At(x, y), 0xFFFFFFFFu)) << x << "," << y;
            else
                EXPECT_EQ(c.At(x, y), 0u) << x << "," << y;
            covered += c.At(x, y) != 0;
        }
    // The full 4 x 4 block.
    EXPECT_EQ(covered, 16);
    EXPECT_EQ(font->StringWidth("a"), 4);
}

TEST_F(FontPixelTest, SystemFontWhiteOnTransparentGivesCoverageAsAlpha)
{
    SysFont font("Arial", 14);
    Canvas c(120, 40);
    Graphics g(&c.image);
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString("Alpha", 4, 25);

    int w = font.StringWidth("Alpha");
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    // The negative height makes the bitmap top-down, so row 0 is the top text line, as in the
    // canvas. At 32 bits a row is exactly w values.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -font.GetHeight(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font.mHFont);
    // The background stays black, so white text leaves its coverage in each colour channel and
    // reading one byte is enough.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 0, 0, "Alpha", 5);

    // GDI places text by its top-left corner here, DrawString by its baseline; the ascent converts
    // between them.
    int top = 25 - font.GetAscent(), covered = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 120; x++) {
            uint32_t coverage = 0;
            if (x >= 4 && x < 4 + w && y >= top && y < top + font.GetHeight())
                coverage = static_cast<uint32_t*>(bits)[(y - top) * w + (x - 4)] & 0xFF;
            uint32_t pixel = c.At(x, y);
            // Alpha must match exactly while the colour may be slightly off: coverage 0x80 expects
            // about 0x80FFFFFF.
            EXPECT_EQ(pixel >> 24, coverage) << x << "," << y; // alpha = coverage exactly
            if (coverage)
                EXPECT_TRUE(Near(pixel, (coverage << 24) | 0xFFFFFF)) << x << "," << y; // white
            else
                EXPECT_EQ(pixel, 0u) << x << "," << y;
            covered += coverage != 0;
        }
    // Guards against a pass in which both renderings are blank.
    EXPECT_GT(covered, 40);
    // The old objects go back first, since GDI does not delete a bitmap properly while it is
    // selected into a context.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
