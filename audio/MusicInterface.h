// The music service: songs addressed by small integer ids chosen by the caller, loaded from
// files, played, paused, stopped, faded and unloaded.
//
// This class is both the interface and its silent implementation (sound switched off): every
// operation does nothing, LoadMusic and IsPlaying answer false. The back ends derive from it.
// Volumes are 0..1. A fade speed is the change of the song volume in each Update (every 10 ms of
// game time): 0.002 takes a song from 0 to 1 in about 500 updates.
// Main thread only.
#pragma once

#include <string>

namespace Lumo {

class MusicInterface {
public:
    virtual ~MusicInterface() {}

    // offset: >= 0 a start position (order of a module, byte of a stream); -1 no explicit
    // position. noLoop: play once; otherwise loop.
    virtual bool LoadMusic(int songId, const std::string& fileName);
    virtual void PlayMusic(int songId, int offset, bool noLoop);
    virtual void StopMusic(int songId);
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int songId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(int songId, int offset, double speed, bool noLoop);
    virtual void FadeOut(int songId, bool stopSong, double speed);
    virtual void FadeOutAll(bool stopSong, double speed);
    virtual void SetSongVolume(int songId, double volume);
    virtual void SetSongMaxVolume(int songId, double volume);
    virtual bool IsPlaying(int songId);
    virtual void SetVolume(double volume);
    virtual void SetMusicAmplify(int songId, double amplify);
    virtual void Update();
};

// The volume and fade state of one loaded song, common to the back ends.
struct MusicSongVolume {
    double mVolume = 0.0;        // current song volume
    double mFadeStep = 0.0;      // change of mVolume in every update; 0: no fade
    double mVolumeCap = 1.0;     // upper bound of mVolume and of fade-ins
    bool mStopOnFadeOut = false; // stop the song when a fade-out reaches 0
};

// One update of a fading song (mFadeStep not 0): moves the volume and ends the fade when it
// passes a bound. Returns true when the song must now be stopped.
bool StepMusicFade(MusicSongVolume& song);

// trunc(value × scale), with values outside 0..1 (and NaN) taken as the nearest end: a volume
// in the units of a library call.
int ScaledMusicVolume(double value, int scale);

// A missing music library or library function: tells the user and ends the program.
[[noreturn]] void MusicLibraryFatalError(const std::string& text);

} // namespace Lumo
