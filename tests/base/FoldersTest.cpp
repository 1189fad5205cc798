#include "base/Common.h"
#include "base/DataFolderLock.h"
#include "base/Paths.h"
#include "platform/host/atomic_file.h"
#include "platform/host/folder_lock.h"
#include "platform/system/files.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <sys/wait.h>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Lumo;

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void WriteFile(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fputs("data", f);
    fclose(f);
}

// The entries of a folder, "." and ".." and hidden names left out.
int CountEntries(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int entries = 0;
    do {
        entries += found.cFileName[0] != '.';
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return entries;
}

class Folders : public testing::Test {
protected:
    TempDir mTemp;
    const std::string mRoot = mTemp.Path();
};

} // namespace

TEST_F(Folders, MkDirCreatesEveryFolderAlongThePath)
{
    MkDir(mRoot + "\\a/b\\c");
    EXPECT_TRUE(IsFolder(mRoot + "/a/b/c"));
    // Folders that exist are fine; a trailing separator too.
    MkDir(mRoot + "/a/b/d/");
    EXPECT_TRUE(IsFolder(mRoot + "/a/b/d"));
}

TEST_F(Folders, DeleteFolderTreeRemovesEverything)
{
    std::string tree = mRoot + "/tree";
    MkDir(tree + "/sub/deeper");
    MkDir(tree + "/empty");
    WriteFile(tree + "/a.txt");
    WriteFile(tree + "/sub/b.txt");
    WriteFile(tree + "/sub/deeper/.hidden");

    EXPECT_TRUE(DeleteFolderTree(mRoot + "\\tree\\"));
    EXPECT_FALSE(Exists(tree));
    EXPECT_TRUE(IsFolder(mRoot));

    // A folder that is not there cannot be deleted.
    EXPECT_FALSE(DeleteFolderTree(tree));
}

TEST_F(Folders, DeleteFolderTreeNeverFollowsLinks)
{
    std::string outside = mRoot + "/outside";
    MkDir(outside);
    WriteFile(outside + "/keep.txt");
    std::string tree = mRoot + "/dump";
    MkDir(tree);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/folder_link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/file_link").c_str()), 0);

    EXPECT_TRUE(DeleteFolderTree(tree));
    EXPECT_FALSE(Exists(tree));
    EXPECT_TRUE(Exists(outside + "/keep.txt"));
}

// The folder itself a link (a player's folder moved to another disk): the
// link goes, whatever way the path is written, and what it leads to stays whole.
TEST_F(Folders, DeleteFolderTreeOfALinkRemovesOnlyTheLink)
{
    std::string elsewhere = mRoot + "/elsewhere";
    MkDir(elsewhere + "/sub");
    WriteFile(elsewhere + "/doc.txt");
    WriteFile(elsewhere + "/sub/note.txt");
    MkDir(mRoot + "/players");
    for (const char* written : {"/players/ANN", "/players/ANN/", "\\players\\ann\\"}) {
        SCOPED_TRACE(written);
        ASSERT_EQ(symlink("../elsewhere", (mRoot + "/players/ANN").c_str()), 0);
        EXPECT_TRUE(DeleteFolderTree(mRoot + written));
        EXPECT_FALSE(Exists(mRoot + "/players/ANN"));
        EXPECT_TRUE(Exists(elsewhere + "/doc.txt"));
        EXPECT_TRUE(Exists(elsewhere + "/sub/note.txt"));
    }
}

TEST_F(Folders, DeleteFolderTreeRefusesPathsThatLeadElsewhere)
{
    std::string players = mRoot + "/players";
    MkDir(players + "/anna");
    WriteFile(players + "/anna/save.dat");

    const std::string refused[] = {
        players + "/anna/..",        // a player named ".." would take every player
        players + "/anna/../",
        players + "\\..\\players",
        players + "/./anna",
        players + "/.",
        "/", "//", "\\", "", "a",
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(DeleteFolderTree(path)) << path;
    EXPECT_TRUE(Exists(players + "/anna/save.dat"));

    // Names that only contain dots are ordinary names.
    MkDir(players + "/...");
    MkDir(players + "/.x");
    EXPECT_TRUE(DeleteFolderTree(players + "/..."));
    EXPECT_TRUE(DeleteFolderTree(players + "/.x"));
    EXPECT_TRUE(DeleteFolderTree(players + "/anna"));
    EXPECT_FALSE(Exists(players + "/anna"));
}

TEST_F(Folders, AtomicWriteTakesTheUmaskAndLeavesIt)
{
    std::string path = mTemp.Join("save.dat");
    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        mode_t old = umask(mask);
        bool written = WriteFileAtomically(path, std::vector<uint8_t>{1, 2, 3});
        mode_t during = umask(old);
        ASSERT_TRUE(written);
        EXPECT_EQ(during, mask) << "the process umask stays as it was";
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
    EXPECT_EQ(TempDir::ReadFile(path), std::string("\x01\x02\x03"));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(CountEntries(mTemp.Path()), 1);
}

namespace {

std::vector<std::string>* gFlushes = nullptr;

// Notes what each flush is given (the file or a folder, by its inode).
int NoteFlush(int fd)
{
    struct stat info;
    if (fstat(fd, &info) == 0)
        gFlushes->push_back((S_ISDIR(info.st_mode) ? "folder " : "file ") + std::to_string(info.st_ino));
    return fsync(fd);
}

void NoteRename(AtomicWriteStep step, const std::string&, const std::string&)
{
    if (step == ATOMIC_WRITE_RENAMED)
        gFlushes->push_back("renamed");
}

std::string Inode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? std::to_string(info.st_ino) : "(none)";
}

} // namespace

// The file is flushed before it is renamed over the old one, and the folder
// holding it after, so that a power cut leaves the old file or the new one.
TEST_F(Folders, AnAtomicWriteFlushesTheFileThenItsFolderAfterTheRename)
{
    MkDir(mRoot + "/players");
    for (const std::string& path : {mRoot + "/players/save.dat", mRoot + "\\players\\save.dat"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> flushes;
        gFlushes = &flushes;
        SetAtomicWriteSync(NoteFlush);
        SetAtomicWriteObserver(NoteRename);
        const bool written = WriteFileAtomically(path, std::vector<uint8_t>{1, 2, 3});
        SetAtomicWriteObserver(nullptr);
        SetAtomicWriteSync(nullptr);
        gFlushes = nullptr;
        ASSERT_TRUE(written);
        EXPECT_EQ(flushes, (std::vector<std::string>{"file " + Inode(mRoot + "/players/save.dat"), "renamed",
                                                     "folder " + Inode(mRoot + "/players")}));
    }
}

// A write that fails says why through errno, and leaves the old file and no
// temporary one.
TEST_F(Folders, AFailedAtomicWriteSaysWhyAndLeavesNothingBehind)
{
    MkDir(mRoot + "/in/place.dat");
    WriteFile(mRoot + "/file");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {mRoot + "/in/place.dat", EISDIR},
        {mRoot + "/missing/x.dat", ENOENT},
        {mRoot + "/file/x.dat", ENOTDIR},
        {mRoot + "/" + std::string(300, 'n'), ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(WriteFileAtomically(c.path, std::vector<uint8_t>{1, 2}));
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_TRUE(IsFolder(mRoot + "/in/place.dat"));
    EXPECT_EQ(TempDir::ReadFile(mRoot + "/file"), "data");
    EXPECT_EQ(CountEntries(mRoot + "/in"), 1);
    EXPECT_EQ(CountEntries(mRoot), 2);
}

// Only "<name>.<16 lower-case hex digits>" beside the file, and only files.
TEST_F(Folders, RemoveLeftoverTemporariesTakesOnlyTheWritersOwnNames)
{
    const char* leftovers[] = {"save.dat.0123456789abcdef", "save.dat.ffffffffffffffff"};
    const char* kept[] = {"save.dat",          "save.dat.0123456789ABCDEF", "save.dat.0123456789abcde",
                          "save.dat.0123456789abcdef0", "save.dat.bad.0123456789abcdef", "save.dat0123456789abcdefg",
                          "SAVE.DAT.0123456789abcdef", "xsave.dat.0123456789abcdef"};
    for (const char* name : leftovers)
        WriteFile(mRoot + "/" + name);
    for (const char* name : kept)
        WriteFile(mRoot + "/" + name);
    MkDir(mRoot + "/save.dat.1111111111111111");
    EXPECT_EQ(RemoveLeftoverTemporaries(mRoot + "\\save.dat"), 2);
    for (const char* name : leftovers)
        EXPECT_FALSE(Exists(mRoot + "/" + name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(Exists(mRoot + "/" + name)) << name;
    EXPECT_TRUE(IsFolder(mRoot + "/save.dat.1111111111111111"));
    EXPECT_EQ(RemoveLeftoverTemporaries(mRoot + "/missing/save.dat"), 0);
}

TEST_F(Folders, GetFileDate)
{
    std::string file = mRoot + "/dated.bin";
    WriteFile(file);
    struct timeval times[2] = {{1000000000, 0}, {1234567890, 500000}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
    EXPECT_EQ(GetFileDate(file), 1234567890);
    EXPECT_EQ(GetFileDate(mRoot + "\\DATED.BIN"), 1234567890); // the platform's name rules
    EXPECT_EQ(GetFileDate(mRoot + "/missing.bin"), 0);
}

TEST(OsVersion, ReportsAnNtSystem)
{
    EXPECT_FALSE(IsWin9x());
    EXPECT_TRUE(IsVistaOrLater());
}

// The lock on the data folder: one holder at a time, whatever path leads to
// the folder; a folder that cannot be made is named with its reason.
TEST(DataFolderLockTest, OneHolderAtATimeByAnyPathToTheFolder)
{
    TempDir root;
    const std::string folder = root.Join("data/Company/Product/");
    ASSERT_EQ(symlink("data/Company/Product", root.Join("moved").c_str()), 0);
    DataFolderHold first;
    DataFolderHold second;
    std::string reason;
    std::string holder;
    ASSERT_EQ(LockDataFolder(folder, &first, &reason, &holder), DATA_FOLDER_LOCKED) << reason;
    EXPECT_GE(first.fd, 0);
    struct stat info;
    EXPECT_TRUE(stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << "the missing folder is made";

    for (const std::string& path : {folder, root.Join("data\\company\\PRODUCT"), root.Join("moved/")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LockDataFolder(path, &second, &reason, &holder), DATA_FOLDER_IN_USE);
        EXPECT_EQ(second.fd, -1);
    }
    UnlockDataFolder(&first);
    EXPECT_EQ(first.fd, -1);
    EXPECT_EQ(LockDataFolder(root.Join("moved"), &second, &reason, &holder), DATA_FOLDER_LOCKED);
    UnlockDataFolder(&second);
    EXPECT_FALSE(Exists(DataFolderLockFile(folder))) << "a file system with locks needs no lock file";
}

TEST(DataFolderLockTest, AFolderThatCannotBeMadeIsUnlockableWithItsReason)
{
    TempDir root;
    root.WriteFile("data", "a file where the folder goes");
    DataFolderHold hold;
    std::string reason;
    std::string holder;
    EXPECT_EQ(LockDataFolder(root.Join("data/Product"), &hold, &reason, &holder), DATA_FOLDER_UNLOCKABLE);
    EXPECT_EQ(hold.fd, -1);
    EXPECT_EQ(reason, "Not a directory");
    EXPECT_FALSE(FolderWritable(root.Join("data/Product")));
    EXPECT_TRUE(FolderWritable(root.Path()));
}

namespace {

// Every folder lock fails with the error for the test's time, as on a network
// drive without a lock service.
class NoFileLocks {
public:
    explicit NoFileLocks(int error) { SetFolderLockFailure(error); }
    ~NoFileLocks() { SetFolderLockFailure(0); }
};

// The id of a process that has ended.
pid_t EndedProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string ThisHost()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// When this process started, as the lock file gives it.
std::string OwnStart()
{
    std::string text = TempDir::ReadFile("/proc/self/stat");
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 20; i++)
        fields >> field;
    return field;
}

} // namespace

// Where the file system takes no locks (each error it gives for that), a lock
// file holding the process, its start and the computer keeps the folder: one
// holder at a time, and the file goes when the lock is given up.
TEST(DataFolderLockTest, WithoutFileLocksALockFileHoldsTheFolder)
{
    for (int error : {ENOLCK, EOPNOTSUPP, EINVAL, EBADF}) {
        SCOPED_TRACE(std::strerror(error));
        NoFileLocks noLocks(error);
        TempDir root;
        const std::string folder = root.Join("Product/");
        DataFolderHold first;
        DataFolderHold second;
        std::string reason;
        std::string holder;
        ASSERT_EQ(LockDataFolder(folder, &first, &reason, &holder), DATA_FOLDER_LOCKED_BY_FILE);
        EXPECT_EQ(reason, std::strerror(error));
        EXPECT_EQ(DataFolderLockFile(folder), root.Join("Product/instance.lock"));
        EXPECT_EQ(TempDir::ReadFile(DataFolderLockFile(folder)),
                  std::to_string(getpid()) + " " + OwnStart() + " " + ThisHost() + "\n");

        EXPECT_EQ(LockDataFolder(root.Join("Product"), &second, &reason, &holder), DATA_FOLDER_IN_USE);
        EXPECT_EQ(second.fd, -1);
        EXPECT_EQ(holder, "");
        UnlockDataFolder(&first);
        EXPECT_FALSE(Exists(DataFolderLockFile(folder)));
        EXPECT_EQ(LockDataFolder(folder, &second, &reason, &holder), DATA_FOLDER_LOCKED_BY_FILE);
        UnlockDataFolder(&second);
    }
    // Another failure is no missing lock: the folder is unlockable.
    NoFileLocks noLocks(EIO);
    TempDir root;
    DataFolderHold hold;
    std::string reason;
    std::string holder;
    EXPECT_EQ(LockDataFolder(root.Path(), &hold, &reason, &holder), DATA_FOLDER_UNLOCKABLE);
    EXPECT_EQ(reason, std::strerror(EIO));
    EXPECT_FALSE(Exists(DataFolderLockFile(root.Path())));
}

// A lock file left by a copy that ended on this computer (its process gone,
// or its id now another process's) is taken over; a live one, or one from
// another computer, keeps the folder, and the other computer is named.
TEST(DataFolderLockTest, AStaleLockFileIsTakenOverAndALiveOneKeepsTheFolder)
{
    NoFileLocks noLocks(ENOLCK);
    const std::string host = ThisHost();
    const std::string self = std::to_string(getpid());
    const struct {
        const char* name;
        std::string text;
        DataFolderLock result;
        const char* holder;
    } cases[] = {
        {"its process ended", std::to_string(EndedProcess()) + " 12345 " + host + "\n", DATA_FOLDER_LOCKED_BY_FILE, ""},
        {"its id is another process's now", self + " 1 " + host + "\n", DATA_FOLDER_LOCKED_BY_FILE, ""},
        {"nothing readable in it", "", DATA_FOLDER_LOCKED_BY_FILE, ""},
        {"words in it", "held by me", DATA_FOLDER_LOCKED_BY_FILE, ""},
        {"a live copy", self + " " + OwnStart() + " " + host + "\n", DATA_FOLDER_IN_USE, ""},
        {"a copy of the host that gives no start", self + " 0 " + host + "\n", DATA_FOLDER_IN_USE, ""},
        {"another computer", "1 1 far-away-host\n", DATA_FOLDER_IN_USE, "far-away-host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        root.WriteFile("instance.lock", c.text);
        DataFolderHold hold;
        std::string reason;
        std::string holder;
        EXPECT_EQ(LockDataFolder(root.Path(), &hold, &reason, &holder), c.result);
        EXPECT_EQ(holder, c.holder);
        if (c.result == DATA_FOLDER_IN_USE) {
            EXPECT_EQ(TempDir::ReadFile(root.Join("instance.lock")), c.text) << "a live lock stays as it is";
        } else {
            EXPECT_EQ(TempDir::ReadFile(root.Join("instance.lock")).rfind(self + " " + OwnStart() + " ", 0), 0u);
        }
        UnlockDataFolder(&hold);
        EXPECT_EQ(CountEntries(root.Path()), c.result == DATA_FOLDER_IN_USE ? 1 : 0) << "nothing left aside";
    }
}

// Something else where the lock file goes (left by hand): told as such, and
// left as it is.
TEST(DataFolderLockTest, NoRegularFileWhereTheLockFileGoesIsToldAsSuch)
{
    NoFileLocks noLocks(ENOLCK);
    const char* kinds[] = {"a folder", "a FIFO", "a link to a file", "a link to nothing"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        TempDir root;
        const std::string lock = root.Join("instance.lock");
        if (kind == kinds[0]) {
            ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
        } else if (kind == kinds[1]) {
            ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0);
        } else {
            root.WriteFile("other", "1 1 far-away-host\n");
            ASSERT_EQ(symlink(kind == kinds[2] ? "other" : "missing", lock.c_str()), 0);
        }
        DataFolderHold hold;
        std::string reason;
        std::string holder;
        EXPECT_EQ(LockDataFolder(root.Path(), &hold, &reason, &holder), DATA_FOLDER_LOCK_FILE_ODD);
        EXPECT_EQ(hold.fd, -1);
        struct stat info;
        EXPECT_EQ(lstat(lock.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        EXPECT_EQ(CountEntries(root.Path()), kind == kinds[0] || kind == kinds[1] ? 1 : 2) << "nothing made";
    }
}

// A lock file taken over by another copy after this one's was judged stale
// is not removed when this copy gives its lock up.
TEST(DataFolderLockTest, GivingUpRemovesOnlyTheLockFileThisCopyMade)
{
    NoFileLocks noLocks(ENOLCK);
    TempDir root;
    DataFolderHold hold;
    std::string reason;
    std::string holder;
    ASSERT_EQ(LockDataFolder(root.Path(), &hold, &reason, &holder), DATA_FOLDER_LOCKED_BY_FILE);
    ASSERT_EQ(unlink(root.Join("instance.lock").c_str()), 0);
    root.WriteFile("instance.lock", "another copy's");
    UnlockDataFolder(&hold);
    EXPECT_EQ(TempDir::ReadFile(root.Join("instance.lock")), "another copy's");
    EXPECT_EQ(hold.fd, -1);
}
