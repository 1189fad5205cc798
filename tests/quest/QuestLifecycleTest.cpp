// Taking a quest through a scene: what Reset empties and keeps, what Unload
// releases (and that a second Unload changes nothing), the inventory layout
// and the particle systems that follow their objects.
#include "support/QuestFixture.h"

#include "particles/ParticleTestSupport.h"
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using QuestLifecycleTest = QuestFixture;

// Sets a quest's fields directly, calls one lifecycle or per-frame method and checks what changed
// and what did not. Reset and Unload split the work: Reset empties the scene's tables but leaves
// the objects, while Unload frees pictures, particle systems and delayed statements but leaves the
// object and string counts. The inventory and particle tests need no scripts and work on records 1
// and up. Values such as -1 or -7 are planted beforehand to mark fields a method must not touch.
TEST_F(QuestLifecycleTest, ResetEmptiesTheSceneTablesAndKeepsTheGamesCountersAndSaves)
{
    // Running init.scr supplies the note and the save, so the checks after Reset have real content
    // to compare: the note goes and the save stays.
    ASSERT_TRUE(LoadScripts({{"init.scr", "[note n1]\n[post m1]\n[save s1]\n"}, {"game.scr", ""}}));
    mQuest->MakeString("$title", "A");
    mQuest->MakeObject(nullptr, "k", false, false);
    mApp->mCounters[1].mName = "c1";
    mApp->mCounterCount = 2;
    Quest& q = *mQuest;
    q.mTimers[0].mName = "t";
    q.mTimerCount = 1;
    q.mReferences[0].mName = "*r";
    q.mReferenceCount = 1;
    q.mSoundCount = 2;
    mApp->mInventoryCount = 3;
    q.mPauseCountdown = 4.0;
    q.mSwitchInCountdown = 5.0;
    q.mHoverObject = 3;
    q.mHoverLabel = "label";
    q.mTextJustify = 1;
    q.mDelayed.push_back(DelayedStatement());
    q.mHintMatrix.push_back(HintMatrixRow());
    int counters = mApp->mCounterCount;
    // Without these two guards the checks after Reset could pass on tables that were empty all
    // along.
    ASSERT_GT(q.mStringCount, 1);
    ASSERT_GT(q.mNoteCount, 0);

    q.Reset();
    // A reset table is not empty: entry 0 keeps the placeholder NULL_STR, so the count goes back
    // to 1, not 0.
    EXPECT_EQ(q.mStringCount, 1);
    EXPECT_EQ(q.mStrings[0].mName, "NULL_STR");
    EXPECT_EQ(q.FindStringSilent("$title"), -1);
    EXPECT_EQ(q.mMessageCount + q.mNoteCount + q.mTimerCount + q.mSoundCount + q.mReferenceCount, 0);
    EXPECT_EQ(q.mItObject, -1);
    EXPECT_EQ(q.mItString, -1);
    EXPECT_EQ(mApp->mInventoryCount, 0);
    // Counters and saves live in the application and outlast the scene. The inventory count lives
    // there too, yet it is cleared.
    EXPECT_EQ(mApp->mCounterCount, counters);
    EXPECT_EQ(mApp->mSaveCount, 1);
    EXPECT_FALSE(q.mIdle);
    EXPECT_EQ(q.mReady, 0);
    EXPECT_EQ(q.mPauseCountdown + q.mSwitchInCountdown, 0.0);
    EXPECT_EQ(q.mHoverObject, -1);
    EXPECT_TRUE(q.mHoverLabel.empty());
    EXPECT_EQ(q.mTextJustify, -1);
    EXPECT_TRUE(q.mDelayed.empty());
    EXPECT_TRUE(q.mHintMatrix.empty());
    EXPECT_TRUE(q.mInventoryShown);
    EXPECT_EQ(q.mLockZone.mX, kLockZoneOff);
    EXPECT_EQ(q.mCursorLetter, ' ');
    // The objects stay until the next load rebuilds them.
    EXPECT_GE(q.FindObjSilent("k"), 1);
    EXPECT_TRUE(TakeErrors().empty());
}

// LayoutInventory hands slots to visible items in turn and lifts each by half its height.
// ReinventorizeSlots goes by list position, hidden or not, and uses the bare slot point.
TEST_F(QuestLifecycleTest, LayoutGivesSlotsToVisibleItemsOnlyAndReinventorizeToEveryItem)
{
    Quest& q = *mQuest;
    // Each slot has its own x and y, so a wrong slot shows up in either coordinate.
    for (int i = 0; i < kInventorySlotCount; i++)
        q.mInventorySlots[i] = Point(100 + 10 * i, 500 + i);
    QuestObject* items[3] = {&q.mObjects[1], &q.mObjects[2], &q.mObjects[3]};
    for (int i = 0; i < 3; i++) {
        // An odd height pins down the integer halving: 21 / 2 is 10, so the first item lands at y
        // = 490.
        items[i]->mHeight = 21;
        items[i]->mSlotX = -1.0;
        q.mInventoryList[i] = items[i];
    }
    q.mInventoryCount = 3;
    items[1]->mVisible = false;

    q.LayoutInventory();
    EXPECT_EQ(items[0]->mSlotX, 100.0);
    EXPECT_EQ(items[0]->mSlotY, 500.0 - 10);
    // The hidden item keeps its mark and uses up no slot, so the third item gets the second slot
    // at x = 110.
    EXPECT_EQ(items[1]->mSlotX, -1.0);
    EXPECT_EQ(items[2]->mSlotX, 110.0);
    EXPECT_EQ(items[2]->mSlotY, 501.0 - 10);

    q.ReinventorizeSlots();
    for (int i = 0; i < 3; i++) {
        // Now the hidden item has the second slot, and the third item moves on to x = 120, y = 502
        // with no lift.
        EXPECT_EQ(items[i]->mSlotX, 100.0 + 10 * i);
        EXPECT_EQ(items[i]->mSlotY, 500.0 + i);
    }
}

// Only 32 slot positions exist: the items past them keep their places.
TEST_F(QuestLifecycleTest, ItemsPastTheLastSlotKeepTheirPlaces)
{
    Quest& q = *mQuest;
    // Three more than there are slots, so running past the slot table would show in the last three
    // records.
    const int items = kInventorySlotCount + 3;
    for (int i = 0; i < items; i++) {
        q.mObjects[i + 1].mSlotX = -7.0;
        q.mInventoryList[i] = &q.mObjects[i + 1];
    }
    q.mInventoryCount = items;
    q.LayoutInventory();
    q.ReinventorizeSlots();
    // List entry i is record i + 1, so this record is the last item that still gets a slot.
    EXPECT_NE(q.mObjects[kInventorySlotCount].mSlotX, -7.0);
    for (int i = kInventorySlotCount; i < items; i++)
        EXPECT_EQ(q.mObjects[i + 1].mSlotX, -7.0) << i;
}

TEST_F(QuestLifecycleTest, ParticlesFollowTheirObjectAndStopEmittingWhenTheirTimeRunsOut)
{
    ParticleTest::CountingAPI api;
    QuestObject& o = mQuest->mObjects[1];
    o.mParticles = new ParticleSystem();
    // The emitter is given the address of the system's position, so moving the system moves its
    // emitter too.
    o.mParticles->mEmitters.push_back(new ParticleEmitter(&api, &o.mParticles->mPosition));
    o.mParticles->SetEmitting(true);
    o.mHasParticles = true;
    o.mEffX = 100.0;
    o.mEffY = 50.0;
    o.mPsOffsetX = 5.0;
    o.mPsOffsetY = -5.0;
    // Two ticks use this up: 1.5 goes to 0.5, where emission continues, and then below zero, where
    // it stops.
    o.mPsTimeLeft = 1.5;

    mQuest->UpdateObjectParticles(1, 1.0f);
    EXPECT_FLOAT_EQ(o.mParticles->mPosition.x, 105.0f);
    EXPECT_FLOAT_EQ(o.mParticles->mPosition.y, 45.0f);
    EXPECT_TRUE(o.mParticles->IsEmitting());
    EXPECT_DOUBLE_EQ(o.mPsTimeLeft, 0.5);
    mQuest->UpdateObjectParticles(1, 1.0f);
    EXPECT_FALSE(o.mParticles->IsEmitting());
    // Not the -0.5 that subtraction would give: -1 marks that no time limit is running.
    EXPECT_EQ(o.mPsTimeLeft, -1.0);
    // Released here because the emitter was given a pointer to the local api, which goes away when
    // the test ends.
    mQuest->ReleaseObjectParticles();
}

TEST_F(QuestLifecycleTest, UnloadReleasesPicturesParticlesAndDelayedStatementsAndTwiceIsOnce)
{
    // The pictures must be in place before the objects are made, so that there are bitmaps for
    // Unload to release.
    CopyGreenhousePictures();
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    Quest& q = *mQuest;
    q.MakeObject("bg", "bg", false, false);
    q.MakeObject("key", "key", false, false);
    q.MakeString("$line", "hello");
    ASSERT_GT(q.mBitmapCount, 0);
    int key = q.FindObjSilent("key");
    ASSERT_GT(key, 0);
    q.mObjects[key].mParticles = new ParticleSystem();
    q.mObjects[key].mHasParticles = true;
    q.mObjects[key].mPathTimes = {1.0, 2.0};
    q.mDelayed.push_back(DelayedStatement());
    int objects = q.mObjectCount;
    int strings = q.mStringCount;

    // The second pass meets pointers that are already null and lists that are already empty, and
    // must leave exactly the same state.
    for (int pass = 0; pass < 2; pass++) {
        q.Unload();
        EXPECT_EQ(q.mBitmapCount, 0) << pass;
        EXPECT_EQ(q.mObjects[key].mParticles, nullptr) << pass;
        EXPECT_FALSE(q.mObjects[key].mHasParticles) << pass;
        EXPECT_EQ(q.mObjects[key].mImage, nullptr) << pass;
        EXPECT_TRUE(q.mObjects[key].mPathTimes.empty()) << pass;
        EXPECT_TRUE(q.mDelayed.empty()) << pass;
        // The records, strings and notes stay for the next reset.
        EXPECT_EQ(q.mObjectCount, objects) << pass;
        EXPECT_EQ(q.mStringCount, strings) << pass;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
