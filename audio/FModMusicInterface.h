// The alternative music back end over "fmod.dll": songs loaded with FMUSIC_LoadSong (tracker
// modules; the library takes streams too) and sample songs (decoded Ogg files, kept as plain WAV
// files in the application-data "cached\" folder) played on the sample channel of their id. The
// library is reached through a table of exports fetched by their decorated names, shared with the
// sound manager's use of the library. Nothing in the game selects this back end.
#pragma once

#include "audio/MusicInterface.h"
#include "platform/sound/music_fmod.h"
#include "platform/system/win32_types.h"

#include <map>

namespace Lumo {

// The library's function table, shared by its users (GetFModInstance / ReleaseFModInstance).
struct FMOD_INSTANCE {
    FMOD_INSTANCE();
    virtual ~FMOD_INSTANCE();

    HMODULE mLibrary = nullptr;
    decltype(&::FSOUND_SetBufferSize) FSOUND_SetBufferSize = nullptr;
    decltype(&::FSOUND_SetHWND) FSOUND_SetHWND = nullptr;
    decltype(&::FSOUND_Init) FSOUND_Init = nullptr;
    decltype(&::FSOUND_Close) FSOUND_Close = nullptr;
    decltype(&::FSOUND_Sample_Load) FSOUND_Sample_Load = nullptr;
    decltype(&::FSOUND_Sample_Alloc) FSOUND_Sample_Alloc = nullptr;
    decltype(&::FSOUND_Sample_Free) FSOUND_Sample_Free = nullptr;
    decltype(&::FSOUND_Sample_Lock) FSOUND_Sample_Lock = nullptr;
    decltype(&::FSOUND_Sample_Unlock) FSOUND_Sample_Unlock = nullptr;
    decltype(&::FSOUND_Sample_SetLoopPoints) FSOUND_Sample_SetLoopPoints = nullptr;
    decltype(&::FSOUND_Sample_GetLength) FSOUND_Sample_GetLength = nullptr;
    decltype(&::FSOUND_Sample_GetDefaults) FSOUND_Sample_GetDefaults = nullptr;
    decltype(&::FSOUND_Sample_GetMode) FSOUND_Sample_GetMode = nullptr;
    decltype(&::FSOUND_PlaySound) FSOUND_PlaySound = nullptr;
    decltype(&::FSOUND_StopSound) FSOUND_StopSound = nullptr;
    decltype(&::FSOUND_SetVolume) FSOUND_SetVolume = nullptr;
    decltype(&::FSOUND_SetPaused) FSOUND_SetPaused = nullptr;
    decltype(&::FSOUND_SetLoopMode) FSOUND_SetLoopMode = nullptr;
    decltype(&::FSOUND_IsPlaying) FSOUND_IsPlaying = nullptr;
    FARPROC FSOUND_Stream_OpenFile = nullptr;   // fetched, never called
    FARPROC FSOUND_Stream_Close = nullptr;
    FARPROC FSOUND_Stream_Play = nullptr;
    decltype(&::FMUSIC_LoadSong) FMUSIC_LoadSong = nullptr;
    decltype(&::FMUSIC_PlaySong) FMUSIC_PlaySong = nullptr;
    decltype(&::FMUSIC_StopSong) FMUSIC_StopSong = nullptr;
    decltype(&::FMUSIC_SetLooping) FMUSIC_SetLooping = nullptr;
    decltype(&::FMUSIC_SetOrder) FMUSIC_SetOrder = nullptr;
    decltype(&::FMUSIC_SetPaused) FMUSIC_SetPaused = nullptr;
    decltype(&::FMUSIC_SetMasterVolume) FMUSIC_SetMasterVolume = nullptr;
    decltype(&::FMUSIC_IsPlaying) FMUSIC_IsPlaying = nullptr;
};

extern FMOD_INSTANCE* gFModInstance;
extern LONG gFModUsers;

// Acquires the shared table; a missing library or export ends the program.
FMOD_INSTANCE* GetFModInstance();
void ReleaseFModInstance();
// A missing export ends the program.
void CheckFModFunction(const void* function, const char* name);

class FModMusicInterface : public MusicInterface {
public:
    struct MusicInfo : MusicSongVolume {
        FSOUND_SAMPLE* mSample = nullptr;   // null for a song loaded by LoadMusic
        FMUSIC_MODULE* mModule = nullptr;   // null for a sample song
        bool mLoopSample = false;           // a sample song loops
    };

    FModMusicInterface();
    ~FModMusicInterface() override;

    // Songs are kept for the life of the back end: UnloadMusic, UnloadAllMusic, PauseAllMusic,
    // ResumeAllMusic, SetSongMaxVolume and SetMusicAmplify keep the silent implementation.
    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopSong, double speed) override;
    void FadeOutAll(bool stopSong, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    // One sample song: the intro, then the loop part (going round when loop is set). The two
    // must have the same frequency and mode.
    virtual bool LoadSampleMusicIntroLoop(int songId, const std::string& introName, const std::string& loopName,
                                          bool loop);
    // One sample song from name + ".ogg" (or its cached copy). Sample songs play on the channel
    // of their id, so the id must be a channel number (0..63).
    virtual bool LoadSampleMusic(int songId, const std::string& name, bool loop);
    // The sample of name + ".ogg", decoded once and kept as a plain WAV file under the
    // application-data "cached\" folder (by its relative name, so songs of the same name in
    // different folders keep apart); the cached file serves later loads until the Ogg file is
    // newer. Null when neither can be read.
    FSOUND_SAMPLE* LoadCachedSample(const std::string& name);

    std::map<int, MusicInfo> mSongs;
    double mMasterVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;

private:
    MusicInfo* Find(int songId);
    void SetPaused(int songId, bool paused);
    void ApplyVolume(int songId, const MusicInfo& song);
    void StopSong(int songId, const MusicInfo& song);
    void StartSample(int songId, const MusicInfo& song);
    FMOD_INSTANCE* mFMod = nullptr;
};

} // namespace Lumo
