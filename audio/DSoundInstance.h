// A voice over DirectSound: a duplicate of a sound id's static buffer, sharing its samples.
// A voice made without a buffer (the manager has no device) is silent and stores every value.
#pragma once

#include "audio/SoundInstance.h"
#include "platform/sound/dsound.h"

#include <cstdint>

namespace Lumo {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // Duplicates origin on the owner's device; origin null makes a silent voice.
    DSoundInstance(IDirectSoundBuffer* origin, DSoundManager* owner);
    ~DSoundInstance() override;

    // False when origin was given but could not be duplicated (the voice is then silent).
    bool IsValid() const { return mOrigin == nullptr || mVoiceBuffer != nullptr; }

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetGroup(int group) override;
    int GetGroup() override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    void ApplyVolume();
    void ApplyPan();

    IDirectSoundBuffer* GetOrigin() const { return mOrigin; }
    IDirectSoundBuffer* GetVoiceBuffer() const { return mVoiceBuffer; }
    bool GetReleaseWhenDone() const { return mReleaseWhenDone; }
    void SetReleaseWhenDone(bool release) { mReleaseWhenDone = release; }

private:
    IDirectSoundBuffer* mOrigin;
    DSoundManager* mOwner;
    IDirectSoundBuffer* mVoiceBuffer;
    bool mReleaseWhenDone;
    bool mStarted;
    bool mReleased;
    int mGroup;
    int mBasePan;
    double mBaseVolume;
    int mPan;
    double mVolume;
    uint32_t mNativeFrequency;
};

} // namespace Lumo
