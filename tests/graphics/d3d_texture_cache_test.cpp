// Texture cache on the Direct3D stand-in: format choice, uploads, re-uploads and
// read-back.
#include "graphics/D3DInterface.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "support/D3DTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo;
using LumoTest::D3DTestScene;

namespace {

// PALETTE_ALPHA pictures repeat three colours, which Palettize can take; WITH_ALPHA pictures vary
// their alpha from pixel to pixel.
enum Kind { OPAQUE, WITH_ALPHA, PALETTE_ALPHA };

// Builds a picture whose pixels follow from their position, so a test can predict them. At the
// default 20 x 12 size red peaks at 19 x 12 = 228 and green at 11 x 20 = 220, both within a byte.
std::unique_ptr<MemoryImage> MakeImage(LumoAppBase* app, Kind kind, int w = 20, int h = 12)
{
    std::vector<uint32_t> bits((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // At (3, 1) this gives 3 x 37 + 11 = 122, a partly transparent pixel, which is where
            // the format test probes the drawn picture.
            uint32_t a = kind == OPAQUE ? 0xFF : (uint32_t)((x * 37 + y * 11) % 256);
            bits[(size_t)y * w + x] = a << 24 | (uint32_t)(x * 12) << 16 | (uint32_t)(y * 20) << 8 | 0x5A;
        }
    // Three repeating colours with alpha 0, 128 and 255 replace the gradient. In a 20-wide picture
    // (3, 1) is index 23, and 23 % 3 = 2 makes it the opaque one.
    if (kind == PALETTE_ALPHA)
        for (size_t i = 0; i < bits.size(); i++)
            bits[i] = (i % 3 == 0) ? 0x00000000 : (i % 3 == 1) ? 0x80FF8000 : 0xFF2040C0;
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(bits.data(), w, h, true);
    if (kind == PALETTE_ALPHA) {
        // EXPECT rather than ASSERT: a fatal gtest assertion needs a function returning void.
        EXPECT_TRUE(image->Palettize());
    }
    return image;
}

// Asks the first tile's surface for its format, independently of the format the cache recorded.
// Needs a successful PrepareTexture first, since the record and its tiles are dereferenced
// unchecked.
DDPIXELFORMAT TileFormat(MemoryImage* image)
{
    return image->mTextureData->mTiles[0].mTexture->DebugFormat();
}

// Each case sets up its own device and scene, prepares one picture and compares the chosen format
// both in the record and on the surface itself.
TEST(TextureCache, FormatFollowsPictureFlagsAndDeviceOffer)
{
    struct Case {
        const char* what;
        Kind kind;
        int flags;
        bool offer8888, offer4444, offerPal;
        bool paletteFails;
        int format;
        // Cases that leave this out run on a 32-bit screen. The two that set 16 differ only in
        // flag 8, which decides between 565 and 32 bits.
        int screenBits = 32;
    } cases[] = {
        {"opaque on a 16-bit screen becomes 565", OPAQUE, 0, true, true, false, false, D3DInterface::TEXFMT_R5G6B5, 16},
        {"opaque on a 32-bit screen keeps 32 bits", OPAQUE, 0, true, true, false, false, D3DInterface::TEXFMT_A8R8G8B8},
        {"flag 8 keeps 32 bits", OPAQUE, 8, true, true, false, false, D3DInterface::TEXFMT_A8R8G8B8, 16},
        {"alpha keeps 32 bits", WITH_ALPHA, 0, true, true, false, false, D3DInterface::TEXFMT_A8R8G8B8},
        {"flag 4 prefers 4444", WITH_ALPHA, 4, true, true, false, false, D3DInterface::TEXFMT_A4R4G4B4},
        {"flag 4 without 4444", WITH_ALPHA, 4, true, false, false, false, D3DInterface::TEXFMT_A8R8G8B8},
        {"no 8888 offered", WITH_ALPHA, 0, false, true, false, false, D3DInterface::TEXFMT_A4R4G4B4},
        {"palette offered", PALETTE_ALPHA, 0, true, true, true, false, D3DInterface::TEXFMT_PAL8},
        {"palette not offered", PALETTE_ALPHA, 0, true, true, false, false, D3DInterface::TEXFMT_A8R8G8B8},
        {"palette fails", PALETTE_ALPHA, 0, true, true, true, true, D3DInterface::TEXFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3DStandInReset();
        D3DStandInDevice device;
        device.offerA8R8G8B8 = c.offer8888;
        device.offerA4R4G4B4 = c.offer4444;
        device.offerPalette8 = c.offerPal;
        // The offer has to be in place before the scene is built, because gTextureFormats is
        // already expected to reflect it right afterwards.
        D3DStandInSetDevice(device);
        D3DTestScene scene(c.screenBits);
        ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
        EXPECT_EQ(c.offerPal, (gTextureFormats & D3DInterface::TEXFMT_PAL8) != 0);
        // Armed after the check above, so the device still counts as offering palettes and the
        // failure is met only when the texture is prepared.
        if (c.paletteFails)
            DDrawTestFail("CreatePalette", DDERR_OUTOFMEMORY, 1, -1);
        auto image = MakeImage(&scene.app, c.kind);
        image->mTextureFlags = c.flags;
        ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
        EXPECT_EQ(c.format, image->mTextureData->mFormat);
        EXPECT_EQ(c.format, D3DInterface::TextureFormatOf(TileFormat(image.get())));
        if (c.paletteFails) {
            EXPECT_EQ(0, gTextureFormats & D3DInterface::TEXFMT_PAL8); // off for the rest of the run
        }
        // Whatever the format, the picture draws: the pixel at (3, 1) of the first row.
        scene.d3d()->Blt(image.get(), 0, 0, Rect(0, 0, 20, 12), Color::White, 0, false);
        // The mask drops the top byte, so an alpha value alone cannot make the pixel count as
        // drawn.
        EXPECT_NE(0u, scene.Pixel(3, 1) & 0xFFFFFF);
    }
}

TEST(TextureCache, ChangedPixelsAreUploadedIntoTheSameTiles)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = MakeImage(&scene.app, OPAQUE, 100, 90);
    image->mTextureFlags = 2 | 8; // four 64 x 64 tiles, 32 bits
    ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
    ASSERT_EQ(4u, image->mTextureData->mTiles.size());
    // The surface pointers are kept so that the re-upload can be shown to reuse the very same
    // objects, not merely the same number of them.
    std::vector<IDirectDrawSurface7*> tiles;
    for (const TextureTile& t : image->mTextureData->mTiles)
        tiles.push_back(t.mTexture);

    // Unchanged: nothing is uploaded.
    const int locks = DDrawTestCallCount("Lock");
    ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
    EXPECT_EQ(locks, DDrawTestCallCount("Lock"));

    // One pixel changes: every tile is written again, no surface is made.
    const int creates = DDrawTestCallCount("CreateSurface");
    // This is the last pixel, (99, 89). It lies in the bottom right tile, so its new value can be
    // followed up to that tile's edge.
    image->GetBits()[89 * 100 + 99] = 0xFF123456;
    // Reports the write made through the raw pointer, so that the next PrepareTexture uploads
    // again.
    image->BitsChanged();
    ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
    EXPECT_EQ(creates, DDrawTestCallCount("CreateSurface"));
    EXPECT_EQ(locks + 4, DDrawTestCallCount("Lock"));
    for (size_t i = 0; i < tiles.size(); i++)
        EXPECT_EQ(tiles[i], image->mTextureData->mTiles[i].mTexture);
    // Tiles are stored row by row, so index 3 is column 1, row 1 of the 2 x 2 grid. The changed
    // pixel sits there at 99 - 64 = 35 and 89 - 64 = 25.
    IDirectDrawSurface7* corner = image->mTextureData->mTiles[3].mTexture;
    EXPECT_EQ(0xFF123456u, corner->DebugGetPixel(35, 25));
    // The edge column and row repeat the picture's last ones for clean filtering.
    EXPECT_EQ(0xFF123456u, corner->DebugGetPixel(36, 25));
    EXPECT_EQ(0xFF123456u, corner->DebugGetPixel(35, 26));
    EXPECT_EQ(0xFF123456u, corner->DebugGetPixel(36, 26));

    // Another size makes new tiles.
    image->SetBits(std::vector<uint32_t>(30 * 30, 0xFF00FF00).data(), 30, 30, true);
    ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
    EXPECT_GT(DDrawTestCallCount("CreateSurface"), creates);
    // 30 x 30 fits into a single 64 x 64 tile; flag 2 is still set.
    EXPECT_EQ(1u, image->mTextureData->mTiles.size());
}

// With mPurgeBits set, the upload frees the system-memory pixels and GetBits has to rebuild them
// from the tiles. The result is exact for 32-bit and palette tiles and rounded down to the stored
// bits for the others.
TEST(TextureCache, PurgedPicturesReadBackFromTheirTiles)
{
    struct Case {
        const char* what;
        Kind kind;
        int flags;
        bool offerPal;
    } cases[] = {
        {"A8R8G8B8", WITH_ALPHA, 0, false},
        {"A4R4G4B4 keeps its alpha", WITH_ALPHA, 4, false},
        {"R5G6B5", OPAQUE, 2, false},
        {"palette", PALETTE_ALPHA, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3DStandInReset();
        D3DStandInDevice device;
        device.offerPalette8 = c.offerPal;
        D3DStandInSetDevice(device);
        // On a 16-bit screen an opaque picture without flag 8 becomes 565, which the R5G6B5 case
        // depends on.
        D3DTestScene scene(16);
        ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
        auto image = MakeImage(&scene.app, c.kind, 70, 20);
        image->mTextureFlags = c.flags;
        // Copied before the upload, because afterwards the tiles are the only source left to
        // compare with.
        std::vector<uint32_t> original(image->GetBits(), image->GetBits() + 70 * 20);
        if (c.kind == PALETTE_ALPHA) {
            ASSERT_TRUE(image->Palettize());
        }
        image->mPurgeBits = true;
        ASSERT_TRUE(scene.d3d()->PrepareTexture(image.get()));
        EXPECT_EQ(nullptr, image->mBits); // the tiles hold the only copy
        const uint32_t* back = image->GetBits();
        ASSERT_NE(nullptr, back);
        for (size_t i = 0; i < original.size(); i++) {
            const uint32_t o = original[i];
            uint32_t want = o;
            if (c.flags == 4) {
                // Takes the upper four bits of a channel. Alpha is scaled by 17, so 15 returns to
                // 255, while colours are scaled by 16: blue 0x5A gives 5 and comes back as 0x50.
                auto nib = [&](int shift, int scale) { return ((o >> (shift + 4)) & 0xF) * scale; };
                want = nib(24, 17) << 24 | nib(16, 16) << 16 | nib(8, 16) << 8 | nib(0, 16);
            } else if (c.kind == OPAQUE) {
                // Keeps the top 5, 6 and 5 bits in place and leaves the lower ones zero, so blue
                // 0x5A comes back as 0x58. Alpha is not stored and reads as opaque.
                want = 0xFF000000u | (o & 0xF80000) | (o & 0xFC00) | (o & 0xF8);
            }
            ASSERT_EQ(want, back[i]) << "pixel " << i;
        }
    }
}

// A half-built tile set must not count as a texture: the record's format stays 0, the pixels are
// not purged, and the next call starts again.
TEST(TextureCache, FailuresLeaveThePictureUndrawnUntilTheNextTry)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto image = MakeImage(&scene.app, WITH_ALPHA, 100, 90);
    image->mTextureFlags = 2;
    image->mPurgeBits = true;
    // Flag 2 splits 100 x 90 into four tiles, so the failure strikes with two already made. It
    // happens once, which lets the retry below succeed.
    DDrawTestFail("CreateSurface", DDERR_OUTOFMEMORY, 3, 1); // the third tile
    EXPECT_FALSE(scene.d3d()->PrepareTexture(image.get()));
    EXPECT_EQ(0, image->mTextureData->mFormat);
    EXPECT_NE(nullptr, image->mBits); // not purged: the tiles do not hold it
    EXPECT_TRUE(scene.d3d()->PrepareTexture(image.get()));

    // A stale record (the picture changed after its upload) reads back nothing.
    image->BitsChanged();
    EXPECT_FALSE(ReadTextureIntoBits(image.get()));
}

// A record ends in one of two ways: its image is destroyed, or the device is cleaned up. In the
// second case purged pixels must be read back before the surfaces go.
TEST(TextureCache, RecordsGoWithTheImageOrTheDevice)
{
    D3DTestScene scene(32);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto kept = MakeImage(&scene.app, WITH_ALPHA);
    kept->mPurgeBits = true;
    ASSERT_TRUE(scene.d3d()->PrepareTexture(kept.get()));
    ASSERT_EQ(nullptr, kept->mBits);
    {
        // The inner block destroys this image while the scene is alive, so its entry has to leave
        // mTexturedImages and the other one has to stay.
        auto gone = MakeImage(&scene.app, OPAQUE);
        ASSERT_TRUE(scene.d3d()->PrepareTexture(gone.get()));
        EXPECT_EQ(2u, scene.d3d()->mTexturedImages.size());
    }
    EXPECT_EQ(1u, scene.d3d()->mTexturedImages.count(kept.get()));
    EXPECT_EQ(1u, scene.d3d()->mTexturedImages.size());

    // The device goes: records are dropped, and a purged picture keeps its pixels.
    scene.display->Cleanup();
    EXPECT_EQ(nullptr, kept->mTextureData);
    EXPECT_TRUE(scene.d3d()->mTexturedImages.empty());
    ASSERT_NE(nullptr, kept->mBits);
    // Blue is 0x5A in every gradient pixel. An intact value shows that real pixels came back, not
    // just a fresh buffer.
    EXPECT_EQ(0x5Au, kept->mBits[5] & 0xFF);
}

} // namespace
