/*
 * Turns the bytes of WAV, Sun audio and Ogg Vorbis sounds into a format description and PCM.
 * ParseWav only locates the PCM and reports the mask, leaving the copy and the unmasking to its
 * caller, while DecodeAu and DecodeOgg fill a DecodedSound themselves. Both compare the PCM size
 * with the fixed bound and the caller's limit before they allocate. DecodeOggMemory runs DecodeOgg
 * over a small in-memory stream whose callbacks stand in for a file.
 */
#include "audio/SoundDecoders.h"

#include <algorithm>
#include <cstring>

namespace Lumo {

namespace {

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

// Fields found before a failure stay in info, so its contents count only when the result is true.
bool ParseWav(const uint8_t* data, size_t size, WavInfo& info)
{
    info = WavInfo();
    if (size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "WAVE"))
        return false;
    size_t pos = 12;
    while (pos < size) {
        // Fewer than 8 bytes cannot hold an id and a size. pos is below size here, so the
        // subtraction cannot wrap.
        if (size - pos < 8)
            return false;
        const uint8_t* id = data + pos;
        uint32_t chunkSize = Le32(data + pos + 4);
        size_t start = pos + 8;
        size_t left = size - start;
        if (IsTag(id, "fmt ")) {
            // Both the announced size and the bytes present must cover the 16 bytes read below; a
            // longer chunk is accepted and its extra bytes are skipped.
            if (chunkSize < 16 || left < 16)
                return false;
            const uint8_t* f = data + start;
            uint16_t tag = Le16(f);
            uint16_t channels = Le16(f + 2);
            uint16_t bits = Le16(f + 14);
            if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
                return false;
            info.mChannels = channels;
            info.mSamplesPerSec = Le32(f + 4);
            info.mBits = bits;
        } else if (IsTag(id, "dep ")) {
            // Path length, path, 8-byte time; the whole path is read, bounded by the chunk.
            if (left < 2 || chunkSize < 2)
                return false;
            size_t n = Le16(data + start);
            // The 10 is the 2-byte length plus the 8-byte time: a 20-byte path needs a chunk of at
            // least 30 bytes.
            if (n + 10 > chunkSize || n + 10 > left)
                return false;
            WavDependency dep;
            dep.mPath.assign(reinterpret_cast<const char*>(data + start + 2), n);
            dep.mTime.dwLowDateTime = Le32(data + start + 2 + n);
            dep.mTime.dwHighDateTime = Le32(data + start + 6 + n);
            info.mDependencies.push_back(dep);
        } else if (IsTag(id, "xor ")) {
            if (chunkSize < 1 || left < 1)
                return false;
            info.mMask = data[start];
        } else if (IsTag(id, "data")) {
            if (chunkSize > left || chunkSize > kMaxSoundBytes)
                return false;
            info.mDataOffset = start;
            info.mDataSize = chunkSize;
            return true;
        }
        // Must come before pos moves: it keeps start + chunkSize within size, on which the
        // unsigned subtractions of the next round depend.
        if (chunkSize > left)
            return false;
        pos = start + chunkSize;
        // An odd-sized chunk may be followed by a pad byte; a chunk id never starts with 0.
        if ((chunkSize & 1) && pos < size && data[pos] == 0)
            ++pos;
    }
    return false;
}

// The low seven bits are stored inverted: three bits of exponent, then four of mantissa; the top
// bit set means positive. 0xFF gives u = 0 and the result 0; 0xEF gives u = 16, e = 1, m = 0 and
// (128 << 1) - 128 = 128; 0x6F gives -128.
int16_t MuLawToLinear(uint8_t byte)
{
    int u = 127 - (byte & 0x7F);
    int e = u >> 4;
    int m = u & 15;
    int magnitude = ((8 * m + 128) << e) - 128;
    return int16_t(byte >= 0x80 ? magnitude : -magnitude);
}

// Every refusal happens before out is touched, so a false result leaves it as it was.
bool DecodeAu(const uint8_t* data, size_t size, DecodedSound& out, SoundLimit* limit)
{
    if (size < 24 || !IsTag(data, ".snd"))
        return false;
    uint32_t dataPos = Be32(data + 4);
    uint32_t dataSize = Be32(data + 8);
    uint32_t encoding = Be32(data + 12);
    uint32_t rate = Be32(data + 16);
    uint32_t channels = Be32(data + 20);
    if ((encoding != 1 && encoding != 2) || channels < 1 || channels > 2)
        return false;
    // The header takes 24 bytes, so samples cannot start earlier. This check also keeps the
    // subtraction below from wrapping.
    if (dataPos < 24 || dataPos > size)
        return false;
    size_t left = size - dataPos;
    // The size is unknown to the writer of the header; bounding it first keeps the cast to 32 bits
    // from losing high bits.
    if (dataSize == 0xFFFFFFFFu)
        dataSize = uint32_t(std::min<size_t>(left, kMaxSoundBytes));
    // µ-law doubles in size, one byte becoming two; 64 bits keep the doubled value from wrapping
    // before it is compared.
    uint64_t pcmBytes = encoding == 1 ? uint64_t(dataSize) * 2 : dataSize;
    if (dataSize > left || pcmBytes > kMaxSoundBytes)
        return false;
    if (limit && pcmBytes > limit->bytes) {
        limit->refusedBytes = pcmBytes;
        return false;
    }
    out.mChannels = int(channels);
    out.mSamplesPerSec = rate;
    out.mBits = encoding == 1 ? 16 : 8;
    out.mPcm.resize(size_t(pcmBytes));
    const uint8_t* in = data + dataPos;
    if (encoding == 1) {
        for (uint32_t i = 0; i < dataSize; ++i) {
            int16_t s = MuLawToLinear(in[i]);
            // memcpy stores the sample in native byte order without needing an aligned int16_t in
            // the byte buffer.
            std::memcpy(out.mPcm.data() + 2 * size_t(i), &s, 2);
        }
    } else {
        // Sun 8-bit linear is signed; 8-bit PCM buffers are unsigned.
        for (uint32_t i = 0; i < dataSize; ++i)
            out.mPcm[i] = uint8_t(in[i] ^ 0x80);
    }
    return true;
}

bool DecodeOgg(void* source, ov_callbacks callbacks, DecodedSound& out, bool* opened, SoundLimit* limit)
{
    if (opened)
        *opened = false;
    OggVorbis_File vf;
    if (ov_open_callbacks(source, &vf, nullptr, 0, callbacks) < 0)
        return false;
    if (opened)
        *opened = true;
    vorbis_info* vi = ov_info(&vf, -1);
    ogg_int64_t frames = ov_pcm_total(&vf, -1);
    // ov_pcm_total reports an error as a negative number, which frames <= 0 catches. The last test
    // keeps the PCM size within 32 bits: stereo allows 4294967295 / 4 = 1073741823 frames.
    if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate <= 0 || frames <= 0 ||
        frames > ogg_int64_t(UINT32_MAX) / (2 * vi->channels)) {
        ov_clear(&vf);
        return false;
    }
    // Its length is known from its headers: a stream too long is not decoded.
    const uint64_t pcmBytes = uint64_t(frames) * 2 * uint64_t(vi->channels);
    if (pcmBytes > kMaxSoundBytes || (limit && pcmBytes > limit->bytes)) {
        // The length is recorded whichever of the two bounds refused the stream.
        if (limit)
            limit->refusedBytes = pcmBytes;
        ov_clear(&vf);
        return false;
    }
    out.mChannels = vi->channels;
    out.mSamplesPerSec = uint32_t(vi->rate);
    out.mBits = 16;
    size_t total = size_t(frames) * 2 * size_t(vi->channels);
    out.mPcm.assign(total, 0);
    size_t done = 0;
    // ov_read usually returns far less than it is asked for, so it is called until the announced
    // length is reached.
    while (done < total) {
        int bitstream = 0;
        int ask = int(std::min<size_t>(total - done, 1 << 20));
        long got = ov_read(&vf, reinterpret_cast<char*>(out.mPcm.data() + done), ask, &bitstream);
        // 0 is the end of the stream and a negative value an error; either leaves done short of
        // total, so the result is false and the rest of mPcm stays zero.
        if (got <= 0)
            break;
        done += size_t(std::min<long>(got, ask));
    }
    ov_clear(&vf);
    return done == total;
}

namespace {

// pos never exceeds size: MemRead advances by what is left at most and MemSeek refuses targets
// outside. MemRead's subtraction relies on it.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* ds)
{
    auto* m = static_cast<MemorySource*>(ds);
    if (size == 0)
        return 0;
    // Like fread, counts whole items only: with 10 bytes left and size 4, n is 2 and 8 bytes are
    // copied.
    size_t n = std::min(nmemb, (m->size - m->pos) / size);
    if (n == 0)
        return 0;
    std::memcpy(ptr, m->data + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int MemSeek(void* ds, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<MemorySource*>(ds);
    // Any origin other than SEEK_SET and SEEK_CUR counts from the end.
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->size))
        return -1;
    m->pos = size_t(to);
    return 0;
}

// The source is a local of DecodeOggMemory and the bytes belong to its caller, so there is nothing
// to free.
int MemClose(void*)
{
    return 0;
}

long MemTell(void* ds)
{
    return long(static_cast<MemorySource*>(ds)->pos);
}

} // namespace

bool DecodeOggMemory(const uint8_t* data, size_t size, DecodedSound& out)
{
    MemorySource source{data, size, 0};
    ov_callbacks callbacks{&MemRead, &MemSeek, &MemClose, &MemTell};
    // The opened flag is not asked for, because a source that failed to open needs no closing
    // here.
    return DecodeOgg(&source, callbacks, out);
}

} // namespace Lumo
