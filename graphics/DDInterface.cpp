/*
 * Owns the DirectDraw display: it creates the surfaces, presents finished frames and keeps a
 * software cursor on top of them. Init runs Cleanup first and then builds everything in a fixed
 * order. Redraw copies or flips a frame to the primary and composes the cursor on the way, while
 * SetCursorPos moves the cursor between frames. Both rely on the background saved in
 * mOldCursorArea, with mCursorDrawn telling whether that save counts. Shared state is guarded by
 * mCritSect, which a thread may enter again while it holds it.
 */
#include "graphics/DDInterface.h"

#include "base/Debug.h"
#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/D3DTester.h"
#include "graphics/DDImage.h"
#include "graphics/DXErrorName.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace Lumo {

// True when blue has the lowest mask and red the highest. CreateSurface sets it from the primary's
// format, and the rotated blit picks its fast writers by it.
bool gDisplayIsRGBOrder = true;

namespace {

RECT ToRECT(const Rect& r)
{
    return RECT{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
}

Rect Moved(const Rect& r, int dx, int dy)
{
    return Rect(r.mX + dx, r.mY + dy, r.mWidth, r.mHeight);
}

// The square around the pointer position that the cursor surfaces stand for. PictureInArea centres
// the picture in the same square, so the picture's middle lies on the position.
Rect CursorArea(int x, int y)
{
    return Rect(x - DDInterface::kCursorArea / 2, y - DDInterface::kCursorArea / 2, DDInterface::kCursorArea,
                DDInterface::kCursorArea);
}

bool IsEmpty(const Rect& r)
{
    return r.mWidth <= 0 || r.mHeight <= 0;
}

// Gives 0 for an empty mask, as HighestBit does, so an empty mask cannot be told from one with
// just bit 0 set.
int LowestBit(uint32_t mask)
{
    for (int i = 0; i < 32; i++)
        if (mask & (1u << i))
            return i;
    return 0;
}

int HighestBit(uint32_t mask)
{
    for (int i = 31; i >= 0; i--)
        if (mask & (1u << i))
            return i;
    return 0;
}

// DirectDraw checks dwSize and refuses a structure where it is not filled in, so zeroing alone is
// not enough.
DDBLTFX ZeroFx()
{
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof fx);
    fx.dwSize = sizeof fx;
    return fx;
}

// On false width and height are left as they were, so callers must test the result before using
// them. A null surface is a plain false.
bool SurfaceSize(IDirectDrawSurface* surface, int& width, int& height)
{
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    if (!surface || FAILED(surface->GetSurfaceDesc(&desc)))
        return false;
    width = (int)desc.dwWidth;
    height = (int)desc.dwHeight;
    return true;
}

// Leaves the section on each way out of a scope, early returns included. The section may be
// entered again by the thread that holds it, which Init needs when it calls Cleanup and
// CreateSurface.
struct CritSectGuard {
    CRITICAL_SECTION* cs;
    explicit CritSectGuard(CRITICAL_SECTION* c) : cs(c) { EnterCriticalSection(cs); }
    ~CritSectGuard() { LeaveCriticalSection(cs); }
};

} // namespace

// Compares by cross-multiplying whole numbers: for 16:9 against 4:3 the first test is 4 * 9 / 3 =
// 12 < 16, so the answer is true. Equal ratios give false, and so does a denominator of 0.
bool IsWiderAspect(const Ratio& a, const Ratio& b)
{
    if (b.mDenominator == 0 || a.mDenominator == 0)
        return false;
    return (b.mNumerator * a.mDenominator / b.mDenominator < a.mNumerator) ||
           (b.mNumerator < a.mNumerator * b.mDenominator / a.mDenominator);
}

DDInterface::DDInterface(LumoAppBase* app) : mApp(app)
{
    InitializeCriticalSection(&mCritSect);
    std::memset(mRedConvTable, 0, sizeof mRedConvTable);
    std::memset(mGreenConvTable, 0, sizeof mGreenConvTable);
    std::memset(mBlueConvTable, 0, sizeof mBlueConvTable);
    mD3DInterface = new D3DInterface();
    // A ddraw.dll that is already loaded is taken first. Either entry point may stay null;
    // InitSteps prefers the Ex one and reports an error when both are missing.
    HMODULE ddraw = GetModuleHandleA("ddraw.dll");
    if (!ddraw)
        ddraw = LoadLibraryA("ddraw.dll");
    if (ddraw) {
        mDirectDrawCreate = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddress(ddraw, "DirectDrawCreate"));
        mDirectDrawCreateEx = reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(ddraw, "DirectDrawCreateEx"));
    }
}

DDInterface::~DDInterface()
{
    delete[] mRedSatTable;
    delete[] mGreenSatTable;
    delete[] mBlueSatTable;
    // Cleanup calls into mD3DInterface and enters the critical section, so it has to run before
    // either of them goes.
    Cleanup();
    delete mD3DInterface;
    mD3DInterface = nullptr;
    delete mD3DTester;
    mD3DTester = nullptr;
    DeleteCriticalSection(&mCritSect);
}

// True means failure, so callers can return straight from the test. A success leaves mErrorText
// alone, and the text of an earlier failure stays until the next one.
bool DDInterface::CheckResult(const char* call, HRESULT result)
{
    if (result >= 0)
        return false;
    mErrorText = std::string(call) + ": " + DXErrorName(result);
    return true;
}

std::string DDInterface::ResultToString(int32_t result)
{
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    }
    return "RESULT_UNKNOWN";
}

// Where the window's client area begins on the screen, to turn client into primary coordinates.
// Without a live window it is 0, 0.
POINT DDInterface::ClientOrigin()
{
    POINT p = {0, 0};
    if (mHWnd && IsWindow(mHWnd))
        ClientToScreen(mHWnd, &p);
    return p;
}

// Takes over the masks of the display and builds the tables that depend on them. Any depth but 16
// or 32 is refused before a field is changed, so a refusal keeps the former layout whole.
bool DDInterface::SetPixelLayout(const DDPIXELFORMAT& format)
{
    int bits = (int)format.dwRGBBitCount;
    if (bits != 16 && bits != 32)
        return false;
    mBitDepth = bits;
    mRedMask = format.dwRBitMask;
    mGreenMask = format.dwGBitMask;
    mBlueMask = format.dwBBitMask;
    mRedShift = LowestBit(mRedMask);
    mGreenShift = LowestBit(mGreenMask);
    mBlueShift = LowestBit(mBlueMask);
    // For green in a 5-6-5 layout, mask 0x07E0, the lowest bit is 5 and the highest 10, so the
    // count is 6.
    mRedBitCount = HighestBit(mRedMask) - mRedShift + 1;
    mGreenBitCount = HighestBit(mGreenMask) - mGreenShift + 1;
    mBlueBitCount = HighestBit(mBlueMask) - mBlueShift + 1;

    auto satTable = [](int32_t*& table, int n) {
        delete[] table;
        // The table is indexed by the sum of two channel values, hence its size: 5 bits have a
        // maximum of 31 and need entries 0 to 62, where 40 reads as 31.
        int32_t max = (int32_t)((1u << n) - 1);
        table = new int32_t[2 * max + 1];
        for (int32_t i = 0; i <= 2 * max; i++)
            table[i] = std::min(i, max);
    };
    satTable(mRedSatTable, mRedBitCount);
    satTable(mGreenSatTable, mGreenBitCount);
    satTable(mBlueSatTable, mBlueBitCount);
    for (uint32_t v = 0; v < 256; v++) {
        // The product is taken in 64 bits because a mask in the top byte would overflow 32. Red
        // 128 under mask 0xF800 gives 0x7C7C, and the final mask cuts that to 0x7800, which is 15
        // of 31.
        mRedConvTable[v] = (uint32_t)(((uint64_t)v * mRedMask) / 255) & mRedMask;
        mGreenConvTable[v] = (uint32_t)(((uint64_t)v * mGreenMask) / 255) & mGreenMask;
        mBlueConvTable[v] = (uint32_t)(((uint64_t)v * mBlueMask) / 255) & mBlueMask;
    }
    return true;
}

// Keeps the rate between 60 and 100 and returns true when the display's answer was unknown or had
// to be changed. 144 Hz becomes 100 with a frame time of 10 ms; 60 Hz gives 16 ms, the rest being
// dropped.
bool DDInterface::SetRefreshRate(bool known, DWORD hz)
{
    bool corrected = false;
    if (!known || hz < 60) {
        hz = 60;
        corrected = true;
    } else if (hz > 100) {
        hz = 100;
        corrected = true;
    }
    mRefreshRate = (int32_t)hz;
    mFrameTime = 1000 / mRefreshRate;
    return corrected;
}

int32_t DDInterface::Init(HWND window, bool windowed)
{
    // Held over all the steps, so a SetCursorPos from another thread waits and cannot draw on
    // half-made surfaces.
    CritSectGuard guard(&mCritSect);
    return InitSteps(window, windowed);
}

// The draw surface in the display's size and the clipper of the primary;
// 0, or the result code of the failing step.
int32_t DDInterface::CreateDrawSurfaceAndClipper(HWND window, const std::string& mode)
{
    DDSURFACEDESC2 draw{};
    draw.dwSize = sizeof draw;
    draw.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    draw.dwWidth = (DWORD)mWidth;
    draw.dwHeight = (DWORD)mHeight;
    // With 3D the frame is drawn in video memory by the device; without it the surface stays in
    // system memory, where software drawing reads and writes it.
    draw.ddsCaps.dwCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE
                                : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckResult(("CreateSurface " + mode + " DrawSurface").c_str(), CreateSurface(&draw, &mDrawSurface)))
        return RESULT_SURFACE_FAIL;
    IDirectDrawClipper* clipper = nullptr;
    if (CheckResult(("CreateClipper " + mode).c_str(), mDD->CreateClipper(0, &clipper, nullptr)))
        return RESULT_FAIL;
    // SetClipper takes its own reference to the clipper, so the one from CreateClipper is released
    // below whether or not this worked.
    if (SUCCEEDED(clipper->SetHWnd(0, window)))
        mPrimarySurface->SetClipper(clipper);
    clipper->Release();
    return 0;
}

int32_t DDInterface::InitSteps(HWND window, bool windowed)
{
    // Stays false until the last step has passed. After a failure Redraw and SetCursorPos do
    // nothing, and whatever was already made waits for the next Cleanup.
    mInitialized = false;
    Cleanup();
    if (!mApp)
        return RESULT_DD_CREATE_FAIL;
    LumoAppBase* app = mApp;

    HRESULT createResult = DD_OK;
    if (mDirectDrawCreateEx) {
        void* dd7 = nullptr;
        if (CheckResult("DirectDrawCreateEx", mDirectDrawCreateEx(nullptr, &dd7, IID_IDirectDraw7, nullptr)))
            return RESULT_DD_CREATE_FAIL;
        mDD7 = static_cast<IDirectDraw7*>(dd7);
        void* dd = nullptr;
        // Both interfaces are kept with a reference each: the newer one creates surfaces and
        // serves the 3D test, the older one handles modes, clipper and vertical blank.
        if (CheckResult("QueryrInterface IID_IDirectDraw", mDD7->QueryInterface(IID_IDirectDraw, &dd)))
            return RESULT_DD_CREATE_FAIL;
        mDD = static_cast<IDirectDraw*>(dd);
    } else if (mDirectDrawCreate) {
        createResult = mDirectDrawCreate(nullptr, &mDD, nullptr);
    } else {
        mErrorText = "DirectDrawCreate: not found";
        return RESULT_DD_CREATE_FAIL;
    }

    // The test decides mIs3D, which the display mode and the surface capabilities below depend on,
    // so it has to come before them.
    if (Run3DTest(window) && mD3DTester->isNewResult)
        app->D3DTestFinished();

    mHWnd = window;
    mWidth = app->mWidth;
    mHeight = app->mHeight;
    mAspect.Set(mWidth, mHeight);
    mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
    mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    // Until an aspect correction says otherwise, display, drawing and output all have the
    // application's size.
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mLetterboxed = false;
    mOutputRect = Rect(0, 0, mWidth, mHeight);
    app->mScreenRect = Rect(0, 0, mWidth, mHeight);
    mFullScreenBitDepth = app->mFullScreenDepth;
    mWindowed = windowed;
    mCursorDrawn = false;
    OutputDebug("Application requests %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
                mAspect.mNumerator, mAspect.mDenominator);

    // A failure of the plain DirectDrawCreate is reported only here, after the sizes are filled
    // in; the Ex path has already returned on its own errors.
    if (!mDD7 && CheckResult("DirectDrawCreate", createResult))
        return RESULT_DD_CREATE_FAIL;

    if (!windowed) {
        OutputDebug("Desktop is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDesktopWidth,
                    (unsigned long)mDesktopHeight, mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
        // A desktop wider than the application keeps its own mode, and the picture is fitted into
        // it. This needs 3D; otherwise the display changes to the application's size.
        if (mIs3D && IsWiderAspect(mDesktopAspect, mAspect)) {
            mDisplayWidth = mDesktopWidth;
            mDisplayHeight = mDesktopHeight;
            mDisplayAspect = mDesktopAspect;
            mLetterboxed = true;
            if (app->mStretchToFill) {
                mAspect = mDesktopAspect;
                // The height stays and the width grows to the desktop's shape: 800 x 600 on a 16:9
                // desktop is drawn 16 * 600 / 9 = 1066 wide.
                mWidth = mDesktopAspect.mNumerator * mHeight / mDesktopAspect.mDenominator;
                mOutputRect = Rect(0, 0, mDesktopWidth, mDesktopHeight);
            } else {
                // Full height with bars at the sides: 800 x 600 on 1920 x 1080 is shown 800 * 1080
                // / 600 = 1440 wide, starting at x (1920 - 1440) / 2 = 240.
                int w = mWidth * mDesktopHeight / mHeight;
                mOutputRect = Rect((mDesktopWidth - w) / 2, 0, w, mDesktopHeight);
            }
        }
        OutputDebug("Display is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        // DirectDraw allows a flipping primary only in exclusive full-screen mode, so this comes
        // before the mode change and the surfaces.
        if (CheckResult("SetCooperativeLevel FullScreen",
                        mDD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
            return RESULT_EXCLUSIVE_FAIL;
        if (CheckResult("SetDisplayMode FullScreen",
                        mDD->SetDisplayMode((DWORD)mDisplayWidth, (DWORD)mDisplayHeight, (DWORD)mFullScreenBitDepth)))
            return RESULT_DISPCHANGE_FAIL;

        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (mIs3D ? DDSCAPS_3DDEVICE : 0);
        if (CheckResult("CreateSurface FullScreen Primary", CreateSurface(&desc, &mPrimarySurface)))
            return RESULT_SURFACE_FAIL;
        // The back buffer is made along with the primary and only fetched here. The call adds a
        // reference, which Cleanup gives back.
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        if (CheckResult("GetAttachedSurface", mPrimarySurface->GetAttachedSurface(&caps, &mSecondarySurface)))
            return RESULT_SURFACE_FAIL;
        // Frames cover mOutputRect alone, so nothing paints the bars later. Both buffers are
        // cleared because a flip brings each of them to the front in turn.
        if (mLetterboxed) {
            ClearSurface(mPrimarySurface);
            ClearSurface(mSecondarySurface);
        }
        if (int result = CreateDrawSurfaceAndClipper(window, "FullScreen"))
            return result;
        if (!app->mPageFlipping)
            mDD->FlipToGDISurface();
    } else {
        OutputDebug("Hack aspect is                   [%2d:%2d]\n", app->mHackAspect.mNumerator,
                    app->mHackAspect.mDenominator);
        if (app->mUseHackAspect && IsWiderAspect(app->mHackAspect, mAspect)) {
            mLetterboxed = true;
            // With a 16:9 aspect and an 800 x 600 application the window becomes 1066 x 600, and
            // without stretching the picture starts at x (1066 - 800) / 2 = 133.
            mDisplayWidth = app->mHackAspect.mNumerator * mHeight / app->mHackAspect.mDenominator;
            mDisplayHeight = mHeight;
            mDisplayAspect = app->mHackAspect;
            // The window grows around its present client area.
            POINT origin = {0, 0};
            if (window && IsWindow(window) && ClientToScreen(window, &origin)) {
                RECT r;
                r.left = origin.x - (mDisplayWidth - mWidth) / 2;
                r.top = origin.y - (mDisplayHeight - mHeight) / 2;
                r.right = r.left + mDisplayWidth;
                r.bottom = r.top + mDisplayHeight;
                // Up to here r is the client area; this adds the frame and title bar of the
                // window's style. The move below holds the corner at 0 or above, so a grown window
                // does not start off the screen's top or left.
                AdjustWindowRect(&r, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE);
                MoveWindow(window, std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), r.right - r.left,
                           r.bottom - r.top, FALSE);
            }
            if (app->mStretchToFill) {
                mWidth = mDisplayWidth;
                mHeight = mDisplayHeight;
                mAspect = app->mHackAspect;
                mOutputRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
            } else {
                mOutputRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
            }
        }
        OutputDebug("Window is            %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        // DirectDraw wants a cooperative level set before it creates surfaces, and a windowed
        // program takes the normal one.
        mDD->SetCooperativeLevel(window, DDSCL_NORMAL);

        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0);
        HRESULT hr = CreateSurface(&desc, &mPrimarySurface);
        // CreateSurface itself returns this code for a desktop that is neither 16 nor 32 bits
        // deep, so the caller can tell a wrong colour depth from other surface failures.
        if (hr == DDERR_INVALIDPIXELFORMAT) {
            CheckResult("CreateSurface Windowed Primary", hr);
            return RESULT_INVALID_COLORDEPTH;
        }
        if (CheckResult("CreateSurface Windowed Primary", hr))
            return RESULT_SURFACE_FAIL;
        if (int result = CreateDrawSurfaceAndClipper(window, "Windowed"))
            return result;
    }
    OutputDebug("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
                mAspect.mNumerator, mAspect.mDenominator);

    DWORD hz = 0;
    bool known = SUCCEEDED(mDD->GetMonitorFrequency(&hz));
    // A rate that had to be corrected means the display's answer cannot be used for timing, and
    // the application is told so.
    if (SetRefreshRate(known, hz))
        app->mVSyncUnreliable = true;

    DDSURFACEDESC2 area{};
    area.dwSize = sizeof area;
    area.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    area.dwWidth = (DWORD)mCursorAreaWidth;
    area.dwHeight = (DWORD)mCursorAreaHeight;
    // System memory, as DrawCursorPicture locks these surfaces and reads back each pixel it
    // blends.
    area.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckResult("CreateSurface OldCursorArea", CreateSurface(&area, &mOldCursorArea)))
        return RESULT_SURFACE_FAIL;
    if (CheckResult("CreateSurface NewCursorArea", CreateSurface(&area, &mNewCursorArea)))
        return RESULT_SURFACE_FAIL;
    mOldCursorAreaImage = new DDImage(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->SetForcedAlphaFlags(false, false);
    mNewCursorAreaImage = new DDImage(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->SetForcedAlphaFlags(false, false);

    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
    if (CheckResult("GetSurfaceDesc", mPrimarySurface->GetSurfaceDesc(&desc)))
        return RESULT_SURFACE_FAIL;
    // Read from the primary, whose layout the cursor drawing takes for its own surfaces as well.
    // It fills the conversion tables DrawCursorPicture needs, so it must come before the first
    // cursor is drawn.
    if (!SetPixelLayout(desc.ddpfPixelFormat))
        return RESULT_INVALID_COLORDEPTH;

    // Handing in the present value is no empty step: the call makes the second surface a windowed
    // display still lacks, and the screen image.
    SetDrawToVideoMemory(mDrawToVideoMemory);

    if (mIs3D && (!mD3DInterface || !mD3DInterface->InitFromDisplay(this))) {
        mErrorText = "3D init error: " + gD3DLastError;
        return RESULT_3D_FAIL;
    }
    mInitCount++;
    mInitialized = true;
    return RESULT_OK;
}

// Takes down whatever exists, in the reverse direction of use: 3D first, then images before the
// surfaces they wrap, and DirectDraw itself last. Each pointer is set to null, so a second run, as
// in the destructor after a failed Init, finds nothing to release twice.
void DDInterface::Cleanup()
{
    CritSectGuard guard(&mCritSect);
    mInitialized = false;
    if (mD3DInterface)
        mD3DInterface->Cleanup();
    delete mOldCursorAreaImage;
    mOldCursorAreaImage = nullptr;
    delete mNewCursorAreaImage;
    mNewCursorAreaImage = nullptr;
    auto release = [](IDirectDrawSurface*& s) {
        if (s)
            s->Release();
        s = nullptr;
    };
    release(mOldCursorArea);
    release(mNewCursorArea);
    delete mScreenImage;
    mScreenImage = nullptr;
    release(mDrawSurface);
    release(mSecondarySurface);
    release(mPrimarySurface);
    mCursorDrawn = false;
    if (mDD) {
        // Gives up exclusive full-screen mode while there is still an object to ask.
        mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
        mDD->Release();
        mDD = nullptr;
    }
    if (mDD7) {
        mDD7->Release();
        mDD7 = nullptr;
    }
}

// Takes the newer description and hands back the old surface interface, whichever DirectDraw
// object exists. On failure the caller's pointer is null; on success the caller owns one
// reference.
HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface)
{
    CritSectGuard guard(&mCritSect);
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    HRESULT hr;
    if (mDD7) {
        IDirectDrawSurface7* temp = nullptr;
        hr = mDD7->CreateSurface(desc, &temp, nullptr);
        if (FAILED(hr))
            return hr;
        void* v1 = nullptr;
        hr = temp->QueryInterface(IID_IDirectDrawSurface, &v1);
        // QueryInterface gave v1 a reference of its own, so the temporary one can go whether the
        // query worked or not.
        temp->Release();
        if (FAILED(hr))
            return hr;
        *surface = static_cast<IDirectDrawSurface*>(v1);
    } else if (mDD) {
        // The older structure has another size and layout, so the fields are carried over one by
        // one and dwSize names the old type. A plain memory copy would be refused.
        DDSURFACEDESC d1;
        std::memset(&d1, 0, sizeof d1);
        d1.dwSize = sizeof d1;
        d1.dwFlags = desc->dwFlags;
        d1.dwHeight = desc->dwHeight;
        d1.dwWidth = desc->dwWidth;
        d1.lPitch = desc->lPitch;
        d1.dwBackBufferCount = desc->dwBackBufferCount;
        d1.dwRefreshRate = desc->dwRefreshRate;
        d1.dwAlphaBitDepth = desc->dwAlphaBitDepth;
        d1.dwReserved = desc->dwReserved;
        d1.lpSurface = desc->lpSurface;
        d1.ddpfPixelFormat = desc->ddpfPixelFormat;
        d1.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
        hr = mDD->CreateSurface(&d1, surface, nullptr);
        if (FAILED(hr))
            return hr;
    } else {
        return DDERR_INVALIDOBJECT;
    }
    // The new surface may be the primary itself.
    IDirectDrawSurface* primary = mPrimarySurface ? mPrimarySurface : *surface;
    DDSURFACEDESC pd{};
    pd.dwSize = sizeof pd;
    pd.dwFlags = DDSD_PIXELFORMAT;
    // If the format cannot be read the surface is still handed out, and gDisplayIsRGBOrder keeps
    // its former value.
    if (SUCCEEDED(primary->GetSurfaceDesc(&pd))) {
        const DDPIXELFORMAT& f = pd.ddpfPixelFormat;
        gDisplayIsRGBOrder = f.dwBBitMask < f.dwGBitMask && f.dwGBitMask < f.dwRBitMask;
        // The rest of the drawing knows 2 and 4 bytes per pixel. The surface just made is released
        // here so that a refusal leaves nothing behind.
        if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32) {
            (*surface)->Release();
            *surface = nullptr;
            return DDERR_INVALIDPIXELFORMAT;
        }
    }
    return hr;
}

// Blacks out a surface by hand. Rows are stepped by lPitch, which may be larger than the picture's
// bytes: 800 pixels at 32 bits clear 3200 bytes, and the padding after them is left alone. A
// failed lock leaves the surface as it was.
void DDInterface::ClearSurface(IDirectDrawSurface* surface)
{
    if (!surface)
        return;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return;
    uint8_t* row = (uint8_t*)desc.lpSurface;
    size_t bytes = (size_t)desc.dwWidth * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; y++, row += desc.lPitch)
        std::memset(row, 0, bytes);
    surface->Unlock(nullptr);
}

void DDInterface::SetDrawToVideoMemory(bool on)
{
    CritSectGuard guard(&mCritSect);
    mDrawToVideoMemory = on;
    // Full screen already has its back buffer here. A windowed display gets a surface of the draw
    // size in video memory, and if that fails drawing falls back to mDrawSurface.
    if (!mSecondarySurface) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwWidth = (DWORD)mWidth;
        desc.dwHeight = (DWORD)mHeight;
        desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        if (FAILED(CreateSurface(&desc, &mSecondarySurface)))
            mDrawToVideoMemory = false;
    }
    // The image is made anew on each call, so a pointer to the former mScreenImage must not be
    // kept across it.
    delete mScreenImage;
    mScreenImage = new DDImage(this);
    mScreenImage->SetSurface(mDrawToVideoMemory ? mSecondarySurface : mDrawSurface);
    mScreenImage->mNoSoftwareAccess = mDrawToVideoMemory;
    mScreenImage->mVideoMemory = mDrawToVideoMemory;
    mScreenImage->SetForcedAlphaFlags(false, false);
}

void DDInterface::AddDDImage(DDImage* image)
{
    // The set takes the bare pointer and does not own the image; RemoveDDImage has to be called
    // before the image goes away.
    CritSectGuard guard(&mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    CritSectGuard guard(&mCritSect);
    mDDImageSet.erase(image);
}

void DDInterface::ReleaseImageTextures(MemoryImage* image)
{
    if (mD3DInterface)
        mD3DInterface->RemoveTexture(image);
}

// Takes a copy of the picture's pixels, so later cursor drawing never touches the image itself.
// Returns true when anything changed. An image that is null, without pixels or not a MemoryImage
// leaves an empty copy, which stops the cursor from being drawn.
bool DDInterface::SetCursorImage(Image* image)
{
    // Reading may make the pixels again (from a palette or a surface): here,
    // never on the cursor thread.
    MemoryImage* picture = dynamic_cast<MemoryImage*>(image);
    const uint32_t* bits = picture ? picture->GetBits() : nullptr;
    const int w = bits ? std::max(picture->mWidth, 0) : 0, h = bits ? std::max(picture->mHeight, 0) : 0;
    const size_t count = (size_t)w * h;
    CritSectGuard guard(&mCritSect);
    // The same pointer is not enough, as an image may be redrawn in place; the pixels are compared
    // too. The size test comes first, since it proves that the stored copy has count entries to
    // compare with.
    if (image == mCursorImage && w == mCursorPictureWidth && h == mCursorPictureHeight &&
        (count == 0 || std::equal(bits, bits + count, mCursorPixels.begin())))
        return false;
    mCursorImage = image;
    mCursorPixels.assign(bits, bits + count);
    mCursorPictureWidth = w;
    mCursorPictureHeight = h;
    return true;
}

// Returns true when a test was run in this call, not when 3D is available; that answer goes into
// mIs3D.
bool DDInterface::Run3DTest(HWND window)
{
    // At most once per display object, and only when 3D is wanted.
    if (mD3DTester || !mApp || !(mApp->mRun3DTest || mApp->mWant3D))
        return false;
    mD3DTester = new D3DTester();
    mD3DTester->SetMemoryRequirements((uint32_t)mApp->mMinVidMemory, (uint32_t)mApp->mRecVidMemory);
    mD3DTester->TestD3D(mDD7, window);
    const D3DTester& t = *mD3DTester;
    // No failure and no warning turns 3D on if it is wanted, and any failure turns it off. A
    // warning turns it off only when the result is new; with a stored result mIs3D keeps its
    // value.
    if (mApp->mWant3D && t.failureReason.empty() && t.warning.empty())
        mIs3D = true;
    if (!t.failureReason.empty())
        mIs3D = false;
    if (t.isNewResult && (!t.failureReason.empty() || !t.warning.empty()))
        mIs3D = false;
    return true;
}

// Blt takes pointers to changeable rectangles, so the callers' rectangles are copied first.
HRESULT DDInterface::PresentBlt(const RECT& dst, const RECT& src, DWORD flags, DDBLTFX* fx)
{
    RECT d = dst;
    RECT s = src;
    return mPrimarySurface->Blt(&d, mDrawSurface, &s, flags, fx);
}

// Presents the frame: the whole of it when rect is null, otherwise parts, or rect where parts is
// empty. Depending on the mode it copies from video memory, copies from the draw surface or flips,
// with the cursor put on last each time. False means not initialised, a lost 3D device or a failed
// present; a rectangle wholly off the frame counts as success.
bool DDInterface::Redraw(Rect* rect, const std::vector<Rect>* parts)
{
    CritSectGuard guard(&mCritSect);
    if (!mInitialized || !mApp)
        return false;
    // While this is set SetCursorPos stores the new position and returns without waiting for the
    // lock, so the cursor thread is not held up by a present. Each way out below must clear it, or
    // the cursor would stop following between frames.
    mPresenting = true;
    LumoAppBase* app = mApp;
    if (mIs3D) {
        // A Direct3D call failed during the frame: 3D goes off, the application reacts.
        if (!gD3DLastError.empty()) {
            mPresenting = false;
            mIs3D = false;
            return false;
        }
        if (mD3DInterface)
            mD3DInterface->Flush();
    }
    // Picks up the newest position, including one that arrived while an earlier present was
    // running.
    mCursorX = mNextCursorX.load();
    mCursorY = mNextCursorY.load();
    if (mScreenImage)
        mScreenImage->SyncBitsToSurface();

    RECT src, dst;
    // A part of the frame goes straight from the draw surface to the primary,
    // also in full screen (a flip would show a back buffer that holds an
    // older frame); drawing into the flipped back buffer takes the whole.
    const bool partial = rect && !mLetterboxed && (mWindowed || !mDrawToVideoMemory);
    // The pieces that go: the parts drawn, or the rectangle whole.
    std::vector<Rect> pieces;
    if (partial) {
        if (parts && !parts->empty())
            pieces = *parts;
        else
            pieces.push_back(*rect);
        // The drawn cursor goes with the frame: where it was and where it is now.
        if (!mCursorPixels.empty()) {
            // mCursorDrawnX and mCursorDrawnY still hold the old place here, as they are changed
            // further down. Leaving out the old place would leave a copy of the cursor on the
            // screen.
            const int w = mCursorPictureWidth, h = mCursorPictureHeight;
            for (const Point& at : {Point(mCursorDrawnX, mCursorDrawnY), Point(mCursorX, mCursorY)})
                pieces.push_back(Rect(at.x - kCursorArea / 2 + (kCursorArea - w) / 2,
                                      at.y - kCursorArea / 2 + (kCursorArea - h) / 2, w, h));
        }
        Rect area;
        std::vector<Rect> onScreen;
        for (const Rect& piece : pieces) {
            // Pieces are cut to the frame and empty ones dropped; area grows to the rectangle
            // round the rest and serves when just one piece is left.
            const Rect shown = Rect::Intersection(piece, Rect(0, 0, mWidth, mHeight));
            if (IsEmpty(shown))
                continue;
            onScreen.push_back(shown);
            area = IsEmpty(area) ? shown : Rect::Union(area, shown);
        }
        pieces.swap(onScreen);
        if (IsEmpty(area)) {
            mPresenting = false;
            return true;
        }
        // A partial present is never letterboxed, so the frame and the client area match pixel for
        // pixel.
        src = dst = ToRECT(area);
    } else {
        // The whole frame is stretched into mOutputRect, which differs from the frame's own size
        // when it is letterboxed.
        dst = ToRECT(mOutputRect);
        src = RECT{0, 0, mWidth, mHeight};
    }
    DDBLTFX fx = ZeroFx();
    if (mLetterboxed)
        fx.dwDDFX = DDBLTFX_ARITHSTRETCHY;
    POINT origin = ClientOrigin();
    // The target is the primary, which counts from the screen's corner, while the source stays in
    // frame coordinates.
    dst.left += origin.x;
    dst.right += origin.x;
    dst.top += origin.y;
    dst.bottom += origin.y;
    // The pieces of a partial present go one by one, shown by one present.
    auto blitPieces = [&](const std::function<HRESULT(RECT&, RECT&)>& blit) {
        if (!partial || pieces.size() <= 1) {
            RECT d = dst, s = src;
            return blit(d, s);
        }
        DDrawHoldPresents(true);
        HRESULT result = DD_OK;
        for (const Rect& piece : pieces) {
            RECT s = ToRECT(piece), d = s;
            d.left += origin.x;
            d.right += origin.x;
            d.top += origin.y;
            d.bottom += origin.y;
            const HRESULT one = blit(d, s);
            // A failed piece does not stop the others; its code is kept and makes the present as a
            // whole fail.
            if (FAILED(one))
                result = one;
        }
        DDrawHoldPresents(false);
        return result;
    };

    DDSURFACEDESC lockDesc{};
    lockDesc.dwSize = sizeof lockDesc;
    // Nothing is read through this lock. With DDLOCK_WAIT it returns once the surface is no longer
    // busy, so drawing still under way is finished before the frame is copied.
    if (SUCCEEDED(mDrawSurface->Lock(nullptr, &lockDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        mDrawSurface->Unlock(nullptr);

    HRESULT result = DD_OK;
    const bool waitVSync = app->mWaitForVSync && !app->mWindowedFrameWait;
    if (mWindowed && mDrawToVideoMemory) {
        if (waitVSync)
            mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        // The cursor is composed in client coordinates and taken out again, so no
        // copy of it stays in parts of the frame that are not redrawn.
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mSecondarySurface, false);
        result = blitPieces(
            [&](RECT& d, RECT& s) { return mPrimarySurface->Blt(&d, mSecondarySurface, &s, DDBLT_WAIT, &fx); });
        if (mCursorDrawn) {
            RestoreCursorArea(mSecondarySurface);
            // RestoreCursorArea cleared the flag, but the cursor is still visible on the primary
            // and mOldCursorArea still holds what belongs under it. With the flag set again, the
            // next SetCursorPos takes that cursor away through MoveCursor; without it a second one
            // would be drawn beside it.
            mCursorDrawn = true;
        }
        CheckResult("Redraw Windowed", result);
    } else if (mWindowed || partial) {
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mDrawSurface, false);
        if (waitVSync && mScanLineFailures < 3) {
            // The beam cannot be read here: the split present gives up at once.
            DWORD line = 0;
            // The line number itself is not used; the call only finds out whether the beam can be
            // read. An answer of blank in progress counts as readable, and after three failures
            // the question is no longer asked.
            HRESULT scan = mDD->GetScanLine(&line);
            if (FAILED(scan) && scan != DDERR_VERTICALBLANKINPROGRESS)
                mScanLineFailures++;
            mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        } else if (waitVSync) {
            mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        }
        result = blitPieces([&](RECT& d, RECT& s) { return PresentBlt(d, s, DDBLT_WAIT, &fx); });
        // As above: the draw surface gets its own pixels back, while the primary keeps the cursor
        // and so the flag.
        if (mCursorDrawn) {
            RestoreCursorArea(mDrawSurface);
            mCursorDrawn = true;
        }
        CheckResult("Redraw Windowed", result);
    } else if (app->mPageFlipping && !app->mInSystemPopup) {
        // Frames drawn in system memory are first copied to the back buffer; those drawn to video
        // memory are there already.
        if (!mDrawToVideoMemory) {
            RECT d = dst, s = src;
            mSecondarySurface->Blt(&d, mDrawSurface, &s, DDBLT_WAIT, &fx);
        }
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        // Drawn into the back buffer before the flip, so frame and cursor appear together. The
        // flip then makes that buffer the primary, and the saved background fits it.
        DrawCursor(mSecondarySurface, true);
        result = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        CheckResult("Redraw FullScreen Flip", result);
    } else {
        // The whole frame covers the cursor the cursor thread drew: drawn
        // again over it (its save taken from this frame), shown by one present.
        DDrawHoldPresents(true);
        result = PresentBlt(dst, src, DDBLT_WAIT, &fx);
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mPrimarySurface, true);
        DDrawHoldPresents(false);
        CheckResult("Redraw FullScreen Blt", result);
    }
    DDrawPresentPending();
    // Cleared last, so positions set during the present were only stored. They show with the next
    // move or the next frame.
    mPresenting = false;
    return SUCCEEDED(result);
}

// Copies the background under clip from a surface into a cursor surface and tells where it lies in
// both. savedClip is in from's coordinates, savedLocal counts from the area's corner: area x 100,
// clip x 110 and offset 50 give 160 and 10. On false the two rectangles must not be used.
bool DDInterface::SaveCursorArea(IDirectDrawSurface* into, IDirectDrawSurface* from, const Rect& area,
                                 const Rect& clip, POINT offset, Rect& savedClip, Rect& savedLocal)
{
    DDBLTFX fx = ZeroFx();
    savedClip = Moved(clip, offset.x, offset.y);
    savedLocal = Moved(clip, -area.mX, -area.mY);
    RECT d = ToRECT(savedLocal), s = ToRECT(savedClip);
    if (!IsEmpty(clip) && SUCCEEDED(into->Blt(&d, from, &s, DDBLT_WAIT, &fx)))
        return true;
    // Off the primary's edge: save only the part that exists.
    int pw = 0, ph = 0;
    if (!SurfaceSize(from, pw, ph))
        return false;
    savedClip = Rect::Intersection(savedClip, Rect(0, 0, pw, ph));
    // The cut may have moved the left or top edge, so the local place is worked out again from the
    // cut rectangle. Both keep the same size, and the copy does not stretch.
    savedLocal = Moved(savedClip, -area.mX - offset.x, -area.mY - offset.y);
    d = ToRECT(savedLocal);
    s = ToRECT(savedClip);
    return !IsEmpty(savedClip) && SUCCEEDED(into->Blt(&d, from, &s, DDBLT_WAIT, &fx));
}

// Blends the picture pixel by pixel at x, y of the given surface. The position may be negative or
// reach past the far edge, and the loops then cover just the part inside. MoveCursor needs this
// when it paints the new cursor into the old area.
void DDInterface::DrawCursorPicture(IDirectDrawSurface* into, int x, int y)
{
    if (mCursorPixels.empty() || !into)
        return;
    const uint32_t* bits = mCursorPixels.data();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(into->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return;
    const int bytes = (int)desc.ddpfPixelFormat.dwRGBBitCount / 8;
    const int w = mCursorPictureWidth, h = mCursorPictureHeight;
    // At y -5 the first five picture rows lie above the surface, so py starts at 5 and the row
    // address never goes negative. Columns are handled the same way.
    for (int py = std::max(0, -y); py < h && y + py < (int)desc.dwHeight; py++) {
        uint8_t* row = (uint8_t*)desc.lpSurface + (size_t)(y + py) * desc.lPitch;
        for (int px = std::max(0, -x); px < w && x + px < (int)desc.dwWidth; px++) {
            uint32_t s = bits[(size_t)py * w + px];
            uint32_t a = s >> 24;
            if (a == 0)
                continue;
            uint8_t* p = row + (size_t)(x + px) * bytes;
            uint32_t d = 0;
            std::memcpy(&d, p, (size_t)bytes);
            // Brings a field of n bits to the 8-bit scale by shifting, so a 5-bit 31 becomes 248.
            // The last mask drops the neighbouring fields above it.
            auto channel = [&](uint32_t value, int shift, int n) {
                return ((value >> shift) << (8 - n)) & 0xFF;
            };
            uint32_t dr = channel(d, mRedShift, mRedBitCount), dg = channel(d, mGreenShift, mGreenBitCount),
                     db = channel(d, mBlueShift, mBlueBitCount);
            // The picture's colours are not weighted by alpha beforehand, so it is done here: 200
            // at alpha 128 over 100 is (25600 + 12700) / 255 = 150.
            uint32_t r = (((s >> 16) & 0xFF) * a + dr * (255 - a)) / 255;
            uint32_t g = (((s >> 8) & 0xFF) * a + dg * (255 - a)) / 255;
            uint32_t b = ((s & 0xFF) * a + db * (255 - a)) / 255;
            uint32_t out = mRedConvTable[r] | mGreenConvTable[g] | mBlueConvTable[b];
            std::memcpy(p, &out, (size_t)bytes);
        }
    }
    into->Unlock(nullptr);
}

// Draws the cursor at mCursorDrawnX and mCursorDrawnY, which the caller must set first. What lies
// beneath is saved into mOldCursorArea, so RestoreCursorArea or MoveCursor can put it back.
// screenCoords adds the window's origin, as the primary needs; surfaces holding a bare frame go
// without.
void DDInterface::DrawCursor(IDirectDrawSurface* surface, bool screenCoords)
{
    CritSectGuard guard(&mCritSect);
    if (mCursorPixels.empty() || !mPrimarySurface || !mOldCursorArea || !mNewCursorArea || !surface) {
        mCursorDrawn = false;
        return;
    }
    const Rect area = CursorArea(mCursorDrawnX, mCursorDrawnY);
    // Only what lies under the picture is saved (and later given back): the
    // rest of the area is never written, and a present draws the cursor anew
    // each time.
    const Rect clip = Rect::Intersection(Rect::Intersection(mOutputRect, area), Moved(PictureInArea(), area.mX, area.mY));
    const POINT offset = screenCoords ? ClientOrigin() : POINT{0, 0};
    Rect savedClip, savedLocal;
    mCursorDrawn = SaveCursorArea(mOldCursorArea, surface, area, clip, offset, savedClip, savedLocal);
    // Remembers which part of mOldCursorArea is real background; MoveCursor gives back no more
    // than that.
    mOldCursorSaved = mCursorDrawn ? savedLocal : Rect();
    if (!mCursorDrawn)
        return;
    // The picture is composed in the new area and copied out, on every
    // surface: only where the picture lies, the rest being the surface's own.
    const Rect picture = Rect::Intersection(savedLocal, PictureInArea());
    if (IsEmpty(picture))
        return;
    DDBLTFX fx = ZeroFx();
    // l is the picture's place within the area and c the same place on the surface; the difference
    // of the two saved corners leads from one to the other, window origin included.
    RECT l = ToRECT(picture),
         c = ToRECT(Moved(picture, savedClip.mX - savedLocal.mX, savedClip.mY - savedLocal.mY));
    // Background first, then the blended picture on top, then one copy out, so the surface never
    // shows the place half done.
    mNewCursorArea->Blt(&l, mOldCursorArea, &l, DDBLT_WAIT, &fx);
    DrawCursorPicture(mNewCursorArea, (kCursorArea - mCursorPictureWidth) / 2,
                      (kCursorArea - mCursorPictureHeight) / 2);
    surface->Blt(&c, mNewCursorArea, &l, DDBLT_WAIT, &fx);
}

// The sides are shared out evenly: in an area of 64 a picture 32 wide would begin at 16.
Rect DDInterface::PictureInArea() const
{
    const int w = mCursorPictureWidth, h = mCursorPictureHeight;
    return Rect((kCursorArea - w) / 2, (kCursorArea - h) / 2, w, h);
}

// Copies what the primary shows of this window into rows, packed without padding, and gives the
// drawn cursor's place so that the caller can leave it out. False when letterboxed, not
// initialised or not readable, and rows is then left alone.
bool DDInterface::ReadShownFrame(std::vector<uint8_t>& rows, int& bytes, Rect& cursor)
{
    CritSectGuard guard(&mCritSect);
    if (!mInitialized || !mPrimarySurface || mLetterboxed || mWidth <= 0 || mHeight <= 0)
        return false;
    const POINT origin = ClientOrigin();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(mPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return false;
    bytes = (int)desc.ddpfPixelFormat.dwRGBBitCount / 8;
    // The client area must lie wholly on the primary, because the row copies below test nothing. A
    // window partly off the screen gives false.
    const bool whole = (bytes == 2 || bytes == 4) && origin.x >= 0 && origin.y >= 0 &&
                       origin.x + mWidth <= (int)desc.dwWidth && origin.y + mHeight <= (int)desc.dwHeight;
    if (whole) {
        const size_t row = (size_t)mWidth * bytes;
        rows.resize(row * mHeight);
        for (int y = 0; y < mHeight; y++)
            std::memcpy(rows.data() + row * y,
                        (const uint8_t*)desc.lpSurface + (size_t)(origin.y + y) * desc.lPitch + (size_t)origin.x * bytes,
                        row);
    }
    mPrimarySurface->Unlock(nullptr);
    // In client coordinates, as the rows are, and empty when no cursor is drawn.
    cursor = Rect();
    if (mCursorDrawn && !mCursorPixels.empty()) {
        const Rect area = CursorArea(mCursorDrawnX, mCursorDrawnY);
        cursor = Rect::Intersection(Moved(PictureInArea(), area.mX, area.mY), Rect(0, 0, mWidth, mHeight));
    }
    return whole;
}

// Puts the saved background back and counts the cursor as not drawn. No window origin is added, so
// it undoes a DrawCursor made without screenCoords; the primary is handled by MoveCursor.
void DDInterface::RestoreCursorArea(IDirectDrawSurface* surface)
{
    CritSectGuard guard(&mCritSect);
    if (!mCursorDrawn || !mPrimarySurface || !surface)
        return;
    const Rect area = CursorArea(mCursorDrawnX, mCursorDrawnY);
    // Only the picture's place changed since the save: the rest is as saved.
    const Rect clip = Rect::Intersection(Rect::Intersection(Rect(0, 0, mWidth, mHeight), area),
                                         Moved(PictureInArea(), area.mX, area.mY));
    DDBLTFX fx = ZeroFx();
    RECT l = ToRECT(Moved(clip, -area.mX, -area.mY)), c = ToRECT(clip);
    if (!IsEmpty(clip))
        surface->Blt(&c, mOldCursorArea, &l, DDBLT_WAIT, &fx);
    mCursorDrawn = false;
}

// Moves a cursor that is already on the primary. It saves the new place, repairs that save where
// the old cursor got into it, wipes the old place and copies out the new one. It needs
// mOldCursorArea to hold the background from the last draw; at the end that surface holds the
// background of the new place.
void DDInterface::MoveCursor(IDirectDrawSurface* primary, int32_t x, int32_t y)
{
    CritSectGuard guard(&mCritSect);
    if (mCursorPixels.empty() || !primary || !mOldCursorArea || !mNewCursorArea) {
        mCursorDrawn = false;
        return;
    }
    const POINT origin = ClientOrigin();
    const Rect oldArea = CursorArea(mCursorDrawnX, mCursorDrawnY);
    const Rect newArea = CursorArea(x, y);
    // These three are one rectangle seen three ways: on the client area, on the screen and within
    // the cursor area.
    Rect oldClip = Rect::Intersection(mOutputRect, oldArea);
    Rect oldScreen = Moved(oldClip, origin.x, origin.y);
    Rect oldLocal = Moved(oldClip, -oldArea.mX, -oldArea.mY);
    int pw = 0, ph = 0;
    if (SurfaceSize(primary, pw, ph)) {
        // The old save was cut to the primary's bounds the same way.
        Rect bounded = Rect::Intersection(oldScreen, Rect(0, 0, pw, ph));
        oldLocal = Moved(bounded, -oldArea.mX - origin.x, -oldArea.mY - origin.y);
        oldScreen = bounded;
    }
    // Only the saved part of the old area holds background (the old picture lies within it).
    oldLocal = Rect::Intersection(oldLocal, mOldCursorSaved);
    // Worked out again from the trimmed local rectangle, so that source and target of the erasing
    // copy have the same size.
    oldScreen = Moved(oldLocal, oldArea.mX + origin.x, oldArea.mY + origin.y);
    Rect newScreen, newLocal;
    if (!SaveCursorArea(mNewCursorArea, primary, newArea, Rect::Intersection(mOutputRect, newArea), origin,
                        newScreen, newLocal)) {
        // Nothing of the new position could be saved: take the old cursor away and count it as not drawn.
        DDBLTFX fx = ZeroFx();
        RECT os = ToRECT(oldScreen), ol = ToRECT(oldLocal);
        if (!IsEmpty(oldScreen))
            primary->Blt(&os, mOldCursorArea, &ol, DDBLT_WAIT, &fx);
        mCursorDrawn = false;
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        return;
    }
    DDBLTFX fx = ZeroFx();
    const int dx = x - mCursorDrawnX, dy = y - mCursorDrawnY;
    // The overlap in the old area's coordinates. A move by 10 to the right leaves everything from
    // x 10 on, and moving that by -dx gives its place in the new area, from x 0.
    const Rect o = Rect::Intersection(Rect(0, 0, kCursorArea, kCursorArea), Rect(dx, dy, kCursorArea, kCursorArea));
    const int pictureX = (kCursorArea - mCursorPictureWidth) / 2;
    const int pictureY = (kCursorArea - mCursorPictureHeight) / 2;
    if (!IsEmpty(o)) {
        // The new save caught the old cursor where they overlap: take the true
        // background from the old save, and paint the new cursor into what
        // erasing the old one will write.
        const Rect caught = Rect::Intersection(o, mOldCursorSaved);
        RECT from = ToRECT(caught), to = ToRECT(Moved(caught, -dx, -dy));
        // This must come before the new picture is painted into mOldCursorArea below. The other
        // way round, that picture would be taken for background and stay on the screen after the
        // next move.
        if (!IsEmpty(caught))
            mNewCursorArea->Blt(&to, mOldCursorArea, &from, DDBLT_WAIT, &fx);
        DrawCursorPicture(mOldCursorArea, pictureX + dx, pictureY + dy);
    }
    if (!IsEmpty(oldScreen)) {
        RECT os = ToRECT(oldScreen), ol = ToRECT(oldLocal);
        // Wipes the old cursor. Where the areas overlap the new picture is already in this copy,
        // so it does not vanish for a moment.
        primary->Blt(&os, mOldCursorArea, &ol, DDBLT_WAIT, &fx);
    }
    RECT whole = {0, 0, kCursorArea, kCursorArea};
    // The new save becomes the old one for the next move. It has to be copied before the picture
    // is painted over it in the next steps.
    mOldCursorArea->Blt(&whole, mNewCursorArea, &whole, DDBLT_WAIT, &fx);
    mOldCursorSaved = newLocal;
    DrawCursorPicture(mNewCursorArea, pictureX, pictureY);
    RECT ns = ToRECT(newScreen), nl = ToRECT(newLocal);
    primary->Blt(&ns, mNewCursorArea, &nl, DDBLT_WAIT, &fx);
    mCursorDrawnX = x;
    mCursorDrawnY = y;
    mCursorDrawn = true;
}

void DDInterface::RestoreDisplayMode()
{
    CritSectGuard guard(&mCritSect);
    if (mDD)
        mDD->RestoreDisplayMode();
}

// Called for each pointer move, also from the cursor thread. The position is always stored; the
// cursor is redrawn here only when no present is running and the display is initialised.
void DDInterface::SetCursorPos(int32_t x, int32_t y)
{
    mCursorX = x;
    mCursorY = y;
    mNextCursorX = x;
    mNextCursorY = y;
    if (mPresenting)
        return;
    CritSectGuard guard(&mCritSect);
    if (!mInitialized)
        return;
    // A cursor on the screen has to be wiped as it moves. One that is not drawn, as after Init or
    // a failed save, has no background to give back and is simply drawn at the new place.
    if (mCursorDrawn) {
        MoveCursor(mPrimarySurface, x, y);
    } else {
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        DrawCursor(mPrimarySurface, true);
    }
}

} // namespace Lumo
