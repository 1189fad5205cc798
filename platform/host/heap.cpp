// The main heap's tuning (see heap.h).
#include "platform/host/heap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Lumo {

void TuneMainHeap()
{
#ifdef __GLIBC__
    constexpr size_t kKeep = 64u << 20;
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, (int)kKeep);
    mallopt(M_TOP_PAD, (int)kKeep);
    // A block taken from the heap's top makes it grow by the pad now.
    void* probe = malloc(1 << 20);
    if (!probe)
        return;
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t start = (uintptr_t)probe & ~(page - 1);
    const uintptr_t end = (uintptr_t)sbrk(0);
    // Only when the block came from the heap's stretch below the break.
    if (start < end && end - start <= 2 * kKeep)
        madvise((void*)start, end - start, MADV_HUGEPAGE);
    free(probe);
#endif
}

} // namespace Lumo
