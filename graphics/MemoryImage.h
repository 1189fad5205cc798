// A picture in main memory: 32-bit 0xAARRGGBB pixels (straight alpha, rows from the top,
// one sentinel word after the last pixel) or a palette of up to 256 colours, plus the
// derived forms the drawing paths read (native, run-length alpha, run-length additive),
// rebuilt after every change.
#pragma once

#include "graphics/Image.h"
#include "graphics/NativeDisplay.h"

#include <cstdint>

namespace Lumo {

class LumoAppBase;
class TextureData;

class MemoryImage : public Image {
public:
    static constexpr uint32_t kSentinel = 0x4BEEFADE;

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
    virtual void Create(int width, int height);
    // The 32-bit pixels, made from the palette, native form or texture when missing.
    // Callers that write into them call BitsChanged afterwards.
    virtual uint32_t* GetBits();
    virtual void SetForcedAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // Converts to the palette form; false when there are more than 256 colours.
    virtual bool Palettize();

    bool IsPalettized() const { return mColorIndices != nullptr; }
    // width x height, or 0 for a size that holds no pixels.
    size_t PixelCount() const;

private:
    NativeDisplay mNativeLayout; // the layout mNativeAlphaData was built for

    void Init();
    void FreeNativeAndRunLength();
    void FreePalette();
    void AllocBits();
    static bool SameLayout(const NativeDisplay& a, const NativeDisplay& b);
};

} // namespace Lumo
