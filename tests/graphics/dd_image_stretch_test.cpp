// The nearest-neighbour stretch and the coverage fill onto surfaces: pixel values,
// and that they read only the source rectangle and write only inside the clip.
#include "graphics/DDImage.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace Lumo;
using LumoTest::PerFormat;
using LumoTest::SurfaceFormat;
using LumoTest::SurfaceTest;

namespace {

// Reads the whole picture row by row into a copy, so one draw's result outlives the Reset before
// the next draw.
std::vector<uint32_t> Pixels(SurfaceTest& t)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < t.image.mHeight; y++)
        for (int x = 0; x < t.image.mWidth; x++)
            out.push_back(t.Px(x, y));
    return out;
}

} // namespace

TEST(DDImageStretch, PixelValuesPerFormat)
{
    // Half white over black gives 128 per channel, which 5-6-5 holds as 16, 32, 16, hence 0x8410,
    // and 5-5-5 as 16, 16, 16, hence 0x4210. A tint alpha of 254, or an additive alpha of 128,
    // lands on 127 instead, so 15, 31, 15 and 0x7BEF.
    struct Case {
        const char* what;
        uint32_t src, dest;
        Color color;
        int mode;
        PerFormat expect;
    } cases[] = {
        // Untinted: the premultiplied source over the picture, its alpha in the top byte.
        {"half white over black", 0x80FFFFFF, 0xFF000000, Color::White, 0, {0x8410, 0x4210, 0x80808080}},
        {"tinted: top byte 0", 0x80FFFFFF, 0xFF000000, Color(255, 255, 255, 254), 0, {0x7BEF, 0x3DEF, 0x007F7F7F}},
        {"transparent skipped", 0x00FFFFFF, 0xFF00FF00, Color::White, 0, {0x07E0, 0x03E0, 0x0000FF00}},
        {"additive at 128/256", 0xFFFFFFFF, 0xFF000000, Color(255, 255, 255, 128), 1, {0x7BEF, 0x3DEF, 0x007F7F7F}},
        {"additive saturates", 0xFFFFFFFF, 0xFF808080, Color::White, 3, {0xFFFF, 0x7FFF, 0x00FFFFFF}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 8, 8);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(8, 8, c.dest);
            auto src = t.Source(std::vector<uint32_t>(4, c.src), 2);
            t.image.StretchBlt(src.get(), Rect(1, 1, 5, 3), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), c.color, c.mode, true);
            EXPECT_EQ(c.expect.For(f), t.Px(1, 1));
            EXPECT_EQ(c.expect.For(f), t.Px(5, 3));
            EXPECT_EQ(0, t.ChangedOutside(Rect(1, 1, 5, 3), t.Native(c.dest)));
        }
    }
}

TEST(DDImageStretch, MirroredStretchWritesRowsFromTheRight)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 8, 4);
    auto src = t.Source({0xFFFF0000, 0xFF00FF00}, 2);
    // Two source pixels spread over four: mirrored, green fills columns 0 and 1 and red columns 2
    // and 3. The tint alpha 254 scales 255 to 255 * 254 / 256 = 253, the 0xFD below, and leaves
    // the top byte 0.
    t.image.StretchBltMirror(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 8, 4), Color(255, 255, 255, 254),
                             0, true);
    EXPECT_EQ(0x0000FD00u, t.Px(0, 0));
    EXPECT_EQ(0x0000FD00u, t.Px(1, 0));
    EXPECT_EQ(0x00FD0000u, t.Px(2, 0));
    EXPECT_EQ(0x00FD0000u, t.Px(3, 0));
    // Clipping off the right of the destination takes the left of the source away.
    t.Reset(8, 4, 0xFF000000);
    t.image.StretchBltMirror(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 4), Color::White, 0, true);
    EXPECT_EQ(0x00FF00u, t.Px(0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, t.Px(1, 0) & 0xFFFFFF);
    EXPECT_EQ(0u, t.Px(2, 0));
}

TEST(DDImageStretch, ReadsOnlyTheCelAndWritesOnlyTheClip)
{
    // A cel alone and the same cel in a sheet of yellow must stretch alike.
    std::vector<uint32_t> cel(5 * 4), sheet(9 * 8, 0xFFFFFF00);
    // The 5 x 4 cel sits in the 9-wide sheet at (3, 2), so cel pixel (0, 0) is sheet index 2 * 9 +
    // 3 = 21. The opaque tones lose x from their blue, so a column off by one shows up as well as
    // a neighbour's yellow.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++)
            cel[y * 5 + x] = sheet[(y + 2) * 9 + x + 3] = (x + y) % 2 ? 0xFF2040FF - (uint32_t)x : 0x90FFFFFF;
    const Rect clip(2, 1, 11, 9);
    const Rect dests[] = {Rect(0, 0, 16, 12), Rect(3, 2, 3, 2), Rect(-4, -3, 23, 17), Rect(5, 4, 7, 1)};
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 16, 12);
        auto inSheet = t.Source(sheet, 9);
        auto alone = t.Source(cel, 5);
        for (const Rect& d : dests)
            for (int mode : {0, 1})
                for (Color c : {Color::White, Color(90, 180, 250, 200)})
                    for (bool mirror : {false, true}) {
                        SCOPED_TRACE(LumoTest::FormatName(f));
                        // Each draw starts from a fresh black surface, because the comparison
                        // below calls it twice and C++ does not fix which argument is evaluated
                        // first.
                        auto draw = [&](DDImage* src, const Rect& r) {
                            t.Reset(16, 12, 0xFF000000);
                            if (mirror)
                                t.image.StretchBltMirror(src, d, r, clip, c, mode, true);
                            else
                                t.image.StretchBlt(src, d, r, clip, c, mode, true);
                            EXPECT_EQ(0, t.ChangedOutside(clip, 0));
                            EXPECT_TRUE(t.PaddingIntact());
                            return Pixels(t);
                        };
                        EXPECT_EQ(draw(alone.get(), Rect(0, 0, 5, 4)), draw(inSheet.get(), Rect(3, 2, 5, 4)));
                    }
    }
}

TEST(DDImageStretch, SourceRectangleOutsideTheSourceDrawsNothing)
{
    SurfaceTest t(SurfaceFormat::RGB565, 8, 8);
    auto src = t.Source(std::vector<uint32_t>(4, 0xFFFFFFFF), 2);
    // Each source rectangle leaves the 2 x 2 source on a different side: past the right and
    // bottom, left of column 0, and below row 1. Part of each lies inside, yet the whole draw is
    // refused instead of being clipped.
    t.image.StretchBlt(src.get(), Rect(0, 0, 8, 8), Rect(1, 1, 2, 2), Rect(0, 0, 8, 8), Color(1, 2, 3), 0, true);
    t.image.StretchBltMirror(src.get(), Rect(0, 0, 8, 8), Rect(-1, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, true);
    t.image.BltRotated(src.get(), 1, 1, Rect(0, 1, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, 0.2, 0, 0);
    EXPECT_EQ(0, t.ChangedOutside(Rect(0, 0, 0, 0), 0));
}

TEST(DDImageCoverage, WeightsAndBounds)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 10, 6);
        // Coverage 255 at alpha 255 weighs 255, not 256; coverage 0 weighs 0.
        std::vector<uint8_t> coverage = {255, 0, 128, 255, 255, 255};
        // A span is row, first column, width: {2, 3, 3} covers columns 3 to 5 of row 2, which is
        // the first row of the 3 x 2 map placed at (3, 2).
        ScanLineSpan spans[] = {{2, 3, 3}, {3, 3, 3}};
        t.image.FillScanLinesWithCoverage(spans, 2, Color::White, 0, coverage.data(), 3, 2, 3, 2);
        EXPECT_EQ((PerFormat{0xEFBD, 0x77BD, 0x00FDFDFD}.For(f)), t.Px(3, 2));
        EXPECT_EQ(0u, t.Px(4, 2));
        EXPECT_NE(0u, t.Px(5, 2));
        EXPECT_EQ(0, t.ChangedOutside(Rect(3, 2, 3, 2), 0));
        EXPECT_EQ(nullptr, t.image.mBits);
        // Spans reaching past the image or the coverage map touch nothing there.
        t.Reset(10, 6, 0xFF000000);
        // The 4 x 3 map at (2, 0) covers columns 2 to 5 of rows 0 to 2. Rows -1 and 6 miss the 10
        // x 6 image, row 5 misses the map and no span names row 2, which leaves the 4 x 2 box
        // checked below.
        ScanLineSpan wide[] = {{-1, -5, 30}, {0, -5, 30}, {5, 8, 9}, {6, 0, 10}, {1, 0, 10}};
        std::vector<uint8_t> map(4 * 3, 200);
        t.image.FillScanLinesWithCoverage(wide, 5, Color::White, 0, map.data(), 2, 0, 4, 3);
        EXPECT_EQ(0, t.ChangedOutside(Rect(2, 0, 4, 2), 0));
        EXPECT_NE(0u, t.Px(2, 0));
        EXPECT_NE(0u, t.Px(5, 1));
        EXPECT_TRUE(t.PaddingIntact());
    }
}
