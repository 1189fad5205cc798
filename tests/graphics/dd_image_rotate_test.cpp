// The rotated blit onto surfaces: which pixels an unturned blit reaches, its values
// per writer and format, the turning sense, and that no sample leaves the source
// rectangle and no write leaves the clip.
#include "graphics/DDImage.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;
using LumoTest::PerFormat;
using LumoTest::SurfaceFormat;
using LumoTest::SurfaceTest;

namespace {

// Clip for the tests that draw on a 12 by 10 surface, covering it completely so that the clip
// itself cuts nothing off.
const Rect kAll(0, 0, 12, 10);

} // namespace

// A 4 by 4 source placed at (3, 2) would cover columns 3 to 6 and rows 2 to 5. The blit reaches
// only columns 4 and 5 of rows 2 to 4, and the checks pin down exactly those six pixels.
TEST(DDImageRotate, UnturnedBlitDrawsOnlyTheInnerColumns)
{
    struct Case {
        const char* what;
        uint32_t src, dest;
        Color color;
        int mode;
        // Values in the order 5-6-5, 5-5-5, 32 bits. The mid colour (100, 36, 200) shows the
        // difference: 0x6138 holds 12, 9, 24 and 0x3098 holds 12, 4, 24, since green has one bit
        // less there.
        PerFormat expect;
    } cases[] = {
        // Each pixel takes its source pixel alone at weight 65534: alpha 254.
        {"opaque white over black", 0xFFFFFFFF, 0xFF000000, Color::White, 0, {0xFFFF, 0x7FFF, 0x00FDFDFD}},
        {"transparent keeps the picture", 0x00FFFFFF, 0xFF00FF00, Color::White, 0, {0x07E0, 0x03E0, 0x0000FF00}},
        {"tint alpha 0 keeps the picture", 0xFFFFFFFF, 0xFF00FF00, Color(255, 0, 0, 0), 0, {0x07E0, 0x03E0, 0x0000FF00}},
        {"tinted red", 0xFFFFFFFF, 0xFF000000, Color(255, 0, 0), 0, {0xF800, 0x7C00, 0x00FC0000}},
        {"tinted by a mid colour", 0xFFFFFFFF, 0xFF000000, Color(100, 36, 200), 0, {0x6138, 0x3098, 0x006324C5}},
        {"additive white saturates", 0xFFFFFFFF, 0xFFFFFFFF, Color::White, 1, {0xFFFF, 0x7FFF, 0x00FFFFFF}},
        {"mode 2 adds too", 0xFFFFFFFF, 0xFF000000, Color(255, 255, 255, 128), 2, {0x7BEF, 0x3DEF, 0x007E7E7E}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 12, 10);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(12, 10, c.dest);
            // Read back rather than taken from c.dest, because the surface holds the colour in its
            // own format. Pixel (0, 0) lies outside the drawn area.
            const uint32_t before = t.Px(0, 0);
            auto src = t.Source(std::vector<uint32_t>(16, c.src), 4);
            t.image.BltRotated(src.get(), 3, 2, Rect(0, 0, 4, 4), kAll, c.color, c.mode, 0.0, 0, 0);
            for (int y = 2; y <= 4; y++)
                for (int x = 4; x <= 5; x++)
                    EXPECT_EQ(c.expect.For(f), t.Px(x, y)) << x << "," << y;
            EXPECT_EQ(0, t.ChangedOutside(Rect(4, 2, 2, 3), before));
            EXPECT_TRUE(t.PaddingIntact());
        }
    }
}

// A pixel under a fully transparent source is still written back: its colour stays, but a bit that
// carries no colour is lost.
TEST(DDImageRotate, FullyTransparentSourceClearsTheSpareBitOn555Only)
{
    for (SurfaceFormat f : {SurfaceFormat::RGB565, SurfaceFormat::RGB555}) {
        SurfaceTest t(f, 8, 8, 0xFFFFFFFF);
        // On 5-6-5 this is the top red bit, already set in white, so nothing changes. On 5-5-5 it
        // is the unused bit and turns 0x7FFF into 0xFFFF. The pixel must lie in the reached
        // columns 4 and 5, or the blit would leave the bit alone.
        t.Set(4, 3, t.Px(4, 3) | 0x8000);
        const uint32_t before = t.Px(4, 3);
        auto src = t.Source(std::vector<uint32_t>(16, 0x00000000), 4);
        t.image.BltRotated(src.get(), 3, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, 0.0, 0, 0);
        EXPECT_EQ(f == SurfaceFormat::RGB565 ? before : 0x7FFFu, t.Px(4, 3)) << LumoTest::FormatName(f);
    }
}

TEST(DDImageRotate, OnePixelWideOrHighSourcesDrawNothing)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 12, 10);
    auto src = t.Source(std::vector<uint32_t>(4, 0xFFFFFFFF), 4);
    t.image.BltRotated(src.get(), 3, 2, Rect(0, 0, 4, 1), kAll, Color::White, 0, 0.0, 0, 0);
    t.image.BltRotated(src.get(), 3, 2, Rect(1, 0, 1, 1), kAll, Color::White, 0, 0.7, 0, 0);
    // An empty rectangle leaves every pixel outside it, so this checks that the whole surface is
    // still black.
    EXPECT_EQ(0, t.ChangedOutside(Rect(0, 0, 0, 0), 0));
}

TEST(DDImageRotate, QuarterTurnIsCounterClockwise)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 20, 20);
    // White with one red pixel at column 2, row 1.
    std::vector<uint32_t> px(16, 0xFFFFFFFF);
    // Row times width plus column: index 6 of the 16 pixels.
    px[1 * 4 + 2] = 0xFFFF0000;
    auto src = t.Source(px, 4);
    // The turning centre (0, 0) is the source's top left corner, so the picture turns about the
    // placing point (10, 10).
    t.image.BltRotated(src.get(), 10, 10, Rect(0, 0, 4, 4), Rect(0, 0, 20, 20), Color::White, 0, M_PI / 2, 0, 0);
    // Destination (X, Y) shows source (10 - Y, X - 10): the source's width runs upwards
    // from the placing point, so its right-hand pixel is the upper one.
    EXPECT_EQ(0, t.ChangedOutside(Rect(11, 8, 2, 2), 0));
    // By the mapping above, (11, 8) shows source (2, 1), the red pixel. The other three show (1,
    // 1), (2, 2) and (1, 2), all white. A turn the other way would draw outside this square and
    // fail the check before.
    EXPECT_EQ(0xFD0000u, t.Px(11, 8));
    EXPECT_EQ(0xFDFDFDu, t.Px(11, 9));
    EXPECT_EQ(0xFDFDFDu, t.Px(12, 8));
    EXPECT_EQ(0xFDFDFDu, t.Px(12, 9));
}

TEST(DDImageRotate, SamplesStayInTheCelAndWritesInTheClip)
{
    // The same cel alone and inside a sheet of opaque yellow must draw the same: a
    // sample outside the cel would read yellow from the sheet, and outside the lone
    // cel's memory (which the address sanitizer reports).
    std::vector<uint32_t> cel(7 * 5), sheet(12 * 10, 0xFFFFFF00);
    // The cel sits at column 2, row 3 of the sheet, with yellow on all four sides. Its colours
    // fall from column to column, and every third diagonal is partly transparent, so a shifted
    // sample or a wrong alpha shows up as well.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            cel[y * 7 + x] = sheet[(y + 3) * 12 + x + 2] = (x + y) % 3 ? 0xFFFFFFFF - (uint32_t)x * 0x1020 : 0x60FFFFFF;
    // Leaves a margin on each side of the 16 by 12 surface where a stray write would be seen.
    const Rect clip(3, 2, 9, 8);
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 16, 12);
        auto inSheet = t.Source(sheet, 12);
        auto alone = t.Source(cel, 7);
        for (double angle : {0.0, 0.3, -1.1, 2.0, M_PI, 4.5, -M_PI / 2, M_PI / 2})
            for (int mode : {0, 1})
                for (Color c : {Color::White, Color(200, 150, 100, 180)}) {
                    SCOPED_TRACE(std::string(LumoTest::FormatName(f)) + " angle " + std::to_string(angle));
                    t.Reset(16, 12, 0xFF000000);
                    // The centre (3.5, 2.5) is the middle of the 7 by 5 cel. The fractional
                    // position puts samples between whole source pixels even at angle 0.
                    t.image.BltRotated(alone.get(), 4.3f, 3.6f, Rect(0, 0, 7, 5), clip, c, mode, angle, 3.5f, 2.5f);
                    // Copied out now because the second draw reuses the same surface.
                    std::vector<uint32_t> expect;
                    for (int y = 0; y < 12; y++)
                        for (int x = 0; x < 16; x++)
                            expect.push_back(t.Px(x, y));
                    EXPECT_EQ(0, t.ChangedOutside(clip, 0));
                    EXPECT_TRUE(t.PaddingIntact());
                    t.Reset(16, 12, 0xFF000000);
                    // Everything but the source picture and its rectangle must match the first
                    // call, or the comparison means nothing.
                    t.image.BltRotated(inSheet.get(), 4.3f, 3.6f, Rect(2, 3, 7, 5), clip, c, mode, angle, 3.5f, 2.5f);
                    // Counted so that a mismatch gives one failure per draw instead of up to 192.
                    int differ = 0;
                    for (int y = 0; y < 12; y++)
                        for (int x = 0; x < 16; x++)
                            differ += expect[y * 16 + x] != t.Px(x, y);
                    EXPECT_EQ(0, differ);
                }
    }
}

TEST(DDImageRotate, PalettizedSourceDrawsLikeItsPixels)
{
    SurfaceTest t(SurfaceFormat::RGB565, 12, 10);
    std::vector<uint32_t> px(16);
    for (int i = 0; i < 16; i++)
        px[i] = i % 2 ? 0xFFFF0000 : 0xFF0000FF;
    auto plain = t.Source(px, 4);
    auto palettized = t.Source(px, 4);
    // Stops here if the conversion fails, since the test would then compare two unpalettized
    // draws.
    ASSERT_TRUE(palettized->Palettize());
    t.image.BltRotated(plain.get(), 2.5f, 2.25f, Rect(0, 0, 4, 4), kAll, Color::White, 0, 0.4, 2, 2);
    std::vector<uint32_t> first;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++)
            first.push_back(t.Px(x, y));
    t.Reset(12, 10, 0xFF000000);
    t.image.BltRotated(palettized.get(), 2.5f, 2.25f, Rect(0, 0, 4, 4), kAll, Color::White, 0, 0.4, 2, 2);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++)
            EXPECT_EQ(first[y * 12 + x], t.Px(x, y));
    // Two blank surfaces would also match, so this makes sure something was drawn.
    EXPECT_NE(0, t.ChangedOutside(Rect(0, 0, 0, 0), 0));
}
