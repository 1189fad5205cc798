// The bytes of a player's "save.dat": a 4-byte header tied to the page flags,
// the page flags, the two profile flags, the saves list, the counters, the
// tutorial record and the scene state (quest chain, notes and one hint matrix
// per quest slot). The game object's progress goes in and comes out here; the
// files themselves are GameApp::SaveGame's and GameApp::LoadGame's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer;
class GameApp;
class QuestBase;

// The note that keeps a quest's notes out of the save.
inline constexpr char kNoSaveNote[] = "__NO_SAVE";

// The folders of the quests to return to, outermost first, ending with the
// current quest's: each quest's last script path up to its last "\" (else its
// last "/"), empty when it has neither.
std::vector<std::string> QuestFolderChain(const QuestBase* current);

// The header: the second and third signature bytes carry the counts of open
// and of done pages (xor), so a save whose page flags were changed, or read
// against another page count, no longer matches.
void MakeSaveHeader(const uint8_t signature[4], int openPages, int donePages, uint8_t header[4]);

// Appends the save of the game object's progress: the live scene state of the
// quests once a quest page was started, else the scene state as loaded.
void WriteSaveData(GameApp& app, Buffer& data);

enum SaveReadResult {
    SAVE_READ,             // every field read
    SAVE_DAMAGED,          // a header or a count no save has: nothing past the check is taken
    SAVE_ENDED_EARLY,      // the data ended (or cannot hold a count) before the save did
    SAVE_BAD_HINT_MATRIX,  // a hint matrix of more than 100 rows: the rest is left unread
};

// Reads a save into the game object's progress, field by field as the file
// has them. A save written when the book had another number of pages is read
// for the pages both have (*savedPages: the number it was written with); the
// book's further pages keep the values the page records gave them. Values
// past the end of the data read as 0 or empty (a counter count as none);
// after SAVE_DAMAGED the caller resets the progress. Never reads outside the
// data and never loops longer than the data can account for.
SaveReadResult ReadSaveData(GameApp& app, Buffer& data, int* savedPages = nullptr);

} // namespace Lumo
