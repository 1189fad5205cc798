// "ddraw.dll": the DirectDraw 7 stand-in. Surfaces are plain memory in the
// display's pixel format (RGB565, RGB555, X8R8G8B8 or A8R8G8B8), locked by
// handing out a pointer. Every pitch is padded beyond width x bytes per pixel,
// so code that steps rows by the width instead of lPitch shows up in tests.
//
// Version 1 and version 7 of an object are one C++ object with one reference
// count: QueryInterface for the other version returns the same pointer,
// AddRef'ed.
//
// The primary surface is memory. Writes to it (Blt, Flip, Unlock) mark it
// dirty; the thread that created the DirectDraw object (the main thread) shows
// it through the presenter at once, other threads (the cursor thread) only
// mark it, and the main thread shows it with DDrawPresentPending.
//
// Tests can make any call fail (by its method name) and count calls; see the
// test hooks at the end.
#pragma once

#include "platform/system/win32_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000u + (code)))

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_NOTPALETTIZED MAKE_DDHRESULT(589)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_VERTICALBLANKINPROGRESS MAKE_DDHRESULT(537)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)

// Surface description flags.
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000

// Capabilities.
#define DDSCAPS_BACKBUFFER 0x00000004
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_TEXTURE 0x00001000
#define DDSCAPS_3DDEVICE 0x00002000
#define DDSCAPS_VIDEOMEMORY 0x00004000

// Pixel format flags.
#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

#define DDLOCK_WAIT 0x00000001
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020

#define DDBLT_COLORFILL 0x00000400
#define DDBLT_DDFX 0x00000800
#define DDBLT_KEYSRC 0x00008000
#define DDBLT_WAIT 0x01000000
#define DDBLTFX_ARITHSTRETCHY 0x00000001

#define DDFLIP_WAIT 0x00000001
#define DDWAITVB_BLOCKBEGIN 0x00000001
#define DDCKEY_SRCBLT 0x00000008

// Texture management (Direct3D keeps the copy it samples).
#define DDSCAPS2_TEXTUREMANAGE 0x00000010
#define DDSCAPS2_D3DTEXTUREMANAGE 0x00020000

// Palette capabilities.
#define DDPCAPS_8BIT 0x00000004
#define DDPCAPS_ALLOW256 0x00000040
#define DDPCAPS_ALPHA 0x00000400

#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_NORMAL 0x00000008
#define DDSCL_EXCLUSIVE 0x00000010

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

// One palette entry; with DDPCAPS_ALPHA, peFlags is the entry's alpha.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

// First version of the surface description (held by DDImage).
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw7;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface7;

class IDirectDraw;
class DDrawDisplay;
struct D3DSurfaceAccess;

// A 256-entry palette for 8-bit palette textures. The entries are fixed at
// creation (nothing changes them afterwards).
class IDirectDrawPalette {
public:
    ULONG AddRef();
    ULONG Release();
    // Copies count entries from start; the range must lie within the 256.
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries);

    DWORD DebugCaps() const { return mCaps; }

private:
    friend class IDirectDraw;
    friend struct D3DSurfaceAccess;
    IDirectDrawPalette() = default;
    ULONG mRefs = 1;
    DWORD mCaps = 0;
    PALETTEENTRY mEntries[256] = {};
};
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

class IDirectDrawClipper {
public:
    ULONG AddRef();
    ULONG Release();
    // Records the window whose client area clips the primary's blits.
    HRESULT SetHWnd(DWORD flags, HWND window);
    HRESULT GetHWnd(HWND* window);

private:
    friend class IDirectDraw;
    IDirectDrawClipper() = default;
    ULONG mRefs = 1;
    HWND mWindow = nullptr;
};
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

class IDirectDrawSurface {
public:
    ULONG AddRef();
    ULONG Release();
    // IID_IDirectDrawSurface or IID_IDirectDrawSurface7: this object, AddRef'ed.
    HRESULT QueryInterface(REFIID iid, void** out);

    // Whole surface only (rect must be null). Fills lpSurface, lPitch, the size
    // and the pixel format. A second Lock while locked fails (DDERR_SURFACEBUSY);
    // dwSize must be the size of the description given.
    HRESULT Lock(LPRECT rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
    HRESULT Lock(LPRECT rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
    // DDERR_NOTLOCKED when not locked.
    HRESULT Unlock(LPVOID rect);

    // Copies (equal sizes) or stretches (nearest pixel) src's srcRect to dstRect;
    // null rectangles mean the whole surface. Both surfaces must have the same
    // format (DDERR_INVALIDPIXELFORMAT) and be unlocked (DDERR_SURFACEBUSY). A
    // source rectangle outside the source, or a destination rectangle outside a
    // destination without clipper, fails with DDERR_INVALIDRECT; with a clipper
    // the destination is clipped to the surface and the window's client area and
    // the source cut in proportion. DDBLT_KEYSRC skips source pixels equal to
    // the source colour key under the R|G|B masks. DDBLT_COLORFILL (no source)
    // fills with fx->dwFillColor.
    HRESULT Blt(LPRECT dstRect, IDirectDrawSurface* src, LPRECT srcRect, DWORD flags, DDBLTFX* fx);
    // Swaps the memory of a flipping primary and its back buffer.
    HRESULT Flip(IDirectDrawSurface* target, DWORD flags);
    // The back buffer of a complex primary, AddRef'ed; DDERR_NOTFOUND otherwise.
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out);
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface** out);
    HRESULT SetClipper(IDirectDrawClipper* clipper);
    // Attaches a palette (AddRef'ed; null detaches) to an 8-bit surface;
    // DDERR_NOTPALETTIZED for other formats.
    HRESULT SetPalette(IDirectDrawPalette* palette);
    // Only DDCKEY_SRCBLT is kept; a null key removes it.
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
    // Size, caps and pixel format (lpSurface and lPitch only while locked).
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
    // A GDI context drawing into the surface (platform/video/gdi.h). The surface counts
    // as locked until ReleaseDC: Lock and a second GetDC fail with
    // DDERR_SURFACEBUSY / DDERR_DCALREADYCREATED. ReleaseDC of another context
    // fails with DDERR_NODC.
    HRESULT GetDC(HDC* dc);
    HRESULT ReleaseDC(HDC dc);

    // Inspection for tests.
    uint8_t* DebugPixels() { return mPixels.data(); }
    int DebugPitch() const { return mPitch; }
    int DebugWidth() const { return mWidth; }
    int DebugHeight() const { return mHeight; }
    DWORD DebugCaps() const { return mCaps; }
    bool DebugIsLocked() const { return mLocked; }
    bool DebugHasColorKey() const { return mHasKey; }
    const DDPIXELFORMAT& DebugFormat() const { return mFormat; }
    // Pixel (x, y) as stored (16 or 32 bits wide; 0 outside).
    uint32_t DebugGetPixel(int x, int y) const;
    void DebugSetPixel(int x, int y, uint32_t value);

private:
    friend class IDirectDraw;
    friend class DDrawDisplay;
    IDirectDrawSurface() = default;
    ~IDirectDrawSurface();
    template <typename Desc> HRESULT LockDesc(LPRECT rect, Desc* desc, DWORD flags);
    template <typename Desc> void FillDesc(Desc* desc) const;
    int BytesPerPixel() const { return (int)(mFormat.dwRGBBitCount + 7) / 8; }
    bool IsFront() const;
    // area: the part written, null for all of it.
    void MarkWritten(const RECT* area = nullptr);

    ULONG mRefs = 1;
    DDrawDisplay* mDisplay = nullptr; // shared with the DirectDraw object
    DWORD mCaps = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mPitch = 0;
    DDPIXELFORMAT mFormat{};
    std::vector<uint8_t> mPixels;
    bool mLocked = false;
    bool mLockReadOnly = false;
    HDC mDC = nullptr; // while GetDC holds the surface
    bool mHasKey = false;
    DDCOLORKEY mKey{};
    IDirectDrawClipper* mClipper = nullptr; // one reference
    IDirectDrawSurface* mBackBuffer = nullptr; // one reference; flipping primary only
    IDirectDrawSurface* mFrontOwner = nullptr; // back buffer: its primary (not counted)
    // For the Direct3D stand-in (platform/d3d_*.cpp).
    friend struct D3DSurfaceAccess;
    IDirectDrawPalette* mPalette = nullptr; // one reference; 8-bit surfaces only
    uint32_t mWriteCount = 0; // moves on every write of the pixels or palette
    std::shared_ptr<void> mSamplingCopy; // Direct3D's 32-bit copy of a texture
};
typedef IDirectDrawSurface IDirectDrawSurface7;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE7;

// The adapter's identity (IDirectDraw7::GetDeviceIdentifier).
#define MAX_DDDEVICEID_STRING 512
struct DDDEVICEIDENTIFIER2 {
    char szDriver[MAX_DDDEVICEID_STRING];
    char szDescription[MAX_DDDEVICEID_STRING];
    GUID guidDeviceIdentifier;
};

class IDirectDraw {
public:
    ULONG AddRef();
    ULONG Release();
    // IID_IDirectDraw or IID_IDirectDraw7: this object, AddRef'ed.
    // IID_IDirect3D7: a new Direct3D 7 object of this DirectDraw object
    // (platform/video/d3d.h), which holds a reference to it.
    HRESULT QueryInterface(REFIID iid, void** out);

    // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN makes the window cover the desktop at
    // once (SetWindowFullScreen, platform/video/sdl_window.h). DDSCL_NORMAL changes
    // nothing on the screen: the window leaves full screen when a display next
    // presents into it as a window (DDrawPresentToWindow).
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // Full screen only: the primary made next has this size; 16 bits give
    // RGB565 (RGB555 when the test desktop asks), 32 bits X8R8G8B8.
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
    // Forgets the display mode (the desktop's format applies again).
    HRESULT RestoreDisplayMode();
    // Without DDSD_PIXELFORMAT a surface takes the display's format. A primary
    // has the display mode's size in full screen and the desktop's otherwise.
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
    // DDPCAPS_8BIT with 256 entries; DDPCAPS_ALPHA keeps peFlags as alpha
    // (otherwise the alpha of every entry reads as 255 to Direct3D).
    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, IDirectDrawPalette** out, void* outer);
    // The desktop's refresh rate; 0 when unknown.
    HRESULT GetMonitorFrequency(LPDWORD hz);
    // Returns when the next vertical blank begins: the display's blanks come
    // every 1000 / refresh rate ms of the platform clock (60 a second at an
    // unknown rate), the wait ending on the first whole millisecond of one.
    // Always waits, at most a frame; Sleep on the main thread of the manual
    // clock moves the clock there.
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
    // No beam to read: DDERR_UNSUPPORTED.
    HRESULT GetScanLine(LPDWORD line);
    // The test desktop's video memory, less the pixels of live surfaces made
    // with DDSCAPS_VIDEOMEMORY (never below 0).
    HRESULT GetAvailableVidMem(DDSCAPS2* caps, LPDWORD total, LPDWORD free);
    HRESULT FlipToGDISurface();
    // The software renderer's identity: a fixed description and GUID (changed
    // when the rasteriser's results change, so stored test outcomes are redone)
    // and, as the driver, the path of the running program. flags are ignored.
    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags);

    // Inspection for tests.
    DWORD DebugCooperativeLevel() const;
    bool DebugFullScreen() const;

private:
    friend HRESULT WINAPI DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);
    friend HRESULT WINAPI DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer);
    IDirectDraw();
    ~IDirectDraw();
    template <typename Desc> HRESULT CreateSurfaceDesc(Desc* desc, IDirectDrawSurface** out);

    ULONG mRefs = 1;
    DDrawDisplay* mDisplay = nullptr; // owned jointly with the surfaces
};
typedef IDirectDraw IDirectDraw7;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw* LPDIRECTDRAW7;

// Entry points, found through LoadLibraryA("ddraw.dll") and GetProcAddress.
// driver must be null. Each call makes an independent object.
HRESULT WINAPI DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);
HRESULT WINAPI DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer);
typedef HRESULT(WINAPI* LPDIRECTDRAWCREATE)(GUID*, IDirectDraw**, void*);
typedef HRESULT(WINAPI* LPDIRECTDRAWCREATEEX)(GUID*, void**, REFIID, void*);

// Shows the primaries that other threads wrote since they were last shown.
// Main thread only (the window's message pump and the display's present).
void DDrawPresentPending();
// While held, writes of the main thread to a primary wait for
// DDrawPresentPending as other threads' do, so that several parts written one
// after another are shown by one present.
void DDrawHoldPresents(bool hold);

// What a present hands over: the visible part of the primary (the window's
// client area of a windowed primary). pixels point at its top-left.
struct DDrawFrame {
    HWND window;
    bool fullScreen;
    const uint8_t* pixels;
    int width;
    int height;
    int pitch;
    DDPIXELFORMAT format;
    // The part of these pixels written since the last present (frame
    // coordinates); the rest is what the window was last handed.
    RECT changed;
    // The parts of it written, apart (empty: all of changed).
    std::vector<RECT> parts;
};
// The function that shows a frame. The default converts it to 32 bits and
// shows it in the window's SDL window (PresentWindowPixels); tests install
// their own or none (DDrawSetPresenter(nullptr) after DDrawTestReset keeps the
// default). Main thread only.
typedef void (*DDrawPresenter)(const DDrawFrame& frame);
void DDrawSetPresenter(DDrawPresenter presenter);
void DDrawPresentToWindow(const DDrawFrame& frame);

// Test hooks. The desktop the stand-in reports: size (0: the window stand-in's
// desktop, GetSystemMetrics), bits per pixel (0: the real desktop's, with its
// channel layout; 16, 32; 24 or 8 only to test refusals), 5-5-5 instead of 5-6-5 at 16 bits, blue in
// the high bits instead of red, refresh rate (0: unknown), and the extra bytes
// added to every row. Applies to objects made afterwards.
struct DDrawTestDesktop {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool rgb555 = false;
    bool bgr = false;
    DWORD refreshRate = 60;
    int extraPitch = 64;
    DWORD videoMemory = 256u << 20;
};
void DDrawTestSetDesktop(const DDrawTestDesktop& desktop);
DDrawTestDesktop DDrawTestGetDesktop();
// The adapter GetDeviceIdentifier reports; empty strings
// and a zero GUID give the stand-in's own. Applies from the next call.
struct DDrawTestAdapter {
    std::string description;
    std::string driver;
    GUID guid{};
};
void DDrawTestSetAdapter(const DDrawTestAdapter& adapter);
// The call'th and following calls of a method (by name: "CreateSurface", "Blt",
// "Lock", "DirectDrawCreateEx", ...) fail with result, times times (-1: always).
void DDrawTestFail(const char* method, HRESULT result, int call = 1, int times = 1);
// Calls made to a method since the last reset.
int DDrawTestCallCount(const char* method);
// Presents made (by any presenter) since the last reset.
int DDrawTestPresentCount();
// Clears failures, counters, the desktop and the adapter; the presenter goes back to the default.
void DDrawTestReset();
