// MemoryImage matrix blits and textured triangles through the software triangles.
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

namespace Lumo {

// Draws a source rectangle through a matrix, or a list of textured triangles, into the pixels of a
// MemoryImage. BltMatrix and BltTrianglesTex check the source and go through DrawIntoBits, which
// supplies the destination's bits, pitch, layout and clipped area. DrawMatrixQuad and
// DrawTriangleList then build vertices from these and pass them to DrawTriangles. The destination
// is marked changed only once the drawing has returned.
void SoftwareTriangles::DrawMatrixQuad(MemoryImage* src, const Rect& r, float x, float y, const Matrix3& matrix,
                                       const Rect& clip, const Color& color, int mode, void* dest, int pitch,
                                       int layout, bool linearFilter)
{
    float hw = r.mWidth * 0.5f, hh = r.mHeight * 0.5f;
    // Corners are measured from the rectangle's centre, so the matrix turns and scales about that
    // centre. us and vs below must keep the same corner order.
    const float cx[4] = {-hw, hw, -hw, hw};
    const float cy[4] = {-hh, -hh, hh, hh};
    // Texture coordinates are fractions of the source size, so that size must not be zero. A rect
    // at 16, 32 wide, in a 64 wide source runs from 0.25 to 0.75.
    float u0 = (float)r.mX / src->mWidth, u1 = (float)(r.mX + r.mWidth) / src->mWidth;
    float v0 = (float)r.mY / src->mHeight, v1 = (float)(r.mY + r.mHeight) / src->mHeight;
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    TriVertex quad[4];
    for (int i = 0; i < 4; i++) {
        Vector2 p = matrix.TransformPoint(Vector2(cx[i], cy[i]));
        // With an identity matrix, a 4 wide rect at x = 10 spans 7.5 to 11.5 after the half pixel
        // shift. The zero colour goes with the false passed for vertex colours below.
        quad[i] = {p.x + x - 0.5f, p.y + y - 0.5f, us[i], vs[i], 0};
    }
    DrawTriangles(clip, color, quad, 4, src, dest, pitch, layout, linearFilter, false, mode);
}

void SoftwareTriangles::DrawTriangleList(MemoryImage* texture, const TriVertex (*triangles)[3], int count, float tx,
                                         float ty, const Rect& clip, const Color& color, int mode, void* dest,
                                         int pitch, int layout, bool linearFilter)
{
    // A null list or a count of zero or less draws nothing.
    for (int t = 0; t < count && triangles; t++) {
        TriVertex tri[3];
        bool vertexColors = false;
        for (int i = 0; i < 3; i++) {
            // Works on a copy, so the offset never alters the caller's vertices.
            tri[i] = triangles[t][i];
            tri[i].x += tx;
            tri[i].y += ty;
            // One nonzero colour among the three corners turns vertex colours on, for this
            // triangle alone.
            vertexColors = vertexColors || tri[i].color != 0;
        }
        DrawTriangles(clip, color, tri, 3, texture, dest, pitch, layout, linearFilter, vertexColors, mode);
    }
}

namespace {

// The software triangles into the image's own bits: draw(bits, pitch, layout, area)
// with the layout its alpha flags allow and the clip cut to the image; the bits
// are marked changed after. Nothing when the image has no bits.
template <typename Draw>
void DrawIntoBits(MemoryImage* image, const Rect& clip, Draw draw)
{
    uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return;
    const int layout = (image->mForced && !image->mHasTrans && !image->mHasAlpha) ? 0x888 : 0x8888;
    // The pitch is in bytes, four to a pixel: an image 100 wide has a pitch of 400.
    draw(bits, image->mWidth * 4, layout, Rect::Intersection(clip, Rect(0, 0, image->mWidth, image->mHeight)));
    image->BitsChanged();
}

} // namespace

void MemoryImage::BltMatrix(Image* srcImage, float x, float y, const Matrix3& matrix, const Rect& clip,
                            const Color& color, int mode, const Rect& srcRect, bool linearFilter)
{
    // Set ahead of the checks, so the source counts as drawn even when nothing is painted.
    if (srcImage)
        srcImage->mDrawn = true;
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    // A null source fails the cast as well. The size test protects the divisions in
    // DrawMatrixQuad.
    if (src == nullptr || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    DrawIntoBits(this, clip, [&](uint32_t* bits, int pitch, int layout, const Rect& area) {
        SoftwareTriangles::DrawMatrixQuad(src, srcRect, x, y, matrix, area, color, mode, bits, pitch, layout,
                                          linearFilter);
    });
}

void MemoryImage::BltTrianglesTex(Image* textureImage, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                  const Color& color, int mode, float tx, float ty, bool linearFilter)
{
    if (textureImage)
        textureImage->mDrawn = true;
    // Any image that isn't a MemoryImage gives null here and is skipped. The vertices bring their
    // own texture coordinates, so no size is divided by on this path.
    MemoryImage* texture = dynamic_cast<MemoryImage*>(textureImage);
    if (texture == nullptr)
        return;
    DrawIntoBits(this, clip, [&](uint32_t* bits, int pitch, int layout, const Rect& area) {
        SoftwareTriangles::DrawTriangleList(texture, triangles, count, tx, ty, area, color, mode, bits, pitch, layout,
                                            linearFilter);
    });
}

} // namespace Lumo
