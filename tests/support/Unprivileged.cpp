#include "support/Unprivileged.h"

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t kNobody = 65534;

int GiveEntry(const char* path, const struct stat*, int, struct FTW*)
{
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
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(255);
        _exit(body() & 0x7F);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}
