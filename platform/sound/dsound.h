// DirectSound stand-in: a device, static secondary buffers duplicated per voice, and the
// primary buffer, mixed by the software mixer (platform/sound/audio_mixer.h).
//
// What callers may rely on:
// - DirectSoundCreate fails with DSERR_NODRIVER when no audio device can be opened.
// - Secondary buffers hold PCM (8-bit unsigned or 16-bit signed, 1 or 2 channels); Lock gives one
//   region of the sample memory. Duplicates share that memory and start with the original's
//   volume, pan and frequency, stopped at position 0; the original may be released while
//   duplicates play.
// - Volume is hundredths of a decibel, -10000 (silence) to 0; pan is -10000 (left only) to 10000
//   (right only), attenuating the far channel; frequency is 100..100000 Hz. Values out of range
//   answer DSERR_INVALIDPARAM and keep the old value.
// - A buffer played without DSBPLAY_LOOPING stops by itself at its end; Stop keeps the position.
// - Every object is reference-counted; Release deletes it at zero.
// - Calls may come from any thread; each takes the mixer lock briefly.
#pragma once

#include "platform/system/win32_types.h"

#include <memory>

class AudioMixer;
class PcmVoice;
struct PcmBlock;

#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

#define DS_OK ((HRESULT)0)
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDPARAM ((HRESULT)0x80070057)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_GENERIC ((HRESULT)0x80004005)
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GLOBALFOCUS 0x00008000

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN -10000
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT -10000
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

class IDirectSoundBuffer {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten);
    HRESULT SetFormat(LPCWAVEFORMATEX format);   // primary buffer only
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                 LPDWORD bytes2, DWORD flags);
    HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    HRESULT SetCurrentPosition(DWORD byteOffset);
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor);
    HRESULT GetStatus(LPDWORD status);
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(LPDWORD frequency);

    // Inspection for tests: the voice's linear channel gains as the mixer applies them.
    float DebugGainLeft();
    float DebugGainRight();

private:
    friend class IDirectSound;
    IDirectSoundBuffer(std::shared_ptr<AudioMixer> mixer, DWORD flags);
    ~IDirectSoundBuffer();
    void ApplyGains();   // mixer lock held

    std::shared_ptr<AudioMixer> mMixer;
    ULONG mRefs = 1;
    DWORD mFlags;
    bool mPrimary;
    WAVEFORMATEX mFormat{};
    std::shared_ptr<PcmBlock> mBlock;
    std::unique_ptr<PcmVoice> mVoice;
    LONG mVolume = 0;
    LONG mPan = 0;
    bool mLocked = false;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer);
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate);

    // Inspection for tests.
    DWORD DebugCooperativeLevel() const { return mLevel; }
    HWND DebugCooperativeWindow() const { return mWindow; }
    AudioMixer* DebugMixer() const { return mMixer.get(); }

    // Test hook: the next DuplicateSoundBuffer fails with this result (DS_OK: no failure).
    void DebugFailNextDuplicate(HRESULT result) { mFailDuplicate = result; }

private:
    friend HRESULT WINAPI DirectSoundCreate(const GUID* device, IDirectSound** ds, void* outer);
    explicit IDirectSound(std::shared_ptr<AudioMixer> mixer) : mMixer(std::move(mixer)) {}
    ~IDirectSound() = default;

    std::shared_ptr<AudioMixer> mMixer;
    ULONG mRefs = 1;
    DWORD mLevel = 0;
    HWND mWindow = nullptr;
    HRESULT mFailDuplicate = DS_OK;
};
typedef IDirectSound* LPDIRECTSOUND;

// Opens the default device (device must be null) on the process-wide mixer.
// DSERR_NODRIVER when no audio device can be opened; DSERR_INVALIDPARAM for a null out pointer,
// a device GUID or an outer object.
HRESULT WINAPI DirectSoundCreate(const GUID* device, LPDIRECTSOUND* ds, void* outer);
typedef HRESULT(WINAPI* LPDIRECTSOUNDCREATE)(const GUID*, LPDIRECTSOUND*, void*);
