/*
 * Feeds small documents to the XML parser and compares what it delivers with exact expected text.
 * The table documents are written once in the program's code page, turned into each encoding and
 * line ending, read both as a loose file and out of a pack, and flattened by Render() into one
 * string of elements, line numbers and the way the reading ended. The other tests cover broken
 * UTF-8, surrogates, characters the code page lacks, attribute order, failed opens and the
 * messages that point at a slip. Each test runs in its own temporary folder, made the current one,
 * so bare file names resolve there.
 */
#include "PakTestUtil.h"

#include "platform/system/codepage.h"
#include "resources/XMLParser.h"

using namespace PakTest;
using Lumo::XMLElement;
using Lumo::XMLParser;

namespace {

// The values index kEncodingNames, and the main test loops from ENC_8BIT to ENC_UTF16BE, so the
// names must keep this order and those two must stay first and last.
enum Encoding { ENC_8BIT, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE };
const char* kEncodingNames[] = {"8-bit", "UTF-8", "UTF-16LE", "UTF-16BE"};

// Takes one 16-bit unit, at most 0xFFFF, as higher bits would be lost. 0xFEFF comes out as FF FE
// in little-endian order and as FE FF in big-endian order. A character above U+FFFF needs two
// calls, one for each surrogate.
void PutUnit(std::string& out, uint32_t unit, bool bigEndian)
{
    char lo = char(unit & 0xFF), hi = char(unit >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// The same document, written in the program's code page, in another encoding
// (with its byte-order mark).
std::string Encode(const std::string& cp1251, Encoding encoding)
{
    // The only form without a byte-order mark: bytes in the code page are handed over as they are.
    if (encoding == ENC_8BIT)
        return cp1251;
    if (encoding == ENC_UTF8)
        return "\xEF\xBB\xBF" + Cp1251ToUtf8(cp1251);
    bool big = encoding == ENC_UTF16BE;
    std::string out;
    // The mark goes through the same PutUnit as the text, so its byte order matches what follows.
    // Code page characters fit in one unit each, so no surrogates arise here.
    PutUnit(out, 0xFEFF, big);
    for (char c : cp1251)
        PutUnit(out, Cp1251ToUnicode((unsigned char)c), big);
    return out;
}

// Expects bare '\n' line ends: a CR LF already in the text would become CR CR LF.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// One line per element, "type [section] value attributes @line", then how it ended.
std::string Render(XMLParser& parser)
{
    std::string out;
    XMLElement e;
    // NextElement fills the same `e` each time, so everything needed from an element is written
    // out before the next call.
    while (parser.NextElement(&e)) {
        static const char* kTypes = "NSETIC";
        // The letters stand in the order of the element type values, and a new type needs its
        // letter at the matching place. Comments in the table documents yield no element, only
        // their line ends count.
        out += kTypes[e.mType];
        out += e.mSection.empty() ? " " : " [" + e.mSection + "] ";
        out += e.mValue;
        if (e.mType == XMLElement::TYPE_INSTRUCTION)
            out += "{" + e.mInstruction + "}";
        // This walk goes by name, not by place in the document: `x=1 y = 2 z w=""` is rendered as
        // w, x, y, z. The written order has a test of its own below.
        for (const auto& a : e.mAttributes)
            out += " " + a.first + "=" + a.second;
        out += " @" + std::to_string(parser.GetCurrentLineNum()) + "\n";
    }
    // NextElement returns false both at a regular end and on an error, so only HasFailed tells
    // them apart.
    if (parser.HasFailed())
        out += "error: " + parser.GetErrorText() + " @" + std::to_string(parser.GetCurrentLineNum());
    else
        out += "end";
    return out;
}

struct Fixture {
    const char* what;
    std::string document; // in the program's code page, '\n' line ends
    // A start element carries the path of the tags around it, while its text and its end carry the
    // path with the element itself: for k inside r and s, `S [r/s] k`, then `T [r/s/k] v` and `E
    // [r/s/k] k`.
    std::string expected;
};

// Some results are easy to misread. A '/' set apart by a space is delivered as an attribute named
// '/', yet the tag still closes itself. An unknown entity such as `&foo;` shrinks to its '&',
// while a bare '&' stays. Tags left open at the end of the file are no parser error, but a file
// that ends inside a tag or in text is.
const Fixture kFixtures[] = {
    {"space before />", "<a />", "S a /= @1\nE [a] a @1\nend"},
    {"quoted value then />", "<a x=\"1\"/>", "S a x=1 @1\nE [a] a @1\nend"},
    {"quoted value ending in '/' keeps the tag open", "<a x=\"gfx/\">t</a>",
     "S a x=gfx/ @1\nT [a] t @1\nE [a] a @1\nend"},
    {"quoted value ending in '/' then />", "<a x=\"1/\"/>", "S a x=1/ @1\nE [a] a @1\nend"},
    {"every entity the parser knows", "<a t=\"&quot;&apos;&gt;&nbsp;&cr;&lt;\">&cr;x&nbsp;y&apos;&amp;</a>",
     "S a t=\"'> \n< @1\nT [a] \nx y'& @1\nE [a] a @1\nend"},
    {"self-closing by name", "<r><a/><b x=1/></r>",
     "S r @1\nS [r] a @1\nE [r/a] a @1\nS [r] b x=1 @1\nE [r/b] b @1\nE [r] r @1\nend"},
    {"unquoted, name-only and spaced attributes", "<a x=1 y = 2 z\tw=\"\"></a>",
     "S a w= x=1 y=2 z= @1\nE [a] a @1\nend"},
    {"quoted values keep '>', spaces and '='", "<a v=\"p > q  r\" w=\"x=1\" u='k'/>",
     "S a u='k' v=p > q  r w=x=1 @1\nE [a] a @1\nend"},
    {"text runs become single spaces", "<a>\n  one\n\ttwo \n three  \n</a>", "S a @1\nT [a] one two three @5\nE [a] a @5\nend"},
    {"quoted text", "<a>say \"x  <y>\" now</a>", "S a @1\nT [a] say \"x  <y>\" now @1\nE [a] a @1\nend"},
    {"entities", "<a t=\"&lt;&amp;\">&lt;b&gt; &foo; Tom & Jerry; &amp</a>",
     "S a t=<& @1\nT [a] <b> & Tom & Jerry; &amp @1\nE [a] a @1\nend"},
    {"section paths", "<r>\n<s>\n<k>v</k>\n</s>\n</r>\n",
     "S r @1\nS [r] s @2\nS [r/s] k @3\nT [r/s/k] v @3\nE [r/s/k] k @3\nE [r/s] s @4\nE [r] r @5\nend"},
    {"comment and instruction", "<?xml version=\"1.0\" encoding=\"x\"?>\n<a><!-- c <x> \n--><b/></a>",
     "I xml{ version=\"1.0\" encoding=\"x\"} @1\nS a @2\nS [a] b @3\nE [a/b] b @3\nE [a] a @3\nend"},
    {"code page text", "<a t=\"\xcf\xf0\xe8\xe2\xe5\xf2\">\xc4\xe0 \xa9\xab\xbb</a>",
     "S a t=\xcf\xf0\xe8\xe2\xe5\xf2 @1\nT [a] \xc4\xe0 \xa9\xab\xbb @1\nE [a] a @1\nend"},
    {"unclosed tags at the end", "<a><b>\n", "S a @1\nS [a] b @1\nend"},
    {"end does not match", "<a>\n<b>\n</a>", "S a @1\nS [a] b @2\nerror: End 'a' Doesn't Match Start 'b' @3"},
    {"end at top level", "\n</a>", "error: Unexpected End @2"},
    {"file ends in a tag", "<a>\n<b x=\"1", "S a @1\nerror: Unexpected End of File @2"},
    {"file ends in text", "<a/>\ntail", "S a @1\nE [a] a @1\nerror: Unexpected End of File @2"},
    {"'<' in a tag", "<a\n<b>", "error: Unexpected '<' @2"},
    {"'>' in text", "<a>\n\nb></a>", "S a @1\nerror: Unexpected '>' @3"},
    {"control character in a tag", "<a>\n<b\x01/></a>", "S a @1\nerror: Illegal Character @2"},
    {"control character in text", "<a>\x02</a>", "S a @1\nerror: Illegal Character @1"},
};

// Both helpers return "open failed" when the file does not open; no expected text reads like that,
// so a failed open cannot pass as a result.
class XMLFixtureTest : public ::testing::Test {
protected:
    // Each call overwrites the same doc.xml; Write truncates the file, so nothing of a longer
    // earlier document remains.
    std::string ParseLoose(const std::string& bytes)
    {
        mFolder.Write("doc.xml", bytes);
        XMLParser parser;
        if (!parser.OpenFile("doc.xml"))
            return "open failed";
        return Render(parser);
    }

    // The entry is stored as `xml\Doc.xml` and opened as `XML/doc.xml`, so the lookup has to
    // ignore letter case and the kind of separator. No loose file has that path, so the bytes can
    // come only from the pack.
    std::string ParsePacked(const std::string& bytes)
    {
        mFolder.Write("doc.pak", PakBytes({Entry("xml\\Doc.xml", bytes)}));
        Lumo::PakInterface pak;
        EXPECT_TRUE(pak.AddPakFile("doc.pak"));
        // The pack must be published before OpenFile, since the file layer reaches it through a
        // global pointer. Locals are destroyed in reverse order: the parser first, then the old
        // pointer is put back, and only then does the pack go.
        PublishPak published(&pak);
        XMLParser parser;
        if (!parser.OpenFile("XML/doc.xml"))
            return "open failed";
        return Render(parser);
    }

    WorkFolder mFolder;
};

} // namespace

// Every fixture, in every encoding, with LF and CR LF line ends, loose and packed, reads the same.
TEST_F(XMLFixtureTest, EveryEncodingLooseAndPackedReadsAlike)
{
    for (const Fixture& f : kFixtures) {
        for (int enc = ENC_8BIT; enc <= ENC_UTF16BE; ++enc) {
            for (bool crlf : {false, true}) {
                // Line ends are changed before the encoding, while each character is still one
                // byte; in UTF-16 a byte 0x0A may be just half of a unit.
                std::string bytes = Encode(crlf ? Crlf(f.document) : f.document, Encoding(enc));
                std::string where = std::string(f.what) + ", " + kEncodingNames[enc] + (crlf ? ", CR LF" : "");
                EXPECT_EQ(ParseLoose(bytes), f.expected) << where << ", loose";
                EXPECT_EQ(ParsePacked(bytes), f.expected) << where << ", packed";
            }
        }
    }
}

TEST_F(XMLFixtureTest, InvalidUtf8IsAnIllegalCharacter)
{
    // Some of these have the right shape but spell a forbidden value: ED A0 80 gives 0xD000 + 0x20
    // * 64 + 0 = 0xD800, a surrogate. The overlong forms spell a character in more bytes than it
    // needs: C0 80 would be the character 0.
    const char* sequences[] = {
        "\x80",             // a lone continuation byte
        "\xC0\x80",         // overlong 2-byte forms
        "\xC1\xBF",         //
        "\xE0\x80\x80",     // overlong 3-byte form
        "\xF0\x80\x80\x80", // overlong 4-byte form
        "\xF8\x80\x80\x80\x80", // overlong 5-byte form
        "\xFC\x80\x80\x80\x80\x80",
        "\xFF",
        "\xED\xA0\x80",     // the first surrogate, U+D800
        "\xED\xBF\xBF",     // the last surrogate, U+DFFF
        "\xEF\xBF\xBE",     // U+FFFE
        "\xEF\xBF\xBF",     // U+FFFF
        "\xC3\x41",         // a wrong following byte
        "\xE2\x82",         // a missing following byte
    };
    for (const char* s : sequences) {
        EXPECT_EQ(ParseLoose(std::string("\xEF\xBB\xBF<a>\nx") + s + "</a>"),
                  "S a @1\nerror: Illegal Character @2")
            << testing::PrintToString(s);
    }
    // Without a byte-order mark the same byte is the character 128.
    EXPECT_EQ(ParseLoose("<a>\x80</a>"), "S a @1\nT [a] \x80 @1\nE [a] a @1\nend");
}

// Each character the code page lacks gives one question mark, whatever its length: the first
// document holds 3 + 4 + 3 + 2 bytes of them and yields four.
TEST_F(XMLFixtureTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+4E2D (3 bytes), U+1F600 (4 bytes), a second U+FEFF (delivered), U+00E9 (not in Windows-1251).
    EXPECT_EQ(ParseLoose("\xEF\xBB\xBF<a>\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBB\xBF\xC3\xA9</a>"),
              "S a @1\nT [a] ???? @1\nE [a] a @1\nend");
    // U+D7FF and U+E000, just outside the surrogates, are characters.
    EXPECT_EQ(ParseLoose("\xEF\xBB\xBF<a>\xED\x9F\xBF\xEE\x80\x80</a>"), "S a @1\nT [a] ?? @1\nE [a] a @1\nend");
    // U+0420 is a letter, never the space that its low byte would be.
    EXPECT_EQ(ParseLoose("\xEF\xBB\xBF<a>\xD0\xA0 \xD0\xA0</a>"), "S a @1\nT [a] \xD0 \xD0 @1\nE [a] a @1\nend");
}

TEST_F(XMLFixtureTest, Utf16SurrogatesAndOddEndings)
{
    auto le = [](std::initializer_list<uint32_t> units) {
        std::string out;
        for (uint32_t u : units)
            PutUnit(out, u, false);
        return out;
    };
    // The mark belongs only to the opening part, so the pieces can be joined in any number and
    // still form one little-endian document.
    std::string open = le({0xFEFF, '<', 'a', '>'});
    std::string close = le({'<', '/', 'a', '>'});
    // The two halves join into U+1F600, one character, so one question mark comes out and not two.
    EXPECT_EQ(ParseLoose(open + le({0xD83D, 0xDE00}) + close), "S a @1\nT [a] ? @1\nE [a] a @1\nend");
    // A low half with no high half before it is refused, and so is a high half followed by an
    // ordinary character.
    EXPECT_EQ(ParseLoose(open + le({0xDE00, 'x'}) + close), "S a @1\nerror: Illegal Character @1");
    EXPECT_EQ(ParseLoose(open + le({0xD83D, 'x'}) + close), "S a @1\nerror: Illegal Character @1");
    // A unit holding the byte 13 (U+0D0A) stays whole; a last odd byte is the end of the file.
    EXPECT_EQ(ParseLoose(open + le({0x0D0A, 0x0A0D}) + close + "\x0D"), "S a @1\nT [a] ?? @1\nE [a] a @1\nend");
}

TEST_F(XMLFixtureTest, AttributesKeepTheirOrder)
{
    mFolder.Write("attrs.xml", "<a y=1 x=2 y=3 />");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("attrs.xml"));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    // The list has one place per attribute as written, repeats included, so y appears twice. The
    // lone '/' is in mAttributes but not in this list, which makes the size 3 and not 4.
    ASSERT_EQ(e.mAttributeOrder.size(), 3u);
    EXPECT_EQ(e.mAttributeOrder[0]->first, "y");
    EXPECT_EQ(e.mAttributeOrder[1]->first, "x");
    EXPECT_EQ(e.mAttributeOrder[2]->first, "y");
    // For a repeated name the map keeps the last value, 3 and not 1.
    EXPECT_EQ(e.mAttributes["y"], "3");
    EXPECT_EQ(e.mAttributes.count("/"), 1u);
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_EQ(e.mType, XMLElement::TYPE_END);
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_FALSE(parser.HasFailed());
}

TEST_F(XMLFixtureTest, AMissingFileIsReportedWithLineZero)
{
    mFolder.Write("one.xml", "<a/>");
    XMLParser parser;
    // Opening a good file first shows what a failed open changes: the error is set, the line drops
    // to 0 and no element of the first file is delivered any more, but the file name stays
    // one.xml.
    ASSERT_TRUE(parser.OpenFile("one.xml"));
    EXPECT_FALSE(parser.OpenFile("properties/none.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file properties/none.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 0);
    EXPECT_EQ(parser.GetFileName(), "one.xml");
    XMLElement e;
    EXPECT_FALSE(parser.NextElement(&e));

    // A parser that was never given a file delivers nothing either, but does not count as failed.
    XMLParser unopened;
    EXPECT_FALSE(unopened.NextElement(&e));
    EXPECT_FALSE(unopened.HasFailed());
}

// What a reader tells an author once the parser stops: the line, the reason,
// and the line a slip began on when the parser meets it later (a '>' missing
// is found at the next '<', a start tag left open at the end that meets it).
TEST_F(XMLFixtureTest, TheReadProblemPointsAtTheSlip)
{
    struct Case {
        const char* what;
        const char* document;
        // An empty text means the document was read to its end with nothing to report.
        const char* problem;
    } cases[] = {
        {"whole", "<a>\n<b x=\"1\"/>\n<c>t</c>\n</a>\n", ""},
        {"'>' missing at an end tag", "<a>\n<b>6</b\n<c>1</c>\n</a>",
         "line 3: Unexpected '<' in the tag that begins on line 2"},
        {"'>' missing at the file's last end tag", "<a>\n<b>6</b>\n</a", "line 3: Unexpected End of File"},
        {"start tag left open", "<p>\n<s1 x=\"1\"/>\n<s2 x=\"2\">\n<s3 x=\"3\"/>\n</p>\n",
         "line 5: End 'p' Doesn't Match Start 's2': the tag s2 of line 3 is not closed"},
        {"the file ends inside tags", "<a>\n<b>\n<c/>\n",
         "line 4: the file ends, but the tag b of line 2 is not closed"},
        {"a slip on the line it is met", "<a>\n<b>x</c>\n</a>",
         "line 2: End 'c' Doesn't Match Start 'b': the tag b of line 2 is not closed"},
        {"'>' in text", "<a>\n\nb></a>", "line 3: Unexpected '>'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mFolder.Write("doc.xml", c.document);
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile("doc.xml"));
        XMLElement e;
        // The body is empty because only the state after the last call matters; the problem is
        // asked for once NextElement has returned false.
        while (parser.NextElement(&e)) {
        }
        EXPECT_EQ(parser.GetReadProblem(), c.problem);
    }
    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile("none.xml"));
    // A failed open has no place in a document, so its message comes without a line number in
    // front.
    EXPECT_EQ(missing.GetReadProblem(), "Unable to open file none.xml");
}
