/*
 * Turns MP3 files into PCM samples held in memory and hands them out through functions registered
 * as exports of fmod.dll. A load reads the whole file into a buffer, decodes it in one pass into a
 * new sample and gives the caller that sample to own until it frees it. The length, mode, lock and
 * unlock calls work from the sample's channel count and PCM vector, with nothing cached beside
 * them. The setup calls only record their values in one shared struct, and loading does not depend
 * on them.
 */
#include "platform/music_fmod.h"

#include "platform/files.h"
#include "platform/modules.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The PCM is interleaved, one value per channel in each frame. One second of 44100 Hz stereo is
// 88200 values, which makes 44100 frames or 176400 bytes.
struct FSOUND_SAMPLE {
    int channels = 1;
    int rate = 44100;
    std::vector<int16_t> pcm;
};

namespace {

// Largest sample accepted (bytes of decoded PCM).
const size_t kMaxSampleBytes = 0x0FFFFFFF;
// Checked before the buffer is sized, so a huge file is refused without allocating for it.
const size_t kMaxFileBytes = 0x20000000;

FModSetup gSetup = {nullptr, 0, 0, 0, 0, false};

// Fails on a short read as well as on a failed seek or tell. An empty file succeeds here with no
// bytes, and DecodeMp3 then refuses it for giving no samples.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes)
{
    FILE* f = crt_fopen(name, "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size_t(size) <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

// Fills out.pcm as it goes but sets channels and rate only at the end, so after a failure out may
// hold part of the sound and has to be thrown away.
bool DecodeMp3(const std::vector<uint8_t>& bytes, FSOUND_SAMPLE& out)
{
    // The static runs the library's setup once, and its result decides every later call too.
    static const int initialized = mpg123_init();
    if (initialized != MPG123_OK)
        return false;
    int error = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh)
        return false;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // The whole file is fed at once, so the loop below never has to supply more input.
    bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, bytes.data(), bytes.size()) == MPG123_OK;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<unsigned char> chunk(16384);
    while (ok) {
        size_t done = 0;
        int r = mpg123_read(mh, chunk.data(), chunk.size(), &done);
        // The format is announced before the first samples, so channels is still 0 at that point
        // and a later announcement is compared with it. After a refusal, continue reaches the
        // loop's condition and ends it.
        if (r == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            // One format for the whole sample: a stream that changes it is refused.
            if (encoding != MPG123_ENC_SIGNED_16 || newChannels < 1 || newChannels > 2 ||
                (channels != 0 && (newRate != rate || newChannels != channels)))
                ok = false;
            rate = newRate;
            channels = newChannels;
            continue;
        }
        // Data is taken before the status is looked at, because the read that reports the end can
        // still deliver the last samples.
        if (done > 0) {
            // pcm counts 16-bit values and done counts bytes, hence the doubling. The limit also
            // keeps every byte offset within the int that FSOUND_Sample_Lock takes.
            if ((out.pcm.size() * 2 + done) > kMaxSampleBytes) {
                ok = false;
                break;
            }
            size_t at = out.pcm.size();
            out.pcm.resize(at + done / 2);
            std::memcpy(out.pcm.data() + at, chunk.data(), (done / 2) * 2);
        }
        // With all input already fed, a call for more means the end of the file, not an error.
        if (r == MPG123_NEED_MORE || r == MPG123_DONE)
            break;
        if (r != MPG123_OK)
            ok = false;
    }
    mpg123_delete(mh);
    if (!ok || channels == 0 || rate <= 0 || out.pcm.empty())
        return false;
    out.channels = channels;
    out.rate = int(rate);
    // Drops an unfinished last frame: 2305 stereo values become 2304, so the length in frames
    // divides evenly.
    out.pcm.resize(out.pcm.size() - out.pcm.size() % size_t(channels));
    return !out.pcm.empty();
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
    return TRUE;
}

void WINAPI FSOUND_Close()
{
    // The other recorded values stay readable, and loaded samples stay alive until each is freed.
    gSetup.initialized = false;
}

FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset)
{
    (void)index;
    (void)mode;
    if (!name || offset != 0)
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes))
        return nullptr;
    // Ownership passes to the caller only on success; a failed decode deletes the sample along
    // with whatever it had gathered.
    auto* sample = new FSOUND_SAMPLE;
    if (!DecodeMp3(bytes, *sample)) {
        delete sample;
        return nullptr;
    }
    return sample;
}

void WINAPI FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    delete sample;
}

unsigned int WINAPI FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample)
{
    if (!sample)
        return 0;
    // A stereo sample gives 0x151 and a mono one 0x131.
    return FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_SIGNED | (sample->channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
}

unsigned int WINAPI FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample)
{
    return sample ? unsigned(sample->pcm.size() / size_t(sample->channels)) : 0;
}

signed char WINAPI FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                             int* priority)
{
    if (!sample)
        return FALSE;
    if (frequency)
        *frequency = sample->rate;
    if (volume)
        *volume = 255;
    if (pan)
        *pan = 128;
    if (priority)
        *priority = 128;
    return TRUE;
}

signed char WINAPI FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                                      unsigned int* len1, unsigned int* len2)
{
    // The sum is made in 64 bits so that two large ints cannot wrap past the check. With 176400
    // bytes of PCM, offset 176000 takes a length of 400 but not 402.
    if (!sample || !ptr1 || !len1 || offset < 0 || length <= 0 ||
        uint64_t(offset) + uint64_t(length) > sample->pcm.size() * 2)
        return FALSE;
    *ptr1 = reinterpret_cast<uint8_t*>(sample->pcm.data()) + offset;
    *len1 = unsigned(length);
    // The region is one unbroken piece of the vector, so the second part is always empty.
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return TRUE;
}

// Lock hands out the PCM itself, so writes are already in place and there is nothing to copy back;
// this only checks that the region lies inside the sample.
signed char WINAPI FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned int len1,
                                        unsigned int len2)
{
    (void)ptr2;
    (void)len2;
    if (!sample || !ptr1)
        return FALSE;
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(sample->pcm.data());
    const uint8_t* p = static_cast<const uint8_t*>(ptr1);
    return p >= begin && p + len1 <= begin + sample->pcm.size() * 2 ? TRUE : FALSE;
}

FModSetup FModDebugSetup()
{
    return gSetup;
}

// "fmod.dll" in the module table: the sample part.
void RegisterFModModule()
{
    // The number after @ is the size of the arguments in bytes, four for each: seven for
    // Sample_Lock make 28. It has to change with the parameter list.
    static const ModuleExport exports[] = {
        {"_FSOUND_SetBufferSize@4", ModuleProc(FSOUND_SetBufferSize)},
        {"_FSOUND_SetHWND@4", ModuleProc(FSOUND_SetHWND)},
        {"_FSOUND_Init@12", ModuleProc(FSOUND_Init)},
        {"_FSOUND_Close@0", ModuleProc(FSOUND_Close)},
        {"_FSOUND_Sample_Load@16", ModuleProc(FSOUND_Sample_Load)},
        {"_FSOUND_Sample_Free@4", ModuleProc(FSOUND_Sample_Free)},
        {"_FSOUND_Sample_Lock@28", ModuleProc(FSOUND_Sample_Lock)},
        {"_FSOUND_Sample_Unlock@20", ModuleProc(FSOUND_Sample_Unlock)},
        {"_FSOUND_Sample_GetLength@4", ModuleProc(FSOUND_Sample_GetLength)},
        {"_FSOUND_Sample_GetDefaults@20", ModuleProc(FSOUND_Sample_GetDefaults)},
        {"_FSOUND_Sample_GetMode@4", ModuleProc(FSOUND_Sample_GetMode)},
    };
    RegisterModule("fmod.dll", exports, sizeof exports / sizeof exports[0]);
}
