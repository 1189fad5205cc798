// The scrambled-file transform, the file and buffer entry points, and the tool.
#include "ConfigTestSupport.h"

#include "base/Buffer.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

using namespace Lumo;

namespace {

// The transform xors each byte with a running counter and a repeating key character, so applying
// it twice restores the data. The first tests establish this on raw bytes: the round trip, the
// starting values and both periods. The buffer, file and tool tests then compare their output with
// scrambled text made by the helper. This helper takes its bytes by value, so the caller's copy
// stays as it was for comparison.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes, const std::string& key)
{
    ScrambleBytes(bytes.data(), bytes.size(), key);
    return bytes;
}

} // namespace

TEST(ScrambleTest, TwiceGivesTheDataBackAndKeepsItsLength)
{
    // The fixed seed gives the same bytes on every run. The lengths include nothing, a partial
    // key, and both sides of the counter's period of 256.
    std::mt19937 random(7);
    for (size_t length : {0u, 1u, 3u, 4u, 255u, 256u, 257u, 5000u}) {
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data)
            b = (uint8_t)random();
        std::vector<uint8_t> once = Scrambled(data, kScrambleKey);
        ASSERT_EQ(once.size(), length);
        // In a very short input the counter and key may cancel out and leave the bytes unchanged,
        // so a difference is demanded of longer ones only.
        if (length >= 16) {
            EXPECT_NE(once, data) << length;
        }
        EXPECT_EQ(Scrambled(once, kScrambleKey), data) << length;
    }
}

TEST(ScrambleTest, OneByteUsesTheCounterStartAndTheStartingKeyCharacter)
{
    std::vector<uint8_t> one = Scrambled({0x41}, kScrambleKey);
    // The first byte uses the key character at the starting index, which need not be the key's
    // first.
    EXPECT_EQ(one[0], 0x41 ^ kScrambleCounterStart ^ (uint8_t)kScrambleKey[kScrambleKeyStart]);
}

// With a zero key the output of zero bytes is the counter alone; the xor of the
// two outputs is the key alone.
TEST(ScrambleTest, KeyRepeatsEveryFourBytesAndCounterEvery256)
{
    const std::string zeroKey(4, '\0');
    std::vector<uint8_t> counter = Scrambled(std::vector<uint8_t>(600), zeroKey);
    std::vector<uint8_t> keyed = Scrambled(std::vector<uint8_t>(600), kScrambleKey);
    std::vector<bool> seen(256);
    // 256 bytes without a repeat mean that each byte value occurs once in a period.
    for (size_t k = 0; k < 256; k++) {
        EXPECT_FALSE(seen[counter[k]]) << "counter value repeats within 256 bytes at " << k;
        seen[counter[k]] = true;
    }
    // Adding to k instead of subtracting from the unsigned size keeps the bound from wrapping
    // round.
    for (size_t k = 0; k + 256 < counter.size(); k++)
        EXPECT_EQ(counter[k], counter[k + 256]) << k;
    for (size_t k = 0; k + 4 < keyed.size(); k++) {
        uint8_t keyChar = keyed[k] ^ counter[k];
        // The index starts at kScrambleKeyStart and wraps after four characters.
        EXPECT_EQ(keyChar, (uint8_t)kScrambleKey[(kScrambleKeyStart + k) % 4]) << k;
        EXPECT_EQ(keyChar, keyed[k + 4] ^ counter[k + 4]) << k;
    }
}

TEST(ScrambleTest, BufferIsTransformedInPlace)
{
    const std::string text = "<Common><BoardX>16</BoardX></Common>";
    Buffer buffer;
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), (int32_t)text.size());
    ScrambleBuffer(buffer, kScrambleKey);
    EXPECT_EQ(std::string(buffer.mBytes.begin(), buffer.mBytes.end()), Scrambled(text));
    ScrambleBuffer(buffer, kScrambleKey);
    EXPECT_EQ(std::string(buffer.mBytes.begin(), buffer.mBytes.end()), text);

    // An empty buffer must pass through and stay empty.
    Buffer empty;
    ScrambleBuffer(empty, kScrambleKey);
    EXPECT_EQ(empty.GetDataLen(), 0);
}

TEST(ScrambleTest, FileIsUnscrambledIntoNewFolders)
{
    TempDir dir;
    const std::string text = "<Pages><Story1 face=\"a\"/></Pages>\r\n";
    std::string source = dir.WriteFile("properties/config.xmx", Scrambled(text));
    // The folders of the target do not exist yet; the call has to make them.
    std::string target = dir.Join("appdata/properties/config.xml");
    LumoAppBase app;
    BoxRecorder boxes;
    EXPECT_TRUE(UnscrambleToFile(app, source, target, kScrambleKey));
    // The \r\n must survive, so the copy has to be written byte for byte.
    EXPECT_EQ(TempDir::ReadFile(target), text);
    EXPECT_TRUE(boxes.mCalls.empty());
    EraseScratchFile(target);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(ScrambleTest, MissingSourceShowsTheBoxAndWritesAnEmptyTarget)
{
    TempDir dir;
    std::string source = dir.Join("properties/local.xmx");
    // Old content in the target shows that it is emptied and not left standing when the source is
    // missing.
    std::string target = dir.WriteFile("out/local.xml", "old text");
    LumoAppBase app;
    BoxRecorder boxes;
    // The result is true even without a source, so a caller cannot learn of the missing file from
    // it; the box tells the player.
    EXPECT_TRUE(UnscrambleToFile(app, source, target, kScrambleKey));
    ASSERT_EQ(boxes.mCalls.size(), 1u);
    EXPECT_EQ(boxes.mCalls[0].text, "Can't read file \"" + source + "\"");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(TempDir::ReadFile(target), "");
}

// The tool makes what the game reads, and turns it back.
TEST(ScrambleTest, ToolScramblesAndUnscrambles)
{
    const char* bin = getenv("LUMO_BINARY_DIR");
    // Ends the test before a null pointer reaches std::string.
    ASSERT_NE(bin, nullptr);
    std::string tool = std::string(bin) + "/tools/scramble";
    TempDir dir;
    // The bytes above 0x7F and the line ends check that the tool treats its input as binary.
    const std::string text = "[img images/Logo/studio 150 150]\r\n\xE0\xE1\r\n";
    std::string plain = dir.WriteFile("logos.scr", text);
    std::string command = tool + " " + plain + " " + dir.Join("logos.scx");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(TempDir::ReadFile(dir.Join("logos.scx")), Scrambled(text));
    // The same command serves both directions, since the transform undoes itself.
    command = tool + " " + dir.Join("logos.scx") + " " + dir.Join("back.scr");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(TempDir::ReadFile(dir.Join("back.scr")), text);
    // A missing input must give a non-zero exit status; the redirection keeps the tool's complaint
    // out of the test output.
    EXPECT_NE(std::system((tool + " " + dir.Join("missing") + " " + dir.Join("x") + " 2>/dev/null").c_str()), 0);
}
