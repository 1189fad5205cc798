// The command words of the statement language and how a statement reaches
// its command.
//
// Each family of words lives in its own file of this folder and hands out its
// table through one function declared in CommandFamilies.h; CommandTable.cpp
// lists those functions and builds one lookup from them. A command reads its
// words from Quest::mWords (word 0 is the command word) and the word count
// it is given, and returns what Quest::Execute returns: true, or false for the
// few words that end the current run of statements.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Lumo {

class Quest;

typedef bool (*CommandAction)(Quest& quest, int count);

// Not counted in the command counters.
constexpr int kNoCounterSlot = -1;

struct CommandWord {
    const char* mWord;
    int mCounterSlot; // the command counter it raises, or kNoCounterSlot
    CommandAction mAction;
};

struct CommandFamily {
    const CommandWord* mWords;
    size_t mCount;
};

template <size_t N> CommandFamily MakeFamily(const CommandWord (&words)[N])
{
    return CommandFamily{words, N};
}

// Keys of the statement shapes that a family may serve in place of a word. A
// statement word never holds a double quote, so no word can equal them.
// A word 0 that begins with a digit and ends with 'x' ("3x"):
constexpr const char* kRepeatShape = "\"repeat\"";
// "once" followed by further words (alone it is the block opener):
constexpr const char* kOncePrefixShape = "\"once prefix\"";
// A word 0 that begins with '$':
constexpr const char* kStringShape = "\"string\"";

// The entry for a word or shape key; null when none.
const CommandWord* FindCommand(const std::string& word);
// Words that two families both claim (the first family listed keeps them).
std::vector<std::string> DuplicateCommandWords();
// Every command word, in the order of the families' tables.
std::vector<std::string> CommandWords();

// Runs the statement whose count words stand in quest.mWords: the shapes,
// the table, or the "No such operator" error. Raises the command counters.
bool DispatchStatement(Quest& quest, int count);

} // namespace Lumo
