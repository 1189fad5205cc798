// MemoryImage blits in software: integer, float and rotated, stretched, and the
// coverage-mask span fill.
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Lumo {

namespace {

// Reads a source image's pixels, through the palette when it has one.
struct SourcePixels {
    // Either bits is set, or indices and table together are set; At picks the palette way whenever
    // indices is not null.
    const uint32_t* bits = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* table = nullptr;
    int width = 0;

    // Taking the palette as it is spares the source a GetBits call, which would have to build its
    // 32-bit pixels first. Without throughPalette the 32-bit pixels are used even for a palettized
    // source. False comes back only when GetBits gives null. Open leaves the pointers of the other
    // way untouched, so it is meant for a freshly made object.
    bool Open(MemoryImage* src, bool throughPalette)
    {
        width = src->mWidth;
        if (throughPalette && src->mColorIndices && src->mColorTable) {
            indices = src->mColorIndices;
            table = src->mColorTable;
            return true;
        }
        bits = src->GetBits();
        return bits != nullptr;
    }
    uint32_t At(int x, int y) const
    {
        // The index is widened before the multiplication, so a large picture does not overflow an
        // int. Nothing checks x and y here; the callers clip or clamp them first.
        size_t i = (size_t)y * width + x;
        return indices ? table[indices[i]] : bits[i];
    }
};

// The image is marked as drawn even when it is of another kind and the cast gives null; the
// callers then return without drawing.
MemoryImage* AsSource(Image* src)
{
    MemoryImage* m = dynamic_cast<MemoryImage*>(src);
    if (src)
        src->mDrawn = true;
    return m;
}

// Cuts an integer blit to both images, so a caller's slip cannot read or write outside.
bool ClipBlt(int& x, int& y, Rect& r, int srcW, int srcH, int dstW, int dstH)
{
    Rect s = Rect::Intersection(r, Rect(0, 0, srcW, srcH));
    // What the source rectangle loses on its left or top moves the destination by the same amount,
    // so the remaining pixels keep their place. A rectangle starting at -2 is cut to 0 and x grows
    // by 2.
    x += s.mX - r.mX;
    y += s.mY - r.mY;
    Rect d = Rect::Intersection(Rect(x, y, s.mWidth, s.mHeight), Rect(0, 0, dstW, dstH));
    // The second cut is carried back to the source. With x = -3 and a 10 wide rectangle at 0, the
    // destination becomes 0 to 6, so the source starts at 0 + 0 - (-3) = 3 and is 7 wide.
    r = Rect(s.mX + d.mX - x, s.mY + d.mY - y, d.mWidth, d.mHeight);
    x = d.mX;
    y = d.mY;
    return r.mWidth > 0 && r.mHeight > 0;
}

inline uint32_t Ch(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// The pixels of alpha 0 and of alpha 1 to 254 in the rectangle.
void CountAlpha(const uint32_t* bits, int width, const Rect& area, size_t& trans, size_t& partial)
{
    size_t clear = 0, some = 0;
    for (int j = 0; j < area.mHeight; j++) {
        const uint32_t* row = bits + (size_t)(area.mY + j) * width + area.mX;
        for (int i = 0; i < area.mWidth; i++) {
            uint32_t a = row[i] >> 24;
            clear += a == 0;
            // One unsigned comparison covers both ends: alpha 0 wraps to a huge number and alpha
            // 255 gives 254, so neither counts, while 1 to 254 give 0 to 253.
            some += a - 1 < 254;
        }
    }
    trans = clear;
    partial = some;
}

} // namespace

// Mode 0 blends over the destination and mode 1 adds to it; any other mode draws nothing, though
// BitsChanged still runs. The rectangle is cut to both images rather than refused, unlike in
// BltRotated and StretchBlt.
void MemoryImage::Blt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color, int mode)
{
    MemoryImage* src = AsSource(srcImage);
    if (src == nullptr)
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    Rect r = srcRect;
    const Color c = ClampColor(color);
    const bool white = c == Color::White;

    // Alpha counts known before the blit stay known: only its rectangle changes.
    const bool counted = !mRescanAlpha && !mForced && mAlphaCounted && src != this;
    size_t trans = 0, partial = 0;
    if ((mode == 0 || mode == 1) && ClipBlt(x, y, r, src->mWidth, src->mHeight, mWidth, mHeight)) {
        // The additive loop reads the source's mHasAlpha, so the flags are brought up to date
        // before the first pixel.
        if (mode == 1)
            src->UpdateAlphaFlags();
        // The rectangle's old pixels leave the totals here and its new ones join them after
        // drawing. With 100 clear pixels in the picture, 10 of them under the blit and 4 still
        // clear afterwards, the total becomes 100 - 10 + 4 = 94. Both counts must use the same
        // clipped rectangle.
        if (counted) {
            CountAlpha(bits, mWidth, Rect(x, y, r.mWidth, r.mHeight), trans, partial);
            mTransCount -= trans;
            mPartialCount -= partial;
        }
        // The run path writes alpha 255 with every blended pixel, so it is taken only when this
        // picture's flags say it is opaque throughout. When there are no run bytes, the pixel
        // loops below do the same job.
        const uint8_t* runs = (mode == 0 && white && !mHasAlpha && !mHasTrans) ? src->GetRLAlphaData() : nullptr;
        SourcePixels sp;
        if (sp.Open(src, true)) {
            for (int j = 0; j < r.mHeight; j++) {
                uint32_t* d = bits + (size_t)(y + j) * mWidth + x;
                int sy = r.mY + j;
                if (runs) {
                    // Whole runs of transparent, opaque or translucent pixels at a time.
                    const uint8_t* run = runs + (size_t)sy * src->mWidth + r.mX;
                    // The byte at a pixel is read as the length of the run from that pixel on, so
                    // a blit may begin in the middle of a row. A run of 12 with 5 columns left is
                    // cut to 5, and a length of 0 is raised to 1 so that the loop moves on.
                    int i = 0;
                    while (i < r.mWidth) {
                        int n = std::min((int)run[i], r.mWidth - i);
                        if (n < 1)
                            n = 1;
                        // The first pixel's alpha decides for the whole run: 255 copies, 0 skips,
                        // and anything between blends pixel by pixel.
                        uint32_t first = sp.At(r.mX + i, sy) >> 24;
                        if (first == 255) {
                            for (int k = i; k < i + n; k++)
                                d[k] = sp.At(r.mX + k, sy);
                        } else if (first != 0) {
                            for (int k = i; k < i + n; k++) {
                                uint32_t s = sp.At(r.mX + k, sy);
                                uint32_t sA = s >> 24;
                                // The two weights add up to 256, so the shift brings the sum back
                                // to a byte without overflow. Destination 200 and source 100 at
                                // alpha 128 give (200 * 128 + 100 * 128) >> 8 = 150.
                                uint32_t nr = (Ch(d[k], 16) * (256 - sA) + Ch(s, 16) * sA) >> 8;
                                uint32_t ng = (Ch(d[k], 8) * (256 - sA) + Ch(s, 8) * sA) >> 8;
                                uint32_t nb = (Ch(d[k], 0) * (256 - sA) + Ch(s, 0) * sA) >> 8;
                                d[k] = 0xFF000000 | (nr << 16) | (ng << 8) | nb;
                            }
                        }
                        i += n;
                    }
                    continue;
                }
                int i = 0;
#if defined(__SSE2__)
                // The loop stops when fewer than four columns are left and leaves i there, so the
                // scalar loop below finishes the row.
                if (mode == 0 && white) {
                    // Four pixels at a time, as BlendOver below.
                    for (; i + 4 <= r.mWidth; i += 4) {
                        const __m128i s = _mm_setr_epi32((int)sp.At(r.mX + i, sy), (int)sp.At(r.mX + i + 1, sy),
                                                         (int)sp.At(r.mX + i + 2, sy), (int)sp.At(r.mX + i + 3, sy));
                        const __m128i alpha = _mm_srli_epi32(s, 24);
                        // The mask is 0xFFFF only when all four alphas are 0; the destination is
                        // then neither read nor written.
                        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF)
                            continue;
                        // A blit can begin at any column, so the address need not be a multiple of
                        // 16 and the unaligned load and store are required.
                        __m128i* at = reinterpret_cast<__m128i*>(d + i);
                        _mm_storeu_si128(at, BlendOver4(s, _mm_loadu_si128(at)));
                    }
                }
#endif
                for (; i < r.mWidth; i++) {
                    uint32_t s = sp.At(r.mX + i, sy);
                    uint32_t sA = s >> 24;
                    uint32_t& dp = d[i];
                    if (mode == 1) {
                        uint32_t cr = 255, cg = 255, cb = 255;
                        if (!white) {
                            // The tint's alpha acts as brightness when adding. Alpha 128 with red
                            // 255 gives cr = 128, and a source red of 200 then adds (200 * 128) >>
                            // 8 = 100.
                            cr = c.mAlpha * c.mRed / 255;
                            cg = c.mAlpha * c.mGreen / 255;
                            cb = c.mAlpha * c.mBlue / 255;
                        }
                        uint32_t sr = Ch(s, 16), sg = Ch(s, 8), sb = Ch(s, 0);
                        if (!white) {
                            sr = (sr * cr) >> 8;
                            sg = (sg * cg) >> 8;
                            sb = (sb * cb) >> 8;
                        }
                        // Source alpha scales the added colour only when the source has some pixel
                        // of alpha 1 to 254; otherwise the colour is added without looking at
                        // alpha.
                        if (src->mHasAlpha) {
                            sr = (sr * sA) >> 8;
                            sg = (sg * sA) >> 8;
                            sb = (sb * sA) >> 8;
                        }
                        // Adding light leaves the destination's alpha byte as it was; only the
                        // three colour channels change.
                        dp = (dp & 0xFF000000) | (ClampAdd(Ch(dp, 16) + sr) << 16) | (ClampAdd(Ch(dp, 8) + sg) << 8) |
                             ClampAdd(Ch(dp, 0) + sb);
                    } else if (white) {
                        if (sA > 0)
                            dp = BlendOver(dp, Ch(s, 16), Ch(s, 8), Ch(s, 0), sA);
                    } else {
                        uint32_t a = c.mAlpha * sA / 255;
                        // Skipping a zero alpha also keeps n above 0: on a clear destination n
                        // equals a, and it is the divisor just below.
                        if (a == 0)
                            continue;
                        uint32_t dA = dp >> 24;
                        // n is the alpha of both layers together and w the source's share of the
                        // result in 256ths. On an opaque destination with a = 128, n is 255 and w
                        // is 128, so source 200 under a full red tint over destination 100 gives
                        // (200 * 255 * 128 + 100 * 128 * 256) >> 16 = 149.
                        uint32_t n = dA + (255 - dA) * a / 255;
                        uint32_t w = DivideSmall(a * 255, n);
                        uint32_t iw = 256 - w;
                        uint32_t nr = (Ch(s, 16) * c.mRed * w + Ch(dp, 16) * iw * 256) >> 16;
                        uint32_t ng = (Ch(s, 8) * c.mGreen * w + Ch(dp, 8) * iw * 256) >> 16;
                        uint32_t nb = (Ch(s, 0) * c.mBlue * w + Ch(dp, 0) * iw * 256) >> 16;
                        dp = (n << 24) | (nr << 16) | (ng << 8) | nb;
                    }
                }
            }
        }
        if (counted) {
            CountAlpha(bits, mWidth, Rect(x, y, r.mWidth, r.mHeight), trans, partial);
            mTransCount += trans;
            mPartialCount += partial;
        }
    }
    BitsChanged();
    // This has to follow BitsChanged: the totals are already right, so a rescan of the whole
    // picture is called off and the flags are set from the totals.
    if (counted) {
        mRescanAlpha = false;
        mHasTrans = mTransCount != 0;
        mHasAlpha = mPartialCount != 0;
    }
}

// A turn by 0 leaves only the fractional position to the bilinear filter. At x = 10.5 column 10
// would sample half a pixel before the source and is skipped, while column 11 samples 0.5, an even
// mix of the first two texels.
void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int mode)
{
    BltRotated(src, x, y, srcRect, clip, color, mode, 0.0, 0.0f, 0.0f);
}

// Turns the four corners about the centre and takes the box around them. A positive angle turns
// anticlockwise on screen, as y grows downwards: a 10 by 4 rectangle at the origin, turned a
// quarter about (0, 0), covers x from 0 to 4 and y from -10 to 0.
bool MemoryImage::GetRotatedBounds(const Rect& srcRect, const Rect& clip, float x, float y, float centerX,
                                   float centerY, double angle, RectD& bounds)
{
    float a = (float)angle;
    float C = std::cos(a), S = std::sin(a);
    const float us[4] = {0.0f, (float)srcRect.mWidth, (float)srcRect.mWidth, 0.0f};
    const float vs[4] = {0.0f, 0.0f, (float)srcRect.mHeight, (float)srcRect.mHeight};
    float minX = 10000000.0f, maxX = -10000000.0f, minY = 10000000.0f, maxY = -10000000.0f;
    for (int i = 0; i < 4; i++) {
        float px = x + centerX + C * (us[i] - centerX) + S * (vs[i] - centerY);
        float py = y + centerY - S * (us[i] - centerX) + C * (vs[i] - centerY);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    bounds = RectD::Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight),
                                 RectD(minX, minY, maxX - minX, maxY - minY));
    return bounds.mWidth > 0 && bounds.mHeight > 0;
}

// The columns i (from 0) for which start + i * step stays within [0, limit]; false when none.
static bool SpanLimits(int64_t start, int64_t step, int64_t limit, int64_t& lo, int64_t& hi)
{
    // Integer division in C++ cuts towards zero, so an inexact quotient of mixed signs is lowered
    // by one: -7 / 2 gives -3 and becomes -4.
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    // With no step all columns share one value, so the row passes or fails as a whole and lo and
    // hi stay as they are.
    if (step == 0)
        return start >= 0 && start <= limit;
    int64_t first, last;
    // Solves 0 <= start + i * step <= limit for i; a negative step swaps the two ends. In whole
    // texels, start 10, step -1 and limit 3 give columns 7 to 10.
    if (step > 0) {
        first = ceilDiv(-start, step);
        last = floorDiv(limit - start, step);
    } else {
        first = ceilDiv(limit - start, step);
        last = floorDiv(-start, step);
    }
    // The caller's range is only ever narrowed, so one call for u and one for v leave the columns
    // that satisfy both.
    lo = std::max(lo, first);
    hi = std::min(hi, last);
    return lo <= hi;
}

// Works backwards: each destination pixel is turned back into the source and sampled there from
// four texels, so the turned picture has no holes. Mode 0 blends over and any other mode adds.
// Positions are 16.16 fixed point, counted from the corner of the source rectangle.
void MemoryImage::BltRotated(Image* srcImage, float x, float y, const Rect& srcRect, const Rect& clip,
                             const Color& color, int mode, double angle, float centerX, float centerY)
{
    MemoryImage* src = AsSource(srcImage);
    if (src == nullptr)
        return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) || !std::isfinite(centerX) ||
        !std::isfinite(centerY))
        return;
    // The source rectangle must lie in the source; the area must lie in this image.
    Rect r = Rect::Intersection(srcRect, Rect(0, 0, src->mWidth, src->mHeight));
    // A source rectangle that reaches outside the source is refused whole, not cut.
    if (r != srcRect || r.mWidth <= 0 || r.mHeight <= 0)
        return;
    Rect area = Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight));
    RectD b;
    if (!GetRotatedBounds(r, area, x, y, centerX, centerY, angle, b))
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    SourcePixels sp;
    if (!sp.Open(src, true)) {
        BitsChanged();
        return;
    }

    const Color c = ClampColor(color);
    const bool white = c == Color::White;
    const double C = std::cos(angle), S = std::sin(angle);
    // The move in the source for one destination column to the right, with 65536 standing for one
    // texel. Without rotation du is 65536 and dv is 0.
    const int64_t du = (int64_t)(C * 65536.0), dv = (int64_t)(S * 65536.0);
    const int top = (int)b.mY, left = (int)b.mX;
    const int lastI = (int)(b.mWidth - 1);
    const float xo = (float)(left - centerX - x);
    const int64_t uLimit = (int64_t)(r.mWidth - 1) << 16;
    const int64_t vLimit = (int64_t)(r.mHeight - 1) << 16;

    for (int j = 0; j < b.mHeight; j++) {
        int Y = top + j;
        if (Y < 0 || Y >= mHeight)
            continue;
        float yo = (float)(Y - centerY - y);
        // The inverse of the turn in GetRotatedBounds, with the signs of S exchanged; the two must
        // be changed together or the box no longer fits the picture.
        int64_t u0 = (int64_t)(65536.0 * (C * xo - S * yo + centerX));
        int64_t v0 = (int64_t)(65536.0 * (S * xo + C * yo + centerY));
        // Only samples whose 2 by 2 texel block lies inside the source rectangle.
        int64_t lo = std::max(0, -left), hi = std::min(lastI, mWidth - 1 - left);
        // Both calls narrow the same range, so the pixel loop never meets a negative position or
        // one past the last texel and needs no test of its own.
        if (!SpanLimits(u0, du, uLimit, lo, hi) || !SpanLimits(v0, dv, vLimit, lo, hi))
            continue;
        uint32_t* d = bits + (size_t)Y * mWidth + left;
        for (int64_t i = lo; i <= hi; i++) {
            int64_t u = u0 + i * du, v = v0 + i * dv;
            int tx = (int)(u >> 16), ty = (int)(v >> 16);
            // On the last column or row the neighbour is the texel itself, so nothing outside the
            // source rectangle bleeds in.
            int tx1 = std::min(tx + 1, r.mWidth - 1), ty1 = std::min(ty + 1, r.mHeight - 1);
            uint32_t t[4] = {sp.At(r.mX + tx, r.mY + ty), sp.At(r.mX + tx1, r.mY + ty),
                             sp.At(r.mX + tx, r.mY + ty1), sp.At(r.mX + tx1, r.mY + ty1)};
            uint32_t fx = ((uint32_t)u & 65535) | 1, fy = ((uint32_t)v & 65535) | 1;
            uint32_t w[4] = {(uint32_t)(((uint64_t)(65536 - fx) * (65536 - fy)) >> 16),
                             (uint32_t)(((uint64_t)fx * (65536 - fy)) >> 16),
                             (uint32_t)(((uint64_t)(65536 - fx) * fy) >> 16),
                             (uint32_t)(((uint64_t)fx * fy) >> 16)};
            uint32_t A = 0, sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < 4; k++) {
                // Each texel's colour counts by its alpha as well as its nearness, so clear texels
                // lend no colour to the edges. The sums are therefore premultiplied, with A as
                // their alpha.
                uint32_t e = (w[k] * (t[k] >> 24)) >> 16;
                if (mode == 0 && !white)
                    e = (e * c.mAlpha) >> 8;
                A += e;
                sr += e * Ch(t[k], 16);
                sg += e * Ch(t[k], 8);
                sb += e * Ch(t[k], 0);
            }
            if (A == 0)
                continue;
            sr >>= 8, sg >>= 8, sb >>= 8;
            uint32_t& dp = d[i];
            if (mode == 0) {
                if (!white) {
                    // The added 1 makes a full channel neutral: 255 gives x * 256 >> 8 = x.
                    sr = (sr * (c.mRed + 1)) >> 8;
                    sg = (sg * (c.mGreen + 1)) >> 8;
                    sb = (sb * (c.mBlue + 1)) >> 8;
                }
                // The shifts round down, so fully opaque texels do not reach 255: an even mix of
                // four gives 63 each, 252 together. Anything above 250 is therefore written as
                // opaque.
                if (A > 250) {
                    dp = 0xFF000000 | (sr << 16) | (sg << 8) | sb;
                } else {
                    uint32_t dA = dp >> 24;
                    uint32_t k = 256 - A;
                    // n is the joint alpha in 256ths and is stored less one. On a clear
                    // destination with A = 128, n is 128 and the alpha 127, and a premultiplied
                    // 100 becomes 256 * 100 / 128 = 200, straight again. As A is at least 1 here,
                    // n cannot be 0.
                    uint32_t n = 256 - (((256 - dA) * k) >> 8);
                    auto mix = [&](uint32_t dc, uint32_t sc) {
                        return std::min<uint32_t>(255, ((((dc * dA) >> 8) * k) + 256 * sc) / n);
                    };
                    dp = ((n - 1) << 24) | (mix(Ch(dp, 16), sr) << 16) | (mix(Ch(dp, 8), sg) << 8) | mix(Ch(dp, 0), sb);
                }
            } else {
                if (!white) {
                    sr = (sr * (c.mAlpha * c.mRed / 255)) >> 8;
                    sg = (sg * (c.mAlpha * c.mGreen / 255)) >> 8;
                    sb = (sb * (c.mAlpha * c.mBlue / 255)) >> 8;
                }
                dp = (dp & 0xFF000000) | (ClampAdd(Ch(dp, 16) + sr) << 16) | (ClampAdd(Ch(dp, 8) + sg) << 8) |
                     ClampAdd(Ch(dp, 0) + sb);
            }
        }
    }
    BitsChanged();
}

static bool ClipStretch(const Rect& d, const Rect& clip, const Rect& s, bool mirror, Rect& c, RectD& area)
{
    // The destination size is a divisor below, so an empty one has to leave first.
    if (d.mWidth <= 0 || d.mHeight <= 0)
        return false;
    c = Rect::Intersection(d, clip);
    // In doubles: a destination far off the clip is apart by more than an int holds.
    double sw = s.mWidth, sh = s.mHeight, dw = d.mWidth, dh = d.mHeight;
    double dx = d.mX, dy = d.mY;
    // Example: a source 50 wide is stretched to 0 to 100 and clipped to 0 to 20. The area is 50 +
    // (20 - 100) * 50 / 100 = 10 wide and starts at 0, or when mirrored at (100 - 20) * 50 / 100 =
    // 40.
    double left = mirror ? s.mX + (dx + dw - c.mX - c.mWidth) * sw / dw : s.mX + (c.mX - dx) * sw / dw;
    area = RectD(left, s.mY + (c.mY - dy) * sh / dh, sw + (c.mWidth - dw) * sw / dw, sh + (c.mHeight - dh) * sh / dh);
    return c.mWidth > 0 && c.mHeight > 0 && area.mWidth > 0 && area.mHeight > 0;
}

bool MemoryImage::ClipStretchRects(const Rect& destRect, const Rect& clip, const Rect& srcRect, Rect& clippedDest,
                                   RectD& srcArea)
{
    return ClipStretch(destRect, clip, srcRect, false, clippedDest, srcArea);
}

bool MemoryImage::ClipStretchRectsMirror(const Rect& destRect, const Rect& clip, const Rect& srcRect,
                                         Rect& clippedDest, RectD& srcArea)
{
    return ClipStretch(destRect, clip, srcRect, true, clippedDest, srcArea);
}

// Resamples one axis of four-channel float rows: n destination values from the source
// values between positions start and start + size (a fractional window of src).
static void ResampleAxis(const float* src, int srcCount, int stride, double start, double size, float* dst, int n,
                         int dstStride)
{
    if ((double)n <= size) {
        // Box filter: every source pixel adds into the destination pixels it overlaps.
        double scale = n / size;
        // The destination is summed up piece by piece and the caller reuses its buffer, so old
        // values must go first.
        for (int j = 0; j < n; j++)
            for (int ch = 0; ch < 4; ch++)
                dst[j * dstStride + ch] = 0;
        int first = (int)std::floor(start), last = (int)std::ceil(start + size) - 1;
        for (int k = std::max(first, 0); k <= std::min(last, srcCount - 1); k++) {
            // The source pixel's two edges in destination pixels. Shrinking 4 to 2 gives a scale
            // of 0.5, so pixel 1 covers 0.5 to 1 and adds half its value to destination 0. The
            // shares of each destination pixel add up to 1 inside the source, so no division
            // follows.
            double a = (k - start) * scale, b = (k + 1 - start) * scale;
            for (int j = std::max(0, (int)std::floor(a)); j < n && j < b; j++) {
                double overlap = std::min(b, (double)j + 1) - std::max(a, (double)j);
                if (overlap <= 0)
                    continue;
                for (int ch = 0; ch < 4; ch++)
                    dst[j * dstStride + ch] += (float)(src[k * stride + ch] * overlap);
            }
        }
        return;
    }
    // Enlarging: each destination pixel mixes its two nearest source pixels.
    double spacing = n > 1 ? (size - 1) / (n - 1) : size;
    // The neighbours are held to the pixels the window touches, so those beside it are not mixed
    // in.
    int lo = std::max(0, (int)std::floor(start));
    int hi = std::min(srcCount - 1, (int)std::ceil(start + size) - 1);
    // The first destination pixel falls on start and the last on start + size - 1. Enlarging 4 to
    // 7 gives steps of 3 / 6 = 0.5, so destination 1 is an even mix of source pixels 0 and 1.
    for (int j = 0; j < n; j++) {
        double p = start + j * spacing;
        int k = (int)std::floor(p);
        double f = p - k;
        int k0 = std::clamp(k, lo, hi), k1 = std::clamp(k + 1, lo, hi);
        for (int ch = 0; ch < 4; ch++)
            dst[j * dstStride + ch] = (float)(src[k0 * stride + ch] * (1 - f) + src[k1 * stride + ch] * f);
    }
}

// Both ways blend over the destination, and the mode is not looked at. The fast way picks one
// source pixel for each destination pixel; the smooth way resamples rows and then columns through
// ResampleAxis.
void MemoryImage::StretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int, bool fastStretch)
{
    MemoryImage* src = AsSource(srcImage);
    if (src == nullptr)
        return;
    Rect s = Rect::Intersection(srcRect, Rect(0, 0, src->mWidth, src->mHeight));
    if (s != srcRect)
        return;
    Rect c;
    RectD area;
    if (!ClipStretchRects(destRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), srcRect, c, area))
        return;
    // The fast way applies no tint, so with any colour but white it draws nothing.
    if (fastStretch && color != Color::White)
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    SourcePixels sp;
    if (!sp.Open(src, !fastStretch)) {
        BitsChanged();
        return;
    }
    // The whole pixels the area touches, limited to the source rectangle.
    const int x0 = std::max(s.mX, (int)std::floor(area.mX));
    const int y0 = std::max(s.mY, (int)std::floor(area.mY));
    // The last pixel is included: an area from 2.5 to 6.25 touches pixels 2 to 6.
    const int x1 = std::min(s.mX + s.mWidth, (int)std::ceil(area.mX + area.mWidth)) - 1;
    const int y1 = std::min(s.mY + s.mHeight, (int)std::ceil(area.mY + area.mHeight)) - 1;

    if (fastStretch) {
        double xStep = area.mWidth / c.mWidth, yStep = area.mHeight / c.mHeight;
        double rowPos = area.mY;
        for (int j = 0; j < c.mHeight; j++, rowPos += yStep) {
            int sy = std::clamp((int)rowPos, y0, y1);
            uint32_t* d = bits + (size_t)(c.mY + j) * mWidth + c.mX;
            double colPos = area.mX;
            for (int i = 0; i < c.mWidth; i++) {
                // The column position moves on before it is read, whereas the row position moves
                // on afterwards. Two source columns over four destination columns give 0.5, 1, 1.5
                // and 2, and the clamp brings the last one back to column 1.
                colPos += xStep;
                // Kept on the area's last pixel: the next one may belong to another cel.
                int sx = std::clamp((int)colPos, x0, x1);
                uint32_t p = sp.At(sx, sy);
                if ((p >> 24) > 0)
                    d[i] = BlendOver(d[i], Ch(p, 16), Ch(p, 8), Ch(p, 0), p >> 24);
            }
        }
        BitsChanged();
        return;
    }

    // Smooth: rows first, then columns, channels averaged as they are.
    const int rows = y1 - y0 + 1, cols = x1 - x0 + 1;
    std::vector<float> row(cols * 4), pass1((size_t)rows * c.mWidth * 4), col(rows * 4), out(c.mHeight * 4);
    for (int j = 0; j < rows; j++) {
        for (int i = 0; i < cols; i++) {
            uint32_t p = sp.At(x0 + i, y0 + j);
            // The order is alpha, red, green, blue; chan(1) to chan(3) and the alpha read below
            // rely on it.
            row[i * 4 + 0] = (float)Ch(p, 24);
            row[i * 4 + 1] = (float)Ch(p, 16);
            row[i * 4 + 2] = (float)Ch(p, 8);
            row[i * 4 + 3] = (float)Ch(p, 0);
        }
        // The row buffer begins at pixel x0, so the start is given relative to it: an area from
        // 2.5 with x0 = 2 starts at 0.5.
        ResampleAxis(row.data(), cols, 4, area.mX - x0, area.mWidth, &pass1[(size_t)j * c.mWidth * 4], c.mWidth, 4);
    }
    for (int i = 0; i < c.mWidth; i++) {
        for (int j = 0; j < rows; j++)
            for (int ch = 0; ch < 4; ch++)
                col[j * 4 + ch] = pass1[((size_t)j * c.mWidth + i) * 4 + ch];
        ResampleAxis(col.data(), rows, 4, area.mY - y0, area.mHeight, out.data(), c.mHeight, 4);
        for (int j = 0; j < c.mHeight; j++) {
            // Adding a half before the cast rounds to the nearest value, and a pixel whose alpha
            // rounds to 0 leaves the destination alone.
            uint32_t u = (uint32_t)std::clamp((int)(out[j * 4 + 0] + 0.5f), 0, 255);
            if (u == 0)
                continue;
            uint32_t& dp = bits[(size_t)(c.mY + j) * mWidth + c.mX + i];
            auto chan = [&](int ch) { return (uint32_t)std::clamp((int)(out[j * 4 + ch] + 0.5f), 0, 255); };
            // "Over" like the other blits: the channels are straight, so a weight of
            // u alone would darken every edge drawn onto a transparent picture
            // (scaled font glyphs are made that way). Opaque destinations are
            // blended exactly as by u.
            dp = BlendOver(dp, chan(1), chan(2), chan(3), u);
        }
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const ScanLineSpan* spans, int count, const Color& color, int,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight)
{
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    uint32_t p = color.ToInt();
    uint32_t ca = p >> 24;
    // Without a coverage map no span is drawn.
    for (int s = 0; s < count && coverage; s++) {
        const ScanLineSpan& span = spans[s];
        // Worked out in 64 bits: only pixels inside the image and the coverage map are touched.
        const int64_t coverRow = (int64_t)span.y - coverY;
        if (span.y < 0 || span.y >= mHeight || coverRow < 0 || coverRow >= coverHeight)
            continue;
        // Shifted by coverX so that the image's own x can index the map. It may be negative by
        // itself, but x starts at coverX or later: with coverX = 10 on row 0 it is -10, and x = 10
        // reads entry 0.
        const int64_t rowStart = coverRow * coverWidth - coverX;
        const int64_t from = std::max<int64_t>({span.x, 0, coverX});
        const int64_t to = std::min<int64_t>({(int64_t)span.x + span.width, mWidth, (int64_t)coverX + coverWidth});
        for (int64_t x = from; x < to; x++) {
            // The added 1 lets full coverage keep the colour's alpha, while coverage 0 gives 0.
            // Alpha 200 at coverage 127 gives (200 * 128) >> 8 = 100.
            uint32_t a = (ca * (coverage[rowStart + x] + 1u)) >> 8;
            if (a > 0) {
                uint32_t& d = bits[(size_t)span.y * mWidth + x];
                d = BlendOver(d, Ch(p, 16), Ch(p, 8), Ch(p, 0), a);
            }
        }
    }
    BitsChanged();
}

void MemoryImage::BltTrianglesTexAlt(Image* texture, const TriVertexZ (*)[3], int, const Rect&, const Color&, int,
                                     float, float, bool)
{
    if (texture)
        texture->mDrawn = true;
    if (GetBits() != nullptr)
        BitsChanged();
}

} // namespace Lumo
