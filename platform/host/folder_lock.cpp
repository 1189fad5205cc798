// Folder locks (see folder_lock.h).
#include "platform/host/folder_lock.h"

#include "platform/host/forked_children.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {

const char kHostFolderLockFile[] = "instance.lock";

namespace {

std::atomic<int> gLockFailure{0};

int LockFolderDescriptor(int fd)
{
    const int failure = gLockFailure.load();
    if (failure != 0) {
        errno = failure;
        return -1;
    }
    return flock(fd, LOCK_EX | LOCK_NB);
}

// The errors of a file system that takes no locks at all, as against a lock
// someone holds.
bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == EBADF ||
           error == ENOSYS;
}

// When the process started, in clock ticks since the computer started (0 when
// the host cannot say): with the process id it names one process, even after
// the id is used again.
unsigned long long ProcessStart(long pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* file = fopen(path, "re");
    if (!file)
        return 0;
    char text[1024];
    size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[length] = '\0';
    // The name in brackets may hold anything: the fields follow its last ')'.
    const char* field = nullptr;
    for (size_t i = 0; i < length; i++)
        if (text[i] == ')')
            field = text + i + 1;
    if (!field)
        return 0;
    // The start time is the 20th field after the name.
    for (int n = 0; n < 19 && field; n++) {
        while (*field == ' ')
            field++;
        while (*field && *field != ' ')
            field++;
    }
    return field ? strtoull(field, nullptr, 10) : 0;
}

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

std::string LockText()
{
    const long pid = (long)getpid();
    return std::to_string(pid) + " " + std::to_string(ProcessStart(pid)) + " " + HostName() + "\n";
}

// Whether the holder the lock file names is gone: it ran on this computer and
// its process has ended (or its id now names another process). A file that
// says nothing readable is stale too; another computer's holder is never
// judged from here.
bool HolderGone(const std::string& text, std::string* holder)
{
    long pid = 0;
    unsigned long long start = 0;
    char host[256] = {};
    if (sscanf(text.c_str(), "%ld %llu %255s", &pid, &start, host) != 3 || pid <= 0)
        return true;
    if (HostName() != host) {
        *holder = host;
        return false;
    }
    if (kill((pid_t)pid, 0) != 0 && errno == ESRCH)
        return true;
    const unsigned long long now = ProcessStart(pid);
    return start != 0 && now != 0 && now != start;
}

// The lock file's text, waited on briefly while its maker has made it and not
// yet written it. False when there is none (it went meanwhile), it is no
// regular file (*odd), or it cannot be read (*error says why).
bool ReadLockFile(const std::string& path, std::string* text, struct stat* info, int* error, bool* odd)
{
    *odd = false;
    for (int attempt = 0; attempt < 10; attempt++) {
        if (lstat(path.c_str(), info) == 0 && !S_ISREG(info->st_mode)) {
            *odd = true;
            return false;
        }
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            *error = errno == ENOENT ? 0 : errno;
            return false;
        }
        const int failure = fstat(fd, info) != 0 ? errno : 0;
        if (failure != 0 || !S_ISREG(info->st_mode)) {
            close(fd);
            *error = failure;
            *odd = failure == 0;
            return false;
        }
        char bytes[512];
        ssize_t length = read(fd, bytes, sizeof bytes - 1);
        close(fd);
        *text = std::string(bytes, length > 0 ? (size_t)length : 0);
        if (!text->empty())
            return true;
        usleep(20000);
    }
    return true;
}

// Takes the place of a lock file judged stale, unless another copy did so
// first: it is moved aside, and gone only when the one moved is the one judged.
// False when a live lock stands there again.
bool RemoveStaleLock(const std::string& path, const struct stat& judged)
{
    const std::string aside = path + "." + std::to_string((long)getpid());
    if (rename(path.c_str(), aside.c_str()) != 0)
        return errno == ENOENT;
    struct stat moved;
    if (lstat(aside.c_str(), &moved) == 0 && moved.st_dev == judged.st_dev && moved.st_ino == judged.st_ino) {
        unlink(aside.c_str());
        return true;
    }
    // Another copy's new lock was moved: it goes back (unless yet another
    // stands there now, which then holds).
    (void)(link(aside.c_str(), path.c_str()) == 0);
    unlink(aside.c_str());
    return false;
}

HostFolderLock LockByFile(const std::string& hostPath, HostFolderHold* hold, int* error, std::string* holder)
{
    const std::string path = hostPath + "/" + kHostFolderLockFile;
    for (int attempt = 0; attempt < 3; attempt++) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = LockText();
            if (write(fd, text.data(), text.size()) != (ssize_t)text.size()) {
                const int failure = errno;
                close(fd);
                unlink(path.c_str());
                *error = failure;
                return HOST_FOLDER_UNLOCKABLE;
            }
            hold->fd = fd;
            hold->lockFile = path;
            return HOST_FOLDER_LOCKED_BY_FILE;
        }
        if (errno != EEXIST) {
            *error = errno;
            return HOST_FOLDER_UNLOCKABLE;
        }
        std::string text;
        struct stat info;
        int failure = 0;
        bool odd = false;
        if (!ReadLockFile(path, &text, &info, &failure, &odd)) {
            if (odd)
                return HOST_FOLDER_LOCK_FILE_ODD;
            if (failure == 0)
                continue;
            *error = failure;
            return HOST_FOLDER_UNLOCKABLE;
        }
        if (!HolderGone(text, holder) || !RemoveStaleLock(path, info))
            return HOST_FOLDER_IN_USE;
    }
    return HOST_FOLDER_IN_USE;
}

} // namespace

HostFolderLock LockHostFolder(const std::string& hostPath, HostFolderHold* hold, int* error, std::string* holder)
{
    *hold = HostFolderHold();
    *error = 0;
    holder->clear();
    int opened = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        *error = errno;
        return HOST_FOLDER_UNLOCKABLE;
    }
    if (LockFolderDescriptor(opened) == 0) {
        KeepFromForkedChildren(opened);
        hold->fd = opened;
        return HOST_FOLDER_LOCKED;
    }
    int failure = errno;
    close(opened);
    if (failure == EWOULDBLOCK)
        return HOST_FOLDER_IN_USE;
    if (!TakesNoLocks(failure)) {
        *error = failure;
        return HOST_FOLDER_UNLOCKABLE;
    }
    HostFolderLock result = LockByFile(hostPath, hold, error, holder);
    if (result == HOST_FOLDER_LOCKED_BY_FILE)
        *error = failure;
    return result;
}

void UnlockHostFolder(HostFolderHold* hold)
{
    if (hold->fd >= 0 && !hold->lockFile.empty()) {
        // Only the file this hold made: one that took its place stays.
        struct stat held;
        struct stat there;
        if (fstat(hold->fd, &held) == 0 && lstat(hold->lockFile.c_str(), &there) == 0 &&
            held.st_dev == there.st_dev && held.st_ino == there.st_ino)
            unlink(hold->lockFile.c_str());
    }
    if (hold->fd >= 0) {
        ForgetForForkedChildren(hold->fd);
        close(hold->fd);
    }
    *hold = HostFolderHold();
}

bool HostFolderWritable(const std::string& hostPath)
{
    return access(hostPath.c_str(), W_OK | X_OK) == 0;
}

void SetFolderLockFailure(int error)
{
    gLockFailure.store(error);
}

} // namespace Lumo
