// The figures of the "Video Stats" box and its text.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class TextureData;

// Texture formats by their codes 1, 2, 4 and 8, in this order.
enum { kVideoStatsFormats = 4 };

struct VideoStats {
    bool is3D = false;        // the 3D layer is in use
    bool recommended = false; // the 3D test left neither a failure nor a warning
    bool supported = false;   // the 3D test left no failure
    int numImages = 0;
    int numSounds = 0;
    uint32_t totalVideoMemory = 0; // bytes
    uint32_t freeVideoMemory = 0;
    int64_t textureBytes = 0;
    int formatImages[kVideoStatsFormats] = {};
    int64_t formatBytes[kVideoStatsFormats] = {};
};

// The name of a texture format code ("A8R8G8B8", "A4R4G4B4", "R5G6B5",
// "Palette8"); empty for any other code.
const char* TextureFormatName(int code);
// The bytes a texture record's tiles take in its format (0 for a record whose
// tiles could not be made: format 0).
int64_t TextureDataBytes(const TextureData& texture);
// Adds one image's texture record to the totals.
void AddTextureToVideoStats(const TextureData& texture, VideoStats* stats);
// The box's text, each line ending in CR LF.
std::string VideoStatsText(const VideoStats& stats);

} // namespace Lumo
