// What the readers of the player files (players.lst, save.dat, options.bin)
// share when a file turns out damaged.
#pragma once

#include <string>

namespace Lumo {

class Buffer;
class GameApp;

// Keeps the bytes of a damaged file as "<path>.bad" (one generation), before
// the file is overwritten or deleted.
void KeepDamagedCopy(GameApp& app, const std::string& path, const Buffer& data);

// Before a message over a full-screen game: windowed on a desktop larger than
// 800 by 600, else the window is minimised.
void LeaveFullScreenForMessage(GameApp& app);

} // namespace Lumo
