/*
 * Stores the last player and the list of players behind a check value, and repairs lists whose
 * names do not suit their folders. Reading goes from bytes to two strings, and the list string is
 * split further by ReadPlayerChoice into an index and names, which PlayerChoice::Text joins again.
 * CleanPlayersList works on the strings after a read and compares names by folder, so spellings
 * that lead to one folder count as one player.
 */
#include "game/player/PlayersList.h"

#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/PlayerName.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace Lumo {

namespace {

const int32_t kCheckBytes = 4;
const int32_t kLengthBytes = 2;

int32_t BytesLeft(const Buffer& data)
{
    return (data.mBitCount - data.mReadBit) / 8;
}

// A string whose bytes are all there; false (and as much as was read) otherwise.
bool ReadWholeString(Buffer& data, std::string* text)
{
    text->clear();
    if (BytesLeft(data) < kLengthBytes)
        return false;
    int16_t length = data.ReadShort();
    // The stored length is signed and comes from the file, so it is held against the bytes left
    // before the string is resized to it.
    if (length < 0 || length > BytesLeft(data))
        return false;
    text->resize((size_t)length);
    if (length > 0)
        data.ReadBytes(reinterpret_cast<uint8_t*>(&(*text)[0]), length);
    return true;
}

} // namespace

int32_t PlayersListCheck(const std::string& lastPlayer, const std::string& players)
{
    // Added up without overflow: the wrap of the 32-bit sum is part of the format.
    uint32_t sum = 0;
    // The cast through int8_t makes bytes from 128 up count as negative on every platform: "A"
    // followed by the byte 255 adds 65 - 1 = 64.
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
    lastPlayer->clear();
    players->clear();
    // The smallest list is 4 + 2 * 2 = 8 bytes, a check value and two empty strings.
    if (BytesLeft(data) < kCheckBytes + 2 * kLengthBytes)
        return false;
    int32_t check = data.ReadLong();
    if (!ReadWholeString(data, lastPlayer) || !ReadWholeString(data, players))
        return false;
    // Bytes left over after the second string fail the read too. The strings keep what was read
    // even when the result is false.
    return BytesLeft(data) == 0 && check == PlayersListCheck(*lastPlayer, *players);
}

void CleanPlayersList(std::string* lastPlayer, std::string* players)
{
    // The number before the first "|" stays as it was stored.
    size_t first = players->find('|');
    if (first == std::string::npos)
        return;
    const std::vector<std::string> names = ReadPlayerChoice(*players).names;

    bool changed = false;
    std::set<std::string> folders;
    std::string cleaned = players->substr(0, first + 1);
    for (const std::string& name : names) {
        std::string kept = FittingPlayerName(name);
        changed = changed || kept != name;
        // "Ann" and "ANN" both lead to the folder "ANN", so the first one stays and the later one
        // is dropped.
        if (!folders.insert(GameApp::ProfileFolderName(kept)).second) {
            changed = true;
            continue;
        }
        cleaned += kept + "|";
    }
    // An unchanged list is left byte for byte as it was, including any text after its last "|",
    // which the rebuilt one would lose.
    if (changed)
        *players = cleaned;

    *lastPlayer = FittingPlayerName(*lastPlayer);
    const std::string lastFolder = GameApp::ProfileFolderName(*lastPlayer);
    // Gives the last player the spelling used in the list: "ann" becomes "Ann" if that is the
    // listed name. The first match is also the one the loop above kept. Without a match the name
    // stays as it was shortened.
    for (const std::string& name : names) {
        std::string kept = FittingPlayerName(name);
        if (GameApp::ProfileFolderName(kept) == lastFolder) {
            *lastPlayer = kept;
            break;
        }
    }
}

std::string PlayerChoice::Text() const
{
    // Index 1 with the names Ann and Bob gives "1|Ann|Bob|". The closing "|" is needed, as
    // ReadPlayerChoice would drop the last name without it.
    std::string text = std::to_string(index) + "|";
    for (const std::string& name : names)
        text += name + "|";
    return text;
}

PlayerChoice ReadPlayerChoice(const std::string& text)
{
    // Each field ends with its "|": what follows the last one is dropped.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(text.substr(start, bar - start));

    PlayerChoice choice;
    if (fields.empty())
        return choice;
    choice.names.assign(fields.begin() + 1, fields.end());
    const std::string& number = fields[0];
    // Nine digits at most keep the number within an int. A number refused here or below still
    // returns the names, with the index at its default.
    if (number.empty() || number.size() > 9)
        return choice;
    for (char c : number)
        if (c < '0' || c > '9')
            return choice;
    int index = std::atoi(number.c_str());
    // With two names 0 and 1 are taken, and a stored 2 leaves the default index.
    if (index < (int)choice.names.size())
        choice.index = index;
    return choice;
}

} // namespace Lumo
