// The quest table: opening locations, going back, keeping only the current
// quest, and the record of the stack the save file carries.
#include "BookTestSupport.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// These tests follow OpenQuest and SwitchBackQuest through the mQuests table, with mQuest and
// mQuestIndex naming the current entry. OpenQuest answers 0 when the location is current, -1 when
// a new one finds no free entry and -2 when its quest does not load. The doubles log their calls
// in mCalls, so a test clears that log before the step it wants to judge.
class QuestTableTest : public BookTest {
protected:
    // The book has started the title page's scene in entry 0.
    QuestDouble* StartFirst()
    {
        // StartBook has to come first, since it makes the quest in entry 0. The lines after it
        // only show that quest and name its folder.
        StartBook();
        QuestDouble* first = mApp->Quest(0);
        first->SetVisible(true);
        first->mFolder = "scene0";
        return first;
    }
    bool InManager(QuestBase* quest)
    {
        // Both links are compared, because a quest could keep one of them after being taken out of
        // the manager.
        return quest->mManager == mApp->mWidgetManager && quest->mParent == mApp->mWidgetManager;
    }
};

TEST_F(QuestTableTest, NewLocationLoadsIntoTheNextEntryOverThePreviousQuest)
{
    QuestDouble* first = StartFirst();
    first->AddNote("lamp_lit");
    // The hints, the angle and the inventory count get values unlike those expected after the
    // opening, so each check below can only pass if OpenQuest did its part.
    mApp->mMainPanel->mHints = 4;
    mApp->mMainPanel->mSkipAngle = 10.0;
    mApp->mInventoryCount = 3;
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    ASSERT_NE(cellar, nullptr);
    EXPECT_EQ(mApp->mQuest, cellar);
    EXPECT_EQ(mApp->mQuestIndex, 1);
    EXPECT_EQ(cellar->mQuestIndex, 1);
    // The comparison covers the whole log in order: one Reset, then one load, and nothing else on
    // a new quest.
    EXPECT_EQ(cellar->mCalls, (std::vector<std::string>{"Reset", "LoadQuest cellar"}));
    EXPECT_EQ(cellar->mPrevQuest, first);
    // The note was added to the first quest only, so finding it here shows that notes travel with
    // the player to the new location.
    EXPECT_EQ(cellar->mNoteCount, 1);
    EXPECT_EQ(cellar->mNotes[0], "lamp_lit");
    EXPECT_TRUE(cellar->mVisible);
    EXPECT_FALSE(first->mVisible);
    EXPECT_EQ(first->mCalls.back(), "PauseAllSounds");
    EXPECT_TRUE(InManager(cellar));
    EXPECT_EQ(cellar->GetRect(), Rect(0, 0, 800, 600));
    EXPECT_EQ(mApp->mMainPanel->mHintsShown, 4);
    EXPECT_EQ(mApp->mMainPanel->mSkipAngle, -91.0);
    EXPECT_EQ(mApp->mInventoryCount, 0);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_WAIT);
    EXPECT_EQ(mApp->mWidgetManager->mFocusWidget, Pg());
    // Directly beneath the quest it came from.
    const WidgetList& order = mApp->mWidgetManager->mChildren;
    auto at = std::find(order.begin(), order.end(), cellar);
    // The search must have succeeded before std::next is used, as stepping on from end() is
    // undefined. The cellar sits just before the first quest in the child list.
    ASSERT_NE(at, order.end());
    EXPECT_EQ(*std::next(at), first);
}

TEST_F(QuestTableTest, ALocationLeftByGoingBackIsTheSameQuestWhenOpenedAgain)
{
    QuestDouble* first = StartFirst();
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    // Marks of a mouse still over and pressing something. They must be back at -1 when the cellar
    // is opened again, or it would start with a stale press.
    cellar->mHoverObject = 5;
    cellar->mPressedObject = 6;
    cellar->AddNote("found_key");
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    EXPECT_EQ(mApp->mQuest, first);
    EXPECT_EQ(mApp->mQuestIndex, 0);
    EXPECT_EQ(mApp->Quest(1), cellar);
    EXPECT_FALSE(cellar->mVisible);
    // Notes travel backwards too. The first quest had none of its own, so the cellar's note lands
    // at index 0.
    EXPECT_EQ(first->mNotes[0], "found_key");

    // The number of quests made so far is kept to prove that opening the cellar again makes no new
    // one. Clearing the log likewise lets the check below rule out a second Reset or LoadQuest.
    int made = (int)Book()->mMadeQuests.size();
    cellar->mCalls.clear();
    first->AddNote("door_open");
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    EXPECT_EQ((int)Book()->mMadeQuests.size(), made);
    EXPECT_EQ(mApp->mQuest, cellar);
    EXPECT_EQ(cellar->mCalls, std::vector<std::string>{"ResumeAllSounds"});
    EXPECT_EQ(cellar->mHoverObject, -1);
    EXPECT_EQ(cellar->mPressedObject, -1);
    // The cellar's own "found_key" is not doubled: the first quest took it over, added
    // "door_open", and handed back those two in that order.
    EXPECT_EQ(cellar->mNoteCount, 2);
    EXPECT_EQ(cellar->mNotes[1], "door_open");
    EXPECT_TRUE(cellar->mVisible);
    // Names match exactly.
    ASSERT_EQ(mApp->OpenQuest("Cellar"), 0);
    // Entry 0 is the first quest and entry 1 the cellar, so a name differing only in case counts
    // as new and takes entry 2.
    EXPECT_EQ(mApp->mQuestIndex, 2);
}

// Memory as the player moves on: a quest left by going back waits parked
// (its pictures given back) until it is opened again; the quests on the way
// back from the current one, and the current one, keep theirs.
TEST_F(QuestTableTest, OnlyTheQuestsOffTheWayBackGiveTheirPicturesBack)
{
    QuestDouble* first = StartFirst();
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    ASSERT_EQ(mApp->OpenQuest("attic"), 0);
    QuestDouble* attic = mApp->Quest(2);
    // Captured by reference, so each call reads the marks as they are then, in the order first,
    // cellar, attic.
    auto parked = [&]() {
        return std::vector<bool>{first->mParked, cellar->mParked, attic->mParked};
    };
    // Each update ends with the pass: the attic's way back is the cellar, then the first.
    mApp->UpdateFrames();
    EXPECT_EQ(parked(), (std::vector<bool>{false, false, false}));

    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    EXPECT_FALSE(attic->mParked); // not while its own update may still run
    // The pass is called directly from here on, so that the marks can be checked just before and
    // just after it without a whole update.
    mApp->ParkQuestsOffTheWayBack();
    EXPECT_EQ(parked(), (std::vector<bool>{false, false, true}));

    // Opened again, it has its pictures before it shows.
    ASSERT_EQ(mApp->OpenQuest("attic"), 0);
    EXPECT_EQ(mApp->mQuest, attic);
    EXPECT_FALSE(attic->mParked);
    mApp->ParkQuestsOffTheWayBack();
    EXPECT_EQ(parked(), (std::vector<bool>{false, false, false}));

    // Back to the first: both locations wait parked, the first keeps its own.
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    EXPECT_EQ(mApp->mQuest, first);
    mApp->ParkQuestsOffTheWayBack();
    // Two steps back leave the first quest current with nothing behind it, so neither location is
    // on the way back any more.
    EXPECT_EQ(parked(), (std::vector<bool>{false, true, true}));
    // A quest shown by other means is not parked under the player's eyes.
    attic->SetVisible(true);
    mApp->ParkQuestsOffTheWayBack();
    // Only the attic's mark changes: being visible is enough to keep its pictures, even though it
    // is neither current nor on the way back.
    EXPECT_EQ(parked(), (std::vector<bool>{false, true, false}));
    attic->SetVisible(false);
    // The cellar opened from the first: the first is its way back.
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    mApp->ParkQuestsOffTheWayBack();
    // Which quests keep their pictures depends on the path taken, not on the entry number. The
    // attic is hidden again and off this path, so it parks.
    EXPECT_EQ(parked(), (std::vector<bool>{false, false, true}));
}

TEST_F(QuestTableTest, AFullTableRefusesOnlyNewLocations)
{
    StartFirst();
    // Entry 0 is taken, so room1 to room255 fill entries 1 to 255 of the 256, and room i lies in
    // entry i.
    for (int i = 1; i < kQuestCapacity; i++)
        ASSERT_EQ(mApp->OpenQuest("room" + std::to_string(i)), 0) << i;
    QuestBase* current = mApp->mQuest;
    mApp->mMainPanel->mSkipAngle = 10.0;
    mApp->mInventoryCount = 2;
    EXPECT_EQ(mApp->OpenQuest("one_more"), -1);
    // The angle is reset even on a refusal, while the inventory count checked below keeps its 2; a
    // successful opening of a new location would have set it to 0.
    EXPECT_EQ(mApp->mMainPanel->mSkipAngle, -91.0);
    EXPECT_EQ(mApp->mQuest, current);
    EXPECT_EQ(mApp->mQuestIndex, 255);
    EXPECT_TRUE(current->mVisible);
    EXPECT_EQ(mApp->mInventoryCount, 2);
    // A location already in the table needs no free entry, so it opens even now, in the entry it
    // was first loaded into.
    EXPECT_EQ(mApp->OpenQuest("room17"), 0);
    EXPECT_EQ(mApp->mQuestIndex, 17);
}

TEST_F(QuestTableTest, AQuestThatDoesNotLoadStaysHiddenOutsideTheManager)
{
    QuestDouble* first = StartFirst();
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    mApp->SwitchBackQuest("NO_MUSIC");
    // The next quest made refuses to load.
    Book()->mNextLoadResult = false;
    // Opening the cellar paused the first quest's sounds once. The log is cleared so that the
    // count at the end covers the failed opening alone.
    first->mCalls.clear();
    EXPECT_EQ(mApp->OpenQuest("attic"), -2);
    // Although the player went back to entry 0, the cellar still holds entry 1, so the new quest
    // goes into entry 2.
    QuestDouble* attic = mApp->Quest(2);
    ASSERT_NE(attic, nullptr);
    // After -2 the table has already moved on: the quest that failed is the current one, and
    // neither it nor the quest before it is visible. Code that handles -2 cannot assume the old
    // quest is still in place.
    EXPECT_EQ(mApp->mQuest, attic);
    EXPECT_EQ(mApp->mQuestIndex, 2);
    EXPECT_FALSE(attic->mVisible);
    EXPECT_EQ(attic->mManager, nullptr);
    EXPECT_FALSE(first->mVisible);
    EXPECT_EQ(first->CountCalls("PauseAllSounds"), 0);
}

TEST_F(QuestTableTest, GoingBackFromTheFirstEntryOnlyEmptiesTheInventoryCount)
{
    QuestDouble* first = StartFirst();
    mApp->mInventoryCount = 4;
    mApp->mNotesCopy = {"kept"};
    // False means there was no earlier quest to return to. The checks below show that the step
    // stops before sounds, music or the notes copy are touched.
    EXPECT_FALSE(mApp->SwitchBackQuest(""));
    EXPECT_EQ(mApp->mInventoryCount, 0);
    EXPECT_TRUE(first->mCalls.empty());
    EXPECT_TRUE(first->mVisible);
    EXPECT_EQ(mApp->mNotesCopy, std::vector<std::string>{"kept"});
    EXPECT_TRUE(Book()->mMusic->mCalls.empty());
}

TEST_F(QuestTableTest, GoingBackFadesToTheSongOfTheQuestReturnedToUnlessNoMusic)
{
    QuestDouble* first = StartFirst();
    first->mSongId = 7;
    first->mKeepOnReset = 42;
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    // The scroll position is handed to the quest returned to, so the first quest must end up with
    // the cellar's.
    cellar->mScroll = Point(120, 30);
    Book()->mMusic->mCalls.clear();
    first->mCalls.clear();
    ASSERT_TRUE(mApp->SwitchBackQuest("MUSIC"));
    // The order matters: everything playing fades out before the returned quest's song, 7, fades
    // in.
    EXPECT_EQ(Book()->mMusic->mCalls,
              (std::vector<std::string>{"FadeOutAll stop 0.004000", "FadeIn 7 -1 0.002000 loop"}));
    EXPECT_EQ(first->mScroll, Point(120, 30));
    EXPECT_EQ(first->mCalls, (std::vector<std::string>{"ResumeAllSounds", "ResetPending"}));
    EXPECT_EQ(first->mKeepOnReset, 42);
    EXPECT_EQ(cellar->mCalls.back(), "PauseAllSounds");

    // The same trip again, now with NO_MUSIC; the log is cleared after the opening so that only
    // the way back is judged.
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    Book()->mMusic->mCalls.clear();
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    EXPECT_TRUE(Book()->mMusic->mCalls.empty());
}

TEST_F(QuestTableTest, NoSaveNoteKeepsTheNotesCopyAndAddsOneLinePerSwitch)
{
    QuestDouble* first = StartFirst();
    first->AddNote("a");
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    EXPECT_EQ(mApp->mNotesCopy, std::vector<std::string>{"a"});
    mApp->Quest(1)->AddNote("__NO_SAVE");
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    // So far this equals a plain copy of the notes. The next switch tells the two apart: a copy
    // would still hold two lines, but a third is added.
    EXPECT_EQ(mApp->mNotesCopy, (std::vector<std::string>{"a", "__NO_SAVE"}));
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    EXPECT_EQ(mApp->mNotesCopy, (std::vector<std::string>{"a", "__NO_SAVE", "__NO_SAVE"}));
    // Only the exact note counts.
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    // The count decides which notes exist, so setting it to 0 empties the table, and the
    // lower-case note becomes the only one. The copy is then replaced as usual instead of growing.
    first->mNoteCount = 0;
    first->AddNote("__no_save");
    ASSERT_EQ(mApp->OpenQuest("attic"), 0);
    EXPECT_EQ(mApp->mNotesCopy, std::vector<std::string>{"__no_save"});

    // The copy stops growing at a note table's size.
    mApp->mQuest->AddNote("__NO_SAVE");
    // The copy holds one line here and each round adds at most one, so 1100 rounds reach the limit
    // only while the capacity is no more than 1101. A larger table needs more rounds.
    for (int i = 0; i < 1100; i++)
        mApp->RecordQuestStack();
    EXPECT_EQ(mApp->mNotesCopy.size(), (size_t)kQuestNoteCapacity);
}

TEST_F(QuestTableTest, TheStackRecordCopiesEachEntrysScriptAndHintMatrix)
{
    QuestDouble* first = StartFirst();
    HintMatrixRow row;
    row.mName = "find_lamp";
    row.mDone = {true, false, true};
    // The three lists run in step, one item for each cell. The empty middle cell checks that the
    // copy keeps gaps in place.
    row.mCells = {{3, 4}, {}, {9}};
    row.mSeparated = {false, false, true};
    first->mScriptPath = "scene0\\game.scr";
    first->mHintMatrix = {row};
    // Entry 5 lies past the current quest and is filled beforehand, to see what recording does to
    // entries that are not in use.
    mApp->mSlotScriptPaths[5] = "left over";
    HintMatrixRow stale;
    stale.mName = "stale";
    mApp->mSlotHintMatrices[5] = {stale};
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    EXPECT_EQ(mApp->mSlotScriptPaths[0], "scene0\\game.scr");
    EXPECT_EQ(mApp->mSlotScriptPaths[1], "");
    EXPECT_EQ(mApp->mSlotScriptPaths[5], "");
    ASSERT_EQ(mApp->mSlotHintMatrices[0].size(), 1u);
    const HintMatrixRow& copy = mApp->mSlotHintMatrices[0].front();
    EXPECT_EQ(copy.mName, row.mName);
    EXPECT_EQ(copy.mDone, row.mDone);
    EXPECT_EQ(copy.mCells, row.mCells);
    EXPECT_EQ(copy.mSeparated, row.mSeparated);
    EXPECT_TRUE(mApp->mSlotHintMatrices[1].empty());
    // Beyond the current entry only the script paths are cleared.
    ASSERT_EQ(mApp->mSlotHintMatrices[5].size(), 1u);
    // So a filled hint matrix does not by itself mean that its entry is in use; for entry 5 only
    // the empty script path tells.
    EXPECT_EQ(mApp->mSlotHintMatrices[5].front().mName, "stale");
}

TEST_F(QuestTableTest, SwappingKeepsOnlyTheCurrentQuestAsTheFirstEntry)
{
    QuestDouble* first = StartFirst();
    first->mSongId = 4;
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    cellar->mSongId = 5;
    ASSERT_EQ(mApp->OpenQuest("attic"), 0);
    QuestDouble* attic = mApp->Quest(2);
    // The attic shares song 5 with the cellar, while the first quest has 4. Dropping the cellar
    // must therefore not unload the music that the attic still needs.
    attic->mSongId = 5;
    mApp->mInventoryCount = 3;
    Book()->mMusic->mCalls.clear();
    first->mCalls.clear();
    cellar->mCalls.clear();
    mApp->SwapQuestSlot();
    EXPECT_EQ(mApp->mQuests[0], attic);
    EXPECT_EQ(mApp->mQuest, attic);
    EXPECT_EQ(attic->mQuestIndex, 0);
    // The quests behind it are going away, so the link back has to be cleared or it would point at
    // deleted objects.
    EXPECT_EQ(attic->mPrevQuest, nullptr);
    EXPECT_EQ(mApp->mQuestIndex, 0);
    EXPECT_EQ(mApp->mInventoryCount, 0);
    for (int i = 1; i < kQuestCapacity; i++)
        EXPECT_EQ(mApp->mQuests[i], nullptr) << i;
    // The old first quest had another song: it is unloaded; the cellar's is the one kept.
    EXPECT_EQ(Book()->mMusic->mCalls, std::vector<std::string>{"UnloadMusic 4"});
    EXPECT_EQ(first->mSongId, -1);
    EXPECT_EQ(cellar->mSongId, 5);
    EXPECT_EQ(first->mCalls, (std::vector<std::string>{"StopAllSounds", "Unload"}));
    EXPECT_EQ(cellar->mCalls, (std::vector<std::string>{"StopAllSounds", "Unload"}));
    EXPECT_EQ(first->mManager, nullptr);
    EXPECT_EQ(cellar->mManager, nullptr);
    EXPECT_TRUE(InManager(attic));
    EXPECT_EQ(mApp->mWidgetManager->mFocusWidget, Pg());
    // Deleted after the update; the next location loads into entry 1 again.
    Book()->mMadeQuests.clear();
    // The dropped quests live until this update, which is why the checks above could still read
    // them. From here on first and cellar must not be used.
    Updates(1);
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    EXPECT_EQ(mApp->mQuestIndex, 1);
    EXPECT_EQ(Book()->mMadeQuests.size(), 1u);
}

} // namespace
