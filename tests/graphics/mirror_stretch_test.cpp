// A picture mirrored and scaled vertically through a whole-pixel transform: Graphics
// hands the back end the right edge and a negative width with the mirror flag, and
// both the Direct3D path and the surface path draw it mirrored and stretched.
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/Transform.h"
#include "support/D3DTestScene.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace Lumo;

namespace {

// Red runs 0x28, 0x64, 0xA0, 0xDC from left to right, two rows.
const uint32_t kReds[4] = {0x28, 0x64, 0xA0, 0xDC};

std::vector<uint32_t> RedRamp()
{
    std::vector<uint32_t> px;
    for (int y = 0; y < 2; y++)
        for (uint32_t r : kReds)
            px.push_back(0xFF000000u | r << 16 | 0x10);
    return px;
}

// Draws the ramp with scale (-1, sy) centred at (12, 4) and checks the columns
// 10..13 of rows top..top+rows-1 read the reds right to left.
void ExpectMirrored(Image* dest, Image* ramp, float sy, int top, int rows,
                    const std::function<uint32_t(int, int)>& pixel, const std::function<void()>& flush)
{
    Transform t;
    t.Scale(-1, sy);
    Graphics g(dest);
    g.DrawImageTransform(ramp, t, 12, 4);
    flush();
    for (int y = top; y < top + rows; y++)
        for (int i = 0; i < 4; i++) {
            const int red = (int)(pixel(10 + i, y) >> 16 & 0xFF);
            EXPECT_LE(std::abs(red - (int)kReds[3 - i]), 4) << "scale y " << sy << ", pixel (" << 10 + i << ", " << y
                                                            << ") reads red " << red;
        }
    EXPECT_EQ(pixel(9, top) & 0xFFFFFF, 0u) << "scale y " << sy;
    EXPECT_EQ(pixel(14, top) & 0xFFFFFF, 0u) << "scale y " << sy;
}

TEST(MirrorStretch, AMirrorScaledVerticallyIsMirroredThroughDirect3D)
{
    for (float sy : {1.0f, 2.0f, 0.5f}) {
        LumoTest::D3DTestScene scene(32, 16, 8);
        ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
        MemoryImage ramp(&scene.app);
        ramp.SetBits(RedRamp().data(), 4, 2, true);
        // sy 1 is the plain mirror (rows 3-4); 2 stretches to rows 2-5; 0.5 to row 3.
        const int top = sy == 2.0f ? 2 : 3;
        const int rows = sy == 2.0f ? 4 : (sy == 1.0f ? 2 : 1);
        ExpectMirrored(
            scene.display->GetScreenImage(), &ramp, sy, top, rows,
            [&](int x, int y) { return scene.Pixel(x, y); }, [&] { scene.d3d()->Flush(); });
    }
}

TEST(MirrorStretch, AMirrorScaledVerticallyIsMirroredOnASurface)
{
    for (float sy : {2.0f, 0.5f}) {
        LumoTest::SurfaceTest t(LumoTest::SurfaceFormat::XRGB8888, 16, 8);
        auto ramp = t.Source(RedRamp(), 4);
        ExpectMirrored(
            &t.image, ramp.get(), sy, sy == 2.0f ? 2 : 3, sy == 2.0f ? 4 : 1,
            [&](int x, int y) { return t.Px(x, y); }, [] {});
    }
}

} // namespace
