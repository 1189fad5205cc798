/*
 * Takes file paths apart and joins them as plain text, without asking the disk whether anything
 * exists. Both '\' and '/' count as separators. The one piece of state is the application data
 * folder, which SetAppDataFolder stores and GetAppDataFolder returns.
 */
#include "base/Paths.h"

#include "platform/system/text_rules.h"

namespace Lumo {

namespace {

std::string gAppDataFolder;

size_t FindLastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

} // namespace

std::string GetAppDataFolder()
{
    return gAppDataFolder;
}

void SetAppDataFolder(const std::string& path)
{
    // Stored with its trailing separator, so a file name can be appended directly; an empty path
    // stays empty.
    gAppDataFolder = AddTrailingSlash(path);
}

std::string GetFileName(const std::string& path, bool noExtension)
{
    size_t slash = FindLastSeparator(path);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (noExtension) {
        // Only the last extension goes: "b.tar.gz" becomes "b.tar", and ".cfg" becomes empty.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GetFileDir(const std::string& path, bool withSlash)
{
    size_t slash = FindLastSeparator(path);
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, withSlash ? slash + 1 : slash);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path)
{
    // An empty path is left alone, since adding a separator would turn it into the root.
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + "\\";
}

// Applies the leading "." and ".." components of relPath to baseDir, then appends the rest
// unchanged. "..\img\a.png" on "C:\game\data" drops "data" and gives "C:\game\img\a.png".
std::string ResolveRelativePath(const std::string& relPath, const std::string& baseDir)
{
    if (relPath.size() >= 2 && relPath[1] == ':')
        return relPath;

    bool backslash = relPath.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos;
    char sep = backslash ? '\\' : '/';

    std::string drive;
    std::string newPath = baseDir;
    if (newPath.size() >= 2 && newPath[1] == ':') {
        drive = newPath.substr(0, 2);
        newPath.erase(0, 2);
    }
    if (!newPath.empty() && !IsSeparator(newPath.back()))
        newPath += sep;

    std::string rest = relPath;
    // Stops once the base is used up: "..\..\b" on "a" removes "a" and keeps the remaining "..\b".
    while (!newPath.empty()) {
        size_t cut = rest.find_first_of("\\/");
        if (cut == std::string::npos)
            break;
        std::string component = rest.substr(0, cut);
        rest.erase(0, cut + 1);

        if (component == "..") {
            // The last component of newPath, which ends in a separator.
            size_t end = newPath.size() - 1;
            size_t before = end == 0 ? std::string::npos : newPath.find_last_of("\\/", end - 1);
            size_t start = before == std::string::npos ? 0 : before + 1;
            std::string last = newPath.substr(start, end - start);
            // A base that already ends in ".." cannot be shortened, so going up adds another one.
            if (last == "..")
                newPath += std::string("..") + sep;
            else if (!last.empty()) // at the root there is nothing to go up to
                newPath.erase(start);
            continue;
        }
        // An empty component means a leading or doubled separator, which restarts at the root of
        // the drive: "\x" on "C:\game" gives "C:\x".
        if (component.empty()) {
            newPath = std::string(1, sep);
            break;
        }
        if (component == ".")
            continue;
        newPath += component + sep;
        break;
    }

    std::string result = drive + newPath + rest;
    char other = sep == '\\' ? '/' : '\\';
    for (char& c : result) {
        if (c == other)
            c = sep;
    }
    return result;
}

} // namespace Lumo
