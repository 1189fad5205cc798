// Which way each DDImage drawing slot goes: onto the surface (the surface routine
// reached), into the bits through MemoryImage (bits changed, surface dropped), to the
// DirectDraw blitter (Blt calls) or to the 3D renderer (nothing of the others).
#include "graphics/DDImage.h"
#include "tests/support/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;
using LumoTest::SpyImage;
using LumoTest::SurfaceFormat;
using LumoTest::SurfaceTest;

namespace {

enum class Dest { Plain, Keyed, KeyFromFirstPixel, DrawToBits, Display3D, CursorArea3D, Target3D };

// Puts the destination into a state; the surface stays as made.
void Prepare(SurfaceTest& t, Dest d)
{
    SpyImage& im = t.image;
    im.mHasTrans = d == Dest::Keyed || d == Dest::KeyFromFirstPixel;
    im.mColorKeyFromFirstPixel = d == Dest::KeyFromFirstPixel;
    im.mDrawToBits = d == Dest::DrawToBits;
    t.display.display.mIs3D = d == Dest::Display3D || d == Dest::CursorArea3D || d == Dest::Target3D;
    if (d == Dest::CursorArea3D)
        t.display.display.mOldCursorAreaImage = &im;
    if (d == Dest::Target3D)
        t.display.display.mDrawSurface = im.mSurface;
}

void Restore(SurfaceTest& t)
{
    t.display.display.mIs3D = false;
    t.display.display.mOldCursorAreaImage = nullptr;
    t.display.display.mDrawSurface = nullptr;
}

struct Route {
    const char* routine; // surface routine expected, or "" for none
    bool memoryPath;     // drawn into the bits
};

} // namespace

TEST(DDImageRouting, FillsAndBlitsChooseTheirPath)
{
    struct Case {
        const char* what;
        Dest dest;
        int mode;
        bool blit;
        Route route;
    } cases[] = {
        {"fill", Dest::Plain, 0, false, {"NormalFillRect", false}},
        {"fill additive", Dest::Plain, 1, false, {"AdditiveFillRect", false}},
        {"fill mode 2", Dest::Plain, 2, false, {"", false}},
        {"fill keyed", Dest::Keyed, 0, false, {"", true}},
        {"fill keyed from first pixel", Dest::KeyFromFirstPixel, 0, false, {"NormalFillRect", false}},
        {"fill to bits", Dest::DrawToBits, 0, false, {"", true}},
        {"fill while 3D", Dest::Display3D, 0, false, {"", true}},
        {"fill 3D target", Dest::Target3D, 0, false, {"", false}},
        {"blit", Dest::Plain, 0, true, {"NormalBlt", false}},
        {"blit additive", Dest::Plain, 1, true, {"AdditiveBlt", false}},
        {"blit mode 2", Dest::Plain, 2, true, {"", false}},
        {"blit keyed", Dest::Keyed, 0, true, {"", true}},
        {"blit while 3D", Dest::Display3D, 0, true, {"", true}},
        {"blit cursor area while 3D", Dest::CursorArea3D, 0, true, {"NormalBlt", false}},
        {"blit 3D target", Dest::Target3D, 0, true, {"", false}},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 8, 6);
        auto src = t.Source(std::vector<uint32_t>(4, 0xFFFFFFFF), 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(8, 6, 0xFF000000);
            Prepare(t, c.dest);
            const int locks = DDrawTestCallCount("Lock");
            if (c.blit)
                t.image.Blt(src.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, c.mode);
            else
                t.image.FillRect(Rect(1, 1, 2, 2), Color::White, c.mode);
            Restore(t);
            if (*c.route.routine) {
                EXPECT_EQ(1, t.image.Count(c.route.routine));
                EXPECT_EQ(1, t.image.SurfaceRoutines());
            } else {
                EXPECT_EQ(0, t.image.SurfaceRoutines());
            }
            if (c.route.memoryPath) {
                EXPECT_GT(t.image.Count("BitsChanged"), 0);
                EXPECT_EQ(nullptr, t.image.mSurface); // changed bits win over the surface
                ASSERT_NE(nullptr, t.image.mBits);
                EXPECT_NE(0xFF000000u, t.image.mBits[1 * 8 + 1]);
            } else {
                EXPECT_EQ(0, t.image.Count("BitsChanged"));
                ASSERT_NE(nullptr, t.image.mSurface);
                EXPECT_EQ(nullptr, t.image.mBits); // the surface stays the only copy
            }
            if (c.dest == Dest::Target3D) {
                // Drawn through the renderer only: the surface is never locked.
                EXPECT_EQ(locks, DDrawTestCallCount("Lock"));
                EXPECT_EQ(0u, t.Px(1, 1) & 0xFFFFFF);
            }
            EXPECT_TRUE(src->mDrawn || !c.blit);
        }
    }
}

TEST(DDImageRouting, LinesBecomeFillsOrSurfaceLinesOrMemoryLines)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        int mode;
        bool aa;
        bool keyed;
        const char* routine;
    } cases[] = {
        {"horizontal", 1, 2, 5, 2, 0, false, false, "NormalFillRect"},
        {"vertical additive", 3, 1, 3, 4, 1, false, false, "AdditiveFillRect"},
        {"single point", 2, 2, 2, 2, 0, true, false, "NormalFillRect"},
        {"diagonal", 0, 0, 5, 3, 0, false, false, "NormalDrawLine"},
        {"diagonal additive", 0, 0, 5, 3, 1, false, false, "AdditiveDrawLine"},
        {"anti-aliased", 0, 0, 5, 3, 0, true, false, "NormalDrawLineAA"},
        {"anti-aliased additive", 0, 0, 5, 3, 1, true, false, "AdditiveDrawLineAA"},
        {"mode 2", 0, 0, 5, 3, 2, false, false, ""},
        {"keyed", 0, 0, 5, 3, 0, false, true, ""},
    };
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SurfaceTest t(f, 8, 6);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + LumoTest::FormatName(f));
            t.Reset(8, 6, 0xFF000000);
            Prepare(t, c.keyed ? Dest::Keyed : Dest::Plain);
            if (c.aa)
                t.image.DrawLineAA(c.x1, c.y1, c.x2, c.y2, Color::White, c.mode);
            else
                t.image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color::White, c.mode);
            if (*c.routine) {
                EXPECT_EQ(1, t.image.Count(c.routine));
                // Even the additive anti-aliased line, which draws nothing.
                EXPECT_EQ(0u, t.Px(7, 5));
            } else {
                EXPECT_EQ(0, t.image.SurfaceRoutines());
            }
            EXPECT_EQ(c.keyed, t.image.Count("BitsChanged") > 0);
            EXPECT_EQ(c.keyed, t.image.mBits != nullptr);
        }
    }
}

TEST(DDImageRouting, HorizontalLineFillsTheTruncatedSpan)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 16, 8);
    t.image.DrawLine(10.7, 5.2, 3.2, 5.2, Color::White, 0);
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(x >= 3 && x <= 10 ? 0xFEFEFEu : 0u, t.Px(x, 5)) << x;
    EXPECT_EQ(0, t.ChangedOutside(Rect(3, 5, 8, 1), 0));
}

TEST(DDImageRouting, MirrorAlwaysTakesTheSurfaceRoutines)
{
    SurfaceTest t(SurfaceFormat::RGB565, 8, 6);
    auto src = t.Source({0xFFFF0000, 0xFF00FF00}, 2);
    Prepare(t, Dest::Display3D);
    t.image.mHasTrans = true; // neither transparency nor 3D matters
    t.image.BltMirror(src.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    Restore(t);
    EXPECT_EQ(1, t.image.Count("NormalBltMirror"));
    EXPECT_EQ(t.Native(0x00FF00), t.Px(0, 0));
    EXPECT_EQ(t.Native(0xFF0000), t.Px(1, 0));
    t.image.BltMirror(src.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 1);
    EXPECT_EQ(1, t.image.Count("AdditiveBltMirror"));
    EXPECT_EQ(0, t.image.Count("BitsChanged"));
}

TEST(DDImageRouting, HardwareCopyOntoThe3DTargetOnlyFromAnExistingSurface)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 8, 6);
    auto src = t.Source(std::vector<uint32_t>(4, 0xFF00FF00), 2);
    Prepare(t, Dest::Target3D);
    // Bits but no surface yet: the renderer's path, no DirectDraw blit.
    int blts = DDrawTestCallCount("Blt");
    t.image.Blt(src.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(blts, DDrawTestCallCount("Blt"));
    EXPECT_EQ(nullptr, src->mSurface);
    ASSERT_TRUE(src->CreateSurface());
    // Tinted, additive or partially transparent sources also go to the renderer.
    t.image.Blt(src.get(), 1, 1, Rect(0, 0, 2, 2), Color(255, 0, 0), 0);
    t.image.Blt(src.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, 1);
    EXPECT_EQ(blts, DDrawTestCallCount("Blt"));
    t.image.Blt(src.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(blts + 1, DDrawTestCallCount("Blt"));
    Restore(t);
    EXPECT_EQ(0x00FF00u, t.Px(2, 2));
    EXPECT_EQ(0u, t.Px(3, 3));
    EXPECT_EQ(0, t.image.SurfaceRoutines());
}

TEST(DDImageRouting, StretchesChooseHardwareSoftwareOrSmooth)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 8, 8);
        auto src = t.Source(std::vector<uint32_t>(4, 0xFFFFFFFF), 2);
        ASSERT_TRUE(src->CreateSurface());
        const Rect all(0, 0, 8, 8);
        int blts = DDrawTestCallCount("Blt");
        // Untinted fast stretch from a surface: the DirectDraw blitter.
        t.image.StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), all, Color::White, 0, true);
        EXPECT_EQ(blts + 1, DDrawTestCallCount("Blt"));
        EXPECT_EQ(t.Native(0xFFFFFF), t.Px(3, 3));
        // Tinted: never the blitter, the software loop.
        t.Reset(8, 8, 0xFF000000);
        t.image.StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), all, Color(255, 0, 0), 0, true);
        EXPECT_EQ(blts + 1, DDrawTestCallCount("Blt"));
        EXPECT_EQ(0, t.image.SurfaceRoutines());
        EXPECT_NE(0u, t.Px(3, 3));
        EXPECT_EQ(nullptr, t.image.mBits);
        // Smooth: resampled into a temporary picture, then the blit routine.
        t.Reset(8, 8, 0xFF000000);
        t.image.StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), all, Color::White, 0, false);
        EXPECT_EQ(1, t.image.Count("NormalBlt"));
        EXPECT_NE(0u, t.Px(2, 2));
        EXPECT_EQ(nullptr, t.image.mBits);
        // Smooth onto a keyed picture: the MemoryImage stretch.
        t.Reset(8, 8, 0xFF000000);
        t.image.mHasTrans = true;
        t.image.mColorKeyFromFirstPixel = true; // the key exception does not count here
        t.image.StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), all, Color::White, 0, false);
        EXPECT_GT(t.image.Count("BitsChanged"), 0);
        EXPECT_EQ(0, t.image.Count("NormalBlt"));
        // Mirrored, even when not fast: the nearest-neighbour loop.
        t.Reset(8, 8, 0xFF000000);
        t.image.mHasTrans = false;
        t.image.StretchBltMirror(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), all, Color::White, 0, false);
        EXPECT_EQ(0, t.image.SurfaceRoutines());
        EXPECT_EQ(0, t.image.Count("BitsChanged"));
        // On 32 bits the untinted stretch writes the source alpha into the top byte.
        EXPECT_EQ(t.Wide() ? 0xFFFFFFFFu : t.Native(0xFFFFFF), t.Px(0, 0));
        EXPECT_EQ(nullptr, t.image.mBits);
        // Clipped away entirely: nothing happens, not even dropping the bits.
        t.image.GetBits();
        t.image.StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(5, 5, 2, 2), Color::White, 0, true);
        EXPECT_NE(nullptr, t.image.mBits);
    }
}

TEST(DDImageRouting, RotatedBlitsGoToTheSurfaceOrTheBits)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 8, 8);
    auto src = t.Source(std::vector<uint32_t>(16, 0xFFFFFFFF), 4);
    const Rect all(0, 0, 8, 8);
    t.image.BltRotated(src.get(), 2, 2, Rect(0, 0, 4, 4), all, Color::White, 0, 0.3, 2, 2);
    EXPECT_EQ(0, t.image.Count("BitsChanged"));
    EXPECT_EQ(nullptr, t.image.mBits);
    EXPECT_TRUE(src->mDrawn);
    // A float position on a 2-D display is the rotated blit at angle 0.
    t.Reset(8, 8, 0xFF000000);
    t.image.BltF(src.get(), 2.0f, 3.0f, Rect(0, 0, 4, 4), all, Color::White, 0);
    EXPECT_EQ(0xFDFDFDu, t.Px(3, 3));
    EXPECT_EQ(0u, t.Px(2, 3));
    // Transparency a key cannot hold: MemoryImage.
    t.Reset(8, 8, 0xFF000000);
    t.image.mHasTrans = true;
    t.image.BltRotated(src.get(), 2, 2, Rect(0, 0, 4, 4), all, Color::White, 0, 0.3, 2, 2);
    EXPECT_GT(t.image.Count("BitsChanged"), 0);
    // Refused software access: nothing at all, but the source counts as drawn.
    t.Reset(8, 8, 0xFF000000);
    src->mDrawn = false;
    t.image.mNoSoftwareAccess = true;
    int locks = DDrawTestCallCount("Lock");
    t.image.BltRotated(src.get(), 2, 2, Rect(0, 0, 4, 4), all, Color::White, 0, 0.3, 2, 2);
    EXPECT_EQ(locks, DDrawTestCallCount("Lock"));
    EXPECT_TRUE(src->mDrawn);
    t.image.mNoSoftwareAccess = false;
}

TEST(DDImageRouting, CoverageFillOnThe3DTargetKeepsTheCallersSpans)
{
    SurfaceTest t(SurfaceFormat::XRGB8888, 32, 16);
    Prepare(t, Dest::Target3D);
    ScanLineSpan spans[3] = {{5, 10, 10}, {6, 12, 8}, {7, 10, 10}};
    std::vector<uint8_t> coverage(32 * 16, 255);
    int locks = DDrawTestCallCount("Lock");
    t.image.FillScanLinesWithCoverage(spans, 3, Color::White, 0, coverage.data(), 0, 0, 32, 16);
    Restore(t);
    EXPECT_EQ(10, spans[0].x);
    EXPECT_EQ(5, spans[0].y);
    EXPECT_EQ(12, spans[1].x);
    EXPECT_EQ(locks, DDrawTestCallCount("Lock"));
    // Spans far past the image make no picture beyond the image's size.
    Prepare(t, Dest::Target3D);
    ScanLineSpan stray[2] = {{-2000000000, -2000000000, 2147483647}, {2000000000, 5, 2147483647}};
    t.image.FillScanLinesWithCoverage(stray, 2, Color::White, 0, coverage.data(), 0, 0, 32, 16);
    Restore(t);
    EXPECT_EQ(-2000000000, stray[0].x);
}

TEST(DDImageRouting, PalettizeReplacesTheSurfaceOnlyWhenItConverts)
{
    SurfaceTest t(SurfaceFormat::RGB565, 20, 20, 0xFF336699);
    EXPECT_TRUE(t.image.Palettize());
    EXPECT_EQ(nullptr, t.image.mSurface);
    EXPECT_NE(nullptr, t.image.mColorIndices);
    // More than 256 colours: false, the surface stays.
    std::vector<uint32_t> many(400);
    for (size_t i = 0; i < many.size(); i++)
        many[i] = 0xFF000000 | (uint32_t)(i % 20 * 12) << 16 | (uint32_t)(i / 20 * 12) << 8;
    t.image.SetBits(many.data(), 20, 20, true);
    ASSERT_TRUE(t.image.CreateSurface());
    t.image.DeleteAllNonSurfaceData();
    const std::vector<uint32_t> shown(t.image.GetBits(), t.image.GetBits() + many.size());
    t.image.DeleteAllNonSurfaceData();
    EXPECT_FALSE(t.image.Palettize());
    EXPECT_NE(nullptr, t.image.mSurface);
    // The surface stays the one copy: the pixels read back for the attempt go,
    // and reading again gives the same picture.
    EXPECT_EQ(nullptr, t.image.mBits);
    EXPECT_EQ(shown, std::vector<uint32_t>(t.image.GetBits(), t.image.GetBits() + many.size()));
}

TEST(DDImageRouting, TrianglesAndMatrixBlitsGetTheSurfaceFormatCode)
{
    for (SurfaceFormat f : LumoTest::kAllFormats) {
        SCOPED_TRACE(LumoTest::FormatName(f));
        SurfaceTest t(f, 16, 16);
        auto src = t.Source(std::vector<uint32_t>(16, 0xFFFFFFFF), 4);
        // An unturned, unscaled matrix blit of an opaque white source.
        t.image.BltMatrix(src.get(), 8, 8, Matrix3(), Rect(0, 0, 16, 16), Color::White, 1, Rect(0, 0, 4, 4), false);
        EXPECT_EQ(nullptr, t.image.mBits);
        int drawn = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                drawn += t.Px(x, y) != 0;
        EXPECT_EQ(16, drawn);
        EXPECT_EQ(t.Native(0xFFFFFF), t.Px(7, 7));
        EXPECT_TRUE(t.PaddingIntact());
        // The depth-only variant draws nothing but leaves the surface as the only copy.
        t.Reset(16, 16, 0xFF000000);
        t.image.GetBits();
        TriVertexZ tri[1][3] = {};
        t.image.BltTrianglesTexAlt(src.get(), tri, 1, Rect(0, 0, 16, 16), Color::White, 0, 0, 0, false);
        EXPECT_EQ(nullptr, t.image.mBits);
    }
}

TEST(DDImageRouting, NothingDrawnWithoutASurfaceKeepsThePicture)
{
    // A destination with partial alpha can never get a surface: a mirrored blit (no
    // MemoryImage form) draws nothing and must not throw its bits away.
    LumoTest::DDTestDisplay d(32);
    DDImage image(&d.display);
    std::vector<uint32_t> px(4, 0x80FF0000);
    image.SetBits(px.data(), 2, 2, true);
    DDImage src(&d.display);
    std::vector<uint32_t> s(4, 0xFFFFFFFF);
    src.SetBits(s.data(), 2, 2, true);
    image.BltMirror(&src, 0, 0, Rect(0, 0, 2, 2), Color::White, 0);
    ASSERT_NE(nullptr, image.mBits);
    EXPECT_EQ(0x80FF0000u, image.mBits[0]);
    image.StretchBltMirror(&src, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Color::White, 0, true);
    ASSERT_NE(nullptr, image.mBits);
    EXPECT_EQ(0x80FF0000u, image.mBits[3]);
}
