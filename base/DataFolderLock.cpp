/*
 * Creates and locks the data folder through the host file layer, turning that layer's results into
 * this module's own codes and adding the system's error text where the lock is by file or not
 * possible.
 */
#include "base/DataFolderLock.h"

#include "base/Paths.h"
#include "platform/system/files.h"

#include <cstring>

namespace Lumo {

namespace {

std::string HostFolder(const std::string& folder)
{
    std::string host = HostPath(folder);
    // Trailing slashes are removed so that the lock file path is joined with a single one; the
    // size test keeps a root of "/" from becoming empty.
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

} // namespace

DataFolderLock LockDataFolder(const std::string& folder, DataFolderHold* hold, std::string* reason,
                              std::string* holder)
{
    reason->clear();
    MkDir(folder);
    int error = 0;
    switch (LockHostFolder(HostFolder(folder), hold, &error, holder)) {
    case HOST_FOLDER_LOCKED:
        return DATA_FOLDER_LOCKED;
    case HOST_FOLDER_LOCKED_BY_FILE:
        *reason = std::strerror(error);
        return DATA_FOLDER_LOCKED_BY_FILE;
    case HOST_FOLDER_IN_USE:
        return DATA_FOLDER_IN_USE;
    case HOST_FOLDER_LOCK_FILE_ODD:
        return DATA_FOLDER_LOCK_FILE_ODD;
    case HOST_FOLDER_UNLOCKABLE:
        // Leaves the switch for the shared failure return, which also covers values not listed.
        break;
    }
    *reason = std::strerror(error);
    return DATA_FOLDER_UNLOCKABLE;
}

void UnlockDataFolder(DataFolderHold* hold)
{
    UnlockHostFolder(hold);
}

std::string DataFolderLockFile(const std::string& folder)
{
    return HostFolder(folder) + "/" + kHostFolderLockFile;
}

bool FolderWritable(const std::string& folder)
{
    return HostFolderWritable(HostFolder(folder));
}

} // namespace Lumo
