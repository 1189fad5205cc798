// The pieces an ambient-sound description is made of: value lists of
// (min, max) ranges with their random draws, the pan curve of the sound
// device, and the INI file the descriptions are read from.
#pragma once

#include "quest/QuestRecords.h"

#include <string>
#include <vector>

namespace Lumo {

// Items joined by ',', each a number ("0.5") or a range ("2/10"). The list is
// filled as far as the text allows; false for an empty text (the list is then
// ((0, 0))) or an item that is no plain decimal (that number is 0).
bool ParseValueList(const std::string& text, std::vector<SoundRange>& out);
// One item at random, then a number in its range; 0 for an empty list.
float PickFromList(const std::vector<SoundRange>& list);
// min when min equals max, else a random number from min up to max.
float PickInRange(float min, float max);
// The list becomes the single range (value, value).
void SetValueList(std::vector<SoundRange>& list, float value);
// A pan of -1 (left) to 1 (right) as the device's hundredths of a decibel,
// -10000 to 10000, on its logarithmic curve (0.5 gives 693).
int PanToDirectSound(float pan);

// Splits a list of NUL-ended names, itself ended by an empty name, reading
// at most size characters; the output is cleared first.
void SplitNullList(const char* list, size_t size, std::vector<std::string>& out);

// An INI file on disk, read through the platform's profile service.
class IniFile {
public:
    explicit IniFile(const std::string& path) : mPath(path) {}

    const std::string& Path() const { return mPath; }
    // False when the file has no section (or does not exist).
    bool GetSectionNames(std::vector<std::string>& out) const;
    bool GetKeyNames(const std::string& section, std::vector<std::string>& out) const;
    // At most 255 characters; false (and "") for a missing or empty value.
    bool GetValue(const std::string& section, const std::string& key, std::string& out) const;

private:
    std::string mPath;
};

// The description file of a quest folder (a path ending in a separator):
// "environmental\" + the folder's last name + ".ini", an "images" folder
// level dropped from its start.
std::string AmbientFileName(const std::string& questFolder);

} // namespace Lumo
