// Any bytes as the texts of a logic's list and vector variables: the first
// line is read as a "|" list, the rest as a comma-separated vector whose
// items go through the quest's number parser. Error boxes are answered OK.
#include "support/FuzzQuest.h"

#include "quest/MgLogicBase.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    world.mAnswers = 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    const std::string listText = text.substr(0, end);
    const std::string vectorText = end == std::string::npos ? std::string() : text.substr(end + 1);

    Lumo::c_MgLogicBase logic;
    logic.Attach(&quest, false);
    quest.MakeString("$fuzz_list", listText);
    const std::string& list = logic.GetListString("$fuzz_list");
    if (!list.empty() && list.back() != '|')
        abort();
    if (list.size() > listText.size() + 1)
        abort();

    quest.MakeString("$fuzz_vector", vectorText);
    std::vector<int> numbers = {1, 2};
    logic.GetVector(numbers, "$fuzz_vector");
    // One number per comma-separated item, at most.
    size_t items = 1;
    for (char c : vectorText)
        items += c == ',';
    if (numbers.size() > items)
        abort();
    return 0;
}
