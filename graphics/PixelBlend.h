// Per-pixel arithmetic shared by the software drawing of MemoryImage: 0xAARRGGBB
// words with straight alpha, all divisions truncating.
#pragma once

#include "graphics/Color.h"

#include <cstdint>

namespace Lumo {

// Saturating channel sum (the application's clamp table: i below 256, else 255).
inline uint32_t ClampAdd(uint32_t v)
{
    return v > 255 ? 255 : v;
}

inline int ClampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// "Over": a colour with alpha a blended onto d. The new alpha n = dA + (255 - dA) a / 255,
// the weight w = a 255 / n, each channel (c w + d (256 - w)) >> 8. n of 0 leaves d.
inline uint32_t BlendOver(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    uint32_t dA = d >> 24;
    uint32_t n = dA + (255 - dA) * a / 255;
    if (n == 0)
        return d;
    uint32_t w = a * 255 / n;
    uint32_t iw = 256 - w;
    uint32_t nr = (r * w + ((d >> 16) & 0xFF) * iw) >> 8;
    uint32_t ng = (g * w + ((d >> 8) & 0xFF) * iw) >> 8;
    uint32_t nb = (b * w + (d & 0xFF) * iw) >> 8;
    return (n << 24) | (nr << 16) | (ng << 8) | nb;
}

// A colour with every channel clamped to a byte.
inline Color ClampColor(const Color& c)
{
    return Color(ClampByte(c.mRed), ClampByte(c.mGreen), ClampByte(c.mBlue), ClampByte(c.mAlpha));
}

} // namespace Lumo
