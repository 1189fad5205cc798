/*
 * Checks ImageLib::GetGIFImage against GIF files built in memory. A test describes the file in a
 * GifSpec, gets its bytes from MakeGif, or from MakeGifWithCodes when it needs control of the code
 * stream, and passes them to ReadGif. Decoded indices are expected as opaque table colours, and
 * pixels without a colour as 0. Compressed data that stops or breaks off still gives a picture
 * with the rest left 0, whereas the damaged headers and structures in the last test must give
 * null.
 */
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

using namespace Lumo;
using namespace imagefile;

namespace {

std::unique_ptr<ImageLib::Image> ReadGif(const Bytes& bytes)
{
    // The folder and its file vanish on return, so the picture has to be complete in memory by
    // then.
    TempFolder folder;
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetGIFImage(folder.Write("g.gif", bytes)));
}

// 256 distinct colours: index i is 0xRRGGBB = i * 0x010203 (mod 2^24).
std::vector<uint32_t> Ramp(int count)
{
    std::vector<uint32_t> table;
    // Index 2 gives 0x020406. Of the 256 indices only 255 passes 24 bits, wrapping to 0x0100FD,
    // which is still distinct.
    for (int i = 0; i < count; i++)
        table.push_back((uint32_t(i) * 0x010203u) & 0xFFFFFF);
    return table;
}

TEST(ImageFileGIF, DecodesIndicesThroughTheGlobalTable)
{
    GifSpec layout;
    layout.globalTable = Ramp(4);
    layout.minCodeSize = 2;
    layout.comment = true; // comment and application extensions are skipped
    // Repeating runs exercise strings from the table and the code-equals-next-free case.
    std::vector<uint8_t> indices = {0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 3, 3, 3, 3, 0, 1};
    // The five leading zeros are written as codes 0, 6, 6. The first 6 arrives before the reader
    // has filled entry 6, so it must be formed from the previous string plus that string's first
    // index.
    auto image = ReadGif(MakeGif(5, 4, indices, layout));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 5);
    ASSERT_EQ(image->GetHeight(), 4);
    for (size_t i = 0; i < indices.size(); i++)
        EXPECT_EQ(image->GetBits()[i], 0xFF000000u | layout.globalTable[indices[i]]) << i;
}

TEST(ImageFileGIF, LongStreamGrowsTheCodeWidthAndClearsWhenTheTableIsFull)
{
    // 200 x 200 of a pseudo-random pattern: many table entries, widths up to 12
    // bits and several clear codes.
    GifSpec layout;
    layout.globalTable = Ramp(256);
    std::vector<uint8_t> indices(200 * 200);
    // A fixed seed makes the same stream on every run.
    uint32_t seed = 12345;
    for (uint8_t& v : indices) {
        seed = seed * 1103515245u + 12345u;
        // Values stay within 0 to 6 + 15 = 21, so strings repeat often and the dictionary builds
        // long entries.
        v = uint8_t((seed >> 16) % 7 + (seed >> 28));
    }
    auto image = ReadGif(MakeGif(200, 200, indices, layout));
    ASSERT_TRUE(image);
    std::vector<uint32_t> expected;
    for (uint8_t v : indices)
        expected.push_back(0xFF000000u | layout.globalTable[v]);
    EXPECT_EQ(Pixels(*image), expected);
}

TEST(ImageFileGIF, TableFullWithoutClearCutsTheStream)
{
    GifSpec layout;
    layout.globalTable = Ramp(256);
    std::vector<uint8_t> indices(120 * 120);
    uint32_t seed = 99;
    for (uint8_t& v : indices) {
        seed = seed * 1103515245u + 12345u;
        // Uses all 256 values, so matches are rare and the table fills well before the 14400
        // indices run out.
        v = uint8_t((seed >> 16) & 0xFF);
    }
    std::vector<int> lengths;
    Bytes codes = LzwEncode(indices, 8, false, &lengths);
    // Decoding ends after the code read once the table's last entry (4095) is filled:
    // that is code number 4096 - 256 after the clear.
    const size_t lastCode = 4096 - 256;
    // Entries 258 to 4095 number 3838. The first code fills none, so code 3839 fills the last one
    // and code 3840 is the final one accepted. The stream must be longer than that for the cut to
    // show.
    ASSERT_GT(lengths.size(), lastCode);
    // Adding up the string lengths of the accepted codes turns a number of codes into a number of
    // pixels.
    size_t decoded = std::accumulate(lengths.begin(), lengths.begin() + long(lastCode), size_t(0));
    // Makes sure some pixels remain for the zero check at the end.
    ASSERT_LT(decoded, indices.size());

    auto image = ReadGif(MakeGifWithCodes(120, 120, codes, layout));
    ASSERT_TRUE(image);
    std::vector<uint32_t> pixels = Pixels(*image);
    for (size_t i = 0; i < decoded; i++)
        ASSERT_EQ(pixels[i], 0xFF000000u | layout.globalTable[indices[i]]) << i;
    for (size_t i = decoded; i < pixels.size(); i++)
        ASSERT_EQ(pixels[i], 0u) << i;
}

TEST(ImageFileGIF, InterlacedRowsArriveInFourPasses)
{
    // Ten rows; the stream carries row r's pixels as index r, in the order the
    // rows are stored: 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    GifSpec layout;
    layout.globalTable = Ramp(16);
    layout.interlaced = true;
    layout.minCodeSize = 4;
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. Ten rows split into 0 8, then 4, then 2 6, then 1 3 5 7 9.
    const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<uint8_t> indices;
    for (int row : order)
        indices.insert(indices.end(), 3, uint8_t(row));
    auto image = ReadGif(MakeGif(3, 10, indices, layout));
    ASSERT_TRUE(image);
    // Row y must show colour y, so a misplaced row appears as another row's colour.
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(image->GetBits()[y * 3 + x], 0xFF000000u | layout.globalTable[size_t(y)]) << "row " << y;
}

TEST(ImageFileGIF, TransparentIndexAndIndicesBeyondTheTableGiveZero)
{
    GifSpec layout;
    layout.globalTable = Ramp(4); // indices 4..7 have no colour
    layout.transparent = 3;
    // Code size 3 allows indices 0 to 7, so the stream can carry 4 and 7 although the table ends
    // at 3.
    layout.minCodeSize = 3;
    std::vector<uint8_t> indices = {0, 1, 2, 3, 4, 7, 3, 1};
    auto image = ReadGif(MakeGif(4, 2, indices, layout));
    ASSERT_TRUE(image);
    const uint32_t t = 0xFF000000;
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{t | layout.globalTable[0], t | layout.globalTable[1],
                                                     t | layout.globalTable[2], 0, 0, 0, 0,
                                                     t | layout.globalTable[1]}));
}

TEST(ImageFileGIF, LocalTableReplacesTheGlobalOne)
{
    GifSpec layout;
    layout.globalTable = {0x111111, 0x222222};
    layout.localTable = {0xABCDEF, 0x123456};
    layout.minCodeSize = 2;
    // The indices run 1, 0, so the expected colours are the local table reversed; a global colour
    // or a wrong order would both show.
    auto image = ReadGif(MakeGif(2, 1, {1, 0}, layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF123456, 0xFFABCDEF}));
}

TEST(ImageFileGIF, NoColourTableGivesTransparentBlack)
{
    GifSpec layout;
    // With both tables empty the file carries neither table flag, and the indices have nothing to
    // refer to.
    layout.minCodeSize = 2;
    auto image = ReadGif(MakeGif(2, 2, {1, 2, 3, 0}, layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(4, 0));
}

TEST(ImageFileGIF, StreamEndingEarlyLeavesTheRestZero)
{
    GifSpec layout;
    layout.globalTable = Ramp(4);
    layout.minCodeSize = 2;
    // Codes (3 bits): clear, 1, 2, end; the picture has room for 6 pixels.
    auto image = ReadGif(MakeGifWithCodes(3, 2, LzwEncode({1, 2}, 2), layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF000000u | layout.globalTable[1],
                                                     0xFF000000u | layout.globalTable[2], 0, 0, 0, 0}));
}

TEST(ImageFileGIF, FirstCodeAfterClearThatIsNoIndexEndsTheData)
{
    GifSpec layout;
    layout.globalTable = Ramp(4);
    layout.minCodeSize = 2;
    // 3-bit codes: clear (4), then 6, which is not a single index.
    Bytes codes = {uint8_t(4 | (6 << 3)), 0};
    // Entry 6 is the first free one and could only extend a previous string, but right after a
    // clear there is none. Both pixels stay 0 and the picture is still returned.
    auto image = ReadGif(MakeGifWithCodes(2, 1, codes, layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(2, 0));
}

TEST(ImageFileGIF, RefusesDamagedFiles)
{
    GifSpec layout;
    layout.globalTable = Ramp(4);
    layout.minCodeSize = 2;
    Bytes good = MakeGif(2, 2, {0, 1, 2, 3}, layout);
    // The unaltered file has to load, so that a null below is due to the damage.
    ASSERT_TRUE(ReadGif(good));

    // Works on a copy, so the cases stay independent. Zeroing one byte is enough for a zero width
    // or height, because the high byte of 2 is already 0.
    auto changed = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // 6 signature bytes, 7 screen bytes and 4 x 3 table bytes put the descriptor at 25. Its width
    // starts 5 bytes in and its height 7 bytes in, low byte first.
    const size_t imageDescriptor = 13 + 12; // header, screen, 4-entry table
    ASSERT_EQ(good[imageDescriptor], 0x2C);
    GifSpec bigCodes = layout;
    // Codes would start at 13 bits, beyond GIF's limit of 12.
    bigCodes.minCodeSize = 12;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"not a GIF", changed(3, '9')},
        {"empty", Bytes()},
        {"truncated colour table", Bytes(good.begin(), good.begin() + 20)},
        {"trailer before any image", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
        {"end of file before any image", Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"end of file inside an extension", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xFE, 9, 1}},
        {"end of file inside a graphic control", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xF9, 4}},
        {"zero width", changed(imageDescriptor + 5, 0)},
        {"zero height", changed(imageDescriptor + 7, 0)},
        {"minimum code size 12", MakeGifWithCodes(2, 2, Bytes{0, 0, 0}, bigCodes)},
        {"truncated image descriptor", Bytes(good.begin(), good.begin() + long(imageDescriptor) + 4)},
        {"16384 x 3844 from a few bytes", [&] {
             // Bytes 00 40 make the width 0x4000 = 16384 and 04 0F the height 0x0F04 = 3844, about
             // 63 million pixels claimed by a tiny file.
             Bytes b = good;
             b[imageDescriptor + 5] = 0x00;
             b[imageDescriptor + 6] = 0x40;
             b[imageDescriptor + 7] = 0x04;
             b[imageDescriptor + 8] = 0x0F;
             return b;
         }()},
        {"65535 x 65535", [&] {
             Bytes b = good;
             // Sets all four size bytes, so width x height is 4294836225, more than a signed
             // 32-bit int can hold.
             for (size_t i = imageDescriptor + 5; i < imageDescriptor + 9; i++)
                 b[i] = 0xFF;
             return b;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadGif(c.bytes)) << c.what;
}

} // namespace
