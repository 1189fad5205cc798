// rand/srand replacing the C library's, with the Windows C runtime sequence.
#include "platform/system/crt_rand.h"

#include <cstdint>
#include <cstdlib>

namespace {

thread_local uint32_t tRandState = 1;

} // namespace

int crt_rand()
{
    tRandState = tRandState * 214013u + 2531011u;
    return int((tRandState >> 16) & 0x7FFF);
}

void crt_srand(unsigned seed)
{
    tRandState = seed;
}

extern "C" int rand(void) noexcept
{
    return crt_rand();
}

extern "C" void srand(unsigned seed) noexcept
{
    crt_srand(seed);
}
