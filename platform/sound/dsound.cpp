/*
 * Presents DirectSound's device and buffer calls on top of the software mixer. DirectSoundCreate
 * acquires the shared mixer, and the device object it returns builds buffers, which is refused
 * until a cooperative level has been set. A secondary buffer joins a block of sample memory,
 * possibly shared with duplicates, to a voice of its own that is registered with the mixer;
 * playback calls check their arguments, take the mixer lock and pass the change to that voice. A
 * primary buffer has neither block nor voice and merely remembers a format.
 */
#include "platform/sound/dsound.h"

#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"

#include <cmath>

namespace {

// Hundredths of a decibel to a linear gain; the floor is exact silence.
float AttenuationToGain(LONG hundredthsDb)
{
    if (hundredthsDb <= DSBVOLUME_MIN)
        return 0.0f;
    // Amplitude takes 20 dB per factor of ten, hence the 2000: -2000 gives 0.1 and -600 about 0.5.
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

// Rejects a block align that disagrees with channels and sample width, e.g. 16-bit stereo must say
// 4. Later code divides by nBlockAlign and relies on it being non-zero.
bool ValidPcmFormat(const WAVEFORMATEX* f)
{
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
           f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 && f->nSamplesPerSec >= 100 &&
           f->nSamplesPerSec <= 200000;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// IDirectSoundBuffer

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<AudioMixer> mixer, DWORD flags)
    : mMixer(std::move(mixer)), mFlags(flags), mPrimary((flags & DSBCAPS_PRIMARYBUFFER) != 0)
{
}

IDirectSoundBuffer::~IDirectSoundBuffer()
{
    // The mixer keeps a bare pointer to the voice, so it must be unregistered under the lock
    // before mVoice is destroyed. A primary buffer has no voice and skips this.
    if (mVoice) {
        auto lock = mMixer->Lock();
        mMixer->RemoveVoice(mVoice.get());
    }
}

ULONG IDirectSoundBuffer::AddRef()
{
    return ++mRefs;
}

ULONG IDirectSoundBuffer::Release()
{
    // The count is copied first because the member is gone after the delete.
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    if (!format) {
        if (!sizeWritten)
            return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (sizeAllocated < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    *format = mFormat;
    if (sizeWritten)
        *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!mPrimary)
        return DSERR_INVALIDCALL;
    if (!ValidPcmFormat(format))
        return DSERR_BADFORMAT;
    // Only GetFormat and GetFrequency see this; the mix stays at its fixed rate and layout.
    mFormat = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                                 LPDWORD bytes2, DWORD flags)
{
    if (mPrimary || !mBlock || !ptr1 || !bytes1)
        return DSERR_INVALIDCALL;
    uint64_t size = mBlock->bytes.size();
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = DWORD(size);
    }
    // The sum is done in 64 bits, since offset 0xFFFFFFFF plus 2 bytes would wrap to 1 in 32 bits
    // and pass. A range running past the end is refused, never split into a second region, so ptr2
    // gets null.
    if (uint64_t(offset) + bytes > size || bytes == 0)
        return DSERR_INVALIDPARAM;
    *ptr1 = mBlock->bytes.data() + offset;
    *bytes1 = bytes;
    if (ptr2)
        *ptr2 = nullptr;
    if (bytes2)
        *bytes2 = 0;
    mLocked = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2)
{
    (void)ptr2;
    (void)bytes2;
    if (!mBlock || !mLocked)
        return DSERR_INVALIDCALL;
    // Nothing is copied back, because Lock handed out the sample memory itself. A pointer outside
    // the block fails and leaves the buffer locked.
    const uint8_t* p = static_cast<const uint8_t*>(ptr1);
    const uint8_t* begin = mBlock->bytes.data();
    if (p < begin || p + bytes1 > begin + mBlock->bytes.size())
        return DSERR_INVALIDPARAM;
    mLocked = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    if (mPrimary)
        return DS_OK;
    auto lock = mMixer->Lock();
    // Playback goes on from the current position; calling this on a playing voice just changes its
    // looping state.
    mVoice->Play((flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    if (mPrimary)
        return DS_OK;
    auto lock = mMixer->Lock();
    mVoice->Stop();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD byteOffset)
{
    if (mPrimary)
        return DSERR_INVALIDCALL;
    if (byteOffset > mBlock->bytes.size())
        return DSERR_INVALIDPARAM;
    auto lock = mMixer->Lock();
    // Rounds down to a whole frame: with 4-byte frames, offset 10 becomes frame 2 and reads back
    // as 8. An offset equal to the buffer size is allowed and means the end.
    mVoice->SetPositionFrames(byteOffset / mFormat.nBlockAlign);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor)
{
    if (mPrimary)
        return DSERR_INVALIDCALL;
    auto lock = mMixer->Lock();
    DWORD bytes = mVoice->PositionFrames() * mFormat.nBlockAlign;
    if (playCursor)
        *playCursor = bytes;
    if (writeCursor)
        *writeCursor = bytes;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = 0;
    if (mPrimary)
        return DS_OK;
    auto lock = mMixer->Lock();
    if (mVoice->IsPlaying())
        *status = DSBSTATUS_PLAYING | (mVoice->IsLooping() ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// Combines volume and pan, attenuating only the side away from the pan. Volume -2000 with pan 2000
// gives right 0.1 and left 0.1 × 0.1 = 0.01; in the centre both sides get the plain volume. Needs
// mVoice to exist.
void IDirectSoundBuffer::ApplyGains()
{
    float gain = AttenuationToGain(mVolume);
    float left = gain;
    float right = gain;
    if (mPan > 0)
        left *= AttenuationToGain(-mPan);
    else if (mPan < 0)
        right *= AttenuationToGain(mPan);
    mVoice->SetGains(left, right);
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    if (!(mFlags & DSBCAPS_CTRLVOLUME) || mPrimary)
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    auto lock = mMixer->Lock();
    mVolume = volume;
    ApplyGains();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    *volume = mVolume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan)
{
    if (!(mFlags & DSBCAPS_CTRLPAN) || mPrimary)
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    auto lock = mMixer->Lock();
    mPan = pan;
    ApplyGains();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    *pan = mPan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency)
{
    if (!(mFlags & DSBCAPS_CTRLFREQUENCY) || mPrimary)
        return DSERR_CONTROLUNAVAIL;
    // Tested before the range check, because the value 0 is below the minimum. mFormat keeps the
    // creation rate, as SetRate changes only the voice.
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = mFormat.nSamplesPerSec;
    else if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    auto lock = mMixer->Lock();
    mVoice->SetRate(frequency);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(LPDWORD frequency)
{
    if (!frequency)
        return DSERR_INVALIDPARAM;
    if (mPrimary) {
        *frequency = mFormat.nSamplesPerSec;
        return DS_OK;
    }
    auto lock = mMixer->Lock();
    *frequency = mVoice->Rate();
    return DS_OK;
}

float IDirectSoundBuffer::DebugGainLeft()
{
    if (!mVoice)
        return 0.0f;
    auto lock = mMixer->Lock();
    return mVoice->GainLeft();
}

float IDirectSoundBuffer::DebugGainRight()
{
    if (!mVoice)
        return 0.0f;
    auto lock = mMixer->Lock();
    return mVoice->GainRight();
}

// ---------------------------------------------------------------------------------------------
// IDirectSound

ULONG IDirectSound::AddRef()
{
    return ++mRefs;
}

ULONG IDirectSound::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    mWindow = window;
    mLevel = level;
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer)
{
    if (!desc || !buffer || outer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (mLevel == 0)
        return DSERR_PRIOLEVELNEEDED;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        auto* primary = new IDirectSoundBuffer(mMixer, desc->dwFlags);
        primary->mFormat = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
        *buffer = primary;
        return DS_OK;
    }
    if (!ValidPcmFormat(desc->lpwfxFormat) || desc->dwBufferBytes < DSBSIZE_MIN ||
        desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    auto block = std::make_shared<PcmBlock>();
    try {
        // Sizes up to DSBSIZE_MAX can fail to allocate, so the exception becomes an error code
        // before any buffer object exists.
        block->bytes.assign(desc->dwBufferBytes, 0);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    block->channels = desc->lpwfxFormat->nChannels;
    block->bits = desc->lpwfxFormat->wBitsPerSample;
    auto* made = new IDirectSoundBuffer(mMixer, desc->dwFlags);
    made->mFormat = *desc->lpwfxFormat;
    made->mFormat.cbSize = 0;
    made->mFormat.nAvgBytesPerSec = made->mFormat.nSamplesPerSec * made->mFormat.nBlockAlign;
    made->mBlock = block;
    made->mVoice = std::make_unique<PcmVoice>(block, made->mFormat.nSamplesPerSec);
    {
        // The voice joins the mixer stopped, so it adds nothing until Play. Its default gains of 1
        // already match volume 0 and centre pan.
        auto lock = mMixer->Lock();
        mMixer->AddVoice(made->mVoice.get());
    }
    *buffer = made;
    return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (!original || !duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (mFailDuplicate != DS_OK) {
        HRESULT result = mFailDuplicate;
        // Cleared at once, so just one duplicate call fails.
        mFailDuplicate = DS_OK;
        return result;
    }
    if (original->mPrimary || !original->mBlock)
        return DSERR_INVALIDCALL;
    auto* made = new IDirectSoundBuffer(mMixer, original->mFlags);
    made->mFormat = original->mFormat;
    made->mBlock = original->mBlock;
    made->mVolume = original->mVolume;
    made->mPan = original->mPan;
    // One lock covers reading the original's rate, setting the gains and registering. The voice
    // has to exist before ApplyGains, which dereferences it, and the gains are in place before the
    // mixer can see it.
    auto lock = mMixer->Lock();
    made->mVoice = std::make_unique<PcmVoice>(made->mBlock, original->mVoice->Rate());
    made->ApplyGains();
    mMixer->AddVoice(made->mVoice.get());
    *duplicate = made;
    return DS_OK;
}

HRESULT WINAPI DirectSoundCreate(const GUID* device, LPDIRECTSOUND* ds, void* outer)
{
    if (!ds)
        return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (device || outer)
        return DSERR_INVALIDPARAM;
    // The device and its buffers each hold a share of the mixer, so buffers keep playing after the
    // device object is released.
    std::shared_ptr<AudioMixer> mixer = AudioMixerAcquire();
    if (!mixer)
        return DSERR_NODRIVER;
    *ds = new IDirectSound(std::move(mixer));
    return DS_OK;
}

// "dsound.dll" in the module table.
void RegisterDsoundModule()
{
    // Static, so the table stays valid after this function returns.
    static const ModuleExport exports[] = {
        {"DirectSoundCreate", ModuleProc(DirectSoundCreate)},
    };
    RegisterModule("dsound.dll", exports, sizeof exports / sizeof exports[0]);
}
