// The quest as a container: a new quest, object creation and its capacity, the
// bitmap table, the record operations and the command-counter log.
#include "support/QuestFixture.h"

#include "graphics/MemoryImage.h"
#include "quest/particles/ParticleSystem.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace Lumo;
using namespace QuestTest;

namespace {

using QuestTablesTest = QuestFixture;

// Checks the quest's tables and object records by calling Quest and QuestObject directly and
// reading their fields back. The fixture tests start from a new quest, where slot 0 already holds
// the null object, so the first object made lands in slot 1 and mItObject names the one made last.
// Reported errors gather until TakeErrors hands them over and empties the list, so a test that
// provokes one takes it before provoking the next. The QuestObjectTest cases need no quest: they
// fill in bare records and call one operation on them.
TEST_F(QuestTablesTest, NewQuestHoldsTheNullObjectAndStringAndNothingElse)
{
    Quest& q = *mQuest;
    EXPECT_EQ(q.mObjectCount, 1);
    EXPECT_EQ(q.mObjects[0].mName, "NULL_OBJ");
    EXPECT_EQ(q.mObjZBuf[0], &q.mObjects[0]);
    EXPECT_EQ(q.mStringCount, 1);
    EXPECT_EQ(q.mStrings[0].mName, "NULL_STR");
    EXPECT_EQ(q.mStrings[0].mText, "NULL_STR");
    EXPECT_EQ(q.mListCount, 1);
    // The counts are added up to keep the check short; a sum of 0 means that each is 0, as a count
    // doesn't go below zero.
    EXPECT_EQ(q.mBitmapCount + q.mSoundCount + q.mTimerCount + q.mReferenceCount, 0);
    EXPECT_EQ(q.mMessageCount + q.mNoteCount + q.mInventoryCount, 0);
    // A new quest has slot 0 here, the null object. A refused creation leaves -1 instead, so the
    // two states differ.
    EXPECT_EQ(q.mItObject, 0);
    EXPECT_EQ(q.mItString, 0);
    EXPECT_TRUE(q.mIdle);
    EXPECT_EQ(q.mQuery, "?");
    EXPECT_EQ(q.mReady, -1);
    EXPECT_EQ(q.mHeldObject, -1);
    EXPECT_EQ(q.mHintAvailability, -1);
    EXPECT_EQ(q.mSongId, -1);
    EXPECT_DOUBLE_EQ(q.mHintTime, 1000.0);
    EXPECT_DOUBLE_EQ(q.mHintStopDelay, 1000.0);
    EXPECT_NE(q.mEvaluator, nullptr);
    EXPECT_EQ(q.mMgLogic, nullptr);
    // ASSERT ends the test at the first counter that isn't 0, so an unset array gives one failure
    // and not one per command.
    for (int count : q.mCommandCounts)
        ASSERT_EQ(count, 0);
    // The names map to slot 0, which every lookup counts as no name.
    EXPECT_EQ(q.FindObjSilent("NULL_OBJ"), -1);
    EXPECT_EQ(q.FindStringSilent("NULL_STR"), -1);
    EXPECT_TRUE(mBoxes.empty());
}

// A reused slot: creation gives the listed values and leaves the others.
TEST_F(QuestTablesTest, MakeObjectGivesItsCreationValuesAndLeavesTheRest)
{
    // Slot 1 is the next to be handed out. It is filled before creation to stand for a record with
    // a past, and the values differ from the creation values, so a field that was reset can be
    // told from one that was left alone.
    QuestObject& r = mQuest->mObjects[1];
    r.mEffX = 7.5;
    r.mSlotX = 3.0;
    r.mFrame = 4.0;
    r.mInheritParent = true;
    r.mScaleTargetX = 2.0;
    r.mSwingAmplitude = 9.0;
    r.mOpacity = 0.25;
    r.mScaleX = 3.0;
    r.mParent = 5;
    r.mMemberCount = 3;
    r.mHighlightLetter = 'z';
    r.mPathSegments.resize(2);
    r.mPsTimeLeft = 12.0;
    r.mX = 40.0;
    r.mIndex = 77;
    r.mGroupTag = 2;
    r.mSpecialKind = 3;
    r.mReady = 1;
    r.mClickThrough = true;

    // The null picture name makes an object without a picture, which is why mWidth is 0 and mImage
    // is null below.
    mQuest->MakeObject(nullptr, "door", false, false);

    EXPECT_EQ(mQuest->mObjectCount, 2);
    EXPECT_EQ(mQuest->mItObject, 1);
    EXPECT_EQ(mQuest->mObjZBuf[1], &r);
    EXPECT_EQ(mQuest->FindObjSilent("door"), 1);
    // Integers, flags and a letter are widened to double so that one loop can compare them with
    // the real-valued fields; the name tells which field failed.
    struct Field {
        const char* name;
        double actual;
        double expected;
    };
    // Up to the remark in the middle the expected values are those creation must write. After it
    // they repeat what was stored above, so a creation that cleared the whole record would fail on
    // mEffX, where 7.5 has to survive.
    const Field fields[] = {
        {"mIndex", double(r.mIndex), 1},     {"mX", r.mX, 0},
        {"mGroupTag", double(r.mGroupTag), 0}, {"mSpecialKind", double(r.mSpecialKind), 0},
        {"mReady", double(r.mReady), 0},     {"mOpacity", r.mOpacity, 1.0},
        {"mScaleX", r.mScaleX, 1.0},         {"mStretchX", r.mStretchX, 1.0},
        {"mParent", double(r.mParent), -1},  {"mMemberCount", double(r.mMemberCount), 0},
        {"mUseValue", double(r.mUseValue), -1}, {"mRotTarget", r.mRotTarget, -1},
        {"mPsPlayTime", r.mPsPlayTime, -1},  {"mPsTimeLeft", r.mPsTimeLeft, -1},
        {"mAlphaThreshold", r.mAlphaThreshold, 20.0}, {"mHighlightLetter", double(r.mHighlightLetter), 'l'},
        {"mClickThrough", double(r.mClickThrough), 0}, {"mVisible", double(r.mVisible), 1},
        {"mFastStretch", double(r.mFastStretch), 1}, {"mWidth", double(r.mWidth), 0},
        {"path segments", double(r.mPathSegments.size()), 0},
        // Left as they were.
        {"mEffX", r.mEffX, 7.5},             {"mSlotX", r.mSlotX, 3.0},
        {"mFrame", r.mFrame, 4.0},           {"mInheritParent", double(r.mInheritParent), 1},
        {"mScaleTargetX", r.mScaleTargetX, 2.0}, {"mSwingAmplitude", r.mSwingAmplitude, 9.0},
    };
    for (const Field& f : fields)
        EXPECT_DOUBLE_EQ(f.actual, f.expected) << f.name;
    EXPECT_EQ(r.mDisplayName, "door");
    EXPECT_EQ(r.mImage, nullptr);
    EXPECT_TRUE(mBoxes.empty());
}

// The same name takes a new slot each time: the doors go to slots 1 and 2 and the lookup then
// gives 2. Slot 1 keeps its record and its name, but the name no longer leads there.
TEST_F(QuestTablesTest, NameMadeAgainLeadsToTheNewSlotAndTheOldRecordKeepsIt)
{
    mQuest->MakeObject(nullptr, "door", false, false);
    mQuest->MakeObject(nullptr, "door", false, false);
    EXPECT_EQ(mQuest->FindObjSilent("door"), 2);
    EXPECT_EQ(mQuest->mObjects[1].mName, "door");
    EXPECT_EQ(mQuest->mItObject, 2);
}

// A leading '*' or '$' is reported but doesn't stop the creation: the null object and these two
// give a count of 3. The two messages are spaced differently and are compared exactly.
TEST_F(QuestTablesTest, NamesBeginningWithStarOrDollarAreReportedAndMadeAllTheSame)
{
    mQuest->MakeObject(nullptr, "*door", false, false);
    mQuest->MakeObject(nullptr, "$door", false, false);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Object name must not start with '*'.Found: *door.",
                                                     "Object name must not start with '$'. Found: $door."}));
    EXPECT_EQ(mQuest->mObjectCount, 3);
    EXPECT_EQ(mQuest->mObjects[2].mName, "$door");
}

// The last slot is the placeholder that failed lookups hand out: the table
// fills to the slot before it, warns there and refuses later creations.
TEST_F(QuestTablesTest, ObjectTableStopsBeforeThePlaceholderSlot)
{
    // Starts at 1 because the null object has slot 0. The last round makes the object for slot
    // kPlaceholderSlot - 1, and that creation alone raises the warning, so just one message is
    // waiting.
    for (int i = 1; i < kPlaceholderSlot; i++)
        mQuest->MakeObject(nullptr, "o" + std::to_string(i), false, false);
    EXPECT_EQ(mQuest->mObjectCount, kPlaceholderSlot);
    EXPECT_EQ(mQuest->mItObject, kPlaceholderSlot - 1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: Max number of objects reached!"});

    // A refused creation names the capacity and the object.
    mQuest->MakeObject(nullptr, "late", false, false);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{
                                "Warning: Max number of objects reached! A scene holds 1023 objects: 'late' is not made"});
    EXPECT_EQ(mQuest->mObjectCount, kPlaceholderSlot);
    // A refusal sets the last-made index to -1 and doesn't leave it on the object made before, so
    // later code can't take that one for the new object.
    EXPECT_EQ(mQuest->mItObject, -1);
    EXPECT_EQ(mQuest->FindObjSilent("late"), -1);
    // The refused name was not written into the placeholder, which stays nameless and keeps its
    // own mObjZBuf entry.
    EXPECT_EQ(mQuest->mObjects[kPlaceholderSlot].mName, "");
    EXPECT_EQ(mQuest->mObjZBuf[kPlaceholderSlot], &mQuest->mObjects[kPlaceholderSlot]);
}

TEST_F(QuestTablesTest, SharedPicturesAreLoadedOnceAndStrictOnesEveryTime)
{
    CopyGreenhousePictures();
    // GetBitmap shares by name: the second call gives back the first entry although its flag
    // differs, and the count stays at 1.
    QuestBitmap* first = mQuest->GetBitmap("quests/test/find01", false);
    QuestBitmap* again = mQuest->GetBitmap("quests/test/find01", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(mQuest->mBitmapCount, 1);
    // The strict call adds an entry with an image of its own each time, even for a name the table
    // holds already: 1 shared entry and 2 strict ones make 3.
    QuestBitmap* own1 = mQuest->GetBitmapStrict("quests/test/find01", false);
    QuestBitmap* own2 = mQuest->GetBitmapStrict("quests/test/find01", true);
    EXPECT_EQ(mQuest->mBitmapCount, 3);
    ASSERT_NE(own1->mImage, nullptr);
    EXPECT_NE(own1->mImage, own2->mImage);
    EXPECT_NE(own1->mImage, first->mImage);
    EXPECT_EQ(own2->mName, "quests/test/find01");
    EXPECT_FALSE(own2->mFlag);

    // The entry holds a general image pointer, so the cast is needed to reach the palette and the
    // texture flags. Both results are checked for null before they are used.
    auto* plain = dynamic_cast<MemoryImage*>(own1->mImage);
    auto* full = dynamic_cast<MemoryImage*>(own2->mImage);
    ASSERT_TRUE(plain && full);
    EXPECT_TRUE(plain->IsPalettized());
    // Bit 8 of the texture flags follows the second argument: clear for the load with false, set
    // for the load with true. The entry's own mFlag stays false in the second case too.
    EXPECT_EQ(plain->mTextureFlags & 8, 0);
    EXPECT_EQ(full->mTextureFlags & 8, 8);
    EXPECT_TRUE(mBoxes.empty());
}

// The greenhouse of the sample book, made as its start-up script lays it out.
TEST_F(QuestTablesTest, GreenhousePicturesGiveTheirObjectsTheirSizes)
{
    CopyGreenhousePictures();
    struct Expect {
        const char* name;
        int width, height;
    };
    const Expect pictures[] = {{"bg", 800, 600},   {"find01", 72, 28}, {"find02", 84, 22},
                               {"find03", 30, 30}, {"key", 64, 32},    {"chest", 140, 110},
                               {"chest_open", 140, 110}, {"glow", 120, 120}};
    for (const Expect& p : pictures) {
        // The picture name is given without its folder; creation puts the quest's folder in front,
        // as the bitmap name checked below shows.
        mQuest->MakeObject(p.name, p.name, false, false);
        const QuestObject& o = mQuest->mObjects[mQuest->mItObject];
        // Must be an ASSERT, since the checks after it go on to read the object's bitmap.
        ASSERT_NE(o.mImage, nullptr) << p.name;
        EXPECT_EQ(o.mWidth, p.width) << p.name;
        EXPECT_EQ(o.mHeight, p.height) << p.name;
        EXPECT_DOUBLE_EQ(o.mDrawWidth, p.width) << p.name;
        EXPECT_EQ(o.mBitmap->mName, std::string(kFolder) + p.name);
    }
    // Eight different names, so nothing is shared and each picture has its own entry.
    EXPECT_EQ(mQuest->mBitmapCount, 8);
    EXPECT_TRUE(mBoxes.empty());
}

// A picture that can't be found doesn't leave the object empty: it gets the 64 by 64 picture
// "images/404". The second object asking for the same name shares the first one's bitmap entry, so
// the message comes once.
TEST_F(QuestTablesTest, MissingPictureGivesTheMissingPictureAfterOneBox)
{
    mQuest->MakeObject("nothere", "a", false, false);
    mQuest->MakeObject("nothere", "b", false, false);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Image quests/test/nothere not found."});
    const QuestObject& a = mQuest->mObjects[1];
    const QuestObject& b = mQuest->mObjects[2];
    ASSERT_NE(a.mImage, nullptr);
    EXPECT_EQ(a.mImage->mPath, "images/404");
    EXPECT_EQ(a.mWidth, 64);
    EXPECT_EQ(a.mHeight, 64);
    EXPECT_EQ(b.mBitmap, a.mBitmap);
}

TEST_F(QuestTablesTest, FullBitmapTableRefusesFurtherPicturesWithItsWarning)
{
    CopyGreenhousePictures();
    // Only names and a count are set up, with no pictures loaded. The "held" names match nothing
    // asked for below, so each request needs an entry of its own, and exactly one is free.
    for (int i = 0; i < kQuestBitmapCapacity - 1; i++)
        mQuest->mBitmaps[i].mName = "held" + std::to_string(i);
    mQuest->mBitmapCount = kQuestBitmapCapacity - 1;

    // Takes the last free entry. The warning already comes with this load, but the picture is
    // still delivered, 64 wide.
    mQuest->MakeObject("key", "key", false, false);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: max number of bitmaps reached!"});
    EXPECT_EQ(mQuest->mObjects[1].mWidth, 64);

    // Now nothing is free. The text is the same as before, yet this time the object is left
    // without image, bitmap and size, and the count doesn't pass the capacity.
    mQuest->MakeObject("chest", "chest", false, false);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: max number of bitmaps reached!"});
    const QuestObject& chest = mQuest->mObjects[2];
    EXPECT_EQ(chest.mImage, nullptr);
    EXPECT_EQ(chest.mBitmap, nullptr);
    EXPECT_EQ(chest.mWidth, 0);
    EXPECT_EQ(mQuest->mBitmapCount, kQuestBitmapCapacity);
    // Pictures loaded before are still shared.
    EXPECT_EQ(mQuest->GetBitmap("quests/test/key", false), &mQuest->mBitmaps[kQuestBitmapCapacity - 1]);
    EXPECT_TRUE(mBoxes.empty());
    // Running out of entries on the shared path only warns; the game goes on. The strict path in
    // the next test shuts it down.
    EXPECT_FALSE(mApp->mShutdown);
}

// The last argument of MakeObject chooses the strict load. Filling the last entry that way raises
// a fatal box and sets the shutdown flag, where the shared load above only warns.
TEST_F(QuestTablesTest, StrictPictureFillingTheTableIsFatal)
{
    CopyGreenhousePictures();
    mQuest->mScriptPath = "quests/test/init.scr";
    // Raising the count is enough to leave one entry free. The entries below it need no names,
    // because a strict load doesn't look for one to share.
    mQuest->mBitmapCount = kQuestBitmapCapacity - 1;
    mQuest->MakeObject("key", "key", false, true);
    // The box is read by index next, so its presence has to be certain.
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error in quests/test/init.scr (t: 0.00)");
    EXPECT_EQ(mBoxes[0].text, "Max number of bitmaps reached!\n\nSorry, you can't continue with this error");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OK | MB_ICONHAND));
    EXPECT_TRUE(mApp->mShutdown);
    // The error comes after the load: the object has its picture even though the game is to end.
    EXPECT_NE(mQuest->mObjects[1].mImage, nullptr);
}

TEST(QuestObjectTest, ContainsIsHalfOpenUnrotatedAndClosedRotated)
{
    // The corners run from top left to top right, bottom right and bottom left. Unrotated, the
    // left and top edges (10 and 20) belong to the box, the right and bottom ones (30 and 50)
    // don't, so boxes side by side don't both claim a point.
    QuestObject box;
    box.mCorners[0] = {10, 20};
    box.mCorners[1] = {30, 20};
    box.mCorners[2] = {30, 50};
    box.mCorners[3] = {10, 50};
    // A square of side 10 turned by 45 degrees about its top-left corner (0, 0).
    QuestObject turned;
    turned.mRotated = true;
    // Half the diagonal of the square, 10 / 1.414 = 7.07. The corners are then (0, 0), (7.07,
    // 7.07), (0, 14.14) and (-7.07, 7.07).
    double h = 10 / std::sqrt(2.0);
    turned.mCorners[0] = {0, 0};
    turned.mCorners[1] = {h, h};
    turned.mCorners[2] = {0, 2 * h};
    turned.mCorners[3] = {-h, h};
    struct Case {
        const QuestObject* object;
        double x, y;
        bool inside;
    };
    // The points sit on an edge or corner or just beside it. Rotated, the far corners count as
    // inside, while (0.5, 0) is outside: it lies in the bounding rectangle but above the slanted
    // edge.
    const Case cases[] = {
        {&box, 10, 20, true},     {&box, 29.99, 49.99, true}, {&box, 30, 30, false}, {&box, 20, 50, false},
        {&box, 9.99, 30, false},  {&box, 20, 19.99, false},   {&turned, 0, 0, true}, {&turned, 0, 2 * h, true},
        {&turned, h, h, true},    {&turned, 0, h, true},      {&turned, 0.5, 0, false}, {&turned, 0, 2 * h + 0.01, false},
        {&turned, h + 0.01, h, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->Contains(c.x, c.y), c.inside) << c.x << "," << c.y << (c.object == &box ? " box" : " turned");
}

// Objects a, b (a group holding c, d) and c, d: the deep setters walk depth first.
TEST(QuestObjectTest, DeepHighlightSettersReachEveryMemberAndStopOnACycle)
{
    QuestObject objects[4];
    QuestObject &a = objects[0], &b = objects[1], &c = objects[2], &d = objects[3];
    // a holds b and d, and b holds c, so the walk goes a, b, c, d.
    a.mMembers[0] = &b;
    a.mMembers[1] = &d;
    a.mMemberCount = 2;
    b.mMembers[0] = &c;
    b.mMemberCount = 1;
    // True means the walk ended without meeting a cycle, with each of the four records set.
    EXPECT_TRUE(a.SetHighlightKindDeep(3));
    EXPECT_TRUE(a.SetHighlightLetterDeep('f'));
    for (const QuestObject& o : objects) {
        EXPECT_EQ(o.mHighlightKind, 3);
        EXPECT_EQ(o.mHighlightLetter, 'f');
    }

    // c now holds a: a cycle a -> b -> c -> a.
    c.mMembers[0] = &a;
    c.mMemberCount = 1;
    // The walk sets a, b and c, meets a again and gives up with false. What was set stays set, and
    // d, the second member of a, still has the 3 from before.
    EXPECT_FALSE(a.SetHighlightKindDeep(5));
    EXPECT_EQ(a.mHighlightKind, 5);
    EXPECT_EQ(c.mHighlightKind, 5);
    EXPECT_EQ(d.mHighlightKind, 3); // never reached

    // The shortest cycle, a record that holds itself: its own value is written before the cycle is
    // noticed.
    QuestObject self;
    self.mMembers[0] = &self;
    self.mMemberCount = 1;
    EXPECT_FALSE(self.SetHighlightLetterDeep('z'));
    EXPECT_EQ(self.mHighlightLetter, 'z');
}

TEST(QuestObjectTest, RemoveMemberTakesEveryOccurrenceAndKeepsTheOrder)
{
    QuestObject group, a, b, c;
    // The member to be removed stands first, in the middle and next to last, so both the closing
    // of gaps and the repeated search are tested.
    QuestObject* members[] = {&a, &b, &a, &c, &a, &b};
    for (QuestObject* m : members)
        group.mMembers[group.mMemberCount++] = m;
    group.RemoveMember(&a);
    ASSERT_EQ(group.mMemberCount, 3);
    EXPECT_EQ(group.mMembers[0], &b);
    EXPECT_EQ(group.mMembers[1], &c);
    EXPECT_EQ(group.mMembers[2], &b);
    // The list shrank from six to three, and the entry just behind the new end is cleared, not
    // left pointing at an old member.
    EXPECT_EQ(group.mMembers[3], nullptr);
    // Removing something that isn't a member changes nothing.
    group.RemoveMember(&a);
    EXPECT_EQ(group.mMemberCount, 3);
}

TEST(QuestObjectTest, ResetTransformMakesTheEffectivePlacementItsOwn)
{
    QuestObject parent, o;
    parent.mScaleX = 2.0;
    parent.mScaleY = 0.5;
    o.mEffX = 12.0;
    o.mEffY = 34.0;
    o.mRotated = true;
    o.mEffRotation = 30.0;
    o.mEffOpacity = 0.4;
    o.mParent = 3;
    // Position, rotation and opacity come from the record's own effective fields, but the scale
    // comes from the record passed in. That record is given directly; the index 3 in mParent isn't
    // used to find it.
    o.ResetTransform(parent);
    EXPECT_DOUBLE_EQ(o.mX, 12.0);
    EXPECT_DOUBLE_EQ(o.mY, 34.0);
    EXPECT_TRUE(o.mRotating);
    EXPECT_DOUBLE_EQ(o.mRotation, 30.0);
    EXPECT_DOUBLE_EQ(o.mOpacity, 0.4);
    EXPECT_DOUBLE_EQ(o.mScaleX, 2.0);
    EXPECT_DOUBLE_EQ(o.mScaleY, 0.5);
    // -1 stands for no parent, so the link is cut along with the copying.
    EXPECT_EQ(o.mParent, -1);
}

TEST(QuestObjectTest, ReadinessFollowsTheOverrideElseVisibilityOpacityAndScale)
{
    struct Case {
        int ready;
        bool visible;
        double opacity, scaleX, scaleY;
        bool expected;
    };
    // With mReady 0 the object must be visible, and opacity and both scales must be exactly 1:
    // 0.999 or 1.01 is enough to fail. 1 makes a hidden, fully transparent object ready, and 2
    // makes a perfectly shown one not ready.
    const Case cases[] = {
        {0, true, 1.0, 1.0, 1.0, true},  {0, false, 1.0, 1.0, 1.0, false}, {0, true, 0.999, 1.0, 1.0, false},
        {0, true, 1.0, 1.0, 1.01, false}, {1, false, 0.0, 0.0, 0.0, true},  {2, true, 1.0, 1.0, 1.0, false},
    };
    for (const Case& c : cases) {
        QuestObject o;
        o.mReady = c.ready;
        o.mVisible = c.visible;
        o.mEffOpacity = c.opacity;
        o.mEffScaleX = c.scaleX;
        o.mEffScaleY = c.scaleY;
        EXPECT_EQ(o.IsReady(), c.expected) << c.ready << " " << c.visible << " " << c.opacity;
    }
}

// A copy borrows the original's particle system: the quest frees it once (the
// sanitizers see a double free or a leak).
TEST_F(QuestTablesTest, CopiedRecordBorrowsTheParticleSystem)
{
    mQuest->MakeObject(nullptr, "sparkle", false, false);
    QuestObject& original = mQuest->mObjects[1];
    original.mParticles = new ParticleSystem();
    original.mHasParticles = true;
    original.mMembers[0] = &mQuest->mObjects[0];
    original.mMemberCount = 1;
    // Slot 2 was not handed out by MakeObject, so it lies beyond the object count of 2. The
    // release below must clear its pointer all the same and can't stop at the count.
    QuestObject& copy = mQuest->mObjects[2];
    copy.CopyFrom(original);
    // This record belongs to the app and not to the quest's table, which is why its pointer is
    // cleared by hand at the end.
    mApp->mInventory[0].CopyFrom(original);
    EXPECT_EQ(copy.mParticles, original.mParticles);
    EXPECT_TRUE(copy.mParticlesBorrowed);
    EXPECT_FALSE(original.mParticlesBorrowed);
    EXPECT_EQ(copy.mName, "sparkle");
    EXPECT_EQ(copy.mMembers[0], original.mMembers[0]);
    mQuest->ReleaseObjectParticles();
    EXPECT_EQ(original.mParticles, nullptr);
    EXPECT_EQ(copy.mParticles, nullptr);
    mApp->mInventory[0].mParticles = nullptr; // the quest freed what it lent
}

TEST_F(QuestTablesTest, PropertyComparisonsPostTheirMessage)
{
    struct Case {
        bool relational;
        double value, threshold;
        const char* message;
    };
    // A relational message takes its sign from value against threshold and prints the threshold
    // with two decimals: 1 against 3.126 gives "<3.13". The other form always says "=" and rounds
    // the threshold to a whole number, so 3.4 gives 3 and 3.6 gives 4 while the value 5 has no
    // part in it.
    const Case cases[] = {
        {true, 5, 3, "door_x>3.00"},   {true, 1, 3.126, "door_x<3.13"}, {true, 3, 3, "door_x=3.00"},
        {false, 5, 3.4, "door_x=3"},   {false, 5, 3.6, "door_x=4"},
    };
    for (const Case& c : cases)
        mQuest->PostPropertyCompare(c.relational, c.value, c.threshold, "door", "x");
    // Checked first because the loop indexes both message lists by case number.
    ASSERT_EQ(mQuest->mPosted.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(mQuest->mPosted[i], cases[i].message);
        EXPECT_EQ(mQuest->mMessages[i], cases[i].message);
    }
}

TEST_F(QuestTablesTest, DestroyedQuestLogsItsCommandCountersOnlyIntoAnExistingLog)
{
    ObservedQuest* other = MakeQuest(1);
    // 147 is the last slot the log covers. The 9 in slot 148 is there to show up if the loop that
    // writes the log runs too far.
    other->mCommandCounts[1] = 4;
    other->mCommandCounts[147] = 2;
    other->mCommandCounts[148] = 9;
    mApp->RemoveAndDeleteWidget(other);
    // The quest is deleted at this point, so the app's entry must not go on pointing at it.
    mApp->mQuests[1] = nullptr;
    EXPECT_FALSE(std::ifstream("log.txt").good());

    // Creates an empty log. Its mere existence turns the logging on for the second quest.
    std::ofstream("log.txt").close();
    other = MakeQuest(1);
    other->mCommandCounts[1] = 4;
    other->mCommandCounts[147] = 2;
    other->mCommandCounts[148] = 9;
    mApp->RemoveAndDeleteWidget(other);
    mApp->mQuests[1] = nullptr;
    std::stringstream log;
    log << std::ifstream("log.txt").rdbuf();
    std::string expected;
    // One line per slot from 0 to 147, unused commands included, each ended by carriage return and
    // line feed; slot 1 reads "1 -- 4".
    for (int slot = 0; slot < 148; slot++)
        expected += std::to_string(slot) + " -- " + std::to_string(slot == 1 ? 4 : slot == 147 ? 2 : 0) + "\r\n";
    EXPECT_EQ(log.str(), expected);
}

} // namespace
