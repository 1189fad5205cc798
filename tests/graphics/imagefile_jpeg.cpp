/*
 * Checks ImageLib's JPEG reader and writer on small pictures made in memory. Samples are encoded
 * by MakeJpeg, saved to a temporary folder and read back as ARGB words, which are compared channel
 * by channel within a tolerance because the coding is lossy. Flat 16 x 16 halves keep that loss
 * small and predictable. The refusal cases patch the bytes of a valid file, and the writer is
 * judged both by reading its output back and by looking at its quantisation table.
 */
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

using ImagePtr = std::unique_ptr<ImageLib::Image>;

ImagePtr ReadJpeg(const Bytes& bytes)
{
    // The folder goes out of scope on return while the callers still use the picture, so the
    // pixels must not depend on the file.
    TempFolder folder;
    return ImagePtr(ImageLib::GetJPEGImage(folder.Write("j.jpg", bytes)));
}

// Lossy coding of flat blocks: each channel within a small distance.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& where)
{
    // Compares blue, green, red and then alpha, so an expected 0xFF in the top byte is held to the
    // same tolerance as the colours.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance) << where << std::hex << " got 0x" << actual << " want 0x" << expected;
    }
}

// A 32 x 16 picture of two flat 16 x 16 halves (whole blocks even with
// subsampled colour).
constexpr int kW = 32, kH = 16;
// Takes a row-by-row pixel index: 47 is column 15 of row 1 and lies left, 48 is column 16 and lies
// right.
bool LeftHalf(int i) { return i % kW < kW / 2; }
// Smooth upsampling of the colour planes blends the two columns at the seam.
bool AtSeam(int i) { return i % kW == kW / 2 - 1 || i % kW == kW / 2; }

Bytes TwoBlocks(int components, const Bytes& left, const Bytes& right)
{
    Bytes samples;
    // Both conditionals yield a reference to the same vector, not a copy, so begin and end belong
    // together. One pixel's worth of component bytes is appended per turn.
    for (int i = 0; i < kW * kH; i++)
        samples.insert(samples.end(), (LeftHalf(i) ? left : right).begin(), (LeftHalf(i) ? left : right).end());
    return MakeJpeg(kW, kH, components, samples);
}

TEST(ImageFileJPEG, GreyGivesOpaqueGreyPixels)
{
    ImagePtr image = ReadJpeg(TwoBlocks(1, {0x30}, {0xC8}));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), kW);
    ASSERT_EQ(image->GetHeight(), kH);
    for (int i = 0; i < kW * kH; i++) {
        uint32_t p = image->GetBits()[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        // Being near the target is not enough for grey: the three channels must be exactly equal.
        EXPECT_TRUE((p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16 & 0xFF)) << std::hex << p;
        ExpectNear(p, LeftHalf(i) ? 0xFF303030 : 0xFFC8C8C8, 1, "pixel " + std::to_string(i));
    }
}

TEST(ImageFileJPEG, ColourGivesOpaqueRgb)
{
    ImagePtr image = ReadJpeg(TwoBlocks(3, {0xE0, 0x20, 0x40}, {0x10, 0x80, 0xF0}));
    ASSERT_TRUE(image);
    for (int i = 0; i < kW * kH; i++)
        if (!AtSeam(i))
            ExpectNear(image->GetBits()[i], LeftHalf(i) ? 0xFFE02040 : 0xFF1080F0, 3, "pixel " + std::to_string(i));
}

TEST(ImageFileJPEG, CmykWithAdobeMarkerIsConvertedToRgb)
{
    // Inverted inks as such files store them: 255 means no ink.
    ImagePtr image = ReadJpeg(TwoBlocks(4, {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x80}));
    ASSERT_TRUE(image);
    // Pixel 0 has no cyan, yellow or black and full magenta, so green drops to 0 and red and blue
    // stay at 255. The pixel at the end of row 0 has just a black value of 0x80, which scales
    // white down to 0x80 in each channel.
    ExpectNear(image->GetBits()[0], 0xFFFF00FF, 3, "full magenta ink");
    ExpectNear(image->GetBits()[kW - 1], 0xFF808080, 3, "half black ink");
}

TEST(ImageFileJPEG, TruncatedFileEndsAsIfComplete)
{
    Bytes samples;
    // Busy samples make the compressed scan long, so cutting it in half really loses picture data.
    for (int i = 0; i < 64 * 64 * 3; i++)
        samples.push_back(uint8_t(i * 7919 >> 3));
    Bytes whole = MakeJpeg(64, 64, 3, samples);
    size_t scan = 0;
    // Looks for the start-of-scan marker FF DA. Zero can stand for not found, since a JPEG begins
    // with FF D8.
    for (size_t i = 0; i + 1 < whole.size() && !scan; i++)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA)
            scan = i;
    ASSERT_NE(scan, 0u);
    // Keeps the headers and half of what follows: with the scan at 600 in a file of 4600 bytes,
    // 2600 bytes remain.
    ImagePtr image = ReadJpeg(Bytes(whole.begin(), whole.begin() + long(scan + (whole.size() - scan) / 2)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 64);
    EXPECT_EQ(image->GetHeight(), 64);
    // Alpha must be opaque in the rows that were cut off too. Their colours are left unchecked.
    for (int i = 0; i < 64 * 64; i++)
        EXPECT_EQ(image->GetBits()[i] >> 24, 0xFFu);
}

TEST(ImageFileJPEG, RefusesFilesItCannotDecode)
{
    Bytes good = TwoBlocks(1, {0x30}, {0xC8});
    Bytes huge = good;
    // Find the frame header (FF C0) and give it 20000 x 20000.
    for (size_t i = 0; i + 8 < huge.size(); i++) {
        // After the marker come two length bytes and the precision, so the height is at +5 and the
        // width at +7, high byte first. 0x4E20 is 20000.
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0x4E;
            huge[i + 6] = 0x20;
            huge[i + 7] = 0x4E;
            huge[i + 8] = 0x20;
            break;
        }
    }
    // 4000 x 4000 is within the size limits, but a few hundred bytes cannot code
    // it: one bit per block is the least a Huffman-coded scan spends.
    Bytes unfillable = huge;
    // 0x0FA0 is 4000. That makes 500 x 500 = 250000 blocks, and at one bit per block at least
    // 31250 bytes of scan.
    for (size_t i = 0; i + 8 < unfillable.size(); i++) {
        if (unfillable[i] == 0xFF && unfillable[i + 1] == 0xC0) {
            unfillable[i + 5] = unfillable[i + 7] = 0x0F;
            unfillable[i + 6] = unfillable[i + 8] = 0xA0;
            break;
        }
    }
    // A well-formed file whose component count fits neither grey, RGB nor CMYK.
    Bytes twoComponents;
    for (int i = 0; i < 8 * 8; i++)
        twoComponents.insert(twoComponents.end(), {0x40, 0x90});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", Bytes()},
        {"not a JPEG", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
        {"header cut short", Bytes(good.begin(), good.begin() + 30)},
        {"20000 x 20000", huge},
        {"4000 x 4000 from a few hundred bytes", unfillable},
        {"two components", MakeJpeg(8, 8, 2, twoComponents)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadJpeg(c.bytes)) << c.what;
}

TEST(ImageFileJPEG, WrittenFileIsOpaqueRgb)
{
    TempFolder folder;
    ImageLib::Image image;
    image.mWidth = kW;
    image.mHeight = kH;
    image.mBits = new uint32_t[kW * kH];
    for (int i = 0; i < kW * kH; i++)
        image.mBits[i] = LeftHalf(i) ? 0x00E02040 : 0x801080F0; // alpha is dropped
    ASSERT_TRUE(ImageLib::WriteJPEGImage(folder.File("thumb.jpg"), &image));

    ImagePtr back(ImageLib::GetJPEGImage(folder.File("thumb.jpg")));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetWidth(), kW);
    ASSERT_EQ(back->GetHeight(), kH);
    // The input alphas 0x00 and 0x80 must both come back as 0xFF.
    for (int i = 0; i < kW * kH; i++)
        if (!AtSeam(i))
            ExpectNear(back->GetBits()[i], LeftHalf(i) ? 0xFFE02040 : 0xFF1080F0, 6, "pixel " + std::to_string(i));

    EXPECT_FALSE(ImageLib::WriteJPEGImage(folder.File("no/folder/x.jpg"), &image));
    // A default Image has no pixels to write, so the writer must report failure.
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WriteJPEGImage(folder.File("empty.jpg"), &empty));
}

TEST(ImageFileJPEG, WriterUsesQuality80)
{
    // The quantisation tables of quality 80 are the standard ones scaled by 40%:
    // the luminance table's first entry 16 becomes 6.
    TempFolder folder;
    ImageLib::Image image;
    image.mWidth = image.mHeight = 8;
    image.mBits = new uint32_t[64]();
    ASSERT_TRUE(ImageLib::WriteJPEGImage(folder.File("q.jpg"), &image));
    Bytes file = ReadFileBytes(folder.File("q.jpg"));
    size_t dqt = 0;
    // The table segment has the marker, two length bytes, a byte with precision and table number
    // at +4, and the entries from +5. The scaled first entry is (16 * 40 + 50) / 100 = 6 in whole
    // numbers.
    for (size_t i = 0; i + 5 < file.size(); i++) {
        if (file[i] == 0xFF && file[i + 1] == 0xDB) {
            dqt = i;
            break;
        }
    }
    ASSERT_NE(dqt, 0u);
    EXPECT_EQ(file[dqt + 4], 0); // table 0, 8-bit
    EXPECT_EQ(file[dqt + 5], 6);
}

} // namespace
