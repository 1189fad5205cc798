// Names in expressions, tried in a fixed order: the evaluator's variables, the
// quest's timers, counters, object and string properties and list elements,
// then user functions. Assignments and function definitions are stored here.
#include "quest/expr/KeLoEvaluator.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "quest/Quest.h"
#include "quest/QuestMotion.h"
#include "quest/commands/CommandHelpers.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

double Flag(bool value)
{
    return value ? 1.0 : 0.0;
}

} // namespace

bool KeLoEvaluator::SetVariable(const std::string& name, double value)
{
    auto found = mVariables.find(name);
    if (found != mVariables.end()) {
        found->second.mValue = value;
        return true;
    }
    mVariables.emplace(name, KeLoVariable{name, value});
    return false;
}

void KeLoEvaluator::DefineFunction(const KeLoFunction& function)
{
    mFunctions[function.mName] = function;
}

void KeLoEvaluator::CompleteAssignment(const std::string& name)
{
    double value = mTop >= 1 ? mStack[mTop] : 0.0;
    mTop--;
    // The old value the name pushed before "=" goes too.
    if (SetVariable(name, value))
        mTop--;
}

void KeLoEvaluator::ResolveName(const std::string& name)
{
    auto variable = mVariables.find(name);
    if (variable != mVariables.end()) {
        Push(variable->second.mValue);
        return;
    }
    Quest* q = mQuest;
    if (q) {
        int timer = q->FindTimer(name, false);
        if (timer >= 0 && timer < kQuestTimerCapacity) {
            Push(std::max(0, TruncateToInt(q->mTimers[timer].mValue)));
            return;
        }
        int counter = q->FindCounterSilent(name);
        if (counter >= 0 && counter < kCounterCapacity) {
            Push(q->mApp->mCounters[counter].mDoubleValue);
            return;
        }
        if (PushProperty(name) || PushListElement(name))
            return;
    }
    if (CallFunction(name))
        return;
    if (q && q->mApp->mDebugMode)
        q->mApp->Log(FormatString("%s - not found, used as an new variable", name.c_str()));
}

bool KeLoEvaluator::PushProperty(const std::string& name)
{
    // The base is what stands before the last "_", or before the one ahead of
    // it for two-word properties ("_is_visible"); the first base that names
    // an object (or a string, for "$" names) decides.
    size_t split = name.rfind('_');
    for (int attempt = 0; attempt < 2 && split != std::string::npos; attempt++) {
        std::string base = name.substr(0, split);
        std::string property = name.substr(split);
        if (!base.empty() && base[0] == '$') {
            if (QuestString* string = mQuest->GetStringRecord(base)) {
                if (PushStringProperty(*string, property))
                    return true;
                ReportError(FormatString("%s doesn't have '%s' property", string->mName.c_str(), property.c_str()));
                return false;
            }
        } else {
            int slot = mQuest->FindObjSilent(base);
            if (slot >= 0 && slot < kQuestObjectCapacity) {
                if (PushObjectProperty(slot, property))
                    return true;
                ReportError(FormatString("%s doesn't have '%s' property", mQuest->mObjects[slot].mName.c_str(),
                                         property.c_str()));
                return false;
            }
        }
        split = split == 0 ? std::string::npos : name.rfind('_', split - 1);
    }
    return false;
}

bool KeLoEvaluator::PushObjectProperty(int slot, const std::string& property)
{
    const Quest& q = *mQuest;
    const QuestObject& o = q.mObjects[slot];
    const int members = std::clamp(o.mMemberCount, 0, kGroupMemberCapacity);
    double value;
    if (property == "_x") {
        value = o.mX;
    } else if (property == "_y") {
        value = o.mY;
    } else if (property == "_w") {
        value = o.mWidth;
    } else if (property == "_h") {
        value = o.mHeight;
    } else if (property == "_no") {
        value = slot;
    } else if (property == "_children") {
        value = o.mMemberCount;
    } else if (property == "_children_visible") {
        value = static_cast<double>(std::count_if(o.mMembers, o.mMembers + members,
                                                  [](const QuestObject* m) { return m && m->mVisible; }));
    } else if (property == "_group_n") {
        value = 0.0;
        for (int group = 1; group < q.mObjectCount; group++) {
            const QuestObject& g = q.mObjects[group];
            QuestObject* const* end = g.mMembers + std::clamp(g.mMemberCount, 0, kGroupMemberCapacity);
            if (std::find(g.mMembers, end, &q.mObjects[slot]) != end) {
                value = group;
                break;
            }
        }
    } else if (property == "_rot") {
        value = WrapDegrees(o.mRotation);
    } else if (property == "_mrot") {
        const bool parented = o.mParent >= 0 && o.mParent < kQuestObjectCapacity;
        const int angle = PointerAngle(o, parented ? &q.mObjects[o.mParent] : nullptr, q.mMouseX, q.mMouseY);
        long long wrapped = (angle + 180LL - o.mRotOffset) % 360;
        value = static_cast<double>(wrapped < 0 ? wrapped + 360 : wrapped);
    } else if (property == "_drot") {
        value = o.mRotSpeed;
    } else if (property == "_opacity") {
        value = o.mOpacity;
    } else if (property == "_frame") {
        value = o.mFrame;
    } else if (property == "_scaleX") {
        value = o.mScaleX;
    } else if (property == "_scaleY") {
        value = o.mScaleY;
    } else if (property == "_stretchX") {
        value = o.mStretchX;
    } else if (property == "_stretchY") {
        value = o.mStretchY;
    } else if (property == "_is_scrolling") {
        value = Flag(o.mScrolling);
    } else if (property == "_is_crawling") {
        value = Flag(o.mCrawling);
    } else if (property == "_is_rotating") {
        value = Flag(o.mRotating);
    } else if (property == "_is_blinking") {
        value = Flag(o.mBlinking);
    } else if (property == "_is_animating") {
        value = Flag(o.mAnimSpeed != 0.0);
    } else if (property == "_is_visible") {
        value = Flag(o.mVisible);
    } else if (property == "_is_inventory") {
        value = Flag(o.mInInventory);
    } else if (property == "_is_fading") {
        value = Flag(o.mFadeStep != 0.0);
    } else if (property == "_is_ready") {
        value = Flag(o.IsReady());
    } else if (property == "_is_moving") {
        value = Flag(std::fabs(o.mVelX) > 0.0001 || std::fabs(o.mVelY) > 0.0001);
    } else {
        return false;
    }
    Push(value);
    return true;
}

bool KeLoEvaluator::PushStringProperty(const QuestString& string, const std::string& property)
{
    double value;
    if (property == "_x") {
        value = string.mX;
    } else if (property == "_y") {
        value = string.mY;
    } else if (property == "_opacity") {
        value = string.mOpacity;
    } else if (property == "_length") {
        value = static_cast<double>(string.mText.size());
    } else if (property == "_px_length") {
        Font* fonts[] = {FONT_DEFAULT, FONT_GAME_1, FONT_GAME_2, FONT_GAME_3, FONT_GAME_4};
        // Any other font index measures with the default font.
        Font* font = string.mFontIndex >= 0 && string.mFontIndex <= 4 ? fonts[string.mFontIndex] : FONT_DEFAULT;
        value = font ? font->StringWidth(string.mText) : 0.0;
    } else if (property == "_is_fading") {
        value = Flag(string.mFadeStep > 0.0);
    } else if (property == "_is_visible") {
        value = Flag(string.mOpacity > 0.0);
    } else {
        return false;
    }
    Push(value);
    return true;
}

bool KeLoEvaluator::PushListElement(const std::string& name)
{
    int slot = mQuest->FindListSilent(name);
    if (slot < 0 || slot >= kQuestListCapacity)
        return false;
    const std::vector<int>& items = mQuest->mLists[slot].mItems;
    // The index is the top value, counted from 1.
    double index = mTop >= 1 ? mStack[mTop] : 0.0;
    int position = TruncateToInt(index - 1.0);
    if (std::isnan(index) || index > static_cast<double>(items.size()) || position < 0) {
        ReportError(FormatString("(%d)%s is out of range", TruncateToInt(index), name.c_str()));
        return true;
    }
    mStack[mTop] = *std::next(items.begin(), position);
    return true;
}

bool KeLoEvaluator::CallFunction(const std::string& name)
{
    auto found = mFunctions.find(name);
    if (found == mFunctions.end())
        return false;
    if (mCallsRefused)
        return true;
    if (mCallDepth >= kMaxCallDepth) {
        // Reported once; the evaluation's later calls are refused too, so a
        // function that runs itself twice does not branch out for ever.
        mCallsRefused = true;
        ReportError(FormatString("Function '%s' runs more than %d calls deep", name.c_str(), kMaxCallDepth));
        return true;
    }
    // A copy: the body may define the function anew while it runs.
    std::vector<std::string> body = found->second.mBody;
    mCallDepth++;
    Run(body);
    mCallDepth--;
    return true;
}

} // namespace Lumo
