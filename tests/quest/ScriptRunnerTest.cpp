// The script runner and the control-flow words, observed through the
// messages the scripts post.
#include "QuestFixture.h"

#include "support/TempDir.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

class ScriptRunnerTest : public QuestFixture {
protected:
    // The posts of one run of the source, with the notes given set first.
    std::vector<std::string> Posts(const std::string& source, std::initializer_list<const char*> notes = {})
    {
        for (const char* note : notes)
            mQuest->AddNote(note);
        mQuest->mMessageCount = 0;
        RunScript(source);
        return TakePosted();
    }
    // A loop body that posts "tick" each pass (forgetting the last one first)
    // and notes n1, n2, n3 on its first three passes.
    static constexpr const char* kCountingBody = "[forget tick][post tick]\n"
                                                 "[if n2][note n3][endif][if n1][note n2][endif][note n1]\n";
};

using Posted = std::vector<std::string>;

TEST_F(ScriptRunnerTest, IfRunsItsBlockOnlyWhenTheChainHolds)
{
    EXPECT_EQ(Posts("[if a][post in_a][endif][post after_a]\n"
                    "[if b]\n[post in_b]\n[if a][post nested][endif]\n[endif]\n[post after_b]\n"
                    "[if not_b][post not_b][endif]\n",
                    {"a"}),
              (Posted{"in_a", "after_a", "after_b", "not_b"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, ChainsJoinLeftToRightWithoutPrecedence)
{
    const struct {
        const char* chain;
        bool holds;
    } cases[] = {
        {"a and b", false}, {"a and t", true},  {"a or b", true},        {"b or a", true},
        {"b or b", false},  {"a or b and b", false}, {"t and a and not_b", true},
        // A false value followed by "and" ends the chain at once.
        {"b and b or a", false},
    };
    for (const auto& c : cases) {
        mQuest->mNoteCount = 0;
        Posted posted = Posts(std::string("[if ") + c.chain + "][post yes][endif]", {"a", "t"});
        EXPECT_EQ(posted, c.holds ? Posted{"yes"} : Posted{}) << c.chain;
    }
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, AMissingConnectorIsReportedPerCommandAndIgnored)
{
    const struct {
        const char* source;
        const char* error;
        Posted posted;
    } cases[] = {
        {"[if a b][post yes][endif]", "'if' error: Nor \"or\" neither \"and\" found between statements",
         {"yes"}},
        {"[while b a][post in][endw][post out]",
         "'while' error: Nor \"or\" neither \"and\" found between statements", {"out"}},
        {"[for {0} b a][post in][endf][post out]",
         "'for' error: Nor \"or\" neither \"and\" found between statements", {"out"}},
        {"[repeat][post in][until a b]", "'until' error: nor \"or\" neither \"and\" found between statements",
         {"in"}},
    };
    for (const auto& c : cases) {
        mQuest->mNoteCount = 0;
        EXPECT_EQ(Posts(c.source, {"a"}), c.posted) << c.source;
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{c.error}) << c.source;
    }
}

TEST_F(ScriptRunnerTest, LoopsRunWithinOneRun)
{
    const char* loops[] = {
        "[while not_n3]\n%s[endw]\n[post done]",
        "[for {0} not_n3]\n%s[endf]\n[post done]",
        "[repeat]\n%s[until n3]\n[post done]",
    };
    for (const char* loop : loops) {
        mQuest->mNoteCount = 0;
        std::string source = loop;
        source.replace(source.find("%s"), 2, kCountingBody);
        EXPECT_EQ(Posts(source), (Posted{"tick", "tick", "tick", "done"})) << loop;
        EXPECT_EQ(mQuest->mNoteCount, 3);
    }
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, OnceRunsOnTheFirstRunAfterEachLoad)
{
    LoadScript("[once]\n[post first]\n[endo]\n[post every]\n");
    mQuest->Process();
    EXPECT_EQ(TakePosted(), (Posted{"first", "every"}));
    mQuest->mMessageCount = 0;
    mQuest->Process();
    mQuest->mMessageCount = 0;
    mQuest->Process();
    EXPECT_EQ(TakePosted(), (Posted{"every", "every"}));
    mQuest->mMessageCount = 0;
    LoadScript("[once]\n[post first]\n[endo]\n[post every]\n");
    mQuest->Process();
    EXPECT_EQ(TakePosted(), (Posted{"first", "every"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, SkipBlocksAreCommentary)
{
    EXPECT_EQ(Posts("[skip]\n[post no][nosuch]\n[ends]\n[post yes]"), Posted{"yes"});
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, GotoJumpsToLabelsOrSkipsToAWord)
{
    EXPECT_EQ(Posts("[goto @end][post no]\n[@end][post yes]"), Posted{"yes"});
    // A label earlier in the script: runs on from it.
    mQuest->mNoteCount = 0;
    EXPECT_EQ(Posts("[@top][post pass][if been][goto @out][endif][note been][goto @top][@out][post out]"),
              (Posted{"pass", "out"}));
    // A plain word skips to the next statement that begins with it, which is
    // consumed.
    EXPECT_EQ(Posts("[goto here][post no][here post no][post yes]"), Posted{"yes"});
    EXPECT_EQ(Posts("[goto @x if_not a][post no][@x][post yes]"), Posted{"yes"});
    EXPECT_EQ(Posts("[goto @x if a][post stays][@x]"), Posted{"stays"});
    // The conditional goto evaluates the whole chain.
    EXPECT_EQ(Posts("[goto @x if a and a or t][post no][@x]", {"t"}), Posted{});
    // The empty word after a closing quote does not count.
    EXPECT_EQ(Posts("[goto \"@x\"][post no][@x]"), Posted{});
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, GotoErrors)
{
    const struct {
        const char* source;
        const char* error;
        Posted posted;
    } cases[] = {
        {"[goto][post a]", "No label for goto", {"a"}},
        {"[goto @x when a][post a][@x][post b]", "There shoud be an 'if' or 'if_not' in conditional goto",
         {"a", "b"}},
        {"[goto @x if][post a][@x][post b]", "No conditions givn for conditional goto", {"b"}},
        {"[post a][goto @nowhere][post b]", "No such label: '@nowhere'", {"a"}},
        {"[post a][goto nowhere][post b]", "No nowhere found", {"a"}},
        {"[gosub][post a]", "No label for gosub", {"a"}},
        {"[post a][return][post b]", "'return' called with empty return stack", {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Posts(c.source), c.posted) << c.source;
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{c.error}) << c.source;
    }
}

TEST_F(ScriptRunnerTest, GosubReturnsAfterItself)
{
    EXPECT_EQ(Posts("[sub]\n[@twice][post in][return]\n[sub][@inner][post inner][return]\n"
                    "[post start][gosub @twice][post between][gosub @inner][post end]"),
              (Posted{"start", "in", "between", "inner", "end"}));
    // Nested calls return in order.
    EXPECT_EQ(Posts("[sub][@a][post a][gosub @b][post a2][return][sub][@b][post b][return]"
                    "[gosub @a][post end]"),
              (Posted{"a", "b", "a2", "end"}));
    EXPECT_TRUE(mQuest->mReturnStack.empty());
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, BlockWordsWithoutPartnerDoNotJump)
{
    // A "skip" with further words pairs with nothing: it does not jump (to the
    // top or anywhere) and the run goes on.
    EXPECT_EQ(Posts("[post a][skip this][post b]"), (Posted{"a", "b"}));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'skip' has no block partner here, so it cannot jump"});
    // Outside the runner no statement is at mStatementStart.
    mQuest->mMessageCount = 0;
    LoadScript("[if a][post x][endif]");
    mQuest->mStatementStart = 1;
    EXPECT_TRUE(Exec("if a"));
    EXPECT_EQ(mQuest->mJumpPosition, -1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'if' has no block partner here, so it cannot jump"});
    for (const char* word : {"endw", "endf", "until no", "once", "sub", "endo"}) {
        Exec(word);
        EXPECT_EQ(mQuest->mJumpPosition, -1) << word;
        EXPECT_EQ(TakeErrors().size(), 1u) << word;
    }
    // A true "if" needs no jump.
    mQuest->AddNote("a");
    Exec("if a");
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, TheRestOfACloserStatementIsPassedOver)
{
    EXPECT_EQ(Posts("[if a][post no][endif and some words][post yes]\n[while a][endw loop][post end]"),
              (Posted{"yes", "end"}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptRunnerTest, QueryStack)
{
    mQuest->mQuery = "07";
    EXPECT_EQ(Posts("[push_q][post a?][pop_q][post b?]"), (Posted{"a07", "b07"}));
    mQuest->mQuery = "1";
    RunScript("[push_q][push_q]");
    mQuest->mQuery = "2";
    RunScript("[pop_q][post c?][pop_q][post d?][pop_q][post e?]");
    EXPECT_EQ(TakePosted(), (Posted{"c1", "d1", "e1"}));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'pop_q' error: Stack of question marks is empty"});
}

TEST_F(ScriptRunnerTest, FillWordsWithoutValue)
{
    for (const char* word : {"fill_q_with", "fill_qq_with", "fill_qqq_with"}) {
        mQuest->mQuery = "?";
        Exec(word);
        EXPECT_EQ(mQuest->mQuery, "?");
    }
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Nothing set for 'fill_?_with'", "Nothing set for 'fill_??_with'",
                                                      "Nothing set for 'fill_???_with'"}));
}

TEST_F(ScriptRunnerTest, LineTagsNameTheStatementInErrors)
{
    RunScript("[post a]\n\n  [nosuch]\n");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 3 in quests/test/test.scr (t: 0.00)");
    EXPECT_EQ(mBoxes[0].text, "No such operator\"nosuch\"\n\nContinue?");
    EXPECT_EQ(mQuest->mCurLine, "3");
    EXPECT_EQ(mQuest->mCurFile, "quests/test/test.scr");
}

// The log (a log.txt the author made in the game's folder) keeps the error
// with its line and file, for a display where the box's title bar is not drawn.
TEST_F(ScriptRunnerTest, AnErrorGoesToTheLogWithItsLineAndFile)
{
    mWork.WriteFile("log.txt", "");
    RunScript("[post a]\n[nosuch]\n");
    EXPECT_EQ(TempDir::ReadFile(mWork.Join("log.txt")),
              "Error on line 2 in quests/test/test.scr (t: 0.00): No such operator\"nosuch\"\r\n");
    TakeErrors();
}

// After every kind of jump the next error names the line it stands on, not
// the line the jump came from.
TEST_F(ScriptRunnerTest, ErrorsAfterAJumpNameTheLineTheyStandOn)
{
    const struct {
        const char* source;
        std::vector<const char*> messages;
        int runs;
        std::vector<int> lines; // of the error boxes, in order
    } cases[] = {
        // gosub and return, then an "if" that is false.
        {"[gosub @s][no_such_word_a]\n[skip]\n[@s]\n[return]\n[ends]\n[if nothing_here][post a]\n[post b]\n"
         "[endif][no_such_word_b]\n",
         {}, 1, {1, 8}},
        {"[goto @l]\n[post a]\n[@l][nosuch]\n", {}, 1, {3}},
        {"[goto here]\n[post a]\n[here][nosuch]\n", {}, 1, {3}},
        // Loops whose condition fails, and loops that jump back.
        {"[while no]\n[post a]\n[endw][nosuch]\n", {}, 1, {3}},
        {"[for {0} no]\n[post a]\n[endf][nosuch]\n", {}, 1, {3}},
        {"[while not_n2][if n1][nosuch][note n2][endif]\n[note n1]\n[endw]\n", {}, 1, {1}},
        {"[for {0} not_n2][if n1][nosuch][note n2][endif]\n[note n1]\n[endf]\n", {}, 1, {1}},
        {"[repeat][if n1][nosuch][note n2][endif]\n[note n1]\n[until n2]\n", {}, 1, {1}},
        {"[skip]\n[post a]\n[ends][nosuch]\n", {}, 1, {3}},
        {"[sub]\n[post a]\n[return][nosuch]\n", {}, 1, {3}},
        // The second run's "once" jumps straight to its "endo".
        {"[once]\n[post a]\n[endo][nosuch]\n", {}, 2, {3, 3}},
        {"[expect nothing]\n[post a]\n[ende][nosuch]\n", {}, 1, {3}},
        // Each pass of a body starts on the line of its "for_each"; the main
        // run then skips the body.
        {"[for_each m?][nosuch_?]\n[post x]\n[endfe][nosuch]\n", {"m1", "m2"}, 1, {1, 1, 3}},
    };
    for (const auto& c : cases) {
        mQuest->mNoteCount = 0;
        mQuest->ClearMessages();
        for (const char* message : c.messages)
            mQuest->AddMessage(message);
        LoadScript(c.source);
        for (int run = 0; run < c.runs; run++)
            mQuest->Process();
        std::vector<std::string> expected, captions;
        for (int line : c.lines)
            expected.push_back("Error on line " + std::to_string(line) + " in quests/test/test.scr (t: 0.00)");
        for (const Box& box : mBoxes)
            captions.push_back(box.caption);
        mBoxes.clear();
        EXPECT_EQ(captions, expected) << c.source;
    }
}

// A body that jumps back above its "for_each" would start one nested run in
// another without end: the nesting is bounded, the run stops with one error,
// and the quest runs on.
TEST_F(ScriptRunnerTest, AForEachBodyThatLeadsBackToItIsStopped)
{
    for (const char* jump : {"goto", "gosub"}) {
        mQuest->ClearMessages();
        mQuest->AddMessage("x");
        TakePosted();
        RunScript(std::string("[@top]\n[for_each x]\n[") + jump + " @top]\n[endfe]\n[post after]");
        EXPECT_EQ(TakePosted(), Posted{}) << jump;
        EXPECT_EQ(TakeErrors(),
                  std::vector<std::string>{"Runs nested in one another went more than 64 deep at [for_each x]: "
                                           "does a jump inside a 'for_each' body lead back to it?"})
            << jump;
        EXPECT_EQ(mQuest->mRunDepth, 0);
        RunScript("[for_each x][post body][endfe][post next]");
        EXPECT_EQ(TakePosted(), (Posted{"body", "next"})) << jump;
        EXPECT_TRUE(mBoxes.empty());
    }
}

TEST_F(ScriptRunnerTest, CancelStopsTheRunAndLaterRuns)
{
    Answer({IDCANCEL});
    EXPECT_EQ(Posts("[post a][nosuch][post b]"), Posted{"a"});
    EXPECT_EQ(mQuest->mScript, "");
    mQuest->Process();
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ScriptRunnerTest, AnEndlessLoopStopsAfterAHundredThousandStatements)
{
    const std::vector<std::string> limit{
        "The script ran 100000 statements in one run and was stopped. Does a loop never end?"};
    // Two statements before the loop (the line tag is none), then three a
    // pass: the 100,001st statement is never run.
    EXPECT_EQ(Posts("[post a][let {n = 0}][while not_never][let {n = n + 1}][endw][post b]"), Posted{"a"});
    EXPECT_EQ(TakeErrors(), limit);
    EXPECT_EQ(mQuest->mEvaluator->Evaluate("n"), 33333.0);
    // The next run starts afresh.
    mQuest->mMessageCount = 0;
    RunScript("[post c]");
    EXPECT_EQ(TakePosted(), Posted{"c"});
    // A label that calls itself: the return stack stops growing with the run.
    EXPECT_TRUE(Posts("[@a][gosub @a]").empty());
    EXPECT_EQ(TakeErrors(), limit);
    EXPECT_LE(mQuest->mReturnStack.size(), 100000u);
    // One line of many statements counts the same way.
    std::string steps = "[let {m = 0}]";
    for (int i = 0; i < 100005; i++)
        steps += "[let {m = m + 1}]";
    RunScript(steps);
    EXPECT_EQ(mQuest->mEvaluator->Evaluate("m"), 99999.0);
    EXPECT_EQ(TakeErrors(), limit);
}

TEST_F(ScriptRunnerTest, RunFromStopsAfterEndfe)
{
    LoadScript("[post a]\n[post b][endfe][post c]\n");
    int from = int(mQuest->mScript.find("[post b]"));
    EXPECT_TRUE(mQuest->RunFrom(from));
    EXPECT_EQ(TakePosted(), Posted{"b"});
    mBoxes.clear();
    // To the end of the script when there is no "endfe".
    EXPECT_TRUE(mQuest->RunFrom(int(mQuest->mScript.find("[post c]"))));
    EXPECT_EQ(TakePosted(), Posted{"c"});
    Answer({IDCANCEL});
    LoadScript("[nosuch][post d][endfe]");
    EXPECT_FALSE(mQuest->RunFrom(0));
    EXPECT_TRUE(TakePosted().empty());
}

} // namespace
