// Any bytes as a sign tracing pattern config ("min:max,min:max,min:max|" three
// times): read with the quest's number parser; a config that is read has its
// three records, and one with fewer than three "|" is never read. Error boxes
// are answered OK.
#include "support/FuzzQuest.h"

#include "minigames/logic/MgLogicSign.h"

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    world.mAnswers = 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Lumo::SignRange records[3];
    std::string fault;
    const bool read = Lumo::ParseSignPatternConfig(
        text,
        [&quest](const std::string& word) {
            int value = 0;
            quest.GetIntParam(word, value);
            return value;
        },
        records, fault);
    if (read == !fault.empty())
        abort();
    if (read && std::count(text.begin(), text.end(), '|') < 3)
        abort();
    return 0;
}
