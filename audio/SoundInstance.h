// One voice: a playing copy of a loaded sound with its own volume, pan, pitch and play state.
// Made only by SoundManager::GetSoundInstance and owned by the manager: callers give a voice back
// with Release, or play it with auto-release, and never delete it.
#pragma once

namespace Lumo {

class SoundInstance {
public:
    virtual ~SoundInstance() {}
    // Stops the voice and marks it released; the manager deletes it later.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    virtual void SetGroup(int group) = 0;
    virtual int GetGroup() = 0;
    // Frequency relative to the sound's own: 2^(semitones/12), never accumulating.
    virtual void AdjustPitch(double semitones) = 0;
    // Own volume 0..1, multiplied by the base volume and the manager's global volume.
    virtual void SetVolume(double volume) = 0;
    // Own pan, added to the base pan (-10000 left .. 10000 right).
    virtual void SetPan(int pan) = 0;
    // Plays from the start; with autoRelease the voice is released once it has finished.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops and rewinds; clears auto-release.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // True once released; a finished auto-release voice is released by this question.
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

} // namespace Lumo
