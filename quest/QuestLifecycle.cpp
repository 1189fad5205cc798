// Taking the quest through a scene: reset, load, unload.
#include "quest/Quest.h"

#include "audio/MusicInterface.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "quest/expr/KeLoEvaluator.h"

namespace Lumo {

void Quest::Reset()
{
    mEvaluator->Reset(this);
    // Sounds: the table emptied (what Unload left has no voice and no id) and
    // the quest's song let go.
    ReleaseAllSounds();
    mSoundsFading = false;
    mSoundsPaused = false;
    mClickRequest = false;
    if (mSongId != -1) {
        if (mApp->mMusicInterface)
            mApp->mMusicInterface->UnloadMusic(mSongId);
        mSongId = -1;
        mMusicFile.clear();
    }
}

bool Quest::LoadQuest(QuestBase* previous, const std::string& folder)
{
    mFolder = folder;
    mObjectCount = 0;
    mObjectNames.clear();
    MakeObject(nullptr, "NULL_OBJ", false, false);
    for (int i = 0; i < mInventoryCount; i++)
        mInventoryList[i] = nullptr;
    mInventoryCount = 0;
    mHintAvailability = -1;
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
    // A folder with neither script is no quest (a wrong switch or page).
    return found;
}

void Quest::ResetPending() {}

void Quest::Unload()
{
    StopAllSounds(false);
    ReleaseAllSounds();
}

} // namespace Lumo
