// The DirectDraw display. The surfaces and the Direct3D path come with the display
// back end; until then the screen is a memory image presented to the window, behind
// the same operations the application frame calls (Init, Redraw, the cursor, the
// refresh rate). The pixel layout (NativeDisplay), the 3D flag and the lock that
// guards images and textures are those the image classes use.
#pragma once

#include <atomic>
#include <string>

#include "graphics/NativeDisplay.h"
#include "graphics/Rect.h"
#include "platform/win32.h"
#include "platform/win32_user.h"

namespace Lumo {

class LumoAppBase;
class MemoryImage;

class DDInterface : public NativeDisplay {
public:
    // Result codes of Init.
    enum {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPLAY_MODE_FAIL = 5,
        RESULT_INVALID_COLOR_DEPTH = 6,
        RESULT_3D_FAIL = 7
    };

    LumoAppBase* mApp = nullptr;
    bool mIs3D = false;
    CRITICAL_SECTION mCritSect; // guards surfaces, registered images and the cursor
    HWND mHWnd = nullptr;
    bool mIsWindowed = true;
    bool mInitialized = false;
    int mWidth = 0;            // size of the draw buffer
    int mHeight = 0;
    Rect mPresentationRect;    // the output rectangle in the window's client area
    int mRefreshRate = 60;
    int mFrameTime = 16;       // ms per display refresh
    MemoryImage* mScreenImage = nullptr; // owned
    std::string mErrorString;
    // Drawn cursor: where it was last drawn, and where the next present draws it.
    std::atomic<int> mCursorX{0};
    std::atomic<int> mCursorY{0};
    std::atomic<int> mNextCursorX{0};
    std::atomic<int> mNextCursorY{0};

    explicit DDInterface(LumoAppBase* app);
    ~DDInterface() override;

    // (Re)starts the display in the window: 0 or a failure code.
    int Init(HWND window, bool isWindowed);
    // Presents the screen image; false when the display was lost.
    bool Redraw(Rect* area);
    // Moves the drawn cursor now (takes the lock).
    void SetCursorPos(int x, int y);
    // Leaves a full-screen display mode.
    void RestoreDisplayMode();
    static std::string ResultToString(int result);

    // Drops the image's Direct3D textures.
    void ReleaseImageTextures(MemoryImage* image);

private:
    void Cleanup();
};

} // namespace Lumo
