// One lookup over every family's words, and the dispatch of a statement.
#include "quest/commands/CommandTable.h"

#include "base/Common.h"
#include "quest/Quest.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/script/StatementWords.h"

#include <unordered_map>

namespace Lumo {

namespace {

// The order matters: when two families claim a word, the earlier one keeps it, and CommandWords
// lists the words in this order.
CommandFamily (*const kFamilies[])() = {
    FlowCommands,
    StateCommands,
    SoundCommands,
    CreationCommands,
    InventoryCommands,
    PlacementCommands,
    GameFlowCommands,
    StringCommands,
    ParticleCommands,
    CheckCommands,
    FadeCommands,
    PathCommands,
    TransformCommands,
    IterationCommands,
    CounterCommands,
    HoldingCommands,
    PictureCommands,
    DelayPrintCommands,
    MiniGameCommands,
    MiniGameBoardCommands,
    MgLogicCommands,
    TimerHintCommands,
    HintMatrixCommands,
    PanelCommands,
    DeveloperCommands,
};

// Command counter slots of the shapes the dispatch serves itself.
constexpr int kEndifSlot = 2;
constexpr int kLabelSlot = 15;
constexpr int kEmptySlot = 16;

struct Table {
    // The values point into the arrays the families hand out, not at copies, so those arrays must
    // live as long as this map.
    std::unordered_map<std::string, const CommandWord*> mWords;
    std::vector<std::string> mDuplicates;

    Table()
    {
        for (auto family : kFamilies) {
            CommandFamily f = family();
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // word lands in mDuplicates.
            for (size_t i = 0; i < f.mCount; i++)
                if (!mWords.emplace(f.mWords[i].mWord, &f.mWords[i]).second)
                    mDuplicates.push_back(f.mWords[i].mWord);
        }
    }
};

const Table& GetTable()
{
    // Built on the first call and kept for the rest of the run.
    static const Table table;
    return table;
}

void Count(Quest& quest, int slot)
{
    // kNoCounterSlot is -1, so words that are not counted drop out at this range test.
    if (slot >= 0 && slot < kQuestCommandSlots)
        quest.mCommandCounts[slot]++;
}

} // namespace

const CommandWord* FindCommand(const std::string& word)
{
    const Table& table = GetTable();
    auto found = table.mWords.find(word);
    return found == table.mWords.end() ? nullptr : found->second;
}

std::vector<std::string> DuplicateCommandWords()
{
    return GetTable().mDuplicates;
}

std::vector<std::string> CommandWords()
{
    std::vector<std::string> words;
    for (auto family : kFamilies) {
        CommandFamily f = family();
        for (size_t i = 0; i < f.mCount; i++)
            words.push_back(f.mWords[i].mWord);
    }
    return words;
}

bool DispatchStatement(Quest& quest, int count)
{
    const std::string& word = quest.mWords[0];
    if (word.empty()) {
        Count(quest, kEmptySlot);
        return true;
    }
    if (word[0] == '@') {
        Count(quest, kLabelSlot);
        return true;
    }
    // Only the first five characters are compared, so any word beginning with "endif" ends here
    // and never reaches the families' tables.
    if (word.compare(0, 5, "endif") == 0) {
        Count(quest, kEndifSlot);
        return true;
    }
    const CommandWord* command;
    // A lone "once" fails the count test and goes on to the plain word lookup, where it is the
    // block opener.
    if (count > 1 && word == "once")
        command = FindCommand(kOncePrefixShape);
    else if (IsRepeatWord(word))
        command = FindCommand(kRepeatShape);
    else if (word[0] == '$')
        command = FindCommand(kStringShape);
    else
        command = FindCommand(word);
    // An unknown word is reported but still gives true, so it does not end the run of statements.
    if (!command) {
        quest.ScriptError("No such operator\"" + word + "\"");
        return true;
    }
    // Counted before the action runs, so a statement the command then rejects for its parameters
    // is counted too.
    Count(quest, command->mCounterSlot);
    return command->mAction(quest, count);
}

} // namespace Lumo
