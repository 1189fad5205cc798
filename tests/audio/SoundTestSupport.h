// Builders of sound files and a scratch folder for the audio tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SoundTest {

using Bytes = std::vector<uint8_t>;

// Assembles sound files in memory, byte by byte, and stores them where a test can load them. The
// little-endian writers serve the RIFF builders and the big-endian one serves the Sun builder;
// SimpleWav is a format chunk and a data chunk joined by Riff. Sizes and header fields are not
// checked against the data, so a test can build a damaged file on purpose. ScratchFolder changes
// the working folder of the whole process, so relative paths given to WriteFile land inside it
// while it lives.
inline void PutLe16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void PutLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void PutBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

struct Chunk {
    std::string id;
    Bytes body;
    // Wider than the 32-bit field, so any size up to 0xFFFFFFFF can be forced while -1 stays free
    // as the mark.
    int64_t sizeField = -1;   // the size written; -1: the body's length
};

inline Chunk FmtChunk(int channels, uint32_t rate, int bits, int tag = 1)
{
    Chunk c{"fmt ", {}};
    // Bytes per frame: 16-bit stereo gives 4, and at 44100 Hz a byte rate of 176400.
    int align = channels * bits / 8;
    PutLe16(c.body, uint32_t(tag));
    PutLe16(c.body, uint32_t(channels));
    PutLe32(c.body, rate);
    PutLe32(c.body, rate * uint32_t(align));
    PutLe16(c.body, uint32_t(align));
    PutLe16(c.body, uint32_t(bits));
    return c;
}

inline Bytes Samples16(const std::vector<int16_t>& s)
{
    Bytes b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

// A RIFF/WAVE file of these chunks; odd-sized chunks get a zero pad byte when pad is set.
inline Bytes Riff(const std::vector<Chunk>& chunks, bool pad = true)
{
    Bytes b(12, 0);
    std::memcpy(b.data(), "RIFF", 4);
    std::memcpy(b.data() + 8, "WAVE", 4);
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        PutLe32(b, c.sizeField >= 0 ? uint32_t(c.sizeField) : uint32_t(c.body.size()));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // The pad byte follows the real body length, not sizeField, and is not counted in the
        // chunk's size.
        if (pad && (c.body.size() & 1))
            b.push_back(0);
    }
    // The RIFF size leaves out the first 8 bytes: 200 bytes of PCM in a SimpleWav make a 244-byte
    // file and a size of 236.
    uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

inline Bytes SimpleWav(int channels, uint32_t rate, int bits, const Bytes& pcm)
{
    return Riff({FmtChunk(channels, rate, bits), Chunk{"data", pcm}});
}

// A Sun ".snd" file.
inline Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data,
                uint32_t dataSize = 0xFFFFFFFE, uint32_t dataPos = 24)
{
    Bytes b = {'.', 's', 'n', 'd'};
    PutBe32(b, dataPos);
    // 0xFFFFFFFE asks for the true length, which leaves 0xFFFFFFFF, the format's "unknown size",
    // free to be written as given.
    PutBe32(b, dataSize == 0xFFFFFFFE ? uint32_t(data.size()) : dataSize);
    PutBe32(b, encoding);
    PutBe32(b, rate);
    PutBe32(b, channels);
    // The header takes 24 bytes, so a smaller dataPos adds no filler; the 4096 limit keeps a huge
    // one from filling memory.
    while (b.size() < dataPos && b.size() < 4096)
        b.push_back(0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string TestDataPath(const std::string& name)
{
    const char* root = std::getenv("LUMO_TEST_DATA");
    if (root && *root)
        return std::string(root) + "/" + name;
    // Beside this file: tests/data.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name).string();
}

// A fresh folder that is the working folder for the life of the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the chosen name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/lumo_sound_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        mPath = made ? made : "/tmp";
        mOld = std::filesystem::current_path();
        std::filesystem::current_path(mPath);
    }
    ~ScratchFolder()
    {
        // The process leaves the folder before it is deleted, and the error-code overload keeps
        // the destructor from throwing.
        std::filesystem::current_path(mOld);
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::filesystem::path mOld;
};

} // namespace SoundTest
