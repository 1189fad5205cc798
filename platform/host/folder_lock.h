// Exclusive locks on folders of the host, held through an open descriptor of
// the folder itself (so a link to the folder leads to the same lock). Where
// the folder's file system takes no locks (a network drive without a lock
// service), a lock file made inside the folder stands in: it names the
// process and the computer that hold it, and one whose process has ended on
// this computer is taken over. Safe from any thread; a flock goes with its
// descriptor, at the latest when the process ends; a lock file stays until it
// is given up or taken over.
#pragma once

#include <string>

namespace Lumo {

enum HostFolderLock {
    HOST_FOLDER_LOCKED,         // the hold has the folder's lock
    HOST_FOLDER_LOCKED_BY_FILE, // no locks there: the hold has the lock file instead (*error says why)
    HOST_FOLDER_IN_USE,         // another open of the folder, or a live lock file, holds it
    HOST_FOLDER_UNLOCKABLE,     // the folder could not be opened, or held neither way: *error says why
    HOST_FOLDER_LOCK_FILE_ODD,  // no locks there, and the lock file's place holds no regular file (a folder, a FIFO, a link)
};

// What holds a folder for this process.
struct HostFolderHold {
    int fd = -1;          // the folder with its lock, or the lock file; -1 when nothing is held
    std::string lockFile; // the lock file's host path when fd is one
};

// The lock file's name inside the folder.
extern const char kHostFolderLockFile[];

// Locks the folder at hostPath without waiting; *hold gets what holds it
// (left empty unless locked). *error is errno for an unlockable folder, and
// the lock's own failure when a lock file stands in. For a folder in use by
// another computer's lock file, *holder is that computer's name ("" otherwise).
HostFolderLock LockHostFolder(const std::string& hostPath, HostFolderHold* hold, int* error, std::string* holder);
// Gives the lock up (a lock file this hold made goes, unless another took it
// over); *hold becomes empty.
void UnlockHostFolder(HostFolderHold* hold);
// Whether the folder at hostPath is there and the program may write into it.
bool HostFolderWritable(const std::string& hostPath);

// Test seam: while error is not 0, every folder lock fails with it, as on a
// file system that takes no locks; 0 gives the host's locks back.
void SetFolderLockFailure(int error);

} // namespace Lumo
