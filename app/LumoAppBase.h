// The framework's application object. For now only what the image classes use: the
// clamp table, the image registry and the display's 3D flag.
#pragma once

#include <cstdint>
#include <set>

namespace Lumo {

class DDInterface;
class MemoryImage;

class LumoAppBase {
public:
    // Entry i is i below 256 and 255 from 256 on: saturating channel addition.
    uint8_t mAddClampTable[512];
    DDInterface* mDDInterface = nullptr; // the display; owned
    std::set<MemoryImage*> mImageSet;    // every live MemoryImage, not owned
    bool mSharedImagesDirty = false;     // a shared image lost its last reference

    LumoAppBase();
    virtual ~LumoAppBase();

    bool Is3DEnabled();
    void RegisterImage(MemoryImage* image);
    void UnregisterImage(MemoryImage* image);
    void ReleaseImageTextures(MemoryImage* image);
};

// The one application object; null while none exists.
extern LumoAppBase* gAppBase;

} // namespace Lumo
