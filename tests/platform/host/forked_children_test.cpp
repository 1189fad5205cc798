// A process forked from the program without running another one (SDL's
// message box) keeps none of its locks: once the program lets go of them, or
// is gone, a later start takes them although the child still runs.
#include "platform/host/folder_lock.h"
#include "platform/system/win32.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Lumo;

TEST(ForkedChildren, AChildThatLivesOnKeepsNeitherTheFolderLockNorTheNamedLock)
{
    TempDir folder;
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
    const std::string name = "ForkedChildren" + std::to_string(getpid()) + "Mutex";
    HostFolderHold hold;
    int error = 0;
    std::string holder;
    ASSERT_EQ(LockHostFolder(folder.Path(), &hold, &error, &holder), HOST_FOLDER_LOCKED);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    // The child says it runs, then waits until the pipe closes.
    int wait[2], running[2];
    ASSERT_EQ(pipe(wait), 0);
    ASSERT_EQ(pipe(running), 0);
    pid_t child = fork();
    if (child == 0) {
        close(wait[1]);
        close(running[0]);
        char byte = 1;
        if (write(running[1], &byte, 1) != 1)
            _exit(2);
        while (read(wait[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    ASSERT_GT(child, 0);
    close(wait[0]);
    close(running[1]);
    char byte = 0;
    ASSERT_EQ(read(running[0], &byte, 1), 1);
    close(running[0]);

    UnlockHostFolder(&hold);
    EXPECT_TRUE(CloseHandle(mutex));
    HostFolderHold again;
    EXPECT_EQ(LockHostFolder(folder.Path(), &again, &error, &holder), HOST_FOLDER_LOCKED)
        << "the child still holds the folder's lock";
    HANDLE mutexAgain = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS)) << "the child still holds the named lock";

    close(wait[1]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    UnlockHostFolder(&again);
    if (mutexAgain)
        CloseHandle(mutexAgain);
}
