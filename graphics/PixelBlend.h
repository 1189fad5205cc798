// Per-pixel arithmetic shared by the software drawing of MemoryImage: 0xAARRGGBB
// words with straight alpha, all divisions truncating.
#pragma once

#include "graphics/Color.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// x / n for x <= 255 * 255 and 1 <= n <= 255, by one multiply: with ceil(2^32 / n)
// the error stays below what would reach the next integer.
struct SmallDivisors {
    uint64_t reciprocal[256] = {};
    constexpr SmallDivisors()
    {
        for (uint64_t n = 1; n < 256; n++)
            reciprocal[n] = ((uint64_t)1 << 32) / n + (((uint64_t)1 << 32) % n ? 1 : 0);
    }
};
inline constexpr SmallDivisors kSmallDivisors{};

inline uint32_t DivideSmall(uint32_t x, uint32_t n)
{
    return (uint32_t)(((uint64_t)x * kSmallDivisors.reciprocal[n]) >> 32);
}

// "Over": a colour with alpha a blended onto d. The new alpha n = dA + (255 - dA) a / 255,
// the weight w = a 255 / n, each channel (c w + d (256 - w)) >> 8. n of 0 leaves d.
inline uint32_t BlendOver(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    uint32_t dA = d >> 24;
    uint32_t n = dA + (255 - dA) * a / 255;
    if (n == 0)
        return d;
    uint32_t w = DivideSmall(a * 255, n);
    uint32_t iw = 256 - w;
    uint32_t nr = (r * w + ((d >> 16) & 0xFF) * iw) >> 8;
    uint32_t ng = (g * w + ((d >> 8) & 0xFF) * iw) >> 8;
    uint32_t nb = (b * w + (d & 0xFF) * iw) >> 8;
    return (n << 24) | (nr << 16) | (ng << 8) | nb;
}

#if defined(__SSE2__)
// BlendOver of four pixels s onto four pixels d, each as BlendOver(d, r, g, b, a)
// with s's channels; a pixel whose s alpha is 0 keeps d. The weight's division
// goes through single floats: its quotients lie below 2^15 unless whole, so the
// rounding never reaches the next integer.
inline __m128i BlendOver4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi32(255);
    const __m128i a = _mm_srli_epi32(s, 24), dA = _mm_srli_epi32(d, 24);
    // (255 - dA) a / 255 (the product fits 16 bits; x / 255 = (x + 1 + (x >> 8)) >> 8 there).
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi32(c255, dA), a);
    const __m128i n =
        _mm_add_epi32(dA, _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8));
    const __m128i none = _mm_cmpeq_epi32(n, zero);
    const __m128 quotient = _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, c255)), _mm_cvtepi32_ps(_mm_sub_epi32(n, none)));
    const __m128i w = _mm_cvttps_epi32(quotient);
    // Per pixel the int16 pairs (w, 256 - w) against (source, destination) channels.
    const __m128i weights = _mm_or_si128(w, _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(256), w), 16));
    const __m128i s16lo = _mm_unpacklo_epi8(s, zero), d16lo = _mm_unpacklo_epi8(d, zero);
    const __m128i s16hi = _mm_unpackhi_epi8(s, zero), d16hi = _mm_unpackhi_epi8(d, zero);
    const __m128i c0 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(s16lo, d16lo), _mm_shuffle_epi32(weights, 0x00)), 8);
    const __m128i c1 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(s16lo, d16lo), _mm_shuffle_epi32(weights, 0x55)), 8);
    const __m128i c2 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(s16hi, d16hi), _mm_shuffle_epi32(weights, 0xAA)), 8);
    const __m128i c3 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(s16hi, d16hi), _mm_shuffle_epi32(weights, 0xFF)), 8);
    const __m128i rgb = _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3)),
                                      _mm_set1_epi32(0x00FFFFFF));
    const __m128i out = _mm_or_si128(rgb, _mm_slli_epi32(n, 24));
    const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(a, zero), none);
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
}
#endif

// A colour with every channel clamped to a byte.
inline Color ClampColor(const Color& c)
{
    return Color(ClampByte(c.mRed), ClampByte(c.mGreen), ClampByte(c.mBlue), ClampByte(c.mAlpha));
}

} // namespace Lumo
