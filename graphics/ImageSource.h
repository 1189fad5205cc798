// The bytes of an image file as the decoders see them: a file opened through the
// pack-file layer, or a block of memory (tests and fuzz targets).
#pragma once

#include "graphics/ImageLib.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Lumo {
namespace ImageLib {

// Limits applied before any pixel buffer is allocated.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImageBytes = 256ll << 20;

// True when width x height is a picture the readers may allocate (both sides
// positive, neither above kMaxImageSide, at most kMaxImageBytes of pixels).
bool ImageSizeAllowed(int64_t width, int64_t height);

// A new picture of width x height words, all zero, and one spare word after
// them (a MemoryImage taking the pixels over keeps its end mark there); null
// when the size is not allowed or memory is short.
Image* NewImage(int64_t width, int64_t height);

// Creates (or truncates) a plain disk file for a writer of the picture; null,
// and nothing created, when the picture has no pixels; null on failure.
FILE* CreateImageFile(const std::string& path, const Image* image);

// A caller's bound on the pixels a read may make. A file whose picture is
// larger is not decoded: its reader gives null as soon as its header is read,
// and the size it had is kept here. The pixels of the pictures made are added
// up in decoded.
struct PixelLimit {
    int64_t pixels = INT64_MAX;
    int64_t refusedWidth = 0;
    int64_t refusedHeight = 0;
    int64_t decoded = 0;
    bool Refused() const { return refusedWidth > 0; }
};

class ImageSource {
public:
    ImageSource(const uint8_t* data, size_t size);
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Opens path for reading through the file layer; false when it cannot be opened.
    bool OpenFile(const std::string& path);

    // Reads up to count bytes; returns the number read (short at the end).
    size_t Read(void* buffer, size_t count);
    // Moves to an absolute offset; 0 on success, as the file layer's seek.
    int Seek(long offset);
    long Tell();
    // The length of the whole file or block, -1 when it cannot be told.
    int64_t Size();
    // Bytes left after the current position (0 when unknown).
    int64_t Remaining();

    // The caller's bound on the pictures read from this source (null: none).
    void SetPixelLimit(PixelLimit* limit) { mLimit = limit; }
    // Whether the caller lets a reader make a picture of the size; a refusal
    // is kept in the bound, a picture allowed counted. Readers ask once they
    // know the size, before they decode anything.
    bool PixelsAllowed(int64_t width, int64_t height);

private:
    void Close();

    const uint8_t* mData;
    size_t mSize;
    size_t mPos;
    void* mFile; // file-layer handle when reading a file
    PixelLimit* mLimit = nullptr;
};

// Decoders over an open source. Each returns a new picture or null.
Image* ReadTGA(ImageSource& src);
Image* ReadJPEG(ImageSource& src);
Image* ReadPNG(ImageSource& src);
Image* ReadGIF(ImageSource& src);
Image* ReadJPEG2000(ImageSource& src);

// The file at path, opened through the file layer, decoded by read within the
// bound (null: none); null when it cannot be opened or read gives null. The
// single-format readers are this.
Image* ReadImageFile(const std::string& path, Image* (*read)(ImageSource&), PixelLimit* limit = nullptr);

} // namespace ImageLib
} // namespace Lumo
