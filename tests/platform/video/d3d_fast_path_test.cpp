// The rasteriser's fast paths (runs of four pixels in SSE2 and of eight in
// AVX2 where the processor has it, 16-bit targets blended through widened runs,
// bilinear sampling in lanes, with and without the texture's bordered copy)
// against the reference loop, on rows longer than one run, texel groups that
// are all clear, all opaque or mixed, colours that shade the alpha away,
// clipping by the target and by the viewport, every blend, and tiny and huge
// textures. Also the DirectDraw row copy of same-size blits.
#include "d3d_fixture.h"
#include "support/Rng.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using LumoTest::Rng;

// Texels in groups of four that are all clear, all opaque, all half or random.
std::vector<uint32_t> GroupedTexels(int w, int h, uint32_t seed)
{
    Rng rng{seed};
    std::vector<uint32_t> px((size_t)w * h);
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint32_t kind = rng.Next() % 4;
        for (size_t k = i; k < i + 4 && k < px.size(); k++) {
            const uint32_t rgb = rng.Next() & 0xFFFFFF;
            px[k] = kind == 0 ? rgb : kind == 1 ? 0xFF000000u | rgb : kind == 2 ? 0x80000000u | rgb : rng.Next();
        }
    }
    return px;
}

struct Case {
    const char* name;
    bool linear;
    DWORD src, dst; // src 0: blending off
    std::function<std::vector<D3DTLVERTEX>()> vertices;
    D3DVIEWPORT7 viewport; // width 0: the whole target
};

constexpr int kW = 160, kH = 40;

// Fills the target with a seeded random pattern, so that every blend shows.
void FillNoise(IDirectDrawSurface* target, uint32_t seed)
{
    Rng bg{seed};
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            target->DebugSetPixel(x, y, bg.Next());
}

// The first pixel at which two copies of the target's rows differ ("pixel x,y
// got vs reference want", in hex); empty when they are the same.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int pitch, int bpp)
{
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const size_t at = (size_t)y * pitch + (size_t)x * bpp;
            uint32_t a = 0, b = 0;
            std::memcpy(&a, &got[at], bpp);
            std::memcpy(&b, &want[at], bpp);
            if (a != b) {
                std::ostringstream text;
                text << "pixel " << x << "," << y << " " << std::hex << a << " vs reference " << b;
                return text.str();
            }
        }
    return "";
}

// Draws a bilinear primitive with the texture over the same noise on the fast
// paths and on the reference loop (blending off when src is 0) and gives the
// first pixel where they differ; empty when they are the same.
std::string BilinearAgainstReference(D3DFixture& f, IDirectDrawSurface* tex, DWORD src, DWORD dst, D3DVIEWPORT7 vp,
                                     D3DPRIMITIVETYPE type, const std::vector<D3DTLVERTEX>& v, uint32_t seed)
{
    std::vector<uint8_t> results[2];
    for (int ref = 0; ref < 2; ref++) {
        D3DStandInUseReferencePath(ref == 1);
        FillNoise(f.target, seed);
        EXPECT_EQ(D3D_OK, f.dev->SetViewport(&vp));
        if (src)
            f.Blending(src, dst);
        else
            EXPECT_EQ(D3D_OK, f.dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
        EXPECT_EQ(D3D_OK, f.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        f.Linear(true);
        EXPECT_EQ(D3D_OK, f.dev->SetTexture(0, tex));
        EXPECT_EQ(D3D_OK, f.Draw(type, v));
        const uint8_t* p = f.target->DebugPixels();
        results[ref].assign(p, p + (size_t)f.target->DebugPitch() * kH);
    }
    D3DStandInUseReferencePath(false);
    return FirstDifference(results[0], results[1], f.target->DebugPitch(),
                           (int)f.target->DebugFormat().dwRGBBitCount / 8);
}

// A w x h quad of the whole texture turned by angle about its centre (cx, cy),
// in strip order.
std::vector<D3DTLVERTEX> TurnedQuad(float cx, float cy, float w, float h, float angle, DWORD c)
{
    const float co = std::cos(angle), si = std::sin(angle);
    const float hx[4] = {-w / 2, -w / 2, w / 2, w / 2}, hy[4] = {-h / 2, h / 2, -h / 2, h / 2};
    const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 0, 1};
    std::vector<D3DTLVERTEX> out;
    for (int i = 0; i < 4; i++)
        out.push_back(D3DFixture::V(cx + hx[i] * co - hy[i] * si, cy + hx[i] * si + hy[i] * co, c, u[i], v[i]));
    return out;
}

// The same with the texture reaching past each of its sides by m of its
// size: with m a little under 1 / 64 the outermost samples of a texture 32
// texels wide or high read the edge texels of its bordered copy (within the
// last 1/20 texel of its frame), with a little more they lie past them.
std::vector<D3DTLVERTEX> TurnedQuadPast(float cx, float cy, float w, float h, float angle, DWORD c, float m)
{
    std::vector<D3DTLVERTEX> out = TurnedQuad(cx, cy, w, h, angle, c);
    for (D3DTLVERTEX& v : out) {
        v.tu = v.tu == 0 ? -m : 1 + m;
        v.tv = v.tv == 0 ? -m : 1 + m;
    }
    return out;
}

TEST_F(D3DFixture, FastPathsMatchTheReferenceLoop)
{
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ONE = D3DBLEND_ONE;
    auto quad = [](float x, float y, float w, float h, DWORD c, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1) { return [=] { return Quad(x, y, w, h, c, u0, v0, u1, v1); }; };
    auto turned = [](float cx, float cy, float w, float h, float angle, DWORD c) {
        return [=] { return TurnedQuad(cx, cy, w, h, angle, c); };
    };
    const D3DVIEWPORT7 all{0, 0, 0, 0, 0, 1};
    const D3DVIEWPORT7 inner{13, 5, 101, 27, 0, 1};
    const DWORD white = 0xFFFFFFFF, tint = 0xA0FF8040, faint = 0x02FFFFFF, clear = 0x00FFFFFF;
    const std::vector<Case> cases = {
        {"row over two runs", false, SA, ISA, quad(3, 2, 130, 20, white), all},
        {"row with a tail", false, SA, ISA, quad(1, 4, 67, 9, white), all},
        {"tinted", false, SA, ISA, quad(5, 1, 101, 30, tint), all},
        {"faint tint", false, SA, ISA, quad(2, 3, 77, 20, faint), all},
        {"clear tint", false, SA, ISA, quad(2, 3, 77, 20, clear), all},
        {"additive", false, SA, ONE, quad(7, 5, 129, 20, white), all},
        {"additive tinted", false, SA, ONE, quad(0, 0, 131, 25, tint), all},
        {"one one", false, ONE, ONE, quad(4, 4, 99, 20, tint), all},
        {"blending off", false, 0, 0, quad(6, 2, 95, 17, tint), all},
        {"off the left", false, SA, ISA, quad(-37, 3, 130, 20, white), all},
        {"off the right and bottom", false, SA, ISA, quad(95, 27, 130, 20, tint), all},
        {"in a viewport", false, SA, ONE, quad(0, 0, 150, 39, white), inner},
        {"point scaled", false, SA, ISA, quad(2.5f, 1.25f, 151, 37, tint), all},
        {"point mirrored", false, SA, ONE, quad(4, 2, 130, 20, white, 1, 0, 0, 1), all},
        {"point past the texture", false, SA, ISA, quad(3, 2, 120, 30, tint, -0.25f, -0.2f, 1.3f, 1.25f), all},
        {"bilinear past the texture", true, SA, ONE, quad(3, 2, 120, 30, white, -0.25f, 1.25f, 1.3f, -0.2f), all},
        {"bilinear stretch", true, SA, ISA, quad(1, 1, 157, 38, white), all},
        {"bilinear additive tinted", true, SA, ONE, quad(-5.5f, 2.25f, 140, 30, tint), all},
        {"bilinear turned", true, SA, ONE, turned(80, 20, 120, 30, 0.4f, tint), all},
        {"bilinear turned in a viewport", true, SA, ISA, turned(60, 22, 150, 45, -0.9f, white), inner},
        {"bilinear turned steeply, shrunk", true, SA, ONE, turned(70, 20, 60, 300, 1.3f, tint), all},
        {"bilinear one one", true, ONE, ONE, turned(80, 20, 100, 36, 0.7f, tint), all},
        {"bilinear blending off", true, 0, 0, turned(75, 18, 110, 30, -0.2f, tint), all},
        {"bilinear inverse blend", true, ISA, SA, turned(78, 21, 120, 34, 0.15f, tint), all},
        {"bilinear short rows", true, SA, ISA, turned(30, 20, 9, 7, 0.5f, white), all},
        {"bilinear mirrored both ways", true, SA, ISA, quad(2, 3, 141, 33, tint, 1, 1, 0, 0), all},
        {"bilinear turned around", true, SA, ONE, turned(81, 19, 110, 32, 2.6f, white), all},
        {"point turned", false, SA, ISA, turned(70, 18, 90, 30, 2.5f, faint), all},
        // An upright quad with its top row first (not a picture's corner order).
        {"top row first", false, SA, ISA, [] { return std::vector<D3DTLVERTEX>{V(4.5f, 2.5f, tint, 0, 0), V(124.5f, 2.5f, tint, 1, 0),
                                                                         V(4.5f, 31.5f, tint, 0, 1), V(124.5f, 31.5f, tint, 1, 1)}; }, all},
        {"off by a fraction, half a texel", false, SA, ONE, quad(-2.7f, 3.4f, 128.5f, 20.5f, white, 0.5f, 0, 1.5f, 1), inner},
        // Strips whose two triangles are not one rotated rectangle: a trapezoid
        // (two texture planes) and a bow tie (one plane, triangles overlapping).
        {"trapezoid", true, SA, ISA, [] { return std::vector<D3DTLVERTEX>{V(10, 2, white, 0, 0), V(3, 37, white, 0, 1),
                                                                    V(120, 5, white, 1, 0), V(150, 33, white, 1, 1)}; }, all},
        {"bow tie", true, SA, ONE, [] { return std::vector<D3DTLVERTEX>{V(5, 3, tint, 0, 0), V(5, 35, tint, 0, 1),
                                                                   V(125, 35, tint, 1, 1), V(125, 3, tint, 1, 0)}; }, all},
        {"point bow tie", false, SA, ISA, [] { return std::vector<D3DTLVERTEX>{V(9, 1, tint, 0, 0), V(9, 38, tint, 0, 1),
                                                                         V(149, 38, tint, 1, 1), V(149, 1, tint, 1, 0)}; }, all},
        {"fill", false, SA, ISA, [] { return Quad(3, 3, 140, 30, 0x80FF8040); }, all},
        {"additive fill", false, SA, ONE, [] { return Quad(-3, -2, 170, 50, 0x60408020); }, all},
    };
    struct Target {
        const char* name;
        DDPIXELFORMAT format;
    } targets[] = {{"8888", X8R8G8B8()}, {"565", R5G6B5()}, {"555", X1R5G5B5()}};
    struct Tex {
        const char* name;
        DDPIXELFORMAT format;
        int w, h;
    } textures[] = {{"A8R8G8B8 130x20", A8R8G8B8(), 130, 20},
                    {"A4R4G4B4 64x16", A4R4G4B4(), 64, 16},
                    {"R5G6B5 40x40", R5G6B5(), 40, 40},
                    {"A8R8G8B8 1x1", A8R8G8B8(), 1, 1},
                    {"A8R8G8B8 2x3", A8R8G8B8(), 2, 3},
                    {"A8R8G8B8 2048x8", A8R8G8B8(), 2048, 8},
                    {"A4R4G4B4 8x2048", A4R4G4B4(), 8, 2048}};

    for (const bool wideLanes : {true, false}) {
        if (!wideLanes && !D3DStandInHasWideLanes())
            continue;
        D3DStandInUseWideLanes(wideLanes);
        for (const Target& tg : targets) {
            MakeDevice(kW, kH, tg.format);
            for (const Tex& tx : textures) {
                IDirectDrawSurface* tex = MakeTexture(tx.w, tx.h, tx.format);
                const std::vector<uint32_t> argb = GroupedTexels(tx.w, tx.h, 11);
                if (tx.format.dwRGBBitCount == 32) {
                    Upload(tex, argb, tx.w);
                } else {
                    std::vector<uint16_t> px(argb.size());
                    for (size_t i = 0; i < px.size(); i++)
                        px[i] = (uint16_t)(argb[i] ^ argb[i] >> 16);
                    Upload(tex, px, tx.w);
                }
                for (const Case& c : cases) {
                    const bool textured = std::string(c.name).find("fill") == std::string::npos;
                    std::vector<uint8_t> results[2];
                    for (int ref = 0; ref < 2; ref++) {
                        D3DStandInUseReferencePath(ref == 1);
                        FillNoise(target, 5);
                        D3DVIEWPORT7 vp = c.viewport;
                        if (!vp.dwWidth)
                            vp = D3DVIEWPORT7{0, 0, kW, kH, 0, 1};
                        ASSERT_EQ(D3D_OK, dev->SetViewport(&vp));
                        if (c.src) {
                            Blending(c.src, c.dst);
                        } else {
                            ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
                        }
                        ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
                        Linear(c.linear);
                        ASSERT_EQ(D3D_OK, dev->SetTexture(0, textured ? tex : nullptr));
                        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, c.vertices()));
                        const uint8_t* p = target->DebugPixels();
                        results[ref].assign(p, p + (size_t)target->DebugPitch() * kH);
                    }
                    D3DStandInUseReferencePath(false);
                    if (results[0] == results[1])
                        continue;
                    const int bpp = tg.format.dwRGBBitCount / 8;
                    const std::string difference = FirstDifference(results[0], results[1], target->DebugPitch(), bpp);
                    if (!difference.empty())
                        ADD_FAILURE() << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << tg.name << ", "
                                      << tx.name << ", " << c.name << ": " << difference;
                }
                ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
                tex->Release();
            }
        }
    }
    D3DStandInUseWideLanes(true);
}

// Bilinear drawing of textures whose texels all have one colour, the shape in
// the alpha (as particle sprites are made), whose alphas alone are filtered in
// the wide lanes: soft blobs, neighbours of alpha 0 and 255 (the widest steps,
// at every weight as the quads turn and scale), all clear, all opaque, random
// alphas, tiny textures and one texel of another colour (drawn as any
// texture); turned quads of many sizes, rows of one to a few pixels (the
// tails of the lanes), samples past the texture's frame and a viewport. Onto
// 32 and 16 bits, white and tinted, every blend, in both lane widths, against
// the reference loop.
TEST_F(D3DFixture, BilinearOneColourTexturesMatchTheReference)
{
    struct Tex {
        const char* name;
        int w, h;
        std::function<uint32_t(int x, int y)> texel;
    } textures[] = {
        {"white blob", 32, 32,
         [](int x, int y) {
             const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
             return (uint32_t)(d >= 1 ? 0 : (1 - d) * (1 - d) * 255) << 24 | 0xFFFFFF;
         }},
        {"coloured, alpha 0 beside 255", 17, 9, [](int x, int y) { return ((x + y) & 1 ? 0xFF000000u : 0u) | 0x3080F0; }},
        {"all clear", 16, 16, [](int, int) { return 0x00FFFFFFu; }},
        {"opaque", 12, 20, [](int, int) { return 0xFF40C020u; }},
        {"random alphas", 40, 24,
         [](int x, int y) { return (uint32_t)((x * 97 + y * 57 + x * y * 13) % 256) << 24 | 0xC040C0; }},
        {"1x1", 1, 1, [](int, int) { return 0x80FF8000u; }},
        {"2x3", 2, 3, [](int x, int y) { return (uint32_t)(x * 200 + y * 20) << 24 | 0x102030; }},
        {"one texel of another colour", 24, 24,
         [](int x, int y) { return (uint32_t)((x * 11 + y * 7) % 256) << 24 | (x == 13 && y == 9 ? 0x00FF00 : 0xFFFFFF); }},
    };
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ONE = D3DBLEND_ONE;
    struct Pipe {
        const char* name;
        DWORD color, src, dst; // src 0: blending off
    } pipes[] = {{"over", 0xFFFFFFFF, SA, ISA},       {"tinted over", 0xA0FF8040, SA, ISA},
                 {"additive", 0xFFFFFFFF, SA, ONE},    {"tinted additive", 0xC0FFA060, SA, ONE},
                 {"one one", 0x80FFFFFF, ONE, ONE},    {"blending off", 0xA0FF8040, 0, 0},
                 {"inverse blend", 0xFFFFFFFF, ISA, SA}};
    struct Shape {
        const char* name;
        std::vector<D3DTLVERTEX> (*vertices)(DWORD color);
        D3DVIEWPORT7 viewport; // width 0: the whole target
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP;
    } shapes[] = {
        {"turned", [](DWORD c) { return TurnedQuad(80.3f, 20.6f, 70, 33, 0.4f, c); }, {}},
        {"turned, grown", [](DWORD c) { return TurnedQuad(70.1f, 19.4f, 150, 60, -1.1f, c); }, {}},
        {"turned, shrunk", [](DWORD c) { return TurnedQuad(40.7f, 21.2f, 13, 11, 2.3f, c); }, {}},
        {"thin rows", [](DWORD c) { return TurnedQuad(90.5f, 18.5f, 3, 36, 0.05f, c); }, {}},
        {"rows of a few pixels", [](DWORD c) { return TurnedQuad(60.2f, 20.3f, 9, 30, 0.2f, c); }, {}},
        {"past the texture",
         [](DWORD c) { return Quad(3.3f, 2.6f, 120, 33, c, -0.3f, 1.25f, 1.2f, -0.35f); }, {}},
        {"in a viewport", [](DWORD c) { return TurnedQuad(60, 22, 150, 45, -0.9f, c); }, {13, 5, 101, 27, 0, 1}},
        {"off the left and top", [](DWORD c) { return TurnedQuad(4.6f, 3.3f, 48, 40, 0.7f, c); }, {}},
        {"off the right and bottom", [](DWORD c) { return TurnedQuad(157.2f, 38.7f, 44, 52, -0.5f, c); }, {}},
        {"at the viewport's edges", [](DWORD c) { return TurnedQuad(112.4f, 31.6f, 30, 30, 0.8f, c); },
         {13, 5, 101, 27, 0, 1}},
        {"to the frame's edges", [](DWORD c) { return TurnedQuadPast(75.3f, 20.2f, 70, 36, 0.01f, c, 0.9f / 64); }, {}},
        {"turned, to the frame's edges",
         [](DWORD c) { return TurnedQuadPast(80.2f, 19.7f, 34, 28, 0.3f, c, 0.9f / 64); }, {}},
        {"just past the frame's edges",
         [](DWORD c) { return TurnedQuadPast(79.6f, 20.4f, 66, 34, 0.01f, c, 1.1f / 64); }, {}},
        {"one pixel", [](DWORD c) { return TurnedQuad(50.5f, 20.5f, 1.3f, 1.1f, 0.3f, c); }, {}},
        {"a few pixels", [](DWORD c) { return TurnedQuad(30.2f, 10.7f, 2.5f, 3.1f, 1.9f, c); }, {}},
        {"as a fan",
         [](DWORD c) {
             const std::vector<D3DTLVERTEX> q = TurnedQuad(77.3f, 19.9f, 64, 30, 2.1f, c);
             return std::vector<D3DTLVERTEX>{q[0], q[1], q[3], q[2]};
         },
         {}, D3DPT_TRIANGLEFAN},
        {"as a list",
         [](DWORD c) {
             const std::vector<D3DTLVERTEX> q = TurnedQuad(83.8f, 21.1f, 90, 26, -0.3f, c);
             return std::vector<D3DTLVERTEX>{q[0], q[1], q[2], q[1], q[3], q[2]};
         },
         {}, D3DPT_TRIANGLELIST},
        // Rows one pixel longer each, from 1 to 38 (every way a row's last
        // eight pixels can overlap the eight before them).
        {"rows of every length",
         [](DWORD c) {
             return std::vector<D3DTLVERTEX>{V(10.3f, 0.6f, c, 0.1f, 0), V(10.3f, 38.6f, c, 0, 1),
                                             V(48.3f, 38.6f, c, 1, 0.9f)};
         },
         {}, D3DPT_TRIANGLELIST},
    };
    OnEachTargetAndLanes(kW, kH, [&](const DDPIXELFORMAT& format, bool wideLanes) {
            for (const Tex& tx : textures) {
        std::vector<uint32_t> argb;
        for (int y = 0; y < tx.h; y++)
            for (int x = 0; x < tx.w; x++)
                argb.push_back(tx.texel(x, y));
        IDirectDrawSurface* tex = MakeTexture32(tx.w, tx.h, argb);
        for (const Shape& sh : shapes)
            for (const Pipe& pp : pipes) {
                const D3DVIEWPORT7 vp = sh.viewport.dwWidth ? sh.viewport : D3DVIEWPORT7{0, 0, kW, kH, 0, 1};
                const std::string difference = BilinearAgainstReference(
                    *this, tex, pp.src, pp.dst, vp, sh.type, sh.vertices(pp.color), 31);
                if (!difference.empty())
                    ADD_FAILURE() << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << format.dwRGBBitCount
                                  << " bits, " << tx.name << ", " << sh.name << ", " << pp.name << ": "
                                  << difference;
            }
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
            }
    });
}

// A one-colour texture's samples are shaded and blended from their alpha and
// the shaded colour alone, each product rounded as (a * b + 127) / 255 in its
// own arithmetic: every sample alpha against every value of every colour
// channel (white texels, alphas 0 to 255 along a row, under flat colours of
// alpha 255 whose red, green and blue each take every value down the rows)
// and every sample alpha against every diffuse alpha (the rows' second half).
// Rows as a quad along the axes and as one turned a little (the row runs),
// onto 32 bits (black, so that no sum is held at 255) and 16 bits, every
// blend, in both lane widths, against the reference loop.
TEST_F(D3DFixture, OneColourSamplesMatchTheReferenceForEveryAlphaAndChannel)
{
    constexpr int w = 292, h = 512;
    std::vector<uint32_t> argb;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 256; x++)
            argb.push_back((uint32_t)x << 24 | 0xFFFFFF);
    // Row k: alpha 255 and each channel at every value, then alpha k.
    auto colour = [](int k) -> DWORD {
        if (k < 256)
            return 0xFF000000u | (uint32_t)k << 16 | (uint32_t)(255 - k) << 8 | (uint32_t)((k * 73 + 11) & 255);
        k -= 256;
        return (uint32_t)k << 24 | (uint32_t)k << 16 | (uint32_t)((k * 91) & 255) << 8 | 0xFFu;
    };
    // A row of 285 pixels over the 256 texels (not one texel a pixel, which
    // is drawn from the texels as they are): each texel is under one or two
    // samples, whose alpha is the texel's (the texel to its right has one
    // more, weighed less than a whole).
    auto row = [&](int k, bool turned) {
        const float y = (float)k - 0.5f, lift = turned ? 0.01f : 0;
        return std::vector<D3DTLVERTEX>{V(3.5f, y, colour(k), 0, 0), V(3.5f, y + 1, colour(k), 0, 1),
                                        V(288.5f, y + lift, colour(k), 1, 0), V(288.5f, y + 1 + lift, colour(k), 1, 1)};
    };
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ONE = D3DBLEND_ONE;
    struct Pipe {
        const char* name;
        DWORD src, dst; // src 0: blending off
    } pipes[] = {{"additive", SA, ONE}, {"over", SA, ISA}, {"one one", ONE, ONE}, {"blending off", 0, 0}};
    OnEachTargetAndLanes(w, h, [&](const DDPIXELFORMAT& format, bool wideLanes) {
        IDirectDrawSurface* tex = MakeTexture32(256, 2, argb);
        for (const bool turned : {false, true})
            for (const Pipe& pp : pipes) {
                std::vector<uint8_t> results[2];
                for (int ref = 0; ref < 2; ref++) {
                    D3DStandInUseReferencePath(ref == 1);
                    // On 32 bits a black target, whose sums show every
                    // product as it is (no channel held at 255); on 16 bits
                    // noise, as the products' low bits go in the narrowing.
                    Rng bg{7};
                    for (int y = 0; y < h; y++)
                        for (int x = 0; x < w; x++)
                            target->DebugSetPixel(x, y, format.dwRGBBitCount == 32 ? 0 : bg.Next());
                    if (pp.src)
                        Blending(pp.src, pp.dst);
                    else
                        ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
                    ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
                    Linear(true);
                    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
                    for (int k = 0; k < h; k++)
                        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, row(k, turned)));
                    const uint8_t* p = target->DebugPixels();
                    results[ref].assign(p, p + (size_t)target->DebugPitch() * h);
                }
                D3DStandInUseReferencePath(false);
                const int bpp = (int)format.dwRGBBitCount / 8;
                for (int y = 0; y < h && results[0] != results[1]; y++)
                    for (int x = 0; x < w; x++) {
                        const size_t at = (size_t)y * target->DebugPitch() + (size_t)x * bpp;
                        uint32_t got = 0, want = 0;
                        std::memcpy(&got, &results[0][at], bpp);
                        std::memcpy(&want, &results[1][at], bpp);
                        if (got != want) {
                            ADD_FAILURE() << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << bpp * 8 << " bits, "
                                          << (turned ? "turned, " : "along the axes, ") << pp.name << ": pixel " << x
                                          << "," << y << " " << std::hex << got << " vs reference " << want;
                            y = h;
                            break;
                        }
                    }
            }
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
    });
}

// Opaque R5G6B5 textures at unit scale onto a 5-6-5 target copy their rows as
// they are; the result must be what the reference loop draws, also clipped.
TEST_F(D3DFixture, NativeRowsOfR5G6B5TexturesMatchTheReference)
{
    MakeDevice(kW, kH, R5G6B5());
    IDirectDrawSurface* tex = MakeTexture(40, 24, R5G6B5());
    std::vector<uint16_t> px(40 * 24);
    Rng rng{17};
    for (uint16_t& v : px)
        v = (uint16_t)rng.Next();
    Upload(tex, px, 40);
    struct Place {
        float x, y;
        int u0, v0, u1, v1; // texels
    } places[] = {{3, 2, 0, 0, 40, 24}, {-7, -3, 0, 0, 40, 24}, {140, 30, 0, 0, 40, 24}, {50, 9, 5, 3, 37, 20}};
    for (const Place& pl : places) {
        std::vector<uint8_t> results[2];
        int fast[2];
        for (int ref = 0; ref < 2; ref++) {
            D3DStandInUseReferencePath(ref == 1);
            for (int y = 0; y < kH; y++)
                for (int x = 0; x < kW; x++)
                    target->DebugSetPixel(x, y, (uint32_t)(x * 31 + y * 7));
            Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            Linear(false);
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
            const int before = D3DStandInFastQuadCount();
            ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP,
                                   Quad(pl.x, pl.y, (float)(pl.u1 - pl.u0), (float)(pl.v1 - pl.v0), 0xFFFFFFFF,
                                        pl.u0 / 40.f, pl.v0 / 24.f, pl.u1 / 40.f, pl.v1 / 24.f)));
            fast[ref] = D3DStandInFastQuadCount() - before;
            results[ref].assign(target->DebugPixels(), target->DebugPixels() + (size_t)target->DebugPitch() * kH);
        }
        D3DStandInUseReferencePath(false);
        EXPECT_EQ(1, fast[0]) << pl.x << "," << pl.y;
        EXPECT_TRUE(results[0] == results[1]) << pl.x << "," << pl.y;
    }
    // The last piece's corners hold the texture's own values.
    EXPECT_EQ(px[3 * 40 + 5], target->DebugGetPixel(50, 9));
    EXPECT_EQ(px[19 * 40 + 36], target->DebugGetPixel(81, 25));
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    tex->Release();
}

// Whether the triangle a, b, c, its corners snapped to 1/256 pixel as drawn,
// covers the centre of pixel x, y: inside all three edges, top and left edges
// owning the centres lying on them.
bool CoversCentre(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, int x, int y)
{
    const D3DTLVERTEX* p[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; k++) {
        X[k] = std::llround((double)p[k]->sx * 256.0);
        Y[k] = std::llround((double)p[k]->sy * 256.0);
    }
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
    bool inside = area != 0;
    for (int e = 0; e < 3 && inside; e++) {
        const int i = order[e], j = order[(e + 1) % 3];
        const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        const int64_t topLeft = dy < 0 || (dy == 0 && dx > 0) ? 1 : 0;
        inside = dx * (256 * y - Y[i]) - dy * (256 * x - X[i]) + topLeft > 0;
    }
    return inside;
}

// Triangle rows are bounded by stepping each edge from row to row; the pixels
// covered must be exactly those whose centre passes all three edge tests
// (top and left edges owning centres on them), also for long, thin,
// off-target and nearly flat triangles.
TEST_F(D3DFixture, SteppedEdgesCoverExactlyThePixelCentresInside)
{
    constexpr int w = 64, h = 48;
    MakeDevice(w, h, X8R8G8B8());
    ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
    Rng rng{2024};
    auto coord = [&](int range, int offset) { return (float)((int)(rng.Next() % (uint32_t)(range * 64)) - offset * 64) / 64.0f; };
    for (int i = 0; i < 300; i++) {
        std::vector<D3DTLVERTEX> v;
        for (int k = 0; k < 3; k++) {
            const bool far = i % 7 == 0;
            v.push_back(V(far ? coord(400, 170) : coord(90, 13), far ? coord(300, 120) : coord(70, 11), 0xFFFFFFFF));
        }
        if (i % 5 == 0) // whole pixels: edges through pixel centres
            for (D3DTLVERTEX& p : v) {
                p.sx = std::floor(p.sx);
                p.sy = std::floor(p.sy);
            }
        if (i % 3 == 1) // halfway between two snapping steps, either side of 0: rounded away from 0
            for (D3DTLVERTEX& p : v) {
                p.sx += 1.0f / 512;
                p.sy -= 1.0f / 512;
            }
        if (i % 11 == 0) // nearly flat
            v[2].sy = v[0].sy + (v[1].sy - v[0].sy) * 0.5f + 1.0f / 64;
        FillTarget(0);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLELIST, v));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(CoversCentre(v[0], v[1], v[2], x, y) ? 0xFFFFFFu : 0u, Rgb(x, y))
                    << "triangle " << i << " pixel " << x << "," << y;
    }
}

// A strip of four corners is drawn as its two triangles; where they make a
// convex quad, one span per row between its outer edges. Each pixel must get
// what the two triangles give it, once from each that covers its centre (two
// adds of a grey show where the two overlap): random corners (convex, concave
// and crossed), parallelograms with corners on whole and half pixels (centres
// on the edges and the diagonal), with sides along the rows, nearly flat and
// off-target ones; quads with a corner a hair off the line through its two
// neighbours, either way (two edges on one side nearly one line: which of them
// bounds a row changes where the rows can hardly tell them apart), and ones
// reaching far past the target on every side.
TEST_F(D3DFixture, StripQuadsCoverThePixelsOfTheirTwoTriangles)
{
    constexpr int w = 64, h = 48;
    MakeDevice(w, h, X8R8G8B8());
    Blending(D3DBLEND_ONE, D3DBLEND_ONE);
    Rng rng{77};
    auto coord = [&](int range, int offset) { return (float)((int)(rng.Next() % (uint32_t)(range * 64)) - offset * 64) / 64.0f; };
    for (int i = 0; i < 360; i++) {
        std::vector<D3DTLVERTEX> v;
        if (i >= 300 && i % 3 != 2) {
            // Outline v0 v1 v3 v2 with v1 a hair (1/128 or 1/64 pixel, out
            // or in) off the line from v0 to v3.
            const float x0 = coord(60, 5), y0 = coord(40, 5), x3 = coord(60, 5), y3 = coord(40, 5);
            const float len = std::max(std::hypot(x3 - x0, y3 - y0), 1.0f);
            const float off = (i % 2 ? 1.0f : -1.0f) / (i % 4 < 2 ? 128.0f : 64.0f);
            const float t = 0.2f + 0.6f * (float)(rng.Next() % 64) / 64.0f;
            const float x1 = x0 + (x3 - x0) * t - (y3 - y0) / len * off, y1 = y0 + (y3 - y0) * t + (x3 - x0) / len * off;
            v = {V(x0, y0, 0xFF202020), V(x1, y1, 0xFF202020), V(coord(60, 5), coord(40, 5), 0xFF202020),
                 V(x3, y3, 0xFF202020)};
        } else if (i >= 300) {
            // Far past the target: corners hundreds of thousands of pixels out.
            const float r = 100000.0f * (float)(1 + rng.Next() % 5), a = (float)(rng.Next() % 628) / 100.0f;
            const float cx = coord(60, 0), cy = coord(40, 0);
            v = {V(cx + r * std::cos(a), cy + r * std::sin(a), 0xFF202020),
                 V(cx + r * std::cos(a + 1.7f), cy + r * std::sin(a + 1.7f), 0xFF202020),
                 V(cx + r * std::cos(a - 1.4f), cy + r * std::sin(a - 1.4f), 0xFF202020),
                 V(cx + r * std::cos(a + 3.3f), cy + r * std::sin(a + 3.3f), 0xFF202020)};
        } else if (i % 2 == 0) {
            for (int k = 0; k < 4; k++)
                v.push_back(V(coord(90, 13), coord(70, 11), 0xFF202020));
        } else {
            // A parallelogram p, p + a, p + b, p + a + b.
            const bool far = i % 9 == 1;
            const float px = far ? coord(300, 120) : coord(60, 5), py = far ? coord(200, 80) : coord(40, 5);
            float ax = coord(60, 30), ay = coord(60, 30), bx = coord(60, 30), by = coord(60, 30);
            if (i % 11 == 1) { // nearly flat
                bx = ax * 0.5f + 1.0f / 64;
                by = ay * 0.5f;
            }
            if (i % 6 == 3) // two sides along the rows
                by = 0;
            v = {V(px, py, 0xFF202020), V(px + ax, py + ay, 0xFF202020), V(px + bx, py + by, 0xFF202020),
                 V(px + ax + bx, py + ay + by, 0xFF202020)};
            if (i % 4 == 1 || i % 4 == 3)
                for (D3DTLVERTEX& q : v) {
                    q.sx = std::floor(q.sx) + (i % 4 == 3 ? 0.5f : 0.0f);
                    q.sy = std::floor(q.sy) + (i % 4 == 3 ? 0.5f : 0.0f);
                }
        }
        FillTarget(0);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, v));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint32_t times =
                    (CoversCentre(v[0], v[1], v[2], x, y) ? 1 : 0) + (CoversCentre(v[1], v[2], v[3], x, y) ? 1 : 0);
                ASSERT_EQ(times * 0x202020u, Rgb(x, y)) << "quad " << i << " pixel " << x << "," << y;
            }
    }
}

// Same-size blits between two surfaces copy whole rows; what they copy must be
// the source rectangle's pixels, cut by the clipper, at 16 and 32 bits.
TEST_F(D3DFixture, SameSizeBlitsCopyTheClippedRows)
{
    struct BlitCase {
        const char* name;
        RECT dst, src;
        bool clipper;
    } cases[] = {
        {"whole", {0, 0, 37, 21}, {0, 0, 37, 21}, false},
        {"inner piece", {5, 3, 17, 11}, {9, 2, 21, 10}, false},
        {"off the left and top", {-6, -4, 14, 9}, {3, 5, 23, 18}, true},
        {"off the right and bottom", {30, 15, 45, 29}, {0, 0, 15, 14}, true},
        {"wholly outside", {40, 30, 50, 35}, {0, 0, 10, 5}, true},
    };
    for (int bits : {16, 32}) {
        const DDPIXELFORMAT format = bits == 16 ? R5G6B5() : X8R8G8B8();
        for (const BlitCase& c : cases) {
            IDirectDrawSurface* from = MakeSurface(37, 21, DDSCAPS_OFFSCREENPLAIN, format);
            IDirectDrawSurface* to = MakeSurface(37, 21, DDSCAPS_OFFSCREENPLAIN, format);
            Rng rng{3};
            for (int y = 0; y < 21; y++)
                for (int x = 0; x < 37; x++) {
                    from->DebugSetPixel(x, y, rng.Next() & (bits == 16 ? 0xFFFF : 0xFFFFFFFF));
                    to->DebugSetPixel(x, y, 0x1234);
                }
            if (c.clipper) {
                IDirectDrawClipper* clipper = nullptr;
                ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
                to->SetClipper(clipper);
                clipper->Release();
            }
            RECT d = c.dst, s = c.src;
            ASSERT_EQ(DD_OK, to->Blt(&d, from, &s, DDBLT_WAIT, nullptr)) << c.name;
            for (int y = 0; y < 21; y++)
                for (int x = 0; x < 37; x++) {
                    const bool inside = x >= c.dst.left && x < c.dst.right && y >= c.dst.top && y < c.dst.bottom;
                    const uint32_t want =
                        inside ? from->DebugGetPixel(c.src.left + x - c.dst.left, c.src.top + y - c.dst.top) : 0x1234;
                    ASSERT_EQ(want, to->DebugGetPixel(x, y)) << bits << " " << c.name << " at " << x << "," << y;
                }
            from->Release();
            to->Release();
        }
    }
}

} // namespace

namespace {

// Sprite-like rows: runs of clear, opaque and mixed texels of every length
// from 1 to 13, so that runs of four start at every offset within a run.
std::vector<uint32_t> RunTexels(int w, int h)
{
    Rng rng{91};
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; y++) {
        int kind = y % 3, left = 0;
        for (int x = 0; x < w; x++, left--) {
            if (left <= 0) {
                kind = (kind + 1 + (int)(rng.Next() % 2)) % 3;
                left = 1 + (int)((x * 7 + y * 5) % 13);
            }
            const uint32_t rgb = rng.Next() & 0xFFFFFF;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng.Next() >> 24;
            px[(size_t)y * w + x] = a << 24 | rgb;
        }
    }
    return px;
}

// A white quad placed on the target: its box, the texels it shows and the
// viewport.
struct Place {
    const char* name;
    float x, y, w, h;
    float u0, v0, u1, v1; // texels
    D3DVIEWPORT7 viewport; // width 0: the whole target
};
constexpr D3DVIEWPORT7 kWholeTarget{0, 0, 0, 0, 0, 1};

// The place's quad of the tw x th texture drawn over the same noise on the
// fast paths, then on the reference loop, alpha blended or with blending off:
// the target's bytes after each, and the quads the fast paths took.
void DrawOnBothPaths(D3DFixture& f, IDirectDrawSurface* tex, int tw, int th, const Place& pl, uint32_t noise,
                     bool blended, std::vector<uint8_t> results[2], int fast[2])
{
    for (int ref = 0; ref < 2; ref++) {
        D3DStandInUseReferencePath(ref == 1);
        FillNoise(f.target, noise);
        D3DVIEWPORT7 vp = pl.viewport.dwWidth ? pl.viewport : D3DVIEWPORT7{0, 0, kW, kH, 0, 1};
        ASSERT_EQ(D3D_OK, f.dev->SetViewport(&vp));
        if (blended)
            f.Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        else
            ASSERT_EQ(D3D_OK, f.dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
        f.Linear(false);
        ASSERT_EQ(D3D_OK, f.dev->SetTexture(0, tex));
        const int before = D3DStandInFastQuadCount();
        ASSERT_EQ(D3D_OK, f.Draw(D3DPT_TRIANGLESTRIP, D3DFixture::Quad(pl.x, pl.y, pl.w, pl.h, 0xFFFFFFFF, pl.u0 / tw,
                                                                      pl.v0 / th, pl.u1 / tw, pl.v1 / th)));
        fast[ref] = D3DStandInFastQuadCount() - before;
        results[ref].assign(f.target->DebugPixels(), f.target->DebugPixels() + (size_t)f.target->DebugPitch() * kH);
    }
    D3DStandInUseReferencePath(false);
}

} // namespace

// Alpha-blended white quads at unit scale (clear runs skipped, opaque runs
// stored without reading the target) against the reference loop: every start
// offset, rows ending inside a run of four, clipping on each side, a viewport,
// pieces of the texture and mirrored or stretched rows.
TEST_F(D3DFixture, BlendedRunsOfClearOpaqueAndMixedTexelsMatchTheReference)
{
    constexpr int tw = 96, th = 12;
    const std::vector<uint32_t> argb = RunTexels(tw, th);
    std::vector<Place> places;
    for (int off = 0; off < 8; off++)
        places.push_back({"offset", (float)(3 + off), (float)off, tw, th, 0, 0, tw, th, kWholeTarget});
    for (int cut = 1; cut < 9; cut++)
        places.push_back({"row end", 5, 2, (float)(tw - cut), th, 0, 0, (float)(tw - cut), th, kWholeTarget});
    const Place more[] = {
        {"off the left", -7, 3, tw, th, 0, 0, tw, th, kWholeTarget},
        {"off the right", kW - 61, 3, tw, th, 0, 0, tw, th, kWholeTarget},
        {"off the top and bottom", 9, -5, tw, 50, 0, 0, tw, 50, kWholeTarget},
        {"in a viewport", 2, 1, tw, th, 0, 0, tw, th, D3DVIEWPORT7{11, 4, 63, 7, 0, 1}},
        {"piece of the texture", 17, 6, 41, 5, 13, 3, 54, 8, kWholeTarget},
        {"mirrored rows", 4, 8, tw, th, 0, th, tw, 0, kWholeTarget},
        {"stretched down", 6, 1, tw, 37, 0, 0, tw, th, kWholeTarget},
        {"narrow", 30, 20, 3, th, 7, 0, 10, th, kWholeTarget},
    };
    places.insert(places.end(), std::begin(more), std::end(more));

    for (const DDPIXELFORMAT& format : {X8R8G8B8(), R5G6B5()}) {
        MakeDevice(kW, kH, format);
        IDirectDrawSurface* tex = MakeTexture(tw, th, A8R8G8B8());
        Upload(tex, argb, tw);
        for (const Place& pl : places) {
            std::vector<uint8_t> results[2];
            int fast[2];
            ASSERT_NO_FATAL_FAILURE(DrawOnBothPaths(*this, tex, tw, th, pl, 23, true, results, fast));
            EXPECT_EQ(1, fast[0]) << pl.name;
            const int bpp = format.dwRGBBitCount / 8;
            const std::string difference = FirstDifference(results[0], results[1], target->DebugPitch(), bpp);
            if (!difference.empty())
                ADD_FAILURE() << bpp * 8 << " bits, " << pl.name << " at " << pl.x << "," << pl.y
                              << ": " << difference;
        }
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
    }
}

// 32-bit texels drawn white onto a 5-6-5 target, alpha blended and opaque or
// with blending off, are the texels narrowed: rows of an opaque texture copied
// from its narrowed copy (made again when the texture changes), others
// narrowed sixteen at a time in the wide lanes with the last group ending at
// the row's end. Rows shorter than a group, of one and of two groups, a tail
// of one, clipping on each side, a viewport, a piece of the texture, a
// mirrored and a stretched quad (spans, not rows), with either lane width,
// against the reference loop.
TEST_F(D3DFixture, OpaqueTexelsNarrowedOntoA565TargetMatchTheReference)
{
    constexpr int tw = 120, th = 10;
    auto texels = [](uint32_t seed, bool opaque) {
        std::vector<uint32_t> argb((size_t)tw * th);
        Rng rng{seed};
        for (uint32_t& p : argb)
            p = opaque ? 0xFF000000u | (rng.Next() & 0xFFFFFF) : rng.Next();
        // The channel values just below and at each kept bit.
        for (int x = 0; x < 32; x++)
            argb[x] = (argb[x] & 0xFF000000u) | (uint32_t)(x * 8 + 7) << 16 | (uint32_t)(x * 8 + 3) << 8 |
                      (uint32_t)(255 - x * 8);
        return argb;
    };
    // The same texture uploaded again each time: opaque, with alpha (drawn
    // with blending off only), opaque with other texels.
    const struct {
        const char* name;
        uint32_t seed;
        bool opaque;
    } kinds[] = {{"opaque", 41, true}, {"with alpha", 42, false}, {"opaque again", 43, true}};
    std::vector<Place> places;
    for (int w : {1, 7, 15, 16, 17, 31, 32, 33, 47, 120})
        places.push_back({"width", 3, 2, (float)w, th, 0, 0, (float)w, th, kWholeTarget});
    const Place more[] = {
        {"off the left", -9, 3, tw, th, 0, 0, tw, th, kWholeTarget},
        {"off the right", kW - 53, 3, tw, th, 0, 0, tw, th, kWholeTarget},
        {"in a viewport", 2, 1, tw, th, 0, 0, tw, th, D3DVIEWPORT7{11, 4, 63, 7, 0, 1}},
        {"piece of the texture", 17, 6, 41, 5, 13, 3, 54, 8, kWholeTarget},
        {"mirrored", 4, 8, tw, th, tw, 0, 0, th, kWholeTarget},
        {"stretched", 1, 1, 157, 37, 0, 0, tw, th, kWholeTarget},
    };
    places.insert(places.end(), std::begin(more), std::end(more));

    MakeDevice(kW, kH, R5G6B5());
    IDirectDrawSurface* tex = MakeTexture(tw, th, A8R8G8B8());
    for (const auto& kind : kinds) {
        for (const bool wideLanes : {true, false}) {
            if (!wideLanes && !D3DStandInHasWideLanes())
                continue;
            D3DStandInUseWideLanes(wideLanes);
            Upload(tex, texels(kind.seed, kind.opaque), tw);
            for (const bool blended : {true, false})
                for (const Place& pl : places) {
                    if (blended && !kind.opaque)
                        continue;
                    std::vector<uint8_t> results[2];
                    int fast[2];
                    ASSERT_NO_FATAL_FAILURE(DrawOnBothPaths(*this, tex, tw, th, pl, 29, blended, results, fast));
                    EXPECT_EQ(1, fast[0]) << pl.name;
                    const std::string difference = FirstDifference(results[0], results[1], target->DebugPitch(), 2);
                    if (!difference.empty())
                        ADD_FAILURE() << kind.name << ", " << (wideLanes ? "wide lanes, " : "SSE2 lanes, ")
                                      << (blended ? "blended, " : "blending off, ") << pl.name << " " << pl.w
                                      << " at " << pl.x << "," << pl.y << ": " << difference;
                }
        }
    }
    D3DStandInUseWideLanes(true);
    // Each pixel holds its texel's top bits, the channels just below and at
    // every kept bit among them.
    D3DVIEWPORT7 whole{0, 0, kW, kH, 0, 1};
    ASSERT_EQ(D3D_OK, dev->SetViewport(&whole));
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 32, 1, 0xFFFFFFFF, 0, 0, 32.f / tw, 1.f / th)));
    for (int x = 0; x < 32; x++) {
        const uint32_t r = (uint32_t)(x * 8 + 7), g = (uint32_t)(x * 8 + 3), b = (uint32_t)(255 - x * 8);
        EXPECT_EQ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3, target->DebugGetPixel(x, 0)) << x;
    }
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    tex->Release();
}

namespace {

// A round sprite: clear corners, a ring fading out, an opaque middle, as the
// compositing benchmark draws.
std::vector<uint32_t> RoundTexels(int size)
{
    Rng rng{57};
    std::vector<uint32_t> px((size_t)size * size);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (size * 0.5f);
            const uint32_t a = d >= 1.0f ? 0 : d > 0.75f ? (uint32_t)((1.0f - d) * 4 * 255) : 255;
            px[(size_t)y * size + x] = a << 24 | (rng.Next() & 0xFFFFFF);
        }
    return px;
}

// Every alpha on every row (shifted from row to row), over random colours.
std::vector<uint32_t> EveryAlphaTexels(int h)
{
    Rng rng{3};
    std::vector<uint32_t> px((size_t)256 * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < 256; x++)
            px[(size_t)y * 256 + x] = (uint32_t)((x + y * 37) & 255) << 24 | (rng.Next() & 0xFFFFFF);
    return px;
}

} // namespace

// Unit-scale quads drawn a whole block of rows at a time (clear texels at
// either end of a row left out, the opaque run copied, the rest blended in
// full runs) against the reference loop, onto 32-bit and 5-6-5 targets: every
// alpha over random pixels, a round sprite and sprite-like rows, normal and
// additive blending, white and tinted, whole and cut by each side of the
// target or a viewport, pieces of the texture of odd widths and of a glyph's
// size (the rows' runs cut to them, rows of one to seven pixels and tails
// shorter than eight), glyphs cut by the edges of a viewport or the target,
// in both lane widths; and a texture drawn again after its texels changed.
TEST_F(D3DFixture, UnitScaleBlocksMatchTheReference)
{
    struct Tex {
        const char* name;
        int w, h;
        std::vector<uint32_t> argb;
    };
    const Tex textures[] = {{"every alpha", 256, 24, EveryAlphaTexels(24)},
                            {"round", 64, 64, RoundTexels(64)},
                            {"runs", 96, 12, RunTexels(96, 12)}};
    struct Pipe {
        const char* name;
        DWORD color, dst;
    } pipes[] = {{"over", 0xFFFFFFFF, D3DBLEND_INVSRCALPHA},
                 {"tinted over", 0xC0FF8040, D3DBLEND_INVSRCALPHA},
                 {"additive", 0xFFFFFFFF, D3DBLEND_ONE},
                 {"tinted additive", 0x90A0FF30, D3DBLEND_ONE}};
    struct Place {
        const char* name;
        float x, y;
        D3DVIEWPORT7 viewport; // width 0: the whole target
        int u, v, w, h; // the texels shown; w 0: the whole texture
    } places[] = {{"whole", 5, 3, {}, 0, 0, 0, 0},
                  {"cut on the left", -21, 7, {}, 0, 0, 0, 0},
                  {"cut on the right and bottom", kW - 37, kH - 9, {}, 0, 0, 0, 0},
                  {"cut by a viewport", 2, 1, {17, 6, 101, 21, 0, 1}, 0, 0, 0, 0},
                  {"piece of odd width", 9, 4, {}, 3, 1, 45, 10},
                  {"piece of a glyph's size", 31, 2, {}, 13, 2, 7, 9},
                  {"piece one texel wide", 3, 5, {}, 30, 0, 1, 11},
                  {"piece of seventeen", 40, 9, {}, 22, 3, 17, 8},
                  {"piece two wide", 11, 6, {}, 40, 2, 2, 7},
                  {"piece three wide", 12, 7, {}, 41, 1, 3, 9},
                  {"piece four wide", 13, 4, {}, 5, 0, 4, 12},
                  {"piece five wide", 14, 3, {}, 50, 2, 5, 8},
                  {"piece six wide", 15, 2, {}, 17, 1, 6, 10},
                  {"piece nine wide", 16, 8, {}, 27, 0, 9, 11},
                  {"piece fifteen wide", 17, 5, {}, 33, 2, 15, 9},
                  {"glyph cut by a viewport's left edge", 14, 8, {17, 6, 101, 21, 0, 1}, 13, 2, 7, 9},
                  {"glyph cut by a viewport's right edge", 112, 8, {17, 6, 101, 21, 0, 1}, 13, 2, 7, 9},
                  {"glyph cut by the target's right edge", kW - 3, 4, {}, 13, 2, 7, 9}};
    // Whether the quad keeps its texel rows whole (then the texture's runs are
    // used as they are) or cut.
    auto draw = [&](IDirectDrawSurface* tex, const Tex& tx, const Pipe& pp, const Place& pl, bool reference) {
        D3DStandInUseReferencePath(reference);
        FillNoise(target, 41);
        D3DVIEWPORT7 vp = pl.viewport.dwWidth ? pl.viewport : D3DVIEWPORT7{0, 0, kW, kH, 0, 1};
        EXPECT_EQ(D3D_OK, dev->SetViewport(&vp));
        Blending(D3DBLEND_SRCALPHA, pp.dst);
        EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        Linear(false);
        EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex));
        const float w = pl.w ? (float)pl.w : (float)tx.w, h = pl.w ? (float)pl.h : (float)tx.h;
        EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP,
                               Quad(pl.x, pl.y, w, h, pp.color, (float)pl.u / tx.w, (float)pl.v / tx.h,
                                    (pl.u + w) / tx.w, (pl.v + h) / tx.h)));
        D3DStandInUseReferencePath(false);
        return std::vector<uint8_t>(target->DebugPixels(), target->DebugPixels() + (size_t)target->DebugPitch() * kH);
    };
    auto same = [&](const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int bpp, const std::string& what) {
        const std::string difference = FirstDifference(got, want, target->DebugPitch(), bpp);
        if (!difference.empty())
            ADD_FAILURE() << what << ": " << difference;
    };
    OnEachTargetAndLanes(kW, kH, [&](const DDPIXELFORMAT& format, bool wideLanes) {
            const int bpp = format.dwRGBBitCount / 8;
            for (const Tex& tx : textures) {
        IDirectDrawSurface* tex = MakeTexture(tx.w, tx.h);
        Upload(tex, tx.argb, tx.w);
        for (const Pipe& pp : pipes)
            for (const Place& pl : places) {
                const std::string what = std::string(wideLanes ? "wide lanes, " : "SSE2 lanes, ") +
                                         std::to_string(bpp * 8) + " bits, " + tx.name + ", " + pp.name +
                                         ", " + pl.name;
                const int before = D3DStandInFastQuadCount();
                const std::vector<uint8_t> got = draw(tex, tx, pp, pl, false);
                EXPECT_EQ(1, D3DStandInFastQuadCount() - before) << what;
                same(got, draw(tex, tx, pp, pl, true), bpp, what);
            }
        // New texels in the same texture: their rows' runs, not the old ones.
        std::vector<uint32_t> flipped(tx.argb.rbegin(), tx.argb.rend());
        Upload(tex, flipped, tx.w);
        const Tex again{tx.name, tx.w, tx.h, flipped};
        same(draw(tex, again, pipes[0], places[0], false), draw(tex, again, pipes[0], places[0], true), bpp,
             std::string(tx.name) + " changed");
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
            }
    });
}

// White texels laid over every pixel value at unit scale against the
// reference loop, 256 x 256 of each: onto 5-6-5, every 16-bit pixel once; onto
// 32 bits, each blue and green byte under every alpha, and each pair of a
// texel's byte and the pixel's byte below it in blue. The alphas move along
// the rows, so that every row has clear, opaque and partial runs, and are the
// same down a column in the last sixteen columns, so that some rows end in a
// clear or opaque group.
TEST_F(D3DFixture, WhiteTexelsOverEveryPixelValueMatchTheReference)
{
    constexpr int n = 256;
    std::vector<uint32_t> argb((size_t)n * n);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const uint32_t a = x >= n - 16 ? (x & 8 ? 255 : 0) : (uint32_t)(5 * x + 11 * y) & 255;
            argb[(size_t)y * n + x] = a << 24 | (uint32_t)((7 * x + 3 * y) & 255) << 16 | (uint32_t)x << 8 | (uint32_t)y;
        }
    OnEachTargetAndLanes(n, n, [&](const DDPIXELFORMAT& format, bool wideLanes) {
        const int bpp = format.dwRGBBitCount / 8;
        IDirectDrawSurface* tex = MakeTexture32(n, n, argb);
        std::vector<uint8_t> results[2];
        for (const bool reference : {false, true}) {
            for (int y = 0; y < n; y++)
                for (int x = 0; x < n; x++)
                    target->DebugSetPixel(x, y,
                                          bpp == 2 ? (uint32_t)(y * n + x)
                                                   : (uint32_t)((x + y) & 255) << 24 | (uint32_t)(x ^ y) << 16 |
                                                         (uint32_t)y << 8 | (uint32_t)x);
            D3DStandInUseReferencePath(reference);
            Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            Linear(false);
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
            const int before = D3DStandInFastQuadCount();
            ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, n, n)));
            if (!reference) {
                EXPECT_EQ(1, D3DStandInFastQuadCount() - before);
            }
            D3DStandInUseReferencePath(false);
            results[reference].assign(target->DebugPixels(), target->DebugPixels() + (size_t)target->DebugPitch() * n);
        }
        int differ = 0;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                const size_t at = (size_t)y * target->DebugPitch() + (size_t)x * bpp;
                uint32_t got = 0, want = 0;
                std::memcpy(&got, &results[0][at], bpp);
                std::memcpy(&want, &results[1][at], bpp);
                if (got != want && differ++ == 0)
                    ADD_FAILURE() << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << bpp * 8 << " bits: pixel " << x
                                  << "," << y << " " << std::hex << got << " vs reference " << want;
            }
        EXPECT_EQ(0, differ) << bpp * 8 << " bits, pixels unlike the reference";
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
    });
}

// A bilinear quad at unit scale on whole pixels samples every texel at its
// centre: it is drawn by the point path, with the pixels the bilinear
// reference loop gives (also cut by the target or a viewport, blended, tinted,
// onto 32 and 16 bits). Off whole pixels or scaled, it stays bilinear.
TEST_F(D3DFixture, UnitScaleBilinearQuadsTakeThePointPathWithTheSamePixels)
{
    const std::vector<uint32_t> round = RoundTexels(64), every = EveryAlphaTexels(24);
    struct Tex {
        const char* name;
        int w, h;
        const std::vector<uint32_t>* argb;
    } textures[] = {{"every alpha", 256, 24, &every}, {"round", 64, 64, &round}};
    struct Place {
        const char* name;
        float x, y, scale;
        D3DVIEWPORT7 viewport; // width 0: the whole target
        bool point;            // drawn by the point path
    } places[] = {{"whole", 5, 3, 1, {}, true},
                  {"cut on the left and top", -21, -7, 1, {}, true},
                  {"cut on the right and bottom", kW - 37, kH - 9, 1, {}, true},
                  {"cut by a viewport", 2, 1, 1, {17, 6, 101, 21, 0, 1}, true},
                  {"half a pixel right", 5.5f, 3, 1, {}, false},
                  {"a quarter pixel down", 5, 3.25f, 1, {}, false},
                  {"scaled up", 5, 3, 1.5f, {}, false}};
    const DWORD colors[] = {0xFFFFFFFF, 0xC0FF8040};
    const DWORD dsts[] = {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE};
    // The quad as a strip, or as the fan of four round it that a clip
    // rectangle's clipper leaves, starting at either corner.
    enum Shape { kStrip, kFan, kFanTurned };
    auto shaped = [](std::vector<D3DTLVERTEX> q, Shape shape) {
        if (shape == kFan)
            return std::vector<D3DTLVERTEX>{q[0], q[1], q[3], q[2]};
        if (shape == kFanTurned)
            return std::vector<D3DTLVERTEX>{q[1], q[3], q[2], q[0]};
        return q;
    };
    OnEachTargetAndLanes(kW, kH, [&](const DDPIXELFORMAT& format, bool wideLanes) {
            for (const Tex& tx : textures) {
        IDirectDrawSurface* tex = MakeTexture(tx.w, tx.h);
        Upload(tex, *tx.argb, tx.w);
        for (const Place& pl : places)
            for (const DWORD color : colors)
                for (const DWORD dst : dsts)
                    for (const Shape shape : {kStrip, kFan, kFanTurned}) {
                        std::ostringstream what;
                        what << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << format.dwRGBBitCount
                             << " bits, " << tx.name << ", " << pl.name << ", colour " << std::hex << color
                             << (dst == D3DBLEND_ONE ? ", additive" : ", over")
                             << (shape == kStrip ? ", strip" : shape == kFan ? ", fan" : ", fan turned");
                        std::vector<uint8_t> results[2];
                        for (int ref = 0; ref < 2; ref++) {
                            D3DStandInUseReferencePath(ref == 1);
                            FillNoise(target, 17);
                            D3DVIEWPORT7 vp =
                                pl.viewport.dwWidth ? pl.viewport : D3DVIEWPORT7{0, 0, kW, kH, 0, 1};
                            ASSERT_EQ(D3D_OK, dev->SetViewport(&vp));
                            Blending(D3DBLEND_SRCALPHA, dst);
                            ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
                            Linear(true);
                            ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
                            const int before = D3DStandInPointForLinearCount();
                            const int fastBefore = D3DStandInFastQuadCount();
                            const std::vector<D3DTLVERTEX> quad =
                                Quad(pl.x, pl.y, tx.w * pl.scale, tx.h * pl.scale, color);
                            ASSERT_EQ(D3D_OK, Draw(shape == kStrip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLEFAN,
                                                   shaped(quad, shape)));
                            if (ref == 0) {
                                EXPECT_EQ(pl.point ? 1 : 0, D3DStandInPointForLinearCount() - before)
                                    << what.str();
                                EXPECT_EQ(1, D3DStandInFastQuadCount() - fastBefore) << what.str();
                            }
                            const uint8_t* p = target->DebugPixels();
                            results[ref].assign(p, p + (size_t)target->DebugPitch() * kH);
                        }
                        D3DStandInUseReferencePath(false);
                        const std::string difference = FirstDifference(
                            results[0], results[1], target->DebugPitch(), (int)format.dwRGBBitCount / 8);
                        if (!difference.empty())
                            ADD_FAILURE() << what.str() << ": " << difference;
                    }
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        tex->Release();
            }
    });
}

// Pictures drawn as triangles at their own place, as a book page lies flat:
// bilinear rows one texel per pixel whose samples fall on texel centres, near
// them or at one fixed spot between texels, give or take the rounding of the
// texture positions (rows that drift by a little along or across the
// texture), some past the texture's edges; and the turned part of a page,
// shaded from vertex to vertex. Onto 32 and 16 bits, white and tinted, alpha
// blended, additive and with blending off, in both lane widths, against the
// reference loop.
TEST_F(D3DFixture, PagePicturesDrawnAsTrianglesMatchTheReference)
{
    constexpr int tw = 96, th = 30;
    const std::vector<uint32_t> argb = GroupedTexels(tw, th, 23);
    struct Lie {
        const char* name;
        float x, y;   // where texel (0, 0)'s corner lies
        float scale;  // pixels per texel
        float u0, u1; // the texture's columns across the shape, 0..1 the whole texture
        float lean;   // v added per unit of u at the right
        float du, dv; // texels added to every texture position
        bool gouraud; // vertex colours from black to white across the shape, each channel its own way
    } lies[] = {{"on the centres", 30, 4, 1, 0, 1, 0, 0, 0, false},
                {"within 1/256 texel of them", 30, 4, 1, 0, 1, 0, 1 / 1024.0f, 1 / 2048.0f, false},
                {"a little off them", 30, 4, 1, 0, 1, 0, 1 / 64.0f, 1 / 32.0f, false},
                {"between texels", 30.3f, 4.7f, 1, 0, 1, 0, 0, 0, false},
                {"drifting along", 29.6f, 4.1f, 1.0004f, 0, 1, 0, 0, 0, false},
                {"drifting along backwards", 30.2f, 4, 0.9993f, 0, 1, 0, 0, 0, false},
                {"drifting across", 30, 4.25f, 1, 0, 1, 0.0009f, 0, 0, false},
                {"past the edges", 25, 3, 1, -0.0625f, 1.0625f, 0, 0, 0, false},
                {"drifting past the edges", 25.4f, 2.8f, 1.0003f, -0.0625f, 1.0625f, 0.0008f, 0, 0, false},
                {"cut by the target", -40.4f, -9, 1, 0, 1, 0.001f, 0, 0, false},
                {"turned over, shaded", 31.3f, 5.2f, 1, 0, 1, 0.002f, 0, 0, true},
                {"shaded, on the centres", 30, 4, 1, 0, 1, 0, 0, 0, true},
                {"shaded past the edges", 25.4f, 2.8f, 1.0003f, -0.0625f, 1.0625f, 0.0008f, 0, 0, true}};
    struct Pipe {
        const char* name;
        DWORD color, src, dst; // src 0: blending off
    } pipes[] = {{"over", 0xFFFFFFFF, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                 {"tinted additive", 0xC0FF8040, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                 {"blending off", 0xFFFFFFFF, 0, 0}};
    // A trapezoid: the top narrower than the bottom, as the flat part of a
    // turning page (two triangles of a list, never a rectangle).
    auto shape = [&](const Lie& l, DWORD color) {
        const float w = tw * l.scale * (l.u1 - l.u0), h = th * l.scale;
        auto at = [&](float a, float c) {
            const float u = l.u0 + (l.u1 - l.u0) * a;
            DWORD shade = color;
            if (l.gouraud) {
                const DWORD up = (DWORD)(255 * a), down = 255 - up, grey = 205 + (DWORD)(50 * a);
                shade = (c < 0.5f ? 0xFF000000u : up << 24) | up << 16 | down << 8 | grey;
            }
            return V(l.x - 0.5f + w * a, l.y - 0.5f + h * c, shade, u + l.du / tw, c + l.lean * a + l.dv / th);
        };
        const D3DTLVERTEX a = at(0.125f, 0), b = at(0.875f, 0), c = at(1, 1), d = at(0, 1);
        return std::vector<D3DTLVERTEX>{a, b, c, a, c, d};
    };
    OnEachTargetAndLanes(kW, kH, [&](const DDPIXELFORMAT& format, bool wideLanes) {
            IDirectDrawSurface* tex = MakeTexture32(tw, th, argb);
            for (const Lie& l : lies)
        for (const Pipe& pp : pipes) {
            const std::string difference = BilinearAgainstReference(
                *this, tex, pp.src, pp.dst, D3DVIEWPORT7{0, 0, kW, kH, 0, 1}, D3DPT_TRIANGLELIST, shape(l, pp.color), 29);
            if (!difference.empty())
                ADD_FAILURE() << (wideLanes ? "wide lanes, " : "SSE2 lanes, ") << format.dwRGBBitCount
                              << " bits, " << l.name << ", " << pp.name << ": " << difference;
        }
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
            tex->Release();
    });
}

namespace {

// A batch of quads for DrawQuadStrips.
struct QuadBatch {
    const char* name;
    std::vector<D3DTLVERTEX> vertices; // four per quad
};

void AddQuad(QuadBatch& b, const std::vector<D3DTLVERTEX>& quad)
{
    b.vertices.insert(b.vertices.end(), quad.begin(), quad.end());
}

// The batches a string's glyphs and other pictures make, from a texture of
// tw x th texels: glyphs at sub-pixel positions (on either side of half a
// pixel, and on it) changing colour every few glyphs; odd sizes down to one
// texel; glyphs across each edge of the viewport and the target and wholly
// outside them; quads drawn mirrored (right column or bottom row first) and
// with the texture mirrored; and quads that are not glyphs amid glyphs (turned,
// scaled, of no area, with a texture position that is not a number).
std::vector<QuadBatch> GlyphBatches(int tw, int th)
{
    const float fu = 1.0f / (float)tw, fv = 1.0f / (float)th;
    auto glyph = [&](float x, float y, int u, int v, int w, int h, DWORD color) {
        return D3DFixture::Quad(x, y, (float)w, (float)h, color, u * fu, v * fv, (u + w) * fu, (v + h) * fv);
    };
    const DWORD colors[] = {0xFFFFFFFF, 0xFFFAF0C8, 0x80FF8040, 0xFF000000, 0x20FFFFFF};
    const float fractions[] = {0, 1.0f / 256, 0.25f, 0.5f, 127.0f / 256, 129.0f / 256, 0.75f, 255.0f / 256};
    std::vector<QuadBatch> out;
    QuadBatch sub{"glyphs at sub-pixel positions, changing colour", {}};
    for (int i = 0; i < 16; i++)
        AddQuad(sub, glyph(2 + i * 9 + fractions[i % 8], 3 + fractions[(i * 3) % 8], (i * 5) % (tw - 7),
                           (i * 3) % (th - 9), 7, 9, colors[(i / 3) % 5]));
    out.push_back(sub);
    QuadBatch odd{"odd sizes", {}};
    const int sizes[][2] = {{1, 1}, {1, 9}, {3, 2}, {5, 7}, {13, 11}, {2, 1}, {9, 3}, {15, 13}, {17, 5}, {31, 4}};
    int x = 1;
    for (int i = 0; i < 10; i++) {
        const int w = std::min(sizes[i][0], tw), h = std::min(sizes[i][1], th);
        AddQuad(odd, glyph((float)x, (float)(2 + i), tw - w, th - h, w, h, colors[i % 5]));
        x += w + 1;
    }
    out.push_back(odd);
    QuadBatch edges{"glyphs across the edges", {}};
    const float spots[][2] = {{14, 8},  {112, 10}, {40, 2},   {60, 24}, {-4, 12}, {kW - 3, 15},
                              {30, -5}, {70, kH - 4}, {-20, -20}, {kW + 5, 3}, {115.5f, 5.5f}, {16.5f, 26.25f}};
    for (int i = 0; i < 12; i++)
        AddQuad(edges, glyph(spots[i][0], spots[i][1], i % 4, i % 3, 7, 9, colors[i % 5]));
    out.push_back(edges);
    QuadBatch mirrored{"mirrored", {}};
    AddQuad(mirrored, D3DFixture::Quad(30, 4, -9, 11, colors[0], 2 * fu, 1 * fv, 11 * fu, 12 * fv));
    AddQuad(mirrored, D3DFixture::Quad(40, 20, 9, -11, colors[1], 2 * fu, 1 * fv, 11 * fu, 12 * fv));
    AddQuad(mirrored, D3DFixture::Quad(60.25f, 18, -7, -9, colors[2], 2 * fu, 1 * fv, 9 * fu, 10 * fv));
    AddQuad(mirrored, D3DFixture::Quad(70, 5, 7, 9, colors[0], 9 * fu, 1 * fv, 2 * fu, 10 * fv));
    AddQuad(mirrored, D3DFixture::Quad(80, 5, 7, 9, colors[3], 2 * fu, 10 * fv, 9 * fu, 1 * fv));
    out.push_back(mirrored);
    QuadBatch mixed{"other quads amid glyphs", {}};
    AddQuad(mixed, glyph(3, 3, 0, 0, 7, 9, colors[0]));
    AddQuad(mixed, TurnedQuad(30, 15, 12, 10, 0.4f, colors[1]));
    AddQuad(mixed, glyph(50.5f, 4, 3, 2, 7, 9, colors[1]));
    AddQuad(mixed, D3DFixture::Quad(60, 3, 14, 18, colors[0], 0, 0, 7 * fu, 9 * fv)); // scaled twice
    AddQuad(mixed, D3DFixture::Quad(80, 3, 0, 9, colors[0], 0, 0, 7 * fu, 9 * fv));   // no area
    AddQuad(mixed, D3DFixture::Quad(90, 3, 7, 9, colors[2], NAN, 0, 7 * fu, 9 * fv));
    std::vector<D3DTLVERTEX> gouraud = glyph(100, 3, 1, 1, 7, 9, colors[0]);
    gouraud[3].color = colors[2];
    AddQuad(mixed, gouraud);
    AddQuad(mixed, glyph(120, 20, 4, 4, 7, 9, colors[2]));
    out.push_back(mixed);
    return out;
}

} // namespace

// A batch of quads (DrawQuadStrips, as a string's glyphs are drawn) gives the
// pixels of the same quads drawn one DrawPrimitive each, and those of the
// reference loop; the glyph-like quads take the axis-aligned path, as one by
// one. With every blend, point and linear sampling, a texture whose texel
// positions are exact in floats and one whose are not, onto both targets in
// both lane widths, clipped by a viewport and by the target.
TEST_F(D3DFixture, QuadBatchesMatchQuadsOneByOneAndTheReference)
{
    struct Tex {
        const char* name;
        int w, h;
    } textures[] = {{"64 x 32", 64, 32}, {"48 x 20", 48, 20}};
    struct Pipe {
        const char* name;
        DWORD src, dst; // src 0: blending off
    } pipes[] = {{"no blending", 0, 0},
                 {"over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                 {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                 {"one, one", D3DBLEND_ONE, D3DBLEND_ONE},
                 {"one, zero", D3DBLEND_ONE, D3DBLEND_ZERO},
                 {"zero, source alpha", D3DBLEND_ZERO, D3DBLEND_SRCALPHA}};
    const D3DVIEWPORT7 viewports[] = {{0, 0, kW, kH, 0, 1}, {17, 6, 101, 21, 0, 1}};
    enum How { kBatch, kOneByOne, kReference };
    auto draw = [&](IDirectDrawSurface* tex, const Pipe& pp, bool linear, const D3DVIEWPORT7& viewport,
                    const QuadBatch& batch, How how) {
        D3DStandInUseReferencePath(how == kReference);
        FillNoise(target, 23);
        D3DVIEWPORT7 vp = viewport;
        EXPECT_EQ(D3D_OK, dev->SetViewport(&vp));
        if (pp.src)
            Blending(pp.src, pp.dst);
        else
            EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
        EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        Linear(linear);
        EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex));
        std::vector<D3DTLVERTEX> v = batch.vertices;
        const DWORD quads = (DWORD)v.size() / 4;
        if (how == kBatch)
            EXPECT_EQ(D3D_OK, dev->DrawQuadStrips(D3DFVF_TLVERTEX, v.data(), quads));
        else
            for (DWORD i = 0; i < quads; i++)
                EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, &v[4 * i], 4, 0));
        D3DStandInUseReferencePath(false);
        return std::vector<uint8_t>(target->DebugPixels(), target->DebugPixels() + (size_t)target->DebugPitch() * kH);
    };
    OnEachTargetAndLanes(kW, kH, [&](const DDPIXELFORMAT& format, bool wideLanes) {
        const int bpp = format.dwRGBBitCount / 8;
        for (const Tex& tx : textures) {
            IDirectDrawSurface* tex = MakeTexture(tx.w, tx.h);
            Upload(tex, GroupedTexels(tx.w, tx.h, 77), tx.w);
            for (const QuadBatch& batch : GlyphBatches(tx.w, tx.h))
                for (const Pipe& pp : pipes)
                    for (const bool linear : {false, true})
                        for (const D3DVIEWPORT7& vp : viewports) {
                            const std::string what = std::string(wideLanes ? "wide lanes, " : "SSE2 lanes, ") +
                                                     std::to_string(bpp * 8) + " bits, " + tx.name + ", " +
                                                     batch.name + ", " + pp.name + (linear ? ", linear" : ", point") +
                                                     (vp.dwX ? ", viewport" : "");
                            const int fast0 = D3DStandInFastQuadCount(), point0 = D3DStandInPointForLinearCount();
                            const std::vector<uint8_t> batched = draw(tex, pp, linear, vp, batch, kBatch);
                            const int fast1 = D3DStandInFastQuadCount(), point1 = D3DStandInPointForLinearCount();
                            const std::vector<uint8_t> single = draw(tex, pp, linear, vp, batch, kOneByOne);
                            EXPECT_EQ(fast1 - fast0, D3DStandInFastQuadCount() - fast1) << what;
                            EXPECT_EQ(point1 - point0, D3DStandInPointForLinearCount() - point1) << what;
                            if (std::string(batch.name) != "other quads amid glyphs") {
                                EXPECT_EQ(fast1 - fast0, (int)batch.vertices.size() / 4) << what;
                            }
                            std::string difference = FirstDifference(batched, single, target->DebugPitch(), bpp);
                            EXPECT_TRUE(difference.empty()) << what << ", against one by one: " << difference;
                            difference = FirstDifference(batched, draw(tex, pp, linear, vp, batch, kReference),
                                                         target->DebugPitch(), bpp);
                            EXPECT_TRUE(difference.empty()) << what << ", against the reference: " << difference;
                        }
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
            tex->Release();
        }
    });
}
