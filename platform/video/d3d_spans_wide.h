// The Direct3D stand-in's eight-pixel loops for processors with AVX2
// (platform/video/d3d_spans_avx2.cpp, the only file built for AVX2). d3d_spans.cpp
// calls them only after asking WideLanesAvailable; each gives exactly the
// pixels of its four-pixel SSE2 counterpart there. Plain types only: nothing
// inline is shared with the other files, so no AVX2 code can reach them.
#pragma once

#include <cstdint>

namespace d3dsw {
namespace wide {

// True when the processor has AVX2 and the wide loops were built.
bool Available();

// n bilinear samples whose four texels all lie in texels (rows of stride
// texels), from positions s, t (16 fractional bits, relative to the first texel
// a sample may start at, so never negative) stepping by ds, dt; into out.
void Bilinear(const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds, int32_t dt, int n, uint32_t* out);

// Shades (tint 0 white, 1 flat colour) and blends (0 replace, 1 normal, 2 add,
// 3 add one) the texels src onto the 32-bit pixels dst, eight at a time, the
// last few under a mask; returns n.
int ShadeBlend8888(int tint, int blend, uint32_t flat, uint8_t* dst, const uint32_t* src, int n);
// The same onto 5-6-5 pixels, widened to 32 bits, blended there and narrowed;
// returns how many it did (n rounded down to eight).
int ShadeBlend565(int tint, int blend, uint32_t flat, uint8_t* dst, const uint32_t* src, int n);

// The texels src stored as they are onto the 5-6-5 pixels dst (the top bits
// of each channel); returns n, or 0 for rows shorter than sixteen.
int Narrow565Row(uint8_t* dst, const uint32_t* src, int n);

// rows rows of texels (stride apart) shaded and blended as ShadeBlend8888
// onto rows of 32-bit pixels (pitch bytes apart), each only from the first to
// the fourth of its four columns in parts; with copy, the texels from the
// second to the third are copied as they are. Returns rows, or 0 for a blend
// it has no form of.
int Block8888(int tint, int blend, bool copy, uint32_t flat, uint8_t* dst, int pitch, const uint32_t* src, int stride,
              int rows, const int32_t* parts);

// Bilinear samples as Bilinear, shaded and blended onto n pixels from
// dst (32-bit, or 5-6-5 when narrow) as the two functions above, without
// keeping the samples; returns n, or 0 for a blend it has no form of.
int BilinearShadeBlend(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, int stride, int32_t s,
                       int32_t t, int32_t ds, int32_t dt, int n, uint8_t* dst);

// Bilinear samples as BilinearShadeBlend from a texture whose texels all have
// the colour rgb (0xRRGGBB; the alpha byte is not read), of which only the
// alphas are filtered: pairs holds them in pairs down the columns (the alpha
// of each texel, then the one below it), rows of stride pairs, positions as
// Bilinear's. Returns n, or 0 for a blend it has no form of.
int BilinearAlphaShadeBlend(int tint, int blend, bool narrow, uint32_t flat, uint32_t rgb, const uint8_t* pairs,
                            int stride, int32_t s, int32_t t, int32_t ds, int32_t dt, int n, uint8_t* dst);

// n bilinear samples one texel apart, all with the weights fx, fy (0..255)
// towards the texel to the right and the row below: the first sample's upper
// left texel at texels, the row below stride further. Shaded and blended as
// BilinearShadeBlend; returns n, or 0 for a blend it has no form of.
int UnitBilinearShadeBlend(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, int stride, int fx,
                           int fy, int n, uint8_t* dst);

// Bilinear samples as Bilinear, each shaded by its own colour (color: the
// a, r, g, b channels at the first sample with 16 fractional bits and 0x8000
// added for the rounding, stepping by step per sample; each channel taken as
// its whole part held to 0..255), then blended as white texels as
// BilinearShadeBlend; returns n, or 0 for a blend it has no form of.
int BilinearGouraudBlend(int blend, bool narrow, const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds,
                         int32_t dt, const int32_t* color, const int32_t* step, int n, uint8_t* dst);

// One row's run for BilinearRuns: n pixels from dst, the first sample at s,
// t (positions as Bilinear's).
struct RowRun {
    uint8_t* dst;
    int32_t s, t;
    int n;
};

// The runs of one primitive, one after another, each drawn as
// BilinearAlphaShadeBlend draws it when pairs is not null (a texture of the
// colour rgb), else as BilinearShadeBlend from texels; the samples of every run
// step by ds, dt. Returns count, or 0 for a blend it has no form of.
int BilinearRuns(int tint, int blend, bool narrow, uint32_t flat, const uint32_t* texels, const uint8_t* pairs,
                 uint32_t rgb, int stride, int32_t ds, int32_t dt, const RowRun* runs, int count);

} // namespace wide
} // namespace d3dsw
