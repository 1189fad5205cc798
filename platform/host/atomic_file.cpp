// Atomic file writes (see atomic_file.h).
#include "platform/host/atomic_file.h"

#include "platform/system/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace Lumo {

namespace {

// A new file beside target under a name nobody else uses, created with the
// usual rights of a new file (the kernel applies the umask); -1 on failure.
int CreateTemporaryBeside(const std::string& target, std::string* name)
{
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 64; attempt++) {
        uint64_t random = 0;
        if (getrandom(&random, sizeof random, GRND_NONBLOCK) != (ssize_t)sizeof random)
            random = ((uint64_t)getpid() << 32) ^ (uint64_t)(uintptr_t)name;
        // Without the counter, a retry on the fallback value would build the same name again.
        random ^= counter++;
        // Room for the dot, 16 digits and the closing zero, 18 characters.
        char suffix[24];
        snprintf(suffix, sizeof suffix, ".%016llx", (unsigned long long)random);
        *name = target + suffix;
        // O_EXCL makes the call fail on a name already taken, so no existing file is opened; only
        // that failure is worth another name.
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

AtomicWriteObserver gAtomicWriteObserver = nullptr;
AtomicWriteSync gAtomicWriteSync = fsync;

void Report(AtomicWriteStep step, const std::string& target, const std::string& temporary)
{
    if (gAtomicWriteObserver)
        gAtomicWriteObserver(step, target, temporary);
}

const size_t kTemporarySuffixDigits = 16;

} // namespace

bool IsTemporaryName(const std::string& entry, const std::string& name)
{
    // The length is compared first, which keeps the index of the dot inside the entry. For "a.sav"
    // an entry must have 5 + 1 + 16 = 22 characters.
    if (entry.size() != name.size() + 1 + kTemporarySuffixDigits || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.')
        return false;
    for (size_t i = name.size() + 1; i < entry.size(); i++) {
        char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void SetAtomicWriteObserver(AtomicWriteObserver observer)
{
    gAtomicWriteObserver = observer;
}

void SetAtomicWriteSync(AtomicWriteSync sync)
{
    gAtomicWriteSync = sync ? sync : fsync;
}

// The first failure is kept in error and skips the later steps up to the cleanup, while close runs
// regardless so that the descriptor is released.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length)
{
    std::string target = HostPath(path);
    std::string name;
    int fd = CreateTemporaryBeside(target, &name);
    if (fd < 0)
        return false;
    Report(ATOMIC_WRITE_CREATED, target, name);
    int error = 0;
    size_t done = 0;
    while (error == 0 && done < length) {
        // A write may take only part: if 4096 of 10000 bytes go out, the next call starts at 4096
        // with 5904 left.
        ssize_t n = write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            done += (size_t)n;
        else
            error = n < 0 ? errno : EIO;
    }
    if (error == 0)
        Report(ATOMIC_WRITE_WRITTEN, target, name);
    // The bytes must reach the disk before the rename, or a power cut could leave the target's
    // name on incomplete contents.
    if (error == 0 && gAtomicWriteSync(fd) != 0)
        error = errno;
    if (error == 0)
        Report(ATOMIC_WRITE_SYNCED, target, name);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        Report(ATOMIC_WRITE_CLOSED, target, name);
    // The temporary file lies in the target's own folder, so the rename replaces the old file in
    // one step instead of copying.
    if (error == 0 && rename(name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        // Set again because unlink may have changed errno, and the caller reads the cause there.
        errno = error;
        return false;
    }
    Report(ATOMIC_WRITE_RENAMED, target, name);
    // The rename is an entry of the folder: flushed with it. The new file is
    // in place whatever this gives (some file systems flush no folders).
    const size_t slash = target.rfind('/');
    // "save" gives ".", "/save" gives "/" and "dir/save" gives "dir".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        gAtomicWriteSync(folderFd);
        close(folderFd);
    }
    return true;
}

} // namespace Lumo
