// The test player of the sample's sign tracing location: the two signs'
// black lines on the screen (the signs lie at 280, 210), walked as the pen
// would be, a few pixels a step, and a scribble over the white paper above
// the first sign's band.
#pragma once

#include "platform/user/input_inject.h"
#include "support/DemoHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace SignTracer {

using Points = std::vector<std::pair<int, int>>;

inline Points Roof()
{
    return {{310, 330}, {400, 250}, {490, 330}};
}

inline Points Zigzag()
{
    return {{320, 340}, {320, 240}, {480, 340}, {480, 240}};
}

inline Points Scribble()
{
    return {{290, 220}, {470, 220}, {470, 235}, {290, 235}};
}

// The corners and, between them, points at most `step` pixels apart.
inline Points Walk(const Points& corners, int step = 8)
{
    Points walk{corners.front()};
    for (size_t i = 1; i < corners.size(); i++) {
        const int x0 = corners[i - 1].first, y0 = corners[i - 1].second;
        const int dx = corners[i].first - x0, dy = corners[i].second - y0;
        const int n = std::max(1, int(std::ceil(std::hypot(dx, dy) / step)));
        for (int k = 1; k <= n; k++)
            walk.push_back({x0 + int(std::lround(double(dx) * k / n)), y0 + int(std::lround(double(dy) * k / n))});
    }
    return walk;
}

// Into a recorded session: the pointer brought to the first point and the
// left button pressed there at the update, a move each update along the
// rest, the button let go an update later. The update after the release.
inline int32_t Drag(Lumo::DemoScript& script, int32_t at, const Points& points)
{
    const int x0 = points.front().first, y0 = points.front().second;
    script.Move(at, x0, y0);
    script.At(at + 1, [x0, y0](HWND w) { InjectMouseButton(w, SDL_BUTTON_LEFT, true, x0, y0); });
    int32_t update = at + 2;
    for (size_t i = 1; i < points.size(); i++)
        script.Move(update++, points[i].first, points[i].second);
    const int x = points.back().first, y = points.back().second;
    script.At(update, [x, y](HWND w) { InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y); });
    return update + 1;
}

} // namespace SignTracer
