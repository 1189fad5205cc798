// Taking the quest through a scene: reset, load, unload; and the particle
// systems that follow their objects.
#include "quest/Quest.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/MemoryImage.h"
#include "quest/MgLogicBase.h"
#include "quest/expr/KeLoEvaluator.h"
#include "quest/particles/ParticleSystem.h"

#include <algorithm>

namespace Lumo {

void Quest::Reset()
{
    GameApp* app = mApp;
    mModalMessage = false;
    mClickSuppression = 0;
    app->mInventoryCount = 0;
    mPrevQuest = nullptr;
    mHoverObject = 0;
    mLabelSide = true;
    mIdle = false;
    mHeldObject = -1;
    mHeldAtPress = -1;
    mPressedObject = -1;

    mReady = 0;

    ClearMessages();
    for (int i = 0; i < std::clamp(mNoteCount, 0, kQuestNoteCapacity); i++)
        mNotes[i].clear();
    mNoteCount = 0;
    // One string: "NULL_STR" in slot 0, as a new quest has it.
    for (int i = 0; i < mStringCount && i < kQuestStringCapacity; i++)
        mStrings[i] = QuestString();
    mStringCount = 0;
    mStringNames.clear();
    MakeString("NULL_STR", "NULL_STR");
    for (int i = 0; i < mTimerCount && i < kQuestTimerCapacity; i++)
        mTimers[i] = QuestTimer();
    mTimerCount = 0;
    // The table emptied (what Unload left has no voice and no id).
    ReleaseAllSounds();
    mSoundsFading = false;
    mSoundsPaused = false;

    if (mSongId != -1) {
        if (app->mMusicInterface)
            app->mMusicInterface->UnloadMusic(mSongId);
        mSongId = -1;
        mMusicFile.clear();
    }

    mItObject = -1;
    mItString = -1;
    mInventoryShown = true;
    mMainBoardMade = false;
    mHintAreaHover = true;
    app->ClearSkipMode();
    mClickSound = true;
    mScreenshot = false;
    mClickRequest = false;

    c_MgLogicBase::Retire(mMgLogic);
    mMgLogic = nullptr;

    mTextColor = Color(0, 0, 0, 255);
    mTextJustify = -1;
    for (int i = 0; i < mReferenceCount && i < kQuestReferenceCapacity; i++)
        mReferences[i] = QuestReference();
    mReferenceCount = 0;

    for (int i = 0; i < kInventorySlotCount; i++)
        mInventorySlots[i] = app->mInvSlots[i];
    Point mouse = app->GetMousePos();
    mMouseX = mouse.x;
    mMouseY = mouse.y;

    ResetPending();

    mEndCountdown = 0.0;
    mPauseCountdown = 0.0;
    mLockCountdown = 0.0;
    mHideTopCursor = false;
    mSwitchInCountdown = 0.0;
    mFirstDraw = true;
    mSwitchOutCountdown = 0.0;
    mAnimatedCursor = false;
    mCursorLetter = ' ';
    mBulletsCountdown = float(app->mConfig.Time_hints_bullets_time);
    mSearchCountdown = float(app->mConfig.Time_hints_ispy_time);
    mWantedCursor = -1;
    mAppliedCursor = -1;
    mSearchTarget = nullptr;
    mClock = 0.0f;
    mBulletsGroup = nullptr;
    mLockZone = Rect(kLockZoneOff, 0, 0, 0);
    mTutorialString = nullptr;
    mTutorialAnchor = nullptr;

    mEvaluator->Reset(this);
    mDelayed.clear();
    mDelayedBytes = 0;
    mHintMatrix.clear();
    mForbidClicking = 0.0;
    mSearchPointer = nullptr;
    mForContinue = false;
    ResetDevTools();
}

bool Quest::LoadQuest(QuestBase* previous, const std::string& folder)
{
    ErrorFrame errors(*this);
    mFolder = folder;
    mObjectCount = 0;
    mObjectNames.clear();
    MakeObject(nullptr, "NULL_OBJ", false, false);
    for (int i = 0; i < mInventoryCount; i++)
        mInventoryList[i] = nullptr;
    mInventoryCount = 0;
    mHintAvailability = -1;
    mHintObject = -1;
    mPrevQuest = previous;
    mMainBoardMade = false;

    if (previous) {
        CopyNotesTo(previous, this);
    } else {
        for (int i = 0; i < mNoteCount && i < kQuestNoteCapacity; i++)
            mNotes[i].clear();
        mNoteCount = 0;
    }
    mListNames.clear();
    mListCount = 1;
    LoadDialogsInfo(folder + "dialogs.info");
    mCursorLetter = 'l';

    // The common script, then the folder's start-up scripts, each run to its end.
    const std::string& common = mApp->mLocalName;
    if (mApp->FileExists(common + ".scr") || mApp->FileExists(common + ".scx")) {
        LoadScriptFile(common + ".scr");
        Process();
    }
    bool found = LoadScriptFile(folder + "init.scr");
    Process();
    CheckDuplicateNames();
    if (mApp->FileExists(folder + "local.scr") || mApp->FileExists(folder + "local.scx")) {
        LoadScriptFile(folder + "local.scr");
        Process();
    }
    // The frame update runs the main script.
    found = LoadScriptFile(folder + "game.scr") || found;

    // The page covers the scene until it is ready.
    if (Page* page = mApp->mPage)
        page->mFadeBlur = 1.0f;
    LoadAmbientSounds(folder);
    mTutorialAnchor = GetObjectRecord("_TUT_DLG");
    // Bullets for the hints the panel can still take.
    if (mMainBoardMade)
        PickBullets(6 - (mApp->mMainPanel ? mApp->mMainPanel->mHints : 0));
    // A folder with neither script is no quest (a wrong switch or page).
    return found;
}

void Quest::ResetPending()
{
    mHintCountdown = -1.0;
    mLabelFade = 0.0;
    mHintAvailability = -1;
    mHintObject = -1;
    mHintChosen = -1;
    mHintLastChosen = -1;
    mHoverObject = -1;
    mLabelReveal = mApp->mConfig.HIN;
    mHoverLabel.clear();
    mHoverInventory = -1;
    mHoverSlot = -2;
    mHoverSlotLeft = -2;
    mHoverSlotRight = -2;
}

namespace {

// Whether the game's inventory record shows a picture or particle system the
// quest owns (a hint charge copied from one of its objects).
bool BorrowsFrom(const Quest& q, const QuestObject& record)
{
    if (record.mBitmap && record.mBitmap >= q.mBitmaps && record.mBitmap < q.mBitmaps + kQuestBitmapCapacity)
        return true;
    for (int i = 0; i < q.mBitmapCount && i < kQuestBitmapCapacity; i++)
        if (record.mImage && record.mImage == q.mBitmaps[i].mImage)
            return true;
    for (const Image* picture : q.mForgottenPictures)
        if (record.mImage && record.mImage == picture)
            return true;
    if (record.mParticles)
        for (const QuestObject& object : q.mObjects)
            if (object.mParticles == record.mParticles && !object.mParticlesBorrowed)
                return true;
    return false;
}

// The game's inventory lets go of the records that borrow from the quest,
// before the quest frees what they show.
void ReleaseInventoryCopies(Quest& q)
{
    GameApp& app = *q.mApp;
    const int count = std::clamp(app.mInventoryCount, 0, kInventoryCapacity);
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (BorrowsFrom(q, app.mInventory[i]))
            continue;
        if (kept != i)
            app.mInventory[kept].CopyFrom(app.mInventory[i]);
        kept++;
    }
    for (int i = kept; i < count; i++)
        app.mInventory[i] = QuestObject();
    app.mInventoryCount = kept;
}

} // namespace

void Quest::Unload()
{
    GameApp* app = mApp;
    app->SetCursor(CURSOR_HAND);
    if (mMainBoardMade && app->mMainPanel)
        app->mMainPanel->ResetAnimations();
    c_MgLogicBase::Retire(mMgLogic);
    mMgLogic = nullptr;
    StopAllSounds(false);
    ReleaseAllSounds();
    for (int i = 1; i < mStringCount && i < kQuestStringCapacity; i++) {
        QuestString& string = mStrings[i];
        if (string.mSoundId != -1) {
            if (app->mSoundManager)
                app->mSoundManager->ReleaseSound(string.mSoundId);
            string.mSoundId = -1;
        }
    }
    ReleaseInventoryCopies(*this);
    ReleaseBitmaps();
    ReleaseForgottenPictures();
    ReleaseObjectParticles();
    // The bitmap table owned every picture; no record keeps a pointer to a freed one.
    for (QuestObject& object : mObjects) {
        object.mImage = nullptr;
        object.mBitmap = nullptr;
        object.mPathX.clear();
        object.mPathY.clear();
        object.mPathTimes.clear();
        object.mPathPointsX.clear();
        object.mPathPointsY.clear();
        object.mPathSegments.clear();
    }
    mDelayed.clear();
    mDelayedBytes = 0;
    mParked = false; // the pictures are gone with the scene
}

void Quest::Park()
{
    if (mParked)
        return;
    // A picture something drew on stays: only the file's own pixels come back.
    for (int i = 0; i < mBitmapCount && i < kQuestBitmapCapacity; i++)
        if (auto* picture = dynamic_cast<MemoryImage*>(mBitmaps[i].mImage))
            picture->ReleasePixels();
    ParkSounds();
    mParked = true;
}

void Quest::Unpark()
{
    if (!mParked)
        return;
    for (int i = 0; i < mBitmapCount && i < kQuestBitmapCapacity; i++)
        if (auto* picture = dynamic_cast<MemoryImage*>(mBitmaps[i].mImage))
            picture->RestorePixels();
    UnparkSounds();
    mParked = false;
}

void Quest::UpdateObjectParticles(int slot, float step)
{
    if (slot < 0 || slot >= kQuestObjectCapacity)
        return;
    QuestObject& object = mObjects[slot];
    ::ParticleSystem* system = object.mParticles;
    if (!system)
        return;
    system->SetPosition(float(object.mPsOffsetX + object.mEffX), float(object.mPsOffsetY + object.mEffY));
    system->Update(step);
    if (object.mPsTimeLeft != -1.0) {
        object.mPsTimeLeft -= step;
        if (object.mPsTimeLeft <= 0.0) {
            system->SetEmitting(false);
            object.mPsTimeLeft = -1.0;
        }
    }
}

} // namespace Lumo
