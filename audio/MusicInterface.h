// The music player. This base class is the silent player: every operation does
// nothing. The back ends over the music libraries derive from it.
#pragma once

namespace Lumo {

class MusicInterface {
public:
    MusicInterface() = default;
    virtual ~MusicInterface() = default;

    // Global music volume, 0 to 1.
    virtual void SetVolume(double volume) { (void)volume; }
    // Stops every song.
    virtual void StopAllMusic() {}
    // One step of the running fades; called once per fixed update.
    virtual void Update() {}
};

} // namespace Lumo
