// Image files made by the tests: TGA and GIF built byte by byte, PNG and JPEG
// through the libraries, written into a temporary folder.
#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo::ImageLib {
class Image;
}

namespace imagefile {

using Bytes = std::vector<uint8_t>;

// A fresh folder removed with everything in it at the end of the test.
class TempFolder {
public:
    const std::string& Path() const { return mDir.Path(); }
    // Writes bytes to Path()/name (creating sub-folders); returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        return mDir.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string File(const std::string& name) const { return mDir.Join(name); }

private:
    TempDir mDir;
};

Bytes ReadFileBytes(const std::string& path);

// A decoded image's pixels, row after row.
std::vector<uint32_t> Pixels(const Lumo::ImageLib::Image& image);

// TGA: an 18-byte header then width x height B, G, R, A quads.
struct TgaLayout {
    int type = 2;
    int depth = 32;
    int descriptor = 0x28;
    std::string id;          // image ID field
    int colourMapLength = 0; // colour-map entries of 24 bits (colour-map type 1 when > 0)
};
Bytes MakeTga(int width, int height, const std::vector<uint32_t>& argb, const TgaLayout& layout = TgaLayout());

// GIF LZW code stream for colour indices (not yet split into sub-blocks).
// With clearWhenFull false the table is left full with no clear code (a
// deferred clear); lengths receives the string length of every code emitted.
Bytes LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull = true,
                std::vector<int>* lengths = nullptr);

struct GifSpec {
    std::vector<uint32_t> globalTable; // 0xRRGGBB entries; size a power of two, or empty
    std::vector<uint32_t> localTable;
    int transparent = -1;              // graphic control extension when >= 0
    bool interlaced = false;
    int minCodeSize = 8;
    bool comment = false;              // a comment and an application extension first
};
// A whole GIF with one image whose LZW data is codeStream (split into sub-blocks).
Bytes MakeGifWithCodes(int width, int height, const Bytes& codeStream, const GifSpec& layout);
// A whole GIF encoding indices (in stream order) with LzwEncode.
Bytes MakeGif(int width, int height, const std::vector<uint8_t>& indices, const GifSpec& layout);

// PNG through libpng: rows of raw bytes in the file's own layout.
struct PngSpec {
    int colourType = 6; // PNG_COLOR_TYPE_RGB_ALPHA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint32_t> palette; // 0xRRGGBB
    Bytes transparency;            // tRNS alphas for a palette
};
Bytes MakePng(int width, int height, const std::vector<Bytes>& rows, const PngSpec& layout);
// An 8-bit RGBA PNG of 0xAARRGGBB words.
Bytes MakePngArgb(int width, int height, const std::vector<uint32_t>& argb, bool interlaced = false);

// JPEG through libjpeg at quality 100: components 1 (grey), 3 (RGB), 4 (CMYK with
// an Adobe marker, samples as given) or 2 (unknown colour space).
Bytes MakeJpeg(int width, int height, int components, const Bytes& samples);

// JPEG 2000 through openjpeg's encoder, lossless. Each component has its own
// precision, sign and subsampling; samples are comp.w x comp.h values where
// comp.w = ceil(width / dx).
struct J2kComponent {
    int precision = 8;
    bool isSigned = false;
    int dx = 1, dy = 1;
    std::vector<int> samples;
};
// container: false for a raw codestream (.j2k), true for a JP2 file.
// colourSpace: openjpeg's OPJ_COLOR_SPACE value (1 sRGB, 2 grey, 3 sYCC).
Bytes MakeJ2k(int width, int height, const std::vector<J2kComponent>& components, bool container = false,
              int colourSpace = 1);

} // namespace imagefile
