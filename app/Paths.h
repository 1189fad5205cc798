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
// Symbolic links are removed, never followed. A path with a "." or ".."
// component is refused (false, nothing deleted).
bool DeleteFolderTree(const std::string& folder);
// Last-write time in seconds since 1970-01-01 UTC; 0 when the file is not found.
int64_t GetFileDate(const std::string& path);
// Writes a file whole or not at all: a temporary file beside the target, flushed
// to the disk, then renamed over it; a failure part-way leaves the old file and
// no temporary one. The new file gets the usual rights of a new file (0666 less
// the umask, which is never changed, so other threads' files keep theirs).
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t length);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// relPath taken relative to the folder baseDir, with leading "." and ".."
// components folded into it.
std::string ResolveRelativePath(const std::string& relPath, const std::string& baseDir);

} // namespace Lumo
