// A picture's alpha flags under blits: each blit counts the alpha of its own
// rectangle, so the flags stay what a whole scan would find, and a nine-part
// box of many tiles scans its destination once, not once a tile.
#include "support/GraphicsFixtures.h"

#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

// The flags a fresh scan of the picture's pixels gives.
std::pair<bool, bool> ScannedFlags(MemoryImage& img)
{
    std::unique_ptr<MemoryImage> copy(MakeImage(img.mWidth, img.mHeight, Pixels(img)));
    copy->UpdateAlphaFlags();
    return {copy->mHasTrans, copy->mHasAlpha};
}

// A DDImage without a display draws through the memory blit, as the quest's
// pictures do.
std::unique_ptr<DDImage> Filled(int w, int h, uint32_t pixel)
{
    std::unique_ptr<DDImage> img(new DDImage());
    img->Create(w, h);
    uint32_t* bits = img->GetBits();
    for (int i = 0; i < w * h; i++)
        bits[i] = pixel;
    img->BitsChanged();
    return img;
}

TEST(AlphaCount, BlitsKeepTheFlagsAScanWouldFind)
{
    struct Case {
        const char* what;
        uint32_t dest, src;
        int x, y, mode;
        Color color;
    } cases[] = {
        // The blit covers the destination's only clear pixels: no longer transparent.
        {"opaque over the clear corner", 0xFF102030, 0xFF405060, 0, 0, 0, Color::White},
        {"translucent over opaque", 0xFF102030, 0x80405060, 2, 2, 0, Color::White},
        {"clear source over clear", 0x00000000, 0x00000000, 1, 1, 0, Color::White},
        {"translucent over clear", 0x00000000, 0x80405060, 1, 1, 0, Color::White},
        {"tinted translucent", 0x00000000, 0x80405060, 3, 0, 0, Color(10, 20, 30, 128)},
        {"additive keeps the alpha", 0x80102030, 0xFF405060, 0, 0, 1, Color::White},
        {"cut by the edge", 0xFF102030, 0x00000000, 6, 6, 0, Color::White},
        {"off the picture", 0x00000000, 0xFF405060, 20, 20, 0, Color::White},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DDImage> dest = Filled(8, 8, 0);
        // The first 4 x 4 corner holds the case's pixels; the rest is opaque
        // or clear as the case's destination.
        uint32_t* bits = dest->GetBits();
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                bits[y * 8 + x] = (x < 4 && y < 4) ? c.dest : (c.dest >> 24 == 0 ? 0u : 0xFF000000u);
        dest->BitsChanged();
        dest->UpdateAlphaFlags();
        std::unique_ptr<MemoryImage> src(MakeImage(4, 4, std::vector<uint32_t>(16, c.src)));
        const uint32_t scans = dest->mAlphaScans;
        dest->Blt(src.get(), c.x, c.y, Rect(0, 0, 4, 4), c.color, c.mode);
        dest->UpdateAlphaFlags();
        EXPECT_EQ(std::make_pair(dest->mHasTrans, dest->mHasAlpha), ScannedFlags(*dest)) << c.what;
        EXPECT_EQ(dest->mAlphaScans, scans) << c.what << ": no whole scan after a blit";
    }
}

TEST(AlphaCount, OtherWritesStillRescan)
{
    std::unique_ptr<DDImage> dest = Filled(4, 4, 0xFF000000);
    dest->UpdateAlphaFlags();
    EXPECT_FALSE(dest->mHasTrans);
    dest->GetBits()[5] = 0x00000000;
    dest->BitsChanged();
    std::unique_ptr<MemoryImage> src(MakeImage(1, 1, {0xFF00FF00}));
    dest->Blt(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    dest->UpdateAlphaFlags();
    EXPECT_TRUE(dest->mHasTrans);
    EXPECT_FALSE(dest->mHasAlpha);
}

// A box of 200 x 150 tiles: the destination is scanned once, and the tiles
// land where the frame's parts belong.
TEST(AlphaCount, AnImageBoxScansItsDestinationOnce)
{
    // A 9 x 9 frame of 3 x 3 cels: clear corners, translucent edges, an opaque middle.
    std::vector<uint32_t> frame(81);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++) {
            const bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
            frame[y * 9 + x] = edgeX && edgeY ? 0x00000000 : (edgeX || edgeY ? 0x80FF0000 : 0xFF0000FF);
        }
    std::unique_ptr<MemoryImage> cels(MakeImage(9, 9, frame));
    std::unique_ptr<DDImage> box = Filled(600, 450, 0x00000000);
    Graphics g(box.get());
    g.DrawImageBox(cels.get(), Rect(0, 0, 600, 450));
    box->UpdateAlphaFlags();
    EXPECT_LE(box->mAlphaScans, 2u);
    EXPECT_EQ(std::make_pair(box->mHasTrans, box->mHasAlpha), ScannedFlags(*box));
    EXPECT_TRUE(box->mHasTrans);
    EXPECT_TRUE(box->mHasAlpha);
    const uint32_t* bits = box->GetBits();
    EXPECT_EQ(bits[0], 0x00000000u);                 // a corner
    EXPECT_EQ(bits[300 * 600 + 300] & 0xFFFFFF00u, 0xFF000000u); // the middle, blue
    EXPECT_GE(bits[300 * 600 + 300] & 0xFFu, 0xFCu);
    EXPECT_EQ(bits[449 * 600 + 599], 0x00000000u);   // the far corner
    EXPECT_EQ(bits[1 * 600 + 300] >> 24, 0x80u);     // the top edge
}

} // namespace
