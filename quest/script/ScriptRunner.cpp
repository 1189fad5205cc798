// The script runner: one walk over mScript that hands each bracketed
// statement to Execute and follows the jumps the statements ask for.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/Profiler.h"
#include "platform/system/session.h"
#include "quest/script/RunWork.h"
#include "quest/script/StatementWords.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

namespace {

// A run that reaches this many statements is taken for an endless loop: a
// scene's frame runs a few hundred, and the limit costs tens of milliseconds.
constexpr int kRunStatementLimit = 100000;
// Runs nested in one another (a for_each body runs inside the run that met
// the for_each) before the run is stopped: each level holds native stack.
constexpr int kRunDepthLimit = 64;

bool IsLineTag(const std::string& script, int start)
{
    return script.compare(size_t(start), 5, "c_ln ") == 0;
}

// The first word of a statement as written, which names it in the boxes.
std::string FirstWord(const std::string* statement)
{
    if (!statement)
        return std::string();
    bool inQuotes = false;
    int depth = 0;
    return QuoteWithinLimit(statement->substr(0, FindStatementWordEnd(*statement, 0, inQuotes, depth)));
}

} // namespace

void Quest::StartRunBounds()
{
    mRunStatements = 0;
    mRunWork = 0;
    mRunStopped = false;
    mRunSaves = 0;
}

bool Quest::SpendWork(int64_t steps)
{
    if (!InRun())
        return true;
    if (mRunStopped)
        return false;
    // The program is asked to end: the frame ends now, and the main loop
    // quits as a close does.
    if (TerminationRequested()) {
        mRunStopped = true;
        return false;
    }
    mRunWork += steps;
    if (mRunWork <= kRunWorkLimit)
        return true;
    mRunStopped = true;
    ScriptError(FormatString("The script ran more than %lld steps of work in one run and was stopped at '%s'. Does a "
                             "loop never end?",
                             (long long)kRunWorkLimit, FirstWord(mWorkStatement).c_str()));
    return false;
}

bool Quest::SpendStatementWork(int64_t steps, const std::string& what)
{
    if (InRun() && !mRunStopped && steps > kRunWorkLimit) {
        ScriptError(FormatString("'%s' would take %lld steps of work for %s; a run does at most %lld",
                                 FirstWord(mWorkStatement).c_str(), (long long)steps, what.c_str(),
                                 (long long)kRunWorkLimit));
        return false;
    }
    return SpendWork(steps);
}

void Quest::SpendCompares(int64_t walked, int64_t comparedBytes)
{
    SpendWork(walked / kWalkedNamesPerStep + comparedBytes / kComparedBytesPerStep);
}

int64_t Quest::WorkLeft() const
{
    if (!InRun())
        return INT64_MAX;
    return mRunStopped ? 0 : std::max<int64_t>(kRunWorkLimit - mRunWork, 0);
}

void Quest::StopRun()
{
    if (InRun())
        mRunStopped = true;
}

void Quest::Process()
{
    ProfilerBeginSection("Quest::Process");
    PerfSectionGuard section("Quest::Process");
    mJumpPosition = -1;
    mSkipOpener.clear();
    mSkipTarget.clear();
    mReturnStack.clear();
    if (!InRun())
        StartRunBounds();
    mRunDepth++;
    WalkEnd end = Walk(0, false);
    mRunDepth--;
    if (end == WalkEnd::End && !mSkipTarget.empty())
        ScriptError("No " + mSkipTarget + " found");
}

bool Quest::RunFrom(int position)
{
    if (!InRun())
        StartRunBounds();
    if (mRunDepth >= kRunDepthLimit) {
        mRunStopped = true;
        ScriptError(FormatString("Runs nested in one another went more than %d deep at [%s]: does a jump inside a "
                                 "'for_each' body lead back to it?",
                                 kRunDepthLimit, mStatementText ? mStatementText->c_str() : ""));
        return false;
    }
    // The body may start on a line the run has left since.
    SetPlaceFromLineTags(position + 1);
    mRunDepth++;
    WalkEnd end = Walk(position, true);
    mRunDepth--;
    return end != WalkEnd::Stopped;
}

bool Quest::CountRunStatement()
{
    if (mRunStopped)
        return false;
    if (++mRunStatements > kRunStatementLimit) {
        mRunStopped = true;
        ScriptError(FormatString("The script ran %d statements in one run and was stopped. Does a loop never end?",
                                 kRunStatementLimit));
        return false;
    }
    return true;
}

Quest::WalkEnd Quest::Walk(int p, bool untilEndfe)
{
    std::string statement;
    // Text between a jump's target and the next '[' (the rest of a closer's
    // statement) belongs to no statement and is passed over.
    bool open = false;
    for (; p >= 0 && p < int(mScript.size()); p++) {
        char ch = mScript[p];
        if (ch == '[') {
            mStatementStart = p + 1;
            open = true;
            continue;
        }
        if (ch != ']' || !open)
            continue;
        open = false;
        statement.assign(mScript, size_t(mStatementStart), size_t(p - mStatementStart));
        ValueRestore<const std::string*> charged(mWorkStatement, &statement);
        // The line tags are the preprocessor's, no statements of the author.
        // Execute charges the statement's text and words.
        if ((!IsLineTag(mScript, mStatementStart) && !CountRunStatement()) || !SpendWork(1))
            return WalkEnd::Stopped;
        bool endfe = untilEndfe && statement == "endfe";
        // A skip passes over line tags; the statement that ends it moves the
        // run as a jump does.
        bool moved = !mSkipTarget.empty() && mSkipTarget[0] != '@';
        mRunnerCall = true;
        if (!Execute(statement) || mRunStopped)
            return WalkEnd::Stopped;
        moved = moved && mSkipTarget.empty();
        if (mJumpPosition >= 0) {
            p = mJumpPosition;
            mJumpPosition = -1;
            moved = true;
        }
        if (!mSkipTarget.empty() && mSkipTarget[0] == '@') {
            if (mSkipOpener == "__gosub")
                mReturnStack.push_back(p);
            auto label = mLabels.find(mSkipTarget);
            if (label == mLabels.end() || label->second == 0) {
                std::string target = mSkipTarget;
                mSkipOpener.clear();
                mSkipTarget.clear();
                mRunStopped = true;
                ScriptError("No such label: '" + target + "'");
                return WalkEnd::Stopped;
            }
            p = label->second - 1;
            mSkipOpener.clear();
            mSkipTarget.clear();
            moved = true;
        }
        if (mScript.empty())
            return WalkEnd::Stopped;
        // Errors from here on name the line the run landed on.
        if (moved)
            SetPlaceFromLineTags(p + 1);
        if (endfe)
            return WalkEnd::Endfe;
    }
    return WalkEnd::End;
}

} // namespace Lumo
