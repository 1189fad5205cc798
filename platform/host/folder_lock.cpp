// Folder locks (see folder_lock.h).
#include "platform/host/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Lumo {

HostFolderLock LockHostFolder(const std::string& hostPath, int* fd, int* error)
{
    *fd = -1;
    *error = 0;
    int opened = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        *error = errno;
        return HOST_FOLDER_UNLOCKABLE;
    }
    if (flock(opened, LOCK_EX | LOCK_NB) == 0) {
        *fd = opened;
        return HOST_FOLDER_LOCKED;
    }
    int failure = errno;
    close(opened);
    if (failure == EWOULDBLOCK)
        return HOST_FOLDER_IN_USE;
    *error = failure;
    return HOST_FOLDER_UNLOCKABLE;
}

void UnlockHostFolder(int* fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bool HostFolderWritable(const std::string& hostPath)
{
    return access(hostPath.c_str(), W_OK | X_OK) == 0;
}

} // namespace Lumo
