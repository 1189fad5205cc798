// The sound-effect service: 256 sound ids, each holding one decoded sound, and at most 100
// voices (SoundInstance) made from them. Volumes are 0..1; pans are -10000 (left) .. 10000
// (right). Used on the main thread only.
#pragma once

#include "platform/system/win32_types.h"

#include <cstdint>
#include <string>

namespace Lumo {

class SoundInstance;

// A sound is decoded whole into memory: one holds at most 32 MiB of PCM
// (three minutes of 44.1 kHz stereo), all loaded ids together 128 MiB.
// Longer pieces are music, which plays as a stream.
constexpr uint64_t kMaxSoundBytes = uint64_t(32) << 20;
constexpr uint64_t kMaxAllSoundBytes = uint64_t(128) << 20;

// A caller's bound on the PCM a load may decode (bytes), and what the load
// met: a sound longer than the bound, or than the manager's own bounds
// (room), is refused from its header before it is decoded, its length kept
// in refusedBytes; decodedBytes counts what was decoded or read.
struct SoundLimit {
    uint64_t bytes = UINT64_MAX;
    uint64_t room = 0;
    uint64_t refusedBytes = 0;
    uint64_t decodedBytes = 0;
};

class SoundManager {
public:
    virtual ~SoundManager() {}
    // True when a sound device exists.
    virtual bool Initialized() = 0;
    // The id that already holds fileName, else the highest free id loaded with it; -1 when none.
    virtual int FindOrLoadSound(const std::string& fileName) = 0;
    // The same within the caller's bound (see SoundLimit).
    virtual int FindOrLoadSoundWithin(const std::string& fileName, SoundLimit*) { return FindOrLoadSound(fileName); }
    // Loads a sound (name without extension) into an id 0..255.
    virtual bool LoadSound(unsigned int id, const std::string& fileName) = 0;
    // Frees the id; voices made from it play on.
    virtual void ReleaseSound(int id) = 0;
    // The id's group; its base volume becomes the group's volume.
    virtual void SetSoundGroup(unsigned int id, int group) = 0;
    // The global volume, multiplied into every voice.
    virtual void SetVolume(double volume) = 0;
    // The volume of a group, applied to its ids and to the voices of that group.
    virtual void SetGroupVolume(int group, double volume) = 0;
    // Base volume and pan of an id, for voices made afterwards; false for ids above 255.
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    // A new voice for a loaded id, owned by the manager; null when none can be made.
    virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
    // Stops every voice of the id.
    virtual void StopSound(int id) = 0;
    // Frees every id.
    virtual void ReleaseSounds() = 0;
    // Deletes every voice.
    virtual void ReleaseChannels() = 0;
    // The application's master volume 0..1 (its own output gain, not the system's volume).
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void EmptyHook() = 0;
    // Binds the device to a new main window.
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    // The lowest free id, -1 when none.
    virtual int GetFreeSoundId() = 0;
    // Loaded ids.
    virtual int GetNumSounds() = 0;
    // Voice slots that are empty or hold a released voice.
    virtual int GetFreeChannelCount() = 0;
    // Free ids.
    virtual int GetFreeSoundCount() = 0;
};

} // namespace Lumo
