// A textured-triangle corner: destination position, texture position (0 to 1) and a
// packed 0xAARRGGBB modulation colour. Three in a row make one triangle.
#pragma once

#include <cstdint>

namespace Lumo {

struct TriVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t color;
};

} // namespace Lumo
