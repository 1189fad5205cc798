/*
 * Table tests for two text helpers: a name comparison that folds case for ASCII letters alone, and
 * a line reader that moves the caller's offset through the text.
 */
#include "platform/system/text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextRules, OnlyAsciiLettersFoldWhenNamesAreCompared)
{
    struct Case {
        std::string a, b;
        bool same;
    };
    // The explicit length 3 keeps the NUL inside the string, so a comparison that stopped there
    // would call it equal to "a".
    const Case cases[] = {
        {"Sounds\\Hall.OGG", "sounds\\hall.ogg", true},
        {"[]^_`", "[]^_`", true},
        {"@", "`", false},               // the bytes just before 'A' and after 'Z' stay apart
        {"[", "{", false},
        {"\xC0", "\xE0", false},          // Windows-1251 capital and small A
        {"Hall", "Hall.ini", false},
        {std::string("a\0b", 3), "a", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(TextRules, LinesEndAtLfWithTheirCrDropped)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\n\r\nb\n", {"a", "", "", "b"}},
        {"x\r\r\n", {"x\r"}},             // only the CR before the LF goes
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        size_t at = 0;
        // The loop ends because NextLine moves `at` past each terminator. A final LF adds no empty
        // line.
        while (at < c.text.size())
            lines.push_back(NextLine(c.text, &at));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}
