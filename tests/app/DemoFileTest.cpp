// The demo file: header bytes, version 1, the error texts and damaged headers.
#include "AppTestSupport.h"

#include "base/MTRand.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace Lumo;

namespace {

// Takes ints so that numbers and character literals can be mixed in one list; the low 8 bits of
// each are kept.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back((uint8_t)v);
    return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The data pointer of an empty vector may be null, so nothing is passed to fwrite. The file is
    // still created, or cut to zero length, by the fopen above.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A missing file and an empty one both give an empty result, so callers cannot tell them apart.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    // Must be an int: as a char, a byte of 0xFF could be taken for EOF and end the reading early.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back((uint8_t)c);
    std::fclose(f);
    return out;
}

// Magic, version, seed 7, version text "1.0".
std::vector<uint8_t> HeaderStart(int version)
{
    // Numbers are little-endian. The magic is at byte 0, the version at 4, the seed at 8, the
    // two-byte text length at 12 and the text at 14 to 16. The error tests change bytes by these
    // positions, and version has to stay below 256.
    return Bytes({0x78, 0xEF, 0xBE, 0x42, version, 0, 0, 0, 7, 0, 0, 0, 3, 0, '1', '.', '0'});
}

class DemoFileTest : public ::testing::Test {
protected:
    TempDir mDir;
    std::string mPath;
    LumoAppBase mApp;
    void SetUp() override
    {
        mPath = mDir.Path() + "/test.dmo";
        mApp.mDemoFile = mPath;
        mApp.mVersionText = "1.0";
    }
    // Puts the bytes in place of the test's demo file and reads them into mApp. Success becomes
    // the word "accepted", so one table column can hold both outcomes. The state read stays in
    // mApp for further checks.
    std::string ReadError(const std::vector<uint8_t>& bytes)
    {
        WriteFile(mPath, bytes);
        std::string error;
        if (mApp.ReadDemoBuffer(error))
            return "accepted";
        return error;
    }
};

} // namespace

TEST_F(DemoFileTest, HeaderIsWrittenByteForByte)
{
    mApp.mDemoRecording = true;
    // Four different bytes, so a wrong byte order would show: they are expected in the file as 4,
    // 3, 2, 1.
    mApp.mRandomSeed = 0x01020304;
    // The block length of 12 is made of the count (4), the name's length (2), the name (2) and the
    // update (4). The update 300 is 0x012C and is stored as 2C 01 00 00.
    mApp.mDemoMarkers.push_back(DemoMarker{"ab", 300});
    mApp.mUpdateCount = 0x0A0B;
    mApp.mDemoRecordUpdate = 0x0A0B; // the stream already reaches this update: no closing padding
    mApp.mDemoStream.WriteByte(0xC5);
    mApp.WriteDemoBuffer();
    std::vector<uint8_t> expected = Bytes({0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 4, 3, 2, 1, 3, 0, '1', '.', '0'});
    // marker block: 12 bytes (count 1, name "ab", update 300)
    Append(expected, Bytes({12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 'a', 'b', 0x2C, 1, 0, 0}));
    // The demo's length in updates is followed by the stream, which has no size of its own and
    // runs to the end of the file.
    Append(expected, Bytes({0x0B, 0x0A, 0, 0, 0xC5}));
    EXPECT_EQ(ReadFile(mPath), expected);

    // And it reads back: seed, markers, length and stream.
    LumoAppBase other;
    other.mDemoFile = mPath;
    // Has to equal the text in the file, or the demo is refused as being for another version.
    other.mVersionText = "1.0";
    std::string error;
    ASSERT_TRUE(other.ReadDemoBuffer(error)) << error;
    EXPECT_EQ(other.mRandomSeed, 0x01020304);
    ASSERT_EQ(other.mDemoMarkers.size(), 1u);
    EXPECT_EQ(other.mDemoMarkers[0].mName, "ab");
    EXPECT_EQ(other.mDemoMarkers[0].mUpdateCount, 300);
    EXPECT_EQ(other.mDemoLength, 0x0A0B);
    EXPECT_EQ(other.mDemoStream.mBytes, Bytes({0xC5}));
    // Reading starts at the first bit of the stream.
    EXPECT_EQ(other.mDemoStream.mReadBit, 0);
}

// The demo is written whole or not at all: when no new file can be made beside
// it (a folder the user cannot write to), the previous demo of that name stays.
TEST_F(DemoFileTest, AFailedWriteKeepsThePreviousDemo)
{
    WriteFile(mPath, Bytes({1, 2, 3}));
    mApp.mDemoRecording = true;
    HandTreeToUnprivileged(mDir.Path());
    // Mode 0500 lets the folder be entered and listed, but no file can be made in it. Root is not
    // held back by mode bits, which is why the write below runs without privileges.
    chmod(mDir.Path().c_str(), 0500);
    int result = RunUnprivileged([&] {
        mApp.WriteDemoBuffer();
        return 0;
    });
    // Write permission has to come back before the second write below, which shows that the same
    // recording can still be saved after the failure.
    chmod(mDir.Path().c_str(), 0700);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(mPath), Bytes({1, 2, 3}));

    mApp.WriteDemoBuffer();
    LumoAppBase other;
    other.mDemoFile = mPath;
    other.mVersionText = "1.0";
    std::string error;
    EXPECT_TRUE(other.ReadDemoBuffer(error)) << error;
}

TEST_F(DemoFileTest, ReadingReseedsTheRandomNumbersWithTheFilesSeed)
{
    std::vector<uint8_t> file = HeaderStart(2);
    // An empty marker block (4 bytes holding a count of 0), a length of 5 updates and one stream
    // byte.
    Append(file, Bytes({4, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0x11}));
    SeedRandom(7);
    int32_t expected = Rand(1000000);
    // Moves the generator away from seed 7. The same draw can then come up below only if reading
    // the file has set the seed again.
    SeedRandom(12345);
    EXPECT_EQ(ReadError(file), "accepted");
    EXPECT_EQ(mApp.mRandomSeed, 7);
    EXPECT_EQ(Rand(1000000), expected);
}

TEST_F(DemoFileTest, AClosingPaddingRecordLetsTheReplayReachTheEnd)
{
    mApp.mDemoRecording = true;
    mApp.mUpdateCount = 3;
    mApp.WriteDemoRecordHeader(); // a record at update 3 with no payload
    mApp.mDemoStream.WriteNumBits(0, 1);
    mApp.mDemoStream.WriteNumBits(DEMO_CLOSE, 5);
    // The last record belongs to update 3 and the recording ends at 9. WriteDemoBuffer closes the
    // gap with a padding record, without which the stream would end six updates early.
    mApp.mUpdateCount = 9;
    mApp.WriteDemoBuffer();
    LumoAppBase other;
    other.mDemoFile = mPath;
    other.mVersionText = "1.0";
    std::string error;
    ASSERT_TRUE(other.ReadDemoBuffer(error)) << error;
    EXPECT_EQ(other.mDemoLength, 9);
    // A record is due at its own update, so the counter is set to 3 for the first one and to 9 for
    // the padding.
    other.mUpdateCount = 3;
    ASSERT_TRUE(other.ReadDemoRecordHeader());
    EXPECT_EQ(other.mDemoCommand, DEMO_CLOSE);
    // Nothing here carries out the DEMO_CLOSE command, so the test itself marks the next header as
    // due to be read.
    other.mDemoHeaderPending = true;
    other.mUpdateCount = 9;
    ASSERT_TRUE(other.ReadDemoRecordHeader());
    EXPECT_EQ(other.mDemoCommand, DEMO_PADDING);
}

TEST_F(DemoFileTest, VersionOneHasNoMarkerBlock)
{
    std::vector<uint8_t> file = HeaderStart(1);
    // The length comes straight after the version text. Were a marker block expected here, 0x10
    // would be taken for its size, with too few bytes behind it.
    Append(file, Bytes({0x10, 0, 0, 0, 0xAA, 0xBB}));
    EXPECT_EQ(ReadError(file), "accepted");
    EXPECT_EQ(mApp.mDemoLength, 16);
    EXPECT_TRUE(mApp.mDemoMarkers.empty());
    EXPECT_EQ(mApp.mDemoStream.mBytes, Bytes({0xAA, 0xBB}));
}

TEST_F(DemoFileTest, ErrorTexts)
{
    std::string error;
    // A missing file has a message of its own with the path in it, while damaged content gives the
    // general one.
    mApp.mDemoFile = mDir.Path() + "/missing.dmo";
    EXPECT_FALSE(mApp.ReadDemoBuffer(error));
    EXPECT_EQ(error, "Demo file not found: " + mDir.Path() + "/missing.dmo");
    mApp.mDemoFile = mPath;

    // Builds a version 2 file around a marker block, with the block's true size in front. Two
    // bytes of the size are filled in, so a block must be shorter than 65536 bytes.
    auto withMarkers = [](std::vector<uint8_t> block, std::vector<uint8_t> rest) {
        std::vector<uint8_t> file = HeaderStart(2);
        uint32_t n = (uint32_t)block.size();
        Append(file, Bytes({(int)(n & 0xFF), (int)(n >> 8), 0, 0}));
        Append(file, block);
        Append(file, rest);
        return file;
    };
    std::vector<uint8_t> lengthAndByte = Bytes({5, 0, 0, 0, 0x11});
    std::vector<uint8_t> otherVersion = HeaderStart(2);
    // Byte 16 is the last character of the version text, which turns "1.0" into "1.2".
    otherVersion[16] = '2';
    std::vector<uint8_t> badMagic = HeaderStart(2);
    badMagic[0] = 0x79;
    std::vector<uint8_t> negativeBlock = HeaderStart(2);
    Append(negativeBlock, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 0x11}));
    std::vector<uint8_t> hugeBlock = HeaderStart(2);
    // Claims 9 bytes, which is what is left when the 4 bytes of the size field are counted too;
    // only 5 follow it.
    Append(hugeBlock, Bytes({9, 0, 0, 0, 5, 0, 0, 0, 0x11}));
    std::vector<uint8_t> longText = HeaderStart(2);
    longText[12] = 200; // claims more text than the file holds

    // The first row is a good file, so the refusals after it come from the damage and not from the
    // way the files are built. In the row with too many markers, the count says 2 but the block
    // ends after the marker "a". A file that ends right after the length is refused as well, so
    // the stream needs at least one byte.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string result;
    } cases[] = {
        {"accepted with one stream byte", withMarkers(Bytes({0, 0, 0, 0}), lengthAndByte), "accepted"},
        {"empty file", {}, "Invalid demo file."},
        {"wrong magic", badMagic, "Invalid demo file."},
        {"other version text", otherVersion, "This demo file appears to be for '1.2'"},
        {"text longer than the file", longText, "Invalid demo file."},
        {"ends after the length", withMarkers(Bytes({0, 0, 0, 0}), Bytes({5, 0, 0, 0})), "Invalid demo file."},
        {"negative length", withMarkers(Bytes({0, 0, 0, 0}), Bytes({0, 0, 0, 0x80, 0x11})), "Invalid demo file."},
        {"more markers than present", withMarkers(Bytes({2, 0, 0, 0, 1, 0, 'a', 4, 0, 0, 0}), lengthAndByte),
         "Invalid demo file."},
        {"negative marker count", withMarkers(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), lengthAndByte), "Invalid demo file."},
        {"huge marker count", withMarkers(Bytes({0xFF, 0xFF, 0xFF, 0x7F}), lengthAndByte), "Invalid demo file."},
        {"negative block length", negativeBlock, "Invalid demo file."},
        {"block as long as the rest", hugeBlock, "Invalid demo file."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(c.file), c.result) << c.what;
}

TEST_F(DemoFileTest, AVersionTextOfManyBytesReadsBackWhole)
{
    // 300 does not fit in one byte: it is stored as 2C 01, and a reader using the first byte alone
    // would take 44 characters.
    mApp.mVersionText = std::string(300, 'v');
    mApp.mDemoRecording = true;
    mApp.WriteDemoBuffer();
    std::string error;
    EXPECT_TRUE(mApp.ReadDemoBuffer(error)) << error;
    // A text cut to 255 characters on reading would match this one and be accepted. It has to be
    // refused, and the message has to show the full 300.
    mApp.mVersionText = std::string(255, 'v');
    EXPECT_FALSE(mApp.ReadDemoBuffer(error));
    EXPECT_EQ(error, "This demo file appears to be for '" + std::string(300, 'v') + "'");
}

TEST_F(DemoFileTest, NothingIsWrittenUnlessRecording)
{
    // The fixture leaves mDemoRecording as the application starts with it, so the call must not
    // make a file.
    mApp.WriteDemoBuffer();
    EXPECT_TRUE(ReadFile(mPath).empty());
}
