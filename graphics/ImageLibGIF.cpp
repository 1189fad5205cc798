// GIF reader: the first image of the file, LZW decoded here.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include <cstring>

namespace Lumo {
namespace ImageLib {

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 4097;
constexpr int kMaxMinCodeSize = 11;

int ReadByte(ImageSource& src)
{
    uint8_t b;
    return src.Read(&b, 1) == 1 ? b : -1;
}

int Read16(ImageSource& src)
{
    uint8_t b[2];
    if (src.Read(b, 2) != 2)
        return -1;
    return b[0] | (b[1] << 8);
}

// Reads a colour table of 2^(bits+1) RGB triples into words; false on a short file.
bool ReadColourTable(ImageSource& src, int flags, uint32_t* table, int* count)
{
    int n = 2 << (flags & 7);
    uint8_t rgb[256 * 3];
    if (src.Read(rgb, size_t(n) * 3) != size_t(n) * 3)
        return false;
    for (int i = 0; i < n; i++)
        table[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    *count = n;
    return true;
}

// Skips data sub-blocks up to and including the zero-length terminator.
// False at the end of the file.
bool SkipSubBlocks(ImageSource& src)
{
    uint8_t skip[255];
    for (;;) {
        int len = ReadByte(src);
        if (len < 0)
            return false;
        if (len == 0)
            return true;
        if (src.Read(skip, size_t(len)) != size_t(len))
            return false;
    }
}

// Codes packed least significant bit first across the image's data sub-blocks.
struct CodeReader {
    ImageSource& src;
    int blockLeft = 0;
    bool ended = false;
    uint32_t bits = 0;
    int bitCount = 0;

    explicit CodeReader(ImageSource& s) : src(s) {}

    int NextByte()
    {
        if (ended)
            return -1;
        if (blockLeft == 0) {
            int len = ReadByte(src);
            if (len <= 0) {
                ended = true;
                return -1;
            }
            blockLeft = len;
        }
        int b = ReadByte(src);
        if (b < 0) {
            ended = true;
            return -1;
        }
        blockLeft--;
        return b;
    }

    // The next code of width bits, or -1 when the data has ended.
    int Next(int width)
    {
        while (bitCount < width) {
            int b = NextByte();
            if (b < 0)
                return -1;
            bits |= uint32_t(b) << bitCount;
            bitCount += 8;
        }
        int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return code;
    }
};

// Places decoded colour indices row by row, in interlaced order when asked.
struct PixelWriter {
    Image* image;
    const uint32_t* table;
    int tableCount;
    int transparent;
    bool interlaced;
    int x = 0, y = 0, pass = 0;
    bool full = false;

    void Put(int index)
    {
        if (full)
            return;
        uint32_t colour = 0;
        if (index != transparent && index < tableCount)
            colour = table[index];
        image->mBits[size_t(y) * size_t(image->mWidth) + size_t(x)] = colour;
        if (++x < image->mWidth)
            return;
        x = 0;
        if (!interlaced) {
            if (++y >= image->mHeight)
                full = true;
            return;
        }
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        y += kStep[pass];
        while (y >= image->mHeight) {
            if (++pass > 3) {
                full = true;
                return;
            }
            y = kStart[pass];
        }
    }
};

// An upper bound of the pixels that bytes of LZW data can give: at most
// bytes x 8 / (m + 1) codes, and the k-th code after a clear spells at most k
// indices, with no more than 4096 codes between clears.
int64_t MaxDecodablePixels(int64_t bytes, int minCodeSize)
{
    int64_t codes = bytes * 8 / (minCodeSize + 1);
    int64_t run = codes < kTableSize ? codes : kTableSize;
    return codes * (run + 1) / 2;
}

void DecodeLZW(CodeReader& codes, int minCodeSize, PixelWriter& out)
{
    uint16_t prefix[kTableSize] = {};
    uint8_t suffix[kTableSize] = {};
    uint8_t stack[kStackSize];

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int width = minCodeSize + 1;
    int nextFree = clearCode + 2;
    int prev = -1;
    int first = 0; // first index of the previous string

    while (!out.full) {
        int code = codes.Next(width);
        if (code < 0 || code > nextFree || code == endCode)
            return;
        if (code == clearCode) {
            width = minCodeSize + 1;
            nextFree = clearCode + 2;
            prev = -1;
            continue;
        }
        if (prev < 0) {
            // The first code after a clear must be a single index.
            if (code >= clearCode)
                return;
            out.Put(code);
            first = code;
            prev = code;
            continue;
        }

        int sp = 0;
        int current = code;
        if (code == nextFree) {
            stack[sp++] = uint8_t(first);
            current = prev;
        }
        while (current >= clearCode + 2) {
            if (sp >= kStackSize - 1)
                return;
            stack[sp++] = suffix[current];
            current = prefix[current];
        }
        if (current >= clearCode)
            return;
        stack[sp++] = uint8_t(current);
        first = current;
        while (sp > 0)
            out.Put(stack[--sp]);

        if (nextFree >= kTableSize)
            return; // table full and no clear code: the stream is cut here
        prefix[nextFree] = uint16_t(prev);
        suffix[nextFree] = uint8_t(first);
        nextFree++;
        if ((nextFree & ((1 << width) - 1)) == 0 && nextFree < kTableSize && width < 12)
            width++;
        prev = code;
    }
}

} // namespace

Image* ReadGIF(ImageSource& src)
{
    uint8_t signature[6];
    if (src.Read(signature, 6) != 6)
        return nullptr;
    if (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0)
        return nullptr;

    uint8_t screen[7];
    if (src.Read(screen, 7) != 7)
        return nullptr;
    uint32_t globalTable[256];
    int globalCount = 0;
    if ((screen[4] & 0x80) && !ReadColourTable(src, screen[4], globalTable, &globalCount))
        return nullptr;

    int transparent = -1;
    for (;;) {
        int c = ReadByte(src);
        if (c < 0 || c == 0x3B)
            return nullptr;
        if (c == 0x2C)
            break;
        if (c != 0x21)
            continue;
        int label = ReadByte(src);
        if (label < 0)
            return nullptr;
        if (label == 0xF9) {
            // Graphic control: bit 0 of the first byte marks byte 4 as the transparent index.
            uint8_t block[255];
            bool firstBlock = true;
            for (;;) {
                int len = ReadByte(src);
                if (len < 0)
                    return nullptr;
                if (len == 0)
                    break;
                if (src.Read(block, size_t(len)) != size_t(len))
                    return nullptr;
                if (firstBlock && len >= 4 && (block[0] & 1))
                    transparent = block[3];
                firstBlock = false;
            }
        } else if (!SkipSubBlocks(src)) {
            return nullptr;
        }
    }

    int left = Read16(src), top = Read16(src);
    int width = Read16(src), height = Read16(src);
    int flags = ReadByte(src);
    if (left < 0 || top < 0 || width < 0 || height < 0 || flags < 0)
        return nullptr;
    if (width == 0 || height == 0 || !src.PixelsAllowed(width, height))
        return nullptr;
    uint32_t localTable[256];
    int localCount = 0;
    if ((flags & 0x80) && !ReadColourTable(src, flags, localTable, &localCount))
        return nullptr;
    int minCodeSize = ReadByte(src);
    if (minCodeSize < 0 || minCodeSize > kMaxMinCodeSize)
        return nullptr;
    // A picture larger than the rest of the file could ever fill is damaged:
    // refused before its pixels are allocated.
    if (int64_t(width) * height > MaxDecodablePixels(src.Remaining(), minCodeSize))
        return nullptr;

    Image* image = NewImage(width, height);
    if (!image)
        return nullptr;
    PixelWriter out{image, (flags & 0x80) ? localTable : globalTable, (flags & 0x80) ? localCount : globalCount,
                    transparent, (flags & 0x40) != 0};
    CodeReader codes(src);
    DecodeLZW(codes, minCodeSize, out);
    return image;
}

Image* GetGIFImage(const std::string& path)
{
    return ReadImageFile(path, ReadGIF);
}

} // namespace ImageLib
} // namespace Lumo
