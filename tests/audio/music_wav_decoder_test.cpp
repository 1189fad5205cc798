// The music libraries' WAV decoder: 8-bit samples either side of the midpoint,
// the extensible format, and refusals that say why.
#include "SoundTestSupport.h"

#include "platform/system/debug_output.h"
#include "platform/sound/music_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace SoundTest;

namespace {

// A "fmt " chunk of the extensible format: 22 more bytes after the plain ones
// (valid bits, channel mask, sub-format GUID whose first word is the format).
Chunk ExtensibleFmt(int channels, int bits, uint16_t subFormat)
{
    Chunk c = FmtChunk(channels, 44100, bits, 0xFFFE);
    // The size field counts what follows it: 2 bytes of valid bits, 4 of channel mask, 2 of
    // sub-format and 14 of GUID tail make 22.
    PutLe16(c.body, 22);
    PutLe16(c.body, uint32_t(bits));
    PutLe32(c.body, channels == 1 ? 0x4 : 0x3);
    PutLe16(c.body, subFormat);
    // These bytes complete the 16-byte GUID begun by subFormat, so the cases built here differ in
    // that first word and not in the tail.
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    c.body.insert(c.body.end(), rest, rest + 14);
    return c;
}

std::vector<int16_t> Decode(const Bytes& file, bool* ok)
{
    PcmBlock block;
    int rate = 0;
    *ok = MusicDecodeAll(file, block, rate);
    std::vector<int16_t> samples(block.bytes.size() / 2);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes. Refused files can leave the block empty.
    if (!samples.empty())
        std::memcpy(samples.data(), block.bytes.data(), block.bytes.size());
    return samples;
}

TEST(MusicWavDecoder, EightBitSamplesBelowTheMidpointAreNegative)
{
    bool ok = false;
    // Each byte becomes (value - 128) * 256: 0xC0 is 192, so 64 * 256 = 16384, while 0x7F gives -1
    // * 256 = -256. The highest result is therefore 32512, not 32767.
    std::vector<int16_t> s = Decode(SimpleWav(1, 44100, 8, Bytes{0xC0, 0x40, 0x00, 0xFF, 0x80, 0x7F}), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(s, (std::vector<int16_t>{16384, -16384, -32768, 32512, 0, -256}));
}

TEST(MusicWavDecoder, ExtensibleFormatPlaysWhenItIsPcm)
{
    std::string reported;
    // The lambda captures nothing and reaches the string through the context pointer.
    SetDebugOutputHandler([](const char* text, void* context) { *static_cast<std::string*>(context) += text; },
                          &reported);
    struct Case {
        const char* what;
        Chunk fmt;
        Bytes data;
        bool plays;
        std::vector<int16_t> samples;
        // Checked only when plays is false, as samples is only when it is true.
        const char* reason;
    } cases[] = {
        {"16-bit stereo PCM", ExtensibleFmt(2, 16, 1), Samples16({1000, -1000, 20000, -32768}), true,
         {1000, -1000, 20000, -32768}, ""},
        {"8-bit mono PCM", ExtensibleFmt(1, 8, 1), Bytes{0x00, 0xFF}, true, {-32768, 32512}, ""},
        {"float", ExtensibleFmt(1, 32, 3), Bytes(8, 0), false, {}, "not PCM"},
        {"extensible chunk cut short", FmtChunk(1, 44100, 16, 0xFFFE), Samples16({1, 2}), false, {}, "not PCM"},
        {"24-bit PCM", ExtensibleFmt(1, 24, 1), Bytes(6, 0), false, {}, "not 8 or 16 bits"},
        {"ADPCM", FmtChunk(1, 44100, 4, 2), Bytes(8, 0), false, {}, "not PCM"},
        {"six channels", FmtChunk(6, 44100, 16), Bytes(12, 0), false, {}, "other than 1 or 2 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message from an earlier case could satisfy the search for this one's
        // reason.
        reported.clear();
        bool ok = false;
        std::vector<int16_t> s = Decode(Riff({c.fmt, Chunk{"data", c.data}}), &ok);
        EXPECT_EQ(ok, c.plays);
        if (c.plays) {
            EXPECT_EQ(s, c.samples);
            EXPECT_EQ(reported, "");
        } else {
            EXPECT_NE(reported.find(c.reason), std::string::npos) << reported;
            EXPECT_NE(reported.find("WAV"), std::string::npos) << reported;
        }
    }
    // The handler holds a pointer to a local string, so it must be removed before the test
    // returns.
    SetDebugOutputHandler(nullptr, nullptr);
}

} // namespace
