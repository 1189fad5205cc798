/*
 * Stateless helpers that turn statement words into numbers, truth values and records, and edit the
 * quest's inventory list in place. Name lookups come in two kinds: FindObjRecord and StringRecord
 * replace a slot outside the table by the placeholder's, so callers can use the result without a
 * null test, while ObjectNamed and StringNamed give null for slot 0 and for the placeholder as
 * well. The inventory functions take the first mInventoryCount entries as the list, and
 * AppendToInventory refuses an object already among them.
 */
#include "quest/commands/CommandHelpers.h"

#include "base/Common.h"
#include "quest/Quest.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Lumo {

int TruncateToInt(double value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

int RoundToInt(double value)
{
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return TruncateToInt(std::nearbyint(value));
}

double ClampDouble(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

std::string FormatTwoDigits(int n)
{
    return FormatString(n < 10 ? "0%d" : "%d", n);
}

std::string FormatLastTwoDigits(unsigned n)
{
    return FormatString("%d%d", int(n / 10 % 10), int(n % 10));
}

bool IsStringVariableName(const std::string& word)
{
    return !word.empty() && word[0] == '$';
}

bool SegmentsCross(const double x[4], const double y[4])
{
    // Zero when the segments are parallel or one of them has no length; the divisions below need
    // it nonzero.
    const double d = (y[2] - y[3]) * (x[1] - x[0]) - (x[2] - x[3]) * (y[1] - y[0]);
    if (d == 0.0)
        return false;
    // t and u are the crossing's positions along the first and second segment. For (0,0)-(2,2) and
    // (0,2)-(2,0), d is 8 and both are 4/8 = 0.5, so they cross.
    const double t = ((y[2] - y[3]) * (x[2] - x[0]) - (x[2] - x[3]) * (y[2] - y[0])) / d;
    const double u = ((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0])) / d;
    return t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
}

double DoubleWord(Quest& quest, int index)
{
    double value = 0.0;
    quest.GetDoubleParam(quest.mWords[index], value);
    return value;
}

int IntWord(Quest& quest, int index)
{
    int value = 0;
    quest.GetIntParam(quest.mWords[index], value);
    return value;
}

bool Holds(Quest& quest, const std::string* table, int count, const std::string& text)
{
    return quest.WalkNames(count, text, [table](int i) -> const std::string& { return table[i]; }) >= 0;
}

bool CheckConditionChain(Quest& quest, int first, int count, const char* missingJoin, bool shortCircuit)
{
    quest.mConditionJoin = 0;
    if (first >= count)
        return false;
    bool value = quest.CheckCondition(quest.mWords[first]);
    for (int k = first + 1; k < count; k++) {
        bool next = quest.CheckCondition(quest.mWords[k]);
        // The word is evaluated before the join is looked at, so shortCircuit spares only the
        // words after it. It also changes results: false "and" true "or" true is true without it
        // and false with it.
        if (shortCircuit && !value && quest.mConditionJoin == 1)
            return false;
        if (quest.mConditionJoin == 1)
            value = value && next;
        else if (quest.mConditionJoin == 2)
            value = value || next;
        else
            quest.ScriptError(missingJoin);
    }
    return value;
}

QuestObject* Quest::FindObjRecord(const std::string& word)
{
    int slot = find_obj(word);
    if (slot < 0 || slot >= kQuestObjectCapacity)
        slot = kPlaceholderSlot;
    return &mObjects[slot];
}

bool FindBlockPartner(Quest& quest, int* partner)
{
    if (quest.mInScriptStatement) {
        auto found = quest.mBlockPartners.find(quest.mStatementStart);
        if (found != quest.mBlockPartners.end()) {
            *partner = found->second;
            return true;
        }
    }
    quest.ScriptError("'" + quest.mWords[0] + "' has no block partner here, so it cannot jump");
    return false;
}

QuestString& StringRecord(Quest& quest, const std::string& word)
{
    int slot = quest.FindString(word);
    if (slot < 0 || slot >= kQuestStringCapacity)
        slot = kPlaceholderSlot;
    return quest.mStrings[slot];
}

QuestString* StringNamed(Quest& quest, const std::string& word)
{
    const int slot = quest.FindString(word);
    // Slot 0 and the placeholder both count as no string here, unlike in StringRecord.
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return nullptr;
    return &quest.mStrings[slot];
}

QuestObject* ObjectNamed(Quest& quest, const std::string& word)
{
    const int slot = quest.find_obj(word);
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return nullptr;
    return &quest.mObjects[slot];
}

bool InInventoryList(const Quest& quest, const QuestObject* object)
{
    QuestObject* const* list = quest.mInventoryList;
    QuestObject* const* end = list + std::clamp(quest.mInventoryCount, 0, kQuestObjectCapacity);
    return std::find(list, end, object) != end;
}

bool AppendToInventory(Quest& quest, QuestObject* object)
{
    // A full list also gives false, not only an object that is already there.
    if (InInventoryList(quest, object) || quest.mInventoryCount >= kQuestObjectCapacity)
        return false;
    quest.mInventoryList[quest.mInventoryCount++] = object;
    return true;
}

void RemoveFromInventory(Quest& quest, const QuestObject* object)
{
    QuestObject** list = quest.mInventoryList;
    QuestObject** end = list + std::clamp(quest.mInventoryCount, 0, kQuestObjectCapacity);
    // The remaining entries keep their order, the freed tail becomes null, and an object not in
    // the list changes nothing.
    QuestObject** kept = std::remove(list, end, object);
    std::fill(kept, end, nullptr);
    quest.mInventoryCount = int(kept - list);
}

void ResetPressTracking(Quest& quest)
{
    quest.mPressedObject = -1;
    quest.mHeldAtPress = -1;
    quest.mGrabX = 0;
    quest.mGrabY = 0;
}

} // namespace Lumo
