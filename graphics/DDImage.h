// An image that can also own one DirectDraw surface holding the same picture in
// the display's pixel format. The 32-bit bits are the master while software code
// works on them; the surface is the master after something was drawn straight
// onto it. Images with partial alpha never get a surface.
#pragma once

#include "graphics/MemoryImage.h"
#include "platform/ddraw.h"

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

    // The display draws on this image through Direct3D only.
    bool Is3DTarget();
    // False for any image that is not a DDImage.
    static bool IsImage3DTarget(Image* image);

    // The surface, made from the bits when missing (null when that fails).
    IDirectDrawSurface* GetSurface();
    // True when a surface exists afterwards.
    bool CreateSurface();
    // Releases the surface, reading it back first when it is the only copy.
    void DeleteSurface();
    // Drops every copy but the surface (after drawing onto it).
    void DeleteAllNonSurfaceData();
    // An adopted display surface keeps its surface when software drawing changes
    // the bits; the changed bits are written into it here (and before the
    // outermost lock).
    void SyncBitsToSurface();

    bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int mode, int tx, int ty,
                  int unused) override;

    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ReapplyPurgeAndPalettize() override;
    void BitsChanged() override;
    void UpdateAlphaFlags() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    // Null when the surface is the only copy and cannot be read.
    uint32_t* GetBits() override;

    virtual void SetVideoMemory(bool videoMemory);
    virtual bool ApplyColorKey();
    virtual void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    // Nested locks count; only the outermost locks and unlocks the surface.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Adopts a display surface (the image must hold none yet).
    virtual void SetSurface(IDirectDrawSurface* surface);

private:
    bool mBitsNewer = false; // the bits hold drawing the adopted surface lacks

    void CommonInit();
    void ReleaseSurface();
};

} // namespace Lumo
