// The Direct3D stand-in's rasteriser: target layouts, texture copies,
// triangle set-up with exact edge functions, the axis-aligned quad path,
// lines and fills. The pixel loops are in d3d_spans.cpp.
#include "platform/video/d3d_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dsw {

namespace {

// Positions beyond this many pixels from the origin are not drawn.
constexpr double kMaxCoord = 1 << 20;
// Fixed-point values (16 fractional bits) are kept within +-2^44.
constexpr double kMaxFixed = 17592186044416.0;

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if (a % b != 0 && a < 0)
        q--;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b) // b > 0
{
    return -FloorDiv(-a, b);
}

// std::llround for |v| < 2^52, inline: below that the fraction v - trunc(v)
// is exact, so halves round away from zero as there.
inline int64_t RoundHalfAway(double v)
{
    const int64_t i = (int64_t)v;
    const double f = v - (double)i;
    return f >= 0.5 ? i + 1 : f <= -0.5 ? i - 1 : i;
}

int64_t ToFixed(double v)
{
    v *= 65536.0;
    if (std::isnan(v))
        return 0;
    v = std::min(std::max(v, -kMaxFixed), kMaxFixed);
    return RoundHalfAway(v);
}

// The lowest bit and the bit count of a contiguous mask.
bool MaskChannel(DWORD mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    if (!mask)
        return true;
    int s = 0;
    while (!(mask & (1u << s)))
        s++;
    uint32_t m = mask >> s;
    if (m & (m + 1))
        return false;
    int n = 0;
    while (m) {
        n++;
        m >>= 1;
    }
    *shift = s;
    *bits = n;
    return true;
}

// A vertex snapped to 1/256 pixel, with its texture position in texels.
struct Vert {
    int64_t X, Y;
    double x, y;
    double s, t;
    uint32_t color;
    bool ok;
};

Vert Snap(const D3DTLVERTEX& v, const DrawState& st)
{
    Vert out{};
    double x = v.sx, y = v.sy;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxCoord || std::fabs(y) > kMaxCoord)
        return out;
    if (st.defects & D3DDEFECT_NO_NEGATIVE_CLIP) {
        x = std::max(x, 0.0);
        y = std::max(y, 0.0);
    }
    out.X = RoundHalfAway(x * 256.0);
    out.Y = RoundHalfAway(y * 256.0);
    out.x = (double)out.X / 256.0;
    out.y = (double)out.Y / 256.0;
    if (st.texture) {
        out.s = (double)v.tu * st.texture->width;
        out.t = (double)v.tv * st.texture->height;
        if (st.defects & D3DDEFECT_TEXEL_SHIFT)
            out.s += 1.0;
    }
    out.color = v.color;
    out.ok = true;
    return out;
}

// A triangle with its vertices ordered so that the edge functions are
// positive inside.
struct Tri {
    const Vert* v[3];
    int64_t area2; // twice the area in 1/65536 pixels
};

bool SetUp(const Vert& a, const Vert& b, const Vert& c, Tri* t)
{
    if (!a.ok || !b.ok || !c.ok)
        return false;
    int64_t area2 = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
    if (area2 == 0)
        return false;
    t->v[0] = &a;
    t->v[1] = area2 > 0 ? &b : &c;
    t->v[2] = area2 > 0 ? &c : &b;
    t->area2 = area2 > 0 ? area2 : -area2;
    return true;
}

// An attribute across a triangle: its value at the anchor pixel and its steps
// per pixel, 16 fractional bits.
struct Plane {
    int64_t at = 0, dx = 0, dy = 0;
    int64_t At(int64_t x, int64_t y) const { return at + x * dx + y * dy; } // relative to the anchor
};

Plane MakePlane(const Tri& t, double a0, double a1, double a2, int ax, int ay)
{
    const Vert& p0 = *t.v[0];
    const double x10 = t.v[1]->x - p0.x, y10 = t.v[1]->y - p0.y;
    const double x20 = t.v[2]->x - p0.x, y20 = t.v[2]->y - p0.y;
    const double area = (double)t.area2 / 65536.0;
    const double d1 = a1 - a0, d2 = a2 - a0;
    const double dadx = (d1 * y20 - d2 * y10) / area;
    const double dady = (d2 * x10 - d1 * x20) / area;
    Plane p;
    p.at = ToFixed(a0 + dadx * (ax - p0.x) + dady * (ay - p0.y));
    p.dx = ToFixed(dadx);
    p.dy = ToFixed(dady);
    return p;
}

double TexS(const Vert& v) { return v.s; }
double TexT(const Vert& v) { return v.t; }

double ColorChannel(const Vert& v, int k, uint32_t force)
{
    return (double)(((v.color | force) >> (24 - 8 * k)) & 0xFF);
}

// The primitive's pixel pipeline from the device states and its vertices.
struct Setup {
    Pipeline pipe;
    uint32_t alphaForce = 0; // 0xFF000000 when the diffuse alpha is not used
    bool mixedFilter = false;
};

Setup MakeSetup(const DrawState& st, const D3DTLVERTEX* v, int count)
{
    Setup su;
    Pipeline& p = su.pipe;
    p.target = &st.target;
    p.texture = st.texture;
    const bool textured = st.texture != nullptr;
    const bool linearMag = st.magFilter == D3DTFG_LINEAR, linearMin = st.minFilter == D3DTFN_LINEAR;
    const bool noBilinear = (st.defects & D3DDEFECT_NO_BILINEAR) != 0;
    p.filter = !textured ? kNoTexture : (linearMag && linearMin && !noBilinear) ? kLinear : kPoint;
    su.mixedFilter = textured && linearMag != linearMin && !noBilinear;
    const bool alphaModulate = st.alphaModulate && !(st.defects & D3DDEFECT_IGNORE_DIFFUSE_ALPHA);
    su.alphaForce = textured && !alphaModulate ? 0xFF000000u : 0;

    const uint32_t first = count > 0 ? v[0].color | su.alphaForce : 0xFFFFFFFFu;
    bool flat = true, alpha255 = true;
    for (int i = 0; i < count; i++) {
        uint32_t c = v[i].color | su.alphaForce;
        flat = flat && c == first;
        alpha255 = alpha255 && (c >> 24) == 255;
    }
    p.flat = first;
    p.tint = !flat ? kGouraud : (textured && first == 0xFFFFFFFFu) ? kWhite : kFlat;
    p.opaqueTexels = textured && (st.defects & D3DDEFECT_IGNORE_TEXTURE_ALPHA);
    p.uneven = (st.defects & D3DDEFECT_UNEVEN) != 0;
    p.darker = (st.defects & D3DDEFECT_DARKER_20) ? 20 : (st.defects & D3DDEFECT_DARKER_8) ? 8 : 0;
    const bool srcOpaque = alpha255 && (!textured || st.texture->opaque || p.opaqueTexels);

    DWORD src = st.srcBlend, dst = st.dstBlend;
    if ((st.defects & D3DDEFECT_ADDITIVE_AS_NORMAL) && src == D3DBLEND_ONE && dst == D3DBLEND_ONE)
        src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
    if ((st.defects & D3DDEFECT_ALPHA_ADD_AS_ADD) && src == D3DBLEND_SRCALPHA && dst == D3DBLEND_ONE)
        src = D3DBLEND_ONE;
    p.blendOn = st.blend && !(st.defects & D3DDEFECT_NO_BLENDING);
    p.srcBlend = src;
    p.dstBlend = dst;
    if (!p.blendOn || (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO))
        p.blend = kReplace;
    else if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA)
        p.blend = srcOpaque ? kReplace : kNormal;
    else if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_ONE)
        p.blend = srcOpaque ? kAddOne : kAdd;
    else if (src == D3DBLEND_ONE && dst == D3DBLEND_ONE)
        p.blend = kAddOne;
    else
        p.blend = kAnyBlend;
    return su;
}

// Chooses point or linear from the texel footprint when MAG and MIN differ.
void DecideFilter(const DrawState& st, const Setup& su, Pipeline& p, const Plane& s, const Plane& t)
{
    if (!su.mixedFilter)
        return;
    const int64_t footprint = std::max(std::max(std::llabs(s.dx), std::llabs(s.dy)),
                                       std::max(std::llabs(t.dx), std::llabs(t.dy)));
    const bool linear = footprint > 65536 ? st.minFilter == D3DTFN_LINEAR : st.magFilter == D3DTFG_LINEAR;
    p.filter = linear ? kLinear : kPoint;
}

struct Planes {
    Plane s, t, c[4];
    bool gouraud = false; // the colour planes are set
};

Planes MakePlanes(const Tri& t, const Setup& su, int ax, int ay)
{
    Planes pl;
    const Vert &a = *t.v[0], &b = *t.v[1], &c = *t.v[2];
    if (su.pipe.texture) {
        pl.s = MakePlane(t, TexS(a), TexS(b), TexS(c), ax, ay);
        pl.t = MakePlane(t, TexT(a), TexT(b), TexT(c), ax, ay);
    }
    pl.gouraud = su.pipe.tint == kGouraud;
    if (pl.gouraud)
        for (int k = 0; k < 4; k++)
            pl.c[k] = MakePlane(t, ColorChannel(a, k, su.alphaForce), ColorChannel(b, k, su.alphaForce),
                                ColorChannel(c, k, su.alphaForce), ax, ay);
    return pl;
}

Span MakeSpan(const DrawState& st, const Planes& pl, int ax, int ay, int x, int y, int count)
{
    // Every field set one by one: a span is made for every row, and clearing
    // the whole of it first costs more than the rest.
    Span sp;
    sp.dst = st.target.pixels + (size_t)y * st.target.pitch + (size_t)x * st.target.bytes;
    sp.x = x;
    sp.y = y;
    sp.count = count;
    const int64_t rx = x - ax, ry = y - ay;
    sp.s = pl.s.At(rx, ry);
    sp.t = pl.t.At(rx, ry);
    sp.dsdx = pl.s.dx;
    sp.dtdx = pl.t.dx;
    for (int k = 0; k < 4; k++) {
        sp.c[k] = pl.gouraud ? pl.c[k].At(rx, ry) : 0;
        sp.dc[k] = pl.gouraud ? pl.c[k].dx : 0;
    }
    return sp;
}

// Takes the spans of one primitive in the order they are drawn: each to the
// pipeline's span loop, or, where it has a loop for runs (flat colour, one
// texture plane), gathered and handed to that 64 at a time.
class SpanSink {
public:
    SpanSink(const DrawState& st, const Pipeline& p, const Planes& pl, int ax, int ay)
        : mSt(st), mPipe(p), mAx(ax), mAy(ay), mSpan(ChooseSpan(p, st.reference)),
          mRuns(p.tint == kGouraud ? nullptr : ChooseRuns(p, pl.s.dx, pl.t.dx, st.reference)), mDs(pl.s.dx),
          mDt(pl.t.dx)
    {
    }
    SpanSink(const SpanSink&) = delete;
    SpanSink& operator=(const SpanSink&) = delete;
    ~SpanSink() { Flush(); }

    // Tells the runs' loop that every sample reads its texels within the
    // texture's frame when the texture planes at the n corners of the shape
    // (all its pixel centres lie between them) are all inside it: the planes
    // are affine, so their value at a pixel lies between their values there.
    void Corners(const Vert* const* v, int n, const Planes& pl)
    {
        if (!mRuns)
            return;
        const int64_t kLimit = int64_t(1) << 30;
        if (std::llabs(pl.s.dx) >= kLimit || std::llabs(pl.s.dy) >= kLimit || std::llabs(pl.t.dx) >= kLimit ||
            std::llabs(pl.t.dy) >= kLimit)
            return;
        int64_t lo[2] = {0, 0}, hi[2] = {0, 0};
        for (int i = 0; i < n; i++) {
            const int64_t rx = v[i]->X - 256 * (int64_t)mAx, ry = v[i]->Y - 256 * (int64_t)mAy;
            if (std::llabs(rx) >= kLimit || std::llabs(ry) >= kLimit)
                return;
            // The planes' values at the corner, times 256.
            const int64_t at[2] = {pl.s.at * 256 + rx * pl.s.dx + ry * pl.s.dy,
                                   pl.t.at * 256 + rx * pl.t.dx + ry * pl.t.dy};
            for (int k = 0; k < 2; k++) {
                lo[k] = i == 0 ? at[k] : std::min(lo[k], at[k]);
                hi[k] = i == 0 ? at[k] : std::max(hi[k], at[k]);
            }
        }
        mInFrame = n > 0 && SamplesInFrame(*mPipe.texture, FloorDiv(lo[0], 256), CeilDiv(hi[0], 256),
                                           FloorDiv(lo[1], 256), CeilDiv(hi[1], 256));
    }

    __attribute__((always_inline)) void Add(const Planes& pl, int x, int y, int count)
    {
        if (!mRuns) {
            mSpan(mPipe, MakeSpan(mSt, pl, mAx, mAy, x, y, count));
            return;
        }
        mBatch[mCount++] = RunAt(pl, x, y, count);
        if (mCount == kBatch)
            Flush();
    }

    // Whether the spans go to a loop for runs (then a caller may gather them
    // itself, RunAt, and hand them over in order, Runs).
    bool Batched() const { return mRuns != nullptr; }

    __attribute__((always_inline)) Run RunAt(const Planes& pl, int x, int y, int count) const
    {
        Run r;
        r.dst = mSt.target.pixels + (size_t)y * mSt.target.pitch + (size_t)x * mSt.target.bytes;
        r.s = pl.s.At(x - mAx, y - mAy);
        r.t = pl.t.At(x - mAx, y - mAy);
        r.count = count;
        return r;
    }

    void Runs(const Run* runs, int n)
    {
        Flush();
        if (n)
            mRuns(mPipe, runs, n, mDs, mDt, mInFrame);
    }

    static constexpr int kBatch = 64;

private:
    void Flush()
    {
        if (mCount)
            mRuns(mPipe, mBatch, mCount, mDs, mDt, mInFrame);
        mCount = 0;
    }

    const DrawState& mSt;
    const Pipeline& mPipe;
    const int mAx, mAy;
    const SpanFunc mSpan;
    const RunsFunc mRuns;
    const int64_t mDs, mDt; // the texture plane's steps along a row
    bool mInFrame = false;
    Run mBatch[kBatch];
    int mCount = 0;
};

// The rows of a triangle, or of a convex polygon of N corners turning the
// triangles' way: edge e covers where K + m * x > 0; K includes 1 for top and
// left edges, which own the pixel centres lying exactly on them. Where m is
// not 0 the row's bound on x comes from F = floor(-K / |m|), stepped from row
// to row with its remainder R (0 <= R < |m|), exactly and without a division
// per row. The edges are kept by the side they bound: left (m > 0), right
// (m < 0) and level ones (m = 0, which only K decides).
template <int N> struct PolygonEdges {
    // An edge that bounds x on one side.
    struct Side {
        int64_t F, R, n, fStep, rStep;
        int64_t K, kStep; // K at the first row and its step from row to row
        // F for the next row.
        void Step()
        {
            // The carry without a branch.
            R += rStep;
            const int64_t carry = R >= n ? 1 : 0;
            R -= n & -carry;
            F += fStep + carry;
        }
        // The side as it stands j rows after the first.
        Side At(int64_t j) const
        {
            Side s = *this;
            const int64_t k = K + j * kStep;
            s.F = FloorDiv(-k, n);
            s.R = -k - s.F * n;
            return s;
        }
    };
    int64_t y0 = 0, y1 = 0; // rows drawn, within the clip; y1 excluded
    Side left[N], right[N];
    int64_t levelK[N], levelStep[N];
    int lefts = 0, rights = 0, levels = 0;

    PolygonEdges(const DrawState& st, const Vert* const* v)
    {
        int64_t minY = v[0]->Y, maxY = v[0]->Y;
        for (int e = 1; e < N; e++) {
            minY = std::min(minY, v[e]->Y);
            maxY = std::max(maxY, v[e]->Y);
        }
        y0 = std::max<int64_t>(CeilDiv(minY, 256), st.clipTop);
        y1 = std::min<int64_t>(FloorDiv(maxY, 256) + 1, st.clipBottom);
        for (int e = 0; e < N; e++) {
            const Vert& p = *v[e];
            const Vert& q = *v[(e + 1) % N];
            const int64_t dx = q.X - p.X, dy = q.Y - p.Y;
            const int64_t topLeft = dy < 0 || (dy == 0 && dx > 0) ? 1 : 0;
            const int64_t K = dx * (256 * y0 - p.Y) + dy * p.X + topLeft;
            const int64_t step = 256 * dx, m = -256 * dy;
            if (m == 0) {
                levelK[levels] = K;
                levelStep[levels++] = step;
                continue;
            }
            Side& side = m > 0 ? left[lefts++] : right[rights++];
            side.n = m > 0 ? m : -m;
            side.K = K;
            side.kStep = step;
            side.F = FloorDiv(-K, side.n);
            side.R = -K - side.F * side.n;
            side.fStep = FloorDiv(-step, side.n);
            side.rStep = -step - side.fStep * side.n;
        }
    }

    // The covered pixels [*xl, *xr) of the next row, from y0 on, within the clip.
    void Row(const DrawState& st, int64_t* xl, int64_t* xr)
    {
        int64_t l = st.clipLeft, r = st.clipRight;
        for (int e = 0; e < lefts; e++) {
            l = std::max(l, left[e].F + 1); // x > -K / m
            left[e].Step();
        }
        for (int e = 0; e < rights; e++) {
            r = std::min(r, -right[e].F); // x < K / -m
            right[e].Step();
        }
        for (int e = 0; e < levels; e++) {
            if (levelK[e] <= 0)
                r = l;
            levelK[e] += levelStep[e];
        }
        *xl = l;
        *xr = r;
    }

    // Of two sides bounding x on the same side, the row (counted from y0,
    // within [1, rows], rows when none) from which the other one gives the
    // greater bound than at the first row; *aFirst when a's is the greater
    // there. Their bounds -K / n are straight in y, so their difference
    // changes sign once at most, and the greater bound has the greater floor:
    // before that row max(a.F, b.F) is the one side's F, from it on the
    // other's. The row is estimated in floating point and then made exact.
    static int64_t Crossing(const Side& a, const Side& b, int64_t rows, bool* aFirst)
    {
        // -Ka / na >= -Kb / nb as Kb na - Ka nb >= 0 (K within 2^61, n within 2^38).
        auto aBinds = [&](int64_t j) {
            return (__int128)(b.K + j * b.kStep) * a.n - (__int128)(a.K + j * a.kStep) * b.n >= 0;
        };
        const bool first = aBinds(0);
        *aFirst = first;
        if (rows < 2 || aBinds(rows - 1) == first)
            return rows;
        // Where Kb na - Ka nb, straight in j, reaches 0.
        const double p = (double)b.K * (double)a.n - (double)a.K * (double)b.n;
        const double q = (double)b.kStep * (double)a.n - (double)a.kStep * (double)b.n;
        const double guess = q != 0 ? std::ceil(-p / q) : 1.0;
        int64_t j = guess >= 1.0 && guess <= (double)(rows - 1) ? (int64_t)guess : guess < 1.0 ? 1 : rows - 1;
        while (j > 1 && aBinds(j - 1) != first)
            j--;
        while (aBinds(j) == first)
            j++;
        return j;
    }

    // Hands add(y, xl, xr) every row from y0 to y1 that covers pixels, as Row
    // gives them. A shape of two left and two right edges (a turned
    // rectangle) is drawn in at most three parts, in each of which one left
    // and one right side bound the rows (Crossing), stepped in locals.
    template <typename Add> void EachRow(const DrawState& st, Add add)
    {
        if (lefts == 2 && rights == 2 && levels == 0) {
            const int64_t rows = y1 - y0;
            if (rows <= 0)
                return;
            const int64_t clipLeft = st.clipLeft, clipRight = st.clipRight;
            bool leftFirst, rightFirst; // whether left[0], right[0] bind at the first row
            const int64_t jl = Crossing(left[0], left[1], rows, &leftFirst);
            const int64_t jr = Crossing(right[0], right[1], rows, &rightFirst);
            const int64_t cuts[4] = {0, std::min(jl, jr), std::max(jl, jr), rows};
            for (int part = 0; part < 3; part++) {
                const int64_t from = cuts[part], to = cuts[part + 1];
                if (from >= to)
                    continue;
                const Side& lf = left[(from < jl) == leftFirst ? 0 : 1];
                const Side& rt = right[(from < jr) == rightFirst ? 0 : 1];
                Side l = from == 0 ? lf : lf.At(from), r = from == 0 ? rt : rt.At(from);
                for (int64_t y = y0 + from; y < y0 + to; y++) {
                    const int64_t xl = std::max(clipLeft, l.F + 1), xr = std::min(clipRight, -r.F);
                    l.Step();
                    r.Step();
                    if (xl < xr)
                        add(y, xl, xr);
                }
            }
            return;
        }
        for (int64_t y = y0; y < y1; y++) {
            int64_t xl, xr;
            Row(st, &xl, &xr);
            if (xl < xr)
                add(y, xl, xr);
        }
    }
};

struct Edges : PolygonEdges<3> {
    Edges(const DrawState& st, const Tri& t) : PolygonEdges<3>(st, t.v) {}
};

// Twice the signed area of the corner b between a and c, in 1/65536 pixels.
int64_t Turn(const Vert& a, const Vert& b, const Vert& c)
{
    return (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
}

void RasterTriangle(const DrawState& st, Setup& su, const Tri& t, int ax, int ay)
{
    const Planes pl = MakePlanes(t, su, ax, ay);
    DecideFilter(st, su, su.pipe, pl.s, pl.t);
    SpanSink sink(st, su.pipe, pl, ax, ay);
    sink.Corners(t.v, 3, pl);
    Edges edges(st, t);
    for (int64_t y = edges.y0; y < edges.y1; y++) {
        int64_t xl, xr;
        edges.Row(st, &xl, &xr);
        if (xl < xr)
            sink.Add(pl, (int)xl, (int)y, (int)(xr - xl));
    }
}

bool SamePlane(const Plane& a, const Plane& b)
{
    return a.at == b.at && a.dx == b.dx && a.dy == b.dy;
}

// The two triangles of a four-vertex strip whose texture positions lie on one
// plane (a rotated or sheared rectangle, as pictures are drawn), row by row
// together: where a row of the one ends at the first pixel of the other's, the
// two parts are one span, twice as long. Every pixel gets the values it gets
// from the triangles one after the other: the planes are the same to the last
// bit, the triangles' pixels are drawn in the same order on each pixel, and
// joined parts never share a pixel. False (nothing drawn) when the planes
// differ.
bool RasterQuad(const DrawState& st, Setup& su, const Vert* q, const Tri& a, const Tri& b, int ax, int ay)
{
    // The strip's outline q0 q1 q3 q2, turned the triangles' way, and whether
    // it turns the same way at every corner.
    const Vert* corners[4] = {&q[0], &q[1], &q[3], &q[2]};
    int sign = 0;
    bool convex = true;
    for (int k = 0; k < 4 && convex; k++) {
        const int64_t turn = Turn(*corners[k], *corners[(k + 1) % 4], *corners[(k + 2) % 4]);
        const int side = turn > 0 ? 1 : turn < 0 ? -1 : 0;
        convex = side != 0 && (sign == 0 || side == sign);
        sign = side;
    }
    if (convex && sign < 0)
        std::swap(corners[1], corners[3]);
    const Planes pa = MakePlanes(a, su, ax, ay), pb = MakePlanes(b, su, ax, ay);
    if (!SamePlane(pa.s, pb.s) || !SamePlane(pa.t, pb.t))
        return false;
    DecideFilter(st, su, su.pipe, pa.s, pa.t);
    SpanSink sink(st, su.pipe, pa, ax, ay);
    sink.Corners(corners, 4, pa);
    if (convex) {
        // A convex quad: its four outer edges cover what the two triangles
        // cover (the pixel centres on the diagonal belong to one of them).
        PolygonEdges<4> edges(st, corners);
        if (!sink.Batched()) {
            edges.EachRow(st, [&](int64_t y, int64_t xl, int64_t xr) { sink.Add(pa, (int)xl, (int)y, (int)(xr - xl)); });
            return true;
        }
        // The rows gathered here, their count in a register rather than in
        // the sink (whose fields a call may change, so read and written for
        // every row).
        Run rows[SpanSink::kBatch];
        int n = 0;
        edges.EachRow(st, [&](int64_t y, int64_t xl, int64_t xr) {
            rows[n++] = sink.RunAt(pa, (int)xl, (int)y, (int)(xr - xl));
            if (n == SpanSink::kBatch) {
                sink.Runs(rows, n);
                n = 0;
            }
        });
        sink.Runs(rows, n);
        return true;
    }
    Edges ea(st, a), eb(st, b);
    for (int64_t y = std::min(ea.y0, eb.y0), end = std::max(ea.y1, eb.y1); y < end; y++) {
        int64_t l0 = 0, r0 = 0, l1 = 0, r1 = 0;
        if (y >= ea.y0 && y < ea.y1)
            ea.Row(st, &l0, &r0);
        if (y >= eb.y0 && y < eb.y1)
            eb.Row(st, &l1, &r1);
        const bool hasA = l0 < r0, hasB = l1 < r1;
        if (hasA && hasB && (r0 == l1 || r1 == l0)) {
            l0 = std::min(l0, l1);
            r0 = std::max(r0, r1);
            sink.Add(pa, (int)l0, (int)y, (int)(r0 - l0));
            continue;
        }
        if (hasA)
            sink.Add(pa, (int)l0, (int)y, (int)(r0 - l0));
        if (hasB)
            sink.Add(pb, (int)l1, (int)y, (int)(r1 - l1));
    }
    return true;
}

// The span loops of one filter of a pipeline, chosen once.
struct QuadLoops {
    bool chosen = false;
    SpanFunc span = nullptr;
    RowFunc row = nullptr; // point sampling only
    BlockFunc block = nullptr;
};

void AxisQuadRows(const DrawState& st, Setup& su, const Planes& pl, const Vert* q, int ax, int ay, bool* asPoint,
                  QuadLoops* loops);

// A strip of four vertices forming an axis-aligned rectangle whose texture
// runs along the axes: drawn row by row without edge functions, with the same
// coverage and the same texel and colour values as the two triangles.
bool FastQuad(const DrawState& st, Setup& su, const Vert* q, const D3DTLVERTEX* v, int ax, int ay, bool* asPoint)
{
    if (su.pipe.tint == kGouraud || st.reference)
        return false;
    const bool orderA = v[0].sx == v[1].sx && v[2].sx == v[3].sx && v[0].sy == v[2].sy && v[1].sy == v[3].sy;
    const bool orderB = v[0].sy == v[1].sy && v[2].sy == v[3].sy && v[0].sx == v[2].sx && v[1].sx == v[3].sx;
    if (!orderA && !orderB)
        return false;
    if (st.texture) {
        if (orderA && !(v[0].tu == v[1].tu && v[2].tu == v[3].tu && v[0].tv == v[2].tv && v[1].tv == v[3].tv))
            return false;
        if (!orderA && !(v[0].tv == v[1].tv && v[2].tv == v[3].tv && v[0].tu == v[2].tu && v[1].tu == v[3].tu))
            return false;
    }
    for (int i = 0; i < 4; i++)
        if (!q[i].ok)
            return false;
    Tri t;
    if (!SetUp(q[0], q[1], q[2], &t))
        return true; // no area: neither triangle draws anything
    const Planes pl = MakePlanes(t, su, ax, ay);
    if (pl.s.dy != 0 || pl.t.dx != 0)
        return false;
    AxisQuadRows(st, su, pl, q, ax, ay, asPoint, nullptr);
    return true;
}

// Draws the rows of an axis-aligned quad (corners q[0] and q[3] opposite)
// whose texture runs along the axes (s.dy and t.dx 0), from its planes. With
// loops, the span loops chosen for each filter are kept there for the next
// quad of the same pipeline.
void AxisQuadRows(const DrawState& st, Setup& su, const Planes& pl, const Vert* q, int ax, int ay, bool* asPoint,
                  QuadLoops* loops)
{
    DecideFilter(st, su, su.pipe, pl.s, pl.t);
    // One texel per pixel with every sample on a texel's centre: the bilinear
    // weights are all on that texel, so point sampling gives the same values.
    if (su.pipe.filter == kLinear && pl.s.dx == 65536 && pl.t.dy == 65536 && (pl.s.at & 0xFFFF) == 0x8000 &&
        (pl.t.at & 0xFFFF) == 0x8000) {
        su.pipe.filter = kPoint;
        *asPoint = true;
    }

    const int64_t left = std::min(q[0].X, q[3].X), right = std::max(q[0].X, q[3].X);
    const int64_t top = std::min(q[0].Y, q[3].Y), bottom = std::max(q[0].Y, q[3].Y);
    const int64_t x0 = std::max<int64_t>(CeilDiv(left, 256), st.clipLeft);
    const int64_t x1 = std::min<int64_t>(CeilDiv(right, 256), st.clipRight);
    const int64_t y0 = std::max<int64_t>(CeilDiv(top, 256), st.clipTop);
    const int64_t y1 = std::min<int64_t>(CeilDiv(bottom, 256), st.clipBottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int n = (int)(x1 - x0);
    QuadLoops chosen;
    QuadLoops& l = loops ? loops[su.pipe.filter] : chosen;
    if (!l.chosen) {
        l.span = ChooseSpan(su.pipe, false);
        l.row = su.pipe.filter == kPoint ? ChooseRow(su.pipe) : nullptr;
        l.block = l.row ? ChooseBlock(su.pipe) : nullptr;
        l.chosen = true;
    }
    const SpanFunc fn = l.span;
    const RowFunc row = pl.s.dx == 65536 ? l.row : nullptr;
    const BlockFunc block = row && pl.t.dy == 65536 ? l.block : nullptr;
    const Texture* tx = st.texture;
    // Opaque 5-6-5 texels onto a 5-6-5 target: the rows as they are.
    const bool copy565 = row && st.target.kind == kTarget565 && su.pipe.tint == kWhite &&
                         su.pipe.blend == kReplace && !tx->native565.empty();
    // s does not change down the quad (dy is 0) and t steps by dy from row to
    // row: the same values MakeSpan works out, without the colour planes.
    const int64_t s0 = pl.s.At(x0 - ax, y0 - ay);
    const int64_t tx0 = s0 >> 16;
    const bool rowInside = row && tx0 >= 0 && tx0 + n <= tx->width;
    int64_t tPos = pl.t.At(x0 - ax, y0 - ay);
    uint8_t* dst = st.target.pixels + (size_t)y0 * st.target.pitch + (size_t)x0 * st.target.bytes;
    if (block && rowInside && tPos >= 0 && (tPos >> 16) + (y1 - y0) <= tx->height) {
        // Texel rows one after another: the whole rectangle in one call.
        block(su.pipe, dst, st.target.pitch, (int)tx0, (int)(tPos >> 16), n, (int)(y1 - y0));
        return;
    }
    for (int64_t y = y0; y < y1; y++, tPos += pl.t.dy, dst += st.target.pitch) {
        if (rowInside) {
            const int64_t ty = tPos >> 16;
            if (ty >= 0 && ty < tx->height) {
                if (copy565) {
                    std::memcpy(dst, &tx->native565[(size_t)ty * tx->width + (size_t)tx0], (size_t)n * 2);
                    continue;
                }
                row(su.pipe, dst, tx->texels.data() + (size_t)ty * tx->width + (size_t)tx0, n);
                continue;
            }
        }
        fn(su.pipe, MakeSpan(st, pl, ax, ay, (int)x0, (int)y, n));
    }
}

// The set-up the quads of one colour share in a run of quads: MakeSetup
// looks at nothing of the vertices but their colours.
struct QuadRun {
    bool valid = false;
    uint32_t color = 0;
    Setup su;
    QuadLoops loops[3]; // by Filter
    Planes planes; // the quad's, made once (clearing a Planes costs more than filling it)
};

// The texture planes FastQuad's MakePlanes gives the quad q (Snap's corners
// in strip order, left column first, texture along the axes, s and t
// finite), without its general steps: of the two triangles' formulas only the
// terms that are not zero, in the same order, so the same doubles round to
// the same fixed-point values. False when the quad has no area.
bool AxisPlanes(const Vert* q, int ax, int ay, Planes* pl)
{
    // SetUp's doubled area of q0 q1 q2, and its vertex order: q0 q1 q2 when
    // positive, q0 q2 q1 when negative.
    const int64_t area2 = -(q[2].X - q[0].X) * (q[1].Y - q[0].Y);
    if (area2 == 0)
        return false;
    const double area = (double)(area2 > 0 ? area2 : -area2) / 65536.0;
    const double sNum = (q[2].s - q[0].s) * (q[1].y - q[0].y);
    const double tNum = (q[1].t - q[0].t) * (q[2].x - q[0].x);
    // At unit scale a numerator equals the area, and the quotient is exactly 1.
    const double sn = area2 < 0 ? sNum : -sNum, tn = area2 < 0 ? tNum : -tNum;
    const double dsdx = sn == area ? 1.0 : sn / area;
    const double dtdy = tn == area ? 1.0 : tn / area;
    pl->s.at = ToFixed(q[0].s + dsdx * (ax - q[0].x));
    pl->s.dx = dsdx == 1.0 ? 65536 : ToFixed(dsdx);
    pl->s.dy = 0;
    pl->t.at = ToFixed(q[0].t + dtdy * (ay - q[0].y));
    pl->t.dx = 0;
    pl->t.dy = dtdy == 1.0 ? 65536 : ToFixed(dtdy);
    pl->gouraud = false;
    return true;
}

// A strip of four vertices as pictures are drawn: an axis-aligned rectangle,
// its left column first, of one colour, its texture along the axes. Snapped
// as Snap snaps each corner, with the run's set-up, and drawn by FastQuad's
// rows from AxisPlanes (by FastQuad itself when a texture position is not a
// finite number): the pixels DrawTriangles gives it. False, nothing drawn,
// when it is not such a quad or FastQuad does not take it.
__attribute__((always_inline)) inline bool AlignedQuad(const DrawState& st, QuadRun& run, const D3DTLVERTEX* v,
                                                      int* result)
{
    if (st.reference || !st.texture || (st.defects & (D3DDEFECT_NO_NEGATIVE_CLIP | D3DDEFECT_TEXEL_SHIFT)))
        return false;
    const uint32_t color = v[0].color;
    if (v[1].color != color || v[2].color != color || v[3].color != color)
        return false;
    if (!(v[0].sx == v[1].sx && v[2].sx == v[3].sx && v[0].sy == v[2].sy && v[1].sy == v[3].sy) ||
        !(v[0].tu == v[1].tu && v[2].tu == v[3].tu && v[0].tv == v[2].tv && v[1].tv == v[3].tv))
        return false;
    const double sx[2] = {v[0].sx, v[2].sx}, sy[2] = {v[0].sy, v[1].sy};
    for (int k = 0; k < 2; k++)
        if (!std::isfinite(sx[k]) || !std::isfinite(sy[k]) || std::fabs(sx[k]) > kMaxCoord ||
            std::fabs(sy[k]) > kMaxCoord)
            return false;
    if (!run.valid || run.color != color) {
        run.su = MakeSetup(st, v, 4);
        run.color = color;
        run.valid = true;
        for (QuadLoops& l : run.loops)
            l = QuadLoops();
    }
    const int64_t X[2] = {RoundHalfAway(sx[0] * 256.0), RoundHalfAway(sx[1] * 256.0)};
    const int64_t Y[2] = {RoundHalfAway(sy[0] * 256.0), RoundHalfAway(sy[1] * 256.0)};
    const double s[2] = {(double)v[0].tu * st.texture->width, (double)v[2].tu * st.texture->width};
    const double t[2] = {(double)v[0].tv * st.texture->height, (double)v[1].tv * st.texture->height};
    Vert q[4];
    for (int i = 0; i < 4; i++) {
        const int col = i >> 1, row = i & 1; // strip order: left top, left bottom, right top, right bottom
        q[i].X = X[col];
        q[i].Y = Y[row];
        q[i].x = (double)X[col] / 256.0;
        q[i].y = (double)Y[row] / 256.0;
        q[i].s = s[col];
        q[i].t = t[row];
        q[i].color = color;
        q[i].ok = true;
    }
    // The quad may choose its filter: the run's is kept (a copy of the whole
    // set-up per quad costs more).
    const Filter filter = run.su.pipe.filter;
    const int ax = (int)FloorDiv(X[0], 256), ay = (int)FloorDiv(Y[0], 256);
    bool asPoint = false, drawn = true;
    if (std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(t[0]) && std::isfinite(t[1])) {
        if (AxisPlanes(q, ax, ay, &run.planes))
            AxisQuadRows(st, run.su, run.planes, q, ax, ay, &asPoint, run.loops);
    } else {
        drawn = FastQuad(st, run.su, q, v, ax, ay, &asPoint);
    }
    run.su.pipe.filter = filter;
    if (!drawn)
        return false;
    *result = asPoint ? kFastQuadPoint : kFastQuad;
    return true;
}

} // namespace

bool DescribeTarget(const DDPIXELFORMAT& f, Target* t)
{
    if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & DDPF_PALETTEINDEXED8))
        return false;
    if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32)
        return false;
    t->bytes = (int)f.dwRGBBitCount / 8;
    DWORD alpha = f.dwRGBAlphaBitMask;
    if (t->bytes == 4 && !alpha) {
        // The byte no colour uses holds the alpha.
        const DWORD rest = ~(f.dwRBitMask | f.dwGBitMask | f.dwBBitMask);
        for (int sh = 0; sh < 32; sh += 8)
            if (rest == 0xFFu << sh)
                alpha = rest;
    }
    const DWORD masks[4] = {alpha, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    for (int c = 0; c < 4; c++) {
        if (!MaskChannel(masks[c], &t->shift[c], &t->bits[c]) || t->bits[c] > 8)
            return false;
        if (c > 0 && t->bits[c] == 0)
            return false;
        if (t->bytes == 2 && (masks[c] >> 16))
            return false;
    }
    if (t->bytes == 4 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF && alpha == 0xFF000000u)
        t->kind = kTarget8888;
    else if (t->bytes == 2 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F && !alpha)
        t->kind = kTarget565;
    else if (t->bytes == 2 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F && !alpha)
        t->kind = kTarget555;
    else
        t->kind = kTargetOther;
    return true;
}

bool TextureFormatSupported(const DDPIXELFORMAT& f)
{
    if (f.dwFlags & DDPF_PALETTEINDEXED8)
        return f.dwRGBBitCount == 8;
    if (!(f.dwFlags & DDPF_RGB) || (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32))
        return false;
    const DWORD alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
    const DWORD masks[4] = {alpha, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    for (int c = 0; c < 4; c++) {
        int shift, bits;
        if (!MaskChannel(masks[c], &shift, &bits) || bits > 8 || (c > 0 && bits == 0))
            return false;
    }
    return true;
}

bool BuildTexture(IDirectDrawSurface* surface, Texture* out)
{
    const DDPIXELFORMAT& f = D3DSurfaceAccess::Format(surface);
    const int w = D3DSurfaceAccess::Width(surface), h = D3DSurfaceAccess::Height(surface);
    const int pitch = D3DSurfaceAccess::Pitch(surface);
    const uint8_t* pixels = D3DSurfaceAccess::Pixels(surface);
    out->width = w;
    out->height = h;
    out->texels.resize((size_t)w * h);
    out->native565.clear();
    out->bordered.clear();
    out->alphaPairs.clear();
    out->runs.clear();
    uint32_t* dst = out->texels.data();

    if (f.dwFlags & DDPF_PALETTEINDEXED8) {
        const IDirectDrawPalette* palette = D3DSurfaceAccess::Palette(surface);
        if (!palette)
            return false;
        const PALETTEENTRY* e = D3DSurfaceAccess::Entries(palette);
        const bool alpha = (D3DSurfaceAccess::PaletteCaps(palette) & DDPCAPS_ALPHA) != 0;
        uint32_t table[256];
        for (int i = 0; i < 256; i++)
            table[i] = (uint32_t)(alpha ? e[i].peFlags : 255) << 24 | (uint32_t)e[i].peRed << 16 |
                       (uint32_t)e[i].peGreen << 8 | e[i].peBlue;
        for (int y = 0; y < h; y++) {
            const uint8_t* row = pixels + (size_t)y * pitch;
            for (int x = 0; x < w; x++)
                *dst++ = table[row[x]];
        }
    } else {
        const DWORD alphaMask = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
        const bool argb8888 = f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 &&
                              f.dwBBitMask == 0xFF;
        if (argb8888 && (alphaMask == 0xFF000000u || alphaMask == 0)) {
            const uint32_t force = alphaMask ? 0 : 0xFF000000u;
            for (int y = 0; y < h; y++, dst += w) {
                std::memcpy(dst, pixels + (size_t)y * pitch, (size_t)w * 4);
                if (force)
                    for (int x = 0; x < w; x++)
                        dst[x] |= force;
            }
        } else if (f.dwRGBBitCount == 16 && alphaMask == 0xF000 && f.dwRBitMask == 0x0F00 && f.dwGBitMask == 0x00F0 &&
                   f.dwBBitMask == 0x000F) {
            for (int y = 0; y < h; y++) {
                const uint8_t* row = pixels + (size_t)y * pitch;
                for (int x = 0; x < w; x++) {
                    uint32_t v = (uint32_t)row[2 * x] | (uint32_t)row[2 * x + 1] << 8;
                    // Each nibble times 17.
                    uint32_t spread = (v & 0xF) | (v & 0xF0) << 4 | (v & 0xF00) << 8 | (v & 0xF000) << 12;
                    *dst++ = spread * 17;
                }
            }
        } else if (f.dwRGBBitCount == 16 && !alphaMask && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 &&
                   f.dwBBitMask == 0x001F) {
            out->native565.resize((size_t)w * h);
            for (int y = 0; y < h; y++) {
                const uint8_t* row = pixels + (size_t)y * pitch;
                std::memcpy(&out->native565[(size_t)y * w], row, (size_t)w * 2);
                for (int x = 0; x < w; x++) {
                    uint32_t v = (uint32_t)row[2 * x] | (uint32_t)row[2 * x + 1] << 8;
                    uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                    *dst++ = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
                }
            }
        } else {
            const DWORD masks[4] = {alphaMask, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
            int shift[4], bits[4];
            for (int c = 0; c < 4; c++)
                if (!MaskChannel(masks[c], &shift[c], &bits[c]))
                    return false;
            const int bytes = (int)f.dwRGBBitCount / 8;
            for (int y = 0; y < h; y++) {
                const uint8_t* row = pixels + (size_t)y * pitch;
                for (int x = 0; x < w; x++) {
                    uint32_t v = 0;
                    std::memcpy(&v, row + (size_t)x * bytes, (size_t)bytes);
                    uint32_t argb = 0;
                    for (int c = 0; c < 4; c++)
                        argb |= WidenBits((v >> shift[c]) & ((1u << bits[c]) - 1), bits[c]) << (24 - 8 * c);
                    *dst++ = argb;
                }
            }
        }
    }
    out->opaque = true;
    out->oneColor = !out->texels.empty();
    const uint32_t rgb = out->texels.empty() ? 0 : out->texels[0] & 0xFFFFFF;
    for (uint32_t texel : out->texels) {
        out->opaque = out->opaque && (texel >> 24) == 255;
        out->oneColor = out->oneColor && (texel & 0xFFFFFF) == rgb;
    }
    out->writeCount = D3DSurfaceAccess::WriteCount(surface);
    return true;
}

void AddBorder(Texture* tx)
{
    const int w = tx->width, h = tx->height;
    if (!tx->bordered.empty() || w <= 0 || h <= 0 || tx->texels.size() != (size_t)w * h)
        return;
    const size_t bw = (size_t)w + 2;
    tx->bordered.resize(bw * ((size_t)h + 2));
    for (int y = -1; y <= h; y++) {
        const uint32_t* row = tx->texels.data() + (size_t)std::min(std::max(y, 0), h - 1) * w;
        uint32_t* out = tx->bordered.data() + (size_t)(y + 1) * bw;
        out[0] = row[0];
        std::memcpy(out + 1, row, (size_t)w * 4);
        out[w + 1] = row[w - 1];
    }
    if (!tx->oneColor)
        return;
    tx->alphaPairs.assign(bw * ((size_t)h + 1) * 2 + 2, 0);
    for (size_t i = 0; i < bw * ((size_t)h + 1); i++) {
        tx->alphaPairs[2 * i] = (uint8_t)(tx->bordered[i] >> 24);
        tx->alphaPairs[2 * i + 1] = (uint8_t)(tx->bordered[i + bw] >> 24);
    }
}

void AddRuns(Texture* tx)
{
    const int w = tx->width, h = tx->height;
    if (!tx->runs.empty() || w <= 0 || h <= 0 || tx->texels.size() != (size_t)w * h)
        return;
    tx->runs.resize((size_t)h * 4);
    for (int y = 0; y < h; y++) {
        const uint32_t* row = tx->texels.data() + (size_t)y * w;
        int32_t* r = &tx->runs[(size_t)y * 4];
        int x = 0;
        while (x < w && (row[x] >> 24) == 0)
            x++;
        if (x == w) {
            r[0] = r[1] = r[2] = r[3] = w;
            continue;
        }
        int end = w;
        while ((row[end - 1] >> 24) == 0)
            end--;
        r[0] = x;
        r[3] = end;
        int solidFrom = end, solidTo = end;
        while (x < end) {
            while (x < end && (row[x] >> 24) != 255)
                x++;
            const int from = x;
            while (x < end && (row[x] >> 24) == 255)
                x++;
            if (x - from > solidTo - solidFrom) {
                solidFrom = from;
                solidTo = x;
            }
        }
        r[1] = std::min(r[0] + (solidFrom - r[0] + 7) / 8 * 8, solidTo);
        r[2] = std::max(end - (end - solidTo + 7) / 8 * 8, r[1]);
    }
}

void FillRect(const Target& t, int left, int top, int right, int bottom, uint32_t color)
{
    if (left >= right || top >= bottom)
        return;
    uint32_t packed = 0;
    for (int c = 0; c < 4; c++) {
        if (!t.bits[c])
            continue;
        uint32_t ch = (color >> (24 - 8 * c)) & 0xFF;
        packed |= (ch >> (8 - t.bits[c])) << t.shift[c];
    }
    for (int y = top; y < bottom; y++) {
        uint8_t* row = t.pixels + (size_t)y * t.pitch + (size_t)left * t.bytes;
        if (t.bytes == 4) {
            for (int x = left; x < right; x++, row += 4)
                std::memcpy(row, &packed, 4);
        } else {
            const uint16_t v = (uint16_t)packed;
            for (int x = left; x < right; x++, row += 2)
                std::memcpy(row, &v, 2);
        }
    }
}

namespace {

// DrawTriangles once a strip of four is known not to be an AlignedQuad.
int DrawSnapped(const DrawState& st, D3DPRIMITIVETYPE type, const D3DTLVERTEX* v, int count)
{
    if (count < 3 || st.clipLeft >= st.clipRight || st.clipTop >= st.clipBottom)
        return 0;
    Setup su = MakeSetup(st, v, count);
    static thread_local std::vector<Vert> verts;
    verts.resize((size_t)count);
    for (int i = 0; i < count; i++)
        verts[i] = Snap(v[i], st);
    // All planes of one primitive are anchored at one pixel near its first vertex.
    const int ax = verts[0].ok ? (int)FloorDiv(verts[0].X, 256) : 0;
    const int ay = verts[0].ok ? (int)FloorDiv(verts[0].Y, 256) : 0;

    bool asPoint = false;
    if (type == D3DPT_TRIANGLESTRIP && count == 4 && FastQuad(st, su, verts.data(), v, ax, ay, &asPoint))
        return asPoint ? kFastQuadPoint : kFastQuad;
    if (type == D3DPT_TRIANGLEFAN && count == 4) {
        // A fan of four round a rectangle (a quad cut by a clip rectangle) in
        // a strip's corner order: the same corners, so the same pixels.
        const Vert q[4] = {verts[0], verts[1], verts[3], verts[2]};
        const D3DTLVERTEX w[4] = {v[0], v[1], v[3], v[2]};
        if (FastQuad(st, su, q, w, ax, ay, &asPoint))
            return asPoint ? kFastQuadPoint : kFastQuad;
    }
    Tri t;
    if (type == D3DPT_TRIANGLELIST) {
        for (int i = 0; i + 2 < count; i += 3)
            if (SetUp(verts[i], verts[i + 1], verts[i + 2], &t))
                RasterTriangle(st, su, t, ax, ay);
    } else if (type == D3DPT_TRIANGLESTRIP) {
        Tri second;
        if (count == 4 && su.pipe.tint != kGouraud && !st.reference && SetUp(verts[0], verts[1], verts[2], &t) &&
            SetUp(verts[1], verts[2], verts[3], &second) && RasterQuad(st, su, verts.data(), t, second, ax, ay))
            return 0;
        for (int i = 0; i + 2 < count; i++)
            if (SetUp(verts[i], verts[i + 1], verts[i + 2], &t))
                RasterTriangle(st, su, t, ax, ay);
    } else if (type == D3DPT_TRIANGLEFAN) {
        for (int i = 1; i + 1 < count; i++)
            if (SetUp(verts[0], verts[i], verts[i + 1], &t))
                RasterTriangle(st, su, t, ax, ay);
    }
    return 0;
}

} // namespace

int DrawTriangles(const DrawState& st, D3DPRIMITIVETYPE type, const D3DTLVERTEX* v, int count)
{
    if (type == D3DPT_TRIANGLESTRIP && count == 4 && st.clipLeft < st.clipRight && st.clipTop < st.clipBottom &&
        v[0].sx == v[1].sx && v[0].sy == v[2].sy) {
        // Perhaps a picture's quad on its own: without snapping every corner
        // and working out the triangles' planes.
        QuadRun run;
        int result = 0;
        if (AlignedQuad(st, run, v, &result))
            return result;
    }
    return DrawSnapped(st, type, v, count);
}

void DrawQuadStrips(const DrawState& st, const D3DTLVERTEX* v, int quads, int* fast, int* point)
{
    QuadRun run;
    for (int i = 0; i < quads; i++, v += 4) {
        int result = 0;
        if (!AlignedQuad(st, run, v, &result))
            result = DrawSnapped(st, D3DPT_TRIANGLESTRIP, v, 4);
        *fast += result != 0;
        *point += result == kFastQuadPoint;
    }
}

void DrawLineStrip(const DrawState& st, const D3DTLVERTEX* v, int count)
{
    if (count < 2 || st.clipLeft >= st.clipRight || st.clipTop >= st.clipBottom)
        return;
    Setup su = MakeSetup(st, v, count);
    if (su.mixedFilter)
        su.pipe.filter = st.magFilter == D3DTFG_LINEAR ? kLinear : kPoint;
    const SpanFunc fn = ChooseSpan(su.pipe, st.reference);
    for (int i = 0; i + 1 < count; i++) {
        const Vert a = Snap(v[i], st), b = Snap(v[i + 1], st);
        if (!a.ok || !b.ok)
            continue;
        const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
        const double m0 = xMajor ? a.x : a.y, m1 = xMajor ? b.x : b.y;
        const double n0 = xMajor ? a.y : a.x, n1 = xMajor ? b.y : b.x;
        const int64_t first = (int64_t)std::floor(m0 + 0.5), end = (int64_t)std::floor(m1 + 0.5);
        if (first == end)
            continue;
        const int dir = end > first ? 1 : -1;
        const int64_t lo = xMajor ? st.clipLeft : st.clipTop, hi = xMajor ? st.clipRight : st.clipBottom;
        // Only the part of the segment inside the clip's range on the long axis.
        int64_t from = first, to = end;
        if (dir > 0) {
            from = std::max(from, lo);
            to = std::min(to, hi);
        } else {
            from = std::min(from, hi - 1);
            to = std::max(to, lo - 1);
        }
        for (int64_t mj = from; dir > 0 ? mj < to : mj > to; mj += dir) {
            const double f = ((double)mj - m0) / (m1 - m0);
            const int64_t mn = (int64_t)std::floor(n0 + f * (n1 - n0) + 0.5);
            const int64_t x = xMajor ? mj : mn, y = xMajor ? mn : mj;
            if (x < st.clipLeft || x >= st.clipRight || y < st.clipTop || y >= st.clipBottom)
                continue;
            const double g = std::min(1.0, std::max(0.0, f));
            Span sp{};
            sp.dst = st.target.pixels + (size_t)y * st.target.pitch + (size_t)x * st.target.bytes;
            sp.x = (int)x;
            sp.y = (int)y;
            sp.count = 1;
            sp.s = ToFixed(a.s + (b.s - a.s) * g);
            sp.t = ToFixed(a.t + (b.t - a.t) * g);
            for (int k = 0; k < 4; k++) {
                const double ca = ColorChannel(a, k, su.alphaForce), cb = ColorChannel(b, k, su.alphaForce);
                sp.c[k] = ToFixed(ca + (cb - ca) * g);
            }
            fn(su.pipe, sp);
        }
    }
}

} // namespace d3dsw
