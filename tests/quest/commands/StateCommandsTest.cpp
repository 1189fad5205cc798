// The words that write messages, notes and saves, and the assignment word.
#include "support/QuestFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

// Runs quest statements through the fixture's Exec and compares the message, note and save tables
// they leave behind, along with the error texts they raise. The tables are plain arrays with a
// separate count, so the helpers copy the counted part into vectors and one comparison covers
// content, order and length. Messages and notes belong to the quest while saves belong to the app,
// which is why the removal tests look at all three. Where no error is due, a test ends by checking
// that mBoxes is empty.
class StateCommandsTest : public QuestFixture {
protected:
    // Copies exactly the first count entries, so leftovers in later slots never take part in a
    // comparison; a count of 0 gives an empty vector.
    static std::vector<std::string> Table(const std::string* table, int count)
    {
        return std::vector<std::string>(table, table + count);
    }
    std::vector<std::string> Messages() const { return Table(mQuest->mMessages, mQuest->mMessageCount); }
    std::vector<std::string> Notes() const { return Table(mQuest->mNotes, mQuest->mNoteCount); }
    std::vector<std::string> Saves() const { return Table(mApp->mSaves, mApp->mSaveCount); }
    // Puts the same names into all three tables. The save entry is written straight into the
    // array, past the save word and its checks for duplicates and a full table, so the caller must
    // keep the list short.
    void Fill(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            mQuest->AddMessage(name);
            mQuest->AddNote(name);
            mApp->mSaves[mApp->mSaveCount++] = name;
        }
    }
};

using Names = std::vector<std::string>;

TEST_F(StateCommandsTest, PostNoteAndSaveAddAWordOnce)
{
    mQuest->AddMessage("door_is_clicked");
    // Only the first word after the command counts: "post bell more words" adds just bell, and the
    // next "post bell" finds it there. Quotes make two words one name.
    for (const char* statement : {"post door_is_clicked", "post bell more words", "post bell", "note seen",
                                  "note seen", "save chapter_1", "save chapter_1", "note \"two words\""})
        EXPECT_TRUE(Exec(statement));
    EXPECT_EQ(Messages(), (Names{"door_is_clicked", "bell"}));
    EXPECT_EQ(Notes(), (Names{"seen", "two words"}));
    EXPECT_EQ(Saves(), Names{"chapter_1"});
    EXPECT_TRUE(mBoxes.empty());

    // With no name each word only reports an error; forget and forget_all share one text, hence
    // the repeated last entry.
    for (const char* word : {"post", "note", "save", "forget", "forget_all"})
        Exec(word);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No posts given", "No notes given", "No save data given",
                                                      "No forget data given", "No forget data given"}));
}

TEST_F(StateCommandsTest, AFullSavesTableRefusesMore)
{
    // Fills the table exactly, s0 to s127, and the last free slot is taken without a warning.
    for (int i = 0; i < 128; i++)
        Exec("save s" + std::to_string(i));
    EXPECT_EQ(mApp->mSaveCount, 128);
    EXPECT_TRUE(mBoxes.empty());
    Exec("save one_more");
    // s5 is already saved, so it brings no second warning: the single error below belongs to
    // one_more.
    Exec("save s5");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning! Max number of saves reached."});
    EXPECT_EQ(mApp->mSaveCount, 128);
    EXPECT_EQ(mApp->mSaves[127], "s127");
}

TEST_F(StateCommandsTest, ForgetRemovesEveryCopyEverywhere)
{
    // The neighbouring copies matter: when the first key goes and the rest move up, the second
    // lands in the freed slot, and a loop that simply stepped on would miss it. The last copy
    // checks the end of the table.
    Fill({"a", "key", "key", "b", "key"});
    Exec("forget key");
    EXPECT_EQ(Messages(), (Names{"a", "b"}));
    EXPECT_EQ(Notes(), (Names{"a", "b"}));
    EXPECT_EQ(Saves(), (Names{"a", "b"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StateCommandsTest, ForgetAllRemovesTheNamesAPatternStandsFor)
{
    Fill({"door_00", "door_7", "door_42", "door_99", "door_4x", "door_100", "window_01", "door_??"});
    Exec("forget_all door_??");
    Names left = {"door_7", "door_4x", "door_100", "window_01", "door_??"};
    EXPECT_EQ(Messages(), left);
    EXPECT_EQ(Notes(), left);
    EXPECT_EQ(Saves(), left);
    // A pattern without marks removes just the name as written.
    Exec("forget_all window_01");
    EXPECT_EQ(Notes(), (Names{"door_7", "door_4x", "door_100", "door_??"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StateCommandsTest, ForgetAllNotes)
{
    Fill({"a1", "a2", "b1"});
    Exec("forget_all_notes a?");
    EXPECT_EQ(Notes(), Names{"b1"});
    // Without a pattern the word empties the whole note table, while messages and saves keep their
    // three entries.
    Exec("forget_all_notes");
    EXPECT_EQ(Notes(), Names{});
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Saves().size(), 3u);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StateCommandsTest, PatternsOfMoreThanFiveMarksRemoveNothing)
{
    Fill({"x123456"});
    Exec("forget_all x??????");
    Exec("forget_all_notes x??????");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"The pattern 'x??????" "' has more than 5 '?'",
                                                      "The pattern 'x??????" "' has more than 5 '?'"}));
    EXPECT_EQ(Notes(), Names{"x123456"});
    EXPECT_EQ(Messages(), Names{"x123456"});
    // Five marks are still allowed, and they may stand inside the name: 1 to 5 fill them and the 6
    // matches literally.
    Exec("forget_all x?????6");
    EXPECT_EQ(Notes(), Names{});
}

TEST_F(StateCommandsTest, LetErrors)
{
    // Each statement fails at a different point: no body, a wrong word instead of the condition
    // word, a condition that is missing or an empty string, and two conditions with nothing
    // joining them.
    const struct {
        const char* statement;
        const char* error;
    } cases[] = {
        {"let", "'let' error: nothing to process'"},
        {"let {a} when b", "There shoud be an 'if' or 'if_not' in conditional let"},
        {"let {a} if", "No conditions given for conditional 'let'"},
        {"let {a} if_not \"\"", "No conditions given for conditional 'let'"},
        {"let {a} if b c", "Nor \"or\" neither \"and\" found"},
    };
    for (const auto& c : cases) {
        // Exec returns true even though the statement reports an error, so the error text is the
        // only sign of failure here.
        EXPECT_TRUE(Exec(c.statement));
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{c.error}) << c.statement;
    }
    // These have to pass without a message, even with an empty value or several joined conditions;
    // the value assigned is not checked.
    for (const char* fine : {"let {a}", "let {a} \"\"", "let {a} if b", "let {a} if_not b or c and d"})
        Exec(fine);
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
