// Three floats.
#pragma once

namespace Lumo {

// Default construction gives zeros; nothing checks or normalises the values given.
class Vector3 {
public:
    float x;
    float y;
    float z;

    Vector3() : x(0), y(0), z(0) {}
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
};

} // namespace Lumo
