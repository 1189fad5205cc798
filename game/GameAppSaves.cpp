// The player's progress on disk: the players list and the player's save file.
#include "game/GameApp.h"

#include "base/Buffer.h"
#include "base/Common.h"
#include "base/Paths.h"
#include "game/player/PlayerFiles.h"
#include "game/player/PlayersList.h"
#include "game/player/SaveFile.h"
#include "game/panel/MainPanel.h"
#include "platform/system/files.h"
#include "platform/user/win32_user.h"

#include <algorithm>

namespace Lumo {

namespace {

std::string SavePath(const std::string& playerName)
{
    return GetAppDataFolder() + "players/" + GameApp::ProfileFolderName(playerName) + "/save.dat";
}

} // namespace

void GameApp::SaveGame()
{
    if (mMainPanel)
        mMainPanel->StoreHintCount();

    SavePlayersList();

    mProgressWritten = false;
    if (mHeldSaveFolders.count(ProfileFolderName(mPlayerName)) != 0)
        return;
    Buffer save;
    WriteSaveData(*this, save);
    const std::string path = SavePath(mPlayerName);
    mProgressWritten = WriteBufferToFile(path, save);
    if (!mProgressWritten)
        ReportWriteFailure(*this, PROGRESS_FILE, path);
}

void GameApp::SavePlayersList()
{
    Buffer players;
    WritePlayersList(players, mPlayerName, mPlayersList);
    const std::string listPath = GetAppDataFolder() + "players.lst";
    if (!WriteBufferToFile(listPath, players))
        ReportWriteFailure(*this, PROGRESS_FILE, listPath);
}

void GameApp::LoadGame()
{
    Log("Loading game");
    const std::string path = SavePath(mPlayerName);
    const std::string folder = ProfileFolderName(mPlayerName);
    // The page records go back to the file's state; the save then sets the
    // flags. A book that did not read judges no save: it stays as it is, and
    // nothing is written over it on the way out.
    if (!ReadPageRecords()) {
        mHeldSaveFolders.insert(folder);
        mNoGameLoaded = true;
        return;
    }

    // A profile just loaded has no quest page started yet.
    mLiveSceneState = false;
    Buffer data;
    std::string reason;
    switch (ReadPlayerFile(*this, path, &data, &reason)) {
    case PLAYER_FILE_ABSENT:
        ResetProgress();
        break;
    case PLAYER_FILE_UNREADABLE:
        // Not a new player: what is there stays for when it can be read again.
        mHeldSaveFolders.insert(folder);
        ResetProgress();
        TellUnreadable(*this, "Your saved game", path, reason,
                       "nothing will be saved for this player until the game is started again");
        break;
    case PLAYER_FILE_READ: {
        const int bookPages = mPageCount;
        int savedPages = bookPages;
        const SaveReadResult result = ReadSaveData(*this, data, &savedPages);
        if (result != SAVE_DAMAGED && savedPages != bookPages)
            Log(FormatString("The save was made when the book had %d pages; read for the %d both have", savedPages,
                             std::min(savedPages, bookPages)));
        switch (result) {
        case SAVE_READ:
            break;
        case SAVE_DAMAGED: {
            // Replaced only once its bytes are kept aside; the box says where.
            std::string copy;
            const bool kept = KeepDamagedCopy(*this, PROGRESS_FILE, path, data, &copy);
            if (!kept)
                mHeldSaveFolders.insert(folder);
            ResetProgress();
            LeaveFullScreenForMessage(*this);
            const std::string text =
                kept ? "The save data for your profile could not be read; a copy is kept as " + HostPath(copy) +
                           ". You will need to start over again."
                     : "The save data for your profile could not be read, and no copy of it could be kept: " +
                           HostPath(path) +
                           " stays as it is, and nothing is saved for this player until the game is started again. "
                           "You will need to start over again.";
            Log("Error: " + text);
            MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
            return;
        }
        case SAVE_BAD_HINT_MATRIX:
            // The next save writes only what was read: the file as it is stays aside.
            if (!KeepDamagedCopy(*this, PROGRESS_FILE, path, data))
                mHeldSaveFolders.insert(folder);
            MessageBoxA(nullptr, "Hint matrices were loaded incorrectly", "Warning", MB_OK);
            break;
        case SAVE_ENDED_EARLY:
            if (!KeepDamagedCopy(*this, PROGRESS_FILE, path, data))
                mHeldSaveFolders.insert(folder);
            break;
        }
        break;
    }
    }
    mNoGameLoaded = false;
    Log("Game loaded");
}

void GameApp::ResetProgress()
{
    const int pageCount = std::clamp(mPageCount, 0, kPageCapacity);
    for (int i = 0; i < pageCount; i++) {
        PageRecord& page = mPages[i];
        page.mOpen = mPageOpenDefaults[i];
        page.mDone = false;
        page.mProgress2 = false;
        page.mProgress3 = false;
        page.mProgress4 = false;
    }

    mProfileFlag1 = true;
    mProfileFlag2 = true;
    mSaveCount = 0;
    mCounterCount = 1;
    mCounterMap.clear();

    ResetTutorialState();

    // The slots' script paths stay: the next quest of a slot replaces them.
    mLiveSceneState = false;
    mSceneState.mQuestChain.clear();
    mSceneState.mNotes.clear();
    mNotesCopy.clear();
    for (int slot = 0; slot < kQuestCapacity; slot++) {
        mSlotHintMatrices[slot].clear();
        mSceneState.mHintMatrices[slot].clear();
    }

    SaveGame();
    mNoGameLoaded = false;
}

} // namespace Lumo
