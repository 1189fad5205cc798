// The music engine shared by the music library stand-ins (platform/sound/music_bass.h,
// platform/sound/music_fmod.h): decoders of whole files held in memory and one playing channel per
// song on the software mixer (platform/sound/audio_mixer.h).
//
// Files are read through the file layer's published reader, so music packed in "main.pak" plays like loose files.
// Decoders run on the mixer's thread under its lock; every MusicChannel call takes that lock.
#pragma once

#include "platform/sound/audio_mixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads all bytes of a named file into out; false (out empty) when it cannot.
using MusicFileReader = bool (*)(const char* name, std::vector<uint8_t>& out);

// The reader of the music stand-ins: one slot for the process, published by the file layer
// (base/PakFile.cpp) when the program starts, so that music in "main.pak" plays like loose files.
// Null puts back the disk reader, which is also what a program without the file layer has.
// Set before music plays; not guarded for a change while a song loads.
void SetMusicFileReader(MusicFileReader reader);

// All bytes of a file, read through the published reader (the pack first, then the disk).
// False when the file cannot be opened or read, or is larger than a read can take
// (INT_MAX bytes) or memory can hold.
bool MusicReadFile(const char* name, std::vector<uint8_t>& out);

// A decoder producing 16-bit PCM at its own rate and channel count.
// Rewind goes to the start position set last (a frame for streams, an order for modules), once;
// later rewinds (loops) go to the very start.
class MusicSource : public AudioStream {
public:
    int Rate() const { return mRate; }
    int Channels() const { return mChannels; }
    // Where the next Rewind starts.
    void SetStart(int64_t position) { mStart = position; }
    // True once Read has delivered the last frame.
    bool Ended() const { return mEnded; }
    bool Rewind() override;
    int Read(int16_t* out, int frames) override;

protected:
    virtual bool Restart(int64_t position) = 0;
    virtual int Decode(int16_t* out, int frames) = 0;
    int mRate = 44100;
    int mChannels = 2;

private:
    int64_t mStart = 0;
    bool mEnded = false;
};

// Opens a ".wav" (PCM), Ogg Vorbis or MP3 stream, told apart by content. Null when the bytes
// are none of these or are damaged.
std::shared_ptr<MusicSource> MusicOpenStream(std::vector<uint8_t> bytes);
// Opens a tracker module (any format libxmp reads). Null when it cannot be loaded.
std::shared_ptr<MusicSource> MusicOpenModule(const std::vector<uint8_t>& bytes);
// Decodes a whole stream into one PCM block; false when it cannot be decoded.
bool MusicDecodeAll(std::vector<uint8_t> bytes, PcmBlock& out, int& rate);

// One song playing on the mixer: play, stop (position kept), pause, loop and volume.
// Without a mixer (no sound device) every call is accepted and nothing is heard.
class MusicChannel {
public:
    MusicChannel(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<MusicSource> source);
    ~MusicChannel();
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    enum State { kStopped = 0, kPlaying = 1, kPaused = 3 };

    // restart: from the start position; otherwise from where it stopped or was paused
    // (a song that has played to its end starts again).
    void Play(bool restart);
    void Stop();
    void Pause();
    State GetState();
    void SetLooping(bool looping);
    bool IsLooping();
    // Sets the start position (frame or order) and moves there now.
    void SetPosition(int64_t position);
    // Linear gain = volume × bus gain × amplification.
    void SetVolume(float volume);
    void SetBusGain(float gain);
    void SetAmplify(float amplify);
    float Gain();
    MusicSource& Source() { return *mSource; }

private:
    void ApplyGain();
    std::shared_ptr<AudioMixer> mMixer;
    std::shared_ptr<MusicSource> mSource;
    PcmVoice mVoice;
    bool mPaused = false;
    bool mLooping = false;
    float mVolume = 1.0f;
    float mBusGain = 1.0f;
    float mAmplify = 1.0f;
};
