// The DirectDraw display. For now only what the image classes use: its pixel layout
// (NativeDisplay), the 3D flag and the lock that guards images and textures.
#pragma once

#include "graphics/NativeDisplay.h"

#include <mutex>

namespace Lumo {

class LumoAppBase;
class MemoryImage;

class DDInterface : public NativeDisplay {
public:
    LumoAppBase* mApp = nullptr;
    bool mIs3D = false;
    std::recursive_mutex mCritSect;

    explicit DDInterface(LumoAppBase* app) : mApp(app) {}

    // Drops the image's Direct3D textures.
    void ReleaseImageTextures(MemoryImage* image);
};

} // namespace Lumo
