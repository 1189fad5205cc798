// The string tables through which scripts and program code talk: this frame's
// messages, the quest's notes, the game's saves; and the timer table's removal.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace Lumo {

namespace {

// The bytes a walk comparing the text with every entry compares (those of
// another length differ at once).
int64_t ComparedBytes(const std::string* table, int count, const std::string& text)
{
    int64_t compared = 0;
    for (int i = 0; i < count; i++)
        if (table[i].size() == text.size())
            compared += int64_t(text.size());
    return compared;
}

// Removes every entry equal to the text, keeping the others in order; returns the new count.
int RemoveAll(std::string* table, int count, const std::string& text)
{
    std::string* end = std::remove(table, table + count, text);
    int kept = int(end - table);
    for (std::string* entry = end; entry != table + count; ++entry)
        entry->clear();
    return kept;
}

} // namespace

void Quest::AddMessage(const std::string& message)
{
    if (mMessageCount >= kQuestMessageCapacity) {
        ScriptError("Warning! Max number of messages reached.");
        return;
    }
    mMessageSerials[mMessageCount] = mNextMessageSerial++;
    mMessages[mMessageCount++] = message;
}

void Quest::RemoveMessage(const std::string& message)
{
    SpendCompares(mMessageCount, ComparedBytes(mMessages, mMessageCount, message));
    RemoveMessagesIf([&](const std::string& entry, unsigned) { return entry == message; });
}

void Quest::ClearMessages()
{
    for (int i = 0; i < mMessageCount; i++)
        mMessages[i].clear();
    mMessageCount = 0;
}

void Quest::AddNote(const std::string& note)
{
    if (mNoteCount >= kQuestNoteCapacity) {
        ScriptError("Warning! Max number of notes reached.");
        return;
    }
    mNotes[mNoteCount++] = note;
    if (mNoteCount == kQuestNoteCapacity)
        ScriptError("Warning! Max number of notes reached.");
}

void Quest::RemoveNote(const std::string& note)
{
    const int count = std::clamp(mNoteCount, 0, kQuestNoteCapacity);
    SpendCompares(count, ComparedBytes(mNotes, count, note));
    mNoteCount = RemoveAll(mNotes, count, note);
}

void Quest::RemoveSave(const std::string& save)
{
    const int count = std::clamp(mApp->mSaveCount, 0, kSaveCapacity);
    SpendCompares(count, ComparedBytes(mApp->mSaves, count, save));
    mApp->mSaveCount = RemoveAll(mApp->mSaves, count, save);
}

void Quest::RemoveTimer(int slot)
{
    if (slot < 0 || slot >= mTimerCount)
        return;
    for (int i = slot; i + 1 < mTimerCount; i++)
        mTimers[i] = mTimers[i + 1];
    mTimers[--mTimerCount] = QuestTimer();
}

void Quest::CheckDuplicateNames()
{
    std::set<std::string> seen;
    std::set<std::string> duplicates;
    auto meet = [&](const std::string& name) {
        if (!seen.insert(name).second)
            duplicates.insert(name);
    };
    for (int i = 0; i < mObjectCount; i++)
        meet(mObjects[i].mName);
    for (int i = 1; i < std::min(mApp->mCounterCount, kCounterCapacity); i++)
        meet(mApp->mCounters[i].mName);
    for (int i = 1; i < mListCount; i++)
        meet(mLists[i].mName);
    if (duplicates.empty())
        return;
    // Within what a box quotes: each name cut as a word is, the rest counted.
    std::string text;
    size_t listed = 0;
    for (const std::string& name : duplicates) {
        std::string line = "\n" + QuoteWithinLimit(name);
        if (text.size() + line.size() > kQuotedTextLimit)
            break;
        text += line;
        listed++;
    }
    if (listed < duplicates.size())
        text += FormatString("\n... and %zu more", duplicates.size() - listed);
    if (BoxDue("Duplicate names found:\n" + text)) {
        mApp->Log("Duplicate names found:" + text);
        MessageBoxA(nullptr, text.c_str(), "Duplicate names found:", MB_OK);
    }
}

} // namespace Lumo
