// The DirectDraw display: owns the screen. Creates the DirectDraw object, the
// primary surface (with a back buffer in full screen), the off-screen draw
// surface that all drawing goes to and a clipper; describes the display's pixel
// layout for the software blitters (NativeDisplay); presents each frame by blit
// or flip; draws the software cursor; keeps the set of live surface images and
// the screen image. mCritSect guards all of it against the cursor thread.
#pragma once

#include "base/Ratio.h"
#include "graphics/NativeDisplay.h"
#include "graphics/Rect.h"
#include "platform/video/ddraw.h"
#include "platform/system/win32.h"

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class LumoAppBase;
class MemoryImage;
class Image;
class DDImage;
class D3DInterface;
class D3DTester;

// True when a is a wider shape than b (a taller a never counts as wider).
bool IsWiderAspect(const Ratio& a, const Ratio& b);

// Blue in the low bits, red in the high bits (the fast paths of the surface blitters).
extern bool gDisplayIsRGBOrder;

class DDInterface : public NativeDisplay {
public:
    // Results of Init.
    enum {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7
    };
    static constexpr int kCursorArea = 512;

    LumoAppBase* mApp = nullptr;              // not owned
    D3DInterface* mD3DInterface = nullptr;    // owned; the 3D renderer, when one is attached
    D3DTester* mD3DTester = nullptr;          // owned
    bool mIs3D = false;
    CRITICAL_SECTION mCritSect;               // guards surfaces, registered images and the cursor
    std::atomic<bool> mPresenting{false};     // Redraw runs: the cursor thread leaves the screen alone
    IDirectDraw* mDD = nullptr;
    IDirectDraw7* mDD7 = nullptr;
    IDirectDrawSurface* mPrimarySurface = nullptr;
    IDirectDrawSurface* mSecondarySurface = nullptr;
    IDirectDrawSurface* mDrawSurface = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    Ratio mAspect;
    int32_t mDesktopWidth = 0;
    int32_t mDesktopHeight = 0;
    Ratio mDesktopAspect;
    bool mLetterboxed = false;
    int32_t mDisplayWidth = 0;
    int32_t mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mOutputRect;
    int32_t mFullScreenBitDepth = 16;
    int32_t mRefreshRate = 60;
    int32_t mFrameTime = 16;
    int32_t mScanLineFailures = 0;
    int32_t* mRedSatTable = nullptr;
    int32_t* mGreenSatTable = nullptr;
    int32_t* mBlueSatTable = nullptr;
    uint32_t mRedConvTable[256];
    uint32_t mGreenConvTable[256];
    uint32_t mBlueConvTable[256];
    bool mInitialized = false;
    HWND mHWnd = nullptr;
    bool mWindowed = true;
    DDImage* mScreenImage = nullptr; // owned
    std::set<DDImage*> mDDImageSet;  // every live DDImage, not owned
    bool mDrawToVideoMemory = false;
    int32_t mInitCount = 0;
    int32_t mCursorAreaWidth = kCursorArea;
    int32_t mCursorAreaHeight = kCursorArea;
    std::atomic<int32_t> mCursorX{0};
    std::atomic<int32_t> mCursorY{0};
    // The latest position from the cursor thread while a frame is due; the next present draws there.
    std::atomic<int32_t> mNextCursorX{0};
    std::atomic<int32_t> mNextCursorY{0};
    int32_t mCursorDrawnX = 0;
    int32_t mCursorDrawnY = 0;
    Image* mCursorImage = nullptr; // not owned; the cursor thread never reads it
    // The cursor's picture as it is drawn: a copy of mCursorImage's pixels
    // taken by SetCursorImage on the main thread, which may remake the
    // image's pixels while the cursor thread draws.
    std::vector<uint32_t> mCursorPixels;
    int32_t mCursorPictureWidth = 0;
    int32_t mCursorPictureHeight = 0;
    bool mCursorDrawn = false;
    IDirectDrawSurface* mOldCursorArea = nullptr;
    // The part of the old area that holds the background (area coordinates):
    // a draw saves only what lies under the picture, a move the whole area.
    Rect mOldCursorSaved;
    IDirectDrawSurface* mNewCursorArea = nullptr;
    DDImage* mOldCursorAreaImage = nullptr;
    DDImage* mNewCursorAreaImage = nullptr;
    std::string mErrorText;

    explicit DDInterface(LumoAppBase* app);
    ~DDInterface() override;

    // (Re)makes the display in the window; a RESULT_ code. Partial state is left
    // for Cleanup.
    int32_t Init(HWND window, bool windowed);
    void Cleanup();
    // Presents the frame (null: all of it); false before Init or when the last
    // present call failed. parts, when given with rect, are the pieces of rect
    // that changed: where the frame goes to the window in parts, each goes
    // alone, all shown by one present.
    bool Redraw(Rect* rect, const std::vector<Rect>* parts = nullptr);
    DDImage* GetScreenImage() { return mScreenImage; }
    void SetDrawToVideoMemory(bool on);
    // The one place surfaces are made (also for DDImage).
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface);
    void ClearSurface(IDirectDrawSurface* surface);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    // Drops the image's Direct3D textures.
    void ReleaseImageTextures(MemoryImage* image);
    // Takes the image's pixels (read on the calling thread, the main one) as
    // the cursor's picture; false when it has them already (the same image,
    // its pixels unchanged).
    bool SetCursorImage(Image* image);
    // Cursor thread: the mouse moved.
    void SetCursorPos(int32_t x, int32_t y);
    static std::string ResultToString(int32_t result);
    // Leaves a full-screen display mode.
    void RestoreDisplayMode();
    bool Run3DTest(HWND window);
    // True (and mErrorText set) when result is a failure.
    bool CheckResult(const char* call, HRESULT result);

    // Init steps that stand on their own: the pixel layout and tables from a
    // pixel format (false unless 16 or 32 bits), and the refresh rate with its
    // clamp to 60..100 (true when it had to be corrected).
    bool SetPixelLayout(const DDPIXELFORMAT& format);
    bool SetRefreshRate(bool known, DWORD hz);

    void DrawCursor(IDirectDrawSurface* surface, bool screenCoords);
    void RestoreCursorArea(IDirectDrawSurface* surface);
    void MoveCursor(IDirectDrawSurface* primary, int32_t x, int32_t y);
    // Where the cursor picture lies in a cursor area (centred).
    Rect PictureInArea() const;
    // The frame as the primary shows it: the client area's mWidth x mHeight
    // pixels, rows of bytes each in the draw surface's format, and where the
    // cursor's picture lies over them (empty when it is not drawn). False
    // where the primary does not hold the frame pixel for pixel (letterboxed,
    // or a window past the screen's edge).
    bool ReadShownFrame(std::vector<uint8_t>& rows, int& bytes, Rect& cursor);

private:
    LPDIRECTDRAWCREATE mDirectDrawCreate = nullptr;     // from "ddraw.dll"; may be missing
    LPDIRECTDRAWCREATEEX mDirectDrawCreateEx = nullptr;

    POINT ClientOrigin();
    bool SaveCursorArea(IDirectDrawSurface* into, IDirectDrawSurface* from, const Rect& area, const Rect& clip,
                        POINT offset, Rect& savedClip, Rect& savedLocal);
    void DrawCursorPicture(IDirectDrawSurface* into, int x, int y);
    int32_t CreateDrawSurfaceAndClipper(HWND window, const std::string& mode);
    int32_t InitSteps(HWND window, bool windowed);
    HRESULT PresentBlt(const RECT& dst, const RECT& src, DWORD flags, DDBLTFX* fx);
};

} // namespace Lumo
