/*
 * Draws pictures, triangles, lines and filled shapes through a Direct3D 7 device, with vertices
 * already in screen pixels. InitFromDisplay must succeed first; after that, drawing opens the
 * scene on demand through BeginScene, readies a picture's tiles with PrepareTexture, sets blending
 * and filtering, and submits, until Flush ends the scene. A picture may be spread over several
 * tiles, so the draw code walks the tiles or cuts triangles at their borders. Blend mode and
 * filter are remembered to skip repeated device calls. The set of textured images, guarded by the
 * display's critical section, lets Cleanup and the idle sweep free textures.
 */
#include "graphics/D3DInterface.h"

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/DXErrorName.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Lumo {

// Texture limits shared as globals. A 64 by 64 square holds until Init reads the device's own
// limits, and the D3DInterface constructor sets these five back to that.
int32_t gMinTextureWidth = 64;
int32_t gMinTextureHeight = 64;
int32_t gMaxTextureWidth = 64;
int32_t gMaxTextureHeight = 64;
int32_t gMaxTextureAspectRatio = 1;
// A set of TEXFMT bits, one for each known format the device offers; EnumFormat fills it during
// Init.
int32_t gTextureFormats = 0;
// Mirrors the filter last set on the device so that SetLinearFilter can skip a repeated change;
// BeginScene puts both back to point filtering.
bool gLinearFilter = false;
std::string gD3DLastError;

namespace {

// How often the idle textures are looked for, and how long a texture waits
// undrawn before it goes: about a second and five seconds of drawing at 60
// scenes a second.
constexpr uint32_t kIdleSweepScenes = 64;
constexpr uint32_t kIdleTextureScenes = 300;

// The last text written to the registry: a broken device fails every draw, and
// the record needs writing only when it changes.
std::string gLastRecordedError;

// Holds a critical section for the length of a scope. A null pointer is allowed and locks nothing,
// which is the case when the interface has no display.
struct CritSectGuard {
    CRITICAL_SECTION* cs;
    explicit CritSectGuard(CRITICAL_SECTION* c) : cs(c)
    {
        if (cs)
            EnterCriticalSection(cs);
    }
    ~CritSectGuard()
    {
        if (cs)
            LeaveCriticalSection(cs);
    }
};

// Makes a vertex the device takes as already transformed: x and y are screen pixels, and rhw 1
// means no perspective correction of the texture coordinates.
D3DTLVERTEX Vertex(float x, float y, uint32_t diffuse, float u, float v)
{
    D3DTLVERTEX t;
    t.sx = x;
    t.sy = y;
    t.sz = 0.0f;
    t.rhw = 1.0f;
    t.color = diffuse;
    t.specular = 0;
    t.tu = u;
    t.tv = v;
    return t;
}

// Lets the clipper pick its axis by number: 0 to 2 are the position, 3 is tu, and 4 or anything
// else is tv.
float& Component(D3DTLVERTEX& v, int component)
{
    switch (component) {
    case 0: return v.sx;
    case 1: return v.sy;
    case 2: return v.sz;
    case 3: return v.tu;
    default: return v.tv;
    }
}

float Component(const D3DTLVERTEX& v, int component)
{
    return Component(const_cast<D3DTLVERTEX&>(v), component);
}

// The point at fraction t of the way from a to b. Position, texture coordinates and colour are
// blended; depth, rhw and specular stay those of a.
D3DTLVERTEX InterpolateVertex(const D3DTLVERTEX& a, const D3DTLVERTEX& b, float t)
{
    D3DTLVERTEX r = a;
    r.sx = a.sx + (b.sx - a.sx) * t;
    r.sy = a.sy + (b.sy - a.sy) * t;
    r.tu = a.tu + (b.tu - a.tu) * t;
    r.tv = a.tv + (b.tv - a.tv) * t;
    if (a.color != b.color) {
        uint32_t color = 0;
        // Each colour byte is blended by itself, so nothing carries into its neighbour: a channel
        // going from 0 to 200 is 50 at t 0.25. The clamp keeps a t slightly outside 0 to 1 from
        // spilling.
        for (int shift = 0; shift < 32; shift += 8) {
            const float ca = (float)((a.color >> shift) & 0xFF), cb = (float)((b.color >> shift) & 0xFF);
            const int c = (int)(ca + (cb - ca) * t);
            color |= (uint32_t)std::min(std::max(c, 0), 255) << shift;
        }
        r.color = color;
    }
    return r;
}

// Cuts a polygon against one bound, walking its edges and starting with the one from the last
// vertex to the first. The input and output must be different lists, because the output is cleared
// before the input is read.
template <bool kMin> void ClipPass(int component, float bound, const VertexList& in, VertexList& out)
{
    out.Clear();
    const int n = in.Size();
    if (n < 2)
        return;
    // The lower bound belongs to the inside and the upper bound does not. No area is lost at the
    // upper one, since the crossing vertex is put on the bound itself.
    auto inside = [&](const D3DTLVERTEX& v) {
        return kMin ? Component(v, component) >= bound : Component(v, component) < bound;
    };
    const D3DTLVERTEX* prev = &in[n - 1];
    for (int i = 0; i < n; i++) {
        const D3DTLVERTEX& cur = in[i];
        const bool prevIn = inside(*prev), curIn = inside(cur);
        if (prevIn != curIn) {
            // The two ends lie on different sides, so c - p cannot be zero. From -1 to 3 against
            // bound 0 the fraction is 1 / 4 = 0.25.
            const float p = Component(*prev, component), c = Component(cur, component);
            out.Add(InterpolateVertex(*prev, cur, (bound - p) / (c - p)));
        }
        if (curIn)
            out.Add(cur);
        prev = &cur;
    }
}

HRESULT CALLBACK EnumFormat(DDPIXELFORMAT* format, void*)
{
    // An unknown format has code 0 and so adds no bit. Returning D3DENUMRET_OK below keeps the
    // enumeration going.
    if (format)
        gTextureFormats |= D3DInterface::TextureFormatOf(*format);
    return D3DENUMRET_OK;
}

// Index of the top set bit, or -1 for an empty mask. ReadSurface uses it to line a channel up with
// its place in 0xAARRGGBB.
int HighestBitIndex(uint32_t mask)
{
    for (int i = 31; i >= 0; i--)
        if (mask & (1u << i))
            return i;
    return -1;
}

// Shifts left for a positive count and right otherwise. The right shift is done on a signed value
// and may bring in copies of the sign bit, so callers mask the result.
uint32_t ShiftBy(uint32_t value, int shift)
{
    return shift > 0 ? value << shift : (uint32_t)((int32_t)value >> -shift);
}

// Turns a locked surface into opaque 0xAARRGGBB pixels by moving each channel's top bit to the top
// of its byte. For R5G6B5 the shifts are 8, 5 and 3, so 0xFFFF becomes 0xFFF8FCF8: the low bits
// stay zero instead of being filled up.
template <typename Pixel> void ReadSurface(uint32_t* out, int width, int height, const DDSURFACEDESC2& desc)
{
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    const int sr = 23 - HighestBitIndex(f.dwRBitMask), sg = 15 - HighestBitIndex(f.dwGBitMask),
              sb = 7 - HighestBitIndex(f.dwBBitMask);
    for (int y = 0; y < height; y++) {
        // Rows are found by the pitch, which can be larger than the width in bytes.
        const uint8_t* row = (const uint8_t*)desc.lpSurface + (size_t)y * desc.lPitch;
        for (int x = 0; x < width; x++) {
            Pixel p;
            // Copied by memcpy, so the row needs no particular alignment for Pixel.
            std::memcpy(&p, row + x * sizeof(Pixel), sizeof(Pixel));
            out[(size_t)y * width + x] = 0xFF000000u | (ShiftBy(p & f.dwRBitMask, sr) & 0xFF0000) |
                                         (ShiftBy(p & f.dwGBitMask, sg) & 0xFF00) | (ShiftBy(p & f.dwBBitMask, sb) & 0xFF);
        }
    }
}

} // namespace

// --- VertexList ------------------------------------------------------------------

VertexList::VertexList(const VertexList& other)
{
    *this = other;
}

VertexList& VertexList::operator=(const VertexList& other)
{
    if (this == &other)
        return *this;
    // Emptied before Reserve, so growing does not copy over the old vertices that are about to be
    // replaced.
    mSize = 0;
    Reserve(other.mSize);
    std::memcpy(mData, other.mData, (size_t)other.mSize * sizeof(D3DTLVERTEX));
    mSize = other.mSize;
    return *this;
}

VertexList::~VertexList()
{
    // The list starts on its inline buffer; only an array made by Reserve came from the heap and
    // may be deleted.
    if (mData != mInline)
        delete[] mData;
}

// Grows to exactly count and never shrinks. The vertices move to a new array, so pointers and
// references into the list from before the call no longer hold.
void VertexList::Reserve(int count)
{
    if (count <= mCapacity)
        return;
    D3DTLVERTEX* data = new D3DTLVERTEX[(size_t)count];
    std::memcpy(data, mData, (size_t)mSize * sizeof(D3DTLVERTEX));
    if (mData != mInline)
        delete[] mData;
    mData = data;
    mCapacity = count;
}

void VertexList::Add(const D3DTLVERTEX& vertex)
{
    // Doubling keeps the number of moves low when many vertices are added one at a time.
    if (mSize == mCapacity)
        Reserve(mCapacity * 2);
    mData[mSize++] = vertex;
}

void ClipPolygonMin(int component, float bound, const VertexList& in, VertexList& out)
{
    ClipPass<true>(component, bound, in, out);
}

void ClipPolygonMax(int component, float bound, const VertexList& in, VertexList& out)
{
    ClipPass<false>(component, bound, in, out);
}

void ReadSurface32(uint32_t* out, int width, int height, const DDSURFACEDESC2& desc)
{
    ReadSurface<uint32_t>(out, width, height, desc);
}

void ReadSurface16(uint32_t* out, int width, int height, const DDSURFACEDESC2& desc)
{
    ReadSurface<uint16_t>(out, width, height, desc);
}

// --- D3DInterface ------------------------------------------------------------------

D3DInterface::D3DInterface()
{
    gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface()
{
    Cleanup();
}

// Returns true when the call failed, not when it worked, so callers write "if (CheckResult(...))
// return false". A failure replaces gD3DLastError with the call's name and the error's name.
bool D3DInterface::CheckResult(const char* call, HRESULT result)
{
    if (result >= 0)
        return false;
    const std::string text = std::string(call) + ": " + DXErrorName(result);
    gD3DLastError = text;
    LumoAppBase* app = gAppBase;
    // While a demo plays nothing is recorded, and gLastRecordedError is left alone too, so the
    // same error can still be written later.
    if (app && !app->mDemoPlaying && text != gLastRecordedError) {
        gLastRecordedError = text;
        app->RegistryWriteString("Test3D\\RuntimeError", text);
    }
    return true;
}

// The TEXFMT code of a pixel format, or 0 when it matches none. The three direct-colour formats
// must agree in flags, bit count and every mask, so a format with the same size but red and blue
// swapped is not accepted.
int D3DInterface::TextureFormatOf(const DDPIXELFORMAT& f)
{
    static const int kCodes[] = {TEXFMT_A8R8G8B8, TEXFMT_A4R4G4B4, TEXFMT_R5G6B5};
    for (int code : kCodes) {
        const DDPIXELFORMAT p = PixelFormatOf(code);
        if (f.dwFlags == p.dwFlags && f.dwRGBBitCount == p.dwRGBBitCount && f.dwRGBAlphaBitMask == p.dwRGBAlphaBitMask &&
            f.dwRBitMask == p.dwRBitMask && f.dwGBitMask == p.dwGBitMask && f.dwBBitMask == p.dwBBitMask)
            return code;
    }
    // A palette format has no channel masks to compare; flags and bit count decide.
    if (f.dwFlags == (DDPF_RGB | DDPF_PALETTEINDEXED8) && f.dwRGBBitCount == 8)
        return TEXFMT_PAL8;
    return 0;
}

// The reverse of TextureFormatOf, which also uses it as its table, so a direct-colour format added
// here must be added to kCodes as well. An unknown code gives a zeroed format with only dwSize
// set.
DDPIXELFORMAT D3DInterface::PixelFormatOf(int code)
{
    DDPIXELFORMAT f;
    std::memset(&f, 0, sizeof f);
    f.dwSize = sizeof f;
    switch (code) {
    case TEXFMT_A8R8G8B8:
        f.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        f.dwRGBBitCount = 32;
        f.dwRGBAlphaBitMask = 0xFF000000;
        f.dwRBitMask = 0x00FF0000;
        f.dwGBitMask = 0x0000FF00;
        f.dwBBitMask = 0x000000FF;
        break;
    case TEXFMT_A4R4G4B4:
        f.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        f.dwRGBBitCount = 16;
        f.dwRGBAlphaBitMask = 0xF000;
        f.dwRBitMask = 0x0F00;
        f.dwGBitMask = 0x00F0;
        f.dwBBitMask = 0x000F;
        break;
    case TEXFMT_R5G6B5:
        f.dwFlags = DDPF_RGB;
        f.dwRGBBitCount = 16;
        f.dwRBitMask = 0xF800;
        f.dwGBitMask = 0x07E0;
        f.dwBBitMask = 0x001F;
        break;
    case TEXFMT_PAL8:
        f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        f.dwRGBBitCount = 8;
        break;
    }
    return f;
}

// Packs the colour as 0xAARRGGBB without clamping: a red of 256 would land in the lowest alpha
// bit. Unlike the packed Color constructor, alpha 0 stays 0 and draws fully transparent.
uint32_t D3DInterface::DiffuseOf(const Color& c)
{
    return (uint32_t)c.mAlpha << 24 | (uint32_t)c.mRed << 16 | (uint32_t)c.mGreen << 8 | (uint32_t)c.mBlue;
}

// Takes the display's DirectDraw object and window, then asks the draw surface for its version 7
// interface. The objects from the display are borrowed; the reference gained by QueryInterface is
// this object's own and is released in Cleanup.
bool D3DInterface::InitFromDisplay(DDInterface* display)
{
    gD3DLastError.clear();
    mDDInterface = display;
    mDD7 = display ? display->mDD7 : nullptr;
    mHWnd = display ? display->mHWnd : nullptr;
    if (!display || !display->mDrawSurface) {
        gD3DLastError = "Query DrawSurface: no draw surface";
        return false;
    }
    void* surface = nullptr;
    if (CheckResult("Query DrawSurface", display->mDrawSurface->QueryInterface(IID_IDirectDrawSurface7, &surface)))
        return false;
    mDrawSurface7 = static_cast<IDirectDrawSurface7*>(surface);
    return Init();
}

// Creates the hardware device on the draw surface and reads what it can do. A failure part way
// leaves the objects made so far in their members, where Cleanup finds and releases them.
bool D3DInterface::Init()
{
    if (!mDD7 || !mDrawSurface7) {
        gD3DLastError = "QueryInterface IID_IDirect3D7: no DirectDraw object";
        return false;
    }
    void* d3d = nullptr;
    if (CheckResult("QueryInterface IID_IDirect3D7", mDD7->QueryInterface(IID_IDirect3D7, &d3d)))
        return false;
    mD3D = static_cast<IDirect3D7*>(d3d);
    if (CheckResult("CreateDevice IID_IDirect3DHALDevice",
                    mD3D->CreateDevice(IID_IDirect3DHALDevice, mDrawSurface7, &mD3DDevice)))
        return false;
    D3DDEVICEDESC7 caps;
    std::memset(&caps, 0, sizeof caps);
    if (CheckResult("", mD3DDevice->GetCaps(&caps)))
        return false;

    // A device that reports no maximum width gets the fixed 64 by 64 limits. Otherwise the maximum
    // is capped at 1024, so a device offering 4096 is used at 1024, and an aspect ratio of 0
    // counts as 65536.
    if (caps.dwMaxTextureWidth == 0) {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    } else {
        gMinTextureWidth = std::max<int32_t>((int32_t)caps.dwMinTextureWidth, 1);
        gMinTextureHeight = std::max<int32_t>((int32_t)caps.dwMinTextureHeight, 1);
        gMaxTextureWidth = (int32_t)std::min<DWORD>(caps.dwMaxTextureWidth, 1024);
        gMaxTextureHeight = (int32_t)std::min<DWORD>(std::max<DWORD>(caps.dwMaxTextureHeight, 1), 1024);
        gMaxTextureAspectRatio = caps.dwMaxTextureAspectRatio == 0
                                     ? 65536
                                     : (int32_t)std::min<DWORD>(caps.dwMaxTextureAspectRatio, 65536);
    }

    gLinearFilter = false;
    // Must be emptied before the enumeration, since EnumFormat only adds bits.
    gTextureFormats = 0;
    mD3DDevice->EnumTextureFormats(EnumFormat, nullptr);
    // Palette textures are dropped, even if enumerated, when the device cannot keep alpha in the
    // palette.
    if (!(caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        gTextureFormats &= ~TEXFMT_PAL8;

    // The viewport is the window's client area; without a window, the whole target.
    D3DVIEWPORT7 viewport;
    std::memset(&viewport, 0, sizeof viewport);
    RECT client = {0, 0, 0, 0};
    if (mHWnd && GetClientRect(mHWnd, &client)) {
        viewport.dwWidth = (DWORD)(client.right - client.left);
        viewport.dwHeight = (DWORD)(client.bottom - client.top);
    } else {
        DDSURFACEDESC2 desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        if (SUCCEEDED(mDrawSurface7->GetSurfaceDesc(&desc))) {
            viewport.dwWidth = desc.dwWidth;
            viewport.dwHeight = desc.dwHeight;
        }
    }
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    mD3DDevice->SetViewport(&viewport);
    // Kept as the full viewport: ViewportCut narrows it for a clipped draw and puts this one back
    // afterwards.
    mViewport = viewport;
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return true;
}

// Opens a scene unless one is open already, so any draw may call it first. False means that
// nothing can be drawn now: the window is minimized, there is no device or surface, or the render
// target could not be set.
bool D3DInterface::BeginScene()
{
    // Tested before the open-scene shortcut, so drawing also stops when the window is minimized in
    // the middle of a scene.
    if (mDDInterface && mDDInterface->mApp && mDDInterface->mApp->mSizeMinimized)
        return false;
    if (mSceneBegun)
        return true;
    if (!mD3DDevice || !mDrawSurface7)
        return false;
    // The outcome is published in gHardwareAccelFailed, which the next successful attempt clears
    // again.
    if (FAILED(mD3DDevice->SetRenderTarget(mDrawSurface7, 0))) {
        gHardwareAccelFailed = true;
        return false;
    }
    gHardwareAccelFailed = false;
    mD3DDevice->BeginScene();
    // Every few seconds of drawing, the pictures off the screen for a while
    // give back their textures (a scene left, the book while a page plays).
    if (++mScenes % kIdleSweepScenes == 0)
        ReleaseIdleTextures(kIdleTextureScenes);

    // The states that the draw calls count on: ordinary alpha blending, point filtering, texture
    // times vertex colour, clamped edges, and neither depth test nor culling. Without the depth
    // test later draws cover earlier ones, and without culling a mirrored quad still shows.
    IDirect3DDevice7* d = mD3DDevice;
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    mSceneBegun = true;
    // -1 matches no blend mode, so the first SetDrawMode of the scene reaches the device.
    mDrawModeSet = -1;
    gLinearFilter = false;
    return true;
}

// Ends the open scene and forgets the last error text; without an open scene it does nothing. The
// next draw call begins a new scene.
void D3DInterface::Flush()
{
    if (!mSceneBegun)
        return;
    if (mD3DDevice)
        mD3DDevice->EndScene();
    mSceneBegun = false;
    gD3DLastError.clear();
}

// Releases everything in dependency order: the scene is ended, the textures go, then the device,
// the Direct3D object and the surface. Every pointer is nulled, so a second call, such as the
// destructor's, finds nothing left to release.
void D3DInterface::Cleanup()
{
    Flush();
    {
        CritSectGuard guard(mDDInterface ? &mDDInterface->mCritSect : nullptr);
        // The set is cleared after the loop instead of calling RemoveTexture for each image,
        // because that would erase from the set being walked.
        for (MemoryImage* image : mTexturedImages) {
            // A purged picture lives only in its tiles: bring it back before they go.
            if (image->mTextureData && !image->mBits && !image->mColorIndices)
                image->GetBits();
            delete image->mTextureData;
            image->mTextureData = nullptr;
        }
        mTexturedImages.clear();
    }
    if (mD3DDevice)
        mD3DDevice->Release();
    mD3DDevice = nullptr;
    if (mD3D)
        mD3D->Release();
    mD3D = nullptr;
    if (mDrawSurface7)
        mDrawSurface7->Release();
    mDrawSurface7 = nullptr;
}

// Mode 0 blends by alpha; any other mode adds the source, weighted by its alpha, to what is there.
// The two device states are skipped when the open scene already has that blend.
void D3DInterface::SetDrawMode(int mode)
{
    if (!mD3DDevice)
        return;
    const int blend = mode == 0 ? 0 : 1;
    if (blend == mDrawModeSet && mSceneBegun)
        return;
    // Forgotten before the change and set only when both states were accepted, so after a failure
    // the next call tries again.
    mDrawModeSet = -1;
    if (SUCCEEDED(mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA)) &&
        SUCCEEDED(mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, blend == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE)))
        mDrawModeSet = blend;
}

// Drawing with the same filter as before costs no device call. The remembered value is a global,
// so the device's stage 0 filter must not be changed elsewhere without updating gLinearFilter.
void D3DInterface::SetLinearFilter(bool linear)
{
    if (linear == gLinearFilter || !mD3DDevice)
        return;
    const DWORD v = linear ? 2 : 1;
    const char* name = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckResult(name, mD3DDevice->SetTextureStageState(0, D3DTSS_MINFILTER, v));
    CheckResult(name, mD3DDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, v));
    CheckResult(name, mD3DDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, v));
    gLinearFilter = linear;
}

// Gives the image its tiles on first use and has them brought up to date on each call. Returns
// false, and the caller must not draw, when the image is null, there is no device, or the tiles
// have no format.
bool D3DInterface::PrepareTexture(MemoryImage* image)
{
    if (!image || !mD3DDevice)
        return false;
    bool made = false;
    bool wantPurge = false;
    if (!image->mTextureData) {
        image->mTextureData = new TextureData();
        made = true;
        wantPurge = image->mPurgeBits;
        CritSectGuard guard(mDDInterface ? &mDDInterface->mCritSect : nullptr);
        // Registered before the tiles are filled, so Cleanup frees the data even if the update
        // below fails.
        mTexturedImages.insert(image);
        image->mTextureData->mOwner = this;
    }
    TextureData* data = image->mTextureData;
    // Every use stamps the current scene number, which is what the idle sweep measures from.
    data->mLastScene = mScenes;
    data->CheckAndUpdate(image, mD3DDevice, mDD7);
    // Only tiles that hold the picture may become its only copy.
    if (made && wantPurge && data->mFormat != 0)
        image->PurgeBits();
    return data->mFormat != 0;
}

// Deletes the image's tiles and takes it out of the set; an image without tiles is left alone.
// Nothing here reads purged bits back first, so a picture that lives only in its tiles must be
// restored before this call.
void D3DInterface::RemoveTexture(MemoryImage* image)
{
    if (!image || !image->mTextureData)
        return;
    delete image->mTextureData;
    image->mTextureData = nullptr;
    CritSectGuard guard(mDDInterface ? &mDDInterface->mCritSect : nullptr);
    mTexturedImages.erase(image);
}

// Frees tiles not used for idleScenes scenes. With a sweep every 64 scenes and a wait of 300, a
// texture last used in scene 100 survives the sweep at 384, being 284 old, and goes at 448.
void D3DInterface::ReleaseIdleTextures(uint32_t idleScenes)
{
    CritSectGuard guard(mDDInterface ? &mDDInterface->mCritSect : nullptr);
    std::vector<MemoryImage*> idle;
    for (MemoryImage* image : mTexturedImages) {
        const TextureData* data = image->mTextureData;
        // Only an image that still has its bits or colour indices qualifies; for a purged one the
        // tiles are the only copy.
        if (data && mScenes - data->mLastScene >= idleScenes && (image->mBits || image->mColorIndices))
            idle.push_back(image);
    }
    // Removed in a second pass because RemoveTexture erases from the set walked above. It enters
    // the same critical section again, which Windows allows on the same thread.
    for (MemoryImage* image : idle)
        RemoveTexture(image);
}

// Draws any primitive type, not only strips, and returns true on success, the opposite sense of
// CheckResult. The scene, blend mode and texture must already be set.
bool D3DInterface::DrawStrip(D3DPRIMITIVETYPE type, D3DTLVERTEX* vertices, int count, const char* name)
{
    return !CheckResult(name, mD3DDevice->DrawPrimitive(type, D3DFVF_TLVERTEX, vertices, (DWORD)count, 0));
}

namespace {

// While it lives, the device's viewport is the clip within the viewport: the
// device cuts what is drawn at its edges, each pixel inside as the whole
// primitive draws it (a primitive cut into a smaller one would sample and
// round its edges anew).
class ViewportCut {
public:
    // Starts with no device, so an object whose Cut was never called, or found no overlap,
    // restores nothing. Copying is deleted because two copies would both restore the viewport.
    ViewportCut() = default;
    ViewportCut(const ViewportCut&) = delete;
    ViewportCut& operator=(const ViewportCut&) = delete;
    ~ViewportCut()
    {
        if (mDevice)
            mDevice->SetViewport(&mRestore);
    }
    // False when the clip and the viewport do not meet: nothing shows.
    bool Cut(IDirect3DDevice7* device, const D3DVIEWPORT7& viewport, const Rect& clip)
    {
        // Worked in 64 bits so that position plus size cannot overflow. For a viewport of 800 by
        // 600 and a clip at 700, 500 of 200 by 200, the result is 100 by 100 at 700, 500.
        const int64_t left = std::max<int64_t>(clip.mX, viewport.dwX);
        const int64_t top = std::max<int64_t>(clip.mY, viewport.dwY);
        const int64_t right =
            std::min<int64_t>((int64_t)clip.mX + clip.mWidth, (int64_t)viewport.dwX + viewport.dwWidth);
        const int64_t bottom =
            std::min<int64_t>((int64_t)clip.mY + clip.mHeight, (int64_t)viewport.dwY + viewport.dwHeight);
        if (left >= right || top >= bottom)
            return false;
        D3DVIEWPORT7 cut = viewport;
        cut.dwX = (DWORD)left;
        cut.dwY = (DWORD)top;
        cut.dwWidth = (DWORD)(right - left);
        cut.dwHeight = (DWORD)(bottom - top);
        // The device is noted only when the viewport really changed, so the destructor undoes just
        // what was done.
        if (SUCCEEDED(device->SetViewport(&cut))) {
            mDevice = device;
            mRestore = viewport;
        }
        return true;
    }

private:
    IDirect3DDevice7* mDevice = nullptr;
    D3DVIEWPORT7 mRestore{};
};

// The part of a source rectangle inside its image.
Rect ClipToImage(const Rect& srcRect, const MemoryImage* image)
{
    return Rect::Intersection(srcRect, Rect(0, 0, image->mWidth, image->mHeight));
}

} // namespace

void D3DInterface::Blt(MemoryImage* src, float x, float y, const Rect& srcRect, const Color& color, int mode,
                       bool linearFilter)
{
    // A single piece at place 0, 0; the float position travels as the origin, so fractions of a
    // pixel are kept.
    const ImagePiece piece{0, 0, srcRect, color};
    BltPieces(src, &piece, 1, mode, linearFilter, x, y);
}

// Draws many parts of one picture in as few device calls as it can. Quads are gathered in order
// and sent when the tile changes or 64 are waiting, so overlapping pieces still blend in the order
// given.
void D3DInterface::BltPieces(MemoryImage* src, const ImagePiece* pieces, int count, int mode, bool linearFilter,
                             float originX, float originY)
{
    if (count <= 0 || !BeginScene() || !PrepareTexture(src))
        return;
    SetDrawMode(mode);
    SetLinearFilter(linearFilter);
    TextureData* data = src->mTextureData;
    // The quads gathered so far, all from one tile.
    constexpr int kQuads = 64;
    D3DTLVERTEX quads[kQuads * 4];
    // Counts quads, not vertices: the next quad starts at vertex 4 * used.
    int used = 0;
    IDirectDrawSurface7* quadsTile = nullptr;
    auto drawQuads = [&]() {
        if (used == 0)
            return;
        CheckResult("SetTexture gTexture", mD3DDevice->SetTexture(0, quadsTile));
        CheckResult("DrawPrimitive (Tri) 1", mD3DDevice->DrawQuadStrips(D3DFVF_TLVERTEX, quads, (DWORD)used));
        used = 0;
    };
    // The quads of one piece, tile by tile, as Blt splits a picture.
    auto addPiece = [&](const ImagePiece& piece) {
        const Rect& srcRect = piece.srcRect;
        const uint32_t diffuse = DiffuseOf(piece.color);
        const Rect r = ClipToImage(srcRect, src);
        // Nothing of it on the picture (an empty row would never end).
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        // The origin plus a place of 0 is the origin: Blt's positions as they were.
        const float x = originX + (float)piece.x, y = originY + (float)piece.y;
        // Cutting the source must not move the rest of the picture. A source starting at -5 is cut
        // to start at 0, so its first visible column is drawn 5 pixels to the right of x.
        float dy = y + (float)(r.mY - srcRect.mY);
        for (int py = r.mY; py < r.mY + r.mHeight;) {
            float dx = x + (float)(r.mX - srcRect.mX);
            int rowHeight = 0;
            for (int px = r.mX; px < r.mX + r.mWidth;) {
                // Asks for all that remains of the piece; GetTexture leaves in w and h the part
                // that lies in the tile it returns, and the loops step on by that part.
                int w = r.mX + r.mWidth - px, h = r.mY + r.mHeight - py;
                float uA, vA, uB, vB;
                IDirectDrawSurface7* tile = data->GetTexture(px, py, w, h, uA, vA, uB, vB);
                // A part without size would never move px or py on, so the piece ends here; quads
                // gathered before it are still drawn.
                if (w <= 0 || h <= 0)
                    return;
                if (tile != quadsTile || used == kQuads) {
                    drawQuads();
                    quadsTile = tile;
                }
                D3DTLVERTEX* v = quads + 4 * used++;
                // Corners run top-left, bottom-left, top-right, bottom-right. Pixel centres lie on
                // whole coordinates in Direct3D 7, so the half pixel lines texels up with pixels:
                // 10 pixels at x 20 span 19.5 to 29.5 and cover columns 20 to 29.
                v[0] = Vertex(dx - 0.5f, dy - 0.5f, diffuse, uA, vA);
                v[1] = Vertex(dx - 0.5f, dy + h - 0.5f, diffuse, uA, vB);
                v[2] = Vertex(dx + w - 0.5f, dy - 0.5f, diffuse, uB, vA);
                v[3] = Vertex(dx + w - 0.5f, dy + h - 0.5f, diffuse, uB, vB);
                dx += (float)w;
                px += w;
                rowHeight = h;
            }
            dy += (float)rowHeight;
            py += rowHeight;
        }
    };
    // A picture in one tile (a font's glyphs): a piece within the picture and
    // the tile is one quad, placed as GetTexture places it, without a call.
    const bool oneTile = data->mColumns == 1 && data->mRows == 1 && data->mTiles.size() == 1 &&
                         data->mTileWidth > 0 && data->mTileHeight > 0;
    const TextureTile* tile = oneTile ? &data->mTiles[0] : nullptr;
    // The tile's columns and rows that GetTexture finds in it.
    const int64_t tileRight = oneTile ? std::min(data->mTileWidth, tile->mWidth) : 0;
    const int64_t tileBottom = oneTile ? std::min(data->mTileHeight, tile->mHeight) : 0;
    for (int i = 0; i < count; i++) {
        const ImagePiece& piece = pieces[i];
        const Rect& s = piece.srcRect;
        // Pieces reaching outside the picture or the tile take the general path, which cuts them.
        // The sums are 64-bit so that a huge rectangle cannot wrap around and pass the test.
        if (!oneTile || s.mX < 0 || s.mY < 0 || (int64_t)s.mX + s.mWidth > std::min<int64_t>(src->mWidth, tileRight) ||
            (int64_t)s.mY + s.mHeight > std::min<int64_t>(src->mHeight, tileBottom)) {
            addPiece(piece);
            continue;
        }
        // An empty or negative size draws nothing, just as on the general path.
        if (s.mWidth <= 0 || s.mHeight <= 0)
            continue;
        if (tile->mTexture != quadsTile || used == kQuads) {
            drawQuads();
            quadsTile = tile->mTexture;
        }
        const float tileWidth = (float)tile->mWidth, tileHeight = (float)tile->mHeight;
        // Texture coordinates are fractions of the whole tile: a glyph at x 32, 16 wide, in a tile
        // of 128 runs from 0.25 to 0.375.
        const float uA = (float)s.mX / tileWidth, vA = (float)s.mY / tileHeight;
        const float uB = (float)(s.mX + s.mWidth) / tileWidth, vB = (float)(s.mY + s.mHeight) / tileHeight;
        const uint32_t diffuse = DiffuseOf(piece.color);
        const float dx = originX + (float)piece.x, dy = originY + (float)piece.y;
        D3DTLVERTEX* v = quads + 4 * used++;
        v[0] = Vertex(dx - 0.5f, dy - 0.5f, diffuse, uA, vA);
        v[1] = Vertex(dx - 0.5f, dy + s.mHeight - 0.5f, diffuse, uA, vB);
        v[2] = Vertex(dx + s.mWidth - 0.5f, dy - 0.5f, diffuse, uB, vA);
        v[3] = Vertex(dx + s.mWidth - 0.5f, dy + s.mHeight - 0.5f, diffuse, uB, vB);
    }
    // Sends the last, partly filled batch; without it up to 64 quads would never appear.
    drawQuads();
}

void D3DInterface::BltClipped(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect* clip,
                              const Color& color, int mode)
{
    Matrix3 m;
    // A plain move, but drawn through BltTransformed with linear filtering, which also handles the
    // optional clip.
    m.Translate(x, y);
    BltTransformed(src, clip, color, mode, srcRect, m, true, 0, 0, false);
}

void D3DInterface::BltMirror(MemoryImage* src, float x, float y, const Rect& srcRect, const Color& color, int mode)
{
    Matrix3 m;
    // The steps apply in call order: shift left by the width, flip, then move into place. For a
    // width of 10 at x 100, column 0 goes to -10, 10 and 110, and column 10 ends at 100, so the
    // picture fills 100 to 110.
    m.Translate((float)-srcRect.mWidth, 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    BltTransformed(src, nullptr, color, mode, srcRect, m, false, 0, 0, false);
}

void D3DInterface::StretchBlt(MemoryImage* src, const Rect& givenRect, const Rect& srcRect, const Rect& clip,
                              const Color& color, int mode, bool fastStretch, bool mirror)
{
    // The scales below divide by the source size, so an empty source has to stop here.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    // A negative mirrored width would be negated twice below and face the wrong way.
    const Rect destRect = mirror ? NormalizedMirrorRect(givenRect) : givenRect;
    Matrix3 m;
    if (mirror)
        m.Translate((float)-srcRect.mWidth, 0);
    float sx = (float)destRect.mWidth / (float)srcRect.mWidth;
    const float sy = (float)destRect.mHeight / (float)srcRect.mHeight;
    // The flip is folded into the scale after the shift above: a source 10 wide stretched to 20 at
    // x 100 has scale -2, which puts column 0 at 120 and column 10 at 100.
    if (mirror)
        sx = -sx;
    m.Scale(sx, sy);
    m.Translate((float)destRect.mX, (float)destRect.mY);
    BltTransformed(src, &clip, color, mode, srcRect, m, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(MemoryImage* src, float x, float y, const Rect& clip, const Color& color, int mode,
                              float centerX, float centerY, const Rect& srcRect, double angle)
{
    Matrix3 m;
    // The rotation centre is moved to the origin, the picture turned, and the centre moved back
    // with the target position added. Whatever the angle, the centre lands at x + centerX, y +
    // centerY.
    m.Translate(-centerX, -centerY);
    m.RotateRad((float)angle);
    m.Translate(centerX + x, centerY + y);
    BltTransformed(src, &clip, color, mode, srcRect, m, true, 0, 0, false);
}

// The general picture draw behind the clipped, mirrored, stretched and rotated ones. Each tile of
// the source becomes its own quad whose corners go through the matrix, so neighbouring tiles share
// transformed edges and the picture stays whole.
void D3DInterface::BltTransformed(MemoryImage* src, const Rect* clip, const Color& color, int mode,
                                  const Rect& srcRect, const Matrix3& matrix, bool linearFilter, float x, float y,
                                  bool centered)
{
    if (!BeginScene() || !PrepareTexture(src))
        return;
    SetDrawMode(mode);
    SetLinearFilter(linearFilter);
    TextureData* data = src->mTextureData;
    const uint32_t diffuse = DiffuseOf(color);
    // When centred, the matrix works about the middle of the source rectangle: a width of 10 gives
    // corners from -5 to 5. The half-pixel shift below is then left out.
    const float ox = centered ? -(float)srcRect.mWidth / 2.0f : 0.0f;
    const float oy = centered ? -(float)srcRect.mHeight / 2.0f : 0.0f;
    const float p = centered ? 0.0f : 0.5f;
    const Rect r = ClipToImage(srcRect, src);
    for (int py = r.mY; py < r.mY + r.mHeight;) {
        int rowHeight = 0;
        for (int px = r.mX; px < r.mX + r.mWidth;) {
            int w = r.mX + r.mWidth - px, h = r.mY + r.mHeight - py;
            float uA, vA, uB, vB;
            IDirectDrawSurface7* tile = data->GetTexture(px, py, w, h, uA, vA, uB, vB);
            if (w <= 0 || h <= 0)
                return;
            // Measured from the asked-for source rectangle, not the cut one, so parts cut off at
            // the image's edge do not shift the rest.
            const float left = ox + (float)(px - srcRect.mX), top = oy + (float)(py - srcRect.mY);
            const float cx[4] = {left, left, left + w, left + w};
            const float cy[4] = {top, top + h, top, top + h};
            const float cu[4] = {uA, uA, uB, uB};
            const float cv[4] = {vA, vB, vA, vB};
            D3DTLVERTEX v[4];
            float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
            for (int i = 0; i < 4; i++) {
                const Vector2 q = matrix.TransformPoint(Vector2{cx[i], cy[i]});
                v[i] = Vertex(q.x + x - p, q.y + y - p, diffuse, cu[i], cv[i]);
                minX = std::min(minX, v[i].sx);
                maxX = std::max(maxX, v[i].sx);
                minY = std::min(minY, v[i].sy);
                maxY = std::max(maxY, v[i].sy);
            }
            // Within the clip the quad draws as it is; across its edge the
            // device cuts it; wholly outside it draws nothing.
            const bool inside = !clip || (minX >= clip->mX && maxX < clip->mX + clip->mWidth && minY >= clip->mY &&
                                          maxY < clip->mY + clip->mHeight);
            // One pixel of slack around the clip: with a clip from 0 to 100, a quad starting at
            // 100.5 is not yet ruled out and is left to the viewport to cut.
            const bool apart = clip && !(maxX >= clip->mX - 1 && minX < clip->mX + clip->mWidth + 1 &&
                                         maxY >= clip->mY - 1 && minY < clip->mY + clip->mHeight + 1);
            ViewportCut cut;
            // A null clip makes inside true, so the clip is dereferenced only when there is one.
            // The cut ends with this pass of the loop, which restores the viewport before the next
            // tile.
            if (!apart && (inside || cut.Cut(mD3DDevice, mViewport, *clip))) {
                CheckResult("SetTexture gTexture", mD3DDevice->SetTexture(0, tile));
                DrawStrip(D3DPT_TRIANGLESTRIP, v, 4, "DrawPrimitive (Tri) 3");
            }
            px += w;
            rowHeight = h;
        }
        py += rowHeight;
    }
}

namespace {

// The two DepthOf overloads are all that differs between the triangle types, so one DrawTriangles
// template serves both.
float DepthOf(const TriVertex&)
{
    return 0.0f;
}

float DepthOf(const TriVertexZ& v)
{
    return v.z;
}

} // namespace

// Draws textured triangles whose u and v run from 0 to 1 over the whole picture. If the picture
// fits in one tile they are sent in batches; otherwise each triangle is cut at the tile borders
// and every part is drawn with its own tile.
template <typename V>
void D3DInterface::DrawTriangles(const V (*triangles)[3], int count, const Color& color, int mode,
                                 MemoryImage* texture, float tx, float ty, bool linearFilter, const Rect* clip)
{
    if (!triangles || count <= 0 || !BeginScene() || !PrepareTexture(texture))
        return;
    SetDrawMode(mode);
    SetLinearFilter(linearFilter);
    TextureData* data = texture->mTextureData;
    // The picture's extent measured in tiles: a value of 2.5 means that u 0.5 falls at 1.25, a
    // quarter into column 1. Up to 1, the first tile holds it all.
    const float fu = data->mCoverageU, fv = data->mCoverageV;
    const uint32_t drawColor = DiffuseOf(color);
    auto convert = [&](const V& t) {
        // A vertex colour of 0 means none of its own, so the colour passed for the whole call is
        // used.
        D3DTLVERTEX v = Vertex(t.x + tx, t.y + ty, t.color != 0 ? t.color : drawColor, t.u * fu, t.v * fv);
        v.sz = DepthOf(t);
        return v;
    };

    // A clip rectangle is the viewport while they are drawn: the device cuts
    // them at its edges, each pixel inside as the whole triangle draws it.
    ViewportCut cut;
    if (clip && !cut.Cut(mD3DDevice, mViewport, *clip))
        return;
    if (fu <= 1.0f && fv <= 1.0f) {
        CheckResult("SetTexture gTexture", mD3DDevice->SetTexture(0, data->mTiles[0].mTexture));
        D3DTLVERTEX batch[300];
        int n = 0;
        for (int i = 0; i < count; i++) {
            for (int k = 0; k < 3; k++)
                batch[n++] = convert(triangles[i][k]);
            // 300 vertices are 100 whole triangles, so a batch never splits one: 250 triangles go
            // out as 300, 300 and 150 vertices.
            if (n == 300 || i == count - 1) {
                DrawStrip(D3DPT_TRIANGLELIST, batch, n, "DrawPrimitive (TriList)");
                n = 0;
            }
        }
        return;
    }

    const TextureTile& first = data->mTiles[0];
    VertexList tri, a, b;
    for (int i = 0; i < count; i++) {
        D3DTLVERTEX v[3];
        // The lows start at the far end of the picture and the highs at 0, so that the first
        // vertex inside the picture replaces both.
        float minU = fu, minV = fv, maxU = 0, maxV = 0;
        for (int k = 0; k < 3; k++) {
            v[k] = convert(triangles[i][k]);
            minU = std::min(minU, v[k].tu);
            maxU = std::max(maxU, v[k].tu);
            minV = std::min(minV, v[k].tv);
            maxV = std::max(maxV, v[k].tv);
        }
        // The tile range, with wild coordinates kept to the grid before rounding.
        auto grid = [](float v, int count) { return v == v ? std::min(std::max(v, -1.0f), (float)count + 1.0f) : 0.0f; };
        // grid turns a NaN into 0 and bounds the rest, since converting a float too large for an
        // int is undefined. Ceil minus 1 keeps a triangle that ends exactly on a border out of the
        // next tile: a high of 2.0 gives column 1.
        const int c0 = std::max((int)std::floor(grid(minU, data->mColumns)), 0);
        const int c1 = std::min((int)std::ceil(grid(maxU, data->mColumns)) - 1, data->mColumns - 1);
        const int r0 = std::max((int)std::floor(grid(minV, data->mRows)), 0);
        const int r1 = std::min((int)std::ceil(grid(maxV, data->mRows)) - 1, data->mRows - 1);
        for (int r = r0; r <= r1; r++) {
            for (int c = c0; c <= c1; c++) {
                const TextureTile& tile = data->mTiles[(size_t)r * data->mColumns + c];
                tri.Clear();
                for (int k = 0; k < 3; k++) {
                    D3DTLVERTEX t = v[k];
                    t.tu -= (float)c;
                    t.tv -= (float)r;
                    // The last column and row may use smaller tiles, while the coordinates are in
                    // units of the first tile. With 256 for the first and 128 for the last, 0.25
                    // becomes 0.5, and the picture's edge at 0.5 becomes 1.
                    if (c == data->mColumns - 1)
                        t.tu *= (float)first.mWidth / (float)tile.mWidth;
                    if (r == data->mRows - 1)
                        t.tv *= (float)first.mHeight / (float)tile.mHeight;
                    tri.Add(t);
                }
                // Clips to the tile's 0 to 1 square, first both low sides and then both high ones.
                // The lists take turns as input and output, so after four passes the result is in
                // b.
                ClipPolygonMin(3, 0.0f, tri, a);
                ClipPolygonMin(4, 0.0f, a, b);
                ClipPolygonMax(3, 1.0f, b, a);
                ClipPolygonMax(4, 1.0f, a, b);
                // Fewer than three vertices means the triangle misses this tile. What is left of a
                // triangle after straight cuts is convex, so it can be drawn as a fan.
                if (b.Size() >= 3) {
                    CheckResult("SetTexture gTexture", mD3DDevice->SetTexture(0, tile.mTexture));
                    DrawStrip(D3DPT_TRIANGLEFAN, b.Data(), b.Size(), "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

void D3DInterface::DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int mode,
                                    MemoryImage* texture, float tx, float ty, bool linearFilter, const Rect* clip)
{
    DrawTriangles(triangles, count, color, mode, texture, tx, ty, linearFilter, clip);
}

void D3DInterface::DrawTrianglesTexZ(const TriVertexZ (*triangles)[3], int count, const Color& color, int mode,
                                     MemoryImage* texture, float tx, float ty, bool linearFilter, const Rect* clip)
{
    DrawTriangles(triangles, count, color, mode, texture, tx, ty, linearFilter, clip);
}

void D3DInterface::DrawLine(const Color& color, int mode, double x1, double y1, double x2, double y2)
{
    if (!BeginScene())
        return;
    SetDrawMode(mode);
    // The texture of the last picture stays set on the device and would be multiplied into the
    // colour, so it has to be taken off.
    CheckResult("SetTexture NULL", mD3DDevice->SetTexture(0, nullptr));
    const uint32_t diffuse = DiffuseOf(color);
    // The strip has a second, short segment running half a pixel past the end on both axes: a line
    // to 10, 10 goes on to 10.5, 10.5.
    D3DTLVERTEX v[3] = {
        Vertex((float)x1, (float)y1, diffuse, 0, 0),
        Vertex((float)x2, (float)y2, diffuse, 0, 0),
        Vertex((float)x2 + 0.5f, (float)y2 + 0.5f, diffuse, 0, 0),
    };
    DrawStrip(D3DPT_LINESTRIP, v, 3, "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int mode)
{
    if (!BeginScene())
        return;
    SetDrawMode(mode);
    CheckResult("SetTexture NULL", mD3DDevice->SetTexture(0, nullptr));
    const uint32_t diffuse = DiffuseOf(color);
    const float x = (float)rect.mX, y = (float)rect.mY, w = (float)rect.mWidth, h = (float)rect.mHeight;
    // The same half-pixel shift as for pictures, so a fill covers exactly the pixels of its
    // rectangle: 10 wide at x 20 fills columns 20 to 29.
    D3DTLVERTEX v[4] = {
        Vertex(x - 0.5f, y - 0.5f, diffuse, 0, 0),
        Vertex(x - 0.5f, y + h - 0.5f, diffuse, 0, 0),
        Vertex(x + w - 0.5f, y - 0.5f, diffuse, 0, 0),
        Vertex(x + w - 0.5f, y + h - 0.5f, diffuse, 0, 0),
    };
    DrawStrip(D3DPT_TRIANGLESTRIP, v, 4, "DrawPrimitive (Rect)");
}

// Fills the polygon given as count pairs of x and y, moved by tx and ty. It is drawn as a fan from
// the first point, so each other point must be in straight view of that one, as in any convex
// shape.
void D3DInterface::FillPoly(const Color& color, const int32_t* points, int count, const Rect* clip, int mode, int tx,
                            int ty)
{
    if (!points || count < 3 || !BeginScene())
        return;
    SetDrawMode(mode);
    CheckResult("SetTexture NULL", mD3DDevice->SetTexture(0, nullptr));
    const uint32_t diffuse = DiffuseOf(color);
    VertexList list;
    // Room for all the points at once, so Add does not have to grow the list.
    list.Reserve(count);
    for (int i = 0; i < count; i++)
        list.Add(Vertex((float)(tx + points[2 * i]), (float)(ty + points[2 * i + 1]), diffuse, 0, 0));
    // Lives to the end of the method, so the viewport is restored only after the fan is drawn. A
    // clip outside the viewport skips the draw.
    ViewportCut cut;
    if (!clip || cut.Cut(mD3DDevice, mViewport, *clip))
        DrawStrip(D3DPT_TRIANGLEFAN, list.Data(), list.Size(), "DrawPrimitive (FillPoly)");
}

} // namespace Lumo
