/*
 * Judges by the text alone, without touching the disk, whether a script's file name stays in the
 * data folder, and words the error for one that leads out.
 */
#include "quest/script/ScriptPaths.h"

#include "platform/system/text_rules.h"

namespace Lumo {

namespace {

bool IsAbsolute(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsSeparator(path[0]))
        return true;
    // A drive-relative path such as C:x counts as absolute too.
    return path.size() >= 2 && path[1] == ':';
}

// Walks the parts of the path from the given depth; false when ".." climbs
// above depth 0.
bool Climb(const std::string& path, int& depth)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            end++;
        size_t length = end - start;
        if (length == 2 && path.compare(start, 2, "..") == 0) {
            // Tested at each part, so a/../../b fails at its second .. although b would bring the
            // depth back to 0.
            if (--depth < 0)
                return false;
        } else if (length > 0 && !(length == 1 && path[start] == '.')) {
            depth++;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool StaysInDataFolder(const std::string& folder, const std::string& name)
{
    if (IsAbsolute(name))
        return false;
    int depth = 0;
    // The folder's depth carries over to the name: after quest/a/, ../../x passes and ../../../x
    // fails.
    if (!IsAbsolute(folder) && !Climb(folder, depth))
        return false;
    return Climb(name, depth);
}

std::string OutsideDataError(const std::string& name, const std::string& command)
{
    return "The file \"" + name + "\" of the " + command + " command lies outside the game's data";
}

} // namespace Lumo
