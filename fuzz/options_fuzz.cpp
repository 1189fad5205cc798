// Reads the input as an options.bin into a game object; whatever it holds,
// the values read stay in their ranges.
#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/OptionsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lumo::GameApp* app = new Lumo::GameApp();
    if (size > 1 << 20)
        return 0;
    Lumo::Buffer file;
    file.WriteBytes(data, (int32_t)size);
    Lumo::ReadOptions(*app, file);
    for (double volume : {app->mMusicVolume, app->mSfxVolume, app->mGroup1Volume})
        if (!(volume >= 0.0 && volume <= 1.0))
            abort();
    if (app->mMuteCount != 0 && app->mMuteCount != 1)
        abort();
    return 0;
}
