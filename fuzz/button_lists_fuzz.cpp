// Any bytes as a statement list of the button board: split at every "|",
// the items joined again give the text back (a final "|" aside), and no item
// holds a "|".
#include "minigames/logic/MgLogicButtons.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = Lumo::c_MgLogicButtons::SplitStatements(text);
    std::string joined;
    for (size_t i = 0; i < items.size(); i++) {
        if (items[i].find('|') != std::string::npos)
            abort();
        joined += (i ? "|" : "") + items[i];
    }
    if (!text.empty() && text.back() == '|')
        joined += '|';
    if (joined != text)
        abort();
    return 0;
}
