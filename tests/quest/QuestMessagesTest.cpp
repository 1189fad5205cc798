// Messages, notes, saves and timers: removal keeping the order, the capacity
// rules, copying notes between quests and the duplicate-name report.
#include "support/QuestFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using QuestMessagesTest = QuestFixture;

// Fills the fixed-size tables for messages, notes, saves and timers, then compares what remains
// after removal, overflow or copying. Entries copies just the first count slots of a table, so
// leftovers beyond the count do not affect a comparison. Warnings arrive as captured message
// boxes, and an empty box list is part of what the tests check.
std::vector<std::string> Entries(const std::string* table, int count)
{
    return std::vector<std::string>(table, table + count);
}

TEST_F(QuestMessagesTest, RemovalTakesEveryCopyAndKeepsTheOthersInOrder)
{
    // The adjacent pair of "a" matters: a removal that moves the rest forward and then steps on
    // would skip the second one. Copies at both ends cover the table's edges.
    const std::vector<std::string> start = {"a", "b", "a", "a", "c", "b", "a"};
    const std::vector<std::string> left = {"b", "c", "b"};
    for (const std::string& s : start) {
        mQuest->AddMessage(s);
        mQuest->AddNote(s);
        // Saves belong to the application, so they are written straight into its table.
        mApp->mSaves[mApp->mSaveCount++] = s;
    }
    mQuest->RemoveMessage("a");
    mQuest->RemoveNote("a");
    mQuest->RemoveSave("a");
    EXPECT_EQ(Entries(mQuest->mMessages, mQuest->mMessageCount), left);
    EXPECT_EQ(Entries(mQuest->mNotes, mQuest->mNoteCount), left);
    EXPECT_EQ(Entries(mApp->mSaves, mApp->mSaveCount), left);
    // Removing an unknown name changes nothing and raises no warning.
    mQuest->RemoveMessage("x");
    EXPECT_EQ(Entries(mQuest->mMessages, mQuest->mMessageCount), left);
    EXPECT_TRUE(mBoxes.empty());
}

// The two tables differ at the limit. Messages fill every slot silently and warn only for the one
// that no longer fits. Notes already warn when the last slot is taken, although that note is
// stored.
TEST_F(QuestMessagesTest, FullMessageTableDropsAndFullNoteTableKeepsTheLastWithAWarning)
{
    for (int i = 0; i < kQuestMessageCapacity; i++)
        mQuest->AddMessage("m" + std::to_string(i));
    EXPECT_TRUE(mBoxes.empty());
    mQuest->AddMessage("late");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning! Max number of messages reached."});
    EXPECT_EQ(mQuest->mMessageCount, kQuestMessageCapacity);
    // The entry from the last fill is still there, so "late" did not overwrite it.
    EXPECT_EQ(mQuest->mMessages[kQuestMessageCapacity - 1], "m1023");
    EXPECT_EQ(mQuest->mPosted.back(), "late"); // the observer sees every post

    for (int i = 0; i < kQuestNoteCapacity - 1; i++)
        mQuest->AddNote("n" + std::to_string(i));
    EXPECT_TRUE(mBoxes.empty());
    mQuest->AddNote("last");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning! Max number of notes reached."});
    EXPECT_EQ(mQuest->mNotes[kQuestNoteCapacity - 1], "last");
    // Now the table really is full: the warning is the same, but this note is lost.
    mQuest->AddNote("dropped");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning! Max number of notes reached."});
    EXPECT_EQ(mQuest->mNoteCount, kQuestNoteCapacity);
    EXPECT_FALSE(mQuest->CheckCondition("dropped"));
}

// The target starts with three notes and receives two, so its count has to shrink; otherwise
// "oldest" would survive at the end.
TEST_F(QuestMessagesTest, NotesCopiedIntoAnotherQuestReplaceItsOwn)
{
    ObservedQuest* next = MakeQuest(1);
    next->AddNote("old");
    next->AddNote("older");
    next->AddNote("oldest");
    mQuest->AddNote("door_open");
    mQuest->AddNote("key_found");
    QuestBase::CopyNotesTo(mQuest, next);
    EXPECT_EQ(Entries(next->mNotes, next->mNoteCount), (std::vector<std::string>{"door_open", "key_found"}));
    // The source keeps its notes: they are copied, not moved.
    EXPECT_EQ(Entries(mQuest->mNotes, mQuest->mNoteCount), (std::vector<std::string>{"door_open", "key_found"}));
}

TEST_F(QuestMessagesTest, RemovingATimerMovesTheLaterOnesForward)
{
    const char* names[] = {"t0", "t1", "t2", "t3"};
    // Each value is tied to its name, so the check for 200.0 shows that "t2" moved with its value.
    for (int i = 0; i < 4; i++)
        mQuest->mTimers[i] = {names[i], 100.0 * i};
    mQuest->mTimerCount = 4;
    mQuest->RemoveTimer(1);
    ASSERT_EQ(mQuest->mTimerCount, 3);
    EXPECT_EQ(mQuest->mTimers[1].mName, "t2");
    EXPECT_DOUBLE_EQ(mQuest->mTimers[1].mValue, 200.0);
    EXPECT_EQ(mQuest->mTimers[2].mName, "t3");
    // The slot freed at the end is cleared rather than left with a second "t3".
    EXPECT_EQ(mQuest->mTimers[3].mName, "");
    // With three timers left, index 3 is just past the end; it and -1 are ignored.
    mQuest->RemoveTimer(3);
    mQuest->RemoveTimer(-1);
    EXPECT_EQ(mQuest->mTimerCount, 3);
}

// Names are compared across objects, counters and lists: "door" is one object and one counter. "b"
// occurs three times but is listed once, and "Zed" is unique and left out.
TEST_F(QuestMessagesTest, DuplicateNamesAreReportedOnceEachInByteOrder)
{
    mQuest->CheckDuplicateNames();
    EXPECT_TRUE(mBoxes.empty());

    for (const char* name : {"door", "b", "b", "b", "Zed"})
        mQuest->MakeObject(nullptr, name, false, false);
    mApp->mCounters[1].mName = "door";
    // Listed although just one counter gets this name here, so the built-in null entry counts as a
    // holder of it.
    mApp->mCounters[2].mName = "NULL_OBJ";
    mApp->mCounterCount = 3;
    mQuest->mLists[1].mName = "a";
    mQuest->mLists[2].mName = "a";
    mQuest->mListCount = 3;
    mQuest->CheckDuplicateNames();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Duplicate names found:");
    // Byte order puts capitals ahead of small letters, so NULL_OBJ comes before "a".
    EXPECT_EQ(mBoxes[0].text, "\nNULL_OBJ\na\nb\ndoor");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OK));
}

} // namespace
