// INI reader: any bytes as an ambient-sound INI file, read back through every
// section, key and value with large and tiny buffers.
#include "platform/system/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The input lives in an anonymous memory file reached through /proc.
const std::string& InputPath()
{
    // The descriptor stays open for the life of the process, because the path refers to the memory
    // file through it.
    static std::string path = [] {
        int fd = memfd_create("profile_fuzz", 0);
        if (fd < 0)
            abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void WriteInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(InputPath().c_str(), "wb");
    if (file == nullptr)
        abort();
    // An empty input skips fwrite and leaves an empty file, which is still read back.
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);
}

// Splits a run of zero-terminated names. For "a", zero, "bc", zero with length 5, names start at 0
// and 2 and the loop ends at 5. An empty name still advances by one, so the loop ends.
std::vector<std::string> SplitList(const char* buffer, DWORD length)
{
    std::vector<std::string> names;
    for (DWORD i = 0; i < length;) {
        names.push_back(buffer + i);
        i += DWORD(names.back().size()) + 1;
    }
    return names;
}

void CheckValue(const char* section, const char* key, const char* file)
{
    char value[256];
    // The length excludes the closing zero, so it must stay below the buffer size and index that
    // zero.
    DWORD length = GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
    if (length >= sizeof value || value[length] != '\0')
        abort();
    // Room for two characters and the zero, so longer values must be cut short.
    char tiny[3];
    length = GetPrivateProfileStringA(section, key, "", tiny, sizeof tiny, file);
    if (length >= sizeof tiny || tiny[length] != '\0')
        abort();
    GetPrivateProfileIntA(section, key, 0, file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
    const char* file = InputPath().c_str();
    std::vector<char> sections(1024);
    // A null section asks for the list of section names instead of a value.
    DWORD length = GetPrivateProfileStringA(nullptr, nullptr, "", sections.data(), DWORD(sections.size()), file);
    if (length > sections.size() - 2 || sections[length] != '\0')
        abort();
    for (const std::string& section : SplitList(sections.data(), length)) {
        std::vector<char> keys(1024);
        DWORD keyLength = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), DWORD(keys.size()), file);
        // The list ends with two zeros, so the length may be at most 1022, which also keeps the
        // second index inside the buffer.
        if (keyLength > keys.size() - 2 || keys[keyLength] != '\0' || keys[keyLength + 1] != '\0')
            abort();
        for (const std::string& key : SplitList(keys.data(), keyLength))
            CheckValue(section.c_str(), key.c_str(), file);
    }
    // Two bytes hold just the two closing zeros, leaving no room for a name.
    char tiny[2];
    GetPrivateProfileStringA(nullptr, nullptr, "", tiny, sizeof tiny, file);
    return 0;
}
