// The words that create objects, link parents, give masks and keep groups and
// hint sets.
#include "support/QuestFixture.h"

#include "game/panel/MainPanel.h"
#include "graphics/MemoryImage.h"
#include "quest/particles/ParticleSystem.h"

#include <cmath>
#include <cstdlib>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// The tests run creation words and then look into the object records. The quest's "it" index, its
// object and bitmap counts and its query string show what a word did besides filling the record.
class CreationCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the sample pictures are copied, so that the load words
        // have files to find.
        QuestFixture::SetUp();
        CopyGreenhousePictures();
    }
    // An unknown name is recorded as a failure and the placeholder record is returned, so the test
    // goes on without a null reference.
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    // Takes plain pointers. A c_str() of a temporary string is fine in the list, since the
    // temporary lives until the whole call has ended.
    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* statement : statements)
            Exec(statement);
    }
    // The cast gives null for an object without a picture, and the answer is then false. Otherwise
    // the bit tested is the one that a load with "32bit" leaves set.
    static bool FullAlpha(const QuestObject& object)
    {
        auto* picture = dynamic_cast<MemoryImage*>(object.mImage);
        return picture && (picture->mTextureFlags & 8) != 0;
    }
};

// The object is named after its picture unless "as" gives another name. A flag word other than
// "32bit" is reported, but the object is still made, without full alpha. A missing name, or a
// wrong word in place of "as" for a hint, makes nothing.
TEST_F(CreationCommandsTest, LoadFormsNameThePictureAndTheObject)
{
    struct Case {
        const char* statement;
        const char* name;    // the object made, or null when none is
        const char* picture; // its bitmap's file, in the quest folder
        int tag;
        Texts errors;
    };
    const Case cases[] = {
        {"load find01", "find01", "find01", 0, {}},
        {"load find02 as door_open", "door_open", "find02", 0, {}},
        {"reload find03 as marble 32bit", "marble", "find03", 0, {}},
        {"reload key 32bit", "key", "key", 0, {}},
        {"reload chest as box 16bit", "box", "chest", 0, {"Not supported flag: 16bit for loading. Only '32bit' supported"}},
        // Three words are not the "as" form: "as" is taken as the flag word.
        {"load chest_open as", "chest_open", "chest_open", 0,
         {"Not supported flag: as for loading. Only '32bit' supported"}},
        {"load_hint glow as hints", "hints", "glow", 2, {}},
        {"load_hint glow", "glow", "glow", 2, {}},
        {"load_hint bg for hints2", nullptr, nullptr, 0, {"no \"as\" in loading"}},
        {"load_hint bg as", nullptr, nullptr, 0, {"No name for a hint loading"}},
        {"load_hint", nullptr, nullptr, 0, {"No name for a hint loading"}},
        {"load", nullptr, nullptr, 0, {"No name for an object loading"}},
        {"reload", nullptr, nullptr, 0, {"No name for an object reloading"}},
    };
    for (const Case& c : cases) {
        // A new object goes into the slot at the old count, which is how the made record is found
        // below, whatever its name.
        int objects = mQuest->mObjectCount;
        Exec(c.statement);
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
        if (!c.name) {
            EXPECT_EQ(mQuest->mObjectCount, objects) << c.statement;
            continue;
        }
        // The record at this index means nothing unless exactly one object was added, so the test
        // stops here otherwise.
        ASSERT_EQ(mQuest->mObjectCount, objects + 1) << c.statement;
        const QuestObject& made = mQuest->mObjects[objects];
        EXPECT_EQ(made.mName, c.name) << c.statement;
        EXPECT_EQ(mQuest->mItObject, objects) << c.statement;
        ASSERT_NE(made.mBitmap, nullptr) << c.statement;
        // The bitmap keeps the picture's name, not the object's: door_open still points to find02.
        EXPECT_EQ(made.mBitmap->mName, std::string(kFolder) + c.picture) << c.statement;
        EXPECT_NE(made.mImage, nullptr) << c.statement;
        EXPECT_EQ(made.mGroupTag, c.tag) << c.statement;
    }
    EXPECT_TRUE(FullAlpha(Obj("marble")));
    EXPECT_TRUE(FullAlpha(Obj("key")));
    // The refused "16bit" word does not set the flag.
    EXPECT_FALSE(FullAlpha(Obj("box")));
    EXPECT_EQ(Obj("door_open").mWidth, 84);
}

TEST_F(CreationCommandsTest, LoadSharesAPictureAndReloadNeverDoes)
{
    Run({"load find01", "load find01 as again", "reload find01 as own", "reload find01 as own2"});
    EXPECT_EQ(Obj("find01").mBitmap, Obj("again").mBitmap);
    EXPECT_EQ(Obj("find01").mImage, Obj("again").mImage);
    EXPECT_NE(Obj("own").mBitmap, Obj("find01").mBitmap);
    EXPECT_NE(Obj("own").mImage, Obj("own2").mImage);
    // Four objects use three bitmaps: one shared by find01 and again, and one for each reload.
    EXPECT_EQ(mQuest->mBitmapCount, 3);
    EXPECT_TRUE(mBoxes.empty());
}

// The tag tells the kinds apart: 0 for a plain object, 1 for a group, 2 for a hint. Special
// objects get a fixed name, such as "_SPOT" for the word "spot", and a number of their own in
// mSpecialKind. Each word also makes its object the current "it".
TEST_F(CreationCommandsTest, MakeWordsCreateObjectsWithoutPictures)
{
    struct Case {
        const char* statement;
        const char* name;
        int tag;
        int special;
    };
    const Case cases[] = {
        {"make door", "door", 0, 0},          {"make_group finds", "finds", 1, 0},
        {"make_hint tips", "tips", 2, 0},     {"make_main_board", "_MAIN_PANEL", 0, 1},
        {"make_spec_obj spot", "_SPOT", 0, 2}, {"make_spec_obj tut_dlg", "_TUT_DLG", 0, 3},
    };
    EXPECT_FALSE(mQuest->mMainBoardMade);
    for (const Case& c : cases) {
        Exec(c.statement);
        const QuestObject& made = Obj(c.name);
        EXPECT_EQ(mQuest->mItObject, made.mIndex) << c.statement;
        EXPECT_EQ(made.mImage, nullptr) << c.statement;
        EXPECT_EQ(made.mWidth, 0) << c.statement;
        EXPECT_EQ(made.mHeight, 0) << c.statement;
        EXPECT_EQ(made.mGroupTag, c.tag) << c.statement;
        EXPECT_EQ(made.mSpecialKind, c.special) << c.statement;
    }
    EXPECT_TRUE(mQuest->mMainBoardMade);
    EXPECT_TRUE(mBoxes.empty());

    int objects = mQuest->mObjectCount;
    // None of these may leave a half-made object behind, so the count is compared afterwards. The
    // main board takes no words at all, and make_spec_obj refuses a word it does not know.
    Run({"make", "make_group", "make_hint", "make_main_board now", "make_spec_obj", "make_spec_obj chest"});
    EXPECT_EQ(TakeErrors(), (Texts{"No name for an object while making", "No name for an object while making",
                                   "No name for an object while making",
                                   "Syntax error: expecting 1 params. Found 2",
                                   "Syntax error: expecting 2 params. Found 1",
                                   "Unknown parameter 'chest' in command 'make_spec_obj chest'."}));
    EXPECT_EQ(mQuest->mObjectCount, objects);
}

// In the quest with index 0 the count is replaced by the stored one, so 3 becomes 1. From index 1
// on the 3 is kept. Either way the shown count is brought level with the real one.
TEST_F(CreationCommandsTest, TheMainBoardResetsTheHintButtonKeepingTheCountAfterTheFirstQuest)
{
    auto* panel = new MainPanel(mApp);
    mApp->mMainPanel = panel;
    int stored = 1;
    // The panel holds a pointer to the number, not a copy, so the local variable has to outlive
    // the statements that read it.
    panel->mStoredHints = &stored;
    for (int questIndex : {0, 1, 2}) {
        // Both fields are put back each round, otherwise the 1 from the first quest would carry
        // over into the next.
        panel->mHints = 3;
        panel->mHintsShown = 0;
        mApp->mQuestIndex = questIndex;
        Exec("make_main_board");
        EXPECT_EQ(panel->mHints, questIndex >= 1 ? 3 : 1) << questIndex;
        EXPECT_EQ(panel->mHintsShown, panel->mHints) << questIndex;
    }
}

TEST_F(CreationCommandsTest, MasksAndAlphaThreshold)
{
    Run({"load chest", "add_mask chest chest_open", "use_alpha_mask chest"});
    QuestObject& chest = Obj("chest");
    EXPECT_TRUE(chest.mUseHitMask);
    EXPECT_TRUE(chest.mPixelTest);
    // 20 is the threshold used when the statement gives none.
    EXPECT_DOUBLE_EQ(chest.mAlphaThreshold, 20.0);
    // The mask picture is the bitmap table's shared one.
    Exec("load chest_open");
    // Comparing pointers works because load shares a picture between its users; after a reload the
    // two would differ.
    EXPECT_EQ(chest.mHitMask, Obj("chest_open").mImage);
    // A new mask clears the pixel test; a threshold comes with the third word.
    Exec("add_mask chest key");
    // After changing a mask, use_alpha_mask has to be run again if the pixel test is still wanted.
    EXPECT_FALSE(Obj("chest").mPixelTest);
    Exec("use_alpha_mask chest_open 40.5");
    EXPECT_DOUBLE_EQ(Obj("chest_open").mAlphaThreshold, 40.5);
    EXPECT_TRUE(mBoxes.empty());

    Run({"add_mask chest", "use_alpha_mask"});
    EXPECT_EQ(TakeErrors(), (Texts{"No name set for a mask",
                                   "'use_alpha_mask' requires an object name. And it can set trashold for alpha too"}));
}

// A plain link sets mInheritParent and "obedient" clears it. The parent is stored as an index into
// the object table, and the child, not the parent, becomes "it".
TEST_F(CreationCommandsTest, ParentsAndTheirModes)
{
    Run({"make lid", "make chest", "make rim", "set_parent lid chest", "set_parent rim chest obedient"});
    EXPECT_EQ(Obj("lid").mParent, Obj("chest").mIndex);
    EXPECT_TRUE(Obj("lid").mInheritParent);
    EXPECT_FALSE(Obj("rim").mInheritParent);
    EXPECT_EQ(mQuest->mItObject, Obj("rim").mIndex);
    EXPECT_TRUE(mBoxes.empty());

    // A mode that is not recognised is reported, but the link is made as if no mode had been
    // given, so rim goes from obedient back to inheriting. A name starting with "$" is refused on
    // either side.
    Run({"set_parent rim chest loosely", "set_parent lid", "set_parent $s chest", "set_parent lid $s"});
    EXPECT_TRUE(Obj("rim").mInheritParent);
    EXPECT_EQ(TakeErrors(), (Texts{"You can only set 'obedient' mode for 'set_parent' or none",
                                   "'set_parent' requires two names: for an object and for its parent",
                                   "'set_parent' doesn't parentize strings in this version",
                                   "'set_parent' doesn't parentize strings in this version"}));
}

// Without a mode, the values in effect on the screen are copied into the object's own fields
// before the link is cut, so it does not jump: lid's x goes from 10 to 110, and its scale of 1
// takes on the parent's 2. With "jumpy" the own values stay, and what was relative to the parent
// now counts from the screen.
TEST_F(CreationCommandsTest, ClearParentKeepsThePlaceOnScreenUnlessJumpy)
{
    Run({"make chest", "make lid", "make rim", "set_parent lid chest", "set_parent rim chest"});
    Obj("chest").mScaleX = 2.0;
    for (const char* name : {"lid", "rim"}) {
        QuestObject& child = Obj(name);
        child.mX = 10.0; // relative to the parent
        child.mY = 20.0;
        // No frame update runs in this test, so the values it would have worked out are put in by
        // hand.
        child.mEffX = 110.0; // where the frame update put it
        child.mEffY = 220.0;
        child.mEffOpacity = 0.5;
    }
    Run({"clear_parent lid", "clear_parent rim jumpy"});
    const QuestObject& lid = Obj("lid");
    EXPECT_EQ(lid.mParent, -1);
    EXPECT_DOUBLE_EQ(lid.mX, 110.0);
    EXPECT_DOUBLE_EQ(lid.mY, 220.0);
    EXPECT_DOUBLE_EQ(lid.mOpacity, 0.5);
    EXPECT_DOUBLE_EQ(lid.mScaleX, 2.0);
    const QuestObject& rim = Obj("rim");
    EXPECT_EQ(rim.mParent, -1);
    EXPECT_DOUBLE_EQ(rim.mX, 10.0);
    EXPECT_DOUBLE_EQ(rim.mY, 20.0);
    EXPECT_DOUBLE_EQ(rim.mOpacity, 1.0);
    EXPECT_TRUE(mBoxes.empty());

    // An unknown mode is reported and then treated as none: rim is released and takes the 110 from
    // its effective place, where "jumpy" would have left 10.
    Run({"set_parent rim chest", "clear_parent rim gently", "clear_parent"});
    EXPECT_EQ(Obj("rim").mParent, -1);
    EXPECT_DOUBLE_EQ(Obj("rim").mX, 110.0);
    EXPECT_EQ(TakeErrors(), (Texts{"You can only set 'jumpy' mode for 'clear_parent' or none",
                                   "No object set for 'clear_parent'"}));
}

// Members are kept in the order they were added, and adding one twice has no effect, so three
// set_group statements leave two members. The list holds pointers to the records themselves.
TEST_F(CreationCommandsTest, GroupAndHintMembers)
{
    Run({"make a", "make b", "make_group g", "make_hint h", "set_group a g", "set_group b g", "set_group a g",
         "set_hint b h"});
    const QuestObject& g = Obj("g");
    ASSERT_EQ(g.mMemberCount, 2);
    EXPECT_EQ(g.mMembers[0], &Obj("a"));
    EXPECT_EQ(g.mMembers[1], &Obj("b"));
    EXPECT_EQ(Obj("h").mMemberCount, 1);
    EXPECT_TRUE(mBoxes.empty());

    // A group and a hint set use the same member list but are not interchangeable: each word
    // checks the kind of its target first. The counts below show that the refused statements
    // changed nothing.
    Run({"set_group a h", "set_hint a g", "remove_from_group a h", "remove_hint a g", "set_group a",
         "set_hint a", "remove_from_group a", "remove_hint a h b"});
    EXPECT_EQ(TakeErrors(), (Texts{"Group setting error: object h is not a group",
                                   "Group setting error: object g is not a hint",
                                   "Group setting error: object h is not a group",
                                   "Group setting error: object g is not a hint", "No data for setting group",
                                   "No data for setting hint",
                                   "Syntax error: expecting 3 params. Found 2",
                                   "Syntax error: expecting 3 params. Found 4"}));
    EXPECT_EQ(Obj("g").mMemberCount, 2);
    EXPECT_EQ(Obj("h").mMemberCount, 1);

    Run({"remove_from_group a g", "remove_hint b h"});
    ASSERT_EQ(Obj("g").mMemberCount, 1);
    // Removing a closes the gap, so b moves up to the first place.
    EXPECT_EQ(Obj("g").mMembers[0], &Obj("b"));
    EXPECT_EQ(Obj("h").mMemberCount, 0);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(CreationCommandsTest, AFullMemberListRefusesMore)
{
    Exec("make_group g");
    // The word "it" stands for the object just made, so each new member joins the group without
    // being named again.
    for (int i = 0; i < kGroupMemberCapacity; i++)
        Run({("make m" + std::to_string(i)).c_str(), "set_group it g"});
    EXPECT_TRUE(mBoxes.empty());
    // The group is full at this point. The newcomer is refused with an error, but m5 is already a
    // member and passes without one, so only one error is expected.
    Run({"make extra", "set_group extra g", "set_group m5 g"});
    EXPECT_EQ(TakeErrors(), Texts{"The group g already has 200 members"});
    EXPECT_EQ(Obj("g").mMemberCount, kGroupMemberCapacity);
    EXPECT_EQ(Obj("g").mMembers[kGroupMemberCapacity - 1], &Obj("m199"));
}

TEST_F(CreationCommandsTest, RemovingHintsClearsTheRunningHint)
{
    Run({"make a", "make_hint h", "make_group g", "set_hint a h"});
    // The timer goes before the word count is checked.
    mQuest->mHintCountdown = 50.0;
    Exec("remove_hint a");
    // The countdown is cleared although the statement itself fails and removes nothing.
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 0.0);
    EXPECT_EQ(TakeErrors(), Texts{"Syntax error: expecting 3 params. Found 2"});
    EXPECT_EQ(Obj("h").mMemberCount, 1);

    mQuest->mHintCountdown = 50.0;
    mQuest->mHintChosen = mQuest->mHintLastChosen = 3;
    Exec("remove_hint_from_all h");
    EXPECT_EQ(Obj("h").mMemberCount, 0);
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 0.0);
    // -1 means that no hint is chosen. Both indexes point into a set that has just been emptied,
    // so neither may stay at 3.
    EXPECT_EQ(mQuest->mHintChosen, -1);
    EXPECT_EQ(mQuest->mHintLastChosen, -1);

    // Another kind is reported, and the hint state is cleared all the same.
    Run({"set_group a g"});
    mQuest->mHintCountdown = 50.0;
    mQuest->mHintChosen = 3;
    Run({"remove_hint_from_all g", "remove_hint_from_all"});
    EXPECT_EQ(TakeErrors(),
              (Texts{"Hint removing error: object g is not a hint", "'remove_hint_from_all' requires hint name"}));
    EXPECT_EQ(Obj("g").mMemberCount, 1);
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 0.0);
    EXPECT_EQ(mQuest->mHintChosen, -1);
}

// Members are counted from 1, and a number outside the list gives an empty string. An object in
// several groups is reported under the one made first, here "first" for b although it joined both,
// and the "but_not" form passes over the group it is given. When no group fits, the answer is
// "NONE".
TEST_F(CreationCommandsTest, GroupQueriesFillTheQueryString)
{
    Run({"make a", "make b", "make c", "make_group first", "make_group second", "set_group a first",
         "set_group b first", "set_group b second", "set_group a second"});
    // The queries answer with the display name, not with the name used in scripts.
    Obj("b").mDisplayName = "tin whistle";
    struct Case {
        const char* statement;
        const char* query;
    };
    const Case cases[] = {
        {"get_group_obj_name first 2", "tin whistle"},
        {"get_group_obj_name first 0", ""},
        {"get_group_obj_name first 3", ""},
        {"get_group_obj_name second 1", "tin whistle"},
        {"get_group_name b", "first"},
        {"get_group_name c", "NONE"},
        {"get_group_name_but_not first a", "second"},
        {"get_group_name_but_not second a", "first"},
        {"get_group_name_but_not first c", "NONE"},
    };
    for (const Case& c : cases) {
        // A marker that none of the rows expects, so a statement that leaves the string alone
        // fails its row.
        mQuest->mQuery = "?";
        Exec(c.statement);
        EXPECT_EQ(mQuest->mQuery, c.query) << c.statement;
    }
    EXPECT_TRUE(mBoxes.empty());

    // With words missing, get_group_obj_name leaves the query string as it was, while the other
    // two still write "NONE" besides reporting the error.
    mQuest->mQuery = "x";
    Exec("get_group_obj_name first");
    EXPECT_EQ(mQuest->mQuery, "x");
    Exec("get_group_name");
    EXPECT_EQ(mQuest->mQuery, "NONE");
    mQuest->mQuery = "x";
    Exec("get_group_name_but_not first");
    EXPECT_EQ(mQuest->mQuery, "NONE");
    EXPECT_EQ(TakeErrors(), (Texts{"'get_group_obj_name' requires group name and a number of object",
                                   "'get_group_name' requires object name",
                                   "'get_group_name_but_not' requires the excluded group's name and the object name"}));
}

// A number above the member count shows the whole group, and one below zero shows nobody. With two
// numbers, these rows expect the smaller to be shown, in either order. A wrong joining word is
// reported, but the command still runs.
TEST_F(CreationCommandsTest, ShowOnlyShowsSomeMembersAndHidesTheRest)
{
    Run({"make_group g", "make_group empty", "make lone"});
    for (int i = 0; i < 5; i++)
        Run({("make m" + std::to_string(i)).c_str(), "set_group it g", "hide it"});
    // Counts the visible members and, on the way, checks that opacity goes along with visibility:
    // 1 when shown, 0 when hidden.
    auto visible = [&] {
        int n = 0;
        for (int i = 0; i < 5; i++) {
            const QuestObject& m = Obj("m" + std::to_string(i));
            EXPECT_EQ(m.mOpacity, m.mVisible ? 1.0 : 0.0);
            n += m.mVisible;
        }
        return n;
    };
    struct Case {
        const char* statement;
        int shown;
        Texts errors;
    };
    const Case cases[] = {
        {"show_only 2 or 3 from g", 2, {}},
        {"show_only 4 or 1 from g", 1, {}},
        {"show_only 3 from g", 3, {}},
        {"show_only 9 from g", 5, {}},
        {"show_only 0 from g", 0, {}},
        {"show_only -2 from g", 0, {}},
        {"show_only 2 of g", 2, {"There should be 'from' in a 'show_only'"}},
        {"show_only 3 and 4 in g", 3,
         {"There should be 'or' in an extended 'show_only'", "There should be 'from' in an extended 'show_only'"}},
        {"show_only 2 from", 3, {"No data for 'show_only' command."}},
    };
    // The rows run on the same group, so their order matters: "show_only 2 from" changes nothing
    // and finds the 3 members left visible by the row before it.
    for (const Case& c : cases) {
        Exec(c.statement);
        EXPECT_EQ(visible(), c.shown) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
    // An empty group changes nothing, and shows no box.
    Exec("show_only 1 from empty");
    // The object outside any group keeps its state, and so do the members of the other group.
    EXPECT_TRUE(Obj("lone").mVisible);
    EXPECT_EQ(visible(), 3);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(CreationCommandsTest, ShowOnlyPicksEveryMemberSometimes)
{
    Exec("make_group g");
    for (int i = 0; i < 4; i++)
        Run({("make m" + std::to_string(i)).c_str(), "set_group it g"});
    int picked[4] = {};
    for (int round = 0; round < 40; round++) {
        // Each round shows one member and hides the one shown before, so the four counts must add
        // up to the 40 rounds.
        Exec("show_only 1 from g");
        for (int i = 0; i < 4; i++)
            picked[i] += Obj("m" + std::to_string(i)).mVisible;
    }
    for (int i = 0; i < 4; i++)
        EXPECT_GT(picked[i], 0) << i;
    EXPECT_EQ(picked[0] + picked[1] + picked[2] + picked[3], 40);
}

// Runs the sample room's real scripts and checks the records they leave, so a change in those
// scripts has to be matched by the numbers here.
TEST_F(CreationCommandsTest, TheSampleGreenhouseLoadsItsObjectsWhereItsScriptPlacesThem)
{
    // A variable that is not set gives null, which must not reach std::string, hence the test for
    // it in the path below.
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    for (const char* name : {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"})
        WriteQuestFile(name, TempDir::ReadFile(std::string(dir ? dir : "") + "/sample/quests/room1/" + name));
    // Clears the quest before the sample is loaded into it.
    mQuest->Reset();
    ASSERT_TRUE(mQuest->LoadQuest(nullptr, kFolder));
    EXPECT_TRUE(mBoxes.empty());

    struct Placed {
        const char* name;
        double x, y;
        int width;
        bool visible;
    };
    // The closed and the open chest lie at the same place, and only the closed one is visible at
    // the start.
    const Placed placed[] = {
        {"sign", 220, 150, 160, true},   {"find01", 118, 342, 72, true},   {"find02", 455, 207, 84, true},
        {"find03", 640, 398, 30, true},  {"key", 590, 460, 64, true},      {"chest", 560, 300, 140, true},
        {"chest_open", 560, 300, 140, false}, {"hints", 0, 0, 120, true}, {"moth", 700, 100, 40, false},
        {"fern", 14, 372, 64, true},
    };
    for (const Placed& p : placed) {
        const QuestObject& object = Obj(p.name);
        EXPECT_DOUBLE_EQ(object.mX, p.x) << p.name;
        EXPECT_DOUBLE_EQ(object.mY, p.y) << p.name;
        EXPECT_EQ(object.mWidth, p.width) << p.name;
        EXPECT_EQ(object.mVisible, p.visible) << p.name;
    }
    // The room is the background, not an object; the moth comes out after a delay.
    EXPECT_EQ(mQuest->FindObjSilent("bg"), -1);
    // The next check reads through this pointer, so the test stops here if there is no background.
    ASSERT_NE(mQuest->mBackground, nullptr);
    EXPECT_EQ(mQuest->mBackground->mWidth, 800);
    // Delayed statements are stored with "|" between their words, so "show moth" appears in this
    // form.
    EXPECT_EQ(mQuest->mDelayed.front().mStatement, "show|moth");
    EXPECT_EQ(Obj("key").mDisplayName, "brass key");
    EXPECT_EQ(Obj("find02").mDisplayName, "tin whistle");
    EXPECT_TRUE(mQuest->mMainBoardMade);
    EXPECT_EQ(Obj("_MAIN_PANEL").mSpecialKind, 1);
    EXPECT_EQ(Obj("finds").mGroupTag, 1);
    EXPECT_EQ(Obj("finds").mMemberCount, 3);
    EXPECT_EQ(Obj("hints").mGroupTag, 2);
    EXPECT_EQ(Obj("hints").mMemberCount, 3);
    // The moth goes round a closed curve of five points in 15 seconds.
    const QuestObject& moth = Obj("moth");
    EXPECT_TRUE(moth.mCrawling);
    EXPECT_TRUE(moth.mPathLooped);
    // The times are in hundredths of a second: 15 seconds are 1500, split over the five legs of
    // the closed curve at 300 each. The sixth time is the return to the first point.
    EXPECT_EQ(moth.mPathTimes, (std::vector<double>{0, 300, 600, 900, 1200, 1500}));
    // Guards the indexing on the next line.
    ASSERT_EQ(moth.mPathSegments.size(), 6u);
    EXPECT_DOUBLE_EQ(moth.mPathSegments[1].mCX, 480.0);
    // The fern swings; the open chest waits at no size for its scale-in.
    EXPECT_TRUE(Obj("fern").mSwinging);
    EXPECT_DOUBLE_EQ(Obj("chest_open").mScaleX, 0.0);

    // The sparkles wait for their moments; the candle flickers, the water drifts.
    for (const char* name : {"key", "hints"}) {
        const QuestObject& object = Obj(name);
        ASSERT_NE(object.mParticles, nullptr) << name;
        // The particle system exists from the start but does not emit yet.
        EXPECT_FALSE(object.mParticles->IsEmitting()) << name;
    }
    EXPECT_DOUBLE_EQ(Obj("key").mPsPlayTime, 150.0);
    EXPECT_EQ(Obj("candle").mHeight, 48);
    EXPECT_DOUBLE_EQ(Obj("candle").mAnimSpeed, 4.0 / 50);
    EXPECT_TRUE(Obj("candle").mAnimLoop);
    EXPECT_TRUE(Obj("water").mScrolling);
    EXPECT_EQ(Obj("water").mScrollPeriodWidth, 120);
}

} // namespace
