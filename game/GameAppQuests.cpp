// The quest table: opening a location (a quest already loaded for it comes back,
// otherwise a new one is loaded into the next free entry), going back to the
// quest the current one came from, keeping only the current one, and the record
// of the stack that the save file carries.
#include "game/GameApp.h"

#include <algorithm>

#include "audio/MusicInterface.h"
#include "game/seams/QuestBase.h"
#include "game/player/SaveFile.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

int GameApp::OpenQuest(const std::string& location)
{
    if (mMainPanel)
        mMainPanel->InitSkip();

    // Entry 0 is never searched; the first empty entry ends the used part.
    int index = 1;
    while (index < kQuestCapacity && mQuests[index] && mQuests[index]->mFolder != location)
        index++;
    if (index == kQuestCapacity)
        return -1;
    // The task of the quest left does not follow into the next.
    if (mMainPanel)
        mMainPanel->DropTask();

    QuestBase* previous = mQuest;
    if (previous)
        previous->SetVisible(false);
    FocusPage();
    mQuestIndex = index;

    QuestBase* quest = mQuests[index];
    bool isNew = quest == nullptr;
    if (isNew) {
        SetCursor(CURSOR_WAIT);
        int hints = mMainPanel ? mMainPanel->mHints : 0;
        quest = CreateQuest(index);
        quest->SetVisible(false);
        mQuests[index] = quest;
        mQuest = quest;
        quest->Reset();
        QuestBase::CopyNotesTo(previous, quest);
        if (!quest->LoadQuest(previous, location))
            return -2;
        mWidgetManager->AddWidget(quest);
        quest->Resize(0, 0, mWidth, mHeight);
        if (mMainPanel) {
            mMainPanel->mHints = hints;
            mMainPanel->mHintsShown = hints;
        }
    } else {
        quest->Unpark();
        QuestBase::CopyNotesTo(previous, quest);
    }

    if (previous)
        previous->PauseAllSounds();
    if (!isNew) {
        quest->ResumeAllSounds();
        quest->mHoverObject = -1;
        quest->mPressedObject = -1;
    }

    mQuest = quest;
    quest->SetVisible(true);
    if (previous && previous != quest)
        mWidgetManager->PlaceBelow(quest, previous);
    mInventoryCount = 0;
    RecordQuestStack();
    return 0;
}

bool GameApp::SwitchBackQuest(const std::string& musicWord)
{
    mInventoryCount = 0;
    QuestBase* current = mQuest;
    QuestBase* back = current ? current->mPrevQuest : nullptr;
    if (!back)
        return false;
    if (mMainPanel)
        mMainPanel->DropTask();

    current->SetVisible(false);
    current->PauseAllSounds();
    if (musicWord != "NO_MUSIC" && mMusicInterface) {
        mMusicInterface->FadeOutAll(true, 0.004);
        mMusicInterface->FadeIn(back->mSongId, -1, 0.002, false);
    }
    back->mScroll = current->mScroll;
    back->Unpark();
    back->SetVisible(true);
    back->ResumeAllSounds();
    QuestBase::CopyNotesTo(current, back);
    int kept = back->mKeepOnReset;
    back->ResetPending();
    back->mKeepOnReset = kept;
    FocusPage();

    // The quest left stays loaded in its entry, for OpenQuest to bring back.
    mQuest = back;
    mQuestIndex = back->mQuestIndex;
    if (mMainPanel)
        mMainPanel->InitSkip();
    RecordQuestStack();
    return true;
}

void GameApp::SwapQuestSlot()
{
    if (mQuestIndex < 0 || mQuestIndex >= kQuestCapacity)
        return;
    std::swap(mQuests[0], mQuests[mQuestIndex]);
    QuestBase* first = mQuests[0];
    if (first)
        first->mPrevQuest = nullptr;
    int keptSong = first ? first->mSongId : -1;

    for (int i = 1; i < kQuestCapacity; i++) {
        QuestBase* quest = mQuests[i];
        if (!quest)
            continue;
        if (quest->mSongId != keptSong) {
            if (quest->mSongId >= 0 && mMusicInterface)
                mMusicInterface->UnloadMusic(quest->mSongId);
            quest->mSongId = -1;
        }
        quest->StopAllSounds(false);
        quest->Unload();
        // It may be the widget whose update is running now.
        DeleteWidgetLater(quest);
        mWidgetManager->RemoveWidget(quest);
        mQuests[i] = nullptr;
    }

    FocusPage();
    mQuest = first;
    if (first)
        first->mQuestIndex = 0;
    mQuestIndex = 0;
    mInventoryCount = 0;
}

void GameApp::ParkQuestsOffTheWayBack()
{
    bool onTheWay[kQuestCapacity] = {};
    // A chain longer than the table would be a loop.
    QuestBase* step = mQuest;
    for (int steps = 0; step && steps < kQuestCapacity; steps++, step = step->mPrevQuest)
        for (int i = 0; i < kQuestCapacity; i++)
            if (mQuests[i] == step)
                onTheWay[i] = true;
    for (int i = 0; i < kQuestCapacity; i++) {
        QuestBase* quest = mQuests[i];
        if (!quest)
            continue;
        const bool keep = onTheWay[i] || quest == mQuest || quest->mVisible;
        if (keep && quest->mParked)
            quest->Unpark();
        else if (!keep && !quest->mParked)
            quest->Park();
    }
}

void GameApp::UpdateFrames()
{
    LumoAppBase::UpdateFrames();
    ParkQuestsOffTheWayBack();
}

void GameApp::RecordQuestStack()
{
    QuestBase* current = mQuest;
    bool noSave = false;
    int noteCount = current ? std::clamp(current->mNoteCount, 0, kQuestNoteCapacity) : 0;
    for (int i = 0; i < noteCount && !noSave; i++)
        noSave = current->mNotes[i] == kNoSaveNote;
    if (noSave) {
        // Every switch adds one more line; the copy stops at the size of a
        // note table, which is all a quest could ever take back.
        if ((int)mNotesCopy.size() < kQuestNoteCapacity)
            mNotesCopy.push_back(kNoSaveNote);
    } else {
        mNotesCopy.clear();
        for (int i = 0; i < noteCount; i++)
            mNotesCopy.push_back(current->mNotes[i]);
    }

    int last = std::min(mQuestIndex, kQuestCapacity - 1);
    for (int j = 0; j <= last; j++) {
        QuestBase* quest = mQuests[j];
        mSlotHintMatrices[j].clear();
        mSlotScriptPaths[j] = quest ? quest->mScriptPath : std::string();
        if (quest)
            CopyHintRows(mSlotHintMatrices[j], quest->mHintMatrix);
    }
    for (int j = std::max(last + 1, 0); j < kQuestCapacity; j++)
        mSlotScriptPaths[j].clear();
}

void GameApp::CopyHintRows(std::list<HintMatrixRow>& target, const std::list<HintMatrixRow>& source)
{
    if (&target == &source)
        return;
    target.clear();
    for (const HintMatrixRow& row : source)
        target.push_back(row);
}

} // namespace Lumo
