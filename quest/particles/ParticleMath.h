// Small numeric helpers shared by the particle code. Effect files may hold any
// number, so every float that becomes an int goes through these: NaN gives 0
// and anything outside +-1e9 is held there (a pixel or frame that far out is
// never drawn, and the margin keeps the sums made from it inside int).
#pragma once

#include <cmath>
#include <cstdlib>

// A new draw of the C runtime's rand (0 to 32767) as 0 to 1.
inline float ParticleRand()
{
    return (float)rand() / 32767.0f;
}

inline float ParticleClampForInt(float value)
{
    if (!(value == value))
        return 0.0f;
    const float limit = 1e9f;
    return value < -limit ? -limit : (value > limit ? limit : value);
}

// The nearest integer, halves away from zero.
inline int ParticleRound(float value)
{
    return (int)std::lround(ParticleClampForInt(value));
}

// Towards zero.
inline int ParticleTrunc(float value)
{
    return (int)ParticleClampForInt(value);
}
