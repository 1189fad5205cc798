// The options file, "options.bin" in the application-data folder, in which the
// game keeps the settings the framework would keep in the registry: a check
// value, the three volumes (x 100), custom cursors, the user's mute, full
// screen, the window position, an unused "in progress" value, vertical sync
// and the check constant.
#pragma once

#include <cstdint>

namespace Lumo {

class Buffer;
class GameApp;

// The check value: a CRC-32 of the bytes of every field after it.
int32_t OptionsCheck(const uint8_t* fields, int32_t length);

// The options file's bytes for the game object's current settings.
void WriteOptions(GameApp& app, Buffer& data);

// Stores the file's settings in the game object as they are read (volumes
// held to 0..1, a window position held to the desktop); false when the check
// value does not match the bytes read.
bool ReadOptions(GameApp& app, Buffer& data);

} // namespace Lumo
