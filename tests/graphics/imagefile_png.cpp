/*
 * Checks ImageLib's PNG reader and writer, with files made in memory and saved to a temporary
 * folder. PNG is lossless, so pixels are compared exactly, as ARGB words. Different colour types
 * and bit depths must all arrive in that one form, and the writer is checked by reading its file
 * back and by looking at header bytes. The refusal cases alter a file that is first shown to be
 * readable, with the header checksum recomputed where the size is what should stop the reader.
 */
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

using ImagePtr = std::unique_ptr<ImageLib::Image>;

ImagePtr ReadPng(const Bytes& bytes)
{
    TempFolder folder;
    return ImagePtr(ImageLib::GetPNGImage(folder.Write("p.png", bytes)));
}

// Each channel follows its own formula, so swapped channels, rows or columns show up. Pixel (2, 1)
// is 0x4B160D03: alpha 2 * 37 + 1 = 75, red 22, green 13, blue 2 ^ 1 = 3. Alpha may pass 255 in
// wide pictures; the shift then drops the excess bits.
std::vector<uint32_t> Pattern(int width, int height)
{
    std::vector<uint32_t> argb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            argb.push_back(uint32_t(x * 37 + y) << 24 | uint32_t(x * 11) << 16 | uint32_t(y * 13) << 8 |
                           uint32_t(x ^ y));
    return argb;
}

TEST(ImageFilePNG, ReadsRgbaAsArgbWords)
{
    std::vector<uint32_t> argb = Pattern(5, 3);
    ImagePtr image = ReadPng(MakePngArgb(5, 3, argb));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(Pixels(*image), argb);
}

TEST(ImageFilePNG, InterlacedFileGivesTheSamePixels)
{
    // Larger than the 8 x 8 interlace pattern in both directions and no multiple of it, so whole
    // and partial cells are both covered.
    std::vector<uint32_t> argb = Pattern(13, 11);
    ImagePtr image = ReadPng(MakePngArgb(13, 11, argb, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), argb);
}

TEST(ImageFilePNG, OtherLayoutsArriveAs8BitArgb)
{
    struct Case {
        const char* what;
        PngSpec layout;
        // Rows hold the packed bytes as the file stores them, while expected holds one word per
        // pixel, row by row.
        std::vector<Bytes> rows;
        std::vector<uint32_t> expected;
    };
    PngSpec rgb;
    rgb.colourType = PNG_COLOR_TYPE_RGB;
    PngSpec grey2;
    grey2.colourType = PNG_COLOR_TYPE_GRAY;
    // Byte 0x1B holds the four pixels 0, 1, 2, 3. Times 85 they become 0x00, 0x55, 0xAA and 0xFF.
    grey2.bitDepth = 2;
    PngSpec greyAlpha;
    // The second pixel of this case has alpha 0 and must still keep its grey 0xC0.
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    PngSpec palette;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 4;
    palette.palette = {0x102030, 0x405060, 0x708090};
    // Shorter than the palette on purpose: entry 2 has no alpha of its own and must read as
    // opaque. The row bytes 0x01 and 0x20 are the indices 0, 1, 2, 0.
    palette.transparency = {0x00, 0x80};
    PngSpec rgba16;
    // The high byte of each 16-bit sample is kept, so 0x1234 gives red 0x12 and 0xDEF0 gives alpha
    // 0xDE.
    rgba16.bitDepth = 16;
    PngSpec grey16Interlaced;
    grey16Interlaced.colourType = PNG_COLOR_TYPE_GRAY;
    grey16Interlaced.bitDepth = 16;
    grey16Interlaced.interlaced = true;

    const Case cases[] = {
        {"RGB", rgb, {{1, 2, 3, 250, 251, 252}}, {0xFF010203, 0xFFFAFBFC}},
        {"2-bit grey", grey2, {{0x1B}}, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey and alpha", greyAlpha, {{0x40, 0x80, 0xC0, 0x00}}, {0x80404040, 0x00C0C0C0}},
        {"palette with transparency", palette, {{0x01, 0x20}}, {0x00102030, 0x80405060, 0xFF708090, 0x00102030}},
        {"16-bit RGBA", rgba16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}, {0xDE12569A}},
        {"16-bit grey, interlaced",
         grey16Interlaced,
         {{0x10, 0x00, 0x20, 0x00, 0x30, 0x00}, {0x40, 0x00, 0x50, 0x00, 0x60, 0x00}},
         {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050, 0xFF606060}},
    };
    for (const Case& c : cases) {
        // The table stores no width: six expected words over two rows make a picture 3 wide.
        int width = int(c.expected.size() / c.rows.size());
        ImagePtr image = ReadPng(MakePng(width, int(c.rows.size()), c.rows, c.layout));
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(Pixels(*image), c.expected) << c.what;
    }
}

TEST(ImageFilePNG, WrittenFileReadsBackTheSamePixels)
{
    TempFolder folder;
    std::vector<uint32_t> argb = Pattern(7, 5);
    ImageLib::Image image;
    image.mWidth = 7;
    image.mHeight = 5;
    image.mBits = new uint32_t[argb.size()];
    std::copy(argb.begin(), argb.end(), image.mBits);
    ASSERT_TRUE(ImageLib::WritePNGImage(folder.File("out.png"), &image));

    ImagePtr back(ImageLib::GetPNGImage(folder.File("out.png")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 7);
    EXPECT_EQ(back->GetHeight(), 5);
    EXPECT_EQ(Pixels(*back), argb);

    // 8-bit RGBA, not interlaced, with 8 significant bits in every channel.
    Bytes file = ReadFileBytes(folder.File("out.png"));
    // The signature takes 8 bytes and the IHDR chunk 25, so the header offsets read below exist
    // once the file is longer than 33.
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 6);  // colour type RGBA
    EXPECT_EQ(file[28], 0);  // interlace
    std::string text(file.begin(), file.end());
    // The chunk's four data bytes follow its name directly, one per channel.
    size_t sbit = text.find("sBIT");
    ASSERT_NE(sbit, std::string::npos);
    EXPECT_EQ(text.substr(sbit + 4, 4), std::string("\x08\x08\x08\x08", 4));
}

TEST(ImageFilePNG, WriterFailsWithoutAPictureOrAFolder)
{
    TempFolder folder;
    // No size and no pixels, so the writer must fail even though the folder exists.
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WritePNGImage(folder.File("empty.png"), &empty));
    ImageLib::Image one;
    one.mWidth = one.mHeight = 1;
    one.mBits = new uint32_t[1]{0xFF00FF00};
    EXPECT_FALSE(ImageLib::WritePNGImage(folder.File("no/such/folder/x.png"), &one));
}

TEST(ImageFilePNG, RefusesDamagedFiles)
{
    Bytes good = MakePngArgb(4, 4, Pattern(4, 4));
    // Without this the refusals below would prove nothing, as the base file might itself be
    // unreadable.
    ASSERT_TRUE(ReadPng(good));
    Bytes badCrc = good;
    badCrc[29] ^= 0xFF; // inside the IHDR checksum
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    Bytes hugeHeader = good;
    // 20000 x 20000 (the checksum is not what stops it: the size is)
    hugeHeader[16] = 0;
    hugeHeader[17] = 0;
    hugeHeader[18] = 0x4E;
    hugeHeader[19] = 0x20;
    hugeHeader[20] = 0;
    hugeHeader[21] = 0;
    hugeHeader[22] = 0x4E;
    hugeHeader[23] = 0x20;
    // The checksum covers the chunk name and its 13 data bytes, 17 bytes from offset 12, and is
    // stored high byte first at 29.
    uint32_t crc = uint32_t(crc32(0, hugeHeader.data() + 12, 17));
    for (int i = 0; i < 4; i++)
        hugeHeader[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    // 4000 x 4000 RGBA with the data of 4 x 4: far too short to inflate to it,
    // refused before 64 MB of pixels are allocated.
    Bytes tooBig = good;
    // Sets the low two bytes of width and height to 0x0FA0, 4000; the high ones are already 0.
    // Deflate expands about 1032 to 1 at best, so 64000000 bytes of pixels would need some 62000
    // bytes of data.
    tooBig[18] = tooBig[22] = 0x0F;
    tooBig[19] = tooBig[23] = 0xA0;
    crc = uint32_t(crc32(0, tooBig.data() + 12, 17));
    for (int i = 0; i < 4; i++)
        tooBig[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Cutting 30 bytes removes the 12-byte end chunk, the 4-byte checksum before it and 14 bytes
    // of compressed data.
    const Case cases[] = {
        {"4000 x 4000 from a few bytes", tooBig},
        {"truncated in the image data", Bytes(good.begin(), good.end() - 30)},
        {"header only", Bytes(good.begin(), good.begin() + 33)},
        {"bad header checksum", badCrc},
        {"bad signature", badSignature},
        {"20000 x 20000", hugeHeader},
        {"empty", Bytes()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadPng(c.bytes)) << c.what;
}

} // namespace
