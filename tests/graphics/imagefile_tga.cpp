/*
 * Checks that ImageLib's TGA reader takes uncompressed 32-bit pictures stored from the top down
 * and gives null for the other layouts tried here. MakeTga builds a file from pixel words and a
 * layout, ReadTga saves and loads it, and the words must come back unchanged. The refusals cover
 * both valid layouts it does not support and files whose size does not match their header.
 */
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

const std::vector<uint32_t> kPixels = {0xFF102030, 0x80405060, 0x00708090, 0x12A0B0C0, 0xFFFFFFFF, 0x01020304};

std::unique_ptr<ImageLib::Image> ReadTga(const Bytes& bytes)
{
    TempFolder folder;
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetTGAImage(folder.Write("t.tga", bytes)));
}

TEST(ImageFileTGA, ReadsTopDown32BitPixelsAsArgbWords)
{
    auto image = ReadTga(MakeTga(3, 2, kPixels));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 6), kPixels);
}

TEST(ImageFileTGA, SkipsImageIdAndColourMap)
{
    // Both blocks lie between the header and the pixels, so a reader that fails to skip them would
    // return shifted words.
    TgaLayout layout;
    layout.id = "made for a test";
    layout.colourMapLength = 5;
    auto image = ReadTga(MakeTga(3, 2, kPixels, layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 6), kPixels);
}

TEST(ImageFileTGA, RefusesFilesItCannotReadCorrectly)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Changes one field of a layout that otherwise reads correctly, so a refusal can be put down
    // to that field.
    auto with = [](auto change) {
        TgaLayout layout;
        change(layout);
        return MakeTga(3, 2, kPixels, layout);
    };
    Bytes shortFile = MakeTga(3, 2, kPixels);
    shortFile.pop_back();
    Bytes hugeHeader = MakeTga(0xFFFF, 0xFFFF, {}); // header only: no pixels at all
    // The header promises 4096 * 4096 * 4 bytes, 64 MB, and 24 follow.
    Bytes bigButShort = MakeTga(4096, 4096, kPixels);
    // Descriptor 0x08 declares 8 alpha bits without the top-down bit 0x20. The header is 18 bytes
    // long, so the cuts at 18 and 17 fall on either side of its end.
    const Case cases[] = {
        {"24 bits per pixel", with([](TgaLayout& s) { s.depth = 24; })},
        {"bottom-left origin", with([](TgaLayout& s) { s.descriptor = 0x08; })},
        {"run-length encoded", with([](TgaLayout& s) { s.type = 10; })},
        {"colour-mapped type", with([](TgaLayout& s) { s.type = 1; })},
        {"one byte short", shortFile},
        {"header only", Bytes(shortFile.begin(), shortFile.begin() + 18)},
        {"truncated header", Bytes(shortFile.begin(), shortFile.begin() + 17)},
        {"65535 x 65535", hugeHeader},
        {"4096 x 4096 with 6 pixels", bigButShort},
        {"zero width", MakeTga(0, 2, {})},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadTga(c.bytes)) << c.what;
}

TEST(ImageFileTGA, MissingFileGivesNull)
{
    TempFolder folder;
    EXPECT_EQ(ImageLib::GetTGAImage(folder.File("none.tga")), nullptr);
}

} // namespace
