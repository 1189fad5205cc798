// Paths, files and folders. Both "\" and "/" count as separators everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

// The per-user application-data folder; when not empty it ends in a separator.
std::string GetAppDataFolder();
void SetAppDataFolder(const std::string& path);

// The part after the last separator; with noExtension, without its last ".xxx".
std::string GetFileName(const std::string& path, bool noExtension = false);
// The part before the last separator (with it when withSlash); "" without one.
std::string GetFileDir(const std::string& path, bool withSlash = false);
std::string RemoveTrailingSlash(const std::string& path);
// Appends "\" unless the path ends in a separator; "" stays "".
std::string AddTrailingSlash(const std::string& path);

// Creates every folder along the path; failures (a folder that exists) are ignored.
void MkDir(const std::string& path);
// Deletes the folder with its files and sub-folders; true when all of it went.
// Symbolic links are removed, never followed, the folder itself too when it
// is one (the link goes, what it leads to stays). A path with a "." or ".."
// component is refused (false, nothing deleted).
bool DeleteFolderTree(const std::string& folder);
// Last-write time in seconds since 1970-01-01 UTC; 0 when the file is not found.
int64_t GetFileDate(const std::string& path);
// Writes a file whole or not at all: a temporary file "<target>.<16 hex digits>"
// beside the target, flushed to the disk, then renamed over it; a failure
// part-way leaves the old file and no temporary one, and errno says why (a
// process killed part-way leaves the temporary file: see
// RemoveLeftoverTemporaries). The new file gets the usual rights of a new file
// (0666 less the umask, which is never changed, so other threads' files keep
// theirs).
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Removes the temporary files WriteFileAtomically left beside path when a
// process writing it was killed before the rename: exactly the names
// "<file name>.<16 lower-case hex digits>" in path's folder. Only for a
// program that alone writes that file; the number removed.
int RemoveLeftoverTemporaries(const std::string& path);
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
void SetAtomicWriteObserver(AtomicWriteObserver observer);

// relPath taken relative to the folder baseDir, with leading "." and ".."
// components folded into it.
std::string ResolveRelativePath(const std::string& relPath, const std::string& baseDir);

} // namespace Lumo
