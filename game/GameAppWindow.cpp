// Cursor rescaling, the two sound groups, the window overrides and the log.
#include "game/GameApp.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "game/seams/QuestBase.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/system/files.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Fits the cursors to the output size, keeps the sound groups in step with muting, and adds the
// game's own steps to the base class's window, dialog and error handling. RebuildCursors redraws
// four cursor pictures from the copies SetUpCursors made, so repeated mode changes do not degrade
// them. Most overrides call the base first and then adjust the game's state to the result.
void GameApp::RebuildCursors()
{
    int current = GetCursor();
    SetCursor(CURSOR_NONE);
    Log("Cursor change started");
    if (!mCursorCopies[0]) {
        Log("Cursor change failed");
        return;
    }

    // Without a usable output rectangle the factor is one and the cursors keep their original
    // size.
    int64_t outputHeight = mHeight;
    if (mDDInterface && mDDInterface->mOutputRect.mHeight > 0)
        outputHeight = mDDInterface->mOutputRect.mHeight;
    const int cursorIds[4] = {CURSOR_POINTER, CURSOR_HAND, CURSOR_WAIT, CURSOR_DRAGGING};
    const char* stageBefore[4] = {nullptr, "  Cursor change: stage 5", "  Cursor change: stage 6",
                                  "  Cursor change: stage 7"};
    for (int i = 0; i < 4; i++) {
        if (stageBefore[i])
            Log(stageBefore[i]);
        DDImage* copy = mCursorCopies[i];
        // Multiplied before dividing, to keep the fraction: a 32-pixel copy with mHeight 600 and
        // an output of 900 gives 32 * 900 / 600 = 48, where 900 / 600 first would give 1.
        int width = (int)(copy->GetWidth() * outputHeight / mHeight);
        int height = (int)(copy->GetHeight() * outputHeight / mHeight);
        if (i == 0) {
            Log("  Cursor change: stage 1");
            Log("  Cursor change: stage 2");
        }
        // An empty entry, or an image that is not a MemoryImage, gives null and is skipped; the
        // other cursors are still redrawn.
        MemoryImage* picture = dynamic_cast<MemoryImage*>(mCursorImages[cursorIds[i]]);
        if (!picture)
            continue;
        picture->Create(width, height);
        if (cursorIds[i] == CURSOR_DRAGGING)
            picture->Clear();
        if (i == 0)
            Log("  Cursor change: stage 3");
        Graphics g(picture);
        if (i == 0)
            Log("  Cursor change: stage 4");
        g.DrawImageStretched(copy, 0, 0, width, height);
    }
    Log("Cursor change finished");
    SetCursor(current);
}

void GameApp::ChangeScreenMode(bool wantWindowed, bool is3D, bool force)
{
    Log("Switch screen");
    // Whatever mode comes now is the one to keep.
    mWindowedForMessage = false;
    LumoAppBase::ChangeScreenMode(wantWindowed, is3D, force);
    // After the base call, since the new mode can change the output rectangle the cursors are
    // scaled to.
    RebuildCursors();
}

void GameApp::ApplyCommandLineOption(const std::string& name, const std::string& value)
{
    if (name == "-cursors") {
        EnableCustomCursors(value == "custom");
        return;
    }
    LumoAppBase::ApplyCommandLineOption(name, value);
}

void GameApp::SetSfxVolume(double volume)
{
    // The wanted volume is stored even while muted, when the group itself gets 0.
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetGroupVolume(0, IsMuted() ? 0.0 : volume);
}

void GameApp::SetGroup1Volume(double volume)
{
    mGroup1Volume = volume;
    if (mSoundManager)
        mSoundManager->SetGroupVolume(1, IsMuted() ? 0.0 : volume);
}

void GameApp::Mute(bool autoMute)
{
    LumoAppBase::Mute(autoMute);
    // The base call comes first so that IsMuted answers for the new state. A stored 0.6 then sends
    // 0.0 here and 0.6 again in Unmute, while mGroup1Volume stays 0.6.
    SetGroup1Volume(mGroup1Volume);
}

void GameApp::Unmute(bool autoMute)
{
    LumoAppBase::Unmute(autoMute);
    SetGroup1Volume(mGroup1Volume);
}

void GameApp::GotFocus()
{
    if (mWindowed || !mHWnd)
        return;
    // Only the system menu bit is cleared, and only in full screen; LostFocus sets it again.
    SetWindowLongA(mHWnd, GWL_STYLE, GetWindowLongA(mHWnd, GWL_STYLE) & ~WS_SYSMENU);
}

void GameApp::LostFocus()
{
    if (mWindowed || !mHWnd)
        return;
    SetWindowLongA(mHWnd, GWL_STYLE, GetWindowLongA(mHWnd, GWL_STYLE) | WS_SYSMENU);
}

void GameApp::AddDialog(Dialog* dialog)
{
    LumoAppBase::AddDialog(dialog);
    if (mQuest) {
        // Index -1 means no object, so a hover or press begun before the dialog does not carry on
        // under it.
        mQuest->mHoverObject = -1;
        mQuest->mPressedObject = -1;
    }
}

void GameApp::AddDialog(int id, Dialog* dialog)
{
    LumoAppBase::AddDialog(id, dialog);
    if (mQuest) {
        mQuest->mHoverObject = -1;
        mQuest->mPressedObject = -1;
    }
}

void GameApp::DetachAllWidgets(const std::string&)
{
    // SaveSceneInPlay saves nothing once this is set, and Shutdown no longer asks the exit
    // question.
    mWidgetsDetached = true;
    mWidgetManager->RemoveAllWidgets(false, true);
}

void GameApp::Log(const std::string& text)
{
    if (!FileExists("log.txt"))
        return;
    // Opened for update, never created.
    FILE* file = crt_fopen("log.txt", "r+b");
    if (!file)
        return;
    // The update mode starts at the front of the file; without this seek each line would overwrite
    // the beginning.
    std::fseek(file, 0, SEEK_END);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    std::fclose(file);
}

void GameApp::ShowFatalError(const std::string& text)
{
    // Logged first, so the text is in the file whatever the base call does next.
    Log("FATAL ERROR: " + text);
    LumoAppBase::ShowFatalError(text);
}

Point GameApp::GetMousePos()
{
    return Point(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

bool GameApp::IsKeyDown(int keyCode)
{
    if (keyCode < 0 || keyCode >= (int)(sizeof(mWidgetManager->mKeyDown) / sizeof(mWidgetManager->mKeyDown[0])))
        return false;
    return mWidgetManager->mKeyDown[keyCode];
}

bool GameApp::IsInactiveOrMinimized()
{
    return !mActive || mMinimized;
}

} // namespace Lumo
