// Writing a file whole or not at all, on the host's file system. The calls are
// safe from any thread; each write uses a temporary file of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

// Writes a file whole or not at all: a temporary file "<target>.<16 hex digits>"
// beside the target, flushed to the disk, then renamed over it, and the folder
// flushed too, so that a power cut leaves the old file or the new; a failure
// part-way leaves the old file and no temporary one, and errno says why (a
// process killed part-way leaves the temporary file: see
// RemoveLeftoverTemporaries in app/Paths.h). The path follows the rules of
// platform/system/files.h. The new file gets the usual rights of a new file (0666 less
// the umask, which is never changed, so other threads' files keep theirs).
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Whether the folder entry is such a temporary file of the file name
// ("<name>.<16 lower-case hex digits>").
bool IsTemporaryName(const std::string& entry, const std::string& name);

// Test seam: the steps of WriteFileAtomically, each reported as it is done,
// with the target and the temporary file's host paths.
enum AtomicWriteStep {
    ATOMIC_WRITE_CREATED,  // the temporary file exists, empty
    ATOMIC_WRITE_WRITTEN,  // it holds the bytes
    ATOMIC_WRITE_SYNCED,   // flushed to the disk
    ATOMIC_WRITE_CLOSED,
    ATOMIC_WRITE_RENAMED,  // the target holds the new bytes
};
typedef void (*AtomicWriteObserver)(AtomicWriteStep step, const std::string& target, const std::string& temporary);
// One observer for the process (null for none); set it while no write runs.
void SetAtomicWriteObserver(AtomicWriteObserver observer);
// Test seam: the call that flushes the temporary file and then the folder to
// the disk (null: the host's fsync); set it while no write runs.
typedef int (*AtomicWriteSync)(int fd);
void SetAtomicWriteSync(AtomicWriteSync sync);

} // namespace Lumo
