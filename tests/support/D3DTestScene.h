// A display started with 3D on the DirectDraw and Direct3D stand-ins, without a
// window (D3DStandInSetDevice and D3DStandInFail before construction apply to
// the start): an application object, DDInterface::Init with mIs3D set, and the
// renderer on its draw surface. Plus golden-image checks of the draw surface
// against reviewed PNG files in tests/data/d3d/.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/ImageLib.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace LumoTest {

// The draw surface's pixel (x, y) as 0xFFRRGGBB, 16-bit channels widened by
// shifting (31 reads 248).
inline uint32_t TargetPixel(IDirectDrawSurface* surface, int x, int y)
{
    const DDPIXELFORMAT& f = surface->DebugFormat();
    const uint32_t p = surface->DebugGetPixel(x, y);
    if (f.dwRGBBitCount == 16) {
        const bool is555 = f.dwGBitMask == 0x03E0;
        const uint32_t r = is555 ? (p >> 10) & 31 : (p >> 11) & 31;
        const uint32_t g = is555 ? ((p >> 5) & 31) << 1 : (p >> 5) & 63;
        const uint32_t b = p & 31;
        return 0xFF000000u | r << 19 | g << 10 | b << 3;
    }
    return 0xFF000000u | (p & 0xFFFFFF);
}

struct D3DTestScene {
    Lumo::LumoAppBase app;
    Lumo::DDInterface* display = nullptr;
    int result = -1;

    explicit D3DTestScene(int bits, int width = 64, int height = 64)
    {
        // The Direct3D stand-in keeps what the test set up (device, failures);
        // the destructor resets it.
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        DDrawTestDesktop desk;
        desk.width = 320;
        desk.height = 240;
        desk.bitsPerPixel = bits;
        DDrawTestSetDesktop(desk);
        app.mWidth = width;
        app.mHeight = height;
        display = new Lumo::DDInterface(&app);
        app.mDDInterface = display;
        display->mIs3D = true;
        result = display->Init(nullptr, true);
    }
    ~D3DTestScene()
    {
        app.mDDInterface = nullptr;
        delete display;
        D3DStandInReset();
        DDrawTestReset();
    }
    Lumo::D3DInterface* d3d() { return display->mD3DInterface; }
    IDirectDrawSurface* target() { return display->mDrawSurface; }
    uint32_t Pixel(int x, int y) { return TargetPixel(target(), x, y); }
};

// Compares the whole draw surface with tests/data/d3d/<name>.png. On a mismatch
// or a missing file the picture drawn is written to <build>/d3d-actual/<name>.png
// for review; a golden is only ever replaced by hand after looking at it.
inline void ExpectGolden(IDirectDrawSurface* surface, const std::string& name)
{
    const int w = surface->DebugWidth(), h = surface->DebugHeight();
    std::vector<uint32_t> actual((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            actual[(size_t)y * w + x] = TargetPixel(surface, x, y);

    const char* data = std::getenv("LUMO_TEST_DATA");
    const std::string path = std::string(data ? data : ".") + "/d3d/" + name + ".png";
    std::unique_ptr<Lumo::ImageLib::Image> golden(Lumo::ImageLib::GetPNGImage(path));
    int differing = 0, firstX = -1, firstY = -1;
    uint32_t firstWant = 0, firstGot = 0;
    if (golden && golden->mWidth == w && golden->mHeight == h) {
        for (int i = 0; i < w * h; i++) {
            if ((golden->mBits[i] | 0xFF000000u) != actual[(size_t)i]) {
                if (differing++ == 0) {
                    firstX = i % w;
                    firstY = i / w;
                    firstWant = golden->mBits[i];
                    firstGot = actual[(size_t)i];
                }
            }
        }
    }
    if (golden && golden->mWidth == w && golden->mHeight == h && differing == 0)
        return;

    const char* bin = std::getenv("LUMO_BINARY_DIR");
    const std::string dir = std::string(bin ? bin : ".") + "/d3d-actual";
    mkdir(dir.c_str(), 0755);
    Lumo::ImageLib::Image out;
    out.mWidth = w;
    out.mHeight = h;
    out.mBits = actual.data();
    const std::string outPath = dir + "/" + name + ".png";
    Lumo::ImageLib::WritePNGImage(outPath, &out);
    out.mBits = nullptr;
    if (!golden)
        ADD_FAILURE() << "no golden " << path << "; drawn picture in " << outPath;
    else if (golden->mWidth != w || golden->mHeight != h)
        ADD_FAILURE() << "golden " << path << " has another size; drawn picture in " << outPath;
    else
        ADD_FAILURE() << differing << " pixels differ from " << path << ", first at (" << firstX << ", " << firstY
                      << "): want " << std::hex << firstWant << " got " << firstGot << std::dec
                      << "; drawn picture in " << outPath;
}

} // namespace LumoTest
