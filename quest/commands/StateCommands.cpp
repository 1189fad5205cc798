// The words that write the script's state: assignments through the
// evaluator, and adding and forgetting messages, notes and saves.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

#include <algorithm>

namespace Lumo {

namespace {

// More '?' would stand for a million names and more.
constexpr int kPatternMarksLimit = 5;

// Word 1 is the assignment itself. "let X if ..." and "let X if_not ..." make it depend on the
// conditions from word 3 on. A malformed condition is reported, but the assignment still runs, as
// if no condition had been written.
bool Let(Quest& q, int count)
{
    if (count == 1) {
        q.ScriptError("'let' error: nothing to process'");
        return true;
    }
    // A trailing empty word is dropped before the count picks the form. Without this, an
    // assignment followed by an empty third word would be taken for a conditional one and reported
    // for its missing "if".
    if (q.mWords[count - 1].empty())
        count--;
    if (count <= 2) {
        q.mEvaluator->Evaluate(q.mWords[1]);
        return true;
    }
    const std::string& mode = q.mWords[2];
    if (mode != "if" && mode != "if_not") {
        q.ScriptError("There shoud be an 'if' or 'if_not' in conditional let");
        q.mEvaluator->Evaluate(q.mWords[1]);
        return true;
    }
    if (count < 4) {
        q.ScriptError("No conditions given for conditional 'let'");
        q.mEvaluator->Evaluate(q.mWords[1]);
        return true;
    }
    bool wanted = mode == "if";
    // Conditions start at word 3, right after the mode. With "if" the assignment needs a true
    // chain, with "if_not" a false one, so one comparison serves both modes.
    if (CheckConditionChain(q, 3, count, "Nor \"or\" neither \"and\" found", false) == wanted)
        q.mEvaluator->Evaluate(q.mWords[1]);
    return true;
}

bool Post(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No posts given");
        return true;
    }
    // A message already held is not added again, so posting the same word twice in a row leaves
    // one entry.
    if (!Holds(q, q.mMessages, q.mMessageCount, q.mWords[1]))
        q.AddMessage(q.mWords[1]);
    return true;
}

bool Note(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No notes given");
        return true;
    }
    // The clamp keeps the search inside the notes array even when the stored count is out of
    // range.
    if (!Holds(q, q.mNotes, std::clamp(q.mNoteCount, 0, kQuestNoteCapacity), q.mWords[1]))
        q.AddNote(q.mWords[1]);
    return true;
}

// Saves belong to the game, not to the quest, so they sit in a table of GameApp. The duplicate
// test comes before the capacity test: saving a name that is already held stays silent even when
// the table is full.
bool Save(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No save data given");
        return true;
    }
    GameApp& app = *q.mApp;
    int saves = std::clamp(app.mSaveCount, 0, kSaveCapacity);
    if (Holds(q, app.mSaves, saves, q.mWords[1]))
        return true;
    if (saves >= kSaveCapacity) {
        q.ScriptError("Warning! Max number of saves reached.");
        return true;
    }
    // The clamped count is a valid index here, since a full table has already returned. Writing
    // back saves + 1 also mends a count that was out of range: -3 is clamped to 0 and becomes 1.
    app.mSaves[saves] = q.mWords[1];
    app.mSaveCount = saves + 1;
    return true;
}

bool Forget(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No forget data given");
        return true;
    }
    // A copy, so that all three removals work on the same name whatever happens to the statement's
    // words meanwhile.
    std::string word = q.mWords[1];
    q.RemoveSave(word);
    q.RemoveNote(word);
    q.RemoveMessage(word);
    return true;
}

// Whether the name is one the pattern stands for: the pattern with each '?'
// replaced by a decimal digit.
bool PatternNames(const std::string& pattern, const std::string& name)
{
    if (name.size() != pattern.size())
        return false;
    for (size_t i = 0; i < name.size(); i++) {
        if (pattern[i] == '?' ? name[i] < '0' || name[i] > '9' : name[i] != pattern[i])
            return false;
    }
    return true;
}

// Removes the names the pattern stands for from the table, keeping the rest
// in order; the new count.
int RemovePatternNames(std::string* table, int count, const std::string& pattern)
{
    // remove_if shifts the kept names to the front and leaves unspecified text behind them. The
    // loop below empties that tail: with 5 names and 2 matches, slots 3 and 4 are cleared and 3 is
    // returned.
    std::string* end =
        std::remove_if(table, table + count, [&](const std::string& name) { return PatternNames(pattern, name); });
    for (std::string* entry = end; entry != table + count; ++entry)
        entry->clear();
    return int(end - table);
}

bool PatternAllowed(Quest& q, const std::string& pattern)
{
    // The limit is inclusive: five marks pass, six are refused.
    if (std::count(pattern.begin(), pattern.end(), '?') <= kPatternMarksLimit)
        return true;
    q.ScriptError(FormatString("The pattern '%s' has more than %d '?'", pattern.c_str(), kPatternMarksLimit));
    return false;
}

bool ForgetAll(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No forget data given");
        return true;
    }
    const std::string& pattern = q.mWords[1];
    if (!PatternAllowed(q, pattern))
        return true;
    GameApp& app = *q.mApp;
    app.mSaveCount = RemovePatternNames(app.mSaves, std::clamp(app.mSaveCount, 0, kSaveCapacity), pattern);
    q.mNoteCount = RemovePatternNames(q.mNotes, std::clamp(q.mNoteCount, 0, kQuestNoteCapacity), pattern);
    // Messages are removed through the quest's own method instead of the table helper. The
    // predicate ignores its second argument and matches by name alone.
    q.RemoveMessagesIf([&](const std::string& message, unsigned) { return PatternNames(pattern, message); });
    return true;
}

// Without a pattern every slot of the array is emptied, also those past the count. With one, only
// matching notes go, and a refused pattern removes nothing.
bool ForgetAllNotes(Quest& q, int count)
{
    if (count < 2) {
        for (std::string& note : q.mNotes)
            note.clear();
        q.mNoteCount = 0;
        return true;
    }
    const std::string& pattern = q.mWords[1];
    if (PatternAllowed(q, pattern))
        q.mNoteCount = RemovePatternNames(q.mNotes, std::clamp(q.mNoteCount, 0, kQuestNoteCapacity), pattern);
    return true;
}

// Each row gives the word, its counter slot and its handler. The handlers here return true on
// every path, also after reporting an error.
const CommandWord kWords[] = {
    {"let", kNoCounterSlot, Let},
    {"post", 17, Post},
    {"note", 18, Note},
    {"save", 19, Save},
    {"forget", 20, Forget},
    {"forget_all", kNoCounterSlot, ForgetAll},
    {"forget_all_notes", kNoCounterSlot, ForgetAllNotes},
};

} // namespace

CommandFamily StateCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
