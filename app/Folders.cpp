// Folder and file-date helpers of app/Paths.h.
#include "app/Paths.h"

#include "platform/system/files.h"
#include "platform/host/file_status.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <cerrno>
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
    std::string failed;
    MakeFolders(path, &failed);
}

bool MakeFolders(const std::string& path, std::string* failed)
{
    failed->clear();
    int error = 0;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i < path.size() && !IsSeparator(path[i]))
            continue;
        const std::string folder = path.substr(0, i);
        // One that is there already is no failure; what stands in a folder's
        // place is met by the writes that follow.
        if (crt_mkdir(folder.c_str()) != 0 && errno != EEXIST && error == 0 && !folder.empty()) {
            error = errno;
            *failed = folder;
        }
    }
    if (error == 0)
        return true;
    HostFileStatus status;
    if (GetHostFileStatus(HostPath(path), true, &status) && status.isFolder) {
        failed->clear();
        return true;
    }
    errno = error;
    return false;
}

bool DeleteFolderTree(const std::string& folder)
{
    if (IsUnsafeToDelete(folder))
        return false;
    // A link in the folder's place goes itself; what it leads to is never entered.
    std::string host = HostPath(folder);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    HostFileStatus status;
    if (GetHostFileStatus(host, false, &status) && status.isLink)
        return RemoveHostLink(host);
    return DeleteTree(folder);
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
