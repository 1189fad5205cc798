// What the host's file system says about one path, and the probes built on it.
// Paths here are host paths (after HostPath of platform/system/files.h) unless a call
// says otherwise. All calls are safe from any thread and change nothing on disk
// but what RemoveHostLink names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Lumo {

struct HostFileStatus {
    bool isFile = false;   // a regular file
    bool isFolder = false;
    bool isLink = false;   // only when links are not followed
    int64_t size = 0;      // bytes
    int64_t modifiedSeconds = 0;     // last write, seconds since 1970-01-01 UTC
    long modifiedNanoseconds = 0;
    uint64_t device = 0, inode = 0;  // together name the file whatever its path
};

// False, with errno set, when the host cannot tell (a missing path among them);
// *status is then left as it was. followLinks false describes a link itself.
bool GetHostFileStatus(const std::string& hostPath, bool followLinks, HostFileStatus* status);

// Whether the stream's open file is a regular file: a device, a FIFO or a
// socket has no contents of its own to read whole.
bool IsRegularFileStream(FILE* file);

// Removes the link or file at hostPath itself (never what a link leads to);
// false with errno on failure.
bool RemoveHostLink(const std::string& hostPath);

// Whether the file at path (platform/system/files.h rules) is there although it could
// not be read, and why in *reason (the system's text). A path that cannot lead to
// a file (a missing folder on the way, a name too long) is absent; one whose
// folders cannot be searched may hold it, so it counts as present. A folder, a
// FIFO, a socket or a device is present but unreadable, as is a file larger
// than maxBytes. Reads at most one byte, never waiting on the file.
bool PresentButUnreadable(const std::string& path, int64_t maxBytes, std::string* reason);

} // namespace Lumo
