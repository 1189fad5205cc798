// Statements with brace expressions: words with embedded groups, the
// resolvers' expression form, the assignment word, loops over variables and
// the query fills.
#include "support/QuestFixture.h"

#include "quest/expr/KeLoEvaluator.h"

#include <climits>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Runs script text through a quest fixture and checks what its brace expressions lead to: posted
// messages, variable values, resolver results and the query string. Expressions written in infix
// are first turned to postfix by the quest's own evaluator, then wrapped in braces. Most tests end
// by requiring that no message box appeared, so a script error that raises one fails them even
// when the values are right. The last test plays a sample room from its files instead of inline
// text.
class ScriptExpressionsTest : public QuestFixture {
protected:
    // The whole-word form of an expression, as the preprocessor leaves it.
    std::string Braced(const std::string& infix) const { return "{" + mQuest->mEvaluator->ToPostfix(infix) + "}"; }
    double Value(const std::string& infix) const { return mQuest->mEvaluator->Evaluate(Braced(infix)); }
    std::vector<std::string> Posts(const std::string& source)
    {
        // Cleared first so that messages left from an earlier run are not mixed into this result.
        mQuest->mMessageCount = 0;
        RunScript(source);
        return TakePosted();
    }
};

using Posted = std::vector<std::string>;

TEST_F(ScriptExpressionsTest, GroupsInsideWordsBecomeTwoDigitsAtLeast)
{
    // Padding counts the sign as a character: 3 becomes "03", but -4 is already two long and stays
    // "-4". Fractions are dropped, so 0.7 gives "00", and with i at -4 the group i + 5 gives "01".
    EXPECT_EQ(Posts("[let {i = 3}][post obj_{i}][let {i = 12}][post obj_{i}_x][let {i = -4}][post obj_{i}]"
                    "[post a{0.7}b{i + 5}]"),
              (Posted{"obj_03", "obj_12_x", "obj_-4", "a00b01"}));
    // A whole-word expression reaches the command as it is.
    EXPECT_EQ(Posts("[post {i}]"), Posted{Braced("i")});
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptExpressionsTest, ResolversTakeTheValueInSinglePrecision)
{
    int i = 0;
    mQuest->GetIntParam(Braced("7/2"), i);
    EXPECT_EQ(i, 3);
    // The fraction is cut toward zero: -3.5 becomes -3, not -4.
    mQuest->GetIntParam(Braced("-7/2"), i);
    EXPECT_EQ(i, -3);
    // Results beyond the range of int stop at its limits instead of wrapping around.
    mQuest->GetIntParam(Braced("10^20"), i);
    EXPECT_EQ(i, INT_MAX);
    mQuest->GetIntParam(Braced("0-10^20"), i);
    EXPECT_EQ(i, INT_MIN);
    double d = 0.0;
    mQuest->GetDoubleParam(Braced("7/2"), d);
    EXPECT_EQ(d, 3.5);
    mQuest->GetDoubleParam(Braced("0.1"), d);
    // 0.1 has no exact binary form, so the float widened to double differs from the double 0.1;
    // comparing with plain 0.1 would fail.
    EXPECT_EQ(d, double(0.1f));
    bool b = true;
    // The first two rows sit on either side of the cutoff for false, and -1 shows that a negative
    // value counts as true. CheckCondition must agree with GetBoolParam on each row.
    const struct {
        const char* infix;
        bool value;
    } bools[] = {{"0.00009", false}, {"0.0001", true}, {"0-1", true}, {"0", false}};
    for (const auto& c : bools) {
        mQuest->GetBoolParam(Braced(c.infix), b);
        EXPECT_EQ(b, c.value) << c.infix;
        EXPECT_EQ(mQuest->CheckCondition(Braced(c.infix)), c.value) << c.infix;
    }
    // The r( form takes expressions for its parts.
    mQuest->GetIntParam("r({4}_{4})", i);
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptExpressionsTest, LetAssignsUnderItsConditions)
{
    mQuest->AddNote("z");
    RunScript("[let {a = 1}]\n"
              "[let {b = 1} if x and y or z]\n"   // ((x and y) or z): no early exit
              "[let {c = 1} if_not z]\n"
              "[let {d = 1} if_not x]\n"
              "[let {e = 1} \"\"]\n");
    EXPECT_EQ(Value("a"), 1.0);
    EXPECT_EQ(Value("b"), 1.0);
    // The note z holds, so if_not z blocks the assignment and the variable reads as 0.
    EXPECT_EQ(Value("c"), 0.0);
    EXPECT_EQ(Value("d"), 1.0);
    EXPECT_EQ(Value("e"), 1.0);
    // "if" ends its chain at a false value before "and".
    RunScript("[if x and {f = 1}][endif][goto @g if x and {g = 1}][@g]");
    EXPECT_EQ(Value("f"), 0.0);
    // Unlike "if", the goto condition still evaluates its second part after x fails, so the
    // assignment inside it happens.
    EXPECT_EQ(Value("g"), 1.0);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptExpressionsTest, LoopsOverVariables)
{
    // The for statement has no step part, so the body must advance i itself. The while loop leaves
    // n at 2, which the repeat loop picks up: it posts 02, then 01, and stops once n reaches 0,
    // since its test comes after the body.
    EXPECT_EQ(Posts("[for {i = 0} {i < 3}]\n[post tick{i}]\n[let {i = i + 1}]\n[endf]\n"
                    "[let {n = 0}][while {n < 2}][post while{n}][let {n = n + 1}][endw]\n"
                    "[repeat][post until{n}][let {n = n - 1}][until {n <= 0}]"),
              (Posted{"tick00", "tick01", "tick02", "while00", "while01", "until02", "until01"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptExpressionsTest, QueryFills)
{
    // A negative value is written in braces: "-5" alone is the operator
    // "-" on the empty stack, then 5.
    const std::string minus5 = Braced("-5");
    // Short values are padded and long ones keep their last digits, so 123 gives "3" or "23". A
    // negative value in the two-digit form gets a zero in front of its sign, "0-5", unlike the
    // "-4" of a group inside a word.
    const struct {
        std::string statement;
        const char* query;
    } cases[] = {
        {"fill_q_with 7", "7"},      {"fill_q_with 123", "3"},     {"fill_q_with " + minus5, "-5"},
        {"fill_qq_with 7", "07"},    {"fill_qq_with 123", "23"},   {"fill_qq_with " + minus5, "0-5"},
        {"fill_qqq_with 7", "007"},  {"fill_qqq_with 45", "045"},  {"fill_qqq_with 1234", "234"},
        {"fill_qq_with 9.9", "09"},  {"fill_qq_with -5", "05"},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a statement that does nothing cannot pass on the previous
        // result.
        mQuest->mQuery = "?";
        Exec(c.statement);
        EXPECT_EQ(mQuest->mQuery, c.query) << c.statement;
    }
    // k + 1 is 42, and that text then takes the place of the question mark in the posted word.
    EXPECT_EQ(Posts("[let {k = 41}][fill_qq_with {k + 1}][post box?_found]"), Posted{"box42_found"});
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptExpressionsTest, GreenhouseCountsItsFinds)
{
    for (const char* name : {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"}) {
        const char* dir = std::getenv("LUMO_BINARY_DIR");
        // getenv may return null, which must not be passed to std::string.
        WriteQuestFile(name, TempDir::ReadFile(std::string(dir ? dir : "") + "/sample/quests/room1/" + name));
    }
    CopyGreenhousePictures();
    mQuest->Reset();
    ASSERT_TRUE(mQuest->LoadQuest(nullptr, kFolder));
    EXPECT_EQ(Value("gh_total"), 3.0);
    // find02 is clicked twice, yet the count ends at 3, so a repeated click must not add to it.
    for (const char* click : {"find02_is_clicked", "find02_is_clicked", "find01_is_clicked", "find03_is_clicked"}) {
        mQuest->mMessageCount = 0;
        mQuest->AddMessage(click);
        mQuest->Process();
    }
    EXPECT_EQ(Value("gh_found"), 3.0);
    EXPECT_TRUE(mQuest->CheckCondition("gh_all_found"));
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
