// The C runtime's random numbers with the Windows C runtime's sequence:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF, so values
// run 0..32767 and srand(1) gives 41, 18467, 6334, ...
//
// The global rand and srand of the program are these (defined in
// platform/system/crt_rand.cpp, linked ahead of the C library). The state is per
// thread, as in the Windows C runtime: every thread starts as after srand(1).
// RAND_MAX of the C library does not apply to them: use CRT_RAND_MAX.
#pragma once

#define CRT_RAND_MAX 0x7FFF

int crt_rand();
void crt_srand(unsigned seed);
