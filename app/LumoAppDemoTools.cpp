// Demo playback tools: silencing the replay.
#include "app/LumoAppBase.h"

namespace Lumo {

void LumoAppBase::ToggleDemoVolumes()
{
    if (GetMusicVolume() != 0) {
        mUserMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
    } else {
        SetMusicVolume(mUserMusicVolume);
    }
    if (GetSfxVolume() != 0) {
        mUserSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
    } else {
        SetSfxVolume(mUserSfxVolume);
    }
}

} // namespace Lumo
