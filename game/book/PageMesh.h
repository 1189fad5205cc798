// The book's pages drawn as textured triangles: points of the page with the
// spot of a page picture they show, emitted through Graphics::DrawTriangleTex.
// A mirrored mesh (a backward turn) reflects every x about the book's middle
// and every texture u about the picture's; an overlay picture, when set, is
// drawn again over every triangle with the same geometry.
#pragma once

#include <cstdint>

namespace Lumo {

class Graphics;
class Image;
class Page;

// A point of the screen (x, y) and the texture spot (u, v) drawn there, with
// a vertex colour (0: the drawing colour).
struct MeshPoint {
    double x, y, u, v;
    uint32_t color;
};

struct Vec2 {
    double x, y;
};

// Vertex shades of a rolled corner: the fold darker than the paper.
constexpr uint32_t kFoldShade = 0xFFB4B4B4u;
constexpr uint32_t kPaperLight = 0xFFFFFFFFu;
// Samples along a rolled edge: steps of 0.1 from 0 to 1.
constexpr int kCurlSamples = 11;

class PageMesh {
public:
    Image* mOverlay = nullptr;

    explicit PageMesh(Graphics* g, Page* page, bool mirrored = false, double axis = 0.0)
        : mGraphics(g), mPage(page), mMirrored(mirrored), mAxis(axis)
    {
    }

    // The point showing the page picture's spot at its own place.
    MeshPoint Natural(double x, double y, uint32_t color = 0) const;
    void Tri(Image* image, const MeshPoint& a, const MeshPoint& b, const MeshPoint& c);
    // Two triangles a b c and a c d.
    void Quad(Image* image, const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, const MeshPoint& d);

private:
    Graphics* mGraphics;
    Page* mPage;
    bool mMirrored;
    double mAxis;
};

// A bottom corner of the page rolled up: the straight fold across the corner
// and the rolled edge, both sampled in the order the page's outline runs
// (clockwise: down the right side then along the bottom; along the bottom then
// up the left side). The rolled edge is a quarter circle round the corner where
// the samples are bent and lies on the fold elsewhere.
struct CurlEdge {
    Vec2 mChord[kCurlSamples];
    Vec2 mEdge[kCurlSamples];

    // The point of the roll as the back of the page shows it: the spot the fold
    // laid over it, as the neighbouring picture shows it mirrored.
    MeshPoint Back(const PageMesh& mesh, Vec2 p, uint32_t color) const;
};

// bent: how many of the samples, the middle ones, follow the circle.
CurlEdge MakeCurlEdge(double cornerX, double cornerY, double radius, int bent, bool rightSide);

} // namespace Lumo
