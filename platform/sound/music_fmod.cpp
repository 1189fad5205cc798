/*
 * Serves the sample, channel and song calls of "fmod.dll" on top of MusicChannel and registers
 * them as exports. A sample file goes through DecodeFile into a PCM block held by an
 * FSOUND_SAMPLE; playing it wraps that block in a SampleSource and gives it to a new MusicChannel
 * on the shared mixer. A song file is opened as a source directly and keeps one MusicChannel until
 * FSOUND_Close. FModState owns all of these, and its maps double as the list of valid handles, so
 * a handle is looked up before it is used. The setup values in gSetup are recorded for inspection
 * and do not affect playback here.
 */
#include "platform/sound/music_fmod.h"

#include "platform/system/modules.h"
#include "platform/sound/music_channel.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// The PCM of a sample is shared with the channels playing it; Lock gives the sample a copy of
// its own first when a channel still holds the bytes.
struct FSOUND_SAMPLE {
    // Never null, so the size helpers work on a new sample too. The other holders are SampleSource
    // objects, which is why a use count above 1 means a channel still has the PCM.
    std::shared_ptr<std::vector<uint8_t>> bytes = std::make_shared<std::vector<uint8_t>>();
    unsigned int mode = FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_SIGNED | FSOUND_MONO;
    int frequency = 44100;
    int volume = 255;
    int pan = 128;
    int priority = 128;
    unsigned int loopStart = 0;
    unsigned int loopEnd = 0;   // included; loopStart == loopEnd == 0: the whole sample

    // A mode without the mono bit counts as two channels, even if the stereo bit is missing too.
    int Channels() const { return (mode & FSOUND_MONO) ? 1 : 2; }
    // 8-bit mono gives 1 byte and 16-bit stereo 4. The result is never 0, so Frames can divide by
    // it.
    int FrameBytes() const { return Channels() * ((mode & FSOUND_8BITS) ? 1 : 2); }
    // Rounds down: 10 bytes of 16-bit stereo are 2 frames, and the odd 2 bytes are not counted.
    unsigned int Frames() const { return unsigned(bytes->size() / size_t(FrameBytes())); }
};

// A song enters the map only after its channel is set, so a handle accepted by Known has a channel
// to call.
struct FMUSIC_MODULE {
    std::unique_ptr<MusicChannel> channel;
    bool isModule = false;
};

namespace {

// Largest sample accepted (bytes of decoded PCM).
const size_t kMaxSampleBytes = 0x0FFFFFFF;
// Upper limit in Hz, for decoded MP3 data and for FSOUND_Sample_Alloc.
const int kMaxSampleRate = 192000;

FModSetup gSetup = {nullptr, 0, 0, 0, 0, false};

// Members are destroyed in reverse order: channels, songs, samples, then the mixer. FSOUND_Close
// clears them in the same order.
struct FModState {
    std::shared_ptr<AudioMixer> mixer;
    // Tells "not tried yet" from "tried and got null", so a missing device is not asked for again
    // until FSOUND_Close clears the flag.
    bool mixerOpened = false;
    // The key is the address of the object the value owns; that address is the handle callers
    // hold.
    std::map<FSOUND_SAMPLE*, std::unique_ptr<FSOUND_SAMPLE>> samples;
    std::map<FMUSIC_MODULE*, std::unique_ptr<FMUSIC_MODULE>> songs;
    std::unique_ptr<MusicChannel> channels[FSOUND_CHANNELS];
};

// Built on the first call, so it does not depend on the order in which static objects of the
// program are set up.
FModState& State()
{
    static FModState state;
    return state;
}

// The mixer, opened on first use (null without a sound device).
std::shared_ptr<AudioMixer> Mixer()
{
    FModState& state = State();
    if (!state.mixerOpened) {
        state.mixerOpened = true;
        state.mixer = AudioMixerAcquire();
    }
    return state.mixer;
}

// Compares the address with the map keys and never reads through it, so a handle that was already
// freed can be passed in.
FSOUND_SAMPLE* Known(FSOUND_SAMPLE* sample)
{
    return sample && State().samples.count(sample) ? sample : nullptr;
}

FMUSIC_MODULE* Known(FMUSIC_MODULE* song)
{
    return song && State().songs.count(song) ? song : nullptr;
}

// Null for a number out of range and for a channel with no MusicChannel. A sound that has run out
// still has its object until the channel is stopped, replaced or closed.
MusicChannel* ChannelOf(int channel)
{
    if (channel < 0 || channel >= FSOUND_CHANNELS)
        return nullptr;
    return State().channels[channel].get();
}

// Takes ownership and returns the handle. The raw pointer is read first because the unique_ptr is
// empty after the move.
FSOUND_SAMPLE* Keep(std::unique_ptr<FSOUND_SAMPLE> sample)
{
    FSOUND_SAMPLE* raw = sample.get();
    State().samples[raw] = std::move(sample);
    return raw;
}

// Feeds the whole file to mpg123 and collects 16-bit PCM until the data runs out. channels and
// rate are written only on success; pcm may hold part of the sound after a failure.
bool DecodeMp3(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pcm, int& channels, int& rate)
{
    // Runs once for the process; if it failed, each later call fails here as well.
    static const int initialized = mpg123_init();
    if (initialized != MPG123_OK)
        return false;
    int error = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh)
        return false;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, bytes.data(), bytes.size()) == MPG123_OK;
    long formatRate = 0;
    int formatChannels = 0;
    int encoding = 0;
    std::vector<unsigned char> chunk(16384);
    while (ok) {
        size_t done = 0;
        int r = mpg123_read(mh, chunk.data(), chunk.size(), &done);
        // The format is announced before the PCM it describes, so the loop records it and reads
        // again. formatChannels is still 0 at the first announcement, which lets it pass; 44100 Hz
        // stereo followed by 44100 Hz mono clears ok and ends the loop.
        if (r == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            // One format for the whole sample: a stream that changes it is refused.
            if (encoding != MPG123_ENC_SIGNED_16 || newChannels < 1 || newChannels > 2 ||
                (formatChannels != 0 && (newRate != formatRate || newChannels != formatChannels)))
                ok = false;
            formatRate = newRate;
            formatChannels = newChannels;
            continue;
        }
        // Handled before the result code is judged, because the call that reports the end may also
        // bring the last bytes.
        if (done > 0) {
            if (pcm.size() + done > kMaxSampleBytes) {
                ok = false;
                break;
            }
            // Clearing the lowest bit keeps whole 16-bit samples: 4097 bytes would add 4096.
            pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + long(done & ~size_t(1)));
        }
        // The file was fed in one piece and there is no more to give, so a request for more data
        // is a normal end.
        if (r == MPG123_NEED_MORE || r == MPG123_DONE)
            break;
        if (r != MPG123_OK)
            ok = false;
    }
    // The loop ends by break or by ok turning false, never by return, so the handle is freed on
    // each path.
    mpg123_delete(mh);
    // formatChannels is still 0 when no audio was found in the data.
    if (!ok || formatChannels == 0 || formatRate <= 0 || formatRate > kMaxSampleRate)
        return false;
    channels = formatChannels;
    rate = int(formatRate);
    return true;
}

// Decodes a whole file: WAV and Ogg by their signatures, anything else as MP3.
bool DecodeFile(std::vector<uint8_t> bytes, std::vector<uint8_t>& pcm, int& channels, int& rate)
{
    // The size test comes first because memcmp reads four bytes. A file with a signature that
    // fails to decode is refused, not tried as MP3.
    bool tagged = bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 ||
                                        std::memcmp(bytes.data(), "OggS", 4) == 0);
    if (tagged) {
        PcmBlock block;
        if (!MusicDecodeAll(std::move(bytes), block, rate) || block.bits != 16 || block.bytes.size() > kMaxSampleBytes)
            return false;
        pcm = std::move(block.bytes);
        channels = block.channels;
    } else if (bytes.empty() || !DecodeMp3(bytes, pcm, channels, rate)) {
        return false;
    }
    // Cuts a trailing partial frame: 1003 bytes of stereo, at 4 bytes a frame, become 1000. A file
    // that leaves nothing is refused.
    pcm.resize(pcm.size() - pcm.size() % size_t(channels * 2));
    return !pcm.empty();
}

// A sample's PCM played once from its start, then from the loop start to the loop end each time
// the voice goes round.
class SampleSource : public MusicSource {
public:
    // Shares the PCM and copies the rate, format and loop range, so freeing the sample, or
    // changing its loop points, does not disturb a sound already playing.
    explicit SampleSource(const FSOUND_SAMPLE& sample)
        : mBytes(sample.bytes), mEightBit((sample.mode & FSOUND_8BITS) != 0), mFrameBytes(sample.FrameBytes())
    {
        mRate = sample.frequency;
        mChannels = sample.Channels();
        unsigned frames = sample.Frames();
        // loopEnd is included while mEnd is one past the last frame: with 2000 frames, loopEnd 999
        // gives mEnd 1000. A loopEnd of 0 or beyond the sample gives all 2000. The first pass
        // stops at mEnd too.
        mEnd = sample.loopEnd > 0 && sample.loopEnd < frames ? sample.loopEnd + 1 : frames;
        mLoopStart = std::min(sample.loopStart, mEnd);
    }

protected:
    // Ignores the position asked for and goes to the loop start, not to frame 0. False when there
    // is nothing to loop over.
    bool Restart(int64_t) override
    {
        mFrame = mLoopStart;
        return mLoopStart < mEnd;
    }
    int Decode(int16_t* out, int frames) override
    {
        // The inner min keeps the unsigned subtraction from wrapping. With mEnd 1000 and mFrame
        // 900, a request for 256 frames gives 100, and the next one gives 0, the end of the pass.
        unsigned n = std::min(unsigned(frames), mEnd - std::min(mFrame, mEnd));
        size_t samples = size_t(n) * size_t(mChannels);
        const uint8_t* p = mBytes->data() + size_t(mFrame) * size_t(mFrameBytes);
        if (mEightBit) {
            // The bytes are taken as signed and widened to 16 bits: -128 becomes -32768 and 127
            // becomes 32512.
            for (size_t i = 0; i < samples; ++i)
                out[i] = int16_t(int8_t(p[i]) * 256);
        } else {
            std::memcpy(out, p, samples * 2);
        }
        mFrame += n;
        return int(n);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> mBytes;
    bool mEightBit;
    int mFrameBytes;
    unsigned mEnd = 0;
    unsigned mLoopStart = 0;
    unsigned mFrame = 0;
};

// Clamps before scaling: 50 gives 0.5, 150 gives 1.0 and -5 gives 0.
float Percent(int volume)
{
    return float(std::clamp(volume, 0, 100)) / 100.0f;
}

} // namespace

signed char WINAPI FSOUND_SetHWND(void* window)
{
    gSetup.window = window;
    return TRUE;
}

signed char WINAPI FSOUND_SetBufferSize(int milliseconds)
{
    gSetup.bufferMs = milliseconds;
    return TRUE;
}

signed char WINAPI FSOUND_Init(int mixRate, int maxChannels, unsigned int flags)
{
    gSetup.mixRate = mixRate;
    gSetup.maxChannels = maxChannels;
    gSetup.flags = flags;
    gSetup.initialized = true;
    // Opens the output now instead of at the first sound. The result is not looked at, so this
    // succeeds without a device.
    Mixer();
    return TRUE;
}

void WINAPI FSOUND_Close()
{
    gSetup.initialized = false;
    FModState& state = State();
    // Channels and songs were built on the mixer, so they go before this module's hold on it is
    // dropped.
    for (auto& channel : state.channels)
        channel.reset();
    state.songs.clear();
    state.samples.clear();
    state.mixer.reset();
    // Lets the next use acquire a mixer again; handles from before the close are no longer in the
    // maps and are refused.
    state.mixerOpened = false;
}

FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset)
{
    (void)index;
    (void)mode;
    std::vector<uint8_t> bytes;
    if (!name || offset != 0 || !MusicReadFile(name, bytes))
        return nullptr;
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    int channels = 0;
    // The file's rate goes straight into the sample. On failure the unfinished sample is dropped
    // and never becomes a handle.
    if (!DecodeFile(std::move(bytes), *sample->bytes, channels, sample->frequency))
        return nullptr;
    sample->mode = FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_SIGNED | (channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
    return Keep(std::move(sample));
}

FSOUND_SAMPLE* WINAPI FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int frequency, int volume,
                                          int pan, int priority)
{
    (void)index;
    // Checked before any size is computed: the largest request, 2^28 frames of 4 bytes, is 2^30
    // bytes.
    if (length < 0 || length > (1 << 28) || frequency < 1 || frequency > kMaxSampleRate)
        return nullptr;
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    sample->mode = mode;
    sample->frequency = frequency;
    sample->volume = volume;
    sample->pan = pan;
    sample->priority = priority;
    // mode must be set by now because FrameBytes reads it: 1000 frames of 16-bit stereo take 4000
    // zero bytes.
    sample->bytes->assign(size_t(length) * size_t(sample->FrameBytes()), 0);
    return Keep(std::move(sample));
}

void WINAPI FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    // A channel playing the sample goes on, since its source holds the PCM as well.
    if (Known(sample))
        State().samples.erase(sample);
}

unsigned int WINAPI FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample)
{
    return Known(sample) ? sample->mode : 0;
}

unsigned int WINAPI FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample)
{
    return Known(sample) ? sample->Frames() : 0;
}

signed char WINAPI FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                             int* priority)
{
    // A refused handle leaves the caller's variables as they were.
    if (!Known(sample))
        return FALSE;
    if (frequency)
        *frequency = sample->frequency;
    if (volume)
        *volume = sample->volume;
    if (pan)
        *pan = sample->pan;
    if (priority)
        *priority = sample->priority;
    return TRUE;
}

signed char WINAPI FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                                      unsigned int* len1, unsigned int* len2)
{
    // The sum is made in 64 bits so that two large ints cannot overflow. In 4000 bytes, offset
    // 3000 allows a length of 1000 but not 1001.
    if (!Known(sample) || !ptr1 || !len1 || offset < 0 || length <= 0 ||
        uint64_t(offset) + uint64_t(length) > sample->bytes->size())
        return FALSE;
    // A channel playing the sample keeps the bytes it has.
    if (sample->bytes.use_count() > 1)
        sample->bytes = std::make_shared<std::vector<uint8_t>>(*sample->bytes);
    *ptr1 = sample->bytes->data() + offset;
    *len1 = unsigned(length);
    // The region is always in one piece, so the second part is reported as empty.
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return TRUE;
}

signed char WINAPI FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned int len1,
                                        unsigned int len2)
{
    (void)ptr2;
    (void)len2;
    if (!Known(sample) || !ptr1)
        return FALSE;
    // Writes through the locked pointer went directly into the PCM, so nothing is copied back.
    // This only checks that the region lies within the bytes the sample holds now.
    const uint8_t* begin = sample->bytes->data();
    const uint8_t* p = static_cast<const uint8_t*>(ptr1);
    return p >= begin && p + len1 <= begin + sample->bytes->size() ? TRUE : FALSE;
}

signed char WINAPI FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int start, int end)
{
    if (!Known(sample) || start < 0 || end < start || unsigned(end) >= sample->Frames())
        return FALSE;
    // Read when a SampleSource is built, so new points count from the next FSOUND_PlaySound.
    // Setting 0 and 0 brings back the whole sample.
    sample->loopStart = unsigned(start);
    sample->loopEnd = unsigned(end);
    return TRUE;
}

int WINAPI FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    // A refused call leaves the sound already on the channel alone.
    if (channel < 0 || channel >= FSOUND_CHANNELS || !Known(sample) || sample->Frames() == 0)
        return -1;
    std::unique_ptr<MusicChannel>& slot = State().channels[channel];
    // The old voice is gone before the new one is made.
    slot.reset();
    slot = std::make_unique<MusicChannel>(Mixer(), std::make_shared<SampleSource>(*sample));
    slot->SetLooping((sample->mode & FSOUND_LOOP_NORMAL) != 0);
    // A new source already stands at frame 0, so no restart is asked for.
    slot->Play(false);
    return channel;
}

signed char WINAPI FSOUND_StopSound(int channel)
{
    if (!ChannelOf(channel))
        return FALSE;
    State().channels[channel].reset();
    return TRUE;
}

signed char WINAPI FSOUND_SetVolume(int channel, int volume)
{
    MusicChannel* playing = ChannelOf(channel);
    if (!playing)
        return FALSE;
    playing->SetVolume(Percent(volume));
    return TRUE;
}

signed char WINAPI FSOUND_SetPaused(int channel, signed char paused)
{
    MusicChannel* playing = ChannelOf(channel);
    if (!playing)
        return FALSE;
    // Only a paused channel is resumed; without the state test, clearing the pause would also call
    // Play on a stopped one.
    if (paused)
        playing->Pause();
    else if (playing->GetState() == MusicChannel::kPaused)
        playing->Play(false);
    return TRUE;
}

signed char WINAPI FSOUND_SetLoopMode(int channel, unsigned int loopMode)
{
    MusicChannel* playing = ChannelOf(channel);
    if (!playing)
        return FALSE;
    // Changes this voice only. The sample keeps its own mode, which the next FSOUND_PlaySound
    // applies.
    playing->SetLooping((loopMode & FSOUND_LOOP_NORMAL) != 0);
    return TRUE;
}

signed char WINAPI FSOUND_IsPlaying(int channel)
{
    MusicChannel* playing = ChannelOf(channel);
    return playing && playing->GetState() == MusicChannel::kPlaying ? TRUE : FALSE;
}

FMUSIC_MODULE* WINAPI FMUSIC_LoadSong(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!MusicReadFile(name, bytes))
        return nullptr;
    // WAV and Ogg are known by their signatures; other data is a module, or else an MP3.
    bool tagged = bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 ||
                                        std::memcmp(bytes.data(), "OggS", 4) == 0);
    auto song = std::make_unique<FMUSIC_MODULE>();
    // The bytes are passed without a move because the stream attempt below needs them if this is
    // not a module.
    std::shared_ptr<MusicSource> source = tagged ? nullptr : MusicOpenModule(bytes);
    // Must be set before the stream fallback, which fills the same pointer.
    song->isModule = source != nullptr;
    if (!source)
        source = MusicOpenStream(std::move(bytes));
    if (!source)
        return nullptr;
    song->channel = std::make_unique<MusicChannel>(Mixer(), std::move(source));
    FMUSIC_MODULE* raw = song.get();
    State().songs[raw] = std::move(song);
    return raw;
}

signed char WINAPI FMUSIC_PlaySong(FMUSIC_MODULE* module)
{
    if (!Known(module))
        return FALSE;
    // True starts from the beginning; resuming after a pause passes false.
    module->channel->Play(true);
    return TRUE;
}

signed char WINAPI FMUSIC_StopSong(FMUSIC_MODULE* module)
{
    if (!Known(module))
        return FALSE;
    module->channel->Stop();
    return TRUE;
}

signed char WINAPI FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping)
{
    if (!Known(module))
        return FALSE;
    module->channel->SetLooping(looping == 2);
    return TRUE;
}

signed char WINAPI FMUSIC_SetOrder(FMUSIC_MODULE* module, int order)
{
    // Stream songs have no orders, so they are refused here.
    if (!Known(module) || !module->isModule || order < 0)
        return FALSE;
    module->channel->SetPosition(order);
    return TRUE;
}

signed char WINAPI FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused)
{
    if (!Known(module))
        return FALSE;
    if (paused)
        module->channel->Pause();
    else if (module->channel->GetState() == MusicChannel::kPaused)
        module->channel->Play(false);
    return TRUE;
}

signed char WINAPI FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume)
{
    if (!Known(module))
        return FALSE;
    module->channel->SetVolume(Percent(volume));
    return TRUE;
}

signed char WINAPI FMUSIC_IsPlaying(FMUSIC_MODULE* module)
{
    // A refused handle counts as not playing.
    return Known(module) && module->channel->GetState() == MusicChannel::kPlaying ? TRUE : FALSE;
}

FModSetup FModDebugSetup()
{
    // Returned by value, so the caller cannot alter the recorded setup.
    return gSetup;
}

namespace {

// The stream exports are fetched by the music back end but never called.
int WINAPI FModUnused()
{
    // Gives the stream names an address to be found under.
    return 0;
}

} // namespace

// "fmod.dll" in the module table, in the order the music back end fetches the exports.
void RegisterFModModule()
{
    // The number after @ is the bytes of arguments under stdcall: four 4-byte arguments give @16.
    // Callers look up the exact text, so a changed signature needs a changed name.
    static const ModuleExport exports[] = {
        {"_FSOUND_SetBufferSize@4", ModuleProc(FSOUND_SetBufferSize)},
        {"_FSOUND_SetHWND@4", ModuleProc(FSOUND_SetHWND)},
        {"_FSOUND_Init@12", ModuleProc(FSOUND_Init)},
        {"_FSOUND_Close@0", ModuleProc(FSOUND_Close)},
        {"_FSOUND_Sample_Load@16", ModuleProc(FSOUND_Sample_Load)},
        {"_FSOUND_Sample_Alloc@28", ModuleProc(FSOUND_Sample_Alloc)},
        {"_FSOUND_Sample_Free@4", ModuleProc(FSOUND_Sample_Free)},
        {"_FSOUND_Sample_Lock@28", ModuleProc(FSOUND_Sample_Lock)},
        {"_FSOUND_Sample_Unlock@20", ModuleProc(FSOUND_Sample_Unlock)},
        {"_FSOUND_Sample_SetLoopPoints@12", ModuleProc(FSOUND_Sample_SetLoopPoints)},
        {"_FSOUND_Sample_GetLength@4", ModuleProc(FSOUND_Sample_GetLength)},
        {"_FSOUND_Sample_GetDefaults@20", ModuleProc(FSOUND_Sample_GetDefaults)},
        {"_FSOUND_Sample_GetMode@4", ModuleProc(FSOUND_Sample_GetMode)},
        {"_FSOUND_PlaySound@8", ModuleProc(FSOUND_PlaySound)},
        {"_FSOUND_StopSound@4", ModuleProc(FSOUND_StopSound)},
        {"_FSOUND_SetVolume@8", ModuleProc(FSOUND_SetVolume)},
        {"_FSOUND_SetPaused@8", ModuleProc(FSOUND_SetPaused)},
        {"_FSOUND_SetLoopMode@8", ModuleProc(FSOUND_SetLoopMode)},
        {"_FSOUND_IsPlaying@4", ModuleProc(FSOUND_IsPlaying)},
        {"_FSOUND_Stream_OpenFile@12", ModuleProc(FModUnused)},
        {"_FSOUND_Stream_Close@4", ModuleProc(FModUnused)},
        {"_FSOUND_Stream_Play@8", ModuleProc(FModUnused)},
        {"_FMUSIC_LoadSong@4", ModuleProc(FMUSIC_LoadSong)},
        {"_FMUSIC_PlaySong@4", ModuleProc(FMUSIC_PlaySong)},
        {"_FMUSIC_StopSong@4", ModuleProc(FMUSIC_StopSong)},
        {"_FMUSIC_SetLooping@8", ModuleProc(FMUSIC_SetLooping)},
        {"_FMUSIC_SetOrder@8", ModuleProc(FMUSIC_SetOrder)},
        {"_FMUSIC_SetPaused@8", ModuleProc(FMUSIC_SetPaused)},
        {"_FMUSIC_SetMasterVolume@8", ModuleProc(FMUSIC_SetMasterVolume)},
        {"_FMUSIC_IsPlaying@4", ModuleProc(FMUSIC_IsPlaying)},
    };
    // The count comes from the array, so an added row is registered without further edits.
    RegisterModule("fmod.dll", exports, sizeof exports / sizeof exports[0]);
}
