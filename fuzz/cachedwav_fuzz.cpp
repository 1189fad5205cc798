// A cached WAV file loaded by the sound manager: the chunk walk, the dependency test, the mask
// and the DirectSound buffer it fills (on the null sink).
#include "audio/DSoundManager.h"
#include "audio/SoundInstance.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/win32.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lumo::DSoundManager* manager = [] {
        AudioMixerSetSink(AudioSinkKind::Null);
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        return new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(1)), false);
    }();
    static const std::string path = "/tmp/lumo_cachedwav_fuzz_" + std::to_string(long(getpid())) + ".wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (manager->LoadWavFile(0, path)) {
        // Play a little of it through the mixer.
        if (Lumo::SoundInstance* voice = manager->GetSoundInstance(0)) {
            voice->AdjustPitch(7);
            voice->Play(false, true);
            manager->GetDirectSound()->DebugMixer()->Advance(256);
            manager->GetDirectSound()->DebugMixer()->TakeCaptured();
            voice->Release();
        }
        manager->ReleaseSound(0);
    }
    std::remove(path.c_str());
    return 0;
}
