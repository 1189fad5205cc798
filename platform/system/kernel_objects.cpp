// Named mutexes as lock files, files opened for their times, CloseHandle.
#include "platform/host/forked_children.h"
#include "platform/system/errno_map.h"
#include "platform/system/win32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Backs Win32 handles with file descriptors. CreateMutexA and CreateFileA open a file and pass the
// descriptor to AddObject, which wraps it in a KernelObject and enters it in one set under
// gObjectMutex; the object's address is the handle. GetFileTime and CloseHandle look the handle up
// in that set before they read it. A named mutex is an flock on a file in LockFolder, held as long
// as its descriptor is open. The time conversion at the end uses none of this state.
struct KernelObject {
    int fd; // -1 for an unnamed mutex
};

std::mutex gObjectMutex;
std::set<KernelObject*> gObjects;

HANDLE AddObject(int fd)
{
    KernelObject* object = new KernelObject{fd};
    std::lock_guard<std::mutex> lock(gObjectMutex);
    gObjects.insert(object);
    return object;
}

std::string LockFolder()
{
    // Processes see each other's mutex names only if they arrive at the same folder. A relative
    // value is passed over, as it would depend on the working folder.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    char appData[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData) == S_OK)
        return appData;
    return std::string();
}

} // namespace

HANDLE WINAPI CreateMutexA(void*, BOOL, LPCSTR name)
{
    if (name == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return AddObject(-1);
    }
    std::string folder = LockFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string file = name;
    // Separators are replaced so that the name stays a single file in the lock folder:
    // "Local\game" becomes "Local_game.lock".
    for (char& c : file) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    std::string path = folder + "/" + file + ".lock";
    // The file may remain from an earlier run; its existence means nothing, only the lock on it
    // counts. A symbolic link in its place makes the open fail.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    // Does not wait. The lock belongs to this particular open, so a second CreateMutexA with the
    // same name finds it taken even within one process.
    bool held = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!held && errno != EWOULDBLOCK) {
        // Taken over before close, which may change errno.
        SetLastErrorFromErrno();
        close(fd);
        return nullptr;
    }
    // A forked child shares the open file and with it the lock, which would last until the child's
    // copy was closed too. Without the lock there is nothing to keep back.
    if (held)
        Lumo::KeepFromForkedChildren(fd);
    HANDLE handle = AddObject(fd);
    // Both outcomes return a valid handle; the caller tells them apart by the last error alone, so
    // it is set last.
    SetLastError(held ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0, write = (access & GENERIC_WRITE) != 0;
    // Access with neither the read nor the write bit opens for reading, which is enough for
    // GetFileTime.
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(HostPath(path).c_str(), flags, 0666);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // open accepts a folder for reading, so folders have to be turned away here.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return AddObject(fd);
}

BOOL WINAPI GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(gObjectMutex);
        KernelObject* object = static_cast<KernelObject*>(file);
        // An unknown handle and an unnamed mutex both leave fd at -1 and fail below.
        if (gObjects.count(object) != 0)
            fd = object->fd;
    }
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (creation)
        *creation = UnixTimeToFileTime(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    if (lastAccess)
        *lastAccess = UnixTimeToFileTime(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    if (lastWrite)
        *lastWrite = UnixTimeToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    KernelObject* object = static_cast<KernelObject*>(handle);
    {
        std::lock_guard<std::mutex> lock(gObjectMutex);
        // Whoever removes the object from the set owns it, so of two threads closing the same
        // handle only one goes on to delete it.
        if (gObjects.erase(object) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    if (object->fd >= 0) {
        // Done while the descriptor is still open; once closed, its number can be given to another
        // file.
        Lumo::ForgetForForkedChildren(object->fd);
        close(object->fd); // also drops the flock of a named mutex
    }
    delete object;
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out)
{
    if (time == nullptr || out == nullptr)
        return FALSE;
    uint64_t ticks = (uint64_t(time->dwHighDateTime) << 32) | time->dwLowDateTime;
    if (ticks >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Days since 1601-01-01 to a civil date (proleptic Gregorian calendar).
    uint64_t seconds = ticks / 10000000u;
    uint64_t days = seconds / 86400;
    uint64_t rest = seconds % 86400;
    // Shift to 0000-03-01 based days: 1601-01-01 is day 584694 of that count.
    int64_t z = int64_t(days) + 584694;
    // An era is 400 years or 146097 days, after which the calendar repeats. For 1970-01-01 days is
    // 134774 and z 719468, giving era 4 and dayOfEra 135080. z is never negative, so plain
    // division is right.
    int64_t era = z / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days so that division by 365 gives the year. In the example yearOfEra is
    // 369 and dayOfYear 306, counted from 1 March.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years start in March, which puts the leap day last and lets one formula give the month
    // lengths. Day 306 gives monthIndex 10, day 1 and month 1; January and February belong to the
    // next civil year, hence 369 + 1600 + 1 = 1970.
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // The tick limit above still lets part of year 30828 through.
    if (year > 30827) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    out->wYear = WORD(year);
    out->wMonth = WORD(month);
    out->wDay = WORD(day);
    out->wDayOfWeek = WORD((days + 1) % 7); // 1601-01-01 was a Monday
    out->wHour = WORD(rest / 3600);
    out->wMinute = WORD(rest / 60 % 60);
    out->wSecond = WORD(rest % 60);
    out->wMilliseconds = WORD(ticks / 10000 % 1000);
    return TRUE;
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    // A caller that ignores the result finds an empty string instead of old buffer contents.
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
