// The music back end over "bass.dll": streams (".wav", ".ogg", ".mp3") and tracker modules
// (any other extension), reached through a table of exports fetched by name.
#pragma once

#include "audio/MusicInterface.h"
#include "platform/sound/music_bass.h"
#include "platform/system/win32_types.h"

#include <map>

namespace Lumo {

// The library's function table, shared by every user (GetBassInstance / ReleaseBassInstance).
struct BASS_INSTANCE {
    BASS_INSTANCE();
    virtual ~BASS_INSTANCE();

    // Owned by this table and freed in its destructor; while it is null, none of the pointers
    // below may be called.
    HMODULE mLibrary = nullptr;
    // Set once in the constructor. Code that calls BASS_Init or BASS_MusicLoad must test it to
    // choose the right cast.
    bool mHasSetConfig = false;

    // The older library's forms of the two calls whose argument lists changed.
    typedef BOOL (*InitLegacy)(int device, DWORD freq, DWORD flags, HWND window);
    // Takes five arguments where the newer form takes six.
    typedef HMUSIC (*MusicLoadLegacy)(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags);

    // FARPROC fields carry no real signature and must be cast before a call, whereas the decltype
    // fields can be called directly. When you start using a FARPROC field, give it its proper type
    // first.
    FARPROC BASS_Init = nullptr;        // decltype(&::BASS_Init) or InitLegacy
    decltype(&::BASS_Free) BASS_Free = nullptr;
    decltype(&::BASS_Stop) BASS_Stop = nullptr;
    decltype(&::BASS_Start) BASS_Start = nullptr;
    // May be null, as may BASS_SetVolume below; loading insists on at least one of the two.
    decltype(&::BASS_SetGlobalVolumes) BASS_SetGlobalVolumes = nullptr;
    FARPROC BASS_SetVolume = nullptr;
    // Null exactly when mHasSetConfig is false in a loaded table, so testing the flag is enough
    // before calling it.
    decltype(&::BASS_SetConfig) BASS_SetConfig = nullptr;
    FARPROC BASS_GetConfig = nullptr;
    FARPROC BASS_GetVolume = nullptr;
    FARPROC BASS_GetInfo = nullptr;
    FARPROC BASS_GetVersion = nullptr;
    decltype(&::BASS_ChannelStop) BASS_ChannelStop = nullptr;
    decltype(&::BASS_ChannelPlay) BASS_ChannelPlay = nullptr;
    decltype(&::BASS_ChannelPause) BASS_ChannelPause = nullptr;
    decltype(&::BASS_ChannelSetAttributes) BASS_ChannelSetAttributes = nullptr;
    FARPROC BASS_ChannelGetAttributes = nullptr;
    decltype(&::BASS_ChannelSetPosition) BASS_ChannelSetPosition = nullptr;
    FARPROC BASS_ChannelGetPosition = nullptr;
    decltype(&::BASS_ChannelIsActive) BASS_ChannelIsActive = nullptr;
    decltype(&::BASS_ChannelSetFlags) BASS_ChannelSetFlags = nullptr;
    FARPROC BASS_ChannelSlideAttributes = nullptr;
    FARPROC BASS_ChannelIsSliding = nullptr;
    FARPROC BASS_ChannelGetLevel = nullptr;
    FARPROC BASS_ChannelSetSync = nullptr;
    FARPROC BASS_ChannelRemoveSync = nullptr;
    FARPROC BASS_ChannelGetData = nullptr;
    FARPROC BASS_FXSetParameters = nullptr;
    FARPROC BASS_FXGetParameters = nullptr;
    FARPROC BASS_ChannelSetFX = nullptr;
    FARPROC BASS_ChannelRemoveFX = nullptr;
    FARPROC BASS_MusicLoad = nullptr;   // decltype(&::BASS_MusicLoad) or MusicLoadLegacy
    decltype(&::BASS_MusicFree) BASS_MusicFree = nullptr;
    FARPROC BASS_MusicGetAttribute = nullptr;
    decltype(&::BASS_MusicSetAttribute) BASS_MusicSetAttribute = nullptr;
    decltype(&::BASS_StreamCreateFile) BASS_StreamCreateFile = nullptr;
    decltype(&::BASS_StreamFree) BASS_StreamFree = nullptr;
    FARPROC BASS_MusicGetOrders = nullptr;
    FARPROC BASS_MusicGetOrderPosition = nullptr;
    FARPROC BASS_SampleLoad = nullptr;
    FARPROC BASS_SampleFree = nullptr;
    FARPROC BASS_SampleSetInfo = nullptr;
    FARPROC BASS_SampleGetInfo = nullptr;
    FARPROC BASS_SampleGetChannel = nullptr;
    FARPROC BASS_SampleStop = nullptr;
    FARPROC BASS_ErrorGetCode = nullptr;
    FARPROC BASS_PluginLoad = nullptr;
    FARPROC BASS_ChannelGetLength = nullptr;
    FARPROC BASS_ChannelPreBuf = nullptr;
};

// Get it through GetBassInstance rather than reading it directly, so that the user count stays
// right.
extern BASS_INSTANCE* gBassInstance;
extern LONG gBassUsers;

BASS_INSTANCE* GetBassInstance();
// Call once for each GetBassInstance, after the last use of the returned table.
void ReleaseBassInstance();
// A required export that is missing ends the program.
void CheckBassFunction(const void* function, const char* name);

class BassMusicInterface : public MusicInterface {
public:
    // Pairs a library handle with the volume, cap, fade step and stop flag from its base. In a
    // loaded song exactly one of the two handles is non-zero, and that decides which function must
    // free it.
    struct MusicInfo : MusicSongVolume {
        HMUSIC mModule = 0;   // 0 for a stream
        HSTREAM mStream = 0;  // 0 for a module
        // The library's channel calls accept either kind of handle, so most playback code needn't
        // know which kind it has.
        DWORD Channel() const { return mModule ? mModule : mStream; }
    };

    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    // A true result for an id already in use means the earlier song is still there, not that it
    // was replaced. Unload the id first to change its file.
    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    // Give speed as a positive step here and in the fade-outs, which negate it themselves.
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopSong, double speed) override;
    void FadeOutAll(bool stopSong, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int songId, double amplify) override;
    void Update() override;

    // Entries hold live library handles, and erasing one frees nothing, so free the handle first
    // as the unload methods do.
    std::map<int, MusicInfo> mSongs;
    // Used as the full-volume scale with BASS_SetGlobalVolumes, where the newer path uses 100.
    int mLegacyVolumeScale = 40;
    int mModuleLoadFlags = 0;

private:
    // Null for an unknown id, which callers must check.
    MusicInfo* Find(int songId);
    void ApplyVolume(const MusicInfo& song);
    void RestartModuleAt(HMUSIC module, int offset, DWORD flags);
    // Points at the shared table and is not deleted here; the destructor hands it back through
    // ReleaseBassInstance.
    BASS_INSTANCE* mBass = nullptr;
};

} // namespace Lumo
