// Exclusive locks on folders of the host, held through an open descriptor of
// the folder itself (so a link to the folder leads to the same lock). Safe
// from any thread; a lock goes with its descriptor, at the latest when the
// process ends.
#pragma once

#include <string>

namespace Lumo {

enum HostFolderLock {
    HOST_FOLDER_LOCKED,     // *fd holds the lock
    HOST_FOLDER_IN_USE,     // another open of the folder holds it
    HOST_FOLDER_UNLOCKABLE, // the folder could not be opened, or takes no lock: *error says why
};

// Locks the folder at hostPath without waiting. *fd is the descriptor that
// holds the lock (-1 unless locked); *error is errno for an unlockable folder.
HostFolderLock LockHostFolder(const std::string& hostPath, int* fd, int* error);
// Closes the descriptor, which gives the lock up; *fd becomes -1.
void UnlockHostFolder(int* fd);
// Whether the folder at hostPath is there and the program may write into it.
bool HostFolderWritable(const std::string& hostPath);

} // namespace Lumo
