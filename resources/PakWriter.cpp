/*
 * Turns a folder tree into the bytes of one pack, all in memory. The folder walk reads each file
 * with its time into a list, which is sorted by name before the caller gets it. The builder checks
 * names and total size first, then writes a header, a directory of entries, an end flag and the
 * file data, and masks the whole at the end. Both halves report through the same optional error
 * string.
 */
#include "resources/PakWriter.h"

#include "base/PakInterface.h"
#include "platform/system/files.h"
#include "platform/host/file_status.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace Lumo {

namespace {

// Lowest byte first, whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutLong(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Gives false so that callers can return it directly; a null error drops the reason.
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
    // Magic and version take 4 bytes each, and the end flag one.
    uint64_t total = 8 + 1;
    for (const PakWriterEntry& e : entries) {
        if (e.mName.empty())
            return Fail(error, "A file without a name");
        if (e.mName.size() > 255)
            return Fail(error, "Name longer than 255 bytes: " + e.mName);
        // Only ASCII letters are folded, so "a.png" and "A.PNG" collide, as do two identical
        // names.
        std::string key = e.mName;
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (!keys.insert(key).second)
            return Fail(error, "Two files differ only in case: " + e.mName);
        // Must match what the directory loop below writes: a 5-byte name with 10 bytes of data
        // adds 1 + 1 + 5 + 4 + 8 + 10 = 29.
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
    // The directory stores sizes but no offsets, so the data has to follow in the same order as
    // the entries.
    for (const PakWriterEntry& e : entries)
        plain += e.mData;
    for (char& c : plain)
        c = char(uint8_t(c) ^ kPakMask);
    // The caller's string changes only here, after every check has passed.
    pak.swap(plain);
    return true;
}

namespace {

struct FolderWalk {
    std::set<std::filesystem::path> skipped;
    std::vector<PakWriterEntry> found;
    std::string* error;
};

bool ReadEntryFile(const std::filesystem::path& p, const std::string& name, FolderWalk& walk)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    HostFileStatus st;
    // An empty file sets the fail bit of the output stream, not of the input, so it still passes
    // this test and is packed with no data.
    if (!in || !GetHostFileStatus(p.string(), true, &st))
        return Fail(walk.error, "Cannot read " + p.string());
    PakWriterEntry e;
    e.mName = name;
    e.mData = bytes.str();
    e.mFileTime = UnixTimeToFileTime(st.modifiedSeconds, st.modifiedNanoseconds);
    walk.found.push_back(std::move(e));
    return true;
}

// Walks one folder. Entries are named by their path below the packed folder as
// it is written there (a linked folder keeps the name it has in the tree); the
// folders being walked, by device and inode, catch a link back into one of them.
bool WalkFolder(const std::filesystem::path& dir, const std::string& prefix,
                std::vector<std::pair<uint64_t, uint64_t>>& walking, FolderWalk& walk)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> children;
    // The names are gathered before any descent, so no folder stays open while its sub-folders are
    // walked.
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        children.push_back(it->path());
    if (ec)
        return Fail(walk.error, "Cannot list " + dir.string() + ": " + ec.message());
    for (const fs::path& p : children) {
        const std::string name = prefix + p.filename().string();
        HostFileStatus st;
        if (!GetHostFileStatus(p.string(), true, &st))
            continue; // a dangling link
        if (st.isFolder) {
            const std::pair<uint64_t, uint64_t> id(st.device, st.inode);
            if (std::find(walking.begin(), walking.end(), id) != walking.end())
                return Fail(walk.error, "Symbolic link loop: " + name + " leads back into a folder that holds it");
            // The id is held only while its folder is being walked. Two links to one folder side
            // by side are therefore both packed, each under its own name.
            walking.push_back(id);
            bool ok = WalkFolder(p, name + "\\", walking, walk);
            walking.pop_back();
            // Both sides are compared in canonical form, so a link to a skipped file is left out
            // too.
            if (!ok)
                return false;
        } else if (st.isFile && !walk.skipped.count(fs::weakly_canonical(p, ec))) {
            if (!ReadEntryFile(p, name, walk))
                return false;
        }
    }
    return true;
}

} // namespace

bool CollectPakFolder(const std::string& folder, const std::vector<std::string>& skip,
                      std::vector<PakWriterEntry>& entries, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root(folder);
    HostFileStatus st;
    if (!fs::is_directory(root, ec) || !GetHostFileStatus(root.string(), true, &st))
        return Fail(error, "Not a folder: " + folder);
    FolderWalk walk;
    walk.error = error;
    for (const std::string& s : skip)
        walk.skipped.insert(fs::weakly_canonical(s, ec));
    // The root's own id comes first, so a link back to the root is caught as well.
    std::vector<std::pair<uint64_t, uint64_t>> walking{{st.device, st.inode}};
    if (!WalkFolder(root, "", walking, walk))
        return false;
    std::sort(walk.found.begin(), walk.found.end(),
              [](const PakWriterEntry& a, const PakWriterEntry& b) { return a.mName < b.mName; });
    // Appended after whatever the caller already had; a failed walk returns earlier and leaves the
    // list untouched.
    entries.insert(entries.end(), walk.found.begin(), walk.found.end());
    return true;
}

} // namespace Lumo
