/*
 * Turns an object's separate time and coordinate lists into the quadratic pieces of its path. The
 * whole points are gathered first, then the old pieces are cleared and replaced by still ones or
 * by a curve. The result has one piece per point, except that a curve of fewer than two points has
 * none.
 */
#include "quest/QuestPaths.h"

#include <algorithm>

namespace Lumo {

namespace {

struct PathPoint {
    double x;
    double y;
};

// Sets only the constant terms and relies on a fresh PathSegment having zeros in the others.
PathSegment StillSegment(const PathPoint& p)
{
    PathSegment s;
    s.mCX = p.x;
    s.mCY = p.y;
    return s;
}

// The parabola through the neighbours: at t = -1 on prev, 0 on here, 1 on
// next. The three points enter in single precision.
PathSegment CurveSegment(const PathPoint& prev, const PathPoint& here, const PathPoint& next)
{
    auto single = [](double v) { return (double)(float)v; };
    const double px = single(prev.x), hx = single(here.x), nx = single(next.x);
    const double py = single(prev.y), hy = single(here.y), ny = single(next.y);
    PathSegment s;
    // For prev 0, here 10 and next 40 this gives a = 10, b = 20, c = 10: t = -1 yields 0 and t = 1
    // yields 40.
    s.mAX = (nx + px - 2.0 * hx) * 0.5;
    s.mBX = (nx - px) * 0.5;
    s.mCX = hx;
    s.mAY = (ny + py - 2.0 * hy) * 0.5;
    s.mBY = (ny - py) * 0.5;
    s.mCY = hy;
    return s;
}

bool SamePoint(const PathPoint& a, const PathPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

void BuildCurve(const std::vector<PathPoint>& p, std::vector<PathSegment>& out)
{
    const size_t n = p.size();
    if (n < 2)
        return;
    const bool closed = n >= 3 && SamePoint(p[n - 1], p[0]);
    // Three points that close have only two distinct places, too few for a curve.
    if (n == 2 || (n == 3 && closed)) {
        for (const PathPoint& point : p)
            out.push_back(StillSegment(point));
        return;
    }
    if (closed) {
        const size_t m = n - 1; // the distinct points
        // Neighbours wrap round the distinct points: with m = 3, point 0 lies between points 2 and
        // 1. Adding m before subtracting 1 keeps the unsigned index from wrapping below 0.
        for (size_t k = 0; k < m; k++)
            out.push_back(CurveSegment(p[(k + m - 1) % m], p[k], p[(k + 1) % m]));
        // The closing point repeats the first, so it gets the same piece.
        out.push_back(out[0]);
        return;
    }
    // The ends of an open path lack a neighbour on one side, so they stand still.
    out.push_back(StillSegment(p[0]));
    for (size_t k = 1; k + 1 < n; k++)
        out.push_back(CurveSegment(p[k - 1], p[k], p[k + 1]));
    out.push_back(StillSegment(p[n - 1]));
}

} // namespace

size_t PathPointCount(const QuestObject& object)
{
    return std::min({object.mPathTimes.size(), object.mPathPointsX.size(), object.mPathPointsY.size()});
}

void BuildPathSegments(QuestObject& object, bool sharp)
{
    const size_t n = PathPointCount(object);
    std::vector<PathPoint> points(n);
    for (size_t k = 0; k < n; k++)
        points[k] = {object.mPathPointsX[k], object.mPathPointsY[k]};
    std::vector<PathSegment>& segments = object.mPathSegments;
    segments.clear();
    if (sharp) {
        for (const PathPoint& point : points)
            segments.push_back(StillSegment(point));
        return;
    }
    BuildCurve(points, segments);
}

} // namespace Lumo
