// Fill rates of the Direct3D stand-in's rasteriser: 256 x 256 quads drawn
// through the device as the renderer draws them. Items are pixels covered.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTarget = 512, kQuad = 256;

enum Kind { kPointUnit, kPointScaled, kBilinearRotated, kUntextured };

// Arguments: kind, blend (0 normal, 1 additive), tint (0 white, 1 tinted),
// target bits (32 X8R8G8B8, 16 R5G6B5).
void Fill(benchmark::State& state)
{
    const int kind = (int)state.range(0);
    const bool additive = state.range(1) != 0, tinted = state.range(2) != 0;
    bench::DeviceRig rig(kTarget, kTarget, state.range(3) == 16 ? bench::R5G6B5() : bench::X8R8G8B8());
    // A scaled quad samples a smaller texture.
    const int texSize = kind == kPointScaled ? 160 : kQuad;
    IDirectDrawSurface* tex = rig.Texture(texSize, texSize, bench::A8R8G8B8(),
                                          bench::SpritePixels(texSize, texSize, 0x3080F0));
    if (kind != kUntextured)
        rig.dev->SetTexture(0, tex);
    rig.Blending(true, D3DBLEND_SRCALPHA, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    rig.Linear(kind == kBilinearRotated);
    const DWORD color = tinted ? 0xC0FFA060 : (kind == kUntextured ? 0x80FFFFFF : 0xFFFFFFFF);
    rig.dev->BeginScene();
    for (auto _ : state) {
        if (kind == kBilinearRotated)
            rig.RotatedQuad(kTarget / 2 + 0.3f, kTarget / 2 + 0.6f, kQuad, kQuad, 0.3f, color);
        else
            rig.Quad(100, 80, kQuad, kQuad, color);
    }
    rig.dev->EndScene();
    rig.dev->SetTexture(0, nullptr);
    tex->Release();
    state.SetItemsProcessed(state.iterations() * kQuad * kQuad);
}
BENCHMARK(Fill)
    ->ArgNames({"kind", "add", "tint", "bits"})
    ->ArgsProduct({{kPointUnit, kPointScaled, kBilinearRotated, kUntextured}, {0, 1}, {0, 1}, {32, 16}})
    ->Unit(benchmark::kMicrosecond);

// Point-sampled unit-scale alpha quads from each texture format (the device
// samples a 32-bit copy of every format). Arguments: format (0 A8R8G8B8,
// 1 R5G6B5, 2 A4R4G4B4), target bits.
void FillTextureFormat(benchmark::State& state)
{
    bench::DeviceRig rig(kTarget, kTarget, state.range(1) == 16 ? bench::R5G6B5() : bench::X8R8G8B8());
    const DDPIXELFORMAT formats[3] = {bench::A8R8G8B8(), bench::R5G6B5(), bench::A4R4G4B4()};
    IDirectDrawSurface* tex =
        rig.Texture(kQuad, kQuad, formats[state.range(0)], bench::SpritePixels(kQuad, kQuad, 0x3080F0));
    rig.dev->SetTexture(0, tex);
    rig.Blending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    rig.Linear(false);
    rig.dev->BeginScene();
    for (auto _ : state)
        rig.Quad(100, 80, kQuad, kQuad, 0xFFFFFFFF);
    rig.dev->EndScene();
    rig.dev->SetTexture(0, nullptr);
    tex->Release();
    state.SetItemsProcessed(state.iterations() * kQuad * kQuad);
}
BENCHMARK(FillTextureFormat)
    ->ArgNames({"format", "bits"})
    ->ArgsProduct({{0, 1, 2}, {32, 16}})
    ->Unit(benchmark::kMicrosecond);

// Per-primitive cost: 8 x 8 glyph-sized alpha quads, 1000 per iteration, each
// with its own SetTexture and draw call (a string's glyphs go to the device
// as one batch per picture; this is the cost of one lone quad). Items are quads.
void SmallQuads(benchmark::State& state)
{
    bench::DeviceRig rig(kTarget, kTarget, state.range(0) == 16 ? bench::R5G6B5() : bench::X8R8G8B8());
    IDirectDrawSurface* tex = rig.Texture(8, 8, bench::A8R8G8B8(), bench::SpritePixels(8, 8, 0xFFFFFF));
    rig.Blending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    rig.Linear(false);
    rig.dev->BeginScene();
    for (auto _ : state)
        for (int i = 0; i < 1000; i++) {
            rig.dev->SetTexture(0, tex);
            rig.Quad((float)(i % 60 * 8), (float)(i / 60 * 9), 8, 8, 0xFFFFE0C0);
        }
    rig.dev->EndScene();
    rig.dev->SetTexture(0, nullptr);
    tex->Release();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(SmallQuads)->ArgName("bits")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
