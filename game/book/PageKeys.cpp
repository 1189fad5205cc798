// The book's keyboard: characters and keys go to the visible quest; Escape
// pauses the scene, asks whether to quit on the desk, or waits for the book.
#include "game/book/Page.h"

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/seams/QuestBase.h"
#include "game/dialogs/Pause.h"
#include "game/panel/MainPanel.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The logo quest's script: Escape over the logos asks whether to quit.
const char kLogoScript[] = "images\\Logo\\game.scr";

} // namespace

void Page::KeyChar(char ch)
{
    QuestBase* quest = mApp->mQuest;
    bool questVisible = quest && quest->mVisible;
    if (questVisible)
        quest->KeyChar(ch);
    if (mApp->mMGComp && mApp->mMGComp->mVisible)
        mApp->mMGComp->KeyChar(ch);

    const bool repeat = ch == 27 && mEscapeRepeat;
    if (ch == 27)
        mEscapeRepeat = false;
    if (ch != 27 || repeat || mApp->IsKeyDown(VK_CONTROL) || mPauseOpen ||
        (mApp->mLoading && mApp->mLoading->mVisible))
        return;
    // This Escape is answered now or deferred: one deferred before (pressed
    // while the pause panel went) is this one.
    mDeferredEscape = false;
    if (IsBusy()) {
        mDeferredEscape = true;
        return;
    }
    if (mCurPage == 0 && (!questVisible || quest->mScriptPath == kLogoScript)) {
        mApp->Shutdown();
        return;
    }
    MainPanel* panel = mApp->mMainPanel;
    if (panel && !panel->mOwnEscape && questVisible && quest->mMainBoardMade && quest->mInventoryShown) {
        // The panel rolls its pause board down and sends Escape back here.
        panel->RequestPause();
        return;
    }
    OpenPauseDialog();
}

void Page::KeyDown(int keyCode)
{
    // The manager has counted the down: it knows whether it was a repeat.
    if (keyCode == VK_ESCAPE && mApp->mWidgetManager)
        mEscapeRepeat = mApp->mWidgetManager->mKeyRepeating[VK_ESCAPE];
    if (mApp->mQuest && mApp->mQuest->mVisible)
        mApp->mQuest->KeyDown(keyCode);
}

void Page::OpenPauseDialog()
{
    mPauseOpen = true;
    mApp->SetCursor(CURSOR_HAND);
    Pause* dialog = new Pause(mApp, this, mApp->mLocalTexts.pause_message, "");
    dialog->Resize(50, 50, 300, 400);
    mPauseDialog = dialog;
    mApp->AddDialog(Pause::kDialogId, dialog);
    dialog->WaitForResult(true);
    // The wait has closed the dialog.
    mPauseDialog = nullptr;
    mPauseOpen = false;
}

} // namespace Lumo
