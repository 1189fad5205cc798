/*
 * Takes the table's storage as one raw block and constructs records in it singly, so mMade decides
 * which slots are destroyed and mReserved how the block is given back.
 */
#include "quest/QuestObjectTable.h"

#include "platform/host/pages.h"

#include <new>

namespace Lumo {

namespace {

constexpr size_t kTableBytes = sizeof(QuestObject) * kQuestObjectCapacity;

} // namespace

QuestObjectTable::QuestObjectTable()
{
    void* block = ReservePages(kTableBytes);
    mReserved = block != nullptr;
    if (!block)
        block = ::operator new(kTableBytes);
    mRecords = static_cast<QuestObject*>(block);
}

QuestObjectTable::~QuestObjectTable()
{
    for (int slot = 0; slot < kQuestObjectCapacity; slot++)
        if (mMade[(size_t)slot])
            mRecords[slot].~QuestObject();
    if (mReserved)
        ReleasePages(mRecords, kTableBytes);
    else
        ::operator delete(mRecords);
}

// Must run once per slot, as operator[] ensures by testing mMade; a second call would construct
// over a live record.
void QuestObjectTable::Make(int slot)
{
    new (&mRecords[slot]) QuestObject();
    mMade[(size_t)slot] = true;
}

} // namespace Lumo
