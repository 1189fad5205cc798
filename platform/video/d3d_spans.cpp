// The Direct3D stand-in's pixel loops: one specialised loop per target layout,
// filter, tint and blend, chosen once per primitive, and the plain reference
// loop they must match pixel for pixel.
#include "platform/video/d3d_raster.h"
#include "platform/video/d3d_spans_wide.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define D3DSW_SSE2 1
#endif

namespace d3dsw {

namespace {

std::atomic<bool> gWideLanesAllowed{true};
const bool gWideLanesBuilt = wide::Available();

// The AVX2 loops where the processor has them and the tests have not ruled them out.
inline bool WideLanes()
{
    return gWideLanesBuilt && gWideLanesAllowed.load(std::memory_order_relaxed);
}

// (a * b + 127) / 255: the modulate rounding.
inline uint32_t Mul8(uint32_t a, uint32_t b)
{
    return (a * b + 127) / 255;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

inline uint32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint32_t v)
{
    uint16_t w = (uint16_t)v;
    std::memcpy(p, &w, 2);
}

// ---------------------------------------------------------------- target pixels

template <int K> struct Pixels;

template <> struct Pixels<kTarget8888> {
    static constexpr int kBytes = 4;
    static uint32_t Load(const uint8_t* p) { return Load32(p); }
    static void Store(uint8_t* p, uint32_t argb) { Store32(p, argb); }
};

template <> struct Pixels<kTarget565> {
    static constexpr int kBytes = 2;
    static uint32_t Load(const uint8_t* p)
    {
        uint32_t v = Load16(p);
        uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    static void Store(uint8_t* p, uint32_t argb)
    {
        Store16(p, ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
    }
};

template <> struct Pixels<kTarget555> {
    static constexpr int kBytes = 2;
    static uint32_t Load(const uint8_t* p)
    {
        uint32_t v = Load16(p);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    static void Store(uint8_t* p, uint32_t argb)
    {
        // The unused top bit stays as it was.
        uint32_t keep = Load16(p) & 0x8000;
        Store16(p, keep | ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x03E0) | ((argb >> 3) & 0x001F));
    }
};

// Any layout, through the target's channel positions (the reference path).
uint32_t LoadAny(const Target& t, const uint8_t* p)
{
    uint32_t v = t.bytes == 4 ? Load32(p) : Load16(p);
    uint32_t argb = 0;
    for (int c = 0; c < 4; c++)
        argb |= WidenBits((v >> t.shift[c]) & ((1u << t.bits[c]) - 1), t.bits[c]) << (24 - 8 * c);
    return argb;
}

void StoreAny(const Target& t, uint8_t* p, uint32_t argb)
{
    uint32_t v = t.bytes == 4 ? Load32(p) : Load16(p);
    for (int c = 0; c < 4; c++) {
        if (!t.bits[c])
            continue;
        uint32_t mask = ((1u << t.bits[c]) - 1) << t.shift[c];
        uint32_t ch = (argb >> (24 - 8 * c)) & 0xFF;
        v = (v & ~mask) | (((ch >> (8 - t.bits[c])) << t.shift[c]) & mask);
    }
    if (t.bytes == 4)
        Store32(p, v);
    else
        Store16(p, v);
}

// ---------------------------------------------------------------- sampling

inline uint32_t SamplePoint(const Texture& tx, int64_t s, int64_t t)
{
    int64_t x = std::min<int64_t>(std::max<int64_t>(s >> 16, 0), tx.width - 1);
    int64_t y = std::min<int64_t>(std::max<int64_t>(t >> 16, 0), tx.height - 1);
    return tx.texels[(size_t)y * tx.width + (size_t)x];
}

// Per channel (a * (256 - f) + b * f) >> 8, two channels at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t SampleLinear(const Texture& tx, int64_t s, int64_t t)
{
    s -= 0x8000;
    t -= 0x8000;
    const uint32_t fx = (uint32_t)(s >> 8) & 0xFF, fy = (uint32_t)(t >> 8) & 0xFF;
#ifdef D3DSW_SSE2
    const __m128i zero = _mm_setzero_si128();
    __m128i left, right; // 16-bit lanes: the upper row's texel, then the lower row's
    if ((uint64_t)s < (uint64_t)(tx.width - 1) << 16 && (uint64_t)t < (uint64_t)(tx.height - 1) << 16) {
        // All four texels inside: two neighbours from each row at once.
        const uint32_t* p = tx.texels.data() + (size_t)(t >> 16) * tx.width + (size_t)(s >> 16);
        const __m128i both = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + tx.width)));
        left = _mm_unpacklo_epi8(both, zero);
        right = _mm_unpackhi_epi8(both, zero);
    } else {
#endif
        // Positions stay within +-2^44, so texel indices fit in 32 bits.
        const int w = tx.width - 1, h = tx.height - 1;
        const int xs = (int)(s >> 16), ys = (int)(t >> 16);
        const int x0 = std::min(std::max(xs, 0), w), x1 = std::min(std::max(xs + 1, 0), w);
        const int y0 = std::min(std::max(ys, 0), h), y1 = std::min(std::max(ys + 1, 0), h);
        const uint32_t* r0 = tx.texels.data() + (size_t)y0 * tx.width;
        const uint32_t* r1 = tx.texels.data() + (size_t)y1 * tx.width;
#ifdef D3DSW_SSE2
        left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)r0[x0]), _mm_cvtsi32_si128((int)r1[x0])),
                                 zero);
        right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)r0[x1]), _mm_cvtsi32_si128((int)r1[x1])),
                                  zero);
    }
    // (left * (256 - fx) + right * fx) >> 8 for both rows, then the same down
    // the column; every sum stays below 65536.
    const __m128i rows = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16((short)(256 - fx))),
                                                      _mm_mullo_epi16(right, _mm_set1_epi16((short)fx))),
                                        8);
    const __m128i weighted = _mm_mullo_epi16(rows, _mm_set_epi16((short)fy, (short)fy, (short)fy, (short)fy,
                                                                 (short)(256 - fy), (short)(256 - fy),
                                                                 (short)(256 - fy), (short)(256 - fy)));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero));
#else
    return Lerp(Lerp(r0[x0], r0[x1], fx), Lerp(r1[x0], r1[x1], fx), fy);
#endif
}

// Bilinear samples at s + i * ds, t + i * dt for i in [0, n) into out, the same
// values as SampleLinear. A sample whose upper-left texel lies within the
// texture's bordered copy (the frame included) reads its four texels there
// without clamping, eight or four samples at a time; the others (far outside
// the texture) one by one.
// Positions from the bordered copy's first texel, the frame's corner.
constexpr int64_t kBorderOrigin = 0x10000 - 0x8000;

// Whether the samples of a run may be taken from the bordered copy in lanes:
// within these sizes direct positions fit in 32 bits and the row offset
// y * stride is one 16-bit multiply-add.
inline bool BorderedLanes(const Texture& tx)
{
    return !tx.bordered.empty() && tx.width + 2 <= 32767 && tx.height <= 32765;
}

// The samples at s + i * ds, t + i * dt for i in [*first, *last) of [0, n)
// whose upper-left texel lies within the bordered copy (the frame included).
// They form one stretch of the run (each coordinate moves in a straight line):
// its ends are found from both sides.
__attribute__((always_inline)) inline void DirectStretch(const Texture& tx, int64_t s, int64_t t, int64_t ds, int64_t dt, int n, int* first, int* last)
{
    const uint64_t sEnd = (uint64_t)(tx.width + 1) << 16, tEnd = (uint64_t)(tx.height + 1) << 16;
    auto direct = [&](int i) {
        return (uint64_t)(s + i * ds + kBorderOrigin) < sEnd && (uint64_t)(t + i * dt + kBorderOrigin) < tEnd;
    };
    int a = 0, b = n;
    while (a < n && !direct(a))
        a++;
    while (b > a && !direct(b - 1))
        b--;
    *first = a;
    *last = b;
}

} // namespace

bool SamplesInFrame(const Texture& tx, int64_t sLo, int64_t sHi, int64_t tLo, int64_t tHi)
{
    const int64_t sEnd = (int64_t)(tx.width + 1) << 16, tEnd = (int64_t)(tx.height + 1) << 16;
    return !tx.bordered.empty() && sLo + kBorderOrigin >= 0 && sHi + kBorderOrigin < sEnd && tLo + kBorderOrigin >= 0 &&
           tHi + kBorderOrigin < tEnd;
}

namespace {

void FetchLinear(const Texture& tx, int64_t s, int64_t t, int64_t ds, int64_t dt, int n, uint32_t* out)
{
    if (tx.bordered.empty()) {
        for (int i = 0; i < n; i++)
            out[i] = SampleLinear(tx, s + i * ds, t + i * dt);
        return;
    }
    const int64_t origin = kBorderOrigin;
    const int stride = tx.width + 2;
    int first = 0, last = n;
    DirectStretch(tx, s, t, ds, dt, n, &first, &last);
    for (int k = 0; k < first; k++)
        out[k] = SampleLinear(tx, s + k * ds, t + k * dt);
    for (int k = last; k < n; k++)
        out[k] = SampleLinear(tx, s + k * ds, t + k * dt);
    int i = first;
    const bool lanes = BorderedLanes(tx);
    if (lanes && last - first >= 8 && WideLanes()) {
        wide::Bilinear(tx.bordered.data(), stride, (int32_t)(s + first * ds + origin),
                       (int32_t)(t + first * dt + origin), (int32_t)ds, (int32_t)dt, last - first, out + first);
        i = last;
    }
#ifdef D3DSW_SSE2
    if (lanes && last - i >= 4) {
        const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256), low8 = _mm_set1_epi32(0xFF);
        const __m128i width = _mm_set1_epi32(stride);
        // Steps in wrapping 32-bit arithmetic: four of them may pass 2^31 where
        // the positions they reach do not.
        const uint32_t s0 = (uint32_t)(s + i * ds + origin), t0 = (uint32_t)(t + i * dt + origin);
        const uint32_t ds1 = (uint32_t)ds, dt1 = (uint32_t)dt;
        __m128i sv = _mm_setr_epi32((int)s0, (int)(s0 + ds1), (int)(s0 + 2 * ds1), (int)(s0 + 3 * ds1));
        __m128i tv = _mm_setr_epi32((int)t0, (int)(t0 + dt1), (int)(t0 + 2 * dt1), (int)(t0 + 3 * dt1));
        const __m128i ds4 = _mm_set1_epi32((int)(4 * ds1)), dt4 = _mm_set1_epi32((int)(4 * dt1));
        const uint32_t* texels = tx.bordered.data();
        // Each of two pixels' weights over its four 16-bit channel lanes.
        auto pairs = [](__m128i w4, __m128i* lo, __m128i* hi) {
            const __m128i w16 = _mm_packs_epi32(w4, w4);
            const __m128i twice = _mm_unpacklo_epi16(w16, w16);
            *lo = _mm_unpacklo_epi32(twice, twice);
            *hi = _mm_unpackhi_epi32(twice, twice);
        };
        // Two pixels from the texel pairs of their upper rows a, b and lower rows
        // c, d: (left (256 - fx) + right fx) >> 8 along each row, then down.
        auto two = [&](__m128i a, __m128i b, __m128i c, __m128i d, __m128i fx, __m128i fy) {
            const __m128i up = _mm_unpacklo_epi32(a, b), down = _mm_unpacklo_epi32(c, d);
            const __m128i ifx = _mm_sub_epi16(c256, fx), ify = _mm_sub_epi16(c256, fy);
            const __m128i h0 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(up, zero), ifx),
                                                            _mm_mullo_epi16(_mm_unpackhi_epi8(up, zero), fx)),
                                              8);
            const __m128i h1 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(down, zero), ifx),
                                                            _mm_mullo_epi16(_mm_unpackhi_epi8(down, zero), fx)),
                                              8);
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(h0, ify), _mm_mullo_epi16(h1, fy)), 8);
        };
        for (; i < last; i += 4) {
            if (i + 4 > last) {
                // The last few: the four samples ending at the run's end, some of
                // them again.
                const int back = i + 4 - last;
                sv = _mm_sub_epi32(sv, _mm_set1_epi32((int)(back * ds1)));
                tv = _mm_sub_epi32(tv, _mm_set1_epi32((int)(back * dt1)));
                i = last - 4;
            }
            const __m128i x = _mm_srai_epi32(sv, 16), y = _mm_srai_epi32(tv, 16);
            alignas(16) int32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_madd_epi16(y, width), x));
            __m128i fx01, fx23, fy01, fy23;
            pairs(_mm_and_si128(_mm_srli_epi32(sv, 8), low8), &fx01, &fx23);
            pairs(_mm_and_si128(_mm_srli_epi32(tv, 8), low8), &fy01, &fy23);
            __m128i up[4], down[4];
            for (int k = 0; k < 4; k++) {
                const uint32_t* p = texels + at[k];
                up[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                down[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
            }
            const __m128i v01 = two(up[0], up[1], down[0], down[1], fx01, fy01);
            const __m128i v23 = two(up[2], up[3], down[2], down[3], fx23, fy23);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v01, v23));
            sv = _mm_add_epi32(sv, ds4);
            tv = _mm_add_epi32(tv, dt4);
        }
    }
#endif
    for (; i < last; i++)
        out[i] = SampleLinear(tx, s + i * ds, t + i * dt);
}

// ---------------------------------------------------------------- colour and blend

inline uint32_t Channel(int64_t c)
{
    int64_t v = (c + 0x8000) >> 16;
    return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint32_t GouraudColor(const int64_t* c)
{
    return Channel(c[0]) << 24 | Channel(c[1]) << 16 | Channel(c[2]) << 8 | Channel(c[3]);
}

template <int T> inline uint32_t Shade(uint32_t texel, uint32_t diffuse)
{
    if (T == kWhite)
        return texel;
    return Mul8(texel >> 24, diffuse >> 24) << 24 | Mul8((texel >> 16) & 0xFF, (diffuse >> 16) & 0xFF) << 16 |
           Mul8((texel >> 8) & 0xFF, (diffuse >> 8) & 0xFF) << 8 | Mul8(texel & 0xFF, diffuse & 0xFF);
}

inline uint32_t Factor(DWORD factor, uint32_t alpha)
{
    switch (factor) {
    case D3DBLEND_ONE:
        return 255;
    case D3DBLEND_SRCALPHA:
        return alpha;
    case D3DBLEND_INVSRCALPHA:
        return 255 - alpha;
    default:
        return 0;
    }
}

// The blend of one pixel; false when the destination stays as it is.
template <int B> inline bool BlendPixel(uint32_t s, uint32_t& d, const Pipeline& p)
{
    if (B == kReplace) {
        d = s;
        return true;
    }
    const uint32_t a = s >> 24;
    if (B == kNormal) {
        if (a == 0)
            return false;
        if (a == 255) {
            d = s;
            return true;
        }
        // (s * a + d * (255 - a) + 127) / 255 per channel; x / 255 is
        // (x + (x >> 8) + 1) >> 8 for every x that can occur here.
        const uint32_t ia = 255 - a;
        uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x7F007Fu;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
        uint32_t ag = ((s >> 8) & 0xFF00FFu) * a + ((d >> 8) & 0xFF00FFu) * ia + 0x7F007Fu;
        ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x10001u) & 0xFF00FF00u;
        d = rb | ag;
        return true;
    }
    if (B == kAdd) {
        if (a == 0)
            return false;
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            uint32_t v = ((d >> sh) & 0xFF) + Mul8((s >> sh) & 0xFF, a);
            out |= (v > 255 ? 255 : v) << sh;
        }
        d = out;
        return true;
    }
    if (B == kAddOne) {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            uint32_t v = ((d >> sh) & 0xFF) + ((s >> sh) & 0xFF);
            out |= (v > 255 ? 255 : v) << sh;
        }
        d = out;
        return true;
    }
    const uint32_t fs = Factor(p.srcBlend, a), fd = Factor(p.dstBlend, a);
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t v = (((s >> sh) & 0xFF) * fs + ((d >> sh) & 0xFF) * fd + 127) / 255;
        out |= (v > 255 ? 255 : v) << sh;
    }
    d = out;
    return true;
}

template <int K, int B> inline void Put(uint8_t* dst, uint32_t src, const Pipeline& p)
{
    uint32_t d = B == kReplace ? 0 : Pixels<K>::Load(dst);
    if (BlendPixel<B>(src, d, p))
        Pixels<K>::Store(dst, d);
}

// ---------------------------------------------------------------- rows of texels

// Shades n texels and blends them onto n pixels of a 32-bit target.
template <int T, int B> void ShadeBlend8888(const Pipeline& p, uint8_t* dst, const uint32_t* src, int n)
{
    int i = 0;
    if constexpr (B != kAnyBlend && T != kGouraud)
        if (WideLanes())
            i = wide::ShadeBlend8888(T, B, p.flat, dst, src, n);
#ifdef D3DSW_SSE2
    if constexpr (B != kAnyBlend) {
        // Four pixels at a time in 16-bit lanes, with the rounding of the
        // scalar code; no sum exceeds 255 * 255 + 127.
        const __m128i zero = _mm_setzero_si128();
        const __m128i c127 = _mm_set1_epi16(127), c255 = _mm_set1_epi16(255);
        const __m128i diffuse = _mm_unpacklo_epi8(_mm_set1_epi32((int)p.flat), zero);
        const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
        // x / 255 for any 16-bit x is (x * 0x8081) >> 23.
        const __m128i magic = _mm_set1_epi16((short)0x8081);
        auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, magic), 7); };
        auto mul8 = [&](__m128i a, __m128i b) { return div255(_mm_add_epi16(_mm_mullo_epi16(a, b), c127)); };
        auto two = [&](__m128i s, __m128i d) {
            if (T != kWhite)
                s = mul8(s, diffuse);
            if (B == kReplace)
                return s;
            if (B == kAddOne)
                return _mm_add_epi16(d, s); // the pack saturates at 255
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            if (B == kAdd)
                return _mm_add_epi16(d, mul8(s, a));
            return div255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a))), c127));
        };
        auto four = [&](const uint32_t* in, uint8_t* out) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            if (B == kNormal || B == kAdd) {
                // Texels of alpha 0 leave the pixel alone; opaque white texels replace it.
                const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), zero));
                if (clear == 0xFFFF)
                    return;
                if (B == kNormal && T == kWhite && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
                    return;
                }
            }
            const __m128i d = B == kReplace ? zero : _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
        };
        for (; i + 4 <= n; i += 4)
            four(src + i, dst + (size_t)i * 4);
        if (i < n) {
            // The last one to three pixels go through the same lanes by way of a
            // copy (its spare texels are clear, and only the pixels there go back).
            uint32_t in[4] = {0, 0, 0, 0}, px[4] = {0, 0, 0, 0};
            std::memcpy(in, src + i, (size_t)(n - i) * 4);
            std::memcpy(px, dst + (size_t)i * 4, (size_t)(n - i) * 4);
            four(in, reinterpret_cast<uint8_t*>(px));
            std::memcpy(dst + (size_t)i * 4, px, (size_t)(n - i) * 4);
            i = n;
        }
    }
#endif
    for (; i < n; i++)
        Put<kTarget8888, B>(dst + (size_t)i * 4, Shade<T>(src[i], p.flat), p);
}

#ifdef D3DSW_SSE2
// Eight 5-6-5 pixels widened to 0xFFRRGGBB as Pixels<kTarget565>::Load does.
__attribute__((always_inline)) inline void Widen565x8(const uint8_t* src, uint32_t* out)
{
    const __m128i v16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i zero = _mm_setzero_si128(), c31 = _mm_set1_epi32(31), c63 = _mm_set1_epi32(63);
    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
    for (int half = 0; half < 2; half++) {
        const __m128i v = half ? _mm_unpackhi_epi16(v16, zero) : _mm_unpacklo_epi16(v16, zero);
        __m128i r = _mm_and_si128(_mm_srli_epi32(v, 11), c31);
        __m128i g = _mm_and_si128(_mm_srli_epi32(v, 5), c63);
        __m128i b = _mm_and_si128(v, c31);
        r = _mm_slli_epi32(_mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2)), 16);
        g = _mm_slli_epi32(_mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4)), 8);
        b = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * half),
                         _mm_or_si128(_mm_or_si128(r, g), _mm_or_si128(b, alpha)));
    }
}

// Eight 32-bit pixels narrowed to 5-6-5 as Pixels<kTarget565>::Store does.
__attribute__((always_inline)) inline void Narrow565x8(const uint32_t* in, uint8_t* dst)
{
    // Red and blue moved by one multiply-add of their 16-bit halves (blue by 4,
    // red by 8192) and green masked in place: the 5-6-5 value shifted up by 5.
    const __m128i rb = _mm_set1_epi32(0x00F800F8), g = _mm_set1_epi32(0xFC00), scale = _mm_set1_epi32(8192 << 16 | 4);
    __m128i v[2];
    for (int half = 0; half < 2; half++) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * half));
        const __m128i w = _mm_or_si128(_mm_madd_epi16(_mm_and_si128(p, rb), scale), _mm_and_si128(p, g));
        // Down again, sign-extended so that the saturating pack keeps every 16-bit value.
        v[half] = _mm_srai_epi32(_mm_slli_epi32(w, 11), 16);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(v[0], v[1]));
}
#endif

// The same onto a 16-bit target: the pixels are widened to 32 bits, blended
// there and narrowed again (widening then narrowing gives back the pixel).
template <int K, int T, int B> void ShadeBlendNarrow(const Pipeline& p, uint8_t* dst, const uint32_t* src, int n)
{
    if constexpr (K == kTarget565 && T == kWhite && B == kReplace)
        if (WideLanes() && wide::Narrow565Row(dst, src, n) == n)
            return;
    int i = 0;
    if constexpr (K == kTarget565 && B != kAnyBlend && T != kGouraud)
        if (n >= 8 && WideLanes())
            i = wide::ShadeBlend565(T, B, p.flat, dst, src, n);
#ifdef D3DSW_SSE2
    if constexpr (K == kTarget565 && B != kAnyBlend) {
        // Eight pixels at a time; runs of clear texels are skipped and opaque
        // white ones stored without reading the target.
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32((int)0xFF000000u);
        auto eight = [&](const uint32_t* in, uint8_t* out) {
            if (B == kNormal || B == kAdd || (B == kReplace && T == kWhite)) {
                const __m128i a0 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), opaque);
                const __m128i a1 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4)), opaque);
                if (B != kReplace && (_mm_movemask_epi8(_mm_cmpeq_epi32(a0, zero)) &
                                      _mm_movemask_epi8(_mm_cmpeq_epi32(a1, zero))) == 0xFFFF)
                    return;
                if (T == kWhite && (B == kReplace || (B == kNormal && (_mm_movemask_epi8(_mm_cmpeq_epi32(a0, opaque)) &
                                                                       _mm_movemask_epi8(_mm_cmpeq_epi32(a1, opaque))) ==
                                                                          0xFFFF))) {
                    Narrow565x8(in, out);
                    return;
                }
            }
            uint32_t wide[8];
            if (B != kReplace)
                Widen565x8(out, wide);
            ShadeBlend8888<T, B>(p, reinterpret_cast<uint8_t*>(wide), in, 8);
            Narrow565x8(wide, out);
        };
        for (; i + 8 <= n; i += 8)
            eight(src + i, dst + (size_t)i * 2);
        if (i < n) {
            // The last one to seven pixels go through the same lanes by way of a
            // copy (its spare texels are clear, and only the pixels there go back).
            uint32_t in[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            uint16_t px[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            std::memcpy(in, src + i, (size_t)(n - i) * 4);
            std::memcpy(px, dst + (size_t)i * 2, (size_t)(n - i) * 2);
            eight(in, reinterpret_cast<uint8_t*>(px));
            std::memcpy(dst + (size_t)i * 2, px, (size_t)(n - i) * 2);
            i = n;
        }
    }
#endif
    for (; i < n; i++)
        Put<K, B>(dst + (size_t)i * 2, Shade<T>(src[i], p.flat), p);
}

template <int K, int T, int B> void ShadeBlend(const Pipeline& p, uint8_t* dst, const uint32_t* src, int n)
{
    if constexpr (K == kTarget8888) {
        if (T == kWhite && B == kReplace)
            std::memcpy(dst, src, (size_t)n * 4);
        else
            ShadeBlend8888<T, B>(p, dst, src, n);
    } else if constexpr (K == kTarget565) {
        ShadeBlendNarrow<K, T, B>(p, dst, src, n);
    } else {
        for (int i = 0; i < n; i++, dst += Pixels<K>::kBytes)
            Put<K, B>(dst, Shade<T>(src[i], p.flat), p);
    }
}

// The texels texels[0 .. n) shaded each by its colour c + i dc (a, r, g, b
// with 16 fractional bits, as GouraudColor reads them).
void ShadeGouraud(uint32_t* texels, int n, const int64_t* c, const int64_t* dc)
{
    int i = 0;
#ifdef D3DSW_SSE2
    // Four pixels at a time in 32-bit lanes (blue, green, red, alpha) while
    // every colour of the run, rounding included, fits in them.
    bool fits = n >= 4;
    for (int k = 0; k < 4 && fits; k++)
        fits = std::llabs(c[k]) < (1 << 30) && std::llabs(c[k] + (int64_t)(n - 1) * dc[k]) < (1 << 30);
    if (fits) {
        const __m128i zero = _mm_setzero_si128(), c127 = _mm_set1_epi16(127), c255 = _mm_set1_epi16(255);
        const __m128i magic = _mm_set1_epi16((short)0x8081);
        __m128i v = _mm_setr_epi32((int)c[3] + 0x8000, (int)c[2] + 0x8000, (int)c[1] + 0x8000, (int)c[0] + 0x8000);
        const __m128i step = _mm_setr_epi32((int)dc[3], (int)dc[2], (int)dc[1], (int)dc[0]);
        // Two pixels' colours, each channel (c + 0x8000) >> 16 held to 0..255, in 16-bit lanes.
        auto colors = [&](__m128i a, __m128i b) {
            const __m128i both = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
            return _mm_min_epi16(_mm_max_epi16(both, zero), c255);
        };
        // (t * d + 127) / 255 per lane; x / 255 is (x * 0x8081) >> 23.
        auto mul8 = [&](__m128i t, __m128i d) {
            return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(t, d), c127), magic), 7);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i v1 = _mm_add_epi32(v, step), v2 = _mm_add_epi32(v1, step), v3 = _mm_add_epi32(v2, step);
            const __m128i tex = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
            const __m128i lo = mul8(_mm_unpacklo_epi8(tex, zero), colors(v, v1));
            const __m128i hi = mul8(_mm_unpackhi_epi8(tex, zero), colors(v2, v3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(texels + i), _mm_packus_epi16(lo, hi));
            v = _mm_add_epi32(v3, step);
        }
    }
#endif
    for (; i < n; i++) {
        const int64_t at[4] = {c[0] + i * dc[0], c[1] + i * dc[1], c[2] + i * dc[2], c[3] + i * dc[3]};
        texels[i] = Shade<kGouraud>(texels[i], GouraudColor(at));
    }
}

// ---------------------------------------------------------------- loops

// Texels of a run are fetched 64 at a time, then shaded and blended together.
template <int K, int F, int T, int B>
void TexelRuns(const Pipeline& p, uint8_t* dst, int64_t s, int64_t t, int64_t ds, int64_t dt, int count)
{
    const Texture* tx = p.texture;
    uint32_t texels[64];
    for (int done = 0; done < count;) {
        const int m = std::min(count - done, 64);
        bool inside = false;
        if (F == kPoint) {
            // Every sample of the run inside the texture: no clamping.
            const int64_t sLast = s + (m - 1) * ds, tLast = t + (m - 1) * dt;
            inside = std::min(s, sLast) >= 0 && (std::max(s, sLast) >> 16) < tx->width && std::min(t, tLast) >= 0 &&
                     (std::max(t, tLast) >> 16) < tx->height;
        }
        if (inside) {
            const uint32_t* texels0 = tx->texels.data();
            for (int i = 0; i < m; i++, s += ds, t += dt)
                texels[i] = texels0[(size_t)(t >> 16) * tx->width + (size_t)(s >> 16)];
        } else if (F == kLinear) {
            FetchLinear(*tx, s, t, ds, dt, m, texels);
            s += m * ds;
            t += m * dt;
        } else {
            for (int i = 0; i < m; i++) {
                if (F == kNoTexture) {
                    texels[i] = p.flat;
                } else {
                    texels[i] = F == kPoint ? SamplePoint(*tx, s, t) : SampleLinear(*tx, s, t);
                    s += ds;
                    t += dt;
                }
            }
        }
        ShadeBlend<K, F == kNoTexture ? (int)kWhite : T, B>(p, dst, texels, m);
        dst += (size_t)m * Pixels<K>::kBytes;
        done += m;
    }
}

// Whether every bilinear sample of a run lies less than 1/256 texel right of
// and below a texel's centre, the texels of one row one after another: then
// all their weights fall on that texel, which is what point sampling at the
// same positions reads (clamped the same way). Pages drawn flat at their own
// place sample so, give or take the rounding of their texture positions.
inline bool OnTexelCentres(const Span& sp)
{
    const int64_t last = sp.count - 1;
    if (last > 0 && (std::llabs(sp.dsdx - 0x10000) >= 256 || std::llabs(sp.dtdx) >= 256))
        return false;
    // Less one texel per pixel along s, both stay within the first 1/256 of one
    // texel: so does every sample between them.
    const int64_t s0 = sp.s - 0x8000, t0 = sp.t - 0x8000;
    const int64_t s1 = s0 + last * (sp.dsdx - 0x10000), t1 = t0 + last * sp.dtdx;
    return (s0 >> 16) == (s1 >> 16) && (t0 >> 16) == (t1 >> 16) && !((s0 | s1 | t0 | t1) & 0xFF00);
}

// A run of a single colour (not Gouraud) from s, t stepping by ds, dt.
template <int K, int F, int T, int B>
void FlatRun(const Pipeline& p, uint8_t* dst, int64_t s, int64_t t, int64_t ds, int64_t dt, int count)
{
    const Texture* tx = p.texture;
    if constexpr (F == kLinear && B != kAnyBlend && (K == kTarget8888 || K == kTarget565)) {
        // The samples inside the texture's frame sampled, shaded and blended
        // in one pass of eight-pixel lanes; any others as below.
        if (WideLanes() && BorderedLanes(*tx)) {
            int first, last;
            DirectStretch(*tx, s, t, ds, dt, count, &first, &last);
            if (last > first) {
                constexpr int bytes = Pixels<K>::kBytes;
                // The pixels of the row below (where the next span of a shape
                // lies, give or take a little) fetched into the cache ahead of
                // their turn (addresses only: a prefetch past the target reads nothing).
                const uintptr_t below = reinterpret_cast<uintptr_t>(dst) + (uintptr_t)p.target->pitch;
                for (int at = -64; at < count * bytes + 64; at += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(below + (uintptr_t)(intptr_t)at), 1);
                if (first > 0)
                    TexelRuns<K, F, T, B>(p, dst, s, t, ds, dt, first);
                const int32_t s0 = (int32_t)(s + first * ds + kBorderOrigin), t0 = (int32_t)(t + first * dt + kBorderOrigin);
                if (!tx->alphaPairs.empty())
                    wide::BilinearAlphaShadeBlend(T, B, K == kTarget565, p.flat, tx->texels[0], tx->alphaPairs.data(),
                                                  tx->width + 2, s0, t0, (int32_t)ds, (int32_t)dt, last - first,
                                                  dst + (size_t)first * bytes);
                else
                    wide::BilinearShadeBlend(T, B, K == kTarget565, p.flat, tx->bordered.data(), tx->width + 2, s0, t0,
                                             (int32_t)ds, (int32_t)dt, last - first, dst + (size_t)first * bytes);
                if (last < count)
                    TexelRuns<K, F, T, B>(p, dst + (size_t)last * bytes, s + last * ds, t + last * dt, ds, dt,
                                          count - last);
                return;
            }
        }
    }
    TexelRuns<K, F, T, B>(p, dst, s, t, ds, dt, count);
}

// How many of the positions v, v + d, v + 2 d, ... stay within v's 1/256
// texel (at least one; 1 << 30 when d is 0).
inline int64_t StepsWithin(int64_t v, int64_t d)
{
    const int64_t low = v & ~int64_t(0xFF);
    if (d > 0)
        return (low + 256 - v + d - 1) / d;
    if (d < 0)
        return (v - low) / -d + 1;
    return int64_t(1) << 30;
}

// A bilinear run of one texel per pixel that drifts by less than 1/2048
// texel per pixel, as pages drawn flat at their own place sample: cut into
// parts over which every sample has the same weights, on texels one after
// another, each drawn with those weights (parts whose texels are not all in
// the texture's frame as any run).
template <int K, int T, int B> void UnitRuns(const Pipeline& p, const Span& sp)
{
    const Texture& tx = *p.texture;
    const int stride = tx.width + 2;
    const int64_t drift = sp.dsdx - 0x10000;
    for (int i = 0; i < sp.count;) {
        // Sample i's position less i texels along s, and along t; each stays
        // within one 1/256 texel over a part.
        const int64_t b = sp.s - 0x8000 + i * drift, g = sp.t - 0x8000 + i * sp.dtdx;
        const int n = (int)std::min<int64_t>(sp.count - i, std::min(StepsWithin(b, drift), StepsWithin(g, sp.dtdx)));
        const int64_t x = (b >> 16) + i, y = g >> 16;
        uint8_t* out = sp.dst + (size_t)i * Pixels<K>::kBytes;
        if (x >= -1 && x + n <= tx.width && y >= -1 && y < tx.height)
            wide::UnitBilinearShadeBlend(T, B, K == kTarget565, p.flat,
                                         tx.bordered.data() + (size_t)(y + 1) * stride + (size_t)(x + 1), stride,
                                         (int)((b >> 8) & 0xFF), (int)((g >> 8) & 0xFF), n, out);
        else
            FlatRun<K, kLinear, T, B>(p, out, sp.s + i * sp.dsdx, sp.t + i * sp.dtdx, sp.dsdx, sp.dtdx, n);
        i += n;
    }
}

// Pixels from .. to of a Gouraud run: texels fetched a run at a time as
// below, each shaded by its own interpolated colour (no texture: white ones,
// which shade to the colour itself), then blended as white texels.
template <int K, int F, int B> void GouraudRun(const Pipeline& p, const Span& sp, int from, int to)
{
    const Texture* tx = p.texture;
    uint8_t* dst = sp.dst + (size_t)from * Pixels<K>::kBytes;
    int64_t s = sp.s + from * sp.dsdx, t = sp.t + from * sp.dtdx;
    int64_t c[4];
    for (int k = 0; k < 4; k++)
        c[k] = sp.c[k] + from * sp.dc[k];
    uint32_t texels[64];
    for (int done = from; done < to;) {
        const int m = std::min(to - done, 64);
        if (F == kLinear) {
            FetchLinear(*tx, s, t, sp.dsdx, sp.dtdx, m, texels);
            s += m * sp.dsdx;
            t += m * sp.dtdx;
        } else if (F == kPoint) {
            for (int i = 0; i < m; i++, s += sp.dsdx, t += sp.dtdx)
                texels[i] = SamplePoint(*tx, s, t);
        } else {
            std::fill(texels, texels + m, 0xFFFFFFFFu);
        }
        ShadeGouraud(texels, m, c, sp.dc);
        ShadeBlend<K, kWhite, B>(p, dst, texels, m);
        dst += (size_t)m * Pixels<K>::kBytes;
        for (int k = 0; k < 4; k++)
            c[k] += m * sp.dc[k];
        done += m;
    }
}

template <int K, int F, int T, int B> void SpanLoop(const Pipeline& p, const Span& sp)
{
    uint8_t* dst = sp.dst;
    int64_t s = sp.s, t = sp.t;
    const Texture* tx = p.texture;
    if constexpr (T != kGouraud) {
        if constexpr (F == kLinear) {
            if (OnTexelCentres(sp)) {
                const int64_t x0 = s >> 16, y = t >> 16;
                if (x0 >= 0 && x0 + sp.count <= tx->width && y >= 0 && y < tx->height)
                    ShadeBlend<K, T, B>(p, dst, tx->texels.data() + (size_t)y * tx->width + (size_t)x0, sp.count);
                else
                    TexelRuns<K, kPoint, T, B>(p, dst, s, t, sp.dsdx, sp.dtdx, sp.count);
                return;
            }
            if constexpr (B != kAnyBlend && (K == kTarget8888 || K == kTarget565)) {
                if (std::llabs(sp.dsdx - 0x10000) < 32 && std::llabs(sp.dtdx) < 32 && WideLanes() && BorderedLanes(*tx)) {
                    UnitRuns<K, T, B>(p, sp);
                    return;
                }
            }
        }
        FlatRun<K, F, T, B>(p, dst, s, t, sp.dsdx, sp.dtdx, sp.count);
        return;
    }
    if constexpr (F == kLinear && B != kAnyBlend && (K == kTarget8888 || K == kTarget565)) {
        // The samples inside the texture's frame sampled, shaded by their
        // colours and blended in one pass of eight-pixel lanes where the
        // colours fit in them; any others as below.
        if (WideLanes() && BorderedLanes(*tx)) {
            int first, last;
            DirectStretch(*tx, s, t, sp.dsdx, sp.dtdx, sp.count, &first, &last);
            int32_t color[4], step[4];
            bool fits = last - first >= 8;
            for (int k = 0; k < 4 && fits; k++) {
                const int64_t from = sp.c[k] + first * sp.dc[k] + 0x8000, to = sp.c[k] + (last - 1) * sp.dc[k] + 0x8000;
                fits = std::llabs(from) < (1 << 30) && std::llabs(to) < (1 << 30);
                color[k] = (int32_t)from;
                step[k] = (int32_t)sp.dc[k];
            }
            if (fits) {
                constexpr int bytes = Pixels<K>::kBytes;
                GouraudRun<K, F, B>(p, sp, 0, first);
                wide::BilinearGouraudBlend(B, K == kTarget565, tx->bordered.data(), tx->width + 2,
                                           (int32_t)(s + first * sp.dsdx + kBorderOrigin),
                                           (int32_t)(t + first * sp.dtdx + kBorderOrigin), (int32_t)sp.dsdx,
                                           (int32_t)sp.dtdx, color, step, last - first, dst + (size_t)first * bytes);
                GouraudRun<K, F, B>(p, sp, last, sp.count);
                return;
            }
        }
    }
    GouraudRun<K, F, B>(p, sp, 0, sp.count);
}

// Bilinear runs of a pipeline that has the wide loops: the runs whose samples
// all lie in the texture's frame drawn by one call of them, 64 at a time; any
// other run (after the ones before it) as the span loop draws it.
template <int K, int T, int B>
void LinearRuns(const Pipeline& p, const Run* runs, int n, int64_t ds, int64_t dt, bool inFrame)
{
    const Texture& tx = *p.texture;
    const uint8_t* pairs = tx.alphaPairs.empty() ? nullptr : tx.alphaPairs.data();
    wide::RowRun batch[64];
    int m = 0;
    auto flush = [&] {
        if (m)
            wide::BilinearRuns(T, B, K == kTarget565, p.flat, tx.bordered.data(), pairs, tx.texels[0], tx.width + 2,
                               (int32_t)ds, (int32_t)dt, batch, m);
        m = 0;
    };
    for (int i = 0; i < n; i++) {
        const Run& r = runs[i];
        int first = 0, last = r.count;
        if (!inFrame)
            DirectStretch(tx, r.s, r.t, ds, dt, r.count, &first, &last);
        if (first > 0 || last < r.count) {
            flush();
            FlatRun<K, kLinear, T, B>(p, r.dst, r.s, r.t, ds, dt, r.count);
            continue;
        }
        batch[m++] = wide::RowRun{r.dst, (int32_t)(r.s + kBorderOrigin), (int32_t)(r.t + kBorderOrigin), r.count};
        if (m == 64)
            flush();
    }
    flush();
}

template <int K, int T> RunsFunc LinearRunsFor(Blend b)
{
    switch (b) {
    case kReplace:
        return &LinearRuns<K, T, kReplace>;
    case kNormal:
        return &LinearRuns<K, T, kNormal>;
    case kAdd:
        return &LinearRuns<K, T, kAdd>;
    case kAddOne:
        return &LinearRuns<K, T, kAddOne>;
    default:
        return nullptr;
    }
}

template <int K, int T, int B> void RowLoop(const Pipeline& p, uint8_t* dst, const uint32_t* src, int n)
{
    ShadeBlend<K, T, B>(p, dst, src, n);
}

// Rows of a block onto a 32-bit or 5-6-5 target: per row only the texels
// from the first to the last that is not clear are blended, and, white texels
// laid over, the row's opaque run is stored as it is (the texture's runs).
template <int K, int T, int B> void BlockLoop(const Pipeline& p, uint8_t* dst, int pitch, int tx0, int ty0, int n, int rows)
{
    constexpr bool copy = T == kWhite && B == kNormal;
    constexpr int bytes = Pixels<K>::kBytes;
    const Texture& tx = *p.texture;
    const uint32_t* src = tx.texels.data() + (size_t)ty0 * tx.width + (size_t)tx0;
    const int32_t* runs = tx.runs.empty() ? nullptr : tx.runs.data() + (size_t)ty0 * 4;
    auto draw = [&](const int32_t* parts, int m) {
        if (WideLanes()) {
            if (K == kTarget8888 && wide::Block8888(T, B, copy, p.flat, dst, pitch, src, tx.width, m, parts))
                return;
            if (K == kTarget565 && wide::Block565(T, B, copy, p.flat, dst, pitch, src, tx.width, m, parts))
                return;
        }
        for (int r = 0; r < m; r++, parts += 4) {
            uint8_t* out = dst + (ptrdiff_t)r * pitch;
            const uint32_t* in = src + (size_t)r * tx.width;
            if (!copy) {
                ShadeBlend<K, T, B>(p, out + (size_t)parts[0] * bytes, in + parts[0], parts[3] - parts[0]);
                continue;
            }
            ShadeBlend<K, T, B>(p, out + (size_t)parts[0] * bytes, in + parts[0], parts[1] - parts[0]);
            // Opaque white texels over anything: the texels themselves.
            ShadeBlend<K, kWhite, kReplace>(p, out + (size_t)parts[1] * bytes, in + parts[1], parts[2] - parts[1]);
            ShadeBlend<K, T, B>(p, out + (size_t)parts[2] * bytes, in + parts[2], parts[3] - parts[2]);
        }
    };
    if (runs && tx0 == 0 && n == tx.width) {
        draw(runs, rows);
        return;
    }
    // Part of each row: the runs cut to it, 64 rows at a time.
    int32_t parts[64 * 4];
    for (int done = 0; done < rows;) {
        const int m = std::min(rows - done, 64);
        for (int r = 0; r < m; r++) {
            int32_t* part = parts + r * 4;
            if (!runs) {
                part[0] = 0;
                part[1] = part[2] = part[3] = n;
                continue;
            }
            const int32_t* run = runs + (size_t)(done + r) * 4;
            const int from = std::min(std::max(run[0] - tx0, 0), n), to = std::min(std::max(run[3] - tx0, from), n);
            if (!copy) {
                // Nothing is copied: only where the row starts and ends counts.
                part[0] = from;
                part[1] = part[2] = part[3] = to;
                continue;
            }
            int solidFrom = std::min(std::max(run[1] - tx0, from), to);
            int solidTo = std::min(std::max(run[2] - tx0, solidFrom), to);
            if (solidFrom == solidTo) {
                solidFrom = solidTo = to;
            } else {
                solidFrom = std::min(from + (solidFrom - from + 7) / 8 * 8, solidTo);
                solidTo = std::max(to - (to - solidTo + 7) / 8 * 8, solidFrom);
            }
            part[0] = from;
            part[1] = solidFrom;
            part[2] = solidTo;
            part[3] = to;
        }
        draw(parts, m);
        dst += (ptrdiff_t)m * pitch;
        src += (size_t)m * tx.width;
        done += m;
    }
}

constexpr int kKinds = 3, kFilters = 3, kTints = 3, kBlends = 5;

template <int K, int F, int T, int B> struct SpanTable {
    static void Fill(SpanFunc* table)
    {
        table[((K * kFilters + F) * kTints + T) * kBlends + B] = &SpanLoop<K, F, T, B>;
        if constexpr (B + 1 < kBlends)
            SpanTable<K, F, T, B + 1>::Fill(table);
        else if constexpr (T + 1 < kTints)
            SpanTable<K, F, T + 1, 0>::Fill(table);
        else if constexpr (F + 1 < kFilters)
            SpanTable<K, F + 1, 0, 0>::Fill(table);
        else if constexpr (K + 1 < kKinds)
            SpanTable<K + 1, 0, 0, 0>::Fill(table);
    }
};

template <int K, int T, int B> struct RowTable {
    static void Fill(RowFunc* table)
    {
        table[(K * kTints + T) * kBlends + B] = &RowLoop<K, T, B>;
        if constexpr (B + 1 < kBlends)
            RowTable<K, T, B + 1>::Fill(table);
        else if constexpr (T + 1 < kTints)
            RowTable<K, T + 1, 0>::Fill(table);
        else if constexpr (K + 1 < kKinds)
            RowTable<K + 1, 0, 0>::Fill(table);
    }
};

struct Tables {
    SpanFunc spans[kKinds * kFilters * kTints * kBlends];
    RowFunc rows[kKinds * kTints * kBlends];
    Tables()
    {
        SpanTable<0, 0, 0, 0>::Fill(spans);
        RowTable<0, 0, 0>::Fill(rows);
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

void AllowWideLanes(bool allowed)
{
    gWideLanesAllowed.store(allowed, std::memory_order_relaxed);
}

bool UsingWideLanes()
{
    return WideLanes();
}

// Every pixel the slow, obvious way: the reference the loops above must match.
void ReferenceSpan(const Pipeline& p, const Span& sp)
{
    const Target& tg = *p.target;
    for (int i = 0; i < sp.count; i++) {
        uint8_t* dst = sp.dst + (size_t)i * tg.bytes;
        uint32_t diffuse[4]; // a, r, g, b
        for (int k = 0; k < 4; k++) {
            if (p.tint == kGouraud) {
                int64_t v = (sp.c[k] + (int64_t)i * sp.dc[k] + 0x8000) >> 16;
                diffuse[k] = (uint32_t)std::min<int64_t>(255, std::max<int64_t>(0, v));
            } else {
                diffuse[k] = (p.flat >> (24 - 8 * k)) & 0xFF;
            }
        }
        uint32_t src[4];
        if (p.filter == kNoTexture) {
            for (int k = 0; k < 4; k++)
                src[k] = diffuse[k];
        } else {
            const Texture& tx = *p.texture;
            const int64_t s = sp.s + (int64_t)i * sp.dsdx, t = sp.t + (int64_t)i * sp.dtdx;
            uint32_t texel[4];
            auto at = [&](int64_t x, int64_t y, int k) {
                x = std::min<int64_t>(std::max<int64_t>(x, 0), tx.width - 1);
                y = std::min<int64_t>(std::max<int64_t>(y, 0), tx.height - 1);
                return (tx.texels[(size_t)(y * tx.width + x)] >> (24 - 8 * k)) & 0xFF;
            };
            for (int k = 0; k < 4; k++) {
                if (p.filter == kPoint) {
                    texel[k] = at(s >> 16, t >> 16, k);
                } else {
                    const int64_t ls = s - 0x8000, lt = t - 0x8000;
                    const int64_t x = ls >> 16, y = lt >> 16;
                    const uint32_t fx = (uint32_t)((ls >> 8) & 0xFF), fy = (uint32_t)((lt >> 8) & 0xFF);
                    uint32_t top = (at(x, y, k) * (256 - fx) + at(x + 1, y, k) * fx) >> 8;
                    uint32_t bottom = (at(x, y + 1, k) * (256 - fx) + at(x + 1, y + 1, k) * fx) >> 8;
                    texel[k] = (top * (256 - fy) + bottom * fy) >> 8;
                }
            }
            if (p.opaqueTexels)
                texel[0] = 255;
            for (int k = 0; k < 4; k++)
                src[k] = p.tint == kWhite ? texel[k] : Mul8(texel[k], diffuse[k]);
        }
        uint32_t d = LoadAny(tg, dst);
        uint32_t out = 0;
        for (int k = 0; k < 4; k++) {
            uint32_t dk = (d >> (24 - 8 * k)) & 0xFF, v = src[k];
            if (p.blendOn) {
                v = (src[k] * Factor(p.srcBlend, src[0]) + dk * Factor(p.dstBlend, src[0]) + 127) / 255;
                v = std::min<uint32_t>(v, 255);
            }
            if (k > 0)
                v = v > uint32_t(p.darker) ? v - uint32_t(p.darker) : 0;
            out |= v << (24 - 8 * k);
        }
        if (p.uneven && ((sp.x + i + sp.y) & 1))
            out = (out & ~0xFFu) | ((out & 0xFF) == 255 ? 254 : (out & 0xFF) + 1);
        StoreAny(tg, dst, out);
    }
}

void AddNarrowed565(Texture* tx)
{
    if (!tx->opaque || !tx->native565.empty() || tx->texels.empty())
        return;
    tx->native565.resize(tx->texels.size());
    // The replace loop onto a 5-6-5 row: the texels narrowed as drawn.
    Pipeline p;
    for (size_t at = 0; at < tx->texels.size();) {
        const int n = (int)std::min<size_t>(tx->texels.size() - at, 1 << 20);
        ShadeBlend<kTarget565, kWhite, kReplace>(p, reinterpret_cast<uint8_t*>(tx->native565.data() + at),
                                                 tx->texels.data() + at, n);
        at += (size_t)n;
    }
}

SpanFunc ChooseSpan(const Pipeline& p, bool reference)
{
    if (reference || p.target->kind == kTargetOther || p.uneven || p.darker || p.opaqueTexels)
        return &ReferenceSpan;
    return GetTables().spans[((p.target->kind * kFilters + p.filter) * kTints + p.tint) * kBlends + p.blend];
}

RunsFunc ChooseRuns(const Pipeline& p, int64_t ds, int64_t dt, bool reference)
{
    if (p.filter != kLinear || p.tint == kGouraud || !WideLanes() || !BorderedLanes(*p.texture) ||
        ChooseSpan(p, reference) == &ReferenceSpan)
        return nullptr;
    // Runs of about one texel per pixel take the span loop's unit-scale parts.
    if (std::llabs(ds - 0x10000) < 32 && std::llabs(dt) < 32)
        return nullptr;
    const bool white = p.tint == kWhite;
    if (p.target->kind == kTarget8888)
        return white ? LinearRunsFor<kTarget8888, kWhite>(p.blend) : LinearRunsFor<kTarget8888, kFlat>(p.blend);
    if (p.target->kind == kTarget565)
        return white ? LinearRunsFor<kTarget565, kWhite>(p.blend) : LinearRunsFor<kTarget565, kFlat>(p.blend);
    return nullptr;
}

BlockFunc ChooseBlock(const Pipeline& p)
{
    if (!ChooseRow(p) || (p.blend != kNormal && p.blend != kAdd))
        return nullptr;
    const bool white = p.tint == kWhite, normal = p.blend == kNormal;
    if (p.target->kind == kTarget8888)
        return white ? (normal ? &BlockLoop<kTarget8888, kWhite, kNormal> : &BlockLoop<kTarget8888, kWhite, kAdd>)
                     : (normal ? &BlockLoop<kTarget8888, kFlat, kNormal> : &BlockLoop<kTarget8888, kFlat, kAdd>);
    if (p.target->kind == kTarget565)
        return white ? (normal ? &BlockLoop<kTarget565, kWhite, kNormal> : &BlockLoop<kTarget565, kWhite, kAdd>)
                     : (normal ? &BlockLoop<kTarget565, kFlat, kNormal> : &BlockLoop<kTarget565, kFlat, kAdd>);
    return nullptr;
}

RowFunc ChooseRow(const Pipeline& p)
{
    if (p.target->kind == kTargetOther || p.uneven || p.darker || p.opaqueTexels || p.tint == kGouraud)
        return nullptr;
    return GetTables().rows[(p.target->kind * kTints + p.tint) * kBlends + p.blend];
}

} // namespace d3dsw
