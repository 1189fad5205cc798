// The bat-and-ball duel on the sample's court: the start, the free and the
// captured pointer, the launch by a click or a held button, the edges, the
// bats' bounce, the opponent's pace, the holds, restart, the drawing, the
// refusals, and rallies played through the window's input, won by following
// the ball and lost with a still bat.
#include "BallGameTest.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "minigames/MGPong.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr double kPi = 3.1415927;
// The sample's bats are 16 x 80, its ball 16 x 16: at the start both bats'
// tops are at 237, their middles at 277, the ball's centre at (420, 277).
constexpr int kBatTop = 57 + 220 - 40;

class MGPongTest : public BallGameTest<MGPong> {
protected:
    void SetUp() override
    {
        MiniGameFixture::SetUp();
        OpenGame("quests\\mg_pong\\", &GameApp::mMGPong, "mg_pong_");
        SeedRandom(58);
    }
    void Start() { Run("start_mg_pong"); }
    // The speeds refused by the start with the error, and by the setter
    // while a game with speeds 2 and 6 runs, which keeps those.
    void ExpectSpeedsRefused(double opponent, double ball, const std::string& error)
    {
        Run("stop_mg_pong");
        mGame->SetSpeeds(opponent, ball); // stopped: taken, for the start to judge
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_pong_shown"));
        ExpectOneError(error);

        Run("set_mg_pong_params 2 6");
        StartCaptured();
        mGame->SetSpeeds(opponent, ball);
        ExpectOneError(error);
        EXPECT_EQ(mGame->mOpponentSpeed, 2.0);
        EXPECT_EQ(mGame->mBaseSpeed, 6.0);
        EXPECT_TRUE(mGame->mVisible);
    }
    // Started, the pointer at (400, y) and captured by a click there.
    void StartCaptured(int y = 277)
    {
        Start();
        Move(400, y);
        mGame->MouseUp(400, y, 0, 1);
        ASSERT_FALSE(mGame->mFree);
        TakePosted();
    }
};

TEST_F(MGPongTest, StartPlacesTheBatsAndTheBallAtRestWithThePointerFree)
{
    mGame->mFree = false;
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mPong, static_cast<MGPongApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(mGame->mFree);
    EXPECT_TRUE(Quest()->CheckCondition("mg_pong_shown"));
    EXPECT_EQ(mGame->mPlayerX, 146);
    EXPECT_EQ(mGame->mPlayerY, kBatTop);
    EXPECT_EQ(mGame->mOpponentX, 695 - 16);
    EXPECT_EQ(mGame->mOpponentY, kBatTop);
    EXPECT_EQ(mGame->mBallX, 420);
    EXPECT_EQ(mGame->mBallY, 277);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mSpin, 4.0);
    EXPECT_EQ(mGame->mSpeed, 5.0);
    Run("set_mg_pong_params 3 7");
    EXPECT_EQ(mGame->mOpponentSpeed, 3.0);
    Start();
    EXPECT_EQ(mGame->mSpeed, 7.0);
}

TEST_F(MGPongTest, NothingMovesUntilAClickInTheFieldThenTheHeldButtonLaunches)
{
    Start();
    Move(300, 100);
    Updates(5);
    EXPECT_EQ(mGame->mPlayerY, kBatTop);
    EXPECT_EQ(mGame->mAngle, 0.0);
    // A click off the field leaves the pointer free.
    Click(100, 300);
    Updates(2);
    EXPECT_TRUE(mGame->mFree);
    EXPECT_EQ(mGame->mVX, 0.0);
    // A click in the field takes it; the ball still rests.
    Click(400, 300);
    EXPECT_FALSE(mGame->mFree);
    EXPECT_EQ(Quest()->mWantedCursor, CURSOR_NONE);
    Updates(2);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mPlayerY, 300 - 40); // following the pointer
    EXPECT_GT(mGame->mAngle, 0.0); // it spins at rest
    // The left button held launches it at the next update.
    Press(400, 300);
    Updates(1);
    ASSERT_NE(mGame->mVX, 0.0);
    EXPECT_NEAR(std::hypot(mGame->mVX, mGame->mVY), 5.0, 1e-9);
    const double below = std::atan2(mGame->mVY, std::fabs(mGame->mVX)) * 180 / kPi;
    EXPECT_GE(below, 1.0 - 1e-6);
    EXPECT_LE(below, 44.0 + 1e-6);
    Release(400, 300);
}

// The angle and the side are 1 + Rand(44) and Rand(2), in that order: a serve
// is never straight along the middle line.
TEST_F(MGPongTest, TheLaunchTakesItsAngleAndSideFromTheRandomNumbers)
{
    StartCaptured();
    bool left = false, right = false;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        SeedRandom(seed);
        const int e = 1 + Rand(44);
        const int s = Rand(2);
        SeedRandom(seed);
        Run("restart_mg_pong");
        mGame->MouseUp(400, 300, 0, 1);
        const double theta = e * kPi / 180;
        EXPECT_NEAR(mGame->mVX, (s == 1 ? -1 : 1) * std::cos(theta) * 5, 1e-9) << seed;
        EXPECT_NEAR(mGame->mVY, std::sin(theta) * 5, 1e-9) << seed;
        (s == 1 ? left : right) = true;
        // In flight a left release changes nothing.
        const double vx = mGame->mVX;
        mGame->MouseUp(400, 300, 0, 1);
        EXPECT_EQ(mGame->mVX, vx);
    }
    EXPECT_TRUE(left && right);
}

TEST_F(MGPongTest, TheEdgesScoreOrTurnTheBallWhichBouncesBack)
{
    StartCaptured(450); // the player's bat low, out of the way
    struct Row {
        double x, y, vx, vy;
        const char* message;
        double vx2, vy2;
    };
    const Row rows[] = {
        {686, 150, 2, 1, "mg_pong_win", -2, 1},   {685, 150, 2, 1, nullptr, 2, 1},
        {155, 150, -2, 1, "mg_pong_fail", 2, 1},  {156, 150, -2, 1, nullptr, -2, 1},
        {400, 66, 1, -2, "mg_pong_wall", 1, 2},   {400, 67, 1, -2, nullptr, 1, -2},
        {400, 489, 1, 2, "mg_pong_wall", 1, -2},  {400, 488, 1, 2, nullptr, 1, 2},
    };
    for (const Row& row : rows) {
        mGame->mOpponentY = 300;
        PutBall(row.x, row.y, row.vx, row.vy);
        std::vector<std::string> expected;
        if (row.message)
            expected.push_back(row.message);
        EXPECT_EQ(Step(), expected) << row.x << "," << row.y;
        EXPECT_EQ(mGame->mVX, row.vx2);
        EXPECT_EQ(mGame->mVY, row.vy2);
        EXPECT_EQ(mGame->mSpeed, 5.0);
    }
}

TEST_F(MGPongTest, ABatSendsTheBallBackAtADegreePerPixelFromItsMiddle)
{
    StartCaptured(277); // the player's bat from 237 to 317, its middle at 277
    double speed = 5.0;
    for (int offset : {0, 10, -10, 30}) {
        PutBall(170, 277 + offset, -2, 0);
        EXPECT_EQ(Step(), std::vector<std::string>{"mg_pong_bat"}) << offset;
        const double theta = offset * kPi / 180;
        EXPECT_NEAR(mGame->mVX, std::cos(theta) * speed, 1e-9) << offset;
        EXPECT_NEAR(mGame->mVY, std::sin(theta) * speed, 1e-9) << offset;
        speed *= 1.01;
        EXPECT_NEAR(mGame->mSpeed, speed, 1e-9);
    }
    // Moving away from the bat it passes through, also while it still
    // touches the bat (at 162 it overlaps the bat's right edge at 162).
    ASSERT_TRUE(mGame->BallHitsBox(162, 277, 146, 237, 16, 80));
    for (double x : {170.0, 160.0}) {
        PutBall(x, 277, 2, 0);
        EXPECT_TRUE(Step().empty()) << x;
        EXPECT_EQ(mGame->mVX, 2.0);
    }
    mGame->mOpponentY = 237;
    PutBall(676, 277, -2, 0); // the same by the opponent's bat
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(mGame->mVX, -2.0);

    // The opponent's bat, its middle at the ball's height, sends it left.
    for (int offset : {0, -20}) {
        mGame->mOpponentY = 237;
        PutBall(670, 277 + offset, 2, 0);
        EXPECT_EQ(Step(), std::vector<std::string>{"mg_pong_bat"}) << offset;
        const double theta = offset * kPi / 180;
        EXPECT_NEAR(mGame->mVX, -std::cos(theta) * speed, 1e-9) << offset;
        EXPECT_NEAR(mGame->mVY, std::sin(theta) * speed, 1e-9) << offset;
        speed *= 1.01;
    }
}

// A bat taller than the sample's lets the ball meet it far from its middle:
// the bounce keeps the bat's rule while the ball leaves steeply enough and is
// taken as 75 degrees from the level beyond, so the ball always crosses the
// field toward the opponent.
TEST_F(MGPongTest, OffATallBatTheBallNeverRunsUpright)
{
    StartCaptured(277); // the tall bat follows the pointer: its middle at 277
    Image* own = mGame->mPlayerBat;
    MemoryImage tall;
    tall.Create(16, 300);
    mGame->mPlayerBat = &tall;
    struct Row {
        double offset, degrees; // of the ball from the bat's middle; the angle it leaves at
    };
    const Row rows[] = {{10, 10}, {-75, -75}, {90, 75}, {-100, -75}, {120, 120}};
    for (const Row& row : rows) {
        mGame->mSpeed = 5.0;
        PutBall(162, 277 + row.offset, -2, 0);
        EXPECT_EQ(Step(), std::vector<std::string>{"mg_pong_bat"}) << row.offset;
        const double theta = row.degrees * kPi / 180;
        EXPECT_NEAR(mGame->mVX, std::fabs(std::cos(theta)) * 5, 1e-6) << row.offset;
        EXPECT_NEAR(mGame->mVY, std::sin(theta) * 5, 1e-6) << row.offset;
    }
    // Sent off 90 pixels below the middle, the ball reaches the other side.
    mGame->mSpeed = 5.0;
    PutBall(162, 367, -2, 0);
    Step();
    bool crossed = false;
    for (int i = 0; i < 500 && !crossed; i++)
        for (const std::string& m : Step())
            crossed = crossed || m == "mg_pong_win" || (m == "mg_pong_bat" && mGame->mVX < 0);
    EXPECT_TRUE(crossed) << mGame->mBallX;
    mGame->mPlayerBat = own;
}

// However fast the ball comes, and at either refresh rate, the player's bat
// in its way sends it back before it passes; past the fastest ball the speed
// grows no more.
TEST_F(MGPongTest, AFastBallNeverPassesTheBat)
{
    StartCaptured(277);
    for (float step : {1.0f, 100.0f / 60.0f})
        for (double speed : {5.0, 16.5, 20.0, 30.0, 64.0})
            for (int start = 200; start < 200 + 64; start += 3) {
                mGame->mSpeed = speed;
                PutBall(start, 277, -speed, 0);
                EXPECT_EQ(FirstOf("mg_pong_bat", "mg_pong_fail", step), "mg_pong_bat")
                    << speed << " from " << start << " step " << step;
            }
    mGame->mSpeed = 64.0;
    PutBall(200, 277, -64, 0);
    Step();
    EXPECT_EQ(mGame->mSpeed, 64.0);
}

// One second is a hundred update ticks at any refresh rate: fed the frames of
// a second at 60 and at 100 Hz, the ball covers its velocity times a hundred,
// turns its spin times a hundred, and the opponent follows it by a hundred
// times its speed.
TEST_F(MGPongTest, ASecondAtSixtyAndAtAHundredHertzMovesBallAndOpponentAlike)
{
    StartCaptured(100);
    for (int rate : {60, 100}) {
        SCOPED_TRACE(rate);
        const float step = (float)(1000.0 / (rate * mApp->mUpdateInterval));
        mGame->mOpponentY = kBatTop;
        mGame->mAngle = 0.0;
        PutBall(170, 420, 5, 0);
        for (int frame = 0; frame < rate; frame++)
            EXPECT_TRUE(Step(step).empty());
        EXPECT_NEAR(mGame->mBallX, 670, 1e-3);
        EXPECT_NEAR(mGame->mBallY, 420, 1e-3);
        EXPECT_NEAR(mGame->mAngle, 40, 1e-3);
        EXPECT_NEAR(mGame->mOpponentY, kBatTop + 100, 1e-3);
    }
}

TEST_F(MGPongTest, TheOpponentMovesByTheStepTimesItsSpeedInsideTheField)
{
    StartCaptured();
    struct Row {
        double speed;
        float dt;
        double ballY, from, to;
    };
    const Row rows[] = {
        {1.0, 1.0f, 400, 237, 238},   {1.0, 2.0f, 400, 237, 239},  {3.0, 1.0f, 100, 237, 234},
        {3.0, 1.0f, 239, 200, 199},   {3.0, 2.0f, 302, 260, 262}, // within the step: at the target
        {5.0, 1.0f, 480, 416, 418},   {5.0, 1.0f, 60, 59, 57},    // kept inside the field
    };
    for (const Row& row : rows) {
        mGame->mOpponentSpeed = row.speed;
        mGame->mOpponentY = row.from;
        PutBall(420, row.ballY, 0, 0);
        Step(row.dt);
        EXPECT_EQ(mGame->mOpponentY, row.to) << row.speed << " " << row.ballY << " " << row.from;
    }
}

TEST_F(MGPongTest, TheRightButtonFreesThePointerAndALeftClickInTheFieldTakesIt)
{
    StartCaptured();
    mGame->MouseUp(400, 300, 0, 1); // launched
    ASSERT_NE(mGame->mVX, 0.0);
    // Captured, nothing reaches the quest.
    Quest()->mInput.clear();
    mGame->MouseDown(300, 200, 0, 1);
    mGame->MouseMove(300, 200);
    EXPECT_TRUE(Quest()->mInput.empty());
    // A held right button frees it at the next update.
    Press(300, 200, -1);
    Updates(1);
    Release(300, 200, -1);
    EXPECT_TRUE(mGame->mFree);
    EXPECT_EQ(Quest()->mWantedCursor, CURSOR_HAND);
    // Free, the game stands still and the events go on.
    const double x = mGame->mBallX;
    Step();
    EXPECT_EQ(mGame->mBallX, x);
    Quest()->mInput.clear();
    mGame->MouseDown(300, 200, 0, 1);
    mGame->MouseUp(300, 200, 1, 1);
    EXPECT_EQ(Quest()->mInput, (std::vector<std::string>{"down 300 200 0", "up 300 200 1"}));
    EXPECT_TRUE(mGame->mFree);
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(400, 560));
    Quest()->mInput.clear();
    mGame->MouseMove(400, 560);
    EXPECT_TRUE(mApp->mMainPanel->mMouseOverHud);
    mGame->MouseUp(400, 560, 0, 1); // over the panel, off the field
    EXPECT_TRUE(Quest()->mInput.empty());
    EXPECT_TRUE(mGame->mFree);
    mGame->MouseUp(400, 300, 2, 1); // the middle button
    EXPECT_TRUE(mGame->mFree);
    mGame->MouseUp(694, 497, 0, 1);
    EXPECT_FALSE(mGame->mFree);
    EXPECT_EQ(Quest()->mWantedCursor, CURSOR_NONE);
    // A real right release frees it too.
    mGame->MouseUp(400, 300, 1, 1);
    EXPECT_TRUE(mGame->mFree);
}

TEST_F(MGPongTest, ADialogFreesThePointerAndTheEscapePauseOrAnInactiveWindowHolds)
{
    StartCaptured();
    CheckHolds({{"dialog", [this](bool on) { mApp->mPage->mDialogShown = on; }, true},
                {"escape pause", [this](bool on) { mApp->mPage->mPauseOpen = on; }, false},
                {"inactive window", [this](bool on) { mApp->mActive = !on; }, false}},
               &MGPong::mFree);
}

TEST_F(MGPongTest, RestartPutsTheBallBackAndStopEndsTheGame)
{
    StartCaptured(400);
    mGame->MouseUp(400, 300, 0, 1);
    for (int i = 0; i < 30; i++)
        Step();
    mGame->mSpeed = 8.0;
    const double player = mGame->mPlayerY, opponent = mGame->mOpponentY;
    Run("restart_mg_pong");
    EXPECT_EQ(mGame->mBallX, 420);
    EXPECT_EQ(mGame->mBallY, 277);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mAngle, 0.0);
    EXPECT_EQ(mGame->mSpeed, 5.0);
    EXPECT_EQ(mGame->mPlayerY, player);
    EXPECT_EQ(mGame->mOpponentY, opponent);
    EXPECT_FALSE(mGame->mFree);

    Run("stop_mg_pong");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_pong_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGPongTest, TheQuestDrawsTheBallAndTheBatsOnlyWithTheFlag)
{
    Start();
    MemoryImage screen;
    screen.Create(800, 600);
    {
        Graphics g(&screen);
        mGame->Draw(&g);
    }
    for (int i = 0; i < 800 * 600; i++)
        ASSERT_EQ(screen.GetBits()[i], 0u) << i;
    mGame->mOpponentY = 150;
    DrawScreen(screen);
    EXPECT_TRUE(SameColour(Pixel(&screen, 146 + 8, kBatTop + 40), Pixel(mGame->mPlayerBat, 8, 40)));
    EXPECT_TRUE(SameColour(Pixel(&screen, 679 + 8, 150 + 40), Pixel(mGame->mOpponentBat, 8, 40)));
    EXPECT_TRUE(SameColour(Pixel(&screen, 420 + 3, 277 + 1), Pixel(mGame->mBall, 11, 9), 6));
}

TEST_F(MGPongTest, AStartWithoutItsPicturesIsRefused)
{
    for (const char* name : {"MG_bat1", "MG_bat2", "MG_ball"}) {
        SCOPED_TRACE(name);
        OpenLocation("quests\\mg_pong\\");
        mGame->mVisible = false;
        Quest()->mObjectNames.erase(name);
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_pong_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("No such object or reference"), std::string::npos) << errors[0];
    }
}

// Speeds at which the game could not play: a ball that never moves, an
// opponent that never comes or runs away, a ball past the fastest. Start
// refuses them, and so does the setter while the game runs (the old ones kept).
TEST_F(MGPongTest, SpeedsTheGameCouldNotPlayAtAreRefused)
{
    struct Row {
        double opponent, ball;
        const char* error;
    };
    const Row rows[] = {
        {1, 0, "set_mg_pong_params ball speed 0: the value must be a number above 0"},
        {1, -5, "set_mg_pong_params ball speed -5: the value must be a number above 0"},
        {0, 5, "set_mg_pong_params opponent speed 0: the value must be a number above 0"},
        {-2, 5, "set_mg_pong_params opponent speed -2: the value must be a number above 0"},
        {std::nan(""), 5, "set_mg_pong_params opponent speed nan: the value must be a number above 0"},
        {1, INFINITY, "set_mg_pong_params ball speed inf: the value must be a number above 0"},
        {1, 65, "set_mg_pong_params ball speed 65: the value must be at most 64"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        ExpectSpeedsRefused(row.opponent, row.ball, row.error);
    }
    // The fastest ball and the slowest opponent play.
    Run("set_mg_pong_params 0.0735 64");
    Run("restart_mg_pong");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mSpeed, 64.0);
}

// The ball must cross the field (549 pixels) and the opponent's bat run its
// height (441) within a minute of the game's clock (6,000 update ticks): a
// ball speed below 549 / 6,000 or an opponent speed below 441 / 6,000 is
// refused by the start and by the setter. At both edges a rally is won by
// following the ball (the ball gains a hundredth of its speed at each hit).
TEST_F(MGPongTest, SpeedsAtWhichAMoveTakesLongerThanAMinuteAreRefused)
{
    struct Row {
        double opponent, ball;
        const char* error;
    };
    const Row rows[] = {
        {0.000001, 0.000001,
         "set_mg_pong_params opponent speed 1e-06: the opponent's bat running the field's height would take 4410000 "
         "seconds, longer than a minute; the value must be at least 0.0735"},
        {1, 0.000001, "set_mg_pong_params ball speed 1e-06: the ball crossing the field would take 5490000 seconds, "
                      "longer than a minute; the value must be at least 0.0915"},
        {0.0734, 5, "set_mg_pong_params opponent speed 0.0734: the opponent's bat running the field's height"},
        {1, 0.0914, "set_mg_pong_params ball speed 0.0914: the ball crossing the field"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        ExpectSpeedsRefused(row.opponent, row.ball, row.error);
    }

    Run("stop_mg_pong");
    Run("set_mg_pong_params 0.0735 0.0915");
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    ASSERT_TRUE(mGame->mVisible);
    Click(400, 277);
    Press(400, 277);
    Updates(1);
    Release(400, 277);
    ASSERT_NE(mGame->mVX, 0.0);
    std::vector<std::string> seen;
    int ticks = 0;
    for (; ticks < 400000 && std::find(seen.begin(), seen.end(), "mg_pong_win") == seen.end(); ticks++) {
        Move(400, PongFollow(*mGame));
        for (const std::string& m : Step())
            seen.push_back(m);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "mg_pong_win"), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "mg_pong_fail"), seen.end());
    // The rally is long: the slowest opponent keeps up with the slowest
    // ball until the bat hits have sped it up.
    EXPECT_GT(ticks, 6000) << "the ball crawls";
}

// A rally through the window's input against the opponent's default pace:
// the player keeps the bat by the ball, set off to send it where the
// opponent's bat is furthest, and wins; a bat left at the top lets the ball by.
// Left alone after the serve, with both bats still in the middle, the duel
// does not rally for ever: a ball gets past within a few rallies. The seed is
// one whose first number would have served straight along the middle line
// (Rand(45) giving 0), from where the two middles sent it back straight.
TEST_F(MGPongTest, LeftAloneBetweenCentredBatsTheServeEndsInAScore)
{
    uint32_t seed = 1;
    while (seed < 10000 && (SeedRandom(seed), Rand(45)) != 0)
        seed++;
    ASSERT_LT(seed, 10000u);
    StartCaptured(277);
    SeedRandom(seed);
    Press(400, 277);
    Updates(1);
    Release(400, 277);
    ASSERT_NE(mGame->mVX, 0.0);
    EXPECT_NE(mGame->mVY, 0.0) << "served along the middle line";
    bool scored = false;
    for (int i = 0; i < 3000 && !scored; i++) {
        Updates(1);
        for (const std::string& m : Messages())
            scored = scored || m == "mg_pong_fail" || m == "mg_pong_win";
    }
    EXPECT_TRUE(scored) << "the ball rallied for 3000 updates";
}

TEST_F(MGPongTest, FollowingTheBallWinsAndAStillBatFails)
{
    Start();
    Click(400, 277);
    Press(400, 277);
    Updates(1);
    Release(400, 277);
    ASSERT_NE(mGame->mVX, 0.0);
    std::vector<std::string> seen;
    for (int i = 0; i < 1500 && std::find(seen.begin(), seen.end(), "mg_pong_win") == seen.end(); i++) {
        Move(400, PongFollow(*mGame));
        Updates(1);
        for (const std::string& m : Messages())
            seen.push_back(m);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "mg_pong_win"), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "mg_pong_fail"), seen.end());

    Run("restart_mg_pong");
    Move(400, 60);
    Click(400, 60);
    Updates(1);
    bool failed = false;
    for (int i = 0; i < 600 && !failed; i++) {
        Updates(1);
        for (const std::string& m : Messages())
            failed = failed || m == "mg_pong_fail";
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
