// The nearest-neighbour stretch of a MemoryImage source straight onto a DDImage's
// surface, stepping through the source's native pixels in 16.16 fixed point.
#include "graphics/DDImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SurfacePixels.h"

#include <algorithm>

namespace Lumo {

// Returns false only when the surface cannot be locked. An empty source, a surface that cannot be
// opened or a destination outside it counts as done. A mode of 0 blends by alpha, any other adds.
bool DDImage::SurfaceStretch(MemoryImage* src, const Rect& D, const RectD& S, const Color& color, int mode,
                             bool mirror)
{
    src->UpdateAlphaFlags();
    const uint32_t* native = src->GetNativeAlphaData(mDDInterface);
    const uint8_t* indices = src->mColorIndices;
    if (native == nullptr || src->mWidth <= 0 || src->mHeight <= 0)
        return true; // nothing to draw from
    GetSurface();
    if (!LockSurface())
        return false;
    SurfacePixels s;
    const bool open = s.Open(this);
    const Rect area = Rect::Intersection(D, Rect(0, 0, s.width, s.height));
    if (!open || area.mWidth <= 0 || area.mHeight <= 0) {
        UnlockSurface();
        return true;
    }
    const Color c = ClampColor(color);
    const bool white = c == Color::White;
    const uint32_t a = (uint32_t)c.mAlpha;
    const uint32_t kc[3] = {a * c.mRed / 255, a * c.mGreen / 255, a * c.mBlue / 255};
    const bool wide = s.depth == 32;

    const int64_t u0 = (int64_t)(S.mX * 65536.0);
    int64_t v = (int64_t)(S.mY * 65536.0);
    // The test above has proved D not empty, so these divisions are defined. 32 source columns
    // over 100 pixels give a step of 20971, and the last pixel reads 99 * 20971 >> 16 = column 31.
    const int64_t du = (int64_t)(S.mWidth * 65536.0 / D.mWidth);
    const int64_t dv = (int64_t)(S.mHeight * 65536.0 / D.mHeight);
    const int64_t lastCol = src->mWidth - 1, lastRow = src->mHeight - 1;

    auto op = [&](uint32_t d, uint32_t n, bool& skip) {
        const uint32_t A = n >> 24;
        uint32_t out = 0;
        // The source pixel is added as it stands and only the destination is scaled, so its
        // colours must already be weighted by its alpha.
        if (mode == 0 && white) {
            skip = A == 0;
            out = n;
            for (int ch = 0; ch < 3; ch++)
                out += s.mask[ch] & (((d & s.mask[ch]) * (256 - A)) >> 8);
        } else if (mode == 0) {
            const uint32_t A2 = (A * a) / 255;
            skip = A2 == 0;
            for (int ch = 0; ch < 3; ch++) {
                const uint32_t M = s.mask[ch];
                out |= M & (((d & M) * (256 - A2) + (n & M) * kc[ch]) >> 8);
            }
        } else {
            skip = n == 0;
            for (int ch = 0; ch < 3; ch++) {
                const uint32_t M = s.mask[ch];
                const int sh = s.shift[ch];
                // Both parts are at most the field's maximum, so the index stays within twice that
                // and the table caps the sum.
                const uint32_t index =
                    white ? ((d & M) + (n & M)) >> sh : ((d & M) >> sh) + (((n & M) >> sh) * kc[ch]) / 256;
                out |= (uint32_t)s.sat[ch][index] << sh;
            }
        }
        // A native pixel carries its alpha in the top byte, which must not reach a 16-bit surface.
        return wide ? out : (out & 0xFFFF);
    };

    // v steps on for rows outside the area too, so a clipped picture keeps its scale and place.
    for (int j = 0; j < D.mHeight; j++, v += dv) {
        const int Y = D.mY + j;
        if (Y < area.mY || Y >= area.mY + area.mHeight)
            continue;
        // The clamp repeats the border row when S reaches beyond the source; the columns below do
        // the same.
        const size_t row = (size_t)std::clamp<int64_t>(v >> 16, 0, lastRow) * src->mWidth;
        int64_t u = u0;
        for (int i = 0; i < D.mWidth; i++, u += du) {
            // Mirroring turns round the destination and leaves the source walk alone: with D at x
            // 10 and width 4, i = 0 writes x 13.
            const int X = mirror ? D.mX + D.mWidth - 1 - i : D.mX + i;
            if (X < area.mX || X >= area.mX + area.mWidth)
                continue;
            const size_t at = row + (size_t)std::clamp<int64_t>(u >> 16, 0, lastCol);
            const uint32_t n = indices ? native[indices[at]] : native[at];
            bool skip = false;
            const uint32_t out = op(s.Get(X, Y), n, skip);
            if (!skip)
                s.Put(X, Y, out);
        }
    }
    UnlockSurface();
    return true;
}

} // namespace Lumo
