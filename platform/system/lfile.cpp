// The 16-bit style file calls over POSIX descriptors.
#include "platform/system/errno_map.h"
#include "platform/system/files.h"
#include "platform/system/win32.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Maps Win32-style file handles straight onto POSIX descriptors, so a handle from _lopen is the
// descriptor that the other three calls pass to lseek, write and close. Failures come back as
// HFILE_ERROR with the last error set. Only the low two bits of mode choose the access, so 0x42
// opens for reading and writing, and 3 falls through to read-only.
HFILE WINAPI _lopen(LPCSTR path, int mode)
{
    if (!path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return HFILE_ERROR;
    }
    int flags = (mode & 3) == OF_WRITE ? O_WRONLY : (mode & 3) == OF_READWRITE ? O_RDWR : O_RDONLY;
    // Never O_CREAT: a missing file stays missing.
    int fd = open(HostPath(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return HFILE_ERROR;
    }
    return fd;
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin)
{
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t pos = lseek(file, offset, whence);
    if (pos < 0 || pos > 0x7fffffff) {
        SetLastErrorFromErrno();
        return HFILE_ERROR;
    }
    return (LONG)pos;
}

UINT WINAPI _lwrite(HFILE file, LPCSTR data, UINT count)
{
    UINT done = 0;
    // write may accept fewer bytes than asked, so the loop resumes at done until count bytes are
    // out; a count of 0 returns 0 without a call.
    while (done < count) {
        ssize_t n = write(file, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno();
            return (UINT)HFILE_ERROR;
        }
        done += (UINT)n;
    }
    return done;
}

HFILE WINAPI _lclose(HFILE file)
{
    if (file < 0 || close(file) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    return 0;
}
