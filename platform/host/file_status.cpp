// Host file status and probes (see file_status.h).
#include "platform/host/file_status.h"

#include "platform/system/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {

// Answers questions about a path or an open stream from the host's stat data. PresentButUnreadable
// is for a file whose read has failed: it checks in turn for a failed stat, a folder, a special
// file and an excessive size, then tries a read, and the first that fits gives the reason. It
// converts its path with HostPath, while the other calls use theirs as given.
bool GetHostFileStatus(const std::string& hostPath, bool followLinks, HostFileStatus* status)
{
    struct stat info;
    if ((followLinks ? stat(hostPath.c_str(), &info) : lstat(hostPath.c_str(), &info)) != 0)
        return false;
    status->isFile = S_ISREG(info.st_mode);
    status->isFolder = S_ISDIR(info.st_mode);
    status->isLink = S_ISLNK(info.st_mode);
    status->size = (int64_t)info.st_size;
    status->modifiedSeconds = (int64_t)info.st_mtim.tv_sec;
    status->modifiedNanoseconds = (long)info.st_mtim.tv_nsec;
    status->device = (uint64_t)info.st_dev;
    status->inode = (uint64_t)info.st_ino;
    return true;
}

bool IsRegularFileStream(FILE* file)
{
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveHostLink(const std::string& hostPath)
{
    return unlink(hostPath.c_str()) == 0;
}

bool PresentButUnreadable(const std::string& path, int64_t maxBytes, std::string* reason)
{
    std::string host = HostPath(path);
    struct stat info;
    if (stat(host.c_str(), &info) != 0) {
        // Kept at once, since the calls that build the text may change errno.
        int error = errno;
        *reason = std::strerror(error);
        return error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG;
    }
    if (S_ISDIR(info.st_mode)) {
        *reason = std::strerror(EISDIR);
        return true;
    }
    // A FIFO, a socket or a device is no file of ours, nor is anything larger
    // than maxBytes.
    if (!S_ISREG(info.st_mode)) {
        *reason = "Not a regular file";
        return true;
    }
    if (info.st_size > maxBytes) {
        *reason = std::string(std::strerror(EFBIG)) + " (" + std::to_string((long long)info.st_size) + " bytes)";
        return true;
    }
    int error = 0;
    // The path may have become a FIFO since the stat, and without O_NONBLOCK opening one waits for
    // a writer.
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
    } else {
        char byte;
        // An empty file gives 0 here, which is no error, so the reason becomes EAGAIN's text.
        if (read(fd, &byte, 1) < 0)
            error = errno;
        close(fd);
    }
    // It reads now: it changed while the first look failed.
    *reason = std::strerror(error == 0 ? EAGAIN : error);
    return true;
}

} // namespace Lumo
