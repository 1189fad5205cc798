// DDImage drawing slots: where each call goes. The display's 3D render target is
// drawn on through the renderer (DDImage3D.cpp); images whose picture a surface can
// hold are drawn straight onto the surface; the rest through MemoryImage into the
// bits. Every surface path leaves the surface as the only copy of the picture.
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/PixelBlend.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/SurfacePixels.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

namespace Lumo {

namespace {

// The source rectangle lies in the source: anything else would read outside it.
bool SourceRectInside(const Image* src, const Rect& r)
{
    // The edges are compared by subtraction, not as mX + mWidth, so a huge mX cannot overflow past
    // the test. With a source 64 wide and a rectangle 16 wide, mX may run from 0 to 48.
    return r.mWidth > 0 && r.mHeight > 0 && r.mX >= 0 && r.mY >= 0 && r.mX <= src->mWidth - r.mWidth &&
           r.mY <= src->mHeight - r.mHeight;
}

// The clipped destination D of a stretch and the source area S it shows; the mirrored
// form takes the clipped-off right part of the destination from the left of the source.
bool StretchArea(const Rect& dest, const Rect& src, const Rect& clip, bool mirror, Rect& D, RectD& S)
{
    // Both sizes are divisors below, and a negative one would flip the scale.
    if (dest.mWidth <= 0 || dest.mHeight <= 0)
        return false;
    D = Rect::Intersection(clip, dest);
    // Source pixels per destination pixel, taken from the unclipped rectangles so that clipping
    // never changes the scale. A source 50 wide shown 100 wide gives rx = 0.5.
    const double rx = (double)src.mWidth / dest.mWidth, ry = (double)src.mHeight / dest.mHeight;
    // Continuing that example, a clip that drops the right 20 destination columns leaves sx at
    // src.mX in the plain form. Mirrored, those columns show the start of the source, so sx moves
    // on by 0.5 * 20 = 10.
    const double sx = mirror ? src.mX + rx * (dest.mX + dest.mWidth - D.mX - D.mWidth) : src.mX + rx * (D.mX - dest.mX);
    // The size shrinks by the scaled amount cut off: with D 80 wide instead of 100, the source
    // width is 50 + 0.5 * (80 - 100) = 40.
    S = RectD(sx, src.mY + ry * (D.mY - dest.mY), src.mWidth + rx * (D.mWidth - dest.mWidth),
              src.mHeight + ry * (D.mHeight - dest.mHeight));
    return S.mWidth > 0 && S.mHeight > 0 && D.mWidth > 0 && D.mHeight > 0;
}

// The pixel-format code the software triangles take for a locked surface; 0 for none.
int FormatCode(const DDSURFACEDESC& desc)
{
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    if (f.dwRGBBitCount == 32)
        return 0x888;
    if (f.dwRGBBitCount != 16)
        return 0;
    // The two 16-bit layouts have the same depth, so only an exact match of all three masks tells
    // them apart.
    if (f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F)
        return 0x565;
    if (f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F)
        return 0x555;
    return 0;
}

// Takes edges, not sizes: callers pass x + width and y + height, because DirectDraw treats right
// and bottom as exclusive.
RECT ToRECT(int left, int top, int right, int bottom)
{
    RECT r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

} // namespace

bool DDImage::IsSurfaceDrawable() const
{
    // The answer rests on mHasAlpha and mHasTrans, so callers run UpdateAlphaFlags first. Alpha
    // always rules the surface out, while transparency does so only when mColorKeyFromFirstPixel
    // is not set.
    return !mDrawToBits && !mHasAlpha && (!mHasTrans || mColorKeyFromFirstPixel);
}

// Without a display there is no surface to draw on: such an image draws into its bits.
bool DDImage::IsOn2DDisplay() const
{
    return mDDInterface != nullptr && !mDDInterface->mIs3D;
}

bool DDImage::IsCursorAreaImage() const
{
    // Blt accepts these two images on the surface path even when the display is 3D and
    // IsOn2DDisplay is false.
    return mDDInterface != nullptr &&
           (this == mDDInterface->mOldCursorAreaImage || this == mDDInterface->mNewCursorAreaImage);
}

// Copies from one surface to this image's surface, scaling when the rectangles differ in size.
// False means only that a lock held on entry was lost; with either surface missing nothing is
// copied and the result is still true.
bool DDImage::HardwareBlt(IDirectDrawSurface* src, const RECT& dest, const RECT& srcRect, bool keyed)
{
    IDirectDrawSurface* surface = GetSurface();
    if (surface == nullptr || src == nullptr)
        return true;
    // DirectDraw does not blit to a locked surface, so a lock held by the caller is let go here
    // and taken again after the blit. mLockCount keeps its value meanwhile, which is how the
    // second test knows that a relock is due.
    if (mLockCount > 0)
        surface->Unlock(nullptr);
    DDBLTFX fx{};
    // DirectDraw checks the structure's size field, so it must be set before the call.
    fx.dwSize = sizeof fx;
    RECT d = dest, s = srcRect;
    // DDBLT_WAIT retries while the blitter is busy instead of failing at once. DDBLT_KEYSRC leaves
    // out source pixels that match the colour key set on the source surface.
    surface->Blt(&d, src, &s, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), &fx);
    // The relock refills mLockedSurfaceDesc, since the address and pitch of the surface may differ
    // from those of the earlier lock.
    if (mLockCount > 0 && FAILED(surface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr))) {
        // The caller's lock is gone: no routine may write through the old pointer.
        mLockCount = 0;
        // Clearing the description makes lpSurface null, which the triangle routes test before
        // drawing.
        std::memset(&mLockedSurfaceDesc, 0, sizeof mLockedSurfaceDesc);
        return false;
    }
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int mode)
{
    if (Is3DTarget()) {
        FillRect3D(rect, color, mode);
        return;
    }
    // IsSurfaceDrawable reads the alpha and transparency flags, so they are brought up to date
    // before it is asked.
    UpdateAlphaFlags();
    if (!IsSurfaceDrawable() || !IsOn2DDisplay()) {
        MemoryImage::FillRect(rect, color, mode);
        return;
    }
    if (mode == 0)
        NormalFillRect(rect, color);
    else if (mode == 1)
        AdditiveFillRect(rect, color);
    // This has to follow the drawing: any bits or derived forms still held show the picture as it
    // was before the fill.
    DeleteAllNonSurfaceData();
}

// Lines: horizontal and vertical ones become fills; the rest are drawn on the surface.
static bool LineAsFill(DDImage* image, double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    // Both ends are drawn, hence the + 1: x from 3 to 7 gives a width of 5, and the height is
    // (int)(0 + 1.0) = 1. Taking min and max makes the direction of the line irrelevant. A line
    // whose two ends coincide also stops here and becomes a 1 by 1 fill.
    if (y1 == y2) {
        int x = (int)std::min(x1, x2);
        image->FillRect(Rect(x, (int)y1, (int)std::max(x1, x2) - x + 1, (int)(y2 - y1 + 1.0)), color, mode);
        return true;
    }
    // The same rule turned upright: the width is 1 and the height counts both end rows, each
    // truncated to a whole pixel first.
    if (x1 == x2) {
        int y = (int)std::min(y1, y2);
        image->FillRect(Rect((int)x1, y, (int)(x2 - x1 + 1.0), (int)std::max(y1, y2) - y + 1), color, mode);
        return true;
    }
    return false;
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    if (Is3DTarget()) {
        DrawLine3D(x1, y1, x2, y2, color, mode);
        return;
    }
    // Stricter than IsSurfaceDrawable: here any transparency sends the line to the bits, even when
    // mColorKeyFromFirstPixel is set.
    if (mDrawToBits || mHasAlpha || mHasTrans || !IsOn2DDisplay()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, mode);
        return;
    }
    // FillRect refreshes the flags and drops the other copies itself, so nothing is left to do
    // after it.
    if (LineAsFill(this, x1, y1, x2, y2, color, mode))
        return;
    UpdateAlphaFlags();
    if (mode == 0)
        NormalDrawLine(x1, y1, x2, y2, color);
    else if (mode == 1)
        AdditiveDrawLine(x1, y1, x2, y2, color);
    DeleteAllNonSurfaceData();
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    if (Is3DTarget()) {
        // On the 3D target smoothed and plain lines take the same call.
        DrawLine3D(x1, y1, x2, y2, color, mode);
        return;
    }
    if (mDrawToBits || mHasAlpha || mHasTrans || !IsOn2DDisplay()) {
        MemoryImage::DrawLineAA(x1, y1, x2, y2, color, mode);
        return;
    }
    // Horizontal and vertical lines get no smoothing: their fractional ends are truncated and they
    // are filled as whole pixels.
    if (LineAsFill(this, x1, y1, x2, y2, color, mode))
        return;
    UpdateAlphaFlags();
    if (mode == 0)
        NormalDrawLineAA(x1, y1, x2, y2, color);
    else if (mode == 1)
        AdditiveDrawLineAA(x1, y1, x2, y2, color);
    DeleteAllNonSurfaceData();
}

// Blends one colour over the spans, weighting each pixel by its byte in the coverage map, whose
// top left corner lies at coverX, coverY. The 3D target gets the result through a temporary
// picture and Blt; otherwise the locked surface is blended in place.
void DDImage::FillScanLinesWithCoverage(const ScanLineSpan* spans, int count, const Color& color, int mode,
                                        const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight)
{
    // The bounding box below starts from spans[0], so at least one span must exist.
    if (count <= 0 || spans == nullptr)
        return;
    if (Is3DTarget()) {
        // Filled into a picture the size of the spans' bounding box, then blitted. The
        // spans are moved in a copy: the caller's array stays as it was. The box is cut
        // to the image, so stray spans cannot ask for a huge picture.
        int64_t minX = spans[0].x, maxX = (int64_t)spans[0].x + spans[0].width - 1;
        int64_t minY = spans[0].y, maxY = spans[0].y;
        for (int i = 1; i < count; i++) {
            minX = std::min<int64_t>(minX, spans[i].x);
            // The right edge is inclusive and is summed in 64 bits, so a span near the top of the
            // int range does not wrap.
            maxX = std::max<int64_t>(maxX, (int64_t)spans[i].x + spans[i].width - 1);
            minY = std::min<int64_t>(minY, spans[i].y);
            maxY = std::max<int64_t>(maxY, spans[i].y);
        }
        minX = std::max<int64_t>(minX, 0), minY = std::max<int64_t>(minY, 0);
        maxX = std::min<int64_t>(maxX, mWidth - 1), maxY = std::min<int64_t>(maxY, mHeight - 1);
        // Cutting turns the box inside out when it lies wholly outside: on an image 640 wide,
        // spans from 700 to 720 give minX = 700 and maxX = 639.
        if (maxX < minX || maxY < minY)
            return;
        const int left = (int)minX, top = (int)minY, w = (int)(maxX - minX + 1), h = (int)(maxY - minY + 1);
        std::vector<ScanLineSpan> moved(spans, spans + count);
        for (ScanLineSpan& s : moved) {
            // left and top are at least 0 after the cut, so the subtraction can only leave the int
            // range at its lower end, and one bound is enough.
            s.x = (int)std::max<int64_t>((int64_t)s.x - left, INT32_MIN);
            s.y = (int)std::max<int64_t>((int64_t)s.y - top, INT32_MIN);
        }
        MemoryImage temp;
        temp.Create(w, h);
        // The coverage origin moves by the same offset as the spans, so every pixel still meets
        // its own coverage byte.
        temp.FillScanLinesWithCoverage(moved.data(), count, color, mode, coverage,
                                       (int)std::clamp<int64_t>((int64_t)coverX - left, INT32_MIN, INT32_MAX),
                                       (int)std::clamp<int64_t>((int64_t)coverY - top, INT32_MIN, INT32_MAX),
                                       coverWidth, coverHeight);
        // The colour is already in the temporary picture, so White is passed here to keep it from
        // being applied twice.
        Blt(&temp, left, top, Rect(0, 0, w, h), Color::White, mode);
        return;
    }
    GetSurface();
    if (!LockSurface())
        return;
    SurfacePixels s;
    if (s.Open(this) && coverage != nullptr) {
        const Color c = ClampColor(color);
        const uint32_t a = (uint32_t)c.mAlpha;
        const uint32_t v[3] = {(uint32_t)c.mRed, (uint32_t)c.mGreen, (uint32_t)c.mBlue};
        // The colour placed directly in the surface's channel positions. With a red mask of
        // 0xF800, a red of 128 gives 0x7C00, which the mask cuts to 0x7800. For a mask of 0xFF0000
        // the product with 255 still fits in 32 bits.
        uint32_t C = 0;
        for (int ch = 0; ch < 3; ch++)
            C |= s.mask[ch] & ((s.mask[ch] * v[ch]) >> 8);
        for (int i = 0; i < count; i++) {
            const ScanLineSpan& span = spans[i];
            // Only pixels inside the surface and the coverage map are touched.
            const int64_t coverRow = (int64_t)span.y - coverY;
            // A negative coverRow must be caught here, because it is converted to size_t for the
            // row address below.
            if (span.y < 0 || span.y >= s.height || coverRow < 0 || coverRow >= coverHeight)
                continue;
            // The columns common to the span, the surface and the map. A span at -4 of width 20
            // with a map at 2 of width 8 gives from = 2 and to = 10 on a wide enough surface.
            // Without overlap, to is not above from and the loop does not run.
            const int from = std::max({span.x, 0, coverX});
            const int to = (int)std::min({(int64_t)span.x + span.width, (int64_t)s.width, (int64_t)coverX + coverWidth});
            // Map rows follow each other without padding, coverWidth bytes apart.
            const uint8_t* row = coverage + (size_t)coverRow * (size_t)coverWidth;
            for (int X = from; X < to; X++) {
                // The + 1 lets full coverage reach the full weight: 256 * 255 >> 8 = 255. Coverage
                // 0 gives 255 >> 8 = 0, which leaves the pixel as it was.
                const uint32_t k = ((row[(int64_t)X - coverX] + 1u) * a) >> 8;
                const uint32_t d = s.Get(X, span.y);
                uint32_t out = 0;
                for (int ch = 0; ch < 3; ch++) {
                    const uint32_t M = s.mask[ch];
                    // Channels are blended without shifting them down. The weights add up to 256,
                    // so the sum is at most M * 256, or 0xFF000000 for a mask of 0xFF0000, and
                    // does not overflow. The outer mask removes fraction bits that would otherwise
                    // fall into the channel below.
                    out |= M & (((C & M) * k + (d & M) * (256 - k)) >> 8);
                }
                s.Put(X, span.y, out);
            }
        }
    }
    // Reached also when the surface could not be opened or there is no coverage, so that the lock
    // taken above is always released.
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    UpdateAlphaFlags();
    if (Is3DTarget()) {
        // DirectDraw's blit neither tints nor adds, so the direct copy is considered only for a
        // normal, white draw.
        DDImage* srcDD = mode == 0 && color == Color::White ? src->AsDDImage() : nullptr;
        // Only a surface that the source already has is used; none is created here. A transform or
        // source alpha needs the renderer instead.
        if (srcDD && srcDD->mSurface && !Has3DTransform() && !srcDD->mHasAlpha) {
            HardwareBlt(srcDD->mSurface, ToRECT(x, y, x + srcRect.mWidth, y + srcRect.mHeight),
                        ToRECT(srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight),
                        srcDD->mHasTrans);
            return;
        }
        Blt3D(src, (float)x, (float)y, srcRect, color, mode, false);
        return;
    }
    if (IsSurfaceDrawable() && (IsOn2DDisplay() || IsCursorAreaImage())) {
        if (mode == 0)
            NormalBlt(src, x, y, srcRect, color);
        else if (mode == 1)
            AdditiveBlt(src, x, y, srcRect, color);
        DeleteAllNonSurfaceData();
        return;
    }
    // The bits receive the picture on this route, so they must not be dropped afterwards as on the
    // surface route.
    MemoryImage::Blt(src, x, y, srcRect, color, mode);
}

void DDImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode)
{
    UpdateAlphaFlags();
    if (Is3DTarget()) {
        BltMirror3D(src, (float)x, (float)y, srcRect, color, mode);
        return;
    }
    // No null test or drawn mark is needed before these calls, because both get their source from
    // SoftwareSource, which does the two.
    if (mode == 0)
        NormalBltMirror(src, x, y, srcRect, color);
    else if (mode == 1)
        AdditiveBltMirror(src, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
}

// Draws at a fractional position. The 3D target picks between a whole and a clipped blit, while
// elsewhere the call becomes a rotation by zero.
void DDImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color, int mode)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    if (!Is3DTarget()) {
        BltRotated(src, x, y, srcRect, clip, color, mode, 0.0, 0.0f, 0.0f);
        return;
    }
    RectD I = RectD::Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight),
                                  RectD(x, y, srcRect.mWidth, srcRect.mHeight));
    // An uncut size means the clip does not touch the picture. With a clip from 0 to 100, a source
    // 20 wide at x = 90 keeps only 10 columns and goes to BltClipped3D; an intersection of zero
    // width or height draws nothing.
    if (I.mWidth == (double)srcRect.mWidth && I.mHeight == (double)srcRect.mHeight)
        Blt3D(src, x, y, srcRect, color, mode, true);
    else if (I.mWidth != 0 && I.mHeight != 0)
        BltClipped3D(src, x, y, srcRect, clip, color, mode);
}

void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int mode, double angle, float centerX, float centerY)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    if (mNoSoftwareAccess)
        return;
    UpdateAlphaFlags();
    if (Is3DTarget()) {
        BltRotated3D(src, x, y, clip, color, mode, centerX, centerY, srcRect, angle);
        return;
    }
    if (!IsSurfaceDrawable() || !IsOn2DDisplay()) {
        MemoryImage::BltRotated(src, x, y, srcRect, clip, color, mode, angle, centerX, centerY);
        return;
    }
    // A NaN or infinity would pass through the bounds calculation, and converting such a value to
    // int is undefined, so these are refused first.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) || !std::isfinite(centerX) ||
        !std::isfinite(centerY) || !SourceRectInside(src, srcRect))
        return;
    RectD bounds;
    // The clip is cut to the image before the bounds are worked out, and a false result ends the
    // call with nothing drawn.
    if (!MemoryImage::GetRotatedBounds(srcRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), x, y, centerX,
                                       centerY, angle, bounds))
        return;
    SurfaceBltRotated(src, x, y, srcRect, bounds, color, mode, angle, centerX, centerY);
}

// Tries the routes in order: the renderer for the 3D target, then for a fast stretch DirectDraw or
// SurfaceStretch, then MemoryImage for pictures kept in bits, and last a resampled temporary
// picture that is blitted.
void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int mode, bool fastStretch)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    UpdateAlphaFlags();
    if (Is3DTarget()) {
        StretchBlt3D(src, destRect, srcRect, clip, color, mode, fastStretch, false);
        return;
    }
    Rect D;
    RectD S;
    if (!SourceRectInside(src, srcRect) ||
        !StretchArea(destRect, srcRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), false, D, S))
        return;
    if (fastStretch) {
        DDImage* srcDD = dynamic_cast<DDImage*>(src);
        // GetSurface stands last so that it is called only for a source that passes every other
        // test. Unlike Blt, this route asks for the surface rather than just using one that
        // exists.
        if (srcDD && color == Color::White && mode == 0 && !srcDD->mHasAlpha && srcDD->GetSurface()) {
            const RECT dr = ToRECT(D.mX, D.mY, D.mX + D.mWidth, D.mY + D.mHeight);
            // DirectDraw takes whole pixels, so the source edges are truncated: S starting at 10.5
            // with a width of 20.25 becomes 10 to 30.
            const RECT sr = ToRECT((int)S.mX, (int)S.mY, (int)(S.mX + S.mWidth), (int)(S.mY + S.mHeight));
            if (!HardwareBlt(srcDD->mSurface, dr, sr, srcDD->mHasTrans))
                return;
            DeleteAllNonSurfaceData();
            return;
        }
        MemoryImage* srcMem = dynamic_cast<MemoryImage*>(src);
        // When SurfaceStretch reports false, the other copies of the picture are kept.
        if (srcMem && !SurfaceStretch(srcMem, D, S, color, mode, false))
            return;
        DeleteAllNonSurfaceData();
        return;
    }
    if (mDrawToBits || mHasAlpha || mHasTrans || !IsOn2DDisplay()) {
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, mode, fastStretch);
        return;
    }
    {
        // Resampled once into a picture of the clipped size, then blitted.
        MemoryImage temp(mApp);
        temp.Create(D.mWidth, D.mHeight);
        // The whole stretch is repeated with D's corner moved to 0, 0, so the scale is that of the
        // unclipped rectangles. A destination at 90 clipped at 100 starts at -10 in the temporary
        // picture, and its first 10 columns fall outside.
        temp.StretchBlt(src, Rect(destRect.mX - D.mX, destRect.mY - D.mY, destRect.mWidth, destRect.mHeight),
                        srcRect, Rect(0, 0, D.mWidth, D.mHeight), Color::White, 0, false);
        // The stretch above ran with White and mode 0, so colour and mode take effect once, here.
        Blt(&temp, D.mX, D.mY, Rect(0, 0, D.mWidth, D.mHeight), color, mode);
    }
    DeleteAllNonSurfaceData();
}

void DDImage::StretchBltMirror(Image* src, const Rect& mirrorRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int mode, bool fastStretch)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    UpdateAlphaFlags();
    // A mirror scaled vertically comes from Graphics with x at the right edge and
    // a negative width; the mirror flag already says which way it faces.
    const Rect destRect = NormalizedMirrorRect(mirrorRect);
    if (Is3DTarget()) {
        StretchBlt3D(src, destRect, srcRect, clip, color, mode, fastStretch, true);
        return;
    }
    Rect D;
    RectD S;
    if (!SourceRectInside(src, srcRect) ||
        !StretchArea(destRect, srcRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), true, D, S))
        return;
    // HardwareBlt is not tried for a mirror, and fastStretch matters only to the 3D call above;
    // the last argument of SurfaceStretch asks for the mirrored form.
    MemoryImage* srcMem = dynamic_cast<MemoryImage*>(src);
    if (srcMem && !SurfaceStretch(srcMem, D, S, color, mode, true))
        return;
    DeleteAllNonSurfaceData();
}

void DDImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int mode, const Rect& srcRect, bool linearFilter)
{
    if (src == nullptr)
        return;
    src->mDrawn = true;
    if (Is3DTarget()) {
        BltTransformed3D(src, clip, color, mode, srcRect, matrix, linearFilter, x, y, true);
        return;
    }
    GetSurface();
    if (!LockSurface())
        return;
    MemoryImage* srcMem = dynamic_cast<MemoryImage*>(src);
    // The description belongs to the current lock, so the format is read only after LockSurface
    // has succeeded.
    const int code = FormatCode(mLockedSurfaceDesc);
    // A surface layout the triangles do not know gets no pixel.
    if (srcMem && code != 0 && SourceRectInside(src, srcRect) && mLockedSurfaceDesc.lpSurface)
        SoftwareTriangles::DrawMatrixQuad(srcMem, srcRect, x, y, matrix,
                                          Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), color, 0,
                                          mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, code, linearFilter);
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

void DDImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                              const Color& color, int mode, float tx, float ty, bool linearFilter)
{
    if (texture == nullptr)
        return;
    texture->mDrawn = true;
    if (Is3DTarget()) {
        DrawTrianglesTex3D(triangles, count, clip, color, mode, texture, tx, ty, linearFilter);
        return;
    }
    GetSurface();
    if (!LockSurface())
        return;
    MemoryImage* texMem = dynamic_cast<MemoryImage*>(texture);
    const int code = FormatCode(mLockedSurfaceDesc);
    // The format code and the address are both checked before any drawing, and the clip is cut to
    // the image to bound what may be written.
    if (texMem && code != 0 && mLockedSurfaceDesc.lpSurface)
        SoftwareTriangles::DrawTriangleList(texMem, triangles, count, tx, ty,
                                            Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), color, 0,
                                            mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, code,
                                            linearFilter);
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

void DDImage::BltTrianglesTexAlt(Image* texture, const TriVertexZ (*triangles)[3], int count, const Rect& clip,
                                 const Color& color, int mode, float tx, float ty, bool linearFilter)
{
    if (texture == nullptr)
        return;
    texture->mDrawn = true;
    if (Is3DTarget()) {
        DrawTrianglesTexZ3D(triangles, count, clip, color, mode, texture, tx, ty, linearFilter);
        return;
    }
    GetSurface();
    if (!LockSurface())
        return;
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

bool DDImage::Palettize()
{
    // A picture held only by its surface is read back to be palettized; with
    // too many colours the surface stays its copy and the read-back goes.
    const bool readBack = mSurface && !mSurfaceSet && !mBits && !mColorIndices;
    // readBack has to be worked out before this call, since the call may fill mBits and afterwards
    // its bits could not be told from ones the image already had.
    if (!MemoryImage::Palettize()) {
        if (readBack && mSurface) {
            // Only bits that appeared during this call are freed; an image that came in with bits
            // or colour indices keeps them.
            delete[] mBits;
            mBits = nullptr;
        }
        return false;
    }
    // The palettized form is now the picture, so the surface is not kept as a second copy.
    DeleteSurface();
    return true;
}

} // namespace Lumo
