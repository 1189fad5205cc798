/*
 * Answers the winmm mixer calls for one built-in device whose single control is the program's
 * master gain. A caller opens the device, finds the wave-out line by component type, asks that
 * line for its volume control, and then reads or sets the control by its id. Each step hands out
 * the id that the next one checks. Arguments are checked first, and the caller's structures are
 * written only when all of them pass.
 */
#include "platform/sound/winmm_mixer.h"

#include "platform/sound/audio_mixer.h"

#include <cstring>

namespace {

// Given out by mixerGetLineInfoA and required by mixerGetLineControlsA.
constexpr DWORD kWaveOutLineId = 0x00010000;
constexpr DWORD kVolumeControlId = 1;

// Only its address matters: it is the handle that each successful mixerOpen returns.
HMIXER__ gMixerDevice;

bool IsOurMixer(HMIXEROBJ mixer)
{
    return mixer == &gMixerDevice;
}

bool ValidVolumeDetails(const MIXERCONTROLDETAILS* d)
{
    // The control is uniform, so exactly one value is accepted, in a buffer with room for it. The
    // null test must come first.
    return d && d->dwControlID == kVolumeControlId && d->cChannels == 1 && d->cMultipleItems == 0 &&
           d->cbDetails >= sizeof(MIXERCONTROLDETAILS_UNSIGNED) && d->paDetails;
}

} // namespace

MMRESULT WINAPI mixerOpen(LPHMIXER mixer, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    (void)callback;
    (void)instance;
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    if (deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (flags != 0)
        return MMSYSERR_INVALFLAG;
    *mixer = &gMixerDevice;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerClose(HMIXER mixer)
{
    // Opening reserves nothing, so there is nothing to release and the handle stays valid
    // afterwards.
    return IsOurMixer(mixer) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR deviceId, LPMIXERCAPSA caps, UINT capsSize)
{
    if (deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (!caps || capsSize < sizeof(MIXERCAPSA))
        return MMSYSERR_INVALPARAM;
    std::memset(caps, 0, sizeof(*caps));
    // The structure was just cleared and the last byte is left alone, so the name is always
    // terminated.
    std::strncpy(caps->szPname, "Lumo mixer", MAXPNAMELEN - 1);
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags)
{
    if (!IsOurMixer(mixer))
        return MMSYSERR_INVALHANDLE;
    if (!line || line->cbStruct < sizeof(MIXERLINEA))
        return MMSYSERR_INVALPARAM;
    if (flags != MIXER_GETLINEINFOF_COMPONENTTYPE)
        return MMSYSERR_INVALFLAG;
    // The component type is the caller's question; the fields below are the answer.
    if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT)
        return MIXERR_INVALLINE;
    line->dwDestination = 0;
    line->dwSource = 0;
    line->dwLineID = kWaveOutLineId;
    line->fdwLine = 1;   // active
    line->cChannels = 2;
    line->cConnections = 0;
    line->cControls = 1;
    // This structure is not cleared first, but strncpy fills the rest of its count with zeros,
    // which ends the name.
    std::strncpy(line->szShortName, "Wave", MIXER_SHORT_NAME_CHARS - 1);
    std::strncpy(line->szName, "Wave", MIXER_LONG_NAME_CHARS - 1);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags)
{
    if (!IsOurMixer(mixer))
        return MMSYSERR_INVALHANDLE;
    // Exactly one control is asked for, and the caller's array must have room for it.
    if (!controls || controls->cbStruct < sizeof(MIXERLINECONTROLSA) || !controls->pamxctrl ||
        controls->cbmxctrl < sizeof(MIXERCONTROLA) || controls->cControls != 1)
        return MMSYSERR_INVALPARAM;
    if (flags != MIXER_GETLINECONTROLSF_ONEBYTYPE)
        return MMSYSERR_INVALFLAG;
    if (controls->dwLineID != kWaveOutLineId)
        return MIXERR_INVALLINE;
    if (controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
        return MIXERR_INVALCONTROL;
    MIXERCONTROLA* c = controls->pamxctrl;
    // Clears what the caller had there, so fields not set below read as 0.
    std::memset(c, 0, sizeof(*c));
    c->cbStruct = sizeof(MIXERCONTROLA);
    c->dwControlID = kVolumeControlId;
    c->dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    c->fdwControl = 1;   // uniform: one value for all channels
    std::strncpy(c->szShortName, "Volume", MIXER_SHORT_NAME_CHARS - 1);
    std::strncpy(c->szName, "Volume", MIXER_LONG_NAME_CHARS - 1);
    c->Bounds.dwMinimum = 0;
    c->Bounds.dwMaximum = 65535;
    // One step for each value from 0 to 65535.
    c->Metrics.cSteps = 65536;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    if (!IsOurMixer(mixer))
        return MMSYSERR_INVALHANDLE;
    if (flags != MIXER_GETCONTROLDETAILSF_VALUE)
        return MMSYSERR_INVALFLAG;
    if (!ValidVolumeDetails(details))
        return MMSYSERR_INVALPARAM;
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue = AudioMasterGain();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    if (!IsOurMixer(mixer))
        return MMSYSERR_INVALHANDLE;
    if (flags != MIXER_SETCONTROLDETAILSF_VALUE)
        return MMSYSERR_INVALFLAG;
    if (!ValidVolumeDetails(details))
        return MMSYSERR_INVALPARAM;
    DWORD value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
    // Limited before narrowing to 16 bits: 70000 becomes 65535, where a plain cast would give
    // 4464.
    AudioSetMasterGain(uint16_t(value > 65535 ? 65535 : value));
    return MMSYSERR_NOERROR;
}
