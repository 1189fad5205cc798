/*
 * Turns drawing calls in local coordinates into blits and fills on mDestImage. A typical call
 * moves its position by the translation, cuts it to mClipRect, which is kept in destination
 * pixels, and hands the image a colour and mDrawMode; the stretched, rotated and matrix calls pass
 * the clip along for the image to apply. Drawing state sits in the GraphicsState base, so it can
 * be pushed, popped or copied whole, and set-up such as Translate, ClipRect and the font must come
 * before the drawing it should affect. The scale is applied only by the integer DrawImage and by
 * what is drawn through it. Text goes through mFont in runs of one colour, with word wrapping
 * built on top of the coloured-string method.
 */
#include "graphics/Graphics.h"

#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Lumo {

namespace {

// The integer drawing forms take positions inside this reach, so that a position
// plus a size stays inside the int range.
constexpr float kIntReach = 1073741824.0f; // 2^30

// Both comparisons are false for a NaN, so a NaN counts as out of reach. The bounds themselves are
// excluded too.
bool WithinIntReach(float v)
{
    return v > -kIntReach && v < kIntReach;
}

} // namespace

// A null destImage is replaced by gEmptyImage, so mDestImage is never null and the drawing methods
// use it without a check. The clip starts as the whole destination.
Graphics::Graphics(Image* destImage)
{
    mDestImage = destImage ? destImage : &gEmptyImage;
    mClipRect = Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight);
    mIs3DTarget = destImage ? DDImage::IsImage3DTarget(destImage) : false;
}

// Only the GraphicsState part is taken from other; whatever Graphics adds to it starts at its own
// initial value.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

// The caller owns the returned object and must delete it.
Graphics* Graphics::Create() const
{
    return new Graphics(*this);
}

void Graphics::PushState()
{
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
}

// With nothing pushed this does nothing. The state is assigned before pop_back, because back()
// refers to the element that pop_back destroys.
void Graphics::PopState()
{
    if (mStateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

// Adds to the current translation rather than replacing it. A clip already set stays where it is,
// since it was stored in destination pixels.
void Graphics::Translate(int dx, int dy)
{
    mTransX += dx;
    mTransY += dy;
}

// Can only narrow the clip. To widen it again, wrap the call in PushState and PopState, or draw
// through a copy of the Graphics as DrawImageBox does.
void Graphics::ClipRect(int x, int y, int width, int height)
{
    mClipRect = Rect::Intersection(Rect(TransX(x), TransY(y), width, height), mClipRect);
}

// With mTintImages off, images are drawn with white whatever mColor is; fills, lines and text use
// mColor directly.
const Color& Graphics::ImageColor() const
{
    return mTintImages ? mColor : Color::White;
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    Rect r = Rect::Intersection(Rect(TransX(x), TransY(y), width, height), mClipRect);
    mDestImage->ClearRect(r);
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    Rect r = Rect::Intersection(Rect(TransX(x), TransY(y), width, height), mClipRect);
    mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    // The outline runs through column x + width and row y + height, so it covers one pixel more
    // than the size each way: width 4 at x = 10 touches columns 10 to 14.
    Rect outline(TransX(x), TransY(y), width + 1, height + 1);
    if (Rect::Intersection(outline, mClipRect) == outline) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // An outline that is partly clipped is built from four one-pixel fills, each of which clips
    // itself. The side fills start a row down and leave out the bottom row, so the corner pixels
    // are not blended twice with a translucent colour.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

// Cuts a segment to the pixels of the clip, first by the sides and then by top and bottom. False
// means nothing is left, and the arguments then keep their values; on true the two ends may have
// changed places. An empty clip gives false.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const
{
    const double left = mClipRect.mX;
    const double top = mClipRect.mY;
    const double rightEdge = (double)mClipRect.mX + mClipRect.mWidth;
    const double bottomEdge = (double)mClipRect.mY + mClipRect.mHeight;
    const double lastCol = rightEdge - 1;
    const double lastRow = bottomEdge - 1;

    double ax = x1, ay = y1, bx = x2, by = y2;
    // Ordering the ends by x means only the first can cross the left edge first and only the
    // second the right edge.
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (left > ax) {
        if (left > bx)
            return false;
        // Slides the first end along the line to the left edge. With left = 0, the segment (-10,
        // 0) to (10, 20) starts at (0, 10) afterwards. The division is sound because ax < left <=
        // bx here, so the ends differ in x.
        ay += (by - ay) / (bx - ax) * (left - ax);
        ax = left;
    }
    if (rightEdge <= bx) {
        if (rightEdge <= ax)
            return false;
        // A first end already past the last column (a fraction short of the
        // edge) is where the segment ends: moving beyond it would leave the clip.
        if (ax > lastCol) {
            // With a clip from 0 to 100, the last column is 99. A first end at 99.5 and a second
            // at 120 collapse to the single point at 99.5.
            bx = ax;
            by = ay;
        } else {
            by += (by - ay) / (bx - ax) * (lastCol - bx);
            bx = lastCol;
        }
    }
    // Reordered by y for the same reason, using the ends as the side clips left them; the slopes
    // below come from the shortened segment.
    if (by < ay) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (top > ay) {
        if (top > by)
            return false;
        ax += (bx - ax) / (by - ay) * (top - ay);
        ay = top;
    }
    if (bottomEdge <= by) {
        if (bottomEdge <= ay)
            return false;
        // Likewise for a first end left inside the last row by the side clips.
        if (ay > lastRow) {
            bx = ax;
            by = ay;
        } else {
            bx += (bx - ax) / (by - ay) * (lastRow - by);
            by = lastRow;
        }
    }
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    // The sum is made in double, so a large coordinate plus a large translation cannot overflow an
    // int before it is clipped.
    double ax = x1 + (double)mTransX, ay = y1 + (double)mTransY;
    double bx = x2 + (double)mTransX, by = y2 + (double)mTransY;
    if (!ClipLine(ax, ay, bx, by))
        return;
    mDestImage->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2)
{
    double ax = x1 + (double)mTransX, ay = y1 + (double)mTransY;
    double bx = x2 + (double)mTransX, by = y2 + (double)mTransY;
    if (!ClipLine(ax, ay, bx, by))
        return;
    mDestImage->DrawLineAA(ax, ay, bx, by, mColor, mDrawMode);
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (mFont == nullptr)
        return;
    // The position goes to the font untranslated, along with this Graphics, while mClipRect is
    // already in destination pixels.
    mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

// Reads image without a null check, so callers test the pointer first.
bool Graphics::SourceFits(Image* image, const Rect& s) const
{
    // A rectangle reaching past any edge is refused, the left and top ones too.
    return s.mX >= 0 && s.mY >= 0 && s.mX + s.mWidth <= image->mWidth && s.mY + s.mHeight <= image->mHeight;
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image == nullptr)
        return;
    if (mScaleX == 1.0f && mScaleY == 1.0f) {
        int dx = TransX(x), dy = TransY(y);
        Rect r = Rect::Intersection(Rect(dx, dy, image->mWidth, image->mHeight), mClipRect);
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        // What the clip cuts off the destination is skipped in the source as well. An image 50
        // wide placed at -10 with the clip starting at 0 gives r.mX = 0 and width 40, and source
        // column 0 - (-10) = 10.
        mDestImage->Blt(image, r.mX, r.mY, Rect(r.mX - dx, r.mY - dy, r.mWidth, r.mHeight), ImageColor(), mDrawMode);
        return;
    }
    DrawImage(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& s)
{
    if (image == nullptr || !SourceFits(image, s))
        return;
    int dx = TransX(x), dy = TransY(y);
    if (mScaleX == 1.0f && mScaleY == 1.0f) {
        Rect r = Rect::Intersection(Rect(dx, dy, s.mWidth, s.mHeight), mClipRect);
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        mDestImage->Blt(image, r.mX, r.mY, Rect(s.mX + r.mX - dx, s.mY + r.mY - dy, r.mWidth, r.mHeight),
                        ImageColor(), mDrawMode);
        return;
    }
    // Scaling is about the scale origin: the distance from it is multiplied and the origin added
    // back. The position is floored and the size rounded up, so with dx = 15, origin 10 and scale
    // 1.5, a source 5 wide lands at floor(7.5) + 10 = 17 with width ceil(7.5) = 8, covering the
    // exact span 17.5 to 25.
    float px = (float)(dx - mScaleOriginX) * mScaleX;
    float py = (float)(dy - mScaleOriginY) * mScaleY;
    float pw = (float)s.mWidth * mScaleX;
    float ph = (float)s.mHeight * mScaleY;
    Rect dest((int)(std::floor(px) + mScaleOriginX), (int)(std::floor(py) + mScaleOriginY), (int)std::ceil(pw),
              (int)std::ceil(ph));
    mDestImage->StretchBlt(image, dest, s, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

// Draws many parts of one image, each with its own colour, handing them over in batches where the
// destination allows it. A piece whose source rectangle does not fit is skipped and the others are
// still drawn.
void Graphics::DrawImagePieces(Image* image, const ImagePiece* pieces, int count)
{
    if (image == nullptr || count <= 0)
        return;
    DDImage* dest = mDestImage->AsDDImage();
    if (dest == nullptr || mScaleX != 1.0f || mScaleY != 1.0f) {
        // DrawImage takes its tint from mColor, so each piece's colour is put there in turn and
        // the caller's colour restored afterwards.
        const Color oldColor = mColor;
        for (int i = 0; i < count; i++) {
            mColor = pieces[i].color;
            DrawImage(image, pieces[i].x, pieces[i].y, pieces[i].srcRect);
        }
        mColor = oldColor;
        return;
    }
    // Each piece placed and clipped as DrawImage places and clips it, handed
    // on in groups that fit on the stack.
    constexpr int kGroup = 64;
    ImagePiece group[kGroup];
    int n = 0;
    // Rect::Intersection's edges, in 64 bits.
    const int64_t clipLeft = mClipRect.mX, clipTop = mClipRect.mY;
    const int64_t clipRight = clipLeft + mClipRect.mWidth, clipBottom = clipTop + mClipRect.mHeight;
    for (int i = 0; i < count; i++) {
        const Rect& s = pieces[i].srcRect;
        if (!SourceFits(image, s))
            continue;
        const int dx = TransX(pieces[i].x), dy = TransY(pieces[i].y);
        // A position near the int limit plus a size would overflow in 32 bits. After the clipping,
        // the edges of a piece that is kept lie within the clip and within the piece, so they are
        // narrowed again below.
        const int64_t left = std::max<int64_t>(dx, clipLeft), top = std::max<int64_t>(dy, clipTop);
        const int64_t right = std::min((int64_t)dx + s.mWidth, clipRight);
        const int64_t bottom = std::min((int64_t)dy + s.mHeight, clipBottom);
        if (right <= left || bottom <= top)
            continue;
        ImagePiece& out = group[n++];
        out.x = (int)left;
        out.y = (int)top;
        out.srcRect = Rect(s.mX + out.x - dx, s.mY + out.y - dy, (int)(right - left), (int)(bottom - top));
        out.color = mTintImages ? pieces[i].color : Color::White;
        if (n == kGroup) {
            dest->BltPieces(image, group, n, mDrawMode);
            n = 0;
        }
    }
    // The remainder, from 0 to 63 pieces.
    dest->BltPieces(image, group, n, mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y)
{
    if (image == nullptr)
        return;
    DrawImageMirror(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& s)
{
    if (image == nullptr || !SourceFits(image, s))
        return;
    int dx = TransX(x), dy = TransY(y);
    Rect r = Rect::Intersection(Rect(dx, dy, s.mWidth, s.mHeight), mClipRect);
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return;
    // Mirroring reverses the columns, so what the clip cuts at the left of the destination comes
    // off the right of the source. With a source 50 wide at dx = -10 and the clip at 0, r is 40
    // wide and src starts at 0 + 50 - 10 - 40 = 0: columns 40 to 49 are dropped.
    Rect src(s.mX + s.mWidth - (r.mX - dx) - r.mWidth, s.mY + r.mY - dy, r.mWidth, r.mHeight);
    mDestImage->BltMirror(image, r.mX, r.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height)
{
    if (image == nullptr)
        return;
    mDestImage->StretchBlt(image, Rect(TransX(x), TransY(y), width, height),
                           Rect(0, 0, image->mWidth, image->mHeight), mClipRect, ImageColor(), mDrawMode,
                           mFastStretch);
}

// Relies on the mirror form for the null check and the translation.
void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect)
{
    DrawImageMirrorStretched(image, destRect, srcRect, false);
}

void Graphics::DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (image == nullptr)
        return;
    Rect dest(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight);
    if (mirror)
        mDestImage->StretchBltMirror(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
    else
        mDestImage->StretchBlt(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image == nullptr)
        return;
    DrawImageF(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

// The fractional part of the position is kept and passed to BltF together with the clip, instead
// of being rounded here.
void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect)
{
    if (image == nullptr)
        return;
    mDestImage->BltF(image, x + mTransX, y + mTransY, srcRect, mClipRect, ImageColor(), mDrawMode);
}

// A null srcRect stands for the whole image. The centre is measured from the top left corner of
// the drawn part, not from the destination's origin.
void Graphics::DrawImageRotated(Image* image, float x, float y, float centerX, float centerY, const Rect* srcRect,
                                double angle)
{
    if (image == nullptr)
        return;
    Rect src = srcRect ? *srcRect : Rect(0, 0, image->mWidth, image->mHeight);
    mDestImage->BltRotated(image, x + mTransX, y + mTransY, src, mClipRect, ImageColor(), mDrawMode, angle, centerX,
                           centerY);
}

// Turns about the image's middle in whole pixels: an image 5 wide has its centre at 2, where the
// float form below uses 2.5. Integer and float arguments can therefore give slightly different
// results for odd sizes.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle)
{
    if (image == nullptr)
        return;
    DrawImageRotated(image, (float)x, (float)y, (float)(image->mWidth / 2), (float)(image->mHeight / 2), nullptr,
                     angle);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle)
{
    if (image == nullptr)
        return;
    DrawImageRotated(image, x, y, image->mWidth * 0.5f, image->mHeight * 0.5f, nullptr, angle);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect& srcRect)
{
    DrawImageRotated(image, (float)x, (float)y, (float)centerX, (float)centerY, &srcRect, angle);
}

// Unlike the plain DrawImage, x and y are where the centre of srcRect lands under an identity
// matrix, as the corners in DrawImageTransformImpl show.
void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y)
{
    if (image == nullptr)
        return;
    mDestImage->BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageColor(), mDrawMode, srcRect,
                          mLinearFilter);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y)
{
    if (image == nullptr)
        return;
    DrawImageTransformImpl(image, transform, x, y, Rect(0, 0, image->mWidth, image->mHeight), false);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y, const Rect& srcRect)
{
    DrawImageTransformImpl(image, transform, x, y, srcRect, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y)
{
    if (image == nullptr)
        return;
    DrawImageTransformImpl(image, transform, x, y, Rect(0, 0, image->mWidth, image->mHeight), true);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y, const Rect& srcRect)
{
    DrawImageTransformImpl(image, transform, x, y, srcRect, true);
}

// Works out where the transformed source lands, drops it if it cannot be seen, then picks the
// simplest drawing form that can express the transform. The source is centred on x, y before the
// transform's own offsets are added. floatForm keeps fractional positions in the rotated and plain
// cases.
void Graphics::DrawImageTransformImpl(Image* image, const Transform& t, float x, float y, const Rect& s,
                                      bool floatForm)
{
    if (image == nullptr)
        return;
    float hw = s.mWidth * 0.5f;
    float hh = s.mHeight * 0.5f;

    // The drawn quad in destination pixels: one with a corner that is not a number,
    // or that lies wholly off the clip, draws nothing.
    Transform copy = t;
    // The copy must stay in scope as long as matrix is used, since the reference may point into
    // it.
    const Matrix3& matrix = copy.GetMatrix();
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (Vector2 corner : {Vector2(-hw, -hh), Vector2(hw, -hh), Vector2(hw, hh), Vector2(-hw, hh)}) {
        Vector2 p = matrix.TransformPoint(corner);
        float px = p.x + x + mTransX, py = p.y + y + mTransY;
        if (!std::isfinite(px) || !std::isfinite(py))
            return;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const Rect& c = mClipRect;
    // The one-pixel margin allows for the rounding in the forms below. The test is skipped under a
    // scale, because DrawImage would then move and resize the quad, and its unscaled bounds say
    // nothing about visibility.
    if (mScaleX == 1.0f && mScaleY == 1.0f &&
        (maxX < c.mX - 1.0f || maxY < c.mY - 1.0f || minX > (float)c.mX + c.mWidth + 1.0f ||
         minY > (float)c.mY + c.mHeight + 1.0f))
        return;
    // The cheap forms below turn positions and sizes into ints; a quad (or a step of
    // the transform) beyond their reach goes through the matrix, which clips in float.
    const bool reachable = WithinIntReach(minX) && WithinIntReach(maxX) && WithinIntReach(minY) &&
                           WithinIntReach(maxY) && WithinIntReach(t.mTransX1) && WithinIntReach(t.mTransY1) &&
                           WithinIntReach(t.mTransX2 + x) && WithinIntReach(t.mTransY2 + y);

    // The order of the cases matters: a complex transform, or one out of reach, must not get to
    // the forms below, which look at a single rotation or scale. The steps are tested apart from
    // the corners because large ones can cancel out, as with mTransX1 = 3e9 and mTransX2 = -3e9,
    // yet be converted alone.
    if (t.mComplex || !reachable || (floatForm && DDImage::IsImage3DTarget(mDestImage))) {
        DrawImageMatrix(image, matrix, s, x, y);
    } else if (t.mHaveRot) {
        // The first offset moves the pivot within the image, the second moves the pivot on the
        // destination. With hw = 20, mTransX1 = 5, mTransX2 = 0 and x = 100, cx is 15 and px is
        // 85.5, so the pivot sits at about 100 and the unrotated image is centred near 105.
        float cx = hw - t.mTransX1;
        float cy = hh - t.mTransY1;
        float px = x + t.mTransX2 - cx + 0.5f;
        float py = y + t.mTransY2 - cy + 0.5f;
        if (floatForm)
            DrawImageRotated(image, px, py, cx, cy, &s, t.mRot);
        else
            DrawImageRotated(image, (int)px, (int)py, t.mRot, (int)cx, (int)cy, s);
    } else if (t.mHaveScale) {
        // A pure horizontal flip keeps the pixel size, so it can be blitted without stretching.
        if (t.mScaleX == -1.0f && t.mScaleY == 1.0f) {
            DrawImageMirror(image, (int)(t.mTransX1 + x + t.mTransX2 - hw + 0.5f),
                            (int)(t.mTransY1 + y + t.mTransY2 - hh + 0.5f), s);
        } else {
            // sw and sh are half the scaled size, which centres the result on x + mTransX2. With
            // hw = 20 and a scale of 2, sw is 40 and the destination starts 40 to the left and is
            // 80 wide.
            float sw = t.mScaleX * hw;
            float sh = t.mScaleY * hh;
            Rect dest((int)(t.mTransX2 + x - sw), (int)(t.mTransY2 + y - sh), (int)(2 * sw), (int)(2 * sh));
            DrawImageMirrorStretched(image, dest, s, t.mScaleX == -1.0f);
        }
    } else {
        // Steps back by half the size to get from the centre to the top left corner. The added
        // half makes the cut to int in the integer form round to nearest for positions that are
        // not negative.
        float px = t.mTransX1 + x + t.mTransX2 - hw + 0.5f;
        float py = t.mTransY1 + y + t.mTransY2 - hh + 0.5f;
        if (floatForm)
            DrawImageF(image, px, py, s);
        else
            DrawImage(image, (int)px, (int)py, s);
    }
}

void Graphics::DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3)
{
    if (image == nullptr)
        return;
    // The vertices stay in local coordinates; the translation is passed separately.
    TriVertex tri[1][3] = {{v1, v2, v3}};
    mDestImage->BltTrianglesTex(image, tri, 1, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY, mLinearFilter);
}

void Graphics::DrawImageBox(Image* image, const Rect& destRect)
{
    if (image == nullptr)
        return;
    DrawImageBox(image, destRect, Rect(0, 0, image->mWidth, image->mHeight));
}

// Draws a frame of any size from one image cut into three by three parts: the corners are drawn
// once and the edges and middle are repeated as tiles, not stretched.
void Graphics::DrawImageBox(Image* image, const Rect& d, const Rect& s)
{
    if (image == nullptr || s.mWidth <= 0 || s.mHeight <= 0)
        return;
    // The middle part takes the remainder of the division: a source 10 wide gives corners of 3 and
    // a middle of 4. For a positive size the middle is at least 1, so the divisions by mw and mh
    // below cannot be by zero.
    int cw = s.mWidth / 3, ch = s.mHeight / 3;
    int mw = s.mWidth - 2 * cw, mh = s.mHeight - 2 * ch;
    auto ceilDiv = [](int n, int m) { return (n + m - 1) / m; };

    DrawImage(image, d.mX, d.mY, Rect(s.mX, s.mY, cw, ch));
    DrawImage(image, d.mX + d.mWidth - cw, d.mY, Rect(s.mX + s.mWidth - cw, s.mY, cw, ch));
    DrawImage(image, d.mX, d.mY + d.mHeight - ch, Rect(s.mX, s.mY + s.mHeight - ch, cw, ch));
    DrawImage(image, d.mX + d.mWidth - cw, d.mY + d.mHeight - ch,
              Rect(s.mX + s.mWidth - cw, s.mY + s.mHeight - ch, cw, ch));

    // Rounded up so that the tiles cover the whole gap. A box 29 wide with corners of 3 and tiles
    // of 4 leaves 23, which takes 6 tiles, the last one cut by a pixel. A box no wider than its
    // two corners gives no columns.
    int cols = ceilDiv(d.mWidth - 2 * cw, mw);
    int rows = ceilDiv(d.mHeight - 2 * ch, mh);
    {
        // A copy carries the narrower clip that trims the last tile, and it goes away with the
        // block. Each block needs a fresh copy because clips only shrink.
        Graphics g(*this);
        g.ClipRect(d.mX + cw, d.mY, d.mWidth - 2 * cw, d.mHeight);
        for (int i = 0; i < cols; i++) {
            g.DrawImage(image, d.mX + cw + i * mw, d.mY, Rect(s.mX + cw, s.mY, mw, ch));
            g.DrawImage(image, d.mX + cw + i * mw, d.mY + d.mHeight - ch, Rect(s.mX + cw, s.mY + s.mHeight - ch, mw, ch));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(d.mX, d.mY + ch, d.mWidth, d.mHeight - 2 * ch);
        for (int j = 0; j < rows; j++) {
            g.DrawImage(image, d.mX, d.mY + ch + j * mh, Rect(s.mX, s.mY + ch, cw, mh));
            g.DrawImage(image, d.mX + d.mWidth - cw, d.mY + ch + j * mh, Rect(s.mX + s.mWidth - cw, s.mY + ch, cw, mh));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(d.mX + cw, d.mY + ch, d.mWidth - 2 * cw, d.mHeight - 2 * ch);
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < cols; i++)
                g.DrawImage(image, d.mX + cw + i * mw, d.mY + ch + j * mh, Rect(s.mX + cw, s.mY + ch, mw, mh));
    }
}

// Cels are numbered along the rows: with 3 columns, cel 7 is column 1, row 2. A negative number
// gives a negative column or row, which the form below refuses. The test on mCols also prevents a
// division by zero.
void Graphics::DrawImageCel(Image* image, int x, int y, int cel)
{
    if (image == nullptr || image->mCols <= 0)
        return;
    DrawImageCel(image, x, y, cel % image->mCols, cel / image->mCols);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row)
{
    if (image == nullptr || column < 0 || row < 0 || column >= image->mCols || row >= image->mRows)
        return;
    int cw = image->GetCelWidth(), ch = image->GetCelHeight();
    DrawImage(image, x, y, Rect(column * cw, row * ch, cw, ch));
}

void Graphics::DrawImageCel(Image* image, const Rect& destRect, int column, int row)
{
    if (image == nullptr || column < 0 || row < 0 || column >= image->mCols || row >= image->mRows)
        return;
    int cw = image->GetCelWidth(), ch = image->GetCelHeight();
    DrawImageStretched(image, destRect, Rect(column * cw, row * ch, cw, ch));
}

// Any other character counts as 0, so a malformed colour code still yields a colour.
static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// Draws or only measures part of a text in which ^RRGGBB^ changes the colour, ^oldclr^ returns to
// startColor and ^^ is a plain caret. Returns the width in pixels. When drawing, mColor is left at
// the last colour used, so a caller that needs its own colour back must save it.
int Graphics::DrawStringColored(const std::string& text, int x, int y, int width, int justification, bool draw,
                                int offset, int length, int startColor)
{
    if (mFont == nullptr)
        return 0;
    if (startColor == -1)
        startColor = (int)mColor.ToInt();
    // Centring (0) and right alignment (1) need the width first, so the same range is measured
    // with draw off, which also stops the recursion. In a width of 100, a text 60 wide moves by 20
    // or 40; other values leave it at x.
    if (draw && (justification == 0 || justification == 1)) {
        int measured = DrawStringColored(text, x, y, width, -1, false, offset, length, startColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }

    int len = (int)text.size();
    if (offset < 0)
        offset = 0;
    // A negative length means up to the end. The sum is made in 64 bits because a huge length
    // would overflow an int.
    int end = (length < 0 || (int64_t)offset + length > len) ? len : offset + length;

    std::string run;
    int widthSoFar = 0;
    for (int i = offset; i < end;) {
        char c = text[i];
        if (!mColorCodesEnabled || c != '^') {
            run += c;
            i++;
            continue;
        }
        if (i + 1 < end && text[i + 1] == '^') {
            run += '^';
            i += 2;
            continue;
        }
        // A code takes 8 characters. If fewer remain in the range, the text ends here and the run
        // collected so far is still drawn or measured.
        if (end - i < 8)
            break;
        uint32_t code;
        if (text[i + 1] == 'o')
            code = text.compare(i + 1, 6, "oldclr") == 0 ? (uint32_t)startColor : 0;
        else {
            // Six digits are shifted in from the left: ^FF8000^ gives 0xFF8000, that is red 255,
            // green 128, blue 0. The closing character is skipped without being looked at.
            code = 0;
            for (int k = 1; k <= 6; k++)
                code = (code << 4) | (uint32_t)HexDigit(text[i + k]);
        }
        // The finished run must be drawn before mColor changes. The alpha stays as it was, so a
        // code never alters how translucent the text is.
        if (draw) {
            DrawString(run, x + widthSoFar, y);
            mColor = Color((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF, mColor.mAlpha);
        }
        widthSoFar += mFont->StringWidth(run);
        run.clear();
        i += 8;
    }
    if (draw)
        DrawString(run, x + widthSoFar, y);
    return widthSoFar + mFont->StringWidth(run);
}

// Breaks the text into lines no wider than rect.mWidth and draws each with DrawStringColored.
// Returns the height used and, if asked, the widest line through maxWidth. The height of rect is
// not used, so text runs on below it.
int Graphics::DrawStringWordWrapped(const std::string& text, const Rect& rect, int lineSpacing, int justification,
                                    int* maxWidth)
{
    if (mFont == nullptr) {
        if (maxWidth)
            *maxWidth = 0;
        return 0;
    }
    Color saved = mColor;
    int startColor = (int)mColor.ToInt();
    // Opaque white with its alpha would be -1, which DrawStringColored reads as "use the current
    // colour"; after a colour code on an earlier line, that would be the wrong one. Dropping the
    // alpha is harmless, since colour codes keep that of mColor.
    if (mColor.mAlpha == 255)
        startColor &= 0x00FFFFFF;
    int baseline = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();

    const int n = (int)text.size();
    int lineStart = 0;
    int lineWidth = 0;
    char prev = 0;
    int breakPos = -1;
    int maxW = 0;
    bool lastWasNewline = false;

    int i = 0;
    while (i < n) {
        char c = text[i];
        lastWasNewline = false;
        // An escaped caret is measured as one caret, by stepping onto the second. A colour code is
        // stepped over whole, as it has no width and offers no place to break.
        if (mColorCodesEnabled && c == '^' && i + 1 < n) {
            if (text[i + 1] == '^') {
                i++;
            } else {
                i += 8;
                continue;
            }
        }
        if (c == ' ') {
            breakPos = i;
        } else if (c == '\n') {
            breakPos = i;
            // Pretends the line is too wide, so that a newline goes through the same line-ending
            // code as an overflow.
            lineWidth = rect.mWidth + 1;
            lastWasNewline = true;
        }
        if (c != '\n') {
            lineWidth += mFont->CharWidthKern(c, prev);
            prev = c;
        }
        // A line exactly as wide as the rectangle still fits.
        if (lineWidth <= rect.mWidth) {
            i++;
            continue;
        }

        int w;
        int y = rect.mY + baseline;
        if (breakPos >= 0) {
            // The baseline in destination pixels decides whether the line is drawn or just
            // measured. The extra line spacing below the clip is for lines whose baseline is under
            // the edge while their glyphs reach up into it: with a clip from 0 to 100 and spacing
            // 15, baselines 0 to 114 are drawn.
            int v = (int)((float)(rect.mY + baseline) + mTransY);
            bool visible = mClipRect.mY <= v && v < mClipRect.mY + mClipRect.mHeight + lineSpacing;
            w = DrawStringColored(text, rect.mX, y, rect.mWidth, justification, visible, lineStart,
                                  breakPos - lineStart, startColor);
            bool newline = text[breakPos] == '\n';
            lineStart = breakPos + 1;
            // Spaces at a wrap are swallowed so the next line does not start indented. After a
            // real newline they are kept as the text's own indentation.
            if (!newline)
                while (lineStart < n && text[lineStart] == ' ')
                    lineStart++;
        } else {
            // A word with no place to break is cut before the character that did not fit. If even
            // the first character is too wide it is taken anyway, otherwise the loop would never
            // move on.
            if (i <= lineStart)
                i = lineStart + 1;
            w = DrawStringColored(text, rect.mX, y, rect.mWidth, justification, true, lineStart, i - lineStart,
                                  startColor);
            lineStart = i;
        }
        maxW = std::max(maxW, w);
        baseline += lineSpacing;
        lineWidth = 0;
        prev = 0;
        breakPos = -1;
        // Goes back to the new line's start, because the characters after the break were measured
        // as part of the old line. prev is cleared above so they are not kerned against it.
        i = lineStart;
    }

    if (lineStart < n) {
        int w = DrawStringColored(text, rect.mX, rect.mY + baseline, rect.mWidth, justification, true, lineStart,
                                  n - lineStart, startColor);
        maxW = std::max(maxW, w);
        baseline += lineSpacing;
    } else if (lastWasNewline) {
        baseline += lineSpacing;
    }

    mColor = saved;
    if (maxWidth)
        *maxWidth = maxW;
    // baseline has already moved past the last line, so one spacing is taken back and the descent
    // added. With ascent 12, padding 2, spacing 15 and descent 3, two lines take baseline from 10
    // to 40 and give 40 - 15 + 3 = 28.
    return baseline - lineSpacing + mFont->GetDescent();
}

int Graphics::DrawStringWordWrapped(const std::string& text, int x, int y, int width, int lineSpacing,
                                    int justification)
{
    if (mFont == nullptr)
        return 0;
    // Here y is the baseline of the first line. The rectangle's top is set so that the ascent and
    // padding added by the other form bring it back to y.
    Rect rect(x, y - mFont->GetAscent() + mFont->GetAscentPadding(), width, 0);
    return DrawStringWordWrapped(text, rect, lineSpacing, justification, nullptr);
}

// Runs the same layout on gEmptyImage with this object's font, so nothing reaches the real
// destination and this object's state is untouched. Justification -1 avoids measuring each line
// twice. Without a font the height and maxWidth are 0.
int Graphics::GetWordWrappedHeight(int width, const std::string& text, int lineSpacing, int* maxWidth)
{
    Graphics g(nullptr);
    g.mFont = mFont;
    return g.DrawStringWordWrapped(text, Rect(0, 0, width, 0), lineSpacing, -1, maxWidth);
}

} // namespace Lumo
