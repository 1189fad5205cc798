// Running one statement: its words, the block skip, the expansion of brace
// groups inside words, the line tags, and the dispatch to its command.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/Profiler.h"
#include "quest/commands/CommandTable.h"
#include "quest/script/RunWork.h"
#include "quest/script/StatementWords.h"

#include <new>

namespace Lumo {

namespace {

// A word's length once its '?' are replaced, as strings are bounded.
constexpr size_t kWordLengthLimit = 65536;

// The bytes a word does not keep as they stand: quotes are dropped, '`' and
// '~' become line breaks and '?' the query string.
bool IsReplacedInWord(char ch)
{
    return ch == '"' || ch == '`' || ch == '~' || ch == '?';
}

} // namespace

bool Quest::Execute(const std::string& statement)
{
    ProfilerBeginSection("Quest::Execute");
    PerfSectionGuard section("Quest::Execute");
    // Only the runner's own statement sits at mStatementStart; statements that
    // commands run inside it do not.
    ValueRestore<bool> inScript(mInScriptStatement, mRunnerCall);
    mRunnerCall = false;
    ValueRestore<const std::string*> charged(mWorkStatement, &statement);

    // While a label is searched only labels are looked at.
    if (!mSkipTarget.empty() && mSkipTarget[0] == '@' && (statement.empty() || statement[0] != '@'))
        return true;

    mObjectNamed = false;
    bool skipping = !mSkipTarget.empty();
    std::string* word = &mWords[0];
    word->clear();
    int count = 0;
    bool inQuotes = false;
    bool afterSeparator = false;
    int depth = 0;
    const char* text = statement.data();
    const size_t length = statement.size();
    for (size_t i = 0;;) {
        const size_t end = FindStatementWordEnd(statement, i, inQuotes, depth);
        while (i < end) {
            const char ch = text[i];
            if (!IsReplacedInWord(ch)) {
                // Runs of kept bytes are copied whole.
                size_t run = i + 1;
                while (run < end && !IsReplacedInWord(text[run]))
                    run++;
                word->append(text + i, run - i);
                i = run;
            } else {
                i++;
                if (ch == '"')
                    continue;
                if (ch == '?') {
                    // Checked before the word grows: '?' multiplies the query string.
                    if (word->size() + mQuery.size() > kWordLengthLimit) {
                        size_t wanted = word->size() + mQuery.size();
                        for (size_t k = i; k < end; k++)
                            wanted += text[k] == '?' ? mQuery.size() : text[k] == '"' ? 0 : 1;
                        ScriptError(FormatString("The statement [%s] would make a word of %zu characters; words "
                                                 "hold at most %zu",
                                                 statement.c_str(), wanted, kWordLengthLimit));
                        return true;
                    }
                    *word += mQuery;
                } else {
                    *word += '\n';
                }
            }
            afterSeparator = false;
        }
        if (end == length)
            break;
        i = end + 1;
        if (afterSeparator)
            continue;
        count++;
        // A skipped statement needs its first word only.
        if (skipping)
            break;
        if (count >= kQuestWordCapacity) {
            ScriptError(FormatString("A statement has at most %d words: [%s]", kQuestWordCapacity,
                                     statement.c_str()));
            return true;
        }
        word = &mWords[count];
        word->clear();
        afterSeparator = true;
    }
    if (!skipping || count == 0)
        count++;
    if (InRun()) {
        // The text as read and the words made of it.
        size_t bytes = length;
        for (int k = 0; k < count && k < kQuestWordCapacity; k++)
            bytes += mWords[k].size();
        if (!SpendWork(int64_t(bytes) / kCopiedBytesPerStep))
            return true;
    }

    if (skipping) {
        if (mWords[0] == mSkipOpener) {
            mSkipDepth++;
        } else if (mWords[0] == mSkipTarget) {
            if (mSkipDepth > 0)
                mSkipDepth--;
            else
                mSkipTarget.clear();
        }
        return true;
    }

    for (int k = 0; k < count; k++) {
        std::string& w = mWords[k];
        if (k >= 1 && IsRepeatWord(mWords[0]))
            break;
        if (w.find('{') == std::string::npos)
            continue;
        // A whole-word expression is left to the argument resolvers, so that
        // a double keeps its fraction.
        if (w.front() == '{' && w.back() == '}')
            continue;
        ExpandBracedWord(*mEvaluator, w);
    }

    if (mWords[0] == "c_ln") {
        mCurLine = count > 1 ? mWords[1] : std::string();
        mCurFile = count > 2 ? mWords[2] : std::string();
        return true;
    }
    // Commands that run the rest of their statement read it as written.
    const std::string* outer = mStatementText;
    const unsigned outerSerial = mStatementSerial;
    mStatementText = &statement;
    mStatementSerial = ++mStatementsDispatched;
    bool result = true;
    const int runDepth = mRunDepth;
    try {
        result = DispatchStatement(*this, count);
    } catch (const std::bad_alloc&) {
        mRunDepth = runDepth; // a run nested in the statement did not end
        // The bounds on content keep this away; should memory still run out,
        // the statement fails and the game goes on.
        ScriptError("Not enough memory for the statement: [" + statement + "]");
    }
    mStatementText = outer;
    mStatementSerial = outerSerial;
    return result;
}

} // namespace Lumo
