// Blits straight onto a DDImage's surface: the normal blit (volatile, copy and run
// paths, the copy possibly done by DirectDraw), the additive blit and their mirrored
// forms. Sources are read in their cached native form (premultiplied, display
// layout) with run-length bytes, so whole runs are skipped or copied.
#include "graphics/DDImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SurfacePixels.h"

#include <algorithm>

namespace Lumo {

namespace {

// Cuts a blit to the source and to the surface, so nothing is read or written
// outside either. Mirrored, destination column x + w - 1 - i shows source column
// sx + i, so a cut on one side of the source is a cut on the other side of the
// destination.
bool ClipBlt(int& x, int& y, Rect& r, int srcW, int srcH, int dstW, int dstH, bool mirror)
{
    Rect s = Rect::Intersection(r, Rect(0, 0, srcW, srcH));
    if (r.mWidth <= 0 || r.mHeight <= 0 || s.mWidth <= 0 || s.mHeight <= 0)
        return false;
    int64_t nx = (int64_t)x + (mirror ? (r.mX + r.mWidth) - (s.mX + s.mWidth) : s.mX - r.mX);
    int64_t ny = (int64_t)y + (s.mY - r.mY);
    const int64_t cutLeft = std::max<int64_t>(0, -nx), cutRight = std::max<int64_t>(0, nx + s.mWidth - dstW);
    const int64_t cutTop = std::max<int64_t>(0, -ny), cutBottom = std::max<int64_t>(0, ny + s.mHeight - dstH);
    if (cutLeft + cutRight >= s.mWidth || cutTop + cutBottom >= s.mHeight)
        return false;
    x = (int)(nx + cutLeft);
    y = (int)(ny + cutTop);
    r = Rect(s.mX + (int)(mirror ? cutRight : cutLeft), s.mY + (int)cutTop, s.mWidth - (int)(cutLeft + cutRight),
             s.mHeight - (int)(cutTop + cutBottom));
    return true;
}

// A source's native pixels (through the colour indices when palettized) and the
// run-length bytes of the walk.
struct NativeSource {
    const uint32_t* native = nullptr;
    const uint8_t* indices = nullptr;
    const uint8_t* runs = nullptr;
    int width = 0;

    uint32_t At(size_t i) const { return indices ? native[indices[i]] : native[i]; }
};

enum class Tint { White, Grey, Other };

// The run walk: for each row, runs of pixels classed by their first pixel; pixel
// gets (class, native value, destination x, destination y). Mirrored rows are
// written from the right.
template <typename Classify, typename Pixel>
void WalkRuns(const NativeSource& src, int x, int y, const Rect& r, bool mirror, Classify classify, Pixel pixel)
{
    for (int j = 0; j < r.mHeight; j++) {
        const size_t row = (size_t)(r.mY + j) * src.width + r.mX;
        int i = 0;
        while (i < r.mWidth) {
            const int count = std::min(r.mWidth - i, std::max(1, (int)src.runs[row + i]));
            const int cls = classify(src.At(row + i));
            if (cls != 0) {
                for (int k = i; k < i + count; k++)
                    pixel(cls, src.At(row + k), mirror ? x + r.mWidth - 1 - k : x + k, y + j);
            }
            i += count;
        }
    }
}

} // namespace

// The surface locked and described, the source in native form with the run bytes it
// needs; false (nothing locked) when any is missing.
static bool OpenBlt(DDImage* dest, MemoryImage* src, bool additive, NativeSource& ns, SurfacePixels& s)
{
    ns.native = src->GetNativeAlphaData(dest->mDDInterface);
    if (ns.native == nullptr)
        return false;
    if (additive)
        src->UpdateAlphaFlags();
    ns.runs = additive ? src->GetRLAdditiveData(dest->mDDInterface) : src->GetRLAlphaData();
    // Building the run bytes may have rebuilt the native form.
    ns.native = src->mNativeAlphaData;
    ns.indices = src->mColorIndices;
    ns.width = src->mWidth;
    if (ns.runs == nullptr || ns.native == nullptr)
        return false;
    dest->GetSurface();
    if (!dest->LockSurface())
        return false;
    if (!s.Open(dest)) {
        dest->UnlockSurface();
        return false;
    }
    return true;
}

// The source of a run blit, marked drawn; null when it is no memory image or
// software access to the surface is refused.
static MemoryImage* SoftwareSource(Image* srcImage, bool refused)
{
    if (srcImage == nullptr)
        return nullptr;
    srcImage->mDrawn = true;
    MemoryImage* src = srcImage->AsMemoryImage();
    return refused ? nullptr : src;
}

// The blit cut to the source and the image, then to the locked surface, with the
// source open; false (nothing locked) when nothing is left to draw.
static bool OpenClippedBlt(DDImage* dest, MemoryImage* src, bool additive, int& x, int& y, Rect& r, bool mirror,
                           NativeSource& ns, SurfacePixels& s)
{
    if (!ClipBlt(x, y, r, src->mWidth, src->mHeight, dest->mWidth, dest->mHeight, mirror))
        return false;
    if (!OpenBlt(dest, src, additive, ns, s))
        return false;
    if (!ClipBlt(x, y, r, src->mWidth, src->mHeight, s.width, s.height, mirror)) {
        dest->UnlockSurface();
        return false;
    }
    return true;
}

// Slot 40 and 46: the run path (also the whole of the mirrored form).
static void NormalRuns(DDImage* dest, MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color,
                       bool mirror)
{
    Rect r = srcRect;
    NativeSource ns;
    SurfacePixels s;
    if (!OpenClippedBlt(dest, src, false, x, y, r, mirror, ns, s))
        return;
    const Color c = ClampColor(color);
    const uint32_t a = (uint32_t)c.mAlpha;
    const uint32_t kc[3] = {a * c.mRed / 255, a * c.mGreen / 255, a * c.mBlue / 255};
    const bool wide = s.depth == 32;
    const uint32_t K = s.spread;
    Tint tint = Tint::Other;
    if (c == Color::White)
        tint = Tint::White;
    else if (kc[0] == kc[1] && kc[1] == kc[2] && (wide || K != 0))
        tint = Tint::Grey;
    const uint32_t k = kc[0];

    auto classify = [](uint32_t n) {
        const uint32_t A = n >> 24;
        return A == 0 ? 0 : (A == 255 ? 1 : 2);
    };
    auto generic = [&](uint32_t d, uint32_t n, uint32_t w) {
        uint32_t out = 0;
        for (int ch = 0; ch < 3; ch++) {
            const uint32_t M = s.mask[ch];
            out |= M & (((d & M) * w + (n & M) * kc[ch]) >> 8);
        }
        return out;
    };
    auto pixel = [&](int cls, uint32_t n, int dx, int dy) {
        const uint32_t A = n >> 24;
        const uint32_t d = s.Get(dx, dy);
        uint32_t out;
        switch (tint) {
        case Tint::White:
            if (cls == 1) {
                out = wide ? n : (n & 0xFFFF);
            } else if (K != 0) {
                out = Fold(((Spread(d, K) * ((256 - A) >> 3)) >> 5) & K) + (n & 0xFFFF);
            } else if (!wide) {
                out = n & 0xFFFF;
                for (int ch = 0; ch < 3; ch++)
                    out += s.mask[ch] & (((d & s.mask[ch]) * (256 - A)) >> 8);
            } else {
                out = n + ((((d & 0x00FF00FF) * (256 - A)) >> 8) & 0x00FF00FF) +
                      ((((d & 0x0000FF00) * (256 - A)) >> 8) & 0x0000FF00);
            }
            break;
        case Tint::Grey:
            if (cls == 1 && a == 255) {
                if (wide)
                    out = ((((n & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) | ((((n & 0x0000FF00) * k) >> 8) & 0x0000FF00);
                else
                    out = Fold(((Spread(n & 0xFFFF, K) * (k >> 3)) >> 5) & K);
            } else {
                const uint32_t w = 256 - (A * a) / 255;
                if (wide)
                    out = ((((d & 0x00FF00FF) * w + (n & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) |
                          ((((d & 0x0000FF00) * w + (n & 0x0000FF00) * k) >> 8) & 0x0000FF00);
                else
                    out = Fold(((Spread(n & 0xFFFF, K) * (k >> 3) + Spread(d, K) * (w >> 3)) >> 5) & K);
            }
            break;
        default:
            if (cls == 1 && a == 255) {
                out = 0;
                for (int ch = 0; ch < 3; ch++)
                    out |= s.mask[ch] & (((n & s.mask[ch]) * kc[ch]) >> 8);
            } else {
                out = generic(d, n, 256 - (A * a) / 255);
            }
            break;
        }
        s.Put(dx, dy, out);
    };
    WalkRuns(ns, x, y, r, mirror, classify, pixel);
    dest->UnlockSurface();
}

// Slots 41 and 47: runs of non-black native pixels are added, black runs skipped.
static void AdditiveRuns(DDImage* dest, MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color,
                         bool mirror)
{
    Rect r = srcRect;
    NativeSource ns;
    SurfacePixels s;
    if (!OpenClippedBlt(dest, src, true, x, y, r, mirror, ns, s))
        return;
    const Color c = ClampColor(color);
    const bool white = c == Color::White;
    const uint32_t a = (uint32_t)c.mAlpha;
    const uint32_t kc[3] = {a * c.mRed / 255, a * c.mGreen / 255, a * c.mBlue / 255};
    auto classify = [](uint32_t n) { return (n & 0xFFFFFF) != 0 ? 1 : 0; };
    auto pixel = [&](int, uint32_t n, int dx, int dy) {
        const uint32_t d = s.Get(dx, dy);
        uint32_t out = 0;
        for (int ch = 0; ch < 3; ch++) {
            const uint32_t M = s.mask[ch];
            const int sh = s.shift[ch];
            const uint32_t index =
                white ? ((d & M) + (n & M)) >> sh : ((d & M) >> sh) + (kc[ch] * ((n & M) >> sh)) / 256;
            out |= (uint32_t)s.sat[ch][index] << sh;
        }
        s.Put(dx, dy, out);
    };
    WalkRuns(ns, x, y, r, mirror, classify, pixel);
    dest->UnlockSurface();
}

// A volatile source changes too often for cached forms: blended from its ARGB pixels,
// every pixel with its own alpha.
static void VolatileBlt(DDImage* dest, MemoryImage* src, int x, int y, const Rect& srcRect)
{
    Rect r = srcRect;
    if (!ClipBlt(x, y, r, src->mWidth, src->mHeight, dest->mWidth, dest->mHeight, false))
        return;
    const uint32_t* table = src->mColorIndices ? src->mColorTable : nullptr;
    const uint8_t* indices = table ? src->mColorIndices : nullptr;
    const uint32_t* bits = table ? nullptr : src->GetBits();
    if (table == nullptr && bits == nullptr)
        return;
    dest->GetSurface();
    if (!dest->LockSurface())
        return;
    SurfacePixels s;
    if (!s.Open(dest) || !ClipBlt(x, y, r, src->mWidth, src->mHeight, s.width, s.height, false)) {
        dest->UnlockSurface();
        return;
    }
    const bool rgb = gDisplayIsRGBOrder;
    const uint32_t K = rgb ? s.spread : 0;
    for (int j = 0; j < r.mHeight; j++) {
        const size_t row = (size_t)(r.mY + j) * src->mWidth + r.mX;
        for (int i = 0; i < r.mWidth; i++) {
            const uint32_t p = table ? table[indices[row + i]] : bits[row + i];
            const uint32_t A = p >> 24;
            const uint32_t d = s.Get(x + i, y + j);
            uint32_t out = 0;
            if (K != 0) {
                const uint32_t q = K == kSpread565
                                       ? ((p & 0xFC00) << 11) | ((p >> 3) & 0x1F) | ((p >> 8) & 0xF800)
                                       : ((p >> 3) & 0x1F) | ((p >> 9) & 0x7C00) | ((p & 0xF800) << 10);
                const uint32_t dd = Spread(d, K);
                const uint32_t t = ((q - dd) * (A >> 3)) >> 5;
                out = Fold((t + dd) & K);
            } else if (s.depth == 32 && rgb) {
                for (int shift = 0; shift <= 16; shift += 8) {
                    const uint32_t dc = (d >> shift) & 0xFF, pc = (p >> shift) & 0xFF;
                    out |= ((dc * (256 - A) + pc * A) >> 8) << shift;
                }
            } else {
                const uint32_t pc[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
                for (int ch = 0; ch < 3; ch++) {
                    const uint32_t M = s.mask[ch];
                    const uint32_t srcTerm = s.depth == 16 ? (pc[ch] * A * M) >> 8 : M * ((pc[ch] * A) >> 8);
                    out |= M & (((d & M) * (256 - A) + srcTerm + (M >> 1)) >> 8);
                }
            }
            s.Put(x + i, y + j, out);
        }
    }
    dest->UnlockSurface();
}

// The copy path in software: native pixels copied, transparent ones skipped.
static void CopyBlt(DDImage* dest, MemoryImage* src, int x, int y, const Rect& srcRect)
{
    Rect r = srcRect;
    if (!ClipBlt(x, y, r, src->mWidth, src->mHeight, dest->mWidth, dest->mHeight, false))
        return;
    const uint32_t* native = src->GetNativeAlphaData(dest->mDDInterface);
    if (native == nullptr)
        return;
    const uint8_t* indices = src->mColorIndices;
    const bool keyed = src->mHasTrans;
    dest->GetSurface();
    if (!dest->LockSurface())
        return;
    SurfacePixels s;
    if (s.Open(dest) && ClipBlt(x, y, r, src->mWidth, src->mHeight, s.width, s.height, false)) {
        for (int j = 0; j < r.mHeight; j++) {
            const size_t row = (size_t)(r.mY + j) * src->mWidth + r.mX;
            for (int i = 0; i < r.mWidth; i++) {
                const uint32_t n = indices ? native[indices[row + i]] : native[row + i];
                if (keyed && (n >> 24) == 0)
                    continue;
                s.Put(x + i, y + j, n);
            }
        }
    }
    dest->UnlockSurface();
}

void DDImage::NormalBlt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    if (srcImage == nullptr)
        return;
    srcImage->mDrawn = true;
    MemoryImage* src = srcImage->AsMemoryImage();
    if (src == nullptr)
        return;
    DDImage* srcDD = srcImage->AsDDImage();
    src->UpdateAlphaFlags();
    const bool white = ClampColor(color) == Color::White;
    if (src->mVolatile && (srcDD == nullptr || srcDD->mSurface == nullptr) && !mNoSoftwareAccess && white) {
        VolatileBlt(this, src, x, y, srcRect);
        return;
    }
    if (!src->mHasAlpha && white) {
        if (srcDD && srcDD->mSurface && (mVideoMemory || !srcDD->mVideoMemory)) {
            Rect r = srcRect;
            if (ClipBlt(x, y, r, src->mWidth, src->mHeight, mWidth, mHeight, false)) {
                RECT d = {x, y, x + r.mWidth, y + r.mHeight};
                RECT s = {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
                HardwareBlt(srcDD->mSurface, d, s, src->mHasTrans);
            }
            return;
        }
        if (mNoSoftwareAccess)
            return;
        CopyBlt(this, src, x, y, srcRect);
        return;
    }
    if (mNoSoftwareAccess)
        return;
    NormalRuns(this, src, x, y, srcRect, color, false);
}

void DDImage::NormalBltMirror(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = SoftwareSource(srcImage, mNoSoftwareAccess);
    if (src == nullptr)
        return;
    src->UpdateAlphaFlags();
    NormalRuns(this, src, x, y, srcRect, color, true);
}

void DDImage::AdditiveBlt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = SoftwareSource(srcImage, mNoSoftwareAccess);
    if (src == nullptr)
        return;
    AdditiveRuns(this, src, x, y, srcRect, color, false);
}

void DDImage::AdditiveBltMirror(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = SoftwareSource(srcImage, mNoSoftwareAccess);
    if (src == nullptr)
        return;
    AdditiveRuns(this, src, x, y, srcRect, color, true);
}

} // namespace Lumo
