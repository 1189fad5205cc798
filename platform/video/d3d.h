// Direct3D 7 stand-in: a software rasteriser of transformed-and-lit textured
// triangles drawing straight into DirectDraw stand-in surfaces
// (platform/video/ddraw.h). Drawing is synchronous: when DrawPrimitive or Clear
// returns, the pixels are in the render target's memory, so a Lock of the
// target between primitives sees everything drawn so far.
//
// Rules (what callers may rely on):
// - Pixel centres lie at integer coordinates. A pixel is drawn when its centre
//   is inside a triangle; a centre exactly on an edge belongs to the triangle
//   only for a top or left edge, so triangles sharing an edge never draw a
//   pixel twice or leave one out. The quad (x - 0.5, y - 0.5) .. (x + w - 0.5,
//   y + h - 0.5) covers exactly the pixels x .. x + w - 1, y .. y + h - 1.
//   Positions are snapped to 1/256 pixel.
// - Texture coordinates are affine (rhw is ignored) and always clamped to the
//   texture's edge (D3DTADDRESS_CLAMP, whatever ADDRESSU/V say).
//   Point sampling takes texel floor(u * width); bilinear filtering splits
//   u * width - 0.5 into a texel and an 8-bit fraction f and mixes the two
//   neighbours as (a * (256 - f) + b * f) >> 8 per channel, first across then
//   down, on straight (not premultiplied) ARGB.
// - The diffuse colour is interpolated across the triangle (Gouraud).
//   Colour: texture x diffuse with mul(a, b) = (a * b + 127) / 255 per channel
//   (D3DTOP_MODULATE, the only colour operation). Alpha: the texture's
//   (D3DTOP_SELECTARG1, the default) or mul(texture, diffuse) (D3DTOP_MODULATE).
//   Without a texture: the diffuse colour and alpha.
// - Blending (D3DRENDERSTATE_ALPHABLENDENABLE, off by default): each of the
//   four channels becomes min(255, (src * Fs + dst * Fd + 127) / 255) with the
//   factors D3DBLEND_ZERO 0, ONE 255, SRCALPHA a, INVSRCALPHA 255 - a.
//   Without blending the source replaces the destination.
// - 32-bit targets store the result's alpha in the top byte. 16-bit targets
//   (5-6-5, 5-5-5) are widened to 8 bits per channel by repeating the top
//   bits, blended, and packed by dropping the low bits (no dithering).
// - Lines (D3DPT_LINESTRIP) step along their longer axis from the pixel
//   nearest the start (floor(x + 0.5)) up to, not including, the pixel nearest
//   the end; a segment whose ends round to the same pixel draws nothing.
// - Everything is clipped to the viewport (itself inside the render target).
// - Depth, culling, lighting, specular and dithering states are stored and
//   have no effect.
// - A texture surface keeps its own format (A8R8G8B8, A4R4G4B4, R5G6B5, any
//   16- or 32-bit RGB layout, or 8-bit with a palette). The device samples a
//   32-bit copy, made again when the surface's pixels or palette changed since
//   (checked at SetTexture and at every DrawPrimitive).
//
// Objects: IDirectDraw::QueryInterface(IID_IDirect3D7) gives an IDirect3D7
// holding a reference to the DirectDraw object; a device holds references to
// its IDirect3D7, its render target and the texture set on it.
//
// Tests can make any method fail by name, count calls, log primitives, change
// the capabilities and formats offered, and switch on device defects; see the
// test hooks at the end.
#pragma once

#include "platform/video/ddraw.h"
#include "platform/system/win32_types.h"

#include <vector>

typedef float D3DVALUE;
typedef DWORD D3DCOLOR;
typedef const GUID& REFCLSID;

#define D3D_OK S_OK
#define D3DERR_INVALID_DEVICE MAKE_DDHRESULT(705)
#define D3DERR_INVALIDPRIMITIVETYPE MAKE_DDHRESULT(726)
#define D3DERR_INVALIDPALETTE MAKE_DDHRESULT(734)
#define D3DERR_SCENE_IN_SCENE MAKE_DDHRESULT(750)
#define D3DERR_SCENE_NOT_IN_SCENE MAKE_DDHRESULT(751)
#define D3DERR_INVALIDVERTEXFORMAT MAKE_DDHRESULT(2048)
#define D3DERR_ZBUFFER_NOTPRESENT MAKE_DDHRESULT(2070)
#define D3DERR_WRONGTEXTUREFORMAT MAKE_DDHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_DDHRESULT(2073)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_DDHRESULT(2075)
#define D3DERR_UNSUPPORTEDFACTORVALUE MAKE_DDHRESULT(2079)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_DDHRESULT(2082)

// Vertex format flags; a D3DTLVERTEX is XYZRHW | DIFFUSE | SPECULAR | TEX1.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
#define D3DFVF_TEX1 0x100
#define D3DFVF_TLVERTEX (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1)

#define D3DDP_WAIT 0x00000001
#define D3DCLEAR_TARGET 0x00000001
#define D3DCLEAR_ZBUFFER 0x00000002
#define D3DENUMRET_CANCEL 0
#define D3DENUMRET_OK 1
#define D3DPTEXTURECAPS_ALPHAPALETTE 0x00000080

// Bit depths (dwDeviceRenderBitDepth).
#define DDBD_16 0x00000400
#define DDBD_32 0x00000100

// A transformed and lit vertex: screen position, 1/w, diffuse 0xAARRGGBB,
// specular (unused) and one texture coordinate pair. 32 bytes.
struct D3DTLVERTEX {
    D3DVALUE sx;
    D3DVALUE sy;
    D3DVALUE sz;
    D3DVALUE rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
};
static_assert(sizeof(D3DTLVERTEX) == 32, "D3DTLVERTEX is 32 bytes");
typedef D3DTLVERTEX* LPD3DTLVERTEX;

// The device takes any value a caller passes and refuses those it does not
// know: each of its types holds every int.
enum D3DPRIMITIVETYPE : int {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DRENDERSTATETYPE : int {
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_LIGHTING = 137,
};

enum D3DBLEND : int {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
};

enum D3DCULL : int {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DTEXTURESTAGESTATETYPE : int {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESS = 12,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};

enum D3DTEXTUREOP : int {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

enum D3DTEXTUREADDRESS : int {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
};

enum D3DTEXTUREMAGFILTER : int {
    D3DTFG_POINT = 1,
    D3DTFG_LINEAR = 2,
};

enum D3DTEXTUREMINFILTER : int {
    D3DTFN_POINT = 1,
    D3DTFN_LINEAR = 2,
};

enum D3DTEXTUREMIPFILTER : int {
    D3DTFP_NONE = 1,
    D3DTFP_POINT = 2,
    D3DTFP_LINEAR = 3,
};

// Texture argument values (COLORARG1/2, ALPHAARG1/2).
#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

struct D3DPRIMCAPS {
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};

struct D3DDEVICEDESC7 {
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMaxTextureRepeat;
    DWORD dwMaxTextureAspectRatio;
    DWORD dwMaxAnisotropy;
    D3DVALUE dvGuardBandLeft;
    D3DVALUE dvGuardBandTop;
    D3DVALUE dvGuardBandRight;
    D3DVALUE dvGuardBandBottom;
    D3DVALUE dvExtentsAdjust;
    DWORD dwStencilCaps;
    DWORD dwFVFCaps;
    DWORD dwTextureOpCaps;
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
    DWORD dwMaxActiveLights;
    D3DVALUE dvMaxVertexW;
    GUID deviceGUID;
    WORD wMaxUserClipPlanes;
    WORD wMaxVertexBlendMatrices;
    DWORD dwVertexProcessingCaps;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwReserved3;
    DWORD dwReserved4;
};
typedef D3DDEVICEDESC7* LPD3DDEVICEDESC7;

struct D3DVIEWPORT7 {
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};
typedef D3DVIEWPORT7* LPD3DVIEWPORT7;

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};
typedef D3DRECT* LPD3DRECT;

typedef HRESULT(CALLBACK* LPD3DENUMPIXELFORMATSCALLBACK)(DDPIXELFORMAT* format, LPVOID context);

extern const IID IID_IDirect3D7;
extern const IID IID_IDirect3DHALDevice;

struct IDirect3DDevice7;
struct D3DDeviceState;

struct IDirect3D7 {
public:
    ULONG AddRef();
    ULONG Release();
    // IID_IDirect3DHALDevice only (D3DERR_INVALID_DEVICE otherwise). The target
    // needs DDSCAPS_3DDEVICE (DDERR_INVALIDCAPS) and a 16- or 32-bit RGB format
    // (DDERR_INVALIDPIXELFORMAT). The viewport starts as the whole target.
    HRESULT CreateDevice(REFCLSID device, IDirectDrawSurface7* target, IDirect3DDevice7** out);

private:
    friend IDirect3D7* Direct3D7Create(IDirectDraw* owner);
    IDirect3D7() = default;
    ~IDirect3D7();
    ULONG mRefs = 1;
    IDirectDraw* mOwner = nullptr; // one reference
};
typedef IDirect3D7* LPDIRECT3D7;

struct IDirect3DDevice7 {
public:
    ULONG AddRef();
    ULONG Release();

    // Texture size limits, the alpha-palette cap (only while 8-bit palette
    // textures are offered) and the device GUID; see D3DStandInSetDevice.
    HRESULT GetCaps(LPD3DDEVICEDESC7 desc);
    // Calls back once per offered texture format (by default A8R8G8B8,
    // A4R4G4B4, and R5G6B5 when the render target is 16-bit) until the
    // callback returns D3DENUMRET_CANCEL.
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context);
    // A viewport not wholly inside the render target (or empty) fails with
    // DDERR_INVALIDPARAMS and leaves the current one.
    HRESULT SetViewport(LPD3DVIEWPORT7 viewport);
    // Fills the viewport (or the given rectangles within it) with color in the
    // target's format. D3DCLEAR_ZBUFFER: D3DERR_ZBUFFER_NOTPRESENT (no depth buffer).
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil);
    // Same checks as CreateDevice. A different target resets the viewport to it.
    HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags);
    // BeginScene inside a scene: D3DERR_SCENE_IN_SCENE; EndScene outside one:
    // D3DERR_SCENE_NOT_IN_SCENE. Drawing works in and out of scenes. EndScene
    // presents the target when it is a primary surface.
    HRESULT BeginScene();
    HRESULT EndScene();
    // Any state below 256 is stored. Blend factors other than ZERO, ONE,
    // SRCALPHA and INVSRCALPHA fail with D3DERR_UNSUPPORTEDFACTORVALUE.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    // Stage 0 only. COLOROP: MODULATE only; ALPHAOP: SELECTARG1 or MODULATE;
    // MAG/MINFILTER: point or linear (linear when both are); MIPFILTER,
    // ADDRESS* and the arguments are stored and ignored.
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    // Stage 0 only; the surface needs DDSCAPS_TEXTURE (DDERR_INVALIDCAPS) and a
    // 16- or 32-bit RGB or 8-bit palette format (D3DERR_WRONGTEXTUREFORMAT).
    // Holds a reference while set; null unsets.
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture);
    // Triangle lists, strips and fans and line strips of D3DTLVERTEX records;
    // fvf must be D3DFVF_TLVERTEX (D3DERR_INVALIDVERTEXFORMAT), other types
    // give D3DERR_INVALIDPRIMITIVETYPE, more than 65535 vertices or a null
    // array DDERR_INVALIDPARAMS. An 8-bit texture without a palette gives
    // D3DERR_INVALIDPALETTE.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD count, DWORD flags);
    // The stand-in's batch of pictures: quads D3DPT_TRIANGLESTRIPs of four
    // vertices each, drawn, counted, failed and recorded as that many
    // DrawPrimitive calls one after another would be. Answers the last
    // failure; the quads after a failed one are still drawn.
    HRESULT DrawQuadStrips(DWORD fvf, LPVOID vertices, DWORD quads);

    // Inspection for tests.
    DWORD DebugRenderState(D3DRENDERSTATETYPE state) const;
    DWORD DebugStageState(D3DTEXTURESTAGESTATETYPE state) const;
    IDirectDrawSurface7* DebugTexture() const;
    IDirectDrawSurface7* DebugRenderTarget() const;
    D3DVIEWPORT7 DebugViewport() const;
    bool DebugInScene() const;

private:
    friend struct IDirect3D7;
    IDirect3DDevice7();
    ~IDirect3DDevice7();
    ULONG mRefs = 1;
    D3DDeviceState* mState; // owned
};
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;

// The Direct3D object of a DirectDraw object (IDirectDraw::QueryInterface).
IDirect3D7* Direct3D7Create(IDirectDraw* owner);

// ---------------------------------------------------------------- test hooks

// What GetCaps and EnumTextureFormats report (devices read it at each call).
struct D3DStandInDevice {
    DWORD minTextureWidth = 1;
    DWORD minTextureHeight = 1;
    DWORD maxTextureWidth = 2048; // 0: the device reports no limits
    DWORD maxTextureHeight = 2048;
    DWORD maxTextureAspectRatio = 0; // 0: any
    bool offerA8R8G8B8 = true;
    bool offerA4R4G4B4 = true;
    bool offerR5G6B5 = true; // to 16-bit render targets only
    bool offerPalette8 = false; // with D3DPTEXTURECAPS_ALPHAPALETTE
};
void D3DStandInSetDevice(const D3DStandInDevice& device);
D3DStandInDevice D3DStandInGetDevice();

// Faults a card might have, for testing the 3D capability test. Bits:
enum {
    D3DDEFECT_NO_BLENDING = 0x001, // alpha blending has no effect (source replaces)
    D3DDEFECT_IGNORE_TEXTURE_ALPHA = 0x002, // texels read as opaque
    D3DDEFECT_ADDITIVE_AS_NORMAL = 0x004, // ONE/ONE blends as SRCALPHA/INVSRCALPHA
    D3DDEFECT_ALPHA_ADD_AS_ADD = 0x008, // SRCALPHA/ONE blends as ONE/ONE
    D3DDEFECT_IGNORE_DIFFUSE_ALPHA = 0x010, // ALPHAOP MODULATE acts as SELECTARG1
    D3DDEFECT_TEXEL_SHIFT = 0x020, // texture coordinates one texel to the right
    D3DDEFECT_NO_NEGATIVE_CLIP = 0x040, // negative positions are moved to 0
    D3DDEFECT_NO_BILINEAR = 0x080, // linear filtering samples the nearest texel
    D3DDEFECT_UNEVEN = 0x100, // every other pixel's blue is one level off
    D3DDEFECT_DARKER_8 = 0x200, // every colour channel written 8 levels too dark
    D3DDEFECT_DARKER_20 = 0x400, // every colour channel written 20 levels too dark
};
void D3DStandInSetDefects(DWORD defects);

// The call'th and following calls of a method (by name: "CreateDevice",
// "GetCaps", "EnumTextureFormats", "SetViewport", "Clear", "SetRenderTarget",
// "BeginScene", "EndScene", "SetRenderState", "SetTextureStageState",
// "SetTexture", "DrawPrimitive") fail with result, times times (-1: always).
void D3DStandInFail(const char* method, HRESULT result, int call = 1, int times = 1);
// Calls made to a method since the last reset (failed ones included).
int D3DStandInCallCount(const char* method);

// The primitives drawn while recording is on (off after a reset).
struct D3DStandInPrimitive {
    D3DPRIMITIVETYPE type;
    DWORD vertexCount;
    bool textured;
};
void D3DStandInRecordPrimitives(bool on);
std::vector<D3DStandInPrimitive> D3DStandInPrimitives();
// Quads drawn through the axis-aligned span path since the last reset.
int D3DStandInFastQuadCount();
// Of those, the bilinear ones drawn by point sampling (unit scale, whole pixels).
int D3DStandInPointForLinearCount();
// Draws every pixel through the plain per-pixel path (no specialised loops),
// to compare against.
void D3DStandInUseReferencePath(bool on);
// Lets the specialised loops use their eight-pixel AVX2 forms where the
// processor has them (true, the default) or keeps them to the four-pixel SSE2
// forms every x86-64 has (false).
void D3DStandInUseWideLanes(bool on);
// True when the processor has the wide forms.
bool D3DStandInHasWideLanes();
// True when the loops use them now (the processor has them and they are let).
bool D3DStandInUsesWideLanes();

// Clears failures, counts, the primitive log, defects, the reference and
// wide-lane switches and the device description.
void D3DStandInReset();
