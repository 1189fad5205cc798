// Recorded sessions on the sign tracing location replay the same: the session
// makes the logic, then the pointer, its button held, traces both signs' lines
// and the game is won; or it scribbles over the white paper three times and
// every drawing fails.
#include "MiniGameDemo.h"
#include "SignTracer.h"

#include "game/GameApp.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

MiniGameSession SignSession(int32_t end)
{
    MiniGameSession session;
    session.mFolder = "quests\\mg_sign\\";
    session.mStart = [](GameApp* app) {
        static_cast<Quest*>(app->mQuest)->Execute("mg_logic_init sign auto_update_before_transforms");
    };
    session.mEndUpdate = end;
    return session;
}

TEST(MgSignDemoTest, TracingBothSignsWinsAndReplaysTheSame)
{
    DemoScript script;
    int32_t at = SignTracer::Drag(script, 260, SignTracer::Walk(SignTracer::Roof()));
    at = SignTracer::Drag(script, at + 20, SignTracer::Walk(SignTracer::Zigzag()));
    const MiniGameSession session = SignSession(at + 60);
    script.Close(session.mEndUpdate + 20);
    RecordedSession runs = RecordAndReplay(session, script, session.mEndUpdate + 400);
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
    const DemoRun& run = runs.mRecorded;
    EXPECT_EQ(Count(run, "started"), 1);
    for (const char* word : {"message SIGN_PREPARE_FOR_01", "message SIGN_PATH_01_DONE_cpp",
                             "message SIGN_PREPARE_FOR_02", "message SIGN_PATH_02_DONE_cpp",
                             "message SIGN_PATH_DONE_ALL_cpp"})
        EXPECT_EQ(Count(run, word), 1) << word;
    EXPECT_EQ(Count(run, "message SIGN_PATH_FAIL_cpp"), 0);
}

TEST(MgSignDemoTest, ScribblingFailsEveryTimeAndReplaysTheSame)
{
    DemoScript script;
    int32_t at = 260;
    for (int i = 0; i < 3; i++)
        at = SignTracer::Drag(script, at, SignTracer::Walk(SignTracer::Scribble())) + 20;
    const MiniGameSession session = SignSession(at + 40);
    script.Close(session.mEndUpdate + 20);
    RecordedSession runs = RecordAndReplay(session, script, session.mEndUpdate + 400);
    ExpectTheSameReplay(runs.mRecorded, runs.mReplayed);
    const DemoRun& run = runs.mRecorded;
    EXPECT_EQ(Count(run, "message SIGN_PREPARE_FOR_01"), 1);
    EXPECT_EQ(Count(run, "message SIGN_PATH_FAIL_cpp"), 3);
    EXPECT_EQ(Count(run, "message SIGN_PATH_01_DONE_cpp"), 0);
}

} // namespace
} // namespace MiniGameTest
