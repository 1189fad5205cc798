// A DirectDraw object, its Direct3D object and a device on a small render
// target, with helpers to make textures and quads.
#pragma once

#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "support/PixelFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// SetUp leaves dd and d3d ready but dev and target null, so a test calls MakeDevice before it
// draws, fills or reads pixels. TearDown releases these four pointers; surfaces from MakeSurface
// and the texture helpers are not tracked, so releasing them is up to the test.
struct D3DFixture : testing::Test {
    IDirectDraw* dd = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirect3DDevice7* dev = nullptr;
    IDirectDrawSurface* target = nullptr;

    void SetUp() override
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        D3DStandInReset();
        DDrawTestDesktop desk;
        desk.width = 320;
        desk.height = 240;
        DDrawTestSetDesktop(desk);
        void* out = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
        dd = static_cast<IDirectDraw*>(out);
        ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirect3D7, &out));
        d3d = static_cast<IDirect3D7*>(out);
    }
    void TearDown() override
    {
        // Any of the pointers can be null here, when SetUp stopped at a failed assertion or no
        // device was made. The device goes before the target it draws on, and both go before the
        // objects that made them.
        if (dev)
            dev->Release();
        if (target)
            target->Release();
        if (d3d)
            d3d->Release();
        if (dd)
            dd->Release();
        D3DStandInReset();
        DDrawTestReset();
    }

    static DDPIXELFORMAT Format(int bits, DWORD r, DWORD g, DWORD b, DWORD a = 0)
    {
        return LumoTest::RgbFormat(bits, r, g, b, a);
    }
    static DDPIXELFORMAT X8R8G8B8() { return LumoTest::X8R8G8B8(); }
    static DDPIXELFORMAT R5G6B5() { return LumoTest::R5G6B5(); }
    static DDPIXELFORMAT X1R5G5B5() { return LumoTest::X1R5G5B5(); }
    static DDPIXELFORMAT A8R8G8B8() { return LumoTest::A8R8G8B8(); }
    static DDPIXELFORMAT A4R4G4B4() { return LumoTest::A4R4G4B4(); }
    static DDPIXELFORMAT Palette8()
    {
        // Zeroed first, so the colour masks stay 0: an index byte has no red, green or blue bits.
        DDPIXELFORMAT f{};
        f.dwSize = sizeof f;
        f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        f.dwRGBBitCount = 8;
        return f;
    }

    IDirectDrawSurface* MakeSurface(int w, int h, DWORD caps, const DDPIXELFORMAT& format, DWORD caps2 = 0)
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
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // must return a pointer. A failure is recorded and the caller gets s as the call left it.
        EXPECT_EQ(DD_OK, dd->CreateSurface(&d, &s, nullptr));
        return s;
    }

    // A render target and a device on it (replacing any earlier one).
    void MakeDevice(int w, int h, const DDPIXELFORMAT& format = X8R8G8B8())
    {
        if (dev)
            dev->Release();
        if (target)
            target->Release();
        // Cleared at once because the assertions below can return early; TearDown would then
        // release the old device a second time.
        dev = nullptr;
        target = MakeSurface(w, h, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, format);
        ASSERT_TRUE(target);
        ASSERT_EQ(D3D_OK, d3d->CreateDevice(IID_IDirect3DHALDevice, target, &dev));
    }

    // Runs body(format, wideLanes) on a fresh w x h device of each target
    // format (32 and 16 bits), with the wide lanes and without where the
    // processor has them; leaves them on.
    template <typename Body>
    void OnEachTargetAndLanes(int w, int h, Body body)
    {
        // The body runs four times, or twice where the processor lacks wide lanes. The lane choice
        // is made before MakeDevice, so each device is created under the setting it is tested
        // with.
        for (const bool wideLanes : {true, false}) {
            if (wideLanes && !D3DStandInHasWideLanes())
                continue;
            D3DStandInUseWideLanes(wideLanes);
            for (const DDPIXELFORMAT& format : {X8R8G8B8(), R5G6B5()}) {
                MakeDevice(w, h, format);
                body(format, wideLanes);
            }
        }
        D3DStandInUseWideLanes(true);
    }

    IDirectDrawSurface* MakeTexture(int w, int h, const DDPIXELFORMAT& format = A8R8G8B8())
    {
        return MakeSurface(w, h, DDSCAPS_TEXTURE, format, DDSCAPS2_D3DTEXTUREMANAGE);
    }

    // Writes pixels (16- or 32-bit words, or index bytes) row by row through Lock.
    template <typename T> static void Upload(IDirectDrawSurface* s, const std::vector<T>& pixels, int w)
    {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr));
        // The row count comes from the data: 8 pixels at w = 4 make two rows. The vector must hold
        // whole rows, since each copy takes w items. Rows are copied singly because lPitch may be
        // wider than the pixels of a row.
        for (size_t y = 0; y * w < pixels.size(); y++)
            std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, &pixels[y * w], w * sizeof(T));
        ASSERT_EQ(DD_OK, s->Unlock(nullptr));
    }

    IDirectDrawSurface* MakeTexture32(int w, int h, const std::vector<uint32_t>& argb)
    {
        IDirectDrawSurface* t = MakeTexture(w, h);
        Upload(t, argb, w);
        return t;
    }

    // Fills the whole target with one stored value.
    void FillTarget(uint32_t value)
    {
        for (int y = 0; y < target->DebugHeight(); y++)
            for (int x = 0; x < target->DebugWidth(); x++)
                target->DebugSetPixel(x, y, value);
    }

    static D3DTLVERTEX V(float x, float y, DWORD color = 0xFFFFFFFF, float u = 0, float v = 0)
    {
        // Depth 0 and reciprocal w 1: the position is already in screen pixels and textures are
        // mapped without perspective. The 0 after the colour is the specular colour.
        return D3DTLVERTEX{x, y, 0.0f, 1.0f, color, 0, u, v};
    }

    // The renderer's quad: corners at -0.5, strip order top-left, bottom-left,
    // top-right, bottom-right.
    static std::vector<D3DTLVERTEX> Quad(float x, float y, float w, float h, DWORD color = 0xFFFFFFFF,
                                         float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // Pixel centres lie on whole coordinates, so the shift keeps edges between them. Quad(10,
        // 20, 4, 2) spans 9.5 to 13.5 and 19.5 to 21.5, covering columns 10 to 13 and rows 20 and
        // 21.
        return {V(x - 0.5f, y - 0.5f, color, u0, v0), V(x - 0.5f, y + h - 0.5f, color, u0, v1),
                V(x + w - 0.5f, y - 0.5f, color, u1, v0), V(x + w - 0.5f, y + h - 0.5f, color, u1, v1)};
    }

    HRESULT Draw(D3DPRIMITIVETYPE type, std::vector<D3DTLVERTEX> v)
    {
        // The count is in vertices, not triangles: a Quad passes 4 for a strip of two.
        return dev->DrawPrimitive(type, D3DFVF_TLVERTEX, v.data(), (DWORD)v.size(), D3DDP_WAIT);
    }

    void Blending(DWORD src, DWORD dst)
    {
        ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE));
        ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, src));
        ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst));
    }

    void Linear(bool on)
    {
        // The two states take values from different enumerations whose numbers do not match, so a
        // D3DTFN_ name cannot stand in for a D3DTFG_ one.
        ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_MINFILTER, on ? D3DTFN_LINEAR : D3DTFN_POINT));
        ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_MAGFILTER, on ? D3DTFG_LINEAR : D3DTFG_POINT));
    }

    uint32_t Px(int x, int y) const { return target->DebugGetPixel(x, y); }
    // The mask drops the top byte of a 32-bit pixel; a 16-bit value passes through whole.
    uint32_t Rgb(int x, int y) const { return target->DebugGetPixel(x, y) & 0xFFFFFF; }
};

// (a * b + 127) / 255, the documented modulate rounding.
inline uint32_t Mul8(uint32_t a, uint32_t b)
{
    // Adding 127 rounds to the nearest value: 100 * 130 = 13000 gives 51, where plain division
    // would give 50.
    return (a * b + 127) / 255;
}
