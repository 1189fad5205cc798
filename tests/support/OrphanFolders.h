// Scratch folders named "<prefix><process id><separator>...": a process that
// crashed or was killed could not remove its own, so the next process with the
// same prefix removes those whose process has ended. Header-only: the fuzz
// programs use it too.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace LumoTest {

// Removes this user's folders in base named "<prefix><pid><separator>..."
// whose process no longer runs. Files and links of such names stay, and
// links inside are removed, never followed.
inline void RemoveOrphanFolders(const std::string& base, const std::string& prefix, char separator)
{
    std::vector<std::filesystem::path> orphans;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        const long pid = strtol(digits, &end, 10);
        if (end == digits || *end != separator || pid <= 0)
            continue;
        struct stat info;
        if (lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        orphans.push_back(entry.path());
    }
    for (const auto& path : orphans) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

} // namespace LumoTest
