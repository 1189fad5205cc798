// Graphics::DrawImagePieces, the way a string's glyphs are drawn: the pieces of
// one picture handed down together give the pixels of DrawImage piece by
// piece, onto the 3D screen image at 16 and 32 bits (one device call per
// texture tile in turn) and onto a picture in memory.
#include "graphics/Graphics.h"

#include "graphics/DDImage.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "support/D3DTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

using namespace Lumo;
using LumoTest::D3DTestScene;

namespace {

constexpr int kW = 160, kH = 120;

// A picture of 100 x 90 in tiles of 64 x 64 (so a piece may cross a seam, and a
// run of pieces change texture), with clear, half and opaque texels.
std::unique_ptr<MemoryImage> TiledPicture(LumoAppBase* app)
{
    const int w = 100, h = 90;
    std::vector<uint32_t> bits((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t a = (x + 2 * y) % 3 == 0 ? 0 : (x * 7 + y) % 5 == 0 ? 0x80 : 0xFF;
            bits[(size_t)y * w + x] = a << 24 | (uint32_t)(x * 2 + 40) << 16 | (uint32_t)(y * 2 + 30) << 8 | 0x50;
        }
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(bits.data(), w, h, true);
    image->mTextureFlags = 2 | 8; // 64 x 64 tiles, 32 bits
    return image;
}

// The same texels in one tile of 128 x 128 (as a font's glyph strip is).
std::unique_ptr<MemoryImage> OneTilePicture(LumoAppBase* app)
{
    auto image = TiledPicture(app);
    image->mTextureFlags = 1 | 8; // fewest tiles, 32 bits
    return image;
}

// Eighty pieces (more than one group of the renderer's): glyph-sized ones
// from every tile and across the seams, changing colour every few pieces, some
// cut by the clip or wholly outside it, one reaching past the picture (refused).
std::vector<ImagePiece> Pieces()
{
    const Color colors[] = {Color(255, 255, 255), Color(250, 240, 200), Color(255, 128, 64, 128), Color(0, 0, 0),
                            Color(255, 255, 255, 32)};
    std::vector<ImagePiece> out;
    for (int i = 0; i < 80; i++) {
        ImagePiece p;
        const int w = 3 + i % 9, h = 5 + i % 7;
        p.srcRect = Rect((i * 13) % (100 - w), (i * 29) % (90 - h), w, h);
        p.x = -6 + (i * 23) % (kW + 4);
        p.y = -4 + (i * 17) % (kH + 2);
        p.color = colors[(i / 3) % 5];
        out.push_back(p);
    }
    out[10].srcRect = Rect(58, 60, 12, 9);  // across both seams
    out[11].srcRect = Rect(95, 10, 8, 8);   // past the right edge: not drawn
    out[12].x = 400;                        // outside
    return out;
}

struct Setting {
    const char* name;
    int mode;
    bool tint;
    int dx, dy;   // translation
    Rect clip;    // within the 3D screen
    float scale;  // not 1: drawn stretched, piece by piece
};

const Setting kSettings[] = {
    {"normal", 0, true, 0, 0, Rect(0, 0, kW, kH), 1},
    {"additive", 1, true, 0, 0, Rect(0, 0, kW, kH), 1},
    {"untinted", 0, false, 0, 0, Rect(0, 0, kW, kH), 1},
    {"moved and clipped", 0, true, 7, -3, Rect(11, 9, 120, 90), 1},
    {"scaled", 0, true, 0, 0, Rect(0, 0, kW, kH), 2},
};

// Draws the pieces over a filled background, as one call or piece by piece,
// with a fill between the first forty and the rest (a run interrupted by
// another draw).
void DrawAll(Image* dest, Image* picture, const std::vector<ImagePiece>& pieces, const Setting& s, bool together)
{
    Graphics g(dest);
    g.SetColor(Color(20, 60, 90));
    g.FillRect(0, 0, kW, kH);
    g.Translate(s.dx, s.dy);
    g.ClipRect(s.clip.mX - s.dx, s.clip.mY - s.dy, s.clip.mWidth, s.clip.mHeight);
    g.SetDrawMode(s.mode);
    g.SetTintImages(s.tint);
    g.mScaleX = g.mScaleY = s.scale;
    const Color before(9, 8, 7);
    g.SetColor(before);
    auto draw = [&](int from, int to) {
        if (together) {
            g.DrawImagePieces(picture, pieces.data() + from, to - from);
            return;
        }
        for (int i = from; i < to; i++) {
            g.SetColor(pieces[(size_t)i].color);
            g.DrawImage(picture, pieces[(size_t)i].x, pieces[(size_t)i].y, pieces[(size_t)i].srcRect);
        }
        g.SetColor(before);
    };
    draw(0, 40);
    g.SetColor(Color(200, 30, 30, 100));
    g.FillRect(20, 20, 50, 40);
    g.SetColor(before);
    draw(40, (int)pieces.size());
    EXPECT_EQ(before, g.GetColor()); // the Graphics' colour is its own again
}

// The 3D screen's pixels, row by row.
std::vector<uint32_t> ScreenPixels(D3DTestScene& scene)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            out.push_back(scene.Pixel(x, y));
    return out;
}

class ImagePiecesOn3DTarget : public testing::TestWithParam<int> {};

TEST_P(ImagePiecesOn3DTarget, DrawTheSamePixelsAsPieceByPiece)
{
    D3DTestScene scene(GetParam(), kW, kH);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto picture = TiledPicture(&scene.app);
    const std::vector<ImagePiece> pieces = Pieces();
    DDImage* screen = scene.display->mScreenImage;
    for (const Setting& s : kSettings) {
        std::vector<uint32_t> got, want;
        int textureCalls[2] = {0, 0};
        for (const bool together : {true, false}) {
            const int calls = D3DStandInCallCount("DrawPrimitive"), textures = D3DStandInCallCount("SetTexture");
            DrawAll(screen, picture.get(), pieces, s, together);
            scene.d3d()->Flush();
            EXPECT_GT(D3DStandInCallCount("DrawPrimitive"), calls + 40) << s.name; // through Direct3D
            textureCalls[together] = D3DStandInCallCount("SetTexture") - textures;
            (together ? got : want) = ScreenPixels(scene);
        }
        // Together, the texture is set once per run of pieces on one tile (the
        // pieces here change tile often).
        if (s.scale == 1) {
            EXPECT_LT(textureCalls[1], textureCalls[0]) << s.name;
            EXPECT_GT(textureCalls[1], 4) << s.name;
        }
        for (size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(want[i], got[i]) << s.name << ": pixel " << i % kW << "," << i / kW;
    }
}

// From a picture in one tile each piece is one quad, placed without the
// tile search: the pixels are those of the same texels in tiles of 64 x 64,
// pieces cut by the clip, moved and crossing the tiles' seams included.
TEST_P(ImagePiecesOn3DTarget, FromOneTileDrawAsFromTiles)
{
    D3DTestScene scene(GetParam(), kW, kH);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto tiled = TiledPicture(&scene.app);
    auto whole = OneTilePicture(&scene.app);
    const std::vector<ImagePiece> pieces = Pieces();
    DDImage* screen = scene.display->mScreenImage;
    for (const Setting& s : kSettings) {
        if (s.scale != 1)
            continue; // stretched, a tile's edge is filtered with its own border
        std::vector<uint32_t> got, want;
        for (MemoryImage* picture : {whole.get(), tiled.get()}) {
            DrawAll(screen, picture, pieces, s, true);
            scene.d3d()->Flush();
            (picture == whole.get() ? got : want) = ScreenPixels(scene);
        }
        ASSERT_TRUE(whole->mTextureData && whole->mTextureData->mTiles.size() == 1) << s.name;
        ASSERT_GT(tiled->mTextureData->mTiles.size(), 1u) << s.name;
        for (size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(want[i], got[i]) << s.name << ": pixel " << i % kW << "," << i / kW;
    }
}

// The renderer's own Blt at places between pixels and past the screen's
// edges: a picture in one tile gives what the tiled one gives.
TEST_P(ImagePiecesOn3DTarget, BltBetweenPixelsFromOneTileDrawsAsFromTiles)
{
    D3DTestScene scene(GetParam(), kW, kH);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto tiled = TiledPicture(&scene.app);
    auto whole = OneTilePicture(&scene.app);
    struct Place {
        float x, y;
        Rect src;
    };
    const Place places[] = {
        {10.25f, 7.75f, Rect(3, 4, 9, 11)},   {40.5f, 20.5f, Rect(50, 40, 30, 30)},
        {-3.4f, 60.1f, Rect(0, 0, 12, 14)},   {150.6f, 110.3f, Rect(20, 70, 16, 18)},
        {70.0f, -5.5f, Rect(60, 2, 8, 20)},   {90.125f, 50.875f, Rect(85, 75, 15, 15)},
    };
    const Color colors[] = {Color(255, 255, 255), Color(250, 240, 200), Color(255, 128, 64, 128)};
    for (int mode = 0; mode < 2; mode++) {
        std::vector<uint32_t> got, want;
        for (MemoryImage* picture : {whole.get(), tiled.get()}) {
            Graphics g(scene.display->mScreenImage);
            g.SetColor(Color(20, 60, 90));
            g.FillRect(0, 0, kW, kH);
            for (size_t i = 0; i < sizeof places / sizeof places[0]; i++)
                scene.d3d()->Blt(picture, places[i].x, places[i].y, places[i].src, colors[i % 3], mode, false);
            scene.d3d()->Flush();
            (picture == whole.get() ? got : want) = ScreenPixels(scene);
        }
        ASSERT_EQ(1u, whole->mTextureData->mTiles.size());
        for (size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(want[i], got[i]) << "mode " << mode << ": pixel " << i % kW << "," << i / kW;
    }
}

// A source rectangle with no width but some height, or reaching past the
// picture, draws nothing and comes back (an empty row was looped over for
// ever).
TEST(ImagePieces, AnEmptySourceRectangleDrawsNothing)
{
    const Rect sources[] = {Rect(5, 5, 0, 10), Rect(5, 5, 10, 0), Rect(100, 5, 4, 4), Rect(-8, 5, 4, 4)};
    for (const Rect& src : sources) {
        EXPECT_EXIT(
            {
                alarm(5);
                D3DTestScene scene(32, kW, kH);
                auto picture = OneTilePicture(&scene.app);
                auto tiled = TiledPicture(&scene.app);
                Graphics(scene.display->mScreenImage).FillRect(0, 0, kW, kH);
                scene.d3d()->Flush();
                const std::vector<uint32_t> before = ScreenPixels(scene);
                scene.display->mScreenImage->Blt(picture.get(), 4, 4, src, Color::White, 0);
                scene.display->mScreenImage->Blt(tiled.get(), 4, 4, src, Color::White, 0);
                scene.d3d()->Flush();
                _exit(ScreenPixels(scene) == before ? 0 : 2);
            },
            testing::ExitedWithCode(0), "")
            << src.mX << "," << src.mY << " " << src.mWidth << "x" << src.mHeight;
    }
}

// Opaque pieces from different tiles in one run, one across the seams, each
// copied exactly where it goes.
TEST(ImagePieces, ARunChangingTileShowsEachPieceFromItsOwnTile)
{
    D3DTestScene scene(32, kW, kH);
    ASSERT_EQ(0, scene.result) << scene.display->mErrorText;
    auto picture = TiledPicture(&scene.app);
    for (int i = 0; i < 100 * 90; i++)
        picture->GetBits()[i] |= 0xFF000000u;
    picture->BitsChanged();
    std::vector<ImagePiece> pieces(5);
    const Rect sources[] = {Rect(2, 3, 8, 9), Rect(70, 66, 9, 8), Rect(58, 60, 12, 9), Rect(1, 70, 7, 7),
                            Rect(3, 4, 8, 9)};
    for (int i = 0; i < 5; i++) {
        pieces[(size_t)i].x = 4 + 16 * i;
        pieces[(size_t)i].y = 5 + i;
        pieces[(size_t)i].srcRect = sources[i];
    }
    Graphics g(scene.display->mScreenImage);
    g.DrawImagePieces(picture.get(), pieces.data(), 5); // the textures made
    const int textures = D3DStandInCallCount("SetTexture");
    g.DrawImagePieces(picture.get(), pieces.data(), 5);
    scene.d3d()->Flush();
    // A texture per change of tile: the seams' piece takes four, row by row.
    EXPECT_EQ(8, D3DStandInCallCount("SetTexture") - textures);
    for (const ImagePiece& p : pieces)
        for (int y = 0; y < p.srcRect.mHeight; y++)
            for (int x = 0; x < p.srcRect.mWidth; x++)
                ASSERT_EQ(picture->GetBits()[(size_t)(p.srcRect.mY + y) * 100 + p.srcRect.mX + x],
                          scene.Pixel(p.x + x, p.y + y))
                    << p.srcRect.mX << "," << p.srcRect.mY << ": " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, ImagePiecesOn3DTarget, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bits"; });

TEST(ImagePieces, OntoAPictureInMemoryDrawTheSamePixelsAsPieceByPiece)
{
    LumoAppBase app;
    auto picture = TiledPicture(&app);
    const std::vector<ImagePiece> pieces = Pieces();
    for (const Setting& s : kSettings) {
        MemoryImage a(&app), b(&app);
        a.Create(kW, kH);
        b.Create(kW, kH);
        DrawAll(&a, picture.get(), pieces, s, true);
        DrawAll(&b, picture.get(), pieces, s, false);
        const uint32_t* pa = a.GetBits();
        const uint32_t* pb = b.GetBits();
        for (int i = 0; i < kW * kH; i++)
            ASSERT_EQ(pb[i], pa[i]) << s.name << ": pixel " << i % kW << "," << i / kW;
    }
}

} // namespace
