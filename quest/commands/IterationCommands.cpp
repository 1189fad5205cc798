// Message iteration and the query fills: "expect" runs its block for the
// first message of the frame that matches a pattern, "for_each" runs its body
// once per matching message, "expect_counter" puts a counter's value in the
// query string, and the closing words put "?" back.
//
// A pattern matches a message of the same length whose characters equal the
// pattern's, a '?' matching any character; the characters the '?'s matched,
// joined, are what the block sees wherever it writes '?'.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"

namespace Lumo {

namespace {

const char kNoPattern[] = "No messages set for expectation";

// Whether the message matches the pattern; query gets the matched characters.
bool MatchMessage(const std::string& pattern, const std::string& message, std::string& query)
{
    if (message.size() != pattern.size())
        return false;
    query.clear();
    for (size_t i = 0; i < pattern.size(); i++) {
        if (pattern[i] == '?')
            query += message[i];
        else if (pattern[i] != message[i])
            return false;
    }
    return true;
}

void SkipTo(Quest& q, const char* opener, const char* target)
{
    q.mSkipOpener = opener;
    q.mSkipTarget = target;
    q.mSkipDepth = 0;
}

bool Expect(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError(kNoPattern);
        return true;
    }
    const std::string& pattern = q.mWords[1];
    std::string query;
    for (int i = 0; i < q.mMessageCount && i < kQuestMessageCapacity; i++) {
        if (MatchMessage(pattern, q.mMessages[i], query)) {
            q.mQuery = query;
            return true;
        }
    }
    q.mQuery = "?";
    SkipTo(q, "expect", "ende");
    return true;
}

// The body, from the end of this statement up to the next "endfe", runs
// through the nested runner once per match; then the main run skips it. The
// body's place is known only for the runner's own statement. A body that
// ends the run (or replaces or empties the script) ends the iteration and
// the run with it.
bool ForEach(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError(kNoPattern);
        return true;
    }
    if (!q.mInScriptStatement) {
        q.ScriptError("'for_each' runs its body only as a statement of the running script");
        return true;
    }
    size_t end = q.mScript.find(']', size_t(q.mStatementStart));
    if (end == std::string::npos)
        return true;
    const std::string pattern = q.mWords[1];
    const unsigned loads = q.mScriptLoads;
    // Messages the body posts are not iterated over themselves.
    const int messages = q.mMessageCount;
    bool goOn = true;
    std::string query;
    for (int i = 0; i < messages && i < q.mMessageCount && i < kQuestMessageCapacity; i++) {
        if (!MatchMessage(pattern, q.mMessages[i], query))
            continue;
        q.mQuery = query;
        if (!q.RunFrom(int(end)) || q.mScriptLoads != loads) {
            goOn = false;
            break;
        }
    }
    q.mQuery = "?";
    if (!goOn)
        return false;
    SkipTo(q, "for_each", "endfe");
    return true;
}

bool RestQuery(Quest& q, int)
{
    q.mQuery = "?";
    return true;
}

// The counter's value with zeros in front up to the length of word 2.
bool ExpectCounter(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No counter set for expectation");
        return true;
    }
    int slot = q.FindCounter(q.mWords[1]);
    size_t width = count >= 3 ? q.mWords[2].size() : 1;
    std::string text = FormatString("%d", q.mApp->mCounters[slot].mValue);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    q.mQuery = text;
    return true;
}

bool UseQuery(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 4, 4))
        return true;
    if (q.mWords[2] != "from_name")
        q.ScriptError(FormatString("Unknown parameter '%s' in command '%s'.", q.mWords[2].c_str(),
                                   q.mStatementText ? q.mStatementText->c_str() : ""));
    return true;
}

bool NoMore(Quest&, int)
{
    return false;
}

const CommandWord kWords[] = {
    {"expect", 7, Expect},
    {"for_each", 8, ForEach},
    {"expect_counter", 9, ExpectCounter},
    {"ende", 10, RestQuery},
    {"endfe", 10, RestQuery},
    {"end_use_qm", kNoCounterSlot, RestQuery},
    {"use_qm", kNoCounterSlot, UseQuery},
    {"no_more", kNoCounterSlot, NoMore},
};

} // namespace

CommandFamily IterationCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
