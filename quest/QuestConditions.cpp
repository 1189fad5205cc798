// Condition words and the error boxes of scripts.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace Lumo {

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// What the engine posts for an object as "<object>_is_<event>", alone or
// followed by '_' and more ("_is_over_<other>", "_is_visible_any").
const char* const kObjectEvents[] = {"clicked",  "rclicked", "dropped",   "over",      "in",      "focused",
                                     "visible",  "ready",    "scaling",   "rotating",  "animating", "fading",
                                     "moving",   "crawling", "blinking",  "scrolling", "inventory", "collide",
                                     "overlap",  "active"};

bool IsObjectEvent(const std::string& event)
{
    for (const char* known : kObjectEvents) {
        const size_t length = std::char_traits<char>::length(known);
        if (event.compare(0, length, known) == 0 && (event.size() == length || event[length] == '_'))
            return true;
    }
    return false;
}

size_t CountOf(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        count++;
    return count;
}

} // namespace

std::vector<std::string> Quest::ObjectEventWords()
{
    return std::vector<std::string>(std::begin(kObjectEvents), std::end(kObjectEvents));
}

std::string QuoteWithinLimit(const std::string& message)
{
    std::string text;
    size_t i = 0;
    while (i < message.size()) {
        size_t end = i;
        while (end < message.size() && !IsBlank(message[end]))
            end++;
        if (end - i > kQuotedWordLimit) {
            text.append(message, i, kQuotedWordLimit);
            text += "...";
        } else {
            text.append(message, i, end - i);
        }
        i = end;
        while (i < message.size() && IsBlank(message[i]))
            text += message[i++];
        if (text.size() > kQuotedTextLimit) {
            text.resize(kQuotedTextLimit);
            text += "...";
            break;
        }
    }
    return text;
}

bool Quest::CheckCondition(const std::string& word)
{
    if (!word.empty() && word[0] == '{') {
        std::string inner = word.size() >= 2 ? word.substr(1, word.size() - 2) : std::string();
        // In single precision, as the value is ({0.0001} holds); a NaN is
        // not below the threshold, so it holds too.
        return !(std::fabs(mEvaluator->Evaluate(inner)) < 0.0001f);
    }
    if (word == "and") {
        mConditionJoin = 1;
        return true;
    }
    if (word == "or") {
        mConditionJoin = 2;
        return false;
    }
    bool negate = word.size() > 4 && word.compare(0, 4, "not_") == 0;
    std::string name = negate ? word.substr(4) : word;

    bool result = false;
    if (Holds(mNotes, std::clamp(mNoteCount, 0, kQuestNoteCapacity), name) ||
        Holds(mMessages, mMessageCount, name) ||
        Holds(mApp->mSaves, std::clamp(mApp->mSaveCount, 0, kSaveCapacity), name)) {
        result = true;
    } else if (name.size() > 8 && EndsWith(name, "is_ready")) {
        // The object name is what stands before "_is_ready".
        int slot = FindObjSilent(name.substr(0, name.size() - 9));
        result = slot >= 0 && slot < kQuestObjectCapacity && mObjects[slot].IsReady();
    } else if (name.size() > 9 && EndsWith(name, "is_visible")) {
        // The object name is what stands before "_is_visible"; "is_visible"
        // alone names no object.
        int slot = name.size() >= 11 ? FindObjSilent(name.substr(0, name.size() - 11)) : -1;
        result = slot >= 0 && slot < kQuestObjectCapacity && mObjects[slot].mVisible;
    } else if (mInScriptStatement) {
        ReportUnpostedEvent(word, name, negate);
    }
    return negate ? !result : result;
}

void Quest::ReportUnpostedEvent(const std::string& word, const std::string& name, bool negate)
{
    // Once a load of the script: the word is the same in every frame.
    if (mEventWordsLoad != mScriptLoads) {
        mEventWordsLoad = mScriptLoads;
        mEventWordsSeen.clear();
    }
    if (name.find("_is_") == std::string::npos || !mEventWordsSeen.insert(name).second)
        return;
    for (size_t at = name.find("_is_"); at != std::string::npos; at = name.find("_is_", at + 1)) {
        const std::string object = name.substr(0, at);
        if (FindObjSilent(object) < 0)
            continue;
        // An event of the engine's, or a word the script posts itself.
        if (IsObjectEvent(name.substr(at + 4)) || CountOf(mScript, name) > 1)
            return;
        ScriptError("The condition '" + word + "' names no event of the object " + object + " (as " + object +
                    "_is_clicked), and the script posts it nowhere: it is always " + (negate ? "true" : "false"));
        return;
    }
}

bool Quest::BoxDue(const std::string& text)
{
    if (mErrorFrameDepth == 0)
        return true;
    // A statement failing in a loop shows the boxes of its first failing
    // pass only, whatever values its texts name.
    if (mStatementText) {
        std::string place = mCurFile + '\n' + mCurLine + '\n' + std::to_string(mStatementText->size()) + '\n' +
                            std::to_string(std::hash<std::string>()(*mStatementText));
        auto known = mErrorPlacesThisFrame.emplace(std::move(place), mStatementSerial);
        if (!known.second && known.first->second != mStatementSerial)
            return false;
    }
    // A flood of posts repeats one cause thousands of times in a frame,
    // also from passes that are no statement.
    return mErrorsThisFrame.insert(mStatementText ? text + '\n' + mCurLine + '\n' + mCurFile : text).second;
}

void Quest::AskToGoOn(const std::string& text, const std::string& caption, unsigned icon)
{
    if (MessageBoxA(nullptr, (text + "\n\nContinue?").c_str(), caption.c_str(), MB_OKCANCEL | icon) != IDCANCEL)
        return;
    mScript.clear();
    // Half a file is worse than none: a load the answer ends loads nothing.
    if (mPreprocessing)
        mPreprocessFailed = true;
}

void Quest::PlaceBox(const std::string& text, const std::string& caption)
{
    const std::string quoted = QuoteWithinLimit(text);
    if (!BoxDue(caption + '\n' + quoted))
        return;
    mApp->Log(caption + ": " + quoted);
    // A statement run every frame raises it every frame: Cancel stops the
    // script, as in a script error.
    AskToGoOn(quoted, caption, 0);
}

void Quest::ScriptError(const std::string& message)
{
    const std::string text = QuoteWithinLimit(message);
    if (!BoxDue(text))
        return;
    std::string caption = FormatString("Error on line %s in %s (t: %.2f)", mCurLine.c_str(), mCurFile.c_str(), mClock);
    // The log keeps the line and the file where no title bar shows them.
    mApp->Log(caption + ": " + text);
    AskToGoOn(text, caption, MB_ICONHAND);
}

void Quest::FatalError(const std::string& message)
{
    ShowFatalBox(FormatString("Error in %s (t: %.2f)", mScriptPath.c_str(), mClock), message);
}

void Quest::ShowFatalBox(const std::string& caption, const std::string& message)
{
    std::string text = QuoteWithinLimit(message) + "\n\nSorry, you can't continue with this error";
    mApp->Log(caption + ": " + QuoteWithinLimit(message));
    // The box says the game cannot go on: no question may keep it going.
    if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND) == IDOK)
        mApp->EndAfterFatalError();
}

bool Quest::CheckParamCount(int found, int min, int max)
{
    if (found >= min && found <= max)
        return true;
    const std::string message = min == max
                              ? FormatString("Syntax error: expecting %d params. Found %d", min, found)
                              : FormatString("Syntax error: expecting from %d to %d params. Found %d", min, max, found);
    ScriptError(message);
    return false;
}

} // namespace Lumo
