// A textured-triangle corner with a depth after y.
#pragma once

#include <cstdint>

namespace Lumo {

struct TriVertexZ {
    float x;
    float y;
    float z;
    float u;
    float v;
    uint32_t color;
};

} // namespace Lumo
