// What a widget's Draw reads, taken as numbers: kept from one update to the
// next, they tell whether the widget must be drawn again (a widget that draws
// the same picture while they stay the same).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "graphics/Image.h"

namespace Lumo {

// A picture, a font or another object drawn, by its address.
inline double StateNumber(const void* p)
{
    return (double)reinterpret_cast<uintptr_t>(p);
}

// A picture drawn, by its address and how often its pixels changed: a
// picture changed in place counts as another (a 52-bit mix of the two).
inline double StateNumber(const Image* image)
{
    if (image == nullptr)
        return 0.0;
    uint64_t h = (uint64_t)reinterpret_cast<uintptr_t>(image) * 0x9E3779B97F4A7C15ull;
    h ^= ((uint64_t)(uint32_t)image->ChangeCount() + 1) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return (double)(h >> 12);
}

// A text drawn, by its hash (within a double's exact integers).
inline double StateNumber(const std::string& text)
{
    return (double)(std::hash<std::string>()(text) >> 11);
}

} // namespace Lumo
