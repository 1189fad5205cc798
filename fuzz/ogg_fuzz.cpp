// Any bytes as a sound effect in Ogg Vorbis, decoded whole to 16-bit PCM from
// memory and through the file layer (as the sound manager reads a file): both
// readers give the same answer and the same samples, and a decoded sound has
// one or two channels, a rate and whole sample frames.
#include "audio/SoundDecoders.h"
#include "audio/SoundFiles.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static const std::string path = FuzzScratch::Folder("ogg_fuzz", "sounds") + "/sounds/fuzz.ogg";
    Lumo::DecodedSound fromMemory;
    bool decoded = Lumo::DecodeOggMemory(data, size, fromMemory);
    if (decoded && (fromMemory.mChannels < 1 || fromMemory.mChannels > 2 || fromMemory.mSamplesPerSec == 0 ||
                    fromMemory.mBits != 16 || fromMemory.mPcm.empty() ||
                    fromMemory.mPcm.size() % (2 * size_t(fromMemory.mChannels)) != 0))
        abort();

    FILE* file = fopen(path.c_str(), "wb");
    if (!file || (size > 0 && fwrite(data, 1, size, file) != size))
        abort();
    fclose(file);
    Lumo::DecodedSound fromFile;
    bool read = Lumo::DecodeOggFile(path, fromFile);
    if (read != decoded || (decoded && (fromFile.mChannels != fromMemory.mChannels ||
                                        fromFile.mSamplesPerSec != fromMemory.mSamplesPerSec ||
                                        fromFile.mPcm != fromMemory.mPcm)))
        abort();
    return 0;
}
