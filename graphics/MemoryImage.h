// A picture in main memory: 32-bit 0xAARRGGBB pixels (straight alpha, rows from the top,
// one sentinel word after the last pixel) or a palette of up to 256 colours, plus the
// derived forms the drawing paths read (native, run-length alpha, run-length additive),
// rebuilt after every change.
#pragma once

#include "graphics/Image.h"
#include "graphics/NativeDisplay.h"
#include "graphics/RectD.h"

#include <cstdint>

namespace Lumo {

namespace ImageLib {
class Image;
}
class LumoAppBase;
class TextureData;

class MemoryImage : public Image {
public:
    static constexpr uint32_t kSentinel = 0x4BEEFADE;

    int32_t ChangeCount() const override { return mChangeCount; }
    MemoryImage* AsMemoryImage() override { return this; }

    uint32_t* mBits = nullptr; // owned; width x height words + sentinel
    int32_t mChangeCount = 0;
    TextureData* mTextureData = nullptr; // owned by the 3D layer
    int32_t mTextureFlags = 0;
    uint32_t* mColorTable = nullptr;  // owned; 256 colours
    uint8_t* mColorIndices = nullptr; // owned; one index per pixel
    bool mForced = false;             // alpha flags fixed by SetForcedAlphaFlags
    bool mHasTrans = false;           // some pixel has alpha 0
    bool mHasAlpha = false;           // some pixel has alpha 1 to 254
    bool mVolatile = false;
    bool mPurgeBits = false;
    bool mWantPalettize = false;
    uint32_t* mNativeAlphaData = nullptr; // owned; premultiplied, in the display's layout
    uint8_t* mRLAlphaData = nullptr;      // owned
    uint8_t* mRLAdditiveData = nullptr;   // owned
    bool mRescanAlpha = false;
    // The pixels of alpha 0 and of alpha 1 to 254, known when the last scan
    // counted them; a blit then updates them over its own rectangle only, so
    // that many small blits into a large picture cost their pixels.
    bool mAlphaCounted = false;
    size_t mTransCount = 0;
    size_t mPartialCount = 0;
    uint32_t mAlphaScans = 0; // whole-picture scans so far
    // The change count right after the pixels were read from the file mPath
    // names (LumoAppBase::GetImage); -1 for a picture made otherwise.
    int32_t mReadChangeCount = -1;
    LumoAppBase* mApp = nullptr; // registered with; not owned

    // Registers with the global application object.
    MemoryImage();
    explicit MemoryImage(LumoAppBase* app);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    virtual uint32_t* GetNativeAlphaData(NativeDisplay* display);
    virtual uint8_t* GetRLAlphaData();
    virtual uint8_t* GetRLAdditiveData(NativeDisplay* display);
    virtual void PurgeBits();
    virtual void DeleteSoftwareBuffers();
    virtual void Delete3DData();
    virtual void DeleteExtraBuffers();
    virtual void ReapplyPurgeAndPalettize();
    virtual void BitsChanged();
    virtual void UpdateAlphaFlags();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const uint32_t* bits, int width, int height, bool commitBits);
    // As SetBits, but takes over the pixels of a picture the image readers made
    // (no copy); the picture is left empty.
    void TakeBits(ImageLib::Image& picture, bool commitBits);
    virtual void Create(int width, int height);
    // The 32-bit pixels, made from the palette, native form or texture when missing.
    // Callers that write into them call BitsChanged afterwards.
    virtual uint32_t* GetBits();
    virtual void SetForcedAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // Converts to the palette form; false when there are more than 256 colours.
    virtual bool Palettize();

    // Software drawing into the 32-bit pixels. Fills, clears and lines expect their
    // rectangle and end points inside the image (Graphics clips); integer blits expect a
    // clipped position and source rectangle. Nothing is drawn when GetBits gives null.
    void FillRect(const Rect& rect, const Color& color, int mode) override;
    void ClearRect(const Rect& rect) override;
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

    // The destination box of a rotated blit, clipped; false when it is empty.
    static bool GetRotatedBounds(const Rect& srcRect, const Rect& clip, float x, float y, float centerX,
                                 float centerY, double angle, RectD& bounds);
    // The clipped destination of a stretch and the source area it shows; false when
    // the area has no width or height.
    static bool ClipStretchRects(const Rect& destRect, const Rect& clip, const Rect& srcRect, Rect& clippedDest,
                                 RectD& srcArea);
    // The same for a mirrored stretch: the area counts from the destination's right edge.
    static bool ClipStretchRectsMirror(const Rect& destRect, const Rect& clip, const Rect& srcRect,
                                       Rect& clippedDest, RectD& srcArea);

    // Whether the pixels are still as read from mPath, so that they can be
    // read again after ReleasePixels.
    virtual bool CanReleasePixels() const;
    // Frees every copy of the picture (pixels, palette, derived forms, textures,
    // surface); the size, flags and identity stay, for the holders of the
    // image. False, freeing nothing, when the pixels could not be read again.
    virtual bool ReleasePixels();
    // Reads the released pixels again from mPath (palettized again when they
    // were); false when the file cannot be read any more: the picture is then
    // clear, at its size. True for a picture that was not released.
    bool RestorePixels();
    bool PixelsReleased() const { return mPixelsReleased; }

    bool IsPalettized() const { return mColorIndices != nullptr; }
    // width x height, or 0 for a size that holds no pixels.
    size_t PixelCount() const;

protected:
    // Free the cached native form and its run-length bytes; the colour table and indices.
    void FreeNativeAndRunLength();
    void FreePalette();

private:
    NativeDisplay mNativeLayout; // the layout mNativeAlphaData was built for
    bool mPixelsReleased = false;  // ReleasePixels freed them; RestorePixels reads them again
    bool mReleasedPalettized = false;

    void Init();
    void AllocBits();
    static bool SameLayout(const NativeDisplay& a, const NativeDisplay& b);
};

} // namespace Lumo
