/*
 * Loads music into memory, decodes it to 16-bit PCM and plays it through a mixer voice.
 * MusicOpenStream picks a decoder by the leading bytes, while modules have their own opener; each
 * Open gives a ready source or null. MusicSource wraps the decoders' Restart and Decode in Rewind
 * and Read, which track the start position and the end of the song. A MusicChannel shares its
 * source with its voice, so it touches both only under the mixer's lock. MusicDecodeAll pulls from
 * a source directly, with no mixer involved.
 */
#include "platform/sound/music_channel.h"

#include "platform/system/win32.h"
#include "platform/system/files.h"

#include <mpg123.h>
#include <tremor/ivorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <climits>
#include <limits>
#include <new>

namespace {

// Upper limit on the sample rate for WAV, Ogg and MP3 alike; a stream above it is not opened.
const int kMaxRate = 192000;

// Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00 gives
// 0xAC44, or 44100. Each byte is widened before its shift to keep the top one out of a signed
// int's sign bit.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Bytes in memory read by a decoder library through callbacks.
struct MemoryReader {
    std::vector<uint8_t> bytes;
    // Never passes bytes.size(); Read and Seek both keep to this, and the subtraction in Read
    // relies on it, as it would wrap otherwise.
    size_t pos = 0;

    size_t Read(void* out, size_t count)
    {
        size_t n = std::min(count, bytes.size() - pos);
        std::memcpy(out, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    // Returns the new position, or -1 with the position unchanged when the target lies outside the
    // data. Moving to the very end is allowed. With 1000 bytes, offset -128 from SEEK_END gives
    // 872.
    int64_t Seek(int64_t offset, int whence)
    {
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(pos) : int64_t(bytes.size());
        int64_t to = base + offset;
        if (to < 0 || to > int64_t(bytes.size()))
            return -1;
        pos = size_t(to);
        return to;
    }
};

// RIFF WAVE with 8- or 16-bit PCM, 1 or 2 channels.
class WavSource : public MusicSource {
public:
    // Walks the chunks after the 12-byte header, skipping unknown ones, until the "data" chunk.
    // The format has to come before it, since the samples cannot be read without it. The size in
    // the RIFF header is not used.
    static std::shared_ptr<MusicSource> Open(std::vector<uint8_t> bytes)
    {
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
            return nullptr;
        auto source = std::shared_ptr<WavSource>(new WavSource());
        bool haveFormat = false;
        size_t pos = 12;
        while (bytes.size() - pos >= 8) {
            const uint8_t* chunk = bytes.data() + pos;
            size_t size = Le32(chunk + 4);
            size_t body = pos + 8;
            size_t available = bytes.size() - body;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                // The fields read below end at byte 16 of the chunk, so both the stated size and
                // the bytes present must reach that far.
                if (size < 16 || available < 16)
                    return nullptr;
                const uint8_t* f = bytes.data() + body;
                source->mChannels = Le16(f + 2);
                // A rate too large for int would turn negative in the cast. Cutting it to 192001
                // first keeps it in range and still makes the check below refuse it.
                source->mRate = int(std::min<uint32_t>(Le32(f + 4), kMaxRate + 1));
                source->mBits = Le16(f + 14);
                if (!IsPcm(f, std::min(size, available))) {
                    Refuse("its format is not PCM");
                    return nullptr;
                }
                if (source->mChannels < 1 || source->mChannels > 2) {
                    Refuse("it has other than 1 or 2 channels");
                    return nullptr;
                }
                if (source->mBits != 8 && source->mBits != 16) {
                    Refuse("its samples are not 8 or 16 bits");
                    return nullptr;
                }
                if (source->mRate < 1 || source->mRate > kMaxRate) {
                    Refuse("its sample rate is 0 or above 192000");
                    return nullptr;
                }
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat)
                    return nullptr;
                // A stated size larger than the file is cut to what is there, so a truncated file
                // plays as far as it goes.
                size = std::min(size, available);
                source->mData.assign(bytes.begin() + long(body), bytes.begin() + long(body + size));
                return source;
            }
            // Compared instead of added, so a huge size cannot overflow pos. As size is below
            // available here, even the padding byte leaves pos within the data, and the
            // subtraction in the loop condition cannot wrap.
            if (size >= available)
                break;
            pos = body + size + (size & 1);   // chunks are padded to even sizes
        }
        return nullptr;
    }

protected:
    // Plain PCM (tag 1), or the extensible format (tag 0xFFFE) whose sub-format is PCM, as
    // some tools write even for 16-bit stereo.
    static bool IsPcm(const uint8_t* f, size_t size)
    {
        static const uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        const int tag = Le16(f);
        if (tag == 1)
            return true;
        // The sub-format takes bytes 24 to 39 of the chunk, so 40 bytes are needed before it may
        // be compared.
        return tag == 0xFFFE && size >= 40 && std::memcmp(f + 24, kPcmSubFormat, 16) == 0;
    }
    // The stand-in has no error codes: the reason goes to the debug output.
    static void Refuse(const char* why)
    {
        OutputDebugStringA((std::string("Music: a WAV file was refused: ") + why + "\n").c_str());
    }
    bool Restart(int64_t position) override
    {
        // A position past the end becomes the end itself; the next Decode then gives 0 frames and
        // the song counts as ended.
        mFrame = size_t(std::clamp<int64_t>(position, 0, int64_t(Frames())));
        return true;
    }
    int Decode(int16_t* out, int frames) override
    {
        size_t n = std::min(size_t(frames), Frames() - mFrame);
        size_t samples = n * size_t(mChannels);
        size_t first = mFrame * size_t(mChannels);
        for (size_t i = 0; i < samples; ++i) {
            // 8-bit WAV samples are unsigned with silence at 128, so they are shifted and scaled:
            // 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
            if (mBits == 8)
                out[i] = int16_t((int(mData[first + i]) - 128) * 256);
            else
                out[i] = int16_t(Le16(&mData[(first + i) * 2]));
        }
        mFrame += n;
        return int(n);
    }

private:
    // Whole frames only: 10 bytes of 16-bit stereo make 2 frames and the last 2 bytes are left
    // out. Open has checked channels and bits, so the divisor is at least 1.
    size_t Frames() const { return mData.size() / size_t(mChannels * mBits / 8); }
    std::vector<uint8_t> mData;
    int mBits = 16;
    size_t mFrame = 0;
};

// Ogg Vorbis through Tremor.
class OggSource : public MusicSource {
public:
    static std::shared_ptr<MusicSource> Open(std::vector<uint8_t> bytes)
    {
        if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
            return nullptr;
        auto source = std::shared_ptr<OggSource>(new OggSource());
        // The bytes must be in place before the file is opened, because the library reads them
        // through the callbacks during the open. It keeps the reader's address, which is stable as
        // the source lives on the heap.
        source->mReader.bytes = std::move(bytes);
        // There is no close callback: the bytes belong to mReader and go away with the source.
        ov_callbacks callbacks = {&ReadCb, &SeekCb, nullptr, &TellCb};
        if (ov_open_callbacks(&source->mReader, &source->mFile, nullptr, 0, callbacks) != 0)
            return nullptr;
        // Set before the layout checks, so that a refusal there still releases the decoder through
        // the destructor.
        source->mOpen = true;
        vorbis_info* info = ov_info(&source->mFile, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > kMaxRate)
            return nullptr;
        source->mChannels = info->channels;
        source->mRate = int(info->rate);
        return source;
    }
    ~OggSource() override
    {
        if (mOpen)
            ov_clear(&mFile);
    }

protected:
    bool Restart(int64_t position) override { return ov_pcm_seek(&mFile, std::max<int64_t>(position, 0)) == 0; }
    int Decode(int16_t* out, int frames) override
    {
        int done = 0;
        int frameBytes = mChannels * 2;
        // One ov_read may deliver less than asked, but Read takes a short count as the end of the
        // song, so the loop goes on until the request is full or the data stops.
        while (done < frames) {
            int bitstream = 0;
            long got = ov_read(&mFile, reinterpret_cast<char*>(out + done * mChannels),
                               (frames - done) * frameBytes, &bitstream);
            if (got == OV_HOLE)
                continue;   // a gap in the data: go on with what follows
            if (got <= 0)
                break;
            vorbis_info* info = ov_info(&mFile, -1);
            if (!info || info->channels != mChannels)
                break;      // a chained stream of another layout ends the song
            // ov_read counts bytes: 4096 bytes of stereo are 1024 frames.
            done += int(got / frameBytes);
        }
        return done;
    }

private:
    OggSource() = default;
    // Follows fread: the result counts whole items, not bytes, and a size of 0 must be caught
    // before the division.
    static size_t ReadCb(void* ptr, size_t size, size_t count, void* source)
    {
        if (size == 0)
            return 0;
        return static_cast<MemoryReader*>(source)->Read(ptr, size * count) / size;
    }
    static int SeekCb(void* source, ogg_int64_t offset, int whence)
    {
        return static_cast<MemoryReader*>(source)->Seek(offset, whence) < 0 ? -1 : 0;
    }
    static long TellCb(void* source) { return long(static_cast<MemoryReader*>(source)->pos); }

    MemoryReader mReader;
    OggVorbis_File mFile{};
    bool mOpen = false;
};

// MP3 through libmpg123.
class Mp3Source : public MusicSource {
public:
    static std::shared_ptr<MusicSource> Open(std::vector<uint8_t> bytes)
    {
        auto source = std::shared_ptr<Mp3Source>(new Mp3Source());
        source->mReader.bytes = std::move(bytes);
        int error = 0;
        source->mHandle = mpg123_new(nullptr, &error);
        mpg123_handle* h = source->mHandle;
        if (!h)
            return nullptr;
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Clears the library's default output formats, so that only the 16-bit ones added below
        // can come out, in mono or stereo at each rate it supports.
        mpg123_format_none(h);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The callbacks have to be installed before the open, which already uses the reader handed
        // to it.
        if (mpg123_replace_reader_handle(h, &ReadCb, &SeekCb, nullptr) != MPG123_OK ||
            mpg123_open_handle(h, &source->mReader) != MPG123_OK)
            return nullptr;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || channels < 1 ||
            channels > 2 || rate < 1 || rate > kMaxRate)
            return nullptr;
        // Keep this layout for the whole song.
        mpg123_format_none(h);
        mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
        source->mRate = int(rate);
        source->mChannels = channels;
        // Damaged data may still look like a header: demand real samples.
        int16_t probe[64];
        // Decode needs mChannels, so the layout is stored first. The probe asks for 32 samples in
        // mono or stereo, which fits the buffer, and Restart(0) goes back so that the song does
        // not lose its opening frames.
        if (source->Decode(probe, 32 / channels) <= 0 || !source->Restart(0))
            return nullptr;
        return source;
    }
    ~Mp3Source() override
    {
        if (mHandle) {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

protected:
    // mpg123_seek counts in frames, as MusicSource does, and returns the new position or a
    // negative error.
    bool Restart(int64_t position) override
    {
        return mpg123_seek(mHandle, off_t(std::max<int64_t>(position, 0)), SEEK_SET) >= 0;
    }
    int Decode(int16_t* out, int frames) override
    {
        size_t want = size_t(frames) * size_t(mChannels) * 2;
        size_t have = 0;
        while (have < want) {
            size_t done = 0;
            int result = mpg123_read(mHandle, reinterpret_cast<uint8_t*>(out) + have, want - have, &done);
            // Counted before the result is looked at, because the call that reports the end may
            // also have delivered the last bytes.
            have += done;
            // A format notice can come without samples, so it is no reason to stop. A plain OK
            // with nothing decoded does stop, which keeps the loop from spinning.
            if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0))
                continue;
            break;
        }
        return int(have / size_t(mChannels * 2));
    }

private:
    Mp3Source() = default;
    static ssize_t ReadCb(void* source, void* out, size_t count)
    {
        return ssize_t(static_cast<MemoryReader*>(source)->Read(out, count));
    }
    static off_t SeekCb(void* source, off_t offset, int whence)
    {
        return off_t(static_cast<MemoryReader*>(source)->Seek(offset, whence));
    }

    MemoryReader mReader;
    mpg123_handle* mHandle = nullptr;
};

// Tracker modules through libxmp, rendered at the mix rate in stereo.
class ModuleSource : public MusicSource {
public:
    static std::shared_ptr<MusicSource> Open(const std::vector<uint8_t>& bytes)
    {
        if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<long>::max()))
            return nullptr;
        auto source = std::shared_ptr<ModuleSource>(new ModuleSource());
        source->mContext = xmp_create_context();
        if (!source->mContext || xmp_load_module_from_memory(source->mContext, bytes.data(), long(bytes.size())) != 0)
            return nullptr;
        source->mLoaded = true;
        source->mRate = kAudioMixRate;
        source->mChannels = 2;
        // Starts the player, which Decode needs; a module that loads but cannot start is refused
        // here.
        if (!source->Restart(0))
            return nullptr;
        return source;
    }
    // Undoes the steps in reverse order: player, module, context. The flags tell how far Open or
    // the last Restart got, so a half-opened source is released correctly too.
    ~ModuleSource() override
    {
        if (!mContext)
            return;
        if (mStarted)
            xmp_end_player(mContext);
        if (mLoaded)
            xmp_release_module(mContext);
        xmp_free_context(mContext);
    }

protected:
    // Starts the player afresh instead of only moving it, which also sets its loop count back to
    // 0; otherwise Decode would see the old count and end the song at once. Samples left over from
    // the former position are dropped.
    bool Restart(int64_t order) override
    {
        if (mStarted)
            xmp_end_player(mContext);
        mStarted = xmp_start_player(mContext, kAudioMixRate, 0) == 0;
        mPending.clear();
        mPendingPos = 0;
        if (!mStarted)
            return false;
        if (order > 0)
            xmp_set_position(mContext, int(std::min<int64_t>(order, 0xFFFF)));
        return true;
    }
    // libxmp renders one tick at a time, whose length does not match the request, so the surplus
    // waits in mPending. If a tick has 882 frames and 512 are wanted, 512 are copied and 370 open
    // the next call.
    int Decode(int16_t* out, int frames) override
    {
        int done = 0;
        while (done < frames) {
            if (mPendingPos >= mPending.size()) {
                if (xmp_play_frame(mContext) != 0)
                    break;
                xmp_frame_info info;
                xmp_get_frame_info(mContext, &info);
                if (info.loop_count > 0)
                    break;   // the song has come round to its start: its end
                const int16_t* samples = static_cast<const int16_t*>(info.buffer);
                // buffer_size is in bytes, hence the halving to get samples. The data is copied
                // because the library's buffer does not outlast the next rendered tick.
                mPending.assign(samples, samples + info.buffer_size / 2);
                mPendingPos = 0;
                if (mPending.empty())
                    continue;
            }
            // n counts samples and not frames, so with two channels it is twice the frames copied.
            size_t n = std::min(size_t(frames - done) * 2, mPending.size() - mPendingPos);
            std::memcpy(out + done * 2, mPending.data() + mPendingPos, n * 2);
            mPendingPos += n;
            done += int(n / 2);
        }
        return done;
    }

private:
    ModuleSource() = default;
    xmp_context mContext = nullptr;
    bool mLoaded = false;
    bool mStarted = false;
    std::vector<int16_t> mPending;
    size_t mPendingPos = 0;
};

} // namespace

namespace {

// All bytes of a file on disk, with the host path rules of crt_fopen.
bool ReadDiskFile(const char* name, std::vector<uint8_t>& out)
{
    FILE* file = crt_fopen(name, "rb");
    if (!file)
        return false;
    bool ok = fseek(file, 0, SEEK_END) == 0;
    long size = ok ? ftell(file) : -1;
    // A size the reads cannot take, or memory cannot hold, is a failed read.
    ok = ok && size >= 0 && size <= INT_MAX && fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            out.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // An empty file is a successful read of no bytes; fread is skipped for it.
    ok = ok && (size == 0 || fread(out.data(), 1, size_t(size), file) == size_t(size));
    fclose(file);
    return ok;
}

// Null selects ReadDiskFile.
MusicFileReader gMusicFileReader = nullptr;

} // namespace

void SetMusicFileReader(MusicFileReader reader)
{
    gMusicFileReader = reader;
}

// The output is cleared before the read and again on failure, so the caller never sees old or
// partial bytes.
bool MusicReadFile(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    if (!name)
        return false;
    bool ok = gMusicFileReader ? gMusicFileReader(name, out) : ReadDiskFile(name, out);
    if (!ok)
        out.clear();
    return ok;
}

// The start position is taken and zeroed before the restart, so it serves once: after
// SetStart(44100) this rewind begins at frame 44100 and the next one, such as a loop, at 0. If the
// restart fails the source stays ended and Read gives nothing.
bool MusicSource::Rewind()
{
    int64_t start = mStart;
    mStart = 0;
    mEnded = !Restart(start);
    return !mEnded;
}

int MusicSource::Read(int16_t* out, int frames)
{
    if (mEnded || frames <= 0)
        return 0;
    int got = Decode(out, frames);
    // A short count is the only sign of the end, so a decoder must fill the request whenever it
    // has data left. Once ended, Decode is not called again until a Rewind succeeds.
    if (got < frames)
        mEnded = true;
    return got;
}

std::shared_ptr<MusicSource> MusicOpenStream(std::vector<uint8_t> bytes)
{
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return WavSource::Open(std::move(bytes));
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return OggSource::Open(std::move(bytes));
    if (bytes.empty())
        return nullptr;
    // MP3 data has no fixed opening mark, so whatever is left is tried as MP3. A RIFF or Ogg file
    // refused above is not tried again here.
    return Mp3Source::Open(std::move(bytes));
}

std::shared_ptr<MusicSource> MusicOpenModule(const std::vector<uint8_t>& bytes)
{
    return ModuleSource::Open(bytes);
}

// Reads blocks of 4096 frames until a short one. On a false result out and rate are untouched; an
// error in mid-stream looks like the end, so the part decoded so far is returned as a success.
bool MusicDecodeAll(std::vector<uint8_t> bytes, PcmBlock& out, int& rate)
{
    std::shared_ptr<MusicSource> source = MusicOpenStream(std::move(bytes));
    if (!source)
        return false;
    out.channels = source->Channels();
    out.bits = 16;
    out.bytes.clear();
    std::vector<int16_t> chunk(4096 * size_t(source->Channels()));
    for (;;) {
        int got = source->Read(chunk.data(), 4096);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(chunk.data());
        out.bytes.insert(out.bytes.end(), p, p + size_t(got) * size_t(source->Channels()) * 2);
        if (got < 4096)
            break;
    }
    rate = source->Rate();
    return true;
}

// The source must not be null, as its rate and channel count set up the voice. Channel and voice
// share the same source, so a start position set here is seen by the voice.
MusicChannel::MusicChannel(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<MusicSource> source)
    : mMixer(std::move(mixer)), mSource(source), mVoice(source, uint32_t(source->Rate()), source->Channels())
{
    if (!mMixer)
        return;
    auto lock = mMixer->Lock();
    // The mixer is given the address of a member, so the channel must stay where it is until the
    // destructor removes the voice; this is why it cannot be copied.
    mMixer->AddVoice(&mVoice);
    ApplyGain();
}

MusicChannel::~MusicChannel()
{
    if (!mMixer)
        return;
    // The lock keeps the mixer's thread off the voice while it is removed. It is released before
    // the members are destroyed, with mMixer still holding the mutex alive.
    auto lock = mMixer->Lock();
    mMixer->RemoveVoice(&mVoice);
}

namespace {
// Without a mixer the returned lock owns nothing, so callers need no separate case.
std::unique_lock<std::mutex> LockOf(const std::shared_ptr<AudioMixer>& mixer)
{
    return mixer ? mixer->Lock() : std::unique_lock<std::mutex>();
}
} // namespace

void MusicChannel::Play(bool restart)
{
    auto lock = LockOf(mMixer);
    // A song that played out is rewound even without restart. One stopped midway has not ended and
    // goes on from there, and a paused one is never rewound unless asked.
    if (restart || (!mVoice.IsPlaying() && !mPaused && mSource->Ended()))
        mVoice.RewindStream();
    mPaused = false;
    mVoice.Play(mLooping);
}

void MusicChannel::Stop()
{
    auto lock = LockOf(mMixer);
    mPaused = false;
    mVoice.Stop();
}

void MusicChannel::Pause()
{
    auto lock = LockOf(mMixer);
    if (!mVoice.IsPlaying())
        return;
    // The voice knows only playing and stopped; mPaused alone tells a pause from a stop. A channel
    // that is not playing returns above and so never becomes paused.
    mVoice.Stop();
    mPaused = true;
}

MusicChannel::State MusicChannel::GetState()
{
    auto lock = LockOf(mMixer);
    // Tested first, because a paused voice is not playing either and would be reported as stopped.
    if (mPaused)
        return kPaused;
    return mVoice.IsPlaying() ? kPlaying : kStopped;
}

void MusicChannel::SetLooping(bool looping)
{
    auto lock = LockOf(mMixer);
    mLooping = looping;
    // A playing voice needs the new setting at once; otherwise the next Play passes it on.
    if (mVoice.IsPlaying())
        mVoice.Play(looping);
}

bool MusicChannel::IsLooping()
{
    auto lock = LockOf(mMixer);
    return mLooping;
}

void MusicChannel::SetPosition(int64_t position)
{
    auto lock = LockOf(mMixer);
    // Stored before the rewind, which is what uses it up.
    mSource->SetStart(position);
    mVoice.RewindStream();
}

void MusicChannel::SetVolume(float volume)
{
    auto lock = LockOf(mMixer);
    mVolume = volume;
    ApplyGain();
}

void MusicChannel::SetBusGain(float gain)
{
    auto lock = LockOf(mMixer);
    mBusGain = gain;
    ApplyGain();
}

void MusicChannel::SetAmplify(float amplify)
{
    auto lock = LockOf(mMixer);
    mAmplify = amplify;
    ApplyGain();
}

float MusicChannel::Gain()
{
    auto lock = LockOf(mMixer);
    // Left stands for both sides, as ApplyGain sets them equal.
    return mVoice.GainLeft();
}

// Callers hold the mixer's lock already; taking it again here would deadlock, as std::mutex is not
// recursive. Keeping three factors lets one change without losing the others: 0.5 volume, 0.8 bus
// and 2.0 amplification give 0.8.
void MusicChannel::ApplyGain()
{
    float gain = mVolume * mBusGain * mAmplify;
    mVoice.SetGains(gain, gain);
}
