#include "resources/PakWriter.h"

#include "platform/files.h"
#include "resources/PakInterface.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace Lumo {

namespace {

void PutLong(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool BuildPak(const std::vector<PakWriterEntry>& entries, std::string& pak, std::string* error)
{
    std::set<std::string> keys;
    uint64_t total = 8 + 1;
    for (const PakWriterEntry& e : entries) {
        if (e.mName.empty())
            return Fail(error, "A file without a name");
        if (e.mName.size() > 255)
            return Fail(error, "Name longer than 255 bytes: " + e.mName);
        std::string key = e.mName;
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (!keys.insert(key).second)
            return Fail(error, "Two files differ only in case: " + e.mName);
        total += 1 + 1 + e.mName.size() + 4 + 8 + e.mData.size();
    }
    if (total > uint64_t(INT_MAX))
        return Fail(error, "Pack would be larger than 2 GB");

    std::string plain;
    plain.reserve(size_t(total));
    PutLong(plain, kPakMagic);
    PutLong(plain, kPakVersion);
    for (const PakWriterEntry& e : entries) {
        plain += char(0);
        plain += char(e.mName.size());
        plain += e.mName;
        PutLong(plain, uint32_t(e.mData.size()));
        PutLong(plain, e.mFileTime.dwLowDateTime);
        PutLong(plain, e.mFileTime.dwHighDateTime);
    }
    plain += char(kPakEndFlag);
    for (const PakWriterEntry& e : entries)
        plain += e.mData;
    for (char& c : plain)
        c = char(uint8_t(c) ^ kPakMask);
    pak.swap(plain);
    return true;
}

bool CollectPakFolder(const std::string& folder, const std::vector<std::string>& skip,
                      std::vector<PakWriterEntry>& entries, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root(folder);
    if (!fs::is_directory(root, ec))
        return Fail(error, "Not a folder: " + folder);
    std::set<fs::path> skipped;
    for (const std::string& s : skip)
        skipped.insert(fs::weakly_canonical(s, ec));

    std::vector<PakWriterEntry> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec);
    if (ec)
        return Fail(error, "Cannot list " + folder + ": " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return Fail(error, "Cannot list " + folder + ": " + ec.message());
        const fs::path& p = it->path();
        if (!fs::is_regular_file(p, ec))
            continue;
        if (skipped.count(fs::weakly_canonical(p, ec)))
            continue;
        std::string name = fs::relative(p, root, ec).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(p, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        struct stat st;
        if (!in || stat(p.c_str(), &st) != 0)
            return Fail(error, "Cannot read " + p.string());
        PakWriterEntry e;
        e.mName = name;
        e.mData = bytes.str();
        e.mFileTime = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(),
              [](const PakWriterEntry& a, const PakWriterEntry& b) { return a.mName < b.mName; });
    entries.insert(entries.end(), found.begin(), found.end());
    return true;
}

} // namespace Lumo
