// The scene's object table makes a record only when it is first reached, at
// a place that never moves; a walk over it sees the records made.
#include "quest/QuestObjectTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace {

TEST(QuestObjectTable, RecordsAreMadeWhenFirstReachedAndStayWhereTheyAre)
{
    QuestObjectTable table;
    EXPECT_EQ(table.MadeCount(), 0u);
    QuestObject* base = table;
    QuestObject& third = table[3];
    EXPECT_EQ(&third, base + 3);
    EXPECT_EQ(table.MadeCount(), 1u);
    // A made record is a default one, and keeps what is written into it.
    EXPECT_EQ(third.mName, QuestObject().mName);
    third.mName = "lamp";
    table[kPlaceholderSlot].mName = "placeholder";
    const QuestObjectTable& seen = table;
    EXPECT_EQ(seen[3].mName, "lamp");
    EXPECT_EQ(&table[kPlaceholderSlot], base + kPlaceholderSlot);
    EXPECT_EQ(table.MadeCount(), 2u);
    // Pointer sums and differences stay those of an array.
    EXPECT_EQ(&third - table, 3);
    EXPECT_TRUE(&third < base + kQuestObjectCapacity);

    std::vector<std::string> walked;
    for (QuestObject& object : table)
        walked.push_back(object.mName);
    EXPECT_EQ(walked, (std::vector<std::string>{"lamp", "placeholder"}));
}

} // namespace
