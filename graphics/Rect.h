// Integer rectangle: columns mX .. mX + mWidth - 1, rows mY .. mY + mHeight - 1.
#pragma once

#include "graphics/Point.h"

namespace Lumo {

class Rect {
public:
    int mX;
    int mY;
    int mWidth;
    int mHeight;

    Rect() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // Overlap of a and b; all zeros when they are apart, a zero-size rect when they only touch.
    static Rect Intersection(const Rect& a, const Rect& b);
    // Smallest rect holding both; an empty rect still counts by its position.
    static Rect Union(const Rect& a, const Rect& b);

    // Half-open: the left and top edges are inside, the right and bottom ones are not.
    bool Contains(const Point& p) const
    {
        return p.x >= mX && (long long)p.x < (long long)mX + mWidth && p.y >= mY &&
               (long long)p.y < (long long)mY + mHeight;
    }

    bool operator==(const Rect& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A destination given by its right edge and a negative width (a mirrored
// stretch) as the same columns with a positive width; an edge outside the int
// range gives an empty rect.
inline Rect NormalizedMirrorRect(const Rect& r)
{
    if (r.mWidth >= 0)
        return r;
    const long long left = (long long)r.mX + r.mWidth;
    if (left < -2147483647LL || r.mWidth == -2147483647 - 1)
        return Rect(r.mX, r.mY, 0, r.mHeight);
    return Rect((int)left, r.mY, -r.mWidth, r.mHeight);
}

} // namespace Lumo
