// Point and object tests over scene objects: a point on an object's quad and
// picture, rectangles that overlap (axis-aligned or rotated), pixels that
// collide and the share one object covers of another.
//
// Pixels are read inside the picture only, by its own width, height and row
// length: a point outside the picture is transparent, whatever size "resize"
// or a strip gives the object's box.
#include <algorithm>
#include <climits>
#include <cmath>

#include "graphics/MemoryImage.h"
#include "graphics/Rect.h"
#include "graphics/RectD.h"
#include "quest/Quest.h"
#include "quest/QuestHitTests.h"

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = kPi / 180.0;

struct Vector {
    double x = 0.0;
    double y = 0.0;
};

// Turns v by the angle in degrees: x' = x cos + y sin, y' = y cos - x sin.
void RotateVectorDeg(Vector& v, double degrees)
{
    const double r = degrees * kDegToRad;
    const double c = std::cos(r), s = std::sin(r);
    const Vector old = v;
    v.x = old.x * c + old.y * s;
    v.y = old.y * c - old.x * s;
}

// The two corner vectors of a rectangle with the half size h turned by the
// angle whose cosine and sine are given.
void RotatedCornerVectors(Vector h, double cosine, double sine, Vector& a, Vector& b)
{
    a.x = h.x * cosine - h.y * sine;
    a.y = h.y * cosine + h.x * sine;
    b.x = -h.x * cosine - h.y * sine;
    b.y = h.y * cosine - h.x * sine;
}

// The picture's pixel words, or null when it has none.
const uint32_t* Pixels(Image* image)
{
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    return memory ? memory->GetBits() : nullptr;
}

// The pixel word at (x, y) of the picture; 0 (transparent) outside it or
// without pixel words.
uint32_t PixelAt(Image* image, int x, int y)
{
    const uint32_t* bits = Pixels(image);
    if (!bits || x < 0 || y < 0 || x >= image->mWidth || y >= image->mHeight)
        return 0;
    return bits[(size_t)y * (size_t)image->mWidth + (size_t)x];
}

// A coordinate that fits an int, or false (a point far off any picture).
bool ToInt(double value, int& out)
{
    if (!std::isfinite(value) || value <= (double)INT_MIN || value >= (double)INT_MAX)
        return false;
    out = (int)value;
    return true;
}

// The object's box: its drawn top-left rounded to the nearest integer, and its size.
Rect Box(const QuestObject& o)
{
    int x = 0, y = 0;
    ToInt(std::round(o.mCorners[0].x), x);
    ToInt(std::round(o.mCorners[0].y), y);
    return Rect(x, y, o.mWidth, o.mHeight);
}

} // namespace

bool Quest::HitTestObject(int index, int x, int y, int excluded)
{
    if (index < 0 || index >= kQuestObjectCapacity)
        return false;
    const QuestObject& o = mObjects[index];
    return o.mVisible && o.Contains(x, y) && index != excluded && o.HitTestPixel(x, y);
}

bool QuestObject::HitTestPixel(int x, int y) const
{
    if (!mUseHitMask && !mPixelTest)
        return true;
    Image* tested = mUseHitMask ? mHitMask : mImage;
    if (!tested)
        return false;
    int px = 0, py = 0;
    if (mDistorted) {
        // The parallelogram through corners 0, 1 and 3.
        const double pX = x - mCorners[0].x, pY = y - mCorners[0].y;
        const double aX = mCorners[1].x - mCorners[0].x, aY = mCorners[1].y - mCorners[0].y;
        const double bX = mCorners[3].x - mCorners[0].x, bY = mCorners[3].y - mCorners[0].y;
        const double d = aX * bY - aY * bX;
        if (d == 0.0)
            return false;
        const double u = (bY * pX - bX * pY) / d, v = (aX * pY - aY * pX) / d;
        const Image* picture = mImage ? mImage : tested;
        if (!ToInt(std::trunc(u * picture->mWidth), px) || !ToInt(std::trunc(v * picture->mHeight), py))
            return false;
    } else if (!ToInt(std::round(x - mCorners[0].x), px) || !ToInt(std::round(y - mCorners[0].y), py)) {
        return false;
    }
    if (!Pixels(tested) || px < 0 || py < 0 || px >= tested->mWidth || py >= tested->mHeight)
        return false;
    if (mUseHitMask)
        return (PixelAt(tested, px, py) & 0xFF) > 20;
    if (mAnimated) {
        if (px >= mWidth || py >= mHeight)
            return false;
        int cel = 0;
        if (!ToInt(std::trunc(mFrame), cel))
            return false;
        const Rect r = tested->GetCelRect(cel);
        px += r.mX;
        py += r.mY;
        if (px < 0 || py < 0 || px >= tested->mWidth || py >= tested->mHeight)
            return false;
    }
    return (double)(PixelAt(tested, px, py) >> 24) > mAlphaThreshold;
}

bool QuestObject::CornersApart(const QuestObject& a, const QuestObject& b)
{
    auto apartOn = [&](double QuadCorner::*axis) {
        const bool first = b.mCorners[0].*axis < a.mCorners[0].*axis;
        for (const QuadCorner& cb : b.mCorners)
            for (const QuadCorner& ca : a.mCorners)
                if ((cb.*axis < ca.*axis) != first)
                    return false;
        return true;
    };
    return apartOn(&QuadCorner::x) || apartOn(&QuadCorner::y);
}

bool QuestObject::RectsOverlap(const QuestObject& a, const QuestObject& b)
{
    if (a.mWidth <= 0 || a.mHeight <= 0 || b.mWidth <= 0 || b.mHeight <= 0)
        return false;
    if (!a.mRotated && !b.mRotated) {
        const RectD ra(a.mCorners[0].x, a.mCorners[0].y, a.mCorners[2].x - a.mCorners[0].x,
                       a.mCorners[2].y - a.mCorners[0].y);
        const RectD rb(b.mCorners[0].x, b.mCorners[0].y, b.mCorners[2].x - b.mCorners[0].x,
                       b.mCorners[2].y - b.mCorners[0].y);
        return ra.Intersects(rb);
    }
    if (CornersApart(a, b))
        return false;

    // In b's frame, about a's centre.
    const Vector centreA{(a.mCorners[0].x + a.mCorners[2].x) / 2.0, (a.mCorners[0].y + a.mCorners[2].y) / 2.0};
    const Vector centreB{(b.mCorners[0].x + b.mCorners[2].x) / 2.0, (b.mCorners[0].y + b.mCorners[2].y) / 2.0};
    const Vector halfA{a.mWidth / 2.0, a.mHeight / 2.0};
    const Vector halfB{b.mWidth / 2.0, b.mHeight / 2.0};
    Vector c{centreB.x - centreA.x, centreB.y - centreA.y};
    RotateVectorDeg(c, -b.mEffRotation);
    const Vector bl{c.x - halfB.x, c.y - halfB.y};
    const Vector tr{c.x + halfB.x, c.y + halfB.y};

    // a's corners turned into b's frame the way the drawn quads turn.
    const double r = (b.mEffRotation - a.mEffRotation) * kPi / 180.0;
    const double cosine = std::cos(r), sine = std::sin(r);
    Vector ca, cb;
    RotatedCornerVectors(halfA, cosine, sine, ca, cb);
    const double t = sine * cosine;
    if (t < 0.0)
        std::swap(ca, cb);
    if (sine < 0.0)
        cb = Vector{-cb.x, -cb.y};
    if (cb.x > tr.x || cb.x > -bl.x)
        return false;

    // The y of a's outline at the corner (ca, or the opposite one -ca) or,
    // when the corner lies beyond b's x range, where its edge along cb
    // crosses the nearer end of that range.
    auto extent = [&](Vector corner) {
        double x = bl.x - corner.x, w = tr.x - corner.x;
        if (t == 0.0 || !(w * x > 0.0))
            return corner.y;
        double dx = corner.x, ext = corner.y;
        if (x < 0.0) {
            dx -= cb.x;
            ext -= cb.y;
            x = w;
        } else {
            dx += cb.x;
            ext += cb.y;
        }
        return ext * x / dx + corner.y;
    };
    const double ext1 = extent(ca);
    const double ext2 = extent(Vector{-ca.x, -ca.y});
    return !((ext1 < bl.y && ext2 < bl.y) || (ext1 > tr.y && ext2 > tr.y));
}

bool QuestObject::PrimitiveCollide(const QuestObject& a, const QuestObject& b)
{
    return RectsOverlap(a, b);
}

Rect PixelCollisionWalk(const QuestObject& a, const QuestObject& b)
{
    const Rect boxA = Box(a), boxB = Box(b);
    auto picture = [](const QuestObject& o, const Rect& box) {
        return Pixels(o.mImage) ? Rect(box.mX, box.mY, o.mImage->mWidth, o.mImage->mHeight) : Rect();
    };
    return Rect::Intersection(Rect::Intersection(boxA, boxB),
                              Rect::Intersection(picture(a, boxA), picture(b, boxB)));
}

bool QuestObject::PixelsCollide(Quest& quest, const QuestObject& a, const QuestObject& b)
{
    if (!RectsOverlap(a, b))
        return false;
    const Rect boxA = Box(a), boxB = Box(b);
    // Pixels outside either picture are transparent: the walk leaves them out,
    // and reads both pictures' words straight from their rows.
    const Rect walk = PixelCollisionWalk(a, b);
    if (walk.mWidth <= 0 || walk.mHeight <= 0)
        return false;
    const uint32_t* bitsA = Pixels(a.mImage);
    const uint32_t* bitsB = Pixels(b.mImage);
    const size_t rowA = (size_t)a.mImage->mWidth, rowB = (size_t)b.mImage->mWidth;
    for (int i = walk.mX; i < walk.mX + walk.mWidth; i++) {
        for (int j = walk.mY; j < walk.mY + walk.mHeight; j++) {
            const int ax = i - boxA.mX, ay = j - boxA.mY;
            const int bx = i - boxB.mX, by = j - boxB.mY;
            if (ax < 0 || ay < 0 || ax >= a.mWidth || ay >= a.mHeight || bx < 0 || by < 0 || bx >= b.mWidth ||
                by >= b.mHeight) {
                quest.ScriptError("Error in logic of pixel collision!");
                return false;
            }
            if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
                continue;
            if ((bitsA[ay * rowA + ax] >> 24) >= 21 && (bitsB[by * rowB + bx] >> 24) >= 21)
                return true;
        }
    }
    return false;
}

bool QuestObject::OverlapPercent(const QuestObject& a, const QuestObject& b, int percent)
{
    if (!RectsOverlap(a, b))
        return false;
    const Rect common = Rect::Intersection(Box(a), Box(b));
    const double area = (double)common.mWidth * common.mHeight;
    const float p = (float)percent;
    return p <= (float)(100.0 * area / ((double)a.mWidth * a.mHeight)) ||
           p <= (float)(100.0 * area / ((double)b.mWidth * b.mHeight));
}

} // namespace Lumo
