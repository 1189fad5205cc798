/*
 * Turns points of a page into textured triangles and shapes the rolled bottom corners.
 * MakeCurlEdge samples a fold and its edge, Back finds the picture spot each sample shows, and Tri
 * sends the points to Graphics. Points stay unmirrored until Tri converts them, so the curl
 * geometry is the same for both turning directions.
 */
#include "game/book/PageMesh.h"

#include <algorithm>
#include <cmath>

#include "game/book/Page.h"
#include "game/book/SineTable.h"
#include "graphics/Graphics.h"
#include "graphics/TriVertex.h"

namespace Lumo {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Positions are pixel corners: a texel-aligned triangle samples as DrawImage does.
TriVertex Vertex(const MeshPoint& p, bool mirrored, double axis)
{
    TriVertex v;
    // The axis is twice the x of the mirror line: with 800, x 300 lands on 500.
    v.x = (float)(mirrored ? axis - p.x : p.x) - 0.5f;
    v.y = (float)p.y - 0.5f;
    v.u = (float)(mirrored ? 1.0 - p.u : p.u);
    v.v = (float)p.v;
    v.color = p.color;
    return v;
}

} // namespace

MeshPoint PageMesh::Natural(double x, double y, uint32_t color) const
{
    return MeshPoint{x, y, mPage->ToBookU((float)x), mPage->ToBookV((float)y), color};
}

void PageMesh::Tri(Image* image, const MeshPoint& a, const MeshPoint& b, const MeshPoint& c)
{
    // Without a base picture the overlay is skipped too.
    if (!image)
        return;
    TriVertex va = Vertex(a, mMirrored, mAxis), vb = Vertex(b, mMirrored, mAxis), vc = Vertex(c, mMirrored, mAxis);
    mGraphics->DrawTriangleTex(image, va, vb, vc);
    if (mOverlay)
        mGraphics->DrawTriangleTex(mOverlay, va, vb, vc);
}

void PageMesh::Quad(Image* image, const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, const MeshPoint& d)
{
    // The corners must run round the outline, as both triangles share the diagonal a c.
    Tri(image, a, b, c);
    Tri(image, a, c, d);
}

MeshPoint CurlEdge::Back(const PageMesh& mesh, Vec2 p, uint32_t color) const
{
    // Reflect across the fold.
    const Vec2 a = mChord[0], b = mChord[kCurlSamples - 1];
    double nx = b.y - a.y, ny = a.x - b.x;
    const double length = std::sqrt(nx * nx + ny * ny);
    Vec2 o = p;
    // A zero radius leaves no fold to reflect across, so the point stays put and the division by
    // zero is avoided.
    if (length > 0.0) {
        nx /= length;
        ny /= length;
        const double d = (p.x - a.x) * nx + (p.y - a.y) * ny;
        o = Vec2{p.x - 2.0 * d * nx, p.y - 2.0 * d * ny};
    }
    MeshPoint natural = mesh.Natural(o.x, o.y);
    return MeshPoint{p.x, p.y, 1.0 - natural.u, natural.v, color};
}

CurlEdge MakeCurlEdge(double cornerX, double cornerY, double radius, int bent, bool rightSide)
{
    CurlEdge edge;
    bent = std::clamp(bent, 0, kCurlSamples);
    // With 5 bent samples, 3 to 7 follow the circle; with 4, 3 to 6 do, the odd flat one falling
    // at the end.
    const int first = (kCurlSamples - bent) / 2;
    for (int i = 0; i < kCurlSamples; i++) {
        const double t = i / (double)(kCurlSamples - 1);
        const double s = TableSin(t * kHalfPi), c = TableCos(t * kHalfPi);
        // For a right corner at (100, 100) and radius 10 this runs from (100, 90) to (90, 100),
        // bulging away from the corner.
        const Vec2 arc = rightSide ? Vec2{cornerX - radius * s, cornerY - radius * c}
                                   : Vec2{cornerX + radius * c, cornerY - radius * s};
        edge.mEdge[i] = arc;
    }
    const Vec2 start = edge.mEdge[0], end = edge.mEdge[kCurlSamples - 1];
    for (int i = 0; i < kCurlSamples; i++) {
        const double t = i / (double)(kCurlSamples - 1);
        edge.mChord[i] = Vec2{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
        if (i < first || i >= first + bent)
            edge.mEdge[i] = edge.mChord[i];
    }
    return edge;
}

} // namespace Lumo
