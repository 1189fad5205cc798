#include "support/GraphicsFixtures.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

typedef std::unique_ptr<MemoryImage> ImagePtr;

ImagePtr Solid(int w, int h, uint32_t color)
{
    return ImagePtr(MakeImage(w, h, std::vector<uint32_t>((size_t)w * h, color)));
}

uint32_t At(MemoryImage& img, int x, int y)
{
    return img.GetBits()[y * img.mWidth + x];
}

TEST(SoftwareFill, PixelValues)
{
    struct Case {
        const char* name;
        uint32_t dest;
        Color color;
        uint32_t result;
    } cases[] = {
        {"opaque overwrites alpha", 0x00123456, Color(1, 2, 3, 255), 0xFF010203},
        {"half over transparent: alpha 128, colour c 255 / 256", 0x00000000, Color(200, 100, 50, 128), 0x80C76331},
        {"half over opaque black", 0xFF000000, Color(200, 100, 50, 128), 0xFF643219},
        {"alpha 0 over transparent leaves it", 0x00ABCDEF, Color(200, 100, 50, 0), 0x00ABCDEF},
    };
    for (const Case& c : cases) {
        ImagePtr img = Solid(3, 2, c.dest);
        img->FillRect(Rect(1, 0, 2, 2), c.color, 1); // the mode is not used
        EXPECT_EQ(At(*img, 1, 0), c.result) << c.name;
        EXPECT_EQ(At(*img, 2, 1), c.result) << c.name;
        EXPECT_EQ(At(*img, 0, 0), c.dest) << c.name;
        EXPECT_EQ(img->GetBits()[6], MemoryImage::kSentinel);
    }
    ImagePtr img = Solid(3, 2, 0xFFFFFFFF);
    img->ClearRect(Rect(0, 1, 2, 1));
    EXPECT_EQ(Pixels(*img), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF}));
}

struct PixelExpect {
    int x, y;
    uint32_t value;
};

// Every listed pixel has its value; every other pixel is still 0.
void ExpectPixels(MemoryImage& img, const std::vector<PixelExpect>& expect, const char* name)
{
    std::vector<uint32_t> want((size_t)img.mWidth * img.mHeight, 0u);
    for (const PixelExpect& e : expect)
        want[e.y * img.mWidth + e.x] = e.value;
    std::vector<uint32_t> got = Pixels(img);
    for (int y = 0; y < img.mHeight; y++)
        for (int x = 0; x < img.mWidth; x++)
            EXPECT_EQ(got[y * img.mWidth + x], want[y * img.mWidth + x]) << name << " at " << x << "," << y;
}

TEST(SoftwareLine, PixelSets)
{
    const uint32_t W = 0xFFFEFEFE; // opaque white lines read 254
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        Color color;
        int mode;
        bool aa;
        std::vector<PixelExpect> pixels;
    } cases[] = {
        {"diagonal", 0, 0, 3, 3, Color::White, 0, false, {{0, 0, W}, {1, 1, W}, {2, 2, W}, {3, 3, W}}},
        {"diagonal drawn backwards", 3, 3, 0, 0, Color::White, 0, false, {{0, 0, W}, {1, 1, W}, {2, 2, W}, {3, 3, W}}},
        {"shallow", 0, 0, 10, 3, Color::White, 0, false,
         {{0, 0, W}, {1, 0, W}, {2, 1, W}, {3, 1, W}, {4, 1, W}, {5, 1, W}, {6, 2, W}, {7, 2, W}, {8, 2, W}, {9, 3, W}, {10, 3, W}}},
        {"steep", 1, 0, 0, 2, Color::White, 0, false, {{1, 0, W}, {1, 1, W}, {0, 2, W}}},
        {"translucent", 0, 0, 1, 1, Color(255, 0, 0, 128), 0, false, {{0, 0, 0xFF7F0000}, {1, 1, 0xFF7F0000}}},
        {"additive", 0, 0, 2, 2, Color(255, 100, 0, 128), 1, false, {{0, 0, 0xFF803200}, {1, 1, 0xFF803200}, {2, 2, 0xFF803200}}},
        {"horizontal additive is a fill", 1, 1, 3, 1, Color(10, 20, 30, 255), 1, false,
         {{1, 1, 0xFF0A141E}, {2, 1, 0xFF0A141E}, {3, 1, 0xFF0A141E}}},
        {"vertical", 2, 3, 2, 1, Color(10, 20, 30, 255), 0, true,
         {{2, 1, 0xFF0A141E}, {2, 2, 0xFF0A141E}, {2, 3, 0xFF0A141E}}},
        {"anti-aliased", 0, 0, 4, 2, Color::White, 0, true,
         {{0, 0, W}, {1, 0, 0x7FFEFEFE}, {1, 1, 0x80FEFEFE}, {2, 1, W}, {3, 1, 0x7FFEFEFE}, {3, 2, 0x80FEFEFE},
          {4, 2, 0x7FFEFEFE}}},
        {"anti-aliased additive draws nothing", 0, 0, 4, 2, Color::White, 1, true, {}},
        {"unknown mode draws nothing", 0, 0, 4, 2, Color::White, 2, false, {}},
    };
    for (const Case& c : cases) {
        MemoryImage img(nullptr);
        img.Create(12, 5);
        int changes = img.mChangeCount;
        if (c.aa)
            img.DrawLineAA(c.x1, c.y1, c.x2, c.y2, c.color, c.mode);
        else
            img.DrawLine(c.x1, c.y1, c.x2, c.y2, c.color, c.mode);
        ExpectPixels(img, c.pixels, c.name);
        EXPECT_GT(img.mChangeCount, changes) << c.name;
    }
}

TEST(SoftwareBlt, NormalAndAdditive)
{
    struct Case {
        const char* name;
        uint32_t dest;
        uint32_t src;
        bool srcHasAlpha; // a second source pixel of alpha 128 makes the source translucent
        Color color;
        int mode;
        uint32_t result;
    } cases[] = {
        {"opaque copies exactly onto opaque", 0xFF102030, 0xFFC86432, false, Color::White, 0, 0xFFC86432},
        {"transparent leaves opaque untouched", 0xFF102030, 0x00C86432, false, Color::White, 0, 0xFF102030},
        {"translucent onto opaque: run path", 0xFF000000, 0x80FF8000, true, Color::White, 0, 0xFF7F4000},
        {"translucent over transparent", 0x00000000, 0x80FF8000, true, Color::White, 0, 0x80FE7F00},
        {"opaque tinted over transparent", 0x00000000, 0xFFFFFFFF, false, Color(255, 128, 0, 255), 0, 0xFFFD7F00},
        {"tint with alpha 0 draws nothing", 0x00000000, 0xFFFFFFFF, false, Color(255, 128, 0, 0), 0, 0x00000000},
        {"additive ignores alpha without mHasAlpha", 0xFF101010, 0x00202020, false, Color::White, 1, 0xFF303030},
        {"additive saturates, keeps dest alpha", 0x80F0F0F0, 0xFF202020, false, Color::White, 1, 0x80FFFFFF},
        {"additive weighs by alpha with mHasAlpha", 0xFF000000, 0x80FF0000, true, Color::White, 1, 0xFF7F0000},
        {"additive tinted", 0xFF000000, 0xFFFFFFFF, false, Color(255, 0, 0, 128), 1, 0xFF7F0000},
        {"unknown mode draws nothing", 0xFF102030, 0xFFFFFFFF, false, Color::White, 2, 0xFF102030},
    };
    for (const Case& c : cases) {
        ImagePtr dest = Solid(2, 1, c.dest);
        ImagePtr src(MakeImage(2, 1, {c.src, c.srcHasAlpha ? 0x80000000u : c.src}));
        dest->Blt(src.get(), 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(At(*dest, 0, 0), c.result) << c.name;
        EXPECT_EQ(At(*dest, 1, 0), c.dest) << c.name;
        EXPECT_TRUE(src->mDrawn) << c.name;
    }
}

TEST(SoftwareBlt, RunPathCopiesRunsAtTheirPositions)
{
    ImagePtr dest = Solid(6, 2, 0xFF000000);
    ImagePtr src(MakeImage(6, 1, {0xFF111111, 0x00FFFFFF, 0x00FFFFFF, 0x80FF0000, 0xFF222222, 0xFF333333}));
    // A source rectangle starting inside a run, drawn at (1, 1).
    dest->Blt(src.get(), 1, 1, Rect(2, 0, 4, 1), Color::White, 0);
    EXPECT_EQ(Pixels(*dest), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                                     0xFF000000, 0xFF000000, 0xFF000000, 0xFF7F0000, 0xFF222222,
                                                     0xFF333333, 0xFF000000}));
    // A palettised source draws the same.
    ImagePtr dest2 = Solid(6, 2, 0xFF000000);
    ASSERT_TRUE(src->Palettize());
    dest2->Blt(src.get(), 1, 1, Rect(2, 0, 4, 1), Color::White, 0);
    EXPECT_EQ(Pixels(*dest2), Pixels(*dest));
}

// A cel sheet: a green 3x3 cel in the middle of a red border, so any red in the result
// means a read outside the source rectangle.
ImagePtr PoisonedSheet()
{
    std::vector<uint32_t> px(25, 0xFFFF0000);
    for (int y = 1; y <= 3; y++)
        for (int x = 1; x <= 3; x++)
            px[y * 5 + x] = 0xFF00FF00;
    return ImagePtr(MakeImage(5, 5, px));
}

void ExpectNoRed(MemoryImage& img, const std::string& name)
{
    int drawn = 0;
    const uint32_t* bits = img.GetBits();
    for (size_t i = 0; i < img.PixelCount(); i++) {
        uint32_t p = bits[i];
        EXPECT_EQ((p >> 16) & 0xFF, 0u) << name;
        drawn += (p & 0xFF00) != 0;
    }
    EXPECT_GT(drawn, 0) << name;
}

TEST(SoftwareBlt, PoisonedBorderIsNeverRead)
{
    ImagePtr sheet = PoisonedSheet();
    const Rect cel(1, 1, 3, 3);
    for (double angle : {0.0, 0.3, 1.0, M_PI / 2, 2.5, M_PI, 4.0}) {
        for (float fx : {5.0f, 5.25f, 5.5f}) {
            MemoryImage dest(nullptr);
            dest.Create(12, 12);
            dest.BltRotated(sheet.get(), fx, 5.0f, cel, Rect(0, 0, 12, 12), Color::White, 0, angle, 1.5f, 1.5f);
            ExpectNoRed(dest, "rotated " + std::to_string(angle) + " at " + std::to_string(fx));
        }
    }
    for (Rect to : {Rect(0, 0, 9, 9), Rect(0, 0, 2, 2), Rect(1, 1, 7, 4), Rect(0, 0, 1, 1)}) {
        for (bool fast : {true, false}) {
            MemoryImage dest(nullptr);
            dest.Create(10, 10);
            dest.StretchBlt(sheet.get(), to, cel, Rect(0, 0, 10, 10), Color::White, 0, fast);
            ExpectNoRed(dest, std::string(fast ? "fast" : "smooth") + " stretch to " + std::to_string(to.mWidth));
        }
    }
}

TEST(SoftwareBlt, FloatAndRotated)
{
    // At a whole-number position the single texel weighs 254: 0xFFFDFDFD, all 16 pixels.
    ImagePtr white = Solid(4, 4, 0xFFFFFFFF);
    MemoryImage dest(nullptr);
    dest.Create(6, 6);
    dest.BltF(white.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 6, 6), Color::White, 0);
    std::vector<PixelExpect> square;
    for (int y = 1; y <= 4; y++)
        for (int x = 1; x <= 4; x++)
            square.push_back({x, y, 0xFFFDFDFD});
    ExpectPixels(dest, square, "float blit");

    // The clip keeps it to its rectangle; additive adds onto black.
    MemoryImage dest2(nullptr);
    dest2.Create(6, 6);
    dest2.BltF(white.get(), 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 2, 6), Color::White, 1);
    ExpectPixels(dest2, {{1, 1, 0x00FDFDFD}, {1, 2, 0x00FDFDFD}, {1, 3, 0x00FDFDFD}, {1, 4, 0x00FDFDFD}},
                 "clipped additive keeps the destination alpha");

    // A quarter turn about the top-left corner goes counter-clockwise: the source's
    // top-right pixel lands above the placing point.
    std::vector<uint32_t> px(9, 0xFF000000);
    px[2] = 0xFFFFFFFF; // top-right
    ImagePtr marked(MakeImage(3, 3, px));
    MemoryImage turned(nullptr);
    turned.Create(8, 8);
    turned.BltRotated(marked.get(), 4, 4, Rect(0, 0, 3, 3), Rect(0, 0, 8, 8), Color::White, 0, M_PI / 2, 0, 0);
    EXPECT_EQ(At(turned, 4, 2), 0xFFFDFDFDu);
    EXPECT_EQ(At(turned, 6, 4) & 0xFFFFFF, 0u);

    // A cel from the second row of a sheet is read from that row.
    std::vector<uint32_t> sheetPx(8, 0xFFFF0000);
    for (int i = 4; i < 8; i++)
        sheetPx[i] = 0xFF0000FF;
    ImagePtr sheet(MakeImage(2, 4, sheetPx));
    MemoryImage fromCel(nullptr);
    fromCel.Create(2, 2);
    fromCel.BltRotated(sheet.get(), 0, 0, Rect(0, 2, 2, 2), Rect(0, 0, 2, 2), Color::White, 0, 0, 0, 0);
    EXPECT_EQ(At(fromCel, 0, 0), 0xFF0000FDu);
    EXPECT_EQ(At(fromCel, 1, 1), 0xFF0000FDu);
}

// A resampled pixel counts as opaque only above 250: an alpha-252 texel (weight
// 251) replaces the white below it, an alpha-245 one (weight 244) lets it show.
TEST(SoftwareBlt, ResampledPixelsAreOpaqueOnlyAboveTwoHundredFifty)
{
    struct Case {
        uint32_t src, want;
    } cases[] = {
        {0xFCFF0000, 0xFFFA0000},
        {0xF5FF0000, 0xFFFE0B0B}, // red 243 + 254 x 12 / 256, green and blue 254 x 12 / 256
    };
    for (const Case& c : cases) {
        ImagePtr src = Solid(2, 2, c.src);
        ImagePtr dest = Solid(4, 4, 0xFFFFFFFF);
        dest->BltF(src.get(), 1, 1, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0);
        EXPECT_EQ(At(*dest, 1, 1), c.want) << std::hex << c.src;
    }
}

TEST(SoftwareStretch, FastAndSmooth)
{
    ImagePtr src(MakeImage(2, 1, {0xFFFF0000, 0xFF0000FF}));
    MemoryImage dest(nullptr);
    dest.Create(4, 1);
    dest.StretchBlt(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(1, 1, 1), 0, true);
    EXPECT_EQ(Pixels(dest), std::vector<uint32_t>(4, 0u)); // tinted fast stretch draws nothing

    dest.StretchBlt(src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 1, true);
    // The column advances before each sample; the last one stays on the area's last pixel.
    EXPECT_EQ(Pixels(dest), (std::vector<uint32_t>{0xFFFE0000, 0xFF0000FE, 0xFF0000FE, 0xFF0000FE}));

    // A cel of a sheet stretched fast never shows the next cel's column.
    ImagePtr sheet(MakeImage(4, 1, {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));
    MemoryImage wide(nullptr);
    wide.Create(5, 1);
    wide.StretchBlt(sheet.get(), Rect(0, 0, 5, 1), Rect(0, 0, 2, 1), Rect(0, 0, 5, 1), Color::White, 0, true);
    EXPECT_EQ(Pixels(wide), std::vector<uint32_t>(5, 0xFFFE0000u));

    // Smooth to half size averages each 2 by 2 block.
    ImagePtr block(MakeImage(4, 2, {0xFF0A1420, 0xFF1E2830, 0xFF646464, 0xFF646464,
                                    0xFF323C40, 0xFF465060, 0xFF646464, 0xFF646464}));
    MemoryImage half(nullptr);
    half.Create(2, 1);
    half.StretchBlt(block.get(), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), Color(9, 9, 9), 1, false);
    // Average (40, 50, 60), alpha 255: each channel (s 255 + d) >> 8 onto transparent black.
    EXPECT_EQ(Pixels(half), (std::vector<uint32_t>{0xFF27313B, 0xFF636363}));

    // Smooth enlargement runs through the two nearest source pixels, ends exact.
    ImagePtr ramp(MakeImage(2, 1, {0xFF000000, 0xFF0000FF}));
    MemoryImage big(nullptr);
    big.Create(4, 1);
    big.StretchBlt(ramp.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, false);
    EXPECT_EQ(Pixels(big), (std::vector<uint32_t>{0xFF000000, 0xFF000054, 0xFF0000A9, 0xFF0000FE}));
}

// The smooth stretch blends its resampled pixel "over" the destination: full
// colour onto transparent pixels, the alphas combined onto translucent ones, the
// plain weighted mix onto opaque ones.
TEST(SoftwareStretch, SmoothBlendsOverTheDestination)
{
    struct Case {
        uint32_t src, dest, want;
    } cases[] = {
        {0x80FFFFFF, 0x00000000, 0x80FEFEFE},
        {0x80FFFFFF, 0x80000000, 0xBFA9A9A9}, // n = 128 + 127 x 128 / 255, w = 128 x 255 / n
        {0x80FF0000, 0xFF0000FF, 0xFF7F007F},
        {0xFF102030, 0x40FFFFFF, 0xFF102030},
        {0x00FFFFFF, 0x40112233, 0x40112233}, // nothing covered: left alone
    };
    for (const Case& c : cases) {
        ImagePtr src(MakeImage(1, 1, {c.src}));
        ImagePtr dest(MakeImage(1, 1, {c.dest}));
        dest->StretchBlt(src.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::White, 0, false);
        EXPECT_EQ(At(*dest, 0, 0), c.want) << std::hex << c.src << " onto " << c.dest;
    }
}

TEST(SoftwareStretch, ClipRects)
{
    Rect c;
    RectD area;
    ASSERT_TRUE(MemoryImage::ClipStretchRects(Rect(0, 0, 20, 10), Rect(5, 0, 10, 10), Rect(0, 0, 10, 5), c, area));
    EXPECT_EQ(c, Rect(5, 0, 10, 10));
    EXPECT_EQ(area, RectD(2.5, 0, 5, 5));
    ASSERT_TRUE(
        MemoryImage::ClipStretchRectsMirror(Rect(0, 0, 20, 10), Rect(0, 0, 5, 10), Rect(0, 0, 10, 5), c, area));
    EXPECT_EQ(area, RectD(7.5, 0, 2.5, 5));
    EXPECT_FALSE(MemoryImage::ClipStretchRects(Rect(0, 0, 20, 10), Rect(30, 0, 5, 5), Rect(0, 0, 10, 5), c, area));
    EXPECT_FALSE(MemoryImage::ClipStretchRects(Rect(0, 0, 0, 10), Rect(0, 0, 5, 5), Rect(0, 0, 10, 5), c, area));
    // Destinations at the ends of the int range lie off the clip: no overflow on the way.
    for (const Rect& far : {Rect(0, INT_MIN, 80, 40), Rect(INT_MIN, 0, 80, 40), Rect(INT_MAX - 10, 0, 80, 40),
                            Rect(0, INT_MAX - 10, 80, 40)}) {
        EXPECT_FALSE(MemoryImage::ClipStretchRects(far, Rect(0, 0, 800, 600), Rect(0, 0, 10, 5), c, area));
        EXPECT_FALSE(MemoryImage::ClipStretchRectsMirror(far, Rect(0, 0, 800, 600), Rect(0, 0, 10, 5), c, area));
    }
}

TEST(SoftwareCoverage, ZeroBytesLeavePixels)
{
    MemoryImage img(nullptr);
    img.Create(4, 2);
    const uint8_t cover[8] = {0, 255, 0, 127, 255, 255, 0, 0};
    ScanLineSpan spans[] = {{1, 1, 3}, {0, 0, 4}};
    // Coverage area starts at (0, 0), 4 wide.
    img.FillScanLinesWithCoverage(spans, 2, Color(255, 0, 0, 255), 0, cover, 0, 0, 4, 2);
    ExpectPixels(img, {{1, 0, 0xFFFE0000}, {3, 0, 0x7FFE0000}, {1, 1, 0xFFFE0000}}, "coverage");
}

// Spans and coverage maps at the ends of the int range: only pixels inside both
// the image and the map change, with no overflow on the way.
TEST(SoftwareCoverage, ExtremeCoordinatesStayInsideImageAndMap)
{
    const uint8_t cover[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    struct Case {
        ScanLineSpan span;
        int coverX, coverY;
        int painted;
        int coverW = 4, coverH = 2;
    } cases[] = {
        // span {y, x, width}, map origin, pixels painted, map size
        {{0, 0, INT_MAX}, 0, 0, 4},           // width to the end of the range
        {{0, INT_MAX - 1, 2}, 0, 0, 0},       // span past the image's right edge
        {{0, INT_MIN, INT_MAX}, 0, 0, 0},     // ends just before x = 0
        {{1, INT_MIN, INT_MAX}, INT_MIN, 0, 0},
        {{1, 0, 4}, INT_MIN, INT_MIN, 0},     // map far above and left
        {{0, 0, 4}, 2, INT_MAX, 0},           // map far below
        {{1, 0, 4}, INT_MAX - 1, 1, 0},       // map far right
        {{1, 1, 2}, 0, 0, 2},
        {{0, 0, 4}, 2, 0, 2, INT_MAX, 1},     // map's right edge past the range (row 0 only read)
        {{1, 0, 4}, 0, 1, 4, 4, INT_MAX},     // map's bottom edge past the range
    };
    for (const Case& c : cases) {
        MemoryImage img(nullptr);
        img.Create(4, 2);
        img.FillScanLinesWithCoverage(&c.span, 1, Color(255, 255, 255, 255), 0, cover, c.coverX, c.coverY, c.coverW,
                                      c.coverH);
        int painted = 0;
        for (uint32_t p : Pixels(img))
            painted += p != 0;
        EXPECT_EQ(painted, c.painted) << c.span.x << "," << c.span.y << " width " << c.span.width << " map at "
                                      << c.coverX << "," << c.coverY;
    }
}

TEST(SoftwareDraw, SlotsThatDrawNothing)
{
    ImagePtr src = Solid(2, 2, 0xFFFFFFFF);
    MemoryImage dest(nullptr);
    dest.Create(4, 4);
    int changes = dest.mChangeCount;
    TriVertexZ tri[1][3] = {};
    dest.BltTrianglesTexAlt(src.get(), tri, 1, Rect(0, 0, 4, 4), Color::White, 0, 0, 0, false);
    EXPECT_TRUE(src->mDrawn);
    EXPECT_EQ(dest.mChangeCount, changes + 1);
    dest.BltMirror(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    dest.StretchBltMirror(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0, true);
    Image notMemory;
    notMemory.mWidth = notMemory.mHeight = 2;
    dest.Blt(&notMemory, 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(Pixels(dest), std::vector<uint32_t>(16, 0u));
}

// GetBits refused (as a surface image may): every software path draws nothing.
class NoBitsImage : public MemoryImage {
public:
    NoBitsImage() : MemoryImage(nullptr) { mWidth = mHeight = 4; }
    uint32_t* GetBits() override { return nullptr; }
};

TEST(SoftwareDraw, NullPixelsDrawNothing)
{
    NoBitsImage dest;
    ImagePtr src = Solid(2, 2, 0xFFFFFFFF);
    Rect all(0, 0, 4, 4);
    ScanLineSpan span = {0, 0, 2};
    uint8_t cover[4] = {255, 255, 255, 255};
    TriVertex tri[1][3] = {{{0, 0, 0, 0, 0}, {3, 0, 1, 0, 0}, {0, 3, 0, 1, 0}}};
    dest.FillRect(all, Color::White, 0);
    dest.ClearRect(all);
    dest.DrawLine(0, 0, 3, 2, Color::White, 0);
    dest.DrawLineAA(0, 0, 3, 2, Color::White, 0);
    dest.Blt(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    dest.BltF(src.get(), 0.5f, 0, Rect(0, 0, 2, 2), all, Color::White, 0);
    dest.StretchBlt(src.get(), all, Rect(0, 0, 2, 2), all, Color::White, 0, false);
    dest.BltMatrix(src.get(), 2, 2, Matrix3(), all, Color::White, 0, Rect(0, 0, 2, 2), false);
    dest.BltTrianglesTex(src.get(), tri, 1, all, Color::White, 0, 0, 0, false);
    dest.FillScanLinesWithCoverage(&span, 1, Color::White, 0, cover, 0, 0, 4, 1);
    dest.Clear();
    EXPECT_EQ(dest.mChangeCount, 0);
    EXPECT_EQ(dest.mBits, nullptr);

    // As a source it draws nothing either.
    MemoryImage real(nullptr);
    real.Create(4, 4);
    real.Blt(&dest, 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(Pixels(real), std::vector<uint32_t>(16, 0u));
}

TEST(SoftwareDraw, ThroughGraphics)
{
    MemoryImage dest(nullptr);
    dest.Create(4, 3);
    ImagePtr src = Solid(2, 2, 0xFF112233);
    Graphics g(&dest);
    g.Translate(3, 2); // clipped to the last column and row
    g.DrawImage(src.get(), 0, 0);
    g.SetColor(Color(255, 0, 0));
    g.FillRect(-3, -2, 1, 1);
    g.DrawLine(-3, -1, -1, -1);
    // Onto a transparent picture even an opaque pixel is blended "over" (c 255 / 256);
    // a horizontal line is a fill.
    ExpectPixels(dest, {{3, 2, 0xFF102132}, {0, 0, 0xFFFF0000}, {0, 1, 0xFFFF0000}, {1, 1, 0xFFFF0000}, {2, 1, 0xFFFF0000}},
                 "graphics");
}

} // namespace
