// Image files: readers for TGA, JPEG, PNG, GIF and JPEG 2000, writers for PNG and JPEG.
// Readers open their file through the pack-file layer; writers write plain disk files.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// RGB colour (0xRRGGBB) given to a picture that exists only as an alpha mask.
extern uint32_t gAlphaImageColor;

namespace ImageLib {

// A decoded picture: width x height words 0xAARRGGBB, row by row from the top.
// The fields are open so that a caller can lend it pixels it owns; such a caller
// sets mBits back to null before the picture is destroyed.
class Image {
public:
    Image();
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() const { return mBits; }

    int32_t mWidth;
    int32_t mHeight;
    uint32_t* mBits; // owned (new[])
};

// Reads a picture. Without an extension the formats are tried in the order
// .tga .jpg .png .gif .j2k .jp2. With lookForAlpha, a mask named "_name" in the
// same folder (or "path_") supplies the alpha channel from its blue byte.
// The caller deletes the result; null when nothing could be read. The readers'
// pictures hold one spare word after the last pixel.
Image* GetImage(const std::string& path, bool lookForAlpha);

struct PixelLimit;
// The same within the caller's bound: a picture (or mask) larger than it is
// not decoded, and the bound says its size (see ImageSource.h).
Image* GetImage(const std::string& path, bool lookForAlpha, PixelLimit* limit);

// Single-format readers on the full path; null on a missing or damaged file.
Image* GetTGAImage(const std::string& path);
Image* GetJPEGImage(const std::string& path);
Image* GetPNGImage(const std::string& path);
Image* GetGIFImage(const std::string& path);
Image* GetJPEG2000Image(const std::string& path);

// Writers: 8-bit RGBA PNG; RGB JPEG at quality 80 (alpha dropped). False when the
// file cannot be created or the library reports an error.
bool WritePNGImage(const std::string& path, Image* image);
bool WriteJPEGImage(const std::string& path, Image* image);

// Loads the JPEG 2000 codec library "j2k-codec.dll"; without it .j2k and .jp2
// pictures cannot be read. CloseJPEG2000 unloads it.
void InitJPEG2000();
void CloseJPEG2000();

} // namespace ImageLib
} // namespace Lumo
