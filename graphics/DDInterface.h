// The DirectDraw display. For now only what the image classes use: its pixel layout
// (NativeDisplay), the 3D flag and the lock that guards images and textures.
#pragma once

#include "graphics/NativeDisplay.h"
#include "platform/win32.h"

namespace Lumo {

class LumoAppBase;
class MemoryImage;

class DDInterface : public NativeDisplay {
public:
    LumoAppBase* mApp = nullptr;
    bool mIs3D = false;
    CRITICAL_SECTION mCritSect; // guards surfaces, registered images and the cursor

    explicit DDInterface(LumoAppBase* app);
    ~DDInterface() override;

    // Drops the image's Direct3D textures.
    void ReleaseImageTextures(MemoryImage* image);
};

} // namespace Lumo
