// From script names to slots: every lookup's hit, miss, fallback and error
// text; "it" and "$it"; on-screen string creation.
#include "support/QuestFixture.h"

#include <functional>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Builds a small scene inside the fixture's Quest and checks what each script name resolves to: a
// slot number, a fallback slot or -1, and the error text that goes with it. The tests call
// MakeScene first when they need named records, run lookups or creations, then compare the result
// with what TakeErrors hands back. Lookups are not pure reads: find_obj and FindString also move
// mItObject and mItString, which "it" and "$it" read later, so the order of calls within a test
// matters. TakeErrors empties what it returns, so each check sees only the errors raised since the
// previous one.
class QuestNamesTest : public QuestFixture {
protected:
    // Objects door (1) and key (2); reference *k to key and *none to nothing;
    // sound chime; counters moves (1) and tries (2); lists bag (1); timer nudge
    // (0); string $hello (1).
    void MakeScene()
    {
        // Creation order fixes the numbers: the first object made gets slot 1 and the second slot
        // 2. The reference below and the expected slots in the tests rely on that, so a new object
        // belongs after these two.
        mQuest->MakeObject(nullptr, "door", false, false);
        mQuest->MakeObject(nullptr, "key", false, false);
        // A reference is bound by slot number, here 2 for key. The next one is given a name only,
        // which leaves it unbound.
        mQuest->mReferences[0] = {"*k", 2};
        mQuest->mReferences[1].mName = "*none";
        mQuest->mReferenceCount = 2;
        mQuest->mSounds[0].mName = "chime";
        mQuest->mSoundCount = 1;
        mApp->mCounters[1].mName = "moves";
        mApp->mCounters[2].mName = "tries";
        // Each counter name is entered twice, in its record and in the map, and both must give the
        // same slot.
        mApp->mCounterMap = {{"moves", 1}, {"tries", 2}};
        // The count is 3 for two counters because slot 0 is counted too. Lists work the same way,
        // while references, sounds and timers fill from slot 0.
        mApp->mCounterCount = 3;
        mQuest->mLists[1].mName = "bag";
        mQuest->mListNames["bag"] = 1;
        mQuest->mListCount = 2;
        mQuest->mTimers[0].mName = "nudge";
        mQuest->mTimerCount = 1;
        mQuest->MakeString("$hello", "Hello");
    }
};

TEST_F(QuestNamesTest, LookupsFindTheirSlotOrGiveTheirFallbackAndError)
{
    MakeScene();
    Quest& q = *mQuest;
    // One row of the table. The lambda hides the differing signatures, such as the extra flag of
    // FindReference and FindTimer, and call serves only to label a failure.
    struct Case {
        const char* call;
        std::function<int(const std::string&)> lookup;
        const char* name;
        int slot;
        const char* error; // "" none
    };
    // Fallbacks differ by lookup. A plain name missed by find_obj gives slot 0, but a missed
    // reference gives the placeholder slot. FindSound reports its miss and still returns -1, and
    // the silent forms return -1 with no error. "NULL_STR" yields 0 and an error, just as an
    // unknown string does.
    const Case cases[] = {
        {"find_obj", [&](const std::string& n) { return q.find_obj(n); }, "door", 1, ""},
        {"find_obj", [&](const std::string& n) { return q.find_obj(n); }, "*k", 2, ""},
        {"find_obj", [&](const std::string& n) { return q.find_obj(n); }, "*none", kPlaceholderSlot, ""},
        {"find_obj", [&](const std::string& n) { return q.find_obj(n); }, "cat", 0,
         "No such object or reference\"cat\""},
        {"find_obj", [&](const std::string& n) { return q.find_obj(n); }, "*cat", kPlaceholderSlot,
         "No such object or reference\"*cat\""},
        {"FindObjSilent", [&](const std::string& n) { return q.FindObjSilent(n); }, "key", 2, ""},
        {"FindObjSilent", [&](const std::string& n) { return q.FindObjSilent(n); }, "*k", 2, ""},
        {"FindObjSilent", [&](const std::string& n) { return q.FindObjSilent(n); }, "*cat", -1, ""},
        {"FindObjSilent", [&](const std::string& n) { return q.FindObjSilent(n); }, "cat", -1, ""},
        {"FindReference", [&](const std::string& n) { return q.FindReference(n, true); }, "*none", 1, ""},
        {"FindReference", [&](const std::string& n) { return q.FindReference(n, true); }, "*cat",
         kPlaceholderReference, "No such reference \"*cat\""},
        {"FindReference silent", [&](const std::string& n) { return q.FindReference(n, false); }, "*cat", -1, ""},
        {"FindObject", [&](const std::string& n) { return q.FindObject(n); }, "key", 2, ""},
        {"FindObject", [&](const std::string& n) { return q.FindObject(n); }, "*k", 2, ""},
        {"FindObject", [&](const std::string& n) { return q.FindObject(n); }, "cat", kPlaceholderSlot,
         "No such object \"cat\""},
        {"FindSound", [&](const std::string& n) { return q.FindSound(n); }, "chime", 0, ""},
        {"FindSound", [&](const std::string& n) { return q.FindSound(n); }, "bell", -1, "No such sound \"bell\""},
        {"FindCounter", [&](const std::string& n) { return q.FindCounter(n); }, "tries", 2, ""},
        {"FindCounter", [&](const std::string& n) { return q.FindCounter(n); }, "goes", kPlaceholderSlot,
         "No such counter \"goes\""},
        {"FindCounterSilent", [&](const std::string& n) { return q.FindCounterSilent(n); }, "goes", -1, ""},
        {"FindList", [&](const std::string& n) { return q.FindList(n); }, "bag", 1, ""},
        {"FindList", [&](const std::string& n) { return q.FindList(n); }, "box", kPlaceholderSlot,
         "No such list \"box\""},
        {"FindListSilent", [&](const std::string& n) { return q.FindListSilent(n); }, "box", -1, ""},
        {"FindTimer", [&](const std::string& n) { return q.FindTimer(n, true); }, "nudge", 0, ""},
        {"FindTimer", [&](const std::string& n) { return q.FindTimer(n, true); }, "wait", kPlaceholderSlot,
         "No such timer\"wait\""},
        {"FindTimer silent", [&](const std::string& n) { return q.FindTimer(n, false); }, "wait", -1, ""},
        {"FindString", [&](const std::string& n) { return q.FindString(n); }, "$hello", 1, ""},
        {"FindString", [&](const std::string& n) { return q.FindString(n); }, "$bye", 0, "No such string \"$bye\""},
        {"FindString", [&](const std::string& n) { return q.FindString(n); }, "NULL_STR", 0,
         "No such string \"NULL_STR\""},
        {"FindStringSilent", [&](const std::string& n) { return q.FindStringSilent(n); }, "$hello", 1, ""},
        {"FindStringSilent", [&](const std::string& n) { return q.FindStringSilent(n); }, "$bye", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lookup(c.name), c.slot) << c.call << " " << c.name;
        // Errors are taken once per row, so a message left by one lookup cannot be blamed on the
        // next.
        std::vector<std::string> errors = TakeErrors();
        // An empty error text starts with its terminating zero, so this test is false for it and
        // the row must raise nothing.
        if (*c.error)
            EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.call << " " << c.name;
        else
            EXPECT_TRUE(errors.empty()) << c.call << " " << c.name;
    }
    // The record getters return a pointer into the table, or null on a miss. Even "NULL_STR", for
    // which FindString gives slot 0, yields null here, so callers have to check.
    EXPECT_EQ(q.GetObjectRecord("*k"), &q.mObjects[2]);
    EXPECT_EQ(q.GetObjectRecord("cat"), nullptr);
    EXPECT_EQ(q.GetStringRecord("$hello"), &q.mStrings[1]);
    EXPECT_EQ(q.GetStringRecord("NULL_STR"), nullptr);
}

TEST_F(QuestNamesTest, SilentCounterAndListLookupsWithEmptyMapsFindNothing)
{
    // MakeScene is not called here, so neither map has an entry from it. A miss must come back as
    // -1 without raising a box.
    EXPECT_EQ(mQuest->FindCounterSilent(""), -1);
    EXPECT_EQ(mQuest->FindListSilent(""), -1);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(QuestNamesTest, ItMeansTheLastObjectMadeOrNamed)
{
    MakeScene();
    Quest& q = *mQuest;
    q.MakeObject(nullptr, "chest", false, false);
    Exec("");
    // Door and key hold slots 1 and 2, so the chest just made is 3. No warning is due, since no
    // other object was named in between.
    EXPECT_EQ(q.find_obj("it"), 3);
    EXPECT_TRUE(mBoxes.empty());

    // A statement that names key and then says "it" is warned; "it" is key.
    Exec("");
    // This lookup moves "it" from 3 to 2, and the next call then returns 2 together with the
    // warning.
    EXPECT_EQ(q.find_obj("key"), 2);
    EXPECT_EQ(q.find_obj("it"), 2);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"The 'it' doesn't mean what you think it does."});

    // A name that names nothing leads to NULL_OBJ and so does "it" afterwards;
    // a reference that names nothing leaves "it" alone.
    Exec("");
    q.find_obj("cat");
    EXPECT_EQ(q.mItObject, 0);
    // Naming door sets mItObject to 1, so the failed reference that follows has a value it could
    // wrongly overwrite.
    q.find_obj("door");
    q.find_obj("*cat");
    EXPECT_EQ(q.mItObject, 1);
    // Drops the errors of the two failed lookups so that the last check sees a single message.
    TakeErrors();

    // With -1 no object is remembered: find_obj falls back to the placeholder slot with an error,
    // while FindObjSilent returns -1.
    q.mItObject = -1;
    Exec("");
    EXPECT_EQ(q.find_obj("it"), kPlaceholderSlot);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'it' is not defined"});
    EXPECT_EQ(q.FindObjSilent("it"), -1);
}

TEST_F(QuestNamesTest, FindObjectGivesThePlaceInTheDrawingOrder)
{
    MakeScene();
    Quest& q = *mQuest;
    // The drawing order becomes key, door, NULL_OBJ. Slot and place now differ: key is still slot
    // 2 but stands at place 0, which is what FindObject returns. Without the swap both numbers
    // would agree and the test would prove nothing.
    std::swap(q.mObjZBuf[0], q.mObjZBuf[2]);
    EXPECT_EQ(q.FindObject("key"), 0);
    EXPECT_EQ(q.FindObject("*k"), 0);
    EXPECT_EQ(q.FindObject("NULL_OBJ"), 2);
    // A reference bound to no object finds no place.
    EXPECT_EQ(q.FindObject("*none"), kPlaceholderSlot);
    // One error for the four lookups means the first three were silent. It quotes the reference as
    // written; find_obj accepts the same unbound reference without complaint.
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No such object \"*none\""});
}

TEST_F(QuestNamesTest, DollarItMeansTheLastStringMadeOrFound)
{
    MakeScene();
    Quest& q = *mQuest;
    q.MakeString("$bye", "Bye");
    // MakeScene put $hello in slot 1, so $bye takes slot 2 and creation alone makes it "$it".
    EXPECT_EQ(q.FindString("$it"), 2);
    q.FindString("$hello");
    EXPECT_EQ(q.FindString("$it"), 1);
    // A failed lookup also moves "$it", to slot 0, so the next line gets 0 and not the earlier 1.
    q.FindString("$nothing");
    EXPECT_EQ(q.FindString("$it"), 0);
    TakeErrors();
    q.mItString = -1;
    EXPECT_EQ(q.FindString("$it"), kPlaceholderSlot);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'$it' string is not defined"});
}

TEST_F(QuestNamesTest, MakeStringRenewsAnExistingNameInItsSlot)
{
    Quest& q = *mQuest;
    // These current settings are copied into the string when it is made, so they have to be set
    // before MakeString.
    q.mTextColor = Color(40, 30, 20);
    q.mTextJustify = 0;
    q.MakeString("$task", "Find the feather.");
    QuestString& s = q.mStrings[1];
    EXPECT_EQ(s.mName, "$task");
    EXPECT_EQ(s.mWrapWidth, 800);
    EXPECT_EQ(s.mOpacity, 0.0);
    EXPECT_EQ(s.mColor, Color(40, 30, 20));
    EXPECT_EQ(s.mJustify, 0);
    EXPECT_EQ(s.mTime, -1);
    EXPECT_EQ(s.mSoundId, -1);

    // Fields are moved off their starting values so that a reset can be told from a field left
    // alone.
    s.mX = 100;
    s.mOpacity = 1.0;
    s.mFadeStep = 0.1;
    s.mFontIndex = 3;
    s.mTime = 50;
    // A changed colour shows that renewal reads the current setting again and does not keep the
    // first one.
    q.mTextColor = Color::White;
    q.MakeString("$task", "Open the chest.");
    // The count stays at 2, slot 0 plus $task, so the renewal took no new slot and s still refers
    // to the right record.
    EXPECT_EQ(q.mStringCount, 2);
    EXPECT_EQ(q.mItString, 1);
    EXPECT_EQ(s.mText, "Open the chest.");
    EXPECT_EQ(s.mX, 0);
    EXPECT_EQ(s.mOpacity, 0.0);
    EXPECT_EQ(s.mFadeStep, 0.0);
    EXPECT_EQ(s.mFontIndex, 0);
    EXPECT_EQ(s.mColor, Color::White);
    EXPECT_EQ(s.mTime, 50); // not the creation's to change
}

TEST_F(QuestNamesTest, StringTableStopsBeforeThePlaceholderSlot)
{
    Quest& q = *mQuest;
    // Starting at 1 gives $s1 slot 1 and so on up to the slot just before the placeholder. All of
    // them fit, yet filling the table already raises one warning.
    for (int i = 1; i < kPlaceholderSlot; i++)
        q.MakeString("$s" + std::to_string(i), "");
    EXPECT_EQ(q.mStringCount, kPlaceholderSlot);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: max number of strings reached."});

    q.MakeString("$late", "no room");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: max number of strings reached."});
    // A refused creation leaves "$it" undefined instead of pointing at the string made before it.
    EXPECT_EQ(q.mItString, -1);
    EXPECT_EQ(q.FindStringSilent("$late"), -1);
    // The placeholder slot is what failed lookups hand out, so an overflowing creation must not
    // write its name there.
    EXPECT_EQ(q.mStrings[kPlaceholderSlot].mName, "");

    // A string that exists is still renewed, with the warning while the table is full.
    q.MakeString("$s5", "again");
    EXPECT_EQ(q.mStrings[5].mText, "again");
    EXPECT_EQ(q.mItString, 5);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning: max number of strings reached."});
}

} // namespace
