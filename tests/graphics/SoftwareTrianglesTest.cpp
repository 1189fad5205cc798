/*
 * Checks the software triangle code by its results: clipped vertices, rasterizer table indices,
 * and small pictures drawn into buffers whose pixels are compared with values worked out
 * beforehand. The tests share no state; each builds what it draws. Pixel centres lie on integer
 * coordinates, so a span from -0.5 to 1.5 covers pixels 0 and 1, which is why many corners sit at
 * halves. Pixels that stay undrawn are expected to read 0.
 */
#include "support/GraphicsFixtures.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

typedef std::unique_ptr<MemoryImage> ImagePtr;

// Sixteen distinct opaque texels, so a picture shifted by one texel fails the comparison. Texel 0
// is 0xFF000000: black, yet different from the 0 of an undrawn pixel.
ImagePtr Checker4()
{
    std::vector<uint32_t> px;
    for (int i = 0; i < 16; i++)
        px.push_back(0xFF000000u | (uint32_t)(i * 0x100F01));
    return ImagePtr(MakeImage(4, 4, px));
}

TEST(SoftwareTriangles, ClipperCutsToTheBounds)
{
    TriVertex inside[3] = {{1, 1, 0, 0, 0}, {5, 1, 1, 0, 0}, {1, 5, 0, 1, 0}};
    TriVertex out[SoftwareTriangles::kMaxClipVertices];
    EXPECT_EQ(SoftwareTriangles::ClipTriangle(inside, 0, 0, 10, 10, out), 3);

    TriVertex outside[3] = {{-9, 1, 0, 0, 0}, {-5, 1, 1, 0, 0}, {-9, 5, 0, 1, 0}};
    EXPECT_EQ(SoftwareTriangles::ClipTriangle(outside, 0, 0, 10, 10, out), 0);

    // Crossing the top-left corner: 5 vertices, all inside, a fan of 3 triangles.
    TriVertex corner[3] = {{-3, -3, 0, 0, 0xFF000000}, {8, 1, 1, 0, 0xFFFFFFFF}, {1, 8, 0, 1, 0x00000000}};
    // Cutting at x = 0 replaces (-3, -3) by (0, -1.9) and (0, 5.25), which makes 4 vertices;
    // cutting at y = 0 then replaces (0, -1.9) by (0, 0) and (5.25, 0), which makes 5.
    int n = SoftwareTriangles::ClipTriangle(corner, 0, 0, 10, 10, out);
    EXPECT_EQ(n, 5);
    for (int i = 0; i < n; i++) {
        EXPECT_GE(out[i].x, -1e-4f);
        EXPECT_GE(out[i].y, -1e-4f);
    }

    // Colour bytes interpolate one by one, truncated.
    TriVertex mid = SoftwareTriangles::LerpVertex({0, 0, 0, 0, 0x00FF0010}, {10, 0, 1, 0, 0xFF00FF11}, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 5);
    EXPECT_FLOAT_EQ(mid.u, 0.5f);
    // Alpha from 0x00 to 0xFF gives 127.5, cut to 0x7F; blue from 0x10 to 0x11 gives 16.5, cut to
    // 0x10.
    EXPECT_EQ(mid.color, 0x7F7F7F10u);
}

TEST(SoftwareTriangles, RasterizerIndex)
{
    // The index is a sum: linear 1, tint 2, vc 4, alpha 8, tex 16, plus 0x20, 0x40 or 0x60 for
    // layouts 0x888, 0x565 and 0x555. A tinted texture on 0x565 gives 16 + 2 + 0x40 = 0x52. The
    // order of the table depends on these weights.
    struct Case {
        bool tex, alpha, vc, tint, linear;
        int layout, index;
    } cases[] = {
        {false, false, false, false, false, 0x8888, 0},  {true, false, false, false, false, 0x8888, 16},
        {true, true, true, true, true, 0x8888, 31},      {false, false, false, false, true, 0x888, 0x21},
        {true, false, false, true, false, 0x565, 0x52},  {false, true, false, false, false, 0x555, 0x68},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareTriangles::PickRasterizer(c.tex, c.alpha, c.vc, c.tint, c.linear, c.layout), c.index);
    for (auto r : SoftwareTriangles::sRasterizers)
        EXPECT_NE(r, nullptr);
}

TEST(SoftwareTriangles, MatrixBlitPlacesTexelsOnPixels)
{
    ImagePtr tex = Checker4();
    // Identity about the centre (2, 2): an exact copy, point sampled.
    MemoryImage dest(nullptr);
    dest.Create(6, 6);
    // The source centre goes to (3, 3), so texel (0, 0) lands on pixel (1, 1) and a border one
    // pixel wide stays 0.
    dest.BltMatrix(tex.get(), 3, 3, Matrix3(), Rect(0, 0, 6, 6), Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_TRUE(tex->mDrawn);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) {
            uint32_t want = (x >= 1 && x <= 4 && y >= 1 && y <= 4) ? tex->GetBits()[(y - 1) * 4 + x - 1] : 0;
            EXPECT_EQ(dest.GetBits()[y * 6 + x], want) << x << "," << y;
        }

    // Scale 2: every texel covers 2 by 2 pixels; the clip keeps the left half.
    Matrix3 m;
    m.Scale(2, 2);
    MemoryImage big(nullptr);
    big.Create(8, 8);
    // The source grows to 8 by 8 about (4, 4) and would fill the target. Pixel (3, 5) shows texel
    // (1, 2), entry 9 of the source.
    big.BltMatrix(tex.get(), 4, 4, m, Rect(0, 0, 4, 8), Color::White, 0, Rect(0, 0, 4, 4), false);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t want = x < 4 ? tex->GetBits()[(y / 2) * 4 + x / 2] : 0;
            EXPECT_EQ(big.GetBits()[y * 8 + x], want) << x << "," << y;
        }
}

TEST(SoftwareTriangles, ComplexTransformDrawsThroughGraphics)
{
    // A rotation after a scale needs the full matrix: the software path must still draw.
    ImagePtr tex(MakeImage(2, 2, std::vector<uint32_t>(4, 0xFF20C040)));
    MemoryImage dest(nullptr);
    dest.Create(10, 10);
    Graphics g(&dest);
    Transform t;
    t.Scale(2, 2);
    t.RotateRad(0.3f);
    g.DrawImageTransformF(tex.get(), t, 5, 5);
    int drawn = 0;
    for (uint32_t p : Pixels(dest))
        drawn += p == 0xFF20C040;
    // The scaled picture has an area of 16 pixels; turning it moves some pixel centres across its
    // edges, hence the margin of 4 either way.
    EXPECT_GE(drawn, 12);
    EXPECT_LE(drawn, 20);
    EXPECT_EQ(dest.GetBits()[0], 0u);
}

TEST(SoftwareTriangles, TexturedTriangleWithVertexColours)
{
    ImagePtr white(MakeImage(1, 1, {0xFFFFFFFF}));
    MemoryImage dest(nullptr);
    dest.Create(8, 8);
    // A right triangle whose corners are red, green and blue, covering the pixels with
    // x + y <= 6 (pixel centres on integer coordinates).
    TriVertex tri[1][3] = {{{-0.5f, -0.5f, 0, 0, 0xFFFF0000}, {7.5f, -0.5f, 1, 0, 0xFF00FF00},
                            {-0.5f, 7.5f, 0, 1, 0xFF0000FF}}};
    dest.BltTrianglesTex(white.get(), tri, 1, Rect(0, 0, 8, 8), Color::White, 0, 0, 0, false);
    uint32_t* px = dest.GetBits();
    // Pixel (0, 0) lies 0.5 in from both legs of length 8, so red weighs 1 - 2 * 0.0625 = 0.875,
    // about 223. Pixels (6, 0) and (0, 6) give their own corner 6.5 / 8, about 207.
    EXPECT_GT((px[0] >> 16) & 0xFF, 200u); // near the red corner
    EXPECT_GT((px[6] >> 8) & 0xFF, 140u);  // towards green
    EXPECT_GT(px[6 * 8] & 0xFF, 140u);     // towards blue
    // The long edge runs along x + y = 7, right through pixel centres, and those pixels must stay
    // empty.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(px[y * 8 + x] != 0, x + y <= 6) << x << "," << y;

    // Translation is added to every vertex; a tint modulates; mode 1 adds.
    MemoryImage dest2(nullptr);
    dest2.Create(4, 4);
    dest2.FillRect(Rect(0, 0, 4, 4), Color(100, 0, 0), 0);
    TriVertex quadA[1][3] = {{{-0.5f, -0.5f, 0, 0, 0}, {1.5f, -0.5f, 1, 0, 0}, {-0.5f, 1.5f, 0, 1, 0}}};
    TriVertex quadB[1][3] = {{{1.5f, -0.5f, 1, 0, 0}, {1.5f, 1.5f, 1, 1, 0}, {-0.5f, 1.5f, 0, 1, 0}}};
    // Moved by (2, 2), the two triangles form a square over pixels 2 and 3 both ways. Their corner
    // colours are all 0, yet texture times tint is drawn, not black. Pixels (3, 2) and (2, 3) lie
    // on the common diagonal and would keep 0xFF640000 if neither triangle took them.
    dest2.BltTrianglesTex(white.get(), quadA, 1, Rect(0, 0, 4, 4), Color(200, 0, 0), 1, 2, 2, false);
    dest2.BltTrianglesTex(white.get(), quadB, 1, Rect(0, 0, 4, 4), Color(200, 0, 0), 1, 2, 2, false);
    std::vector<uint32_t> want(16, 0xFF640000);
    for (int y = 2; y < 4; y++)
        for (int x = 2; x < 4; x++)
            want[y * 4 + x] = 0xFFFF0000; // 100 + 200 saturates; the shared edge is drawn once
    EXPECT_EQ(Pixels(dest2), want);
}

TEST(SoftwareTriangles, CornersThatAreNotNumbersDrawNothing)
{
    ImagePtr tex = Checker4();
    MemoryImage dest(nullptr);
    dest.Create(4, 4);
    const float nan = std::nanf("");
    TriVertex bad[1][3] = {{{nan, 0, 0, 0, 0}, {3, 0, 1, 0, 0}, {0, 3, 0, 1, 0}}};
    // These corners are valid and cover pixel (0, 0); only u and v are extreme. No texel of
    // Checker4 equals 0, so a nonzero pixel shows that something was drawn.
    TriVertex farUV[1][3] = {{{-0.5f, -0.5f, -1e30f, 0, 0}, {3.5f, -0.5f, 1e30f, 0, 0}, {-0.5f, 3.5f, 0, 1e30f, 0}}};
    dest.BltTrianglesTex(tex.get(), bad, 1, Rect(0, 0, 4, 4), Color::White, 0, 0, 0, false);
    EXPECT_EQ(Pixels(dest), std::vector<uint32_t>(16, 0u));
    dest.BltTrianglesTex(tex.get(), farUV, 1, Rect(0, 0, 4, 4), Color::White, 0, 0, 0, true);
    EXPECT_NE(dest.GetBits()[0], 0u); // drawn from the clamped edge
    Matrix3 m;
    m.m[0][0] = nan;
    MemoryImage dest2(nullptr);
    dest2.Create(4, 4);
    dest2.BltMatrix(tex.get(), 2, 2, m, Rect(0, 0, 4, 4), Color::White, 0, Rect(0, 0, 4, 4), false);
    dest2.BltRotated(tex.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, 0, nan, 0, 0);
    EXPECT_EQ(Pixels(dest2), std::vector<uint32_t>(16, 0u));
}

TEST(SoftwareTriangles, AQuadBeyondFixedPointRangeWritesOnlyInsideItsClip)
{
    // A turned picture scaled past what 16.16 fixed point and float clipping hold:
    // pixels outside the clip stay as they were, in this picture and past it.
    const uint32_t kColour = 0xFF20C040;
    ImagePtr tex(MakeImage(64, 64, std::vector<uint32_t>(64 * 64, kColour)));
    // The clip leaves 32 pixels free on each side, so stray writes there are seen by the loop
    // below.
    const Rect clip(32, 32, 32, 32);
    struct Case {
        float sx, sy;
        float localX, localY; // source point (from the centre) put on the clip's centre
        bool covers;          // the clip lies deep inside one triangle: every pixel drawn
    } cases[] = {
        {2e7f, 2e7f, 0, 0, false},  {5e9f, 1, 0, 0, false},    {1e30f, 1e30f, 0, 0, false},
        {2e7f, 2e7f, 16, 16, true}, {1e9f, 1e9f, 16, 16, true}, {-3e8f, 2e8f, 16, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sx << " x " << c.sy << " at " << c.localX);
        Matrix3 m;
        m.Scale(c.sx, c.sy);
        m.RotateRad(30.0f * 3.1415927f / 180.0f);
        // Subtracting local brings the chosen source point to the clip. At 2e7 local.x is about
        // 4.4e8, where floats are 32 apart, so the placing is only rough; covers is set where that
        // does not matter. Source point (0, 0) lies on the quad's diagonal, and those rows check
        // only the outside.
        Vector2 local = m.TransformPoint(Vector2(c.localX, c.localY));
        MemoryImage dest(nullptr);
        dest.Create(96, 96);
        dest.BltMatrix(tex.get(), 48.5f - local.x, 48.5f - local.y, m, clip, Color::White, 0, Rect(0, 0, 64, 64),
                       false);
        int outside = 0, inside = 0;
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < 96; x++) {
                uint32_t p = dest.GetBits()[y * 96 + x];
                if (clip.Contains(Point(x, y)))
                    inside += p == kColour;
                else
                    outside += p != 0;
            }
        EXPECT_EQ(outside, 0);
        if (c.covers) {
            EXPECT_EQ(inside, 32 * 32);
        }
    }
}

TEST(SoftwareTriangles, SixteenBitLayouts)
{
    ImagePtr tex(MakeImage(1, 1, {0xFFFFFFFF}));
    for (int layout : {0x565, 0x555}) {
        uint16_t pixels[4 * 2] = {};
        TriVertex quad[4] = {{-0.5f, -0.5f, 0, 0, 0}, {1.5f, -0.5f, 1, 0, 0}, {-0.5f, 0.5f, 0, 1, 0},
                             {1.5f, 0.5f, 1, 1, 0}};
        // The pitch of 8 is in bytes: 4 pixels of 2 bytes. The quad covers the first two pixels of
        // row 0, so index 2 checks the right side and index 4 the row below.
        SoftwareTriangles::DrawTriangles(Rect(0, 0, 4, 2), Color::White, quad, 4, tex.get(), pixels, 8, layout,
                                         false, false);
        uint16_t full = layout == 0x565 ? 0xFFFF : 0x7FFF;
        EXPECT_EQ(pixels[0], full) << std::hex << layout;
        EXPECT_EQ(pixels[1], full) << std::hex << layout;
        EXPECT_EQ(pixels[2], 0) << std::hex << layout;
        EXPECT_EQ(pixels[4], 0) << std::hex << layout;
    }
}

} // namespace
