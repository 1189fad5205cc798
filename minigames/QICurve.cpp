// The curve's geometry: coefficients, sampling, lengths, look-ups and edits.
#include "minigames/QICurve.h"

#include <cmath>

#include "quest/QuestMotion.h"
#include "quest/commands/CommandHelpers.h"

namespace Lumo {

namespace {

// Below this distance a point or sample is under the pointer.
constexpr float kPickDistance = 20.0f;
// RemovePoint and Reverse give this time to every point they add again, InsertPoint to the new
// point and those after it; times set there before are not kept.
constexpr int kEditedPointTime = 100;

float Distance(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    return (float)std::sqrt(dx * dx + dy * dy);
}

CurvePoint ToCurvePoint(const Point& p)
{
    return CurvePoint{(double)p.x, (double)p.y};
}

// Around point i of p with its neighbours at i - 1 and i + 1.
CurveQuad QuadThrough(double previous, double point, double next)
{
    // Fits a * t * t + b * t + c through the three values at t = -1, 0 and 1. For 0, 10 and 40
    // this gives a = 10, b = 20, c = 10, which is 0 at t = -1 and 40 at t = 1.
    CurveQuad q;
    q.a = (next + previous - 2.0 * point) / 2.0;
    q.b = (next - previous) / 2.0;
    q.c = point;
    return q;
}

} // namespace

float CurveBlend(const CurveQuad& e, const CurveQuad& f, float s, float u)
{
    // Rebuild passes s from 0 to 1 along the span and u = s - 1, the same place measured from the
    // span's far point, around which f is built.
    return (float)QuadBlend(s, u, e.a, e.b, e.c, f.a, f.b, f.c);
}

void QICurve::BuildOpenCoefficients(const std::vector<float>& values, std::vector<CurveQuad>& out)
{
    out.clear();
    const size_t n = values.size();
    if (n < 2)
        return;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        // An end point lacks a neighbour on one side, so only the constant of its quad is set.
        if (i == 0 || i == n - 1) {
            CurveQuad still;
            still.c = values[i];
            out.push_back(still);
        } else {
            out.push_back(QuadThrough(values[i - 1], values[i], values[i + 1]));
        }
    }
}

void QICurve::BuildClosedCoefficients(const std::vector<float>& values, std::vector<CurveQuad>& out)
{
    out.clear();
    const size_t n = values.size();
    if (n < 3)
        return;
    out.reserve(n + 1);
    // Neighbours wrap around: of 4 points, point 0 lies between 3 and 1. Adding n before the
    // subtraction keeps the unsigned index from wrapping below zero.
    for (size_t i = 0; i < n; i++)
        out.push_back(QuadThrough(values[(i + n - 1) % n], values[i], values[(i + 1) % n]));
    // The first quad again at the end gives the closing span its far side, so n points make n
    // spans where an open curve has n - 1.
    out.push_back(out[0]);
}

float QICurve::ProjectOnSegment(double ax, double ay, double bx, double by, int px, int py)
{
    const float dx = (float)(bx - ax), dy = (float)(by - ay);
    const float qx = (float)(px - ax), qy = (float)(py - ay);
    const float squared = dx * dx + dy * dy;
    // A segment without length has every point projecting onto its start.
    if (squared == 0.0f)
        return 0.0f;
    // Not clamped: 0 is the start, 1 the end, and points beyond either give values outside that
    // range. From (0, 0) to (10, 0), the point (5, 7) gives 50 / 100 = 0.5.
    return (dx * qx + dy * qy) / squared;
}

float QICurve::DistanceToLine(double ax, double ay, double bx, double by, int px, int py)
{
    // As t is not clamped, the distance is to the endless line through both points and not to the
    // piece between them.
    const float t = ProjectOnSegment(ax, ay, bx, by, px, py);
    return Distance(px, py, ax + t * (bx - ax), ay + t * (by - ay));
}

void QICurve::AddPoint(int x, int y, int time)
{
    // The four lists share one index, so an entry must go into all of them before Rebuild reads
    // them.
    mPoints.push_back(Point(x, y));
    mXValues.push_back((float)x);
    mYValues.push_back((float)y);
    mTimes.push_back(time);
    Rebuild();
}

// Derives coefficients, samples and lengths from the points, so an edit of points has to end here
// or the look-ups answer for the old curve. Segment i joins samples i and i + 1: four open points
// with 10 samples per span make 3 spans, 30 segments and 31 samples.
void QICurve::Rebuild()
{
    if (mClosed) {
        BuildClosedCoefficients(mXValues, mXCoefs);
        BuildClosedCoefficients(mYValues, mYCoefs);
    } else {
        BuildOpenCoefficients(mXValues, mXCoefs);
        BuildOpenCoefficients(mYValues, mYCoefs);
    }
    mSamples.clear();
    mSpanLengths.clear();
    mSegmentLengths.clear();
    // Also when there are no spans: a curve that lost its spans has no length.
    mLength = 0.0f;
    if (mXCoefs.empty())
        return;
    const int spans = (int)mXCoefs.size() - 1;
    const int perSpan = mSamplesPerSpan;
    mSamples.reserve(1 + (size_t)spans * perSpan);
    mSegmentLengths.reserve((size_t)spans * perSpan);
    mSpanLengths.reserve(spans);
    mSamples.push_back(ToCurvePoint(mPoints[0]));
    const int n = (int)mPoints.size();
    for (int k = 0; k < spans; k++) {
        // Only the closing span of a closed curve reaches k + 1 == n; it ends on point 0.
        const Point& end = mPoints[k + 1 == n ? 0 : k + 1];
        mSpanLengths.push_back(0.0f);
        for (int j = 1; j <= perSpan; j++) {
            CurvePoint sample;
            if (j < perSpan) {
                const float t = (float)j / (float)perSpan;
                const float u = t - 1.0f;
                sample.x = CurveBlend(mXCoefs[k], mXCoefs[k + 1], t, u);
                sample.y = CurveBlend(mYCoefs[k], mYCoefs[k + 1], t, u);
            } else {
                // The last sample of a span is the point itself and not a blend, so rounding
                // cannot move the curve off its points.
                sample = ToCurvePoint(end);
            }
            const CurvePoint& previous = mSamples.back();
            const float d = Distance(previous.x, previous.y, sample.x, sample.y);
            mSpanLengths.back() += d;
            mSegmentLengths.push_back(d);
            mLength += d;
            mSamples.push_back(sample);
        }
    }
}

CurvePoint QICurve::GetEndPoint()
{
    if (mPoints.empty())
        return CurvePoint{};
    return ToCurvePoint(mPoints.back());
}

CurvePoint QICurve::GetPointAtLength(float s)
{
    if (mPoints.empty())
        return CurvePoint{};
    if (mSamples.empty())
        return ToCurvePoint(mPoints.back());
    // Beyond either end the curve's own end: the last sample, which for a
    // closed curve is point 0 again.
    if (s < 0.0f)
        return mSamples.front();
    if (s > mLength)
        return mSamples.back();
    for (size_t i = 0; i < mSegmentLengths.size(); i++) {
        const float length = mSegmentLengths[i];
        // Each passed segment is taken off s until the rest lies inside one. With segments of 3
        // and 4 and s = 5, the rest is 2 and the result lies 2 / 4 along the second. Since s is
        // not negative here, a segment of length 0 is passed over and never divided by.
        if (s - length < 0.0f) {
            const CurvePoint& a = mSamples[i];
            const CurvePoint& b = mSamples[i + 1];
            return CurvePoint{a.x + (b.x - a.x) * s / length, a.y + (b.y - a.y) * s / length};
        }
        s -= length;
    }
    return mSamples.back();
}

CurvePoint QICurve::ZeroPoint(float)
{
    return CurvePoint{};
}

int QICurve::GetPointCount()
{
    return (int)mPoints.size();
}

int QICurve::GetSpanCount()
{
    // Gives -1 when there are no coefficients, so a test such as span >= GetSpanCount() then turns
    // away every span.
    return (int)mXCoefs.size() - 1;
}

float QICurve::GetLength()
{
    return mLength;
}

float QICurve::GetSpansLength(int from, int to)
{
    // The range excludes its end: from 0 to 2 adds spans 0 and 1. A range that does not fit gives
    // 0, not a partial sum.
    if (from < 0 || to < 0 || from >= to || to > (int)mSpanLengths.size())
        return 0.0f;
    float sum = 0.0f;
    for (int k = from; k < to; k++)
        sum += mSpanLengths[k];
    return sum;
}

void QICurve::SetClosed(bool closed)
{
    mClosed = closed;
    Rebuild();
}

bool QICurve::IsClosed()
{
    return mClosed;
}

int QICurve::GetSamplesPerSpan()
{
    return mSamplesPerSpan;
}

void QICurve::SetSamplesPerSpan(int count)
{
    // The look-ups divide by this count, so it must stay at 1 or more.
    if (count < 1)
        return;
    mSamplesPerSpan = count;
    Rebuild();
}

void QICurve::InsertPoint(int span)
{
    if (span < 0 || span >= GetSpanCount())
        return;
    // The middle is at s = 0.5, u = 0.5 - 1 = -0.5, halfway by parameter and not by length. It is
    // read before the lists are cut, as AddPoint replaces the coefficients.
    const int x = TruncateToInt(CurveBlend(mXCoefs[span], mXCoefs[span + 1], 0.5f, -0.5f));
    const int y = TruncateToInt(CurveBlend(mYCoefs[span], mYCoefs[span + 1], 0.5f, -0.5f));
    // AddPoint can only append, so the tail is set aside and added again. Inserting in span 1 of
    // points 0 to 3 keeps 0 and 1, adds the new point, then 2 and 3.
    const std::vector<Point> after(mPoints.begin() + span + 1, mPoints.end());
    mPoints.resize(span + 1);
    mXValues.resize(span + 1);
    mYValues.resize(span + 1);
    mTimes.resize(span + 1);
    AddPoint(x, y, kEditedPointTime);
    for (const Point& p : after)
        AddPoint(p.x, p.y, kEditedPointTime);
    Rebuild();
}

void QICurve::RemovePoint(int index)
{
    if (index < 0 || index >= (int)mPoints.size())
        return;
    const std::vector<Point> points = mPoints;
    Clear();
    for (int i = 0; i < (int)points.size(); i++)
        if (i != index)
            AddPoint(points[i].x, points[i].y, kEditedPointTime);
}

// Closedness, samples per span and the closing time survive, so RemovePoint and Reverse, which
// refill the curve after this, keep them.
void QICurve::Clear()
{
    mPoints.clear();
    mXValues.clear();
    mYValues.clear();
    mTimes.clear();
    mLength = 0.0f;
    Rebuild();
}

void QICurve::Reverse()
{
    const std::vector<Point> points = mPoints;
    Clear();
    for (auto p = points.rbegin(); p != points.rend(); ++p)
        AddPoint(p->x, p->y, kEditedPointTime);
}

float QICurve::GetLengthAtPoint(int x, int y)
{
    // The search starts at sample 1 so that the result has a segment before it. With 10 samples
    // per span and nearest 24, h is 23 and span 2: two whole spans, segments 20 to 22, then the
    // part t of segment 23.
    const int nearest = NearestSample(x, y, 1);
    if (nearest < 0)
        return 0.0f;
    const int h = nearest - 1;
    const int span = h / mSamplesPerSpan;
    const CurvePoint& a = mSamples[h];
    const CurvePoint& b = mSamples[nearest];
    const float t = ProjectOnSegment(a.x, a.y, b.x, b.y, x, y);
    float length = GetSpansLength(0, span);
    for (int i = span * mSamplesPerSpan; i < h; i++)
        length += mSegmentLengths[i];
    return length + t * mSegmentLengths[h];
}

int QICurve::FindPoint(int x, int y)
{
    int nearest = -1;
    float best = 0.0f;
    for (size_t i = 0; i < mPoints.size(); i++) {
        const float d = Distance(mPoints[i].x, mPoints[i].y, x, y);
        // Both tests are strict: a point exactly 20 away is not picked, and of two equally near
        // the lower index wins.
        if (d < kPickDistance && (nearest < 0 || d < best)) {
            nearest = (int)i;
            best = d;
        }
    }
    return nearest;
}

int QICurve::NearestSample(int x, int y, size_t from) const
{
    int nearest = -1;
    float best = 0.0f;
    for (size_t i = from; i < mSamples.size(); i++) {
        const float d = Distance(mSamples[i].x, mSamples[i].y, x, y);
        if (nearest < 0 || d < best) {
            nearest = (int)i;
            best = d;
        }
    }
    if (nearest < 0 || !(best < kPickDistance))
        return -1;
    return nearest;
}

int QICurve::FindSpan(int x, int y)
{
    const int nearest = NearestSample(x, y, 0);
    // With 10 samples per span, samples 0 to 9 give span 0, and sample 10, on the joint, gives
    // span 1.
    return nearest < 0 ? -1 : nearest / mSamplesPerSpan;
}

Point QICurve::GetPoint(int index)
{
    if (index < 0 || index >= (int)mPoints.size())
        return Point(0, 0);
    return mPoints[index];
}

void QICurve::MovePoint(int index, int x, int y)
{
    if (index < 0 || index >= (int)mPoints.size())
        return;
    mPoints[index] = Point(x, y);
    mXValues[index] = (float)x;
    mYValues[index] = (float)y;
    Rebuild();
}

int QICurve::GetTime(int index)
{
    // Index -1 reaches mClosingTime, which is kept outside the list of point times.
    if (index == -1)
        return mClosingTime;
    if (index < 0 || index >= (int)mTimes.size())
        return 0;
    return mTimes[index];
}

void QICurve::SetTime(int index, int time)
{
    if (index == -1)
        mClosingTime = time;
    else if (index >= 0 && index < (int)mTimes.size())
        mTimes[index] = time;
}

void QICurve::SetTimesByLength(int count, int totalTime)
{
    const float total = GetSpansLength(0, count);
    // Spans without length have nothing to share the time by.
    if (!(total > 0.0f))
        return;
    // The time of a span is stored at the point that ends it. Lengths 30 and 10 with a total time
    // of 200 give q = 5, so point 1 gets 150 and point 2 gets 50. Each is rounded alone, so the
    // sum may differ slightly from totalTime.
    const float q = (float)totalTime / total;
    for (int i = 1; i <= count; i++)
        SetTime(i, RoundToInt(q * GetSpansLength(i - 1, i)));
}

} // namespace Lumo
