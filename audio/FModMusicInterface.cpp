/*
 * Plays songs by id through function pointers fetched from fmod.dll, in a table that its users
 * share by count. A successful load stores an entry in mSongs holding either a module or a sample,
 * and the later calls look the id up, do nothing when it is absent, and branch on which of the two
 * is set. Modules are driven through their own handle, samples through the channel whose number is
 * the song id. Sample songs come from LoadCachedSample, which keeps a WAV copy of a decoded Ogg
 * file. Fades are only recorded when requested, so Update has to be called regularly to carry them
 * out.
 */
#include "audio/FModMusicInterface.h"

#include "base/Paths.h"
#include "audio/SoundFiles.h"
#include "audio/MusicLibraryTable.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Lumo {

// The table and its user count belong together: both are passed to the acquire and release
// helpers, so neither should be changed alone.
FMOD_INSTANCE* gFModInstance = nullptr;
LONG gFModUsers = 0;

namespace {

// The pointer type is deduced from the table field, so the cast follows the field's declaration. A
// null result goes straight to CheckFModFunction, so a missing export shows up at load time and
// not at the first call.
template <typename Pointer>
void Fetch(HMODULE library, const char* name, Pointer& out)
{
    out = reinterpret_cast<Pointer>(GetProcAddress(library, name));
    CheckFModFunction(reinterpret_cast<const void*>(out), name);
}

// Low byte first, as WAV files require: 44100 is 0xAC44, so two bytes come out as 44 AC and four
// as 44 AC 00 00.
void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Copies exactly four characters without the terminating null, so a tag must be at least that
// long; hence the trailing space in "fmt ".
void PutTag(std::vector<uint8_t>& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}

// Joins the halves with the high one on top, so that two times can be compared with an ordinary
// <=.
uint64_t TimeValue(const FILETIME& t)
{
    return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// The plain WAV file of a decoded sample: the canonical 44-byte header, then the PCM.
std::vector<uint8_t> PlainWav(uint32_t channels, uint32_t frequency, uint32_t bits, const uint8_t* pcm, uint32_t size)
{
    uint32_t align = channels * bits / 8;
    std::vector<uint8_t> out;
    out.reserve(44 + size_t(size));
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 of the 44 header bytes: 1000
    // bytes of PCM give 1036.
    PutLe(out, size + 36, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // The format chunk is 16 bytes long, and the 1 after it is the format tag for PCM.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, frequency, 4);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    PutLe(out, frequency * align, 4);
    PutLe(out, align, 2);
    PutLe(out, bits, 2);
    PutTag(out, "data");
    PutLe(out, size, 4);
    out.insert(out.end(), pcm, pcm + size);
    return out;
}

} // namespace

// When the library cannot be loaded, mLibrary and the function pointers all stay null.
FMOD_INSTANCE::FMOD_INSTANCE()
{
    mLibrary = LoadLibraryA("fmod.dll");
    if (!mLibrary)
        return;
    HMODULE l = mLibrary;
    // The names carry the 32-bit stdcall decoration, in which the number after @ is the size of
    // the arguments in bytes: 12 for three 4-byte arguments. A wrong number means the export is
    // not found.
    Fetch(l, "_FSOUND_SetBufferSize@4", FSOUND_SetBufferSize);
    Fetch(l, "_FSOUND_SetHWND@4", FSOUND_SetHWND);
    Fetch(l, "_FSOUND_Init@12", FSOUND_Init);
    Fetch(l, "_FSOUND_Close@0", FSOUND_Close);
    Fetch(l, "_FSOUND_Sample_Load@16", FSOUND_Sample_Load);
    Fetch(l, "_FSOUND_Sample_Alloc@28", FSOUND_Sample_Alloc);
    Fetch(l, "_FSOUND_Sample_Free@4", FSOUND_Sample_Free);
    Fetch(l, "_FSOUND_Sample_Lock@28", FSOUND_Sample_Lock);
    Fetch(l, "_FSOUND_Sample_Unlock@20", FSOUND_Sample_Unlock);
    Fetch(l, "_FSOUND_Sample_SetLoopPoints@12", FSOUND_Sample_SetLoopPoints);
    Fetch(l, "_FSOUND_Sample_GetLength@4", FSOUND_Sample_GetLength);
    Fetch(l, "_FSOUND_Sample_GetDefaults@20", FSOUND_Sample_GetDefaults);
    Fetch(l, "_FSOUND_Sample_GetMode@4", FSOUND_Sample_GetMode);
    Fetch(l, "_FSOUND_PlaySound@8", FSOUND_PlaySound);
    Fetch(l, "_FSOUND_StopSound@4", FSOUND_StopSound);
    Fetch(l, "_FSOUND_SetVolume@8", FSOUND_SetVolume);
    Fetch(l, "_FSOUND_SetPaused@8", FSOUND_SetPaused);
    Fetch(l, "_FSOUND_SetLoopMode@8", FSOUND_SetLoopMode);
    Fetch(l, "_FSOUND_IsPlaying@4", FSOUND_IsPlaying);
    // The stream functions go through the same check, so the library must export them as well.
    Fetch(l, "_FSOUND_Stream_OpenFile@12", FSOUND_Stream_OpenFile);
    Fetch(l, "_FSOUND_Stream_Close@4", FSOUND_Stream_Close);
    Fetch(l, "_FSOUND_Stream_Play@8", FSOUND_Stream_Play);
    Fetch(l, "_FMUSIC_LoadSong@4", FMUSIC_LoadSong);
    Fetch(l, "_FMUSIC_PlaySong@4", FMUSIC_PlaySong);
    Fetch(l, "_FMUSIC_StopSong@4", FMUSIC_StopSong);
    Fetch(l, "_FMUSIC_SetLooping@8", FMUSIC_SetLooping);
    Fetch(l, "_FMUSIC_SetOrder@8", FMUSIC_SetOrder);
    Fetch(l, "_FMUSIC_SetPaused@8", FMUSIC_SetPaused);
    Fetch(l, "_FMUSIC_SetMasterVolume@8", FMUSIC_SetMasterVolume);
    Fetch(l, "_FMUSIC_IsPlaying@4", FMUSIC_IsPlaying);
}

// The function pointers lead into the library, so none may be called after this.
FMOD_INSTANCE::~FMOD_INSTANCE()
{
    if (mLibrary)
        FreeLibrary(mLibrary);
}

void CheckFModFunction(const void* function, const char* name)
{
    if (function)
        return;
    char text[1024];
    std::snprintf(text, sizeof(text), "\"%s\" function not found in fmod.dll", name);
    MusicLibraryFatalError(text);
}

// Each call must be matched by one ReleaseFModInstance, or the user count never gets back to zero.
FMOD_INSTANCE* GetFModInstance()
{
    return AcquireMusicLibraryTable(gFModInstance, gFModUsers, "Can't find fmod.dll.");
}

void ReleaseFModInstance()
{
    ReleaseMusicLibraryTable(gFModInstance, gFModUsers);
}

// The other methods use mFMod without a null test; they rely on the acquire ending the program
// when the library is missing.
FModMusicInterface::FModMusicInterface()
{
    mFMod = GetFModInstance();
}

FModMusicInterface::~FModMusicInterface()
{
    // The library keeps the songs and samples until it is closed.
    ReleaseFModInstance();
    mSongs.clear();
}

// The pointer leads into the map itself, so changes made through it are kept. It stays valid until
// that entry is erased, since std::map does not move its entries.
FModMusicInterface::MusicInfo* FModMusicInterface::Find(int songId)
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

// The song's own volume is multiplied by the master volume, so 0.5 under a master of 0.5 passes on
// 0.25. Modules and samples each have their own scale.
void FModMusicInterface::ApplyVolume(int songId, const MusicInfo& song)
{
    if (song.mModule)
        mFMod->FMUSIC_SetMasterVolume(song.mModule, ScaledMusicVolume(song.mVolume * mMasterVolume, mModuleVolumeScale));
    else
        mFMod->FSOUND_SetVolume(songId, ScaledMusicVolume(mMasterVolume * song.mVolume, mSampleVolumeScale));
}

void FModMusicInterface::StopSong(int songId, const MusicInfo& song)
{
    if (song.mModule)
        mFMod->FMUSIC_StopSong(song.mModule);
    else
        mFMod->FSOUND_StopSound(songId);
}

// The loop mode is set on the channel after the start, so it overrides the mode the sample was
// created with, such as the looping mode of a joined intro song.
void FModMusicInterface::StartSample(int songId, const MusicInfo& song)
{
    mFMod->FSOUND_PlaySound(songId, song.mSample);
    mFMod->FSOUND_SetLoopMode(songId, song.mLoopSample ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    // The id keeps its song; a second song would never be freed, so none is loaded.
    if (mSongs.count(songId))
        return true;
    FMUSIC_MODULE* module = mFMod->FMUSIC_LoadSong(fileName.c_str());
    if (!module)
        return false;
    MusicInfo song;
    song.mModule = module;
    // No channel range is checked here as in the sample loaders, because a module is played
    // through its own handle and not on the channel of its id.
    mSongs[songId] = song;
    return true;
}

// The caller must keep or free the returned sample. After a cache miss the sample just decoded is
// returned, so failing to write the copy does not affect the result.
FSOUND_SAMPLE* FModMusicInterface::LoadCachedSample(const std::string& name)
{
    std::string source = name + ".ogg";
    // A name that would leave the cache folder is decoded every time.
    std::string cached = IsCacheableSoundName(name) ? GetAppDataFolder() + "cached\\" + name + ".wav" : "";
    if (!cached.empty()) {
        MkDir(GetFileDir(cached));
        FILETIME cachedTime{0, 0};
        // A cached file as old as its source still counts as fresh; one whose time cannot be read
        // does not.
        bool fresh = GetFileWriteTime(cached, &cachedTime) &&
                     TimeValue(GetSoundSourceTime(source)) <= TimeValue(cachedTime);
        if (fresh) {
            // A cached file that FMOD cannot load is passed over, and the Ogg file is decoded and
            // the copy written again.
            if (FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(FSOUND_FREE, cached.c_str(), 0, 0))
                return sample;
        }
    }
    FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(FSOUND_FREE, source.c_str(), 0, 0);
    if (!sample || cached.empty())
        return sample;
    unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    uint32_t channels = (mode & FSOUND_MONO) ? 1 : 2;
    uint32_t bits = (mode & FSOUND_8BITS) ? 8 : 16;
    // Length in frames times bytes per frame: 44100 frames of 16-bit stereo give 176400. The
    // 64-bit product keeps the size test below meaningful, as the lock takes an int.
    uint64_t size = uint64_t(mFMod->FSOUND_Sample_GetLength(sample)) * (channels * bits / 8);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0;
    unsigned n2 = 0;
    if (size <= 0x7FFFFFFF && mFMod->FSOUND_Sample_Lock(sample, 0, int(size), &p1, &p2, &n1, &n2)) {
        // The header must state the number of bytes that really follow, so the size is cut to what
        // the first locked region holds.
        uint32_t data = std::min(uint32_t(size), n1);
        // Written whole or not at all; a cache that cannot be written is not reported.
        WriteFileAtomically(cached, PlainWav(channels, uint32_t(frequency), bits, static_cast<const uint8_t*>(p1), data));
        mFMod->FSOUND_Sample_Unlock(sample, p1, p2, n1, n2);
    }
    return sample;
}

// The loop flag is only stored here; StartSample applies it whenever the song is started. An id
// that already has a song keeps it, and true is returned without loading the name.
bool FModMusicInterface::LoadSampleMusic(int songId, const std::string& name, bool loop)
{
    if (songId < 0 || songId >= FSOUND_CHANNELS)
        return false;
    if (mSongs.count(songId))
        return true;
    FSOUND_SAMPLE* sample = LoadCachedSample(name);
    if (!sample)
        return false;
    MusicInfo song;
    song.mSample = sample;
    song.mLoopSample = loop;
    mSongs[songId] = song;
    return true;
}

// Allocates one sample long enough for both parts, copies the intro and then the loop part into
// it, and sets the loop points around the second. Playback can then pass from one to the other
// without starting a second sound.
bool FModMusicInterface::LoadSampleMusicIntroLoop(int songId, const std::string& introName,
                                                  const std::string& loopName, bool loop)
{
    if (songId < 0 || songId >= FSOUND_CHANNELS)
        return false;
    if (mSongs.count(songId))
        return true;
    FSOUND_SAMPLE* intro = LoadCachedSample(introName);
    FSOUND_SAMPLE* part = LoadCachedSample(loopName);
    int introRate = 0;
    int partRate = 0;
    mFMod->FSOUND_Sample_GetDefaults(intro, &introRate, nullptr, nullptr, nullptr);
    mFMod->FSOUND_Sample_GetDefaults(part, &partRate, nullptr, nullptr, nullptr);
    unsigned mode = mFMod->FSOUND_Sample_GetMode(intro);
    uint64_t introLength = mFMod->FSOUND_Sample_GetLength(intro);
    uint64_t partLength = mFMod->FSOUND_Sample_GetLength(part);
    FSOUND_SAMPLE* joined = nullptr;
    // The frames are copied raw, with no conversion, so parts of a different rate or mode cannot
    // be joined. The total length must also fit the int that the allocation takes.
    if (intro && part && introRate == partRate && mode == mFMod->FSOUND_Sample_GetMode(part) &&
        introLength + partLength <= 0x7FFFFFFF)
        joined = mFMod->FSOUND_Sample_Alloc(FSOUND_FREE, int(introLength + partLength), mode | FSOUND_LOOP_NORMAL,
                                            introRate, 255, 128, 0);
    // 4 for 16-bit stereo, 1 for 8-bit mono. With 4, an intro of 1000 frames and a loop part of
    // 3000 make 16000 bytes: the loop part is copied to byte 4000 and the loop points are frames
    // 1000 and 3999.
    uint64_t frameBytes = ((mode & FSOUND_MONO) ? 1 : 2) * ((mode & FSOUND_8BITS) ? 1 : 2);
    uint64_t joinedBytes = (introLength + partLength) * frameBytes;
    void* j1 = nullptr;
    void* j2 = nullptr;
    unsigned jn1 = 0;
    unsigned jn2 = 0;
    if (joined && joinedBytes <= 0x7FFFFFFF &&
        mFMod->FSOUND_Sample_Lock(joined, 0, int(joinedBytes), &j1, &j2, &jn1, &jn2)) {
        struct Piece {
            FSOUND_SAMPLE* sample;
            uint64_t at;
            uint64_t bytes;
        } pieces[] = {{intro, 0, introLength * frameBytes}, {part, introLength * frameBytes, partLength * frameBytes}};
        for (const Piece& piece : pieces) {
            void* p1 = nullptr;
            void* p2 = nullptr;
            unsigned n1 = 0;
            unsigned n2 = 0;
            if (piece.bytes > 0 && mFMod->FSOUND_Sample_Lock(piece.sample, 0, int(piece.bytes), &p1, &p2, &n1, &n2)) {
                // Space left in the locked region from this piece's start. The test keeps the
                // unsigned subtraction from wrapping when the piece starts beyond the region.
                uint64_t room = piece.at < jn1 ? jn1 - piece.at : 0;
                std::memcpy(static_cast<uint8_t*>(j1) + piece.at, p1, size_t(std::min({uint64_t(n1), piece.bytes, room})));
                mFMod->FSOUND_Sample_Unlock(piece.sample, p1, p2, n1, n2);
            }
        }
        mFMod->FSOUND_Sample_Unlock(joined, j1, j2, jn1, jn2);
    }
    // The joined sample has its own copy of the frames, so the parts are freed whether or not the
    // join succeeded.
    mFMod->FSOUND_Sample_Free(intro);
    mFMod->FSOUND_Sample_Free(part);
    if (!joined)
        return false;
    // The loop part goes round whole: from the end of the intro to the last frame.
    mFMod->FSOUND_Sample_SetLoopPoints(joined, int(introLength), int(introLength + partLength - 1));
    MusicInfo song;
    song.mSample = joined;
    song.mLoopSample = loop;
    mSongs[songId] = song;
    return true;
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    // StopMusic or a fade may have left the volume at zero, so a fresh start goes back to the cap
    // and drops any fade still under way.
    song->mVolume = song->mVolumeCap;
    song->mFadeStep = 0.0;
    if (song->mModule) {
        ApplyVolume(songId, *song);
        mFMod->FMUSIC_SetLooping(song->mModule, noLoop ? 1 : 2);
        mFMod->FMUSIC_PlaySong(song->mModule);
        // The order is set after the start, because starting a song begins it from the top.
        mFMod->FMUSIC_SetOrder(song->mModule, offset);
        return;
    }
    // Samples ignore offset and noLoop; their looping was fixed when they were loaded. The volume
    // follows the start because playing a sample gives the channel the sample's default volume.
    StartSample(songId, *song);
    ApplyVolume(songId, *song);
}

// Unlike PlayMusic, this leaves mVolume as it is, so the fade goes on from the current level and
// can turn a fade-out around halfway.
void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return;
    song->mFadeStep = speed;
    if (song->mSample) {
        // A sample already playing carries on from where it is and is not restarted.
        if (!mFMod->FSOUND_IsPlaying(songId))
            StartSample(songId, *song);
        ApplyVolume(songId, *song);
        return;
    }
    ApplyVolume(songId, *song);
    mFMod->FMUSIC_SetLooping(song->mModule, noLoop ? 1 : 2);
    if (!mFMod->FMUSIC_IsPlaying(song->mModule))
        mFMod->FMUSIC_PlaySong(song->mModule);
    // An offset of -1 leaves the position alone, so a module that is already playing goes on
    // without a jump.
    if (offset != -1)
        mFMod->FMUSIC_SetOrder(song->mModule, offset);
}

// Records the fade; Update does the stepping. A speed of 0 gives a step that compares equal to
// zero, which Update skips, so the song then neither fades nor stops.
void FModMusicInterface::FadeOut(int songId, bool stopSong, double speed)
{
    if (MusicInfo* song = Find(songId)) {
        song->mStopOnFadeOut = stopSong;
        song->mFadeStep = -speed;
    }
}

// Marks the loaded songs without asking whether they are playing.
void FModMusicInterface::FadeOutAll(bool stopSong, double speed)
{
    for (auto& [id, song] : mSongs) {
        song.mStopOnFadeOut = stopSong;
        song.mFadeStep = -speed;
    }
}

void FModMusicInterface::StopMusic(int songId)
{
    if (MusicInfo* song = Find(songId)) {
        // A later FadeIn then rises from silence, while PlayMusic sets the volume back to the cap.
        song->mVolume = 0.0;
        StopSong(songId, *song);
    }
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& [id, song] : mSongs) {
        song.mVolume = 0.0;
        StopSong(id, song);
    }
}

void FModMusicInterface::SetPaused(int songId, bool paused)
{
    if (MusicInfo* song = Find(songId)) {
        if (song->mModule)
            mFMod->FMUSIC_SetPaused(song->mModule, paused);
        else
            mFMod->FSOUND_SetPaused(songId, paused);
    }
}

void FModMusicInterface::PauseMusic(int songId)
{
    SetPaused(songId, true);
}

void FModMusicInterface::ResumeMusic(int songId)
{
    SetPaused(songId, false);
}

// Songs keep their own volumes and the new master is multiplied in, so raising it again restores
// their former balance.
void FModMusicInterface::SetVolume(double volume)
{
    mMasterVolume = volume;
    for (auto& [id, song] : mSongs)
        ApplyVolume(id, song);
}

// Holds until the next PlayMusic, which goes back to the cap. A fade under way is not cancelled
// and goes on from the new value.
void FModMusicInterface::SetSongVolume(int songId, double volume)
{
    if (MusicInfo* song = Find(songId)) {
        song->mVolume = volume;
        ApplyVolume(songId, *song);
    }
}

bool FModMusicInterface::IsPlaying(int songId)
{
    MusicInfo* song = Find(songId);
    if (!song)
        return false;
    if (song->mModule)
        return mFMod->FMUSIC_IsPlaying(song->mModule) != FALSE;
    // A sample song is judged by its channel, which has the same number as the id.
    return mFMod->FSOUND_IsPlaying(songId) != FALSE;
}

void FModMusicInterface::Update()
{
    for (auto& [id, song] : mSongs) {
        if (song.mFadeStep == 0.0)
            continue;
        // True means that the fade is over and the song is to be stopped. The volume is applied
        // either way, so the library is given the level the step has just stored.
        if (StepMusicFade(song))
            StopSong(id, song);
        ApplyVolume(id, song);
    }
}

} // namespace Lumo
