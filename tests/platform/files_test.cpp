/*
 * Checks that Windows-style file names and calls work on a host disk that tells upper from lower
 * case: backslashes, names in another case, CR LF pairs in text mode, Win32 error codes, links,
 * and files that cannot be read whole. Each test builds its own TempDir. Tests with relative names
 * also move the process there through a WorkingFolder, declared after the TempDir so that the
 * process has left the folder before the TempDir is destroyed. ReadAll reads opened files back
 * through small reads.
 */
#include "platform/system/files.h"
#include "platform/host/file_status.h"
#include "platform/sound/music_channel.h"
#include "platform/system/win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadAll(FILE* file)
{
    std::string text;
    char chunk[7]; // small, so CR LF pairs straddle reads
    size_t n;
    // A read error ends the loop just as the end of the file does, so it shows up as a text that
    // is too short. The caller still has to close the file.
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    return text;
}

// Runs the body with the working folder set to folder, then restores it.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder)
    {
        char here[4096];
        // The root is a fallback that can be entered, so the destructor has somewhere to go if
        // getcwd fails.
        mSaved = getcwd(here, sizeof here) ? here : "/";
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    // Being a destructor, this also runs when a fatal assertion leaves the test early; the working
    // folder belongs to the whole process and later tests would inherit it.
    ~WorkingFolder() { EXPECT_EQ(chdir(mSaved.c_str()), 0); }

private:
    std::string mSaved;
};

} // namespace

TEST(Files, BackslashesAndOtherCaseOpenTheFileOnDisk)
{
    TempDir dir;
    dir.WriteFile("Data/Images/Hall.PNG", "png");
    WorkingFolder here(dir.Path());
    struct Case {
        const char* path;
        const char* host;
    };
    // The last row shows that "." and ".." are kept and not folded away, and that the folder names
    // before and after ".." are each matched on their own.
    const Case cases[] = {
        {"Data/Images/Hall.PNG", "Data/Images/Hall.PNG"},
        {"data\\images\\hall.png", "Data/Images/Hall.PNG"},
        {"DATA\\Images/HALL.png", "Data/Images/Hall.PNG"},
        {".\\data\\..\\Data\\images\\hall.png", "./Data/../Data/Images/Hall.PNG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostPath(c.path), c.host) << c.path;
        FILE* file = crt_fopen(c.path, "rb");
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(ReadAll(file), "png");
        fclose(file);
        // Mode 4 asks for read permission; mode 0, used below, asks only whether the file exists.
        EXPECT_EQ(crt_access(c.path, 4), 0) << c.path;
    }
    // Absolute paths are used from the root.
    std::string absolute = dir.Path() + "\\DATA\\images\\hall.png";
    EXPECT_EQ(HostPath(absolute), dir.Path() + "/Data/Images/Hall.PNG");
    EXPECT_EQ(crt_access("data\\missing.png", 0), -1);
}

TEST(Files, NewNamesKeepTheirCaseInsideFoldersFoundWithoutCase)
{
    TempDir dir;
    dir.MakeDir("Saves");
    WorkingFolder here(dir.Path());
    // Only "saves" is on disk yet, so it takes the disk's spelling while "New" and "Player.dat"
    // keep the caller's. Once crt_mkdir has made "New", the same lookup finds it from "new".
    EXPECT_EQ(HostPath("saves\\New\\Player.dat"), "Saves/New/Player.dat");
    EXPECT_EQ(crt_mkdir("SAVES\\New"), 0);
    FILE* file = crt_fopen("saves\\new\\Player.dat", "wb");
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    fclose(file);
    EXPECT_EQ(TempDir::ReadFile(dir.Join("Saves/New/Player.dat")), "x");
    EXPECT_EQ(crt_unlink("SAVES\\NEW\\PLAYER.DAT"), 0);
    EXPECT_EQ(crt_rmdir("saves\\new"), 0);
    EXPECT_EQ(crt_access("Saves/New", 0), -1);
}

TEST(Files, TwoNamesDifferingOnlyInCaseResolveToTheExactOneOrTheFirst)
{
    TempDir dir;
    // Needs a disk that tells case apart; elsewhere the second write would replace the first file.
    dir.WriteFile("b.txt", "lower");
    dir.WriteFile("B.txt", "upper");
    EXPECT_EQ(HostPath(dir.Join("b.txt")), dir.Join("b.txt"));
    EXPECT_EQ(HostPath(dir.Join("B.txt")), dir.Join("B.txt"));
    // No exact match exists, so name order decides, not order of creation: b.txt was written first
    // and B.txt is still expected.
    EXPECT_EQ(HostPath(dir.Join("B.TXT")), dir.Join("B.txt")); // 'B' sorts before 'b'
}

TEST(Files, TextReadModeDropsTheCarriageReturnOfEachPair)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        std::string text;
    };
    // In the row "123456\r\n789" the CR is the seventh byte, the last one a 7-byte read would
    // take. Whether it is dropped depends on the byte after it.
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"one\rtwo", "one\rtwo"},           // a lone CR stays
        {"x\r\r\ny", "x\r\ny"},             // only the CR before LF goes
        {"end\r", "end\r"},                 // CR at the very end stays
        {"\r\n\r\n\r\n", "\n\n\n"},
        {"123456\r\n789", "123456\n789"},   // pair across the reader's 7-byte chunk
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string path = dir.WriteFile("t.txt", c.bytes);
        const char* modes[] = {"r", "rt"};
        for (const char* mode : modes) {
            FILE* file = crt_fopen(path.c_str(), mode);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(ReadAll(file), c.text) << mode;
            fclose(file);
        }
        // The same file again without translation, so a difference can only come from the mode.
        FILE* binary = crt_fopen(path.c_str(), "rb");
        ASSERT_NE(binary, nullptr);
        EXPECT_EQ(ReadAll(binary), c.bytes) << "binary mode keeps every byte";
        fclose(binary);
    }
}

TEST(Files, TextModeLinesAndSeekingWork)
{
    TempDir dir;
    std::string path = dir.WriteFile("lines.txt", "first\r\nsecond\r\n");
    FILE* file = crt_fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[64];
    ASSERT_NE(fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "first\n");
    // The size from the end is the file's own size, as with the real runtime.
    ASSERT_EQ(fseek(file, 0, SEEK_END), 0);
    // 7 + 8 bytes with both CRs counted. The text read below has 13, 6 for "first\n" and 7 for
    // "second\n", so a size found by seeking is an upper bound in text mode and not the number of
    // characters to expect.
    EXPECT_EQ(ftell(file), 15);
    ASSERT_EQ(fseek(file, 0, SEEK_SET), 0);
    char buffer[32];
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, file), 13u);
    EXPECT_TRUE(feof(file));
    fclose(file);
    EXPECT_EQ(crt_fopen(dir.Join("none.txt").c_str(), "r"), nullptr);
    EXPECT_EQ(crt_fopen(nullptr, "r"), nullptr);
}

TEST(Files, Win32FileCallsReportResultsAndErrors)
{
    TempDir dir;
    std::string folder = dir.Join("Sub");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // To the host disk SUB would be a new name; it is refused because it matches Sub once case is
    // ignored.
    EXPECT_FALSE(CreateDirectoryA((dir.Path() + "\\SUB").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "\\sub").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));

    std::string file = dir.WriteFile("Sub/File.txt", "x");
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileA(folder.c_str())) << "folders are not files";
    EXPECT_TRUE(DeleteFileA((dir.Path() + "\\sub\\file.TXT").c_str()));
    // The file was deleted through another spelling of its name, so its exact name must be gone
    // too.
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

TEST(Files, DeletingALinkLeavesItsTarget)
{
    TempDir dir;
    std::string target = dir.WriteFile("keep/precious.txt", "data");
    std::string link = dir.Join("link");
    ASSERT_EQ(symlink(dir.Join("keep").c_str(), link.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(link.c_str()), DWORD(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
    // The link's attributes include the directory bit, yet DeleteFileA takes it, unlike the real
    // folder refused in the test above. Only the link goes.
    EXPECT_TRUE(DeleteFileA(link.c_str()));
    EXPECT_EQ(TempDir::ReadFile(target), "data");
}

TEST(Files, WorkingFolderFollowsChdir)
{
    TempDir dir;
    dir.MakeDir("Game/Data");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    EXPECT_EQ(_chdir((dir.Path() + "\\game\\DATA").c_str()), 0);
    char buffer[4096];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    char real[4096];
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // before it is compared.
    ASSERT_NE(realpath(dir.Join("Game/Data").c_str(), real), nullptr);
    EXPECT_STREQ(buffer, real);
    EXPECT_EQ(length, DWORD(strlen(real)));
    char small[4];
    // With too small a buffer the result is the size needed, counting the closing zero; on success
    // that zero is not counted.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), length + 1);
    EXPECT_EQ(_chdir("no\\such\\folder"), -1);
    ASSERT_EQ(chdir(saved), 0);
}

// A folder is not a file: no mode opens it (the C library would read one),
// and the whole-file reader fails instead of sizing a read by its length.
TEST(Files, FoldersAndUnholdableSizesAreNotRead)
{
    TempDir dir;
    std::string folder = dir.MakeDir("Music");
    for (const char* mode : {"rb", "r", "rt", "wb", "a", "r+b"}) {
        // Cleared so that EACCES must come from this call and not from an earlier round.
        errno = 0;
        EXPECT_EQ(crt_fopen(folder.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, EACCES) << mode;
    }
    EXPECT_EQ(crt_fopen((dir.Path() + "\\MUSIC").c_str(), "rb"), nullptr);
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));

    // Starts with three bytes, so that an empty vector afterwards shows the failed read cleared
    // it.
    std::vector<uint8_t> bytes(3, 7);
    EXPECT_FALSE(MusicReadFile(folder.c_str(), bytes));
    EXPECT_TRUE(bytes.empty());
    // A (sparse) file larger than one read can take.
    std::string huge = dir.WriteFile("huge.ogg", "");
    // 3 GiB is 3221225472 bytes, more than a signed 32-bit count can hold. Growing the file by
    // truncate writes no data.
    ASSERT_EQ(truncate(huge.c_str(), 3LL << 30), 0);
    EXPECT_FALSE(MusicReadFile(huge.c_str(), bytes));
    std::string small = dir.WriteFile("small.ogg", "OggS");
    EXPECT_TRUE(MusicReadFile(small.c_str(), bytes));
    EXPECT_EQ(bytes.size(), 4u);
}

// A file of exactly the most bytes allowed is not refused as too large; one
// byte more is.
TEST(FileStatus, AFileOfExactlyTheLimitIsNotTooLarge)
{
    TempDir dir;
    const std::string path = dir.Join("save.dat");
    for (int64_t size : {1000, 1001}) {
        dir.WriteFile("save.dat", std::string((size_t)size, 's'));
        std::string reason;
        // The result is true for both sizes, so only the reason tells them apart: at 1001 bytes it
        // names the size, at 1000 it must not.
        EXPECT_TRUE(Lumo::PresentButUnreadable(path, 1000, &reason));
        if (size == 1001)
            EXPECT_EQ(reason, "File too large (1001 bytes)");
        else
            EXPECT_EQ(reason.find("File too large"), std::string::npos) << reason;
    }
}
