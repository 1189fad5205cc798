/*
 * Manages a fixed table of sounds by id and a fixed set of voice slots that play them. Loading
 * fills an id with a buffer; GetSoundInstance then finds a slot, duplicates the buffer into a
 * voice and gives it the id's pan, volume and group. The manager owns the voices and deletes
 * released ones when it looks for a slot, so callers merely borrow them. Without a device, loading
 * a valid id reports success and voices are silent, so game code runs the same way.
 */
#include "audio/DSoundManager.h"

#include "audio/DSoundInstance.h"
#include "audio/WaveOutMixer.h"
#include "platform/system/win32.h"
#include "platform/sound/winmm_mixer.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

DSoundManager::DSoundManager(HWND window, bool useFMod)
    : mPrimaryBuffer(nullptr),
      mGlobalVolume(1.0),
      mLastSweepTick(0),
      mDirectSound(nullptr),
      mUseFMod(useFMod)
{
    // The tables are filled before the early returns below, because the destructor walks them even
    // when no device was made.
    for (int i = 0; i < kMaxIds; ++i) {
        mIdBuffers[i] = nullptr;
        mIdDataSizes[i] = 0;
        mIdBaseVolumes[i] = 1.0;
        mIdGroups[i] = 0;
        mIdBasePans[i] = 0;
    }
    for (int i = 0; i < kMaxVoices; ++i)
        mVoices[i] = nullptr;

    // Without a window the manager stays in its silent mode.
    if (!window)
        return;
    LPDIRECTSOUNDCREATE create = LookUpDirectSoundCreate();
    if (!create || FAILED(create(nullptr, &mDirectSound, nullptr))) {
        mDirectSound = nullptr;
        return;
    }
    if (mUseFMod)
        StartFMod(window);
    // Setting the primary buffer's format needs the priority level, so the fallback to normal
    // returns without creating that buffer.
    if (FAILED(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        // 2 channels of 16 bits make 4 bytes a frame, and 44100 frames a second give 176400 bytes.
        format.nAvgBytesPerSec = 176400;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        mPrimaryBuffer->SetFormat(&format);
    } else {
        mPrimaryBuffer = nullptr;
    }
}

DSoundManager::~DSoundManager()
{
    // Voices go before the sounds they were duplicated from, and both go before the device that
    // created them.
    ReleaseChannels();
    ReleaseSounds();
    if (mPrimaryBuffer)
        mPrimaryBuffer->Release();
    if (mDirectSound) {
        // FMOD is closed while the device still exists, and its library is released after the
        // device.
        if (mUseFMod && mFMod.module)
            mFMod.Close();
        mDirectSound->Release();
        if (mUseFMod)
            StopFMod();
    }
}

// Must hold the loaded DirectSound module before a manager is built; while it is null the lookup
// fails and the manager has no device.
HMODULE gDSoundModule = nullptr;

LPDIRECTSOUNDCREATE DSoundManager::LookUpDirectSoundCreate()
{
    if (!gDSoundModule)
        return nullptr;
    return reinterpret_cast<LPDIRECTSOUNDCREATE>(GetProcAddress(gDSoundModule, "DirectSoundCreate"));
}

void DSoundManager::StartFMod(HWND window)
{
    if (!mFMod.Acquire()) {
        // Without the library there is no MP3 decoding; everything else works as before.
        OutputDebugStringA("fmod.dll or one of its functions is missing: no MP3 sounds\n");
        // Clearing the flag also makes the destructor skip Close and StopFMod.
        mUseFMod = false;
        return;
    }
    // The window and buffer size are settings FMOD wants before Init.
    mFMod.SetHWND(window);
    mFMod.SetBufferSize(200);
    mFMod.Init(44100, 64, 2);
}

void DSoundManager::StopFMod()
{
    mFMod.Release();
}

bool DSoundManager::Initialized()
{
    return mDirectSound != nullptr;
}

int DSoundManager::VolumeToDB(double volume)
{
    // Volumes outside 0..1 (and NaN) are taken as the nearest end.
    if (!(volume > 0.0))
        volume = 0.0;
    if (volume > 1.0)
        volume = 1.0;
    // Maps 0..1 to hundredths of a decibel on a logarithmic curve: 1.0 gives 0, 0.5 gives -605 and
    // 0.1 gives -1682.
    int a = int((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    // Results under -2000, from volumes below about 0.043, become DirectSound's full silence;
    // volume 0 computes to -2333 and lands here.
    return a < -2000 ? -10000 : a;
}

double DSoundManager::GroupVolume(int group)
{
    auto it = mGroupVolumes.find(group);
    // An unknown group is added at volume 0.0, so its sounds load silent until SetGroupVolume is
    // called for it.
    if (it == mGroupVolumes.end())
        it = mGroupVolumes.emplace(group, 0.0).first;
    return it->second;
}

int DSoundManager::FindFreeChannel()
{
    uint32_t now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x200 it gives
    // 768. The full sweep thus runs at most about once a second, while the loop below stops at the
    // first usable slot.
    if (uint32_t(now - mLastSweepTick) > 1000) {
        ReleaseFreeChannels();
        mLastSweepTick = now;
    }
    for (int i = 0; i < kMaxVoices; ++i) {
        if (!mVoices[i])
            return i;
        if (mVoices[i]->IsReleased()) {
            // A pointer handed out earlier for this voice dangles from here on, so callers must
            // drop a voice once it is released.
            delete mVoices[i];
            mVoices[i] = nullptr;
            return i;
        }
    }
    return -1;
}

void DSoundManager::ReleaseFreeChannels()
{
    for (int i = 0; i < kMaxVoices; ++i) {
        if (mVoices[i] && mVoices[i]->IsReleased()) {
            delete mVoices[i];
            mVoices[i] = nullptr;
        }
    }
}

int DSoundManager::FindOrLoadSound(const std::string& fileName)
{
    return FindOrLoadSoundWithin(fileName, nullptr);
}

int DSoundManager::FindOrLoadSoundWithin(const std::string& fileName, SoundLimit* limit)
{
    for (int i = 0; i < kMaxIds; ++i) {
        // With a device only ids that hold a sound count: a failed load is tried again.
        if (mIdFiles[i] == fileName && (!mDirectSound || mIdBuffers[i]))
            return i;
    }
    // New sounds fill ids from the top down, away from GetFreeSoundId, which searches from the
    // bottom.
    for (int i = kMaxIds - 1; i >= 0; --i) {
        if (!mIdBuffers[i])
            return LoadSoundWithin(unsigned(i), fileName, limit) ? i : -1;
    }
    return -1;
}

bool DSoundManager::LoadSound(unsigned int id, const std::string& fileName)
{
    return LoadSoundWithin(id, fileName, nullptr);
}

bool DSoundManager::LoadSoundWithin(unsigned int id, const std::string& fileName, SoundLimit* limit)
{
    if (id >= unsigned(kMaxIds))
        return false;
    // The old sound goes first, so it is lost even if the new file fails to load.
    ReleaseSound(int(id));
    if (!mDirectSound)
        return true;
    mIdFiles[id] = fileName;
    // Replaces a base volume set earlier through SetBaseVolume with that of the id's group.
    mIdBaseVolumes[id] = GroupVolume(mIdGroups[id]);
    // What the other ids hold leaves the room for this one.
    uint64_t held = 0;
    for (int i = 0; i < kMaxIds; ++i)
        if (i != int(id) && mIdBuffers[i])
            held += mIdDataSizes[i];
    SoundLimit load;
    // The comparison guards the unsigned subtraction: with held at or above the total limit, the
    // room is 0 instead of a huge wrapped number.
    load.room = std::min(kMaxSoundBytes, held < kMaxAllSoundBytes ? kMaxAllSoundBytes - held : 0);
    load.bytes = std::min(load.room, limit ? limit->bytes : UINT64_MAX);
    // Points at a local, so it must be reset before this method returns. While it is null,
    // SoundAllowed accepts any size.
    mLoadLimit = &load;
    const bool loaded = LoadSoundFile(int(id), fileName);
    mLoadLimit = nullptr;
    // The figures are copied back for failed loads too, so the caller can read which size was
    // refused.
    if (limit) {
        limit->room = load.room;
        limit->refusedBytes = load.refusedBytes;
        limit->decodedBytes = load.decodedBytes;
    }
    if (loaded)
        return true;
    // A failed load keeps no name, so it is never handed out as a loaded id.
    mIdFiles[id].clear();
    return false;
}

bool DSoundManager::SoundAllowed(uint64_t bytes)
{
    // A size equal to the limit still passes.
    if (!mLoadLimit || bytes <= mLoadLimit->bytes)
        return true;
    mLoadLimit->refusedBytes = bytes;
    return false;
}

void DSoundManager::ReleaseSound(int id)
{
    // The id's group and base pan are kept and apply to the next sound loaded there.
    if (id < 0 || id >= kMaxIds || !mIdBuffers[id])
        return;
    mIdBuffers[id]->Release();
    mIdBuffers[id] = nullptr;
    mIdFiles[id].clear();
}

void DSoundManager::SetSoundGroup(unsigned int id, int group)
{
    if (id >= unsigned(kMaxIds))
        return;
    mIdGroups[id] = group;
    // Affects voices created later; those already playing keep their group and base volume.
    mIdBaseVolumes[id] = GroupVolume(group);
}

void DSoundManager::SetVolume(double volume)
{
    mGlobalVolume = volume;
    for (DSoundInstance* voice : mVoices) {
        if (voice)
            voice->ApplyVolume();
    }
}

void DSoundManager::SetGroupVolume(int group, double volume)
{
    for (int i = 0; i < kMaxIds; ++i) {
        // Empty ids are skipped because loading reads the group's volume from the map, which is
        // updated below.
        if (mIdBuffers[i] && mIdGroups[i] == group)
            mIdBaseVolumes[i] = volume;
    }
    for (DSoundInstance* voice : mVoices) {
        if (voice && voice->GetGroup() == group)
            voice->SetBaseVolume(volume);
    }
    mGroupVolumes[group] = volume;
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume)
{
    if (id >= unsigned(kMaxIds))
        return false;
    // Read when a voice is created, so existing voices don't change.
    mIdBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan)
{
    if (id >= unsigned(kMaxIds))
        return false;
    mIdBasePans[id] = pan;
    return true;
}

// Returns null for a bad id, an empty id on a working device, no free slot or a failed duplicate.
// The manager keeps ownership, so the caller must not delete the result.
SoundInstance* DSoundManager::GetSoundInstance(unsigned int id)
{
    if (id >= unsigned(kMaxIds))
        return nullptr;
    int slot = FindFreeChannel();
    if (slot < 0)
        return nullptr;
    DSoundInstance* voice;
    if (mDirectSound) {
        if (!mIdBuffers[id])
            return nullptr;
        voice = new DSoundInstance(mIdBuffers[id], this);
        if (!voice->IsValid()) {
            delete voice;
            return nullptr;
        }
    } else {
        voice = new DSoundInstance(nullptr, this);
    }
    mVoices[slot] = voice;
    voice->SetBasePan(mIdBasePans[id]);
    voice->SetBaseVolume(mIdBaseVolumes[id]);
    voice->SetGroup(mIdGroups[id]);
    return voice;
}

void DSoundManager::StopSound(int id)
{
    if (id < 0 || id >= kMaxIds)
        return;
    for (DSoundInstance* voice : mVoices) {
        // The null test matters: silent voices have a null origin and would otherwise match any
        // empty id.
        if (voice && voice->GetOrigin() == mIdBuffers[id] && mIdBuffers[id]) {
            // Stop clears the auto-release flag; putting it back lets the next IsReleased check
            // collect the stopped voice.
            bool autoRelease = voice->GetReleaseWhenDone();
            voice->Stop();
            voice->SetReleaseWhenDone(autoRelease);
        }
    }
}

void DSoundManager::StopAllSounds()
{
    for (DSoundInstance* voice : mVoices) {
        if (voice) {
            bool autoRelease = voice->GetReleaseWhenDone();
            voice->Stop();
            voice->SetReleaseWhenDone(autoRelease);
        }
    }
}

void DSoundManager::ReleaseSounds()
{
    for (int i = 0; i < kMaxIds; ++i) {
        if (mIdBuffers[i]) {
            mIdBuffers[i]->Release();
            mIdBuffers[i] = nullptr;
        }
    }
}

void DSoundManager::ReleaseChannels()
{
    // Bound by reference so that the null is written into the slot itself. Voices still playing
    // are deleted too.
    for (DSoundInstance*& voice : mVoices) {
        delete voice;
        voice = nullptr;
    }
}

double DSoundManager::GetMasterVolume()
{
    HMIXER mixer = nullptr;
    MIXERCONTROLA control{};
    if (!OpenWaveOutVolume(mixer, control))
        return 1.0;   // no mixer: nothing attenuates the output
    MIXERCONTROLDETAILS_UNSIGNED value{0};
    MIXERCONTROLDETAILS details{sizeof(details), control.dwControlID, 1, 0, sizeof(value), &value};
    MMRESULT result = mixerGetControlDetailsA(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE);
    // Closed before the result is examined, so both outcomes release the mixer.
    mixerClose(mixer);
    return result == MMSYSERR_NOERROR ? double(value.dwValue) / 65535.0 : 1.0;
}

void DSoundManager::SetMasterVolume(double volume)
{
    HMIXER mixer = nullptr;
    MIXERCONTROLA control{};
    if (!OpenWaveOutVolume(mixer, control))
        return;
    // The negated test sends NaN to 0 as well, keeping the conversion to DWORD defined.
    if (!(volume > 0.0))
        volume = 0.0;
    if (volume > 1.0)
        volume = 1.0;
    // 0.5 becomes 32767, as the fraction is cut off; 1.0 gives the full 65535.
    MIXERCONTROLDETAILS_UNSIGNED value{DWORD(volume * 65535.0)};
    MIXERCONTROLDETAILS details{sizeof(details), control.dwControlID, 1, 0, sizeof(value), &value};
    mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    mixerClose(mixer);
}

void DSoundManager::EmptyHook()
{
}

void DSoundManager::SetCooperativeWindow(HWND window, bool windowed)
{
    (void)windowed;
    if (mDirectSound)
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
}

int DSoundManager::GetFreeSoundId()
{
    for (int i = 0; i < kMaxIds; ++i) {
        if (!mIdBuffers[i])
            return i;
    }
    return -1;
}

int DSoundManager::GetNumSounds()
{
    int n = 0;
    for (IDirectSoundBuffer* b : mIdBuffers)
        n += b != nullptr;
    return n;
}

int DSoundManager::GetFreeSoundCount()
{
    return kMaxIds - GetNumSounds();
}

int DSoundManager::GetFreeChannelCount()
{
    int n = 0;
    // Counts slots FindFreeChannel could reuse. IsReleased may mark a finished voice as released
    // here, but nothing is deleted.
    for (DSoundInstance* voice : mVoices)
        n += !voice || voice->IsReleased();
    return n;
}

} // namespace Lumo
