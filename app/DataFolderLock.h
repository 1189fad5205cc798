// One copy of the program per data folder: an exclusive lock on the folder
// itself, held while the program runs, so that two copies the single-instance
// lock does not bring together (other runtime folders, a lock that could not
// be made there) never write the same player files.
#pragma once

#include <string>

namespace Lumo {

enum DataFolderLock {
    DATA_FOLDER_LOCKED,     // this process holds it
    DATA_FOLDER_IN_USE,     // another open of the folder holds it
    DATA_FOLDER_UNLOCKABLE, // the folder could not be made or opened, or takes no lock
};

// Makes the folder when it is missing, then locks it without waiting. *fd is
// the descriptor that holds the lock (-1 unless locked); for an unlockable
// folder *reason is the system's text.
DataFolderLock LockDataFolder(const std::string& folder, int* fd, std::string* reason);
// Gives the lock up; *fd becomes -1.
void UnlockDataFolder(int* fd);
// Whether the folder is there and the program may write into it.
bool FolderWritable(const std::string& folder);

} // namespace Lumo
