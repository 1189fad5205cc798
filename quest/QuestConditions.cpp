// Condition words and the error boxes of scripts.
#include "quest/Quest.h"

#include "app/Common.h"
#include "game/GameApp.h"
#include "platform/win32_user.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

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
    }
    return negate ? !result : result;
}

void Quest::ScriptError(const std::string& message)
{
    // A loop or a flood of posts repeats one cause thousands of times in a frame.
    if (mErrorFrameDepth > 0 && !mErrorsThisFrame.insert(message + '\n' + mCurLine + '\n' + mCurFile).second)
        return;
    std::string caption = FormatString("Error on line %s in %s (t: %.2f)", mCurLine.c_str(), mCurFile.c_str(), mClock);
    std::string text = message + "\n\nContinue?";
    if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONHAND) == IDCANCEL)
        mScript.clear();
}

void Quest::FatalError(const std::string& message)
{
    ShowFatalBox(FormatString("Error in %s (t: %.2f)", mScriptPath.c_str(), mClock), message);
}

void Quest::ShowFatalBox(const std::string& caption, const std::string& message)
{
    std::string text = message + "\n\nSorry, you can't continue with this error";
    if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND) == IDOK)
        mApp->Shutdown();
}

bool Quest::CheckParamCount(int found, int min, int max)
{
    if (found >= min && found <= max)
        return true;
    std::string message = min == max
                              ? FormatString("Syntax error: expecting %d params. Found %d", min, found)
                              : FormatString("Syntax error: expecting from %d to %d params. Found %d", min, max, found);
    if (mStatementText)
        message += "\n[" + *mStatementText + "]";
    ScriptError(message);
    return false;
}

} // namespace Lumo
