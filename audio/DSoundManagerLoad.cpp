// Sound loading: the search order, the decoders and the cached WAV files.
#include "audio/DSoundManager.h"

#include "base/Paths.h"
#include "audio/SoundDecoders.h"
#include "audio/SoundFiles.h"

#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Equality, not order: a source replaced by an older file counts as changed too, which a
// newer-than test would miss.
bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

// Each loader returns true once the id's buffer is filled. The formats that need decoding are then
// written back by WriteWavCache, so that the next load can stop at the cached WAV. Its result is
// ignored: a sound that loaded is usable whether or not its cache file could be written.
bool DSoundManager::LoadSoundFile(int id, const std::string& name)
{
    // Stays empty for a name that may not be cached, which WriteWavCache takes as a request to
    // write nothing.
    std::string cachePath;
    if (IsCacheableSoundName(name)) {
        cachePath = GetAppDataFolder() + "cached\\" + name + ".wav";
        if (LoadWavFile(id, cachePath))
            return true;
        MkDir(GetFileDir(cachePath, false));
    }
    // The loaders return false both for a file they cannot load and for a sound over the limit;
    // refusedBytes tells the two apart. Without a limit nothing counts as refused.
    const auto refused = [this] { return mLoadLimit && mLoadLimit->refusedBytes > 0; };
    if (refused())
        return false;
    // A plain WAV needs no decoding, so no cached copy is made of it.
    if (LoadWavFile(id, name + ".wav"))
        return true;
    if (refused())
        return false;
    if (mUseFMod && LoadFModSound(id, name + ".mp3")) {
        WriteWavCache(id, cachePath, name + ".mp3");
        return true;
    }
    if (refused())
        return false;
    if (LoadOggSound(id, name + ".ogg")) {
        WriteWavCache(id, cachePath, name + ".ogg");
        return true;
    }
    if (refused())
        return false;
    if (LoadAUSound(id, name + ".au")) {
        WriteWavCache(id, cachePath, name + ".au");
        return true;
    }
    return false;
}

IDirectSoundBuffer* DSoundManager::CreateIdBuffer(int channels, uint32_t samplesPerSec, int bits, uint32_t bytes)
{
    if (!mDirectSound)
        return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = samplesPerSec;
    // Bytes in one frame over all channels: 2 channels of 16 bits give 4, and at 44100 frames a
    // second the next line gives 176400 bytes a second.
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSec;
    format.wBitsPerSample = WORD(bits);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    // DirectSound allows volume, pan and frequency changes on a buffer only if they were asked for
    // at creation, so dropping a CTRL flag makes the matching setter fail. GLOBALFOCUS keeps the
    // sound audible while another window has the focus.
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                   DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return nullptr;
    return buffer;
}

// The new buffer is created, filled and unlocked before the id's old one is released and replaced,
// so the id never points at a half-filled buffer.
bool DSoundManager::FillIdBuffer(int id, int channels, uint32_t samplesPerSec, int bits, const uint8_t* pcm,
                                 uint32_t bytes, uint8_t mask)
{
    if (id < 0 || id >= kMaxIds)
        return false;
    mIdDataSizes[id] = bytes;
    IDirectSoundBuffer* buffer = CreateIdBuffer(channels, samplesPerSec, bits, bytes);
    if (!buffer)
        return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // The copy below writes all its bytes through p1, so a lock that returns less in its first
    // region is refused.
    if (FAILED(buffer->Lock(0, bytes, &p1, &n1, &p2, &n2, 0)) || n1 != bytes) {
        buffer->Release();
        return false;
    }
    uint8_t* out = static_cast<uint8_t*>(p1);
    // The same XOR that masked a cached file unmasks it: a stored 0x4A with mask 0x5A becomes
    // 0x10. The decoders pass mask 0, which leaves the bytes as they are.
    for (uint32_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(pcm[i] ^ mask);
    if (FAILED(buffer->Unlock(p1, n1, p2, n2))) {
        buffer->Release();
        return false;
    }
    if (mIdBuffers[id])
        mIdBuffers[id]->Release();
    mIdBuffers[id] = buffer;
    return true;
}

// Serves both ordinary WAV files and cached ones; the mask and the source times come out of the
// parsed file, so the caller need not say which kind it is.
bool DSoundManager::LoadWavFile(int id, const std::string& path)
{
    // A file larger than the load may hold (its header and chunks aside) is not read.
    constexpr uint64_t kWavChunks = 65536;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    // With a limit of 1000000 bytes, files up to 1065536 bytes are read; without a limit the size
    // is unbounded.
    const uint64_t most = mLoadLimit ? mLoadLimit->bytes + kWavChunks : UINT64_MAX;
    if (!ReadSoundFile(path, bytes, most, &size)) {
        // Called for its side effect: it records the refusal, which LoadSoundFile then sees and
        // ends the search.
        if (size > most)
            SoundAllowed(size);
        return false;
    }
    WavInfo info;
    // The PCM size is checked on its own, because the allowance for chunks lets through a file
    // whose samples alone exceed the limit.
    if (!ParseWav(bytes.data(), bytes.size(), info) || !SoundAllowed(info.mDataSize))
        return false;
    // A cached file is stale once a source it was made from has changed.
    for (const WavDependency& dep : info.mDependencies) {
        if (!SameTime(dep.mTime, GetSoundSourceTime(dep.mPath)))
            return false;
    }
    // Counted before the buffer is created, so the bytes count even when FillIdBuffer then fails.
    // LoadFModSound counts after a successful fill.
    if (mLoadLimit)
        mLoadLimit->decodedBytes += info.mDataSize;
    return FillIdBuffer(id, info.mChannels, info.mSamplesPerSec, info.mBits, bytes.data() + info.mDataOffset,
                        info.mDataSize, info.mMask);
}

bool DSoundManager::LoadOggSound(int id, const std::string& path)
{
    DecodedSound sound;
    if (!DecodeOggFile(path, sound, mLoadLimit))
        return false;
    if (mLoadLimit)
        mLoadLimit->decodedBytes += sound.mPcm.size();
    return FillIdBuffer(id, sound.mChannels, sound.mSamplesPerSec, sound.mBits, sound.mPcm.data(),
                        uint32_t(sound.mPcm.size()), 0);
}

bool DSoundManager::LoadAUSound(int id, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(path, bytes))
        return false;
    DecodedSound sound;
    if (!DecodeAu(bytes.data(), bytes.size(), sound, mLoadLimit))
        return false;
    if (mLoadLimit)
        mLoadLimit->decodedBytes += sound.mPcm.size();
    return FillIdBuffer(id, sound.mChannels, sound.mSamplesPerSec, sound.mBits, sound.mPcm.data(),
                        uint32_t(sound.mPcm.size()), 0);
}

// FMOD serves only as a decoder here: the sample's PCM is copied into a DirectSound buffer and the
// sample is freed whether or not the copy worked.
bool DSoundManager::LoadFModSound(int id, const std::string& path)
{
    if (!mUseFMod || !mFMod.module || id < 0 || id >= kMaxIds)
        return false;
    FSOUND_SAMPLE* sample = mFMod.SampleLoad(FSOUND_FREE, path.c_str(), 0, 0);
    if (!sample)
        return false;
    unsigned int mode = mFMod.SampleGetMode(sample);
    int frequency = 0;
    mFMod.SampleGetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    int channels = (mode & FSOUND_MONO) ? 1 : 2;
    int bits = (mode & FSOUND_8BITS) ? 8 : 16;
    // The length is in frames, so 1000 frames of 16-bit stereo make 4000 bytes. The 64-bit product
    // cannot wrap before it is compared with the limits.
    uint64_t bytes = uint64_t(mFMod.SampleGetLength(sample)) * uint64_t(channels) * uint64_t(bits) / 8;
    bool ok = false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int n1 = 0;
    unsigned int n2 = 0;
    // A sample that cannot be read whole fails the load rather than leaving silence.
    if (bytes > 0 && bytes <= kMaxSoundBytes && SoundAllowed(bytes) &&
        mFMod.SampleLock(sample, 0, int(bytes), &p1, &p2, &n1, &n2)) {
        if (n1 == bytes)
            ok = FillIdBuffer(id, channels, uint32_t(frequency), bits, static_cast<const uint8_t*>(p1),
                              uint32_t(bytes), 0);
        if (ok && mLoadLimit)
            mLoadLimit->decodedBytes += bytes;
        mFMod.SampleUnlock(sample, p1, p2, n1, n2);
    }
    mFMod.SampleFree(sample);
    return ok;
}

// Reads the PCM back from the id's DirectSound buffer, so it must run after a successful load of
// that id. The source time stored here is what LoadWavFile later compares.
bool DSoundManager::WriteWavCache(int id, const std::string& cachePath, const std::string& sourcePath)
{
    if (cachePath.empty() || id < 0 || id >= kMaxIds || !mIdBuffers[id])
        return false;
    IDirectSoundBuffer* buffer = mIdBuffers[id];
    DWORD formatSize = 0;
    // The first call asks for the size, since a format block may be longer than WAVEFORMATEX; the
    // second fills a block of that size, from which the common part is copied.
    if (FAILED(buffer->GetFormat(nullptr, 0, &formatSize)) || formatSize < sizeof(WAVEFORMATEX))
        return false;
    std::vector<uint8_t> formatBlock(formatSize);
    WAVEFORMATEX format;
    if (FAILED(buffer->GetFormat(reinterpret_cast<WAVEFORMATEX*>(formatBlock.data()), formatSize, nullptr)))
        return false;
    std::memcpy(&format, formatBlock.data(), sizeof(format));
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (FAILED(buffer->Lock(0, mIdDataSizes[id], &p1, &n1, &p2, &n2, 0)))
        return false;
    // The mask goes onto a copy: the live buffer always holds plain PCM.
    std::vector<uint8_t> file =
        BuildCachedWav(format.nChannels, format.nSamplesPerSec, format.wBitsPerSample, sourcePath,
                       GetSoundSourceTime(sourcePath), kCacheMask, static_cast<const uint8_t*>(p1), n1);
    // Unlocked before the file is written, so the buffer is not held locked during disk work.
    bool unlocked = SUCCEEDED(buffer->Unlock(p1, n1, p2, n2));
    return unlocked && !file.empty() && WriteFileAtomically(cachePath, file);
}

} // namespace Lumo
