/*
 * Forks children that drop root before running a test's code, and brings their result back through
 * the exit status or a pipe. The parent always reaps a child it has forked, and failures come back
 * as -1 or a bracketed text.
 */
#include "support/Unprivileged.h"

#include <cerrno>
#include <csignal>
#include <ftw.h>
#include <poll.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

const uid_t kNobody = 65534;

int GiveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // Only root can give files away; lchown changes a symbolic link itself, not its target.
    if (geteuid() == 0)
        lchown(path, kNobody, kNobody);
    return 0;
}

} // namespace

void HandTreeToUnprivileged(const std::string& path)
{
    nftw(path.c_str(), GiveEntry, 16, FTW_PHYS);
}

int RunUnprivileged(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // The user must change last: once root is gone, the groups can no longer be changed.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(255);
        // The mask keeps results to 0-127, so 255 can only mean failed setup; a body returning 130
        // reports 2. _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(body() & 0x7F);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

std::string ReportFromChild(const std::function<std::string()>& body, bool unprivileged, int limitMs)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "[no pipe]";
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return "[no fork]";
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(255);
        std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                _exit(254);
            done += (size_t)n;
        }
        _exit(0);
    }
    // While the parent held this end open, read would never report the end of the text.
    close(pipeEnds[1]);
    // The child's text until it closes its end (it ends), within the limit.
    std::string text;
    bool ended = false;
    // Only polls that bring nothing add to waited, 100 ms each; time spent receiving text isn't
    // counted.
    for (int waited = 0; !ended && waited <= limitMs;) {
        struct pollfd ready = {pipeEnds[0], POLLIN, 0};
        int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0) {
            waited += 100;
            continue;
        }
        char chunk[4096];
        ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
        if (n > 0)
            text.append(chunk, (size_t)n);
        else
            ended = true;
    }
    close(pipeEnds[0]);
    // Without the kill, waitpid would block for as long as the child runs.
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return "[child lost]";
    // Tested before the signal, or the SIGKILL above would be reported as "signal 9".
    if (!ended)
        return "[child still running]";
    if (WIFSIGNALED(status))
        return "[child ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "[child exit " + std::to_string(WEXITSTATUS(status)) + "]";
    return text;
}
