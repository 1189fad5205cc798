// A 2-D point of two floats.
#pragma once

namespace Lumo {

class Vector2 {
public:
    float x;
    float y;

    Vector2() : x(0), y(0) {}
    Vector2(float x, float y) : x(x), y(y) {}
};

} // namespace Lumo
