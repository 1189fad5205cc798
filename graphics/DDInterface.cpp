#include "graphics/DDInterface.h"

namespace Lumo {

DDInterface::DDInterface(LumoAppBase* app) : mApp(app)
{
    InitializeCriticalSection(&mCritSect);
}

DDInterface::~DDInterface()
{
    DeleteCriticalSection(&mCritSect);
}

void DDInterface::ReleaseImageTextures(MemoryImage*)
{
    // No Direct3D layer yet: images have no textures to drop.
}

} // namespace Lumo
