// Software drawing of MemoryImage: the off-screen paths (glyph images, drawing into
// pictures). Pixels per second are reported as items.
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Lumo;

namespace {

// A 64 x 64 sprite with a transparent border and a translucent ring.
MemoryImage* MakeSprite()
{
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // Squared distance from the centre (32, 32), which spares a square root. The corner
            // (0, 0) gives 2048 and is transparent; (32, 4) gives 784 and falls in the translucent
            // ring; anything up to 700 is opaque.
            int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
            px[y * 64 + x] = d2 > 900 ? 0 : (d2 > 700 ? 0x80C08040 : 0xFF3080F0);
        }
    MemoryImage* img = new MemoryImage(nullptr);
    img->SetBits(px.data(), 64, 64, true);
    // The caller owns the picture and deletes it.
    return img;
}

MemoryImage* MakeBackground(bool opaque)
{
    MemoryImage* img = new MemoryImage(nullptr);
    img->Create(512, 512);
    if (opaque)
        img->FillRect(Rect(0, 0, 512, 512), Color(20, 40, 60), 0);
    // Run after the fill, so the flags describe the final pixels.
    img->UpdateAlphaFlags();
    return img;
}

void BltSprites(benchmark::State& state)
{
    MemoryImage* sprite = MakeSprite();
    MemoryImage* dest = MakeBackground(state.range(0) != 0);
    for (auto _ : state) {
        // The remainder keeps each corner at 447 or less, so a 64 pixel sprite ends within the 512
        // pixel picture and nothing needs clipping. Sprite 13, for example, goes to (33, 241).
        for (int i = 0; i < 64; i++)
            dest->Blt(sprite, (i * 37) % 448, (i * 53) % 448, Rect(0, 0, 64, 64), Color::White, 0);
        // Inside the loop on purpose or not, its cost counts in the reported rate.
        dest->UpdateAlphaFlags();
    }
    // 64 sprites of 64 x 64 make 262,144 items an iteration, transparent pixels included.
    state.SetItemsProcessed(state.iterations() * 64 * 64 * 64);
    delete sprite;
    delete dest;
}
BENCHMARK(BltSprites)->Arg(1)->Arg(0);

void RotatedSprites(benchmark::State& state)
{
    MemoryImage* sprite = MakeSprite();
    MemoryImage* dest = MakeBackground(true);
    Rect clip(0, 0, 512, 512);
    // The angles run from 0 to 1.5 radians in steps of 0.1, so the first sprite of each round is
    // unturned.
    for (auto _ : state)
        for (int i = 0; i < 16; i++)
            dest->BltRotated(sprite, 100.0f + i * 20, 200.0f, Rect(0, 0, 64, 64), clip, Color::White, state.range(0),
                             0.1 * i, 32, 32);
    state.SetItemsProcessed(state.iterations() * 16 * 64 * 64);
    delete sprite;
    delete dest;
}
BENCHMARK(RotatedSprites)->Arg(0)->Arg(1);

void Stretch(benchmark::State& state)
{
    MemoryImage* sprite = MakeSprite();
    MemoryImage* dest = MakeBackground(true);
    Rect clip(0, 0, 512, 512);
    for (auto _ : state)
        dest->StretchBlt(sprite, Rect(0, 0, 256, 256), Rect(0, 0, 64, 64), clip, Color::White, 0, state.range(0) != 0);
    // Items are destination pixels: 64 x 64 grows to 256 x 256, sixteen for each source pixel.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    delete sprite;
    delete dest;
}
BENCHMARK(Stretch)->Arg(1)->Arg(0);

void TranslucentFill(benchmark::State& state)
{
    MemoryImage* dest = MakeBackground(true);
    // The picture is not reset between iterations; each fill goes over the result of the one
    // before.
    for (auto _ : state)
        dest->FillRect(Rect(0, 0, 512, 512), Color(200, 100, 50, 128), 0);
    state.SetItemsProcessed(state.iterations() * 512 * 512);
    delete dest;
}
BENCHMARK(TranslucentFill);

void MatrixBlit(benchmark::State& state)
{
    MemoryImage* sprite = MakeSprite();
    MemoryImage* dest = MakeBackground(true);
    Graphics g(dest);
    g.SetLinearFilter(state.range(0) != 0);
    Transform t;
    t.Scale(2, 2);
    t.RotateRad(0.4f);
    for (auto _ : state)
        g.DrawImageTransformF(sprite, t, 256, 256);
    // Doubling makes the sprite 128 x 128, and turning it leaves that area unchanged.
    state.SetItemsProcessed(state.iterations() * 128 * 128);
    delete sprite;
    delete dest;
}
BENCHMARK(MatrixBlit)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
