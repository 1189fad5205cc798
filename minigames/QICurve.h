// A smooth 2-D path through integer control points, each with an integer
// time. Per coordinate, one quadratic around every control point passes
// through the point and its two neighbours; between two points the two
// quadratics are blended with inverse-square weights (the blend the object
// paths use, so an edited curve and the running path agree). The curve is
// sampled into straight pieces, S per span, for drawing, measuring and
// walking by arc length.
//
// An open curve of n points has n - 1 spans; a closed one n, the last going
// back to point 0 with a closing time of its own. Below 2 points (open) or 3
// (closed) there are no spans and no samples. Every change rebuilds the
// coefficients, samples and lengths; curves are small and edited by hand.
//
// Bad indexes do nothing or give neutral values; nothing reports an error.
#pragma once

#include <string>
#include <vector>

#include "game/seams/PathCurve.h"
#include "graphics/Point.h"

namespace Lumo {

// One quadratic a s^2 + b s + c around a control point, s = -1, 0, 1 at the
// previous point, the point and the next point.
struct CurveQuad {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

class QICurve : public PathCurve {
public:
    std::vector<CurveQuad> mYCoefs;
    std::vector<CurveQuad> mXCoefs;  // its length decides the number of spans
    std::vector<float> mXValues;     // the points' x and y, kept in step with them
    std::vector<float> mYValues;
    std::vector<Point> mPoints;
    std::vector<CurvePoint> mSamples;
    std::vector<int> mTimes;         // one per point
    int mClosingTime = 100;          // the span back to point 0 of a closed curve
    std::vector<float> mSegmentLengths; // between consecutive samples
    std::vector<float> mSpanLengths;
    float mLength = 0.0f;
    int mSamplesPerSpan = 24;
    bool mClosed = false;

    QICurve() = default;

    // One coordinate's quadratics (the list is emptied first). Open: none
    // below 2 values, the ends constant. Closed: none below 3 values,
    // neighbours taken round the ring, record 0 repeated at the end.
    virtual void BuildOpenCoefficients(const std::vector<float>& values, std::vector<CurveQuad>& out);
    virtual void BuildClosedCoefficients(const std::vector<float>& values, std::vector<CurveQuad>& out);
    // Where p projects onto the line through a and b, as a fraction of a to b
    // (not clamped); 0 when a and b coincide.
    virtual float ProjectOnSegment(double ax, double ay, double bx, double by, int px, int py);
    // From p to its projection on the line through a and b.
    virtual float DistanceToLine(double ax, double ay, double bx, double by, int px, int py);
    ~QICurve() override = default;

    // Points in (170, 255, 170) without labels, then the spans in
    // (170, 170, 255) (straight lines between the points when not sampled).
    void Draw(Graphics* g) override;
    // A size-by-size square in the current colour; the label "x,y,time", and
    // "[closing time]" after it for point 0 of a closed curve.
    void DrawPoint(Graphics* g, int index, int size, bool withLabel) override;
    // Antialiased lines between the span's samples.
    void DrawSpan(Graphics* g, int span) override;
    void AddPoint(int x, int y, int time) override;
    void Rebuild() override;
    // The last control point; (0, 0) for an empty curve.
    CurvePoint GetEndPoint() override;
    // The point at arc length s from the start; the ends outside 0..length.
    CurvePoint GetPointAtLength(float s) override;
    virtual CurvePoint ZeroPoint(float ignored);
    int GetPointCount() override;
    // Records minus 1: -1 when there are none.
    int GetSpanCount() override;
    float GetLength() override;
    // Spans from up to, not including, to; 0 for a range outside the spans.
    float GetSpansLength(int from, int to) override;
    void SetClosed(bool closed) override;
    bool IsClosed() override;
    int GetSamplesPerSpan() override;
    // A count below 1 is refused: the old count stays.
    void SetSamplesPerSpan(int count) override;
    // Adds the span's middle as a point after its start; the new point and
    // those after it get time 100.
    void InsertPoint(int span) override;
    // The others are added back with time 100.
    void RemovePoint(int index) override;
    // Points and times go; closed flag, closing time and sampling stay.
    void Clear() override;
    // The points in reverse order, each with time 100.
    void Reverse() override;
    // Arc length to the curve's point nearest (x, y); 0 when no sample is
    // nearer than 20.
    float GetLengthAtPoint(int x, int y) override;
    // The nearest point nearer than 20 (the first of equals), else -1.
    int FindPoint(int x, int y) override;
    // The span of the nearest sample when nearer than 20, else -1. The
    // curve's last sample gives the span count.
    int FindSpan(int x, int y) override;
    // (0, 0) outside the points.
    Point GetPoint(int index) override;
    void MovePoint(int index, int x, int y) override;

    // Index -1 is the closing time; other indexes outside the points give 0
    // and are ignored.
    int GetTime(int index) override;
    void SetTime(int index, int time) override;
    // Points 1 to count get totalTime shared by the lengths of the spans
    // that end at them (rounded half to even). Nothing changes when those
    // spans have no length.
    void SetTimesByLength(int count, int totalTime) override;

    // The object's path (times, x, y) into the curve: points rounded half to
    // even, times the differences of the truncated cumulative times; closed
    // when the last entry repeats the first. Without a path: (40, 40, 0) and
    // (500, 400, 100).
    void ReadObjectPath(QuestObject* object) override;
    // The curve as the object's path with cumulative times (point 0 again at
    // the end of a closed curve); the segments are emptied and the path clock
    // set to 0, so the path is started anew.
    void WriteObjectPath(QuestObject* object) override;
    // "[add_path_dot name time|x,y]" lines with CR LF as clipboard text; from
    // the second line on the name is "it" when useIt. False when the clipboard
    // cannot be opened or taken (it is closed again).
    bool CopyPathToClipboard(const std::string& name, bool useIt) override;

private:
    // The sample from the index on nearest to the point (the first of equals),
    // when it lies within the pick distance; -1 otherwise.
    int NearestSample(int x, int y, size_t from) const;
    // The "add_path_dot" lines CopyPathToClipboard puts on the clipboard.
    std::string PathScriptText(const std::string& name, bool useIt) const;
};

// The blend of records e and f at s and u, in single precision.
float CurveBlend(const CurveQuad& e, const CurveQuad& f, float s, float u);

} // namespace Lumo
