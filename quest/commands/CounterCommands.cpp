// Counters and lists. Counters belong to the game object and outlive the
// quest; after every change here the int value is the double rounded (ties
// to even). Lists are the quest's own vectors of ints; queries about them
// answer with posted messages.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/script/RunWork.h"

#include <algorithm>
#include <utility>

namespace Lumo {

namespace {

const char kCountersFull[] = "Warning: max number of counters reached!";
const char kListsFull[] = "Warning: max number of lists reached!";
// A list longer than this is refused: make_list with a huge range would
// otherwise take all memory.
constexpr int kListItemLimit = 1000000;
// All lists together: make_list in a script that runs every frame takes a
// new slot each time.
constexpr int64_t kListItemTotalLimit = 4000000;

void SetCounter(QuestCounter& counter, double value)
{
    counter.mDoubleValue = value;
    counter.mValue = RoundToInt(value);
}

// The counter's slot, made when the name is new; -1 when the table is full.
// The last slot stays the placeholder that failed lookups hand out.
int CounterSlot(Quest& q, const std::string& name)
{
    GameApp& app = *q.mApp;
    int slot = q.FindCounterSilent(name);
    if (slot > 0 && slot < kCounterCapacity)
        return slot;
    if (app.mCounterCount < 1 || app.mCounterCount >= kPlaceholderSlot)
        return -1;
    slot = app.mCounterCount++;
    app.mCounters[slot] = QuestCounter();
    app.mCounters[slot].mName = name;
    app.mCounterMap[name] = slot;
    return slot;
}

void WarnWhenCountersFull(Quest& q)
{
    if (q.mApp->mCounterCount >= kPlaceholderSlot)
        q.ScriptError(kCountersFull);
}

bool MakeCounter(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    double value = 0.0;
    if (count == 3)
        q.GetDoubleParam(q.mWords[2], value);
    int slot = CounterSlot(q, q.mWords[1]);
    if (slot >= 0)
        SetCounter(q.mApp->mCounters[slot], value);
    WarnWhenCountersFull(q);
    return true;
}

bool ChangeCounter(Quest& q, int count, double sign)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    QuestCounter& counter = q.mApp->mCounters[q.FindCounter(q.mWords[1])];
    double step = 1.0;
    if (count == 3)
        q.GetDoubleParam(q.mWords[2], step);
    SetCounter(counter, counter.mDoubleValue + sign * step);
    return true;
}

bool IncCounter(Quest& q, int count)
{
    return ChangeCounter(q, count, 1.0);
}

bool DecCounter(Quest& q, int count)
{
    return ChangeCounter(q, count, -1.0);
}

bool SetCounterWord(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestCounter& counter = q.mApp->mCounters[q.FindCounter(q.mWords[1])];
    double value = 0.0;
    q.GetDoubleParam(q.mWords[2], value);
    SetCounter(counter, value);
    return true;
}

// Later counters move one slot down and the name map is built again.
bool KillCounter(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No counter name set for killing");
        return true;
    }
    int slot = q.FindCounter(q.mWords[1]);
    GameApp& app = *q.mApp;
    int used = std::min(app.mCounterCount, kCounterCapacity);
    if (slot <= 0 || slot >= used || slot == kPlaceholderSlot)
        return true;
    for (int i = slot; i < used - 1; i++)
        app.mCounters[i] = std::move(app.mCounters[i + 1]);
    app.mCounters[used - 1] = QuestCounter();
    app.mCounterCount = used - 1;
    app.mCounterMap.clear();
    for (int i = 1; i < app.mCounterCount; i++)
        app.mCounterMap[app.mCounters[i].mName] = i;
    return true;
}

// Pairs of digits set the counters the pattern names with '?' as 01, 02...,
// made when missing.
bool Parse(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'parse' requires a name pattern and a string of two char numbers");
        return true;
    }
    const std::string pattern = q.mWords[1];
    const std::string digits = q.mWords[2];
    // Each pair builds a name of the pattern's length, its '?' made two digits.
    const int64_t pairs = int64_t(digits.size() / 2);
    const int64_t length = int64_t(pattern.size() + size_t(std::count(pattern.begin(), pattern.end(), '?')));
    if (!q.SpendStatementWork(pairs * length / kBuiltCharsPerStep + pairs,
                              FormatString("%lld names of %lld characters", (long long)pairs, (long long)length)))
        return true;
    for (size_t k = 1; k <= digits.size() / 2; k++) {
        int value = 0;
        q.GetIntParam(digits.substr(2 * (k - 1), 2), value);
        std::string index = FormatLastTwoDigits(unsigned(k));
        std::string name;
        for (char ch : pattern) {
            if (ch == '?')
                name += index;
            else
                name += ch;
        }
        int slot = CounterSlot(q, name);
        if (slot >= 0)
            SetCounter(q.mApp->mCounters[slot], value);
    }
    if (digits.size() % 2 != 0)
        q.ScriptError("String for parsing must be formed from two chair numbers. E.g. \"010203\"");
    WarnWhenCountersFull(q);
    return true;
}

// A new list in the next slot, also when the name is taken: empty, 1 to n,
// or from to to.
bool MakeList(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'make_list' requires a list name and optionaly the range of list");
        return true;
    }
    if (q.mListCount < 1 || q.mListCount >= kPlaceholderSlot) {
        q.ScriptError(kListsFull);
        return true;
    }
    int from = 1, to = 0;
    if (count == 3) {
        q.GetIntParam(q.mWords[2], to);
    } else if (count == 4) {
        from = 0;
        q.GetIntParam(q.mWords[2], from);
        q.GetIntParam(q.mWords[3], to);
    }
    std::vector<int> items;
    if (count <= 4 && from <= to) {
        if (int64_t(to) - from + 1 > kListItemLimit) {
            q.ScriptError(FormatString("A list holds at most %d items: '%s' not made", kListItemLimit,
                                       q.mWords[1].c_str()));
            return true;
        }
        int64_t total = int64_t(to) - from + 1;
        for (int i = 1; i < q.mListCount && i < kQuestListCapacity; i++)
            total += int64_t(q.mLists[i].mItems.size());
        if (total > kListItemTotalLimit) {
            q.ScriptError(FormatString("'make_list' would bring the lists to %lld items; lists hold at most %lld "
                                       "items in all: '%s' not made",
                                       (long long)total, (long long)kListItemTotalLimit, q.mWords[1].c_str()));
            return true;
        }
        if (!q.SpendWork((int64_t(to) - from + 1) / kMovedItemsPerStep))
            return true;
        items.reserve(size_t(int64_t(to) - from + 1));
        for (int64_t value = from; value <= to; value++)
            items.push_back(int(value));
    }
    int slot = q.mListCount++;
    q.mLists[slot].mName = q.mWords[1];
    q.mLists[slot].mItems = std::move(items);
    q.mListNames[q.mWords[1]] = slot;
    if (q.mListCount >= kPlaceholderSlot)
        q.ScriptError(kListsFull);
    return true;
}

std::vector<int>& ListItems(Quest& q, const std::string& name)
{
    return q.mLists[q.FindList(name)].mItems;
}

// Ten times the list's size, the first item trades places with a later one.
bool RandomizeList(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'randomize_list' requires a list name");
        return true;
    }
    std::vector<int>& items = ListItems(q, q.mWords[1]);
    const int n = int(items.size());
    // One item has no later one to trade with.
    if (n < 2 || !q.SpendWork(int64_t(10) * n / kSwapsPerStep))
        return true;
    // The places are drawn a little ahead, in the same order, so that the
    // items they name are fetched while earlier swaps are made: a long list
    // is read at random, and each read would otherwise wait for memory.
    constexpr int64_t kAhead = 32;
    const int64_t swaps = int64_t(10) * n;
    int places[kAhead];
    for (int64_t i = 0; i < std::min(kAhead, swaps); i++) {
        places[i] = Rand(n - 1) + 1;
        __builtin_prefetch(&items[size_t(places[i])], 1);
    }
    for (int64_t i = 0; i < swaps; i++) {
        int& place = places[i % kAhead];
        const int j = place;
        if (i + kAhead < swaps) {
            place = Rand(n - 1) + 1;
            __builtin_prefetch(&items[size_t(place)], 1);
        }
        std::swap(items[0], items[size_t(j)]);
    }
    return true;
}

bool ChangeInList(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("'change_in_list' requires a list name, an index and a value");
        return true;
    }
    std::vector<int>& items = ListItems(q, q.mWords[1]);
    int index = 0, value = 0;
    q.GetIntParam(q.mWords[2], index);
    q.GetIntParam(q.mWords[3], value);
    if (index < 1 || size_t(index) > items.size()) {
        q.ScriptError(FormatString("List doesn't have enough elements: changing %d of %d", index, int(items.size())));
        return true;
    }
    items[size_t(index - 1)] = value;
    return true;
}

bool DropFromList(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'drop_from_list' requires a list name, and an index");
        return true;
    }
    std::vector<int>& items = ListItems(q, q.mWords[1]);
    int index = 0;
    q.GetIntParam(q.mWords[2], index);
    if (index < 1 || size_t(index) > items.size()) {
        q.ScriptError(FormatString("List doesn't have enough elements: droping %d of %d", index - 1, int(items.size())));
        return true;
    }
    if (!q.SpendWork(int64_t(items.size() - size_t(index)) / kMovedItemsPerStep))
        return true;
    items.erase(items.begin() + (index - 1));
    return true;
}

bool PutInList(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'put_in_list' requires a list name and a value");
        return true;
    }
    std::vector<int>& items = ListItems(q, q.mWords[1]);
    int value = 0;
    q.GetIntParam(q.mWords[2], value);
    if (items.size() >= size_t(kListItemLimit)) {
        q.ScriptError(FormatString("A list holds at most %d items: '%s' is full", kListItemLimit, q.mWords[1].c_str()));
        return true;
    }
    items.push_back(value);
    return true;
}

bool CheckInList(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'check_in_list' requires a list name and a value");
        return true;
    }
    const std::string name = q.mWords[1];
    int value = 0;
    q.GetIntParam(q.mWords[2], value);
    if (!q.SpendWork(int64_t(ListItems(q, name).size()) / kScannedItemsPerStep))
        return true;
    // Counted first: posting may run program code that changes lists.
    const std::vector<int>& items = ListItems(q, name);
    const int64_t found = std::count(items.begin(), items.end(), value);
    for (int64_t k = 0; k < found; k++) {
        q.AddMessage(FormatString("%d_in_%s", value, name.c_str()));
        if (value < 10)
            q.AddMessage(FormatString("0%d_in_%s", value, name.c_str()));
    }
    return true;
}

const CommandWord kWords[] = {
    {"make_counter", 11, MakeCounter},
    {"inc_counter", 12, IncCounter},
    {"dec_counter", 12, DecCounter},
    {"set_counter", 13, SetCounterWord},
    {"kill_counter", kNoCounterSlot, KillCounter},
    {"parse", 11, Parse},
    {"make_list", kNoCounterSlot, MakeList},
    {"randomize_list", kNoCounterSlot, RandomizeList},
    {"change_in_list", kNoCounterSlot, ChangeInList},
    {"drop_from_list", kNoCounterSlot, DropFromList},
    {"put_in_list", kNoCounterSlot, PutInList},
    {"check_in_list", kNoCounterSlot, CheckInList},
};

} // namespace

CommandFamily CounterCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
