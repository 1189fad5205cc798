// Textured, optionally colour-modulated triangles drawn into a pixel buffer without
// Direct3D. Triangles are clipped, turned into fixed point and handed, one at a time, to
// a rasteriser chosen by the features in use and the destination's pixel layout.
#pragma once

#include "graphics/Color.h"
#include "graphics/Matrix3.h"
#include "graphics/Rect.h"
#include "graphics/TriVertex.h"

#include <array>
#include <cstdint>

namespace Lumo {

class MemoryImage;

class SoftwareTriangles {
public:
    // 16.16 position, colour channels shifted left 16, 16.16 texel coordinates.
    struct FixedVertex {
        int32_t x, y;
        int32_t a, r, g, b;
        int32_t u, v;
    };
    struct TextureRecord {
        const uint32_t* bits;
        int32_t width, height, size;
        int32_t shift; // 16 minus the whole base-2 logarithm of the width
        int32_t maxU, maxV;
    };
    struct ColorRecord {
        int32_t alpha, red, green, blue;
        int32_t mode; // 0 blends, anything else adds
    };
    typedef void (*Rasterizer)(const FixedVertex* v, void* dest, int pitch, const TextureRecord* texture,
                               const ColorRecord* color);

    enum { kMaxClipVertices = 74 };

    // vertices: a strip (triangle k is k, k+1, k+2, the last two swapped for odd k).
    // layout: 0x888, 0x565, 0x555, or anything else for 32-bit pixels with alpha.
    static void DrawTriangles(const Rect& clip, const Color& color, const TriVertex* vertices, int count,
                              MemoryImage* texture, void* dest, int pitch, int layout, bool linearFilter,
                              bool vertexColors, int mode = 0);
    // The source rectangle of src centred on the origin, transformed by the matrix and
    // placed at (x, y), drawn as two triangles.
    static void DrawMatrixQuad(MemoryImage* src, const Rect& srcRect, float x, float y, const Matrix3& matrix,
                               const Rect& clip, const Color& color, int mode, void* dest, int pitch, int layout,
                               bool linearFilter);
    // Separate triangles moved by (tx, ty); a vertex colour other than 0 modulates.
    static void DrawTriangleList(MemoryImage* texture, const TriVertex (*triangles)[3], int count, float tx,
                                 float ty, const Rect& clip, const Color& color, int mode, void* dest, int pitch,
                                 int layout, bool linearFilter);
    // Clips a polygon against left <= x <= right, top <= y <= bottom, one bound at a time;
    // returns the vertex count, 0 when fewer than three are left after any step.
    static int ClipTriangle(const TriVertex in[3], float left, float top, float right, float bottom,
                            TriVertex* out);
    static TriVertex LerpVertex(const TriVertex& a, const TriVertex& b, float t);
    static int PickRasterizer(bool texture, bool alpha, bool vertexColors, bool colorNotWhite, bool linearFilter,
                              int layout);

    // One rasteriser per feature combination (index from PickRasterizer).
    static const std::array<Rasterizer, 128> sRasterizers;
};

} // namespace Lumo
