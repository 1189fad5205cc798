/*
 * Checks how a DDImage moves its picture between its own 32-bit bits and a DirectDraw surface, on
 * a test display of chosen depth and channel order. The tests fill an image from pixels, let
 * CreateSurface or LockSurface build the surface, and read that surface pixel by pixel. Others
 * throw the bits away and let GetBits rebuild them from the surface. Between them they fix the
 * choice of the transparent key, the cases where no surface is made, the lock count, and what
 * purging, resizing and drawing leave behind.
 */
#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "tests/support/DDTestDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;
using LumoTest::DDTestDisplay;

namespace {

// An image of the given pixels on the display, alpha flags from its pixels.
void Fill(DDImage& image, const std::vector<uint32_t>& pixels, int width)
{
    // The height comes from the pixel count, which must be a multiple of width: 6 pixels at width
    // 3 make 2 rows, and a partial last row would be cut off.
    image.SetBits(pixels.data(), width, (int)pixels.size() / width, true);
}

// Reads the surface's source colour key and checks that its range is a single colour. The image
// must already have its surface.
uint32_t Key(DDImage& image)
{
    DDCOLORKEY key{};
    EXPECT_EQ(DD_OK, image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key));
    EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
    return key.dwColorSpaceLowValue;
}

TEST(DDImageSurface, TransparentColourBecomesTheKeyWhenNoOpaquePixelUsesIt)
{
    for (int bits : {16, 32}) {
        DDTestDisplay t(bits);
        DDImage image(&t.display);
        // opaque red, transparent blue, opaque green / transparent black, opaque white, transparent blue
        Fill(image, {0xFFFF0000, 0x000000FF, 0xFF00FF00, 0x00000000, 0xFFFFFFFF, 0x000000FF}, 3);
        ASSERT_TRUE(image.CreateSurface());
        IDirectDrawSurface* s = image.mSurface;
        uint32_t blue = bits == 16 ? 0x001Fu : 0x000000FFu;
        EXPECT_EQ(blue, Key(image)) << bits;
        EXPECT_EQ(bits == 16 ? 0xF800u : 0xFF0000u, s->DebugGetPixel(0, 0));
        EXPECT_EQ(blue, s->DebugGetPixel(1, 0));
        // Every transparent pixel is written as the key, also the black one on the second row.
        EXPECT_EQ(blue, s->DebugGetPixel(0, 1));
        EXPECT_EQ(bits == 16 ? 0xFFFFu : 0xFFFFFFu, s->DebugGetPixel(1, 1));
        // A pitch wider than three pixels, over 6 bytes at 16 bits or 12 at 32, means the
        // second-row checks above also prove that rows are placed by pitch and not by width.
        EXPECT_GT(s->DebugPitch(), 3 * bits / 8);
        EXPECT_TRUE(image.mWantDDSurface);
        EXPECT_NE(nullptr, image.mBits); // the bits stay
    }
}

// Direct3D draws from textures: refreshing the images after a display change
// makes a wished surface only for the 2-D display, and the picture stays.
TEST(DDImageSurface, RefreshMakesTheWishedSurfaceOnlyIn2D)
{
    DDTestDisplay t(32);
    LumoAppBase app;
    t.display.mApp = &app;
    app.mDDInterface = &t.display;
    {
        DDImage image(&t.display);
        const std::vector<uint32_t> px = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
        Fill(image, px, 2);
        image.mWantDDSurface = true;
        // 3D goes first, while the image has no surface yet, so a null mSurface shows that the
        // refresh made none; the 2D pass then makes it from the same picture.
        for (bool is3D : {true, false}) {
            t.display.mIs3D = is3D;
            image.ReapplyPurgeAndPalettize();
            EXPECT_EQ(is3D, image.mSurface == nullptr) << is3D;
            EXPECT_EQ(px, std::vector<uint32_t>(image.GetBits(), image.GetBits() + px.size())) << is3D;
        }
        t.display.mIs3D = false;
    }
    app.mDDInterface = nullptr;
}

TEST(DDImageSurface, KeyClashingWithAnOpaquePixelMovesToAFreeColour)
{
    {
        DDTestDisplay t(16);
        DDImage image(&t.display);
        // Opaque black takes 0, the transparent pixel's own colour, so the key has to move. The
        // group from 0xFFE0 to 0xFFFF is unused and its first value wins.
        Fill(image, {0xFF000000, 0x00000000}, 2);
        ASSERT_TRUE(image.CreateSurface());
        // The last 32-colour group with a free value, lowest value in it.
        EXPECT_EQ(0xFFE0u, Key(image));
        EXPECT_EQ(0u, image.mSurface->DebugGetPixel(0, 0));
        EXPECT_EQ(0xFFE0u, image.mSurface->DebugGetPixel(1, 0));
    }
    {
        DDTestDisplay t(32);
        DDImage image(&t.display);
        Fill(image, {0xFF000000, 0x00000000, 0xFF000001, 0xFF000003}, 4);
        ASSERT_TRUE(image.CreateSurface());
        EXPECT_EQ(2u, Key(image)); // the lowest free 24-bit colour
        EXPECT_EQ(2u, image.mSurface->DebugGetPixel(1, 0));
    }
}

TEST(DDImageSurface, NoFreeKeyMeansNoSurface)
{
    DDTestDisplay t(16);
    DDImage image(&t.display);
    // Every 5-6-5 value once, opaque, plus one transparent pixel.
    std::vector<uint32_t> pixels(256 * 257, 0x00000000);
    // Widens each 5-6-5 value to 8-bit channels that convert back to it: 0x07E0 becomes
    // 0xFF00FC00. The first 256 rows thus take all 65536 possible keys, and the extra row stays
    // transparent, so the image needs a key and finds none.
    for (uint32_t v = 0; v < 65536; v++)
        pixels[v] = 0xFF000000 | ((v >> 11) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3);
    Fill(image, pixels, 256);
    EXPECT_FALSE(image.CreateSurface());
    EXPECT_EQ(nullptr, image.mSurface);
    EXPECT_NE(nullptr, image.GetBits()); // the picture is still there for the software path
}

TEST(DDImageSurface, KeyFromFirstPixelAndPartialAlpha)
{
    DDTestDisplay t(16);
    DDImage keyed(&t.display);
    keyed.mColorKeyFromFirstPixel = true;
    Fill(keyed, {0xFF00FF00, 0x00000000, 0xFF0000FF}, 3);
    ASSERT_TRUE(keyed.CreateSurface());
    EXPECT_EQ(0x07E0u, Key(keyed));
    EXPECT_EQ(0u, keyed.mSurface->DebugGetPixel(1, 0)); // written converted, not as the key

    DDImage soft(&t.display);
    Fill(soft, {0xFFFFFFFF, 0x80FFFFFF}, 2);
    // A pixel at alpha 0x80 can be neither drawn solid nor keyed out, so the image gets no
    // surface. The second call checks that the refusal holds, and LockSurface must then fail
    // without raising mLockCount.
    EXPECT_FALSE(soft.CreateSurface());
    EXPECT_FALSE(soft.CreateSurface());
    EXPECT_EQ(nullptr, soft.GetSurface());
    EXPECT_FALSE(soft.LockSurface());
    EXPECT_EQ(0, soft.mLockCount);
}

TEST(DDImageSurface, NestedLocksUnlockOnlyAtTheOutermost)
{
    DDTestDisplay t(32);
    DDImage image(&t.display);
    Fill(image, {0xFF102030, 0xFF405060}, 2);
    // No CreateSurface comes first: LockSurface makes the surface when it is missing. The second
    // lock just raises the count, and the surface itself is unlocked when the count returns to 0.
    ASSERT_TRUE(image.LockSurface());
    ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(2, image.mLockCount);
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_TRUE(image.mSurface->DebugIsLocked());
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_FALSE(image.mSurface->DebugIsLocked());
    // An unpaired unlock changes nothing.
    EXPECT_FALSE(image.UnlockSurface());
    EXPECT_EQ(0, image.mLockCount);
    // A lost surface: the lock fails and the count stays 0.
    DDrawTestFail("Lock", DDERR_SURFACELOST, 1, -1);
    EXPECT_FALSE(image.LockSurface());
    EXPECT_EQ(0, image.mLockCount);
}

TEST(DDImageSurface, FailingLockOnCreationKeepsNoBlankSurface)
{
    DDTestDisplay t(32);
    DDImage image(&t.display);
    Fill(image, {0xFF102030}, 1);
    // Creation needs a lock to copy the pixels in. A failure there must drop the new surface, or a
    // blank one would pass for the picture from then on.
    DDrawTestFail("Lock", DDERR_SURFACELOST, 1, 1);
    EXPECT_FALSE(image.CreateSurface());
    EXPECT_EQ(nullptr, image.mSurface);
    EXPECT_TRUE(image.CreateSurface()); // the next try makes it properly
    EXPECT_EQ(0x102030u, image.mSurface->DebugGetPixel(0, 0));
}

TEST(DDImageSurface, SurfaceOnlyImageReadsBackOpaqueWithoutLowBits)
{
    // 0xFF123456 shows the loss: red 0x12 >> 3 = 2 returns as 0x10, blue 0x56 >> 3 = 10 as 0x50,
    // and green 0x34 stays 0x34 with six bits but falls to 0x30 with five. The lost low bits come
    // back as zeros, so white is not 0xFFFFFFFF at 16 bits.
    struct Case {
        int bits;
        bool rgb555;
        uint32_t white, colour;
    } cases[] = {
        {16, false, 0xFFF8FCF8, 0xFF103450},
        {16, true, 0xFFF8F8F8, 0xFF103050},
        {32, false, 0xFFFFFFFF, 0xFF123456},
    };
    for (const Case& c : cases) {
        DDTestDisplay t(c.bits, c.rgb555);
        DDImage image(&t.display);
        Fill(image, {0xFFFFFFFF, 0xFF123456, 0xFF000000, 0xFF000000, 0x00000000, 0xFFFFFFFF}, 3);
        ASSERT_TRUE(image.CreateSurface());
        uint32_t key = Key(image);
        image.DeleteAllNonSurfaceData();
        ASSERT_EQ(nullptr, image.mBits);
        uint32_t* bits = image.GetBits();
        ASSERT_NE(nullptr, bits);
        EXPECT_EQ(c.white, bits[0]) << c.bits;
        EXPECT_EQ(c.colour, bits[1]) << c.bits;
        EXPECT_EQ(0xFF000000u | (bits[4] & 0xFFFFFF), bits[4]); // the key colour, opaque
        EXPECT_EQ(key, image.mSurface->DebugGetPixel(1, 1));
        // The bits carry one extra element after the 3 x 2 pixels, index 6, which holds kSentinel;
        // bits rebuilt from the surface must have it too.
        EXPECT_EQ(MemoryImage::kSentinel, bits[6]);
        EXPECT_NE(nullptr, image.mSurface); // the surface stays beside the bits
    }
}

// A 32-bit surface holds each colour without its alpha in the display's channel
// order, and a surface-only picture reads back opaque with the same colours.
TEST(DDImageSurface, ThirtyTwoBitSurfaceKeepsColoursInTheDisplaysOrder)
{
    const std::vector<uint32_t> pixels = {0xFF123456, 0xFFFFFFFF, 0xFF000000, 0xFFA0B0C0};
    for (bool bgr : {false, true}) {
        DDTestDisplay t(32, false, bgr);
        DDImage image(&t.display);
        Fill(image, pixels, 2);
        ASSERT_TRUE(image.CreateSurface());
        for (int i = 0; i < 4; i++) {
            const uint32_t p = pixels[i];
            // In the reversed order red and blue change places, so 0x123456 is held as 0x563412.
            const uint32_t held = bgr ? (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF) : p & 0xFFFFFF;
            EXPECT_EQ(held, image.mSurface->DebugGetPixel(i % 2, i / 2)) << bgr << " pixel " << i;
        }
        // A stray top byte in the surface is no alpha.
        image.mSurface->DebugSetPixel(1, 1, 0xAB000000u | image.mSurface->DebugGetPixel(1, 1));
        image.DeleteAllNonSurfaceData();
        ASSERT_EQ(nullptr, image.mBits);
        const uint32_t* bits = image.GetBits();
        ASSERT_NE(nullptr, bits);
        EXPECT_EQ(pixels, std::vector<uint32_t>(bits, bits + 4)) << bgr;
    }
}

TEST(DDImageSurface, ForbiddenSoftwareAccessGivesNoBits)
{
    DDTestDisplay t(32);
    DDImage image(&t.display);
    Fill(image, {0xFF123456}, 1);
    ASSERT_TRUE(image.CreateSurface());
    image.DeleteAllNonSurfaceData();
    // The surface is the sole copy of the picture by now and may not be read, so GetBits has
    // nothing to return and callers must cope with null.
    image.mNoSoftwareAccess = true;
    EXPECT_EQ(nullptr, image.GetBits());
}

TEST(DDImageSurface, CreateWithANewSizeDropsTheSurface)
{
    DDTestDisplay t(16);
    DDImage image(&t.display);
    Fill(image, {0xFF123456, 0xFF654321}, 2);
    ASSERT_TRUE(image.CreateSurface());
    image.Create(5, 4);
    EXPECT_EQ(nullptr, image.mSurface);
    EXPECT_EQ(nullptr, image.mBits);
    EXPECT_EQ(5, image.mWidth);
}

TEST(DDImageSurface, PurgeIn2DModeKeepsOnlyTheSurface)
{
    for (int bits : {16, 32}) {
        DDTestDisplay t(bits);
        DDImage image(&t.display);
        Fill(image, {0xFF0000FF, 0xFFFF0000}, 2);
        ASSERT_TRUE(image.CreateSurface());
        image.PurgeBits();
        EXPECT_EQ(nullptr, image.mBits);
        ASSERT_NE(nullptr, image.mSurface);
        uint32_t* back = image.GetBits();
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(0xFF0000F8u | (bits == 32 ? 0xFFu : 0xF8u), back[0] | 0xF8u);
        EXPECT_EQ(bits == 32 ? 0xFFFF0000u : 0xFFF80000u, back[1]);
    }
}

TEST(DDImageSurface, ScreenImageKeepsItsSurfaceThroughSoftwareDrawing)
{
    DDTestDisplay t(16);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 4;
    d.dwHeight = 3;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DD_OK, t.display.CreateSurface(&d, &surface));
    {
        DDImage screen(&t.display);
        // The test owns the surface and the image takes its size from it. The inner scope ends the
        // image before the Release below.
        screen.SetSurface(surface);
        screen.SetForcedAlphaFlags(false, false);
        EXPECT_EQ(4, screen.mWidth);
        EXPECT_EQ(3, screen.mHeight);
        screen.FillRect(Rect(1, 1, 2, 2), Color(255, 0, 0), 0);
        EXPECT_EQ(surface, screen.mSurface);
        ASSERT_TRUE(screen.LockSurface());
        EXPECT_EQ(0xF800u, surface->DebugGetPixel(1, 1));
        EXPECT_EQ(0u, surface->DebugGetPixel(0, 0));
        screen.UnlockSurface();
        // Purges and deletes leave a display surface alone.
        screen.PurgeBits();
        screen.DeleteExtraBuffers();
        EXPECT_EQ(surface, screen.mSurface);
    }
    surface->Release();
}

TEST(DDImageSurface, ImagesRegisterWithTheirDisplay)
{
    DDTestDisplay t(32);
    {
        DDImage a(&t.display);
        DDImage b(&t.display);
        // Construction adds an image to its display's set and destruction takes it out, so the
        // display must outlive its images.
        EXPECT_EQ(1u, t.display.mDDImageSet.count(&a));
        EXPECT_EQ(2u, t.display.mDDImageSet.size());
    }
    EXPECT_TRUE(t.display.mDDImageSet.empty());
    MemoryImage plain(nullptr);
    EXPECT_FALSE(DDImage::IsImage3DTarget(&plain));
}

} // namespace
