// FMOD-shaped library stand-in ("fmod.dll"): samples (whole sound files decoded to PCM), sample
// channels and songs, played on the shared software mixer (platform/sound/audio_mixer.h). Exported
// under the library's decorated names (`_FSOUND_Sample_Load@16`, `_FMUSIC_LoadSong@4`, ...);
// callers find them with GetProcAddress.
//
// What callers may rely on:
// - Files are read through the file layer (the pack first, then the disk; path rules of
//   platform/system/files.h) and told apart by content: RIFF PCM WAV, Ogg Vorbis, else MP3.
// - FSOUND_Sample_Load decodes all of a file to 16-bit signed PCM at the file's own rate and
//   channel count (1 or 2). Null when the file is missing or cannot be decoded.
// - A sample stays valid until FSOUND_Sample_Free or FSOUND_Close. Lock gives one region of its
//   PCM; writing there does not change what a channel already playing it hears.
// - Sample channels are 0..63; FSOUND_PlaySound plays a sample on the channel given, from its
//   start, replacing what played there. Loop modes: FSOUND_LOOP_OFF plays to the end,
//   FSOUND_LOOP_NORMAL goes round from the loop start to the loop end (the whole sample unless
//   FSOUND_Sample_SetLoopPoints says otherwise).
// - FMUSIC_LoadSong loads a tracker module (any format libxmp reads) or, failing that, a stream
//   (WAV, Ogg, MP3). Songs live until FSOUND_Close. FMUSIC_SetLooping loops for 2 and plays once
//   for any other value; FMUSIC_PlaySong starts from the beginning; FMUSIC_SetOrder moves a
//   module to an order (a stream song has none).
// - Volumes of FSOUND_SetVolume and FMUSIC_SetMasterVolume are 0..100, linear, 100 full scale.
// - Samples, channels and songs are checked: a handle that is not (or no longer) one of the
//   library's, or a channel outside 0..63, is refused (FALSE, or -1 from FSOUND_PlaySound).
// - The output opens on first use; FSOUND_Init is not needed to play. Without a sound device
//   everything is accepted and nothing is heard.
// - Calls are made on one thread.
#pragma once

#include "platform/system/win32_types.h"

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

// Sample modes (FSOUND_Sample_GetMode, FSOUND_Sample_Alloc) and channel loop modes.
#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_8BITS 0x00000008
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_STEREO 0x00000040
#define FSOUND_SIGNED 0x00000100

#define FSOUND_FREE -1

// Number of sample channels.
#define FSOUND_CHANNELS 64

// Output setup. These record their values and succeed.
signed char WINAPI FSOUND_SetHWND(void* window);
signed char WINAPI FSOUND_SetBufferSize(int milliseconds);
signed char WINAPI FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
// Stops everything and frees every sample and song.
void WINAPI FSOUND_Close();

// Loads a whole file into a new sample; index is FSOUND_FREE or a slot number (ignored), mode 0
// (take the file's format), offset 0.
FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset);
// A silent sample of `length` frames in `mode` (8 or 16 bits, mono or stereo) at `frequency`.
// Null for a length above 2^28 frames or a frequency outside 1..192000.
FSOUND_SAMPLE* WINAPI FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int frequency, int volume,
                                          int pan, int priority);
void WINAPI FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
unsigned int WINAPI FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);
// Frames in the sample.
unsigned int WINAPI FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
// Default frequency (the file's rate), volume 255, pan 128, priority 128 (Alloc: the values
// given); any pointer may be null.
signed char WINAPI FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                             int* priority);
// Byte offset and length into the PCM; FALSE when the range leaves the sample.
signed char WINAPI FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                                      unsigned int* len1, unsigned int* len2);
signed char WINAPI FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned int len1,
                                        unsigned int len2);
// Loop from frame start to frame end, both included; FALSE unless start <= end < length.
signed char WINAPI FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int start, int end);

// Plays a sample on a channel from its start, at full volume, with the sample's own loop mode.
// Returns the channel, or -1.
int WINAPI FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// Stopping keeps nothing: the channel plays again only through FSOUND_PlaySound.
signed char WINAPI FSOUND_StopSound(int channel);
signed char WINAPI FSOUND_SetVolume(int channel, int volume);
signed char WINAPI FSOUND_SetPaused(int channel, signed char paused);
signed char WINAPI FSOUND_SetLoopMode(int channel, unsigned int loopMode);
signed char WINAPI FSOUND_IsPlaying(int channel);

FMUSIC_MODULE* WINAPI FMUSIC_LoadSong(const char* name);
signed char WINAPI FMUSIC_PlaySong(FMUSIC_MODULE* module);
// Stops the song; FMUSIC_PlaySong starts it again from the beginning.
signed char WINAPI FMUSIC_StopSong(FMUSIC_MODULE* module);
signed char WINAPI FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping);
// A negative order is refused.
signed char WINAPI FMUSIC_SetOrder(FMUSIC_MODULE* module, int order);
signed char WINAPI FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused);
signed char WINAPI FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume);
signed char WINAPI FMUSIC_IsPlaying(FMUSIC_MODULE* module);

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
