// What a widget's Draw reads, taken as numbers: kept from one update to the
// next, they tell whether the widget must be drawn again (a widget that draws
// the same picture while they stay the same).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Lumo {

// A picture, a font or another object drawn, by its address.
inline double StateNumber(const void* p)
{
    return (double)reinterpret_cast<uintptr_t>(p);
}

// A text drawn, by its hash (within a double's exact integers).
inline double StateNumber(const std::string& text)
{
    return (double)(std::hash<std::string>()(text) >> 11);
}

} // namespace Lumo
