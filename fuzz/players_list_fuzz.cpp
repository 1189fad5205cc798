// Reads the input as a players.lst: the check, the last player and the list.
#include "app/Buffer.h"
#include "game/PlayersList.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Lumo::Buffer file;
    file.WriteBytes(data, (int32_t)size);
    std::string last, players;
    Lumo::ReadPlayersList(file, &last, &players);
    return 0;
}
