// An image that can also own one DirectDraw surface holding the same picture in
// the display's pixel format. The 32-bit bits are the master while software code
// works on them; the surface is the master after something was drawn straight
// onto it. Images with partial alpha never get a surface.
#pragma once

#include "graphics/ImagePiece.h"
#include "graphics/MemoryImage.h"
#include "platform/video/ddraw.h"

namespace Lumo {

class DDInterface;

class DDImage : public MemoryImage {
public:
    DDInterface* mDDInterface = nullptr;   // not owned
    IDirectDrawSurface* mSurface = nullptr; // one reference, or null
    bool mSurfaceSet = false;               // a display surface handed in by SetSurface
    bool mNoSoftwareAccess = false;         // software reads and writes of the surface refused
    bool mVideoMemory = false;              // make the surface in video memory
    bool mColorKeyFromFirstPixel = false;   // the key is the top-left pixel's colour
    bool mWantDDSurface = false;            // the picture stays a surface after a purge
    bool mDrawToBits = false;               // draw through the MemoryImage path
    int32_t mLockCount = 0;
    DDSURFACEDESC mLockedSurfaceDesc{};     // valid while mLockCount > 0

    DDImage();
    explicit DDImage(DDInterface* display);
    ~DDImage() override;
    DDImage* AsDDImage() override { return this; }

    // The display draws on this image through Direct3D only.
    bool Is3DTarget();
    // Pieces of one picture, each drawn as Blt draws it, one after another;
    // on the 3D render target they go to the renderer together.
    void BltPieces(Image* src, const ImagePiece* pieces, int count, int mode);
    // False for any image that is not a DDImage.
    static bool IsImage3DTarget(Image* image);

    // The surface, made from the bits when missing (null when that fails).
    IDirectDrawSurface* GetSurface();
    // True when a surface exists afterwards.
    bool CreateSurface();
    // Releases the surface, reading it back first when it is the only copy.
    void DeleteSurface();
    // Drops every copy but the surface (after drawing onto it); nothing without a surface.
    void DeleteAllNonSurfaceData();
    // An adopted display surface keeps its surface when software drawing changes
    // the bits; the changed bits are written into it here (and before the
    // outermost lock).
    void SyncBitsToSurface();

    bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int mode, int tx, int ty,
                  int unused) override;

    // Drawing slots. Each chooses: the 3D render target draws through the display's
    // renderer, a surface-drawable image straight onto its locked surface, anything
    // else through the MemoryImage path into the bits (DDImageDraw.cpp).
    void FillRect(const Rect& rect, const Color& color, int mode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void FillScanLinesWithCoverage(const ScanLineSpan* spans, int count, const Color& color, int mode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode) override;
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
              int mode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color, int mode,
                    double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int mode, bool fastStretch) override;
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                   int mode, const Rect& srcRect, bool linearFilter) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int mode, float tx, float ty, bool linearFilter) override;
    void BltTrianglesTexAlt(Image* texture, const TriVertexZ (*triangles)[3], int count, const Rect& clip,
                            const Color& color, int mode, float tx, float ty, bool linearFilter) override;
    void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode) override;
    void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, int mode, bool fastStretch) override;

    // Not while the surface holds the only copy (something drew onto it).
    bool CanReleasePixels() const override;
    bool ReleasePixels() override;
    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ReapplyPurgeAndPalettize() override;
    void BitsChanged() override;
    void UpdateAlphaFlags() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    // Null when the surface is the only copy and cannot be read.
    uint32_t* GetBits() override;
    // A palette replaces the surface; false (surface kept) beyond 256 colours.
    bool Palettize() override;

    virtual void SetVideoMemory(bool videoMemory);
    virtual bool ApplyColorKey();

    // Surface routines: draw straight into the surface in the display's 16- or 32-bit
    // format, locking it themselves. Callers clip; a rectangle or line reaching past
    // the image or source is cut to it. Nothing is drawn when the surface cannot be
    // made or locked, or software access is refused (DDImageFill, DDImageBlt,
    // DDImageLine.cpp).
    virtual void NormalFillRect(const Rect& rect, const Color& color);
    virtual void AdditiveFillRect(const Rect& rect, const Color& color);
    virtual void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    // Nested locks count; only the outermost locks and unlocks the surface.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Adopts a display surface (the image must hold none yet).
    virtual void SetSurface(IDirectDrawSurface* surface);

    // Drawing decisions: no partial alpha, no transparency a colour key cannot hold,
    // not forced to the bits; the display draws without Direct3D; the image is one of
    // the display's two cursor-area images.
    bool IsSurfaceDrawable() const;
    bool IsOn2DDisplay() const;
    bool IsCursorAreaImage() const;

protected:
    // The 3D render target's branches (DDImage3D.cpp), one per renderer call. While
    // the display has no renderer they draw nothing.
    bool Has3DTransform();
    void FillRect3D(const Rect& rect, const Color& color, int mode);
    void DrawLine3D(double x1, double y1, double x2, double y2, const Color& color, int mode);
    void Blt3D(Image* src, float x, float y, const Rect& srcRect, const Color& color, int mode, bool linearFilter);
    void BltClipped3D(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                      int mode);
    void BltMirror3D(Image* src, float x, float y, const Rect& srcRect, const Color& color, int mode);
    void StretchBlt3D(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                      int mode, bool fastStretch, bool mirror);
    void BltRotated3D(Image* src, float x, float y, const Rect& clip, const Color& color, int mode, float centerX,
                      float centerY, const Rect& srcRect, double angle);
    void BltTransformed3D(Image* src, const Rect& clip, const Color& color, int mode, const Rect& srcRect,
                          const Matrix3& matrix, bool linearFilter, float x, float y, bool centred);
    void DrawTrianglesTex3D(const TriVertex (*triangles)[3], int count, const Rect& clip, const Color& color,
                            int mode, Image* texture, float tx, float ty, bool linearFilter);
    void DrawTrianglesTexZ3D(const TriVertexZ (*triangles)[3], int count, const Rect& clip, const Color& color,
                             int mode, Image* texture, float tx, float ty, bool linearFilter);

    // A DirectDraw blit from src's surface onto this image's, with this surface
    // unlocked around it when a caller holds it locked. False when the lock could not
    // be taken again: the image then counts as unlocked (no pointer to stale memory).
    bool HardwareBlt(IDirectDrawSurface* src, const RECT& dest, const RECT& srcRect, bool keyed);
    // The nearest-neighbour stretch of a MemoryImage source onto the surface
    // (DDImageStretch.cpp); false when the surface could not be locked.
    bool SurfaceStretch(MemoryImage* src, const Rect& dest, const RectD& srcArea, const Color& color, int mode,
                        bool mirror);
    // The bilinear rotated blit onto the surface (DDImageRotate.cpp).
    void SurfaceBltRotated(Image* src, float x, float y, const Rect& srcRect, const RectD& bounds,
                           const Color& color, int mode, double angle, float centerX, float centerY);

private:
    bool mBitsNewer = false; // the bits hold drawing the adopted surface lacks

    void CommonInit();
    void ReleaseSurface();
};

} // namespace Lumo
