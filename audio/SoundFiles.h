// File access of the sound loader: sources are read through the file layer (so files in the
// pack shadow loose ones); cached WAV files are written straight to disk.
#pragma once

#include "audio/SoundDecoders.h"
#include "platform/system/win32_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

// Largest sound file read whole into memory.
const uint32_t kMaxSoundFileBytes = 0x20000000;

// Reads a whole file through the file layer; false when it cannot be opened or read, or is
// larger than kMaxSoundFileBytes or maxBytes (*size then says how large).
bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = kMaxSoundFileBytes,
                   uint64_t* size = nullptr);

// Decodes an Ogg Vorbis file opened through the file layer (Tremor's read/seek/close/tell
// callbacks over it). False when the file cannot be opened or decoded, or is refused by the
// limit (see DecodeOgg).
bool DecodeOggFile(const std::string& path, DecodedSound& out, SoundLimit* limit = nullptr);

struct PakFileHandle;

// Tremor's seek callback over the file layer: -1 for a null source, else PakFSeek with the low 32
// bits of the position.
int PakOggSeek(void* source, ogg_int64_t position, int origin);
// ov_open_callbacks over an open file of the file layer (read, seek, close, tell).
int OpenOggOverPak(PakFileHandle* file, OggVorbis_File* vf);

// The last-write time of a file on disk; false and a zero time when it cannot be found.
bool GetFileWriteTime(const std::string& path, FILETIME* time);

// The time a cached sound depends on: the pack entry's time when the file layer serves the
// source from the pack, else the disk file's time, else zero.
FILETIME GetSoundSourceTime(const std::string& path);

// A relative sound name that may be cached: longer than 2 characters, not starting with a
// separator, no drive, and no ".." component (so the cache stays inside its folder).
bool IsCacheableSoundName(const std::string& name);

// The bytes of a cached WAV file (see DSoundManager::WriteWavCache). Empty when the source path
// does not fit the 16-bit length field or the sizes overflow.
std::vector<uint8_t> BuildCachedWav(int channels, uint32_t samplesPerSec, int bits, const std::string& sourcePath,
                                    FILETIME sourceTime, uint8_t mask, const uint8_t* pcm, uint32_t pcmBytes);

} // namespace Lumo
