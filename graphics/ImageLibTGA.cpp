// TGA reader: uncompressed 32-bit true colour with the rows stored from the top.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

namespace Lumo {
namespace ImageLib {

namespace {
constexpr int kHeaderSize = 18;
constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kDescriptorTopLeft8Alpha = 0x28;
constexpr size_t kRowChunk = 4096;

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
} // namespace

Image* ReadTGA(ImageSource& src)
{
    uint8_t h[kHeaderSize];
    if (src.Read(h, kHeaderSize) != kHeaderSize)
        return nullptr;
    uint8_t idLength = h[0];
    uint8_t colourMapType = h[1];
    uint8_t imageType = h[2];
    uint16_t colourMapLength = Get16(h + 5);
    uint8_t colourMapEntryBits = h[7];
    int64_t width = Get16(h + 12);
    int64_t height = Get16(h + 14);
    uint8_t depth = h[16];
    uint8_t descriptor = h[17];

    if (depth != 32 || descriptor != kDescriptorTopLeft8Alpha || imageType != kTypeTrueColour)
        return nullptr;
    // The image ID and any colour map lie between the header and the pixels.
    int64_t skip = idLength;
    if (colourMapType == 1)
        skip += int64_t(colourMapLength) * ((colourMapEntryBits + 7) / 8);
    else if (colourMapType != 0)
        return nullptr;
    if (!ImageSizeAllowed(width, height) || !src.PixelsAllowed(width, height))
        return nullptr;
    // A file too short for its pixels is refused before anything is allocated.
    if (src.Remaining() < skip + width * height * 4)
        return nullptr;
    if (src.Seek(long(kHeaderSize + skip)) != 0)
        return nullptr;

    Image* image = NewImage(width, height);
    if (!image)
        return nullptr;
    size_t count = size_t(width * height);
    uint8_t bytes[kRowChunk * 4];
    for (size_t done = 0; done < count;) {
        size_t n = count - done < kRowChunk ? count - done : kRowChunk;
        if (src.Read(bytes, n * 4) != n * 4) {
            delete image;
            return nullptr;
        }
        for (size_t i = 0; i < n; i++) {
            const uint8_t* p = bytes + i * 4;
            image->mBits[done + i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
        done += n;
    }
    return image;
}

Image* GetTGAImage(const std::string& path)
{
    return ReadImageFile(path, ReadTGA);
}

} // namespace ImageLib
} // namespace Lumo
