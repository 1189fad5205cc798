// The framework's random numbers: a Mersenne Twister (MT19937) whose outputs
// have the top bit cleared.
#pragma once

#include <cstdint>

namespace Lumo {

class MTRand {
public:
    static const int kStateSize = 624;

    explicit MTRand(uint32_t seed = 4357);
    // Seed 0 is replaced by 4357.
    void Seed(uint32_t seed);
    // The next standard MT19937 output with the top bit cleared (0 to 2^31 - 1).
    uint32_t Next();

private:
    void Regenerate();

    uint32_t mState[kStateSize];
    int mIndex;
};

// The process-wide generator, seeded with 4357 before first use.
MTRand& GetMTRand();

void SeedRandom(uint32_t seed);
// The next number modulo range; a range below 1 gives 0 (as range 1 does).
int32_t Rand(int32_t range);
// From 0 to range inclusive.
float Rand(float range);

} // namespace Lumo
