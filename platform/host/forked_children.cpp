// Descriptors a forked child gives up (see forked_children.h).
#include "platform/host/forked_children.h"

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace Lumo {

namespace {

constexpr int kSlots = 16;
std::atomic<int> gKeptFromChildren[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// In the child, right after the fork: only calls that are safe there.
void GiveUpInChild()
{
    int none = -1;
    for (std::atomic<int>& slot : gKeptFromChildren) {
        const int fd = slot.exchange(-1);
        if (fd < 0)
            continue;
        if (none < 0)
            none = open("/dev/null", O_RDWR | O_CLOEXEC);
        // The number stays taken, so that the child's own later close of it
        // closes nothing else.
        if (none >= 0)
            dup3(none, fd, O_CLOEXEC);
        else
            close(fd);
    }
    if (none >= 0)
        close(none);
}

} // namespace

void KeepFromForkedChildren(int fd)
{
    static std::once_flag installed;
    std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, GiveUpInChild); });
    if (fd < 0)
        return;
    for (std::atomic<int>& slot : gKeptFromChildren) {
        int empty = -1;
        if (slot.compare_exchange_strong(empty, fd))
            return;
    }
}

void ForgetForForkedChildren(int fd)
{
    if (fd < 0)
        return;
    for (std::atomic<int>& slot : gKeptFromChildren) {
        int kept = fd;
        slot.compare_exchange_strong(kept, -1);
    }
}

} // namespace Lumo
