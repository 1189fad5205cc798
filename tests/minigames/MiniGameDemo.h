// Recorded sessions of a mini-game for the demo harness: the program's game
// object (real quest, real widgets) that, once the splash and the logos are
// over, opens a location of the sample on the first quest as the book does,
// waits for the scene to be ready and starts a game there. Every message the
// quest is given goes to the run's log, as do the start ("started") and, at
// the end, the quest's notes ("notes ...") and a hash of the scene with the
// shown games drawn over it ("screen ...").
#pragma once

#include "support/DemoHarness.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Lumo {
class GameApp;
}

namespace MiniGameTest {

struct MiniGameSession {
    std::string mFolder;                        // "quests\\mg_compare\\"
    std::function<void(Lumo::GameApp*)> mStart; // starts the game (its start word, say)
    std::function<void(Lumo::GameApp*)> mEachUpdate; // when set, runs on every update after the start
    int32_t mOpenUpdate = 150;                  // the splash and the logos are over
    int32_t mEndUpdate = 600;                   // notes and screen are logged
};

Lumo::DemoHarness::AppFactory MiniGameDemoFactory(const MiniGameSession& session);

// The recording shut down without a box, and its replay did the same (the
// options file aside) without going out of sync.
void ExpectTheSameReplay(Lumo::DemoRun& recorded, Lumo::DemoRun& replayed);
// The session recorded with the script and replayed, in a scratch folder that
// holds the sample pack.
struct RecordedSession {
    Lumo::DemoRun mRecorded;
    Lumo::DemoRun mReplayed;
};
RecordedSession RecordAndReplay(const MiniGameSession& session, const Lumo::DemoScript& script, int32_t maxUpdates);
// Whether the run logged the event (a line's text after its update stamp).
bool Logged(const Lumo::DemoRun& run, const std::string& event);
// The run's last "notes" line ("" when none).
std::string LoggedNotes(const Lumo::DemoRun& run);

} // namespace MiniGameTest
