// The readers of WAV, AU and Ogg data and the cached WAV layout.
#include "audio/DSoundManager.h"
#include "audio/SoundDecoders.h"
#include "audio/SoundFiles.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;
using namespace SoundTest;

namespace {

// Each case wraps the same eight PCM bytes, so one pair of checks on data size and position shows
// that the reader finds the data whatever chunks stand around it.
TEST(WavReader, FormatDataAndOrderOfChunks)
{
    Bytes pcm = {1, 2, 3, 4, 5, 6, 7, 8};
    Chunk list{"LIST", {'I', 'N', 'F', 'O', 'x'}};   // odd-sized, padded
    // One byte of data makes the next chunk start at an odd position unless a pad byte follows.
    // The cases use this chunk both ways, since the reader has to find "fmt " in either file.
    Chunk odd{"junk", {9}};
    struct Case {
        const char* what;
        Bytes file;
        int channels;
        uint32_t rate;
        int bits;
    } cases[] = {
        {"16-bit stereo", Riff({FmtChunk(2, 44100, 16), Chunk{"data", pcm}}), 2, 44100, 16},
        {"8-bit mono", Riff({FmtChunk(1, 11025, 8), Chunk{"data", pcm}}), 1, 11025, 8},
        {"a LIST chunk between fmt and data", Riff({FmtChunk(1, 22050, 16), list, Chunk{"data", pcm}}), 1, 22050, 16},
        {"odd chunk with its pad byte", Riff({odd, FmtChunk(2, 8000, 8), Chunk{"data", pcm}}), 2, 8000, 8},
        {"odd chunk without a pad byte", Riff({odd, FmtChunk(2, 8000, 8), Chunk{"data", pcm}}, false), 2, 8000, 8},
        // Data before its format: the defaults apply.
        {"data before fmt", Riff({Chunk{"data", pcm}, FmtChunk(2, 44100, 8)}), 1, 22050, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavInfo info;
        ASSERT_TRUE(ParseWav(c.file.data(), c.file.size(), info));
        EXPECT_EQ(info.mChannels, c.channels);
        EXPECT_EQ(info.mSamplesPerSec, c.rate);
        EXPECT_EQ(info.mBits, c.bits);
        // The size is asserted before the slice below. The slice starts at the reported offset, so
        // a wrong offset shows up as wrong bytes even when the size is right.
        ASSERT_EQ(info.mDataSize, pcm.size());
        EXPECT_EQ(Bytes(c.file.begin() + long(info.mDataOffset), c.file.begin() + long(info.mDataOffset + pcm.size())),
                  pcm);
    }
}

TEST(WavReader, DamagedFilesAreRefused)
{
    Bytes pcm(16, 7);
    Bytes good = SimpleWav(1, 22050, 16, pcm);
    // Damages one byte of a copy, leaving the good file whole for the other cases.
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // The third value is the size written in the chunk header, here one more than the 16 bytes
    // present.
    Chunk bigData{"data", pcm, 17};
    // Added to a data offset of 44 in 32 bits, this size wraps round to 28, which lies inside the
    // file. A bounds check made on such a sum would let it through.
    Chunk hugeData{"data", pcm, 0xFFFFFFF0};
    // A valid data chunk follows this one in its case, so the reader must refuse the file rather
    // than skip the bad chunk and search on.
    Chunk bigJunk{"junk", {1, 2}, 0x7FFFFFFF};
    // Four bytes hold only the encoding and the channel count; the rate and the bit depth are
    // absent.
    Chunk shortFmt{"fmt ", {1, 0, 1, 0}};
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"RIFF tag", with(0, 'X')},
        {"WAVE tag", with(8, 'X')},
        {"not PCM", Riff({FmtChunk(1, 22050, 16, 3), Chunk{"data", pcm}})},
        {"no channels", Riff({FmtChunk(0, 22050, 16), Chunk{"data", pcm}})},
        {"three channels", Riff({FmtChunk(3, 22050, 16), Chunk{"data", pcm}})},
        {"24-bit", Riff({FmtChunk(1, 22050, 24), Chunk{"data", pcm}})},
        {"0 bits", Riff({FmtChunk(1, 22050, 0), Chunk{"data", pcm}})},
        {"short fmt", Riff({shortFmt, Chunk{"data", pcm}})},
        {"data larger than the file", Riff({FmtChunk(1, 22050, 16), bigData})},
        {"data size near 4 GB", Riff({FmtChunk(1, 22050, 16), hugeData})},
        {"chunk running past the end", Riff({FmtChunk(1, 22050, 16), bigJunk, Chunk{"data", pcm}})},
        {"no data chunk", Riff({FmtChunk(1, 22050, 16)})},
        {"cut inside a chunk header", Bytes(good.begin(), good.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavInfo info;
        EXPECT_FALSE(ParseWav(c.file.data(), c.file.size(), info));
    }
}

// The expected values fit a code with all bits inverted: a sign, a 3-bit exponent and a 4-bit
// mantissa, with a bias of 128. For example 0x81 inverts to 0x7E, exponent 7 and mantissa 14,
// giving ((14 * 8 + 128) << 7) - 128 = 30592. Zero has two codes, 0xFF and 0x7F.
TEST(AuReader, MuLawValues)
{
    struct Case {
        uint8_t in;
        int16_t out;
    } cases[] = {
        {0xFF, 0}, {0x7F, 0}, {0xF0, 120}, {0xEF, 128}, {0x81, 30592}, {0x01, -30592},
        // The loudest codes follow the same curve as their neighbours.
        {0x80, 31616}, {0x00, -31616},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MuLawToLinear(c.in), c.out) << std::hex << int(c.in);
}

TEST(AuReader, EncodingsAndSizes)
{
    // One result object serves every decode in this test, so a successful decode has to replace
    // the format and samples left by the one before.
    DecodedSound s;
    Bytes mu = Au(1, 8000, 1, {0xFF, 0xF0, 0x01});
    ASSERT_TRUE(DecodeAu(mu.data(), mu.size(), s));
    EXPECT_EQ(s.mBits, 16);
    EXPECT_EQ(s.mSamplesPerSec, 8000u);
    // Each mu-law byte becomes a 16-bit sample, so three bytes give six. The assertion also keeps
    // the copy below within the buffer.
    ASSERT_EQ(s.mPcm.size(), 6u);
    int16_t v[3];
    std::memcpy(v, s.mPcm.data(), 6);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 120);
    EXPECT_EQ(v[2], -30592);

    // 8-bit linear is signed in the file and unsigned in the buffer.
    Bytes lin = Au(2, 11025, 2, {0x00, 0x7F, 0x80, 0xFF}, 0xFFFFFFFF, 32);
    // The declared size 0xFFFFFFFF is the AU mark for an unknown length, so the data runs to the
    // end of the file. It starts at 32 here, past the 24-byte minimum header.
    ASSERT_TRUE(DecodeAu(lin.data(), lin.size(), s));
    EXPECT_EQ(s.mBits, 8);
    EXPECT_EQ(s.mChannels, 2);
    // Going from signed to unsigned flips the top bit: silence 0x00 becomes 0x80, and the lowest
    // value 0x80 becomes 0x00.
    EXPECT_EQ(s.mPcm, (Bytes{0x80, 0xFF, 0x00, 0x7F}));

    struct Bad {
        const char* what;
        Bytes file;
    } bad[] = {
        {"16-bit linear (encoding 3)", Au(3, 8000, 1, {0, 0})},
        {"no channels", Au(1, 8000, 0, {0, 0})},
        {"data size past the end", Au(1, 8000, 1, {1, 2, 3}, 4)},
        {"data position past the end", Au(1, 8000, 1, {1, 2, 3}, 3, 4000000)},
        {"data position inside the header", Au(1, 8000, 1, {1, 2, 3}, 3, 8)},
        {"wrong tag", Bytes{'.', 's', 'n', 'x', 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x1F, 0x40, 0, 0, 0, 1}},
        {"short header", Bytes{'.', 's', 'n', 'd', 0, 0, 0, 24}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_FALSE(DecodeAu(b.file.data(), b.file.size(), s));
    }
}

// Root-mean-square difference between the decoded channel and the formula, relative to amplitude.
double RelativeError(const DecodedSound& s, int channel, double amplitude, double hz)
{
    // Holds for 16-bit PCM only: two bytes a sample, one sample per channel in a frame. With no
    // frames the result is 0/0, a NaN, which fails the EXPECT_LT of the callers.
    size_t frames = s.mPcm.size() / 2 / size_t(s.mChannels);
    double sum = 0;
    for (size_t i = 0; i < frames; ++i) {
        int16_t v;
        std::memcpy(&v, s.mPcm.data() + 2 * (i * size_t(s.mChannels) + size_t(channel)), 2);
        // The sine starts at phase 0 on frame 0, so timing counts as well as shape. At 440 Hz and
        // 22050 samples a second, a shift of one frame alone gives an error of about 0.09, above
        // the 0.05 allowed.
        double want = amplitude * std::sin(2 * M_PI * hz * double(i) / s.mSamplesPerSec);
        sum += (v - want) * (v - want);
    }
    // The absolute value lets a caller pass a negative amplitude for an inverted sine without
    // turning the error negative, which would pass any upper limit.
    return std::sqrt(sum / double(frames)) / std::fabs(amplitude);
}

TEST(OggReader, DecodesTheFixturesToTheirSamples)
{
    DecodedSound s;
    Bytes mono = ReadFile(TestDataPath("audio/sine440_mono22050.ogg"));
    ASSERT_FALSE(mono.empty());
    ASSERT_TRUE(DecodeOggMemory(mono.data(), mono.size(), s));
    EXPECT_EQ(s.mChannels, 1);
    EXPECT_EQ(s.mSamplesPerSec, 22050u);
    EXPECT_EQ(s.mPcm.size(), 5512u * 2);
    EXPECT_LT(RelativeError(s, 0, 10000, 440), 0.05);

    Bytes stereo = ReadFile(TestDataPath("audio/sine_stereo44100.ogg"));
    ASSERT_TRUE(DecodeOggMemory(stereo.data(), stereo.size(), s));
    EXPECT_EQ(s.mChannels, 2);
    EXPECT_EQ(s.mSamplesPerSec, 44100u);
    EXPECT_EQ(s.mPcm.size(), 4410u * 4);
    EXPECT_LT(RelativeError(s, 0, 8000, 330), 0.05);
    // The right channel differs from the left in pitch, level and sign, so swapped or mixed
    // channels cannot pass.
    EXPECT_LT(RelativeError(s, 1, -6000, 660), 0.05);
}

TEST(OggReader, DamagedStreamsAreRefused)
{
    Bytes ogg = ReadFile(TestDataPath("audio/sine440_mono22050.ogg"));
    ASSERT_GT(ogg.size(), 200u);
    DecodedSound s;
    Bytes head(ogg.begin(), ogg.begin() + 100);
    EXPECT_FALSE(DecodeOggMemory(head.data(), head.size(), s));
    // 0x4F is 'O', the first letter of the "OggS" page tag: every byte looks like the start of a
    // page and none completes it.
    Bytes junk(3000, 0x4F);
    EXPECT_FALSE(DecodeOggMemory(junk.data(), junk.size(), s));
    EXPECT_FALSE(DecodeOggMemory(nullptr, 0, s));
    // Cut before the last page: fewer samples than the stream announces are never a success.
    Bytes cut(ogg.begin(), ogg.end() - 600);
    EXPECT_FALSE(DecodeOggMemory(cut.data(), cut.size(), s));
}

TEST(CachedWav, LayoutOfTheFile)
{
    // The positions checked below all depend on this length. The file takes 71 bytes besides path
    // and PCM, so 71 + 14 + 1000 = 1085, and the RIFF size is 8 less.
    std::string source = "sounds/door.og";   // 14 bytes
    ASSERT_EQ(source.size(), 14u);
    Bytes pcm(1000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = uint8_t(i * 7);
    FILETIME t{0x11223344, 0x55667788};
    Bytes file = BuildCachedWav(2, 44100, 16, source, t, 0x5A, pcm.data(), uint32_t(pcm.size()));
    ASSERT_EQ(file.size(), 1085u);
    uint32_t riff;
    std::memcpy(&riff, file.data() + 4, 4);
    EXPECT_EQ(riff, 1077u);
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "dep ");
    // The chunk holds a 2-byte path length, the path and an 8-byte file time: 2 + 14 + 8 = 24.
    EXPECT_EQ(file[40], 24);   // n + 10
    EXPECT_EQ(file[44], 14);
    EXPECT_EQ(std::string(file.begin() + 46, file.begin() + 60), source);
    // The time is stored low half first, each half little-endian, so 0x44 comes first and 0x55
    // last.
    EXPECT_EQ(file[60], 0x44);
    EXPECT_EQ(file[67], 0x55);
    EXPECT_EQ(std::string(file.begin() + 68, file.begin() + 72), "xor ");
    EXPECT_EQ(file[76], 0x5A);
    // The one-byte mask at 76 is followed directly by the next chunk, at an odd position. A writer
    // that padded chunks would put "data" at 78.
    EXPECT_EQ(std::string(file.begin() + 77, file.begin() + 81), "data");
    EXPECT_EQ(file[85], uint8_t(pcm[0] ^ 0x5A));
    // The first and last bytes are both checked, to show the mask covers the whole of the data.
    // Here 999 * 7 leaves 0x51 in a byte, stored as 0x0B.
    EXPECT_EQ(file[1084], uint8_t(pcm[999] ^ 0x5A));

    // The reader finds everything again, with no pad bytes expected.
    WavInfo info;
    ASSERT_TRUE(ParseWav(file.data(), file.size(), info));
    EXPECT_EQ(info.mChannels, 2);
    EXPECT_EQ(info.mSamplesPerSec, 44100u);
    // The mask is reported along with the data position because the bytes there are still masked;
    // whoever copies them out must apply it.
    EXPECT_EQ(info.mMask, 0x5A);
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mPath, source);
    EXPECT_EQ(info.mDependencies[0].mTime.dwHighDateTime, 0x55667788u);
    EXPECT_EQ(info.mDataOffset, 85u);
    EXPECT_EQ(info.mDataSize, 1000u);
}

TEST(CachedWav, LongSourcePathsAreReadWhole)
{
    // A length of 300 is 0x012C, so it needs both bytes of the length field; reading only the low
    // one would give 44.
    std::string source(300, 'a');
    Bytes pcm(10, 1);
    Bytes file = BuildCachedWav(1, 22050, 16, source, FILETIME{1, 2}, 0x5A, pcm.data(), 10);
    WavInfo info;
    ASSERT_TRUE(ParseWav(file.data(), file.size(), info));
    ASSERT_EQ(info.mDependencies.size(), 1u);
    EXPECT_EQ(info.mDependencies[0].mPath, source);
    // A dep chunk whose path length runs past the chunk is damage.
    file[44] = 0xFF;
    // With 0xFF in the low byte the length reads 511, while the chunk holds 310 bytes in all.
    file[45] = 0x01;
    EXPECT_FALSE(ParseWav(file.data(), file.size(), info));
}

// A cached name becomes a path below the cache folder, so it needs at least three characters, no
// leading slash, backslash or drive, and no part that is exactly "..". A part that merely begins
// with two dots, such as "..x", is accepted.
TEST(CachedWav, OnlyRelativeNamesInsideTheFolderAreCached)
{
    struct Case {
        const char* name;
        bool cached;
    } cases[] = {
        {"sounds/door", true},
        {"sounds\\door", true},
        {"abc", true},
        {"ab", false},
        {"/snd/x", false},
        {"\\snd\\x", false},
        {"C:\\snd\\x", false},
        {"../x", false},
        {"sounds/../../etc/x", false},
        {"sounds\\..\\x", false},
        {"sounds/..", false},
        {"sounds/..x/door", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCacheableSoundName(c.name), c.cached) << c.name;
}

} // namespace
