// Descriptor reads (see file_descriptors.h).
#include "platform/host/file_descriptors.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {

// Wraps descriptor calls so that callers need not handle partial transfers: the read and write
// loops go on after a short count or EINTR. A descriptor kept from a stream is a duplicate, so it
// outlives the stream's close.
int KeepFileDescriptor(FILE* file, int64_t* size)
{
    int fd = dup(fileno(file));
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    *size = int64_t(st.st_size);
    return fd;
}

int64_t ReadFileAt(int fd, uint8_t* out, int64_t n, int64_t offset)
{
    int64_t done = 0;
    while (done < n) {
        // The offset moves with the count: for n 100 and a first read of 60, the next asks for 40
        // bytes at offset + 60.
        ssize_t got = pread(fd, out + done, size_t(n - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool WriteWholeToDescriptor(int fd, const void* bytes, size_t length)
{
    const char* next = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, next + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

void CloseFileDescriptor(int fd)
{
    close(fd);
}

} // namespace Lumo
