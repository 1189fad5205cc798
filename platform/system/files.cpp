// Path rules and the C runtime file calls.
#include "platform/system/files.h"
#include "platform/system/errno_map.h"
#include "platform/system/text_rules.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The name in folder matching name without regard to case (first in byte
// order), or "" when there is none.
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

} // namespace

std::string HostPath(const std::string& path)
{
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    if (host.empty() || Exists(host))
        return host;

    // Rebuild component by component; once a component cannot be found the
    // rest is kept as given.
    std::string result;
    size_t pos = 0;
    if (host[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool searching = true;
    while (pos <= host.size()) {
        size_t end = host.find('/', pos);
        if (end == std::string::npos)
            end = host.size();
        std::string name = host.substr(pos, end - pos);
        if (searching && !name.empty() && name != "." && name != "..") {
            std::string candidate = result + name;
            if (!Exists(candidate)) {
                std::string found = FindNameIgnoringCase(result, name);
                if (found.empty())
                    searching = false;
                else
                    name = found;
            }
        }
        result += name;
        if (end < host.size())
            result += '/';
        pos = end + 1;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Text read mode: a cookie stream over the binary file that drops the CR of
// each CR LF. Seek positions are positions in the file itself.
// ---------------------------------------------------------------------------

namespace {

struct TextReader {
    FILE* file;
    bool pendingCR; // a CR read at the end of the last chunk, not yet decided
};

ssize_t TextRead(void* cookie, char* buffer, size_t size)
{
    TextReader* reader = static_cast<TextReader*>(cookie);
    size_t out = 0;
    while (out < size) {
        int c = getc(reader->file);
        if (c == EOF) {
            if (reader->pendingCR) {
                reader->pendingCR = false;
                buffer[out++] = '\r';
                continue;
            }
            break;
        }
        if (reader->pendingCR) {
            reader->pendingCR = false;
            if (c != '\n')
                buffer[out++] = '\r';
            if (out == size) {
                ungetc(c, reader->file);
                break;
            }
        }
        if (c == '\r')
            reader->pendingCR = true;
        else
            buffer[out++] = char(c);
    }
    if (out == 0 && ferror(reader->file))
        return -1;
    return ssize_t(out);
}

int TextSeek(void* cookie, off64_t* position, int whence)
{
    TextReader* reader = static_cast<TextReader*>(cookie);
    if (whence == SEEK_CUR) {
        // The stream asks for the current place: report the file position,
        // counting a held-back CR as not yet read.
        off64_t here = ftello64(reader->file);
        if (here < 0)
            return -1;
        if (reader->pendingCR)
            --here;
        if (*position == 0) {
            *position = here;
            return 0;
        }
        *position += here;
        whence = SEEK_SET;
    }
    if (fseeko64(reader->file, *position, whence) != 0)
        return -1;
    reader->pendingCR = false;
    *position = ftello64(reader->file);
    return *position < 0 ? -1 : 0;
}

int TextClose(void* cookie)
{
    TextReader* reader = static_cast<TextReader*>(cookie);
    int result = fclose(reader->file);
    delete reader;
    return result;
}

// "r" or "rt" (any order of the letters, no '+', no 'b'): text read mode.
bool IsTextReadMode(const char* mode)
{
    return mode[0] == 'r' && strchr(mode, 'b') == nullptr && strchr(mode, '+') == nullptr;
}

// The open(2) flags of an fopen mode; -1 for a mode fopen refuses.
int OpenFlags(const char* mode)
{
    bool update = strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return -1;
    }
    if (strchr(mode, 'x') != nullptr)
        flags |= O_EXCL;
    if (strchr(mode, 'e') != nullptr)
        flags |= O_CLOEXEC;
    return flags;
}

// fopen that refuses a folder (which the C library opens for reading) with
// EACCES, as the Windows runtime does, and so a FIFO or a socket, which it
// opens without waiting for the other end: nothing in a file's place holds
// the program.
FILE* OpenFileOnly(const std::string& host, const char* mode)
{
    int flags = OpenFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = open(host.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errno == EISDIR)
            errno = EACCES;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        close(fd);
        errno = EACCES;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

} // namespace

FILE* crt_fopen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // The C library has no 't'; text mode only matters for reading.
    std::string hostMode;
    for (const char* m = mode; *m; ++m) {
        if (*m != 't')
            hostMode += *m;
    }
    std::string host = HostPath(path);
    if (!IsTextReadMode(mode))
        return OpenFileOnly(host, hostMode.c_str());

    FILE* file = OpenFileOnly(host, "rb");
    if (file == nullptr)
        return nullptr;
    TextReader* reader = new TextReader{file, false};
    cookie_io_functions_t functions = {TextRead, nullptr, TextSeek, TextClose};
    FILE* stream = fopencookie(reader, "r", functions);
    if (stream == nullptr) {
        int error = errno;
        fclose(file);
        delete reader;
        errno = error;
    }
    return stream;
}

int crt_mkdir(const char* path)
{
    return mkdir(HostPath(path).c_str(), 0777);
}

int crt_rmdir(const char* path)
{
    return rmdir(HostPath(path).c_str());
}

int crt_unlink(const char* path)
{
    return unlink(HostPath(path).c_str());
}

int crt_chdir(const char* path)
{
    return chdir(HostPath(path).c_str());
}

int crt_access(const char* path, int mode)
{
    return access(HostPath(path).c_str(), mode & 6);
}

int _chdir(const char* path)
{
    return crt_chdir(path);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) {
            SetLastErrorFromErrno();
            return 0;
        }
        cwd.resize(cwd.size() * 2);
    }
    DWORD length = DWORD(strlen(cwd.data()));
    if (buffer == nullptr || size <= length)
        return length + 1;
    memcpy(buffer, cwd.data(), length + 1);
    return length;
}

// ---------------------------------------------------------------------------
// Win32 calls on single files and folders
// ---------------------------------------------------------------------------

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno()
{
    SetLastError(Win32ErrorFromErrno(errno));
}

BOOL WINAPI DeleteFileA(LPCSTR path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host = HostPath(path);
    struct stat info;
    if (lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, void*)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mkdir(HostPath(path).c_str(), 0777) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (rmdir(HostPath(path).c_str()) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string host = HostPath(path);
    struct stat info;
    if (lstat(host.c_str(), &info) != 0) {
        SetLastErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target;
        bool folder = stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
