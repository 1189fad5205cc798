// The arcade's session of the sign tracing: reached from the book, three
// scribbles over the white paper lose the round (the signs start again), then
// both signs traced with the button held win and the player goes back.
#include "ArcadeDemo.h"
#include "SignTracer.h"

#include <gtest/gtest.h>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

TEST(ArcadeSignDemoTest, SignTracingLostByThreeScribblesThenWon)
{
    ArcadeSession session;
    session.mGame = "sign";
    int32_t at = ArcadeSession::kLocationUp;
    for (int i = 0; i < 3; i++)
        at = SignTracer::Drag(session.mScript, at, SignTracer::Walk(SignTracer::Scribble())) + 20;
    at = SignTracer::Drag(session.mScript, at + 20, SignTracer::Walk(SignTracer::Roof())) + 20;
    at = SignTracer::Drag(session.mScript, at, SignTracer::Walk(SignTracer::Zigzag()));
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "sign");
    const std::string lost = Find(run.mRecorded, "message sign_lost");
    EXPECT_NE(lost, "");
    EXPECT_NE(Find(run.mRecorded, "message SIGN_PREPARE_FOR_01", UpdateOf(lost)), "") << "started again";
    EXPECT_NE(Find(run.mRecorded, "message SIGN_PATH_DONE_ALL_cpp", UpdateOf(lost)), "");
    ExpectWonAndBack(run, "sign", "MG_SIGN_WON");
}

} // namespace
