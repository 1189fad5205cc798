// Direct3D stand-in rasteriser rules, pixel-exact: fill rule, texel placement,
// sampling, modulation, blending, 16-bit targets, clipping, lines, texture
// formats, defects, and the specialised loops against the reference loop.
#include "d3d_fixture.h"
#include "support/Rng.h"

#include <functional>

namespace {

using D3DRaster = D3DFixture;

// With ONE/ONE blending each draw adds 1 to every channel, so a pixel counts how often it was
// drawn: 0 is a gap between triangles and 0x02020202 an overlap.
TEST_F(D3DRaster, SharedEdgesDrawEveryPixelExactlyOnce)
{
    const int W = 24, H = 20;
    MakeDevice(W, H);
    Blending(D3DBLEND_ONE, D3DBLEND_ONE);
    // A grid over the rectangle (-0.5, -0.5)..(W - 0.5, H - 0.5); inner points
    // moved so that edges run in every direction and some vertices and edges
    // sit exactly on pixel centres.
    const float xs[] = {-0.5f, 3.0f, 7.25f, 12.0f, 15.5f, 19.75f, W - 0.5f};
    const float ys[] = {-0.5f, 2.0f, 6.5f, 10.0f, 13.375f, H - 0.5f};
    const int nx = 7, ny = 6;
    auto point = [&](int i, int j) {
        float x = xs[i], y = ys[j];
        // Only inner points move. The outline must stay half a pixel outside the outermost pixel
        // centres, or pixels at the border would rightly stay empty.
        if (i > 0 && i < nx - 1 && j > 0 && j < ny - 1) {
            // Shifts x by -0.75 to 0.75 in steps of 0.5 and y by -1, 0 or 1. Point (1, 1) moves
            // from (3, 2) to (2.25, 1), which puts it exactly on a row of centres. The shifts are
            // smaller than the gaps, so cells never fold over.
            x += ((i * 3 + j) % 4 - 1.5f) * 0.5f;
            y += ((i + j * 2) % 3 - 1) * 1.0f;
        }
        return V(x, y, 0x01010101);
    };
    std::vector<D3DTLVERTEX> list;
    for (int j = 0; j + 1 < ny; j++)
        for (int i = 0; i + 1 < nx; i++) {
            D3DTLVERTEX a = point(i, j), b = point(i + 1, j), c = point(i, j + 1), d = point(i + 1, j + 1);
            // Alternates which diagonal splits the cell, so that shared edges lean both ways. The
            // corners keep the same winding in both forms.
            if ((i + j) % 2) {
                list.insert(list.end(), {a, b, d, a, d, c});
            } else {
                list.insert(list.end(), {a, b, c, b, d, c});
            }
        }
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLELIST, list));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(0x01010101u, Px(x, y)) << x << "," << y;

    // The same through a fan round an inner pixel centre and a strip.
    FillTarget(0);
    // The four spokes meet exactly on the centre of pixel (10, 10), and the one from the top left
    // corner passes through (0, 0), (1, 1) and so on. Each of these centres must go to exactly one
    // triangle.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLEFAN,
                           {V(10, 10, 0x01010101), V(-0.5f, -0.5f, 0x01010101), V(W - 0.5f, -0.5f, 0x01010101),
                            V(W - 0.5f, H - 0.5f, 0x01010101), V(-0.5f, H - 0.5f, 0x01010101),
                            V(-0.5f, -0.5f, 0x01010101)}));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(0x01010101u, Px(x, y)) << x << "," << y;
}

// Nine pixels are expected, x 1 to 3 and y 2 to 4. The strip's inner diagonal also passes through
// the centres (2, 4) and (3, 3), so a wrong owner there would show as a hole.
TEST_F(D3DRaster, TopAndLeftEdgesOwnTheCentresOnThem)
{
    MakeDevice(8, 8);
    // Edges through pixel centres: x = 1 and y = 2 are in, x = 4 and y = 5 are out.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, {V(1, 2), V(1, 5), V(4, 2), V(4, 5)}));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(x >= 1 && x < 4 && y >= 2 && y < 5 ? 0xFFFFFFFFu : 0u, Px(x, y)) << x << "," << y;
}

// Opaque colours that differ for each index: 0 gives 0x102030 and 1 gives 0x1A2B37. The step is
// odd, so the low 24 bits do not repeat in a texture of this size, and a carry above them vanishes
// in the alpha byte. The sum is an int, which limits w * h to about 3200.
std::vector<uint32_t> Distinct(int w, int h)
{
    std::vector<uint32_t> t((size_t)w * h);
    for (int i = 0; i < w * h; i++)
        t[i] = 0xFF000000u | (uint32_t)(i * 0x0A0B07 + 0x102030);
    return t;
}

// Quad puts its corners half a pixel up and left of the given position, so pixel centres meet
// texel centres. Pixel 5 samples u = 0.5 / 8, the middle of texel 0. Distinct colours reveal a
// shift by even one texel.
TEST_F(D3DRaster, HalfPixelQuadPutsEachTexelOnItsPixel)
{
    MakeDevice(16, 16);
    std::vector<uint32_t> texels = Distinct(8, 8);
    IDirectDrawSurface* tex = MakeTexture32(8, 8, texels);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    // The whole texture at (5, 7).
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(5, 7, 8, 8)));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            bool in = x >= 5 && x < 13 && y >= 7 && y < 15;
            ASSERT_EQ(in ? texels[(y - 7) * 8 + (x - 5)] : 0u, Px(x, y)) << x << "," << y;
        }
    // A piece of it: texels (2..4, 1..2) at (0, 0), as the tile blit sends it.
    FillTarget(0);
    // Three texels across three pixels: pixel 0 samples u * 8 = 2.5, which is texel 2, and its row
    // is v * 8 = 1.5, which is row 1. The first pixel must therefore equal texels[10].
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 3, 2, 0xFFFFFFFF, 2 / 8.f, 1 / 8.f, 5 / 8.f, 3 / 8.f)));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(texels[(1 + y) * 8 + 2 + x], Px(x, y));
    // The quad must not spill into the next column or row.
    EXPECT_EQ(0u, Px(3, 0));
    EXPECT_EQ(0u, Px(0, 2));
    tex->Release();
}

TEST_F(D3DRaster, PointAndBilinearSampling)
{
    MakeDevice(8, 4);
    IDirectDrawSurface* tex = MakeTexture32(2, 1, {0xFF000000, 0xFFFFFFFF});
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    // The pixel centres fall at u * 2 = 0.25, 0.75, 1.25 and 1.75, so each texel covers two
    // pixels.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 4, 1)));
    EXPECT_EQ(0xFF000000u, Px(0, 0));
    EXPECT_EQ(0xFF000000u, Px(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, Px(2, 0));
    EXPECT_EQ(0xFFFFFFFFu, Px(3, 0));
    Linear(true);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 1, 4, 1)));
    // u * 2 - 0.5 at the four centres: -0.25 (clamped), 0.25, 0.75, 1.25 (clamped).
    EXPECT_EQ(0xFF000000u, Px(0, 1));
    EXPECT_EQ(0xFF3F3F3Fu, Px(1, 1)); // (255 * 64) >> 8
    EXPECT_EQ(0xFFBFBFBFu, Px(2, 1)); // (255 * 192) >> 8
    EXPECT_EQ(0xFFFFFFFFu, Px(3, 1));
    // Straight alpha: the colour of a transparent texel bleeds into its neighbour.
    IDirectDrawSurface* edge = MakeTexture32(2, 1, {0x00FF0000, 0xFF0000FF});
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, edge));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 2, 4, 1)));
    // The second texel weighs 192 / 256: alpha and blue become 255 * 192 >> 8 = 0xBF, and red from
    // the clear texel becomes 255 * 64 >> 8 = 0x3F. Weighting the colours by alpha first would
    // remove that red.
    EXPECT_EQ(0xBF3F00BFu, Px(2, 2));
    tex->Release();
    edge->Release();
}

TEST_F(D3DRaster, ModulateAndAlphaOperations)
{
    MakeDevice(4, 2);
    IDirectDrawSurface* tex = MakeTexture32(1, 1, {0x80C04020});
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1, 0x40804020)));
    // Colour: texture x diffuse, (a * b + 127) / 255; alpha: the texture's (SELECTARG1).
    EXPECT_EQ(0x80u << 24 | Mul8(0xC0, 0x80) << 16 | Mul8(0x40, 0x40) << 8 | Mul8(0x20, 0x20), Px(0, 0));
    // The same result as a fixed number, so an error in Mul8 cannot hide by being on both sides.
    // Red is (192 * 128 + 127) / 255 = 96 = 0x60.
    EXPECT_EQ(0x80601004u, Px(0, 0));
    ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(1, 0, 1, 1, 0x40804020)));
    EXPECT_EQ(0x20601004u, Px(1, 0)); // alpha (0x80 * 0x40 + 127) / 255 = 0x20
    // Without a texture: the diffuse colour and its alpha.
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 0, 1, 1, 0x40804020)));
    // With no texture set, the vertex alpha is used whole even though the alpha operation is still
    // MODULATE.
    EXPECT_EQ(0x40804020u, Px(2, 0));
    tex->Release();
}

TEST_F(D3DRaster, GouraudColoursAcrossATriangle)
{
    MakeDevice(8, 8);
    // Red at the left, blue at the right of a quad 4 pixels wide: centres at
    // 1/8, 3/8, 5/8, 7/8 of the way.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, {V(-0.5f, -0.5f, 0xFFFF0000), V(-0.5f, 1.5f, 0xFFFF0000),
                                                 V(3.5f, -0.5f, 0xFF0000FF), V(3.5f, 1.5f, 0xFF0000FF)}));
    for (int x = 0; x < 4; x++) {
        // For x = 0, f is 0.125, which gives red 223.1 and blue 31.9, rounded to 223 and 32.
        double f = (x + 0.5) / 4;
        uint32_t r = (uint32_t)(255 * (1 - f) + 0.5), b = (uint32_t)(255 * f + 0.5);
        EXPECT_EQ(0xFF000000u | r << 16 | b, Px(x, 0)) << x;
        // The diagonal crosses the two rows at different places: pixels 1 and 2 belong to one
        // triangle in row 0 and to the other in row 1. Equal rows show that the ramp continues
        // across the shared edge.
        EXPECT_EQ(Px(x, 0), Px(x, 1));
    }
}

TEST_F(D3DRaster, BlendModesAndTheirClamps)
{
    MakeDevice(4, 4);
    // Each case draws color over under. In the first, alpha is 128: red (255 * 128 + 127) / 255 =
    // 128, blue (255 * 127 + 127) / 255 = 127, and alpha (128 * 128 + 255 * 127 + 127) / 255 =
    // 191, giving 0xBF80007F. Source alpha 0 and 255 must return the destination and the source
    // unchanged, without rounding loss.
    struct Case {
        DWORD src, dst;
        uint32_t under, color, expected;
    } cases[] = {
        // Normal: each channel (s * a + d * (255 - a) + 127) / 255, alpha too.
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0xBF80007F},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF123456, 0x00FFFFFF, 0xFF123456},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF123456, 0xFFABCDEF, 0xFFABCDEF},
        // Additive with source alpha, clamped at 255.
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0x80808080, 0xFF808080},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF},
        // ONE/ONE.
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFF404040, 0xFF808080},
        {D3DBLEND_ONE, D3DBLEND_ONE, 0x10404040, 0x20C0C0C0, 0x30FFFFFF},
        // Factors in any other combination.
        {D3DBLEND_ZERO, D3DBLEND_SRCALPHA, 0xFF808080, 0x80FFFFFF, 0x80404040},
    };
    for (const Case& c : cases) {
        FillTarget(c.under);
        Blending(c.src, c.dst);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 2, c.color)));
        // Pixel (1, 1) is the last one inside the 2 x 2 quad and (2, 2) the first one diagonally
        // outside it, so the extent is checked together with the colour.
        EXPECT_EQ(c.expected, Px(1, 1)) << std::hex << c.color << " over " << c.under;
        EXPECT_EQ(c.under, Px(2, 2));
    }
    // Blending off (the default): the source replaces the destination.
    FillTarget(0xFF0000FF);
    ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1, 0x80FF0000)));
    // The source alpha is stored in the target as well, which later tests use to read back a
    // sampled alpha.
    EXPECT_EQ(0x80FF0000u, Px(0, 0));
}

// The target is widened to 8 bits per channel before blending, and the result is cut rather than
// rounded: 194 >> 3 = 24, 65 >> 2 = 16, 66 >> 3 = 8.
TEST_F(D3DRaster, SixteenBitTargetsWidenBlendAndTruncate)
{
    MakeDevice(4, 2, R5G6B5());
    FillTarget(0x8410); // 16, 32, 16 widened to 132, 130, 132
    Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1, 0x80FF0000)));
    // r (255 * 128 + 132 * 127 + 127) / 255 = 194 -> 24; g 65 -> 16; b 66 -> 8.
    EXPECT_EQ(24u << 11 | 16u << 5 | 8u, Px(0, 0));
    EXPECT_EQ(0x8410u, Px(1, 0));
    // An opaque 5-6-5 texture comes back word for word.
    IDirectDrawSurface* tex = MakeTexture(2, 1, R5G6B5());
    Upload<uint16_t>(tex, {0x1234, 0xFEDC}, 2);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    // Blending is still on. A 5-6-5 texel counts as opaque, so the source passes whole, and the
    // low bits added by widening are dropped again when it is stored.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 1, 2, 1)));
    EXPECT_EQ(0x1234u, Px(2, 1));
    EXPECT_EQ(0xFEDCu, Px(3, 1));
    tex->Release();

    // 5-5-5 keeps the unused top bit.
    MakeDevice(2, 1, X1R5G5B5());
    // Only pixel (0, 0) has the top bit set beforehand. Drawing white over both pixels must give
    // 0xFFFF there and 0x7FFF beside it, since a draw writes the 15 colour bits only.
    target->DebugSetPixel(0, 0, 0x8000);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 1, 0xFFFFFFFF)));
    EXPECT_EQ(0xFFFFu, Px(0, 0));
    EXPECT_EQ(0x7FFFu, Px(1, 0));
    // Red 0x08 becomes 1 and green 0xF8 becomes 31 in five bits, with the top bit still kept from
    // before.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1, 0xFF08F800)));
    EXPECT_EQ(0x8000u | 1u << 10 | 31u << 5, Px(0, 0));
}

TEST_F(D3DRaster, StripesAtNegativeCoordinatesStayExact)
{
    MakeDevice(100, 100);
    // Odd columns are white. The quad starts at -2, an even shift, so pixel x shows texel x + 2
    // with the same parity. Being off by a single texel would invert the whole picture instead of
    // changing a few pixels.
    std::vector<uint32_t> stripes(64 * 64);
    for (int i = 0; i < 64 * 64; i++)
        stripes[i] = (i % 64) % 2 ? 0xFFFFFFFF : 0xFF000000;
    IDirectDrawSurface* tex = MakeTexture32(64, 64, stripes);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    // The capability test's quad: corners at (-2.5, -2.5) and (61.5, 61.5).
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(-2, -2, 64, 64)));
    for (int y = 0; y < 62; y++)
        for (int x = 0; x < 62; x++)
            ASSERT_EQ(x % 2 ? 0xFFFFFFu : 0u, Rgb(x, y)) << x << "," << y;
    // Of the 64 columns and rows, 62 lie on the target, so 62 is the first index that must keep
    // the clear colour.
    EXPECT_EQ(0xFF000000u, Px(62, 0));
    EXPECT_EQ(0xFF000000u, Px(0, 62));
    tex->Release();
}

TEST_F(D3DRaster, LineSegmentsAreHalfOpen)
{
    MakeDevice(32, 16);
    // Collects the pixels that are not 0, row by row. A line along one row therefore comes back in
    // order of x, and the first comparison needs no sorting.
    auto lit = [&]() {
        std::vector<std::pair<int, int>> on;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++)
                if (Px(x, y))
                    on.push_back({x, y});
        return on;
    };
    using Pts = std::vector<std::pair<int, int>>;
    // The renderer's line: the short last segment adds the end pixel.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(10, 10), V(20, 10), V(20.5f, 10.5f)}));
    Pts expect;
    for (int x = 10; x <= 20; x++)
        expect.push_back({x, 10});
    EXPECT_EQ(expect, lit());

    // The start pixel is drawn and the end pixel is not, in whichever direction the line runs:
    // from x = 6 to 2 lights 6, 5, 4 and 3. A segment that starts and ends within one pixel, such
    // as 5.2 to 5.4, lights nothing, and parts left of the target are dropped without moving the
    // rest.
    struct Case {
        float x0, y0, x1, y1;
        Pts pixels;
    } cases[] = {
        {10, 10, 20, 10, {}}, // filled below
        {2, 3, 2, 8, {{2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}},
        {6, 5, 2, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, // y 0.5 and 1.5 round up
        {-10, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {5.2f, 5.2f, 5.4f, 5.4f, {}},
    };
    for (int x = 10; x < 20; x++)
        cases[0].pixels.push_back({x, 10});
    for (const Case& c : cases) {
        FillTarget(0);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(c.x0, c.y0), V(c.x1, c.y1)}));
        Pts got = lit();
        // lit() goes by rows while the lists above follow the line, so both sides are sorted to
        // compare them as sets.
        std::sort(got.begin(), got.end());
        Pts want = c.pixels;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, got) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
    // Lines take the diffuse colour and blend like triangles.
    FillTarget(0xFF000000);
    Blending(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(0, 0, 0x80FF2000), V(3, 0, 0x80FF2000)}));
    // Alpha 0x80 scales the colour before it is added: red 255 becomes 128, and green (32 * 128 +
    // 127) / 255 = 16.
    EXPECT_EQ(0xFF801000u, Px(1, 0));
}

// Blending stays off, so the target's top byte shows the alpha that sampling produced and whole
// words can be compared.
TEST_F(D3DRaster, TextureFormatsAreWidenedForSampling)
{
    MakeDevice(8, 1);
    IDirectDrawSurface* a4 = MakeTexture(2, 1, A4R4G4B4());
    Upload<uint16_t>(a4, {0x8F40, 0x0123}, 2);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, a4));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 1)));
    // Each 4-bit digit is doubled: 8, F, 4, 0 become 0x88, 0xFF, 0x44, 0x00.
    EXPECT_EQ(0x88FF4400u, Px(0, 0));
    EXPECT_EQ(0x00112233u, Px(1, 0));

    IDirectDrawSurface* r5 = MakeTexture(2, 1, R5G6B5());
    Upload<uint16_t>(r5, {0xF81F, 0x0841}, 2);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, r5));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 0, 2, 1)));
    EXPECT_EQ(0xFFFF00FFu, Px(2, 0));
    // Red and blue are 1 and green is 2 in the stored word; all three widen to 8. The format has
    // no alpha, so it reads as 0xFF.
    EXPECT_EQ(0xFF080808u, Px(3, 0));

    IDirectDrawSurface* x8 = MakeTexture(1, 1, X8R8G8B8());
    Upload<uint32_t>(x8, {0x00123456}, 1);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, x8));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(4, 0, 1, 1)));
    // The unused top byte of the texel is 0 but must not be taken for alpha; the pixel is opaque.
    EXPECT_EQ(0xFF123456u, Px(4, 0));
    a4->Release();
    r5->Release();
    x8->Release();
}

TEST_F(D3DRaster, PaletteTexturesTakeAlphaFromTheEntries)
{
    MakeDevice(4, 1);
    PALETTEENTRY entries[256] = {};
    // peFlags, the fourth member, carries the alpha here, and it counts only for a palette created
    // with DDPCAPS_ALPHA.
    entries[1] = {255, 0, 0, 0x80};
    entries[2] = {0, 255, 0, 0xFF};
    IDirectDrawPalette* alpha = nullptr;
    IDirectDrawPalette* plain = nullptr;
    ASSERT_EQ(DD_OK, dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &alpha, nullptr));
    ASSERT_EQ(DD_OK, dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &plain, nullptr));
    IDirectDrawSurface* tex = MakeTexture(2, 1, Palette8());
    Upload<uint8_t>(tex, {1, 2}, 2);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    // A palette texture without a palette can be set; it is the draw that is refused.
    EXPECT_EQ(D3DERR_INVALIDPALETTE, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 1)));

    ASSERT_EQ(DD_OK, tex->SetPalette(alpha));
    FillTarget(0xFF000000);
    Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 1)));
    // Red at alpha 0x80 over opaque black: red 128, alpha (128 * 128 + 255 * 127 + 127) / 255 =
    // 0xBF.
    EXPECT_EQ(0xBF800000u, Px(0, 0));
    EXPECT_EQ(0xFF00FF00u, Px(1, 0));
    // A new palette is picked up at the next draw; without DDPCAPS_ALPHA every entry is opaque.
    ASSERT_EQ(DD_OK, tex->SetPalette(plain));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 0, 2, 1)));
    EXPECT_EQ(0xFFFF0000u, Px(2, 0));

    PALETTEENTRY back[2];
    ASSERT_EQ(DD_OK, alpha->GetEntries(0, 1, 2, back));
    EXPECT_EQ(0x80, back[0].peFlags);
    // Entries 200 to 299 run past the 256 of the palette. The call must refuse before copying,
    // since back has room for two entries only.
    EXPECT_EQ(DDERR_INVALIDPARAMS, alpha->GetEntries(0, 200, 100, back));
    IDirectDrawSurface* rgb = MakeTexture(1, 1);
    EXPECT_EQ(DDERR_NOTPALETTIZED, rgb->SetPalette(alpha));
    rgb->Release();
    tex->Release();
    alpha->Release();
    plain->Release();
}

// The texture stays set throughout and SetTexture is not called again, so a widened copy kept from
// an earlier draw must be renewed after a write.
TEST_F(D3DRaster, ChangedTexturesAreSampledAgain)
{
    MakeDevice(2, 1);
    IDirectDrawSurface* tex = MakeTexture32(1, 1, {0xFF112233});
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1)));
    EXPECT_EQ(0xFF112233u, Px(0, 0));
    // Written while set: the next draw sees the new pixels.
    Upload<uint32_t>(tex, {0xFF445566}, 1);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(1, 0, 1, 1)));
    EXPECT_EQ(0xFF445566u, Px(1, 0));
    // A read-only lock changes nothing.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(DD_OK, tex->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    ASSERT_EQ(DD_OK, tex->Unlock(nullptr));
    // Pixel (0, 0) still holds the colour from the first draw, so finding the second colour there
    // shows that this draw really sampled the texture.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1)));
    EXPECT_EQ(0xFF445566u, Px(0, 0));
    tex->Release();
}

// ---------------------------------------------------------------- specialised loops vs the reference

using LumoTest::Rng;

// One drawing setup for the comparison below. A src of 0 can mean "off" because the D3DBLEND
// values start at 1. The vertices come from a function, so each run draws from a newly built list.
struct PathCase {
    const char* name;
    bool textured;
    bool linear;
    DWORD src, dst; // 0: blending off
    bool alphaModulate;
    std::function<std::vector<D3DTLVERTEX>()> vertices;
    D3DPRIMITIVETYPE type;
    bool quad; // expected to take the span path
};

// Draws 21 cases on three target formats with three texture formats, each once normally and once
// with the reference loop forced, and requires the same pixels. It shows that the two agree, not
// that either is right; the exact values are checked by the other tests here. A new specialised
// loop needs a case that reaches it.
TEST_F(D3DRaster, SpecialisedLoopsMatchTheReference)
{
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ONE = D3DBLEND_ONE;
    const DWORD tint = 0xA0FF8040;
    // The inner lambda copies its captures: it runs long after the call that supplied these
    // arguments has returned, so capturing by reference would leave them dangling.
    auto quad = [](float x, float y, float w, float h, DWORD c, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1) { return [=] { return Quad(x, y, w, h, c, u0, v0, u1, v1); }; };
    const std::vector<PathCase> cases = {
        {"copy", true, false, 0, 0, false, quad(3, 2, 16, 16, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"alpha sprite", true, false, SA, ISA, false, quad(5, 4, 16, 16, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"tinted", true, false, SA, ISA, true, quad(1, 7, 16, 16, tint), D3DPT_TRIANGLESTRIP, true},
        {"additive", true, false, SA, ONE, true, quad(2, 2, 16, 16, tint), D3DPT_TRIANGLESTRIP, true},
        {"one one", true, false, ONE, ONE, false, quad(0, 0, 16, 16, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"scaled up", true, false, SA, ISA, false, quad(1, 1, 32, 24, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"scaled down", true, false, SA, ISA, false, quad(4, 4, 8, 8, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"odd scale", true, false, SA, ISA, false, quad(2.3f, 1.6f, 21.7f, 13.1f, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"mirrored", true, false, SA, ISA, false, quad(6, 3, 16, 16, 0xFFFFFFFF, 1, 0, 0, 1), D3DPT_TRIANGLESTRIP, true},
        {"negative", true, false, SA, ISA, false, quad(-3.25f, -1.75f, 16, 16, tint), D3DPT_TRIANGLESTRIP, true},
        {"off the edge", true, false, SA, ISA, false, quad(30, 20, 16, 16, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"piece", true, false, SA, ISA, false, quad(4, 5, 5, 3, 0xFFFFFFFF, 2 / 16.f, 3 / 16.f, 7 / 16.f, 6 / 16.f),
         D3DPT_TRIANGLESTRIP, true},
        {"bilinear stretch", true, true, SA, ISA, false, quad(0, 0, 37, 29, 0xFFFFFFFF), D3DPT_TRIANGLESTRIP, true},
        {"bilinear additive", true, true, SA, ONE, true, quad(3.5f, 2.25f, 24, 20, tint), D3DPT_TRIANGLESTRIP, true},
        {"fill", false, false, SA, ISA, false, quad(3, 3, 20, 10, 0x80FF8040), D3DPT_TRIANGLESTRIP, true},
        {"opaque fill", false, false, SA, ISA, false, quad(3, 3, 20, 10, 0xFF2080FF), D3DPT_TRIANGLESTRIP, true},
        {"rotated", true, true, SA, ISA, true,
         [] {
             // A turned strip is not an axis-aligned rectangle, so it must go through the general
             // triangle loop. Some corners lie outside the 32 x 32 target, which brings clipping
             // in as well.
             return std::vector<D3DTLVERTEX>{V(12, -3, 0xC0FFFFFF, 0, 0), V(-2, 12, 0xC0FFFFFF, 0, 1),
                                             V(27, 11, 0xC0FFFFFF, 1, 0), V(13, 26, 0xC0FFFFFF, 1, 1)};
         },
         D3DPT_TRIANGLESTRIP, false},
        {"rotated point", true, false, SA, ONE, false,
         [] {
             return std::vector<D3DTLVERTEX>{V(12.3f, -3.1f, 0xFFFFFFFF, 0, 0), V(-2, 12, 0xFFFFFFFF, 0, 1),
                                             V(27, 11.4f, 0xFFFFFFFF, 1, 0), V(13, 26, 0xFFFFFFFF, 1, 1)};
         },
         D3DPT_TRIANGLESTRIP, false},
        {"gouraud list", true, false, SA, ISA, true,
         [] {
             return std::vector<D3DTLVERTEX>{V(1, 1, 0xFFFF0000, 0, 0), V(30, 4, 0x8000FF00, 1, 0.2f),
                                             V(8, 28, 0x400000FF, 0.3f, 1), V(20, 20, 0xFFFFFFFF, 0.5f, 0.5f),
                                             V(31, 31, 0x00808080, 1, 1), V(5, 31, 0xFF102030, 0, 1)};
         },
         D3DPT_TRIANGLELIST, false},
        {"gouraud bilinear", true, true, SA, ISA, true,
         [] {
             // Two triangles with one common edge, whose two vertices are repeated with the same
             // position, colour and coordinates.
             return std::vector<D3DTLVERTEX>{V(0.5f, 1.25f, 0xFFFF8040, 0, 0), V(31, 3, 0x80FFFFFF, 1, 0.1f),
                                             V(2, 30.5f, 0xC04080FF, 0.2f, 1), V(29.75f, 29, 0xFF808080, 1, 1),
                                             V(31, 3, 0x80FFFFFF, 1, 0.1f), V(2, 30.5f, 0xC04080FF, 0.2f, 1)};
         },
         D3DPT_TRIANGLELIST, false},
        {"gouraud fill fan", false, false, SA, ONE, false,
         [] {
             return std::vector<D3DTLVERTEX>{V(16, 16, 0xFFFFFFFF), V(0, 0, 0x80FF0000), V(31, 2, 0x4000FF00),
                                             V(30, 30, 0xC00000FF), V(2, 29, 0x20FFFF00)};
         },
         D3DPT_TRIANGLEFAN, false},
    };
    struct TargetCase {
        const char* name;
        DDPIXELFORMAT format;
    } targets[] = {{"8888", X8R8G8B8()}, {"565", R5G6B5()}, {"555", X1R5G5B5()}};
    struct TextureCase {
        const char* name;
        DDPIXELFORMAT format;
    } textures[] = {{"A8R8G8B8", A8R8G8B8()}, {"A4R4G4B4", A4R4G4B4()}, {"R5G6B5", R5G6B5()}};

    for (const TargetCase& tg : targets) {
        MakeDevice(32, 32, tg.format);
        for (const TextureCase& tc : textures) {
            IDirectDrawSurface* tex = MakeTexture(16, 16, tc.format);
            // Restarted with the same seed for each texture, so a failure can be repeated exactly.
            Rng rng{7};
            if (tc.format.dwRGBBitCount == 32) {
                std::vector<uint32_t> px(256);
                for (uint32_t& p : px) {
                    p = rng.Next();
                    uint32_t pick = p >> 24;
                    // A quarter of the texels become fully transparent and a quarter fully opaque,
                    // while the rest keep a random alpha of 128 or more. Purely random bytes would
                    // seldom give 0 or 255, the values where a loop can skip or copy.
                    if (pick < 64)
                        p &= 0x00FFFFFF; // transparent
                    else if (pick < 128)
                        p |= 0xFF000000; // opaque
                }
                Upload(tex, px, 16);
            } else {
                std::vector<uint16_t> px(256);
                for (uint16_t& p : px)
                    p = (uint16_t)rng.Next();
                Upload(tex, px, 16);
            }
            for (const PathCase& c : cases) {
                std::vector<uint8_t> results[2];
                int fast[2];
                for (int ref = 0; ref < 2; ref++) {
                    // This switch is not part of the device and stays as it was last set, so it is
                    // chosen before each run and turned off again after the pair.
                    D3DStandInUseReferencePath(ref == 1);
                    // The same seed in both runs gives the same background, so differences can
                    // come only from the drawing.
                    Rng bg{99};
                    for (int y = 0; y < 32; y++)
                        for (int x = 0; x < 32; x++)
                            target->DebugSetPixel(x, y, bg.Next());
                    // All states are set for every run, because the case before may have left
                    // others behind.
                    if (c.src) {
                        Blending(c.src, c.dst);
                    } else {
                        ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
                    }
                    ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                                                c.alphaModulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1));
                    Linear(c.linear);
                    ASSERT_EQ(D3D_OK, dev->SetTexture(0, c.textured ? tex : nullptr));
                    // The counter keeps running across draws, so only its increase over this one
                    // draw is of use.
                    int before = D3DStandInFastQuadCount();
                    ASSERT_EQ(D3D_OK, Draw(c.type, c.vertices()));
                    fast[ref] = D3DStandInFastQuadCount() - before;
                    // A copy is needed, since the second run draws into the same target.
                    const uint8_t* p = target->DebugPixels();
                    results[ref].assign(p, p + (size_t)target->DebugPitch() * 32);
                }
                D3DStandInUseReferencePath(false);
                EXPECT_EQ(c.quad ? 1 : 0, fast[0]) << c.name;
                // The reference run must not take the span path, or the comparison would be of
                // that path with itself.
                EXPECT_EQ(0, fast[1]) << c.name;
                if (results[0] != results[1]) {
                    const int bpp = target->DebugFormat().dwRGBBitCount / 8;
                    for (int y = 0; y < 32; y++)
                        for (int x = 0; x < 32; x++) {
                            size_t at = (size_t)y * target->DebugPitch() + (size_t)x * bpp;
                            uint32_t a = 0, b = 0;
                            // Copies 2 or 4 bytes into a zeroed word, so one comparison serves all
                            // three target formats.
                            std::memcpy(&a, &results[0][at], bpp);
                            std::memcpy(&b, &results[1][at], bpp);
                            if (a != b) {
                                ADD_FAILURE() << tg.name << " " << tc.name << " " << c.name << ": pixel " << x << ","
                                              << y << " " << std::hex << a << " vs reference " << b;
                                // Leaves both pixel loops after the first difference: one message
                                // per case is enough and the next case still runs.
                                goto next;
                            }
                        }
                }
            next:;
            }
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
            tex->Release();
        }
    }
}

// ---------------------------------------------------------------- capability scenes

// The capability test's four blend scenes: two 64 x 64 fills drawn in turn,
// read back through the masks; every one of the top-left 10 x 10 pixels within
// a squared distance of 768 of the expected colour, on 16- and 32-bit targets
// with 32- and 16-bit textures.
TEST_F(D3DRaster, CapabilityBlendScenesPass)
{
    // The colours first and second fill the texture, and the matching firstColor and secondColor
    // are the vertex colours. expected is plain RGB, and breaker names the defect that must spoil
    // the scene. The limit of 768 is 3 * 16 * 16, a deviation of 16 in every channel.
    struct Scene {
        DWORD src, dst;
        bool modulate;
        uint32_t first, firstColor, second, secondColor, expected;
        DWORD breaker;
    } scenes[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F,
         D3DDEFECT_NO_BLENDING},
        {D3DBLEND_ONE, D3DBLEND_ONE, false, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF, 0x808080,
         D3DDEFECT_ADDITIVE_AS_NORMAL},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x808080,
         D3DDEFECT_ALPHA_ADD_AS_ADD},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
         D3DDEFECT_IGNORE_DIFFUSE_ALPHA},
    };
    auto widen = [](uint32_t p, DWORD mask) {
        int shift = 0, bits = 0;
        while (!((mask >> shift) & 1))
            shift++;
        while ((mask >> (shift + bits)) & 1)
            bits++;
        uint32_t v = (p & mask) >> shift;
        // For 5 bits this is v << 3 | v >> 2, so 16 becomes 132; for 6 bits it is v << 2 | v >> 4,
        // so 32 becomes 130.
        return bits >= 8 ? v >> (bits - 8) : (v << (8 - bits)) | (v >> (2 * bits - 8)); // 5 or 6 bits
    };
    for (int sixteen = 0; sixteen < 2; sixteen++)
        for (int tex16 = 0; tex16 < 2; tex16++) {
            MakeDevice(100, 100, sixteen ? R5G6B5() : X8R8G8B8());
            IDirectDrawSurface* tex = MakeTexture(64, 64, tex16 ? A4R4G4B4() : A8R8G8B8());
            auto fill = [&](uint32_t c) {
                if (tex16) {
                    // Keeps the upper four bits of each channel: 0x80FF0000 becomes 0x8F00.
                    // Sampling widens that alpha to 0x88, one reason why the scenes need a
                    // tolerance.
                    uint16_t w = (uint16_t)(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) |
                                            ((c >> 4) & 0x000F));
                    Upload(tex, std::vector<uint16_t>(64 * 64, w), 64);
                } else {
                    Upload(tex, std::vector<uint32_t>(64 * 64, c), 64);
                }
            };
            // The largest squared distance from the expected colour, or -1 when not uniform.
            auto run = [&](const Scene& sc) {
                // The checks in this lambda are EXPECT, because an ASSERT returns without a value
                // and this lambda returns an int.
                EXPECT_EQ(D3D_OK, dev->BeginScene());
                EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
                Blending(sc.src, sc.dst);
                EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
                EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                                            sc.modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1));
                for (int pass = 0; pass < 2; pass++) {
                    // Both passes use the same texture, refilled in between. The first draw must
                    // already have used the old contents and the second must see the new ones.
                    fill(pass ? sc.second : sc.first);
                    EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex));
                    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 64, 64, pass ? sc.secondColor : sc.firstColor)));
                    EXPECT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
                }
                EXPECT_EQ(D3D_OK, dev->EndScene());
                const DDPIXELFORMAT& f = target->DebugFormat();
                int worst = 0;
                for (int y = 0; y < 10; y++)
                    for (int x = 0; x < 10; x++) {
                        uint32_t p = Px(x, y);
                        int d = 0, k = 0;
                        for (DWORD m : {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask}) {
                            // k steps through red, green and blue of expected by shifting 16, 8
                            // and 0, in step with the masks.
                            int diff = (int)widen(p, m) - (int)((sc.expected >> (16 - 8 * k++)) & 0xFF);
                            d += diff * diff;
                        }
                        if (p != Px(0, 0))
                            return -1;
                        worst = std::max(worst, d);
                    }
                return worst;
            };
            for (const Scene& sc : scenes) {
                int n = (int)(&sc - scenes);
                int worst = run(sc);
                EXPECT_TRUE(worst >= 0 && worst <= 768)
                    << "scene " << n << " distance " << worst << " 16-bit target " << sixteen << " 16-bit texture " << tex16;
                // The defect that breaks this scene makes it fail.
                D3DStandInSetDefects(sc.breaker);
                // Without blending the first scene leaves pure red, at a distance of 128 * 128 +
                // 127 * 127 = 32513. The -1 for uneven pixels would not pass here, so a defect has
                // to give a uniform wrong colour.
                EXPECT_GT(run(sc), 768) << "scene " << n << " with its defect";
                D3DStandInSetDefects(0);
            }
            tex->Release();
        }
}

// ---------------------------------------------------------------- defects

TEST_F(D3DRaster, DefectsChangeWhatTheyName)
{
    MakeDevice(8, 4);
    // Drawn 8 pixels wide, each texel covers four columns, so pixel (0, 0) shows the
    // half-transparent red one unless a defect moves the sampling.
    IDirectDrawSurface* tex = MakeTexture32(2, 1, {0x80FF0000, 0xFF00FF00});
    // Each row is drawn with the defect off and on over the same blue. For the ignored vertex
    // alpha, the colour 0x00FFFFFF makes the draw invisible when alpha is modulated, and the
    // texture's own 0x80 shows when it is not. The last row expects equal values, because
    // filtering at pixel 0 clamps to texel 0 either way; pixel 3 is used for that defect further
    // down.
    struct Case {
        DWORD defect;
        DWORD src, dst;
        bool alphaModulate, linear;
        DWORD color;
        uint32_t normal, broken; // pixel (0, 0) over 0xFF0000FF
    } cases[] = {
        {D3DDEFECT_NO_BLENDING, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0xFFFFFFFF, 0xBF80007F,
         0x80FF0000},
        {D3DDEFECT_IGNORE_TEXTURE_ALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0xFFFFFFFF,
         0xBF80007F, 0xFFFF0000},
        {D3DDEFECT_ADDITIVE_AS_NORMAL, D3DBLEND_ONE, D3DBLEND_ONE, false, false, 0xFFFFFFFF, 0xFFFF00FF, 0xBF80007F},
        {D3DDEFECT_ALPHA_ADD_AS_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, false, 0xFFFFFFFF, 0xFF8000FF,
         0xFFFF00FF},
        {D3DDEFECT_IGNORE_DIFFUSE_ALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, false, 0x00FFFFFF,
         0xFF0000FF, 0xBF80007F},
        {D3DDEFECT_TEXEL_SHIFT, 0, 0, false, false, 0xFFFFFFFF, 0x80FF0000, 0xFF00FF00},
        {D3DDEFECT_NO_BILINEAR, 0, 0, false, true, 0xFFFFFFFF, 0x80FF0000, 0x80FF0000},
    };
    for (const Case& c : cases) {
        for (int broken = 0; broken < 2; broken++) {
            D3DStandInSetDefects(broken ? c.defect : 0);
            // Filled again for every run, as the blended results depend on what lies underneath.
            FillTarget(0xFF0000FF);
            if (c.src)
                Blending(c.src, c.dst);
            else
                ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
            ASSERT_EQ(D3D_OK,
                      dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaModulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1));
            Linear(c.linear);
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
            ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 8, 4, c.color)));
            EXPECT_EQ(broken ? c.broken : c.normal, Px(0, 0)) << "defect " << c.defect << (broken ? " on" : " off");
        }
    }
    // Bilinear without the defect mixes the two texels; with it, it does not.
    D3DStandInSetDefects(0);
    ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
    Linear(true);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 8, 4)));
    // At pixel 3 the filter position is 3.5 / 8 * 2 - 0.5 = 0.375, between the texels. Point
    // sampling gives 0.875 there, still texel 0, hence the plain red expected with the defect.
    const uint32_t mixed = Px(3, 0);
    D3DStandInSetDefects(D3DDEFECT_NO_BILINEAR);
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 8, 4)));
    EXPECT_NE(mixed, Px(3, 0));
    EXPECT_EQ(0x80FF0000u, Px(3, 0));

    // Negative positions moved to 0 and uneven pixels.
    D3DStandInSetDefects(D3DDEFECT_NO_NEGATIVE_CLIP);
    Linear(false);
    // Starting at -4, pixel 0 lies in the second half of the quad and would show the green texel.
    // Moving the quad's left side to 0 brings the red one there.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(-4, 0, 8, 1)));
    EXPECT_EQ(0x80FF0000u, Px(0, 0)); // texel 0 where texel 1 belongs
    D3DStandInSetDefects(D3DDEFECT_UNEVEN);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    // One flat colour without a texture, so a difference between the two neighbours can come only
    // from the defect.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 1, 0xFF808080)));
    EXPECT_NE(Px(0, 0), Px(1, 0));
    // The defects are set apart from the device, so they are cleared here to keep them out of
    // whatever draws next.
    D3DStandInSetDefects(0);
    tex->Release();
}

} // namespace
