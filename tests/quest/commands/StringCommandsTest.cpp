// The words of on-screen strings, display names and references: setting and
// writing strings (the two value queues, marks without values), comparing,
// colours and defaults, and references bound, rebound and left unbound.
#include "support/QuestFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

// Drives the string, naming and reference words through Exec or RunScript, then reads the
// resulting records straight from the quest's tables. Strings and references are found by name,
// and a reference keeps the index of its object in mObjects, so tests compare indexes. Failed
// commands are checked twice: by the error text and by the state they leave. TakeErrors hands over
// the errors raised since the last call, so every call has to account for all of them.
class StringCommandsTest : public QuestFixture {
protected:
    // The string must exist already: FindStringSilent gives -1 for an unknown name, which is no
    // valid index into mStrings.
    QuestString& Str(const std::string& name) { return mQuest->mStrings[mQuest->FindStringSilent(name)]; }

    // Appends a counter and enters its slot in the map as well; array and map have to agree for a
    // lookup by name to reach the right value. A repeated name would take a new slot and move the
    // map entry to it.
    void MakeCounter(const std::string& name, int value)
    {
        int slot = mApp->mCounterCount++;
        mApp->mCounters[slot].mName = name;
        mApp->mCounters[slot].mValue = value;
        mApp->mCounterMap[name] = slot;
    }
};

TEST_F(StringCommandsTest, WriteFillsNumberMarksAndTextMarksFromTheirOwnQueues)
{
    MakeCounter("found", 2);
    MakeCounter("total", 5);
    mQuest->MakeObject(nullptr, "key", false, false);
    Exec("name key \"golden key\"");
    Exec("$who Ann");
    // Numbers go to "#" marks and texts to "$" marks, each kind in its own order. In the second
    // case Ann and golden key fill the two "$", and 3*7 = 21 fills the "#". Marks stay in the text
    // when there are no values at all, or when they run out, as in "7 then #".
    struct Case {
        const char* statement;
        const char* text;
    } cases[] = {
        {"write $line \"# of # found\" found total", "2 of 5 found"},
        {"write $line \"$ found the $ (#)\" $who key_name {3*7}", "Ann found the golden key (21)"},
        {"write $line \"# and # left: $\"", "# and # left: $"},
        {"write $line \"# then #\" 7", "7 then #"},
    };
    // Starts $line off empty; each write below replaces the former text instead of adding to it.
    Exec("$line \"\"");
    for (const Case& c : cases) {
        RunScript(std::string("[") + c.statement + "]\n");
        EXPECT_EQ(Str("$line").mText, c.text) << c.statement;
    }
    Exec("write $line");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Not enough data fot writing string"});
}

TEST_F(StringCommandsTest, ANewStringTakesTheDefaultsAndItsFieldsAreSet)
{
    // The defaults are set before $s exists because they apply when a string is created. Three
    // colour numbers leave the alpha at 255.
    Exec("def_color 10 20 30");
    Exec("def_justify 1");
    Exec("$s hello");
    QuestString& s = Str("$s");
    EXPECT_EQ(s.mText, "hello");
    EXPECT_EQ(s.mColor, Color(10, 20, 30, 255));
    EXPECT_EQ(s.mJustify, 1);
    EXPECT_EQ(s.mOpacity, 0.0);
    // Components are capped at 255, so 300 becomes 255; the fourth number is the alpha.
    Exec("color $s 1 2 300 4");
    Exec("justify $s 0");
    Exec("font_number $s 3");
    Exec("mode $s 1");
    Exec("time $s 250");
    EXPECT_EQ(s.mColor, Color(1, 2, 255, 4));
    EXPECT_EQ(s.mJustify, 0);
    EXPECT_EQ(s.mFontIndex, 3);
    EXPECT_EQ(s.mMode, 1);
    EXPECT_EQ(s.mTime, 250);
    Exec("$s again");
    EXPECT_EQ(Str("$s").mText, "again");
    // The parameter count includes the command word: "color $s 1 2" is four words where five are
    // needed, and "mode $s" is two of three.
    Exec("color $s 1 2");
    Exec("mode $s");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Syntax error: expecting from 5 to 6 params. Found 4",
                                                      "Syntax error: expecting 3 params. Found 2"}));
}

TEST_F(StringCommandsTest, ComparePostsTheWordsAsWrittenWhenTheTextsAreEqual)
{
    Exec("$a same");
    Exec("$b same");
    Exec("compare $a $b");
    Exec("compare $a other");
    Exec("compare same $a");
    // The message joins the words as typed, not the texts behind them, so a script waits for
    // "$a=$b". The unequal pair posts nothing, and a plain word can stand on either side.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"$a=$b", "strings_equal", "same=$a", "strings_equal"}));
}

TEST_F(StringCommandsTest, NameSetsTheDisplayNameFromAWordOrAString)
{
    mQuest->MakeObject(nullptr, "door", false, false);
    // A word starting with "$" that names a string gives its text, so the door gets "Old door" and
    // not "$label".
    Exec("$label \"Old door\"");
    Exec("name door $label");
    const QuestObject* door = mQuest->GetObjectRecord("door");
    EXPECT_EQ(door->mDisplayName, "Old door");
    EXPECT_TRUE(door->mDisplayNameSet);
    Exec("name door");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No data for naming"});
}

TEST_F(StringCommandsTest, ReferencesAreBoundReboundAndPointAtNoObjectAfterAnError)
{
    // The comma operator makes the object first and then yields its index, so the lookup cannot
    // run too early.
    int a = (mQuest->MakeObject(nullptr, "a", false, false), mQuest->FindObjSilent("a"));
    int b = (mQuest->MakeObject(nullptr, "b", false, false), mQuest->FindObjSilent("b"));
    Exec("reference *r a");
    Exec("reference *s b");
    // Binding *r again reuses its entry, so the count stays at two and both references now point
    // at b.
    Exec("reference *r b");
    ASSERT_EQ(mQuest->mReferenceCount, 2);
    EXPECT_EQ(mQuest->mReferences[0].mObject, b);
    EXPECT_EQ(mQuest->mReferences[1].mObject, b);
    EXPECT_TRUE(TakeErrors().empty());

    // The object a is no group, so the draw fails and *r drops to the placeholder instead of
    // keeping b.
    Exec("reference *r rnd_from_group a");
    EXPECT_EQ(mQuest->mReferences[0].mObject, kPlaceholderSlot);
    // A new name is entered even though its parameter is wrong; it takes the third entry and
    // points at the placeholder.
    Exec("reference *t at a");
    EXPECT_EQ(mQuest->mReferences[2].mObject, kPlaceholderSlot);
    // Without the leading "*" no entry is made, and the count stays at three.
    Exec("reference r a");
    EXPECT_EQ(mQuest->mReferenceCount, 3);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Object 'a' is not a group object. In command 'reference *r "
                                                      "rnd_from_group a'",
                                                      "Unknown parameter 'at' in 'reference *t at a' command",
                                                      "Reference name must start with '*'.Found: r"}));

    // A group: the member drawn is one of its own.
    QuestObject& group = mQuest->mObjects[(mQuest->MakeObject(nullptr, "g", false, false), mQuest->FindObjSilent("g"))];
    // The tag makes g count as a group, so the error changes from "not a group object" to "has no
    // objects".
    group.mGroupTag = 1;
    Exec("reference *m rnd_from_group g");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Group 'g' has no objects. In command 'reference *m rnd_from_group g'"});
    // With a single member the draw can only give a. Members are held as pointers into mObjects,
    // while the reference stores the index.
    group.mMembers[0] = &mQuest->mObjects[a];
    group.mMemberCount = 1;
    Exec("reference *m rnd_from_group g");
    EXPECT_EQ(mQuest->mReferences[mQuest->FindReference("*m", false)].mObject, a);
    (void)b;
}

TEST_F(StringCommandsTest, TheReferenceTableRefusesPastItsPlaceholderSlot)
{
    mQuest->MakeObject(nullptr, "a", false, false);
    // One statement more than the table can keep, so a single name is left out, yet the warning is
    // expected twice.
    for (int i = 0; i < kPlaceholderReference + 1; i++)
        Exec("reference *r" + std::to_string(i) + " a");
    EXPECT_EQ(mQuest->mReferenceCount, kPlaceholderReference);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>(2, "Warning! Max number of references reached."));
}

} // namespace
