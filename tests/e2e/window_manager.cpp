#include "window_manager.h"

#include "x_desktop.h"

#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The program's path on $PATH; empty when none is there.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

} // namespace

bool WindowManager::Start(XDesktop& desktop, int timeoutMs, std::string* why)
{
    std::string program = FindProgram("openbox");
    if (program.empty()) {
        *why = "openbox is not installed (scripts/deps installs it)";
        return false;
    }
    if (desktop.WindowManagerRunning()) {
        *why = "another window manager runs on this display";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {program, "--sm-disable"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int spawned = posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        mPid = -1;
        *why = "openbox could not be started";
        return false;
    }
    // It announces itself on the root window: each change there is looked at.
    // Then it has taken the screen once it has shown a window of ours: a
    // window asked for while it still starts may otherwise wait for the next
    // thing that happens on the display.
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (desktop.WindowManagerRunning() && desktop.ShowProbeWindow(timeoutMs - waited))
            return true;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            *why = "openbox ended at its start";
            return false;
        }
        desktop.AwaitRootChange(50);
    }
    Stop();
    *why = "openbox did not take the screen in time";
    return false;
}

void WindowManager::Stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
}
