// FMOD-shaped library stand-in ("fmod.dll"), the sample part: loading a sound file whole into a
// sample (MP3 through libmpg123), reading its format and locking its PCM. Exported under the library's decorated names (`_FSOUND_Sample_Load@16`, ...); callers
// find them with GetProcAddress. The music part of the library (songs, sample channels) goes
// beside these in this file and registers under the same module name.
//
// What callers may rely on:
// - FSOUND_Sample_Load opens an MP3 file by name on disk (path rules of platform/files.h) and
//   decodes all of it to 16-bit signed PCM at the file's own rate and channel count (1 or 2).
//   Null when the file is missing or cannot be decoded.
// - A sample stays valid until FSOUND_Sample_Free. Lock gives one region of its PCM.
// - Calls are made on one thread.
#pragma once

#include "platform/win32_types.h"

struct FSOUND_SAMPLE;

// Sample modes (FSOUND_Sample_GetMode).
#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_8BITS 0x00000008
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_STEREO 0x00000040
#define FSOUND_SIGNED 0x00000100

#define FSOUND_FREE -1

// Output setup. The stand-in plays through the shared software mixer: these record their values
// and succeed.
signed char WINAPI FSOUND_SetHWND(void* window);
signed char WINAPI FSOUND_SetBufferSize(int milliseconds);
signed char WINAPI FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
void WINAPI FSOUND_Close();

// Loads a whole file into a new sample; index is FSOUND_FREE or a slot number (ignored), mode 0
// (take the file's format), offset 0.
FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset);
void WINAPI FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
unsigned int WINAPI FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);
// Frames in the sample.
unsigned int WINAPI FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
// Default frequency (the file's rate), volume 255, pan 128, priority 128; any pointer may be null.
signed char WINAPI FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                             int* priority);
// Byte offset and length into the PCM; FALSE when the range leaves the sample.
signed char WINAPI FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                                      unsigned int* len1, unsigned int* len2);
signed char WINAPI FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned int len1,
                                        unsigned int len2);

// Inspection for tests: the last values given to the setup calls.
struct FModSetup {
    void* window;
    int bufferMs;
    int mixRate;
    int maxChannels;
    unsigned int flags;
    bool initialized;
};
FModSetup FModDebugSetup();
