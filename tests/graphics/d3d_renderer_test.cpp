// Direct3D renderer on the stand-in: start-up from the device caps, scene states,
// exact placement, tiles, batching, clipping and what a failing call does.
#include "graphics/D3DInterface.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "platform/system/registry.h"
#include "support/D3DTestScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;
using LumoTest::D3DTestScene;

namespace {

// Builds a picture whose texels tell where they came from: red is x + 1, green is y + 1 and blue
// is fixed at 0x40. Texel (0, 0) is 0xFF010140 and texel (2, 1) is 0xFF030240, so a shift by one
// pixel changes the colour, and no texel equals the black background. This holds for sides up to
// 255; from 256 on, a coordinate would spill into the next channel.
std::unique_ptr<MemoryImage> Numbered(LumoAppBase* app, int w, int h, int flags = 8)
{
    std::vector<uint32_t> bits((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[(size_t)y * w + x] = 0xFF000000u | (uint32_t)(x + 1) << 16 | (uint32_t)(y + 1) << 8 | 0x40;
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(bits.data(), w, h, true);
    image->mTextureFlags = flags;
    return image;
}

// Each row describes a device and the limits that start-up must derive from it. In the first row
// the reported width and height of 2048 are capped at 1024, and an aspect ratio of 0 becomes
// 65536. In the second, a minimum width of 0 becomes 1 while 512 x 256 and aspect 2 pass through.
// Offering 8-bit palette textures adds 8 to the format bits, 7 becoming 15.
TEST(D3DRenderer, InitTakesTextureLimitsFromTheDevice)
{
    struct Case {
        DWORD minW, maxW, maxH, aspect;
        bool pal;
        int eMinW, eMaxW, eMaxH, eAspect, eFormats;
    } cases[] = {
        {1, 2048, 2048, 0, false, 1, 1024, 1024, 65536, 7},
        {0, 512, 256, 2, false, 1, 512, 256, 2, 7},
        {4, 0, 0, 0, true, 64, 64, 64, 1, 15}, // no limits reported: 64 x 64, aspect 1
    };
    for (const Case& c : cases) {
        // The reset and the new device description must come before the scene is built, because
        // building the scene is what starts the renderer. The limits are globals, so each pass
        // also has to overwrite what the pass before it left there.
        D3DStandInReset();
        D3DStandInDevice device;
        device.minTextureWidth = c.minW;
        device.maxTextureWidth = c.maxW;
        device.maxTextureHeight = c.maxH;
        device.maxTextureAspectRatio = c.aspect;
        device.offerPalette8 = c.pal;
        D3DStandInSetDevice(device);
        D3DTestScene scene(16);
        ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
        EXPECT_EQ(c.eMinW, gMinTextureWidth) << c.maxW;
        EXPECT_EQ(c.eMaxW, gMaxTextureWidth) << c.maxW;
        EXPECT_EQ(c.eMaxH, gMaxTextureHeight) << c.maxW;
        EXPECT_EQ(c.eAspect, gMaxTextureAspectRatio) << c.maxW;
        EXPECT_EQ(c.eFormats, gTextureFormats) << c.maxW;
        // Init clears the target to black.
        EXPECT_EQ(0xFF000000u, scene.Pixel(10, 10));
    }
}

// Makes one start-up call fail at a time and expects the scene to report 7 along with a message
// naming the error. The message is compared whole, so a change to its wording or punctuation in
// the renderer shows up here.
TEST(D3DRenderer, StartFailuresGiveResultSevenWithTheCallText)
{
    struct Case {
        const char* method;
        const char* text;
    } cases[] = {
        {"CreateDevice", "3D init error: CreateDevice IID_IDirect3DHALDevice: DDERR_SURFACELOST"},
        {"GetCaps", "3D init error: : DDERR_SURFACELOST"},
    };
    for (const Case& c : cases) {
        D3DStandInReset();
        D3DStandInFail(c.method, DDERR_SURFACELOST, 1, 1);
        D3DTestScene scene(32);
        EXPECT_EQ(7, scene.result) << c.method;
        EXPECT_EQ(c.text, scene.display->mErrorText);
    }
}

// Follows the device state through two scenes in one long sequence. The steps depend on each
// other: each call count is measured against the blend or filter the step before left on the
// device, so moving or removing a step changes what later ones should expect.
TEST(D3DRenderer, SceneStatesBlendModesAndTheFilterCache)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    D3DInterface* d3d = scene.d3d();
    IDirect3DDevice7* device = d3d->mD3DDevice;
    EXPECT_FALSE(d3d->mSceneBegun);
    // Nothing has begun a scene yet; the first draw does that and sends the basic states with it.
    // The states checked below are therefore only meaningful after this call.
    d3d->FillRect(Rect(0, 0, 2, 2), Color::White, 0);
    ASSERT_TRUE(d3d->mSceneBegun);
    EXPECT_TRUE(device->DebugInScene());
    EXPECT_EQ((DWORD)TRUE, device->DebugRenderState(D3DRENDERSTATE_ALPHABLENDENABLE));
    EXPECT_EQ((DWORD)D3DTOP_MODULATE, device->DebugStageState(D3DTSS_ALPHAOP));
    EXPECT_EQ((DWORD)D3DCULL_NONE, device->DebugRenderState(D3DRENDERSTATE_CULLMODE));
    EXPECT_EQ((DWORD)D3DTADDRESS_CLAMP, device->DebugStageState(D3DTSS_ADDRESSU));

    // Pairs a draw mode with the destination blend it must give. Only mode 0 uses the inverse
    // source alpha; 1, 2 and even -1 end up with D3DBLEND_ONE. The source blend is the source
    // alpha in all four.
    const int modes[][2] = {{0, D3DBLEND_INVSRCALPHA}, {1, D3DBLEND_ONE}, {2, D3DBLEND_ONE}, {-1, D3DBLEND_ONE}};
    for (const auto& m : modes) {
        d3d->SetDrawMode(m[0]);
        EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, device->DebugRenderState(D3DRENDERSTATE_SRCBLEND));
        EXPECT_EQ((DWORD)m[1], device->DebugRenderState(D3DRENDERSTATE_DESTBLEND)) << m[0];
    }
    // The blend goes to the device only when it changes within the scene; a
    // set that failed is tried again.
    const int states = D3DStandInCallCount("SetRenderState");
    // The loop ended with mode -1, which left D3DBLEND_ONE on the device. Mode 1 needs the same
    // blend, so no call may go out although the mode number differs.
    d3d->SetDrawMode(1);
    EXPECT_EQ(states, D3DStandInCallCount("SetRenderState"));
    // A real change costs two calls, one for the source blend and one for the destination blend.
    d3d->SetDrawMode(0);
    EXPECT_EQ(states + 2, D3DStandInCallCount("SetRenderState"));
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, device->DebugRenderState(D3DRENDERSTATE_DESTBLEND));
    // Lets the first of the two blend calls through and fails the second, which sets the
    // destination. The device then still holds mode 0's destination blend after mode 1 was asked
    // for.
    D3DStandInFail("SetRenderState", DDERR_GENERIC, D3DStandInCallCount("SetRenderState") + 2, 1);
    d3d->SetDrawMode(1);
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, device->DebugRenderState(D3DRENDERSTATE_DESTBLEND));
    // The same mode again has to reach the device. If the failed attempt had been remembered as
    // done, this call would be skipped and the old blend would stay.
    d3d->SetDrawMode(1);
    EXPECT_EQ((DWORD)D3DBLEND_ONE, device->DebugRenderState(D3DRENDERSTATE_DESTBLEND));
    // A new scene starts from the blend it sets (mode 0's) and keeps no cache.
    d3d->Flush();
    // The scene before ended on D3DBLEND_ONE, and this fill wants it too. A cache carried over the
    // Flush would skip the call, while the new scene's opening states had already put the inverse
    // source alpha back.
    d3d->FillRect(Rect(0, 0, 2, 2), Color::White, 1);
    EXPECT_EQ((DWORD)D3DBLEND_ONE, device->DebugRenderState(D3DRENDERSTATE_DESTBLEND));
    d3d->SetDrawMode(0);
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, device->DebugRenderState(D3DRENDERSTATE_DESTBLEND));

    // The filter goes to the device only when it changes.
    const int before = D3DStandInCallCount("SetTextureStageState");
    // The filter is already off at this point, so asking for it off sends nothing. Switching it on
    // below takes three stage state calls, and asking for it a second time adds none.
    d3d->SetLinearFilter(false);
    EXPECT_EQ(before, D3DStandInCallCount("SetTextureStageState"));
    d3d->SetLinearFilter(true);
    EXPECT_EQ(before + 3, D3DStandInCallCount("SetTextureStageState"));
    EXPECT_EQ((DWORD)D3DTFG_LINEAR, device->DebugStageState(D3DTSS_MAGFILTER));
    d3d->SetLinearFilter(true);
    EXPECT_EQ(before + 3, D3DStandInCallCount("SetTextureStageState"));

    // Flush has to close the scene on both sides: the renderer's own flag and the device's must
    // agree, or the next draw would not begin a new one.
    d3d->Flush();
    EXPECT_FALSE(d3d->mSceneBegun);
    EXPECT_FALSE(device->DebugInScene());
}

// Pins down which pixels each kind of draw owns. Pictures and rectangles cover their left and top
// edges but not the right and bottom ones, while a line includes both of its ends.
TEST(D3DRenderer, QuadsCoverExactlyTheirPixelsAndLinesTheirEndPixel)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = Numbered(&scene.app, 3, 3);
    D3DInterface* d3d = scene.d3d();
    d3d->Blt(image.get(), 5, 5, Rect(0, 0, 3, 3), Color::White, 0, false);
    // Looks at a 5 x 5 block around the 3 x 3 picture, so the ring of one pixel outside it is
    // checked too. Pixel (5, 5) must hold texel (0, 0), hence the - 4: 5 - 4 = 1 is the red and
    // green of the first texel. Any offset or filtering would break the exact match.
    for (int y = 4; y <= 8; y++)
        for (int x = 4; x <= 8; x++) {
            const bool in = x >= 5 && x <= 7 && y >= 5 && y <= 7;
            const uint32_t want = in ? 0xFF000000u | (uint32_t)(x - 4) << 16 | (uint32_t)(y - 4) << 8 | 0x40 : 0xFF000000u;
            EXPECT_EQ(want, scene.Pixel(x, y)) << x << "," << y;
        }
    // From x = 10 to x = 20 inclusive makes 11 white pixels; the neighbours at 9 and 21 must stay
    // black.
    d3d->DrawLine(Color(255, 255, 255), 0, 10, 20, 20, 20);
    EXPECT_EQ(0xFF000000u, scene.Pixel(9, 20));
    for (int x = 10; x <= 20; x++)
        EXPECT_EQ(0xFFFFFFFFu, scene.Pixel(x, 20)) << x;
    EXPECT_EQ(0xFF000000u, scene.Pixel(21, 20));
    // A width of 4 and a height of 2 from (30, 30) give columns 30 to 33 and rows 30 to 31. The
    // last two checks sit one pixel past the right and the bottom edge.
    d3d->FillRect(Rect(30, 30, 4, 2), Color(0, 255, 0), 0);
    EXPECT_EQ(0xFF00FF00u, scene.Pixel(30, 30));
    EXPECT_EQ(0xFF00FF00u, scene.Pixel(33, 31));
    EXPECT_EQ(0xFF000000u, scene.Pixel(34, 31));
    EXPECT_EQ(0xFF000000u, scene.Pixel(33, 32));
}

// A texture no scene has drawn from for a while goes, when its picture keeps
// its pixels; the next draw makes it again and draws the same.
TEST(D3DRenderer, TexturesUndrawnForAWhileGoAndComeBackWhenDrawn)
{
    // Three equal pictures play different parts: one is drawn in every scene, one stops being
    // drawn, and one also stops but has no pixels left outside its texture.
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    D3DInterface* d3d = scene.d3d();
    auto kept = Numbered(&scene.app, 3, 3);
    auto idle = Numbered(&scene.app, 3, 3);
    auto only = Numbered(&scene.app, 3, 3); // its texture becomes its only copy
    // With this flag set the picture's own pixels are gone after its first draw, as the check on
    // mBits below confirms. Its texture must then never be released for being idle, since nothing
    // could fill it again.
    only->mPurgeBits = true;
    // One call is one scene, because the Flush at its end closes it. Idleness is counted in
    // scenes, so the number of calls is what ages the textures.
    auto drawScene = [&](bool all) {
        d3d->Blt(kept.get(), 0, 0, Rect(0, 0, 3, 3), Color::White, 0, false);
        if (all) {
            d3d->Blt(idle.get(), 5, 5, Rect(0, 0, 3, 3), Color::White, 0, false);
            d3d->Blt(only.get(), 10, 10, Rect(0, 0, 3, 3), Color::White, 0, false);
        }
        d3d->Flush();
    };
    drawScene(true);
    ASSERT_TRUE(idle->mTextureData && only->mTextureData);
    ASSERT_EQ(only->mBits, nullptr);
    const uint32_t drawn = scene.Pixel(6, 6);
    // Ten scenes that draw only the first picture bring the other two exactly to the limit of 10
    // passed below, which is already enough for a texture to go.
    for (int i = 0; i < 10; i++)
        drawScene(false);
    d3d->ReleaseIdleTextures(10);
    EXPECT_NE(kept->mTextureData, nullptr);
    EXPECT_EQ(idle->mTextureData, nullptr);
    // The renderer's record of textured pictures must lose the entry together with the texture;
    // the picture itself keeps its pixels and can be drawn again.
    EXPECT_EQ(d3d->mTexturedImages.count(idle.get()), 0u);
    EXPECT_NE(only->mTextureData, nullptr);
    EXPECT_NE(idle->mBits, nullptr);

    // The renderer looks for them by itself as the scenes go by.
    d3d->FillRect(Rect(5, 5, 3, 3), Color(0, 0, 0), 0);
    d3d->Flush();
    // The fill above blacked out the picture's place, so the colour found at (6, 6) can only come
    // from this draw and its newly made texture, not from what was left on the surface.
    drawScene(true);
    EXPECT_EQ(scene.Pixel(6, 6), drawn);
    // No release is asked for here. Within 400 scenes the renderer's own check must have come
    // round and found the texture idle, while the one drawn in each scene survives.
    for (int i = 0; i < 400; i++)
        drawScene(false);
    EXPECT_NE(kept->mTextureData, nullptr);
    EXPECT_EQ(idle->mTextureData, nullptr);
}

// A picture larger than its tiles is drawn as one primitive per tile touched, and the joins must
// not show. The primitive count proves the split, and the comparison of every pixel proves that no
// column or row is lost, doubled or blended at a seam.
TEST(D3DRenderer, TiledPicturesDrawPieceByPieceAcrossTheSeams)
{
    D3DTestScene scene(32, 128, 128);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = Numbered(&scene.app, 100, 90, 2 | 8); // 64 x 64 tiles, 32 bits
    D3DInterface* d3d = scene.d3d();
    D3DStandInRecordPrimitives(true);
    // Tiles of 64 split a width of 100 into 64 + 36 and a height of 90 into 64 + 26, so two
    // columns by two rows give 4 primitives.
    d3d->Blt(image.get(), 3, 2, Rect(0, 0, 100, 90), Color::White, 0, false);
    EXPECT_EQ(4u, D3DStandInPrimitives().size());
    // A source part inside one row of tiles crossing a column seam: two pieces.
    d3d->Blt(image.get(), 110, 100, Rect(60, 10, 8, 8), Color::White, 0, false);
    // The source columns 60 to 67 cross the seam at 64, while the rows 10 to 17 stay in the first
    // row of tiles. That adds 2 primitives to the 4 recorded before.
    EXPECT_EQ(6u, D3DStandInPrimitives().size());
    for (int y = 0; y < 90; y++)
        for (int x = 0; x < 100; x++)
            ASSERT_EQ(image->GetBits()[(size_t)y * 100 + x], scene.Pixel(x + 3, y + 2)) << x << "," << y;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(image->GetBits()[(size_t)(y + 10) * 100 + x + 60], scene.Pixel(x + 110, y + 100));
}

// One call with many triangles on a single texture is split into batches of at most 100 triangles.
// Here 150 triangles become one batch of 300 vertices and one of 150, drawn as a triangle list.
TEST(D3DRenderer, TrianglesOnOneTileGoInBatchesOfAHundred)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto white = std::make_unique<MemoryImage>(&scene.app);
    white->SetBits(std::vector<uint32_t>(16 * 16, 0xFFFFFFFF).data(), 16, 16, true);
    std::vector<TriVertex> tris;
    for (int i = 0; i < 150; i++) {
        // Lays the triangles out in 5 rows of 30, each in a cell of 2 x 2 pixels, so that none
        // covers another and the pixel checked at the end belongs to the first one.
        const float x = (float)(i % 30) * 2, y = (float)(i / 30) * 2;
        tris.push_back({x, y, 0, 0, 0});
        tris.push_back({x + 2, y, 1, 0, 0});
        tris.push_back({x, y + 2, 0, 1, 0xFF0000FF}); // blue corner; others take the draw colour
    }
    D3DStandInRecordPrimitives(true);
    // The vector holds 450 vertices in a row; the cast views them as 150 groups of three, which is
    // only right because exactly three are added per triangle above.
    scene.d3d()->DrawTrianglesTex(reinterpret_cast<const TriVertex(*)[3]>(tris.data()), 150, Color(255, 0, 0), 0,
                                  white.get(), 0, 0, false);
    const auto prims = D3DStandInPrimitives();
    ASSERT_EQ(2u, prims.size());
    EXPECT_EQ(D3DPT_TRIANGLELIST, prims[0].type);
    EXPECT_EQ(300u, prims[0].vertexCount);
    EXPECT_EQ(150u, prims[1].vertexCount);
    EXPECT_EQ(0xFFFF0000u, scene.Pixel(0, 0)); // draw colour at the corner with colour 0
}

// The scene's first 100 x 100 pixels, row by row.
std::vector<uint32_t> ScenePixels(D3DTestScene& scene)
{
    // The result is row-major with 100 pixels to a row, so callers find pixel (x, y) at y * 100 +
    // x. The drawing in the tests below is confined to this same area.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            pixels.push_back(scene.Pixel(x, y));
    return pixels;
}

// Textured triangles given a clip rectangle draw only inside it, the same
// pixels there as without it, on one texture tile and across several.
TEST(D3DRenderer, TexturedTrianglesStayInsideTheClip)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    for (const int size : {16, 100}) {
        SCOPED_TRACE(size);
        auto image = Numbered(&scene.app, size, size);
        // The two triangles share the edge from (90, 10) to (8, 70) and form a four-sided shape.
        // None of its sides is parallel to an axis, so a cut by the clip falls between vertices
        // and has to interpolate the texture position.
        const TriVertex tris[2][3] = {{{3, 2, 0, 0, 0}, {90, 10, 1, 0, 0}, {8, 70, 0, 1, 0}},
                                      {{90, 10, 1, 0, 0}, {95, 80, 1, 1, 0}, {8, 70, 0, 1, 0}}};
        D3DInterface* d3d = scene.d3d();
        auto screen = [&] { return ScenePixels(scene); };
        // Both draws start from black. The picture's texels all have some blue in them, so
        // afterwards a black pixel means that nothing was drawn there.
        d3d->FillRect(Rect(0, 0, 100, 100), Color(0, 0, 0), 0);
        d3d->DrawTrianglesTex(tris, 2, Color::White, 0, image.get(), 0, 0, true);
        const std::vector<uint32_t> whole = screen();
        // The rectangle is given as position and size: columns 20 to 59 and rows 15 to 44, which
        // is 1200 pixels.
        const Rect clip(20, 15, 40, 30);
        d3d->FillRect(Rect(0, 0, 100, 100), Color(0, 0, 0), 0);
        d3d->DrawTrianglesTex(tris, 2, Color::White, 0, image.get(), 0, 0, true, &clip);
        const std::vector<uint32_t> cut = screen();
        int inside = 0;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 100; x++) {
                const size_t i = (size_t)y * 100 + x;
                if (x >= 20 && x < 60 && y >= 15 && y < 45) {
                    // Exact equality is asked for: cutting the triangles must not move the texture
                    // by even one texel compared with the uncut draw.
                    ASSERT_EQ(whole[i], cut[i]) << x << "," << y;
                    inside += whole[i] != 0xFF000000u;
                } else {
                    ASSERT_EQ(0xFF000000u, cut[i]) << x << "," << y;
                }
            }
        // Without this the test could pass with nothing drawn at all, since two black areas are
        // equal too. More than 1000 of the 1200 pixels in the clip must show the picture.
        EXPECT_GT(inside, 1000);
    }
}

// Pictures drawn turned, stretched or at a fraction of a pixel with a clip
// rectangle draw only inside it, the same pixels there as without it: a part
// of the screen drawn again equals the whole drawn again.
TEST(D3DRenderer, ClippedPicturesDrawInsideTheClipWhatTheWholeDraws)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = Numbered(&scene.app, 40, 30);
    D3DInterface* d3d = scene.d3d();
    const Rect all(0, 0, 100, 100);
    // Each entry takes only the clip, so the same draw can be made once with the whole area and
    // again with a smaller rectangle. Everything else about the two draws is identical.
    const struct {
        const char* name;
        std::function<void(const Rect& clip)> draw;
    } cases[] = {
        {"turned", [&](const Rect& c) { d3d->BltRotated(image.get(), 20, 25, c, Color::White, 0, 20, 15, Rect(0, 0, 40, 30), 0.7); }},
        {"stretched", [&](const Rect& c) { d3d->StretchBlt(image.get(), Rect(7, 9, 83, 61), Rect(0, 0, 40, 30), c, Color::White, 0, false, false); }},
        {"at a fraction", [&](const Rect& c) { d3d->BltClipped(image.get(), 30.4f, 40.7f, Rect(0, 0, 40, 30), &c, Color(255, 255, 255, 180), 0); }},
    };
    auto screen = [&] { return ScenePixels(scene); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d3d->FillRect(all, Color(0, 0, 0), 0);
        // The reference draw also passes a clip, one as large as the compared area, so it takes
        // the same route through the renderer as the cut draws.
        c.draw(all);
        const std::vector<uint32_t> whole = screen();
        // The three clips are a block inside the area, a band across its full width (rows 50 to
        // 62) and a column over its full height (columns 61 to 69). Between them they cut the
        // pictures on all four sides.
        for (const Rect& clip : {Rect(33, 37, 21, 17), Rect(0, 50, 100, 13), Rect(61, 0, 9, 100)}) {
            d3d->FillRect(all, Color(0, 0, 0), 0);
            c.draw(clip);
            const std::vector<uint32_t> cut = screen();
            int inside = 0;
            for (int y = 0; y < 100; y++)
                for (int x = 0; x < 100; x++) {
                    const size_t i = (size_t)y * 100 + x;
                    if (clip.Contains(Point(x, y))) {
                        ASSERT_EQ(whole[i], cut[i]) << x << "," << y;
                        inside += whole[i] != 0xFF000000u;
                    } else {
                        ASSERT_EQ(0xFF000000u, cut[i]) << x << "," << y;
                    }
                }
            // Makes sure the clip caught part of the picture. The limit is low because a narrow
            // clip may meet just a corner of a turned picture.
            EXPECT_GT(inside, 10);
        }
    }
}

// Draws that leave nothing visible must not reach the device at all, which the count of
// DrawPrimitive calls shows. The count is taken after a first small fill, so the start of the
// scene cannot disturb it.
TEST(D3DRenderer, ClippedQuadsAndDegeneratePolygonsDrawNothing)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = Numbered(&scene.app, 10, 10);
    D3DInterface* d3d = scene.d3d();
    d3d->FillRect(Rect(0, 0, 1, 1), Color::White, 0); // begins the scene
    const int draws = D3DStandInCallCount("DrawPrimitive");
    const Rect clip(40, 40, 10, 10);
    // The picture covers pixels 5 to 14 and the clip 40 to 49 in both directions, so they have
    // nothing in common. The polygon after it has only two points and therefore no area.
    d3d->BltClipped(image.get(), 5, 5, Rect(0, 0, 10, 10), &clip, Color::White, 0);
    const int32_t line[] = {1, 1, 20, 20};
    d3d->FillPoly(Color::White, line, 2, nullptr, 0, 0, 0);
    EXPECT_EQ(draws, D3DStandInCallCount("DrawPrimitive"));

    // A quad half inside the clip is cut at the clip's edge, in texel steps.
    const Rect half(0, 0, 25, 64);
    // The picture starts at x = 20 and the clip ends before x = 25, so columns 0 to 4 remain.
    // Pixel 24 shows column 4, whose red is 4 + 1 = 5, in row 0, whose green is 1.
    d3d->BltClipped(image.get(), 20, 30, Rect(0, 0, 10, 10), &half, Color::White, 0);
    EXPECT_EQ(0xFF000000u | 5u << 16 | 1u << 8 | 0x40, scene.Pixel(24, 30));
    EXPECT_EQ(0xFF000000u, scene.Pixel(25, 30));
}

// Calls the clipper directly with a square whose colour runs from black at x = 0 to red at x = 10
// and whose tu runs from 0 to 1. The first argument chooses the coordinate, 0 for sx and 1 for sy,
// and the second is the limit. Min keeps what is at or above the limit and Max what is at or below
// it.
TEST(D3DRenderer, PolygonClipperCutsCornersAndInterpolates)
{
    VertexList square, a, b;
    const float pts[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const auto& p : pts) {
        D3DTLVERTEX v{};
        v.sx = p[0];
        v.sy = p[1];
        v.rhw = 1;
        v.color = p[0] == 0 ? 0xFF000000u : 0xFFFF0000u;
        v.tu = p[0] / 10;
        square.Add(v);
    }
    // Cut the corner x + y < 5 is not axis-aligned; cut x >= 5 then y < 5 instead.
    ClipPolygonMin(0, 5, square, a);
    ASSERT_EQ(4, a.Size());
    ClipPolygonMax(1, 5, a, b);
    ASSERT_EQ(4, b.Size());
    for (int i = 0; i < b.Size(); i++) {
        EXPECT_GE(b[i].sx, 5.0f);
        EXPECT_LE(b[i].sy, 5.0f);
        if (b[i].sx == 5.0f) {
            // At x = 5 the corner is halfway along the edge: tu is 0.5, and red is 127.5 cut down
            // to 127, or 0x7F. The second cut, in y, must carry these values over unchanged.
            EXPECT_FLOAT_EQ(0.5f, b[i].tu);
            EXPECT_EQ(0xFF7F0000u, b[i].color); // 255 x 0.5 truncated
        }
    }
    // Fewer than 2 vertices give nothing; more than 100 grow the list.
    VertexList one, out;
    // The vertex lies right on the limit and would be kept by position alone; it is dropped
    // because a single vertex encloses nothing.
    one.Add(square[0]);
    ClipPolygonMin(0, 0, one, out);
    EXPECT_EQ(0, out.Size());
    VertexList many;
    for (int i = 0; i < 250; i++)
        many.Add(square[i % 4]);
    EXPECT_EQ(250, many.Size());
    // The copy has to carry over the part beyond the first 100 vertices as well. Index 249 is 249
    // % 4 = 1, so it must match the second corner of the square.
    VertexList copy = many;
    EXPECT_EQ(square[1].sy, copy[249].sy);
}

// The registry value "Test3D\RuntimeError" of the test's key; empty when missing.
std::string RuntimeErrorValue()
{
    // A missing key, a missing value and a value of another type all come back as an empty string.
    // The text is built from the returned length, so a terminating zero counted in the stored
    // value would become part of it and make the comparisons fail.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\LumoTest\\Test3D", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char text[256] = {};
    DWORD type = 0, length = sizeof text;
    const bool found = RegQueryValueExA(key, "RuntimeError", nullptr, &type, (BYTE*)text, &length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && type == REG_SZ ? std::string(text, length) : "";
}

// Follows a failing device call from the error text through the registry to the loss of 3D. The
// failure itself does not stop drawing; the renderer notes it, and the next present reports it and
// turns 3D off.
TEST(D3DRenderer, AFailingCallEndsThreeDAtTheNextPresent)
{
    // Points the configuration folder at a scratch directory for the length of the test. It is
    // declared before the scene and so destroyed after it, and its destructor also runs when an
    // assertion leaves the test early.
    struct ConfigScope { // the registry in a scratch folder
        TempDir dir;
        std::string saved;
        // Separates a variable that was not set from one set to an empty text, so that the
        // destructor can restore either state.
        bool had = false;
        ConfigScope()
        {
            const char* old = std::getenv("XDG_CONFIG_HOME");
            had = old != nullptr;
            saved = old ? old : "";
            setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        }
        ~ConfigScope()
        {
            if (had)
                setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
        }
    } config;
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    // The key name must be set before the first failure, because the renderer writes its error
    // below it, where RuntimeErrorValue looks.
    scene.app.mRegistryKey = "LumoTest";
    auto image = Numbered(&scene.app, 4, 4);
    D3DInterface* d3d = scene.d3d();
    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 1, 1);
    d3d->Blt(image.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, 0, false);
    EXPECT_EQ("DrawPrimitive (Tri) 1: DDERR_SURFACELOST", gD3DLastError);
    EXPECT_EQ("DrawPrimitive (Tri) 1: DDERR_SURFACELOST", RuntimeErrorValue());
    // The same failure again is not written again (a broken device fails every draw).
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\LumoTest\\Test3D", 0, KEY_ALL_ACCESS, &key));
    // Removing the value makes a second write visible: if the repeated failure were written again,
    // the value would be back after the next draw.
    RegDeleteValueA(key, "RuntimeError");
    RegCloseKey(key);
    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 1, 1);
    d3d->Blt(image.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, 0, false);
    EXPECT_EQ("", RuntimeErrorValue());
    // A different failure has a different text and must be written, even though an error has
    // already been recorded.
    D3DStandInFail("SetTexture", DDERR_INVALIDPARAMS, 1, 1);
    d3d->Blt(image.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, 0, false);
    EXPECT_EQ("SetTexture gTexture: DDERR_INVALIDPARAMS", RuntimeErrorValue());
    // The frame goes on.
    d3d->Blt(image.get(), 10, 10, Rect(0, 0, 4, 4), Color::White, 0, false);
    EXPECT_NE(0xFF000000u, scene.Pixel(10, 10));

    // The present returns false once to tell that 3D has been given up, and the display leaves 3D
    // mode with it.
    EXPECT_FALSE(scene.display->Redraw(nullptr));
    EXPECT_FALSE(scene.display->mIs3D);
    // Without 3D the display presents again.
    EXPECT_TRUE(scene.display->Redraw(nullptr));
}

// The counterpart of the failing case: with no failed call, a present closes the open scene by
// itself, without a Flush, returns true and leaves 3D on.
TEST(D3DRenderer, APresentEndsTheSceneAndClearsTheLastError)
{
    D3DTestScene scene(16);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    scene.d3d()->FillRect(Rect(0, 0, 64, 64), Color(255, 0, 0), 0);
    EXPECT_TRUE(scene.d3d()->mSceneBegun);
    EXPECT_TRUE(scene.display->Redraw(nullptr));
    EXPECT_FALSE(scene.d3d()->mSceneBegun);
    EXPECT_TRUE(scene.display->mIs3D);
    EXPECT_TRUE(gD3DLastError.empty());
}

// Covers two reasons for a draw to be dropped without harm: a minimized window, where no scene is
// even begun, and a render target that cannot be set.
TEST(D3DRenderer, NothingIsDrawnWhileMinimizedOrWithoutARenderTarget)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    D3DInterface* d3d = scene.d3d();
    scene.app.mSizeMinimized = true;
    d3d->FillRect(Rect(0, 0, 8, 8), Color::White, 0);
    EXPECT_FALSE(d3d->mSceneBegun);
    EXPECT_EQ(0xFF000000u, scene.Pixel(1, 1));
    scene.app.mSizeMinimized = false;

    // Only one attempt fails. The first fill raises the failure flag and leaves the surface black;
    // the second tries the target again, clears the flag and draws.
    D3DStandInFail("SetRenderTarget", DDERR_SURFACELOST, 1, 1);
    d3d->FillRect(Rect(0, 0, 8, 8), Color::White, 0);
    EXPECT_TRUE(gHardwareAccelFailed);
    EXPECT_EQ(0xFF000000u, scene.Pixel(1, 1));
    d3d->FillRect(Rect(0, 0, 8, 8), Color::White, 0); // tried again
    EXPECT_FALSE(gHardwareAccelFailed);
    EXPECT_EQ(0xFFFFFFFFu, scene.Pixel(1, 1));
}

} // namespace
