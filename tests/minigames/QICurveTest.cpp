// The path curve's geometry: coefficients, spans and samples, lengths, the
// walk by arc length, the pointer look-ups, edits and point times.
#include "CurveTestSupport.h"

#include "quest/QuestMotion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using Lumo::CurvePoint;
using Lumo::CurveQuad;
using Lumo::Point;
using Lumo::QICurve;
using CurveTest::Fill;

namespace {

// Evenly spaced points on the x axis, so that expected positions and lengths can be worked out by
// hand.
const std::vector<Point> kLine = {{0, 0}, {100, 0}, {200, 0}};

std::vector<Point> Points(QICurve& curve)
{
    std::vector<Point> out;
    for (int i = 0; i < curve.GetPointCount(); i++)
        out.push_back(curve.GetPoint(i));
    return out;
}

std::vector<int> Times(QICurve& curve)
{
    std::vector<int> out;
    for (int i = 0; i < curve.GetPointCount(); i++)
        out.push_back(curve.GetTime(i));
    return out;
}

// Checks one record of a * s * s + b * s + c, where s = 0 is the record's own point and -1 and 1
// are its neighbours.
void ExpectQuad(const CurveQuad& q, double a, double b, double c)
{
    EXPECT_EQ(q.a, a);
    EXPECT_EQ(q.b, b);
    EXPECT_EQ(q.c, c);
}

} // namespace

TEST(QICurveCoefficients, OpenEndsAreConstantAndInnerQuadraticsMeetTheirNeighbours)
{
    QICurve curve;
    std::vector<CurveQuad> out(5); // emptied first
    curve.BuildOpenCoefficients({0.0f, 100.0f, 300.0f}, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectQuad(out[0], 0, 0, 0);
    // From 0, 100, 300: a = (0 + 300) / 2 - 100 = 50 and b = (300 - 0) / 2 = 150.
    ExpectQuad(out[1], 50, 150, 100); // 0 at s = -1, 100 at 0, 300 at 1
    ExpectQuad(out[2], 0, 0, 300);
    curve.BuildOpenCoefficients({7.0f}, out);
    EXPECT_TRUE(out.empty());
}

TEST(QICurveCoefficients, ClosedTakesNeighboursRoundTheRingAndRepeatsTheFirst)
{
    QICurve curve;
    std::vector<CurveQuad> out(1);
    curve.BuildClosedCoefficients({0.0f, 100.0f, 300.0f}, out);
    ASSERT_EQ(out.size(), 4u);
    // Point 0 takes 300 as the value before it and 100 as the one after: a = (300 + 100) / 2 - 0 =
    // 200, b = (100 - 300) / 2 = -100.
    ExpectQuad(out[0], 200, -100, 0);
    ExpectQuad(out[1], 50, 150, 100);
    ExpectQuad(out[2], -250, -50, 300);
    // The repeated first record lets the closing span find its end record at the next index, as
    // the other spans do.
    ExpectQuad(out[3], 200, -100, 0);
    curve.BuildClosedCoefficients({0.0f, 100.0f}, out);
    EXPECT_TRUE(out.empty());
}

TEST(QICurveCoefficients, BlendIsTheQuestPathBlendInSinglePrecision)
{
    const CurveQuad e{50, 150, 100}, f{-250, -50, 300};
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
        const double path = Lumo::QuadBlend(t, t - 1.0f, e.a, e.b, e.c, f.a, f.b, f.c);
        // The first record is read at t and the next at t - 1, since each is centred on its own
        // point. Equality is exact, so a change in the order or precision of the arithmetic can
        // fail here.
        EXPECT_EQ(Lumo::CurveBlend(e, f, t, t - 1.0f), (float)path) << t;
    }
}

// Spans and samples by point count, closing and sampling; every span's last
// sample is its end point exactly.
TEST(QICurveSamples, SpansAndSamplesFollowPointsClosingAndSampling)
{
    // A curve with spans has spans * perSpan + 1 samples, such as 3 * 24 + 1 = 73 for the closed
    // line. A span count of -1, not 0, marks a curve without spans.
    struct Case {
        std::vector<Point> points;
        bool closed;
        int perSpan;
        int spans;
        size_t samples;
    } cases[] = {
        {{}, false, 24, -1, 0},
        {{{5, 5}}, false, 24, -1, 0},
        {{{0, 0}, {10, 0}}, false, 24, 1, 25},
        {{{0, 0}, {10, 0}}, true, 24, -1, 0}, // closed needs 3 points
        {kLine, false, 24, 2, 49},
        {kLine, true, 24, 3, 73},
        {kLine, false, 1, 2, 3},
        {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, true, 5, 4, 21},
    };
    for (const Case& c : cases) {
        QICurve curve;
        Fill(curve, c.points, c.closed, c.perSpan);
        SCOPED_TRACE(testing::Message() << c.points.size() << " points, closed " << c.closed << ", S " << c.perSpan);
        EXPECT_EQ(curve.GetSpanCount(), c.spans);
        ASSERT_EQ(curve.mSamples.size(), c.samples);
        // One segment lies between each two samples; the empty case is split off so that 0 - 1
        // does not wrap round.
        EXPECT_EQ(curve.mSegmentLengths.size(), c.samples == 0 ? 0 : c.samples - 1);
        if (c.samples == 0) {
            EXPECT_EQ(curve.GetLength(), 0.0f);
            continue;
        }
        EXPECT_EQ(curve.mSamples[0].x, c.points[0].x);
        EXPECT_EQ(curve.mSamples[0].y, c.points[0].y);
        for (int k = 0; k < c.spans; k++) {
            // The remainder brings the closing span back to point 0.
            const Point end = c.points[(k + 1) % c.points.size()];
            const CurvePoint last = curve.mSamples[(k + 1) * c.perSpan];
            EXPECT_EQ(last.x, end.x) << "span " << k;
            EXPECT_EQ(last.y, end.y) << "span " << k;
        }
    }
}

TEST(QICurveSamples, StraightThreePointCurve)
{
    QICurve curve;
    Fill(curve, kLine);
    EXPECT_EQ(curve.GetSpanCount(), 2);
    EXPECT_EQ(curve.mSamples.size(), 49u);
    EXPECT_NEAR(curve.GetLength(), 200.0f, 1e-3);
    EXPECT_NEAR(curve.GetSpansLength(0, 1), 100.0f, 1e-3);
    // The open end's constant record pulls the middle of span 0 towards point 0.
    EXPECT_EQ(curve.mSamples[12].x, 25.0);
    EXPECT_EQ(curve.mSamples[12].y, 0.0);
    EXPECT_EQ(curve.mSamples[36].x, 175.0);
}

TEST(QICurveSamples, ClosedThreePointCurveEndsAtPointZero)
{
    QICurve curve;
    Fill(curve, {{0, 0}, {100, 0}, {50, 80}}, true);
    EXPECT_EQ(curve.GetSpanCount(), 3);
    // The last sample of the closing span is point 0 itself, so the ring has no gap.
    EXPECT_EQ(curve.mSamples.back().x, 0.0);
    EXPECT_EQ(curve.mSamples.back().y, 0.0);
    EXPECT_GT(curve.GetSpansLength(2, 3), 0.0f);
}

TEST(QICurveSamples, LengthsAreTheSumsOfTheSegments)
{
    QICurve curve;
    Fill(curve, {{0, 0}, {100, 30}, {180, -40}, {260, 10}});
    float total = 0.0f;
    for (int k = 0; k < curve.GetSpanCount(); k++) {
        float span = 0.0f;
        for (int i = k * 24; i < k * 24 + 24; i++)
            span += curve.mSegmentLengths[i];
        // Exact equality of floats holds because the segments are added here in the curve's order;
        // the total is compared with a tolerance.
        EXPECT_EQ(curve.mSpanLengths[k], span);
        total += span;
    }
    EXPECT_NEAR(curve.GetLength(), total, 1e-3);
    // The end of the range is exclusive: 0 to 3 covers spans 0, 1 and 2.
    EXPECT_EQ(curve.GetSpansLength(0, 3), curve.mSpanLengths[0] + curve.mSpanLengths[1] + curve.mSpanLengths[2]);
}

// Decision: a curve that loses its spans also loses its length.
TEST(QICurveSamples, ClosingTwoPointsLeavesNoSpansAndNoLength)
{
    QICurve curve;
    Fill(curve, {{0, 0}, {100, 0}});
    ASSERT_GT(curve.GetLength(), 99.0f);
    curve.SetClosed(true);
    EXPECT_EQ(curve.GetSpanCount(), -1);
    EXPECT_TRUE(curve.mSamples.empty());
    EXPECT_EQ(curve.GetLength(), 0.0f);
}

TEST(QICurveSamples, SamplesPerSpanBelowOneIsRefused)
{
    QICurve curve;
    // Six samples on two spans make 2 * 6 + 1 = 13, the size that must remain after each refused
    // value.
    Fill(curve, kLine, false, 6);
    for (int count : {0, -3, INT_MIN}) {
        curve.SetSamplesPerSpan(count);
        EXPECT_EQ(curve.GetSamplesPerSpan(), 6);
        EXPECT_EQ(curve.mSamples.size(), 13u);
    }
    curve.SetSamplesPerSpan(2);
    // An accepted value rebuilds the samples at once: 2 * 2 + 1 = 5.
    EXPECT_EQ(curve.mSamples.size(), 5u);
}

TEST(QICurveSamples, ConstructionValues)
{
    // The starting state that other tests rely on when they leave out the sampling or the closing
    // time.
    QICurve curve;
    EXPECT_FALSE(curve.IsClosed());
    EXPECT_EQ(curve.GetSamplesPerSpan(), 24);
    EXPECT_EQ(curve.GetTime(-1), 100);
    EXPECT_EQ(curve.GetPointCount(), 0);
    EXPECT_EQ(curve.GetLength(), 0.0f);
}

TEST(QICurveSpans, SpansLengthOverARange)
{
    QICurve curve;
    // With one sample per span each span is the straight line between its points, so the lengths
    // are exact.
    Fill(curve, {{0, 0}, {1, 0}, {4, 0}, {10, 0}}, false, 1); // spans 1, 3, 6
    struct Case {
        int from, to;
        float length;
    } cases[] = {{0, 3, 10}, {1, 3, 9}, {2, 3, 6}, {0, 1, 1}, {0, 0, 0}, {2, 1, 0},
                 {-1, 2, 0}, {0, -1, 0}, {0, 4, 0}, {3, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(curve.GetSpansLength(c.from, c.to), c.length) << c.from << ".." << c.to;
}

TEST(QICurveWalk, PointAtLength)
{
    QICurve curve;
    Fill(curve, kLine);
    const float length = curve.GetLength();
    struct Case {
        float s;
        double x, y;
    } cases[] = {{-1.0f, 0, 0}, {length + 1.0f, 200, 0}, {0.0f, 0, 0}};
    for (const Case& c : cases) {
        const CurvePoint p = curve.GetPointAtLength(c.s);
        EXPECT_EQ(p.x, c.x) << c.s;
        EXPECT_EQ(p.y, c.y) << c.s;
    }
    // Inside, along the samples: on this straight curve arc length is x.
    for (float s : {12.5f, 100.0f, 150.0f, 199.0f}) {
        const CurvePoint p = curve.GetPointAtLength(s);
        EXPECT_NEAR(p.x, s, 1e-3) << s;
        EXPECT_EQ(p.y, 0.0) << s;
    }
}

TEST(QICurveWalk, PointAtLengthWithoutSpans)
{
    QICurve empty;
    EXPECT_EQ(empty.GetPointAtLength(5.0f).x, 0.0);
    QICurve one;
    Fill(one, {{30, 40}});
    EXPECT_EQ(one.GetSpanCount(), -1);
    EXPECT_TRUE(one.mSamples.empty());
    EXPECT_EQ(one.GetLength(), 0.0f);
    EXPECT_EQ(one.FindSpan(30, 40), -1);
    // With a single point that point is the answer at any length, below or above 0.
    for (float s : {-1.0f, 0.0f, 10.0f}) {
        EXPECT_EQ(one.GetPointAtLength(s).x, 30.0);
        EXPECT_EQ(one.GetPointAtLength(s).y, 40.0);
    }
}

// Past the end of a closed curve is its end, point 0, not the last point.
TEST(QICurveWalk, PastTheEndOfAClosedCurveIsPointZero)
{
    QICurve curve;
    Fill(curve, {{0, 0}, {100, 0}, {50, 80}}, true);
    const CurvePoint p = curve.GetPointAtLength(curve.GetLength() + 1.0f);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    const CurvePoint start = curve.GetPointAtLength(-5.0f);
    // The start and the end of a closed curve are the same place, so both directions give point 0.
    EXPECT_EQ(start.x, 0.0);
}

TEST(QICurveWalk, EndPointAndZeroPoint)
{
    QICurve empty;
    EXPECT_EQ(empty.GetEndPoint().x, 0.0); // decided: an empty curve ends at (0, 0)
    EXPECT_EQ(empty.GetEndPoint().y, 0.0);
    QICurve curve;
    Fill(curve, {{0, 0}, {100, 0}, {50, 80}}, true);
    // This is the last control point even on a closed curve, unlike the walk by length, which ends
    // at point 0.
    EXPECT_EQ(curve.GetEndPoint().x, 50.0); // the last control point
    EXPECT_EQ(curve.GetEndPoint().y, 80.0);
    EXPECT_EQ(curve.ZeroPoint(3.0f).x, 0.0);
    EXPECT_EQ(curve.ZeroPoint(3.0f).y, 0.0);
}

TEST(QICurveProjection, ProjectionIsNotClampedAndDistanceIsToTheLine)
{
    QICurve curve;
    struct Case {
        int px, py;
        float t, distance;
    } cases[] = {{50, 10, 0.5f, 10}, {150, -20, 1.5f, 20}, {-30, 0, -0.3f, 0}, {0, 7, 0.0f, 7}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(curve.ProjectOnSegment(0, 0, 100, 0, c.px, c.py), c.t) << c.px << "," << c.py;
        EXPECT_NEAR(curve.DistanceToLine(0, 0, 100, 0, c.px, c.py), c.distance, 1e-4) << c.px << "," << c.py;
    }
}

// A segment without length: the projection is its start, never NaN.
TEST(QICurveProjection, SegmentWithoutLengthProjectsOntoItsStart)
{
    QICurve curve;
    EXPECT_EQ(curve.ProjectOnSegment(5, 5, 5, 5, 8, 9), 0.0f);
    // From (5, 5) to (8, 9) is 3 across and 4 down, so 5.
    EXPECT_EQ(curve.DistanceToLine(5, 5, 5, 5, 8, 9), 5.0f);
    // Repeated points give such segments; the length at a point stays a number.
    QICurve still;
    Fill(still, {{10, 10}, {10, 10}, {10, 10}});
    const float length = still.GetLengthAtPoint(12, 10);
    // The point is only 2 from the samples, so this goes through the projection on a segment
    // without length, where a division by 0 would give NaN.
    EXPECT_EQ(length, 0.0f);
}

// Below 20 is strict; the first of equally near wins.
TEST(QICurveLookups, FindSpanFindPointAndLengthAtPoint)
{
    QICurve curve;
    Fill(curve, kLine);
    struct Case {
        int x, y;
        int span;
    } spans[] = {
        {-6, -19, 0},  // 19.92 from sample 0
        {-12, -16, -1}, // 20 from sample 0
        {100, 19, 1},  // sample 24, the end of span 0, counts for span 1
        {100, 20, -1},
        {50, 3, 0},
        {200, 19, 2}, // the last sample gives the span count
    };
    // The span is the sample's index divided by the 24 samples per span: sample 24 gives 1 and
    // sample 48 gives 2. That last value is one past the valid spans, and callers have to allow
    // for it.
    for (const Case& c : spans)
        EXPECT_EQ(curve.FindSpan(c.x, c.y), c.span) << c.x << "," << c.y;

    struct PointCase {
        int x, y;
        int index;
    } points[] = {{100, 19, 1}, {100, 20, -1}, {112, 16, -1}, {206, 19, 2}, {50, 0, -1}, {-3, 4, 0}};
    for (const PointCase& c : points)
        EXPECT_EQ(curve.FindPoint(c.x, c.y), c.index) << c.x << "," << c.y;

    QICurve close;
    Fill(close, {{0, 0}, {20, 0}, {40, 0}});
    // 10 is equally far from points 0 and 1, so the lower index wins.
    EXPECT_EQ(close.FindPoint(10, 0), 0);
    EXPECT_EQ(close.FindPoint(30, 0), 1);

    EXPECT_NEAR(curve.GetLengthAtPoint(150, 5), 150.0f, 1e-3);
    EXPECT_NEAR(curve.GetLengthAtPoint(60, -15), 60.0f, 1e-3);
    // A miss also gives 0, so the result alone does not tell it from the start of the curve.
    EXPECT_EQ(curve.GetLengthAtPoint(150, 20), 0.0f);
    EXPECT_EQ(QICurve().GetLengthAtPoint(0, 0), 0.0f);
}

// Sample 0 is not a candidate: near point 0 only sample 1 counts.
TEST(QICurveLookups, LengthAtPointProjectsOntoTheNearestSegmentUnclamped)
{
    QICurve curve;
    Fill(curve, kLine, false, 1); // the samples are the points
    struct Case {
        int x, y;
        float length;
    } cases[] = {{190, 10, 190}, {205, 0, 205}, {105, 12, 105}, {-15, 0, 0}, {10, 5, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(curve.GetLengthAtPoint(c.x, c.y), c.length) << c.x << "," << c.y;
}

TEST(QICurveEdits, InsertPointAtTheMiddleOfASpan)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 5}, {100, 0, 60}, {200, 0, 70}});
    curve.InsertPoint(0);
    // The new point is the sampled middle of the span, 25, not the midpoint 50 between the control
    // points.
    EXPECT_EQ(Points(curve), (std::vector<Point>{{0, 0}, {25, 0}, {100, 0}, {200, 0}}));
    // The new point and those after it get the default time 100; the times before it stay.
    EXPECT_EQ(Times(curve), (std::vector<int>{5, 100, 100, 100}));
    EXPECT_EQ(curve.GetSpanCount(), 3);
}

TEST(QICurveEdits, InsertPointOnTheLastSpanGoesBeforeTheLastPoint)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 5}, {100, 0, 60}, {200, 0, 70}});
    curve.InsertPoint(1);
    // The middle of span 1 is 175, pulled towards the open end at 200, and it goes in at index
    // span + 1 = 2.
    EXPECT_EQ(Points(curve), (std::vector<Point>{{0, 0}, {100, 0}, {175, 0}, {200, 0}}));
    EXPECT_EQ(Times(curve), (std::vector<int>{5, 60, 100, 100}));
}

TEST(QICurveEdits, InsertPointTruncatesTowardZeroAndIgnoresOtherSpans)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 0}, {-5, 3, 10}});
    curve.InsertPoint(0); // middle (-2.5, 1.5)
    // Rounding down would give -3 for -2.5; dropping the fraction gives -2.
    EXPECT_EQ(Points(curve), (std::vector<Point>{{0, 0}, {-2, 1}, {-5, 3}}));
    // Three points make spans 0 and 1. Span 2 is what FindSpan returns at the very end of a curve,
    // so it has to be harmless here.
    for (int span : {-1, 2, 7}) {
        curve.InsertPoint(span);
        EXPECT_EQ(curve.GetPointCount(), 3) << span;
    }
    // The closing span of a closed curve takes its middle as the new last point.
    QICurve ring;
    Fill(ring, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    ring.InsertPoint(3);
    EXPECT_EQ(ring.GetPointCount(), 5);
    EXPECT_EQ(ring.GetPoint(3), Point(0, 100));
    // Both records of the closing span give -12.5 half-way, as the curve bulges out of the square,
    // and the fraction is dropped.
    EXPECT_EQ(ring.GetPoint(4).x, -12);
    EXPECT_EQ(ring.GetPoint(4).y, 50);
}

TEST(QICurveEdits, RemoveReverseAndClearKeepClosingAndSampling)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{1, 1, 5}, {2, 2, 6}, {3, 3, 7}, {4, 4, 8}}, true);
    curve.SetSamplesPerSpan(4);
    curve.SetTime(-1, 33);

    curve.RemovePoint(1);
    EXPECT_EQ(Points(curve), (std::vector<Point>{{1, 1}, {3, 3}, {4, 4}}));
    // Removing a point sets the times of all remaining points back to 100, even that of point 0
    // before it. The closing time is kept apart and stays 33.
    EXPECT_EQ(Times(curve), (std::vector<int>{100, 100, 100}));
    for (int index : {-1, 3}) {
        curve.RemovePoint(index);
        EXPECT_EQ(curve.GetPointCount(), 3);
    }

    // A time other than the default, so that the reset made by Reverse can be seen.
    curve.SetTime(0, 9);
    curve.Reverse();
    EXPECT_EQ(Points(curve), (std::vector<Point>{{4, 4}, {3, 3}, {1, 1}}));
    EXPECT_EQ(Times(curve), (std::vector<int>{100, 100, 100}));
    EXPECT_TRUE(curve.IsClosed());
    EXPECT_EQ(curve.GetTime(-1), 33);
    // Three spans of 4 samples plus the start make 13, so both the closing and the sampling
    // survived.
    EXPECT_EQ(curve.mSamples.size(), 13u);

    curve.Clear();
    EXPECT_EQ(curve.GetPointCount(), 0);
    EXPECT_TRUE(curve.mSamples.empty());
    EXPECT_EQ(curve.GetLength(), 0.0f);
    // Clear empties the points only; the closed flag, closing time and sampling apply to the
    // points added next.
    EXPECT_TRUE(curve.IsClosed());
    EXPECT_EQ(curve.GetTime(-1), 33);
    EXPECT_EQ(curve.GetSamplesPerSpan(), 4);
}

TEST(QICurveEdits, MovePointRebuildsAndKeepsItsTime)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 0}, {100, 0, 40}, {200, 0, 50}});
    curve.MovePoint(1, 100, 60);
    EXPECT_EQ(curve.GetPoint(1), Point(100, 60));
    // The separate coordinate lists must follow the point list, or the curve and its points would
    // drift apart.
    EXPECT_EQ(curve.mXValues[1], 100.0f);
    EXPECT_EQ(curve.mYValues[1], 60.0f);
    EXPECT_EQ(curve.GetTime(1), 40);
    // Sample 24 is the end of span 0, which is point 1.
    EXPECT_EQ(curve.mSamples[24].y, 60.0);
    EXPECT_GT(curve.GetLength(), 200.0f);
    curve.MovePoint(3, 1, 1);
    curve.MovePoint(-1, 1, 1);
    EXPECT_EQ(Points(curve), (std::vector<Point>{{0, 0}, {100, 60}, {200, 0}}));
    // An index out of range reads as (0, 0), which a real point can also be, so the value cannot
    // serve as an error sign.
    EXPECT_EQ(curve.GetPoint(3), Point(0, 0));
    EXPECT_EQ(curve.GetPoint(-1), Point(0, 0));
}

TEST(QICurveTimes, GetAndSetByIndex)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 0}, {10, 0, 50}, {20, 0, 70}});
    struct Case {
        int index;
        int time;
    } reads[] = {{-1, 100}, {0, 0}, {1, 50}, {2, 70}, {3, 0}, {-2, 0}};
    for (const Case& c : reads)
        EXPECT_EQ(curve.GetTime(c.index), c.time) << c.index;
    curve.SetTime(-1, 5);
    curve.SetTime(1, 8);
    curve.SetTime(3, 9);
    curve.SetTime(-2, 9);
    EXPECT_EQ(curve.GetTime(-1), 5);
    EXPECT_EQ(Times(curve), (std::vector<int>{0, 8, 70}));
}

// Point i gets its span's share of the total, rounded half to even.
TEST(QICurveTimes, TimesByLength)
{
    struct Case {
        int count, total;
        std::vector<int> times;
    } cases[] = {
        {2, 2, {7, 0, 2, 7}},    // 0.5 -> 0, 1.5 -> 2
        {2, 10, {7, 2, 8, 7}},   // 2.5 -> 2, 7.5 -> 8
        {3, 100, {7, 10, 30, 60}},
        {1, 40, {7, 40, 7, 7}},
        {0, 40, {7, 7, 7, 7}},
        {4, 40, {7, 7, 7, 7}}, // beyond the spans: no length to share by
    };
    for (const Case& c : cases) {
        QICurve curve;
        CurveTest::FillTimed(curve, {{0, 0, 7}, {1, 0, 7}, {4, 0, 7}, {10, 0, 7}});
        // Set before the times are shared out, because the lengths are measured along the samples.
        curve.SetSamplesPerSpan(1); // spans 1, 3, 6
        curve.SetTimesByLength(c.count, c.total);
        EXPECT_EQ(Times(curve), c.times) << c.count << " " << c.total;
    }
}

TEST(QICurveTimes, TimesByLengthOfAClosedCurveLeaveTheClosingTime)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{0, 0, 1}, {30, 0, 1}, {30, 40, 1}}, true);
    curve.SetSamplesPerSpan(1); // spans 30, 40, 50
    curve.SetTimesByLength(3, 120);
    // The total length is 120, so points 1 and 2 get 30 and 40. The closing span takes its share
    // of the total, 50, but there is no point 3 to store it on.
    EXPECT_EQ(Times(curve), (std::vector<int>{1, 30, 40}));
    EXPECT_EQ(curve.GetTime(-1), 100);
}

// Decided: spans without length leave the times as they are.
TEST(QICurveTimes, TimesByLengthOverSpansWithoutLengthChangeNothing)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{5, 5, 1}, {5, 5, 2}, {5, 5, 3}});
    // Confirms that the shares would be divided by 0 here, so the times must be left alone.
    ASSERT_EQ(curve.GetSpansLength(0, 2), 0.0f);
    curve.SetTimesByLength(2, 100);
    EXPECT_EQ(Times(curve), (std::vector<int>{1, 2, 3}));
}
