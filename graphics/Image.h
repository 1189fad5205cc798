// Base of every drawable picture: path, size, cel grid, animation, and the drawing
// operations through which Graphics draws into any destination. The base draws nothing,
// except the outline and scan-line operations, which it builds from FillRect.
#pragma once

#include "graphics/Color.h"
#include "graphics/ImageAnimation.h"
#include "graphics/Matrix3.h"
#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "graphics/ScanLineSpan.h"
#include "graphics/TriVertex.h"
#include "graphics/TriVertexZ.h"

#include <cstdint>
#include <string>

namespace Lumo {

class DDImage;
class MemoryImage;

class Image {
public:
    bool mDrawn = false; // set when drawn as a source
    std::string mPath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mRows = 1;
    int32_t mCols = 1;
    ImageAnimation* mAnim = nullptr; // owned

    Image() = default;
    // Copies size, grid and animation; the path stays empty and mDrawn false.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // How often the picture's pixels changed (0 for a picture that keeps none).
    virtual int32_t ChangeCount() const { return 0; }
    // This image as a picture in memory or a surface image, or null: what a
    // dynamic_cast gives, for the drawing paths that ask on every draw.
    virtual MemoryImage* AsMemoryImage() { return nullptr; }
    virtual DDImage* AsDDImage() { return nullptr; }

    // Drawing slots. Colours modulate the source (White: none); mode 0 blends, 1 adds.
    virtual bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int mode, int tx,
                          int ty, int unused);
    virtual void FillRect(const Rect& rect, const Color& color, int mode);
    virtual void DrawRect(const Rect& rect, const Color& color, int mode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int mode);
    virtual void FillScanLines(const ScanLineSpan* spans, int count, const Color& color, int mode);
    virtual void FillScanLinesWithCoverage(const ScanLineSpan* spans, int count, const Color& color, int mode,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode);
    virtual void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                      int mode);
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int mode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int mode, bool fastStretch);
    virtual void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                           int mode, const Rect& srcRect, bool linearFilter);
    virtual void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                 const Color& color, int mode, float tx, float ty, bool linearFilter);
    virtual void BltTrianglesTexAlt(Image* texture, const TriVertexZ (*triangles)[3], int count, const Rect& clip,
                                    const Color& color, int mode, float tx, float ty, bool linearFilter);
    virtual void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode);
    virtual void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int mode, bool fastStretch);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const { return mCols != 0 ? mWidth / mCols : 0; }
    int GetCelHeight() const { return mRows != 0 ? mHeight / mRows : 0; }
    Rect GetCelRect(int cel) const;
    int GetAnimCel() const;
    Rect GetAnimCelRect() const;
    // Takes the other image's grid and a copy of its animation record.
    void CopyAttributes(const Image* other);
};

// The destination of a Graphics made without an image: 0 by 0, draws nothing.
extern Image gEmptyImage;

} // namespace Lumo
