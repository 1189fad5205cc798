// Building packs: the content tool and the tests make packs with this.
#pragma once

#include "platform/system/win32_types.h"

#include <string>
#include <vector>

namespace Lumo {

struct PakWriterEntry {
    std::string mName; // stored as given: a relative path with '\' separators
    std::string mData;
    FILETIME mFileTime = {0, 0};
};

// The bytes of a pack holding the entries in the given order, masked.
// False, with the reason in *error, when a name is empty or longer than 255 bytes,
// two names differ only in case, or the pack would exceed 2 GB.
bool BuildPak(const std::vector<PakWriterEntry>& entries, std::string& pak, std::string* error);

// Every regular file below `folder` (sub-folders included, symbolic links
// followed), named by its path below the folder as written there (a linked
// folder's files by the link's name, not the target's) with '\' separators, in
// byte order of the names, with its last-write time. Files whose full path is
// in `skip` are left out. False, with the reason in *error, when a folder
// cannot be listed, a file cannot be read, or a link leads back into a folder
// that holds it.
bool CollectPakFolder(const std::string& folder, const std::vector<std::string>& skip,
                      std::vector<PakWriterEntry>& entries, std::string* error);

} // namespace Lumo
