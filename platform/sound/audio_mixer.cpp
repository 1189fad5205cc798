/*
 * Sums the registered voices into 16-bit stereo blocks at 44100 Hz, pulled either by SDL's audio
 * callback or by explicit Advance calls. Both paths end in Render, which clears a float
 * accumulator, lets each voice add itself, then scales by the master gain and clamps. PcmVoice
 * walks its source with a 32.32 fixed-point position and interpolates between neighbouring frames.
 * The mixer's own mutex guards voices and captured output, while a separate slot mutex guards the
 * choice of sink and the shared instance.
 */
#include "platform/sound/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

constexpr int kStreamChunkFrames = 1024;

std::mutex gMixerSlotMutex;
// Weak, so this slot does not keep the mixer alive: the device closes when the last outside holder
// lets go, and the next acquire builds a new one.
std::weak_ptr<AudioMixer> gMixer;
AudioSinkKind gNextSink = AudioSinkKind::Sdl;
std::atomic<uint16_t> gMasterGain{65535};

// Puts both sample widths on the 16-bit scale: 8-bit 0, 128 and 255 become -32768, 0 and 32512.
// The 16-bit path copies bytes, so p needs no alignment.
float SampleAt(const uint8_t* p, int bits)
{
    if (bits == 8)
        return float(int(p[0]) - 128) * 256.0f;
    int16_t s;
    std::memcpy(&s, p, 2);
    return float(s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PcmVoice

PcmVoice::PcmVoice(std::shared_ptr<const PcmBlock> block, uint32_t rate)
    : mBlock(std::move(block)), mChannels(mBlock ? mBlock->channels : 1), mRate(rate)
{
}

PcmVoice::PcmVoice(std::shared_ptr<AudioStream> stream, uint32_t rate, int channels)
    : mStream(std::move(stream)), mChannels(channels == 2 ? 2 : 1), mRate(rate)
{
}

void PcmVoice::SetPositionFrames(uint32_t frame)
{
    if (!mBlock)
        return;
    mPosition = uint64_t(std::min(frame, mBlock->Frames())) << 32;
}

void PcmVoice::RewindStream()
{
    if (!mStream)
        return;
    mStreamEnded = !mStream->Rewind();
    mWindow.clear();
    mWindowStart = 0;
    mPosition = 0;
}

// Makes sure the stream window holds source frame `upTo`, unless the stream ends first.
bool PcmVoice::FetchStreamFrames(uint64_t upTo)
{
    uint64_t have = mWindowStart + mWindow.size() / mChannels;
    if (upTo < have)
        return true;
    if (mStreamEnded)
        return false;
    // Drop what lies before the frame now playing; keep one frame of history.
    uint64_t keepFrom = std::max<uint64_t>(mWindowStart, (mPosition >> 32));
    if (keepFrom > mWindowStart) {
        size_t drop = size_t(keepFrom - mWindowStart) * mChannels;
        mWindow.erase(mWindow.begin(), mWindow.begin() + std::min(drop, mWindow.size()));
        mWindowStart = keepFrom;
    }
    while (upTo >= have && !mStreamEnded) {
        size_t old = mWindow.size();
        mWindow.resize(old + size_t(kStreamChunkFrames) * mChannels);
        int got = mStream->Read(mWindow.data() + old, kStreamChunkFrames);
        // The count sizes the window, so a result outside the request is forced into range; a
        // negative one counts as zero frames and thus ends the stream.
        got = std::clamp(got, 0, kStreamChunkFrames);
        mWindow.resize(old + size_t(got) * mChannels);
        have += uint64_t(got);
        if (got < kStreamChunkFrames)
            mStreamEnded = true;
    }
    return upTo < have;
}

bool PcmVoice::SourceFrame(uint64_t frame, float& left, float& right)
{
    if (mBlock) {
        uint32_t frames = mBlock->Frames();
        if (frame >= frames)
            return false;
        const uint8_t* p = mBlock->bytes.data() + size_t(frame) * mBlock->FrameBytes();
        left = SampleAt(p, mBlock->bits);
        right = mChannels == 2 ? SampleAt(p + mBlock->bits / 8, mBlock->bits) : left;
        return true;
    }
    if (!mStream || !FetchStreamFrames(frame) || frame < mWindowStart)
        return false;
    const int16_t* p = mWindow.data() + size_t(frame - mWindowStart) * mChannels;
    left = float(p[0]);
    right = mChannels == 2 ? float(p[1]) : left;
    return true;
}

void PcmVoice::MixInto(float* acc, int frames)
{
    if (!mPlaying || (!mBlock && !mStream))
        return;
    // 32.32 fixed-point step in source frames per output frame.
    uint64_t step = (uint64_t(mRate) << 32) / kAudioMixRate;
    // A 22050 Hz source gives a step of 0x80000000, half a frame, so starting from a whole frame
    // every second output frame falls midway between two source frames.
    for (int n = 0; n < frames; ++n) {
        uint64_t index = mPosition >> 32;
        float l0, r0;
        if (!SourceFrame(index, l0, r0)) {
            // Past the end: wrap a looping voice, stop a one-shot one.
            bool wrapped = false;
            if (mLooping) {
                if (mBlock && mBlock->Frames() > 0) {
                    // The remainder keeps the overshoot, so the loop does not drift: in a
                    // 100-frame block, position 100.5 becomes 0.5.
                    mPosition %= uint64_t(mBlock->Frames()) << 32;
                    wrapped = true;
                } else if (mStream && index > 0) {
                    // RewindStream zeroes the position, so the fraction is saved first. The index
                    // test above makes a stream that yields nothing at frame 0 stop instead of
                    // rewinding.
                    uint32_t frac = uint32_t(mPosition);
                    RewindStream();
                    mPosition = frac;
                    wrapped = !mStreamEnded;
                }
            }
            if (!wrapped || !SourceFrame(mPosition >> 32, l0, r0)) {
                mPlaying = false;
                return;
            }
            index = mPosition >> 32;
        }
        float l1 = l0, r1 = r0;
        // At the last frame the lookup fails and leaves l1 and r1 equal to the current sample, so
        // a one-shot voice or a stream holds its value; a looping block blends towards frame 0
        // instead.
        if (!SourceFrame(index + 1, l1, r1) && mLooping && mBlock)
            SourceFrame(0, l1, r1);
        float t = float(uint32_t(mPosition)) * (1.0f / 4294967296.0f);
        acc[2 * n] += (l0 + (l1 - l0) * t) * mGainLeft;
        acc[2 * n + 1] += (r0 + (r1 - r0) * t) * mGainRight;
        mPosition += step;
        // Stops within the same call that plays the last frame, so status queries see it at once.
        // The position parks at the end; Play alone does not move it back, so a replay needs
        // SetPositionFrames first.
        if (mBlock && !mLooping && (mPosition >> 32) >= mBlock->Frames()) {
            mPlaying = false;
            mPosition = uint64_t(mBlock->Frames()) << 32;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// AudioMixer

AudioMixer::~AudioMixer()
{
    if (mSdlDevice != 0) {
        SDL_CloseAudioDevice(mSdlDevice);   // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioMixer::AddVoice(MixVoice* voice)
{
    // A voice listed twice would be mixed, and moved on, twice per block.
    if (std::find(mVoices.begin(), mVoices.end(), voice) == mVoices.end())
        mVoices.push_back(voice);
}

void AudioMixer::RemoveVoice(MixVoice* voice)
{
    mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), voice), mVoices.end());
}

int AudioMixer::DebugVoiceCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return int(mVoices.size());
}

void AudioMixer::Render(int16_t* out, int frames)
{
    mAccumulator.assign(size_t(frames) * 2, 0.0f);
    for (MixVoice* voice : mVoices)
        voice->MixInto(mAccumulator.data(), frames);
    float master = float(AudioMasterGain()) / 65535.0f;
    for (size_t i = 0; i < mAccumulator.size(); ++i) {
        float v = std::round(mAccumulator[i] * master);
        // Clamping happens after summing: two voices at 30000 with full master gain make 60000,
        // which comes out as 32767 instead of wrapping.
        out[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
    }
}

void AudioMixer::Advance(int frames)
{
    if (mSink != AudioSinkKind::Null || frames <= 0)
        return;
    auto lock = Lock();
    size_t old = mCaptured.size();
    mCaptured.resize(old + size_t(frames) * 2);
    Render(mCaptured.data() + old, frames);
}

std::vector<int16_t> AudioMixer::TakeCaptured()
{
    auto lock = Lock();
    std::vector<int16_t> out;
    out.swap(mCaptured);
    return out;
}

void AudioMixer::SdlCallback(void* user, uint8_t* stream, int len)
{
    auto* mixer = static_cast<AudioMixer*>(user);
    std::lock_guard<std::mutex> lock(mixer->mMutex);
    mixer->Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool AudioMixer::OpenSdl()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // see UserVideoAvailable
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kAudioMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioMixChannels;
    want.samples = 1024;
    want.callback = &AudioMixer::SdlCallback;
    want.userdata = this;
    // No allowed changes: SDL converts to what the device wants.
    mSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mSdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback starts running only from here.
    SDL_PauseAudioDevice(mSdlDevice, 0);
    return true;
}

void AudioMixerSetSink(AudioSinkKind kind)
{
    std::lock_guard<std::mutex> lock(gMixerSlotMutex);
    gNextSink = kind;
}

std::shared_ptr<AudioMixer> AudioMixerAcquire()
{
    // Held through the device opening, so two simultaneous first callers end up sharing one mixer.
    // A living mixer is returned even if another sink has been selected since.
    std::lock_guard<std::mutex> lock(gMixerSlotMutex);
    if (auto mixer = gMixer.lock())
        return mixer;
    if (gNextSink == AudioSinkKind::None)
        return nullptr;
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->mSink = gNextSink;
    if (gNextSink == AudioSinkKind::Sdl && !mixer->OpenSdl())
        return nullptr;
    gMixer = mixer;
    return mixer;
}

uint16_t AudioMasterGain()
{
    return gMasterGain.load();
}

void AudioSetMasterGain(uint16_t value)
{
    gMasterGain.store(value);
}
