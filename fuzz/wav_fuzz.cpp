// The RIFF/WAVE chunk walk over arbitrary bytes.
#include "audio/SoundDecoders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::WavInfo info;
    if (Lumo::ParseWav(data, size, info)) {
        // The data range must lie inside the input: touch every byte of it.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < info.mDataSize; ++i)
            sum = uint8_t(sum + (data[info.mDataOffset + i] ^ info.mMask));
        (void)sum;
    }
    return 0;
}
