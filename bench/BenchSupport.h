// What the rendering benchmarks share: a Direct3D device on a render target of
// the stand-in, a display started with 3D on (no window, a presenter that shows
// nothing), and the test pictures (sprites, particles, backgrounds).
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "tests/support/PixelFormats.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

inline void Fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::exit(1);
}

using LumoTest::A4R4G4B4;
using LumoTest::A8R8G8B8;
using LumoTest::R5G6B5;
using LumoTest::X8R8G8B8;

// A small deterministic generator (the same pictures in every run).
struct Rng {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
};

// A 64 x 64 sprite: transparent corners, a soft translucent rim, an opaque
// middle with a pattern (about a quarter of the texels are fully transparent).
inline std::vector<uint32_t> SpritePixels(int w, int h, uint32_t hue)
{
    std::vector<uint32_t> px((size_t)w * h);
    const float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f, r = w * 0.5f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
            uint32_t a = d >= 1.0f ? 0 : d > 0.75f ? (uint32_t)((1.0f - d) * 4 * 255) : 255;
            uint32_t rgb = (hue + (uint32_t)(x * 3) * 0x010000u + (uint32_t)(y * 5) * 0x000100u) & 0xFFFFFF;
            px[(size_t)y * w + x] = a << 24 | rgb;
        }
    return px;
}

// A 32 x 32 particle: a white blob fading out from the middle.
inline std::vector<uint32_t> ParticlePixels(int size)
{
    std::vector<uint32_t> px((size_t)size * size);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (size * 0.5f);
            uint32_t a = d >= 1.0f ? 0 : (uint32_t)((1.0f - d) * (1.0f - d) * 255);
            px[(size_t)y * size + x] = a << 24 | 0xFFFFFF;
        }
    return px;
}

// An opaque picture with some detail (gradients and a grid).
inline std::vector<uint32_t> BackgroundPixels(int w, int h)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t r = (uint32_t)(x * 255 / w), g = (uint32_t)(y * 255 / h), b = ((x ^ y) & 16) ? 200 : 90;
            px[(size_t)y * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return px;
}

inline Lumo::MemoryImage* MakePicture(Lumo::LumoAppBase* app, const std::vector<uint32_t>& px, int w, int h)
{
    auto* image = new Lumo::MemoryImage(app);
    image->SetBits(const_cast<uint32_t*>(px.data()), w, h, true);
    return image;
}

// A DirectDraw object, a Direct3D device and a render target of the stand-in.
struct DeviceRig {
    IDirectDraw* dd = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirect3DDevice7* dev = nullptr;
    IDirectDrawSurface* target = nullptr;

    DeviceRig(int w, int h, const DDPIXELFORMAT& format)
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        D3DStandInReset();
        DDrawTestDesktop desk;
        desk.width = 1024;
        desk.height = 768;
        DDrawTestSetDesktop(desk);
        void* out = nullptr;
        if (DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr) != DD_OK)
            Fail("DirectDrawCreateEx");
        dd = static_cast<IDirectDraw*>(out);
        if (dd->QueryInterface(IID_IDirect3D7, &out) != DD_OK)
            Fail("IDirect3D7");
        d3d = static_cast<IDirect3D7*>(out);
        target = Surface(w, h, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, format);
        if (d3d->CreateDevice(IID_IDirect3DHALDevice, target, &dev) != D3D_OK)
            Fail("CreateDevice");
        Clear(0xFF203040);
    }
    ~DeviceRig()
    {
        dev->Release();
        target->Release();
        d3d->Release();
        dd->Release();
        D3DStandInReset();
        DDrawTestReset();
    }
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    IDirectDrawSurface* Surface(int w, int h, DWORD caps, const DDPIXELFORMAT& format, DWORD caps2 = 0)
    {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = (DWORD)w;
        d.dwHeight = (DWORD)h;
        d.ddsCaps.dwCaps = caps;
        d.ddsCaps.dwCaps2 = caps2;
        d.ddpfPixelFormat = format;
        IDirectDrawSurface* s = nullptr;
        if (dd->CreateSurface(&d, &s, nullptr) != DD_OK)
            Fail("CreateSurface");
        return s;
    }

    // A texture of that format holding the 0xAARRGGBB pixels.
    IDirectDrawSurface* Texture(int w, int h, const DDPIXELFORMAT& format, const std::vector<uint32_t>& argb)
    {
        IDirectDrawSurface* s = Surface(w, h, DDSCAPS_TEXTURE, format, DDSCAPS2_D3DTEXTUREMANAGE);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        if (s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK)
            Fail("Lock");
        for (int y = 0; y < h; y++) {
            uint8_t* row = static_cast<uint8_t*>(d.lpSurface) + (size_t)y * d.lPitch;
            for (int x = 0; x < w; x++) {
                const uint32_t c = argb[(size_t)y * w + x];
                if (format.dwRGBBitCount == 32) {
                    std::memcpy(row + 4 * x, &c, 4);
                    continue;
                }
                uint16_t v;
                if (format.dwRGBAlphaBitMask == 0xF000)
                    v = (uint16_t)((c >> 16 & 0xF000) | (c >> 12 & 0x0F00) | (c >> 8 & 0x00F0) | (c >> 4 & 0x000F));
                else
                    v = (uint16_t)((c >> 8 & 0xF800) | (c >> 5 & 0x07E0) | (c >> 3 & 0x001F));
                std::memcpy(row + 2 * x, &v, 2);
            }
        }
        s->Unlock(nullptr);
        return s;
    }

    void Clear(uint32_t argb)
    {
        D3DRECT r{0, 0, target->DebugWidth(), target->DebugHeight()};
        dev->Clear(1, &r, D3DCLEAR_TARGET, argb, 0.0f, 0);
    }

    void Blending(bool on, DWORD src, DWORD dst)
    {
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on ? TRUE : FALSE);
        dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
        dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }

    void Linear(bool on)
    {
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, on ? D3DTFN_LINEAR : D3DTFN_POINT);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, on ? D3DTFG_LINEAR : D3DTFG_POINT);
    }

    static D3DTLVERTEX V(float x, float y, DWORD color, float u, float v)
    {
        return D3DTLVERTEX{x, y, 0.0f, 1.0f, color, 0, u, v};
    }

    // The renderer's quad for a picture of w x h at (x, y): corners at -0.5.
    void Quad(float x, float y, float w, float h, DWORD color)
    {
        D3DTLVERTEX v[4] = {V(x - 0.5f, y - 0.5f, color, 0, 0), V(x - 0.5f, y + h - 0.5f, color, 0, 1),
                            V(x + w - 0.5f, y - 0.5f, color, 1, 0), V(x + w - 0.5f, y + h - 0.5f, color, 1, 1)};
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, D3DDP_WAIT);
    }

    // A quad of w x h turned by angle about its middle at (cx, cy).
    void RotatedQuad(float cx, float cy, float w, float h, float angle, DWORD color)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        const float hx[4] = {-w / 2, -w / 2, w / 2, w / 2}, hy[4] = {-h / 2, h / 2, -h / 2, h / 2};
        const float u[4] = {0, 0, 1, 1}, t[4] = {0, 1, 0, 1};
        D3DTLVERTEX v[4];
        for (int i = 0; i < 4; i++)
            v[i] = V(cx + hx[i] * c - hy[i] * s - 0.5f, cy + hx[i] * s + hy[i] * c - 0.5f, color, u[i], t[i]);
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, D3DDP_WAIT);
    }
};

inline void NoPresent(const DDrawFrame&) {}

// A display of w x h at 16 or 32 bits started with 3D on, as the game starts
// it, presenting to nothing.
struct DisplayRig {
    Lumo::LumoAppBase app;
    Lumo::DDInterface* display = nullptr; // owned by the application, which deletes it after its images

    DisplayRig(int bits, int w, int h)
    {
        DDrawTestReset();
        D3DStandInReset();
        DDrawSetPresenter(&NoPresent);
        DDrawTestDesktop desk;
        desk.width = 1024;
        desk.height = 768;
        desk.bitsPerPixel = bits;
        DDrawTestSetDesktop(desk);
        app.mWidth = w;
        app.mHeight = h;
        display = new Lumo::DDInterface(&app);
        app.mDDInterface = display;
        display->mIs3D = true;
        if (display->Init(nullptr, true) != 0 || !display->mD3DInterface)
            Fail(display->mErrorText.c_str());
    }
    DisplayRig(const DisplayRig&) = delete;
    DisplayRig& operator=(const DisplayRig&) = delete;
};

} // namespace bench
