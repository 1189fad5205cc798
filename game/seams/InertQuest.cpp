/*
 * Stands in for a quest by remembering its folder, predecessor and notes.
 */
#include "game/seams/InertQuest.h"

namespace Lumo {

void InertQuest::Reset()
{
    mNoteCount = 0;
    mPrevQuest = nullptr;
    mReady = 0;
}

bool InertQuest::LoadQuest(QuestBase* previous, const std::string& folder)
{
    mPrevQuest = previous;
    mFolder = folder;
    return false;
}

void InertQuest::AddNote(const std::string& note)
{
    // Notes beyond the capacity are dropped silently.
    if (mNoteCount < kQuestNoteCapacity)
        mNotes[mNoteCount++] = note;
}

} // namespace Lumo
