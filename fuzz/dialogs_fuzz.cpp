// Any bytes as a quest folder's "dialogs.info": every stored text is a run
// of non-empty lines, each closed by "\n\r".
#include "support/FuzzQuest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    FuzzQuest::WriteFile("dialogs.info", data, size);
    world.mQuest->LoadDialogsInfo(FuzzQuest::QuestFile("dialogs.info"));
    for (const auto& entry : world.mQuest->mDialogTexts) {
        const std::string& text = entry.second.mText;
        if (entry.first != entry.second.mName || text.size() < 3 || text.compare(text.size() - 2, 2, "\n\r") != 0 ||
            text.compare(0, 2, "\n\r") == 0)
            abort();
    }
    return 0;
}
