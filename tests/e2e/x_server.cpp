/*
 * Runs Xvfb as a child process and learns its display number through a pipe, whose closing without
 * a number tells the parent that the start failed.
 */
#include "x_server.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t StartXServer(std::string* display, int depth)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    const std::string screen = "1024x768x" + std::to_string(depth);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        int none = open("/dev/null", O_RDWR);
        dup2(none, 1);
        dup2(none, 2);
        std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               (char*)nullptr);
        // Leaves without running the exit handlers copied from the parent; the pipe closes and the
        // parent reads no number.
        _exit(127);
    }
    // While the parent held this end open, its read would never see the end of a server that died.
    close(pipeEnds[1]);
    // The server writes its display number once it accepts clients, or ends.
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (pid < 0 || number.empty()) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return 0;
    }
    *display = ":" + number;
    return pid;
}

void StopXServer(pid_t pid)
{
    // kill with 0 or -1 would signal a whole group of processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
