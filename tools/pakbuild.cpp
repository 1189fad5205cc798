// pakbuild <folder> <pack>: packs every file below a folder into one pack
// (the game reads "main.pak" beside the program).
#include "resources/PakWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: pakbuild <folder> <pack>\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string pakPath = argv[2];
    // Written beside the target and renamed, so a failed run leaves no half pack.
    // Neither the pack nor a temporary file left by a killed run is packed.
    std::string temp = pakPath + ".tmp";
    std::vector<Lumo::PakWriterEntry> entries;
    std::string pak;
    std::string error;
    if (!Lumo::CollectPakFolder(folder, {pakPath, temp}, entries, &error) || !Lumo::BuildPak(entries, pak, &error)) {
        fprintf(stderr, "pakbuild: %s\n", error.c_str());
        return 1;
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(pak.data(), std::streamsize(pak.size()));
        out.close();
        if (!out) {
            fprintf(stderr, "pakbuild: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), pakPath.c_str()) != 0) {
        fprintf(stderr, "pakbuild: cannot write %s\n", pakPath.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    printf("%s: %zu files, %zu bytes\n", pakPath.c_str(), entries.size(), pak.size());
    return 0;
}
