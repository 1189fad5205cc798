// The descriptor language: reading commands from text, tokenizing, conversions.
#include "graphics/DescParser.h"

#include "base/PakFile.h"
#include "resources/PakWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// A handler that records every command and knows two words:
// "Define name value" and "Fail", which reports an error.
class RecordingParser : public DescParser {
public:
    // Runs parallel to mLines: entry i of both describes the same command. Both are filled before
    // the command is carried out, so a failing command is recorded too.
    std::vector<std::string> mCommands;
    std::vector<int> mLines;

    bool HandleCommand(const ListDataElement& params) override
    {
        mCommands.push_back(DataElementToString(&params));
        mLines.push_back(mCurrentLineNum);
        // The cast relies on the parser refusing a line that begins with a list ("Missing
        // Command") and skipping an empty one before the handler is called.
        std::string word = static_cast<const SingleDataElement*>(params.mElementVector[0])->mString;
        if (word == "Fail")
            return Error("boom");
        if (word == "Define" && params.mElementVector.size() == 3) {
            const DataElement* value = params.mElementVector[2];
            DataElement* stored;
            if (value->mIsList) {
                ListDataElement* list = new ListDataElement();
                // Defines named inside the list are replaced by copies of their values now, so
                // later changes to them do not reach this one. On failure the name keeps its
                // earlier value, if it had one.
                if (!GetValues(static_cast<const ListDataElement*>(value), list)) {
                    delete list;
                    return false;
                }
                stored = list;
            } else {
                // A single token is stored as written, without looking it up: Define Alias Name
                // holds the word Name.
                stored = value->Duplicate();
            }
            std::string name = static_cast<const SingleDataElement*>(params.mElementVector[1])->mString;
            // Lookup ignores case by using upper-case keys. The cast to unsigned char is needed
            // because toupper is undefined for negative values.
            for (char& c : name)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            // The map holds raw pointers, so the replaced value is freed here; for a new name
            // operator[] yields null, which delete accepts. The new value was built beforehand, so
            // it could still refer to the old one.
            delete mDefineMap[name];
            mDefineMap[name] = stored;
        }
        return true;
    }

    bool Read(const std::string& text)
    {
        size_t at = 0;
        // -1 marks the end of the text. Without the cast, a byte of 0xFF in a signed char would
        // also be -1 and end the reading early.
        return ReadDescriptor([&]() { return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1; });
    }
};

// Runs the tokenizer alone, without the handler, and prints the resulting list back as text so
// that nesting and quotes can be compared in one string.
std::string Tokens(RecordingParser& p, const std::string& text, bool* ok = nullptr)
{
    ListDataElement list;
    bool result = p.ParseToList(text, list, false, nullptr);
    if (ok)
        *ok = result;
    return DescParser::DataElementToString(&list);
}

} // namespace

TEST(DescParserTokenizer, SplitsWordsQuotesAndLists)
{
    RecordingParser p;
    bool ok = false;
    EXPECT_EQ(Tokens(p, "Cmd a, 'b c', (\"d e\", 5), (-1, +2)", &ok),
              "(Cmd, a, 'b c', (\"d e\", 5), (-1, +2))");
    EXPECT_TRUE(ok);

    ListDataElement list;
    ASSERT_TRUE(p.ParseToList("Cmd a, 'b c', (\"d e\", 5)", list, false, nullptr));
    ASSERT_EQ(list.mElementVector.size(), 4u);
    EXPECT_FALSE(list.mElementVector[2]->mIsList);
    // Quotes stay part of the token, so later steps can tell a quoted string from a word that may
    // name a define.
    EXPECT_EQ(static_cast<SingleDataElement*>(list.mElementVector[2])->mString, "'b c'");
    ASSERT_TRUE(list.mElementVector[3]->mIsList);
    auto* sub = static_cast<ListDataElement*>(list.mElementVector[3]);
    ASSERT_EQ(sub->mElementVector.size(), 2u);
    EXPECT_EQ(static_cast<SingleDataElement*>(sub->mElementVector[0])->mString, "\"d e\"");
}

TEST(DescParserTokenizer, BackslashTakesTheNextCharacterLiterally)
{
    RecordingParser p;
    // The backslash itself is dropped: an escaped comma or parenthesis joins the word, and an
    // escaped quote does not close the string.
    EXPECT_EQ(Tokens(p, "Cmd a\\,b \\(x \"q\\\"r\" 'it\\'s'"), "(Cmd, a,b, (x, \"q\"r\", 'it's')");
    // Separators and tab/newline all end tokens; ")(" opens a second list.
    EXPECT_EQ(Tokens(p, "A\tb\nc (1)(2)"), "(A, b, c, (1), (2))");
}

TEST(DescParserTokenizer, ErrorTexts)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"Cmd a(b)", "Unexpected List Start"},
        {"Cmd 'x'(b)", "Unexpected List Start"},
        {"Cmd a)", "Unexpected List End"},
        {"Cmd (a", "Unterminated List"},
        {"Cmd ((a) b", "Unterminated List"},
        {"Cmd 'a b", "Unterminated Single Quotes"},
        {"Cmd \"a b", "Unterminated Double Quotes"},
        {"Cmd (\"a b", "Unterminated Double Quotes"},
    };
    for (const Case& c : cases) {
        // A new parser for each case, so an error left by one cannot pass for the next.
        RecordingParser p;
        ListDataElement list;
        EXPECT_FALSE(p.ParseToList(c.text, list, false, nullptr)) << c.text;
        EXPECT_EQ(p.mError, c.error) << c.text;
    }
    RecordingParser p;
    EXPECT_FALSE(p.ParseDescriptorLine("(a) b"));
    EXPECT_EQ(p.mError, "Missing Command");
    EXPECT_TRUE(p.mCommands.empty());
    // A line of nothing but separators succeeds without reaching the handler.
    EXPECT_TRUE(p.ParseDescriptorLine("   ,  "));
    EXPECT_TRUE(p.mCommands.empty());
}

TEST(DescParserTokenizer, SubListCallSharesThePosition)
{
    RecordingParser p;
    ListDataElement list;
    // Position 4 is the a after "Cmd ". The closing parenthesis at 7 ends the sub-list, and the
    // position is left just past it, at 8, for the caller to go on from.
    int pos = 4;
    ASSERT_TRUE(p.ParseToList("Cmd a b) rest", list, true, &pos));
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(DescParser::DataElementToString(&list), "(a, b)");
}

TEST(DescParserTokenizer, DeepNestingIsAnErrorNotACrash)
{
    RecordingParser p;
    // Far more levels than the limit allows: with one nested call per level and no limit, such
    // input could exhaust the stack.
    std::string deep = "Cmd " + std::string(200000, '(');
    ListDataElement list;
    EXPECT_FALSE(p.ParseToList(deep, list, false, nullptr));
    EXPECT_EQ(p.mError, "List Nesting Too Deep");

    // The deepest accepted nesting still reads.
    std::string ok = "Cmd " + std::string(DescParser::kMaxListDepth, '(') + "x" +
                     std::string(DescParser::kMaxListDepth, ')');
    ListDataElement list2;
    EXPECT_TRUE(p.ParseToList(ok, list2, false, nullptr)) << p.mError;
    // The command's own list counts as a level, hence one more than the limit on the lists inside
    // it.
    EXPECT_EQ(DescParser::ElementDepth(&list2), DescParser::kMaxListDepth + 1);
}

TEST(DescParserTokenizer, DefinesChainedIntoEachOtherStayBounded)
{
    RecordingParser p;
    // Each define wraps the one before in another list, so D0 is 1 deep and D62 is 63 deep. No
    // single line nests deeply; the depth grows as the values are copied in, so it has to be
    // checked there as well.
    std::string text = "Define D0 (1);";
    for (int i = 1; i < 200; ++i)
        text += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ");";
    EXPECT_FALSE(p.Read(text));
    EXPECT_EQ(p.mError, "List Nesting Too Deep");
    EXPECT_LE(DescParser::ElementDepth(p.FindDefine("d62")), DescParser::kMaxListDepth);
}

TEST(DescParserTokenizer, DefinesDoublingEachOtherStayBounded)
{
    RecordingParser p;
    // Each define holds the previous one twice, so Dn has 2 to the power n + 1 numbers: 524288 for
    // D18, and over a million million for D39. The nesting stays shallow, so here the limit on the
    // number of elements has to stop it.
    std::string text = "Define D0 (1, 2);";
    for (int i = 1; i < 40; ++i)
        text += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ", D" + std::to_string(i - 1) + ");";
    EXPECT_FALSE(p.Read(text));
    EXPECT_EQ(p.mError, "List Too Large");
    EXPECT_LE(DescParser::ElementCount(p.FindDefine("d18")), DescParser::kMaxListElements);
}

TEST(DescParserReader, CommandsEndAtSemicolonsOutsideQuotes)
{
    RecordingParser p;
    // A line end is an ordinary separator, so C and its 2 form one command although no semicolon
    // follows.
    ASSERT_TRUE(p.Read("A 1; B 'x;y' \"p;q\";C\n  2\n"));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 1)", "(B, 'x;y', \"p;q\")", "(C, 2)"}));
}

TEST(DescParserReader, LineNumberIsWhereTheCommandBegins)
{
    RecordingParser p;
    ASSERT_TRUE(p.Read("\n\nFirst a\n  b\n  c;\r\n\r\n   Second;Third"));
    EXPECT_EQ(p.mLines, (std::vector<int>{3, 7, 7}));
    EXPECT_EQ(p.mCommands[0], "(First, a, b, c)");
    EXPECT_EQ(p.mCurrentLineNum, 0);
    EXPECT_TRUE(p.mCurrentLine.empty());
}

TEST(DescParserReader, CommentLines)
{
    RecordingParser p;
    // A # opens a comment only where a command could begin, after a line start or a semicolon and
    // any spaces; quotes and semicolons in the comment are ignored. Inside a command, as in x#y or
    // after B 1, it is ordinary text.
    ASSERT_TRUE(p.Read("# Fail; 'unclosed \"\n"
                       "   # indented comment ; Fail\n"
                       "A x#y; # after a semicolon; Fail\n"
                       "B 1 # not a comment\n"
                       ";C"));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, x#y)", "(B, 1, #, not, a, comment)", "(C)"}));
    EXPECT_EQ(p.mLines, (std::vector<int>{3, 4, 5}));
}

TEST(DescParserReader, BackslashInsideQuotesProtectsTheQuote)
{
    RecordingParser p;
    // Outside quotes a backslash is ordinary for the reader; the tokenizer drops it.
    ASSERT_TRUE(p.Read("A 'it\\'s;still' b\\;c"));
    // The first semicolon is inside the quotes because the escaped quote did not close them. The
    // second ends the command despite its backslash, which leaves c as a command of its own.
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 'it's;still', b)", "(c)"}));
}

TEST(DescParserReader, EmptyFilesAndALastCommandWithoutSemicolon)
{
    RecordingParser p;
    EXPECT_TRUE(p.Read(""));
    EXPECT_TRUE(p.Read("\n  \n# only a comment"));
    EXPECT_TRUE(p.mCommands.empty());
    // Empty commands between semicolons are skipped, not passed on.
    EXPECT_TRUE(p.Read("A;;; B"));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A)", "(B)"}));
}

TEST(DescParserReader, FirstFailingCommandStopsTheFile)
{
    RecordingParser p;
    EXPECT_FALSE(p.Read("A;\nFail 1;\nB;"));
    EXPECT_EQ(p.mError, "boom");
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A)", "(Fail, 1)"}));
    // The current line and its number are reset after a failure just as after a complete read.
    EXPECT_TRUE(p.mCurrentLine.empty());
    EXPECT_EQ(p.mCurrentLineNum, 0);

    // Parentheses do not protect a semicolon as quotes do: the command ends as "A (", which leaves
    // its list open.
    EXPECT_FALSE(p.Read("A (;B;"));
    EXPECT_EQ(p.mError, "Unterminated List");
    // A fresh read clears the old error.
    EXPECT_TRUE(p.Read("A"));
    EXPECT_EQ(p.mError, "");
}

TEST(DescParserReader, OptionalNewCommandOnUnindentedLine)
{
    RecordingParser p;
    p.mCmdSep = DescParser::CMDSEP_NO_INDENT;
    // In this mode a line starting in the first column begins a new command, while the indented 2
    // still belongs to A.
    ASSERT_TRUE(p.Read("A 1\n  2\nB 3\n"));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 1, 2)", "(B, 3)"}));
    EXPECT_EQ(p.mLines, (std::vector<int>{1, 3}));
}

TEST(DescParserReader, LoadsAFileAndFailsOnAMissingOne)
{
    RecordingParser p;
    EXPECT_FALSE(p.LoadDescriptor("no/such/descriptor.txt"));
    TempDir dir;
    std::string path = dir.WriteFile("descparser_load.txt", "A 1;\r\nB\r\n  2");
    EXPECT_TRUE(p.LoadDescriptor(path));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 1)", "(B, 2)"}));
    EXPECT_EQ(p.mLines, (std::vector<int>{1, 2}));
}

TEST(DescParserReader, ReadsThroughThePackFile)
{
    TempDir dir;
    std::string pak;
    // The text exists only as an entry of the pack. Its name is stored with a backslash and
    // capitals and asked for below with a slash and other case, so both differences must be
    // ignored.
    ASSERT_TRUE(Lumo::BuildPak({{"lumo_desc_test\\Packed.txt", "A 1;\r\n\r\nB 2", {0, 0}}}, pak, nullptr));
    std::string pakPath = dir.WriteFile("test.pak", pak);
    ASSERT_NE(GetPakInterface(), nullptr);
    ASSERT_TRUE(GetPakInterface()->AddPakFile(pakPath));
    RecordingParser p;
    EXPECT_TRUE(p.LoadDescriptor("lumo_desc_test/packed.TXT"));
    EXPECT_EQ(p.mCommands, (std::vector<std::string>{"(A, 1)", "(B, 2)"}));
    EXPECT_EQ(p.mLines, (std::vector<int>{1, 3}));
}

TEST(DescParserConversions, Unquote)
{
    // Inside a quoted text a doubled quote of the same kind becomes one, while the other kind is
    // left alone. Text that does not begin with a quote is returned unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"'it''s'", "it's"}, {"''", "'"}, {"it''s", "it''s"}, {"\"a b\"", "a b"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""}, {"'a\"b'", "a\"b"}, {"plain", "plain"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescParser::Unquote(c.in), c.out) << c.in;
}

TEST(DescParserConversions, LiteralTokens)
{
    // The first character decides: a digit, a sign or a quote makes a literal, even for -x or a
    // lone +. Other tokens, such as .5, count as words that may name a define.
    for (const char* t : {"1", "-x", "+", "'a'", "\"a\"", "0x10"})
        EXPECT_TRUE(DescParser::IsLiteralToken(t)) << t;
    for (const char* t : {"", "abc", "_1", ".5", "#"})
        EXPECT_FALSE(DescParser::IsLiteralToken(t)) << t;
}

TEST(DescParserConversions, IntAndDoubleVectors)
{
    // No command word is needed, since ParseToList only splits the text. In hexadecimal numbers
    // the 0 may be left out: -x1F is -31.
    RecordingParser p;
    ListDataElement cmd;
    ASSERT_TRUE(p.ParseToList("(1, 0x10, -3, -x1F) (1, x) (1.25, -2, 1.) (1e3) (1, (2))", cmd, false, nullptr));
    auto arg = [&](int i) { return cmd.mElementVector[i]; };
    std::vector<int> ints;
    ASSERT_TRUE(p.DataToIntVector(arg(0), &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 16, -3, -31}));
    EXPECT_FALSE(p.DataToIntVector(arg(1), &ints));
    EXPECT_EQ(p.mError, "Unable to Dereference \"x\"");
    std::vector<double> doubles;
    ASSERT_TRUE(p.DataToDoubleVector(arg(2), &doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.25, -2.0, 1.0}));
    // Cleared so that the next check proves the exponent in 1e3 is refused without a message.
    p.mError.clear();
    EXPECT_FALSE(p.DataToDoubleVector(arg(3), &doubles));
    EXPECT_EQ(p.mError, "");
    // The old entry shows that a failed conversion empties the output instead of leaving stale
    // values.
    std::vector<std::string> strings{"stale"};
    EXPECT_FALSE(p.DataToStringVector(arg(4), &strings));
    EXPECT_TRUE(strings.empty());
}

TEST(DescParserConversions, DefinesStandInForValues)
{
    RecordingParser p;
    ASSERT_TRUE(p.Read("Define Name 'it''s';"
                       "Define Pair (1, 'two');"
                       "Define Nested (Pair, 3);"
                       "Define Alias Name;"));
    ListDataElement cmd;
    // Arguments by index: 0 to 2 are defines, 3 a list using one, 4 a quoted string, 5 an unknown
    // word, 6 a list of unknown words, 7 an alias.
    ASSERT_TRUE(p.ParseToList("name PAIR Nested (4, pair) \"q\" missing (a b) Alias", cmd, false, nullptr));
    auto arg = [&](int i) { return cmd.mElementVector[i]; };

    std::string s;
    ASSERT_TRUE(p.DataToString(arg(0), &s)); // define names ignore case
    EXPECT_EQ(s, "it's");
    EXPECT_FALSE(p.DataToString(arg(1), &s)); // a list define
    EXPECT_EQ(s, "");
    ASSERT_TRUE(p.DataToString(arg(4), &s));
    EXPECT_EQ(s, "q");
    ASSERT_TRUE(p.DataToString(arg(5), &s)); // no define: the token itself
    EXPECT_EQ(s, "missing");
    EXPECT_FALSE(p.DataToString(arg(3), &s));
    // A define of a define's name holds the token as written, resolved once.
    ASSERT_TRUE(p.DataToString(arg(7), &s));
    EXPECT_EQ(s, "Name");

    ListDataElement list;
    ASSERT_TRUE(p.DataToList(arg(1), &list));
    EXPECT_EQ(DescParser::DataElementToString(&list), "(1, two)");
    ASSERT_TRUE(p.DataToList(arg(2), &list));
    EXPECT_EQ(DescParser::DataElementToString(&list), "((1, two), 3)");
    ASSERT_TRUE(p.DataToList(arg(3), &list));
    EXPECT_EQ(DescParser::DataElementToString(&list), "(4, (1, two))");
    EXPECT_FALSE(p.DataToList(arg(0), &list)); // a token define
    p.mError.clear();
    EXPECT_FALSE(p.DataToList(arg(5), &list)); // no define, no message
    EXPECT_EQ(p.mError, "");
    // An unknown word inside a list is an error that names the first one, unlike the lone unknown
    // word above, which just returns false.
    EXPECT_FALSE(p.DataToList(arg(6), &list));
    EXPECT_EQ(p.mError, "Unable to Dereference \"a\"");

    std::vector<std::string> strings;
    ASSERT_TRUE(p.DataToStringVector(arg(1), &strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"1", "two"}));
    EXPECT_FALSE(p.DataToStringVector(arg(2), &strings)); // holds a sub-list
    EXPECT_TRUE(strings.empty());
    p.mError.clear();
    EXPECT_FALSE(p.DataToStringVector(arg(0), &strings)); // a token define: no message
    EXPECT_EQ(p.mError, "");
    // Here an unknown word does set a message, whereas the token define above failed silently.
    EXPECT_FALSE(p.DataToStringVector(arg(5), &strings));
    EXPECT_EQ(p.mError, "Unable to Dereference \"missing\"");
}

TEST(DescParserConversions, GetValuesDropsEmptyTokens)
{
    RecordingParser p;
    ListDataElement in;
    in.mElementVector.push_back(new SingleDataElement(""));
    in.mElementVector.push_back(new SingleDataElement("7"));
    ListDataElement out;
    // GetValues replaces what the output list held, so old must not show up in the result.
    out.mElementVector.push_back(new SingleDataElement("old"));
    ASSERT_TRUE(p.GetValues(&in, &out));
    EXPECT_EQ(DescParser::DataElementToString(&out), "(7)");
}

TEST(DataElements, ListsCopyDeeply)
{
    ListDataElement a;
    ListDataElement* inner = new ListDataElement();
    inner->mElementVector.push_back(new SingleDataElement("x"));
    a.mElementVector.push_back(inner);
    ListDataElement b;
    b.mElementVector.push_back(new SingleDataElement("gone"));
    b = a;
    // Changed through the original after the assignment: had b taken over the pointer to inner
    // instead of copying the whole tree, it would print changed as well.
    static_cast<SingleDataElement*>(inner->mElementVector[0])->mString = "changed";
    EXPECT_EQ(DescParser::DataElementToString(&b), "((x))");
    // Duplicate returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<DataElement> c(b.Duplicate());
    EXPECT_TRUE(c->mIsList);
    EXPECT_EQ(DescParser::DataElementToString(c.get()), "((x))");
}
