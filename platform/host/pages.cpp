#include "platform/host/pages.h"
#include "platform/host/sanitizers.h"

#include <sys/mman.h>

// The leak checker scans the heap, not blocks mapped by hand: a block's
// pointers to heap memory are only seen when it is named as a root.
#if LUMO_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Lumo {

void* ReservePages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
#if LUMO_ASAN
    __lsan_register_root_region(block, bytes);
#endif
    return block;
}

void ReleasePages(void* block, size_t bytes)
{
    if (!block)
        return;
#if LUMO_ASAN
    __lsan_unregister_root_region(block, bytes);
#endif
    munmap(block, bytes);
}

} // namespace Lumo
