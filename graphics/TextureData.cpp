#include "graphics/TextureData.h"

namespace Lumo {

bool ReadTextureIntoBits(MemoryImage*)
{
    // No Direct3D layer yet: no image has texture tiles to read.
    return false;
}

} // namespace Lumo
