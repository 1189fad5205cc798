// Where the objects of the inventory list sit in the inventory bar. The quest
// has 32 slot positions; an object beyond them keeps the slot position it had.
#include "quest/Quest.h"

#include <algorithm>

namespace Lumo {

void Quest::LayoutInventory()
{
    int slot = 0;
    int count = std::clamp(mInventoryCount, 0, kQuestObjectCapacity);
    for (int i = 0; i < count && slot < kInventorySlotCount; i++) {
        QuestObject* object = mInventoryList[i];
        if (!object || !object->mVisible)
            continue;
        object->mSlotX = mInventorySlots[slot].x;
        object->mSlotY = mInventorySlots[slot].y - object->mHeight / 2;
        slot++;
    }
}

void Quest::ReinventorizeSlots()
{
    int count = std::clamp(mInventoryCount, 0, kInventorySlotCount);
    for (int i = 0; i < count; i++) {
        if (QuestObject* object = mInventoryList[i]) {
            object->mSlotX = mInventorySlots[i].x;
            object->mSlotY = mInventorySlots[i].y;
        }
    }
}

} // namespace Lumo
