// Drawing on the screen image with 3D on goes through the Direct3D renderer: each
// kind of Graphics draw reaches the device and lands on the draw surface.
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/D3DTestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Lumo;
using LumoTest::D3DTestScene;

namespace {

// Runs each kind of draw on a new scene and demands three things: the device received a primitive,
// the named pixel is no longer black, and a scene is open. The count shows that the draw went
// through the device and the pixel that it landed in the right place.
TEST(D3DRouting, EveryKindOfDrawOnTheScreenImageGoesThroughTheRenderer)
{
    struct Case {
        const char* what;
        std::function<void(Graphics&, MemoryImage*)> draw;
        int x, y; // a pixel the draw covers
    };
    // The pixels are chosen to be telling. The line is checked at its last pixel. The stretched
    // picture is checked at (30, 20), which a 12 x 12 sprite placed at (2, 2) would not reach
    // without stretching.
    const Case cases[] = {
        {"FillRect", [](Graphics& g, MemoryImage*) { g.FillRect(10, 10, 8, 8); }, 12, 12},
        {"DrawLine", [](Graphics& g, MemoryImage*) { g.DrawLine(5, 20, 30, 20); }, 30, 20},
        {"DrawImage", [](Graphics& g, MemoryImage* s) { g.DrawImage(s, 4, 4); }, 6, 6},
        {"DrawImageF", [](Graphics& g, MemoryImage* s) { g.DrawImageF(s, 4.5f, 4.25f); }, 8, 8},
        {"DrawImageMirror", [](Graphics& g, MemoryImage* s) { g.DrawImageMirror(s, 20, 4); }, 22, 6},
        {"DrawImageStretched", [](Graphics& g, MemoryImage* s) { g.DrawImageStretched(s, 2, 2, 40, 30); }, 30, 20},
        {"DrawImageRotated", [](Graphics& g, MemoryImage* s) { g.DrawImageRotated(s, 20, 20, 0.7); }, 26, 26},
        {"DrawImageMatrix",
         [](Graphics& g, MemoryImage* s) {
             Matrix3 m;
             m.Scale(2, 2);
             g.DrawImageMatrix(s, m, Rect(0, 0, 12, 12), 32, 32);
         },
         32, 32},
        {"DrawTriangleTex",
         [](Graphics& g, MemoryImage* s) {
             g.DrawTriangleTex(s, TriVertex{0, 0, 0, 0, 0}, TriVertex{40, 0, 1, 0, 0}, TriVertex{0, 40, 0, 1, 0});
         },
         5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the call counts back, so that a primitive counted below belongs to this case and
        // not to an earlier one.
        D3DStandInReset();
        D3DTestScene scene(32);
        ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
        DDImage* screen = scene.display->GetScreenImage();
        ASSERT_TRUE(screen->Is3DTarget());
        auto sprite = std::make_unique<MemoryImage>(&scene.app);
        sprite->SetBits(std::vector<uint32_t>(12 * 12, 0xFF20C040).data(), 12, 12, true);
        Graphics g(screen);
        g.SetColor(Color(255, 255, 255));
        c.draw(g, sprite.get());
        EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), 0);
        EXPECT_NE(0xFF000000u, scene.Pixel(c.x, c.y));
        EXPECT_TRUE(scene.d3d()->mSceneBegun);
    }
}

// Opaque pictures keep their colour on a 32-bit screen: a grey ramp comes back
// exact (a 16-bit texture would give 64 green and 32 red and blue levels).
TEST(D3DRouting, AnOpaqueGreyRampOnA32BitScreenComesBackExact)
{
    D3DTestScene scene(32, 256, 8);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    std::vector<uint32_t> ramp(256 * 8);
    // Each row runs through all 256 grey levels, one per column; column 100 holds 0xFF646464. A
    // loss of even the lowest bit in any channel therefore shows.
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = 0xFF000000u | (uint32_t)(i % 256) * 0x010101u;
    MemoryImage picture(&scene.app);
    picture.SetBits(ramp.data(), 256, 8, true);
    Graphics g(scene.display->GetScreenImage());
    g.DrawImage(&picture, 0, 0);
    scene.d3d()->Flush();
    // Mismatches are counted instead of reported one by one, so a failure gives a single message
    // with one sample value.
    int differing = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 256; x++)
            differing += scene.Pixel(x, y) != ramp[(size_t)y * 256 + x];
    EXPECT_EQ(0, differing) << "x = 100 reads " << std::hex << scene.Pixel(100, 0);
}

TEST(D3DRouting, PolygonsFillOnlyOnTheRenderTarget)
{
    D3DTestScene scene(16);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    const Point square[] = {Point(10, 10), Point(30, 10), Point(30, 30), Point(10, 30)};
    DDImage* screen = scene.display->GetScreenImage();
    // The offset of 2 moves the square to start at x = 12, and the clip ends it before x = 20. On
    // this 16-bit screen red keeps 5 bits, so 255 reads back as 0xF8.
    EXPECT_TRUE(screen->PolyFill(square, 4, Rect(0, 0, 20, 64), Color(255, 0, 0), 0, 2, 0, 0));
    EXPECT_EQ(0xFFF80000u, scene.Pixel(15, 15));
    EXPECT_EQ(0xFF000000u, scene.Pixel(20, 15)); // clipped
    EXPECT_EQ(0xFF000000u, scene.Pixel(11, 15)); // moved by tx = 2

    // An image that is not the render target refuses the polygon by returning false.
    DDImage other(scene.display);
    other.Create(8, 8);
    EXPECT_FALSE(other.PolyFill(square, 4, Rect(0, 0, 8, 8), Color(255, 0, 0), 0, 0, 0, 0));
}

} // namespace
