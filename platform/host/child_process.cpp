// Child processes of the crash report (see child_process.h).
#include "platform/host/child_process.h"

#include "platform/host/file_descriptors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs two kinds of child: a program spawned with its input fed through a pipe, and a forked copy
// of this process that blocks on a pipe until released. For the forked one, StartHeldChild fills
// the HeldChild with the process id and the pipe's write end, ReleaseHeldChild uses up that end,
// and HeldChildEnded polls the id. EndHeldChildWithProcess copies the id to gChildGroup, where the
// signal handler finds it.
extern char** environ;

namespace Lumo {

namespace {

// The process group of the held child; 0 before it is made.
pid_t gChildGroup = 0;

void EndChildGroupAndExit(int signal)
{
    // A negative id addresses the whole group; with 0 the call would hit this process's own group.
    if (gChildGroup > 0)
        kill(-gChildGroup, SIGKILL);
    _exit(128 + signal);
}

} // namespace

int StartProgramWithInput(const char* program, const char* option, const std::string& input)
{
    int toChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask passes to the new program. A caller on the crash thread has all signals
    // blocked, and SIGTERM from WaitForChildEnd would then stay pending.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, &attributes, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Closed before the write: were this read end open, a child that ended early would leave a
    // large write blocked on a full pipe.
    close(toChild[0]);
    if (pid > 0)
        WriteWholeToDescriptor(toChild[1], input.data(), input.size());
    close(toChild[1]);
    return pid;
}

void WaitForChildEnd(int pid, bool (*terminationRequested)())
{
    bool closing = false;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (!closing && terminationRequested()) {
            kill(pid, SIGTERM);
            closing = true;
        }
        usleep(20000);
    }
}

void SleepRealMicroseconds(unsigned microseconds)
{
    usleep(microseconds);
}

bool ReadStandardInput(std::string* bytes, size_t maxBytes)
{
    char chunk[65536];
    for (;;) {
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n > 0) {
            bytes->append(chunk, (size_t)n);
            // Checked after the append: with maxBytes 100000, two full chunks leave 131072 bytes
            // in the string.
            if (bytes->size() > maxBytes)
                return false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return true;
    }
}

bool StartHeldChild(const std::function<void()>& body, HeldChild* child)
{
    int go[2];
    pid_t parent = getpid();
    if (pipe2(go, O_CLOEXEC) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        // Parent and child both set the group, so it exists whichever runs first.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that ended before the prctl call sends no death signal; the changed parent id
        // shows it.
        if (getppid() != parent)
            _exit(0);
        close(go[1]);
        char byte = 0;
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        body();
        _exit(0);
    }
    close(go[0]);
    if (pid < 0) {
        close(go[1]);
        return false;
    }
    setpgid(pid, pid);
    child->pid = pid;
    child->go = go[1];
    return true;
}

void ReleaseHeldChild(HeldChild* child)
{
    if (child->go < 0)
        return;
    char byte = 1;
    while (write(child->go, &byte, 1) < 0 && errno == EINTR) {
    }
    close(child->go);
    child->go = -1;
}

bool HeldChildEnded(const HeldChild& child)
{
    int status = 0;
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    return done == child.pid || (done < 0 && errno != EINTR);
}

void EndHeldChildWithProcess(const HeldChild& child)
{
    // Set before the handlers, which may run as soon as they are installed.
    gChildGroup = child.pid;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = EndChildGroupAndExit;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

} // namespace Lumo
