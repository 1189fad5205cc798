// Readers of sound files held in memory: RIFF/WAVE (plain and cached), Sun ".snd"/".au", and
// Ogg Vorbis through Tremor over caller-given read/seek/close/tell callbacks.
// Every size taken from a header is checked against the bytes that are really there before
// anything is allocated; a damaged file gives false and never reads outside its bytes.
#pragma once

#include "audio/SoundManager.h"
#include "platform/system/win32_types.h"

#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {


// The "dep " chunk of a cached WAV file: the source it was decoded from and that file's time.
struct WavDependency {
    std::string mPath;
    FILETIME mTime = {0, 0};
};

// What the chunk walk of a RIFF/WAVE file found up to and including its "data" chunk.
// Chunks after "data" are never looked at, so the format, the dependencies and the mask are
// those of the chunks that come before it.
struct WavInfo {
    int mChannels = 1;
    uint32_t mSamplesPerSec = 22050;
    int mBits = 16;
    uint8_t mMask = 0;
    std::vector<WavDependency> mDependencies;
    size_t mDataOffset = 0;   // where the PCM starts in the file
    uint32_t mDataSize = 0;
};

// Walks the chunks. False for a wrong "RIFF"/"WAVE" tag, a format other than PCM with 1-2
// channels of 8 or 16 bits, a chunk cut short, a "data" chunk larger than the bytes left or
// larger than kMaxSoundBytes, or no "data" chunk.
bool ParseWav(const uint8_t* data, size_t size, WavInfo& info);

// A decoded sound: 16-bit signed native-endian, or 8-bit unsigned, interleaved.
struct DecodedSound {
    int mChannels = 1;
    uint32_t mSamplesPerSec = 22050;
    int mBits = 16;
    std::vector<uint8_t> mPcm;
};

// One Sun audio sample from a µ-law byte.
int16_t MuLawToLinear(uint8_t byte);

// Reads a ".snd" file: µ-law (encoding 1) becomes 16-bit, 8-bit linear (encoding 2) becomes
// 8-bit unsigned. False for a wrong tag, another encoding, channels other than 1-2, a data
// position outside the file, or a data size larger than the bytes there (0xFFFFFFFF means
// "to the end of the file").
// A limit refuses a sound whose PCM would pass its bytes (kept in refusedBytes).
bool DecodeAu(const uint8_t* data, size_t size, DecodedSound& out, SoundLimit* limit = nullptr);

// Decodes a whole Ogg Vorbis stream to 16-bit PCM through Tremor. On success and on failure
// after the stream was opened, the source is closed through callbacks.close_func; when opening
// fails the source is left open for the caller (whether opening succeeded is told by
// *opened). False unless every sample of the stream's announced length was decoded. A limit
// refuses a stream whose announced length would pass its bytes, before anything is decoded.
bool DecodeOgg(void* source, ov_callbacks callbacks, DecodedSound& out, bool* opened = nullptr,
               SoundLimit* limit = nullptr);

// Ogg from bytes in memory (tests, fuzzing and callers that already hold the file).
bool DecodeOggMemory(const uint8_t* data, size_t size, DecodedSound& out);

} // namespace Lumo
