// The wave-out volume control of mixer device 0, which both the sound manager
// and the music back ends read and set.
#pragma once

#include "platform/sound/winmm_mixer.h"

namespace Lumo {

// Opens mixer device 0 and finds its wave-out volume control; false (nothing
// left open) when any step fails. On success the caller closes the mixer.
bool OpenWaveOutVolume(HMIXER& mixer, MIXERCONTROLA& control);

} // namespace Lumo
