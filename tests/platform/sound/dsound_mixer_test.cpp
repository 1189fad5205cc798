// The DirectSound stand-in and the software mixer, driven through the null sink.
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "platform/sound/winmm_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class DSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink is chosen before DirectSoundCreate, whose result depends on it.
        AudioMixerSetSink(AudioSinkKind::Null);
        AudioSetMasterGain(65535);
        ASSERT_EQ(DirectSoundCreate(nullptr, &mDs, nullptr), DS_OK);
        ASSERT_EQ(mDs->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        mMixer = mDs->DebugMixer();
        mMixer->TakeCaptured();
    }
    void TearDown() override
    {
        // Buffers go before the object that made them. The sink and the master gain outlast the
        // test, so both are put back for the tests that follow.
        for (IDirectSoundBuffer* b : mBuffers)
            b->Release();
        mDs->Release();
        AudioMixerSetSink(AudioSinkKind::Sdl);
        AudioSetMasterGain(65535);
    }

    // A static buffer of 16-bit samples (interleaved when stereo), created and filled by Lock.
    IDirectSoundBuffer* MakeBuffer(const std::vector<int16_t>& samples, int channels, DWORD rate)
    {
        WAVEFORMATEX wf{WAVE_FORMAT_PCM, WORD(channels), rate, rate * 2 * channels, WORD(2 * channels), 16, 0};
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, DWORD(samples.size() * 2), 0, &wf};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(mDs->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (!b)
            return nullptr;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        EXPECT_EQ(b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        // A lock of the whole buffer from offset 0 does not wrap, so it comes as one piece and the
        // single copy below fills everything.
        EXPECT_EQ(n1, desc.dwBufferBytes);
        EXPECT_EQ(p2, nullptr);
        std::memcpy(p1, samples.data(), n1);
        EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
        // From here TearDown releases the buffer; a test that releases it by hand must take it off
        // the list first.
        mBuffers.push_back(b);
        return b;
    }

    bool Playing(IDirectSoundBuffer* b)
    {
        DWORD status = 0;
        EXPECT_EQ(b->GetStatus(&status), DS_OK);
        // Tests one bit, as a looping buffer has a second status bit set.
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    IDirectSound* mDs = nullptr;
    AudioMixer* mMixer = nullptr;
    std::vector<IDirectSoundBuffer*> mBuffers;
};

TEST_F(DSoundTest, MonoAt22050ComesOutAt44100StereoWithVolumeAndPanGains)
{
    const std::vector<int16_t> src = {1000, 3000, -2000, 8000, 0, -16000, 12000, 400};
    struct Case {
        LONG volume;
        LONG pan;
        double left;
        double right;
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {-605, 0, 0.49831, 0.49831},      // 10^(-605/2000): volume 0.5 as the manager converts it
        {0, 10000, 0.0, 1.0},             // full right: the left channel is silent
        {0, -2000, 1.0, 0.1},             // 20 dB off the right channel
        {-10000, 0, 0.0, 0.0},            // the floor is exact silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        IDirectSoundBuffer* b = MakeBuffer(src, 1, 22050);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        // Each source sample at 22050 Hz lasts two output frames, so 8 samples need 16 frames,
        // which are 32 values in two channels. The buffer has then just ended and adds nothing to
        // the next case.
        mMixer->Advance(int(src.size()) * 2);
        std::vector<int16_t> out = mMixer->TakeCaptured();
        ASSERT_EQ(out.size(), src.size() * 4);
        for (size_t k = 0; k < src.size(); ++k) {
            // Even output frames sit on a source sample; odd ones halfway to the next
            // (the last one holds, as a one-shot buffer has nothing after it).
            double next = k + 1 < src.size() ? src[k + 1] : src[k];
            // With 1000 followed by 3000, frame 0 is 1000 and frame 1 is 2000. The last sample,
            // 400, gives 400 twice.
            double at[2] = {double(src[k]), (src[k] + next) / 2};
            for (int half = 0; half < 2; ++half) {
                size_t frame = 2 * k + half;
                EXPECT_NEAR(out[2 * frame], at[half] * c.left, 1.5) << "frame " << frame;
                EXPECT_NEAR(out[2 * frame + 1], at[half] * c.right, 1.5) << "frame " << frame;
            }
        }
        EXPECT_FALSE(Playing(b));
    }
}

TEST_F(DSoundTest, OneShotEndsAfterItsFramesLoopingDoesNot)
{
    std::vector<int16_t> src(1000, 500);
    IDirectSoundBuffer* once = MakeBuffer(src, 1, 22050);
    IDirectSoundBuffer* loop = MakeBuffer(src, 1, 22050);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    mMixer->Advance(1999);   // 1000 frames at half speed take 2000 output frames
    EXPECT_TRUE(Playing(once));
    mMixer->Advance(1);
    EXPECT_FALSE(Playing(once));
    DWORD status = 0;
    loop->GetStatus(&status);
    // Compared whole, so a stray status bit would fail too.
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    mMixer->Advance(100000);
    EXPECT_TRUE(Playing(loop));
    std::vector<int16_t> out = mMixer->TakeCaptured();
    // The looping buffer still sounds at the end; the one-shot stopped adding to it.
    EXPECT_EQ(out[out.size() - 2], 500);
    // At frame 100 both buffers play, and 500 + 500 is summed without scaling.
    EXPECT_EQ(out[2 * 100], 1000);
}

TEST_F(DSoundTest, StereoSourceKeepsItsChannelsAndStopKeepsThePosition)
{
    std::vector<int16_t> src;
    // Left carries ten times the frame number and right its negative, so a captured value tells
    // both which source frame it came from and whether the channels were swapped.
    for (int i = 0; i < 100; ++i) {
        src.push_back(int16_t(i * 10));
        src.push_back(int16_t(-i * 10));
    }
    IDirectSoundBuffer* b = MakeBuffer(src, 2, 44100);
    b->Play(0, 0, 0);
    mMixer->Advance(10);
    b->Stop();
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    // The position is in bytes: 10 frames of two 16-bit samples.
    EXPECT_EQ(play, 10u * 4);
    mMixer->Advance(5);   // stopped: silence, position kept
    b->Play(0, 0, 0);
    mMixer->Advance(2);
    std::vector<int16_t> out = mMixer->TakeCaptured();
    ASSERT_EQ(out.size(), 17u * 2);
    EXPECT_EQ(out[2 * 9], 90);
    EXPECT_EQ(out[2 * 9 + 1], -90);
    // Frames 0 to 9 are played, 10 to 14 are the silence while stopped, and frame 15 goes on with
    // source frame 10, whose left value is 100.
    EXPECT_EQ(out[2 * 12], 0);
    EXPECT_EQ(out[2 * 15], 100);
    EXPECT_EQ(out[2 * 16 + 1], -110);
}

TEST_F(DSoundTest, EightBitSamplesAreUnsigned)
{
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, 4, 0, &wf};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(mDs->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    mBuffers.push_back(b);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(b->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DS_OK);
    // The middle value 128 is silence. The output is (byte - 128) * 256, so 255 gives 32512, 0
    // gives -32768 and 192 gives 16384.
    const uint8_t bytes[4] = {128, 255, 0, 192};
    std::memcpy(p, bytes, 4);
    b->Unlock(p, n, nullptr, 0);
    b->Play(0, 0, 0);
    mMixer->Advance(4);
    std::vector<int16_t> out = mMixer->TakeCaptured();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 127 * 256);
    EXPECT_EQ(out[4], -128 * 256);
    EXPECT_EQ(out[6], 64 * 256);
}

TEST_F(DSoundTest, DuplicatesShareSamplesAndOutliveTheOriginal)
{
    IDirectSoundBuffer* orig = MakeBuffer(std::vector<int16_t>(64, 1000), 1, 44100);
    // Set before duplicating, because the duplicate is expected to start with the settings the
    // original has at that moment.
    orig->SetVolume(-605);
    orig->SetPan(3000);
    orig->SetFrequency(22050);
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(mDs->DuplicateSoundBuffer(orig, &dup), DS_OK);
    LONG v = 0, pan = 0;
    DWORD f = 0;
    dup->GetVolume(&v);
    dup->GetPan(&pan);
    dup->GetFrequency(&f);
    EXPECT_EQ(v, -605);
    EXPECT_EQ(pan, 3000);
    EXPECT_EQ(f, 22050u);
    EXPECT_FALSE(Playing(dup));
    // A second duplicate with its own settings.
    IDirectSoundBuffer* dup2 = nullptr;
    ASSERT_EQ(mDs->DuplicateSoundBuffer(orig, &dup2), DS_OK);
    dup2->SetVolume(0);
    // Read again to show that the change to dup2 did not reach dup, although they share samples.
    dup->GetVolume(&v);
    EXPECT_EQ(v, -605);
    dup2->Release();

    // orig is released by hand next; left in the list, it would be released again by TearDown. The
    // duplicates were never listed.
    mBuffers.clear();
    orig->Release();   // the duplicate keeps the sample memory
    ASSERT_EQ(dup->SetVolume(0), DS_OK);
    ASSERT_EQ(dup->SetPan(0), DS_OK);
    dup->Play(0, 0, 0);
    mMixer->Advance(4);
    std::vector<int16_t> out = mMixer->TakeCaptured();
    // The duplicate still plays at 22050 Hz, but all samples are equal, so the halfway frames are
    // 1000 as well.
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[7], 1000);
    dup->Release();
}

TEST_F(DSoundTest, OutOfRangeValuesAreRefusedAndTheOldValueKept)
{
    IDirectSoundBuffer* b = MakeBuffer(std::vector<int16_t>(8, 0), 1, 22050);
    b->SetVolume(-300);
    b->SetPan(-50);
    // The refused values lie one step outside the ranges: volume -10000 to 0, pan -10000 to 10000,
    // frequency 100 to 100000.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
    LONG v = 0, pan = 0;
    DWORD f = 0;
    b->GetVolume(&v);
    b->GetPan(&pan);
    b->GetFrequency(&f);
    EXPECT_EQ(v, -300);
    EXPECT_EQ(pan, -50);
    EXPECT_EQ(f, 22050u);
    EXPECT_EQ(b->SetFrequency(100000), DS_OK);
    // Goes back to the rate the buffer was created with, 22050, and not to the last one set.
    EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);
    void* p = nullptr;
    DWORD n = 0;
    // The buffer has 8 samples, so 16 bytes: 8 + 9 = 17 runs one byte over, as does position 17.
    EXPECT_EQ(b->Lock(8, 9, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(17), DSERR_INVALIDPARAM);
}

TEST_F(DSoundTest, BadBufferDescriptionsAreRefused)
{
    // Each row breaks one rule and keeps its other fields consistent, so a refusal can be put down
    // to that rule. Byte rate is worked out from the row's rate and align, and so does not add a
    // second mismatch.
    struct Case {
        WORD tag, channels, align, bits;
        DWORD rate, bytes;
    } cases[] = {
        {2, 1, 2, 16, 22050, 100},          // not PCM
        {1, 0, 0, 16, 22050, 100},          // no channels
        {1, 3, 6, 16, 22050, 100},          // three channels
        {1, 1, 3, 24, 22050, 100},          // 24-bit
        {1, 1, 4, 16, 22050, 100},          // block align does not match
        {1, 1, 2, 16, 50, 100},             // rate too low
        {1, 1, 2, 16, 22050, 2},            // too small
        {1, 1, 2, 16, 22050, 0x10000000},   // too large
    };
    for (const Case& c : cases) {
        WAVEFORMATEX wf{c.tag, c.channels, c.rate, c.rate * c.align, c.align, c.bits, 0};
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, c.bytes, 0, &wf};
        // Starts as a non-null value that is never followed, so the null check shows that the
        // failed call itself cleared the pointer.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(mDs->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
        EXPECT_EQ(b, nullptr);
    }
    DSBUFFERDESC none{sizeof(DSBUFFERDESC), 0x80EA, 100, 0, nullptr};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(mDs->CreateSoundBuffer(&none, &b, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DSoundTest, PrimaryBufferTakesAFormatAndCannotBeDuplicated)
{
    // A primary buffer is described with no size and no format; its format comes later through
    // SetFormat.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(mDs->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(&wf), DS_OK);
    DWORD size = 0;
    // The first call has no room for the format and only asks for its size, which the second then
    // passes in.
    EXPECT_EQ(primary->GetFormat(nullptr, 0, &size), DS_OK);
    WAVEFORMATEX got{};
    EXPECT_EQ(primary->GetFormat(&got, size, nullptr), DS_OK);
    EXPECT_EQ(got.nSamplesPerSec, 44100u);
    IDirectSoundBuffer* dup = nullptr;
    EXPECT_EQ(mDs->DuplicateSoundBuffer(primary, &dup), DSERR_INVALIDCALL);
    EXPECT_EQ(dup, nullptr);
    primary->Release();
}

// A test stream: a ramp of `total` stereo frames at its own rate.
class RampStream : public AudioStream {
public:
    explicit RampStream(int total) : mTotal(total) {}
    int Read(int16_t* out, int frames) override
    {
        int n = 0;
        // Near the end this returns fewer frames than asked for, and 0 once the ramp is used up,
        // until Rewind starts it again.
        for (; n < frames && mNext < mTotal; ++n, ++mNext) {
            out[2 * n] = int16_t(mNext);
            out[2 * n + 1] = int16_t(-mNext);
        }
        return n;
    }
    bool Rewind() override
    {
        mNext = 0;
        ++rewinds;
        return true;
    }
    int rewinds = 0;

private:
    int mTotal;
    int mNext = 0;
};

TEST_F(DSoundTest, StreamingVoicePlaysLoopsAndEnds)
{
    // Shared with the voice, so the test can still read the rewind count while the voice plays the
    // stream.
    auto stream = std::make_shared<RampStream>(3000);
    PcmVoice voice(stream, 44100, 2);
    {
        // Changes to the voice are made under the mixer's lock; the block ends so that the lock is
        // given back before Advance.
        auto lock = mMixer->Lock();
        mMixer->AddVoice(&voice);
        voice.SetGains(0.5f, 1.0f);
        voice.Play(true);
    }
    mMixer->Advance(3000 + 10);   // crosses the end once
    std::vector<int16_t> out = mMixer->TakeCaptured();
    // Frame 2000 holds 2000 and -2000; the gains of 0.5 and 1.0 make that 1000 and -2000.
    EXPECT_EQ(out[2 * 2000], 1000);
    EXPECT_EQ(out[2 * 2000 + 1], -2000);
    EXPECT_EQ(out[2 * 3005 + 1], -5);   // frame 5 of the second pass
    EXPECT_EQ(stream->rewinds, 1);
    {
        auto lock = mMixer->Lock();
        EXPECT_TRUE(voice.IsPlaying());
        // The voice is 10 frames into its second pass. Rewound and no longer looping, it has 3000
        // frames left, and the 3001 asked for below go one past the end.
        voice.RewindStream();
        voice.Play(false);
    }
    mMixer->Advance(3001);
    {
        auto lock = mMixer->Lock();
        EXPECT_FALSE(voice.IsPlaying());
        // The mixer was given the address of a local variable, so the voice must be taken out
        // before the test returns.
        mMixer->RemoveVoice(&voice);
    }
}

TEST_F(DSoundTest, MasterGainIsTheApplicationsOwnThroughTheWinmmMixer)
{
    HMIXER hmx = nullptr;
    ASSERT_EQ(mixerOpen(&hmx, 0, 0, 0, 0), MMSYSERR_NOERROR);
    MIXERLINEA line{};
    line.cbStruct = sizeof(line);
    // The calls form a chain: the component type finds the line, the line's ID finds its volume
    // control, and the control's ID is what the set and get calls use.
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    ASSERT_EQ(mixerGetLineInfoA(hmx, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
    MIXERCONTROLA control{};
    MIXERLINECONTROLSA controls{sizeof(controls), line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, 1,
                                sizeof(control), &control};
    ASSERT_EQ(mixerGetLineControlsA(hmx, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE), MMSYSERR_NOERROR);
    MIXERCONTROLDETAILS_UNSIGNED value{32767};
    MIXERCONTROLDETAILS details{sizeof(details), control.dwControlID, 1, 0, sizeof(value), &value};
    ASSERT_EQ(mixerSetControlDetails(hmx, &details, MIXER_SETCONTROLDETAILSF_VALUE), MMSYSERR_NOERROR);
    // Wiped so that the 32767 checked below has to come from the mixer.
    value.dwValue = 0;
    ASSERT_EQ(mixerGetControlDetailsA(hmx, &details, MIXER_GETCONTROLDETAILSF_VALUE), MMSYSERR_NOERROR);
    EXPECT_EQ(value.dwValue, 32767u);
    EXPECT_EQ(mixerClose(hmx), MMSYSERR_NOERROR);
    EXPECT_EQ(AudioMasterGain(), 32767);

    IDirectSoundBuffer* b = MakeBuffer(std::vector<int16_t>(4, 20000), 1, 44100);
    b->Play(0, 0, 0);
    mMixer->Advance(1);
    // 20000 * 32767 / 65535 is just under 10000.
    EXPECT_NEAR(mMixer->TakeCaptured()[0], 10000, 1);
}

// A plain TEST, since the fixture's SetUp requires DirectSoundCreate to succeed.
TEST(DSoundNoDevice, CreateFailsWithoutADevice)
{
    AudioMixerSetSink(AudioSinkKind::None);
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    // The sink choice is shared by the whole process, so it is put back.
    AudioMixerSetSink(AudioSinkKind::Sdl);
}

} // namespace
