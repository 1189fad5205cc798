// The FMOD-shaped stand-in: samples (MP3 through libmpg123, Ogg, WAV), sample channels and the
// checks on handles and channel numbers.
#include "platform/sound/audio_mixer.h"
#include "platform/sound/music_fmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A set and non-empty LUMO_TEST_DATA wins. Otherwise three parent steps lead from this source
// file's path up to tests, and data plus the name is added, so moving the file to another folder
// depth breaks the lookup.
std::string Fixture(const std::string& name)
{
    const char* root = std::getenv("LUMO_TEST_DATA");
    if (root && *root)
        return std::string(root) + "/" + name;
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / name).string();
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
    // 5512 frames are a quarter of a second at 22050 Hz. An MP3 frame at this rate holds 576
    // samples, so the tolerance of 1200 is just over two of them.
    EXPECT_NEAR(double(frames), 5512.0, 1200.0);   // plus the encoder's padding when not trimmed
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    // Offset and length are in bytes: a 16-bit mono frame takes two. The whole sample is one
    // unbroken range, so the second pointer stays null.
    ASSERT_TRUE(FSOUND_Sample_Lock(s, 0, int(frames * 2), &p1, &p2, &n1, &n2));
    EXPECT_EQ(n1, frames * 2);
    EXPECT_EQ(p2, nullptr);
    // A 440 Hz tone of amplitude 10000: its energy is there.
    const int16_t* pcm = static_cast<const int16_t*>(p1);
    double sum = 0;
    for (unsigned i = 0; i < frames; ++i)
        sum += double(pcm[i]) * pcm[i];
    double rms = std::sqrt(sum / frames);
    // A sine of amplitude 10000 has an RMS of 10000 / sqrt(2), about 7071. The bounds leave room
    // for lossy coding and for silent padding, which lowers the mean.
    EXPECT_GT(rms, 6000.0);
    EXPECT_LT(rms, 8000.0);
    EXPECT_TRUE(FSOUND_Sample_Unlock(s, p1, p2, n1, n2));
    // The full length from offset 2 would end two bytes past the data; such a range is refused,
    // not wrapped round to the start.
    EXPECT_FALSE(FSOUND_Sample_Lock(s, 2, int(frames * 2), &p1, &p2, &n1, &n2));
    EXPECT_FALSE(FSOUND_Sample_Lock(s, -1, 4, &p1, &p2, &n1, &n2));
    FSOUND_Sample_Free(s);
}

TEST(FModSamples, MissingOrDamagedFilesGiveNoSample)
{
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "/no/such/file.mp3", 0, 0), nullptr);
    std::string junk = (std::filesystem::temp_directory_path() / "lumo_fmod_junk.mp3").string();
    {
        // The inner block closes the stream, so that the bytes are on disk before the load. The
        // pattern never forms an MPEG frame sync: 0xFF is followed by 0x24, whose top three bits
        // are not all set.
        std::ofstream out(junk, std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            out.put(char(i * 37));
    }
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, junk.c_str(), 0, 0), nullptr);
    std::filesystem::remove(junk);
}

// Overwrites the whole sample with one value. The size is taken as two bytes a frame, so it fits
// only 16-bit mono samples.
std::vector<int16_t> Fill(FSOUND_SAMPLE* s, int16_t value)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    unsigned bytes = FSOUND_Sample_GetLength(s) * 2;
    EXPECT_TRUE(FSOUND_Sample_Lock(s, 0, int(bytes), &p1, &p2, &n1, &n2));
    std::vector<int16_t> values(bytes / 2, value);
    std::memcpy(p1, values.data(), bytes);
    FSOUND_Sample_Unlock(s, p1, p2, n1, n2);
    return values;
}

// Captured output is interleaved left and right, hence the step of two. Widening to int first lets
// -32768 have an absolute value; empty output gives 0.
int LeftPeak(const std::vector<int16_t>& out)
{
    int peak = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        peak = std::max(peak, std::abs(int(out[i])));
    return peak;
}

TEST(FModSamples, OggAndWavSamplesAreToldApartByContent)
{
    // An Ogg file under an ".mp3" name still decodes: the content decides.
    std::string ogg = (std::filesystem::temp_directory_path() / "lumo_fmod_ogg.mp3").string();
    std::filesystem::copy_file(Fixture("audio/sine_stereo44100.ogg"), ogg,
                               std::filesystem::copy_options::overwrite_existing);
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, ogg.c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(FSOUND_Sample_GetMode(s) & FSOUND_STEREO);
    EXPECT_FALSE(FSOUND_Sample_GetMode(s) & FSOUND_MONO);
    // The length counts frames, not single values: a stereo pair is one.
    EXPECT_EQ(FSOUND_Sample_GetLength(s), 4410u);
    FSOUND_Sample_Free(s);
    std::filesystem::remove(ogg);

    std::string wav = (std::filesystem::temp_directory_path() / "lumo_fmod_8bit.wav").string();
    {
        std::ofstream out(wav, std::ios::binary);
        // A minimal PCM header, little-endian: the RIFF size is 36 plus the 10 data bytes, and
        // 0x22, 0x56 is 0x5622, or 22050. Rate and bytes per second are equal because a mono 8-bit
        // frame is one byte.
        const unsigned char head[] = {'R', 'I', 'F', 'F', 36 + 10, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0,
                                      'd', 'a', 't', 'a', 10, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        for (int i = 0; i < 10; ++i)
            out.put(char(0xC0));
    }
    s = FSOUND_Sample_Load(FSOUND_FREE, wav.c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    int freq = 0;
    FSOUND_Sample_GetDefaults(s, &freq, nullptr, nullptr, nullptr);
    EXPECT_EQ(freq, 22050);
    EXPECT_EQ(FSOUND_Sample_GetLength(s), 10u);
    EXPECT_FALSE(FSOUND_Sample_GetMode(s) & FSOUND_8BITS);   // decoded to 16 bits
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    ASSERT_TRUE(FSOUND_Sample_Lock(s, 0, 20, &p1, &p2, &n1, &n2));
    // 8-bit WAV data is unsigned around 128, so 0xC0 (192) becomes 64, then 64 << 8 = 16384 in 16
    // bits. Index 9 is the last of the ten frames, which shows that the decode reached the end.
    EXPECT_EQ(static_cast<int16_t*>(p1)[9], 64 << 8);
    FSOUND_Sample_Unlock(s, p1, p2, n1, n2);
    FSOUND_Close();
    std::filesystem::remove(wav);
}

TEST(FModSamples, AllocatedSamplesLoopPointsAndStaleHandles)
{
    FSOUND_SAMPLE* s = FSOUND_Sample_Alloc(FSOUND_FREE, 100, FSOUND_8BITS | FSOUND_STEREO, 8000, 200, 64, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FSOUND_Sample_GetLength(s), 100u);
    EXPECT_EQ(FSOUND_Sample_GetMode(s), unsigned(FSOUND_8BITS | FSOUND_STEREO));
    int freq = 0, vol = 0, pan = 0, pri = 0;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(s, &freq, &vol, &pan, &pri));
    EXPECT_EQ(freq, 8000);
    EXPECT_EQ(vol, 200);
    EXPECT_EQ(pan, 64);
    EXPECT_EQ(pri, 3);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    EXPECT_TRUE(FSOUND_Sample_Lock(s, 0, 200, &p1, &p2, &n1, &n2));   // 2 bytes a frame
    EXPECT_FALSE(FSOUND_Sample_Lock(s, 0, 201, &p1, &p2, &n1, &n2));

    // The loop end is inclusive: 99 is the last of 100 frames and 100 is already outside. Equal
    // points make a valid loop of one frame, while an end before the start is refused.
    EXPECT_TRUE(FSOUND_Sample_SetLoopPoints(s, 10, 99));
    EXPECT_TRUE(FSOUND_Sample_SetLoopPoints(s, 10, 10));
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(s, 10, 100));
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(s, 11, 10));
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(s, -1, 10));

    EXPECT_EQ(FSOUND_Sample_Alloc(FSOUND_FREE, -1, FSOUND_16BITS, 44100, 255, 128, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Alloc(FSOUND_FREE, 10, FSOUND_16BITS, 0, 255, 128, 0), nullptr);
    // At two bytes a frame this is 536870914 bytes, which still fits an int, so the refusal comes
    // from a limit on length and not from overflow.
    EXPECT_EQ(FSOUND_Sample_Alloc(FSOUND_FREE, (1 << 28) + 1, FSOUND_16BITS, 44100, 255, 128, 0), nullptr);

    // Channels are 0..63; closing the library frees its samples, whose handles are refused after.
    EXPECT_EQ(FSOUND_PlaySound(64, s), -1);
    EXPECT_EQ(FSOUND_PlaySound(-1, s), -1);
    EXPECT_FALSE(FSOUND_SetVolume(64, 50));
    // Channel 5 is in range, but nothing was started on it.
    EXPECT_FALSE(FSOUND_IsPlaying(5));
    FSOUND_Close();
    EXPECT_EQ(FSOUND_Sample_GetLength(s), 0u);
    EXPECT_FALSE(FSOUND_Sample_Lock(s, 0, 2, &p1, &p2, &n1, &n2));
    // Channel 0 is valid, so the -1 comes from the stale handle alone.
    EXPECT_EQ(FSOUND_PlaySound(0, s), -1);
    FSOUND_Sample_Free(s);   // refused, not freed twice
    EXPECT_EQ(FMUSIC_LoadSong("/no/such/song.mod"), nullptr);
    EXPECT_FALSE(FMUSIC_PlaySong(reinterpret_cast<FMUSIC_MODULE*>(s)));
}

// The test moves the mixer itself with Advance and takes the output after each step, so a peak
// belongs to the step just before it and old sound cannot leak into the next check.
TEST(FModSamples, AChannelKeepsTheSoundItStartedWith)
{
    AudioMixerSetSink(AudioSinkKind::Null);
    // Full master gain lets sample values come out unchanged, which is why the peaks below can be
    // compared exactly.
    AudioSetMasterGain(65535);
    std::shared_ptr<AudioMixer> mixer = AudioMixerAcquire();
    ASSERT_NE(mixer, nullptr);
    FSOUND_SAMPLE* s = FSOUND_Sample_Alloc(FSOUND_FREE, 1000, FSOUND_16BITS | FSOUND_MONO, 44100, 255, 128, 0);
    ASSERT_NE(s, nullptr);
    Fill(s, 1000);
    EXPECT_EQ(FSOUND_PlaySound(4, s), 4);
    // Without the loop the 1000-frame sample would run out during the long Advance below, and the
    // volume check after it would hear silence.
    EXPECT_TRUE(FSOUND_SetLoopMode(4, FSOUND_LOOP_NORMAL));
    EXPECT_TRUE(FSOUND_IsPlaying(4));
    mixer->Advance(100);
    EXPECT_EQ(LeftPeak(mixer->TakeCaptured()), 1000);

    // Writing the sample while it plays leaves the channel's sound alone.
    Fill(s, 2000);
    mixer->Advance(3000);   // round the loop, too
    EXPECT_EQ(LeftPeak(mixer->TakeCaptured()), 1000);
    // 50 halves 1000 to 500, so channel volume counts in hundredths here, unlike the sample's
    // default volume, where 255 is full.
    EXPECT_TRUE(FSOUND_SetVolume(4, 50));
    mixer->Advance(100);
    EXPECT_EQ(LeftPeak(mixer->TakeCaptured()), 500);

    // Played again, it has the new sound, at full volume.
    EXPECT_EQ(FSOUND_PlaySound(4, s), 4);
    mixer->Advance(100);
    // 2000 proves both halves of the restart: the old sound would give 1000, and so would the new
    // one at the volume of 50 left from before.
    EXPECT_EQ(LeftPeak(mixer->TakeCaptured()), 2000);
    EXPECT_TRUE(FSOUND_StopSound(4));
    EXPECT_FALSE(FSOUND_IsPlaying(4));
    mixer->Advance(100);
    EXPECT_EQ(LeftPeak(mixer->TakeCaptured()), 0);
    FSOUND_Close();
    mixer.reset();
    // The sink choice outlives this test, so it is put back for those that run later in the same
    // process.
    AudioMixerSetSink(AudioSinkKind::Sdl);
}

} // namespace
