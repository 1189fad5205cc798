#include "graphics/DDInterface.h"

#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"

// From platform/sdl_window.h, which brings SDL's headers that this library does not see.
bool PresentWindowPixels(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes);

namespace Lumo {

DDInterface::DDInterface(LumoAppBase* app) : mApp(app)
{
    InitializeCriticalSection(&mCritSect);
}

DDInterface::~DDInterface()
{
    Cleanup();
    DeleteCriticalSection(&mCritSect);
}

void DDInterface::Cleanup()
{
    EnterCriticalSection(&mCritSect);
    delete mScreenImage;
    mScreenImage = nullptr;
    mInitialized = false;
    LeaveCriticalSection(&mCritSect);
}

int DDInterface::Init(HWND window, bool isWindowed)
{
    Cleanup();
    EnterCriticalSection(&mCritSect);
    mHWnd = window;
    mIsWindowed = isWindowed;
    mWidth = mApp ? mApp->mWidth : 640;
    mHeight = mApp ? mApp->mHeight : 480;
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    mBitDepth = 32;
    mRedMask = 0xFF0000;
    mGreenMask = 0x00FF00;
    mBlueMask = 0x0000FF;
    mRedBitCount = mGreenBitCount = mBlueBitCount = 8;
    mRedShift = 16;
    mGreenShift = 8;
    mBlueShift = 0;
    mRefreshRate = 60;
    mFrameTime = 1000 / mRefreshRate;
    mScreenImage = new MemoryImage(mApp);
    mScreenImage->Create(mWidth, mHeight);
    mInitialized = true;
    LeaveCriticalSection(&mCritSect);
    return RESULT_OK;
}

bool DDInterface::Redraw(Rect*)
{
    if (!mInitialized)
        return false;
    EnterCriticalSection(&mCritSect);
    mCursorX = mNextCursorX.load();
    mCursorY = mNextCursorY.load();
    uint32_t* bits = mScreenImage->GetBits();
    // A window without a screen (headless) has nothing to show; the display is not lost.
    if (bits)
        PresentWindowPixels(mHWnd, bits, mWidth, mHeight, mWidth * 4);
    LeaveCriticalSection(&mCritSect);
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    EnterCriticalSection(&mCritSect);
    mNextCursorX = x;
    mNextCursorY = y;
    mCursorX = x;
    mCursorY = y;
    LeaveCriticalSection(&mCritSect);
}

void DDInterface::RestoreDisplayMode() {}

std::string DDInterface::ResultToString(int result)
{
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPLAY_MODE_FAIL: return "RESULT_DISPLAY_MODE_FAIL";
    case RESULT_INVALID_COLOR_DEPTH: return "RESULT_INVALID_COLOR_DEPTH";
    case RESULT_3D_FAIL: return "RESULT_3D_FAIL";
    }
    return "RESULT_UNKNOWN";
}

void DDInterface::ReleaseImageTextures(MemoryImage*)
{
    // No Direct3D layer yet: images have no textures to drop.
}

} // namespace Lumo
