// "bass.dll" stand-in: the music library of the first music back end, reached through
// LoadLibraryA(".\bass.dll") and GetProcAddress (registered in the module table).
//
// It plays streams (RIFF PCM, Ogg Vorbis, MP3, told apart by content) and tracker modules on the
// software mixer. Files are read through the file layer, so music in the pack plays. This is the
// newer interface (it exports BASS_SetConfig): BASS_Init takes 5 arguments, BASS_MusicLoad 6.
// Exports the program fetches but never calls answer 0.
//
// Contract for callers: handles are non-zero DWORDs, 0 is failure. Volumes are 0..100 and
// linear. Channel states: BASS_ACTIVE_STOPPED 0, BASS_ACTIVE_PLAYING 1, BASS_ACTIVE_PAUSED 3; a
// channel that has played to its end without looping is stopped. A stopped channel keeps its
// position: BASS_ChannelPlay(h, FALSE) goes on from there, TRUE starts from the beginning.
// Main thread only.
#pragma once

#include "platform/system/win32_types.h"

#include <cstdint>

typedef uint64_t QWORD;
typedef DWORD HSTREAM;
typedef DWORD HMUSIC;

#define BASS_SAMPLE_LOOP 4
#define BASS_MUSIC_RAMP 0x200
#define BASS_MUSIC_POSRESET 0x8000
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_PAUSED 3
#define BASS_CONFIG_BUFFER 0
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6
#define BASS_MUSIC_ATTRIB_AMPLIFY 0

// Opens the output on the mixer. Succeeds also without a sound device (nothing is heard then).
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const void* clsid);
// Frees every stream and module and closes the output.
BOOL BASS_Free();
// Output off (playing channels pause) and on again (they resume).
BOOL BASS_Stop();
BOOL BASS_Start();
// Option BASS_CONFIG_GVOL_STREAM / BASS_CONFIG_GVOL_MUSIC: the volume 0..100 of all streams / all
// modules. Other options are accepted and ignored. Returns the value.
DWORD BASS_SetConfig(DWORD option, DWORD value);
// Older volume call: module, sample and stream volumes 0..100 (-1 leaves one unchanged).
BOOL BASS_SetGlobalVolumes(int music, int sample, int stream);

// Loads a stream: a file name (mem FALSE, read through the file layer) or offset/length bytes at
// file (mem TRUE). flags: BASS_SAMPLE_LOOP. 0 when unreadable or not a stream we decode.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);
// Loads a tracker module, as BASS_StreamCreateFile; freq is ignored (the mix rate is used).
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_MusicFree(HMUSIC handle);
// BASS_MUSIC_ATTRIB_AMPLIFY: 0..100, 50 = unchanged. Modules only.
BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attribute, DWORD value);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
// volume 0..100; freq -1, volume -1 and pan -101 leave those unchanged (only volume is used).
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
// Only BASS_SAMPLE_LOOP has an effect; the other flags are accepted.
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
// Streams: a byte position in the decoded 16-bit data. Modules: bit 31 of the low word set, the
// order in bits 0-15 (the row, bits 16-30, is taken as 0).
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position);

void RegisterBassModule();
