// Direct3D stand-in objects: creation, references, caps, formats, viewport,
// Clear, states, textures, argument checks, failure injection and counts.
#include "d3d_fixture.h"

namespace {

using D3DDevice = D3DFixture;

// Each refused call has one thing wrong, so its error code tells which check caught it: no 3D
// capability, a palette format, an interface id in place of a device id, then no target at all.
// The last call passes the same surface as the wrong-id call, which shows that only the id was at
// fault there.
TEST_F(D3DDevice, CreatesOnlyOn3DCapableRgbTargets)
{
    IDirectDrawSurface* plain = MakeSurface(8, 8, DDSCAPS_OFFSCREENPLAIN, X8R8G8B8());
    IDirectDrawSurface* pal = MakeSurface(8, 8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, Palette8());
    IDirectDrawSurface* ok16 = MakeSurface(8, 8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, R5G6B5());
    IDirect3DDevice7* d = nullptr;
    EXPECT_EQ(DDERR_INVALIDCAPS, d3d->CreateDevice(IID_IDirect3DHALDevice, plain, &d));
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(DDERR_INVALIDPIXELFORMAT, d3d->CreateDevice(IID_IDirect3DHALDevice, pal, &d));
    EXPECT_EQ(D3DERR_INVALID_DEVICE, d3d->CreateDevice(IID_IDirect3D7, ok16, &d));
    EXPECT_EQ(DDERR_INVALIDPARAMS, d3d->CreateDevice(IID_IDirect3DHALDevice, nullptr, &d));
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(IID_IDirect3DHALDevice, ok16, &d));
    EXPECT_EQ(ok16, d->DebugRenderTarget());
    d->Release();
    plain->Release();
    pal->Release();
    ok16->Release();
}

// AddRef and Release return the new count, so calling them as a pair reads the count without
// changing it. An answer of 3 and then 2 means two owners: the pointer the test can reach and the
// one holder being checked.
TEST_F(D3DDevice, ReferencesAreHeldAndGivenBack)
{
    MakeDevice(8, 8);
    // The device holds the target and its Direct3D object; Direct3D holds DirectDraw.
    EXPECT_EQ(3u, target->AddRef());
    EXPECT_EQ(2u, target->Release());
    EXPECT_EQ(3u, d3d->AddRef());
    EXPECT_EQ(2u, d3d->Release());
    EXPECT_EQ(3u, dd->AddRef());
    EXPECT_EQ(2u, dd->Release());

    IDirectDrawSurface* tex = MakeTexture(4, 4);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    EXPECT_EQ(tex, dev->DebugTexture());
    EXPECT_EQ(3u, tex->AddRef());
    EXPECT_EQ(2u, tex->Release());
    // Unbinding must give back the device's reference; only then is the test's own the last one,
    // and the Release below reaches 0.
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    EXPECT_EQ(nullptr, dev->DebugTexture());
    EXPECT_EQ(0u, tex->Release());

    // Releasing the device last frees everything (LSan checks the rest).
    IDirectDrawSurface* tex2 = MakeTexture(4, 4);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex2));
    // The answer 1 is the reference of the device alone. The texture now lives only through its
    // binding, so releasing the device has to free it too.
    EXPECT_EQ(1u, tex2->Release());
    EXPECT_EQ(0u, dev->Release());
    // The fixture's pointer is cleared once its object is gone, so that nothing reaches the freed
    // device through it; target is treated the same way below.
    dev = nullptr;
    EXPECT_EQ(0u, target->Release());
    target = nullptr;
}

TEST_F(D3DDevice, CapsFollowTheConfiguredDevice)
{
    MakeDevice(8, 8);
    D3DDEVICEDESC7 desc;
    // Filled with a pattern first: a field that GetCaps failed to write would read 0xCDCDCDCD and
    // could not pass for the zeros expected below.
    std::memset(&desc, 0xCD, sizeof desc);
    ASSERT_EQ(D3D_OK, dev->GetCaps(&desc));
    EXPECT_EQ(1u, desc.dwMinTextureWidth);
    EXPECT_EQ(2048u, desc.dwMaxTextureWidth);
    EXPECT_EQ(2048u, desc.dwMaxTextureHeight);
    EXPECT_EQ(0u, desc.dwMaxTextureAspectRatio);
    EXPECT_EQ(0u, desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);
    EXPECT_EQ(0, std::memcmp(&desc.deviceGUID, &IID_IDirect3DHALDevice, sizeof(GUID)));

    D3DStandInDevice cfg;
    cfg.maxTextureWidth = 0;
    cfg.maxTextureHeight = 0;
    cfg.minTextureWidth = 0;
    cfg.maxTextureAspectRatio = 1;
    cfg.offerPalette8 = true;
    // The device already exists when the configuration changes, so GetCaps has to read the current
    // settings on each call rather than a copy made at creation. Limits of 0 are reported as 0,
    // not replaced by a default.
    D3DStandInSetDevice(cfg);
    ASSERT_EQ(D3D_OK, dev->GetCaps(&desc));
    EXPECT_EQ(0u, desc.dwMaxTextureWidth);
    EXPECT_EQ(0u, desc.dwMinTextureWidth);
    EXPECT_EQ(1u, desc.dwMaxTextureAspectRatio);
    EXPECT_EQ((DWORD)D3DPTEXTURECAPS_ALPHAPALETTE, desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->GetCaps(nullptr));
}

// The context handed through EnumTextureFormats to CollectFormat. The default of 100 is far above
// the two or three formats offered here, so an enumeration runs to its end unless a test lowers
// it.
struct FormatList {
    std::vector<DDPIXELFORMAT> formats;
    int stopAfter = 100;
};

HRESULT CALLBACK CollectFormat(DDPIXELFORMAT* f, LPVOID ctx)
{
    auto* list = static_cast<FormatList*>(ctx);
    list->formats.push_back(*f);
    // The size is compared after the push, so stopAfter = 1 cancels during the first call with one
    // format already stored.
    return (int)list->formats.size() >= list->stopAfter ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

TEST_F(D3DDevice, EnumeratesTheOfferedTextureFormats)
{
    // A 32-bit target is offered no R5G6B5: opaque pictures keep their 8 bits.
    MakeDevice(8, 8);
    FormatList list;
    ASSERT_EQ(D3D_OK, dev->EnumTextureFormats(CollectFormat, &list));
    ASSERT_EQ(2u, list.formats.size());
    EXPECT_EQ(32u, list.formats[0].dwRGBBitCount);
    EXPECT_EQ(0xF000u, list.formats[1].dwRGBAlphaBitMask);

    MakeDevice(8, 8, R5G6B5());
    // The callback only appends, so a fresh list is needed before each enumeration or the counts
    // would add up.
    list = FormatList();
    ASSERT_EQ(D3D_OK, dev->EnumTextureFormats(CollectFormat, &list));
    ASSERT_EQ(3u, list.formats.size());
    const DDPIXELFORMAT& argb = list.formats[0];
    EXPECT_EQ((DWORD)(DDPF_RGB | DDPF_ALPHAPIXELS), argb.dwFlags);
    EXPECT_EQ(32u, argb.dwRGBBitCount);
    EXPECT_EQ(0xFF000000u, argb.dwRGBAlphaBitMask);
    EXPECT_EQ(0xFF0000u, argb.dwRBitMask);
    const DDPIXELFORMAT& a4 = list.formats[1];
    EXPECT_EQ(16u, a4.dwRGBBitCount);
    EXPECT_EQ(0xF000u, a4.dwRGBAlphaBitMask);
    EXPECT_EQ(0x0F00u, a4.dwRBitMask);
    const DDPIXELFORMAT& r565 = list.formats[2];
    EXPECT_EQ((DWORD)DDPF_RGB, r565.dwFlags);
    EXPECT_EQ(0xF800u, r565.dwRBitMask);
    EXPECT_EQ(0x07E0u, r565.dwGBitMask);
    EXPECT_EQ(sizeof(DDPIXELFORMAT), (size_t)r565.dwSize);

    D3DStandInDevice cfg;
    cfg.offerA8R8G8B8 = false;
    cfg.offerPalette8 = true;
    D3DStandInSetDevice(cfg);
    list = FormatList();
    ASSERT_EQ(D3D_OK, dev->EnumTextureFormats(CollectFormat, &list));
    // The count stays at 3 although the configuration changed: the three formats of this 16-bit
    // target lose A8R8G8B8 and gain the palette format, which comes last, at index 2.
    ASSERT_EQ(3u, list.formats.size());
    EXPECT_EQ((DWORD)(DDPF_RGB | DDPF_PALETTEINDEXED8), list.formats[2].dwFlags);
    EXPECT_EQ(8u, list.formats[2].dwRGBBitCount);

    list = FormatList();
    list.stopAfter = 1;
    // Cancelling is a normal end of the enumeration, so the answer is still D3D_OK.
    ASSERT_EQ(D3D_OK, dev->EnumTextureFormats(CollectFormat, &list));
    EXPECT_EQ(1u, list.formats.size());
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->EnumTextureFormats(nullptr, nullptr));
}

TEST_F(D3DDevice, ViewportMustLieInsideTheTarget)
{
    MakeDevice(40, 30);
    D3DVIEWPORT7 vp = dev->DebugViewport();
    EXPECT_EQ(0u, vp.dwX);
    EXPECT_EQ(40u, vp.dwWidth);
    EXPECT_EQ(30u, vp.dwHeight);

    // The letterbox case: a client area larger than the target is refused.
    D3DVIEWPORT7 big = {0, 0, 1680, 1050, 0.0f, 1.0f};
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetViewport(&big));
    // A refused viewport leaves the one before it in force, here the whole target.
    EXPECT_EQ(40u, dev->DebugViewport().dwWidth);
    D3DVIEWPORT7 empty = {0, 0, 0, 10, 0.0f, 1.0f};
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetViewport(&empty));
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps round to 0x10, which is less than the width of 40. A
    // check that simply added x and width would accept this viewport.
    D3DVIEWPORT7 overflow = {0xFFFFFFF0u, 0, 0x20, 10, 0.0f, 1.0f};
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetViewport(&overflow));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetViewport(nullptr));

    D3DVIEWPORT7 part = {10, 5, 20, 15, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, dev->SetViewport(&part));
    EXPECT_EQ(10u, dev->DebugViewport().dwX);

    // Clear and drawing stay inside it.
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0));
    // The quad reaches far past the target on every side, so only the viewport limits it, to
    // columns 10 to 29 and rows 5 to 19. It paints over the cleared colour inside; outside, any
    // value but 0 means that the clear or the quad leaked.
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(-100, -100, 400, 400, 0xFFFFFFFF)));
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
            ASSERT_EQ(inside ? 0xFFFFFFFFu : 0u, Px(x, y)) << x << "," << y;
        }

    // A new render target resets the viewport to the whole of it.
    IDirectDrawSurface* other = MakeSurface(16, 12, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, R5G6B5());
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(other, 0));
    EXPECT_EQ(16u, dev->DebugViewport().dwWidth);
    EXPECT_EQ(12u, dev->DebugViewport().dwHeight);
    other->Release();
}

TEST_F(D3DDevice, ClearFillsInTheTargetFormat)
{
    MakeDevice(6, 4);
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    EXPECT_EQ(0xFF000000u, Px(0, 0));
    EXPECT_EQ(0xFF000000u, Px(5, 3));
    // The right and bottom edges are exclusive: this rectangle is pixels 1 and 2 of row 1. The
    // four reads after the clear take both of them, then the first pixel to the right and the
    // first one below.
    D3DRECT r = {1, 1, 3, 2};
    ASSERT_EQ(D3D_OK, dev->Clear(1, &r, D3DCLEAR_TARGET, 0x80FF8040, 1.0f, 0));
    EXPECT_EQ(0x80FF8040u, Px(1, 1));
    EXPECT_EQ(0x80FF8040u, Px(2, 1));
    EXPECT_EQ(0xFF000000u, Px(3, 1));
    EXPECT_EQ(0xFF000000u, Px(1, 2));
    EXPECT_EQ(D3DERR_ZBUFFER_NOTPRESENT, dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    // A count of 1 without a rectangle is an error, while a count of 0 with a null pointer, as
    // used above, clears the whole viewport.
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));

    MakeDevice(3, 2, R5G6B5());
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF8040, 1.0f, 0));
    // Each channel keeps its top bits: 0xFF gives 31, 0x80 gives 32 of 63 and 0x40 gives 8, which
    // together make 0xFC08.
    EXPECT_EQ((0xFFu >> 3) << 11 | (0x80u >> 2) << 5 | (0x40u >> 3), Px(2, 1));
    // The padding beyond each row stays untouched.
    EXPECT_EQ(0, target->DebugPixels()[3 * 2]);
}

// Defaults are read before anything is set. Then values that are accepted alternate with ones that
// are refused, each kind of refusal having its own error code.
TEST_F(D3DDevice, StatesHaveTheDeviceDefaultsAndRefuseWhatIsNotDrawn)
{
    MakeDevice(4, 4);
    EXPECT_EQ((DWORD)FALSE, dev->DebugRenderState(D3DRENDERSTATE_ALPHABLENDENABLE));
    EXPECT_EQ((DWORD)D3DTOP_MODULATE, dev->DebugStageState(D3DTSS_COLOROP));
    EXPECT_EQ((DWORD)D3DTOP_SELECTARG1, dev->DebugStageState(D3DTSS_ALPHAOP));
    EXPECT_EQ((DWORD)D3DTFG_POINT, dev->DebugStageState(D3DTSS_MAGFILTER));

    EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE));
    EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
    EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE));
    EXPECT_EQ((DWORD)D3DCULL_NONE, dev->DebugRenderState(D3DRENDERSTATE_CULLMODE));
    EXPECT_EQ(D3DERR_UNSUPPORTEDFACTORVALUE, dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, 3));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetRenderState((D3DRENDERSTATETYPE)300, 0));

    EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_MIPFILTER, 2));
    EXPECT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP));
    EXPECT_EQ(D3DERR_UNSUPPORTEDCOLOROPERATION, dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2));
    EXPECT_EQ(D3DERR_UNSUPPORTEDALPHAOPERATION, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE));
    EXPECT_EQ(D3DERR_UNSUPPORTEDTEXTUREFILTER, dev->SetTextureStageState(0, D3DTSS_MAGFILTER, 5));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    // The accepted MODULATE is still there after the refused DISABLE and the call for stage 1, so
    // a refused value is never stored.
    EXPECT_EQ((DWORD)D3DTOP_MODULATE, dev->DebugStageState(D3DTSS_ALPHAOP));
}

TEST_F(D3DDevice, TexturesNeedTextureCapsAndASampledFormat)
{
    MakeDevice(4, 4);
    IDirectDrawSurface* plain = MakeSurface(4, 4, DDSCAPS_OFFSCREENPLAIN, A8R8G8B8());
    // The format is one that textures may have, so only the missing texture capability can be the
    // reason for the refusal.
    EXPECT_EQ(DDERR_INVALIDCAPS, dev->SetTexture(0, plain));
    IDirectDrawSurface* tex = MakeTexture(4, 4);
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->SetTexture(1, tex));
    EXPECT_EQ(nullptr, dev->DebugTexture());
    EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex));
    plain->Release();
    // The texture is still bound here; the device's own reference keeps it alive after this one is
    // dropped.
    tex->Release();
}

// Each texture's format is judged on its own, whatever was set before it:
// sampled formats and refused ones in turn, a refused one right after an
// accepted one of the same depth and the other way round.
TEST_F(D3DDevice, EachTextureFormatIsJudgedOnItsOwn)
{
    MakeDevice(4, 4);
    DDPIXELFORMAT gappedRed = R5G6B5(); // red's bits not side by side
    // 0xD800 sets bits 15, 14, 12 and 11 and leaves a hole at bit 13, so a single shift and width
    // cannot describe the channel.
    gappedRed.dwRBitMask = 0xD800;
    DDPIXELFORMAT wideRed = A8R8G8B8(); // nine bits of red
    wideRed.dwRBitMask = 0x1FF0000;
    wideRed.dwGBitMask = 0xFF00;
    // Red now takes bits 16 to 24, so alpha is moved up to bits 26 to 31. The masks do not
    // overlap, which leaves the width of red as the only thing to refuse.
    wideRed.dwRGBAlphaBitMask = 0xFC000000;
    DDPIXELFORMAT noGreen = X8R8G8B8();
    noGreen.dwGBitMask = 0;
    const struct {
        const char* name;
        DDPIXELFORMAT format;
        HRESULT expected;
    } cases[] = {
        {"A8R8G8B8", A8R8G8B8(), D3D_OK},
        {"nine bits of red", wideRed, D3DERR_WRONGTEXTUREFORMAT},
        {"A8R8G8B8 again", A8R8G8B8(), D3D_OK},
        {"R5G6B5", R5G6B5(), D3D_OK},
        {"red in two pieces", gappedRed, D3DERR_WRONGTEXTUREFORMAT},
        {"red in two pieces again", gappedRed, D3DERR_WRONGTEXTUREFORMAT},
        {"A4R4G4B4", A4R4G4B4(), D3D_OK},
        {"no green", noGreen, D3DERR_WRONGTEXTUREFORMAT},
        {"X8R8G8B8", X8R8G8B8(), D3D_OK},
    };
    // The texture that should be bound at this point. The loop drops its own reference each time
    // round, but the device still holds this one, so the pointer stays valid and no later texture
    // can be given the same address.
    IDirectDrawSurface* kept = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface* tex = MakeTexture(4, 4, c.format);
        ASSERT_TRUE(tex);
        EXPECT_EQ(c.expected, dev->SetTexture(0, tex));
        // A refused texture leaves the one set before.
        if (c.expected == D3D_OK)
            kept = tex;
        EXPECT_EQ(kept, dev->DebugTexture());
        tex->Release();
    }
    // Drops the device's reference to the last accepted texture, which frees it.
    EXPECT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
}

TEST_F(D3DDevice, DrawPrimitiveChecksItsArguments)
{
    MakeDevice(4, 4);
    std::vector<D3DTLVERTEX> q = Quad(0, 0, 4, 4);
    // This format differs from D3DFVF_TLVERTEX only in lacking the specular colour, so a nearly
    // right vertex layout is refused as well.
    EXPECT_EQ(D3DERR_INVALIDVERTEXFORMAT,
              dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, q.data(), 4, 0));
    EXPECT_EQ(D3DERR_INVALIDPRIMITIVETYPE, dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, q.data(), 4, 0));
    EXPECT_EQ(D3DERR_INVALIDPRIMITIVETYPE, dev->DrawPrimitive((D3DPRIMITIVETYPE)9, D3DFVF_TLVERTEX, q.data(), 4, 0));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, nullptr, 4, 0));
    // The array holds four vertices, so the count has to be refused before any vertex is read.
    // 70000 is more than the 65535 vertices one call may pass.
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q.data(), 70000, 0));
    // None of the refused calls may have touched the target, which still reads 0 everywhere.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            ASSERT_EQ(0u, Px(x, y));
    // Too few vertices draw nothing and are no error.
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, q.data(), 2, 0));
    // Positions that are not numbers or far away draw nothing.
    std::vector<D3DTLVERTEX> bad = Quad(0, 0, 4, 4);
    // Vertex 1 belongs to both triangles of the strip, (0, 1, 2) and (1, 2, 3), so this one value
    // is enough to keep the whole quad from being drawn.
    bad[1].sx = std::numeric_limits<float>::quiet_NaN();
    bad[3].sy = 1e30f;
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, bad));
    EXPECT_EQ(0u, Px(0, 0));
    EXPECT_EQ(0u, Px(3, 3));
}

TEST_F(D3DDevice, ScenesAreCheckedButDrawingWorksOutsideThem)
{
    MakeDevice(4, 4);
    EXPECT_EQ(D3DERR_SCENE_NOT_IN_SCENE, dev->EndScene());
    EXPECT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_TRUE(dev->DebugInScene());
    // The nested call fails without closing the open scene: the EndScene after it still succeeds.
    EXPECT_EQ(D3DERR_SCENE_IN_SCENE, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->EndScene());
    EXPECT_FALSE(dev->DebugInScene());
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 2, 0xFF00FF00)));
    EXPECT_EQ(0xFF00FF00u, Px(1, 1));
}

TEST_F(D3DDevice, EndSceneShowsAPrimaryTarget)
{
    // The device is put together by hand here, because its target has to be the primary surface.
    // The description gives capabilities only, as a primary surface takes its size and format from
    // the display.
    D3DStandInReset();
    IDirectDrawSurface* primary = nullptr;
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&d, &primary, nullptr));
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(IID_IDirect3DHALDevice, primary, &dev));
    // Only the difference from this count is tested, so presents made earlier do not matter.
    // Drawing must leave it alone, and EndScene must add exactly one.
    int before = DDrawTestPresentCount();
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 2, 2)));
    EXPECT_EQ(before, DDrawTestPresentCount());
    ASSERT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(before + 1, DDrawTestPresentCount());
    dev->Release();
    dev = nullptr;
    primary->Release();
}

TEST_F(D3DDevice, InjectedFailuresAndCallCounts)
{
    MakeDevice(4, 4);
    // The last two numbers are the first call to fail and how many fail from there on: here the
    // second call alone. With 1 and -1, as on the next line, every call fails until the reset.
    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 2, 1);
    D3DStandInFail("SetRenderTarget", DDERR_GENERIC, 1, -1);
    // The three quads are one pixel each, at x = 0, 1 and 2, so every call has a pixel of its own
    // that shows whether it drew.
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1)));
    EXPECT_EQ(DDERR_SURFACELOST, Draw(D3DPT_TRIANGLESTRIP, Quad(1, 0, 1, 1)));
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 0, 1, 1)));
    EXPECT_EQ(0u, Px(1, 0)); // the failed call drew nothing
    EXPECT_NE(0u, Px(2, 0));
    EXPECT_EQ(DDERR_GENERIC, dev->SetRenderTarget(target, 0));
    EXPECT_EQ(DDERR_GENERIC, dev->SetRenderTarget(target, 0));
    // Failed calls are counted as well: one drawn, one failed, one drawn make 3.
    EXPECT_EQ(3, D3DStandInCallCount("DrawPrimitive"));
    EXPECT_EQ(2, D3DStandInCallCount("SetRenderTarget"));
    EXPECT_EQ(0, D3DStandInCallCount("Clear"));
    // The reset clears the counts and also the failures still pending, so SetRenderTarget works
    // again below.
    D3DStandInReset();
    EXPECT_EQ(0, D3DStandInCallCount("DrawPrimitive"));
    EXPECT_EQ(D3D_OK, dev->SetRenderTarget(target, 0));
}

TEST_F(D3DDevice, RecordsPrimitivesWhileAsked)
{
    MakeDevice(8, 8);
    IDirectDrawSurface* tex = MakeTexture32(1, 1, {0xFFFFFFFF});
    // Drawn before recording is switched on, so it must not appear in the log, which holds only
    // the two later calls.
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 0, 1, 1)));
    D3DStandInRecordPrimitives(true);
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, tex));
    EXPECT_EQ(D3D_OK, Draw(D3DPT_TRIANGLELIST, {V(0, 0), V(4, 0), V(0, 4), V(4, 4), V(8, 4), V(4, 8)}));
    ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
    EXPECT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(0, 0), V(4, 0), V(4.5f, 0.5f)}));
    std::vector<D3DStandInPrimitive> log = D3DStandInPrimitives();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(D3DPT_TRIANGLELIST, log[0].type);
    // One entry stands for one call, not for one triangle: the list's two triangles are a single
    // record of six vertices.
    EXPECT_EQ(6u, log[0].vertexCount);
    EXPECT_TRUE(log[0].textured);
    EXPECT_EQ(D3DPT_LINESTRIP, log[1].type);
    // Whether a primitive was textured is noted when it is drawn, so unbinding the texture between
    // the two calls changes only the second record.
    EXPECT_FALSE(log[1].textured);
    tex->Release();
}

// A batch of quads is that many DrawPrimitive strips: each counted, each failed
// by an injected failure (the others still drawn, the failure answered),
// each recorded; arguments checked as DrawPrimitive checks them. Untextured
// quads in a batch draw as strips do.
TEST_F(D3DDevice, QuadBatchesCountFailAndRecordAsStrips)
{
    MakeDevice(8, 4);
    std::vector<D3DTLVERTEX> quads;
    for (int i = 0; i < 4; i++) {
        // Quad i covers columns 2i and 2i + 1 and has i added to its blue, so a pixel tells which
        // quad painted it. Four of them fill the 8 columns of the target.
        const std::vector<D3DTLVERTEX> q = Quad((float)(2 * i), 0, 2, 2, 0xFF102030u + (DWORD)i);
        quads.insert(quads.end(), q.begin(), q.end());
    }
    EXPECT_EQ(D3D_OK, dev->DrawQuadStrips(D3DFVF_TLVERTEX, quads.data(), 4));
    EXPECT_EQ(4, D3DStandInCallCount("DrawPrimitive"));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(0xFF102030u + (DWORD)i, Px(2 * i + 1, 1)) << i;

    // Wipes the first batch; otherwise its pixels would hide the quads that are skipped in the
    // second.
    FillTarget(0);
    // The count goes on from the first batch, so the next four quads are calls 5 to 8. Failing two
    // from the sixth hits quads 1 and 2, which are columns 2 to 5.
    D3DStandInFail("DrawPrimitive", DDERR_SURFACELOST, 6, 2);
    D3DStandInRecordPrimitives(true);
    // The failure is returned although the last quad of the batch was drawn after it.
    EXPECT_EQ(DDERR_SURFACELOST, dev->DrawQuadStrips(D3DFVF_TLVERTEX, quads.data(), 4));
    EXPECT_EQ(8, D3DStandInCallCount("DrawPrimitive"));
    EXPECT_EQ(0xFF102030u, Px(1, 1));
    EXPECT_EQ(0u, Px(3, 1)); // the sixth and seventh calls failed: the middle quads are not drawn
    EXPECT_EQ(0u, Px(5, 1));
    EXPECT_EQ(0xFF102033u, Px(7, 1));
    const std::vector<D3DStandInPrimitive> log = D3DStandInPrimitives();
    // Only the two quads that were drawn are in the log; the failed calls left no record.
    ASSERT_EQ(2u, log.size());
    for (const D3DStandInPrimitive& p : log) {
        EXPECT_EQ(D3DPT_TRIANGLESTRIP, p.type);
        EXPECT_EQ(4u, p.vertexCount);
        EXPECT_FALSE(p.textured);
    }

    EXPECT_EQ(D3DERR_INVALIDVERTEXFORMAT, dev->DrawQuadStrips(D3DFVF_XYZRHW, quads.data(), 2));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dev->DrawQuadStrips(D3DFVF_TLVERTEX, nullptr, 2));
    // With no quads to read, the null pointer is no error.
    EXPECT_EQ(D3D_OK, dev->DrawQuadStrips(D3DFVF_TLVERTEX, nullptr, 0));
    // Refused batches still count each of their quads: 8 so far, 2 for the wrong format, 2 for the
    // null pointer and none for the empty batch make 12.
    EXPECT_EQ(12, D3DStandInCallCount("DrawPrimitive"));
}

} // namespace
