/*
 * Builds a quest from its app and index, and copies one quest's notes into another.
 */
#include "game/seams/QuestBase.h"

#include <algorithm>

namespace Lumo {

QuestBase::QuestBase(GameApp* app, int questIndex) : mApp(app), mQuestIndex(questIndex) {}

QuestBase::~QuestBase() = default;

void QuestBase::CopyNotesTo(QuestBase* source, QuestBase* target)
{
    if (!source || !target || source == target)
        return;
    int count = std::clamp(source->mNoteCount, 0, kQuestNoteCapacity);
    for (int i = 0; i < count; i++)
        target->mNotes[i] = source->mNotes[i];
    // Notes past the count keep their old text; only the count leaves them out.
    target->mNoteCount = count;
}

} // namespace Lumo
