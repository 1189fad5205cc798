// The Direct3D texture record of a MemoryImage (owned by the 3D layer).
#pragma once

namespace Lumo {

class MemoryImage;
class TextureData;

// Copies the pixels held by the image's texture tiles into its 32-bit pixels;
// false when the texture holds no current copy.
bool ReadTextureIntoBits(MemoryImage* image);

} // namespace Lumo
