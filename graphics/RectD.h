// Rectangle in doubles, with the same rules as Rect.
#pragma once

namespace Lumo {

class RectD {
public:
    double mX;
    double mY;
    double mWidth;
    double mHeight;

    RectD() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    RectD(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    static RectD Intersection(const RectD& a, const RectD& b);
    // True only for an overlap of positive area; touching edges do not intersect.
    bool Intersects(const RectD& other) const;

    // Half-open, as Rect::Contains.
    bool Contains(double x, double y) const
    {
        return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
    }

    bool operator==(const RectD& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    bool operator!=(const RectD& o) const { return !(*this == o); }
};

} // namespace Lumo
