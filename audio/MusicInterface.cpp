/*
 * Gives the silent music service its empty bodies, and holds the fade step, the volume scaling and
 * the fatal exit as free functions that need no service object.
 */
#include "audio/MusicInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Lumo {

bool MusicInterface::LoadMusic(int, const std::string&)
{
    return false;
}

void MusicInterface::PlayMusic(int, int, bool) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
void MusicInterface::SetSongMaxVolume(int, double) {}

bool MusicInterface::IsPlaying(int)
{
    return false;
}

void MusicInterface::SetVolume(double) {}
void MusicInterface::SetMusicAmplify(int, double) {}
void MusicInterface::Update() {}

// With mVolume 0.001 and mFadeStep -0.002 the sum is -0.001, so the volume becomes 0, the step is
// cleared and mStopOnFadeOut is the answer. Landing exactly on 0 or on the cap does not end the
// fade; the next step past it does.
bool StepMusicFade(MusicSongVolume& song)
{
    song.mVolume += song.mFadeStep;
    if (song.mVolume > song.mVolumeCap) {
        song.mVolume = song.mVolumeCap;
        song.mFadeStep = 0.0;
        return false;
    }
    if (song.mVolume < 0.0) {
        song.mVolume = 0.0;
        song.mFadeStep = 0.0;
        return song.mStopOnFadeOut;
    }
    return false;
}

int ScaledMusicVolume(double value, int scale)
{
    // The comparison is negated so that NaN, for which value > 0.0 is false, also gives 0.
    if (!(value > 0.0))
        return 0;
    // The cast drops the fraction: 0.5 at scale 255 is 127.5 and gives 127.
    return int(std::min(value, 1.0) * scale);
}

void MusicLibraryFatalError(const std::string& text)
{
    // No window exists for this box; a failed start-up is reported with a failing exit code.
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::fflush(stderr);
    std::exit(1);
}

} // namespace Lumo
