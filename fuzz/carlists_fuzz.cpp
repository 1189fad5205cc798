// Any bytes as the value lists of the car games: the "|" items and their ","
// values, every value of a list in order (the pursuit's "$GAME_INIT" and the
// cars' settings), and a list read as items of two to four numbers through the
// quest's number parsers. Error boxes are answered OK.
#include "support/FuzzQuest.h"

#include "minigames/logic/MgCarLogic.h"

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

    size_t bars = 0, commas = 0;
    for (char c : text) {
        bars += c == '|';
        commas += c == ',';
    }
    const std::vector<std::string> items = Lumo::ListItems(text);
    if (items.size() > bars + 1)
        abort();
    size_t values = 0;
    for (const std::string& item : items) {
        if (item.find('|') != std::string::npos)
            abort();
        values += Lumo::ItemValues(item).size();
    }
    const std::vector<std::string> all = Lumo::ListValues(text);
    if (all.size() != values || all.size() > bars + commas + 1)
        abort();

    Lumo::c_MgCarLogic logic;
    logic.Attach(&quest, false);
    quest.MakeString("$fuzz_list", text);
    for (const std::vector<double>& item : logic.ReadItems("$fuzz_list", 2, 4, (size & 1) != 0))
        if (item.size() < 2 || item.size() > 4)
            abort();
    return 0;
}
