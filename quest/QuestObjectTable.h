// The scene's object table: kQuestObjectCapacity records at fixed places,
// each made (a default record) when it is first reached, in pages the system
// gives only as records are made. A scene of thirty objects takes thirty
// records of memory, not a thousand, also while it waits hidden in the quest
// table for the player to come back.
#pragma once

#include "game/seams/QuestObject.h"
#include "quest/QuestRecords.h"

#include <bitset>
#include <cstddef>

namespace Lumo {

class QuestObjectTable {
public:
    QuestObjectTable();
    ~QuestObjectTable();
    QuestObjectTable(const QuestObjectTable&) = delete;
    QuestObjectTable& operator=(const QuestObjectTable&) = delete;

    // The record of a slot (0 to kQuestObjectCapacity - 1), made on first use.
    QuestObject& operator[](int slot)
    {
        if (!mMade[(size_t)slot])
            Make(slot);
        return mRecords[slot];
    }
    const QuestObject& operator[](int slot) const { return const_cast<QuestObjectTable&>(*this)[slot]; }

    // The first place, for comparing and subtracting record pointers; a record
    // is reached through operator[] (or a pointer it gave), never made by this.
    operator QuestObject*() { return mRecords; }
    operator const QuestObject*() const { return mRecords; }

    // Walks the records made so far; the others are default records.
    class Iterator {
    public:
        Iterator(QuestObjectTable* table, int slot) : mTable(table), mSlot(slot) { Skip(); }
        QuestObject& operator*() const { return mTable->mRecords[mSlot]; }
        Iterator& operator++()
        {
            mSlot++;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return mSlot != other.mSlot; }

    private:
        void Skip()
        {
            while (mSlot < kQuestObjectCapacity && !mTable->mMade[(size_t)mSlot])
                mSlot++;
        }
        QuestObjectTable* mTable;
        int mSlot;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, kQuestObjectCapacity); }
    Iterator begin() const { return Iterator(const_cast<QuestObjectTable*>(this), 0); }
    Iterator end() const { return Iterator(const_cast<QuestObjectTable*>(this), kQuestObjectCapacity); }

    size_t MadeCount() const { return mMade.count(); }

private:
    void Make(int slot);

    QuestObject* mRecords;
    bool mReserved; // from ReservePages, else from the heap
    std::bitset<kQuestObjectCapacity> mMade;
};

} // namespace Lumo
