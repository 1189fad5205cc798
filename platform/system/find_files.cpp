// FindFirstFileA / FindNextFileA / FindClose over opendir + lstat.
#include "platform/system/errno_map.h"
#include "platform/system/files.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

// Reads a folder's whole listing when the search starts and then hands it out record by record, so
// later steps no longer touch the disk. FindFirstFileA splits the pattern, collects the matching
// names, sorts them, builds the records through FillEntry and returns the FindState's address as
// the handle. FindNextFileA copies the record at next and advances; FindClose deletes the state.
// Live states sit in one set under one mutex, and a handle is looked up there before it is
// dereferenced.
struct FindState {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next;
};

std::mutex gFindMutex;
std::set<FindState*> gLiveFinds;

unsigned char Lower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// '*' any run (also empty), '?' exactly one character; ASCII case ignored.
bool WildcardMatch(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        // The star is first tried as an empty run; on a later mismatch the code returns here with
        // the run one character longer. For "*.txt" and "a.b.txt" the run grows from "" to "a",
        // fails at 'b' against 't', and ends as "a.b". Only the latest star needs remembering,
        // since an earlier one has already matched its part.
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern can match only if it consists of stars.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

FILETIME ToFileTime(const timespec& time)
{
    return UnixTimeToFileTime(time.tv_sec, time.tv_nsec);
}

bool FillEntry(const std::string& folder, const char* name, WIN32_FIND_DATAA* data)
{
    // The name and its terminator must fit cFileName; a longer name is left out of the listing,
    // which also keeps the strcpy below in bounds.
    if (strlen(name) >= sizeof data->cFileName)
        return false;
    std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    // Clearing first leaves a folder's size, the reserved fields and the alternate name at zero.
    memset(data, 0, sizeof *data);
    if (S_ISLNK(info.st_mode))
        data->dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    else if (S_ISDIR(info.st_mode))
        data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    else
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = ToFileTime(info.st_ctim);
    data->ftLastAccessTime = ToFileTime(info.st_atim);
    data->ftLastWriteTime = ToFileTime(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        uint64_t size = uint64_t(info.st_size);
        data->nFileSizeHigh = DWORD(size >> 32);
        data->nFileSizeLow = DWORD(size);
    }
    strcpy(data->cFileName, name);
    return true;
}

} // namespace

// Second 0 gives 116444736000000000 ticks, split into two 32-bit halves. Nanoseconds are cut down
// to whole 100 ns units.
FILETIME UnixTimeToFileTime(int64_t seconds, long nanoseconds)
{
    // 100 ns units since 1601-01-01; 11644473600 seconds lie between the epochs.
    uint64_t ticks = uint64_t(seconds + 11644473600LL) * 10000000u + uint64_t(nanoseconds / 100);
    FILETIME result;
    result.dwLowDateTime = DWORD(ticks);
    result.dwHighDateTime = DWORD(ticks >> 32);
    return result;
}

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text = pattern;
    std::replace(text.begin(), text.end(), '\\', '/');
    size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "." : text.substr(0, slash);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // A pattern such as "/a*" has its only separator at position 0, so the text before it is empty
    // and means the root.
    if (folder.empty())
        folder = "/";
    if (name == "*.*")
        name = "*";
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    std::string hostFolder = HostPath(folder);
    DIR* dir = opendir(hostFolder.c_str());
    if (dir == nullptr) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (WildcardMatch(name.c_str(), entry->d_name))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());

    FindState* state = new FindState{{}, 0};
    for (const std::string& found : names) {
        WIN32_FIND_DATAA entry;
        // An entry removed since readdir fails in lstat and is dropped, so the listing can be
        // shorter than names, even empty.
        if (FillEntry(hostFolder, found.c_str(), &entry))
            state->entries.push_back(entry);
    }
    if (state->entries.empty()) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[0];
    state->next = 1;
    // The state is complete before it enters the set; no other thread can reach it earlier, so the
    // lock is needed only here.
    std::lock_guard<std::mutex> lock(gFindMutex);
    gLiveFinds.insert(state);
    return state;
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    // Held until the record is copied, so that FindClose on another thread cannot delete the state
    // in between.
    std::lock_guard<std::mutex> lock(gFindMutex);
    FindState* state = static_cast<FindState*>(find);
    if (data == nullptr || gLiveFinds.count(state) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE find)
{
    std::lock_guard<std::mutex> lock(gFindMutex);
    FindState* state = static_cast<FindState*>(find);
    // Only the pointer's value is compared, so a handle that is not in the set is refused without
    // reading its memory.
    if (gLiveFinds.erase(state) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete state;
    return TRUE;
}
