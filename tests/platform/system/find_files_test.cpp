/*
 * Checks the Win32-style file search against real files in a temporary folder. A search opens with
 * the first match already in the data, is stepped until no more files are left, and is then
 * closed. The tests cover pattern matching and order, the attributes, size and time of an entry,
 * the error codes of failed searches, and patterns relative to the working folder.
 */
#include "platform/system/files.h"
#include "platform/system/win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// Returns the names in the order the search gives them; no match gives an empty list. The loop
// tests at its end because FindFirstFileA has already filled in the first entry.
std::vector<std::string> FindAll(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    // Read before FindClose, which could replace the error left by the last step.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
}

} // namespace

TEST(FindFiles, WildcardsMatchNamesWithoutRegardToCase)
{
    TempDir dir;
    for (const char* name : {"game1.dmo", "Game12.DMO", "game.dmo.bak", "other.dmo", "readme", "a.png"})
        dir.WriteFile(name, "x");
    dir.MakeDir("Sub");
    typedef std::vector<std::string> Names;
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Results come in byte order, capitals before small letters. A pattern must cover the whole
    // name, so game*.dmo leaves out game.dmo.bak, and ? stands for one character, so GAME?.DMO
    // leaves out Game12.DMO. As on Windows, *.* also matches names without a dot.
    const Case cases[] = {
        {"game*.dmo", {"Game12.DMO", "game1.dmo"}},
        {"GAME?.DMO", {"game1.dmo"}},
        {"*.dmo", {"Game12.DMO", "game1.dmo", "other.dmo"}},
        {"*.*", {".", "..", "Game12.DMO", "Sub", "a.png", "game.dmo.bak", "game1.dmo", "other.dmo", "readme"}},
        {"*", {".", "..", "Game12.DMO", "Sub", "a.png", "game.dmo.bak", "game1.dmo", "other.dmo", "readme"}},
        {"README", {"readme"}},
        {"*.jpg", {}},
        {"sub", {"Sub"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(dir.Path() + "\\" + c.pattern), c.expected) << c.pattern;
        EXPECT_EQ(FindAll(dir.Path() + "/" + c.pattern), c.expected) << c.pattern;
    }
}

TEST(FindFiles, EntriesCarryAttributesSizeAndWriteTime)
{
    TempDir dir;
    std::string file = dir.WriteFile("f.bin", std::string(1234, 'z'));
    dir.MakeDir("folder");
    ASSERT_EQ(symlink(dir.Join("folder").c_str(), dir.Join("zlink").c_str()), 0);
    struct utimbuf times = {1000000000, 1000000000}; // 2001-09-09 01:46:40 UTC
    ASSERT_EQ(utime(file.c_str(), &times), 0);

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir.Path() + "\\F.BIN").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "f.bin");
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // A FILETIME counts 100 ns steps from 1601, which is 11644473600 seconds before the Unix
    // epoch; each second is 10000000 steps.
    EXPECT_EQ(ticks, (1000000000ull + 11644473600ull) * 10000000ull);
    EXPECT_FALSE(FindNextFileA(find, &data));
    EXPECT_TRUE(FindClose(find));

    find = FindFirstFileA(dir.Join("folder").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(find);

    // A link to a folder is reported as a link, never as a folder to walk into.
    find = FindFirstFileA(dir.Join("zlink").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_REPARSE_POINT));
    FindClose(find);
}

TEST(FindFiles, NoMatchMissingFolderAndBadHandlesFail)
{
    TempDir dir;
    WIN32_FIND_DATAA data;
    // The error tells the two failures apart: here the folder exists but no name matches, while
    // below the folder itself is missing.
    EXPECT_EQ(FindFirstFileA(dir.Join("*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA(dir.Join("missing\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((dir.Path() + "\\").c_str(), &data), INVALID_HANDLE_VALUE);
    // A valid address that no search returned: it has to be refused as a handle.
    int notAFind = 0;
    EXPECT_FALSE(FindNextFileA(&notAFind, &data));
    EXPECT_FALSE(FindClose(&notAFind));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(FindFiles, RelativePatternsSearchTheWorkingFolder)
{
    TempDir dir;
    dir.WriteFile("crash.map", "m");
    char saved[4096];
    // The working folder belongs to the whole process, so it is saved here and restored at the end
    // for later tests.
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(FindAll("*.map"), std::vector<std::string>{"crash.map"});
    EXPECT_EQ(FindAll(".\\*.MAP"), std::vector<std::string>{"crash.map"});
    ASSERT_EQ(chdir(saved), 0);
}
