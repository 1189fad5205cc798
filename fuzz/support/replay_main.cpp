// Runs one fuzz target once over every file of its saved corpus folder:
//   fuzz_replays <target> <corpus-folder>
// The targets are compiled into this program with their entry points renamed
// LumoFuzz_<target>; LUMO_FUZZ_TARGETS lists them, X(<target>) each.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define X(name) extern "C" int LumoFuzz_##name(const uint8_t* data, size_t size);
LUMO_FUZZ_TARGETS
#undef X

namespace {

struct Target {
    const char* mName;
    int (*mRun)(const uint8_t* data, size_t size);
};

const Target kTargets[] = {
#define X(name) {#name, LumoFuzz_##name},
    LUMO_FUZZ_TARGETS
#undef X
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s target corpus-folder\n", argv[0]);
        return 2;
    }
    const Target* target = nullptr;
    for (const Target& t : kTargets)
        if (std::strcmp(t.mName, argv[1]) == 0)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(argv[2], ec)) {
        std::fprintf(stderr, "no corpus folder %s\n", argv[2]);
        return 1;
    }
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(argv[2])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Named before it runs: a fault's report follows the input's name.
        std::fprintf(stderr, "%s: %s\n", target->mName, entry.path().c_str());
        target->mRun(bytes.data(), bytes.size());
        ++count;
    }
    std::printf("%s: replayed %d inputs\n", target->mName, count);
    return count > 0 ? 0 : 1;
}
