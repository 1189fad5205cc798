// The rotated blit straight onto a DDImage's surface: each destination pixel of the
// clipped bounds samples the source bilinearly in 16.16 fixed point. Per row the span
// of columns whose 2 by 2 source block lies inside the source rectangle is worked out
// first, so the pixel loop tests nothing.
#include "graphics/DDImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SurfacePixels.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// How a pixel is written, chosen once per blit. The three Fast kinds need the usual channel order,
// Generic takes the other masks, Tinted is normal drawing in a colour other than white, and
// Additive serves each mode but 0.
enum class Writer { Fast565, Fast555, Fast32, Generic, Tinted, Additive };

// A double truncated toward zero into a 16.16 value; false when it is too far out
// to mean anything.
bool ToFixed(double v, int64_t& out)
{
    // The comparison is negated so that a NaN fails it too. The limit lies far below the range of
    // int64_t, which keeps the cast below defined.
    if (!(std::fabs(v) < 4.0e15))
        return false;
    out = (int64_t)v;
    return true;
}

// Narrows [lo, hi] to the steps i for which start + i * step keeps its 2 by 2 block
// inside a side of size (16.16); false when the row has nothing to draw. The u and
// v sides differ only in the upper end of a negative step.
bool Limit(int64_t start, int64_t step, int64_t size, bool isV, int64_t& lo, int64_t& hi)
{
    const int64_t whole = size << 16;
    if (step < 0) {
        // A row that starts below zero and moves further down never comes back inside.
        if ((start >> 16) < 0)
            return false;
        // Division truncates toward zero. With size 10, start 12.0 and step -1.0 this gives 294911
        // / 65536 = 4, and step 4 lands on 8.0, the last place whose right neighbour, 9, still
        // exists.
        lo = std::max(lo, (whole - start - 0x27FFF) / step);
        hi = std::min(hi, isV ? -(start / step) : (0x7FFF - start) / step);
    } else if (step > 0) {
        if ((start >> 16) >= size - 1)
            return false;
        // Starting at -3.5 with step 1.0 gives 294912 / 65536 = 4, so the row begins at 0.5, the
        // first place inside.
        lo = std::max(lo, (0x10000 - start) / step);
        // With size 10, start 0.0 and step 1.0 this gives 557057 / 65536 = 8. Column 8 still has
        // its neighbour 9, while column 9 would read past the side.
        hi = std::min(hi, (whole - start - 0x17FFF) / step);
    } else if (start < 0 || start >= whole - 0x10000) {
        // With no step the coordinate is the same for the whole row, so the row is either inside
        // from end to end or not drawn at all.
        return false;
    }
    return true;
}

} // namespace

// Walks the destination bounds B and turns each pixel back into the source, so no destination
// pixel is missed or written twice. Limit measures the width and height of srcRect alone, so
// srcRect must itself lie within the source image.
void DDImage::SurfaceBltRotated(Image* srcImage, float x, float y, const Rect& srcRect, const RectD& B,
                                const Color& color, int mode, double angle, float centerX, float centerY)
{
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    if (src == nullptr) {
        DeleteAllNonSurfaceData();
        return;
    }
    src->UpdateAlphaFlags();
    const uint32_t* table = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* bits = nullptr;
    if (src->mColorTable && src->mColorIndices) {
        table = src->mColorTable;
        indices = src->mColorIndices;
    } else if ((bits = src->GetBits()) == nullptr) {
        return; // a source without pixels draws nothing
    }
    const int64_t W = src->mWidth;
    const size_t base = (size_t)srcRect.mY * (size_t)W + (size_t)srcRect.mX;
    auto at = [&](size_t i) { return table ? table[indices[i]] : bits[i]; };

    const double C = std::cos(angle), S = std::sin(angle);
    // The source position moves by this much per destination column. At angle 0 du is 65536 and dv
    // is 0; at a right angle the tiny cosine is cut to 0, which takes Limit's branch for no step.
    const int64_t du = (int64_t)(C * 65536.0), dv = (int64_t)(S * 65536.0);
    if (!LockSurface())
        return;
    SurfacePixels s;
    // From here on each way out has to give the lock back, this failing one included.
    if (!s.Open(this)) {
        UnlockSurface();
        DeleteAllNonSurfaceData();
        return;
    }

    const Color c = ClampColor(color);
    const uint32_t a = (uint32_t)c.mAlpha;
    Writer writer = Writer::Additive;
    if (mode == 0 && c != Color::White) {
        writer = Writer::Tinted;
    } else if (mode == 0) {
        writer = Writer::Generic;
        if (gDisplayIsRGBOrder && s.depth == 32)
            writer = Writer::Fast32;
        else if (gDisplayIsRGBOrder && s.depth == 16 && s.mask[1] == 0x07E0)
            writer = Writer::Fast565;
        else if (gDisplayIsRGBOrder && s.depth == 16 && s.mask[1] == 0x03E0)
            writer = Writer::Fast555;
    }
    // The tint scaled by its alpha, used by the Additive writer: red 128 at alpha 128 gives 16384
    // / 255 = 64.
    const uint32_t kc[3] = {(uint32_t)c.mRed * a / 255, (uint32_t)c.mGreen * a / 255, (uint32_t)c.mBlue * a / 255};
    const uint32_t *MR = &s.mask[0], *MG = &s.mask[1], *MB = &s.mask[2];
    const int nR = s.count[0], nG = s.count[1], nB = s.count[2];
    const int sR = s.shift[0], sG = s.shift[1], sB = s.shift[2];

    const int top = (int)B.mY, left = (int)B.mX;
    // Cuts the columns at the surface's right edge. The left edge is not tested again, so B must
    // not begin left of column 0.
    const int64_t lastI = std::min<int64_t>((int64_t)(B.mWidth - 1), (int64_t)s.width - 1 - left);
    const float xo = (float)((double)left - centerX - x);
    for (int j = 0; j < B.mHeight; j++) {
        const int Y = top + j;
        if (Y < 0 || Y >= s.height)
            continue;
        const float yo = (float)((double)Y - centerY - y);
        int64_t u0, v0;
        // u0 and v0 are the source position of the row's first column, counted from the corner of
        // srcRect; base adds that corner when the pixels are read.
        if (!ToFixed(65536.0 * (C * xo - S * yo + centerX), u0) || !ToFixed(65536.0 * (S * xo + C * yo + centerY), v0))
            continue;
        int64_t lo = 0, hi = lastI;
        // Both calls narrow the same lo and hi, so what remains is inside the source in both
        // directions.
        if (!Limit(u0, du, srcRect.mWidth, false, lo, hi) || !Limit(v0, dv, srcRect.mHeight, true, lo, hi) || lo > hi)
            continue;
        int64_t u = u0 + lo * du, v = v0 + lo * dv;
        for (int64_t i = lo; i <= hi; i++, u += du, v += dv) {
            const size_t p = base + (size_t)((v >> 16) * W + (u >> 16));
            const uint32_t sk[4] = {at(p), at(p + 1), at(p + (size_t)W), at(p + (size_t)W + 1)};
            // Forcing the lowest bit on keeps the fractions between 1 and 65535. A fraction of 0
            // would make 65536 * 65536 in the weights below, which wraps to 0 in 32 bits.
            const uint32_t fu = ((uint32_t)u & 0xFFFE) + 1, fv = ((uint32_t)v & 0xFFFE) + 1;
            const uint32_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                                   ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
            uint32_t A[4], sumA = 0;
            for (int k = 0; k < 4; k++) {
                // Each sample's weight times its alpha, back in the 0 to 255 range. An opaque
                // source sampled halfway between four pixels gives 63 from each, so sumA is 252.
                A[k] = (w[k] * (sk[k] >> 24)) >> 16;
                if (writer == Writer::Tinted)
                    A[k] = (A[k] * a) >> 8;
                sumA += A[k];
            }
            // What is left for the destination. The weights never add up to more than 65536, so
            // sumA is at most 255 and this cannot fall below 1.
            const uint32_t inv = 256 - sumA;
            // Channel sums: blue bytes, green and red in place (as the formulas use them).
            uint32_t sumB = 0, sumG8 = 0, sumR16 = 0;
            // Masked red is at most 0xFF0000 and the alphas add up to at most 255, so even the red
            // sum, 0xFE010000, fits in 32 bits.
            for (int k = 0; k < 4; k++) {
                sumB += (sk[k] & 0xFF) * A[k];
                sumG8 += (sk[k] & 0xFF00) * A[k];
                sumR16 += (sk[k] & 0xFF0000) * A[k];
            }
            const int X = left + (int)i;
            const uint32_t d = s.Get(X, Y);
            uint32_t out = 0;
            switch (writer) {
            case Writer::Fast565:
            case Writer::Fast555: {
                const uint32_t P = ((sumR16 >> 16) >> 8) << 16 | ((sumG8 >> 8) >> 8) << 8 | (sumB >> 8);
                const uint32_t K = s.spread;
                // One multiplication scales all three fields of the 16-bit pixel, with the weight
                // cut to 5 bits. The source terms added next put green in the upper half, where
                // the spread layout has it.
                uint32_t t = ((Spread(d, K) * (inv >> 3)) >> 5) & K;
                if (writer == Writer::Fast565)
                    t = t + ((P & 0xFC00) << 11) + ((P >> 3) & 0x1F) + ((P >> 8) & 0xF800);
                else
                    t = t + ((P & 0xF800) << 10) + ((P >> 3) & 0x1F) + ((P >> 9) & 0x7C00);
                out = Fold(t);
                break;
            }
            case Writer::Fast32: {
                const uint32_t sums[3] = {sumR16 >> 16, sumG8 >> 8, sumB};
                for (int ch = 0; ch < 3; ch++) {
                    const int shift = 16 - 8 * ch;
                    out |= ((sums[ch] >> 8) + ((((d >> shift) & 0xFF) * inv) >> 8)) << shift;
                }
                break;
            }
            case Writer::Generic:
                // The blue, green and red sums are 16, 24 and 32 bits wide, so each shift keeps
                // the top bits the surface's field can hold. A 5-bit red field keeps sumR16 >> 27.
                out = (((sumB >> (16 - nB)) << sB) + ((((d & *MB) * inv) >> 8) & *MB)) |
                      (((sumG8 >> (24 - nG)) << sG) + ((((d & *MG) * inv) >> 8) & *MG)) |
                      (((sumR16 >> (32 - nR)) << sR) + ((((d & *MR) * inv) >> 8) & *MR));
                break;
            case Writer::Tinted:
                out = (((((sumB >> 8) * ((uint32_t)c.mBlue + 1)) >> (16 - nB)) << sB) +
                       ((((d & *MB) * inv) >> 8) & *MB)) |
                      (((((sumG8 >> 8) * ((uint32_t)c.mGreen + 1)) >> (24 - nG)) << sG) +
                       ((((d & *MG) * inv) >> 8) & *MG)) |
                      (((((sumR16 >> 8) * ((uint32_t)c.mRed + 1)) >> (32 - nR)) << sR) +
                       ((((d & *MR) * inv) >> 8) & *MR));
                break;
            case Writer::Additive: {
                // Red is cut to the field's width before the tint is applied, because the full red
                // sum times kc would overflow 32 bits. The green and blue sums have room for the
                // product first.
                const uint32_t red = ((((sumR16 >> (32 - nR)) * kc[0]) >> 8)) + ((d & *MR) >> sR);
                const uint32_t green = ((sumG8 * kc[1]) >> (24 - nG + 8)) + ((d & *MG) >> sG);
                const uint32_t blue = ((sumB * kc[2]) >> (16 - nB + 8)) + ((d & *MB) >> sB);
                // Source and destination can each be as large as the field allows, so their sum
                // can reach twice that; the table brings it back to the field's maximum.
                out = (uint32_t)s.sat[0][red] << sR | (uint32_t)s.sat[1][green] << sG | (uint32_t)s.sat[2][blue] << sB;
                break;
            }
            }
            s.Put(X, Y, s.depth == 16 ? (out & 0xFFFF) : out);
        }
    }
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

} // namespace Lumo
