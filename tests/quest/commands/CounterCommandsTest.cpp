// Counters and lists: their words, values, messages and error texts.
#include "support/QuestFixture.h"

#include "base/MTRand.h"
#include "quest/expr/KeLoEvaluator.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Items = std::vector<int>;

// The helpers find a counter or list by name and read its slot directly, so the tests see the
// stored values as well as the messages.
class CounterCommandsTest : public QuestFixture {
protected:
    // A lookup gives -1 for an unknown name, and named counters start at slot 1. A failed lookup
    // is recorded and the placeholder slot is read instead, so the test can go on without indexing
    // at -1.
    const QuestCounter& Counter(const std::string& name)
    {
        int slot = mQuest->FindCounterSilent(name);
        EXPECT_GT(slot, 0) << name;
        return mApp->mCounters[slot > 0 ? slot : kPlaceholderSlot];
    }
    // Returns a copy, so the result does not change when a later statement alters the list.
    Items List(const std::string& name)
    {
        int slot = mQuest->FindListSilent(name);
        EXPECT_GT(slot, 0) << name;
        return mQuest->mLists[slot > 0 ? slot : kPlaceholderSlot].mItems;
    }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
};

TEST_F(CounterCommandsTest, MakeCounterCreatesOrReusesAndRounds)
{
    Run({"make_counter a", "make_counter b 2.5", "make_counter c 3.5"});
    // Three counters give a count of 4, because slot 0 is not handed out to them.
    EXPECT_EQ(mApp->mCounterCount, 4);
    EXPECT_EQ(Counter("a").mValue, 0);
    EXPECT_DOUBLE_EQ(Counter("b").mDoubleValue, 2.5);
    EXPECT_EQ(Counter("b").mValue, 2); // ties to even
    EXPECT_EQ(Counter("c").mValue, 4);
    // An existing name keeps its slot: b stays at 2 and the count does not grow.
    Exec("make_counter b 7");
    EXPECT_EQ(mApp->mCounterCount, 4);
    EXPECT_EQ(mQuest->FindCounterSilent("b"), 2);
    EXPECT_EQ(Counter("b").mValue, 7);
    // Leaving out the value for an existing counter sets it back to 0 rather than keeping the 7.
    Exec("make_counter b");
    EXPECT_DOUBLE_EQ(Counter("b").mDoubleValue, 0.0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(CounterCommandsTest, StepsKeepTheDoubleAndRoundTheInt)
{
    Run({"make_counter n", "inc_counter n 0.4"});
    EXPECT_EQ(Counter("n").mValue, 0);
    Exec("inc_counter n 0.4");
    EXPECT_DOUBLE_EQ(Counter("n").mDoubleValue, 0.8);
    EXPECT_EQ(Counter("n").mValue, 1);
    // A step without a number is 1: 0.8 + 1 - 3 - 1 = -2.2, which rounds to -2.
    Run({"inc_counter n", "dec_counter n 3", "dec_counter n"});
    EXPECT_DOUBLE_EQ(Counter("n").mDoubleValue, -2.2);
    EXPECT_EQ(Counter("n").mValue, -2);
    // The braces are worked out before the command sees its words, so it receives 2.5, whose whole
    // value is 2. The check after this tells the two apart: 2.5 * 2 is 5, while the rounded value
    // would give 4.
    RunScript("[set_counter n {1.5 + 1}]");
    EXPECT_DOUBLE_EQ(Counter("n").mDoubleValue, 2.5);
    EXPECT_EQ(Counter("n").mValue, 2);
    // The evaluator reads the counter's double.
    EXPECT_FLOAT_EQ(mQuest->mEvaluator->Evaluate(mQuest->mEvaluator->ToPostfix("n * 2")), 5.0f);
    EXPECT_TRUE(TakeErrors().empty());

    Run({"inc_counter nothing", "set_counter n", "make_counter", "inc_counter n 1 2"});
    EXPECT_EQ(TakeErrors(), (Texts{"No such counter \"nothing\"",
                                   "Syntax error: expecting 3 params. Found 2",
                                   "Syntax error: expecting from 2 to 3 params. Found 1",
                                   "Syntax error: expecting from 2 to 3 params. Found 4"}));
    // Only slot 0 and n are counted: a step on an unknown name reports it and does not create the
    // counter.
    EXPECT_EQ(mApp->mCounterCount, 2);
}

// Removing a counter closes the gap, so slot numbers held from before are stale for the later
// counters. With c5 gone from slot 5, c6 moves from 6 to 5 and c7 from 7 to 6, and the name map
// has to follow them.
TEST_F(CounterCommandsTest, KillCounterMovesTheLaterOnesDown)
{
    for (int i = 1; i <= 7; i++)
        Exec("make_counter c" + std::to_string(i) + " " + std::to_string(10 * i));
    // The slot numbers below make sense only if c5 really sits in slot 5, so the test stops here
    // otherwise.
    ASSERT_EQ(mQuest->FindCounterSilent("c5"), 5);
    Exec("kill_counter c5");
    EXPECT_EQ(mApp->mCounterCount, 7);
    EXPECT_EQ(mQuest->FindCounterSilent("c5"), -1);
    EXPECT_EQ(mQuest->FindCounterSilent("c6"), 5);
    EXPECT_EQ(mApp->mCounters[5].mValue, 60);
    EXPECT_EQ(mQuest->FindCounterSilent("c7"), 6);
    for (int i = 1; i <= 4; i++)
        EXPECT_EQ(mQuest->FindCounterSilent("c" + std::to_string(i)), i);
    EXPECT_EQ(mApp->mCounters[1].mValue, 10);
    // The slot left over at the end is emptied, so c7 is not found there a second time.
    EXPECT_TRUE(mApp->mCounters[7].mName.empty());
    EXPECT_TRUE(TakeErrors().empty());

    Run({"kill_counter", "kill_counter c5"});
    EXPECT_EQ(TakeErrors(), (Texts{"No counter name set for killing", "No such counter \"c5\""}));
    EXPECT_EQ(mApp->mCounterCount, 7);
}

// The string is cut into pairs of digits, and the "?" in the pattern becomes the number of the
// pair, from 01: "030110" sets slot_01 to 3, slot_02 to 1 and slot_03 to 10. A counter that
// already exists is overwritten in its own slot, as slot_02 goes from 99 to 1.
TEST_F(CounterCommandsTest, ParseSetsNumberedCountersFromPairsOfDigits)
{
    Exec("make_counter slot_02 99");
    Exec("parse slot_? 030110");
    EXPECT_EQ(Counter("slot_01").mValue, 3);
    EXPECT_EQ(Counter("slot_02").mValue, 1);
    EXPECT_EQ(mQuest->FindCounterSilent("slot_02"), 1);
    EXPECT_EQ(Counter("slot_03").mValue, 10);
    EXPECT_DOUBLE_EQ(Counter("slot_03").mDoubleValue, 10.0);
    // Counters, not evaluator variables.
    EXPECT_TRUE(mQuest->mEvaluator->mVariables.empty());
    EXPECT_TRUE(TakeErrors().empty());

    // An odd length is reported; the whole pairs are still set.
    Exec("parse odd_? 07051");
    EXPECT_EQ(Counter("odd_01").mValue, 7);
    EXPECT_EQ(Counter("odd_02").mValue, 5);
    // "07051" has the pairs 07 and 05; the single 1 left over makes no third counter.
    EXPECT_EQ(mQuest->FindCounterSilent("odd_03"), -1);
    Exec("parse slot_?");
    EXPECT_EQ(TakeErrors(), (Texts{"String for parsing must be formed from two chair numbers. E.g. \"010203\"",
                                   "'parse' requires a name pattern and a string of two char numbers"}));
}

TEST_F(CounterCommandsTest, AFullCounterTableRefusesNewNames)
{
    // Moving the count leaves exactly one slot free without making a counter for each of the
    // others.
    mApp->mCounterCount = kPlaceholderSlot - 1;
    Exec("make_counter last 4");
    EXPECT_EQ(mQuest->FindCounterSilent("last"), kPlaceholderSlot - 1);
    // The warning comes when the last free slot is taken, so this counter is made in spite of it.
    EXPECT_EQ(TakeErrors(), (Texts{"Warning: max number of counters reached!"}));
    Run({"make_counter more 1", "parse p_? 0102"});
    EXPECT_EQ(mQuest->FindCounterSilent("more"), -1);
    EXPECT_EQ(mQuest->FindCounterSilent("p_01"), -1);
    EXPECT_EQ(mApp->mCounterCount, kPlaceholderSlot);
    // Two refused statements give two warnings, although the parse string holds two pairs.
    EXPECT_EQ(TakeErrors(), (Texts{"Warning: max number of counters reached!", "Warning: max number of counters reached!"}));
    EXPECT_EQ(Counter("last").mValue, 4);
    // Refused names must not spill into the placeholder slot, which failed lookups fall back on.
    EXPECT_TRUE(mApp->mCounters[kPlaceholderSlot].mName.empty());
}

// One number n gives 1 to n, and two give the range with both ends included. A range that runs
// backwards, such as 5 to 3, is empty, and so is a list given three numbers; neither is an error.
TEST_F(CounterCommandsTest, MakeListForms)
{
    const struct {
        const char* statement;
        Items items;
    } cases[] = {
        {"make_list L", {}},          {"make_list L 3", {1, 2, 3}},    {"make_list L 2 4", {2, 3, 4}},
        {"make_list L 5 3", {}},      {"make_list L -1 1", {-1, 0, 1}}, {"make_list L 0", {}},
        {"make_list L 1 2 3", {}},
    };
    for (const auto& c : cases) {
        // A new list takes the slot at the old count, so this is where the name must point
        // afterwards, even though L already existed.
        int before = mQuest->mListCount;
        Exec(c.statement);
        // Always a new slot, the name pointing at it.
        EXPECT_EQ(mQuest->mListCount, before + 1) << c.statement;
        EXPECT_EQ(mQuest->FindListSilent("L"), before) << c.statement;
        EXPECT_EQ(List("L"), c.items) << c.statement;
    }
    EXPECT_TRUE(TakeErrors().empty());

    int before = mQuest->mListCount;
    Run({"make_list", "make_list huge 1 2000000000"});
    // The size is checked before a slot is taken, so the refused list leaves the count unchanged.
    EXPECT_EQ(mQuest->mListCount, before);
    EXPECT_EQ(TakeErrors(), (Texts{"'make_list' requires a list name and optionaly the range of list",
                                   "A list holds at most 1000000 items: 'huge' not made"}));

    // With one slot left, "last" is made and warns, while "more" is refused and warns.
    mQuest->mListCount = kPlaceholderSlot - 1;
    Run({"make_list last", "make_list more"});
    EXPECT_EQ(mQuest->FindListSilent("last"), kPlaceholderSlot - 1);
    EXPECT_EQ(mQuest->FindListSilent("more"), -1);
    EXPECT_EQ(TakeErrors(), (Texts{"Warning: max number of lists reached!", "Warning: max number of lists reached!"}));
}

TEST_F(CounterCommandsTest, ListItemsChangeAndAnswerWithMessages)
{
    Run({"make_list L 3", "put_in_list L 4", "change_in_list L 2 4", "check_in_list L 4"});
    EXPECT_EQ(List("L"), (Items{1, 4, 3, 4}));
    // For a number below 10 the plain form comes before the padded one, the reverse of
    // check_counter. The list holds 4 twice by now, and the pair of messages comes twice as well.
    EXPECT_EQ(TakePosted(), (Texts{"4_in_L", "04_in_L", "4_in_L", "04_in_L"}));
    Run({"put_in_list L 12", "check_in_list L 12", "check_in_list L 9"});
    EXPECT_EQ(TakePosted(), (Texts{"12_in_L"}));
    // Positions count from 1: dropping 2 from 1, 4, 3, 4, 12 removes the first 4.
    Exec("drop_from_list L 2");
    EXPECT_EQ(List("L"), (Items{1, 3, 4, 12}));
    EXPECT_TRUE(TakeErrors().empty());

    // Positions outside 1 to 3 change nothing. The messages count differently: dropping reports
    // the position less one, so 0 appears as -1 and 4 as 3, while changing reports the position as
    // typed.
    Run({"make_list S 3", "drop_from_list S 0", "drop_from_list S 4", "change_in_list S 4 1", "change_in_list S 0 1"});
    EXPECT_EQ(List("S"), (Items{1, 2, 3}));
    EXPECT_EQ(TakeErrors(), (Texts{"List doesn't have enough elements: droping -1 of 3",
                                   "List doesn't have enough elements: droping 3 of 3",
                                   "List doesn't have enough elements: changing 4 of 3",
                                   "List doesn't have enough elements: changing 0 of 3"}));

    Run({"randomize_list", "change_in_list S 1", "drop_from_list S", "put_in_list S", "check_in_list S",
         "put_in_list nothing 1"});
    EXPECT_EQ(TakeErrors(), (Texts{"'randomize_list' requires a list name",
                                   "'change_in_list' requires a list name, an index and a value",
                                   "'drop_from_list' requires a list name, and an index",
                                   "'put_in_list' requires a list name and a value",
                                   "'check_in_list' requires a list name and a value", "No such list \"nothing\""}));
}

TEST_F(CounterCommandsTest, RandomizeListTradesTheFirstItemTenTimesTheSize)
{
    Run({"make_list L 5", "make_list one 1"});
    SeedRandom(77);
    Run({"randomize_list L", "randomize_list one"});
    // This draw shows where the random sequence stands after both lists. If it matches the draw
    // after the hand-made trades, exactly as many numbers were used.
    int after = Rand(1000);
    // The same draws by hand: 50 trades of the first item with a later one;
    // the one-item list draws nothing.
    SeedRandom(77);
    Items expected{1, 2, 3, 4, 5};
    // Five items make 10 * 5 = 50 trades, and Rand(4) + 1 picks one of positions 1 to 4, so the
    // first item is never traded with itself.
    for (int i = 0; i < 50; i++)
        std::swap(expected[0], expected[size_t(Rand(4) + 1)]);
    EXPECT_EQ(List("L"), expected);
    EXPECT_EQ(Rand(1000), after);
    EXPECT_EQ(List("one"), (Items{1}));
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
