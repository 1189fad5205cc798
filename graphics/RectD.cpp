/*
 * Overlap arithmetic for rectangles in doubles: one routine builds the common area, the other only
 * tests for it.
 */
#include "graphics/RectD.h"

#include <algorithm>

namespace Lumo {

RectD RectD::Intersection(const RectD& a, const RectD& b)
{
    double left = std::max(a.mX, b.mX);
    double top = std::max(a.mY, b.mY);
    double right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    double bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    // Touching edges give a difference of 0 and pass, keeping their position.
    if (right - left < 0 || bottom - top < 0)
        return RectD(0, 0, 0, 0);
    return RectD(left, top, right - left, bottom - top);
}

bool RectD::Intersects(const RectD& other) const
{
    return mX + mWidth > other.mX && mY + mHeight > other.mY && other.mX + other.mWidth > mX &&
           other.mY + other.mHeight > mY;
}

} // namespace Lumo
