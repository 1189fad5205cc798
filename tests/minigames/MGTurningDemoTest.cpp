// Recorded sessions of the two turning puzzles replay the same: the wire
// tiles won by the test player's clicks (it looks at the board as it was
// dealt while recording; the replay takes the clicks from the demo file), and
// the gears won by a fixed set of clicks. Each replay posts the same messages
// update for update and ends with the same notes and the same picture.
#include "MiniGameDemo.h"
#include "TurningPuzzlePlayers.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "platform/user/input_inject.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int32_t kFirstInput = 280; // the logo scene has let go of the input

TEST(MGTurningDemoTest, TheWireTilesWonByThePlayersClicksReplayTheSame)
{
    GameApp* live = nullptr;
    MiniGameSession session;
    session.mFolder = "quests\\mg_electrics\\";
    session.mStart = [&live](GameApp* app) {
        live = app;
        app->mQuest->Execute("start_mg_electrics");
    };
    session.mEndUpdate = 560;
    DemoScript script;
    for (int32_t at = kFirstInput; at < session.mEndUpdate - 30; at += 25)
        script.At(at, [&live](HWND w) {
            PlayerClick click;
            if (!live || NextElectricsClick(*static_cast<MGElectrics*>(live->mMGElectrics), click) != CLICK)
                return;
            const int button = click.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            InjectMouseMove(w, click.x, click.y);
            InjectMouseButton(w, button, true, click.x, click.y);
            InjectMouseButton(w, button, false, click.x, click.y);
        });
    script.Close(session.mEndUpdate + 20);
    RecordedSession played = RecordAndReplay(session, script, 3000);

    EXPECT_EQ(Count(played.mRecorded, "started"), 1);
    EXPECT_EQ(Count(played.mRecorded, "message mg_electrics_done"), 1);
    EXPECT_GT(Count(played.mRecorded, "message mg_electrics_found"), 0);
    ExpectTheSameReplay(played.mRecorded, played.mReplayed);
}

TEST(MGTurningDemoTest, TheGearsWonByClicksReplayTheSame)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_gears\\";
    session.mStart = [](GameApp* app) { app->mQuest->Execute("start_mg_gears"); };
    session.mEndUpdate = 480;
    DemoScript script;
    int32_t at = kFirstInput;
    for (const auto& move : kGearMoves) {
        script.Move(at, move[0], move[1]).Click(at + 10, move[0], move[1]);
        script.Move(at + 30, move[2], move[3]).Click(at + 40, move[2], move[3]);
        at += 60;
    }
    script.Close(session.mEndUpdate + 20);
    RecordedSession played = RecordAndReplay(session, script, 3000);

    EXPECT_EQ(Count(played.mRecorded, "started"), 1);
    EXPECT_EQ(Count(played.mRecorded, "message mg_gears_set"), 2);
    EXPECT_EQ(Count(played.mRecorded, "message mg_gears_done"), 1);
    const std::string notes = LoggedNotes(played.mRecorded);
    for (const char* note : {"mg_gears_shown", "mg_gears_MG_gear_01_set", "mg_gears_MG_gear_02_set"})
        EXPECT_NE(notes.find(note), std::string::npos) << notes;
    ExpectTheSameReplay(played.mRecorded, played.mReplayed);
}

} // namespace
} // namespace MiniGameTest
