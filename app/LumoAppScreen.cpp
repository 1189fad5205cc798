// Switching between a framed window and full screen, 3D drawing on and off, and
// the mouse cursor chosen by id.
#include "app/LumoAppBase.h"

#include "audio/SoundManager.h"
#include "graphics/D3DTester.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

void LumoAppBase::ChangeScreenMode(bool windowed, bool use3D, bool force)
{
    // This comes before the comparison, so asking for a window while full screen is forced counts
    // as no change of mode.
    if (mForcedFullScreen)
        windowed = false;
    // With the window mode unchanged the window is kept, and only the 3D setting may cause the
    // display to be set up again.
    if (windowed == mWindowed && !force) {
        SetUse3D(use3D, true);
        return;
    }
    // Only the flag is stored here; it is in place before CreateMainWindow runs, and InitDisplay
    // is not called from SetUse3D.
    SetUse3D(use3D, false);
    mWindowed = windowed;
    CreateMainWindow();

    if (mOpeningURL) {
        // The browser keeps the focus.
        ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(mHWnd, SW_SHOWNORMAL);
        SetForegroundWindow(mHWnd);
    }
    // The sound manager is told last, so that it gets the handle and mode left by
    // CreateMainWindow.
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(mHWnd, mWindowed);
}

void LumoAppBase::ChangeScreenMode(bool windowed)
{
    ChangeScreenMode(windowed, Is3DEnabled(), false);
}

void LumoAppBase::ChangeScreenMode()
{
    // The force flag makes the window anew although the mode is the same.
    ChangeScreenMode(mWindowed, Is3DEnabled(), true);
}

void LumoAppBase::SetUse3D(bool use3D, bool reinitialise)
{
    // Without a display the request is dropped, not remembered.
    if (!mDDInterface || mDDInterface->mIs3D == use3D)
        return;
    mDDInterface->mIs3D = use3D;
    if (!reinitialise)
        return;
    int32_t result = InitDisplay();
    if (result != DDInterface::RESULT_OK) {
        // The fallback goes one level deep: the nested call has use3D false, so a failure there
        // goes to DisplayFailed. On success the nested call has already refreshed the images,
        // hence the return.
        if (use3D) {
            // The display falls back to DirectDraw.
            SetUse3D(false, reinitialise);
            return;
        }
        DisplayFailed(result);
        return;
    }
    RefreshImages();
    // The widget manager holds its own pointer to the screen image, which must be fetched again
    // after InitDisplay; everything is then marked for drawing on it.
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

bool LumoAppBase::Is3DSupported()
{
    D3DTester* tester = mDDInterface ? mDDInterface->mD3DTester : nullptr;
    // No display or no tester counts as unsupported. A warning alone does not, but it does stop
    // Is3DRecommended from returning true.
    return tester && tester->failureReason.empty();
}

bool LumoAppBase::Is3DRecommended()
{
    D3DTester* tester = mDDInterface ? mDDInterface->mD3DTester : nullptr;
    return tester && tester->failureReason.empty() && tester->warning.empty();
}

void LumoAppBase::UseVideoMemoryBackBuffer(bool use)
{
    if (use == mVideoMemoryBackBuffer)
        return;
    // The choice is stored even when there is no display to apply it to.
    mVideoMemoryBackBuffer = use;
    if (!mDDInterface)
        return;
    mDDInterface->SetDrawToVideoMemory(use);
    // The pointer is fetched again after the switch, so that the widgets draw into the image the
    // display now uses.
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

// --- Cursors ------------------------------------------------------------------------

void LumoAppBase::SetCursor(int cursorId)
{
    // An id outside the table is accepted here; ApplyCursor checks the range before indexing.
    mCursorId = cursorId;
    ApplyCursor();
}

void LumoAppBase::SetCursorImage(int cursorId, Image* image)
{
    // Ids beyond the table have no picture slot.
    if (cursorId < 0 || cursorId >= NUM_CURSORS)
        return;
    // A null image empties the slot, and the id then falls back to its system cursor.
    mCursorImages[cursorId] = image;
    ApplyCursor();
}

void LumoAppBase::EnableCustomCursors(bool on)
{
    // When off, pictures are still used during a demo and for CURSOR_CUSTOM.
    mCustomCursors = on;
    ApplyCursor();
}

namespace {

// The system cursor shown for an id; null for none.
HCURSOR WindowsCursorFor(int id, HCURSOR hand, HCURSOR drag)
{
    // The null module makes LoadCursorA return shared system cursors, which must not be destroyed.
    switch (id) {
    case CURSOR_HAND: return hand;
    case CURSOR_DRAGGING: return drag;
    case CURSOR_TEXT: return LoadCursorA(nullptr, IDC_IBEAM);
    case CURSOR_CIRCLE_SLASH: return LoadCursorA(nullptr, IDC_NO);
    case CURSOR_SIZEALL: return LoadCursorA(nullptr, IDC_SIZEALL);
    case CURSOR_SIZENESW: return LoadCursorA(nullptr, IDC_SIZENESW);
    case CURSOR_SIZENS: return LoadCursorA(nullptr, IDC_SIZENS);
    case CURSOR_SIZENWSE: return LoadCursorA(nullptr, IDC_SIZENWSE);
    case CURSOR_SIZEWE: return LoadCursorA(nullptr, IDC_SIZEWE);
    case CURSOR_WAIT: return LoadCursorA(nullptr, IDC_WAIT);
    case CURSOR_NONE:
    case CURSOR_CUSTOM: return nullptr;
    default: return LoadCursorA(nullptr, IDC_ARROW); // the pointer, id 13 and unknown ids
    }
}

} // namespace

void LumoAppBase::ApplyCursor()
{
    if (!mDDInterface)
        return;

    HCURSOR windowsCursor = nullptr;
    // After a crash or with the mouse outside, the plain arrow is shown whatever the id, and any
    // drawn picture is removed below.
    if (mCrashed || !mMouseInWindow) {
        windowsCursor = LoadCursorA(nullptr, IDC_ARROW);
    } else {
        bool known = mCursorId >= 0 && mCursorId < NUM_CURSORS;
        Image* image = known ? mCursorImages[mCursorId] : nullptr;
        // A picture is used only if the slot holds one; otherwise the id takes the system cursor
        // below, even during a demo.
        if (image && (mDemoPlaying || mCustomCursors || mCursorId == CURSOR_CUSTOM)) {
            if (mDDInterface->SetCursorImage(image))
                mCursorImageChanged = true;
            if (mDemoPlaying) {
                // The replayed pointer is drawn; the real one over the game area shows it is not in charge.
                POINT pointer = {0, 0};
                POINT topLeft = {0, 0};
                // The far corner is exclusive. A client area at (100, 50) of 800x600 covers x 100
                // to 899 and y 50 to 649.
                POINT bottomRight = {mWidth, mHeight};
                GetCursorPos(&pointer);
                ClientToScreen(mHWnd, &topLeft);
                ClientToScreen(mHWnd, &bottomRight);
                bool inside = pointer.x >= topLeft.x && pointer.y >= topLeft.y && pointer.x < bottomRight.x &&
                              pointer.y < bottomRight.y;
                ::SetCursor(LoadCursorA(nullptr, inside ? IDC_NO : IDC_ARROW));
            } else {
                ::SetCursor(nullptr);
            }
            return;
        }
        windowsCursor = WindowsCursorFor(mCursorId, mHandCursor, mDragCursor);
    }

    ::SetCursor(windowsCursor);
    // The drawn picture is taken away, so that it doesn't appear along with the system cursor.
    if (mDDInterface->SetCursorImage(nullptr))
        mCursorImageChanged = true;
}

} // namespace Lumo
