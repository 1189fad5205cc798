/*
 * Connects the sound decoders to the file layer and builds the bytes of cached WAV files. Reads go
 * through the PakF functions, either whole with ReadSoundFile or piecemeal through the callbacks
 * handed to Tremor. GetSoundSourceTime looks in the pack before the disk, the order in which the
 * file layer serves a source. BuildCachedWav produces the chunk layout that ParseWav walks, with
 * the source's path and time in front of the masked samples.
 */
#include "audio/SoundFiles.h"

#include "base/PakFile.h"
#include "platform/system/files.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Lumo {

namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

size_t PakRead(void* ptr, size_t size, size_t nmemb, void* source)
{
    if (size == 0 || size > 0x7FFFFFFF)
        return 0;
    // PakFRead takes int arguments, so the count is cut until size * count fits in 31 bits; a
    // larger request becomes a short read.
    size_t count = nmemb > size_t(0x7FFFFFFF) / size ? size_t(0x7FFFFFFF) / size : nmemb;
    int got = PakFRead(ptr, int(size), int(count), static_cast<PakFileHandle*>(source));
    return got > 0 ? size_t(got) : 0;
}

int PakClose(void* source)
{
    return PakFClose(static_cast<PakFileHandle*>(source));
}

long PakTell(void* source)
{
    return PakFTell(static_cast<PakFileHandle*>(source));
}

} // namespace

// When the file cannot be opened, *fileSize is left as it was; otherwise it is set even if the
// file is then refused as too large.
bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, uint64_t* fileSize)
{
    PakFileHandle* f = PakFOpen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = PakFSeek(f, 0, SEEK_END) == 0;
    long size = ok ? PakFTell(f) : -1;
    if (fileSize)
        *fileSize = size > 0 ? uint64_t(size) : 0;
    // The size bound is below 2^31, so the int casts in the read below keep the value. The seek
    // back is needed because measuring left the position at the end.
    ok = ok && size >= 0 && uint64_t(size) <= std::min<uint64_t>(kMaxSoundFileBytes, maxBytes) &&
         PakFSeek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = size == 0 || PakFRead(bytes.data(), 1, int(size), f) == int(size);
    }
    PakFClose(f);
    return ok;
}

int PakOggSeek(void* source, ogg_int64_t position, int origin)
{
    if (!source)
        return -1;
    // The file layer takes a long of 32 bits' worth: the low half of the position.
    return PakFSeek(static_cast<PakFileHandle*>(source), long(int32_t(uint32_t(uint64_t(position)))), origin);
}

// After a negative result the file is still the caller's to close; after success ov_clear closes
// it through PakClose.
int OpenOggOverPak(PakFileHandle* file, OggVorbis_File* vf)
{
    ov_callbacks callbacks{&PakRead, &PakOggSeek, &PakClose, &PakTell};
    return ov_open_callbacks(file, vf, nullptr, 0, callbacks);
}

bool DecodeOggFile(const std::string& path, DecodedSound& out, SoundLimit* limit)
{
    PakFileHandle* f = PakFOpen(path.c_str(), "rb");
    if (!f)
        return false;
    ov_callbacks callbacks{&PakRead, &PakOggSeek, &PakClose, &PakTell};
    bool opened = false;
    bool ok = DecodeOgg(f, callbacks, out, &opened, limit);
    // Once the stream was opened, DecodeOgg has already closed f through PakClose, and a second
    // close would use a dead handle.
    if (!opened)
        PakFClose(f);
    return ok;
}

bool GetFileWriteTime(const std::string& path, FILETIME* time)
{
    *time = FILETIME{0, 0};
    // Share mode 0 asks for sole access, so a file that is open elsewhere also gives false and a
    // zero time.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = GetFileTime(file, nullptr, nullptr, time);
    CloseHandle(file);
    if (!ok)
        *time = FILETIME{0, 0};
    return ok != FALSE;
}

FILETIME GetSoundSourceTime(const std::string& path)
{
    FILETIME t{0, 0};
    // A source served from the pack goes stale with the pack's entry.
    if (PakFileHandle* f = PakFOpen(path.c_str(), "rb")) {
        bool packed = f->mEntry != nullptr;
        if (packed)
            t = f->mEntry->mFileTime;
        // The time was copied out above, before the handle that leads to the entry is closed.
        PakFClose(f);
        if (packed)
            return t;
    }
    // The result can be ignored: on failure t is zero, which is the answer for a source that is
    // not found.
    GetFileWriteTime(path, &t);
    return t;
}

bool IsCacheableSoundName(const std::string& name)
{
    // The length test comes first, so that indexes 0 and 1 exist.
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':')
        return false;
    size_t start = 0;
    // Compares each component between separators with "..": "a\..\b" is refused, while "a..b"
    // passes as an ordinary name. After the last component start is size + 1, which ends the loop
    // before compare could get a position out of range.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<uint8_t> BuildCachedWav(int channels, uint32_t samplesPerSec, int bits, const std::string& sourcePath,
                                    FILETIME sourceTime, uint8_t mask, const uint8_t* pcm, uint32_t pcmBytes)
{
    std::vector<uint8_t> out;
    uint64_t n = sourcePath.size();
    // 71 is the size of everything but path and PCM: 12 for the RIFF header, 24 for "fmt ", 18 for
    // "dep ", 9 for "xor " and 8 for the "data" header. n is 64 bits wide, so the sum cannot wrap.
    if (n > 0xFFFF || 71 + n + pcmBytes > 0xFFFFFFFFull)
        return out;
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 frames a second the byte rate
    // below is 176400.
    uint32_t blockAlign = uint32_t(channels * bits / 8);
    out.reserve(size_t(71 + n + pcmBytes));
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 71 - 8 = 63.
    PutLe32(out, uint32_t(63 + n + pcmBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);
    PutLe16(out, uint32_t(channels));
    PutLe32(out, samplesPerSec);
    PutLe32(out, blockAlign * samplesPerSec);
    PutLe16(out, blockAlign);
    PutLe16(out, uint32_t(bits));
    PutTag(out, "dep ");
    PutLe32(out, uint32_t(n + 10));
    PutLe16(out, uint32_t(n));
    out.insert(out.end(), sourcePath.begin(), sourcePath.end());
    PutLe32(out, sourceTime.dwLowDateTime);
    PutLe32(out, sourceTime.dwHighDateTime);
    PutTag(out, "xor ");
    PutLe32(out, 1);
    // No pad byte follows this one-byte chunk or a "dep " chunk of odd size; ParseWav skips a pad
    // only when the next byte is 0, and a tag letter is not.
    out.push_back(mask);
    PutTag(out, "data");
    PutLe32(out, pcmBytes);
    size_t at = out.size();
    out.resize(at + pcmBytes);
    // XOR with the same mask restores the samples, so a reader needs only the byte in the "xor "
    // chunk; a mask of 0 stores them unchanged.
    for (uint32_t i = 0; i < pcmBytes; ++i)
        out[at + i] = uint8_t(pcm[i] ^ mask);
    return out;
}

} // namespace Lumo
