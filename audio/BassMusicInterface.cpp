/*
 * Drives song playback through function pointers fetched at run time from bass.dll. An interface
 * object takes the shared table in its constructor and gives it back in its destructor; in
 * between, loaded songs sit in a map from song id to one library handle plus volume and fade
 * state. Public calls look the id up, change that state and push it to the channel, and an id that
 * isn't loaded is ignored. Fades are just a step stored on the song, so they move when Update is
 * called. Whether the library exports BASS_SetConfig decides which argument lists and flags are
 * used.
 */
#include "audio/BassMusicInterface.h"

#include "audio/MusicLibraryTable.h"
#include "audio/WaveOutMixer.h"
#include "platform/system/win32.h"
#include "platform/sound/winmm_mixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Lumo {

// The shared table and its user count travel together through the acquire and release helpers, so
// don't change one without the other.
BASS_INSTANCE* gBassInstance = nullptr;
LONG gBassUsers = 0;

namespace {

// The field's declared type becomes the type of the fetched pointer, so a wrong declaration in the
// table compiles and fails at the call. A missing optional export leaves the field null for the
// caller to test.
template <typename Pointer>
void Fetch(HMODULE library, const char* name, Pointer& out, bool required)
{
    out = reinterpret_cast<Pointer>(GetProcAddress(library, name));
    if (required)
        CheckBassFunction(reinterpret_cast<const void*>(out), name);
}

// The wave-out volume of mixer device 0, read into value; false when any step fails.
bool OpenWaveOut(HMIXER& mixer, MIXERCONTROLDETAILS& details, MIXERCONTROLDETAILS_UNSIGNED& value)
{
    MIXERCONTROLA control{};
    if (!OpenWaveOutVolume(mixer, control))
        return false;
    // details keeps a pointer to value, so both must stay alive together; the constructor relies
    // on this to write the same number back later. The count of 1 handles the channels as a single
    // uniform value.
    details = MIXERCONTROLDETAILS{sizeof(details), control.dwControlID, 1, 0, sizeof(value), &value};
    if (mixerGetControlDetailsA(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR) {
        // Closed here because the caller closes the mixer only after a true result.
        mixerClose(mixer);
        return false;
    }
    return true;
}

} // namespace

// If the library doesn't load, the constructor returns with mLibrary and the function pointers
// still null, so test mLibrary before using a new table.
BASS_INSTANCE::BASS_INSTANCE()
{
    // The leading dot ties the lookup to the process's current directory, which need not be the
    // folder of the program.
    mLibrary = LoadLibraryA(".\\bass.dll");
    if (!mLibrary)
        return;
    HMODULE l = mLibrary;
    Fetch(l, "BASS_Init", BASS_Init, true);
    Fetch(l, "BASS_Free", BASS_Free, true);
    Fetch(l, "BASS_Stop", BASS_Stop, true);
    Fetch(l, "BASS_Start", BASS_Start, true);
    Fetch(l, "BASS_SetGlobalVolumes", BASS_SetGlobalVolumes, false);
    Fetch(l, "BASS_SetVolume", BASS_SetVolume, false);
    // Either volume export may be missing on its own, so both are fetched as optional and the pair
    // is tested together.
    if (!BASS_SetGlobalVolumes && !BASS_SetVolume)
        MusicLibraryFatalError("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    Fetch(l, "BASS_SetConfig", BASS_SetConfig, false);
    Fetch(l, "BASS_GetConfig", BASS_GetConfig, false);
    // From here on this flag stands for the newer library: it selects the longer BASS_Init and
    // BASS_MusicLoad argument lists and the flag values that go with them.
    mHasSetConfig = BASS_SetConfig != nullptr;
    Fetch(l, "BASS_GetVolume", BASS_GetVolume, true);
    Fetch(l, "BASS_GetInfo", BASS_GetInfo, true);
    Fetch(l, "BASS_GetVersion", BASS_GetVersion, true);
    Fetch(l, "BASS_ChannelStop", BASS_ChannelStop, true);
    Fetch(l, "BASS_ChannelPlay", BASS_ChannelPlay, true);
    Fetch(l, "BASS_ChannelPause", BASS_ChannelPause, true);
    Fetch(l, "BASS_ChannelSetAttributes", BASS_ChannelSetAttributes, true);
    Fetch(l, "BASS_ChannelGetAttributes", BASS_ChannelGetAttributes, true);
    Fetch(l, "BASS_ChannelSetPosition", BASS_ChannelSetPosition, true);
    Fetch(l, "BASS_ChannelGetPosition", BASS_ChannelGetPosition, true);
    Fetch(l, "BASS_ChannelIsActive", BASS_ChannelIsActive, true);
    Fetch(l, "BASS_ChannelSetFlags", BASS_ChannelSetFlags, true);
    Fetch(l, "BASS_ChannelSlideAttributes", BASS_ChannelSlideAttributes, true);
    Fetch(l, "BASS_ChannelIsSliding", BASS_ChannelIsSliding, true);
    Fetch(l, "BASS_ChannelGetLevel", BASS_ChannelGetLevel, true);
    Fetch(l, "BASS_ChannelSetSync", BASS_ChannelSetSync, true);
    Fetch(l, "BASS_ChannelRemoveSync", BASS_ChannelRemoveSync, true);
    Fetch(l, "BASS_ChannelGetData", BASS_ChannelGetData, true);
    Fetch(l, "BASS_FXSetParameters", BASS_FXSetParameters, true);
    Fetch(l, "BASS_FXGetParameters", BASS_FXGetParameters, true);
    Fetch(l, "BASS_ChannelSetFX", BASS_ChannelSetFX, true);
    Fetch(l, "BASS_ChannelRemoveFX", BASS_ChannelRemoveFX, true);
    Fetch(l, "BASS_MusicLoad", BASS_MusicLoad, true);
    Fetch(l, "BASS_MusicFree", BASS_MusicFree, true);
    Fetch(l, "BASS_MusicGetAttribute", BASS_MusicGetAttribute, true);
    Fetch(l, "BASS_MusicSetAttribute", BASS_MusicSetAttribute, true);
    Fetch(l, "BASS_StreamCreateFile", BASS_StreamCreateFile, true);
    Fetch(l, "BASS_StreamFree", BASS_StreamFree, true);
    Fetch(l, "BASS_MusicGetOrders", BASS_MusicGetOrders, true);
    Fetch(l, "BASS_MusicGetOrderPosition", BASS_MusicGetOrderPosition, true);
    Fetch(l, "BASS_SampleLoad", BASS_SampleLoad, true);
    Fetch(l, "BASS_SampleFree", BASS_SampleFree, true);
    Fetch(l, "BASS_SampleSetInfo", BASS_SampleSetInfo, true);
    Fetch(l, "BASS_SampleGetInfo", BASS_SampleGetInfo, true);
    Fetch(l, "BASS_SampleGetChannel", BASS_SampleGetChannel, true);
    Fetch(l, "BASS_SampleStop", BASS_SampleStop, true);
    Fetch(l, "BASS_ErrorGetCode", BASS_ErrorGetCode, true);
    // These three stay null without BASS_SetConfig and may be null even with it, so test each one
    // before a call.
    if (mHasSetConfig) {
        Fetch(l, "BASS_PluginLoad", BASS_PluginLoad, false);
        Fetch(l, "BASS_ChannelGetLength", BASS_ChannelGetLength, false);
        Fetch(l, "BASS_ChannelPreBuf", BASS_ChannelPreBuf, false);
    }
}

// Unloading makes the fetched pointers dangle, so no library call may follow the table's
// destruction.
BASS_INSTANCE::~BASS_INSTANCE()
{
    if (mLibrary)
        FreeLibrary(mLibrary);
}

void CheckBassFunction(const void* function, const char* name)
{
    if (function)
        return;
    char text[1024];
    // snprintf cuts an overlong name to fit the buffer and still terminates the text.
    std::snprintf(text, sizeof(text), "%s function not found in bass.dll", name);
    MusicLibraryFatalError(text);
}

BASS_INSTANCE* GetBassInstance()
{
    return AcquireMusicLibraryTable(gBassInstance, gBassUsers, "Can't find bass.dll.");
}

void ReleaseBassInstance()
{
    ReleaseMusicLibraryTable(gBassInstance, gBassUsers);
}

BassMusicInterface::BassMusicInterface(HWND window)
{
    // Comes first because the rest of the constructor calls through this table.
    mBass = GetBassInstance();
    // The library's start-up may change the wave-out volume: put back what it was.
    HMIXER mixer = nullptr;
    MIXERCONTROLDETAILS details{};
    MIXERCONTROLDETAILS_UNSIGNED kept{0};
    // Has to run before BASS_Init, since afterwards the old volume could no longer be read. If it
    // fails, start-up goes on and the volume is simply not restored.
    bool haveMixer = OpenWaveOut(mixer, details, kept);
    if (mBass->mHasSetConfig) {
        // The field has no fixed signature, so the cast must match the loaded library: five
        // arguments and device 1 here, four arguments and device -1, the default device, in the
        // other branch.
        reinterpret_cast<decltype(&::BASS_Init)>(mBass->BASS_Init)(1, 44100, 0, window, nullptr);
        // The buffer length is in milliseconds, so this asks for two seconds.
        mBass->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
    } else {
        reinterpret_cast<BASS_INSTANCE::InitLegacy>(mBass->BASS_Init)(-1, 44100, 0, window);
    }
    // kept has not changed since it was read and details still points at it, so this writes the
    // earlier volume back.
    if (haveMixer)
        mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    mBass->BASS_Start();
    if (haveMixer)
        mixerClose(mixer);
    mLegacyVolumeScale = 40;
    mModuleLoadFlags = mBass->mHasSetConfig ? 0x204 : 4;
}

BassMusicInterface::~BassMusicInterface()
{
    mBass->BASS_Stop();
    mBass->BASS_Free();   // frees every song
    // Has to follow BASS_Stop and BASS_Free, because releasing the table may unload the code they
    // run in. Clearing the map afterwards is fine: the entries are plain handles and erasing them
    // calls nothing.
    ReleaseBassInstance();
    mSongs.clear();
}

// The pointer refers to the map's own entry, so changes through it persist. It stays valid while
// other ids are added or removed and dies when this id is erased.
BassMusicInterface::MusicInfo* BassMusicInterface::Find(int songId)
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

void BassMusicInterface::ApplyVolume(const MusicInfo& song)
{
    // -1 and -101 tell the library to leave frequency and pan as they are, so the volume alone
    // changes.
    mBass->BASS_ChannelSetAttributes(song.Channel(), -1, ScaledMusicVolume(song.mVolume, 100), -101);
}

// The extension, in lower case, picks the loader: "Theme.OGG" gives "ogg" and opens as a stream,
// while a name without a dot leaves ext empty and is tried as a module. A failed load returns
// false and leaves the map untouched.
bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    std::string ext;
    size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        // The cast to unsigned char matters because tolower is undefined for negative values,
        // which plain char can give for non-ASCII letters.
        for (size_t i = dot + 1; i < fileName.size(); ++i)
            ext += char(std::tolower(static_cast<unsigned char>(fileName[i])));
    }
    MusicInfo song;
    if (ext == "wav" || ext == "ogg" || ext == "mp3") {
        song.mStream = mBass->BASS_StreamCreateFile(FALSE, fileName.c_str(), 0, 0, 0);
        if (!song.mStream)
            return false;
    } else {
        // The library reads the file itself, through the file layer, so packed modules load too.
        if (mBass->mHasSetConfig)
            song.mModule = reinterpret_cast<decltype(&::BASS_MusicLoad)>(mBass->BASS_MusicLoad)(
                FALSE, fileName.c_str(), 0, 0, 0x204, 0);
        else
            song.mModule = reinterpret_cast<BASS_INSTANCE::MusicLoadLegacy>(mBass->BASS_MusicLoad)(
                FALSE, fileName.c_str(), 0, 0, 4);
        if (!song.mModule)
            return false;
    }
    // The check comes after loading, so a taken id still returns false if the new file can't be
    // opened, and true with the old song kept if it can.
    if (mSongs.count(songId)) {
        // The id keeps its song: the new handle is not kept, so free it.
        if (song.mModule)
            mBass->BASS_MusicFree(song.mModule);
        else
            mBass->BASS_StreamFree(song.mStream);
        return true;
    }
    mSongs[songId] = song;
    return true;
}

// Stop, seek, set flags, play is the order here; the seek has to precede the play so that the
// module starts at the chosen order.
void BassMusicInterface::RestartModuleAt(HMUSIC module, int offset, DWORD flags)
{
    mBass->BASS_ChannelStop(module);
    // Order in the low 16 bits, row 0, bit 31 set; sign-extended to 64 bits.
    int32_t position = int32_t(uint32_t(offset & 0xFFFF) | 0x80000000u);
    // Order 3 becomes 0x80000003 and, sign-extended, 0xFFFFFFFF80000003. Going through int64_t is
    // what fills the upper half with ones; a direct unsigned conversion would leave it zero.
    mBass->BASS_ChannelSetPosition(module, QWORD(int64_t(position)));
    mBass->BASS_ChannelSetFlags(module, flags);
    // FALSE means no restart, which would throw away the position just set.
    mBass->BASS_ChannelPlay(module, FALSE);
}

// Starts at the song's volume cap and cancels a running fade. The offset is an order number for a
// module but a byte position for a stream.
void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    song->mVolume = song->mVolumeCap;
    song->mFadeStep = 0.0;
    ApplyVolume(*song);
    mBass->BASS_ChannelStop(song->Channel());
    DWORD loop = noLoop ? 0 : BASS_SAMPLE_LOOP;
    if (song->mModule) {
        RestartModuleAt(song->mModule, offset, mBass->mHasSetConfig ? loop | 0x8200 : loop);
        return;
    }
    mBass->BASS_ChannelSetFlags(song->mStream, loop);
    // An offset of -1 continues from where the stream stands, while 0 and above restart it. The
    // seek for a positive offset comes after the play because that restart would undo it.
    mBass->BASS_ChannelPlay(song->mStream, offset != -1);
    if (offset > 0)
        mBass->BASS_ChannelSetPosition(song->mStream, QWORD(offset));
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    song->mFadeStep = speed;
    mBass->BASS_ChannelStop(song->Channel());
    ApplyVolume(*song);
    DWORD loop = noLoop ? 0 : BASS_SAMPLE_LOOP;
    if (song->mModule) {
        // -1 plays the module from its beginning with the flags it already has, without a seek.
        if (offset == -1)
            mBass->BASS_ChannelPlay(song->mModule, TRUE);
        else
            RestartModuleAt(song->mModule, offset, mBass->mHasSetConfig ? loop | 0x200 : loop);
        return;
    }
    mBass->BASS_ChannelSetFlags(song->mStream, loop);
    mBass->BASS_ChannelPlay(song->mStream, offset != -1);
    if (offset > 0)
        mBass->BASS_ChannelSetPosition(song->mStream, QWORD(offset));
}

void BassMusicInterface::FadeOut(int songId, bool stopSong, double speed)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    // A song already at volume 0 keeps the step it had, while the stop flag below is set either
    // way.
    if (song->mVolume != 0.0)
        song->mFadeStep = -speed;
    song->mStopOnFadeOut = stopSong;
}

void BassMusicInterface::FadeOutAll(bool stopSong, double speed)
{
    for (auto& [id, song] : mSongs) {
        song.mFadeStep = -speed;
        song.mStopOnFadeOut = stopSong;
    }
}

void BassMusicInterface::StopMusic(int songId)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    // Zeroing the stored volume lets a later FadeIn rise from silence; PlayMusic resets it to the
    // cap.
    song->mVolume = 0.0;
    mBass->BASS_ChannelStop(song->Channel());
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& [id, song] : mSongs) {
        song.mVolume = 0.0;
        mBass->BASS_ChannelStop(song.Channel());
    }
}

void BassMusicInterface::PauseMusic(int songId)
{
    if (MusicInfo* song = Find(songId))
        mBass->BASS_ChannelPause(song->Channel());
}

void BassMusicInterface::ResumeMusic(int songId)
{
    // FALSE continues from the current position instead of restarting.
    if (MusicInfo* song = Find(songId))
        mBass->BASS_ChannelPlay(song->Channel(), FALSE);
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& [id, song] : mSongs) {
        // Songs that are stopped or already paused are left alone.
        if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_ACTIVE_PLAYING)
            mBass->BASS_ChannelPause(song.Channel());
    }
}

void BassMusicInterface::ResumeAllMusic()
{
    for (auto& [id, song] : mSongs) {
        // Looks at the channel's state rather than at who paused it, so songs paused singly by
        // PauseMusic resume too, while stopped ones stay stopped.
        if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_ACTIVE_PAUSED)
            mBass->BASS_ChannelPlay(song.Channel(), FALSE);
    }
}

void BassMusicInterface::UnloadMusic(int songId)
{
    StopMusic(songId);
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    if (song->mModule)
        mBass->BASS_MusicFree(song->mModule);
    else
        mBass->BASS_StreamFree(song->mStream);
    // Comes last, since erasing the entry invalidates the song pointer used above.
    mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (auto& [id, song] : mSongs) {
        if (song.mModule)
            mBass->BASS_MusicFree(song.mModule);
        else
            mBass->BASS_StreamFree(song.mStream);
    }
    // Clearing after the loop keeps the iteration valid while the handles are freed.
    mSongs.clear();
}

void BassMusicInterface::SetSongVolume(int songId, double volume)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    // The cap is not applied here, so a volume above mVolumeCap is taken as given.
    song->mVolume = volume;
    ApplyVolume(*song);
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    song->mVolumeCap = volume;
    // Lowers the current volume when needed but doesn't raise it: with a cap of 0.5, a volume of
    // 0.8 drops to 0.5 and 0.3 stays 0.3.
    song->mVolume = std::min(volume, song->mVolume);
    ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int songId)
{
    MusicInfo* song = Find(songId);
    return song && mBass->BASS_ChannelIsActive(song->Channel()) == BASS_ACTIVE_PLAYING;
}

// Sets the library-wide level for modules and streams, leaving the volumes stored per song
// untouched.
void BassMusicInterface::SetVolume(double volume)
{
    if (mBass->mHasSetConfig) {
        DWORD value = DWORD(ScaledMusicVolume(volume, 100));
        mBass->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, value);
        mBass->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, value);
    } else if (mBass->BASS_SetGlobalVolumes) {
        int value = ScaledMusicVolume(volume, mLegacyVolumeScale);
        mBass->BASS_SetGlobalVolumes(value, value, value);
    }
}

void BassMusicInterface::SetMusicAmplify(int songId, double amplify)
{
    if (MusicInfo* song = Find(songId))
        mBass->BASS_MusicSetAttribute(song->Channel(), BASS_MUSIC_ATTRIB_AMPLIFY, DWORD(ScaledMusicVolume(amplify, 100)));
}

void BassMusicInterface::Update()
{
    for (auto& [id, song] : mSongs) {
        if (song.mFadeStep == 0.0)
            continue;
        // A true result stops the channel, but the song stays loaded and can be played again by
        // its id.
        if (StepMusicFade(song))
            mBass->BASS_ChannelStop(song.Channel());
        // Pushes the stepped volume to the channel, including one that was just stopped.
        ApplyVolume(song);
    }
}

} // namespace Lumo
