/*
 * Gives a test its own scratch folder and helpers to fill and read it. The constructor makes the
 * folder, the helpers build paths below it, and the destructor deletes the tree. Errors in making
 * or writing are reported as failures of the running test, while an unreadable file just reads as
 * empty.
 */
#include "support/TempDir.h"
#include "support/OrphanFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // The result is ignored and 0 returned because any other value would stop the walk and leave
    // the remaining entries behind.
    remove(path);
    return 0;
}

void MakeParents(const std::string& path)
{
    // Starts at 1 to skip the leading slash: "/a/b/c" makes "/a", then "/a/b". Failures, such as a
    // folder that exists already, are ignored here; the callers notice when the path can't be
    // used.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
}

std::string TempBase()
{
    const char* base = getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

} // namespace

std::string TempDir::MakeUnique(const std::string& prefix)
{
    std::string pattern = TempBase() + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp replaces the X's in pattern itself, so pattern then holds the real name.
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void TempDir::RemoveOrphans(const std::string& prefix)
{
    LumoTest::RemoveOrphanFolders(TempBase(), prefix, '-');
}

TempDir::TempDir()
{
    mPath = MakeUnique("lumo-test-");
    if (mPath.empty())
        ADD_FAILURE() << "cannot make a folder in " << TempBase() << ": " << strerror(errno);
}

TempDir::~TempDir()
{
    // FTW_DEPTH visits contents before their folder, as remove only deletes empty folders.
    if (!mPath.empty())
        nftw(mPath.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::Join(const std::string& relative) const
{
    return mPath + "/" + relative;
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& bytes) const
{
    std::string path = Join(relative);
    MakeParents(path);
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot create " << path << ": " << strerror(errno);
        return path;
    }
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ADD_FAILURE() << "cannot write " << path;
    fclose(file);
    return path;
}

std::string TempDir::MakeDir(const std::string& relative) const
{
    std::string path = Join(relative);
    // The added slash makes the last component count as a parent too.
    MakeParents(path + "/");
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        ADD_FAILURE() << "cannot create folder " << path;
    return path;
}

std::string TempDir::ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    fclose(file);
    return bytes;
}
