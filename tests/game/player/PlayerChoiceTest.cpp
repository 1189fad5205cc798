// A players list's text ("n|name|...|"): what it chose and its names, and the
// text written back.
#include "game/player/PlayersList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Lumo;

TEST(PlayerChoice, ReadsTheChosenIndexAndEveryName)
{
    struct Case {
        const char* text;
        int index;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"0|Anna|", 0, {"Anna"}},
        {"1|Anna|Bob|", 1, {"Anna", "Bob"}},
        {"1|Anna|Bob", -1, {"Anna"}},            // a text after the last bar is no name
        {"0|Anna|Bob", 0, {"Anna"}},
        {"0|Anna||Bob", 0, {"Anna", ""}},
        {"Bob", -1, {}},                         // no bar: no number, no name
        {"|Anna|", -1, {"Anna"}},                // no number
        {"1x|Anna|Bob|", -1, {"Anna", "Bob"}},
        {"99999999999|Anna|", -1, {"Anna"}},     // more digits than an index has
        {"-1|Anna|Bob|", -1, {"Anna", "Bob"}},   // cancelled: the names stay
        {"2|Anna|Bob|", -1, {"Anna", "Bob"}},    // out of range
        {"x|Anna|", -1, {"Anna"}},
        {"0|", -1, {}},
        {"0||", 0, {""}},                        // the empty new-player line
        {"", -1, {}},
    };
    for (const Case& c : cases) {
        PlayerChoice choice = ReadPlayerChoice(c.text);
        EXPECT_EQ(choice.index, c.index) << c.text;
        EXPECT_EQ(choice.names, c.names) << c.text;
    }
}

TEST(PlayerChoice, TextIsTheIndexThenEachNameWithItsBar)
{
    PlayerChoice choice;
    EXPECT_EQ(choice.Text(), "-1|");
    choice.names = {"Anna", "Bob"};
    choice.index = 1;
    EXPECT_EQ(choice.Text(), "1|Anna|Bob|");
    PlayerChoice back = ReadPlayerChoice(choice.Text());
    EXPECT_EQ(back.index, 1);
    EXPECT_EQ(back.names, choice.names);
}
