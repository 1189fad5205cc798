// Recorded sessions in the book's arcade: the game as the program runs it, on
// a copy of the sample book's pack in which Common/debug_mode is on (so the
// player turns the book by its corner and picks a page on the contents). The
// first player types a name, turns to the contents, clicks the arcade's title,
// and clicks a game's sign in the arcade; the session's own input plays the
// game from ArcadeSession::kLocationUp on. Every message the quests are given,
// every change of page, quest and panel, the notes and saves at the end and a
// hash of the last screen go to the run's log. Each session is recorded and
// replayed once: the recording draws every frame, the replay (unless the
// session asks otherwise) only from a few updates before the recording's last
// drawn frame, so that comparing the end screens shows both end the same.
#pragma once

#include "game/GameApp.h"
#include "quest/Quest.h"
#include "support/DemoHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ArcadeTest {

struct ArcadeSession {
    // The arcade is up and takes clicks; the sign is clicked then.
    static constexpr int32_t kArcadeUp = 800;
    // The game's location is up and takes input (switched to, faded in, its game started).
    static constexpr int32_t kLocationUp = 920;

    std::string mGame;        // "compare": its sign is sign_compare
    Lumo::DemoScript mScript; // the game's input, from kLocationUp on
    int32_t mEndUpdate = 2000; // the window is closed then
    // The replay draws every frame, as the recording does (for a game whose
    // pointer focus follows what is drawn); otherwise only its last frames,
    // which end on the screen every frame left.
    bool mReplayDraws = false;
};

struct ArcadeRun {
    Lumo::DemoRun mRecorded;
    Lumo::DemoRun mReplayed;
    std::string mSave; // the player's save file after the recording
    // What the recording saw drawn: each line of the location half a second
    // after it was written, with the points of its rectangle in its colour.
    std::vector<std::string> mSeen;
};

// The copy of the sample's pack with Common/debug_mode on, made once per run
// of the tests (empty, with a failure, when it cannot be made).
std::string DebugSamplePack();

// Records and replays the session; the sign's place is read from the arcade's scene.
ArcadeRun RunArcadeSession(const ArcadeSession& session);

// Where the arcade's scene puts the game's sign (sign_<game>): the middle of
// its picture; false when the scene places no such sign.
bool SignCentre(const std::string& game, int& x, int& y);

// The location's line ($line) as the player reads it now; empty when none.
std::string ShownLine();

// The running game's logic, when the current quest runs one of that type.
template <typename Logic> Logic* CurrentLogic()
{
    auto* quest = dynamic_cast<Lumo::Quest*>(static_cast<Lumo::GameApp*>(Lumo::gAppBase)->mQuest);
    return quest ? dynamic_cast<Logic*>(quest->mMgLogic) : nullptr;
}

// A left click at the point, pressed and released there.
void ClickAt(HWND window, int x, int y);

// The first line of the log holding the text from the update on; empty when none.
std::string Find(const Lumo::DemoRun& run, const std::string& text, int32_t from = 0);
int32_t UpdateOf(const std::string& line);

// What every session shows: the arcade reached from the book, the location
// entered from the sign before its first input, no message box, and the replay
// the same as the recording (log, files, last screen).
void ExpectReachedFromTheBook(const ArcadeRun& run, const std::string& game);
// The game won from the arcade: the win's save ("MG_<GAME>_WON") in the save
// file, and the player back in the arcade after it.
void ExpectWonAndBack(const ArcadeRun& run, const std::string& game, const std::string& saveWord);
// The won board stays with the win line for the line's time: from the update
// the location's line says winLine, the game's board is shown and the line
// unchanged for at least 2.8 s (280 updates), until just before the way back.
void ExpectWonBoardStays(const ArcadeRun& run, const std::string& winLine);

} // namespace ArcadeTest
