// Folder and file-date helpers of app/Paths.h.
#include "app/Paths.h"

#include "platform/files.h"
#include "platform/text_rules.h"
#include "platform/win32.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Lumo {

namespace {

// True when some component of the path is "." or "..", which would make a
// deletion reach a folder other than the one the name shows (a player folder
// named ".." is the whole "players" folder's parent), or when the path names
// the root, having no component at all.
bool IsUnsafeToDelete(const std::string& path)
{
    if (path.find_first_not_of("\\/") == std::string::npos)
        return true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            end++;
        std::string component = path.substr(start, end - start);
        if (component == "." || component == "..")
            return true;
        start = end + 1;
    }
    return false;
}

bool DeleteTree(const std::string& folder)
{
    if (folder.size() < 2)
        return false;

    std::string prefix = folder;
    if (!IsSeparator(prefix.back()))
        prefix += "\\";

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((prefix + "*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;

    bool ok = true;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string path = prefix + name;
        // A symbolic link is never a folder here: the link itself is removed,
        // never what it leads to.
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (isFolder) {
            if (!DeleteTree(path))
                ok = false;
        } else if (!DeleteFileA(path.c_str())) {
            ok = false;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);

    if (crt_rmdir(folder.c_str()) != 0)
        ok = false;
    return ok;
}

} // namespace

void MkDir(const std::string& path)
{
    for (size_t i = 0; i < path.size(); i++) {
        if (IsSeparator(path[i]))
            crt_mkdir(path.substr(0, i).c_str());
    }
    crt_mkdir(path.c_str());
}

bool DeleteFolderTree(const std::string& folder)
{
    if (IsUnsafeToDelete(folder))
        return false;
    // A link in the folder's place goes itself; what it leads to is never entered.
    std::string host = HostPath(folder);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    struct stat info;
    if (lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return unlink(host.c_str()) == 0;
    return DeleteTree(folder);
}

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
        random ^= counter++;
        char suffix[24];
        snprintf(suffix, sizeof suffix, ".%016llx", (unsigned long long)random);
        *name = target + suffix;
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

AtomicWriteObserver gAtomicWriteObserver = nullptr;

void Report(AtomicWriteStep step, const std::string& target, const std::string& temporary)
{
    if (gAtomicWriteObserver)
        gAtomicWriteObserver(step, target, temporary);
}

const size_t kTemporarySuffixDigits = 16;

} // namespace

bool IsTemporaryName(const std::string& entry, const std::string& name)
{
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
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error == 0)
        Report(ATOMIC_WRITE_SYNCED, target, name);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        Report(ATOMIC_WRITE_CLOSED, target, name);
    if (error == 0 && rename(name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        errno = error;
        return false;
    }
    Report(ATOMIC_WRITE_RENAMED, target, name);
    return true;
}

int RemoveLeftoverTemporaries(const std::string& path)
{
    const std::string name = GetFileName(path);
    if (name.empty())
        return 0;
    const std::string folder = GetFileDir(path, true);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + name + ".*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // The platform's pattern ignores case: the exact names are picked here.
    std::vector<std::string> leftovers;
    do {
        bool isFile = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        if (isFile && IsTemporaryName(data.cFileName, name))
            leftovers.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    int removed = 0;
    for (const std::string& leftover : leftovers)
        removed += DeleteFileA((folder + leftover).c_str()) ? 1 : 0;
    return removed;
}

int64_t GetFileDate(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    int64_t fileTime = (int64_t)(((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) |
                                 data.ftLastWriteTime.dwLowDateTime);
    // 100-nanosecond units since 1601-01-01 to seconds since 1970-01-01.
    return (fileTime - 116444736000000000LL) / 10000000LL;
}

} // namespace Lumo
