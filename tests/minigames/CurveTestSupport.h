// Curves for the path-curve tests, made from point lists.
#pragma once

#include "minigames/QICurve.h"

#include <vector>

namespace CurveTest {

struct TimedPoint {
    int x;
    int y;
    int time;
};

// The points with times 0, 100, 100..., closed when asked, with S samples per span.
inline void Fill(Lumo::QICurve& curve, const std::vector<Lumo::Point>& points, bool closed = false,
                 int samplesPerSpan = 24)
{
    curve.SetSamplesPerSpan(samplesPerSpan);
    curve.SetClosed(closed);
    for (size_t i = 0; i < points.size(); i++)
        curve.AddPoint(points[i].x, points[i].y, i == 0 ? 0 : 100);
}

inline void FillTimed(Lumo::QICurve& curve, const std::vector<TimedPoint>& points, bool closed = false)
{
    curve.SetClosed(closed);
    for (const TimedPoint& p : points)
        curve.AddPoint(p.x, p.y, p.time);
}

} // namespace CurveTest
