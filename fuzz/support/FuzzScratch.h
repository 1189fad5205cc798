// A private scratch folder for a fuzz target's process, removed at exit, with
// the game's data and settings folders pointed inside it. It lies in memory
// when /dev/shm is there: the game syncs what it saves to disk, and a synced
// write per input would cost more than the input itself.
#pragma once

#include "../../tests/support/OrphanFolders.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace FuzzScratch {

// Made once per process: "<temp>/<prefix>_<pid>_XXXXXX" holding the subfolder.
// <temp> is $LUMO_FUZZ_SCRATCH when set (scripts/fuzz removes it after the run),
// else /dev/shm, else /tmp.
inline const std::string& Folder(const std::string& prefix, const std::string& subfolder)
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    std::error_code error;
    const char* given = getenv("LUMO_FUZZ_SCRATCH");
    std::string temp = given && *given ? given
                       : std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : "/tmp";
    // libFuzzer ends a failing run with _Exit, past the exit handler below:
    // the folders of ended runs go first.
    LumoTest::RemoveOrphanFolders(temp, prefix + "_", '_');
    std::string pattern = temp + "/" + prefix + "_" + std::to_string(getpid()) + "_XXXXXX";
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

// libFuzzer reads and writes its corpus folders, dictionary and crash inputs
// by the paths on its command line, taken from the working folder when it
// uses them. A target that changes its working folder calls this from
// LLVMFuzzerInitialize: those paths become absolute, and crash inputs go to
// the folder the run started in when no -artifact_prefix says otherwise
// (never into the scratch folder, which a later run removes).
inline void KeepPathsAbsolute(int* argc, char*** argv)
{
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    if (error || words.size() > 0)
        return;
    auto absolute = [&here](const std::string& path) { return path.empty() || path[0] == '/' ? path : here + "/" + path; };
    const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
                                     "-features_dir=", "-mutation_graph_file=", "-data_flow_trace="};
    bool artifactsPlaced = false;
    for (int i = 0; i < *argc; i++) {
        std::string word = (*argv)[i];
        if (i > 0 && !word.empty() && word[0] != '-')
            word = absolute(word);
        for (size_t f = 0; f < sizeof pathFlags / sizeof pathFlags[0]; f++) {
            const char* flag = pathFlags[f];
            const size_t n = strlen(flag);
            if (i == 0 || word.compare(0, n, flag) != 0)
                continue;
            const std::string value = word.substr(n);
            if (f < 2 && !value.empty()) // the first two place the crash inputs
                artifactsPlaced = true;
            word = flag + absolute(value);
        }
        words.push_back(word);
    }
    if (!artifactsPlaced)
        words.push_back("-artifact_prefix=" + here + "/");
    for (std::string& word : words)
        pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    *argc = int(words.size());
    *argv = pointers.data();
}

} // namespace FuzzScratch
