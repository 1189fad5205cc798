// A recorded session on the sliding-lines slate replays the same: a player
// who finds a row or column shift that makes a line drags the line there,
// until half the nets are broken; the replay posts the same messages update
// for update and ends with the same notes and the same picture.
#include "MatchBoardPlayers.h"
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "minigames/MGSquidge.h"
#include "platform/user/input_inject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;

namespace MiniGameTest {
namespace {

struct Shift {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
};

// The first shift that makes a line, from the line's first token to the
// token it goes to, at their centres.
Shift FirstLineShift()
{
    Shift shift;
    GameApp* app = dynamic_cast<GameApp*>(gAppBase);
    MGSquidge* game = app ? static_cast<MGSquidge*>(app->mMGSquidge) : nullptr;
    int from, to;
    if (!game || !game->mVisible || game->mDone || !FirstShift(game->mBoard, from, to))
        return shift;
    const MatchBoard& b = game->mBoard;
    shift.x0 = (int)b.mTokens[from].mX + b.TokenWidth(from) / 2;
    shift.y0 = (int)b.mTokens[from].mY + b.TokenHeight(from) / 2;
    shift.x1 = (int)b.mTokens[to].mX + b.TokenWidth(to) / 2;
    shift.y1 = (int)b.mTokens[to].mY + b.TokenHeight(to) / 2;
    shift.found = true;
    return shift;
}

TEST(MGSquidgeDemoTest, APlayerShiftingLinesThatMatchReplaysTheSame)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_squidge\\";
    session.mStart = [](GameApp* app) {
        app->mQuest->Execute("set_mg_squidge_win_cond 0.5");
        app->mQuest->Execute("start_mg_squidge");
    };
    session.mEndUpdate = 900;
    DemoScript script;
    // Each turn: a press on the line's first token, six drag events along the
    // line a few updates apart, the release on the token it goes to.
    auto shift = std::make_shared<Shift>();
    int32_t at = 280; // the logo scene has let go of the input
    for (int turn = 0; turn < 20; turn++, at += 30) {
        script.At(at, [shift](HWND w) {
            *shift = FirstLineShift();
            if (!shift->found)
                return;
            InjectMouseMove(w, shift->x0, shift->y0);
            InjectMouseButton(w, SDL_BUTTON_LEFT, true, shift->x0, shift->y0);
        });
        for (int k = 1; k <= 6; k++)
            script.At(at + k, [shift, k](HWND w) {
                if (shift->found)
                    InjectMouseMove(w, shift->x0 + (shift->x1 - shift->x0) * k / 6,
                                    shift->y0 + (shift->y1 - shift->y0) * k / 6);
            });
        script.At(at + 8, [shift](HWND w) {
            if (shift->found)
                InjectMouseButton(w, SDL_BUTTON_LEFT, false, shift->x1, shift->y1);
        });
    }
    script.Close(session.mEndUpdate + 20);
    RecordedSession runs = RecordAndReplay(session, script, 1500);

    for (const char* event : {"started", "message mg_squidge_ball", "message mg_squidge_match3",
                              "message mg_squidge_50_percent", "message mg_squidge_done"})
        EXPECT_TRUE(Logged(runs.mRecorded, event)) << event;
    EXPECT_NE(LoggedNotes(runs.mRecorded).find("mg_squidge_shown"), std::string::npos);
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
}

} // namespace
} // namespace MiniGameTest
