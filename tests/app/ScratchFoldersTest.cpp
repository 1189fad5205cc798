// The tests' own folders: each test's application-data folder lies in its
// home, and the folders of test programs that ended without removing theirs
// are removed by the next one.
#include "base/Paths.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool IsFolderNotLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A process id that no process has: a child that has ended and been waited for.
pid_t EndedProcess()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

} // namespace

// A test before this one may have pointed the application-data folder at a
// folder of its own that is gone now: what this test writes there would make
// it again, outside every test's home.
TEST(ScratchFolders, EachTestStartsWithTheApplicationDataFolderInItsHome)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Lumo::GetAppDataFolder(), std::string(home) + "/.local/share/");
    // The next test starts from its own again.
    Lumo::SetAppDataFolder(std::string(home) + "/elsewhere/");
}

TEST(ScratchFolders, OrphansOfEndedProcessesAreRemovedOthersKept)
{
    TempDir base;
    TempDir outside;
    outside.WriteFile("keep.txt", "kept");
    ScopedEnv tmp("TMPDIR", base.Path());
    const std::string ended = std::to_string(EndedProcess());
    const std::string alive = std::to_string(getpid());

    const std::string orphan = base.MakeDir("orphan-" + ended + "-aB3xYz");
    base.WriteFile("orphan-" + ended + "-aB3xYz/sub/file.txt", "x");
    const std::string living = base.MakeDir("orphan-" + alive + "-Qw12er");
    const std::string noDash = base.MakeDir("orphan-" + ended);
    const std::string otherName = base.MakeDir("other-" + ended + "-aB3xYz");
    const std::string plainFile = base.WriteFile("orphan-" + ended + "-file00", "a file");
    const std::string link = base.Join("orphan-" + ended + "-link00");
    ASSERT_EQ(symlink(outside.Path().c_str(), link.c_str()), 0);

    TempDir::RemoveOrphans("orphan-");

    EXPECT_FALSE(std::filesystem::exists(orphan)) << "the folder of an ended process";
    EXPECT_TRUE(IsFolderNotLink(living)) << "this process is running";
    EXPECT_TRUE(IsFolderNotLink(noDash));
    EXPECT_TRUE(IsFolderNotLink(otherName));
    EXPECT_EQ(TempDir::ReadFile(plainFile), "a file");
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "a link is never taken for a folder";
    EXPECT_EQ(TempDir::ReadFile(outside.Join("keep.txt")), "kept");
}

TEST(ScratchFolders, ATempDirIsNamedForItsProcessAndGoesWithIt)
{
    TempDir base;
    ScopedEnv tmp("TMPDIR", base.Path());
    std::string path;
    {
        TempDir dir;
        path = dir.Path();
        dir.WriteFile("a/b/c.txt", "deep");
        EXPECT_EQ(path.rfind(base.Path() + "/lumo-test-" + std::to_string(getpid()) + "-", 0), 0u) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
