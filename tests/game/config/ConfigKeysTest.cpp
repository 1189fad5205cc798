// The key lists of the configuration and the texts, read through the real XML parser.
#include "game/config/ConfigKeys.h"

#include "resources/XMLParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Feeds every text element and start tag of the document to the readers.
void ReadDocument(const std::string& xml, GameConfig& config, LocalTexts* texts = nullptr)
{
    TempDir dir;
    XMLParser parser;
    // The parser opens files, hence the scratch document. A failed ASSERT returns from this helper
    // only: the calling test goes on and checks values that were not read.
    ASSERT_TRUE(parser.OpenFile(dir.WriteFile("doc.xml", xml))) << parser.GetErrorText();
    XMLElement e;
    while (parser.NextElement(&e)) {
        if (e.mType == XMLElement::TYPE_TEXT) {
            // mSection is the path of the enclosing tags, such as "Common/BoardX". The returned
            // bool is ignored, so documents may hold unknown keys.
            ReadConfigText(config, e.mSection, e.mValue);
            if (texts)
                ReadLocalText(*texts, e.mSection, e.mValue);
        } else if (e.mType == XMLElement::TYPE_START) {
            // Start tags go to the configuration alone, so an attribute has no way into the texts.
            ReadConfigStartTag(config, e);
        }
    }
}

} // namespace

TEST(ConfigKeysTest, NumbersAreStrict)
{
    // Each text is read once as a whole number and once as a decimal. "0x10" gives 16 and 0, as
    // hex counts only for whole numbers; "1.5" gives 0 and 1.5. A text with anything left over,
    // such as "12px" or " 5", gives 0 rather than the part that could be read.
    struct Case {
        const char* text;
        int boardX;
        double covert;
    } cases[] = {
        {"0x10", 16, 0}, {"0X1f", 31, 0}, {"12px", 0, 0}, {"-7", -7, -7}, {"1.5", 0, 1.5},
        {"1e3", 0, 0},   {"", 0, 0},      {" 5", 0, 0},   {"-0.25", 0, -0.25},
    };
    for (const Case& c : cases) {
        GameConfig config;
        // 99 is none of the expected results, so a 0 afterwards was written by the reader and is
        // not a value left alone.
        config.BoardX = 99;
        config.COVERT = 99;
        // True tells that the key is known, even when its text is no number and the member becomes
        // 0.
        EXPECT_TRUE(ReadConfigText(config, "Common/BoardX", c.text));
        EXPECT_TRUE(ReadConfigText(config, "Common/COVERT", c.text));
        EXPECT_EQ(config.BoardX, c.boardX) << c.text;
        EXPECT_DOUBLE_EQ(config.COVERT, c.covert) << c.text;
    }
}

TEST(ConfigKeysTest, EachListReachesItsMembersExactlyAndCaseSensitively)
{
    GameConfig config;
    // BoardX has three near misses here: boardx in the wrong case, BoardX under Other, and BoardX
    // outside any section. If one of them matched, the member would be 9, 3 or 4 instead of 0.
    ReadDocument("<Common><BoardY>5</BoardY><boardx>9</boardx></Common>"
                 "<Graphics><lbgr>200</lbgr><XANIM>0.5</XANIM><TUT_TEXT_MAX_ANIM_TIME_SEC>3</TUT_TEXT_MAX_ANIM_TIME_SEC>"
                 "</Graphics>"
                 "<Pages><PlayPS>effects/play.ps</PlayPS><PageA>0.75</PageA><ListSpeed>4</ListSpeed></Pages>"
                 "<Other><BoardX>3</BoardX></Other><BoardX>4</BoardX>",
                 config);
    EXPECT_EQ(config.BoardY, 5);
    EXPECT_EQ(config.BoardX, 0);
    EXPECT_EQ(config.lbgr, 200);
    EXPECT_EQ(config.XANIM, 0.5);
    EXPECT_EQ(config.TUT_TEXT_MAX_ANIM_TIME_SEC, 3);
    EXPECT_EQ(config.PlayPS, "effects/play.ps");
    EXPECT_DOUBLE_EQ(config.PageA, 0.75);
    EXPECT_EQ(config.ListSpeed, 4);
    EXPECT_FALSE(ReadConfigText(config, "Common/Nothing", "1"));
}

TEST(ConfigKeysTest, StartTagAttributesWithMissingOnesEmpty)
{
    GameConfig config;
    // Both are set beforehand to show that a tag writes all its members: Main comes without y, so
    // 77 must turn into 0, and show_rect="true" must turn true into false.
    config.Main_y = 77;
    config.Task_text_show_rect = true;
    ReadDocument("<Common>"
                 "<HUD__Anim btn_down_time=\"12\" say_show_one_char_time=\"2.5\"/>"
                 "<Skip default_time=\"300\"/><Time_hints_pause time=\"1.25\"/>"
                 "<HUD__Pos><Main x=\"10\"/><Pause x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>"
                 "<Task_text x=\"5\" show_rect=\"true\"/><Bullet_slots x6=\"60\" y6=\"61\"/></HUD__Pos>"
                 "<Main x=\"99\" y=\"99\"/>"
                 "</Common>"
                 "<HUD__Pos><Icon x=\"8\" y=\"9\"/></HUD__Pos>",
                 config);
    EXPECT_EQ(config.HUD__Anim_btn_down_time, 12);
    EXPECT_EQ(config.HUD__Anim_say_show_one_char_time, 2.5);
    EXPECT_EQ(config.HUD__Anim_btn_up_time, 0);
    EXPECT_EQ(config.Skip_default_time, 300);
    EXPECT_EQ(config.Time_hints_pause_time, 1.25);
    EXPECT_EQ(config.Main_x, 10);
    EXPECT_EQ(config.Main_y, 0); // "Main" without "y"; the one outside HUD__Pos is no key
    EXPECT_EQ(config.Pause_x2, 3);
    EXPECT_EQ(config.Task_text_x, 5);
    EXPECT_FALSE(config.Task_text_show_rect); // only "1" is true
    EXPECT_EQ(config.Bullet_slots_x6, 60);
    EXPECT_EQ(config.Bullet_slots_y6, 61);
    // This HUD__Pos stands outside Common, so its Icon is no key and x="8" is not taken.
    EXPECT_EQ(config.Icon_x, 0);
}

TEST(ConfigKeysTest, InterfaceTextsCountOnlyAsTextElements)
{
    GameConfig config;
    LocalTexts texts;
    // A text whose element does not occur keeps its value, unlike a missing attribute of a
    // configuration tag, which empties its member.
    texts.exit = "kept";
    ReadDocument("<Interface skip=\"attribute\"><skip>Skip this scene?</skip><list_ok>OK</list_ok>"
                 "<no_sound>No sound</no_sound></Interface><Other><res>x</res></Other>",
                 config, &texts);
    EXPECT_EQ(texts.skip, "Skip this scene?");
    EXPECT_EQ(texts.list_ok, "OK");
    EXPECT_EQ(texts.no_sound, "No sound");
    // The res element stands under Other, and texts are taken from Interface.
    EXPECT_EQ(texts.res, "");
    EXPECT_EQ(texts.exit, "kept");
}

TEST(ConfigKeysTest, FamilyNumbersAsPrintfWritesThem)
{
    // The number must be written just as %d would write it, so "Title03" and "Title+3" fail
    // although they could be read as 3. The range 3 to 130 includes both ends, which makes 2 and
    // 131 fail. The last name has more digits than a 32-bit int can hold and must give -1, not a
    // wrapped number.
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"Title3", 3},    {"Title130", 130}, {"Title2", -1},  {"Title131", -1}, {"Title03", -1},
        {"Title+3", -1},  {"Title", -1},     {"title3", -1},  {"Title3x", -1},  {"Title99999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FamilyNumber(c.name, "Title", 3, 130), c.expected) << c.name;
    // The limits belong to the caller: with 1 as the lowest, slot 0 is refused, and 128 as the
    // highest is still accepted.
    EXPECT_EQ(FamilyNumber("h_slot0", "h_slot", 1, 128), -1);
    EXPECT_EQ(FamilyNumber("i_slot128", "i_slot", 1, 128), 128);
}
