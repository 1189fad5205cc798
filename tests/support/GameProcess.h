// Runs the built game executable from a test: headless, with its own folders.
#pragma once

#include "support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace LumoTest {

// The game executable of this build ($LUMO_BINARY_DIR/main/game).
std::string GamePath();

struct GameStart {
    std::vector<std::string> options;
    std::string runtimeDir; // XDG_RUNTIME_DIR
    std::string dataDir;    // XDG_DATA_HOME
    std::string configDir;  // XDG_CONFIG_HOME; empty: as this process has it
    std::string workDir;    // the working folder; empty: this one
    std::string errorsPath; // standard error goes here; empty: this process's
    std::string outputPath; // standard output goes here; empty: this process's
    bool withoutDisplay = false; // no video driver asked for and no DISPLAY, as over ssh
    std::string xDisplay;        // a real X display to show the windows on
    long fileSizeLimit = -1;     // bytes a file may grow to (RLIMIT_FSIZE); -1: as this process has it
    bool checkRedraws = false;   // the game's redraw check on (LUMO_CHECK_REDRAWS), its findings on standard error
};

// Starts the game with the SDL dummy drivers (the video one unless
// withoutDisplay or xDisplay); the child's process id.
pid_t StartGame(const GameStart& start);

// Waits up to about limitMs for the process: its exit code, 1000 + the signal
// that ended it, or -1 when it is still running.
int WaitExit(pid_t pid, int limitMs);
// How long a test waits for the game program to get somewhere (to start, to
// show a box, to end): a few seconds' work, stretched by the sanitizers and
// a busy machine; only a program that hangs reaches this.
constexpr int kGameWaitMs = 120000;

// The game's data folder below the given XDG_DATA_HOME.
std::string GameDataFolder(const std::string& dataHome);

// The bytes of a players.lst whose one player, the last one, is name.
std::string PlayersListOf(const std::string& name);

// A start of the game whose players.lst, in the data folder, names only the
// player; the runtime folder is the folder's private "run" and standard error
// goes to its "stderr.txt".
GameStart PlayerGameStart(const TempDir& folder, const TempDir& data, const std::string& player);

// A copy of the sample book as an author keeps one: loose (no pack), the
// sample's folders linked and its properties/ copied, to be edited. Its path,
// folder's "book"; empty when the build has no sample.
std::string LooseSampleBook(const TempDir& folder);

// A save of the sample book's six pages, as the game writes it: the pages up
// to the greenhouse open, the comic read, the greenhouse begun with one save.
std::string SampleSaveWithProgress();

// The files under folder, as paths relative to it (folders are walked, not listed).
std::vector<std::string> FilesBelow(const std::string& folder);

// Whether the options file holds its 36 bytes with the check that fits them.
bool OptionsFileWhole(const std::string& path);

// Whether the path ends as a temporary file of the atomic writer does
// ("<name>.<16 lower-case hex digits>"): what a write cut by a kill leaves.
bool IsWriterTemporary(const std::string& path);

} // namespace LumoTest
