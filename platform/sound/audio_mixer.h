// The software mixer behind the audio stand-ins (DirectSound, the music libraries).
//
// One process-wide mixer sums every playing voice into 44100 Hz, 16-bit stereo and hands the
// result to one output sink:
//   - the SDL sink: an SDL audio device whose callback pulls mixed frames (SDL converts to
//     whatever the device wants);
//   - the null sink: no thread and no device; time moves only when the caller calls
//     AudioMixer::Advance, so playback positions and "finished" are decided by the test;
//   - none: opening fails, as a machine without a sound card does.
//
// Voices. A voice is a MixVoice registered with the mixer. PcmVoice is the stock voice: it plays
// either a static block of PCM (shared between voices, as duplicated DirectSound buffers share
// their sample memory) or an AudioStream that produces PCM on demand (the music back ends),
// resampled by linear interpolation from its own frequency to 44100 Hz, with a left and a right
// gain. Streaming voice, in short:
//
//     auto mixer = AudioMixerAcquire();          // null: no device
//     PcmVoice voice(std::make_shared<MyDecoder>(...), rate, channels);
//     {
//         auto lock = mixer->Lock();
//         mixer->AddVoice(&voice);
//         voice.SetGains(0.5f, 0.5f);
//         voice.Play(true /*looping: Rewind the stream at its end*/);
//     }
//     ...
//     { auto lock = mixer->Lock(); mixer->RemoveVoice(&voice); }   // before voice is destroyed
//
// Threading: the mixer calls MixVoice::MixInto on the sink's thread with the mixer lock held.
// Every change to a registered voice (gains, play state, position, frequency) and every
// AddVoice/RemoveVoice happens with that lock held (AudioMixer::Lock). Readers of a voice's state
// take it too. AudioStream::Read/Rewind run under the lock: they must not call the mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

constexpr int kAudioMixRate = 44100;   // frames per second of the mix
constexpr int kAudioMixChannels = 2;   // the mix is always stereo

// A decoded block of PCM: 8-bit unsigned or 16-bit signed native-endian, 1 or 2 channels,
// interleaved. Shared read-only between the voices that play it; its owner may write to
// `bytes` only while no voice plays it.
struct PcmBlock {
    std::vector<uint8_t> bytes;
    int channels = 1;
    int bits = 16;
    int FrameBytes() const { return channels * bits / 8; }
    uint32_t Frames() const { return FrameBytes() > 0 ? uint32_t(bytes.size() / FrameBytes()) : 0; }
};

// A producer of 16-bit signed native-endian interleaved PCM, pulled by the mixer.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes up to `frames` frames into out (frames × channels samples). Returns the number of
    // frames written; fewer than asked means the stream has reached its end. Never blocks.
    virtual int Read(int16_t* out, int frames) = 0;
    // Goes back to the start; false when the stream cannot (a looping voice then stops).
    virtual bool Rewind() = 0;
};

// Something the mixer adds into the mix.
class MixVoice {
public:
    virtual ~MixVoice() = default;
    // Adds `frames` frames of 44100 Hz stereo into acc (2 × frames floats, full scale 32768).
    // Called with the mixer lock held.
    virtual void MixInto(float* acc, int frames) = 0;
};

// The stock voice: a static block or a stream, resampled, with per-channel gains.
class PcmVoice : public MixVoice {
public:
    // Plays a static block at `rate` frames per second.
    PcmVoice(std::shared_ptr<const PcmBlock> block, uint32_t rate);
    // Plays a stream of `channels` (1 or 2) 16-bit channels at `rate` frames per second.
    PcmVoice(std::shared_ptr<AudioStream> stream, uint32_t rate, int channels);

    void MixInto(float* acc, int frames) override;

    // All of the following need the mixer lock while the voice is registered.
    void Play(bool looping) { mPlaying = true; mLooping = looping; }
    void Stop() { mPlaying = false; }   // keeps the position
    bool IsPlaying() const { return mPlaying; }
    bool IsLooping() const { return mLooping; }
    // Linear gains, 1 = unchanged; the mono source feeds both channels.
    void SetGains(float left, float right) { mGainLeft = left; mGainRight = right; }
    float GainLeft() const { return mGainLeft; }
    float GainRight() const { return mGainRight; }
    // Source frames per second; the playback ratio is rate / 44100.
    void SetRate(uint32_t rate) { mRate = rate; }
    uint32_t Rate() const { return mRate; }
    // Position in source frames (static blocks; for streams, frames read since the last rewind).
    uint32_t PositionFrames() const { return uint32_t(mPosition >> 32); }
    // Static blocks only: moves to a source frame (clamped to the end).
    void SetPositionFrames(uint32_t frame);
    // Streams only: rewinds the stream and forgets what was buffered.
    void RewindStream();

    const std::shared_ptr<const PcmBlock>& Block() const { return mBlock; }

private:
    bool FetchStreamFrames(uint64_t upTo);
    bool SourceFrame(uint64_t frame, float& left, float& right);

    std::shared_ptr<const PcmBlock> mBlock;
    std::shared_ptr<AudioStream> mStream;
    int mChannels = 1;
    uint32_t mRate = kAudioMixRate;
    bool mPlaying = false;
    bool mLooping = false;
    float mGainLeft = 1.0f;
    float mGainRight = 1.0f;
    uint64_t mPosition = 0;   // source frames, 32.32 fixed point
    // Streams: a window of decoded frames starting at source frame mWindowStart.
    std::vector<int16_t> mWindow;
    uint64_t mWindowStart = 0;
    bool mStreamEnded = false;
};

enum class AudioSinkKind {
    Sdl,    // an SDL audio device (the default)
    Null,   // no device; the caller advances time with AudioMixer::Advance
    None,   // opening fails: no sound device
};

class AudioMixer {
public:
    ~AudioMixer();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mMutex); }

    // Lock held for both. A voice must be removed before it is destroyed.
    void AddVoice(MixVoice* voice);
    void RemoveVoice(MixVoice* voice);

    // Mixes `frames` frames into out (2 × frames samples) and moves every voice on. Lock held.
    void Render(int16_t* out, int frames);

    AudioSinkKind Sink() const { return mSink; }
    // Null sink only: renders `frames` frames now and appends them to the captured output.
    // Takes the lock itself.
    void Advance(int frames);
    // Null sink only: the frames rendered by Advance since the last call, interleaved stereo.
    std::vector<int16_t> TakeCaptured();
    // Inspection for tests: the voices registered now (playing or not). Takes the lock.
    int DebugVoiceCount();

private:
    friend std::shared_ptr<AudioMixer> AudioMixerAcquire();
    AudioMixer() = default;
    bool OpenSdl();
    static void SdlCallback(void* user, uint8_t* stream, int len);

    std::mutex mMutex;
    std::vector<MixVoice*> mVoices;
    std::vector<float> mAccumulator;
    std::vector<int16_t> mCaptured;
    AudioSinkKind mSink = AudioSinkKind::Null;
    uint32_t mSdlDevice = 0;
};

// Selects the sink the next opening of the mixer uses (tests: Null or None). Default Sdl.
void AudioMixerSetSink(AudioSinkKind kind);
// The process-wide mixer, opened on first use and closed when the last holder lets go.
// Null when no device can be opened (SDL has no audio device, or the sink is None).
std::shared_ptr<AudioMixer> AudioMixerAcquire();

// The application's own master gain, 0..65535 (65535 = unchanged), applied to the mix output.
// It stands in for the system's wave-out volume, which the program never touches. Kept for the
// life of the process, with or without an open mixer.
uint16_t AudioMasterGain();
void AudioSetMasterGain(uint16_t value);
