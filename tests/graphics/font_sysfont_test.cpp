// System fonts: creation through the GDI stand-in, metrics, widths, the surface and off-screen paths.
#include "graphics/SysFont.h"

#include "FontTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "tests/support/DDTestDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Lumo;
using LumoTest::RecordingImage;

namespace {

// Reads the attributes back from the GDI handle, so the tests check the font that was really
// created and not just the arguments given.
LOGFONTA LogFont(const SysFont& font)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    GetObjectA(font.mHFont, sizeof lf, &lf);
    return lf;
}

// The stand-in's own coverage of a string: white text drawn on black at the origin.
std::vector<uint32_t> Coverage(const SysFont& font, const std::string& text, int w, int h)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    // Negative height for top-down rows, so that index y * w + x matches the pixels recorded from
    // a font's drawing.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font.mHFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    // The pixels are copied out here because the memory belongs to the bitmap, which is deleted
    // below.
    std::vector<uint32_t> coverage(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
    for (uint32_t& c : coverage)
        c &= 0xFF;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return coverage;
}

class SysFontTest : public testing::Test {
protected:
    // Must exist before a test makes a font: a SysFont built without an application picks up this
    // one, as the first test checks.
    LumoAppBase mApp;
};

} // namespace

TEST_F(SysFontTest, PointSizesBecomeCharacterHeights)
{
    SysFont first("Arial", 12);
    // Points become pixels at 96 per inch over 72 points: 12 gives 16, 10 gives 13.33 and so 13,
    // 14 gives 18.67 and so 19. The sign is negative because GDI then takes the value as character
    // height without internal leading.
    EXPECT_EQ(LogFont(first).lfHeight, -16);
    EXPECT_EQ(LogFont(first).lfWeight, FW_NORMAL);
    EXPECT_EQ(LogFont(first).lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(first.mApp, &mApp);
    SysFont styled("Arial", 10, true, true, true);
    LOGFONTA lf = LogFont(styled);
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_PRECIS);

    SysFont second(&mApp, "Arial Unicode MS", 14, DEFAULT_CHARSET);
    EXPECT_EQ(LogFont(second).lfHeight, -19); // the screen reports 96 pixels per inch
    EXPECT_EQ(LogFont(second).lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(LogFont(second).lfFaceName, "Arial Unicode MS");
}

TEST_F(SysFontTest, MetricsAndWidthsComeFromTheFont)
{
    SysFont font("Tahoma", 8);
    HDC dc = GetDC(nullptr);
    // The expected metrics are asked of GDI with the font's own handle, so the test holds for
    // whichever face GDI picks for the name.
    HGDIOBJ old = SelectObject(dc, font.mHFont);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(font.GetHeight(), tm.tmHeight);
    EXPECT_EQ(font.GetAscent(), tm.tmAscent);
    EXPECT_EQ(font.GetDescent(), tm.tmDescent);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacing(), tm.tmHeight);

    EXPECT_EQ(font.StringWidth(""), 0);
    int a = font.StringWidth("A"), b = font.StringWidth("B");
    EXPECT_GT(a, 0);
    EXPECT_EQ(font.StringWidth("AB"), a + b);
    EXPECT_EQ(font.CharWidth('A'), a);
    // The neighbouring character makes no difference: system fonts add no kerning, which is also
    // why "AB" is just a + b.
    EXPECT_EQ(font.CharWidthKern('B', 'A'), b);
    EXPECT_EQ(font.StringWidth("A&B"), a + b + font.StringWidth("&")); // no prefix handling
    // A line break does not add up the lines, which would give 2a + b; the result is the width of
    // the longer one.
    EXPECT_EQ(font.StringWidth("AB\nA"), a + b);
}

TEST_F(SysFontTest, WhiteTextOnTransparentHasCoverageAsAlpha)
{
    SysFont font("Arial", 14);
    // Keeps the destination, colour and pixels of each blit, so the test sees what the font hands
    // over before any blending.
    RecordingImage dest(200, 60);
    Graphics g(&dest);
    g.Translate(5, 7);
    g.SetColor(Color::White);
    g.SetFont(&font);
    g.DrawString("Coverage", 10, 30);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    const RecordingImage::Call& call = dest.mCalls[0];
    int w = font.StringWidth("Coverage"), h = font.GetHeight();
    // The translation is added to the position, 10 + 5 and 30 + 7, and the ascent taken from the
    // baseline gives the top.
    EXPECT_EQ(call.dest, Rect(15, 37 - font.GetAscent(), w, h));
    EXPECT_EQ(call.color, Color::White); // no tint
    std::vector<uint32_t> coverage = Coverage(font, "Coverage", w, h);
    ASSERT_EQ(call.pixels.size(), coverage.size());
    int covered = 0;
    for (size_t i = 0; i < coverage.size(); ++i) {
        // Uncovered pixels must be 0 throughout, not white with zero alpha. Coverage 0x40 expects
        // 0x40FFFFFF.
        uint32_t expected = coverage[i] == 0 ? 0u : (coverage[i] << 24) | 0xFFFFFF;
        EXPECT_EQ(call.pixels[i], expected) << i;
        covered += coverage[i] > 0;
    }
    EXPECT_GT(covered, 50);
}

TEST_F(SysFontTest, ColouredTextKeepsItsColourWhereFullyCovered)
{
    SysFont font("Arial", 16);
    RecordingImage dest(200, 60);
    Graphics g(&dest);
    g.SetColor(Color(200, 40, 10, 128)); // the alpha of the colour is not used
    g.SetTintImages(true);
    g.SetFont(&font);
    g.DrawString("HI", 0, 20);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].color, Color(200, 40, 10, 128)); // tinting applies once more
    int opaque = 0;
    for (uint32_t p : dest.mCalls[0].pixels) {
        // Only full coverage gives the exact colour: 200, 40, 10 is C8 28 0A, with alpha FF
        // although the colour was set with 128. Other pixels must merely have some alpha if they
        // are not 0.
        if (p >> 24 == 255) {
            EXPECT_EQ(p, 0xFFC8280Au);
            ++opaque;
        }
        EXPECT_TRUE(p == 0 || (p >> 24) > 0);
    }
    EXPECT_GT(opaque, 20);
}

TEST_F(SysFontTest, ShadowBoldAndDuplicates)
{
    SysFont plain("Arial", 14);
    SysFont shadowed("Arial", 14);
    shadowed.mDrawShadow = true;
    shadowed.mSimulateBold = true;
    // The caller owns the duplicate. It takes the face and size but not the shadow and bold flags,
    // and has a GDI handle of its own.
    std::unique_ptr<Font> copy(shadowed.Duplicate());
    auto* dup = static_cast<SysFont*>(copy.get());
    EXPECT_FALSE(dup->mDrawShadow);
    EXPECT_FALSE(dup->mSimulateBold);
    EXPECT_EQ(dup->GetHeight(), plain.GetHeight());
    EXPECT_EQ(dup->GetAscent(), plain.GetAscent());
    EXPECT_EQ(dup->mApp, &mApp);
    EXPECT_NE(dup->mHFont, shadowed.mHFont);

    // Calls the font directly and returns the pixels of its first blit. If nothing was drawn, at()
    // throws and the test fails instead of comparing empty results.
    auto draw = [](Font* f) {
        RecordingImage dest(200, 60);
        Graphics g(&dest);
        g.SetColor(Color::White);
        f->DrawString(&g, 0, 20, "Ab", Color::White, g.mClipRect);
        return dest.mCalls.at(0).pixels;
    };
    EXPECT_EQ(draw(dup), draw(&plain));
    std::vector<uint32_t> withShadow = draw(&shadowed);
    // Shadow and bold stay inside the plain text's box and do not widen the bitmap.
    ASSERT_EQ(withShadow.size(), draw(&plain).size()); // same box
    // The shadow shows as opaque dark pixels, which plain white text never has.
    int dark = 0;
    for (uint32_t p : withShadow)
        dark += (p >> 24) == 255 && (p & 0xFF) < 64;
    EXPECT_GT(dark, 5);
}

TEST_F(SysFontTest, NothingToDrawMakesNoBitmaps)
{
    SysFont font("Arial", 12);
    // The counter is a running total, so only differences from this value mean anything.
    int before = GdiDibSectionsCreated();
    // A Graphics without a destination image.
    Graphics empty;
    empty.SetFont(&font);
    empty.DrawString("Hello", 0, 10);
    EXPECT_EQ(GdiDibSectionsCreated(), before);

    RecordingImage dest(50, 50);
    Graphics g(&dest);
    g.SetFont(&font);
    g.DrawString("", 0, 10);
    EXPECT_EQ(GdiDibSectionsCreated(), before);
    EXPECT_TRUE(dest.mCalls.empty());
    g.DrawString("x", 0, 10);
    // The control case: one visible character makes two bitmaps and one blit, which shows that the
    // counter would have noticed the cases above.
    EXPECT_EQ(GdiDibSectionsCreated(), before + 2);
    EXPECT_EQ(dest.mCalls.size(), 1u);
}

namespace {

// The pixels of a surface, row by row.
std::vector<uint32_t> SurfacePixels(IDirectDrawSurface* s)
{
    // Values are in the surface's own pixel format, so two results compare only if their surfaces
    // have the same depth.
    std::vector<uint32_t> out;
    for (int y = 0; y < s->DebugHeight(); ++y)
        for (int x = 0; x < s->DebugWidth(); ++x)
            out.push_back(s->DebugGetPixel(x, y));
    return out;
}

// A black surface image of the display's format.
void MakeBlack(DDImage& image, int w, int h)
{
    std::vector<uint32_t> black(static_cast<size_t>(w) * h, 0xFF000000);
    image.SetBits(black.data(), w, h, true);
    // The surface is made from the bits just set. A failed ASSERT leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(image.CreateSurface());
}

// What GDI itself draws for the text at (x, y) (top-left) on a black surface of the same kind.
std::vector<uint32_t> Reference(LumoTest::DDTestDisplay& t, SysFont& font, const std::string& text, int w, int h,
                                int x, int y, const RECT& clip)
{
    // Made on the same display as the tested image, so both have the same pixel format and the
    // results can be compared exactly.
    DDImage ref(&t.display);
    MakeBlack(ref, w, h);
    HDC dc = nullptr;
    EXPECT_EQ(DD_OK, ref.mSurface->GetDC(&dc));
    SelectObject(dc, font.mHFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    // The context is given back before the pixels are read, as DirectDraw keeps the surface busy
    // while one is out.
    EXPECT_EQ(DD_OK, ref.mSurface->ReleaseDC(dc));
    return SurfacePixels(ref.mSurface);
}

} // namespace

TEST_F(SysFontTest, SurfaceImagesGetTheTextStraightOnTheirSurface)
{
    // Both depths run, because the text is drawn by GDI in the surface's format.
    for (int bits : {16, 32}) {
        LumoTest::DDTestDisplay t(bits);
        SysFont font("Arial", 14);
        DDImage image(&t.display);
        MakeBlack(image, 80, 40);
        Graphics g(&image);
        g.Translate(3, 2);
        g.SetColor(Color(255, 255, 255, 40)); // the colour's alpha is ignored
        g.SetFont(&font);
        int before = GdiDibSectionsCreated();
        g.DrawString("Hi", 10, 20);
        EXPECT_EQ(GdiDibSectionsCreated(), before) << "no off-screen bitmaps";
        // One pixel lower than the off-screen path: the top is at y - ascent + 1.
        RECT all = {0, 0, 80, 40};
        // x is 10 + 3 and the baseline 20 + 2; an ascent of 17, say, would put the top at row 6.
        std::vector<uint32_t> expected = Reference(t, font, "Hi", 80, 40, 13, 22 - font.GetAscent() + 1, all);
        EXPECT_EQ(SurfacePixels(image.mSurface), expected) << bits;
        int drawn = 0;
        // Keeps the comparison from passing on two black surfaces.
        for (uint32_t p : expected)
            drawn += p != 0;
        EXPECT_GT(drawn, 10) << bits;
        // The software copy was dropped; reading the bits gives the text back.
        uint32_t* bitsBack = image.GetBits();
        ASSERT_NE(nullptr, bitsBack);
        int lit = 0;
        // Alpha is masked off, so the opaque black background does not count as text.
        for (int i = 0; i < 80 * 40; ++i)
            lit += (bitsBack[i] & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 10) << bits;
    }
}

TEST_F(SysFontTest, SurfacePathKeepsClipLockAndSkipsOnAFailedContext)
{
    LumoTest::DDTestDisplay t(32);
    SysFont font("Arial", 16);
    DDImage image(&t.display);
    MakeBlack(image, 80, 40);
    Graphics g(&image);
    g.SetColor(Color::White);
    g.SetFont(&font);
    // The text starts at column 2 and is much wider than the 10 columns left, so the clip really
    // cuts it.
    g.ClipRect(0, 0, 12, 40);
    // DirectDraw gives no context for a locked surface, so drawing has to release this lock and
    // take it again. The caller must find the count unchanged and a valid surface pointer.
    ASSERT_TRUE(image.LockSurface());
    g.DrawString("WWW", 2, 25);
    EXPECT_EQ(1, image.mLockCount);
    EXPECT_TRUE(image.mSurface->DebugIsLocked()); // locked again after drawing
    EXPECT_NE(nullptr, image.mLockedSurfaceDesc.lpSurface);
    ASSERT_TRUE(image.UnlockSurface());
    RECT clip = {0, 0, 12, 40};
    EXPECT_EQ(SurfacePixels(image.mSurface),
              Reference(t, font, "WWW", 80, 40, 2, 25 - font.GetAscent() + 1, clip));

    std::vector<uint32_t> before = SurfacePixels(image.mSurface);
    // Makes the surface refuse a context. Drawing must then leave each pixel alone and leave no
    // lock behind.
    DDrawTestFail("GetDC", DDERR_CANTCREATEDC);
    // A fresh Graphics without the narrow clip, so the text at column 30 would show if anything
    // were drawn.
    Graphics whole(&image);
    whole.SetColor(Color::White);
    whole.SetFont(&font);
    whole.DrawString("WWW", 30, 25);
    EXPECT_EQ(SurfacePixels(image.mSurface), before);
    EXPECT_EQ(0, image.mLockCount);
    EXPECT_FALSE(image.mSurface->DebugIsLocked());
}
