// Recorded sessions of the two ball games replay the same: on the breakout
// court the test player clears a small seeded wall (won) or leaves the bat
// still (lost); on the duel's court it follows the ball until it wins, or
// leaves the bat at the top until it fails. While recording, the players read
// the running game and send the pointer's moves through the window's events;
// the replay takes them from the demo file.
#include "BallGameTest.h"
#include "MiniGameDemo.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "platform/user/input_inject.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int32_t kFirstClick = 280; // the logo scene has let go of the input

// Where the test player puts the pointer at an update of the recording.
typedef std::function<Point(GameApp* app)> Player;

struct Session {
    const char* mFolder;
    std::vector<const char*> mStart; // statements, the start word last
    std::vector<Point> mClicks;      // one each 20 updates from the first
    Player mPlayer;                  // none: the pointer stays
    const char* mGoal;               // the message the session is after
    int32_t mEnd;                    // notes and screen logged
};

// The game's own messages of the recording, and whether record and replay agree.
std::vector<std::string> RecordAndReplay(const Session& s)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    MiniGameSession session;
    session.mFolder = s.mFolder;
    const std::vector<const char*> statements = s.mStart;
    session.mStart = [statements](GameApp* app) {
        for (const char* statement : statements)
            app->mQuest->Execute(statement);
    };
    session.mEndUpdate = s.mEnd;
    // The application of the run in progress, for the player.
    auto live = std::make_shared<GameApp*>(nullptr);
    DemoHarness::AppFactory make = MiniGameDemoFactory(session);
    DemoHarness harness([make, live]() {
        LumoAppBase* app = make();
        *live = static_cast<GameApp*>(app);
        return app;
    });
    DemoScript script;
    int32_t at = kFirstClick;
    for (const Point& click : s.mClicks) {
        script.Click(at, click.x, click.y);
        at += 20;
    }
    if (s.mPlayer) {
        const Player player = s.mPlayer;
        for (int32_t update = at; update < s.mEnd; update++)
            script.At(update, [live, player](HWND window) {
                const Point p = player(*live);
                InjectMouseMove(window, p.x, p.y);
            });
    }
    script.Close(s.mEnd + 20);
    DemoRun recorded = harness.Record(script, s.mEnd + 500);
    DemoRun replayed = harness.Replay(s.mEnd + 500);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> posted;
    bool started = false;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        started = started || event == "started";
        if (event.compare(0, 11, "message mg_") == 0)
            posted.push_back(event.substr(8));
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());
    EXPECT_NE(std::find(posted.begin(), posted.end(), s.mGoal), posted.end()) << s.mGoal;

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    return posted;
}

// Two red and two stone bricks on the court's grid.
const std::vector<const char*> kSmallWall = {
    "set_mg_arcanoid_field 160 80 50 24 10 4", "set_mg_arcanoid_brick_types 3",
    "set_mg_arcanoid_brick_params 1 0 10 2",   "set_mg_arcanoid_brick_params 2 1 5 0",
    "set_mg_arcanoid_brick_params 3 3 0 2",    "start_mg_arcanoid"};

MGArcanoid* Breakout(GameApp* app)
{
    return static_cast<MGArcanoid*>(app->mMGArcanoid);
}

TEST(MGBallGameDemoTest, TheBreakoutWallClearedByThePlayerReplaysTheSame)
{
    const std::vector<std::string> posted =
        RecordAndReplay({"quests\\mg_arcanoid\\", kSmallWall, {{400, 300}, {400, 300}},
                         [](GameApp* app) { return Point(ArcanoidAim(*Breakout(app)), 300); }, "mg_arcanoid_done",
                         1780});
    EXPECT_GE(std::count(posted.begin(), posted.end(), "mg_arcanoid_brick"), 2);
}

TEST(MGBallGameDemoTest, TheBreakoutBallPassingAStillBatReplaysTheSame)
{
    const std::vector<std::string> posted = RecordAndReplay(
        {"quests\\mg_arcanoid\\", kSmallWall, {{400, 300}, {390, 300}}, nullptr, "mg_arcanoid_fail", 720});
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_arcanoid_done"), 0);
}

TEST(MGBallGameDemoTest, TheDuelWonByFollowingTheBallReplaysTheSame)
{
    const std::vector<std::string> posted = RecordAndReplay(
        {"quests\\mg_pong\\", {"start_mg_pong"}, {{400, 277}, {400, 277}},
         [](GameApp* app) { return Point(400, PongFollow(*static_cast<MGPong*>(app->mMGPong))); }, "mg_pong_win", 1220});
    // Won again after the player's own returns: between two points the ball
    // came off a bat, and a ball that leaves at the right was last sent by the
    // player's.
    EXPECT_GE(std::count(posted.begin(), posted.end(), "mg_pong_win"), 2);
    bool returned = true;
    for (const std::string& m : posted) {
        if (m == "mg_pong_win") {
            EXPECT_TRUE(returned) << "a point without a return";
            returned = false;
        }
        returned = returned || m == "mg_pong_bat";
    }
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_pong_fail"), 0);
}

TEST(MGBallGameDemoTest, TheDuelLostByAStillBatReplaysTheSame)
{
    RecordAndReplay({"quests\\mg_pong\\", {"start_mg_pong"}, {{400, 60}, {400, 60}}, nullptr, "mg_pong_fail", 1020});
}

} // namespace
} // namespace MiniGameTest
