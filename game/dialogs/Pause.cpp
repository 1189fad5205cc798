/*
 * Runs the pause panel: continue, exit and main menu on top of the shared settings. ReleaseButtons
 * decides what a release does, and two of its branches run code that can destroy the panel before
 * returning, so it checks a shared wait state before touching members again. Leaving for the menu
 * copies the visible quest's state into the scene state, saves the game and sends the book back.
 * Gone runs after the slide-out, saves the settings and returns keys and sound to the game.
 */
#include "game/dialogs/Pause.h"

#include <algorithm>

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/player/SaveFile.h"
#include "game/seams/BookState.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "widgets/WidgetManager.h"
#include "graphics/Graphics.h"

namespace Lumo {

Pause::Pause(GameApp* app, Widget*, const std::string& title, const std::string& lines)
    : SettingsPanel(app, SLIDE_P, kDialogId, title, lines)
{
    mOwnButtons = {&mContinue, &mExit, &mMainMenu};
    Build();
}

// Besides mAsking, a slide above 1 blocks the shortcut; ReleaseButtons sets such a value while the
// exit question runs.
bool Pause::EscapeShortcut()
{
    return !mClosing && EscapePressed(mAsking || mSlide > 1.0f);
}

SettingsPanel::CursorBoxPlace Pause::CursorPlace() const
{
    const GameConfig& c = mApp->mConfig;
    return {c.C4X, c.C4Y, c.TEXT_C4X, c.TEXT_C4Y, c.TEXT_C4W};
}

void Pause::TrackButtons(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    const int h = ImageHeight(IMAGE_BL_SIMPLE);
    mContinue.Track(x, y, Rect(c.PCBX, c.BY, c.PCBW, h));
    mExit.Track(x, y, Rect(c.PEBX, c.PEBY, c.PEBW, h));
    mMainMenu.Track(x, y, Rect(c.PMBX, c.PMBY, c.PMBW, h));
}

void Pause::PressEscapeButton()
{
    mContinue.mOver = true;
    mContinue.mPressed = true;
    // ReleaseButtons tests all three buttons in turn. A button left hovered and pressed by the
    // mouse would otherwise act on the Escape as well, and could open the menu question or shut
    // down.
    for (PanelButton* other : {&mExit, &mMainMenu}) {
        other->mOver = false;
        other->mPressed = false;
    }
}

// False tells the caller to stop: the panel may be destroyed, or the menu question was answered
// with no.
bool Pause::ReleaseButtons(int, int, bool real)
{
    if (mContinue.mPressed && mContinue.mOver) {
        if (real)
            mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
    }

    // Fetched before any modal call and held by shared pointer, so it can still be read when the
    // panel itself has been deleted.
    std::shared_ptr<const WaitState> alive = GetWaitState();
    if (mMainMenu.mPressed && mMainMenu.mOver) {
        mAsking = true;
        bool yes = ShowYesNoDialog(mApp, this, mApp->mLocalTexts.menu_from_game);
        if (!alive->dialogAlive)
            return false;
        // Only reached with the panel alive; clearing the flag before the check could write to a
        // deleted object.
        mAsking = false;
        if (!yes)
            return false;
        mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
        // Read later by Gone, which then does not pass a pending Escape on to the book.
        mLeftToMenu = true;
        LeaveToMenu();
    }

    if (mExit.mPressed && mExit.mOver) {
        mApp->PlaySample(SOUND_CLICK);
        // Not exactly 1: the Escape shortcut stays off while the question runs.
        mSlide = 1.0001f;
        mApp->Shutdown();
        if (!alive->dialogAlive)
            return false;
        // Still here after the question, so the slide returns to exactly 1, which also lets Escape
        // work again.
        mSlide = 1.0f;
    }
    return true;
}

void Pause::DrawButtons(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    DrawRightButton(g, IMAGE_BR_SIMPLE, true, c.PCBX, c.BY, mContinue, t.pause_continue, c.PCTX, c.BTY);
    DrawLeftButton(g, IMAGE_BL_BIG, true, c.PEBX, c.PEBY, mExit, t.pause_exit, c.PETX, c.BTY);
    DrawLeftButton(g, IMAGE_BL_SIMPLE, true, c.PMBX, c.PMBY, mMainMenu, t.pause_mainmenu, c.PMTX, c.BTY);
    DrawCheckBoxes(g);
}

void Pause::BeforeEntering()
{
    // Only before the first step of the entry, while the slide is still 0.
    if (mSlide == 0.0f && mApp->mMainPanel)
        mApp->mMainPanel->ResetHover();
}

void Pause::Gone()
{
    mApp->SaveSettings();
    mSlideOffset = kGameHeight - Keys().mRestY;
    Resize(0, 0, mWidth, mHeight);
    mApp->CloseDialog(kDialogId);
    // The keys go back to the book (as after the options panel): the next
    // Escape pauses again instead of going to the panel that has left. One
    // pressed while the panel went (the keys reached no one) is the book's,
    // answered once it is free.
    mApp->FocusPage();
    if (mApp->Book() && EscapePending() && !mLeftToMenu)
        mApp->Book()->mDeferredEscape = true;
    if (mApp->mMainPanel)
        mApp->mMainPanel->RefreshHover();
    // Sounds resume only here, after the slide-out, not when the button is released.
    if (mApp->mQuest)
        mApp->mQuest->ResumeAllSounds();
}

// The chain and notes are emptied first, so with no visible quest the game is saved without
// either. mApp is copied to a local that the rest of the method uses.
void Pause::LeaveToMenu()
{
    GameApp* app = mApp;
    SceneState& saved = app->mSceneState;
    saved.mQuestChain.clear();
    saved.mNotes.clear();

    QuestBase* quest = app->mQuest;
    if (quest && quest->mVisible) {
        // Drops a scene switch that was under way, so it cannot carry on after the player has
        // left.
        quest->mSwitchInCountdown = 0;
        quest->mSwitchOutCountdown = 0;
        quest->mSwitchRequest.clear();
        saved.mQuestChain = QuestFolderChain(quest);
        if (app->mMainPanel)
            app->mMainPanel->StoreHintCount();

        bool noSave = false;
        // Only neighbouring repeats are dropped: a, a, b, a is stored as a, b, a.
        for (const std::string& note : app->mNotesCopy) {
            if (saved.mNotes.empty() || note != saved.mNotes.back())
                saved.mNotes.push_back(note);
            noSave = noSave || saved.mNotes.back() == kNoSaveNote;
        }
        // One kNoSaveNote among the notes cuts the chain to its first entry: x, y, z is saved as
        // x.
        if (noSave && saved.mQuestChain.size() > 1)
            saved.mQuestChain.resize(1);

        // The index is inclusive, so 2 copies slots 0, 1 and 2. The cap keeps a larger index
        // inside the slot arrays, and a negative one copies nothing.
        const int last = std::min(app->mQuestIndex, kQuestCapacity - 1);
        for (int slot = 0; slot <= last; slot++) {
            GameApp::CopyHintRows(saved.mHintMatrices[slot], app->mSlotHintMatrices[slot]);
            saved.mScriptPaths[slot] = app->mSlotScriptPaths[slot];
        }
    }

    // Must follow the copying above, so that the save holds the state just gathered. It runs
    // without a visible quest too.
    app->SaveGame();

    BookState* page = app->Book();
    if (!page)
        return;
    page->mFadeCDir = -1;
    if (app->mUCD && app->mUCD->mVisible) {
        app->mUCD->SetVisible(false);
        app->mUCD->mState = "Done";
    }
    page->mComicPlaying = false;
    // A visible book can turn to page 0 directly. A hidden one gets mReturnToDesk set before
    // StartOrEndCurrentPage is called.
    if (page->AsWidget()->mVisible) {
        page->TurnTo(0);
    } else {
        page->mReturnToDesk = true;
        page->StartOrEndCurrentPage();
    }
}

} // namespace Lumo
