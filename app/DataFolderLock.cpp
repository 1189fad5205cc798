#include "app/DataFolderLock.h"

#include "app/Paths.h"
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Lumo {

namespace {

std::string HostFolder(const std::string& folder)
{
    std::string host = HostPath(folder);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

} // namespace

DataFolderLock LockDataFolder(const std::string& folder, int* fd, std::string* reason)
{
    *fd = -1;
    reason->clear();
    MkDir(folder);
    // A lock on the folder itself needs no file in it, and a link to the
    // folder leads to the same lock.
    int opened = open(HostFolder(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        *reason = std::strerror(errno);
        return DATA_FOLDER_UNLOCKABLE;
    }
    if (flock(opened, LOCK_EX | LOCK_NB) == 0) {
        *fd = opened;
        return DATA_FOLDER_LOCKED;
    }
    int error = errno;
    close(opened);
    if (error == EWOULDBLOCK)
        return DATA_FOLDER_IN_USE;
    *reason = std::strerror(error);
    return DATA_FOLDER_UNLOCKABLE;
}

void UnlockDataFolder(int* fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bool FolderWritable(const std::string& folder)
{
    return access(HostFolder(folder).c_str(), W_OK | X_OK) == 0;
}

} // namespace Lumo
