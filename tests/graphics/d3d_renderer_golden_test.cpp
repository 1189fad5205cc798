// Direct3D renderer: reviewed golden pictures of every kind of draw, on 16- and
// 32-bit render targets (tests/data/d3d/renderer_<name>_<bits>.png).
#include "graphics/D3DInterface.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "support/D3DTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Lumo;
using LumoTest::D3DTestScene;
using LumoTest::ExpectGolden;

namespace {

// A picture made by a function of (x, y) giving 0xAARRGGBB.
template <typename F> std::unique_ptr<MemoryImage> Picture(LumoAppBase* app, int w, int h, F f)
{
    std::vector<uint32_t> bits((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[(size_t)y * w + x] = f(x, y);
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(bits.data(), w, h, true);
    return image;
}

// A 20 x 16 sprite: an opaque body with a bright left column and a red top row
// (to see mirroring and turning), a half-transparent border, transparent corners.
std::unique_ptr<MemoryImage> Sprite(LumoAppBase* app)
{
    return Picture(app, 20, 16, [](int x, int y) -> uint32_t {
        const bool corner = (x < 2 || x > 17) && (y < 2 || y > 13);
        if (corner)
            return 0x00000000;
        if (x == 0 || x == 19 || y == 0 || y == 15)
            return 0x80FFFF00;
        if (y == 1)
            return 0xFFFF0000;
        if (x == 1)
            return 0xFFFFFFFF;
        return 0xFF000000u | (uint32_t)(x * 12) << 8 | (uint32_t)(40 + y * 12);
    });
}

// A background that shows blending: four quarters of different colours.
void Background(D3DInterface* d3d)
{
    d3d->FillRect(Rect(0, 0, 32, 32), Color(60, 20, 20), 0);
    d3d->FillRect(Rect(32, 0, 32, 32), Color(20, 60, 20), 0);
    d3d->FillRect(Rect(0, 32, 32, 32), Color(20, 20, 60), 0);
    d3d->FillRect(Rect(32, 32, 32, 32), Color(90, 90, 90), 0);
}

class D3DGolden : public testing::TestWithParam<int> {
protected:
    std::string Name(const char* scene) { return "renderer_" + std::string(scene) + "_" + std::to_string(GetParam()); }
};

TEST_P(D3DGolden, PlainAndTintedBlits)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto sprite = Sprite(&scene.app);
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    d3d->Blt(sprite.get(), 2, 3, Rect(0, 0, 20, 16), Color::White, 0, false);
    d3d->Blt(sprite.get(), 40, 6, Rect(4, 4, 12, 8), Color::White, 0, false); // part of the source
    d3d->Blt(sprite.get(), 22, 28, Rect(0, 0, 20, 16), Color(255, 128, 64, 200), 0, false);
    d3d->Blt(sprite.get(), 2, 44, Rect(0, 0, 20, 16), Color(255, 255, 255, 96), 0, false);
    d3d->Flush();
    ExpectGolden(scene.target(), Name("plain_tinted"));
}

TEST_P(D3DGolden, AdditiveBlits)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto sprite = Sprite(&scene.app);
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    d3d->Blt(sprite.get(), 10, 10, Rect(0, 0, 20, 16), Color::White, 1, false);
    d3d->Blt(sprite.get(), 18, 16, Rect(0, 0, 20, 16), Color::White, 1, false); // overlaps: saturates
    d3d->Blt(sprite.get(), 30, 40, Rect(0, 0, 20, 16), Color(128, 255, 128, 128), 2, false); // any mode but 0 adds
    d3d->Flush();
    ExpectGolden(scene.target(), Name("additive"));
}

TEST_P(D3DGolden, MirroredAndStretchedBlits)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto sprite = Sprite(&scene.app);
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    d3d->BltMirror(sprite.get(), 2, 2, Rect(0, 0, 20, 16), Color::White, 0);
    // Smooth stretch to 40 x 24, cut by the clip at the right.
    d3d->StretchBlt(sprite.get(), Rect(24, 2, 40, 24), Rect(0, 0, 20, 16), Rect(0, 0, 56, 64), Color::White, 0,
                    false, false);
    // Fast (point) stretch to 30 x 20, mirrored.
    d3d->StretchBlt(sprite.get(), Rect(4, 36, 30, 20), Rect(0, 0, 20, 16), Rect(0, 0, 64, 64), Color::White, 0, true,
                    true);
    d3d->Flush();
    ExpectGolden(scene.target(), Name("mirror_stretch"));
}

TEST_P(D3DGolden, RotatedAndTransformedBlits)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto sprite = Sprite(&scene.app);
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    d3d->BltRotated(sprite.get(), 6, 6, Rect(0, 0, 64, 64), Color::White, 0, 10, 8, Rect(0, 0, 20, 16),
                    0.5235987755982988);
    // Turned a quarter about its centre and clipped on the left and top.
    d3d->BltRotated(sprite.get(), 40, -4, Rect(34, 0, 30, 30), Color::White, 0, 10, 8, Rect(0, 0, 20, 16),
                    1.5707963267948966);
    // Centred transform: scaled up and turned, additive and tinted, clipped below.
    Matrix3 m;
    m.Scale(1.5f, 1.5f);
    m.RotateRad(-0.4f);
    const Rect clip(0, 0, 64, 58);
    d3d->BltTransformed(sprite.get(), &clip, Color(255, 200, 120, 255), 1, Rect(0, 0, 20, 16), m, true, 32, 50, true);
    d3d->Flush();
    ExpectGolden(scene.target(), Name("rotate_transform"));
}

TEST_P(D3DGolden, TiledTexturedTriangles)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    // 100 x 90 in fixed 64 x 64 tiles: four tiles, the triangles cross every seam.
    auto texture = Picture(&scene.app, 100, 90, [](int x, int y) -> uint32_t {
        const bool check = ((x / 10) + (y / 10)) % 2 == 0;
        return 0xFF000000u | (uint32_t)(check ? 230 : 30) << 16 | (uint32_t)(x * 2) << 8 | (uint32_t)(y * 2);
    });
    texture->mTextureFlags = 2;
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    const TriVertex tris[2][3] = {
        {{4, 4, 0, 0, 0}, {60, 10, 1, 0, 0}, {8, 58, 0, 1, 0}},
        {{60, 10, 1, 0, 0}, {56, 60, 1, 1, 0x80FFFFFF}, {8, 58, 0, 1, 0}},
    };
    d3d->DrawTrianglesTex(tris, 2, Color::White, 0, texture.get(), 0, 0, true);
    ASSERT_EQ(2, texture->mTextureData->mColumns);
    ASSERT_EQ(2, texture->mTextureData->mRows);
    d3d->Flush();
    ExpectGolden(scene.target(), Name("tiled_triangles"));
}

TEST_P(D3DGolden, LinesAndFills)
{
    D3DTestScene scene(GetParam());
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    D3DInterface* d3d = scene.d3d();
    Background(d3d);
    d3d->FillRect(Rect(4, 4, 20, 10), Color(255, 255, 255, 128), 0);
    d3d->FillRect(Rect(14, 8, 20, 10), Color(0, 0, 255, 200), 1);
    d3d->DrawLine(Color(255, 255, 0), 0, 10, 24, 50, 24);
    d3d->DrawLine(Color(0, 255, 255), 0, 2, 30, 40, 60);
    d3d->DrawLine(Color(255, 0, 255, 160), 1, 60, 2, 40, 40);
    const int32_t star[] = {44, 30, 62, 46, 50, 62, 36, 52};
    const Rect clip(0, 0, 58, 64);
    d3d->FillPoly(Color(255, 160, 0, 220), star, 4, &clip, 0, 0, 0);
    d3d->Flush();
    ExpectGolden(scene.target(), Name("lines_fills"));
}

INSTANTIATE_TEST_SUITE_P(Depths, D3DGolden, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

} // namespace
