// A private scratch folder for a fuzz target's process, removed at exit, with
// the game's data and settings folders pointed inside it. It lies in memory
// when /dev/shm is there: the game syncs what it saves to disk, and a synced
// write per input would cost more than the input itself.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace FuzzScratch {

// Made once per process: "<temp>/<prefix>_XXXXXX" holding the subfolder.
inline const std::string& Folder(const std::string& prefix, const std::string& subfolder)
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    std::error_code error;
    std::string temp = std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : "/tmp";
    std::string pattern = temp + "/" + prefix + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        abort();
    folder = name.data();
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    std::filesystem::create_directories(folder + "/" + subfolder);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    return folder;
}

} // namespace FuzzScratch
