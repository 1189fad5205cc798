// Single instance across processes: the second start is detected by the named
// mutex and its broadcast of the registered notify message reaches the first.
#include "user_fixture.h"

#include "platform/user/handover.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points the lock folders at temporary ones for one test.
class LockFolders {
public:
    LockFolders()
    {
        Save("XDG_RUNTIME_DIR", runtime_);
        Save("XDG_DATA_HOME", data_);
        runtimeDir = tmp.MakeDir("runtime");
        dataDir = tmp.MakeDir("data");
        chmod(runtimeDir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    }
    ~LockFolders()
    {
        Restore("XDG_RUNTIME_DIR", runtime_);
        Restore("XDG_DATA_HOME", data_);
    }

    TempDir tmp;
    std::string runtimeDir;
    std::string dataDir;

private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void Save(const char* name, Saved& saved)
    {
        const char* v = std::getenv(name);
        saved.set = v != nullptr;
        saved.value = v != nullptr ? v : "";
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved runtime_;
    Saved data_;
};

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string InboxName()
{
    return "/lumo-inbox-" + std::to_string(getpid()) + ".sock";
}

// Runs body in a child process (another program of the same user) and returns
// its exit status.
int InChild(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

class SingleInstance : public UserTest {};

TEST_F(SingleInstance, SecondStartIsDetectedAndItsNotifyReachesTheFirst)
{
    LockFolders folders;
    RegisterTestClass();
    HWND main = MakeWindow();
    HWND hidden = CreateWindowExA(0, "TestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Exists(folders.runtimeDir + InboxName()));
    HANDLE mine = CreateMutexA(nullptr, TRUE, "GameMutex");
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    UINT notify = RegisterWindowMessageA("GameNotify");

    int status = InChild([] {
        // The second instance, as the start-up sequence runs it.
        HANDLE h = CreateMutexA(nullptr, TRUE, "GameMutex");
        if (h == nullptr || GetLastError() != ERROR_ALREADY_EXISTS)
            return 1;
        PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("gamenotify"), 0, 0);
        return 0;
    });
    EXPECT_EQ(status, 0) << "the second process did not see the first";

    Log().clear();
    Drain();
    std::vector<Received> got = ReceivedExcept();
    ASSERT_EQ(got.size(), 2u);  // every top-level window, as a broadcast does
    EXPECT_EQ(got[0].hwnd, main);
    EXPECT_EQ(got[0].message, notify);
    EXPECT_EQ(got[1].hwnd, hidden);
    CloseHandle(mine);
}

// A second start learns whether the running copy took its hand-over: a copy
// takes it as its loop reads it; one whose loop does not run (hung, or a box
// of its own up) gives no answer.
TEST_F(SingleInstance, AHandOverIsAnsweredByACopyWhoseLoopReadsIt)
{
    LockFolders folders;
    RegisterTestClass();
    MakeWindow();
    UINT notify = RegisterWindowMessageA("GameNotify");
    int status = InChild([] {
        PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("GameNotify"), 0, 0);
        return BroadcastAnswered(300) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "answered by a copy whose loop did not run";
    Log().clear();
    Drain();
    ASSERT_EQ(ReceivedExcept().size(), 1u);
    EXPECT_EQ(ReceivedExcept()[0].message, notify) << "the late hand-over still shows the window";

    pid_t child = fork();
    if (child == 0) {
        PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("GameNotify"), 0, 0);
        _exit(BroadcastAnswered(60000) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int answered = -1;
    for (int i = 0; i < 60000 && answered < 0; i++) {
        Drain();
        int childStatus = 0;
        if (waitpid(child, &childStatus, WNOHANG) == child)
            answered = WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 2;
        else
            usleep(1000);
    }
    EXPECT_EQ(answered, 0) << "no answer from a copy whose loop reads its inbox";
}

TEST_F(SingleInstance, UnknownNamesAndMalformedPacketsAreDropped)
{
    LockFolders folders;
    RegisterTestClass();
    MakeWindow();
    std::string inbox = folders.runtimeDir + InboxName();
    int status = InChild([inbox] {
        PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("SomebodyElsesNotify"), 0, 0);
        // Hand-made packets: wrong magic, bad number, missing field.
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", inbox.c_str());
        const char* packets[] = {"HELLO\nGameNotify\n0\n0", "LUMO-BROADCAST\nGameNotify\n1x\n0",
                                 "LUMO-BROADCAST\nGameNotify\n0", "LUMO-BROADCAST\n\n0\n0"};
        for (const char* p : packets)
            sendto(fd, p, std::strlen(p), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        close(fd);
        return 0;
    });
    ASSERT_EQ(status, 0);
    RegisterWindowMessageA("GameNotify");
    Log().clear();
    Drain();
    EXPECT_TRUE(ReceivedExcept().empty());
}

TEST_F(SingleInstance, InboxIsNeverInAFolderOthersCanWrite)
{
    LockFolders folders;
    chmod(folders.runtimeDir.c_str(), 0777);
    RegisterTestClass();
    MakeWindow();
    EXPECT_FALSE(Exists(folders.runtimeDir + InboxName()));
    std::string fallback = folders.dataDir + "/lumo-inboxes";
    EXPECT_TRUE(Exists(fallback + InboxName()));
    struct stat st;
    ASSERT_EQ(stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}
