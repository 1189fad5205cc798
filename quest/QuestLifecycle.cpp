// Taking the quest through a scene: reset, load, unload.
#include "quest/Quest.h"

namespace Lumo {

void Quest::Reset() {}

bool Quest::LoadQuest(QuestBase* previous, const std::string& folder)
{
    mPrevQuest = previous;
    mFolder = folder;
    return false;
}

void Quest::ResetPending() {}

void Quest::Unload() {}

} // namespace Lumo
