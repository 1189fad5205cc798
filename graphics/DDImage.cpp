#include "graphics/DDImage.h"

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"

namespace Lumo {

DDImage::DDImage() : MemoryImage(gAppBase), mDDInterface(gAppBase ? gAppBase->mDDInterface : nullptr) {}

DDImage::DDImage(DDInterface* display) : MemoryImage(display ? display->mApp : nullptr), mDDInterface(display) {}

bool DDImage::Is3DTarget()
{
    // Only a display surface can be the render target, and this image owns none yet.
    return false;
}

bool DDImage::IsImage3DTarget(Image* image)
{
    DDImage* dd = dynamic_cast<DDImage*>(image);
    return dd != nullptr && dd->Is3DTarget();
}

} // namespace Lumo
