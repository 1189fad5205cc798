#include "graphics/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

Rect Rect::Intersection(const Rect& a, const Rect& b)
{
    // Edges in 64 bits: a rect near the end of the int range reaches past it.
    int64_t left = std::max(a.mX, b.mX);
    int64_t top = std::max(a.mY, b.mY);
    int64_t right = std::min((int64_t)a.mX + a.mWidth, (int64_t)b.mX + b.mWidth);
    int64_t bottom = std::min((int64_t)a.mY + a.mHeight, (int64_t)b.mY + b.mHeight);
    if (right - left < 0 || bottom - top < 0)
        return Rect(0, 0, 0, 0);
    return Rect((int)left, (int)top, (int)(right - left), (int)(bottom - top));
}

Rect Rect::Union(const Rect& a, const Rect& b)
{
    int left = std::min(a.mX, b.mX);
    int top = std::min(a.mY, b.mY);
    int right = std::max(a.mX + a.mWidth, b.mX + b.mWidth);
    int bottom = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
    return Rect(left, top, right - left, bottom - top);
}

} // namespace Lumo
