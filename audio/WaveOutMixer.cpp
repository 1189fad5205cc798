/*
 * Opens the mixer, finds the line of the wave-out source type and asks that line for one volume
 * control; each step needs the handle or line id from the step before, and a failed lookup closes
 * the handle before returning.
 */
#include "audio/WaveOutMixer.h"

namespace Lumo {

bool OpenWaveOutVolume(HMIXER& mixer, MIXERCONTROLA& control)
{
    if (mixerOpen(&mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR)
        return false;
    MIXERCAPSA caps{};
    mixerGetDevCapsA(0, &caps, sizeof(caps));
    MIXERLINEA line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    if (mixerGetLineInfoA(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) {
        mixerClose(mixer);
        return false;
    }
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    // The lookup fills the caller's structure directly, through this pointer.
    controls.pamxctrl = &control;
    if (mixerGetLineControlsA(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR) {
        mixerClose(mixer);
        return false;
    }
    return true;
}

} // namespace Lumo
