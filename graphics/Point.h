// An integer point.
#pragma once

namespace Lumo {

// Holds a pair of integer coordinates, zero by default; two are equal when both coordinates match.
class Point {
public:
    int x;
    int y;

    Point() : x(0), y(0) {}
    Point(int x, int y) : x(x), y(y) {}

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

} // namespace Lumo
