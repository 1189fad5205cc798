// A small repeatable random source for tests that draw many cases.
#pragma once

#include <cstdint>

namespace LumoTest {

struct Rng {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8 | (state & 0xFF000000u);
    }
};

} // namespace LumoTest
