// The FMOD sample functions the sound manager calls, found by their exported names in
// "fmod.dll". (The music back end keeps its own, larger table of the same library.)
#pragma once

#include "platform/sound/music_fmod.h"

namespace Lumo {

struct FModSampleApi {
    signed char(WINAPI* SetHWND)(void*) = nullptr;
    signed char(WINAPI* SetBufferSize)(int) = nullptr;
    signed char(WINAPI* Init)(int, int, unsigned int) = nullptr;
    void(WINAPI* Close)() = nullptr;
    FSOUND_SAMPLE*(WINAPI* SampleLoad)(int, const char*, unsigned int, int) = nullptr;
    void(WINAPI* SampleFree)(FSOUND_SAMPLE*) = nullptr;
    unsigned int(WINAPI* SampleGetMode)(FSOUND_SAMPLE*) = nullptr;
    unsigned int(WINAPI* SampleGetLength)(FSOUND_SAMPLE*) = nullptr;
    signed char(WINAPI* SampleGetDefaults)(FSOUND_SAMPLE*, int*, int*, int*, int*) = nullptr;
    signed char(WINAPI* SampleLock)(FSOUND_SAMPLE*, int, int, void**, void**, unsigned int*, unsigned int*) = nullptr;
    signed char(WINAPI* SampleUnlock)(FSOUND_SAMPLE*, void*, void*, unsigned int, unsigned int) = nullptr;
    HMODULE module = nullptr;

    // Loads the library and every function; false (and nothing held) when any is missing.
    bool Acquire();
    void Release();
};

} // namespace Lumo
