// Statements: their words, the dispatch with its shapes and counters, and
// the argument resolvers.
#include "support/QuestFixture.h"

#include "quest/commands/CommandHelpers.h"
#include "quest/commands/CommandTable.h"

#include <cmath>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Runs single statements and short scripts through a quest and checks what they leave behind: the
// word table, the counters per command slot, the posted messages and the error boxes. Words() is
// the probe for the splitting tests, while the argument tests call GetIntParam, GetDoubleParam and
// GetBoolParam directly. Reports pile up in the fixture until TakeErrors() hands them over and
// empties the list, so a test either takes them after a case or ends by checking that mBoxes is
// empty.
class StatementWordsTest : public QuestFixture {
protected:
    // The words Execute leaves for a statement of the word-0 "ends", which
    // does nothing: the table is filled with a mark first, so the words the
    // statement has are the ones before the first mark.
    std::vector<std::string> Words(const std::string& statement)
    {
        // An empty string could not serve as the mark, because a statement can own empty words:
        // `ends "a text"` has a third word that is empty.
        for (std::string& word : mQuest->mWords)
            word = "\x01";
        Exec(statement);
        std::vector<std::string> words;
        for (const std::string& word : mQuest->mWords) {
            // Words after the first mark are not looked at. When no mark is left, the loop takes
            // the whole table.
            if (word == "\x01")
                break;
            words.push_back(word);
        }
        return words;
    }
};

using Words_ = std::vector<std::string>;

// Blanks, commas, semicolons, bars, tabs and the character 0x1F end a word, and a run of them
// counts once: `ends  obj,,5 ;7` gives four words. A closing quote ends a word too, so an empty
// word follows when the statement stops there. Braces hold blanks and commas inside one word,
// nested braces included.
TEST_F(StatementWordsTest, Tokenizer)
{
    mQuest->mQuery = "05";
    // A backquote and a tilde both become a line end, and bytes above 127 pass unchanged. An
    // unmatched quote takes the rest of the statement and, unlike a closed one, adds no empty
    // word.
    const struct {
        const char* statement;
        Words_ words;
    } cases[] = {
        {"ends  obj,,5 ;7", {"ends", "obj", "5", "7"}},
        {"ends \"a text\"", {"ends", "a text", ""}},
        {"ends \"a text\" more", {"ends", "a text", "more"}},
        {"ends \"a\"\"b\"", {"ends", "a", "b", ""}},
        {"ends {a + b} {c, {d e}}", {"ends", "{a + b}", "{c, {d e}}"}},
        {"ends x`y~z", {"ends", "x\ny\nz"}},
        {"ends obj_? ??", {"ends", "obj_05", "0505"}},
        {"ends \"unmatched quote, stays one", {"ends", "unmatched quote, stays one"}},
        // An expression still open at the end of a word is dropped.
        {"ends a{unmatched brace, stays one", {"ends", "a"}},
        {"ends a|b\tc\x1f" "d", {"ends", "a", "b", "c", "d"}},
        {"ends \xe9t\xe9", {"ends", "\xe9t\xe9"}},
        {"ends ", {"ends", ""}},
        {"ends", {"ends"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(c.statement), c.words) << c.statement;
    // The unmatched quote and the open brace are accepted without a report as well.
    EXPECT_TRUE(mBoxes.empty());
}

// These statements do no work but are still counted: an empty first word in slot 16, a word that
// starts with '@' in slot 15, both endif forms in slot 2.
TEST_F(StatementWordsTest, ShapesThatDoNothing)
{
    const struct {
        const char* statement;
        Words_ words;
        int slot;
    } cases[] = {
        {"", {""}, 16}, {" x", {"", "x"}, 16}, {"@label x", {"@label", "x"}, 15}, {"endif", {"endif"}, 2},
        {"endif_all x", {"endif_all", "x"}, 2},
    };
    for (const auto& c : cases) {
        // Counters run on from case to case, and slots 16 and 2 each serve two cases, so the count
        // is read just before the statement runs and compared with that.
        int before = mQuest->mCommandCounts[c.slot];
        EXPECT_EQ(Words(c.statement), c.words) << c.statement;
        EXPECT_EQ(mQuest->mCommandCounts[c.slot], before + 1) << c.statement;
    }
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StatementWordsTest, TwentyFourWordsAtMost)
{
    std::string statement = "ends";
    // The command word counts toward the limit: `ends` plus w1 to w23 makes 24.
    for (int i = 1; i < 24; i++)
        statement += " w" + std::to_string(i);
    EXPECT_EQ(Words(statement).size(), 24u);
    EXPECT_TRUE(mBoxes.empty());
    // One more word: reported, and the statement does not run.
    EXPECT_TRUE(Exec("post " + statement.substr(5) + " w24"));
    // `post` leaves a trace when it runs, which `ends` does not, so an empty list shows that the
    // statement of 25 words was refused as a whole and not run with its first 24.
    EXPECT_TRUE(mQuest->mPosted.empty());
    std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A statement has at most 24 words: [post " + statement.substr(5) + " w24]");
}

// Command words are matched with their case, so `Post` is unknown although `post` exists. Exec
// returns true even then: the failure shows in the boxes, not in the result.
TEST_F(StatementWordsTest, UnknownWordsAreReported)
{
    EXPECT_TRUE(Exec("Post x"));
    EXPECT_TRUE(Exec("nosuch"));
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No such operator\"Post\"", "No such operator\"nosuch\""}));
    EXPECT_TRUE(mQuest->mPosted.empty());
}

TEST_F(StatementWordsTest, CountersBySlot)
{
    // Nine of these eleven statements are counted: two posts, and one each of note, save, forget,
    // if, endif, goto and a label. The other label and `let` add nothing.
    RunScript("[@top][post a][post b][note n][save s][forget s][if n][endif][goto @x][@x][let {1}]\n");
    const int* counts = mQuest->mCommandCounts;
    EXPECT_EQ(counts[17], 2);
    EXPECT_EQ(counts[18], 1);
    EXPECT_EQ(counts[19], 1);
    EXPECT_EQ(counts[20], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 1);
    EXPECT_EQ(counts[14], 1);
    EXPECT_EQ(counts[15], 1);
    // Line tags and the words without a slot count nothing.
    int total = 0;
    // Adding up all slots catches a count that lands in a slot not checked above.
    for (int slot = 0; slot < kQuestCommandSlots; slot++)
        total += counts[slot];
    EXPECT_EQ(total, 9);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StatementWordsTest, NoWordBelongsToTwoFamilies)
{
    // The list must be empty, or one word would name two commands. The lookups below pin both
    // answers of FindCommand: null for an unknown word, an entry for a known one.
    EXPECT_TRUE(DuplicateCommandWords().empty());
    EXPECT_EQ(FindCommand("nosuch"), nullptr);
    EXPECT_NE(FindCommand("if"), nullptr);
}

// The quest fuzz targets reach the commands through their dictionary: a new
// word belongs there too.
TEST_F(StatementWordsTest, TheFuzzDictionaryHoldsEveryCommandWord)
{
    // Without this variable the test fails and is not skipped. The assertion has to stop the test
    // here, since a std::string must not be built from a null pointer.
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream dictionary(std::string(source) + "/fuzz/quest.dict");
    ASSERT_TRUE(dictionary.good());
    std::set<std::string> entries;
    // Only lines that are one quoted string from end to end are taken, and their text is compared
    // as written, with no escapes decoded. The size test comes first because front() needs a line
    // that is not empty.
    for (std::string line; std::getline(dictionary, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            entries.insert(line.substr(1, line.size() - 2));
    const std::vector<std::string> words = CommandWords();
    // Keeps the loop below from passing on an empty or shortened list.
    EXPECT_GT(words.size(), 300u);
    // The keys of statement shapes hold a double quote: no word does.
    for (const std::string& word : words) {
        if (word.find('"') == std::string::npos) {
            EXPECT_EQ(entries.count(word), 1u) << word;
        }
    }
}

TEST_F(StatementWordsTest, SkippingCountsOnlyTheFirstWord)
{
    // These three fields put the quest into skipping: statements do nothing until the target word
    // comes at depth 0.
    mQuest->mSkipOpener = "expect";
    mQuest->mSkipTarget = "ende";
    mQuest->mSkipDepth = 0;
    const struct {
        const char* statement;
        int depth;
        bool skipping;
    } cases[] = {
        {"post a", 0, true},   {"expect x", 1, true}, {"ende,x", 0, true},
        {"post \"a b\"", 0, true}, {"ende", 0, false},
    };
    // The cases depend on their order, as the depth carries over. `expect x` raises it to 1,
    // `ende,x` only closes that inner block and brings it back to 0, and the last `ende`, met at
    // depth 0, empties the target and ends the skipping.
    for (const auto& c : cases) {
        EXPECT_TRUE(Exec(c.statement));
        EXPECT_EQ(mQuest->mSkipDepth, c.depth) << c.statement;
        EXPECT_EQ(!mQuest->mSkipTarget.empty(), c.skipping) << c.statement;
    }
    EXPECT_TRUE(mQuest->mPosted.empty());
    // A label search looks at labels only.
    mQuest->mSkipOpener = "__none";
    // The depth is still 0 from the loop above. Another label, `@y`, leaves the search running;
    // `@x` ends it.
    mQuest->mSkipTarget = "@x";
    Exec("post a");
    Exec("@y");
    EXPECT_EQ(mQuest->mSkipTarget, "@x");
    Exec("@x");
    EXPECT_EQ(mQuest->mSkipTarget, "");
    EXPECT_TRUE(mQuest->mPosted.empty());
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StatementWordsTest, IntArguments)
{
    mQuest->mDragX = 12;
    mQuest->mDragY = -3;
    // The query string picks the piece of an `arr` word, counted from 1: with 2, `arr_10_20_30`
    // gives 20. The piece is resolved in turn, so `arr_10_rnd_30` ends in `rnd` and gives 0.
    mQuest->mQuery = "2";
    // `5-3` and a lone `-` give 0 without a report, while a letter or a dot is reported. Numbers
    // past the int range stop at its ends. A refused range still yields its low end: `r(6_1)`
    // reports and gives 6.
    const struct {
        const char* word;
        int value;
        const char* error;
    } cases[] = {
        {"42", 42, nullptr},
        {"-7", -7, nullptr},
        {"-", 0, nullptr},
        {"", 0, nullptr},
        {"5-3", 0, nullptr},
        {"99999999999", INT_MAX, nullptr},
        {"-99999999999", INT_MIN, nullptr},
        {"x", 12, nullptr},
        {"y", -3, nullptr},
        {"rnd", 0, nullptr},
        {"r(5_5)", 5, nullptr},
        {"r(-2_-2_3)", -2, nullptr},
        {"arr_10_20_30", 20, nullptr},
        {"arr_10_rnd_30", 0, nullptr},
        {"arr", 0, nullptr},
        {"12a", 0, "Parameter '12a' should be integer"},
        {"1.5", 0, "Parameter '1.5' should be integer"},
        {"0x1F", 0, "Parameter '0x1F' should be integer"},
        {"r(1_6", 0, "Bad format of r() function."},
        {"r(16)", 0, "Bad format of r() function."},
        {"r(1_)", 1, "'r(1_)' needs a high end not below its low end and a step above 0"},
        {"r(6_1)", 6, "'r(6_1)' needs a high end not below its low end and a step above 0"},
        {"r(0_10_0)", 0, "'r(0_10_0)' needs a high end not below its low end and a step above 0"},
        {"r(0_10_-5)", 0, "'r(0_10_-5)' needs a high end not below its low end and a step above 0"},
        {"arr_10_20", 20, nullptr},
        {"arr_1", 0, "'arr_1' has no piece number 2 (the query string is '2')"},
    };
    for (const auto& c : cases) {
        // No case expects 77, so a resolver that leaves its output untouched is caught.
        int value = 77;
        mQuest->GetIntParam(c.word, value);
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(TakeErrors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.word;
    }
}

TEST_F(StatementWordsTest, RandomIntArgumentsStayInTheirSets)
{
    // Steps count from the low end, and the high end is drawn only when a step lands on it:
    // `r(0_100_25)` can give 100, `r(0_10_4)` stops at 8.
    const struct {
        const char* word;
        std::set<int> values;
    } cases[] = {
        {"rnd_2_5_9", {2, 5, 9}},
        {"r(1_6)", {1, 2, 3, 4, 5, 6}},
        {"r(0_100_25)", {0, 25, 50, 75, 100}},
        {"r(0_10_4)", {0, 4, 8}},
        {"rnd_1__r(3_4)", {1, 0}}, // the pieces are cut at every '_'
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; i++) {
            // -1 is in none of the sets, so an output left unset would show up in `seen`.
            int value = -1;
            mQuest->GetIntParam(c.word, value);
            seen.insert(value);
        }
        // The last case is cut into `1`, an empty piece, `r(3` and `4)`. The last two report an
        // error whenever they are drawn, a random number of times, so the boxes are dropped
        // unchecked.
        TakeErrors();
        // 400 draws over at most six values: every value comes up (a miss is
        // about as likely as 1 in 10^31).
        EXPECT_EQ(seen, c.values) << c.word;
    }
    // Ranges past the int range are drawn without overflow.
    int value = 0;
    // This range holds 4294967295 values, more than an int can count.
    mQuest->GetIntParam("r(-2147483647_2147483647)", value);
    EXPECT_TRUE(mBoxes.empty());
}

// Only the step of an r( word can hold another r( word; a few levels of that
// resolve, a deeper nesting is refused naming the word, as an int and as a
// double.
TEST_F(StatementWordsTest, RangeWordsNestOnlyAFewDeep)
{
    // Worked from the inside: `r(1_1)` is 1, the step of `r(2_2_1)`, which is 2, so the outer word
    // is `r(0_4_2)` and draws 0, 2 or 4.
    std::set<int> seen;
    for (int i = 0; i < 100; i++) {
        int value = -1;
        mQuest->GetIntParam("r(0_4_r(2_2_r(1_1)))", value);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2, 4}));
    EXPECT_TRUE(mBoxes.empty());

    std::string deep;
    for (int i = 0; i < 1000; i++)
        deep += "r(1_2_";
    deep += "5" + std::string(1000, ')');
    // The box quotes the start of the word.
    const std::string error = "'" + deep.substr(0, 199) + "... holds r() words nested more than 16 deep";
    // A refused nesting gives 0, neither the low end 1 nor the 7 passed in, and each call reports
    // once, however deep the word goes.
    int value = 7;
    mQuest->GetIntParam(deep, value);
    EXPECT_EQ(value, 0);
    double number = 7.0;
    mQuest->GetDoubleParam(deep, number);
    EXPECT_EQ(number, 0.0);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>(2, error));
}

TEST_F(StatementWordsTest, DoubleArguments)
{
    mQuest->mDragX = 4;
    mQuest->mQuery = "3";
    // Exponents are not accepted: `1e3` is reported, while `1.2.3` gives 0 without a report.
    const struct {
        const char* word;
        double value;
        const char* error;
    } cases[] = {
        {"1.5", 1.5, nullptr},
        {"-0.25", -0.25, nullptr},
        {"1.2.3", 0.0, nullptr},
        {"x", 4.0, nullptr},
        {"arr_1_2_3.5", 3.5, nullptr},
        {"r(2.5_2.5)", 2.5, nullptr},
        {"1e3", 0.0, "Parameter '1e3' should be double"},
        {"r(2_1)", 2.0, "'r(2_1)' needs a high end not below its low end and a step above 0"},
        {"r(0_1_0)", 0.0, "'r(0_1_0)' needs a high end not below its low end and a step above 0"},
        {"r(2_1", 0.0, "Bad format of r() function."},
    };
    for (const auto& c : cases) {
        double value = 77.0;
        mQuest->GetDoubleParam(c.word, value);
        // Exact comparison works because these values, such as 1.5, -0.25 and 2.5, have exact
        // binary forms.
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(TakeErrors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.word;
    }
    std::set<double> seen;
    for (int i = 0; i < 400; i++) {
        double value = -1.0;
        mQuest->GetDoubleParam("r(0_1_0.25)", value);
        seen.insert(value);
        mQuest->GetDoubleParam("r(1_2)", value);
        EXPECT_GE(value, 1.0);
        EXPECT_LE(value, 2.0);
    }
    // Unlike the int form, a stepped double range leaves out its high end: 1.0 is not drawn,
    // though four steps of 0.25 reach it.
    EXPECT_EQ(seen, (std::set<double>{0.0, 0.25, 0.5, 0.75}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(StatementWordsTest, BoolArguments)
{
    const struct {
        const char* word;
        bool value;
        bool error;
    } cases[] = {
        {"true", true, false}, {"on", true, false},  {"yes", true, false},  {"false", false, false},
        {"off", false, false}, {"no", false, false}, {"True", false, true}, {"1", false, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite value shows that the resolver wrote its output, also for
        // `True` and `1`, which are refused and give false.
        bool value = !c.value;
        mQuest->GetBoolParam(c.word, value);
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(TakeErrors(),
                  c.error ? std::vector<std::string>{"Parameter should be convertible to bool ('true','on','yes',"
                                                     "'false','off','no')."}
                          : std::vector<std::string>{})
            << c.word;
    }
}

TEST_F(StatementWordsTest, SharedOperations)
{
    EXPECT_EQ(FormatTwoDigits(7), "07");
    // The zero goes in front of the sign, as -5 is below ten.
    EXPECT_EQ(FormatTwoDigits(-5), "0-5");
    EXPECT_EQ(FormatTwoDigits(12), "12");
    EXPECT_EQ(FormatLastTwoDigits(7), "07");
    EXPECT_EQ(FormatLastTwoDigits(1234), "34");
    // Halves go to the even neighbour, so 2.5 becomes 2 where std::round would give 3.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    // Values that an int cannot hold stop at its ends and NaN becomes 0; a plain cast of them
    // would be undefined.
    EXPECT_EQ(RoundToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncateToInt(-1e300), INT_MIN);
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt(-3.9), -3);
    EXPECT_EQ(ClampDouble(5.0, 0.0, 1.0), 1.0);
    EXPECT_TRUE(IsStringVariableName("$a"));
    EXPECT_FALSE(IsStringVariableName("a$"));

    mQuest->MakeObject(nullptr, "door", false, false);
    EXPECT_EQ(mQuest->FindObjRecord("door")->mName, "door");
    EXPECT_EQ(mQuest->FindObjRecord("*ref"), &mQuest->mObjects[kPlaceholderSlot]);
    // A name that is not found yields record 0 and not null, so a caller cannot tell a miss by
    // testing the pointer.
    EXPECT_EQ(mQuest->FindObjRecord("nothing"), &mQuest->mObjects[0]);
    EXPECT_EQ(TakeErrors().size(), 2u);
}

} // namespace
