// Any bytes as a script file, loaded through the preprocessor: as the plain
// file, which the input's include lines may name again ("self.scr", and
// "twin.scr", whose scrambled twin holds the same bytes), and as a scrambled
// twin. The maps must describe the text they were built from.
#include "support/FuzzQuest.h"

#include "game/config/Scramble.h"

#include <vector>

namespace {

void CheckMaps(const Lumo::Quest& quest)
{
    int size = int(quest.mScript.size());
    for (const auto& label : quest.mLabels)
        if (label.second < 0 || label.second > size || label.first.empty() || label.first[0] != '@')
            abort();
    for (const auto& partner : quest.mBlockPartners)
        if (partner.first < 1 || partner.first >= size || partner.second < -1 || partner.second >= size)
            abort();
    if (!quest.mScript.empty() && quest.mScript.compare(0, 6, "[c_ln ") != 0)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    world.mAnswers = size > 0 ? data[0] * 0x01010101u : 0;
    FuzzQuest::WriteFile("self.scr", data, size);
    std::vector<uint8_t> scrambled(data, data + size);
    Lumo::ScrambleBytes(scrambled.data(), scrambled.size(), Lumo::kScrambleKey);
    FuzzQuest::WriteFile("twin.scx", scrambled.data(), scrambled.size());

    Lumo::Quest& quest = *world.mQuest;
    quest.LoadScriptFile(FuzzQuest::QuestFile("self.scr"));
    CheckMaps(quest);
    quest.LoadScriptFile(FuzzQuest::QuestFile("twin.scr"));
    CheckMaps(quest);
    return 0;
}
