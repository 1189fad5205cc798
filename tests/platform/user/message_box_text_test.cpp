// A box's text fitted to the room a screen has: long lines wrapped, too many
// lines cut with a last line that says so.
#include "platform/user/message_box_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageBoxText, LongLinesWrapAndTooManyLinesAreCutWithAMark)
{
    struct Case {
        const char* name;
        std::string text;
        // The room for the text: columns counts characters, and lines includes the line with the
        // mark.
        int columns, lines;
        std::string fitted;
    };
    // Six lines with room for 4 keep 3 and the mark counts the other 3. Fifty z's in 10 columns
    // make 5 lines, so with room for 3 two stay. In the last row 1 and 0 are raised to 10 and 2:
    // the text wraps into 4 lines, one stays and 3 are counted. The space at a break is dropped,
    // and the mark is not wrapped, although its 20 characters are wider than the 10 columns.
    const Case cases[] = {
        {"short text stays", "Error\n\nContinue?", 20, 10, "Error\n\nContinue?"},
        {"at the last space within the room", "aaaa bbbbbbbb cc dddd", 10, 10, "aaaa\nbbbbbbbb\ncc dddd"},
        {"a line that fills the room up to a space", "abcde fghi jklm", 10, 10, "abcde fghi\njklm"},
        {"a word longer than a line is cut", std::string(25, 'x'), 10, 10,
         std::string(10, 'x') + "\n" + std::string(10, 'x') + "\n" + std::string(5, 'x')},
        {"a long word starts a line of its own", "ab " + std::string(20, 'y'), 10, 10,
         "ab\n" + std::string(10, 'y') + "\n" + std::string(10, 'y')},
        {"characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         10, 10, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"CR LF ends a line", "one\r\ntwo", 10, 10, "one\ntwo"},
        {"too many lines", "1\n2\n3\n4\n5\n6", 10, 4, "1\n2\n3\n... and 3 more lines"},
        {"wrapped lines count", std::string(50, 'z'), 10, 3,
         std::string(10, 'z') + "\n" + std::string(10, 'z') + "\n... and 3 more lines"},
        {"exactly as many lines", "1\n2\n3\n4", 10, 4, "1\n2\n3\n4"},
        {"at least ten columns and two lines", "abcdefghijkl\n2\n3", 1, 0, "abcdefghij\n... and 3 more lines"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitBoxText(c.text, c.columns, c.lines), c.fitted) << c.name;
}
