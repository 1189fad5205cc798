// Drawing the curve: its points as small squares with optional labels, its
// spans as antialiased lines through the samples.
#include "minigames/QICurve.h"

#include "base/Common.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "quest/commands/CommandHelpers.h"

namespace Lumo {

void QICurve::Draw(Graphics* g)
{
    // FillRect and DrawString in DrawPoint take the colour set here, so it has to be set before
    // the loop, and changed again before the spans.
    g->SetColor(Color(170, 255, 170));
    for (int i = 0; i < (int)mPoints.size(); i++)
        DrawPoint(g, i, 4, false);
    g->SetColor(Color(170, 170, 255));
    // A curve with too few points for a span has no samples and falls through to the plain lines,
    // which join the points in order and draw no closing edge.
    if (mSamples.size() >= 2) {
        const int spans = GetSpanCount();
        for (int k = 0; k < spans; k++)
            DrawSpan(g, k);
        return;
    }
    for (size_t i = 1; i < mPoints.size(); i++)
        g->DrawLineAA(mPoints[i - 1].x, mPoints[i - 1].y, mPoints[i].x, mPoints[i].y);
}

void QICurve::DrawPoint(Graphics* g, int index, int size, bool withLabel)
{
    if (index < 0 || index >= (int)mPoints.size())
        return;
    const Point& p = mPoints[index];
    // The square is centred by whole-number halving: size 4 at x = 100 fills columns 98 to 101.
    g->FillRect(p.x - size / 2, p.y - size / 2, size, size);
    if (!withLabel)
        return;
    std::string label = FormatString("%d,%d,%d", p.x, p.y, mTimes[index]);
    if (index == 0 && mClosed)
        label += FormatString("[%d]", mClosingTime);
    g->DrawString(label, p.x, p.y);
}

void QICurve::DrawSpan(Graphics* g, int span)
{
    if (span < 0 || span >= GetSpanCount())
        return;
    // Neighbouring spans share a sample. With 24 per span, span 1 runs from sample 24 to sample
    // 48, so the last span also needs the one sample stored after its own 24.
    const int first = span * mSamplesPerSpan;
    for (int i = first; i < first + mSamplesPerSpan; i++) {
        const CurvePoint& a = mSamples[i];
        const CurvePoint& b = mSamples[i + 1];
        g->DrawLineAA(TruncateToInt(a.x), TruncateToInt(a.y), TruncateToInt(b.x), TruncateToInt(b.y));
    }
}

} // namespace Lumo
