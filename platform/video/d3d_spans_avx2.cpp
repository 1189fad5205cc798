// The Direct3D stand-in's eight-pixel loops (see d3d_spans_wide.h): the
// four-pixel SSE2 arithmetic of d3d_spans.cpp on 256-bit registers, whose
// 128-bit halves each work as one SSE2 register.
#include "platform/video/d3d_spans_wide.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#endif

namespace d3dsw {
namespace wide {

#if defined(__AVX2__)

namespace {

// Each of eight pixels' weights w (0..255, the byte at bits 8-15 of each
// 32-bit lane of pos) as w << 7 over its four 16-bit channel lanes: pixels
// 0, 1 | 4, 5 in lo and 2, 3 | 6, 7 in hi.
inline void Weights(__m256i pos, __m256i* lo, __m256i* hi)
{
    const __m256i w7 = _mm256_and_si256(_mm256_srli_epi32(pos, 1), _mm256_set1_epi32(0x7F80));
    *lo = _mm256_shuffle_epi8(w7, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1,
                                                   4, 5, 4, 5, 4, 5, 4, 5));
    *hi = _mm256_shuffle_epi8(w7, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9,
                                                   8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
}

// The texel pairs (left, right) of one row of pixels a, b | c, d.
inline __m256i Rows(const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d)
{
    const __m128i ab = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    const __m128i cd = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(ab), cd, 1);
}

// (a (256 - w) + b w) >> 8 per 16-bit lane (a, b 0..255) from w7 = w << 7:
// a + floor((b - a) w / 256), the product's high half of 2 (b - a) and w7,
// both within a signed 16-bit lane.
inline __m256i Lerp(__m256i a, __m256i b, __m256i w7)
{
    const __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), w7));
}

// Four pixels in 16-bit lanes: (left (256 - fx) + right fx) >> 8 along the
// upper and lower rows, then the same down the column with fy (fx7, fy7 the
// weights as Weights gives them).
inline __m256i Four(__m256i up, __m256i down, __m256i fx7, __m256i fy7)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i h0 = Lerp(_mm256_unpacklo_epi8(up, zero), _mm256_unpackhi_epi8(up, zero), fx7);
    const __m256i h1 = Lerp(_mm256_unpacklo_epi8(down, zero), _mm256_unpackhi_epi8(down, zero), fx7);
    return Lerp(h0, h1, fy7);
}

// x / 255 for any 16-bit x is (x * 0x8081) >> 23.
inline __m256i Div255(__m256i x)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16((short)0x8081)), 7);
}

// (a * b + 127) / 255 per lane.
inline __m256i Mul8(__m256i a, __m256i b)
{
    return Div255(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(127)));
}

// v as a value the compiler does not know: a constant kept in a register, or
// read from memory where it runs short of them, rather than built again
// inside a loop (two or three operations each time).
inline __m256i Opaque(__m256i v)
{
    __asm__("" : "+x"(v));
    return v;
}

// Div255 with its constant opaque, for the loops of one-colour textures.
inline __m256i Div255Held(__m256i x)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, Opaque(_mm256_set1_epi16((short)0x8081))), 7);
}

// For each c of 0..255 a factor f of 0..32767 for which (v f + 16384) >> 15,
// what _mm256_mulhrs_epi16 gives for v and f, is (v c + 127) / 255 for every
// v of 0..255: one multiply where Mul8 takes two and three other operations,
// for a product whose one side is the same for a whole call. Each v asks
// (v c + 127) / 255 * 32768 - 16384 <= v f < that + 32768; f is the least
// that all v allow (there is one for every c).
struct RoundingFactors {
    int16_t f[256];
};

constexpr RoundingFactors MakeRoundingFactors()
{
    RoundingFactors r{};
    for (int c = 0; c < 256; c++) {
        int lo = 0, hi = 32767;
        for (int v = 1; v < 256; v++) {
            const int want = (v * c + 127) / 255;
            const int from = want * 32768 - 16384, to = from + 32767; // v f within [from, to]
            lo = from <= 0 ? lo : (from + v - 1) / v > lo ? (from + v - 1) / v : lo;
            hi = to / v < hi ? to / v : hi;
        }
        r.f[c] = (int16_t)(lo <= hi ? lo : -1);
    }
    return r;
}

constexpr RoundingFactors kRounding = MakeRoundingFactors();

constexpr bool AllFactorsFound()
{
    for (int c = 0; c < 256; c++)
        if (kRounding.f[c] < 0)
            return false;
    return true;
}
static_assert(AllFactorsFound(), "a rounding factor for every 8-bit value");

// (v c + 127) / 255 per 16-bit lane (v 0..255) with f the lane's
// kRounding.f[c].
inline __m256i Mul8By(__m256i v, __m256i f)
{
    return _mm256_mulhrs_epi16(v, f);
}

// Two pixels per 128-bit half in 16-bit lanes: shaded by the flat colour and
// blended onto d.
template <int T, int B> inline __m256i Blend(__m256i s, __m256i d, __m256i diffuse)
{
    if (T == 1)
        s = Mul8(s, diffuse);
    if (B == 0)
        return s;
    if (B == 3)
        return _mm256_add_epi16(d, s); // the pack saturates at 255
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    if (B == 2)
        return _mm256_add_epi16(d, Mul8(s, a));
    return Div255(_mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))),
        _mm256_set1_epi16(127)));
}

// Eight texels shaded by the flat colour and blended (1 normal, 2 add) onto
// eight 32-bit pixels d, the blue and red bytes of each pixel in one register
// and the green and alpha bytes in another, each byte in a 16-bit lane, so
// that nothing is unpacked or packed. Normal: (s a + d (255 - a) + 127) / 255
// as 255 d + (s - d) a + 127, exact in wrapping 16-bit lanes since the sum is
// below 65536.
// BlendSplit's arithmetic on the target's pixels already split: their blue and
// red bytes in drb, their green and alpha bytes in dag; the results split the
// same way into rb and ag.
template <int T, int B>
__attribute__((always_inline)) inline void BlendSplitParts(__m256i s, __m256i drb, __m256i dag, __m256i diffuse,
                                                           __m256i* rbOut, __m256i* agOut)
{
    const __m256i low = _mm256_set1_epi16(0xFF), c127 = _mm256_set1_epi16(127);
    __m256i srb = _mm256_and_si256(s, low), sag = _mm256_srli_epi16(s, 8);
    if (T == 1) {
        // The flat colour's channels (diffuse, 16-bit lanes) packed back into pixels.
        const __m256i flat = _mm256_packus_epi16(diffuse, diffuse);
        srb = Mul8(srb, _mm256_and_si256(flat, low));
        sag = Mul8(sag, _mm256_srli_epi16(flat, 8));
    }
    __m256i a;
    if (T == 0) {
        // Each pixel's alpha byte into both of its 16-bit lanes.
        const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1,
                                                7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        a = _mm256_shuffle_epi8(s, spread);
    } else {
        const __m256i a32 = _mm256_srli_epi32(sag, 16);
        a = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    }
    __m256i rb, ag;
    if (B == 1) {
        auto over = [&](__m256i sc, __m256i dc) {
            const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sc, dc), a),
                                               _mm256_sub_epi16(_mm256_slli_epi16(dc, 8), dc));
            return Div255(_mm256_add_epi16(v, c127));
        };
        rb = over(srb, drb);
        ag = over(sag, dag);
    } else {
        rb = _mm256_min_epu16(_mm256_add_epi16(drb, Mul8(srb, a)), low);
        ag = _mm256_min_epu16(_mm256_add_epi16(dag, Mul8(sag, a)), low);
    }
    *rbOut = rb;
    *agOut = ag;
}

// Eight white texels over eight 32-bit pixels, (s a + d (255 - a) + 127) / 255
// per channel, without splitting the channels: each texel's and pixel's bytes
// are paired, taken less 128 as signed bytes and weighed by a and 255 - a in
// one multiply-add, a (s - 128) + (255 - a)(d - 128) = v - 32640, which fits a
// signed 16-bit lane; (v + 127) / 255 is ((v + 128) * 257) >> 16 for every v
// up to 255 * 255, and v + 128 is that sum with its top bit flipped.
__attribute__((always_inline)) inline __m256i OverWhite(__m256i s, __m256i d)
{
    const __m256i flip = _mm256_set1_epi8((char)0x80);
    const __m256i sf = _mm256_xor_si256(s, flip), df = _mm256_xor_si256(d, flip);
    // Each pixel's alpha in every byte of its channels' pairs, 255 - alpha in the odd ones.
    const __m256i firstTwo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7,
                                              7, 7, 7, 7, 7, 7, 7);
    const __m256i lastTwo = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11,
                                             11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i inverse = _mm256_set1_epi16((short)0xFF00);
    const __m256i wlo = _mm256_xor_si256(_mm256_shuffle_epi8(s, firstTwo), inverse);
    const __m256i whi = _mm256_xor_si256(_mm256_shuffle_epi8(s, lastTwo), inverse);
    const __m256i top = _mm256_set1_epi16((short)0x8000), by257 = _mm256_set1_epi16(257);
    const __m256i lo = _mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(sf, df));
    const __m256i hi = _mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(sf, df));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_xor_si256(lo, top), by257),
                               _mm256_mulhi_epu16(_mm256_xor_si256(hi, top), by257));
}

template <int T, int B> inline __m256i BlendSplit(__m256i s, __m256i d, __m256i diffuse)
{
    if (T == 0 && B == 1)
        return OverWhite(s, d);
    const __m256i low = _mm256_set1_epi16(0xFF);
    __m256i rb, ag;
    BlendSplitParts<T, B>(s, _mm256_and_si256(d, low), _mm256_srli_epi16(d, 8), diffuse, &rb, &ag);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// Eight texels s shaded and blended onto the 32-bit pixels at out; in a tail
// only the lanes in mask are read and written.
template <int T, int B> inline void Put8888(__m256i s, uint8_t* out, bool tail, __m256i mask, __m256i diffuse)
{
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32((int)0xFF000000u);
    if (B == 1 || B == 2) {
        // Texels of alpha 0 leave the pixel alone; opaque white texels replace it.
        const __m256i alpha = _mm256_and_si256(s, opaque);
        if ((unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == 0xFFFFFFFFu)
            return;
        if (B == 1 && T == 0 && !tail &&
            (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == 0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), s);
            return;
        }
    }
    const __m256i d = B == 0 ? zero
                      : tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask)
                             : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    __m256i v;
    if (B == 1 || B == 2) {
        v = BlendSplit<T, B>(s, d, diffuse);
    } else {
        const __m256i lo = Blend<T, B>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), diffuse);
        const __m256i hi = Blend<T, B>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), diffuse);
        v = _mm256_packus_epi16(lo, hi);
    }
    if (tail)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

// The first n of eight lanes.
inline __m256i FirstLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256i Diffuse(uint32_t flat)
{
    return _mm256_unpacklo_epi8(_mm256_set1_epi32((int)flat), _mm256_setzero_si256());
}

template <int T, int B> int Run(uint32_t flat, uint8_t* dst, const uint32_t* src, int n)
{
    const __m256i zero = _mm256_setzero_si256(), diffuse = Diffuse(flat);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Put8888<T, B>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), dst + (long)i * 4, false, zero,
                      diffuse);
    if (i < n) {
        const __m256i mask = FirstLanes(n - i);
        Put8888<T, B>(_mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), dst + (long)i * 4, true, mask,
                      diffuse);
    }
    return n;
}

// Eight pixels of which lanes 0-3 come from a and 4-7 from b.
inline __m256i Halves(__m128i a, __m128i b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// n (1..7) pixels of a row blended without a masked store (slow on some
// processors): the first and the last four (or two, or the one) in one
// register, all read before any is written, so that a pixel in both halves
// gets the same value twice.
template <int T, int B>
__attribute__((always_inline)) inline void BlendFew(uint8_t* out, const uint32_t* in, int n, __m256i diffuse)
{
    if (n >= 4) {
        uint8_t* back = out + (long)(n - 4) * 4;
        const __m256i s = Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 4)));
        const __m256i d = Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(back)));
        const __m256i v = BlendSplit<T, B>(s, d, diffuse);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(back), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(v));
    } else if (n >= 2) {
        uint8_t* back = out + (long)(n - 2) * 4;
        const __m128i s = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 2)));
        const __m128i d = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(back)));
        const __m128i v = _mm256_castsi256_si128(
            BlendSplit<T, B>(Halves(s, _mm_setzero_si128()), Halves(d, _mm_setzero_si128()), diffuse));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(back), _mm_unpackhi_epi64(v, v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    } else {
        uint32_t p;
        std::memcpy(&p, out, 4);
        const __m128i v = _mm256_castsi256_si128(BlendSplit<T, B>(Halves(_mm_cvtsi32_si128((int)in[0]), _mm_setzero_si128()),
                                                                  Halves(_mm_cvtsi32_si128((int)p), _mm_setzero_si128()),
                                                                  diffuse));
        p = (uint32_t)_mm_cvtsi128_si32(v);
        std::memcpy(out, &p, 4);
    }
}

// The pixels from .. to of a row blended, eight at a time; every group is
// worked out, without looking for clear or opaque ones. A row of eight or more
// ends with the eight ending at its end, their pixels read before the row is
// written (those also in the group before get the same value again); a
// shorter one goes as BlendFew.
template <int T, int B>
__attribute__((always_inline)) inline void BlendPart(uint8_t* dst, const uint32_t* src, int from, int to, __m256i diffuse)
{
    if (to - from < 8) {
        if (to > from)
            BlendFew<T, B>(dst + (long)from * 4, src + from, to - from, diffuse);
        return;
    }
    uint8_t* last = dst + (long)(to - 8) * 4;
    const bool tail = (to - from) % 8 != 0;
    __m256i lastS = _mm256_setzero_si256(), lastD = _mm256_setzero_si256();
    if (tail) {
        lastS = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + to - 8));
        lastD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
    }
    for (int i = from; i + 8 <= to; i += 8) {
        uint8_t* out = dst + (long)i * 4;
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), BlendSplit<T, B>(s, d, diffuse));
    }
    if (tail)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last), BlendSplit<T, B>(lastS, lastD, diffuse));
}

// Eight 5-6-5 pixels widened to 0xFFRRGGBB, each channel's bits repeated.
inline __m256i Widen565(const uint8_t* src)
{
    const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    const __m256i c31 = _mm256_set1_epi32(31), c63 = _mm256_set1_epi32(63);
    __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, 11), c31);
    __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 5), c63);
    __m256i b = _mm256_and_si256(v, c31);
    r = _mm256_slli_epi32(_mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2)), 16);
    g = _mm256_slli_epi32(_mm256_or_si256(_mm256_slli_epi32(g, 2), _mm256_srli_epi32(g, 4)), 8);
    b = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
    return _mm256_or_si256(_mm256_or_si256(r, g), _mm256_or_si256(b, _mm256_set1_epi32((int)0xFF000000u)));
}

// Eight 32-bit pixels as 5-6-5 values in their 32-bit lanes, each shifted up
// by 5: red and blue moved by one multiply-add of their 16-bit halves (blue by
// 4, red by 8192), green already in place. Fewer shifts than taking each
// channel down on its own: they share their ports with the packing.
inline __m256i Narrow565Up5(__m256i p)
{
    const __m256i rb = _mm256_madd_epi16(_mm256_and_si256(p, _mm256_set1_epi32(0x00F800F8)),
                                         _mm256_set1_epi32(8192 << 16 | 4));
    return _mm256_or_si256(rb, _mm256_and_si256(p, _mm256_set1_epi32(0xFC00)));
}

// Eight 5-6-5 values shifted up by 5 in 32-bit lanes as eight pixels.
inline __m128i Pack565Up5(__m256i up5)
{
    const __m256i w = _mm256_srli_epi32(up5, 5);
    // Each half packs its four words twice; the first copy of each half is kept.
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(w, w), 0x08));
}

inline void Store565Up5(__m256i up5, uint8_t* dst)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), Pack565Up5(up5));
}

// Eight 32-bit pixels narrowed to 5-6-5 (the top bits of each channel).
inline void Narrow565(__m256i p, uint8_t* dst)
{
    Store565Up5(Narrow565Up5(p), dst);
}

// Eight 5-6-5 pixels widened as Widen565 does, split as BlendSplitParts takes
// them: blue and red in rb (bits 0-7 and 16-23 of each pixel's lane), green in
// g (bits 0-7; the alpha left 0, as no 5-6-5 pixel keeps one).
inline void Widen565Split(__m128i pixels, __m256i* rb, __m256i* g)
{
    const __m256i v = _mm256_cvtepu16_epi32(pixels);
    const __m256i rb5 = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(31)),
                                        _mm256_and_si256(_mm256_slli_epi32(v, 5), _mm256_set1_epi32(0x1F0000)));
    *rb = _mm256_or_si256(_mm256_slli_epi16(rb5, 3), _mm256_srli_epi16(rb5, 2));
    const __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(63));
    *g = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
}

// Split pixels (as BlendSplitParts gives them) narrowed to 5-6-5, as
// Narrow565 narrows them whole.
inline __m128i Narrow565Split(__m256i rb, __m256i ag)
{
    const __m256i up5 = _mm256_or_si256(
        _mm256_madd_epi16(_mm256_and_si256(rb, _mm256_set1_epi32(0x00F800F8)), _mm256_set1_epi32(8192 << 16 | 4)),
        _mm256_and_si256(_mm256_slli_epi32(ag, 8), _mm256_set1_epi32(0xFC00)));
    return Pack565Up5(up5);
}

// Eight white texels over eight 5-6-5 pixels as OverWhite blends the 32-bit
// pixels they widen to, narrowed again, without widening or narrowing whole
// pixels: each 128-bit half works on four pixels, their red and blue channels
// in one register's 16-bit lanes and their green in another's, each channel's
// texel byte above the pixel's. A 5-bit channel c at the top of a lane widens
// to (c << 11) * 264 >> 16 (c << 3 | c >> 2), green's 6 bits at bit 5 to
// (g << 5) * 8320 >> 16 (g << 2 | g >> 4); the blend's last multiply, by 257
// << k, leaves the result shifted up by k over k bits of fraction, so that
// red's and green's bits are masked into place.
__attribute__((always_inline)) inline __m128i OverWhite565(__m256i s, __m128i pixels)
{
    // The constants held (there are more than registers for them and the
    // loop's values: built again in the loop, they took more than a quarter
    // of its time).
    const __m256i spread = Opaque(_mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                   14, 15, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i blueUp = Opaque(_mm256_setr_epi16(1, 1, 1, 1, 2048, 2048, 2048, 2048, 1, 1, 1, 1, 2048, 2048, 2048, 2048));
    const __m256i texelRB = Opaque(_mm256_setr_epi8(-1, 2, -1, 6, -1, 10, -1, 14, -1, 0, -1, 4, -1, 8, -1, 12, -1, 2, -1, 6,
                                                    -1, 10, -1, 14, -1, 0, -1, 4, -1, 8, -1, 12));
    const __m256i texelG = Opaque(_mm256_setr_epi8(-1, 1, -1, 5, -1, 9, -1, 13, -1, 1, -1, 5, -1, 9, -1, 13, -1, 1, -1, 5,
                                                   -1, 9, -1, 13, -1, 1, -1, 5, -1, 9, -1, 13));
    const __m256i alphas = Opaque(_mm256_setr_epi8(3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11,
                                                   11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15));
    constexpr short k257x128 = (short)(257 << 7);
    const __m256i byRB = Opaque(_mm256_setr_epi16(k257x128, k257x128, k257x128, k257x128, 257, 257, 257, 257, k257x128,
                                                  k257x128, k257x128, k257x128, 257, 257, 257, 257));
    const __m256i top5 = Opaque(_mm256_set1_epi16((short)0xF800)), green6 = Opaque(_mm256_set1_epi16(0x07E0));
    const __m256i flip = Opaque(_mm256_set1_epi16((short)0x8080)), top = Opaque(_mm256_set1_epi16((short)0x8000));

    // Pixels 0-3 in both quarters of the lower half, 4-7 in the upper.
    const __m256i d = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(pixels), spread);
    // Red then blue (moved to the top by 2048) and green, widened.
    const __m256i rb = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_mullo_epi16(d, blueUp), top5),
                                          Opaque(_mm256_set1_epi16(264)));
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(d, green6), Opaque(_mm256_set1_epi16(8320)));
    // The texels' channels above them, each pair less 128 a byte, and the
    // weights 255 - a and a.
    const __m256i w = _mm256_xor_si256(_mm256_shuffle_epi8(s, alphas), Opaque(_mm256_set1_epi16(0x00FF)));
    const __m256i xrb =
        _mm256_xor_si256(_mm256_maddubs_epi16(w, _mm256_xor_si256(_mm256_or_si256(rb, _mm256_shuffle_epi8(s, texelRB)), flip)),
                         top);
    const __m256i xg =
        _mm256_xor_si256(_mm256_maddubs_epi16(w, _mm256_xor_si256(_mm256_or_si256(g, _mm256_shuffle_epi8(s, texelG)), flip)),
                         top);
    // Red shifted up by 7 (then doubled into place), blue as it is, green shifted up by 3.
    const __m256i orb = _mm256_mulhi_epu16(xrb, byRB);
    const __m256i og = _mm256_mulhi_epu16(xg, Opaque(_mm256_set1_epi16(257 << 3)));
    const __m256i red = _mm256_and_si256(orb, Opaque(_mm256_set1_epi16(0x7C00)));
    const __m256i blue = _mm256_srli_epi16(_mm256_srli_si256(orb, 8), 3);
    const __m256i out =
        _mm256_or_si256(_mm256_or_si256(_mm256_add_epi16(red, red), blue), _mm256_and_si256(og, green6));
    // The first four lanes of each half.
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(out, 0x08));
}

// Sixteen white texels (lo, hi) over sixteen 5-6-5 pixels as OverWhite565
// blends eight, each channel of all sixteen in one register: pixels 0-3 and
// 8-11 in the lower half, 4-7 and 12-15 in the upper (the texels' order once
// their halves are paired), the pixels moved there and back by a permute.
__attribute__((always_inline)) inline __m256i OverWhite565x16(__m256i lo, __m256i hi, __m256i pixels)
{
    const __m256i texelRB = Opaque(_mm256_setr_epi8(-1, 2, -1, 6, -1, 10, -1, 14, -1, 0, -1, 4, -1, 8, -1, 12, -1, 2, -1, 6,
                                                    -1, 10, -1, 14, -1, 0, -1, 4, -1, 8, -1, 12));
    const __m256i texelGA = Opaque(_mm256_setr_epi8(-1, 1, -1, 5, -1, 9, -1, 13, 3, 3, 7, 7, 11, 11, 15, 15, -1, 1, -1, 5,
                                                    -1, 9, -1, 13, 3, 3, 7, 7, 11, 11, 15, 15));
    const __m256i top5 = Opaque(_mm256_set1_epi16((short)0xF800)), green6 = Opaque(_mm256_set1_epi16(0x07E0));
    const __m256i by264 = Opaque(_mm256_set1_epi16(264));
    const __m256i flip = Opaque(_mm256_set1_epi16((short)0x8080)), top = Opaque(_mm256_set1_epi16((short)0x8000));

    const __m256i d = _mm256_permute4x64_epi64(pixels, 0xD8);
    const __m256i rbLo = _mm256_shuffle_epi8(lo, texelRB), rbHi = _mm256_shuffle_epi8(hi, texelRB);
    const __m256i gaLo = _mm256_shuffle_epi8(lo, texelGA), gaHi = _mm256_shuffle_epi8(hi, texelGA);
    const __m256i w = _mm256_xor_si256(_mm256_unpackhi_epi64(gaLo, gaHi), Opaque(_mm256_set1_epi16(0x00FF)));
    auto blend = [&](__m256i widened, __m256i texel) __attribute__((always_inline)) {
        return _mm256_xor_si256(_mm256_maddubs_epi16(w, _mm256_xor_si256(_mm256_or_si256(widened, texel), flip)), top);
    };
    const __m256i xr = blend(_mm256_mulhi_epu16(_mm256_and_si256(d, top5), by264), _mm256_unpacklo_epi64(rbLo, rbHi));
    const __m256i xg = blend(_mm256_mulhi_epu16(_mm256_and_si256(d, green6), Opaque(_mm256_set1_epi16(8320))),
                             _mm256_unpacklo_epi64(gaLo, gaHi));
    const __m256i xb = blend(_mm256_mulhi_epu16(_mm256_slli_epi16(d, 11), by264), _mm256_unpackhi_epi64(rbLo, rbHi));
    const __m256i red = _mm256_and_si256(_mm256_mulhi_epu16(xr, Opaque(_mm256_set1_epi16((short)(257 << 7)))),
                                         Opaque(_mm256_set1_epi16(0x7C00)));
    const __m256i green = _mm256_and_si256(_mm256_mulhi_epu16(xg, Opaque(_mm256_set1_epi16(257 << 3))), green6);
    const __m256i blue = _mm256_srli_epi16(_mm256_mulhi_epu16(xb, Opaque(_mm256_set1_epi16(257))), 3);
    return _mm256_permute4x64_epi64(_mm256_or_si256(_mm256_or_si256(_mm256_add_epi16(red, red), green), blue), 0xD8);
}

// Eight texels blended onto eight 5-6-5 pixels (the arithmetic of the 32-bit
// pixels they widen to), narrowed again.
template <int T, int B>
__attribute__((always_inline)) inline __m128i Blended565(__m256i s, __m128i pixels, __m256i diffuse)
{
    if (T == 0 && B == 1)
        return OverWhite565(s, pixels);
    __m256i drb, dg, rb, ag;
    Widen565Split(pixels, &drb, &dg);
    BlendSplitParts<T, B>(s, drb, dg, diffuse, &rb, &ag);
    return Narrow565Split(rb, ag);
}

template <int T, int B> __attribute__((always_inline)) inline void Blend565(__m256i s, uint8_t* out, __m256i diffuse)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     Blended565<T, B>(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(out)), diffuse));
}

// Sixteen 32-bit pixels narrowed to 5-6-5 as Narrow565 does.
inline void Narrow565x16(const uint32_t* src, uint8_t* dst)
{
    const __m256i a = _mm256_srli_epi32(Narrow565Up5(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src))), 5);
    const __m256i b = _mm256_srli_epi32(Narrow565Up5(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8))), 5);
    // The pack interleaves the halves of a and b: 64-bit blocks a0 b0 a1 b1.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8));
}

// n (1..7) 5-6-5 pixels copied in two overlapping moves of 8, 4 or 2 bytes,
// without a call.
__attribute__((always_inline)) inline void CopyFew565(uint8_t* to, const uint8_t* from, int n)
{
    const size_t bytes = (size_t)n * 2;
    auto move = [&](auto word) {
        decltype(word) a, b;
        std::memcpy(&a, from, sizeof a);
        std::memcpy(&b, from + bytes - sizeof b, sizeof b);
        std::memcpy(to, &a, sizeof a);
        std::memcpy(to + bytes - sizeof b, &b, sizeof b);
    };
    if (bytes >= 8)
        move(uint64_t());
    else if (bytes >= 4)
        move(uint32_t());
    else
        move(uint16_t());
}

// n (1..7) pixels of a 5-6-5 row blended as BlendFew blends 32-bit ones.
template <int T, int B>
__attribute__((always_inline)) inline void BlendFew565(uint8_t* out, const uint32_t* in, int n, __m256i diffuse)
{
    if (n >= 4) {
        uint8_t* back = out + (long)(n - 4) * 2;
        const __m256i s = Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 4)));
        const __m128i d = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(back)));
        const __m128i v = Blended565<T, B>(s, d, diffuse);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(back), _mm_unpackhi_epi64(v, v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    } else if (n >= 2) {
        uint8_t* back = out + (long)(n - 2) * 2;
        const __m128i s = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 2)));
        uint32_t front, end;
        std::memcpy(&front, out, 4);
        std::memcpy(&end, back, 4);
        const __m128i d = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)front), _mm_cvtsi32_si128((int)end));
        const __m128i v = Blended565<T, B>(Halves(s, _mm_setzero_si128()), d, diffuse);
        end = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(v, 4));
        front = (uint32_t)_mm_cvtsi128_si32(v);
        std::memcpy(back, &end, 4);
        std::memcpy(out, &front, 4);
    } else {
        uint16_t p;
        std::memcpy(&p, out, 2);
        const __m128i v = Blended565<T, B>(Halves(_mm_cvtsi32_si128((int)in[0]), _mm_setzero_si128()),
                                           _mm_cvtsi32_si128(p), diffuse);
        p = (uint16_t)_mm_cvtsi128_si32(v);
        std::memcpy(out, &p, 2);
    }
}

// The pixels from .. to of a 5-6-5 row blended as BlendPart does, groups of
// clear texels passed over.
template <int T, int B>
__attribute__((always_inline)) inline void BlendPart565(uint8_t* dst, const uint32_t* src, int from, int to,
                                                        __m256i diffuse)
{
    if (to - from < 8) {
        if (to > from)
            BlendFew565<T, B>(dst + (long)from * 2, src + from, to - from, diffuse);
        return;
    }
    const __m256i opaque = _mm256_set1_epi32((int)0xFF000000u);
    uint8_t* last = dst + (long)(to - 8) * 2;
    const bool tail = (to - from) % 8 != 0;
    __m256i lastS = _mm256_setzero_si256();
    __m128i lastD = _mm_setzero_si128();
    if (tail) {
        lastS = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + to - 8));
        lastD = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
    }
    int i = from;
    if (T == 0 && B == 1) {
        // White texels over: sixteen at a time while they last.
        for (; i + 16 <= to; i += 16) {
            const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
            if (_mm256_testz_si256(_mm256_or_si256(lo, hi), opaque))
                continue;
            __m256i* out = reinterpret_cast<__m256i*>(dst + (long)i * 2);
            _mm256_storeu_si256(out, OverWhite565x16(lo, hi, _mm256_loadu_si256(out)));
        }
    }
    for (; i + 8 <= to; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, opaque))
            continue;
        Blend565<T, B>(s, dst + (long)i * 2, diffuse);
    }
    if (tail && !_mm256_testz_si256(lastS, opaque))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), Blended565<T, B>(lastS, lastD, diffuse));
}

// The opaque white texels from .. to (to - from at least one) stored as they
// are onto 32-bit (Bytes 4) or 5-6-5 pixels, eight at a time; the last few as
// the eight ending there, some of them stored again.
template <int Bytes> __attribute__((always_inline)) inline void StoreSolid(uint8_t* dst, const uint32_t* src, int from, int to)
{
    auto store8 = [&](int i) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (Bytes == 4)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + (long)i * 4), s);
        else
            Narrow565(s, dst + (long)i * 2);
    };
    if (to - from >= 8) {
        int i = from;
        for (; i + 8 <= to; i += 8)
            store8(i);
        if (i < to)
            store8(to - 8);
    } else if (Bytes == 4) {
        std::memcpy(dst + (long)from * 4, src + from, (size_t)(to - from) * 4);
    } else {
        const int fresh = to - from;
        uint16_t px[8];
        Narrow565(_mm256_maskload_epi32(reinterpret_cast<const int*>(src + from), FirstLanes(fresh)),
                  reinterpret_cast<uint8_t*>(px));
        CopyFew565(dst + (long)from * 2, reinterpret_cast<const uint8_t*>(px), fresh);
    }
}

// Rows of a block onto 32-bit (Bytes 4) or 5-6-5 pixels, each by its parts.
template <int Bytes, int T, int B>
int Block(bool copy, uint32_t flat, uint8_t* dst, int pitch, const uint32_t* src, int stride, int rows,
          const int32_t* parts)
{
    const __m256i diffuse = Diffuse(flat);
    auto blend = [&](int from, int to) __attribute__((always_inline)) {
        if (Bytes == 4)
            BlendPart<T, B>(dst, src, from, to, diffuse);
        else
            BlendPart565<T, B>(dst, src, from, to, diffuse);
    };
    for (int r = 0; r < rows; r++, dst += pitch, src += stride, parts += 4) {
        if (r + 2 < rows) {
            // The pixels two rows down fetched into the cache ahead of their turn.
            const uint8_t* ahead = dst + 2 * (long)pitch;
            const int from = parts[8], to = parts[11];
            if ((to - from) * Bytes <= 256) {
                // A short row's lines without a loop whose end moves from row
                // to row (a mispredicted branch costs more than a spare fetch).
                const uint8_t* at = ahead + (long)from * Bytes;
                __builtin_prefetch(at, 1);
                __builtin_prefetch(at + 64, 1);
                __builtin_prefetch(at + 128, 1);
                __builtin_prefetch(at + 192, 1);
                __builtin_prefetch(ahead + (long)to * Bytes - 1, 1);
            } else {
                for (int b = from * Bytes; b < to * Bytes; b += 64)
                    __builtin_prefetch(ahead + b, 1);
                __builtin_prefetch(ahead + (long)to * Bytes - 1, 1);
            }
        }
        if (!copy) {
            blend(parts[0], parts[3]);
            continue;
        }
        blend(parts[0], parts[1]);
        if (parts[2] > parts[1])
            StoreSolid<Bytes>(dst, src, parts[1], parts[2]);
        blend(parts[2], parts[3]);
    }
    return rows;
}

// The 32-bit form's arithmetic on eight texels s and eight widened 5-6-5
// pixels at out, narrowed again.
template <int T, int B> inline void Put565(__m256i s, uint8_t* out, __m256i diffuse)
{
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32((int)0xFF000000u);
    if (B == 1 || B == 2 || (B == 0 && T == 0)) {
        const __m256i alpha = _mm256_and_si256(s, opaque);
        if (B != 0 && (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == 0xFFFFFFFFu)
            return;
        if (T == 0 &&
            (B == 0 || (B == 1 && (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == 0xFFFFFFFFu))) {
            Narrow565(s, out);
            return;
        }
    }
    const __m256i d = B == 0 ? zero : Widen565(out);
    const __m256i lo = Blend<T, B>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), diffuse);
    const __m256i hi = Blend<T, B>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), diffuse);
    Narrow565(_mm256_packus_epi16(lo, hi), out);
}

template <int T, int B> int Run565(uint32_t flat, uint8_t* dst, const uint32_t* src, int n)
{
    const __m256i diffuse = Diffuse(flat);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Put565<T, B>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), dst + (long)i * 2, diffuse);
    return i;
}

// Calls f with the tint (0 white, 1 flat) and blend (0 replace, 1 normal,
// 2 add, 3 add one) as compile-time constants; 0 for any other blend.
template <typename F> int WithPipeline(int tint, int blend, F f)
{
    auto withBlend = [&](auto t) {
        switch (blend) {
        case 0:
            return f(t, std::integral_constant<int, 0>());
        case 1:
            return f(t, std::integral_constant<int, 1>());
        case 2:
            return f(t, std::integral_constant<int, 2>());
        case 3:
            return f(t, std::integral_constant<int, 3>());
        default:
            return 0;
        }
    };
    return tint == 0 ? withBlend(std::integral_constant<int, 0>()) : withBlend(std::integral_constant<int, 1>());
}

// Eight samples in 16-bit channel lanes, pixels 0, 1 | 4, 5 in lo and 2, 3 |
// 6, 7 in hi (as unpacking eight 32-bit pixels lays them out).
struct Group {
    __m256i lo, hi;
};

// The alpha lanes of a group's halves.
inline __m256i AlphaLanes()
{
    return _mm256_set1_epi64x((long long)0x00FF000000000000ull);
}

// What a group's blend comes to.
enum GroupBlend { kLeave, kStore, kMix };

// Shades a group by the flat colour (tint 1) and tells what its blend comes
// to: samples whose shaded alpha is 0 leave a normal or additive blend's
// pixels as they are, and ones of alpha 255 replace them under a normal blend.
template <int T, int B> __attribute__((always_inline)) inline GroupBlend Shade(Group& g, __m256i diffuse)
{
    if (T == 1) {
        g.lo = Mul8(g.lo, diffuse);
        g.hi = Mul8(g.hi, diffuse);
    }
    if (B == 0)
        return kStore;
    if (B == 1 || B == 2) {
        if (_mm256_testz_si256(_mm256_or_si256(g.lo, g.hi), AlphaLanes()))
            return kLeave;
        if (B == 1 && _mm256_testc_si256(_mm256_and_si256(g.lo, g.hi), AlphaLanes()))
            return kStore;
    }
    return kMix;
}

// A shaded group blended onto the eight pixels d, packed.
template <int B> __attribute__((always_inline)) inline __m256i Mix(const Group& g, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(Blend<0, B>(g.lo, _mm256_unpacklo_epi8(d, zero), zero),
                               Blend<0, B>(g.hi, _mm256_unpackhi_epi8(d, zero), zero));
}

// A group shaded and blended onto the 32-bit pixels at out; in a tail only
// the lanes in mask are read and written.
template <int T, int B>
__attribute__((always_inline)) inline void PutGroup8888(Group g, uint8_t* out, bool tail, __m256i mask, __m256i diffuse)
{
    const GroupBlend how = Shade<T, B>(g, diffuse);
    if (how == kLeave)
        return;
    __m256i v;
    if (how == kStore)
        v = _mm256_packus_epi16(g.lo, g.hi);
    else
        v = Mix<B>(g, tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask)
                           : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)));
    if (tail)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

// The same onto eight 5-6-5 pixels, widened to 32 bits, blended and narrowed.
template <int T, int B> __attribute__((always_inline)) inline void PutGroup565(Group g, uint8_t* out, __m256i diffuse)
{
    const GroupBlend how = Shade<T, B>(g, diffuse);
    if (how == kLeave)
        return;
    Narrow565(how == kStore ? _mm256_packus_epi16(g.lo, g.hi) : Mix<B>(g, Widen565(out)), out);
}

// A group onto the pixels from out (32-bit, or 5-6-5 when narrow), only the
// first fresh of its samples (the others by way of a copy on 5-6-5).
template <int T, int B>
__attribute__((always_inline)) inline void PutGroup(Group g, uint8_t* out, bool narrow, int fresh, __m256i diffuse)
{
    if (!narrow) {
        PutGroup8888<T, B>(g, out, fresh < 8, FirstLanes(fresh), diffuse);
        return;
    }
    if (fresh == 8) {
        PutGroup565<T, B>(g, out, diffuse);
        return;
    }
    uint16_t px[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(px, out, (size_t)fresh * 2);
    PutGroup565<T, B>(g, reinterpret_cast<uint8_t*>(px), diffuse);
    std::memcpy(out, px, (size_t)fresh * 2);
}

// The texels under eight bilinear samples: the texel pairs of the upper and
// lower rows of pixels 0, 1 | 4, 5 (a) and 2, 3 | 6, 7 (b).
struct Texels8 {
    __m256i upA, downA, upB, downB;
};

// The texels of eight samples at the positions sv, tv (16 fractional bits,
// from the first texel of texels).
__attribute__((always_inline)) inline Texels8 Gather8(const uint32_t* texels, int stride, __m256i sv, __m256i tv)
{
    const __m256i width = _mm256_set1_epi32(stride);
    const __m256i x = _mm256_srai_epi32(sv, 16), y = _mm256_srai_epi32(tv, 16);
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_madd_epi16(y, width), x));
    const uint32_t* p[8];
    for (int k = 0; k < 8; k++)
        p[k] = texels + at[k];
    Texels8 r;
    r.upA = Rows(p[0], p[1], p[4], p[5]);
    r.downA = Rows(p[0] + stride, p[1] + stride, p[4] + stride, p[5] + stride);
    r.upB = Rows(p[2], p[3], p[6], p[7]);
    r.downB = Rows(p[2] + stride, p[3] + stride, p[6] + stride, p[7] + stride);
    return r;
}

// Whether every texel under the eight samples has alpha 0.
inline bool AllClear(const Texels8& r)
{
    const __m256i any = _mm256_or_si256(_mm256_or_si256(r.upA, r.downA), _mm256_or_si256(r.upB, r.downB));
    return _mm256_testz_si256(any, _mm256_set1_epi32((int)0xFF000000u));
}

// The eight samples from their texels, weighed by their positions.
__attribute__((always_inline)) inline Group Filter8(const Texels8& r, __m256i sv, __m256i tv)
{
    __m256i fxA, fxB, fyA, fyB;
    Weights(sv, &fxA, &fxB);
    Weights(tv, &fyA, &fyB);
    Group g;
    g.lo = Four(r.upA, r.downA, fxA, fyA);
    g.hi = Four(r.upB, r.downB, fxB, fyB);
    return g;
}

// The steps of a primitive's samples along its rows: each lane's offset from
// the first of eight samples and the step of eight samples, in s and in t
// (wrapping arithmetic: eight steps may pass 2^31 where the positions they
// reach do not). Made once for all the rows of a call.
struct Steps {
    int32_t ds, dt;
    __m256i lanesS, lanesT, ds8, dt8;
};

inline Steps MakeSteps(int32_t ds, int32_t dt)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    Steps st;
    st.ds = ds;
    st.dt = dt;
    st.lanesS = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(ds));
    st.lanesT = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dt));
    st.ds8 = _mm256_set1_epi32((int)(8u * (uint32_t)ds));
    st.dt8 = _mm256_set1_epi32((int)(8u * (uint32_t)dt));
    return st;
}

// Steps through n sample positions eight at a time, handing each group's
// positions, its first sample's index and how many of its samples are in the
// run (fewer than eight only in the last group, whose lanes past the run repeat
// the run's last position, so that every sample read lies where the run's
// samples do).
// With lastEight, a run of eight or more ends instead with the eight samples
// ending at its end, of which only the last -fresh are new (fresh negative).
template <bool lastEight = false, typename Step>
__attribute__((always_inline)) inline void EachPositions(const Steps& st, int32_t s, int32_t t, int n, Step step)
{
    __m256i sv = _mm256_add_epi32(_mm256_set1_epi32(s), st.lanesS);
    __m256i tv = _mm256_add_epi32(_mm256_set1_epi32(t), st.lanesT);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        step(sv, tv, i, 8);
        sv = _mm256_add_epi32(sv, st.ds8);
        tv = _mm256_add_epi32(tv, st.dt8);
    }
    if (lastEight && i < n && n >= 8) {
        const int back = i + 8 - n;
        step(_mm256_sub_epi32(sv, _mm256_set1_epi32((int)((uint32_t)back * (uint32_t)st.ds))),
             _mm256_sub_epi32(tv, _mm256_set1_epi32((int)((uint32_t)back * (uint32_t)st.dt))), n - 8, i - n);
        return;
    }
    if (i < n) {
        // The lanes past the run take the last one's position.
        const __m256i held = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(n - i - 1));
        step(_mm256_permutevar8x32_epi32(sv, held), _mm256_permutevar8x32_epi32(tv, held), i, n - i);
    }
}

// Steps through n bilinear samples eight at a time as EachPositions, handing
// each group of samples. With skipClear, groups whose texels are all clear are
// passed over (their samples are clear, which a normal or additive blend
// leaves as they are).
template <bool skipClear, typename Put>
__attribute__((always_inline)) inline void EachEight(const uint32_t* texels, int stride, int32_t s, int32_t t,
                                                     const Steps& steps, int n, Put put)
{
    EachPositions(steps, s, t, n, [&](__m256i sv, __m256i tv, int i, int fresh) __attribute__((always_inline)) {
        const Texels8 r = Gather8(texels, stride, sv, tv);
        if (skipClear && AllClear(r))
            return;
        put(Filter8(r, sv, tv), i, fresh);
    });
}

template <bool skipClear, typename Put>
__attribute__((always_inline)) inline void EachEight(const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds,
                                                     int32_t dt, int n, Put put)
{
    EachEight<skipClear>(texels, stride, s, t, MakeSteps(ds, dt), n, put);
}

// The colour of a one-colour texture, shaded, in the forms the blends of its
// samples take it: 0x00RRGGBB in each pixel lane, blue and red in the two 16-bit
// halves of each lane, and green in the lower half; brBy and gBy hold their
// rounding factors as br and g hold them.
struct AlphaColour {
    __m256i rgb, br, g, brBy, gBy;
};

inline AlphaColour MakeAlphaColour(uint32_t shaded)
{
    const int b = (int)(shaded & 0xFF), r = (int)(shaded >> 16 & 0xFF);
    AlphaColour c;
    c.rgb = _mm256_set1_epi32((int)(shaded & 0xFFFFFF));
    c.br = _mm256_set1_epi32(b | r << 16);
    c.g = _mm256_set1_epi32((int)(shaded >> 8 & 0xFF));
    c.brBy = _mm256_set1_epi32((int)((uint32_t)(uint16_t)kRounding.f[b] | (uint32_t)(uint16_t)kRounding.f[r] << 16));
    c.gBy = _mm256_set1_epi32(kRounding.f[shaded >> 8 & 0xFF]);
    return c;
}

// Eight samples of a one-colour texture, their alphas aa (each in both 16-bit
// halves of its pixel's lane), blended (0 replace, 1 normal, 2 add, 3 add one)
// onto the eight 32-bit pixels d. Per channel the pixel is worked out as Blend
// does, with the blue and red channels in one register and the green and alpha
// ones in another (each channel in a 16-bit lane), and put back together without
// a pack: normal (s a + d (255 - a) + 127) / 255 as BlendSplit has it, add
// d + (s a + 127) / 255 and add one d + s, both held to 255 by a saturating add.
template <int B> __attribute__((always_inline)) inline __m256i AlphaBlend(__m256i aa, __m256i d, const AlphaColour& c)
{
    if (B == 0 || B == 3) {
        const __m256i s = _mm256_or_si256(c.rgb, _mm256_slli_epi32(aa, 24));
        return B == 0 ? s : _mm256_adds_epu8(d, s);
    }
    if (B == 2) {
        // Green's factor in the lower half of each lane and in the upper one
        // (a a 257) >> 1, for which the rounding multiply gives (a a + 127) / 255
        // (a 0..255): a in both bytes of the upper half, halved.
        const __m256i twice = _mm256_setr_epi8(-1, -1, 0, 0, -1, -1, 4, 4, -1, -1, 8, 8, -1, -1, 12, 12, -1, -1, 0, 0, -1,
                                               -1, 4, 4, -1, -1, 8, 8, -1, -1, 12, 12);
        const __m256i gaBy = _mm256_or_si256(c.gBy, _mm256_srli_epi16(_mm256_shuffle_epi8(aa, twice), 1));
        return _mm256_adds_epu8(d, _mm256_or_si256(Mul8By(aa, c.brBy), _mm256_slli_epi16(Mul8By(aa, gaBy), 8)));
    }
    // Green in the lower half of each lane, the sample's alpha in the upper.
    const __m256i ga = _mm256_blend_epi16(c.g, aa, 0xAA);
    const __m256i low = _mm256_set1_epi16(0xFF), c127 = _mm256_set1_epi16(127);
    auto over = [&](__m256i sc, __m256i dc) {
        const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sc, dc), aa),
                                           _mm256_sub_epi16(_mm256_slli_epi16(dc, 8), dc));
        return Div255Held(_mm256_add_epi16(v, c127));
    };
    return _mm256_or_si256(over(c.br, _mm256_and_si256(d, low)), _mm256_slli_epi16(over(ga, _mm256_srli_epi16(d, 8)), 8));
}

// A one-colour texture's group blended onto the pixels from out (32-bit, or
// 5-6-5 when narrow), only the first fresh of its samples, or with fresh
// negative the last -fresh (the others are read and written back as they
// are). A normal blend leaves the pixels under samples of alpha 0 as they
// are; the additive one adds nothing to them (worked out all the same: a
// group left out on its shaded alphas is a branch that goes either way
// along a particle's edges, and costs more than the blend).
template <int B>
__attribute__((always_inline)) inline void PutAlpha(__m256i aa, const AlphaColour& c, uint8_t* out, bool narrow, int fresh)
{
    if (B == 1 && _mm256_testz_si256(aa, aa))
        return;
    if (fresh < 0) {
        const __m256i last = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(7 + fresh));
        if (!narrow) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(d, AlphaBlend<B>(aa, d, c), last));
            return;
        }
        // Narrowing a widened pixel gives it back as it was.
        const __m256i d = Widen565(out);
        Narrow565(_mm256_blendv_epi8(d, AlphaBlend<B>(aa, d, c), last), out);
        return;
    }
    if (!narrow) {
        if (fresh == 8) {
            const __m256i d = B == 0 ? aa : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), AlphaBlend<B>(aa, d, c));
            return;
        }
        const __m256i mask = FirstLanes(fresh);
        const __m256i d = B == 0 ? aa : _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, AlphaBlend<B>(aa, d, c));
        return;
    }
    if (fresh == 8) {
        Narrow565(AlphaBlend<B>(aa, B == 0 ? aa : Widen565(out), c), out);
        return;
    }
    uint16_t px[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(px, out, (size_t)fresh * 2);
    uint8_t* at = reinterpret_cast<uint8_t*>(px);
    Narrow565(AlphaBlend<B>(aa, B == 0 ? aa : Widen565(at), c), at);
    std::memcpy(out, px, (size_t)fresh * 2);
}

// Each 64-bit quarter's four 16-bit words chosen by K (as pshuflw/pshufhw).
template <int K>
__attribute__((always_inline)) inline __m256i SpreadWords(__m256i v)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, K), K);
}

// Sixteen samples of a one-colour texture (the groups lo and hi, alphas as
// PutAlpha takes them) added (2 add, 3 add one) onto sixteen 5-6-5 pixels,
// each channel in a 16-bit lane, without widening the pixels to 32 bits: a
// 5-bit channel c widens to 8 c + (c >> 2), so the narrowed sum of that and
// the sample's channel s, held to 255, is c + ((c >> 2) + s) / 8 held to 31
// (and for the 6-bit green, widened to 4 c + (c >> 4), c + ((c >> 4) + s) / 4
// held to 63).
template <int B>
__attribute__((always_inline)) inline void AddAlpha565x16(__m256i lo, __m256i hi, const AlphaColour& c, uint8_t* out)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i c31 = _mm256_set1_epi16(31), c63 = _mm256_set1_epi16(63);
    // The colour's channels in every 16-bit lane (blue, green, red).
    __m256i sb = SpreadWords<0x00>(c.br), sg = SpreadWords<0x00>(c.g), sr = SpreadWords<0x55>(c.br);
    if (B == 2) {
        // The sixteen alphas in 16-bit lanes, in the pixels' order.
        const __m256i a = _mm256_permute4x64_epi64(
            _mm256_packus_epi32(_mm256_srli_epi32(lo, 16), _mm256_srli_epi32(hi, 16)), 0xD8);
        sb = Mul8By(a, SpreadWords<0x00>(c.brBy));
        sg = Mul8By(a, SpreadWords<0x00>(c.gBy));
        sr = Mul8By(a, SpreadWords<0x55>(c.brBy));
    }
    // A channel plus sc: ch + ((ch >> repeat) + sc) >> low, held to top.
    auto add = [](__m256i ch, __m256i sc, int repeat, int low, __m256i top) {
        return _mm256_min_epu16(
            _mm256_add_epi16(ch, _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(ch, repeat), sc), low)), top);
    };
    const __m256i b = add(_mm256_and_si256(v, c31), sb, 2, 3, c31);
    const __m256i g = add(_mm256_and_si256(_mm256_srli_epi16(v, 5), c63), sg, 4, 2, c63);
    const __m256i r = add(_mm256_srli_epi16(v, 11), sr, 2, 3, c31);
    const __m256i w = _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi16(g, 5)), _mm256_slli_epi16(r, 11));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), w);
}

// The alphas of a one-colour texture's samples (its colour channels are the
// same in every texel, and so in every sample), eight at a time: from pairs,
// the alphas in pairs down the columns, rows of stride pairs. Each group's
// alphas come each in both 16-bit halves of its pixel's lane, with shadeAlpha
// each shaded by alphaShade.
template <bool shadeAlpha> struct AlphaSampler {
    const uint8_t* pairs;
    __m256i shade, width;

    AlphaSampler(const uint8_t* pairs_, int stride, int alphaShade)
        : pairs(pairs_),
          // The factor in the low half of each lane, 0 in the high half (where
          // the lanes hold what is not used).
          shade(_mm256_set1_epi32(kRounding.f[alphaShade & 0xFF])), width(_mm256_set1_epi32(stride))
    {
    }

    // The four alphas under each of the samples at sv, tv: upper left, lower
    // left, upper right, lower right, a byte each in its pixel's lane.
    __attribute__((always_inline)) __m256i Quad(__m256i sv, __m256i tv) const
    {
        const __m256i x = _mm256_srai_epi32(sv, 16), y = _mm256_srai_epi32(tv, 16);
        const __m256i at = _mm256_add_epi32(_mm256_madd_epi16(y, width), x);
        // The places taken out of the register two at a time: a shorter wait
        // for the texels than storing them and loading them one by one.
        const __m128i lo = _mm256_castsi256_si128(at), hi = _mm256_extracti128_si256(at, 1);
        const int64_t w[4] = {_mm_cvtsi128_si64(lo), _mm_extract_epi64(lo, 1), _mm_cvtsi128_si64(hi), _mm_extract_epi64(hi, 1)};
        int32_t q[8];
        for (int k = 0; k < 4; k++) {
            std::memcpy(&q[2 * k], pairs + 2 * (std::ptrdiff_t)(int32_t)w[k], 4);
            std::memcpy(&q[2 * k + 1], pairs + 2 * (std::ptrdiff_t)(w[k] >> 32), 4);
        }
        return _mm256_setr_epi32(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
    }

    // The samples' alphas from their Quad.
    __attribute__((always_inline)) __m256i Alpha(__m256i quad, __m256i sv, __m256i tv) const
    {
        const __m256i signs = _mm256_set1_epi32(0x0001FFFF), c256 = _mm256_set1_epi32(256);
        // A position's weight (bits 8-15 of its 32-bit lane) into the low byte
        // of both halves of the lane.
        const __m256i rowWeight = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1, -1,
                                                   5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
        // Each sample's four alphas as 16-bit lanes: the left two, then the
        // right two.
        const __m256i left = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4,
                                              -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
        const __m256i right = _mm256_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1, 2, -1, 3, -1,
                                               6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
        // A sample's alpha (the low byte of its 32-bit lane) into both halves
        // of the lane.
        const __m256i both = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0, -1, 0, -1, 4,
                                              -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
        // A position's weight (bits 8-15 of its 32-bit lane) into the high
        // byte of both halves of the lane.
        const __m256i weight = _mm256_setr_epi8(-1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1,
                                                -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13);
        // fx << 7 in both 16-bit halves of each lane; the upper row's weight
        // 256 - fy in the low half, the lower row's fy in the high one.
        const __m256i fx = _mm256_srli_epi16(_mm256_shuffle_epi8(sv, weight), 1);
        const __m256i fy = _mm256_add_epi16(_mm256_sign_epi16(_mm256_shuffle_epi8(tv, rowWeight), signs), c256);
        const __m256i rows = Lerp(_mm256_shuffle_epi8(quad, left), _mm256_shuffle_epi8(quad, right), fx);
        // (up (256 - fy) + down fy) >> 8, as Lerp has it.
        __m256i alpha = _mm256_srli_epi32(_mm256_madd_epi16(rows, fy), 8);
        if (shadeAlpha)
            alpha = Mul8By(alpha, shade);
        return _mm256_shuffle_epi8(alpha, both);
    }
};

// Steps through n (eight or more) samples eight at a time as EachPositions
// with its last eight, handing each group's texels (AlphaSampler::Quad), its
// positions, its first sample's index and its fresh count. Each group's
// texels are read before the group before it is handed on, so that the
// arithmetic waiting on them does not fill the processor's queues.
template <bool shadeAlpha, typename Group>
__attribute__((always_inline)) inline void EachQuadAhead(const AlphaSampler<shadeAlpha>& sampler, const Steps& st,
                                                         int32_t s, int32_t t, int n, Group group)
{
    __m256i sv = _mm256_add_epi32(_mm256_set1_epi32(s), st.lanesS);
    __m256i tv = _mm256_add_epi32(_mm256_set1_epi32(t), st.lanesT);
    __m256i quad = sampler.Quad(sv, tv);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // The next eight, the last eight, or (at the run's end) these again.
        __m256i svNext = _mm256_add_epi32(sv, st.ds8), tvNext = _mm256_add_epi32(tv, st.dt8);
        if (i + 16 > n) {
            const uint32_t back = (uint32_t)(i + 16 - n);
            svNext = _mm256_sub_epi32(svNext, _mm256_set1_epi32((int)(back * (uint32_t)st.ds)));
            tvNext = _mm256_sub_epi32(tvNext, _mm256_set1_epi32((int)(back * (uint32_t)st.dt)));
        }
        const __m256i quadNext = sampler.Quad(svNext, tvNext);
        group(quad, sv, tv, i, 8);
        sv = svNext;
        tv = tvNext;
        quad = quadNext;
    }
    if (i < n)
        group(quad, sv, tv, n - 8, i - n);
}

// The same for a texture of one colour, whose alphas alone are filtered
// (AlphaSampler): each group of samples is handed as its eight alphas.
template <bool skipClear, bool shadeAlpha, typename Put>
__attribute__((always_inline)) inline void EachEightAlpha(const uint8_t* pairs, int stride, int alphaShade, int32_t s,
                                                          int32_t t, const Steps& steps, int n, Put put)
{
    const AlphaSampler<shadeAlpha> sampler(pairs, stride, alphaShade);
    auto group = [&](__m256i quad, __m256i sv, __m256i tv, int i, int fresh) __attribute__((always_inline)) {
        if (skipClear && _mm256_testz_si256(quad, quad))
            return;
        put(sampler.Alpha(quad, sv, tv), i, fresh);
    };
    if (n >= 8) {
        EachQuadAhead(sampler, steps, s, t, n, group);
        return;
    }
    EachPositions<true>(steps, s, t, n, [&](__m256i sv, __m256i tv, int i, int fresh) __attribute__((always_inline)) {
        group(sampler.Quad(sv, tv), sv, tv, i, fresh);
    });
}

// A run of eight or more samples of a one-colour texture onto 32-bit pixels,
// as EachEightAlpha and PutAlpha draw it, but with the eight pixels under the
// run's last eight samples read before any pixel of the run is written: those
// eight are then stored whole, their lanes shared with the group before
// taking the same samples onto the same pixels, and so the same values, as
// that group gave them (no blend of old and new lanes, and no read of pixels
// just written).
template <int B, bool skipClear, bool shadeAlpha>
__attribute__((always_inline)) inline void AlphaRun8888(const AlphaSampler<shadeAlpha>& sampler, const Steps& st,
                                                        const AlphaColour& c, const RowRun& run)
{
    uint8_t* const dst = run.dst;
    const __m256i lastD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + (long)(run.n - 8) * 4));
    EachQuadAhead(sampler, st, run.s, run.t, run.n,
                  [&](__m256i quad, __m256i sv, __m256i tv, int i, int fresh) __attribute__((always_inline)) {
                      if (skipClear && _mm256_testz_si256(quad, quad))
                          return;
                      const __m256i aa = sampler.Alpha(quad, sv, tv);
                      if (B == 1 && _mm256_testz_si256(aa, aa))
                          return;
                      uint8_t* const out = dst + (long)i * 4;
                      const __m256i d = fresh < 0 ? lastD : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
                      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), AlphaBlend<B>(aa, d, c));
                  });
}

} // namespace

bool Available()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void Bilinear(const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds, int32_t dt, int n, uint32_t* out)
{
    EachEight<false>(texels, stride, s, t, ds, dt, n, [&](Group g, int i, int fresh) {
        const __m256i v = _mm256_packus_epi16(g.lo, g.hi);
        if (fresh == 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), FirstLanes(fresh), v);
    });
}

int ShadeBlend8888(int tint, int blend, uint32_t flat, uint8_t* dst, const uint32_t* src, int n)
{
    return WithPipeline(tint, blend, [&](auto t, auto b) { return Run<decltype(t)::value, decltype(b)::value>(flat, dst, src, n); });
}

int ShadeBlend565(int tint, int blend, uint32_t flat, uint8_t* dst, const uint32_t* src, int n)
{
    return WithPipeline(tint, blend, [&](auto t, auto b) { return Run565<decltype(t)::value, decltype(b)::value>(flat, dst, src, n); });
}

int Narrow565Row(uint8_t* dst, const uint32_t* src, int n)
{
    if (n < 16)
        return 0;
    for (int i = 0; i + 16 <= n; i += 16)
        Narrow565x16(src + i, dst + (long)i * 2);
    // The last few: the sixteen pixels ending at the row's end, some of them again.
    if (n % 16)
        Narrow565x16(src + n - 16, dst + (long)(n - 16) * 2);
    return n;
}

// A block onto a target of Bytes a pixel, for the normal and additive blends.
template <int Bytes>
int BlockFor(int tint, int blend, bool copy, uint32_t flat, uint8_t* dst, int pitch, const uint32_t* src, int stride,
             int rows, const int32_t* parts)
{
    if (blend != 1 && blend != 2)
        return 0;
    return WithPipeline(tint, blend, [&](auto t, auto b) {
        constexpr int B = decltype(b)::value == 2 ? 2 : 1;
        return Block<Bytes, decltype(t)::value, B>(copy, flat, dst, pitch, src, stride, rows, parts);
    });
}

int Block8888(int tint, int blend, bool copy, uint32_t flat, uint8_t* dst, int pitch, const uint32_t* src, int stride,
              int rows, const int32_t* parts)
{
    return BlockFor<4>(tint, blend, copy, flat, dst, pitch, src, stride, rows, parts);
}

int Block565(int tint, int blend, bool copy, uint32_t flat, uint8_t* dst, int pitch, const uint32_t* src, int stride,
             int rows, const int32_t* parts)
{
    return BlockFor<2>(tint, blend, copy, flat, dst, pitch, src, stride, rows, parts);
}

int BilinearShadeBlend(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, int stride, int32_t s,
                       int32_t t, int32_t ds, int32_t dt, int n, uint8_t* dst)
{
    const __m256i diffuse = Diffuse(flat);
    return WithPipeline(tint, blend, [&](auto tn, auto bl) {
        constexpr int T = decltype(tn)::value, B = decltype(bl)::value;
        EachEight<B == 1 || B == 2>(texels, stride, s, t, ds, dt, n, [&](Group g, int i, int fresh) {
            PutGroup<T, B>(g, dst + (long)i * (narrow ? 2 : 4), narrow, fresh, diffuse);
        });
        return n;
    });
}

// The colour of a one-colour texture (0xRRGGBB) shaded once by the flat
// colour (tint 1); each sample's alpha is shaded as it is filtered.
inline uint32_t ShadedColour(int tint, uint32_t flat, uint32_t rgb)
{
    uint32_t shaded = rgb & 0xFFFFFF;
    if (tint == 1) {
        shaded = 0;
        for (int sh = 0; sh < 24; sh += 8)
            shaded |= ((rgb >> sh & 0xFF) * (flat >> sh & 0xFF) + 127) / 255 << sh;
    }
    return shaded;
}

int BilinearAlphaShadeBlend(int tint, int blend, bool narrow, uint32_t flat, uint32_t rgb, const uint8_t* pairs,
                            int stride, int32_t s, int32_t t, int32_t ds, int32_t dt, int n, uint8_t* dst)
{
    const AlphaColour colour = MakeAlphaColour(ShadedColour(tint, flat, rgb));
    return WithPipeline(0, blend, [&](auto, auto bl) {
        constexpr int B = decltype(bl)::value;
        auto put = [&](__m256i aa, int i, int fresh) { PutAlpha<B>(aa, colour, dst + (long)i * (narrow ? 2 : 4), narrow, fresh); };
        if (tint == 1)
            EachEightAlpha<B == 1 || B == 2, true>(pairs, stride, (int)(flat >> 24), s, t, MakeSteps(ds, dt), n, put);
        else
            EachEightAlpha<B == 1 || B == 2, false>(pairs, stride, 0, s, t, MakeSteps(ds, dt), n, put);
        return n;
    });
}

int BilinearRuns(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, const uint8_t* pairs,
                 uint32_t rgb, int stride, int32_t ds, int32_t dt, const RowRun* runs, int count)
{
    const __m256i diffuse = Diffuse(flat);
    const AlphaColour colour = MakeAlphaColour(pairs ? ShadedColour(tint, flat, rgb) : 0);
    const int bytes = narrow ? 2 : 4;
    const Steps steps = MakeSteps(ds, dt);
    // Everything by value: as far as the compiler knows a store through a
    // run's pixels could change what a reference reads, so that the steps and
    // sizes would be read again, and the first positions of each run's lanes
    // worked out afresh, for every run.
    return WithPipeline(tint, blend, [=](auto tn, auto bl) {
        constexpr int T = decltype(tn)::value, B = decltype(bl)::value;
        constexpr bool skipClear = B == 1 || B == 2;
        const AlphaSampler<T == 1> sampler(pairs, stride, (int)(flat >> 24));
        for (int r = 0; r < count; r++) {
            const RowRun& run = runs[r];
            if (!pairs && r + 1 < count) {
                // The next run's pixels fetched into the cache ahead of their
                // turn (not for a one-colour texture, whose groups take long
                // enough for the pixels to come in without: the fetches cost
                // more there than they saved).
                const uintptr_t from = reinterpret_cast<uintptr_t>(runs[r + 1].dst) & ~uintptr_t(63);
                const uintptr_t to = reinterpret_cast<uintptr_t>(runs[r + 1].dst) + (uintptr_t)(runs[r + 1].n * bytes);
                for (uintptr_t at = from; at < to; at += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
            }
            uint8_t* dst = run.dst;
            if (!pairs) {
                EachEight<skipClear>(texels, stride, run.s, run.t, steps, run.n, [&](Group g, int i, int fresh) {
                    PutGroup<T, B>(g, dst + (long)i * bytes, narrow, fresh, diffuse);
                });
                continue;
            }
            if ((B == 2 || B == 3) && narrow) {
                // Two groups of eight one after another onto sixteen 5-6-5
                // pixels at once; any other group on its own.
                __m256i held = _mm256_setzero_si256();
                int heldAt = -1;
                const int n = run.n;
                auto put = [&, n](__m256i aa, int i, int fresh) __attribute__((always_inline)) {
                    if (heldAt >= 0 && i == heldAt + 8 && fresh == 8) {
                        AddAlpha565x16<B>(held, aa, colour, dst + (long)heldAt * 2);
                        heldAt = -1;
                        return;
                    }
                    if (heldAt >= 0)
                        PutAlpha<B>(held, colour, dst + (long)heldAt * 2, true, 8);
                    heldAt = -1;
                    if (fresh == 8 && i % 16 == 0 && i + 16 <= n) {
                        held = aa;
                        heldAt = i;
                        return;
                    }
                    PutAlpha<B>(aa, colour, dst + (long)i * 2, true, fresh);
                };
                EachEightAlpha<skipClear, T == 1>(pairs, stride, (int)(flat >> 24), run.s, run.t, steps, run.n, put);
                if (heldAt >= 0)
                    PutAlpha<B>(held, colour, dst + (long)heldAt * 2, true, 8);
                continue;
            }
            if (!narrow && run.n >= 8) {
                // Groups of clear texels are passed over under a normal blend
                // only: the additive one works them out all the same (a test
                // that goes either way along a particle's edges, and costs
                // more than the groups it saves).
                AlphaRun8888<B, B == 1, T == 1>(sampler, steps, colour, run);
                continue;
            }
            // The pixel size and the target's kind by value: a store through
            // dst could change them as far as the compiler knows.
            auto put = [&, bytes, narrow](__m256i aa, int i, int fresh) {
                PutAlpha<B>(aa, colour, dst + (long)i * bytes, narrow, fresh);
            };
            EachEightAlpha<skipClear, T == 1>(pairs, stride, (int)(flat >> 24), run.s, run.t, steps, run.n, put);
        }
        return count;
    });
}

int UnitBilinearShadeBlend(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, int stride, int fx,
                           int fy, int n, uint8_t* dst)
{
    const __m256i diffuse = Diffuse(flat), zero = _mm256_setzero_si256();
    const __m256i wx = _mm256_set1_epi16((short)(fx << 7)), wy = _mm256_set1_epi16((short)(fy << 7));
    // Eight samples from the texels under them (l0, l1) and to their right
    // (r0, r1) on the upper and lower rows, as Four weighs them.
    auto sample = [&](__m256i l0, __m256i r0, __m256i l1, __m256i r1) {
        Group g;
        g.lo = Lerp(Lerp(_mm256_unpacklo_epi8(l0, zero), _mm256_unpacklo_epi8(r0, zero), wx),
                    Lerp(_mm256_unpacklo_epi8(l1, zero), _mm256_unpacklo_epi8(r1, zero), wx), wy);
        g.hi = Lerp(Lerp(_mm256_unpackhi_epi8(l0, zero), _mm256_unpackhi_epi8(r0, zero), wx),
                    Lerp(_mm256_unpackhi_epi8(l1, zero), _mm256_unpackhi_epi8(r1, zero), wx), wy);
        return g;
    };
    return WithPipeline(tint, blend, [&](auto tn, auto bl) {
        constexpr int T = decltype(tn)::value, B = decltype(bl)::value;
        auto load = [](const uint32_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); };
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const uint32_t* up = texels + i;
            const Group g = sample(load(up), load(up + 1), load(up + stride), load(up + stride + 1));
            if (narrow)
                PutGroup565<T, B>(g, dst + (long)i * 2, diffuse);
            else
                PutGroup8888<T, B>(g, dst + (long)i * 4, false, zero, diffuse);
        }
        if (i == n)
            return n;
        const int fresh = n - i;
        if (n >= 8) {
            // The last few: the eight samples ending at the run's end, of which
            // only the last fresh go to their pixels (the others are there).
            const int at = n - 8;
            const uint32_t* up = texels + at;
            const Group g = sample(load(up), load(up + 1), load(up + stride), load(up + stride + 1));
            if (!narrow) {
                const __m256i last = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                        _mm256_set1_epi32(7 - fresh));
                PutGroup8888<T, B>(g, dst + (long)at * 4, true, last, diffuse);
                return n;
            }
            uint8_t* out = dst + (long)at * 2;
            uint16_t px[8];
            std::memcpy(px, out, sizeof px);
            PutGroup565<T, B>(g, reinterpret_cast<uint8_t*>(px), diffuse);
            std::memcpy(out + (8 - fresh) * 2, px + (8 - fresh), (size_t)fresh * 2);
            return n;
        }
        // A run shorter than eight: nothing read past its texels.
        const __m256i mask = FirstLanes(fresh);
        auto some = [&](const uint32_t* p) { return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask); };
        PutGroup<T, B>(sample(some(texels), some(texels + 1), some(texels + stride), some(texels + stride + 1)), dst,
                       narrow, fresh, diffuse);
        return n;
    });
}

int BilinearGouraudBlend(int blend, bool narrow, const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds,
                         int32_t dt, const int32_t* color, const int32_t* step, int n, uint8_t* dst)
{
    const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi32(255);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i channel[4], step8[4];
    for (int k = 0; k < 4; k++) {
        channel[k] = _mm256_add_epi32(_mm256_set1_epi32(color[k]), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(step[k])));
        step8[k] = _mm256_set1_epi32((int)(8u * (uint32_t)step[k]));
    }
    // The group from sample i shaded by its eight colours (the colours stepped
    // on to it past any groups passed over), the channels held to 0..255 and
    // packed into pixels, then each channel (v c + 127) / 255.
    int at = 0;
    auto shade = [&](Group g, int i) {
        for (; at < i; at += 8)
            for (int k = 0; k < 4; k++)
                channel[k] = _mm256_add_epi32(channel[k], step8[k]);
        __m256i diffuse = zero;
        for (int k = 0; k < 4; k++) {
            const __m256i c = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(channel[k], 16), zero), c255);
            diffuse = _mm256_or_si256(diffuse, _mm256_slli_epi32(c, 24 - 8 * k));
        }
        g.lo = Mul8(g.lo, _mm256_unpacklo_epi8(diffuse, zero));
        g.hi = Mul8(g.hi, _mm256_unpackhi_epi8(diffuse, zero));
        return g;
    };
    return WithPipeline(0, blend, [&](auto tn, auto bl) {
        constexpr int T = decltype(tn)::value, B = decltype(bl)::value;
        EachEight<B == 1 || B == 2>(texels, stride, s, t, ds, dt, n, [&](Group g, int i, int fresh) {
            PutGroup<T, B>(shade(g, i), dst + (long)i * (narrow ? 2 : 4), narrow, fresh, zero);
        });
        return n;
    });
}

#else

bool Available()
{
    return false;
}

void Bilinear(const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, int, uint32_t*) {}

int ShadeBlend8888(int, int, uint32_t, uint8_t*, const uint32_t*, int)
{
    return 0;
}

int ShadeBlend565(int, int, uint32_t, uint8_t*, const uint32_t*, int)
{
    return 0;
}

int Narrow565Row(uint8_t*, const uint32_t*, int)
{
    return 0;
}

int BilinearShadeBlend(int, int, bool, uint32_t, const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, int, uint8_t*)
{
    return 0;
}

int Block8888(int, int, bool, uint32_t, uint8_t*, int, const uint32_t*, int, int, const int32_t*)
{
    return 0;
}

int Block565(int, int, bool, uint32_t, uint8_t*, int, const uint32_t*, int, int, const int32_t*)
{
    return 0;
}

int BilinearAlphaShadeBlend(int, int, bool, uint32_t, uint32_t, const uint8_t*, int, int32_t, int32_t, int32_t, int32_t, int,
                            uint8_t*)
{
    return 0;
}

int UnitBilinearShadeBlend(int, int, bool, uint32_t, const uint32_t*, int, int, int, int, uint8_t*)
{
    return 0;
}

int BilinearRuns(int, int, bool, uint32_t, const uint32_t*, const uint8_t*, uint32_t, int, int32_t, int32_t, const RowRun*, int)
{
    return 0;
}

int BilinearGouraudBlend(int, bool, const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, const int32_t*,
                         const int32_t*, int, uint8_t*)
{
    return 0;
}

#endif

} // namespace wide
} // namespace d3dsw
