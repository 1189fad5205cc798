// One copy of the program per data folder: an exclusive lock on the folder
// itself, held while the program runs, so that two copies the single-instance
// lock does not bring together (other runtime folders, a lock that could not
// be made there) never write the same player files. On a file system without
// locks a lock file in the folder stands in.
#pragma once

#include "platform/host/folder_lock.h"

#include <string>

namespace Lumo {

enum DataFolderLock {
    DATA_FOLDER_LOCKED,         // this process holds it
    DATA_FOLDER_LOCKED_BY_FILE, // this process holds its lock file: the file system takes no locks
    DATA_FOLDER_IN_USE,         // another open of the folder, or another copy's lock file, holds it
    DATA_FOLDER_UNLOCKABLE,     // the folder could not be made or opened, or held neither way
    DATA_FOLDER_LOCK_FILE_ODD,  // the file system takes no locks, and no regular file stands where its lock file goes
};

// What holds the data folder for this process.
typedef HostFolderHold DataFolderHold;

// Makes the folder when it is missing, then locks it without waiting; *hold
// is what holds the lock (empty unless locked). *reason is the system's text
// for an unlockable folder, and why the folder takes no locks when its lock
// file stands in. For a folder another computer's copy holds, *holder names
// that computer ("" otherwise).
DataFolderLock LockDataFolder(const std::string& folder, DataFolderHold* hold, std::string* reason,
                              std::string* holder);
// Gives the lock up; *hold becomes empty.
void UnlockDataFolder(DataFolderHold* hold);
// The lock file's name inside the data folder.
std::string DataFolderLockFile(const std::string& folder);
// Whether the folder is there and the program may write into it.
bool FolderWritable(const std::string& folder);

} // namespace Lumo
