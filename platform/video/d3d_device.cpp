// The Direct3D 7 stand-in's objects: the Direct3D object, the device with its
// states, textures and viewport, and the test hooks.
#include "platform/video/d3d.h"

#include "platform/video/d3d_raster.h"
#include "platform/video/d3d_spans_wide.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

const IID IID_IDirect3D7 = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
const IID IID_IDirect3DHALDevice = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};

namespace {

// Methods that count calls and can be made to fail.
enum Method {
    kCreateDevice,
    kGetCaps,
    kEnumTextureFormats,
    kSetViewport,
    kClear,
    kSetRenderTarget,
    kBeginScene,
    kEndScene,
    kSetRenderState,
    kSetTextureStageState,
    kSetTexture,
    kDrawPrimitive,
    kMethodCount
};

// Must stay in the order of Method: MethodIndex returns a position in this table, which then
// indexes counts and failures.
const char* const kMethodNames[kMethodCount] = {
    "CreateDevice", "GetCaps", "EnumTextureFormats", "SetViewport", "Clear", "SetRenderTarget",
    "BeginScene", "EndScene", "SetRenderState", "SetTextureStageState", "SetTexture", "DrawPrimitive",
};

int MethodIndex(const char* name)
{
    for (int i = 0; i < kMethodCount; i++)
        if (name && std::strcmp(name, kMethodNames[i]) == 0)
            return i;
    return -1;
}

// times counts down to 0, where the rule is spent; a negative value never runs out. The default of
// 0 means no rule.
struct FailRule {
    HRESULT result = D3D_OK;
    int firstCall = 0;
    int times = 0;
};

struct TestState {
    // Guards failures, device and primitives. The atomic members are read and written without it.
    // It is not recursive, so code holding it must not call Device() or another hook that locks.
    std::mutex lock;
    std::atomic<int> counts[kMethodCount] = {};
    // Lets Enter skip the lock while no failure was ever asked for. It stays set after the rules
    // are spent, until D3DStandInReset.
    std::atomic<bool> anyFailure{false};
    FailRule failures[kMethodCount];
    D3DStandInDevice device;
    std::atomic<DWORD> defects{0};
    std::atomic<bool> reference{false};
    std::atomic<bool> recording{false};
    std::vector<D3DStandInPrimitive> primitives;
    std::atomic<int> fastQuads{0};
    std::atomic<int> pointForLinear{0};
};

TestState& State()
{
    static TestState state;
    return state;
}

// Counts the call and answers the injected failure for it, or D3D_OK.
HRESULT Enter(Method m)
{
    // The count goes up before the rule is looked at, so failed calls count too. With firstCall 3
    // and times 2, calls 1 and 2 pass, 3 and 4 fail, and call 5 passes because times has reached
    // 0. Callers return early on any nonzero result.
    TestState& s = State();
    int n = ++s.counts[m];
    if (!s.anyFailure.load(std::memory_order_relaxed))
        return D3D_OK;
    std::lock_guard<std::mutex> guard(s.lock);
    FailRule& rule = s.failures[m];
    if (rule.times == 0 || n < rule.firstCall)
        return D3D_OK;
    if (rule.times > 0)
        rule.times--;
    return rule.result;
}

D3DStandInDevice Device()
{
    // Hands out a copy made under the lock, so a caller works on one consistent description even
    // if a test changes it meanwhile.
    std::lock_guard<std::mutex> guard(State().lock);
    return State().device;
}

DDPIXELFORMAT MakeTextureFormat(DWORD flags, DWORD bits, DWORD a, DWORD r, DWORD g, DWORD b)
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = flags;
    f.dwRGBBitCount = bits;
    f.dwRGBAlphaBitMask = a;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

// A surface the device can draw into.
HRESULT CheckTarget(IDirectDrawSurface* target)
{
    if (!target)
        return DDERR_INVALIDPARAMS;
    if (!(D3DSurfaceAccess::Caps(target) & DDSCAPS_3DDEVICE))
        return DDERR_INVALIDCAPS;
    // The layout itself is thrown away; only whether the rasteriser can describe the format
    // matters here. MakeDrawState works it out again and keeps it.
    d3dsw::Target t;
    if (!d3dsw::DescribeTarget(D3DSurfaceAccess::Format(target), &t))
        return DDERR_INVALIDPIXELFORMAT;
    return D3D_OK;
}

} // namespace

// Everything a device remembers between calls. The two caches below depend only on a pixel format,
// so they survive a change of surface as long as the formats are equal byte for byte.
struct D3DDeviceState {
    IDirect3D7* d3d = nullptr; // one reference
    IDirectDrawSurface* target = nullptr; // one reference
    IDirectDrawSurface* texture = nullptr; // one reference while set
    D3DVIEWPORT7 viewport{};
    // The array sizes match the bounds tested in SetRenderState, SetTextureStageState and the
    // Debug getters; change them together.
    DWORD renderStates[256] = {};
    DWORD stageStates[32] = {};
    bool inScene = false;
    // Set by drawing and clearing, so that EndScene reports the target written only when the scene
    // changed it.
    bool drawnInScene = false;
    // The target layout last worked out, and the format it was worked out for.
    DDPIXELFORMAT describedFormat{};
    // Only the layout is reused. Pixels, pitch and size are read from the surface again for each
    // draw.
    d3dsw::Target described;
    bool describedOk = false;
    // The texture format last checked, and whether it can be sampled.
    DDPIXELFORMAT textureFormat{};
    bool textureFormatChecked = false;
    bool textureFormatOk = false;

    bool TextureFormatOk(const DDPIXELFORMAT& format)
    {
        // The flag is needed because an all-zero format would otherwise match the initial
        // textureFormat and get an answer that was never worked out.
        if (!textureFormatChecked || std::memcmp(&format, &textureFormat, sizeof format) != 0) {
            textureFormatOk = d3dsw::TextureFormatSupported(format);
            textureFormat = format;
            textureFormatChecked = true;
        }
        return textureFormatOk;
    }

    void ResetViewport()
    {
        // Reads the size of target, so target must be set before this is called.
        viewport = D3DVIEWPORT7{0, 0, (DWORD)D3DSurfaceAccess::Width(target), (DWORD)D3DSurfaceAccess::Height(target),
                                0.0f, 1.0f};
    }

    // The texture's sampling copy, made again when the surface changed; null
    // when it cannot be made.
    d3dsw::Texture* Sampled()
    {
        if (!texture)
            return nullptr;
        // The copy lives in a slot on the surface, not in the device, so setting another texture
        // and coming back finds it again. The pointer returned is borrowed from that slot.
        std::shared_ptr<void>& slot = D3DSurfaceAccess::SamplingSlot(texture);
        auto* copy = static_cast<d3dsw::Texture*>(slot.get());
        // Empty texels mark a copy whose last build failed, so it is tried again even when the
        // write count is unchanged.
        if (copy && copy->writeCount == D3DSurfaceAccess::WriteCount(texture) && !copy->texels.empty())
            return copy;
        if (!copy) {
            // The slot takes ownership through shared_ptr<void>, which still destroys the object
            // as a Texture.
            auto made = std::make_shared<d3dsw::Texture>();
            copy = made.get();
            slot = made;
        }
        if (!d3dsw::BuildTexture(texture, copy)) {
            copy->texels.clear();
            return nullptr;
        }
        return copy;
    }

    HRESULT PrepareDraw(d3dsw::DrawState* st);
    // Marks the target drawn on (and shows it outside a scene).
    void Drawn();

    // The states one primitive is drawn with.
    bool MakeDrawState(d3dsw::DrawState* st)
    {
        // A format that could not be described is tried again on each call, because describedOk
        // stays false.
        const DDPIXELFORMAT& format = D3DSurfaceAccess::Format(target);
        if (!describedOk || std::memcmp(&format, &describedFormat, sizeof format) != 0) {
            describedOk = d3dsw::DescribeTarget(format, &described);
            describedFormat = format;
        }
        if (!describedOk)
            return false;
        st->target = described;
        st->target.pixels = D3DSurfaceAccess::Pixels(target);
        st->target.pitch = D3DSurfaceAccess::Pitch(target);
        st->target.width = D3DSurfaceAccess::Width(target);
        st->target.height = D3DSurfaceAccess::Height(target);
        // The viewport becomes left, top, right and bottom limits that never pass the target's
        // size. The sums are done in 64 bits: a viewport at 100 with width 200 on a target 256
        // wide gives 100 to 256.
        st->clipLeft = std::min<int>((int)viewport.dwX, st->target.width);
        st->clipTop = std::min<int>((int)viewport.dwY, st->target.height);
        st->clipRight = (int)std::min<int64_t>((int64_t)viewport.dwX + viewport.dwWidth, st->target.width);
        st->clipBottom = (int)std::min<int64_t>((int64_t)viewport.dwY + viewport.dwHeight, st->target.height);
        st->blend = renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != FALSE;
        st->srcBlend = renderStates[D3DRENDERSTATE_SRCBLEND];
        st->dstBlend = renderStates[D3DRENDERSTATE_DESTBLEND];
        st->alphaModulate = stageStates[D3DTSS_ALPHAOP] == D3DTOP_MODULATE;
        st->magFilter = stageStates[D3DTSS_MAGFILTER];
        st->minFilter = stageStates[D3DTSS_MINFILTER];
        // The test switches are read for each DrawState, so a change takes effect from the next
        // draw call on.
        st->defects = State().defects.load(std::memory_order_relaxed);
        st->reference = State().reference.load(std::memory_order_relaxed);
        return true;
    }
};

// ---------------------------------------------------------------- IDirect3D7

IDirect3D7* Direct3D7Create(IDirectDraw* owner)
{
    IDirect3D7* d3d = new IDirect3D7;
    // Takes a reference of its own, given back in the destructor. The owner must not be null.
    d3d->mOwner = owner;
    owner->AddRef();
    return d3d;
}

IDirect3D7::~IDirect3D7()
{
    if (mOwner)
        mOwner->Release();
}

ULONG IDirect3D7::AddRef()
{
    // A plain counter, not an atomic one, so AddRef and Release on one object must not run on two
    // threads at once.
    return ++mRefs;
}

ULONG IDirect3D7::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3D7::CreateDevice(REFCLSID device, IDirectDrawSurface7* target, IDirect3DDevice7** out)
{
    // Checked before Enter because the next line writes through out. A call with a null out is
    // therefore not counted and uses up no injected failure.
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter(kCreateDevice))
        return hr;
    if (std::memcmp(&device, &IID_IDirect3DHALDevice, sizeof(GUID)) != 0)
        return D3DERR_INVALID_DEVICE;
    // All checks come before the device is made, so a failure leaves nothing to release and out
    // stays null.
    if (HRESULT hr = CheckTarget(target))
        return hr;
    IDirect3DDevice7* dev = new IDirect3DDevice7;
    D3DDeviceState& s = *dev->mState;
    s.d3d = this;
    AddRef();
    s.target = target;
    target->AddRef();
    s.ResetViewport();
    *out = dev;
    return D3D_OK;
}

// ---------------------------------------------------------------- device

IDirect3DDevice7::IDirect3DDevice7() : mState(new D3DDeviceState)
{
    // States not listed here start at zero from the array initialiser. ONE and ZERO as blend
    // factors copy the source, so switching blending on without setting factors still replaces the
    // destination.
    DWORD* rs = mState->renderStates;
    rs[D3DRENDERSTATE_ZENABLE] = FALSE; // no depth buffer attached
    rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_DITHERENABLE] = FALSE;
    rs[D3DRENDERSTATE_ALPHABLENDENABLE] = FALSE;
    rs[D3DRENDERSTATE_SPECULARENABLE] = FALSE;
    rs[D3DRENDERSTATE_LIGHTING] = TRUE;
    DWORD* ts = mState->stageStates;
    ts[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
    ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    ts[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    ts[D3DTSS_MINFILTER] = D3DTFN_POINT;
    ts[D3DTSS_MIPFILTER] = D3DTFP_NONE;
}

IDirect3DDevice7::~IDirect3DDevice7()
{
    // The Direct3D object goes last, since releasing it may also let go of the DirectDraw object
    // it holds.
    if (mState->texture)
        mState->texture->Release();
    if (mState->target)
        mState->target->Release();
    if (mState->d3d)
        mState->d3d->Release();
    delete mState;
}

ULONG IDirect3DDevice7::AddRef()
{
    return ++mRefs;
}

ULONG IDirect3DDevice7::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3DDevice7::GetCaps(LPD3DDEVICEDESC7 desc)
{
    if (HRESULT hr = Enter(kGetCaps))
        return hr;
    if (!desc)
        return DDERR_INVALIDPARAMS;
    const D3DStandInDevice dev = Device();
    // Every capability not filled in below is reported as zero.
    std::memset(desc, 0, sizeof *desc);
    desc->dpcLineCaps.dwSize = sizeof(D3DPRIMCAPS);
    desc->dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
    if (dev.offerPalette8)
        desc->dpcTriCaps.dwTextureCaps |= D3DPTEXTURECAPS_ALPHAPALETTE;
    desc->dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    desc->dwMinTextureWidth = dev.minTextureWidth;
    desc->dwMinTextureHeight = dev.minTextureHeight;
    desc->dwMaxTextureWidth = dev.maxTextureWidth;
    desc->dwMaxTextureHeight = dev.maxTextureHeight;
    desc->dwMaxTextureAspectRatio = dev.maxTextureAspectRatio;
    desc->dwFVFCaps = 1; // one texture coordinate set
    desc->wMaxTextureBlendStages = 1;
    desc->wMaxSimultaneousTextures = 1;
    desc->deviceGUID = IID_IDirect3DHALDevice;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context)
{
    if (HRESULT hr = Enter(kEnumTextureFormats))
        return hr;
    if (!callback)
        return DDERR_INVALIDPARAMS;
    const D3DStandInDevice dev = Device();
    // Room for the four formats that can be offered; a fifth needs a larger array. With the
    // default description a 32-bit target gets two formats and a 16-bit one three.
    DDPIXELFORMAT formats[4];
    int n = 0;
    if (dev.offerA8R8G8B8)
        formats[n++] = MakeTextureFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF);
    if (dev.offerA4R4G4B4)
        formats[n++] = MakeTextureFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F);
    // R5G6B5 would quantise opaque pictures on a 32-bit target; texture memory
    // is no constraint here, so it is offered only where the target is 16-bit.
    if (dev.offerR5G6B5 && D3DSurfaceAccess::Format(mState->target).dwRGBBitCount == 16)
        formats[n++] = MakeTextureFormat(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F);
    if (dev.offerPalette8)
        formats[n++] = MakeTextureFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0);
    // The callback runs without the test lock held, so it may call the hooks. The format it
    // receives is a local that lives only until this method returns.
    for (int i = 0; i < n; i++)
        if (callback(&formats[i], context) != D3DENUMRET_OK)
            break;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::SetViewport(LPD3DVIEWPORT7 viewport)
{
    if (HRESULT hr = Enter(kSetViewport))
        return hr;
    if (!viewport || viewport->dwWidth == 0 || viewport->dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    // Added in 64 bits so that a huge value cannot wrap: dwX 0xFFFFFFFF with width 2 would come to
    // 1 in 32 bits and pass the test.
    const uint64_t right = (uint64_t)viewport->dwX + viewport->dwWidth;
    const uint64_t bottom = (uint64_t)viewport->dwY + viewport->dwHeight;
    if (right > (uint64_t)D3DSurfaceAccess::Width(mState->target) ||
        bottom > (uint64_t)D3DSurfaceAccess::Height(mState->target))
        return DDERR_INVALIDPARAMS;
    mState->viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE, DWORD)
{
    if (HRESULT hr = Enter(kClear))
        return hr;
    // Order decides the answer: an unknown flag wins over a depth request, and a depth request
    // fails the whole call even when the target flag is set, with nothing filled.
    if (flags & ~(DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))
        return DDERR_INVALIDPARAMS;
    if (flags & D3DCLEAR_ZBUFFER)
        return D3DERR_ZBUFFER_NOTPRESENT;
    if (count && !rects)
        return DDERR_INVALIDPARAMS;
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    d3dsw::DrawState st;
    if (!mState->MakeDrawState(&st))
        return DDERR_INVALIDPIXELFORMAT;
    // No rectangles means the whole viewport, whether or not rects is null.
    if (count == 0) {
        d3dsw::FillRect(st.target, st.clipLeft, st.clipTop, st.clipRight, st.clipBottom, color);
    } else {
        for (DWORD i = 0; i < count; i++) {
            const D3DRECT& r = rects[i];
            // Each rectangle is cut to the viewport: x from 10 to 50 in a viewport from 20 to 40
            // fills 20 to 40.
            d3dsw::FillRect(st.target, std::max<int>(r.x1, st.clipLeft), std::max<int>(r.y1, st.clipTop),
                            std::min<int>(r.x2, st.clipRight), std::min<int>(r.y2, st.clipBottom), color);
        }
    }
    // The same bookkeeping as D3DDeviceState::Drawn; the two must stay in step.
    mState->drawnInScene = true;
    if (mState->inScene)
        D3DSurfaceAccess::Touch(mState->target);
    else
        D3DSurfaceAccess::Written(mState->target);
    return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderTarget(IDirectDrawSurface7* target, DWORD)
{
    if (HRESULT hr = Enter(kSetRenderTarget))
        return hr;
    if (HRESULT hr = CheckTarget(target))
        return hr;
    if (target == mState->target)
        return D3D_OK;
    // The new target is referenced before the old one is let go, and the viewport is reset last
    // because it takes the new target's size.
    target->AddRef();
    mState->target->Release();
    mState->target = target;
    mState->ResetViewport();
    return D3D_OK;
}

HRESULT IDirect3DDevice7::BeginScene()
{
    if (HRESULT hr = Enter(kBeginScene))
        return hr;
    if (mState->inScene)
        return D3DERR_SCENE_IN_SCENE;
    mState->inScene = true;
    mState->drawnInScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::EndScene()
{
    if (HRESULT hr = Enter(kEndScene))
        return hr;
    if (!mState->inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    mState->inScene = false;
    // Drawing inside a scene only touched the target; this is the one Written call for the whole
    // scene. A scene without drawing makes none.
    if (mState->drawnInScene)
        D3DSurfaceAccess::Written(mState->target);
    mState->drawnInScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (HRESULT hr = Enter(kSetRenderState))
        return hr;
    // The cast turns a negative state into a large number, so this one test catches both ends.
    if ((DWORD)state >= 256)
        return DDERR_INVALIDPARAMS;
    if ((state == D3DRENDERSTATE_SRCBLEND || state == D3DRENDERSTATE_DESTBLEND) && value != D3DBLEND_ZERO &&
        value != D3DBLEND_ONE && value != D3DBLEND_SRCALPHA && value != D3DBLEND_INVSRCALPHA)
        return D3DERR_UNSUPPORTEDFACTORVALUE;
    mState->renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (HRESULT hr = Enter(kSetTextureStageState))
        return hr;
    // Each value is checked before it is stored, so a refused call leaves the old state in place.
    if (stage != 0 || (DWORD)state >= 32)
        return DDERR_INVALIDPARAMS;
    switch (state) {
    case D3DTSS_COLOROP:
        if (value != D3DTOP_MODULATE)
            return D3DERR_UNSUPPORTEDCOLOROPERATION;
        break;
    case D3DTSS_ALPHAOP:
        if (value != D3DTOP_SELECTARG1 && value != D3DTOP_MODULATE)
            return D3DERR_UNSUPPORTEDALPHAOPERATION;
        break;
    case D3DTSS_MAGFILTER:
    // Both filters share a test because point is 1 and linear is 2 in either enum.
    case D3DTSS_MINFILTER:
        if (value != D3DTFG_POINT && value != D3DTFG_LINEAR)
            return D3DERR_UNSUPPORTEDTEXTUREFILTER;
        break;
    case D3DTSS_MIPFILTER:
        if (value < D3DTFP_NONE || value > D3DTFP_LINEAR)
            return D3DERR_UNSUPPORTEDTEXTUREFILTER;
        break;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
        if (value < D3DTADDRESS_WRAP || value > D3DTADDRESS_CLAMP)
            return DDERR_INVALIDPARAMS;
        // ADDRESS sets both directions at once. A later ADDRESSU or ADDRESSV changes only its own
        // entry and leaves ADDRESS as it was.
        if (state == D3DTSS_ADDRESS)
            mState->stageStates[D3DTSS_ADDRESSU] = mState->stageStates[D3DTSS_ADDRESSV] = value;
        break;
    default:
        break;
    }
    mState->stageStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* texture)
{
    if (HRESULT hr = Enter(kSetTexture))
        return hr;
    if (stage != 0)
        return DDERR_INVALIDPARAMS;
    // The reference already held is kept, so the count does not change. Only the sampling copy is
    // brought up to date.
    if (texture && texture == mState->texture) {
        mState->Sampled(); // the same texture again: checked when it was set
        return D3D_OK;
    }
    if (texture) {
        if (!(D3DSurfaceAccess::Caps(texture) & DDSCAPS_TEXTURE))
            return DDERR_INVALIDCAPS;
        // Everything that can refuse the texture comes before the references change, so a failed
        // call leaves the old texture set.
        if (!mState->TextureFormatOk(D3DSurfaceAccess::Format(texture)))
            return D3DERR_WRONGTEXTUREFORMAT;
        texture->AddRef();
    }
    if (mState->texture)
        mState->texture->Release();
    mState->texture = texture;
    // The result is ignored on purpose of order: a copy that cannot be made does not fail
    // SetTexture, and the next draw reports it as D3DERR_INVALIDPALETTE.
    mState->Sampled(); // the copy is made now when the pixels changed
    return D3D_OK;
}

// The states a primitive is drawn with, its texture's copies made as they are
// needed; D3D_OK or the primitive's failure.
HRESULT D3DDeviceState::PrepareDraw(d3dsw::DrawState* st)
{
    if (!MakeDrawState(st))
        return DDERR_INVALIDPIXELFORMAT;
    if (texture) {
        d3dsw::Texture* sampled = Sampled();
        if (!sampled)
            return D3DERR_INVALIDPALETTE;
        // Extra data is added only for the filters in use. With one filter linear and the other
        // point, a texture that is not opaque gets both the border and the runs; an opaque one
        // never gets runs.
        if (st->magFilter == D3DTFG_LINEAR || st->minFilter == D3DTFN_LINEAR)
            d3dsw::AddBorder(sampled);
        if ((st->magFilter != D3DTFG_LINEAR || st->minFilter != D3DTFN_LINEAR) && !sampled->opaque)
            d3dsw::AddRuns(sampled);
        if (st->target.kind == d3dsw::kTarget565)
            d3dsw::AddNarrowed565(sampled);
        // Borrowed from the surface's slot, so the DrawState must not outlive this draw.
        st->texture = sampled;
    }
    return D3D_OK;
}

void D3DDeviceState::Drawn()
{
    drawnInScene = true;
    // Inside a scene the Written call is left to EndScene, so many primitives lead to one.
    if (inScene)
        D3DSurfaceAccess::Touch(target);
    else
        D3DSurfaceAccess::Written(target);
}

HRESULT IDirect3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD count, DWORD)
{
    if (HRESULT hr = Enter(kDrawPrimitive))
        return hr;
    if (fvf != D3DFVF_TLVERTEX)
        return D3DERR_INVALIDVERTEXFORMAT;
    if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN &&
        type != D3DPT_LINESTRIP)
        return D3DERR_INVALIDPRIMITIVETYPE;
    // A null array passes when count is 0.
    if ((!vertices && count) || count > 0xFFFF)
        return DDERR_INVALIDPARAMS;
    d3dsw::DrawState st;
    if (HRESULT hr = mState->PrepareDraw(&st))
        return hr;
    TestState& ts = State();
    // Logged only after PrepareDraw succeeds, so a failed primitive is counted by Enter but does
    // not appear in the log.
    if (ts.recording.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> guard(ts.lock);
        ts.primitives.push_back(D3DStandInPrimitive{type, count, st.texture != nullptr});
    }
    const D3DTLVERTEX* v = static_cast<const D3DTLVERTEX*>(vertices);
    if (type == D3DPT_LINESTRIP)
        d3dsw::DrawLineStrip(st, v, (int)count);
    else if (const int fast = d3dsw::DrawTriangles(st, type, v, (int)count)) {
        ts.fastQuads++;
        if (fast == d3dsw::kFastQuadPoint)
            ts.pointForLinear++;
    }
    mState->Drawn();
    return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawQuadStrips(DWORD fvf, LPVOID vertices, DWORD quads)
{
    TestState& ts = State();
    // With no failure to inject and no log to keep, the calls are counted
    // at once and the states worked out once for all the quads.
    if (!ts.anyFailure.load(std::memory_order_relaxed) && !ts.recording.load(std::memory_order_relaxed) &&
        fvf == D3DFVF_TLVERTEX && vertices && quads > 0) {
        // Counted before PrepareDraw because separate calls would each have been counted even when
        // they failed.
        ts.counts[kDrawPrimitive] += (int)quads;
        d3dsw::DrawState st;
        if (HRESULT hr = mState->PrepareDraw(&st))
            return hr;
        int fast = 0, point = 0;
        d3dsw::DrawQuadStrips(st, static_cast<const D3DTLVERTEX*>(vertices), (int)quads, &fast, &point);
        ts.fastQuads += fast;
        ts.pointForLinear += point;
        mState->Drawn();
        return D3D_OK;
    }
    // The slow way makes real DrawPrimitive calls, so injected failures, the log and argument
    // errors behave per quad. Zero quads end here with D3D_OK and nothing counted.
    HRESULT last = D3D_OK;
    for (DWORD i = 0; i < quads; i++) {
        // Each quad takes four vertices, so quad 2 starts at vertex 8. A null array stays null
        // instead of being offset, and DrawPrimitive then refuses each call.
        LPVOID quad = vertices ? static_cast<D3DTLVERTEX*>(vertices) + 4 * (size_t)i : nullptr;
        const HRESULT hr = DrawPrimitive(D3DPT_TRIANGLESTRIP, fvf, quad, 4, 0);
        // A later success does not clear an earlier failure.
        if (FAILED(hr))
            last = hr;
    }
    return last;
}

DWORD IDirect3DDevice7::DebugRenderState(D3DRENDERSTATETYPE state) const
{
    return (DWORD)state < 256 ? mState->renderStates[state] : 0;
}

DWORD IDirect3DDevice7::DebugStageState(D3DTEXTURESTAGESTATETYPE state) const
{
    return (DWORD)state < 32 ? mState->stageStates[state] : 0;
}

IDirectDrawSurface7* IDirect3DDevice7::DebugTexture() const
{
    // The pointer is handed out without a reference; a caller that keeps it must call AddRef. The
    // same holds for DebugRenderTarget.
    return mState->texture;
}

IDirectDrawSurface7* IDirect3DDevice7::DebugRenderTarget() const
{
    return mState->target;
}

D3DVIEWPORT7 IDirect3DDevice7::DebugViewport() const
{
    return mState->viewport;
}

bool IDirect3DDevice7::DebugInScene() const
{
    return mState->inScene;
}

// ---------------------------------------------------------------- test hooks

void D3DStandInSetDevice(const D3DStandInDevice& device)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().device = device;
}

D3DStandInDevice D3DStandInGetDevice()
{
    return Device();
}

void D3DStandInSetDefects(DWORD defects)
{
    State().defects = defects;
}

void D3DStandInFail(const char* method, HRESULT result, int call, int times)
{
    // An unknown name is ignored without a sign, so a misspelt method injects nothing.
    int m = MethodIndex(method);
    if (m < 0)
        return;
    std::lock_guard<std::mutex> guard(State().lock);
    // Replaces the method's earlier rule. call is compared with the count since the last reset,
    // not since this line: after five calls to Clear, a rule with call 1 hits the sixth.
    State().failures[m] = FailRule{result, call, times};
    State().anyFailure = true;
}

int D3DStandInCallCount(const char* method)
{
    int m = MethodIndex(method);
    // An unknown name gives 0, the same as a method never called. Quads from DrawQuadStrips count
    // under DrawPrimitive.
    return m < 0 ? 0 : State().counts[m].load();
}

void D3DStandInRecordPrimitives(bool on)
{
    // Switching recording off keeps the log; only D3DStandInReset empties it.
    State().recording = on;
}

std::vector<D3DStandInPrimitive> D3DStandInPrimitives()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().primitives;
}

int D3DStandInFastQuadCount()
{
    return State().fastQuads.load();
}

int D3DStandInPointForLinearCount()
{
    return State().pointForLinear.load();
}

void D3DStandInUseReferencePath(bool on)
{
    State().reference = on;
}

void D3DStandInUseWideLanes(bool on)
{
    d3dsw::AllowWideLanes(on);
}

bool D3DStandInHasWideLanes()
{
    return d3dsw::wide::Available();
}

bool D3DStandInUsesWideLanes()
{
    return d3dsw::UsingWideLanes();
}

void D3DStandInReset()
{
    TestState& s = State();
    // Devices are not touched: their render states, textures and scenes stay as they were.
    std::lock_guard<std::mutex> guard(s.lock);
    for (int i = 0; i < kMethodCount; i++) {
        s.counts[i] = 0;
        s.failures[i] = FailRule();
    }
    s.anyFailure = false;
    s.device = D3DStandInDevice();
    s.defects = 0;
    s.reference = false;
    s.recording = false;
    s.primitives.clear();
    s.fastQuads = 0;
    s.pointForLinear = 0;
    d3dsw::AllowWideLanes(true);
}
