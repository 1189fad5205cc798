/*
 * Maps numeric handles onto MusicChannel objects and hands the functions out through an export
 * table. Loading runs from ReadSource (bytes) through a decoder opener to AddChannel, which stores
 * the channel under a new handle; the other calls look that handle up with Find and forward to the
 * channel. All of them share the one BassState, whose two bus volumes apply by channel kind.
 * BASS_Init must come before any load, and BASS_Free drops all channels.
 */
#include "platform/sound/music_bass.h"

#include "platform/system/modules.h"
#include "platform/sound/music_channel.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

struct BassChannel {
    std::unique_ptr<MusicChannel> channel;
    bool isModule = false;
    // Set by BASS_Stop on the channels it paused itself, so that BASS_Start does not resume one
    // the program had paused on its own.
    bool pausedByStop = false;
};

struct BassState {
    bool initialized = false;
    std::shared_ptr<AudioMixer> mixer;
    // A map keeps its entries in place, so a pointer from Find stays valid while other channels
    // come and go, until its own entry is erased.
    std::map<DWORD, BassChannel> channels;
    // Not reset by BASS_Free, so handles from before a restart do not soon name new channels.
    DWORD nextHandle = 1;
    float streamVolume = 1.0f;
    float musicVolume = 1.0f;
};

BassState& State()
{
    static BassState state;
    return state;
}

BassChannel* Find(DWORD handle)
{
    auto it = State().channels.find(handle);
    return it == State().channels.end() ? nullptr : &it->second;
}

// Turns a 0..100 volume into a linear gain: 25 gives 0.25, 150 gives 1.0. A negative value gives
// 0, so callers that take -1 as "unchanged" must test for it first.
float Percent(int value)
{
    return float(std::clamp(value, 0, 100)) / 100.0f;
}

// Fills bytes with a private copy, so the caller may release its memory after the load. With mem
// set, offset + length bytes must be readable at file, and length 0 means no bytes there, not "to
// the end".
bool ReadSource(BOOL mem, const void* file, QWORD offset, QWORD length, std::vector<uint8_t>& bytes)
{
    if (!file)
        return false;
    if (mem) {
        const uint8_t* p = static_cast<const uint8_t*>(file) + offset;
        bytes.assign(p, p + length);
        return true;
    }
    if (!MusicReadFile(static_cast<const char*>(file), bytes))
        return false;
    // A part of the file: from offset, length bytes (0: to the end).
    if (offset > bytes.size())
        return false;
    // For a 1000-byte file, offset 200 and length 300 drop the first 200 bytes and keep the next
    // 300. A length beyond the remaining 800 keeps all 800.
    bytes.erase(bytes.begin(), bytes.begin() + long(offset));
    if (length != 0 && length < bytes.size())
        bytes.resize(size_t(length));
    return true;
}

// Takes the opener's result directly: a null source becomes handle 0 here, before the MusicChannel
// constructor reads its rate.
DWORD AddChannel(std::shared_ptr<MusicSource> source, bool isModule, DWORD flags)
{
    BassState& state = State();
    if (!source || !state.initialized)
        return 0;
    DWORD handle = state.nextHandle++;
    // 0 means failure to callers, so the counter skips it when it wraps.
    if (state.nextHandle == 0)
        state.nextHandle = 1;
    BassChannel& entry = state.channels[handle];
    entry.channel = std::make_unique<MusicChannel>(state.mixer, std::move(source));
    entry.isModule = isModule;
    entry.channel->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
    // ApplyBusGains reaches only channels that already exist, so a new one has to pick up the
    // current bus volume here.
    entry.channel->SetBusGain(isModule ? state.musicVolume : state.streamVolume);
    return handle;
}

void ApplyBusGains()
{
    BassState& state = State();
    for (auto& [handle, entry] : state.channels)
        entry.channel->SetBusGain(entry.isModule ? state.musicVolume : state.streamVolume);
}

// The handle must be of the expected kind: freeing a module through BASS_StreamFree fails and
// leaves it playing. Erasing the entry destroys its MusicChannel, which takes its voice off the
// mixer.
BOOL FreeChannel(DWORD handle, bool module)
{
    BassChannel* entry = Find(handle);
    if (!entry || entry->isModule != module)
        return FALSE;
    State().channels.erase(handle);
    return TRUE;
}

} // namespace

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*)
{
    BassState& state = State();
    if (state.initialized)
        return FALSE;
    state.initialized = true;
    state.mixer = AudioMixerAcquire();
    return TRUE;
}

// Channels hold their own references to the mixer, so they are cleared along with the one kept
// here. The bus volumes stay as set for the next BASS_Init.
BOOL BASS_Free()
{
    BassState& state = State();
    if (!state.initialized)
        return FALSE;
    state.channels.clear();
    state.mixer.reset();
    state.initialized = false;
    return TRUE;
}

// Pauses channel by channel. A song may end between the state check and Pause, which then does
// nothing; BASS_Start copes because it checks for the paused state again.
BOOL BASS_Stop()
{
    for (auto& [handle, entry] : State().channels) {
        if (entry.channel->GetState() == MusicChannel::kPlaying) {
            entry.channel->Pause();
            entry.pausedByStop = true;
        }
    }
    return State().initialized ? TRUE : FALSE;
}

BOOL BASS_Start()
{
    for (auto& [handle, entry] : State().channels) {
        // A channel the program stopped or started again since BASS_Stop is no longer paused, so
        // it is left alone. The mark is cleared on each entry either way, so a second BASS_Start
        // resumes nothing.
        if (entry.pausedByStop && entry.channel->GetState() == MusicChannel::kPaused)
            entry.channel->Play(false);
        entry.pausedByStop = false;
    }
    return State().initialized ? TRUE : FALSE;
}

DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    BassState& state = State();
    if (option == BASS_CONFIG_GVOL_STREAM)
        state.streamVolume = Percent(int(std::min<DWORD>(value, 100)));
    else if (option == BASS_CONFIG_GVOL_MUSIC)
        state.musicVolume = Percent(int(std::min<DWORD>(value, 100)));
    ApplyBusGains();
    return value;
}

BOOL BASS_SetGlobalVolumes(int music, int, int stream)
{
    BassState& state = State();
    if (music >= 0)
        state.musicVolume = Percent(music);
    if (stream >= 0)
        state.streamVolume = Percent(stream);
    ApplyBusGains();
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    std::vector<uint8_t> bytes;
    if (!State().initialized || !ReadSource(mem, file, offset, length, bytes))
        return 0;
    return AddChannel(MusicOpenStream(std::move(bytes)), false, flags);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return FreeChannel(handle, false);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD)
{
    std::vector<uint8_t> bytes;
    if (!State().initialized || !ReadSource(mem, file, offset, length, bytes))
        return 0;
    return AddChannel(MusicOpenModule(bytes), true, flags);
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    return FreeChannel(handle, true);
}

BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attribute, DWORD value)
{
    BassChannel* entry = Find(handle);
    if (!entry || !entry->isModule || attribute != BASS_MUSIC_ATTRIB_AMPLIFY)
        return FALSE;
    // Value 50 gives factor 1.0, 25 gives 0.5, and the cap of 100 gives 2.0, so this factor can
    // raise the gain above 1.
    entry->channel->SetAmplify(float(std::min<DWORD>(value, 100)) / 50.0f);
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    BassChannel* entry = Find(handle);
    if (!entry)
        return FALSE;
    entry->channel->Play(restart != FALSE);
    return TRUE;
}

BOOL BASS_ChannelStop(DWORD handle)
{
    BassChannel* entry = Find(handle);
    if (!entry)
        return FALSE;
    entry->channel->Stop();
    return TRUE;
}

BOOL BASS_ChannelPause(DWORD handle)
{
    BassChannel* entry = Find(handle);
    if (!entry || entry->channel->GetState() != MusicChannel::kPlaying)
        return FALSE;
    entry->channel->Pause();
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    BassChannel* entry = Find(handle);
    // The cast works because MusicChannel::State uses the same numbers as the BASS_ACTIVE_
    // constants; keep them equal. An unknown or freed handle reads as stopped.
    return entry ? DWORD(entry->channel->GetState()) : BASS_ACTIVE_STOPPED;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int, int volume, int)
{
    BassChannel* entry = Find(handle);
    if (!entry)
        return FALSE;
    if (volume != -1)
        entry->channel->SetVolume(Percent(volume));
    return TRUE;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    BassChannel* entry = Find(handle);
    if (!entry)
        return FALSE;
    // The flags replace the loop setting rather than add to it: a call without BASS_SAMPLE_LOOP
    // turns looping off.
    entry->channel->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position)
{
    BassChannel* entry = Find(handle);
    if (!entry)
        return FALSE;
    if (entry->isModule) {
        if ((position & 0x80000000u) == 0)
            return FALSE;   // only order positions
        // Position 0x80000003 moves to order 3; the bits between the order and the mark are masked
        // away.
        entry->channel->SetPosition(int64_t(position & 0xFFFF));
        return TRUE;
    }
    // Decoded samples take 2 bytes per channel, whatever the file's own sample size. In stereo a
    // frame is 4 bytes, so byte 176400 is frame 44100; a position inside a frame rounds down.
    int frameBytes = entry->channel->Source().Channels() * 2;
    entry->channel->SetPosition(int64_t(std::min<QWORD>(position / QWORD(frameBytes), QWORD(INT64_MAX))));
    return TRUE;
}

namespace {

// Exports the program fetches but never calls.
DWORD BassUnused()
{
    return 0;
}

#define BASS_EXPORT(name) {#name, ModuleProc(&name)}
// The name is only turned into a string here, so an unused export needs no declaration.
#define BASS_UNUSED(name) {#name, ModuleProc(&BassUnused)}

const ModuleExport kBassExports[] = {
    BASS_EXPORT(BASS_Init),
    BASS_EXPORT(BASS_Free),
    BASS_EXPORT(BASS_Stop),
    BASS_EXPORT(BASS_Start),
    BASS_EXPORT(BASS_SetGlobalVolumes),
    BASS_UNUSED(BASS_SetVolume),
    BASS_EXPORT(BASS_SetConfig),
    BASS_UNUSED(BASS_GetConfig),
    BASS_UNUSED(BASS_GetVolume),
    BASS_UNUSED(BASS_GetInfo),
    BASS_UNUSED(BASS_GetVersion),
    BASS_EXPORT(BASS_ChannelStop),
    BASS_EXPORT(BASS_ChannelPlay),
    BASS_EXPORT(BASS_ChannelPause),
    BASS_EXPORT(BASS_ChannelSetAttributes),
    BASS_UNUSED(BASS_ChannelGetAttributes),
    BASS_EXPORT(BASS_ChannelSetPosition),
    BASS_UNUSED(BASS_ChannelGetPosition),
    BASS_EXPORT(BASS_ChannelIsActive),
    BASS_EXPORT(BASS_ChannelSetFlags),
    BASS_UNUSED(BASS_ChannelSlideAttributes),
    BASS_UNUSED(BASS_ChannelIsSliding),
    BASS_UNUSED(BASS_ChannelGetLevel),
    BASS_UNUSED(BASS_ChannelSetSync),
    BASS_UNUSED(BASS_ChannelRemoveSync),
    BASS_UNUSED(BASS_ChannelGetData),
    BASS_UNUSED(BASS_FXSetParameters),
    BASS_UNUSED(BASS_FXGetParameters),
    BASS_UNUSED(BASS_ChannelSetFX),
    BASS_UNUSED(BASS_ChannelRemoveFX),
    BASS_EXPORT(BASS_MusicLoad),
    BASS_EXPORT(BASS_MusicFree),
    BASS_UNUSED(BASS_MusicGetAttribute),
    BASS_EXPORT(BASS_MusicSetAttribute),
    BASS_EXPORT(BASS_StreamCreateFile),
    BASS_EXPORT(BASS_StreamFree),
    BASS_UNUSED(BASS_MusicGetOrders),
    BASS_UNUSED(BASS_MusicGetOrderPosition),
    BASS_UNUSED(BASS_SampleLoad),
    BASS_UNUSED(BASS_SampleFree),
    BASS_UNUSED(BASS_SampleSetInfo),
    BASS_UNUSED(BASS_SampleGetInfo),
    BASS_UNUSED(BASS_SampleGetChannel),
    BASS_UNUSED(BASS_SampleStop),
    BASS_UNUSED(BASS_ErrorGetCode),
    BASS_UNUSED(BASS_PluginLoad),
    BASS_UNUSED(BASS_ChannelGetLength),
    BASS_UNUSED(BASS_ChannelPreBuf),
};

} // namespace

void RegisterBassModule()
{
    // The table has static storage, so the pointer handed over stays valid for the whole run.
    RegisterModule("bass.dll", kBassExports, sizeof(kBassExports) / sizeof(kBassExports[0]));
}
