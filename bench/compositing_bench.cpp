// Alpha-sprite compositing side by side with the peers, in one binary so that
// the ratios come from one run: the same 200 sprites of 64 x 64 at the same
// places on the same 800 x 600 target, drawn by the stand-in's rasteriser (as
// the renderer's quads, and through Graphics and the screen image), by pixman
// (OVER, premultiplied a8r8g8b8) and by SDL2's software blitter (alpha
// blending). Also opaque point-sampled quads against memcpy of the same rows.
// Argument: target bits per pixel (32 is X8R8G8B8, 16 is R5G6B5).
#include "BenchSupport.h"

#include "graphics/DDImage.h"
#include "graphics/Graphics.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#ifdef LUMO_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <memory>

using namespace Lumo;

namespace {

constexpr int kWidth = 800, kHeight = 600, kSprites = 200, kSize = 64;

struct Spot {
    int x, y;
};

// Every sprite lies inside the target, so that no peer gets to skip work by clipping.
const std::vector<Spot>& Spots()
{
    static const std::vector<Spot> spots = [] {
        std::vector<Spot> s;
        bench::Rng rng{777};
        for (int i = 0; i < kSprites; i++)
            s.push_back(Spot{rng.Below(kWidth - kSize), rng.Below(kHeight - kSize)});
        return s;
    }();
    return spots;
}

const std::vector<uint32_t>& Sprite()
{
    static const std::vector<uint32_t> px = bench::SpritePixels(kSize, kSize, 0x3080F0);
    return px;
}

DDPIXELFORMAT TargetFormat(int bits)
{
    return bits == 16 ? bench::R5G6B5() : bench::X8R8G8B8();
}

void SetPixels(benchmark::State& state, int64_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// ---------------------------------------------------------------- ours

// The sprites of the given texels drawn as the renderer's quads onto a
// target of the given bits, all at one place (100, 100) when oneSpot.
void DrawOurSprites(benchmark::State& state, int bits, const std::vector<uint32_t>& texels, bool oneSpot)
{
    bench::DeviceRig rig(kWidth, kHeight, TargetFormat(bits));
    IDirectDrawSurface* tex = rig.Texture(kSize, kSize, bench::A8R8G8B8(), texels);
    rig.dev->SetTexture(0, tex);
    rig.Blending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    rig.Linear(false);
    rig.dev->BeginScene();
    for (auto _ : state)
        for (const Spot& s : Spots())
            rig.Quad(oneSpot ? 100.0f : (float)s.x, oneSpot ? 100.0f : (float)s.y, kSize, kSize, 0xFFFFFFFF);
    rig.dev->EndScene();
    rig.dev->SetTexture(0, nullptr);
    tex->Release();
    SetPixels(state, kSprites * kSize * kSize);
}

void SpritesOurs(benchmark::State& state)
{
    DrawOurSprites(state, (int)state.range(0), Sprite(), false);
}
BENCHMARK(SpritesOurs)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// What bounds SpritesOurs at 32 bits, its sprites drawn as they are but for
// one thing: 0 all at one place (the target's rows in the cache), 1 with every
// texel clear (what 200 quads cost that draw nothing), 2 the ring opaque (the
// middle copied, nothing blended), 3 every texel inside the ring at alpha 128
// (all blended, nothing copied).
void SpritesOursBound(benchmark::State& state)
{
    const int probe = (int)state.range(0);
    std::vector<uint32_t> px = Sprite();
    for (uint32_t& p : px) {
        const uint32_t a = p >> 24;
        const uint32_t changed = probe == 1 ? 0 : probe == 2 && a ? 255 : probe == 3 && a ? 128 : a;
        p = changed << 24 | (p & 0xFFFFFF);
    }
    DrawOurSprites(state, 32, px, probe == 0);
}
BENCHMARK(SpritesOursBound)
    ->ArgName("probe")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

// The whole road: Graphics::DrawImage on the screen image with 3D on.
void SpritesOursGraphics(benchmark::State& state)
{
    bench::DisplayRig rig((int)state.range(0), kWidth, kHeight);
    std::unique_ptr<MemoryImage> sprite(bench::MakePicture(&rig.app, Sprite(), kSize, kSize));
    D3DInterface* d3d = rig.display->mD3DInterface;
    Graphics g(rig.display->GetScreenImage());
    for (auto _ : state) {
        for (const Spot& s : Spots())
            g.DrawImage(sprite.get(), s.x, s.y);
        d3d->Flush();
    }
    SetPixels(state, kSprites * kSize * kSize);
}
BENCHMARK(SpritesOursGraphics)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- pixman

#ifdef LUMO_HAVE_PIXMAN
void SpritesPixman(benchmark::State& state)
{
    const bool is16 = state.range(0) == 16;
    std::vector<uint32_t> premultiplied = Sprite();
    for (uint32_t& p : premultiplied) {
        const uint32_t a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
    }
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, premultiplied.data(), kSize * 4);
    const int stride = is16 ? ((kWidth * 2 + 3) & ~3) : kWidth * 4;
    std::vector<uint32_t> target((size_t)stride / 4 * kHeight, is16 ? 0x21082108u : 0xFF203040u);
    pixman_image_t* dst = pixman_image_create_bits(is16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                   target.data(), stride);
    for (auto _ : state)
        for (const Spot& s : Spots())
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, s.x, s.y, kSize, kSize);
    benchmark::DoNotOptimize(target.data());
    pixman_image_unref(src);
    pixman_image_unref(dst);
    SetPixels(state, kSprites * kSize * kSize);
}
BENCHMARK(SpritesPixman)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
#endif

// ---------------------------------------------------------------- SDL2

void SpritesSDL(benchmark::State& state)
{
    const bool is16 = state.range(0) == 16;
    std::vector<uint32_t> pixels = Sprite();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, is16 ? 16 : 32,
                                       is16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    if (!src || !dst)
        bench::Fail(SDL_GetError());
    SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0x20, 0x30, 0x40));
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    for (auto _ : state)
        for (const Spot& s : Spots()) {
            SDL_Rect r{s.x, s.y, kSize, kSize};
            SDL_BlitSurface(src, nullptr, dst, &r);
        }
    benchmark::DoNotOptimize(dst->pixels);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    SetPixels(state, kSprites * kSize * kSize);
}
BENCHMARK(SpritesSDL)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- opaque quads vs memcpy

constexpr int kQuad = 256, kQuads = 6;
const Spot kQuadSpots[kQuads] = {{0, 0}, {270, 10}, {530, 20}, {15, 300}, {290, 310}, {540, 330}};

// Second argument: the texture format, 0 A8R8G8B8 holding opaque texels, 1
// R5G6B5 (what the renderer makes of a picture without alpha).
void OpaqueQuadsOurs(benchmark::State& state)
{
    bench::DeviceRig rig(kWidth, kHeight, TargetFormat((int)state.range(0)));
    IDirectDrawSurface* tex = rig.Texture(kQuad, kQuad, state.range(1) ? bench::R5G6B5() : bench::A8R8G8B8(),
                                          bench::BackgroundPixels(kQuad, kQuad));
    rig.dev->SetTexture(0, tex);
    rig.Blending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    rig.Linear(false);
    rig.dev->BeginScene();
    for (auto _ : state)
        for (const Spot& s : kQuadSpots)
            rig.Quad((float)s.x, (float)s.y, kQuad, kQuad, 0xFFFFFFFF);
    rig.dev->EndScene();
    rig.dev->SetTexture(0, nullptr);
    tex->Release();
    SetPixels(state, kQuads * kQuad * kQuad);
}
BENCHMARK(OpaqueQuadsOurs)
    ->ArgNames({"bits", "r5g6b5"})
    ->ArgsProduct({{32, 16}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// memcpy of the same rows: the texture's rows (at the target's pixel size)
// into the same places of a target of the same pitch.
void OpaqueQuadsMemcpy(benchmark::State& state)
{
    const int bytes = state.range(0) == 16 ? 2 : 4;
    const size_t pitch = (size_t)kWidth * bytes + 64;
    std::vector<uint8_t> source((size_t)kQuad * kQuad * bytes, 0x5A);
    std::vector<uint8_t> target(pitch * kHeight);
    for (auto _ : state) {
        for (const Spot& s : kQuadSpots)
            for (int y = 0; y < kQuad; y++)
                std::memcpy(&target[(size_t)(s.y + y) * pitch + (size_t)s.x * bytes],
                            &source[(size_t)y * kQuad * bytes], (size_t)kQuad * bytes);
        benchmark::ClobberMemory();
    }
    SetPixels(state, kQuads * kQuad * kQuad);
}
BENCHMARK(OpaqueQuadsMemcpy)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
