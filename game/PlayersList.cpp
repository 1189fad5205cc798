#include "game/PlayersList.h"

#include "app/Buffer.h"

namespace Lumo {

int32_t PlayersListCheck(const std::string& lastPlayer, const std::string& players)
{
    // Added up without overflow: the wrap of the 32-bit sum is part of the format.
    uint32_t sum = 0;
    for (char c : lastPlayer)
        sum += (uint32_t)(int32_t)(int8_t)c;
    for (char c : players)
        sum += (uint32_t)(int32_t)(int8_t)c;
    return (int32_t)sum;
}

void WritePlayersList(Buffer& data, const std::string& lastPlayer, const std::string& players)
{
    // The check covers the strings as they are stored (a too long one is cut).
    std::string last = lastPlayer.substr(0, Buffer::kMaxStringLength);
    std::string list = players.substr(0, Buffer::kMaxStringLength);
    data.WriteLong(PlayersListCheck(last, list));
    data.WriteString(last);
    data.WriteString(list);
}

bool ReadPlayersList(Buffer& data, std::string* lastPlayer, std::string* players)
{
    int32_t check = data.ReadLong();
    *lastPlayer = data.ReadString();
    *players = data.ReadString();
    return check == PlayersListCheck(*lastPlayer, *players);
}

} // namespace Lumo
