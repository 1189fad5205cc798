// The player list file, "players.lst" in the application-data folder: a check
// value, the last player's name and the players list, each string a 16-bit
// length and its bytes.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class Buffer;

// The bytes of both strings added up, each taken as a signed 8-bit value.
int32_t PlayersListCheck(const std::string& lastPlayer, const std::string& players);

// The file's bytes for the two strings, check first.
void WritePlayersList(Buffer& data, const std::string& lastPlayer, const std::string& players);

// Reads the two strings from the front of the file's bytes; false when the
// check value does not match them (a damaged or edited list). The strings
// are filled either way.
bool ReadPlayersList(Buffer& data, std::string* lastPlayer, std::string* players);

} // namespace Lumo
