// Texture cache: tile sizes and the tile grid for the device limits.
#include "graphics/D3DInterface.h"
#include "graphics/TextureData.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

struct Limits {
    int minW, minH, maxW, maxH, aspect;
};

// Replaces the five global device limits for the length of a scope, so a test cannot leak its
// limits into the next one. Nested scopes unwind correctly because each restores what it found.
struct LimitsScope {
    Limits saved;
    explicit LimitsScope(const Limits& l)
    {
        // The old values must be read before Set overwrites them. The order follows the fields of
        // Limits.
        saved = {gMinTextureWidth, gMinTextureHeight, gMaxTextureWidth, gMaxTextureHeight, gMaxTextureAspectRatio};
        Set(l);
    }
    ~LimitsScope() { Set(saved); }
    static void Set(const Limits& l)
    {
        gMinTextureWidth = l.minW;
        gMinTextureHeight = l.minH;
        gMaxTextureWidth = l.maxW;
        gMaxTextureHeight = l.maxH;
        gMaxTextureAspectRatio = l.aspect;
    }
};

// With sides from 1 to 1024 the ratio cannot pass 1024, so an aspect limit of 65536 never takes
// effect.
const Limits kAnyAspect1024 = {1, 1, 1024, 1024, 65536};

// Larger sides do not simply round up: 600 maps to 64, which gives nine full tiles and a rest of
// 24, while 65 goes up to 128.
TEST(TextureGrid, TileSizeTableAndPowersOfTwo)
{
    const int cases[][2] = {{0, 1},     {1, 1},     {100, 128}, {200, 256}, {300, 256},  {400, 128}, {480, 512},
                            {600, 64},  {640, 512}, {700, 128}, {800, 256}, {1000, 1024}, {64, 64},  {65, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], TileSizeFor(c[0])) << c[0];
    // Zero and negative input to these helpers: NextPowerOfTwo answers 1 for -5, and IsPowerOfTwo
    // must reject 0, which the usual n & (n - 1) test alone would accept.
    EXPECT_EQ(1, NextPowerOfTwo(-5));
    EXPECT_EQ(1, NextPowerOfTwo(1));
    EXPECT_EQ(256, NextPowerOfTwo(129));
    EXPECT_TRUE(IsPowerOfTwo(64));
    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(96));
}

// The aspect limit is met by raising the shorter side, not by cutting the longer one. With aspect
// 4, 1000 x 10 first becomes 1024 x 16, and the height then grows to 1024 / 4 = 256.
TEST(TextureGrid, BestDimensionsFollowFlagsAndDeviceLimits)
{
    struct Case {
        Limits limits;
        int w, h;
        bool edge;
        int flags;
        int ew, eh;
    } cases[] = {
        {kAnyAspect1024, 800, 600, false, 0, 256, 64},
        {kAnyAspect1024, 800, 600, false, 1, 1024, 1024},  // fewest tiles
        {kAnyAspect1024, 800, 600, false, 2, 64, 64},      // fixed 64 x 64
        {kAnyAspect1024, 30, 5, true, 0, 32, 8},           // edges take powers of two
        {kAnyAspect1024, 2000, 10, false, 0, 1024, 16},    // the maximum caps a side
        {{1, 1, 1024, 1024, 1}, 800, 600, false, 0, 256, 256}, // aspect 1: square
        {{1, 1, 1024, 1024, 1}, 30, 200, true, 0, 256, 256},
        {{1, 1, 1024, 1024, 4}, 1000, 10, false, 0, 1024, 256},
        {{16, 32, 1024, 1024, 65536}, 3, 3, true, 0, 16, 32}, // device minimum
    };
    for (const Case& c : cases) {
        LimitsScope scope(c.limits);
        // Copies, because GetBestTextureDimensions writes its answer over its arguments and the
        // messages below still need the input.
        int w = c.w, h = c.h;
        GetBestTextureDimensions(w, h, c.edge, c.flags);
        EXPECT_EQ(c.ew, w) << c.w << "x" << c.h << " flags " << c.flags;
        EXPECT_EQ(c.eh, h) << c.w << "x" << c.h << " flags " << c.flags;
    }
}

struct GridCase {
    Limits limits;
    int flags;
    int w, h;
    int tileW, tileH, columns, rows;
    // Sizes of the last column, the last row and the corner tile, which may be smaller than the
    // regular ones. For 800 wide, 3 x 256 = 768 leaves 32.
    int rightW, bottomH, cornerW, cornerH;
    // Picture size measured in regular tiles, for example 800 / 256 = 3.125 and 600 / 64 = 9.375.
    float coverU, coverV;
};

TEST(TextureGrid, GridsOfTheDocumentedPictures)
{
    const GridCase cases[] = {
        {kAnyAspect1024, 0, 800, 600, 256, 64, 4, 10, 32, 32, 32, 32, 3.125f, 9.375f},
        {kAnyAspect1024, 0, 640, 480, 512, 512, 2, 1, 128, 512, 128, 512, 1.25f, 0.9375f},
        {kAnyAspect1024, 0, 100, 100, 128, 128, 1, 1, 128, 128, 128, 128, 0.78125f, 0.78125f},
        {kAnyAspect1024, 0, 256, 256, 256, 256, 1, 1, 256, 256, 256, 256, 1.0f, 1.0f},
        {kAnyAspect1024, 1, 800, 600, 1024, 1024, 1, 1, 1024, 1024, 1024, 1024, 0.78125f, 0.5859375f},
        {kAnyAspect1024, 0, 1500, 20, 1024, 32, 2, 1, 512, 32, 512, 32, 1.46484375f, 0.625f},
        // Device without limits: 64 x 64 tiles, aspect 1.
        {{64, 64, 64, 64, 1}, 0, 100, 70, 64, 64, 2, 2, 64, 64, 64, 64, 1.5625f, 1.09375f},
    };
    for (const GridCase& c : cases) {
        LimitsScope scope(c.limits);
        TextureData data;
        // Must be set before CreateTileGrid, which picks the tile size from it.
        data.mTextureFlags = c.flags;
        data.CreateTileGrid(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " flags " << c.flags);
        EXPECT_EQ(c.tileW, data.mTileWidth);
        EXPECT_EQ(c.tileH, data.mTileHeight);
        // Fatal checks from here on, since the counts are used below as indexes into mTiles.
        ASSERT_EQ(c.columns, data.mColumns);
        ASSERT_EQ(c.rows, data.mRows);
        ASSERT_EQ((size_t)(c.columns * c.rows), data.mTiles.size());
        EXPECT_EQ(c.rightW, data.mTiles[c.columns - 1].mWidth);
        // Row-major order puts the first tile of the last row at (rows - 1) x columns.
        EXPECT_EQ(c.bottomH, data.mTiles[(size_t)(c.rows - 1) * c.columns].mHeight);
        EXPECT_EQ(c.cornerW, data.mTiles.back().mWidth);
        EXPECT_EQ(c.cornerH, data.mTiles.back().mHeight);
        // With a single column or row, tile 0 is itself an edge tile and need not have the regular
        // size.
        if (c.columns > 1 && c.rows > 1) {
            EXPECT_EQ(c.tileW, data.mTiles[0].mWidth);
            EXPECT_EQ(c.tileH, data.mTiles[0].mHeight);
        }
        EXPECT_FLOAT_EQ(c.coverU, data.mCoverageU);
        EXPECT_FLOAT_EQ(c.coverV, data.mCoverageV);
    }
}

TEST(TextureGrid, GetTextureCutsPiecesAtTileEdges)
{
    LimitsScope scope(kAnyAspect1024);
    TextureData data;
    data.CreateTileGrid(800, 600); // 256 x 64 tiles, right column 32 wide, bottom row 32 high

    // Width and height go in as the wanted size and come back as the part that lies in one tile:
    // here 256 - 200 = 56 and 64 - 40 = 24. A caller draws larger areas piece by piece.
    int w = 100, h = 100;
    float uA, vA, uB, vB;
    data.GetTexture(200, 40, w, h, uA, vA, uB, vB);
    EXPECT_EQ(56, w); // to the tile's right edge
    EXPECT_EQ(24, h);
    EXPECT_FLOAT_EQ(200.0f / 256, uA);
    EXPECT_FLOAT_EQ(40.0f / 64, vA);
    EXPECT_FLOAT_EQ(1.0f, uB);
    EXPECT_FLOAT_EQ(1.0f, vB);

    // The corner tile: coordinates in its own 32 x 32 size.
    w = 10, h = 50;
    // Column 3 starts at 768 and row 9 at 576, so the point is (2, 20) inside the tile. The height
    // is cut to 32 - 20 = 12 by the tile's edge, which lies at 608, beyond the picture's own 600.
    data.GetTexture(770, 596, w, h, uA, vA, uB, vB);
    EXPECT_EQ(10, w);
    EXPECT_EQ(12, h);
    EXPECT_FLOAT_EQ(2.0f / 32, uA);
    EXPECT_FLOAT_EQ(12.0f / 32, uB);
    EXPECT_FLOAT_EQ(20.0f / 32, vA);
    EXPECT_FLOAT_EQ(1.0f, vB);

    // Outside the picture: nothing.
    w = 5, h = 5;
    EXPECT_EQ(nullptr, data.GetTexture(-1, 0, w, h, uA, vA, uB, vB));
    EXPECT_EQ(0, w);
    w = 5, h = 5;
    // Ten rows of 64 end at 640, so this is the first line below the grid.
    data.GetTexture(0, 640, w, h, uA, vA, uB, vB);
    EXPECT_EQ(0, h);
}

} // namespace
