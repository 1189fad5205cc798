// Any bytes as counter names, one per line, loaded into the hint matrix as a
// save file's counters would be: each line's first byte gives the value (odd:
// 1), the rest of the line is the name, with "_HM_" in front unless the line
// has it already. The quest holds two small rows for the names to find. After
// the load no "_HM_" counter is left, the other counters keep their order and
// the name map matches the table.
#include "support/FuzzQuest.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    Lumo::GameApp& app = *world.mApp;
    world.mAnswers = size > 0 ? data[0] : 0;

    quest.mHintMatrix.clear();
    quest.mNoteCount = 0;
    quest.mObjectCount = 0;
    quest.mObjectNames.clear();
    quest.MakeObject(nullptr, "NULL_OBJ", false, false);
    quest.MakeObject(nullptr, "a", false, false);
    for (const char* statement : {"put_in_hint_matrix a seeds", "put_in_hint_matrix a seeds 2",
                                  "put_in_hint_matrix a tools", "separate_hint_matrix seeds 0"})
        quest.Execute(statement);
    for (int i = 1; i < app.mCounterCount && i < Lumo::kCounterCapacity; i++)
        app.mCounters[i] = Lumo::QuestCounter();
    app.mCounterCount = 1;
    app.mCounterMap.clear();

    std::vector<std::string> others;
    size_t start = 0;
    for (size_t i = 0; i <= size && app.mCounterCount < Lumo::kPlaceholderSlot; i++) {
        if (i < size && data[i] != '\n')
            continue;
        std::string line(reinterpret_cast<const char*>(data) + start, i - start);
        start = i + 1;
        if (line.empty())
            continue;
        const int value = line[0] & 1;
        std::string name = line.substr(1);
        // Every third line stays a counter of its own name, as other counters do.
        if (name.compare(0, 4, "_HM_") != 0 && (line[0] % 3) != 0)
            name = "_HM_" + name;
        if (app.mCounterMap.count(name))
            continue;
        Lumo::QuestCounter& counter = app.mCounters[app.mCounterCount];
        counter.mName = name;
        counter.mValue = value;
        counter.mDoubleValue = value;
        app.mCounterMap[name] = app.mCounterCount++;
        if (name.compare(0, 4, "_HM_") != 0)
            others.push_back(name);
    }

    quest.Execute("load_hint_matrix_from_counters");

    if (app.mCounterCount != int(others.size()) + 1 || app.mCounterMap.size() != others.size())
        abort();
    for (size_t i = 0; i < others.size(); i++) {
        if (app.mCounters[i + 1].mName != others[i])
            abort();
        auto found = app.mCounterMap.find(others[i]);
        if (found == app.mCounterMap.end() || found->second != int(i + 1))
            abort();
    }
    for (const Lumo::HintMatrixRow& row : quest.mHintMatrix)
        if (row.mDone.size() != row.mCells.size() || row.mSeparated.size() != row.mCells.size())
            abort();
    if (quest.mNoteCount > Lumo::kQuestNoteCapacity)
        abort();
    return 0;
}
