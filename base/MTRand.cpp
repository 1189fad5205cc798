/*
 * Refills a 624-word state in one pass and hands it out word by word. Both Rand overloads draw
 * from one shared generator, so a call to either moves the same sequence on.
 */
#include "base/MTRand.h"

namespace Lumo {

MTRand::MTRand(uint32_t seed)
{
    Seed(seed);
}

void MTRand::Seed(uint32_t seed)
{
    mState[0] = seed != 0 ? seed : 4357;
    for (int i = 1; i < kStateSize; i++)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + (uint32_t)i;
    // Marks the state as used up, so the first Next() regenerates before it reads.
    mIndex = kStateSize;
}

void MTRand::Regenerate()
{
    for (int i = 0; i < kStateSize; i++) {
        uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % kStateSize] & 0x7FFFFFFFu);
        // Works in place: from i = 227 on, the index wraps and reads words this pass has already
        // renewed.
        mState[i] = mState[(i + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0u);
    }
    mIndex = 0;
}

uint32_t MTRand::Next()
{
    if (mIndex >= kStateSize)
        Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    // Masking before the shift equals the standard mask after it: 0xFF3A58AD << 7 is 0x9D2C5680 in
    // 32 bits.
    y ^= (y & 0xFF3A58ADu) << 7;
    y ^= (y & 0xFFFFDF8Cu) << 15;
    y ^= y >> 18;
    return y & 0x7FFFFFFFu;
}

MTRand& GetMTRand()
{
    static MTRand generator(4357);
    return generator;
}

void SeedRandom(uint32_t seed)
{
    GetMTRand().Seed(seed);
}

int32_t Rand(int32_t range)
{
    // Drawn before the range test, so an invalid range still uses up one number.
    uint32_t value = GetMTRand().Next();
    // A range below 1 has no valid result; 0 is what a range of 1 gives.
    if (range < 1)
        return 0;
    return (int32_t)(value % (uint32_t)range);
}

float Rand(float range)
{
    return (float)GetMTRand().Next() / 2147483647.0f * range;
}

} // namespace Lumo
