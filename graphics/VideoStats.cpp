/*
 * Adds up the memory taken by texture tiles, in total and by format, and turns the figures into a
 * text report. AddTextureToVideoStats adds one texture at a time to what the stats already hold,
 * and VideoStatsText only reads them.
 */
#include "graphics/VideoStats.h"

#include "base/Common.h"
#include "graphics/TextureData.h"

namespace Lumo {

namespace {

// Codes, names and the per-format totals share one index, so their order must stay the same.
const int kFormatCodes[kVideoStatsFormats] = {1, 2, 4, 8};
const char* const kFormatNames[kVideoStatsFormats] = {"A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"};

int FormatIndex(int code)
{
    for (int i = 0; i < kVideoStatsFormats; ++i)
        if (kFormatCodes[i] == code)
            return i;
    return -1;
}

int BytesPerPixel(int code)
{
    switch (code) {
    case 1: return 4;
    case 2:
    case 4: return 2;
    case 8: return 1;
    default: return 0;
    }
}

std::string Kilobytes(int64_t bytes)
{
    // The shift rounds down, so 1535 bytes show as 1.
    return CommaSeparate((int32_t)(bytes >> 10));
}

} // namespace

const char* TextureFormatName(int code)
{
    int index = FormatIndex(code);
    return index >= 0 ? kFormatNames[index] : "";
}

// Counts whole surfaces, padding included: a 64 x 64 A4R4G4B4 tile is 8192 bytes. An unknown
// format, or 0, counts as no bytes.
int64_t TextureDataBytes(const TextureData& texture)
{
    int64_t bytes = 0;
    for (const TextureTile& tile : texture.mTiles)
        bytes += (int64_t)tile.mWidth * tile.mHeight * BytesPerPixel(texture.mFormat);
    return bytes;
}

void AddTextureToVideoStats(const TextureData& texture, VideoStats* stats)
{
    int64_t bytes = TextureDataBytes(texture);
    stats->textureBytes += bytes;
    int index = FormatIndex(texture.mFormat);
    if (index >= 0) {
        stats->formatImages[index]++;
        stats->formatBytes[index] += bytes;
    }
}

std::string VideoStatsText(const VideoStats& stats)
{
    // Both values are unsigned, so free memory above the total would wrap to a huge number; it
    // gives 0 instead.
    uint32_t used = stats.totalVideoMemory >= stats.freeVideoMemory ? stats.totalVideoMemory - stats.freeVideoMemory : 0;
    std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", stats.is3D ? "On" : "Off",
                                    stats.recommended ? "Recommended" : stats.supported ? "Supported" : "Unsupported");
    text += FormatString("Num Images: %d\r\n", stats.numImages);
    text += FormatString("Num Sounds: %d\r\n", stats.numSounds);
    text += FormatString("Video Memory: %s/%s KB\r\n", Kilobytes(used).c_str(),
                         Kilobytes(stats.totalVideoMemory).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", Kilobytes(stats.textureBytes).c_str());
    for (int i = 0; i < kVideoStatsFormats; ++i)
        text += FormatString("%s: %d - %s KB\r\n", kFormatNames[i], stats.formatImages[i],
                             Kilobytes(stats.formatBytes[i]).c_str());
    return text;
}

} // namespace Lumo
