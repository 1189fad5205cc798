/*
 * Gives a sound its own playback position, volume, pan and pitch by duplicating the origin buffer.
 * Setters store a value and then push a combined result to the duplicate: volumes are multiplied
 * and pans added. A voice doesn't delete itself: IsReleased, when polled, turns a finished
 * auto-release voice into a released one, and the manager then deletes it.
 */
#include "audio/DSoundInstance.h"

#include "audio/DSoundManager.h"

#include "platform/system/win32.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Lumo {

namespace {

const char* DuplicateErrorName(HRESULT result)
{
    switch (result) {
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    default:
        return nullptr;
    }
}

} // namespace

DSoundInstance::DSoundInstance(IDirectSoundBuffer* origin, DSoundManager* owner)
    : mOrigin(origin),
      mOwner(owner),
      mVoiceBuffer(nullptr),
      mReleaseWhenDone(false),
      mStarted(false),
      mReleased(false),
      mGroup(0),
      mBasePan(0),
      mBaseVolume(1.0),
      mPan(0),
      mVolume(1.0),
      mNativeFrequency(44100)
{
    if (origin) {
        IDirectSound* ds = owner ? owner->GetDirectSound() : nullptr;
        // A missing device is reported as an error code, so it takes the same failure path as a
        // refused duplicate.
        HRESULT result = ds ? ds->DuplicateSoundBuffer(origin, &mVoiceBuffer) : DSERR_UNINITIALIZED;
        if (FAILED(result)) {
            // No voice rather than ending the program: the manager hands out null.
            const char* name = DuplicateErrorName(result);
            char text[96];
            std::snprintf(text, sizeof text, "DuplicateSoundBuffer failed: %s (0x%08X)\n",
                          name ? name : "unknown", unsigned(result));
            OutputDebugStringA(text);
            mVoiceBuffer = nullptr;
        } else {
            DWORD frequency = 0;
            // If the query fails, the 44100 set above remains the base for AdjustPitch.
            if (SUCCEEDED(mVoiceBuffer->GetFrequency(&frequency)))
                mNativeFrequency = frequency;
        }
    }
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mVoiceBuffer)
        mVoiceBuffer->Release();
}

void DSoundInstance::ApplyVolume()
{
    if (!mVoiceBuffer)
        return;
    double global = mOwner ? mOwner->GetGlobalVolume() : 1.0;
    // With voice volume 0.5, base 0.5 and global 1.0 the product is 0.25, which VolumeToDB turns
    // into -1138 hundredths of a decibel.
    mVoiceBuffer->SetVolume(DSoundManager::VolumeToDB(mVolume * mBaseVolume * global));
}

void DSoundInstance::ApplyPan()
{
    // The sum has to stay within DirectSound's range of -10000 (left) to 10000 (right).
    if (mVoiceBuffer)
        mVoiceBuffer->SetPan(mPan + mBasePan);
}

void DSoundInstance::Release()
{
    Stop();
    // Marks the slot as reusable; the object lives on until the manager next collects it.
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::SetGroup(int group)
{
    mGroup = group;
}

int DSoundInstance::GetGroup()
{
    return mGroup;
}

void DSoundInstance::AdjustPitch(double semitones)
{
    if (!mVoiceBuffer)
        return;
    // The constant is the twelfth root of two, so 12 semitones turn 44100 into 88200. The base is
    // the native frequency, not the current one, so repeated calls don't add up.
    double f = std::pow(1.0594630943592953, semitones) * double(mNativeFrequency);
    // Written as a negated test so that NaN also ends at 100.
    if (!(f >= 100.0))
        f = 100.0;
    if (f > 100000.0)
        f = 100000.0;
    mVoiceBuffer->SetFrequency(DWORD(f));
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Must come before the assignments, because Stop clears mReleaseWhenDone.
    Stop();
    mStarted = true;
    mReleaseWhenDone = autoRelease;
    if (!mVoiceBuffer)
        return false;
    return SUCCEEDED(mVoiceBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (!mVoiceBuffer)
        return;
    mVoiceBuffer->Stop();
    // DirectSound's Stop keeps the position, so without this the next Play would resume mid-sound.
    mVoiceBuffer->SetCurrentPosition(0);
    mReleaseWhenDone = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mStarted || !mVoiceBuffer)
        return false;
    DWORD status = 0;
    if (FAILED(mVoiceBuffer->GetStatus(&status)))
        return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    // mStarted protects a new voice from being collected before its first Play. A silent
    // auto-release voice counts as finished at the first check after Play.
    if (!mReleased && mReleaseWhenDone && mStarted && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume()
{
    return mVolume;
}

} // namespace Lumo
