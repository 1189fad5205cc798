#include "graphics/DDInterface.h"

namespace Lumo {

void DDInterface::ReleaseImageTextures(MemoryImage*)
{
    // No Direct3D layer yet: images have no textures to drop.
}

} // namespace Lumo
