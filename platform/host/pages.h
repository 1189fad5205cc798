// Memory taken from the system page by page as it is first written.
#pragma once

#include <cstddef>

namespace Lumo {

// A block of bytes that reads as zero and takes memory only for the pages
// that are written; null when the system has no room for it. Give it back
// with ReleasePages and the same size, whatever of it was written.
void* ReservePages(size_t bytes);
void ReleasePages(void* block, size_t bytes);

} // namespace Lumo
