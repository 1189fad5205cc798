// Texture uploads of an 800 x 600 picture (the renderer's copy into texture
// tiles, and with the stand-in's sampling copy that the first draw makes) and
// decoding 800 x 600 PNG and JPEG files. Bytes are the picture's 32-bit size.
#include "BenchSupport.h"

#include "graphics/ImageLib.h"
#include "graphics/TextureData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Lumo;

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A picture with detail that does not compress away: the background pattern
// with noise in the low bits; with alpha, a sprite-like alpha ramp.
std::vector<uint32_t> Photo(bool alpha)
{
    std::vector<uint32_t> px = bench::BackgroundPixels(kWidth, kHeight);
    bench::Rng rng{4242};
    for (size_t i = 0; i < px.size(); i++) {
        px[i] ^= rng.Next() & 0x0F0F0F;
        if (alpha)
            px[i] = (px[i] & 0xFFFFFF) | (uint32_t)((i % kWidth) * 255 / kWidth) << 24;
    }
    return px;
}

// Arguments: texture format (0 A8R8G8B8, 1 R5G6B5, 2 A4R4G4B4), and 1 to
// include the stand-in's sampling copy (made when a tile is set on the device).
void Upload(benchmark::State& state)
{
    const int format = (int)state.range(0);
    bench::DisplayRig rig(32, kWidth, kHeight);
    D3DInterface* d3d = rig.display->mD3DInterface;
    std::unique_ptr<MemoryImage> image(bench::MakePicture(&rig.app, Photo(format != 1), kWidth, kHeight));
    if (format == 2)
        image->mTextureFlags |= 4; // prefer A4R4G4B4
    for (auto _ : state) {
        image->BitsChanged();
        if (!d3d->PrepareTexture(image.get()))
            bench::Fail("PrepareTexture");
        if (state.range(1))
            for (TextureTile& tile : image->mTextureData->mTiles)
                d3d->mD3DDevice->SetTexture(0, tile.mTexture);
    }
    d3d->mD3DDevice->SetTexture(0, nullptr);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(Upload)->ArgNames({"format", "sampled"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

struct Files {
    std::string dir, png, jpeg;
    Files()
    {
        char tmpl[] = "/tmp/lumo-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            bench::Fail("mkdtemp");
        dir = tmpl;
        png = dir + "/photo.png";
        jpeg = dir + "/photo.jpg";
        std::vector<uint32_t> px = Photo(false);
        ImageLib::Image picture;
        picture.mWidth = kWidth;
        picture.mHeight = kHeight;
        picture.mBits = px.data();
        if (!ImageLib::WritePNGImage(png, &picture) || !ImageLib::WriteJPEGImage(jpeg, &picture))
            bench::Fail("writing the pictures");
        picture.mBits = nullptr;
    }
    ~Files()
    {
        unlink(png.c_str());
        unlink(jpeg.c_str());
        rmdir(dir.c_str());
    }
};

const Files& TheFiles()
{
    static Files files;
    return files;
}

// Argument: 0 PNG, 1 JPEG.
void Decode(benchmark::State& state)
{
    const std::string& path = state.range(0) ? TheFiles().jpeg : TheFiles().png;
    for (auto _ : state) {
        std::unique_ptr<ImageLib::Image> picture(state.range(0) ? ImageLib::GetJPEGImage(path)
                                                                : ImageLib::GetPNGImage(path));
        if (!picture || picture->mWidth != kWidth)
            bench::Fail("decoding");
        benchmark::DoNotOptimize(picture->mBits);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(Decode)->ArgName("jpeg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
