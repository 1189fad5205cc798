// The 3D render target's branches of the DDImage drawing slots: each hands its
// drawing to the display's Direct3D renderer. The render target is drawn on through
// the renderer only, so while the display has none nothing is drawn here.
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"

#include <vector>

namespace Lumo {

namespace {

// The renderer of the image's display, or null.
D3DInterface* RendererOf(DDInterface* display)
{
    return display ? display->mD3DInterface : nullptr;
}

// Only pictures in memory become textures.
MemoryImage* AsPicture(Image* image)
{
    return image ? image->AsMemoryImage() : nullptr;
}

} // namespace

// False both without a renderer and with an empty transform stack; the caller cannot tell the two
// apart.
bool DDImage::Has3DTransform()
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    return d3d && !d3d->mTransformStack.empty();
}

// True means the polygon is dealt with, and that includes a null or empty vertex list, which draws
// nothing. False means this image is not the render target or has no renderer. The last parameter
// is ignored.
bool DDImage::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int mode, int tx,
                       int ty, int)
{
    // Polygons are filled on the render target by the 3D renderer only.
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (!Is3DTarget() || !d3d)
        return false;
    if (vertices && count > 0) {
        // The renderer takes plain integers, x then y for each vertex: (3,4) and (5,6) become 3,
        // 4, 5, 6. Widening count before doubling it keeps the product from overflowing an int.
        std::vector<int32_t> points((size_t)count * 2);
        for (int i = 0; i < count; i++) {
            points[(size_t)i * 2] = vertices[i].x;
            points[(size_t)i * 2 + 1] = vertices[i].y;
        }
        d3d->FillPoly(color, points.data(), count, &clip, mode, tx, ty);
    }
    return true;
}

void DDImage::FillRect3D(const Rect& rect, const Color& color, int mode)
{
    if (D3DInterface* d3d = RendererOf(mDDInterface))
        d3d->FillRect(rect, color, mode);
}

// The renderer wants colour and mode ahead of the end points, which are handed over unrounded.
void DDImage::DrawLine3D(double x1, double y1, double x2, double y2, const Color& color, int mode)
{
    if (D3DInterface* d3d = RendererOf(mDDInterface))
        d3d->DrawLine(color, mode, x1, y1, x2, y2);
}

// A null source, a source that is not a MemoryImage and a missing renderer all end alike: nothing
// is drawn and the caller is not told. The later helpers that take a picture repeat this test.
void DDImage::Blt3D(Image* src, float x, float y, const Rect& srcRect, const Color& color, int mode, bool linearFilter)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->Blt(picture, x, y, srcRect, color, mode, linearFilter);
}

void DDImage::BltPieces(Image* src, const ImagePiece* pieces, int count, int mode)
{
    // src is dereferenced below without another test, so this check has to stay first.
    if (src == nullptr || count <= 0)
        return;
    D3DInterface* d3d = RendererOf(mDDInterface);
    MemoryImage* picture = AsPicture(src);
    // An opaque picture with a surface of its own may take Blt's surface copy.
    DDImage* srcDD = src->AsDDImage();
    // In the loop, later pieces are drawn over earlier ones. A DDImage source can still go to the
    // renderer in one call if it has no surface or has partial alpha.
    if (!Is3DTarget() || !d3d || !picture || (srcDD && srcDD->mSurface && !srcDD->mHasAlpha)) {
        for (int i = 0; i < count; i++)
            Blt(src, pieces[i].x, pieces[i].y, pieces[i].srcRect, pieces[i].color, mode);
        return;
    }
    // The single call does not pass through Blt, so the source is marked as drawn here.
    src->mDrawn = true;
    UpdateAlphaFlags();
    d3d->BltPieces(picture, pieces, count, mode, false);
}

void DDImage::BltClipped3D(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                           int mode)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->BltClipped(picture, x, y, srcRect, &clip, color, mode);
}

void DDImage::BltMirror3D(Image* src, float x, float y, const Rect& srcRect, const Color& color, int mode)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->BltMirror(picture, x, y, srcRect, color, mode);
}

// Serves the plain and the mirrored stretch alike, with mirror passed on as a flag; the
// unstretched mirror has BltMirror3D instead.
void DDImage::StretchBlt3D(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                           int mode, bool fastStretch, bool mirror)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->StretchBlt(picture, destRect, srcRect, clip, color, mode, fastStretch, mirror);
}

// The centre comes before the source rectangle and the angle is last, unlike in BltRotated. x, y,
// centerX and centerY are all floats, so the compiler would not notice a swap.
void DDImage::BltRotated3D(Image* src, float x, float y, const Rect& clip, const Color& color, int mode, float centerX,
                           float centerY, const Rect& srcRect, double angle)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->BltRotated(picture, x, y, clip, color, mode, centerX, centerY, srcRect, angle);
}

// The clip goes over as an address here, while the renderer's BltRotated is given the rectangle
// itself. Matrix, offset and centred are passed on unchanged.
void DDImage::BltTransformed3D(Image* src, const Rect& clip, const Color& color, int mode, const Rect& srcRect,
                               const Matrix3& matrix, bool linearFilter, float x, float y, bool centred)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(src); d3d && picture)
        d3d->BltTransformed(picture, &clip, color, mode, srcRect, matrix, linearFilter, x, y, centred);
}

// triangles points at groups of three vertices, so triangles[2] begins at the seventh vertex. The
// array is handed on without a copy.
void DDImage::DrawTrianglesTex3D(const TriVertex (*triangles)[3], int count, const Rect& clip, const Color& color,
                                 int mode, Image* texture, float tx, float ty, bool linearFilter)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(texture); d3d && picture)
        d3d->DrawTrianglesTex(triangles, count, color, mode, picture, tx, ty, linearFilter, &clip);
}

// Same path as DrawTrianglesTex3D for TriVertexZ. It needs a method of its own because a pointer
// to triples of one vertex type does not convert to the other.
void DDImage::DrawTrianglesTexZ3D(const TriVertexZ (*triangles)[3], int count, const Rect& clip, const Color& color,
                                  int mode, Image* texture, float tx, float ty, bool linearFilter)
{
    D3DInterface* d3d = RendererOf(mDDInterface);
    if (MemoryImage* picture = AsPicture(texture); d3d && picture)
        d3d->DrawTrianglesTexZ(triangles, count, color, mode, picture, tx, ty, linearFilter, &clip);
}

} // namespace Lumo
