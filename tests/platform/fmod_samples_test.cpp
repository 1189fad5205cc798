// The sample part of the FMOD-shaped stand-in: MP3 files decoded through libmpg123.
#include "platform/music_fmod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string Fixture(const std::string& name)
{
    const char* root = std::getenv("LUMO_TEST_DATA");
    if (root && *root)
        return std::string(root) + "/" + name;
    // Without the variable the path starts from this source file: two steps up from tests/platform
    // lead to tests, then data. This needs the source tree to be where it was at build time.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name).string();
}

TEST(FModSamples, Mp3DecodesToTheFilesSamples)
{
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, Fixture("audio/sine440_mono22050.mp3").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    unsigned mode = FSOUND_Sample_GetMode(s);
    EXPECT_TRUE(mode & FSOUND_MONO);
    EXPECT_FALSE(mode & FSOUND_8BITS);
    int freq = 0, vol = 0, pan = 0, pri = 0;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(s, &freq, &vol, &pan, &pri));
    EXPECT_EQ(freq, 22050);
    unsigned frames = FSOUND_Sample_GetLength(s);
    // 5512 frames are a quarter of a second at 22050 Hz; the margin is about two MP3 frames of 576
    // samples.
    EXPECT_NEAR(double(frames), 5512.0, 1200.0);   // plus the encoder's padding when not trimmed
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    ASSERT_TRUE(FSOUND_Sample_Lock(s, 0, int(frames * 2), &p1, &p2, &n1, &n2));
    EXPECT_EQ(n1, frames * 2);
    EXPECT_EQ(p2, nullptr);
    // A 440 Hz tone of amplitude 10000: its energy is there.
    const int16_t* pcm = static_cast<const int16_t*>(p1);
    double sum = 0;
    for (unsigned i = 0; i < frames; ++i)
        sum += double(pcm[i]) * pcm[i];
    // A sine's RMS is its amplitude over the square root of 2, here about 7071. Silent padding of
    // 1200 frames would lower it to about 6400, still within the bounds.
    double rms = std::sqrt(sum / frames);
    EXPECT_GT(rms, 6000.0);
    EXPECT_LT(rms, 8000.0);
    EXPECT_TRUE(FSOUND_Sample_Unlock(s, p1, p2, n1, n2));
    // The full length from offset 2 ends two bytes past the sample.
    EXPECT_FALSE(FSOUND_Sample_Lock(s, 2, int(frames * 2), &p1, &p2, &n1, &n2));
    EXPECT_FALSE(FSOUND_Sample_Lock(s, -1, 4, &p1, &p2, &n1, &n2));
    FSOUND_Sample_Free(s);
}

TEST(FModSamples, MissingOrDamagedFilesGiveNoSample)
{
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "/no/such/file.mp3", 0, 0), nullptr);
    std::string junk = (std::filesystem::temp_directory_path() / "lumo_fmod_junk.mp3").string();
    {
        std::ofstream out(junk, std::ios::binary);
        // Each byte is 37 above the last, so 0xFF is followed by 0x24 and no MPEG frame sync can
        // appear.
        for (int i = 0; i < 5000; ++i)
            out.put(char(i * 37));
    }
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, junk.c_str(), 0, 0), nullptr);
    std::filesystem::remove(junk);
}

} // namespace
