// File names that scripts give (includes, and the words that load files of the
// quest folder) are opened relative to the quest folder; they must not lead
// out of the game's data.
#pragma once

#include <string>

namespace Lumo {

// Whether folder + name stays inside the data folder: the name is not
// absolute (no leading separator, no drive) and its ".." parts never climb
// above the data folder (above the folder itself when the folder is absolute).
// Both separators count.
bool StaysInDataFolder(const std::string& folder, const std::string& name);
// The error a command (as "#include" or "'run'") gets for a name that leads out.
std::string OutsideDataError(const std::string& name, const std::string& command);

} // namespace Lumo
