#include "graphics/Rect.h"

#include <algorithm>

namespace Lumo {

Rect Rect::Intersection(const Rect& a, const Rect& b)
{
    int left = std::max(a.mX, b.mX);
    int top = std::max(a.mY, b.mY);
    int right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    int bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    if (right - left < 0 || bottom - top < 0)
        return Rect(0, 0, 0, 0);
    return Rect(left, top, right - left, bottom - top);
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
