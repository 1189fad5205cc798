// The sound manager over DirectSound: 256 static buffers (one per sound id), duplicated per voice.
// Without a device (no window given, or DirectSoundCreate missing or failing) every load
// "succeeds" without loading anything and voices are silent.
#pragma once

#include "audio/FModSampleApi.h"
#include "audio/SoundManager.h"
#include "platform/sound/dsound.h"

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

class DSoundInstance;

// The "dsound.dll" module the application loaded at start (null when it is missing); the sound
// manager finds DirectSoundCreate in it.
extern HMODULE gDSoundModule;

class DSoundManager : public SoundManager {
public:
    static const int kMaxIds = 256;
    static const int kMaxVoices = 100;

    DSoundManager(HWND window, bool useFMod);
    ~DSoundManager() override;

    bool Initialized() override;
    int FindOrLoadSound(const std::string& fileName) override;
    int FindOrLoadSoundWithin(const std::string& fileName, SoundLimit* limit) override;
    bool LoadSound(unsigned int id, const std::string& fileName) override;
    void ReleaseSound(int id) override;
    void SetSoundGroup(unsigned int id, int group) override;
    void SetVolume(double volume) override;
    void SetGroupVolume(int group, double volume) override;
    bool SetBaseVolume(unsigned int id, double volume) override;
    bool SetBasePan(unsigned int id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned int id) override;
    void StopSound(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void EmptyHook() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    int GetFreeChannelCount() override;
    int GetFreeSoundCount() override;

    // A voice slot index, sweeping finished voices first at most once a second; -1 when full.
    int FindFreeChannel();
    // Deletes every released voice.
    void ReleaseFreeChannels();
    // DirectSound attenuation (hundredths of a decibel) for a volume 0..1.
    static int VolumeToDB(double volume);

    // Decoders and the cache writer; each fills the id's buffer and data size.
    bool LoadWavFile(int id, const std::string& path);
    bool LoadFModSound(int id, const std::string& path);
    bool LoadOggSound(int id, const std::string& path);
    bool LoadAUSound(int id, const std::string& path);
    bool WriteWavCache(int id, const std::string& cachePath, const std::string& sourcePath);

    IDirectSound* GetDirectSound() const { return mDirectSound; }
    IDirectSoundBuffer* GetIdBuffer(int id) const { return id >= 0 && id < kMaxIds ? mIdBuffers[id] : nullptr; }
    double GetGlobalVolume() const { return mGlobalVolume; }

    // The mask byte written into cached WAV files.
    static constexpr uint8_t kCacheMask = 0x5A;

private:
    // "DirectSoundCreate" from the dsound.dll module the application loaded; null when missing.
    static LPDIRECTSOUNDCREATE LookUpDirectSoundCreate();
    void StartFMod(HWND window);
    void StopFMod();
    // The search order: cached WAV, ".wav", ".mp3" (FMOD only), ".ogg", ".au". A sound the
    // load's limit refuses ends the search.
    bool LoadSoundFile(int id, const std::string& name);
    // LoadSound within the caller's bound and the manager's own (SoundLimit).
    bool LoadSoundWithin(unsigned int id, const std::string& fileName, SoundLimit* limit);
    // Whether the load under way may hold a sound of that many bytes; a refusal is kept in
    // its limit.
    bool SoundAllowed(uint64_t bytes);
    // Creates the id's static buffer for this format and size.
    IDirectSoundBuffer* CreateIdBuffer(int channels, uint32_t samplesPerSec, int bits, uint32_t bytes);
    // Creates the id's buffer and copies the PCM into it; false when creation or lock fails.
    bool FillIdBuffer(int id, int channels, uint32_t samplesPerSec, int bits, const uint8_t* pcm,
                      uint32_t bytes, uint8_t mask);
    double GroupVolume(int group);

    IDirectSoundBuffer* mIdBuffers[kMaxIds];
    std::string mIdFiles[kMaxIds];
    IDirectSoundBuffer* mPrimaryBuffer;
    uint32_t mIdDataSizes[kMaxIds];
    double mIdBaseVolumes[kMaxIds];
    int mIdGroups[kMaxIds];
    int mIdBasePans[kMaxIds];
    DSoundInstance* mVoices[kMaxVoices];
    double mGlobalVolume;
    uint32_t mLastSweepTick;
    std::map<int, double> mGroupVolumes;
    IDirectSound* mDirectSound;
    bool mUseFMod;
    FModSampleApi mFMod;
    SoundLimit* mLoadLimit = nullptr; // the bound of the load under way
};

} // namespace Lumo
