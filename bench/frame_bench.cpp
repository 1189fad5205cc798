// Whole frames of 800 x 600 as the game draws them: Graphics -> the screen
// image -> the Direct3D renderer -> the stand-in's rasteriser, then Redraw
// (the draw surface to the primary and a presenter that shows nothing).
// A frame is one opaque background, N alpha sprites of 64 x 64, 200 additive
// tinted rotated and scaled 32 x 32 particles (bilinear) and 20 strings of 30
// characters in a two-layer image font. Arguments: bits per pixel, N.
#include "BenchSupport.h"

#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/Matrix3.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#ifndef LUMO_SOURCE_DIR
#define LUMO_SOURCE_DIR "."
#endif

using namespace Lumo;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kParticles = 200, kStrings = 20;

struct Placed {
    int x, y;
};

struct Particle {
    float x, y, scale, angle;
    Color color;
};

struct Scene {
    bench::DisplayRig rig;
    std::unique_ptr<MemoryImage> background;
    std::unique_ptr<MemoryImage> sprites[4];
    std::unique_ptr<MemoryImage> particle;
    std::unique_ptr<ImageFont> font;
    std::vector<Placed> spots;
    std::vector<Particle> particles;
    std::vector<std::string> lines;

    explicit Scene(int bits) : rig(bits, kWidth, kHeight)
    {
        LumoAppBase* app = &rig.app;
        background.reset(bench::MakePicture(app, bench::BackgroundPixels(kWidth, kHeight), kWidth, kHeight));
        const uint32_t hues[4] = {0x3080F0, 0xF08030, 0x40C040, 0xC040C0};
        for (int i = 0; i < 4; i++)
            sprites[i].reset(bench::MakePicture(app, bench::SpritePixels(64, 64, hues[i]), 64, 64));
        particle.reset(bench::MakePicture(app, bench::ParticlePixels(32), 32, 32));
        font = std::make_unique<ImageFont>(app, std::string(LUMO_SOURCE_DIR) + "/data/fonts/LumoSans12.txt");
        font->AddTag("SHADOW");
        bench::Rng rng{12345};
        for (int i = 0; i < 800; i++)
            spots.push_back(Placed{rng.Below(kWidth) - 32, rng.Below(kHeight) - 32});
        for (int i = 0; i < kParticles; i++) {
            Particle p;
            p.x = (float)rng.Below(kWidth * 16) / 16.0f;
            p.y = (float)rng.Below(kHeight * 16) / 16.0f;
            p.scale = 0.6f + (float)rng.Below(100) / 100.0f;
            p.angle = (float)rng.Below(628) / 100.0f;
            p.color = Color(128 + rng.Below(128), 128 + rng.Below(128), 64 + rng.Below(192), 96 + rng.Below(160));
            particles.push_back(p);
        }
        const char* words = "The quick brown fox jumps over the lazy dog, 0123456789 times! ";
        for (int i = 0; i < kStrings; i++) {
            std::string s;
            for (int k = 0; k < 30; k++)
                s += words[(i * 7 + k) % 63];
            lines.push_back(s);
        }
        // Textures are made once, as in the game after the first frame.
        Background();
        Sprites(4);
        Particles();
        Text();
        rig.display->Redraw(nullptr);
    }

    DDImage* Screen() { return rig.display->GetScreenImage(); }

    void Background()
    {
        Graphics g(Screen());
        g.DrawImage(background.get(), 0, 0);
    }

    void Sprites(int n)
    {
        Graphics g(Screen());
        for (int i = 0; i < n; i++)
            g.DrawImage(sprites[i & 3].get(), spots[(size_t)i].x, spots[(size_t)i].y);
    }

    void Particles()
    {
        Graphics g(Screen());
        g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
        g.SetTintImages(true);
        g.SetLinearFilter(true);
        for (const Particle& p : particles) {
            Matrix3 m;
            m.Scale(p.scale, p.scale);
            m.RotateRad(p.angle);
            g.SetColor(p.color);
            g.DrawImageMatrix(particle.get(), m, Rect(0, 0, 32, 32), p.x, p.y);
        }
    }

    void Text()
    {
        Graphics g(Screen());
        g.SetFont(font.get());
        g.SetColor(Color(250, 240, 200));
        for (int i = 0; i < kStrings; i++)
            g.DrawString(lines[(size_t)i], 20 + (i % 2) * 380, 30 + i * 27);
    }
};

void Frame(benchmark::State& state)
{
    Scene scene((int)state.range(0));
    const int n = (int)state.range(1);
    for (auto _ : state) {
        scene.Background();
        scene.Sprites(n);
        scene.Particles();
        scene.Text();
        scene.rig.display->Redraw(nullptr);
    }
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(Frame)
    ->ArgNames({"bits", "sprites"})
    ->ArgsProduct({{32, 16}, {50, 200, 800}})
    ->Unit(benchmark::kMillisecond);

// The parts of the typical frame one at a time (0 background, 1 200 sprites,
// 2 particles, 3 text, 4 Redraw alone), to see where a frame's time goes.
void FramePart(benchmark::State& state)
{
    Scene scene((int)state.range(0));
    const int part = (int)state.range(1);
    D3DInterface* d3d = scene.rig.display->mD3DInterface;
    for (auto _ : state) {
        switch (part) {
        case 0:
            scene.Background();
            break;
        case 1:
            scene.Sprites(200);
            break;
        case 2:
            scene.Particles();
            break;
        case 3:
            scene.Text();
            break;
        default:
            scene.rig.display->Redraw(nullptr);
            break;
        }
        d3d->Flush();
    }
}
BENCHMARK(FramePart)
    ->ArgNames({"bits", "part"})
    ->ArgsProduct({{32, 16}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
