// Condition words and the script error boxes.
#include "QuestFixture.h"

#include "quest/expr/KeLoEvaluator.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

class QuestConditionsTest : public QuestFixture {
protected:
    // key is ready; lamp is visible but held not ready; box is hidden; the note
    // box_is_visible stands for the hidden box.
    void MakeScene()
    {
        for (const char* name : {"key", "lamp", "box"}) {
            mQuest->MakeObject(nullptr, name, false, false);
            QuestObject& o = mQuest->mObjects[mQuest->mItObject];
            o.mEffOpacity = 1.0;
            o.mEffScaleX = 1.0;
            o.mEffScaleY = 1.0;
        }
        mQuest->mObjects[2].mReady = 2;
        mQuest->mObjects[3].mVisible = false;
        mQuest->AddNote("door_open");
        mQuest->AddNote("is_ready");
        mQuest->AddMessage("bell_rang");
        mApp->mSaves[mApp->mSaveCount++] = "SKIP_USED";
    }
};

TEST_F(QuestConditionsTest, WordsAreNotesMessagesSavesThenObjectTests)
{
    MakeScene();
    struct Case {
        const char* word;
        bool expected;
    };
    const Case cases[] = {
        {"door_open", true},          {"bell_rang", true},          {"SKIP_USED", true},
        {"Door_open", false},         {"not_door_open", false},     {"not_door_shut", true},
        {"not_", false},              {"key_is_ready", true},       {"not_key_is_ready", false},
        {"lamp_is_ready", false},     {"box_is_ready", false},      {"cat_is_ready", false},
        {"not_cat_is_ready", true},   {"is_ready", true},           {"xis_ready", false},
        {"key_is_visible", true},     {"box_is_visible", false},    {"not_box_is_visible", true},
        {"is_visible", false},        {"xis_visible", false},       {"not_is_visible", true},
        {"key_is_visibl", false},     {"it_is_ready", true},
    };
    // "it" is the last object made or named: box, then key.
    mQuest->find_obj("key");
    for (const Case& c : cases)
        EXPECT_EQ(mQuest->CheckCondition(c.word), c.expected) << c.word;
    EXPECT_EQ(mQuest->mConditionJoin, 0);
    mQuest->AddNote("box_is_visible");
    EXPECT_TRUE(mQuest->CheckCondition("box_is_visible"));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(QuestConditionsTest, ConnectorsSetTheJoin)
{
    EXPECT_TRUE(mQuest->CheckCondition("and"));
    EXPECT_EQ(mQuest->mConditionJoin, 1);
    EXPECT_FALSE(mQuest->CheckCondition("or"));
    EXPECT_EQ(mQuest->mConditionJoin, 2);
}

TEST_F(QuestConditionsTest, ScriptErrorNamesTheLineAndCancelEmptiesTheScript)
{
    mQuest->mCurLine = "12";
    mQuest->mCurFile = "quests/test/game.scr";
    mQuest->mClock = 3.5f;
    mQuest->mScript = "[note a][note b]";
    mQuest->ScriptError("Something odd");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 12 in quests/test/game.scr (t: 3.50)");
    EXPECT_EQ(mBoxes[0].text, "Something odd\n\nContinue?");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OKCANCEL | MB_ICONHAND));
    EXPECT_EQ(mQuest->mScript, "[note a][note b]");

    Answer({IDCANCEL});
    mQuest->ScriptError("Something worse");
    EXPECT_EQ(mQuest->mScript, "");
    EXPECT_FALSE(mApp->mShutdown);
}

TEST_F(QuestConditionsTest, AStatementFailingInALongLoopShowsOneBoxPerCausePerFrame)
{
    // 1000 passes over two failing statements on two lines, and one on a third
    // line failing another way: one box for each per frame.
    ASSERT_TRUE(LoadScripts({{"init.scr", ""},
                             {"game.scr", "[for {i = 0} {i < 1000}]\n"
                                          "[tport]\n"
                                          "[tport]\n"
                                          "[rotate]\n"
                                          "[let {i = i + 1}]\n"
                                          "[endf]\n"}}));
    const std::vector<std::string> once = {"Not enough data set for teleportation",
                                           "Not enough data set for teleportation", "No data for rotation"};
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        EXPECT_EQ(TakeErrors(), once) << frame;
        EXPECT_EQ(mQuest->mEvaluator->Evaluate("i"), 1000.0) << "every pass ran";
    }
    // A statement run by program code outside a frame shows each of its errors.
    Exec("tport");
    Exec("tport");
    EXPECT_EQ(TakeErrors().size(), 2u);
}

// A condition word that names an object and an event the engine never posts
// for objects, and that the script posts nowhere, is a misspelling: it stays
// false as ever (true with "not_"), and the line says so once a load.
TEST_F(QuestConditionsTest, AMisspelledObjectEventInAConditionIsNamedOnce)
{
    mQuest->MakeObject(nullptr, "find03", false, false);
    mQuest->MakeObject(nullptr, "door", false, false);
    LoadScript("[post a]\n"
               "[if find03_is_clickd][post never][endif]\n"
               "[if not_door_is_opend][post always][endif]\n"
               // What the engine posts for objects, and what the script posts itself.
               "[if find03_is_clicked or door_is_over_find03 or door_is_ready_any or find03_is_collide_door_bound]"
               "[endif]\n"
               "[if door_is_locked][endif][once][post door_is_locked][endo]\n"
               // No object of that name: any word may be a message.
               "[if nobody_is_here or find03_ready][endif]\n");
    for (int run = 0; run < 2; run++) {
        mQuest->mMessageCount = 0;
        mQuest->Process();
        std::vector<std::string> posted{"a", "always"};
        if (run == 0)
            posted.push_back("door_is_locked");
        EXPECT_EQ(TakePosted(), posted) << run;
        if (run == 0) {
            ASSERT_EQ(mBoxes.size(), 2u);
            EXPECT_EQ(mBoxes[0].caption, "Error on line 2 in quests/test/test.scr (t: 0.00)");
            EXPECT_EQ(mBoxes[1].caption, "Error on line 3 in quests/test/test.scr (t: 0.00)");
        }
        const std::vector<std::string> first{"The condition 'find03_is_clickd' names no event of the object find03 "
                                             "(as find03_is_clicked), and the script posts it nowhere: it is always "
                                             "false",
                                             "The condition 'not_door_is_opend' names no event of the object door "
                                             "(as door_is_clicked), and the script posts it nowhere: it is always "
                                             "true"};
        EXPECT_EQ(TakeErrors(), run == 0 ? first : std::vector<std::string>());
    }
    mQuest->mMessageCount = 0;
    EXPECT_FALSE(mQuest->CheckCondition("find03_is_clickd")) << "program code is not told";
    EXPECT_TRUE(mBoxes.empty());
}

// One statement failing two different ways in one run shows both boxes; run
// again in the same frame it shows none.
TEST_F(QuestConditionsTest, TwoDifferentErrorsOfOneStatementInOneRunShowBothBoxes)
{
    ASSERT_TRUE(LoadScripts({{"init.scr", ""},
                             {"game.scr", "[for {i = 0} {i < 2}]\n"
                                          "[get_group_name_but_not nothing1 nothing2]\n"
                                          "[let {i = i + 1}]\n"
                                          "[endf]\n"}}));
    Step(1);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No such object or reference\"nothing1\"",
                                                       "No such object or reference\"nothing2\""}))
        << "once for each word, the second pass silent";
    EXPECT_EQ(mQuest->mEvaluator->Evaluate("i"), 2.0);
}

TEST_F(QuestConditionsTest, FatalErrorEndsTheGame)
{
    mQuest->mScriptPath = "quests/test/init.scr";
    mQuest->FatalError("'if ... endif' mismatch");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error in quests/test/init.scr (t: 0.00)");
    EXPECT_EQ(mBoxes[0].text, "'if ... endif' mismatch\n\nSorry, you can't continue with this error");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OK | MB_ICONHAND));
    EXPECT_TRUE(mApp->mShutdown);
}

TEST_F(QuestConditionsTest, ParamCountOutsideItsRangeIsASyntaxError)
{
    struct Case {
        int found, min, max;
        const char* error; // "" accepted
    };
    const Case cases[] = {
        {1, 2, 4, "Syntax error: expecting from 2 to 4 params. Found 1"},
        {5, 2, 4, "Syntax error: expecting from 2 to 4 params. Found 5"},
        {2, 3, 3, "Syntax error: expecting 3 params. Found 2"},
        {2, 2, 4, ""},
        {4, 2, 4, ""},
        {3, 3, 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mQuest->CheckParamCount(c.found, c.min, c.max), !*c.error) << c.found;
        std::vector<std::string> errors = TakeErrors();
        if (*c.error)
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(errors.empty());
    }
}

// The count error is its text alone; the caption names the line and file.
TEST_F(QuestConditionsTest, AParamCountErrorIsItsTextAloneWithTheLineInTheCaption)
{
    WriteQuestFile("test.scr", "[post a]\n[use_qm a from_name b][use_qm x][post b]\n");
    mQuest->LoadScriptFile(std::string(kFolder) + "test.scr");
    mQuest->Process();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 2 in quests/test/test.scr (t: 0.00)");
    EXPECT_EQ(mBoxes[0].text, "Syntax error: expecting 4 params. Found 2\n\nContinue?");
    EXPECT_EQ(mQuest->mPosted, (std::vector<std::string>{"a", "b"}));
}

} // namespace
