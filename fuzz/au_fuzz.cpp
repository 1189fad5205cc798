// The Sun ".snd"/".au" reader over arbitrary bytes.
#include "audio/SoundDecoders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::DecodedSound sound;
    if (Lumo::DecodeAu(data, size, sound)) {
        if (sound.mPcm.size() > Lumo::kMaxSoundBytes)
            __builtin_trap();
    }
    return 0;
}
