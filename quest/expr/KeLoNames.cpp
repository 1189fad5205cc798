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

// Returns whether the name already had a value. CompleteAssignment needs that answer to know how
// many stack entries to drop.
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

// Takes the assigned value off the stack, where index 1 is the bottom entry and mTop 0 means
// empty. With a at 2, "a = 5" leaves 2 and 5 on the stack, so mTop falls from 2 to 0. For a new
// name ResolveName pushed nothing, only 5 is there, and mTop falls from 1 to 0.
void KeLoEvaluator::CompleteAssignment(const std::string& name)
{
    double value = mTop >= 1 ? mStack[mTop] : 0.0;
    mTop--;
    // The old value the name pushed before "=" goes too.
    if (SetVariable(name, value))
        mTop--;
}

// Finds what the name stands for and leaves its value on the stack. The first match ends the
// search, so a variable hides a timer, counter or function of the same name. A name that matches
// nothing pushes nothing, which CompleteAssignment counts on for a first assignment.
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
            // Timers read as whole numbers and not below zero: 2.9 gives 2 and -3 gives 0.
            Push(std::max(0, TruncateToInt(q->mTimers[timer].mValue)));
            return;
        }
        int counter = q->FindCounterSilent(name);
        if (counter >= 0 && counter < kCounterCapacity) {
            Push(q->mApp->mCounters[counter].mDoubleValue);
            return;
        }
        // PushProperty also returns false after reporting an unknown property, so such a name is
        // still tried as a list element and then as a function.
        if (PushProperty(name) || PushListElement(name))
            return;
    }
    if (CallFunction(name))
        return;
    if (q && q->mApp->mDebugMode)
        q->mApp->Log(FormatString("%s - not found, used as an new variable", name.c_str()));
}

// For "box_is_visible" the first try is the object "box_is" with "_visible"; if there is no such
// object, the second is "box" with "_is_visible". True means a value was pushed.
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
        // At split 0 nothing is left to search, and split - 1 would wrap to npos and make rfind
        // start again from the end of the name.
        split = split == 0 ? std::string::npos : name.rfind('_', split - 1);
    }
    return false;
}

namespace {

// The object properties an expression reads as <object>_<property>.
struct ObjectProperty {
    const char* mName;
    // A plain function pointer, so the table's lambdas can capture nothing. The slot is used
    // unchecked as an array index; PushProperty checks its range first.
    double (*mRead)(const Quest& q, int slot);
};

// Matching is exact, case included. A name may hold at most two underscores, because PushProperty
// splits at the last two only.
const ObjectProperty kObjectProperties[] = {
    {"_x", [](const Quest& q, int s) { return q.mObjects[s].mX; }},
    {"_y", [](const Quest& q, int s) { return q.mObjects[s].mY; }},
    {"_w", [](const Quest& q, int s) { return double(q.mObjects[s].mWidth); }},
    {"_h", [](const Quest& q, int s) { return double(q.mObjects[s].mHeight); }},
    {"_no", [](const Quest&, int s) { return double(s); }},
    {"_children", [](const Quest& q, int s) { return double(q.mObjects[s].mMemberCount); }},
    {"_children_visible",
     [](const Quest& q, int s) {
         const QuestObject& o = q.mObjects[s];
         const int members = std::clamp(o.mMemberCount, 0, kGroupMemberCapacity);
         return static_cast<double>(
             std::count_if(o.mMembers, o.mMembers + members, [](const QuestObject* m) { return m && m->mVisible; }));
     }},
    {"_group_n",
     [](const Quest& q, int s) {
         // Slot 0 is left out, so 0 can mean that no group holds the object. With several groups,
         // the lowest slot is returned.
         for (int group = 1; group < q.mObjectCount; group++) {
             const QuestObject& g = q.mObjects[group];
             QuestObject* const* end = g.mMembers + std::clamp(g.mMemberCount, 0, kGroupMemberCapacity);
             if (std::find(g.mMembers, end, &q.mObjects[s]) != end)
                 return double(group);
         }
         return 0.0;
     }},
    {"_rot", [](const Quest& q, int s) { return double(WrapDegrees(q.mObjects[s].mRotation)); }},
    {"_mrot",
     [](const Quest& q, int s) {
         const QuestObject& o = q.mObjects[s];
         const bool parented = o.mParent >= 0 && o.mParent < kQuestObjectCapacity;
         const int angle = PointerAngle(o, parented ? &q.mObjects[o.mParent] : nullptr, q.mMouseX, q.mMouseY);
         // The 180LL makes the sum 64-bit, so it cannot overflow an int. The remainder keeps the
         // sign, hence the added turn: angle 10 with offset 200 gives -10, read as 350.
         long long wrapped = (angle + 180LL - o.mRotOffset) % 360;
         return static_cast<double>(wrapped < 0 ? wrapped + 360 : wrapped);
     }},
    {"_drot", [](const Quest& q, int s) { return double(q.mObjects[s].mRotSpeed); }},
    {"_opacity", [](const Quest& q, int s) { return double(q.mObjects[s].mOpacity); }},
    {"_frame", [](const Quest& q, int s) { return double(q.mObjects[s].mFrame); }},
    {"_scaleX", [](const Quest& q, int s) { return double(q.mObjects[s].mScaleX); }},
    {"_scaleY", [](const Quest& q, int s) { return double(q.mObjects[s].mScaleY); }},
    {"_stretchX", [](const Quest& q, int s) { return double(q.mObjects[s].mStretchX); }},
    {"_stretchY", [](const Quest& q, int s) { return double(q.mObjects[s].mStretchY); }},
    {"_is_scrolling", [](const Quest& q, int s) { return Flag(q.mObjects[s].mScrolling); }},
    {"_is_crawling", [](const Quest& q, int s) { return Flag(q.mObjects[s].mCrawling); }},
    {"_is_rotating", [](const Quest& q, int s) { return Flag(q.mObjects[s].mRotating); }},
    {"_is_blinking", [](const Quest& q, int s) { return Flag(q.mObjects[s].mBlinking); }},
    {"_is_animating", [](const Quest& q, int s) { return Flag(q.mObjects[s].mAnimSpeed != 0.0); }},
    {"_is_visible", [](const Quest& q, int s) { return Flag(q.mObjects[s].mVisible); }},
    {"_is_inventory", [](const Quest& q, int s) { return Flag(q.mObjects[s].mInInventory); }},
    {"_is_fading", [](const Quest& q, int s) { return Flag(q.mObjects[s].mFadeStep != 0.0); }},
    {"_is_ready", [](const Quest& q, int s) { return Flag(q.mObjects[s].IsReady()); }},
    {"_is_moving",
     [](const Quest& q, int s) {
         const QuestObject& o = q.mObjects[s];
         // Either axis is enough, and a leftover speed of 0.00005 counts as standing still.
         return Flag(std::fabs(o.mVelX) > 0.0001 || std::fabs(o.mVelY) > 0.0001);
     }},
};

// The properties of a '$' string, read as $<string>_<property>.
struct StringProperty {
    const char* mName;
    double (*mRead)(const QuestString& string);
};

const StringProperty kStringProperties[] = {
    {"_x", [](const QuestString& t) { return double(t.mX); }},
    {"_y", [](const QuestString& t) { return double(t.mY); }},
    {"_opacity", [](const QuestString& t) { return double(t.mOpacity); }},
    {"_length", [](const QuestString& t) { return static_cast<double>(t.mText.size()); }},
    {"_px_length",
     [](const QuestString& t) {
         // The order ties mFontIndex to a font: 0 is the default, 1 to 4 the game fonts.
         Font* fonts[] = {FONT_DEFAULT, FONT_GAME_1, FONT_GAME_2, FONT_GAME_3, FONT_GAME_4};
         // Any other font index measures with the default font.
         Font* font = t.mFontIndex >= 0 && t.mFontIndex <= 4 ? fonts[t.mFontIndex] : FONT_DEFAULT;
         return font ? double(font->StringWidth(t.mText)) : 0.0;
     }},
    {"_is_fading", [](const QuestString& t) { return Flag(t.mFadeStep > 0.0); }},
    {"_is_visible", [](const QuestString& t) { return Flag(t.mOpacity > 0.0); }},
};

} // namespace

// Gives the names in table order, each with its leading "_", so a new table row shows up here by
// itself.
std::vector<std::string> KeLoEvaluator::ObjectPropertyNames()
{
    std::vector<std::string> names;
    for (const ObjectProperty& property : kObjectProperties)
        names.push_back(property.mName);
    return names;
}

std::vector<std::string> KeLoEvaluator::StringPropertyNames()
{
    std::vector<std::string> names;
    for (const StringProperty& property : kStringProperties)
        names.push_back(property.mName);
    return names;
}

bool KeLoEvaluator::PushObjectProperty(int slot, const std::string& property)
{
    for (const ObjectProperty& known : kObjectProperties)
        if (property == known.mName) {
            Push(known.mRead(*mQuest, slot));
            return true;
        }
    return false;
}

bool KeLoEvaluator::PushStringProperty(const QuestString& string, const std::string& property)
{
    for (const StringProperty& known : kStringProperties)
        if (property == known.mName) {
            Push(known.mRead(string));
            return true;
        }
    return false;
}

// Replaces the index on top of the stack with the list's element at that place. True means only
// that the name is a list; an index out of range returns it too, so that the name is not looked up
// further.
bool KeLoEvaluator::PushListElement(const std::string& name)
{
    int slot = mQuest->FindListSilent(name);
    if (slot < 0 || slot >= kQuestListCapacity)
        return false;
    const std::vector<int>& items = mQuest->mLists[slot].mItems;
    // The index is the top value, counted from 1.
    double index = mTop >= 1 ? mStack[mTop] : 0.0;
    // In a list of 7, 8, 9, index 2 gives position 1, so 8. Index 0 gives -1 and is refused, which
    // also covers an empty stack before mStack[0] could be written.
    int position = TruncateToInt(index - 1.0);
    // NaN needs its own test because comparisons with it are false. The upper bound is tested on
    // the double, so a fraction past the end, such as 3.5 of 3, is refused.
    if (std::isnan(index) || index > static_cast<double>(items.size()) || position < 0) {
        ReportError(FormatString("(%d)%s is out of range", TruncateToInt(index), name.c_str()));
        return true;
    }
    mStack[mTop] = *std::next(items.begin(), position);
    return true;
}

// True means the name is a function, even if the call was refused; only false lets ResolveName go
// on to log it as unknown.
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
    // Counts calls still running, so a body that calls back in here sees a higher depth. It must
    // drop again afterwards, or calls made one after another would add up to the limit.
    mCallDepth++;
    Run(body);
    mCallDepth--;
    return true;
}

} // namespace Lumo
