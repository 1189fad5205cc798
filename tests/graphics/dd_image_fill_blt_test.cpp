// Pixel values of the surface fills and blits on 5-6-5, 5-5-5 and 32-bit surfaces,
// and their bounds: nothing outside the rectangle or the row padding changes.
#include "graphics/DDImage.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace Lumo;
using LumoTest::PerFormat;
using LumoTest::SurfaceFormat;
using LumoTest::SurfaceTest;

// Fills a rectangle on each surface format and checks its first and last pixel, everything around
// it and the row padding.
TEST(DDImageFill, PixelValuesPerFormat)
{
    // Expected values are listed for 5-6-5, 5-5-5 and 32 bits. The 32-bit blend divides by 256, so
    // opaque white over black gives 255 x 255 / 256 = 254, or 0xFE, not 0xFF.
    struct Case {
        const char* what;
        uint32_t dest; // ARGB the surface starts from
        Color color;
        int mode;
        PerFormat expect;
    } cases[] = {
        {"opaque white", 0xFF000000, Color::White, 0, {0xFFFF, 0x7FFF, 0x00FEFEFE}},
        {"half white over black", 0xFF000000, Color(255, 255, 255, 128), 0, {0x7BEF, 0x3DEF, 0x007F7F7F}},
        {"alpha 0 keeps the colour", 0xFF123456, Color(255, 0, 0, 0), 0, {0x11AA, 0x08CA, 0x00123456}},
        // 31 x 165 / 256 is 19.98: the 16-bit fills round it up to 20, the 32-bit one truncates.
        {"alpha 91 black over white", 0xFFFFFFFF, Color(0, 0, 0, 91), 0, {0xA514, 0x5294, 0x00A4A4A4}},
        {"additive white saturates", 0xFFFFFFFF, Color::White, 1, {0xFFFF, 0x7FFF, 0x00FFFFFF}},
        {"additive half grey on black", 0xFF000000, Color(128, 128, 128), 1, {0x8410, 0x4210, 0x00808080}},
        {"mode 2 draws nothing", 0xFF000000, Color::White, 2, {0, 0, 0}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 10, 8);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(10, 8, c.dest);
            // Read back from the surface, so the comparison uses the start colour in the surface's
            // own format.
            const uint32_t before = t.Px(0, 0);
            t.image.FillRect(Rect(2, 3, 5, 4), c.color, c.mode);
            EXPECT_EQ(c.expect.For(f), t.Px(2, 3));
            // The rectangle covers columns 2 to 6 and rows 3 to 6, so this is its far corner.
            EXPECT_EQ(c.expect.For(f), t.Px(6, 6));
            EXPECT_EQ(0, t.ChangedOutside(Rect(2, 3, 5, 4), before));
            EXPECT_TRUE(t.PaddingIntact());
            // The fill has to work on the surface itself without creating a system-memory copy of
            // the pixels.
            EXPECT_EQ(nullptr, t.image.mBits);
        }
    }
}

TEST(DDImageFill, RectangleReachingPastTheImageIsCut)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 6, 5);
        t.image.FillRect(Rect(-3, -2, 20, 20), Color(0, 255, 0), 0);
        // Starts inside and runs over the right and bottom edges, leaving 2 x 2 pixels. It takes
        // the additive mode, so clipping is checked for both kinds of fill.
        t.image.FillRect(Rect(4, 3, 9, 9), Color(0, 255, 0, 100), 1);
        EXPECT_TRUE(t.PaddingIntact()) << LumoTest::FormatName(f);
        EXPECT_NE(0u, t.Px(5, 4));
    }
}

// The plain blit has to come first: the mirrored one leaves its run bytes on the source, after
// which the null check could no longer show which path was taken.
TEST(DDImageBlt, CopyPathAndRunPathGiveTheSamePicture)
{
    // Transparent and opaque pixels only, drawn in white: the copy path, which needs no
    // run bytes. A grey tint of alpha 255 scaling by 256/256 is not white: run path.
    const std::vector<uint32_t> px = {0xFFFF0000, 0x00000000, 0xFFFFFFFF, 0xFF00FF00};
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 8, 4, 0xFF0000FF);
        const uint32_t blue = t.Px(0, 0);
        auto src = t.Source(px, 4);
        t.image.Blt(src.get(), 2, 1, Rect(0, 0, 4, 1), Color::White, 0);
        EXPECT_EQ(nullptr, src->mRLAlphaData); // no run walk
        // These words are kept as the expectation for the mirrored blit, so on 32 bits the top
        // byte must agree between the two paths as well.
        const uint32_t red = t.Px(2, 1), white = t.Px(4, 1), green = t.Px(5, 1);
        // Native words are copied whole: on 32 bits the top byte holds the alpha.
        const uint32_t top = t.Wide() ? 0xFF000000 : 0;
        EXPECT_EQ(top | t.Native(0xFF0000), red);
        EXPECT_EQ(blue, t.Px(3, 1)); // transparent: kept
        EXPECT_EQ(top | t.Native(0xFFFFFF), white);
        EXPECT_EQ(top | t.Native(0x00FF00), green);
        EXPECT_EQ(0, t.ChangedOutside(Rect(2, 1, 4, 1), blue));

        // The mirrored blit has only the run walk: same pixels, right to left.
        t.Reset(8, 4, 0xFF0000FF);
        t.image.BltMirror(src.get(), 2, 1, Rect(0, 0, 4, 1), Color::White, 0);
        EXPECT_NE(nullptr, src->mRLAlphaData);
        EXPECT_EQ(green, t.Px(2, 1));
        EXPECT_EQ(white, t.Px(3, 1));
        EXPECT_EQ(blue, t.Px(4, 1));
        EXPECT_EQ(red, t.Px(5, 1));
        EXPECT_TRUE(t.PaddingIntact());
    }
}

// The 16-bit formats scale by a 5-bit tint and the 32-bit one by the full byte. Grey 127 becomes
// 15, so 31 x 15 / 32 gives 14 and 63 x 15 / 32 gives 29, while 32 bits gets 255 x 127 / 256 =
// 126.
TEST(DDImageBlt, RunPathPixelValues)
{
    struct Case {
        const char* what;
        uint32_t src, dest;
        Color color;
        PerFormat expect;
    } cases[] = {
        // Premultiplied white at alpha 128 over black; on 32 bits the top byte takes A.
        {"half white over black", 0x80FFFFFF, 0xFF000000, Color::White, {0x8410, 0x4210, 0x80808080}},
        {"grey scales by 15/32", 0xFFFFFFFF, 0xFF000000, Color(127, 127, 127), {0x73AE, 0x39CE, 0x007E7E7E}},
        {"red keeps red at 255/256", 0xFFFFFFFF, 0xFF000000, Color(255, 0, 0), {0xF000, 0x7800, 0x00FE0000}},
        {"transparent is skipped", 0x00FFFFFF, 0xFF00FF00, Color(127, 127, 127), {0x07E0, 0x03E0, 0x0000FF00}},
        {"tint alpha 0 keeps the colour", 0xFFFFFFFF, 0xFF00FF00, Color(255, 0, 0, 0), {0x07E0, 0x03E0, 0x0000FF00}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 4, 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(4, 3, c.dest);
            // One column by two rows: the second pixel is right only if the run walk finds the
            // start of the next row.
            auto src = t.Source({c.src, c.src}, 1);
            t.image.Blt(src.get(), 1, 1, Rect(0, 0, 1, 2), c.color, 0);
            EXPECT_EQ(c.expect.For(f), t.Px(1, 1));
            EXPECT_EQ(c.expect.For(f), t.Px(1, 2));
            // The pixel left of the target must keep the start colour.
            EXPECT_EQ(t.Native(c.dest), t.Px(0, 1));
        }
    }
}

// A volatile source is blended straight from its pixels, with no cached native form. The rounding
// differs from the cached path: 0x80FFFFFF over black gives 0x7BEF here on 5-6-5, but 0x8410
// there.
TEST(DDImageBlt, VolatileSourcesBlendFromTheirPixels)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 4, 2);
        auto src = t.Source({0x80FFFFFF, 0x00FFFFFF, 0xFFFFFFFF}, 3);
        // Has to be set before the first blit, which would otherwise be free to build the cached
        // form.
        src->SetVolatile(true);
        t.image.Blt(src.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
        EXPECT_EQ(nullptr, src->mNativeAlphaData); // no cached form
        EXPECT_EQ((PerFormat{0x7BEF, 0x3DEF, 0x007F7F7F}.For(f)), t.Px(0, 0));
        EXPECT_EQ(0u, t.Px(1, 0));
        // 5-bit weights: alpha 255 moves each channel 31/32 of the way.
        EXPECT_EQ((PerFormat{0xF7BE, 0x7BDE, 0x00FEFEFE}.For(f)), t.Px(2, 0));
    }
}

// Additive blits skip black runs, since adding zero changes nothing, and clamp each channel at its
// maximum.
TEST(DDImageBlt, AdditiveBlitAddsNonBlackRunsAndSaturates)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 6, 2, 0xFF808080);
        const uint32_t grey = t.Px(0, 0);
        // A white destination under the white source pixel forces every channel to overflow, so a
        // carry into the neighbouring channel would show.
        t.Set(3, 0, t.Native(0xFFFFFF));
        auto src = t.Source({0xFF000000, 0xFF000000, 0xFF404040, 0xFFFFFFFF}, 4);
        t.image.Blt(src.get(), 0, 0, Rect(0, 0, 4, 1), Color::White, 1);
        EXPECT_EQ(grey, t.Px(0, 0)); // black run: nothing written
        EXPECT_EQ(grey, t.Px(1, 0));
        // 0x80 + 0x40 = 0xC0; in five bits that is 16 + 8 = 24.
        EXPECT_EQ((PerFormat{0xC618, 0x6318, 0x00C0C0C0}.For(f)), t.Px(2, 0));
        EXPECT_EQ(t.Native(0xFFFFFF), t.Px(3, 0)); // white over white stays white
        // A colour scales the source channels by (a c / 255) / 256.
        t.Reset(6, 2, 0xFF000000);
        t.image.BltMirror(src.get(), 0, 0, Rect(0, 0, 4, 1), Color(255, 255, 255, 128), 1);
        // Mirrored, the white source pixel lands in column 0. Its scale is 128 x 255 / 255 = 128,
        // so 255 x 128 / 256 gives 127.
        EXPECT_EQ((PerFormat{0x7BEF, 0x3DEF, 0x007F7F7F}.For(f)), t.Px(0, 0));
        EXPECT_EQ(0u, t.Px(3, 0));
    }
}

// DirectDraw cannot blit to a locked surface, so NormalBlt has to release the caller's lock, copy,
// and lock again. The caller must then find the same lock count and a current pointer and pitch.
TEST(DDImageBlt, HardwareCopyLeavesALockedDestinationLockedWithAFreshPointer)
{
    SurfaceTest t(SurfaceFormat::RGB565, 8, 8);
    auto src = t.Source(std::vector<uint32_t>(4, 0xFFFF0000), 2);
    // Both images need surfaces for the hardware copy to be possible.
    ASSERT_TRUE(src->CreateSurface());
    ASSERT_TRUE(t.image.LockSurface());
    t.image.mLockedSurfaceDesc.lpSurface = nullptr; // must be filled in again
    const int blts = DDrawTestCallCount("Blt");
    t.image.NormalBlt(src.get(), 3, 3, Rect(0, 0, 2, 2), Color::White);
    EXPECT_EQ(blts + 1, DDrawTestCallCount("Blt"));
    EXPECT_EQ(1, t.image.mLockCount);
    EXPECT_TRUE(t.Surface()->DebugIsLocked());
    EXPECT_EQ(t.Surface()->DebugPixels(), t.image.mLockedSurfaceDesc.lpSurface);
    EXPECT_EQ(t.Surface()->DebugPitch(), t.image.mLockedSurfaceDesc.lPitch);
    EXPECT_TRUE(t.image.UnlockSurface());
    // Pixels are checked after the unlock: a 2 x 2 copy at (3, 3) ends at (4, 4), and (5, 5) stays
    // black.
    EXPECT_EQ(0xF800u, t.Px(3, 3));
    EXPECT_EQ(0xF800u, t.Px(4, 4));
    EXPECT_EQ(0u, t.Px(5, 5));
}

// If locking again fails, the image must not go on claiming a lock: the count drops to 0 and the
// pointer is cleared, so no later routine writes through a stale address.
TEST(DDImageBlt, FailedRelockAfterAHardwareCopyCountsAsUnlocked)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 8, 8);
    auto src = t.Source(std::vector<uint32_t>(4, 0xFFFF0000), 2);
    ASSERT_TRUE(src->CreateSurface());
    ASSERT_TRUE(t.image.LockSurface());
    // The caller's lock is already counted, so the next Lock call is the one made after the copy.
    // Only that one fails.
    DDrawTestFail("Lock", DDERR_SURFACELOST, DDrawTestCallCount("Lock") + 1, 1);
    t.image.NormalBlt(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White);
    EXPECT_EQ(0, t.image.mLockCount);
    EXPECT_EQ(nullptr, t.image.mLockedSurfaceDesc.lpSurface);
    EXPECT_FALSE(t.Surface()->DebugIsLocked());
    // The next routine locks afresh and draws; the caller's unlock is refused, not doubled.
    t.image.NormalFillRect(Rect(4, 4, 1, 1), Color(0, 0, 255));
    // 0xFE, not 0xFF, for the same truncation as in the fill test.
    EXPECT_EQ(0x0000FEu, t.Px(4, 4));
    // The hardware copy itself had already landed before the lock failed.
    EXPECT_EQ(0xFF0000u, t.Px(1, 1));
    EXPECT_FALSE(t.image.UnlockSurface());
    EXPECT_FALSE(t.Surface()->DebugIsLocked());
}

// Every drawing routine that needs the pixels has to give up quietly when it cannot lock, leaving
// both the surface and the lock count as they were.
TEST(DDImageBlt, LockFailureDrawsNothing)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 6, 4);
        auto src = t.Source(std::vector<uint32_t>(4, 0x80FFFFFF), 2);
        DDrawTestFail("Lock", DDERR_SURFACELOST, DDrawTestCallCount("Lock") + 1, -1);
        t.image.Blt(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
        t.image.FillRect(Rect(0, 0, 6, 4), Color::White, 0);
        t.image.DrawLine(0, 0, 5, 3, Color::White, 0);
        t.image.BltRotated(src.get(), 1, 1, Rect(0, 0, 2, 2), Rect(0, 0, 6, 4), Color::White, 0, 0.5, 1, 1);
        // Ends the repeated failure, which would otherwise carry over into the next format's
        // round.
        DDrawTestReset();
        // With an empty rectangle the whole surface counts as outside, so a single changed pixel
        // is enough to fail.
        EXPECT_EQ(0, t.ChangedOutside(Rect(0, 0, 0, 0), 0)) << LumoTest::FormatName(f);
        EXPECT_EQ(0, t.image.mLockCount);
    }
}

// The cel holds only white and the sheet around it is yellow, with full red and no blue. One pixel
// read from outside the cel therefore makes red and blue differ in the result.
TEST(DDImageBlt, NoReadOutsideTheSourceRectangleNorWriteOutsideTheSurface)
{
    // A cel in the middle of a sheet of poison; blits reaching past the destination.
    std::vector<uint32_t> sheet(8 * 6, 0xFFFFFF00);
    for (int y = 2; y < 4; y++)
        for (int x = 3; x < 6; x++)
            sheet[y * 8 + x] = (x == 4) ? 0x80FFFFFF : 0xFFFFFFFF;
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 5, 4);
        auto src = t.Source(sheet, 8);
        // White and the tinted colour lead to different blit paths. On the 5 x 4 surface the 3 x 2
        // cel is cut at the left by x = -2, at the right by x = 3, at the top by y = -1 and at the
        // bottom by y = 3.
        for (int mode : {0, 1})
            for (Color c : {Color::White, Color(200, 200, 200, 200)})
                for (int x : {-2, 0, 3})
                    for (int y : {-1, 0, 3}) {
                        t.Reset(5, 4, 0xFF000000);
                        t.image.Blt(src.get(), x, y, Rect(3, 2, 3, 2), c, mode);
                        t.image.BltMirror(src.get(), x, y, Rect(3, 2, 3, 2), c, mode);
                        EXPECT_TRUE(t.PaddingIntact());
                        // Only grey reached the picture: no yellow from outside the cel.
                        for (int py = 0; py < 4; py++)
                            for (int px = 0; px < 5; px++) {
                                uint32_t v = t.Px(px, py);
                                // Red starts at bit 11 in 5-6-5 and at bit 10 in 5-5-5, five bits
                                // wide in both, so it compares directly with blue. Green is left
                                // out, as 5-6-5 gives it six bits.
                                uint32_t r = t.Wide() ? v >> 16 & 0xFF : (v >> (f == SurfaceFormat::RGB565 ? 11 : 10)) & 31;
                                uint32_t b = t.Wide() ? v & 0xFF : v & 31;
                                EXPECT_EQ(r, b) << px << "," << py;
                            }
                    }
    }
}
