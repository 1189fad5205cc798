// Paths, files and folders. Both "\" and "/" count as separators everywhere.
#pragma once

#include "platform/host/atomic_file.h"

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
// Creates every folder along the path as MkDir does. False when the path is
// no folder afterwards because a folder could not be made: *failed names the
// first that could not (as given, separators and all), errno says why.
bool MakeFolders(const std::string& path, std::string* failed);
// Deletes the folder with its files and sub-folders; true when all of it went.
// Symbolic links are removed, never followed, the folder itself too when it
// is one (the link goes, what it leads to stays). A path with a "." or ".."
// component is refused (false, nothing deleted).
bool DeleteFolderTree(const std::string& folder);
// Last-write time in seconds since 1970-01-01 UTC; 0 when the file is not found.
int64_t GetFileDate(const std::string& path);
// Removes the temporary files WriteFileAtomically left beside path when a
// process writing it was killed before the rename: exactly the names
// "<file name>.<16 lower-case hex digits>" in path's folder. Only for a
// program that alone writes that file; the number removed.
int RemoveLeftoverTemporaries(const std::string& path);
// relPath taken relative to the folder baseDir, with leading "." and ".."
// components folded into it.
std::string ResolveRelativePath(const std::string& relPath, const std::string& baseDir);

} // namespace Lumo
