// What the readers and writers of the player files (players.lst, save.dat,
// options.bin) share: reading one that may be absent or unreadable, keeping a
// damaged one aside, telling a failed write, leaving full screen for a
// message, and the leftovers of writes that were cut.
#pragma once

#include <string>

namespace Lumo {

class Buffer;
class GameApp;

enum PlayerFileRead {
    PLAYER_FILE_READ,       // its bytes are in the buffer
    PLAYER_FILE_ABSENT,     // not there: a first start for that file
    PLAYER_FILE_UNREADABLE, // there, but it cannot be read: never written over in this run
};

// Reads the whole file through the demo stream; for an unreadable one,
// *reason is the system's text.
PlayerFileRead ReadPlayerFile(GameApp& app, const std::string& path, Buffer* data, std::string* reason);

// Tells, out of full screen's way, that the file (what) is there but cannot
// be read, that it stays as it is, and what follows for this run.
void TellUnreadable(GameApp& app, const char* what, const std::string& path, const std::string& reason,
                    const char* consequence);

// Which box a failed write is told in: each is shown once per run.
enum PlayerFileKind {
    PROGRESS_FILE, // players.lst and save.dat
    OPTIONS_FILE,  // options.bin
};

// Keeps the bytes of a damaged file as "<path>.bad", before the file is
// overwritten or deleted. An earlier copy is never written over: the bytes go
// to the next free "<path>.bad.<n>" unless a kept copy holds them already.
// False (and told) when they could not be kept, and the file must then stay
// as it is. *keptAs: the copy that holds the bytes.
bool KeepDamagedCopy(GameApp& app, PlayerFileKind kind, const std::string& path, const Buffer& data,
                     std::string* keptAs = nullptr);

// Tells that a write of path failed, with the reason the writer gave (taken
// from the demo stream in a replay): in the log always, in a box the first
// time in the run for its kind, on standard error only once the display is gone.
void ReportWriteFailure(GameApp& app, PlayerFileKind kind, const std::string& path);

// Before a message over a full-screen game: windowed on a desktop larger than
// 800 by 600, else the window is minimised. The player's own choice stays the
// stored one (the options keep full screen) until the mode is changed again.
void LeaveFullScreenForMessage(GameApp& app);

// Whether a name in a player's folder is one the game writes there: the save,
// its kept damaged copies ("save.dat.bad", "save.dat.bad.<n>") and what a cut
// write of any of them leaves ("<name>.<16 hex digits>").
bool IsPlayerFolderFile(const std::string& name);

// Deletes a player's folder as far as it is the game's: a link in its place
// loses only itself; in a real folder the game's own files (see above) go, and
// the folder too when nothing else is left in it. Anything else in it stays.
// True when nothing is left at the path (nothing was there either).
bool DeletePlayerFolder(const std::string& folder);

// Removes the temporary files that writes of the player files cut by a kill
// left beside them (options.bin, players.lst, each player's save.dat and the
// .bad copies). Not while a demo plays.
void RemovePlayerFileLeftovers(GameApp& app);

} // namespace Lumo
