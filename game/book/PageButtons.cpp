// The book's button handler: the menu buttons of the desk page, the contents
// tab and button 3, which starts the current page or ends the running one.
#include "game/book/Page.h"

#include <algorithm>
#include <cstdio>

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/dialogs/Extra.h"
#include "game/dialogs/Options.h"
#include "game/scenes/UCD.h"

namespace Lumo {

namespace {

// Must equal the constant of the same name in Page.cpp: IsBusy there watches the zoom entry that
// StartOrEndPage sets going here.
constexpr int kQuestZoomItem = 10;

bool IsQuestVisible(GameApp* app)
{
    return app->mQuest && app->mQuest->mVisible;
}

} // namespace

// Each click passes a row of guards before the switch, and a click that fails one is dropped, not
// queued. Calls made from code, such as those for button 3, go through the same guards.
void Page::ButtonClicked(int id)
{
    mCursorCheckPending = false;
    if (mApp->mLoading && mApp->mLoading->mVisible) {
        // A click skips the splash.
        mApp->mLoading->MouseUp(0, 0, 0, 0);
        return;
    }
    // While a quest is shown only button 3 works, since it is the one that ends the page.
    if (IsQuestVisible(mApp) && id != 3)
        return;
    // Clicks wait for the desk intro: with times of 1, 2, 1 and 0 in entries 1 to 4, they are
    // dropped until the progress reaches 4.
    const double* times = mApp->mDesktopTimes;
    if (mItemProgress[0] < times[1] + times[2] + times[3] + times[4])
        return;
    // A selected item part of the way between 0 and 1 is still moving, and even button 3 is
    // refused until it arrives.
    if (mSelectedItem >= 0 && mSelectedItem < kPageItemCount && mItemProgress[mSelectedItem] > 0.0f &&
        mItemProgress[mSelectedItem] < 1.0f)
        return;

    // The silent flag covers one click. It is used up only here, so a click dropped by a guard
    // above leaves it set for the next.
    if (mSilentClick)
        mSilentClick = false;
    else if (mVisible && id <= 10)
        mApp->PlaySample(SOUND_CLICK);

    // The menu buttons act only on the desk page at rest, and only while the
    // pointer rests on their pictures.
    const GameConfig& c = mApp->mConfig;
    bool menuReady = mCurPage == 0 && mTurnDir == 0;
    switch (id) {
    case 1:
        if (mApp->mDebugMode)
            ContentsClicked();
        break;
    case 3: StartOrEndPage(); break;
    case 4:
        if (menuReady && MenuButtonPointed(mProfileFrame, IMAGE_BUT_PROFILE, c.ProfileX, c.ProfileY))
            ProfileClicked();
        break;
    case 5:
        if (menuReady && MenuButtonPointed(mOptionsFrame, IMAGE_BUT_OPTIONS, c.OptionsX, c.OptionsY))
            OptionsClicked();
        break;
    case 8:
        if (menuReady && MenuButtonPointed(mMinigameFrame, IMAGE_BUT_MINIGAME, c.MinigameX, c.MinigameY))
            ExtrasClicked();
        break;
    case 6:
        if (menuReady && MenuButtonPointed(mExitFrame, IMAGE_BUT_EXIT, c.ExitX, c.ExitY))
            mApp->Shutdown();
        break;
    case 9:
        if (menuReady && MenuButtonPointed(mPlayFrame, IMAGE_BUT_PLAY, c.PlayX, c.PlayY))
            PlayClicked();
        break;
    default: break;
    }
}

void Page::ContentsClicked()
{
    if (!mVisible) {
        // End the running page; the jump to the contents follows once the book is back.
        if (mCurPage >= 0 && mCurPage < kPageItemCount && mApp->mDesktopPaths[mCurPage].mValid)
            return;
        // Noted before button 3 is run, so the wish for the contents page is already on record
        // when the running page starts to close.
        mPendingButton = 1;
        ButtonClicked(3);
        return;
    }
    if (mCurPage > 0)
        mFadeC = 1.0f;
    if (mCurPage == 1)
        return;
    // The face picture is taken directly, not through PagePicture, so the flip ends on the
    // contents picture whatever the page's done state.
    ListFlipPictures(mCurPage, 1, mApp->mPages[1].mFaceImage);
    mTurnSpeedSign = 1;
    mTurnSettled = false;
    mTurnDir = 1;
    mGoToContents = true;
    mCurlX = 19;
    PlayTurnSound();
}

// Turns to the first quest page not yet done, or to the last page when all are done. If page 3 is
// that quest, page 2 is a comic and page 3 was never entered, the target becomes 2; once it has
// been entered, it stays 3. With no pages the target is -1, which TurnTo ignores.
void Page::PlayClicked()
{
    mApp->SetCursor(CURSOR_HAND);
    const int count = std::min(mApp->mPageCount, kPageCapacity);
    const PageRecord* pages = mApp->mPages;
    int target = count - 1;
    for (int i = 1; i < count; i++) {
        if (!pages[i].mDone && pages[i].mType == "Quest") {
            target = i;
            break;
        }
    }
    // A quest page not yet entered is reached through the comic before it.
    if (target >= 2 && pages[target - 1].mType == "Comix" && !pages[target].mProgress4)
        target--;
    TurnTo(target);
}

void Page::OptionsClicked()
{
    Options* dialog = new Options(mApp, this, mApp->mLocalTexts.options_control5, "");
    dialog->Resize(50, 50, 300, 400);
    mApp->AddDialog(Options::kDialogId, dialog);
    dialog->WaitForResult(true);
}

void Page::ExtrasClicked()
{
    // Cleared before the dialog opens, so that a request left from an earlier time cannot start
    // the page. The flag is read again once the wait is over.
    mStartFirstPage = false;
    Extra* dialog = new Extra(mApp, mApp->mLocalTexts.extra, "");
    dialog->Resize(50, 50, 300, 400);
    mApp->AddDialog(Extra::kDialogId, dialog);
    dialog->WaitForResult(true);
    if (mStartFirstPage && !mApp->mPages[0].mDir.empty())
        ButtonClicked(3);
}

// One button both starts and ends a page. A quest or title page starts when no quest is visible,
// and a comic when none is playing; both return at once. A click on a page already running falls
// through to the end part at the bottom.
void Page::StartOrEndPage()
{
    if (mCurPage < 0 || mCurPage >= kPageCapacity)
        return;
    GameApp* app = mApp;
    PageRecord& record = app->mPages[mCurPage];
    char line[160];
    std::snprintf(line, sizeof line, mVisible ? " Starting page %d of type '%s'" : " Ending page %d of type '%s'",
                  mCurPage, record.mType.c_str());
    app->Log(line);

    bool questPage = record.mType == "Quest" || record.mType == "Title";
    if (questPage && !IsQuestVisible(app)) {
        QuestBase* quest = app->mQuests[0];
        if (!quest)
            return;
        app->SetCursor(CURSOR_WAIT);
        app->mNotesCopy.clear();
        if (mCurPage != 0)
            app->mLiveSceneState = true;
        // The quest is reset and hidden while it loads, and shown again only after the load and
        // the clock reset.
        quest->Reset();
        quest->SetVisible(false);
        quest->LoadQuest(nullptr, record.mDir);
        // The page's scene has started: it is entered, and Play comes back
        // to it straight, past the comic before it that has been read.
        if (record.mType == "Quest")
            record.mProgress4 = true;
        app->ResetUpdateClock();
        quest->SetVisible(true);
        // The restore comes after LoadQuest because it adds to the scene just started.
        if (app->mSaveSwitches)
            RestoreSceneState(record.mDir);
        // The zoom starts from 0 and runs upward; while it is between the ends, ButtonClicked
        // refuses clicks and IsBusy reports true.
        mItemProgress[kQuestZoomItem] = 0.0f;
        mItemDir[kQuestZoomItem] = 1;
        // The end part below acts only on state 0, so with -1 a further click cannot end the page
        // yet.
        mOpenState = -1;
        mSelectedItem = kQuestZoomItem;
        if (app->mDesktopPaths[mCurPage].mValid)
            app->PlaySample(SOUND_CAMERA_MOVE);
        return;
    }
    // The start branch above has returned if no quest was visible, so mQuest is not null here.
    if (questPage) {
        app->mQuest->StopAllSounds(true);
        if (app->mUCD && !app->mUCD->mState.empty())
            app->mUCD->mState = "Done";
    } else if (record.mType == "Comix" && !mComicPlaying && app->mUCD) {
        mComicPlaying = true;
        app->mUCD->PlayScene(record.mDir);
        app->mUCD->mSkip = false;
        app->SetCursor(CURSOR_HAND);
        // The page draws the comic over the open book.
        app->mUCD->mDrawAsWidget = false;
        return;
    }
    // Moving the state from 0 to 1 makes the closing fades start once; repeated clicks find 1 and
    // do nothing.
    if (mOpenState == 0) {
        mOpenState = 1;
        mFadeCLDir = 1;
        mFadeBlurDir = 1;
    }
}

void Page::RestoreSceneState(const std::string& sceneName)
{
    GameApp* app = mApp;
    SceneState& stored = app->mSceneState;
    // Entry 0 of the chain names the scene it was saved from. A save of another scene, or an empty
    // chain, changes nothing.
    if (stored.mQuestChain.empty() || stored.mQuestChain[0] != sceneName)
        return;
    // Begins at 1 because entry 0 is the scene StartOrEndPage has just loaded.
    for (size_t i = 1; i < stored.mQuestChain.size(); i++)
        if (app->OpenQuest(stored.mQuestChain[i]) != 0)
            break; // nothing is opened on top of a quest that did not load
    // Read only after the chain is open, since opening quests may change which one is current.
    QuestBase* current = app->mQuest;
    for (const std::string& note : stored.mNotes)
        current->AddNote(note);
    // The copy is rebuilt from the quest's own notes, not the stored ones, so it matches what the
    // quest now holds.
    app->mNotesCopy.clear();
    for (int i = 0; i < std::clamp(current->mNoteCount, 0, kQuestNoteCapacity); i++)
        app->mNotesCopy.push_back(current->mNotes[i]);

    // The cap keeps the index inside the quest table; a negative index means the inner loop does
    // not run.
    const int last = std::min(app->mQuestIndex, kQuestCapacity - 1);
    for (int slot = 0; slot < kQuestCapacity; slot++) {
        for (int q = 0; q <= last; q++) {
            QuestBase* quest = app->mQuests[q];
            // Matrices are matched by script path, not by slot number, so one stored in slot 2 can
            // go to a quest now open in slot 1.
            if (!quest || quest->mScriptPath != stored.mScriptPaths[slot])
                continue;
            // An empty stored matrix leaves the quest's own hints as the scene loaded them.
            if (!stored.mHintMatrices[slot].empty())
                GameApp::CopyHintRows(quest->mHintMatrix, stored.mHintMatrices[slot]);
            GameApp::CopyHintRows(app->mSlotHintMatrices[slot], stored.mHintMatrices[slot]);
        }
    }
}

} // namespace Lumo
