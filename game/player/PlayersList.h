// The player list file, "players.lst" in the application-data folder: a check
// value, the last player's name and the players list, each string a 16-bit
// length and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer;

// The bytes of both strings added up, each taken as a signed 8-bit value.
int32_t PlayersListCheck(const std::string& lastPlayer, const std::string& players);

// The file's bytes for the two strings, check first.
void WritePlayersList(Buffer& data, const std::string& lastPlayer, const std::string& players);

// Reads the two strings from the file's bytes; false for a damaged or edited
// list: one shorter than the check and two lengths, a length that is negative
// or runs past the end, bytes after the list, or a check value that does not
// match the strings. The strings are filled as far as they were read.
bool ReadPlayersList(Buffer& data, std::string* lastPlayer, std::string* players);

// A players list as text, "n|name|...|": as GameApp::mPlayersList keeps it
// (and players.lst stores it) and as the list dialog answers in
// GameApp::mListResult, n the chosen line. Every reader and writer of that
// text goes through these two.
struct PlayerChoice {
    int index = -1;                 // the chosen player; -1 none
    std::vector<std::string> names; // the players, in order

    // n, then each name, each followed by "|".
    std::string Text() const;
};

// Reads a players list's text: the fields before the first "|" (the number)
// and between two "|" (the names, an empty one too); a text after the last
// "|" is no name. The index is -1 unless the number has at most nine digits
// and names one of the names (cancelled, not a number, out of range).
PlayerChoice ReadPlayerChoice(const std::string& text);

// The names of a list as read, made safe to use: each name (the last player's
// too) is cut to the longest start whose folder name fits, and of names that
// share a folder only the first stays; the last player then takes the name
// kept for its folder. A list that needs neither stays as it is.
void CleanPlayersList(std::string* lastPlayer, std::string* players);


} // namespace Lumo
