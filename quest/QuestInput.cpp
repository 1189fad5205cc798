// What the quest's held object allows the heads-up panel.
#include "quest/Quest.h"

namespace Lumo {

bool Quest::HeldObjectAllowsHud()
{
    if (mHeldObject < 0 || mHeldObject >= kQuestObjectCapacity)
        return false;
    const QuestObject& held = mObjects[mHeldObject];
    return (held.mMultiUse && held.mUseValue == -1) || held.mStaysOnCursor;
}

} // namespace Lumo
