// Script files: the preprocessed text and its maps, includes, scrambled twins,
// the dialog texts, and loading a quest folder.
#include "support/QuestFixture.h"

#include "base/Buffer.h"
#include "game/config/Scramble.h"
#include "game/book/Page.h"
#include "quest/expr/KeLoEvaluator.h"
#include "quest/script/ScriptPaths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Checks how a quest's script files become the one preprocessed text in mScript, together with the
// label and block maps that index into it, and how dialog files and a whole quest folder load.
// Most tests write files into the quest folder, load them into mQuest and compare mScript, the
// maps and the message boxes collected in mBoxes. Expected texts are built from line tags, and
// expected positions are searched for in the loaded script, so no offsets are written by hand.
// Those positions are valid only after a load, because the next load replaces the script. Faults
// that belong to running, such as an unknown statement, show only once Process or RunScript has
// run the text.
class ScriptFilesTest : public QuestFixture {
protected:
    const std::string mFile = std::string(kFolder) + "test.scr";

    // "[c_ln n <file>]"
    std::string Tag(int line, const std::string& file = "") const
    {
        // An empty file name stands for test.scr in the quest folder, so Tag(2) is the tag of the
        // main script's second line. Text from an include needs its own path passed in.
        return "[c_ln " + std::to_string(line) + " " + (file.empty() ? mFile : file) + "]";
    }
    // Where the statement that begins with the text starts in mScript (the
    // character after its '['); the n-th one when it occurs more than once.
    int At(const std::string& text, int n = 1) const
    {
        // npos doubles as "not searched yet": the first round starts at 0, later ones one past the
        // previous hit, so the same '[' is not found twice.
        size_t at = std::string::npos;
        for (int i = 0; i < n; i++)
            at = mQuest->mScript.find("[" + text, at == std::string::npos ? 0 : at + 1);
        // The check does not end the test. When the text is missing, npos turns into -1 and the
        // function returns 0, so read this message before any map mismatch that follows it.
        EXPECT_NE(at, std::string::npos) << text;
        return int(at) + 1;
    }
    // The index of the ']' that ends the statement starting at the position.
    int End(int start) const { return int(mQuest->mScript.find(']', size_t(start))); }
    // Uses the quest's own evaluator, so the tests pin which groups are converted and where they
    // stand, not the postfix notation itself.
    std::string Postfix(const std::string& text) const { return "{" + mQuest->mEvaluator->ToPostfix(text) + "}"; }
    void WriteScrambled(const std::string& name, std::string text)
    {
        // Scrambles in place, which is why the text is taken by value: the caller's string stays
        // plain. The loader has to undo this with the same key for the scripts to read back as
        // written.
        ScrambleBytes(reinterpret_cast<uint8_t*>(&text[0]), text.size(), kScrambleKey);
        WriteQuestFile(name, text);
    }
};

// Every named folder is a level, one letter long or more: a name may climb
// out of as many levels as its folder and its own path went down, no more.
TEST(ScriptPathsTest, StaysInDataFolderCountsEveryFolderLevel)
{
    // Worked levels: "quests/test/" is two deep, so "../../x.scr" just stays inside and a third
    // ".." leaves. "." is no level, so "a/./../x.scr" stays while "./../x.scr" does not.
    // Backslashes separate folders as slashes do, and a name that starts at the root is refused
    // outright.
    const struct {
        const char* folder;
        const char* name;
        bool stays;
    } cases[] = {
        {"q/", "../common.scr", true},
        {"q\\", "..\\common.scr", true},
        {"", "a/../x.scr", true},
        {"", "a/./../x.scr", true},
        {"quests/test/", "../../x.scr", true},
        {"quests/test/", "../../../x.scr", false},
        {"q/", "../../x.scr", false},
        {"", "a/../../x.scr", false},
        {"", "./../x.scr", false},
        {"", "/etc/x", false},
        {"", "x.scr", true},
    };
    // The message joins folder and name, since all the cases fail on the same source line.
    for (const auto& c : cases)
        EXPECT_EQ(StaysInDataFolder(c.folder, c.name), c.stays) << c.folder << " + " << c.name;
}

TEST_F(ScriptFilesTest, KeepsTheBracketedStatementsBehindOneTagPerLine)
{
    // Covers what is easy to lose: words between statements are dropped, an empty line and a line
    // without statements still get their tag, and a '#' line that is no include keeps its
    // statement. In the last line the statement ends at the first ']', so "[say [x] y] z" leaves
    // "[say [x]".
    LoadScript("some words [show a] more words [hide b] the end\n"
               "\n"
               "no statements here\r\n"
               "# a comment line [post c]\n"
               "[say [x] y] z");
    EXPECT_EQ(mQuest->mScript, Tag(1) + "[show a][hide b]" + Tag(2) + Tag(3) + Tag(4) + "[post c]" + Tag(5) +
                                   "[say [x]");
    EXPECT_EQ(mQuest->mScriptPath, mFile);
    EXPECT_TRUE(mBoxes.empty());

    std::string kept;
    // A '[' without its ']' is kept up to the end of the text, so "[d" comes out still open.
    Quest::KeepBracketed(kept, "a [b] c [d");
    EXPECT_EQ(kept, "[b][d");
}

TEST_F(ScriptFilesTest, BraceGroupsBecomeTheirPostfixForm)
{
    // The second group has a brace pair inside it. It is converted as one expression from its
    // outer braces, and the text between the groups (" and ") is left as it stands.
    LoadScript("[while {x<3} and {(a+b)*{c}}]\n[endw]\n");
    EXPECT_EQ(mQuest->mScript, Tag(1) + "[while " + Postfix("x<3") + " and " + Postfix("(a+b)*{c}") + "]" + Tag(2) +
                                   "[endw]");
}

// The caption names the line and the file the fault stands on, also inside
// an included file.
TEST_F(ScriptFilesTest, BraceErrorsAreFatalAndLeaveNothingToRun)
{
    WriteQuestFile("inc2.scr", "[post a]\n[post {1}}]\n");
    const struct {
        const char* source;
        const char* error;
        int line;
        const char* file;
    } cases[] = {
        {"[post a]\n[let {a}}]\n", "Error in '}{ }' like expression", 2, "test.scr"},
        {"[let }]\n", "Error in '}{ }' like expression", 1, "test.scr"},
        {"[let {a]\n[post b}]\n", "Error in '{{ }' like expression", 1, "test.scr"},
        {"[post a]\n[post b]\n#include \"inc2.scr\"\n", "Error in '}{ }' like expression", 2, "inc2.scr"},
    };
    // The third source has faults on both lines, a '{' left open and a '}' too many, yet one box
    // is expected: the first brace error ends the load.
    for (const auto& c : cases) {
        // Each of these errors sets the flag, so it is lowered first; otherwise the check below
        // would pass on the value left by the case before.
        mApp->mShutdown = false;
        LoadScript(c.source);
        ASSERT_EQ(mBoxes.size(), 1u) << c.source;
        EXPECT_EQ(mBoxes[0].caption, "Error on line " + std::to_string(c.line) + " in " + kFolder + c.file +
                                         " (t: 0.00)")
            << c.source;
        EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{std::string(c.error) +
                                                           "\n\nSorry, you can't continue with this error"})
            << c.source;
        EXPECT_TRUE(mApp->mShutdown);
        // A fatal error leaves neither text nor labels, so statements ahead of the fault, such as
        // "[post a]", cannot run either.
        EXPECT_EQ(mQuest->mScript, "");
        EXPECT_TRUE(mQuest->mLabels.empty());
    }
}

// A parenthesis without its partner is reported where it stands; the
// expression is then worked out as if the partner stood at the statement's
// start (a lone ")") or end (a lone "(").
TEST_F(ScriptFilesTest, UnmatchedParenthesesAreScriptErrorsOnTheirLine)
{
    // The missing partner decides the values. "(1+2))*3" counts as ((1+2))*3 = 9, "2*(1+2" as
    // 2*(1+2) = 6, and "1+2)*3" as (1+2)*3 = 9, where dropping the ")" would give 7. The empty
    // third line is there so that the captions prove it is counted.
    RunScript("[make_counter c 0][make_counter d 0][make_counter e 0]\n[set_counter c {(1+2))*3}]\n\n"
              "[set_counter d {2*(1+2}]\n[set_counter e {1+2)*3}]\n");
    ASSERT_EQ(mBoxes.size(), 3u);
    const std::string place = std::string(" in ") + kFolder + "test.scr (t: 0.00)";
    EXPECT_EQ(mBoxes[0].caption, "Error on line 2" + place);
    EXPECT_EQ(mBoxes[0].text, "Stack underflow if function parametrizing\n\nContinue?");
    EXPECT_EQ(mBoxes[1].caption, "Error on line 4" + place);
    // The expression is quoted with its parts spaced out and the closing brace directly behind
    // them, not as the author typed it.
    EXPECT_EQ(mBoxes[1].text, "'(' without ')' in {2 * ( 1 + 2}\n\nContinue?");
    EXPECT_EQ(mBoxes[2].caption, "Error on line 5" + place);
    EXPECT_EQ(mBoxes[2].text, "Stack underflow if function parametrizing\n\nContinue?");
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounterSilent("c")].mValue, 9);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounterSilent("d")].mValue, 6);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounterSilent("e")].mValue, 9);
}

TEST_F(ScriptFilesTest, LabelsLeadPastTheirStatement)
{
    // The stray ",; ]]x " lies outside any statement and is dropped, so "@two" leads straight to
    // "[post b]".
    LoadScript("[@start]\n[post a] [@two],; ]]x [post b]\n[@end]");
    const std::string& s = mQuest->mScript;
    EXPECT_EQ(mQuest->mLabels.size(), 3u);
    EXPECT_EQ(mQuest->mLabels["@start"], int(s.find(Tag(2))));
    EXPECT_EQ(mQuest->mLabels["@two"], int(s.find("[post b]")));
    // Nothing follows the last label, so its value equals the length of the script. Code that
    // jumps to a label must accept this position, which is one past the last character.
    EXPECT_EQ(mQuest->mLabels["@end"], int(s.size()));
}

// The map goes from the start of one statement to a position at its partner, and the kinds differ
// in which ends have an entry and where it points.
TEST_F(ScriptFilesTest, BlockPartnersOfEveryKind)
{
    LoadScript("[while a]\n[for {i} b]\n[repeat]\n[if c]\n[skip]\n[sub]\n[once]\n"
               "[endo]\n[return]\n[ends]\n[endif x]\n[until d]\n[endf]\n[endw]\n");
    // Loops point both ways, except that repeat has no entry because until is what leads back. If,
    // skip and sub lead forward only, so endif, ends and return have none. If leads to the
    // character behind the word "endif" (5 letters), which in "[endif x]" is the blank and not the
    // ']'.
    std::map<int, int> expected = {
        {At("endw"), At("while")},     {At("while"), End(At("endw"))},
        {At("endf"), At("for")},       {At("for"), End(At("endf"))},
        {At("until"), At("repeat")},   {At("if"), At("endif") + 5},
        {At("skip"), End(At("ends"))}, {At("sub"), End(At("return"))},
        {At("endo"), At("once") + 4},  {At("once"), At("endo") - 2},
    };
    // The whole maps are compared, so an entry too many fails as well as one missing.
    EXPECT_EQ(mQuest->mBlockPartners, expected);
    // "once" has 4 letters, so the partner of endo is the ']' that closes "[once]".
    EXPECT_EQ(mQuest->mScript[size_t(At("once") + 4)], ']');
    // At gives the character behind the '[', so minus 1 is the '[' itself and minus 2 the
    // character before it. From there the next statement met is the "[endo]".
    EXPECT_EQ(mQuest->mScript[size_t(At("endo") - 1)], '[');
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptFilesTest, BlocksNestAndOnlyFirstWordsCount)
{
    // "[post if]" and "[post while]" open nothing, because only the first word counts. Once, skip
    // and sub open a block only when they stand alone: with a word behind them they would
    // otherwise be reported as left open. A return without a sub is no error.
    LoadScript("[if a][if b][post if][endif][post while][endif]\n[return]\n[once x][skip y][sub z]\n");
    // The first endif closes the inner if and the second the outer one. Here End gives the same
    // position as At plus 5, since these closers hold nothing but the word.
    std::map<int, int> expected = {{At("if a"), End(At("endif", 2))}, {At("if b"), End(At("endif"))}};
    EXPECT_EQ(mQuest->mBlockPartners, expected);
    EXPECT_TRUE(mBoxes.empty());
}

// Each report's caption names the closer without its opener, or the last
// opener left open, by line and file.
TEST_F(ScriptFilesTest, MismatchedBlocksAreFatal)
{
    WriteQuestFile("blocks.scr", "[post x]\n[if a][post y]\n");
    const struct {
        const char* source;
        std::vector<std::string> errors;
        std::vector<std::string> places; // "line file"
    } cases[] = {
        {"[skip x]\n[ends]\n", {"'skip ... ends' mismatch. Need more 'skip's"}, {"2 test.scr"}},
        {"[endw]\n[endif]\n", {"'while ... endw' mismatch. Need more 'while's"}, {"1 test.scr"}},
        {"[endf]", {"'for ... endf' mismatch. Need more 'for's"}, {"1 test.scr"}},
        {"[until a]", {"'repeat ... until' mismatch. Need more 'repeat's"}, {"1 test.scr"}},
        {"[endif]", {"'if ... endif' mismatch. Need more 'if's"}, {"1 test.scr"}},
        {"[endo]", {"'once ... endo' mismatch. Need more 'once's"}, {"1 test.scr"}},
        {"[once]\n[sub]\n[skip]\n[if a]\n[repeat]\n[for x y]\n[while a]\n",
         {"'while ... endw' mismatch. Need more 'endw's", "'for ... endf' mismatch. Need more 'endf's",
          "'repeat ... until' mismatch. Need more 'until's", "'if ... endif' mismatch. Need more 'endif's",
          "'skip ... ends' mismatch. Need more 'ends's", "'sub ... return' mismatch. Need more 'return's",
          "'once ... endo' mismatch. Need more 'endo's"},
         {"7 test.scr", "6 test.scr", "5 test.scr", "4 test.scr", "3 test.scr", "2 test.scr", "1 test.scr"}},
        {"[if b]\n[if c]\n[endif]\n", {"'if ... endif' mismatch. Need more 'endif's"}, {"1 test.scr"}},
        {"[post a]\n#include \"blocks.scr\"\n[post b]\n", {"'if ... endif' mismatch. Need more 'endif's"},
         {"2 blocks.scr"}},
    };
    for (const auto& c : cases) {
        LoadScript(c.source);
        std::vector<std::string> errors, places;
        for (const Box& box : mBoxes) {
            const std::string line = box.caption.substr(0, box.caption.find(" in "));
            const std::string file = box.caption.substr(box.caption.find(kFolder) + std::strlen(kFolder));
            places.push_back(line.substr(line.rfind(' ') + 1) + " " + file.substr(0, file.find(" (t: ")));
        }
        // Only the part before the first empty line is compared, which drops the closing sentence
        // of the box. The captions had to be read before this call takes the boxes.
        for (std::string text : TakeBoxTexts())
            errors.push_back(text.substr(0, text.find("\n\n")));
        EXPECT_EQ(errors, c.errors) << c.source;
        EXPECT_EQ(places, c.places) << c.source;
        EXPECT_EQ(mQuest->mScript, "");
        // The partners found before the fault are dropped too, so no position is left that points
        // into the emptied script.
        EXPECT_TRUE(mQuest->mBlockPartners.empty());
    }
}

TEST_F(ScriptFilesTest, IncludedTextStandsInPlaceOfItsLine)
{
    WriteQuestFile("inc.scr", "[post b]\n[endif]\n");
    LoadScript("[if a]\n#include \"inc.scr\" the rest is ignored\n[post c]\n");
    const std::string inc = std::string(kFolder) + "inc.scr";
    // The include line gets no tag of its own: tag 1 of test.scr is followed by the tags of
    // inc.scr, and tag 3 switches back to the outer file. Without that switch, errors in "[post
    // c]" would be placed in inc.scr.
    EXPECT_EQ(mQuest->mScript, Tag(1) + "[if a]" + Tag(1, inc) + "[post b]" + Tag(2, inc) + "[endif]" + Tag(3) +
                                   "[post c]");
    // The block opened before the include line closes inside the included file.
    EXPECT_EQ(mQuest->mBlockPartners, (std::map<int, int>{{At("if a"), End(At("endif"))}}));
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptFilesTest, BadIncludeLinesInsertNothing)
{
    // inc.scr exists, so the first include line fails for its missing quote alone, and the last
    // one shows that ".." is accepted while the path stays inside the data.
    WriteQuestFile("inc.scr", "[post b]\n");
    LoadScript("[post a]\n#include \"inc.scr\n#include \"missing.scr\"\n#include \"../../../etc/passwd\"\n"
               "#include \"../test/inc.scr\"\n");
    std::vector<Box> boxes = mBoxes;
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption.rfind("Error on line 2 in " + mFile, 0), 0u);
    EXPECT_EQ(boxes[0].text, "Syntax error in #include command\n\nContinue?");
    EXPECT_EQ(boxes[1].caption, "Error loading");
    EXPECT_EQ(boxes[1].text, std::string(kFolder) + "missing.scr\n\nIncluded by line 3 of " + mFile + "\n\nContinue?");
    EXPECT_EQ(boxes[2].caption.rfind("Error on line 4 in " + mFile, 0), 0u);
    EXPECT_EQ(boxes[2].text,
              "The file \"../../../etc/passwd\" of the #include command lies outside the game's data\n\nContinue?");
    // The three failed lines leave no tag behind. The name of the good include is kept as written,
    // "../test/" and all, so tags may hold paths that are not shortened.
    EXPECT_EQ(mQuest->mScript, Tag(1) + "[post a]" + Tag(1, std::string(kFolder) + "../test/inc.scr") + "[post b]");
}

// "Error loading" is an error box: it goes to the log as script errors do,
// names the line that asked for the file, and offers Cancel to stop.
TEST_F(ScriptFilesTest, ErrorLoadingBoxesNameTheAskingLineAndGoToTheLog)
{
    // Starts the log out empty, so the comparison at the end covers the whole file.
    mWork.WriteFile("log.txt", "");
    LoadScript("[post a]\n\n#include \"sounds.inc\"\n[run nosuch.scr]\n");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error loading");
    EXPECT_EQ(mBoxes[0].flags, UINT(MB_OKCANCEL | MB_ICONHAND));
    // TakeErrors leaves out the closing "Continue?" and empties the list, so the second call below
    // returns only what Process added.
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{std::string(kFolder) + "sounds.inc\n\nIncluded by line 3 of " +
                                                     mFile});
    // The file of a run statement is looked for when the statement runs, not at load, so its error
    // appears only now.
    mQuest->Process();
    EXPECT_EQ(TakeErrors(),
              std::vector<std::string>{std::string(kFolder) + "nosuch.scr\n\nRun by line 4 of " + mFile});
    // In the log each error is a single line: the asking line moves into parentheses instead of
    // standing in a paragraph of its own.
    EXPECT_EQ(TempDir::ReadFile(mWork.Join("log.txt")),
              "Error loading: " + std::string(kFolder) + "sounds.inc (included by line 3 of " + mFile + ")\r\n" +
                  "Error loading: " + std::string(kFolder) + "nosuch.scr (run by line 4 of " + mFile + ")\r\n");
}

// What editors save: a byte-order mark, line ends of any kind, UTF-16, an
// include indented or a statement broken over two lines. A file either reads
// as an author means it or gives a script error on the line, never loses a
// line in silence.
TEST_F(ScriptFilesTest, FilesAsEditorsSaveThemReadAsMeantOrSayWhy)
{
    const std::string inc = std::string(kFolder) + "x.inc";
    WriteQuestFile("x.inc", "[note done_inc]\n");
    struct Case {
        const char* name;
        // A std::string and not a char pointer, since two of the sources hold NUL bytes. Those are
        // built with an explicit length (20 and 18), without which they would end at the first
        // NUL.
        std::string source;
        std::string script;                       // the preprocessed text; "" when nothing loads
        std::vector<std::pair<int, std::string>> errors; // line and text of each box
    } cases[] = {
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF#include \"x.inc\"\n[post init2]\n",
         Tag(1, inc) + "[note done_inc]" + Tag(2) + "[post init2]", {}},
        {"CR LF", "#include \"x.inc\"\r\n[post b]\r\n", Tag(1, inc) + "[note done_inc]" + Tag(2) + "[post b]", {}},
        {"CR only", "[post a]\r[post b]\r[no_such_a]\r", Tag(1) + "[post a]" + Tag(2) + "[post b]" + Tag(3) + "[no_such_a]",
         {}},
        {"blanks before #include", "  #include \"x.inc\"\n[post b]\n", Tag(1) + Tag(2) + "[post b]",
         {{1, "#include must start its line, followed by one space and the file name in double quotes: this line "
              "includes nothing"}}},
        {"a tab before #include", "\t#include \"x.inc\" [post c]\n", Tag(1) + "[post c]",
         {{1, "#include must start its line, followed by one space and the file name in double quotes: this line "
              "includes nothing"}}},
        {"#include without its space", "[post a]\n#include\"x.inc\"\n", Tag(1) + "[post a]" + Tag(2),
         {{2, "#include must start its line, followed by one space and the file name in double quotes: this line "
              "includes nothing"}}},
        {"a statement broken over two lines", "[post a\nb c]\n[no_such_3]\n[tport\n nothing 0 0]\n",
         Tag(1) + Tag(2) + Tag(3) + "[no_such_3]" + Tag(4) + Tag(5),
         {{1, "A statement ends on the line it starts on: [post a"}, {4, "A statement ends on the line it starts on: "
                                                                         "[tport"}}},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0p\0o\0s\0t\0 \0a\0]\0\n\0", 20), "",
         {{1, mFile + " is not a text file in the game's code page (UTF-16, or NUL bytes): nothing of it is read"}}},
        {"NUL bytes", std::string("[post a]\n[post\0b]\n", 18), "",
         {{1, mFile + " is not a text file in the game's code page (UTF-16, or NUL bytes): nothing of it is read"}}},
    };
    for (const Case& c : cases) {
        LoadScript(c.source);
        EXPECT_EQ(mQuest->mScript, c.script) << c.name;
        // Ends the test on a wrong count, because the loop below indexes mBoxes by the expected
        // errors.
        ASSERT_EQ(mBoxes.size(), c.errors.size()) << c.name;
        for (size_t i = 0; i < c.errors.size(); i++) {
            EXPECT_EQ(mBoxes[i].caption.substr(0, mBoxes[i].caption.find(" (t:")),
                      "Error on line " + std::to_string(c.errors[i].first) + " in " + mFile)
                << c.name;
            EXPECT_EQ(mBoxes[i].text, c.errors[i].second + "\n\nContinue?") << c.name;
        }
        mBoxes.clear();
    }
    // CR-only line ends number the lines for the errors of the run too.
    LoadScript("[post a]\r[post b]\r[no_such_a]\r");
    mQuest->Process();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption.substr(0, mBoxes[0].caption.find(" (t:")), "Error on line 3 in " + mFile);
}

// A condition word written apart from its "not_" ("not trunk_opened"), or
// negated or joined as other languages do, is a word no note, message or
// save holds, false whatever happens: the load names its line. The same
// letters in braces, in quotes, in conditions joined as meant or in
// statements that take no condition load quietly.
TEST_F(ScriptFilesTest, ANegationOrJoinWrittenApartInAConditionIsNamedAtLoad)
{
    // The message is put together as the quoted word, this text, the suggested word and then the
    // text below. Only the quoted word and the suggestion differ between the cases.
    const std::string negate = " stands apart from the word it should negate: a condition word is negated by not_ "
                               "joined to it (";
    const std::string alone = "); as written it is a word of its own, which no note, message or save holds, so it "
                              "is always false";
    LoadScript("[if trunk_is_clicked and not trunk_opened] [endif]\n"
               "[repeat] [until !done]\n"
               "[while a && b] [endw]\n"
               "[for {i = 0} {i < 2} and Not b] [endf]\n"
               "[goto @x if not_a and not]\n"
               "[let {v = 1} if_not ready or ! ready]\n"
               "[if {not_a} and \"not a\" and not_not] [endif] [if nothing or note] [endif]\n"
               "[post not] [note not] [goto @x not] [let {v = 2} not] [let {v = not}] [for not] [endf]\n"
               "[@x]\n");
    // The load only warns; the words stay in the script unchanged and are not joined for the
    // author.
    EXPECT_NE(mQuest->mScript.find("[if trunk_is_clicked and not trunk_opened]"), std::string::npos)
        << "the script loads as written";
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "'not'" + negate + "not_trunk_opened" + alone},
        {2, "'!done' is no negation: a condition word is negated by not_ joined to it (not_done); as written it is a "
            "word of its own, which no note, message or save holds, so it is always false"},
        {3, "'&&' joins nothing: condition words are joined by 'and' and 'or'; as written it is a word of its own, "
            "which no note, message or save holds, so it is always false"},
        {4, "'Not'" + negate + "not_b" + alone},
        {5, "'not'" + negate + "not_<word>" + alone},
        {6, "'!'" + negate + "not_ready" + alone},
    };
    ASSERT_EQ(mBoxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(mBoxes[i].caption.substr(0, mBoxes[i].caption.find(" (t:")),
                  "Error on line " + std::to_string(expected[i].first) + " in " + mFile);
        EXPECT_EQ(mBoxes[i].text, expected[i].second + "\n\nContinue?");
    }
}

// dialogs.info as editors save it: a byte-order mark is skipped; a file past
// the bound is named at its first line, not at the line of whatever statement
// runs, and that statement's place comes back after the box.
TEST_F(ScriptFilesTest, DialogFilesWithAMarkReadAndTheBoundIsNamedInTheFile)
{
    const std::string file = std::string(kFolder) + "dialogs.info";
    // The literal is split behind the mark because a hex escape takes in as many hex digits as
    // follow, and "Bef" would be read as part of it. "Before" stands ahead of any header and so
    // goes into no dialog.
    WriteQuestFile("dialogs.info", "\xEF\xBB\xBF" "Before\n[dialog locked]\nThe trunk is locked.\n");
    mQuest->LoadDialogsInfo(file);
    ASSERT_EQ(mQuest->mDialogTexts.count("locked"), 1u);
    EXPECT_EQ(mQuest->mDialogTexts.at("locked").mText, "The trunk is locked.\n\r");
    EXPECT_TRUE(mBoxes.empty());

    // 4 << 20 is 4,194,304 bytes for the text alone; the header and the line end come on top and
    // take the file past the bound.
    WriteQuestFile("dialogs.info", "[dialog big]\n" + std::string(size_t(4) << 20, 'x') + "\n");
    mQuest->mCurLine = "7";
    mQuest->mCurFile = "images\\Logo\\game.scr";
    mQuest->LoadDialogsInfo(file);
    // The "locked" text of the first load is gone as well: a refused file leaves no dialogs, not
    // the old ones.
    EXPECT_TRUE(mQuest->mDialogTexts.empty());
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption.substr(0, mBoxes[0].caption.find(" (t:")), "Error on line 1 in " + file);
    EXPECT_EQ(mQuest->mCurLine, "7") << "the place of the running statement comes back";
}

TEST_F(ScriptFilesTest, SelfIncludeStopsAtSixteenLevelsWithOneError)
{
    // Includes itself twice on purpose. If the second line were still followed after the error,
    // the copies would double at each level, up to 2^17 - 1 = 131071 of them.
    WriteQuestFile("self.scr", "#include \"self.scr\"\n[post x]\n#include \"self.scr\"\n");
    mQuest->LoadScriptFile(std::string(kFolder) + "self.scr");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Includes nest more than 16 deep at \"self.scr\""});
    // The outermost file and sixteen nested copies.
    size_t copies = 0;
    for (size_t at = 0; (at = mQuest->mScript.find("[post x]", at)) != std::string::npos; at++)
        copies++;
    // 1 outermost file + 16 nested ones = 17. The text behind the refused include is kept, so the
    // innermost copy counts too.
    EXPECT_EQ(copies, 17u);
}

TEST_F(ScriptFilesTest, AThousandIncludesPerLoad)
{
    WriteQuestFile("one.scr", "[post one]\n");
    std::string source;
    // One include more than the limit: the first 1000 are inserted and the last one gives the
    // single error.
    for (int i = 0; i < 1001; i++)
        source += "#include \"one.scr\"\n";
    LoadScript(source);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"More than 1000 include lines in one script"});
    size_t copies = 0;
    for (size_t at = 0; (at = mQuest->mScript.find("[post one]", at)) != std::string::npos; at++)
        copies++;
    EXPECT_EQ(copies, 1000u);
    // The limit is per load.
    LoadScript("#include \"one.scr\"\n");
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ScriptFilesTest, ScrambledTwinsAreReadInMemoryAndNamedInTheTags)
{
    // Only the .scx files exist here, while both the load and the include line ask for the .scr
    // name.
    WriteScrambled("test.scx", "[post a]\n#include \"inc.scr\"\n");
    WriteScrambled("inc.scx", "[post b]\n");
    // Called directly because LoadScript would write a plain test.scr, which takes precedence over
    // the twin.
    mQuest->LoadScriptFile(mFile);
    const std::string twin = std::string(kFolder) + "test.scx";
    EXPECT_EQ(mQuest->mScript,
              Tag(1, twin) + "[post a]" + Tag(1, std::string(kFolder) + "inc.scx") + "[post b]");
    // The tags name the file really read, but mScriptPath keeps the name that was asked for.
    EXPECT_EQ(mQuest->mScriptPath, mFile);
    EXPECT_TRUE(mBoxes.empty());
    // Nothing plain was written anywhere on the way.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mHome.Path()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();

    // The plain file wins over its twin.
    LoadScript("[post c]\n");
    EXPECT_EQ(mQuest->mScript, Tag(1) + "[post c]");
}

TEST_F(ScriptFilesTest, MissingScriptShowsErrorLoadingAndLeavesNoScript)
{
    // Loads a good script first, so that the empty text below shows the failed load clearing it
    // and not a quest that never had one.
    LoadScript("[post a]\n");
    EXPECT_FALSE(mQuest->LoadScriptFile(std::string(kFolder) + "none.scr"));
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error loading");
    // No line of a script asked for this file, so the box has no "Included by" paragraph.
    EXPECT_EQ(mBoxes[0].text, std::string(kFolder) + "none.scr\n\nContinue?");
    EXPECT_EQ(mQuest->mScript, "");
    EXPECT_TRUE(mQuest->mLabels.empty());
}

// A header without its ']' is named with its line, and its lines are read
// into no dialog (not into the one before it).
TEST_F(ScriptFilesTest, DialogTexts)
{
    // A header is found inside its line and the words around it are ignored. Empty lines are
    // dropped, a header without text makes no dialog, and the first "intro" wins over the later
    // one. The last line has no line end and is still read.
    WriteQuestFile("dialogs.info", "dropped before any dialog\n"
                                   "text [dialog intro] more\n"
                                   "Hello there.\n"
                                   "\n"
                                   "How are you?\r\n"
                                   "[dialog broken, not read\n"
                                   "A line of the broken one.\n"
                                   "[dialog empty]\n"
                                   "[dialog intro]\n"
                                   "Replaced?\n"
                                   "[dialog last]\n"
                                   "Bye.");
    mQuest->LoadDialogsInfo(std::string(kFolder) + "dialogs.info");
    std::map<std::string, std::string> texts;
    for (const auto& entry : mQuest->mDialogTexts) {
        EXPECT_EQ(entry.first, entry.second.mName);
        texts[entry.first] = entry.second.mText;
    }
    // Each kept line is stored with "\n\r" behind it, whatever ended it in the file.
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"intro", "Hello there.\n\rHow are you?\n\r"},
                                                          {"last", "Bye.\n\r"}}));
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 6 in " + std::string(kFolder) + "dialogs.info (t: 0.00)");
    EXPECT_EQ(mBoxes[0].text, "The dialog header \"[dialog broken, not read\" has no ']' after its name: the lines "
                              "up to the next header are not read\n\nContinue?");
    mBoxes.clear();
    // Dialogs are optional, so a missing file shows no box, but the texts loaded before are still
    // cleared.
    mQuest->LoadDialogsInfo(std::string(kFolder) + "none.info");
    EXPECT_TRUE(mQuest->mDialogTexts.empty());
    EXPECT_TRUE(mBoxes.empty());
}

// A dialogs.info saved as UTF-16 (or holding NUL bytes) is named, not read as
// no dialogs.
TEST_F(ScriptFilesTest, ADialogFileNotInTheCodePageIsNamed)
{
    const std::string utf16("\xFF\xFE[\0d\0i\0a\0l\0o\0g\0 \0x\0]\0\n\0H\0i\0\n\0", 26);
    // The second text has no mark and a proper header, so it is the NUL byte alone that gets it
    // refused, and "x" must not be kept either.
    for (const std::string& bytes : {utf16, std::string("[dialog x]\nHi\0there\n", 20)}) {
        mBoxes.clear();
        WriteQuestFile("dialogs.info", bytes);
        mQuest->LoadDialogsInfo(std::string(kFolder) + "dialogs.info");
        EXPECT_TRUE(mQuest->mDialogTexts.empty());
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0].caption, "Error on line 1 in " + std::string(kFolder) + "dialogs.info (t: 0.00)");
        EXPECT_EQ(mBoxes[0].text, std::string(kFolder) +
                                      "dialogs.info is not a text file in the game's code page (UTF-16, or NUL "
                                      "bytes): its dialogs are not read\n\nContinue?");
    }
}

// The shared local script runs first, then init.scr and the folder's local.scr. game.scr is loaded
// last and stays in mScript.
TEST_F(ScriptFilesTest, LoadQuestRunsTheStartScriptsInOrderAndKeepsTheGameScript)
{
    mApp->mLocalName = "common/local";
    mWork.WriteFile("common/local.scr", "[post common]\n[note from_common]\n");
    // A second quest with a note of its own; it matters only in the later load, where it is passed
    // as the previous quest.
    MakeQuest(1)->AddNote("carried");
    WriteQuestFile("dialogs.info", "[dialog hello]\nHi.\n");
    mApp->mPage = new Page(mApp);
    EXPECT_TRUE(LoadScripts({{"init.scr", "[post init]\n"},
                             {"local.scx", ""},
                             {"local.scr", "[post local]\n"},
                             {"game.scr", "[post game]\n"}}));
    // "game" is absent: LoadQuest runs the start scripts itself but leaves the game script for
    // Process.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"common", "init", "local"}));
    EXPECT_EQ(mQuest->mScriptPath, std::string(kFolder) + "game.scr");
    EXPECT_EQ(mQuest->mScript, Tag(1, std::string(kFolder) + "game.scr") + "[post game]");
    EXPECT_EQ(mQuest->mDialogTexts.count("hello"), 1u);
    EXPECT_EQ(mQuest->mCursorLetter, 'l');
    EXPECT_EQ(mApp->mPage->mFadeBlur, 1.0f);
    // Slot 0 is taken by "NULL_OBJ", so a quest without objects of its own has a count of 1, not
    // 0.
    EXPECT_EQ(mQuest->mObjectCount, 1);
    EXPECT_EQ(mQuest->mObjects[0].mName, "NULL_OBJ");
    EXPECT_EQ(mQuest->mTutorialAnchor, nullptr);
    EXPECT_TRUE(mBoxes.empty());
    // Without a previous quest the notes start empty; with one they are its copy.
    EXPECT_EQ(mQuest->mNoteCount, 1);
    EXPECT_EQ(mQuest->mNotes[0], "from_common");
    // Keeps the shared script from running again; its "from_common" would otherwise join the
    // copied note and make the count 2.
    mApp->mLocalName.clear();
    EXPECT_TRUE(mQuest->LoadQuest(mApp->mQuests[1], kFolder));
    EXPECT_EQ(mQuest->mNoteCount, 1);
    EXPECT_EQ(mQuest->mNotes[0], "carried");
    EXPECT_EQ(mQuest->mPrevQuest, mApp->mQuests[1]);
}

TEST_F(ScriptFilesTest, LoadQuestReportsMissingScripts)
{
    // No local script is no error; a missing init script is.
    EXPECT_TRUE(LoadScripts({{"game.scr", "[post game]\n"}}));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{std::string(kFolder) + "init.scr"});
    EXPECT_FALSE(mQuest->mScript.empty());

    // A folder with neither script is no quest.
    EXPECT_FALSE(mQuest->LoadQuest(nullptr, "quests/none/"));
    // Both files are tried even though the first is missing, so the author sees both names, in
    // loading order.
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"quests/none/init.scr", "quests/none/game.scr"}));
}

TEST_F(ScriptFilesTest, SampleGreenhouseLoads)
{
    // The sample is looked for below this folder. Without the variable the path starts at
    // "/sample", and the check in the loop then names the first file it could not read.
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    const std::string sample = std::string(dir ? dir : "") + "/sample/quests/room1/";
    for (const char* name : {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"}) {
        std::string bytes = TempDir::ReadFile(sample + name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Copied under the test's own folder, so the sample is loaded by the same path as the
        // other tests use.
        WriteQuestFile(name, bytes);
    }
    CopyGreenhousePictures();
    mQuest->Reset();
    EXPECT_TRUE(mQuest->LoadQuest(nullptr, kFolder));
    EXPECT_TRUE(mBoxes.empty());
    // The note comes from the start scripts, so they have run before LoadQuest returns.
    EXPECT_EQ(mQuest->mNotes[0], "gh_started");
    EXPECT_EQ(mQuest->mScriptPath, std::string(kFolder) + "game.scr");
    EXPECT_EQ(mQuest->mLabels.count("@found"), 1u);
    EXPECT_EQ(mQuest->mDialogTexts.count("locked"), 1u);
    // The routine is entered only through its label.
    mQuest->Process();
    // A single message after the first pass: had the run fallen into the routine behind "@found",
    // its effects would show before anything was clicked.
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"gh_entered"});
    mQuest->AddMessage("find02_is_clicked");
    mQuest->Process();
    const int notes = mQuest->mNoteCount;
    // At least "gh_started" and the new note; ending here also keeps the index below from going
    // under 0.
    ASSERT_GE(notes, 2);
    EXPECT_EQ(mQuest->mNotes[notes - 1], "find02_found");
    // The array is read only up to mNoteCount. The click must leave its note once, not once for
    // each pass over the script.
    EXPECT_EQ(std::count(mQuest->mNotes, mQuest->mNotes + notes, "find02_found"), 1);
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
