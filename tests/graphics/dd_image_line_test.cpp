// Lines drawn straight onto surfaces: the pixels each stepping sets, their values on
// every format, and that no line reaches past the image or its row padding.
#include "graphics/DDImage.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Lumo;
using LumoTest::PerFormat;
using LumoTest::SurfaceFormat;
using LumoTest::SurfaceTest;

namespace {

std::set<std::pair<int, int>> Drawn(SurfaceTest& t)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < t.image.mHeight; y++)
        for (int x = 0; x < t.image.mWidth; x++)
            if (t.Px(x, y) != 0)
                out.insert({x, y});
    return out;
}

} // namespace

TEST(DDImageLine, SteppingSetsTheExpectedPixels)
{
    using P = std::set<std::pair<int, int>>;
    struct Case {
        double x1, y1, x2, y2;
        P pixels;
    } cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        // The same line drawn backwards runs left to right from the other end.
        {10, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {2, 6, 4, 0, {{2, 6}, {2, 5}, {3, 4}, {3, 3}, {3, 2}, {4, 1}, {4, 0}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SurfaceTest t(SurfaceFormat::RGB565, 12, 8);
        t.image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color::White, 0);
        EXPECT_EQ(c.pixels, Drawn(t)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        t.Reset(12, 8, 0xFF000000);
        t.image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color::White, 1);
        EXPECT_EQ(c.pixels, Drawn(t)) << "additive";
    }
}

TEST(DDImageLine, PixelValuesPerFormat)
{
    struct Case {
        const char* what;
        uint32_t dest;
        Color color;
        int mode;
        PerFormat expect;
    } cases[] = {
        // Rounded conversion: no channel reaches its top value (a fill gives 31/63/31 on 5-6-5).
        {"opaque white", 0xFF000000, Color::White, 0, {0xF7DE, 0x7BDE, 0x00FEFEFE}},
        {"half white over black", 0xFF000000, Color(255, 255, 255, 128), 0, {0x7BEF, 0x3DEF, 0x007F7F7F}},
        {"half black over white", 0xFFFFFFFF, Color(0, 0, 0, 128), 0, {0x7BEF, 0x3DEF, 0x007F7F7F}},
        {"additive white onto white", 0xFFFFFFFF, Color::White, 1, {0xFFFF, 0x7FFF, 0x00FFFFFF}},
        {"additive red onto black", 0xFF000000, Color(255, 0, 0), 1, {0xF800, 0x7C00, 0x00FF0000}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 12, 8);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(12, 8, c.dest);
            t.image.DrawLine(0, 0, 10, 3, c.color, c.mode);
            EXPECT_EQ(c.expect.For(f), t.Px(0, 0));
            EXPECT_EQ(c.expect.For(f), t.Px(5, 1));
            EXPECT_EQ(c.expect.For(f), t.Px(10, 3));
            EXPECT_EQ(t.Native(c.dest), t.Px(1, 1));
        }
    }
}

TEST(DDImageLine, AntiAliasedLineWeightsAndNeighbours)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 12, 10);
        // Both end points inside one pixel: it is blended twice with weight 191.
        t.image.DrawLineAA(2.5, 3.5, 2.7, 3.6, Color::White, 0);
        EXPECT_EQ((PerFormat{0xD6FA, 0x6B5A, 0x00EDEDED}.For(f)), t.Px(2, 3));
        EXPECT_EQ(1u, Drawn(t).size());

        // A whole-pixel diagonal: every main pixel at full weight, neighbours at 0.
        t.Reset(12, 10, 0xFF000000);
        t.image.DrawLineAA(1, 1, 6, 6, Color::White, 0);
        for (int i = 1; i <= 6; i++)
            EXPECT_EQ((PerFormat{0xEF9D, 0x77BD, 0x00FDFDFD}.For(f)), t.Px(i, i)) << i;
        EXPECT_EQ(t.Native(0), t.Px(2, 1));

        // A half-step x-major line: the neighbour below takes the remaining weight.
        t.Reset(12, 10, 0xFF000000);
        t.image.DrawLineAA(0, 0, 8, 4, Color::White, 0);
        auto drawn = Drawn(t);
        EXPECT_TRUE(drawn.count({1, 0}) && drawn.count({1, 1}));
        EXPECT_NE(t.Px(1, 0), t.Px(1, 1));
        EXPECT_EQ(0, t.ChangedOutside(Rect(0, 0, 9, 5), 0));

        // Running leftwards to column 0 and down to the last row: nothing outside.
        t.Reset(12, 10, 0xFF000000);
        t.image.DrawLineAA(3.9, 0.2, 0.0, 9.9, Color::White, 0);
        t.image.DrawLineAA(11.9, 5.3, 0.1, 9.8, Color(255, 255, 255, 100), 0);
        EXPECT_TRUE(t.PaddingIntact());
        EXPECT_FALSE(Drawn(t).empty());
    }
}

TEST(DDImageLine, RefusedSoftwareAccessDrawsNoLine)
{
    SurfaceTest t(SurfaceFormat::RGB565, 8, 8);
    t.image.mNoSoftwareAccess = true;
    t.image.NormalDrawLine(0, 0, 7, 3, Color::White);
    t.image.AdditiveDrawLine(0, 0, 7, 3, Color::White);
    t.image.NormalDrawLineAA(0, 0, 7, 3, Color::White);
    t.image.mNoSoftwareAccess = false;
    EXPECT_TRUE(Drawn(t).empty());
}

TEST(DDImageLine, LinesNeverWriteOutsideTheImage)
{
    // Steep, shallow, backwards, fractional and out-of-range end points.
    const double ends[][4] = {{-5, -3, 20, 9},  {11.99, 0, 0, 7.99}, {0.5, 7.5, 11.5, 0.5}, {6, -100, 6.5, 100},
                              {3, 3, 3.9, 3.9}, {1e9, 2, -1e9, 3},   {0, 0, 1e300, 1},      {11.9, 7.9, 0, 0}};
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 12, 8);
        for (const auto& e : ends)
            for (int mode : {0, 1}) {
                t.image.DrawLine(e[0], e[1], e[2], e[3], Color(255, 255, 255, 200), mode);
                t.image.DrawLineAA(e[0], e[1], e[2], e[3], Color(255, 255, 255, 200), mode);
            }
        EXPECT_TRUE(t.PaddingIntact()) << LumoTest::FormatName(f);
    }
}
