// Breakout on the sample's court: the start (bat, ball, mirrored pairs of
// bricks), dealing, the ball's shape, walls, the bat's bounce, bricks that
// break, change or stay and the flipped velocity carried from one brick to
// the next, the score messages, pause, resume and launch, restart and reload,
// the drawing, the refusals, and the field cleared or lost through input.
#include "BallGameTest.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "minigames/MGArcanoid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample's pictures: a ball of 16 x 16, a bat of 80 x 16, bricks of 48 x 22.
constexpr int kBatWidth = 80;
constexpr int kBrickWidth = 48;
constexpr int kBrickHeight = 22;

class MGArcanoidTest : public BallGameTest<MGArcanoid> {
protected:
    void SetUp() override
    {
        MiniGameFixture::SetUp();
        OpenGame("quests\\mg_arcanoid\\", &GameApp::mMGArcanoid, "mg_arcanoid_");
        SeedRandom(58);
    }
    // The court's bricks: eight red that break, four gold that turn red, two
    // stone ones that stay, on ten by four cells of 50 x 24.
    void SampleSettings()
    {
        for (const char* s : {"set_mg_arcanoid_field 160 80 50 24 10 4", "set_mg_arcanoid_brick_types 3",
                              "set_mg_arcanoid_brick_params 1 0 10 8", "set_mg_arcanoid_brick_params 2 1 5 4",
                              "set_mg_arcanoid_brick_params 3 3 0 2"})
            Run(s);
    }
    void Start() { Run("start_mg_arcanoid"); }
    // Started and running (the resuming click), with the messages so far taken.
    void StartRunning()
    {
        Start();
        mGame->MouseUp(400, 300, 0, 1);
        ASSERT_FALSE(mGame->mPaused);
        TakePosted();
    }
    // The bricks, laid by hand: (x, y, type) each.
    void LayBricks(const std::vector<std::tuple<int, int, int>>& bricks)
    {
        mGame->mBrickCount = 0;
        for (const auto& b : bricks) {
            MGArcanoid::Brick& brick = mGame->mBricks[mGame->mBrickCount++];
            brick = MGArcanoid::Brick();
            brick.mX = std::get<0>(b);
            brick.mY = std::get<1>(b);
            brick.mType = std::get<2>(b);
        }
    }
};

TEST_F(MGArcanoidTest, StartPlacesBatAndBallAndDealsMirroredPairs)
{
    SampleSettings();
    mApp->SetCursor(CURSOR_NONE);
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mArcanoid, static_cast<MGArcanoidApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_TRUE(Quest()->CheckCondition("mg_arcanoid_shown"));
    EXPECT_EQ(mGame->mPictureCount, 3);
    EXPECT_EQ(mGame->mBatX, 146 + 274 - 40);
    EXPECT_EQ(mGame->mBatY, 498 - 16);
    EXPECT_EQ(mGame->mBallX, 420);
    EXPECT_EQ(mGame->mBallY, 498 - 16 - 16);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mSpin, 4.0);
    EXPECT_EQ(mGame->mSpeed, 5.0);

    ASSERT_EQ(mGame->mBrickCount, 14);
    int perType[3] = {};
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 14; i += 2) {
        const MGArcanoid::Brick& a = mGame->mBricks[i];
        const MGArcanoid::Brick& b = mGame->mBricks[i + 1];
        EXPECT_EQ((a.mX - 160) % 50, 0);
        EXPECT_LT(a.mX, 160 + 5 * 50); // the left half
        EXPECT_EQ((a.mY - 80) % 24, 0);
        EXPECT_LT(a.mY, 80 + 4 * 24);
        EXPECT_EQ(b.mX, 9 * 50 + 2 * 160 - a.mX);
        EXPECT_EQ(b.mY, a.mY);
        EXPECT_EQ(b.mType, a.mType);
        EXPECT_TRUE(cells.insert({a.mX, a.mY}).second) << "two pairs in one cell";
        for (const MGArcanoid::Brick* brick : {&a, &b}) {
            EXPECT_EQ(brick->mState, -1.0);
            EXPECT_EQ(brick->mHits, 0);
        }
        perType[a.mType] += 2;
    }
    EXPECT_EQ(perType[0], 8);
    EXPECT_EQ(perType[1], 4);
    EXPECT_EQ(perType[2], 2);
}

TEST_F(MGArcanoidTest, DealingLaysPairsMirroredAboutTheGridsMiddle)
{
    // Eight columns from 100 of 50, one row: four pairs fill the left half.
    Run("set_mg_arcanoid_field 150 80 50 24 8 1");
    Run("set_mg_arcanoid_brick_types 2");
    Run("set_mg_arcanoid_brick_params 1 0 10 5"); // five lay four
    Run("set_mg_arcanoid_brick_params 2 0 10 4");
    Start();
    ASSERT_EQ(mGame->mBrickCount, 8);
    std::set<int> left;
    for (int i = 0; i < 8; i += 2) {
        left.insert(mGame->mBricks[i].mX);
        EXPECT_EQ(mGame->mBricks[i].mType, i < 4 ? 0 : 1);
        EXPECT_EQ(mGame->mBricks[i + 1].mX, 7 * 50 + 2 * 150 - mGame->mBricks[i].mX);
    }
    EXPECT_EQ(left, (std::set<int>{150, 200, 250, 300}));

    struct Row {
        int columns, originX, cellWidth, x, mirrored;
    };
    const Row rows[] = {{8, 100, 50, 150, 400}, {8, 100, 50, 100, 450}, {10, 160, 50, 160, 610}, {5, 200, 40, 240, 320}};
    for (const Row& row : rows) {
        mGame->SetField(row.originX, 80, row.cellWidth, 24, row.columns, 1);
        Run("set_mg_arcanoid_brick_types 1");
        Run("set_mg_arcanoid_brick_params 1 0 10 2");
        bool seen = false;
        for (int attempt = 0; attempt < 200 && !seen; attempt++) {
            Start();
            seen = mGame->mBricks[0].mX == row.x;
            if (seen) {
                EXPECT_EQ(mGame->mBricks[1].mX, row.mirrored) << row.columns << " " << row.x;
            }
        }
        EXPECT_TRUE(seen) << row.x;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MGArcanoidTest, ScoresAreWrittenWithAtLeastFourDigits)
{
    const std::pair<int, const char*> rows[] = {{0, "mg_arcanoid_scored_0000"},   {7, "mg_arcanoid_scored_0007"},
                                                {10, "mg_arcanoid_scored_0010"},  {99, "mg_arcanoid_scored_0099"},
                                                {100, "mg_arcanoid_scored_0100"}, {999, "mg_arcanoid_scored_0999"},
                                                {1234, "mg_arcanoid_scored_1234"}, {56789, "mg_arcanoid_scored_56789"}};
    for (const auto& row : rows)
        EXPECT_EQ(MGArcanoid::ScoreMessage(row.first), row.second);

    // A hit posts the brick message and the score of the brick's type.
    Run("set_mg_arcanoid_brick_params 1 0 7 0");
    StartRunning();
    LayBricks({{300, 200, 0}});
    PutBall(324, 200 + kBrickHeight + 9, 0, -2);
    EXPECT_EQ(Step(), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0007"}));
}

// Half sizes 8: the ball is a plus of two lines and two crossed rectangles,
// so a rectangle at its corner does not touch it; rectangles that only meet
// its edges do not either.
TEST_F(MGArcanoidTest, TheBallTouchesWhatItsFourRectanglesOverlap)
{
    Start();
    struct Row {
        int x, y, w, h;
        bool touches;
    };
    const Row rows[] = {
        {107, 95, 10, 10, true},   {108, 95, 10, 10, false},  // right of the centre row
        {95, 107, 10, 10, true},   {95, 108, 10, 10, false},  // below the centre column
        {82, 95, 10, 10, false},   {83, 95, 10, 10, true},    // left: the row starts at 92
        {103, 103, 10, 10, true},  {104, 104, 10, 10, false}, // the corner: round
        {105, 105, 10, 10, false}, {60, 60, 80, 80, true},    // around the whole ball
    };
    for (const Row& row : rows) {
        EXPECT_EQ(mGame->BallHitsBat(100.0, 100.0, row.x, row.y, row.w, row.h), row.touches)
            << row.x << "," << row.y;
    }
    // Fractions are cut toward zero, not rounded.
    EXPECT_TRUE(mGame->BallHitsBat(101.0, 100.0, 108, 95, 10, 10));
    EXPECT_FALSE(mGame->BallHitsBat(100.9, 100.0, 108, 95, 10, 10));
}

TEST_F(MGArcanoidTest, WallsTurnTheBallAndTheBottomIsAFailItBouncesOff)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    struct Row {
        double x, y, vx, vy;
        const char* message; // besides "mg_arcanoid_done"
        double vx2, vy2;
    };
    const Row rows[] = {
        {686, 300, 2, 1, "mg_arcanoid_wall", -2, 1},  {685, 300, 2, 1, nullptr, 2, 1},
        {155, 300, -2, 1, "mg_arcanoid_wall", 2, 1},  {156, 300, -2, 1, nullptr, -2, 1},
        {300, 66, 1, -2, "mg_arcanoid_wall", 1, 2},   {300, 67, 1, -2, nullptr, 1, -2},
        {200, 489, 1, 2, "mg_arcanoid_fail", 1, -2},  {200, 488, 1, 2, nullptr, 1, 2},
    };
    for (const Row& row : rows) {
        PutBall(row.x, row.y, row.vx, row.vy);
        std::vector<std::string> expected;
        if (row.message)
            expected.push_back(row.message);
        expected.push_back("mg_arcanoid_done");
        EXPECT_EQ(Step(), expected) << row.x << "," << row.y;
        EXPECT_EQ(mGame->mVX, row.vx2);
        EXPECT_EQ(mGame->mVY, row.vy2);
        EXPECT_EQ(mGame->mSpeed, 5.0);
    }
}

TEST_F(MGArcanoidTest, TheBatSendsTheBallOffAtADegreePerPixelFromItsCentre)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    const double pi = 3.1415927;
    double speed = 5.0;
    // The ball's centre right of the bat's; the bat spans 380 to 460 at y 482.
    for (int offset : {0, 30, -30, 40}) {
        PutBall(420 + offset, 474, 0, 3);
        EXPECT_EQ(Step(), (std::vector<std::string>{"mg_arcanoid_bat", "mg_arcanoid_done"})) << offset;
        const double a = offset * pi / 180;
        EXPECT_NEAR(mGame->mVX, std::sin(a) * speed, 1e-9) << offset;
        EXPECT_NEAR(mGame->mVY, -std::cos(a) * speed, 1e-9) << offset;
        speed *= 1.01;
        EXPECT_NEAR(mGame->mSpeed, speed, 1e-9);
    }
    // Straight up from the centre.
    PutBall(420, 474, 0, 3);
    Step();
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_LT(mGame->mVY, 0.0);
    // Beside the bat it goes on.
    PutBall(300, 474, 0, 3);
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"});
    EXPECT_EQ(mGame->mVY, 3.0);
}

// The bat's rule (a degree per pixel) holds while the ball leaves steeply
// enough; an angle that would send it nearer the level than 75 degrees is
// taken as 75 degrees to the same side.
TEST_F(MGArcanoidTest, TheBounceStaysSteeperThanSeventyFiveDegreesFromTheUpright)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    const double pi = 3.1415927;
    struct Row {
        double offset, degrees; // of the ball's centre from the bat's; the angle it leaves at
    };
    const Row rows[] = {{48, 48}, {-75, -75}, {76, 75}, {90, 75}, {-90, -75}, {104, 75}, {120, 120}, {180, 180}};
    for (const Row& row : rows) {
        mGame->mBatX = 420 - row.offset - kBatWidth / 2;
        mGame->mSpeed = 5.0;
        PutBall(420, 466, 0, 0);
        mGame->MouseUp(420, 300, 0, 1); // the launch takes the bat's rule
        const double a = row.degrees * pi / 180;
        EXPECT_NEAR(mGame->mVX, std::sin(a) * 5, 1e-6) << row.offset;
        EXPECT_NEAR(mGame->mVY, -std::fabs(std::cos(a)) * 5, 1e-6) << row.offset;
    }
}

// The ball at rest in the middle, the bat's centre moved 90 pixels aside,
// the launch: the ball climbs to the bricks' rows rather than flying level
// above the bat.
TEST_F(MGArcanoidTest, ABallLaunchedFarFromTheBatsCentreReachesTheBricks)
{
    SampleSettings();
    StartRunning();
    mGame->MouseMove(330, 300);
    mGame->MouseUp(330, 300, 0, 1);
    int updates = 0;
    bool brick = false;
    for (; updates < 400 && !brick; updates++)
        for (const std::string& m : Step())
            brick = brick || m == "mg_arcanoid_brick";
    EXPECT_TRUE(brick) << mGame->mBallY;
}

// A ball already leaving the bat, or turned by the bottom, is not bounced
// again: it posts no bat message and keeps its speed.
TEST_F(MGArcanoidTest, OnlyAFallingBallMeetsTheBat)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    struct Row {
        double y, vy;
        std::vector<std::string> posted;
        double vy2;
    };
    const Row rows[] = {
        {480, -3, {"mg_arcanoid_done"}, -3},                     // rising through the bat
        {488, 3, {"mg_arcanoid_fail", "mg_arcanoid_done"}, -3},  // past the bottom over the bat: a fail only
        {476, 3, {"mg_arcanoid_bat", "mg_arcanoid_done"}, -5},   // falling onto it
    };
    for (const Row& row : rows) {
        mGame->mSpeed = 5.0;
        PutBall(420, row.y, 0, row.vy);
        EXPECT_EQ(Step(), row.posted) << row.y << " " << row.vy;
        EXPECT_NEAR(mGame->mVY, row.vy2, 1e-9);
        EXPECT_NEAR(mGame->mSpeed, row.vy2 == -5 ? 5.05 : 5.0, 1e-9);
    }
}

// However fast the ball falls, and at either refresh rate, it meets the bat
// under it before the bottom; past the fastest ball the speed grows no more.
TEST_F(MGArcanoidTest, AFastBallMeetsTheBatAtAnySpeed)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    for (float step : {1.0f, 100.0f / 60.0f})
        for (double speed : {5.0, 16.5, 20.0, 30.0, 64.0})
            for (int start = 300; start < 300 + 64; start += 3) {
                mGame->mSpeed = speed;
                PutBall(420, start, 0, speed);
                EXPECT_EQ(FirstOf("mg_arcanoid_bat", "mg_arcanoid_fail", step), "mg_arcanoid_bat")
                    << speed << " from " << start << " step " << step;
            }
    mGame->mSpeed = 64.0;
    PutBall(420, 470, 0, 64);
    Step();
    EXPECT_EQ(mGame->mSpeed, 64.0);
}

// One second is a hundred update ticks at any refresh rate: fed the frames of
// a second at 60 and at 100 Hz, the ball covers its velocity times a hundred
// and turns its spin times a hundred; bouncing off the walls, the two agree
// within one frame's way.
TEST_F(MGArcanoidTest, ASecondAtSixtyAndAtAHundredHertzMovesTheBallAlike)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    struct Flight {
        double x, y, vx, vy;
    };
    auto fly = [this](const Flight& f, int rate) {
        const float step = (float)(1000.0 / (rate * mApp->mUpdateInterval));
        PutBall(f.x, f.y, f.vx, f.vy);
        mGame->mAngle = 0.0;
        for (int frame = 0; frame < rate; frame++)
            Step(step);
        return std::make_pair(mGame->mBallX, mGame->mBallY);
    };
    for (int rate : {60, 100}) {
        SCOPED_TRACE(rate);
        const auto at = fly({200, 470, 3, -4}, rate);
        EXPECT_NEAR(at.first, 500, 1e-3);
        EXPECT_NEAR(at.second, 70, 1e-3);
        EXPECT_NEAR(mGame->mAngle, 40, 1e-3);
    }
    // Off the right wall and back: the 87 pixels to the wall (at 695 less the
    // ball's half width of 8) and 213 back from it, at either rate.
    const Flight bouncing{600, 200, 3, 1};
    for (int rate : {60, 100}) {
        const auto at = fly(bouncing, rate);
        EXPECT_NEAR(at.first, 687 - (300 - 87), 1e-3) << rate;
        EXPECT_NEAR(at.second, 300, 1e-3) << rate;
    }
}

// Five seconds of a rally off the walls, the top and the bottom (no bat in
// the way) end where the straight path folded into the field ends, and post
// one message per bounce, at 30, 60 and 144 updates a second alike.
TEST_F(MGArcanoidTest, ALongRallyKeepsItsCourseAtEveryRate)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    mGame->mBat = nullptr;
    const int hw = mGame->mBall->mWidth / 2, hh = mGame->mBall->mHeight / 2;
    const double left = MGArcanoid::kLeft + hw, right = MGArcanoid::kRight - hw;
    const double top = MGArcanoid::kTop + hh, bottom = MGArcanoid::kBottom - hh;
    // The straight path of 500 ticks, folded: its place and edges crossed.
    auto fold = [](double p, double lo, double hi, int& crossed) {
        const double w = hi - lo;
        crossed = p >= lo ? (int)std::floor((p - lo) / w) : (int)std::floor((lo - p) / w) + 1;
        const double u = std::fmod(std::fabs(p - lo), 2 * w);
        return u <= w ? lo + u : hi - (u - w);
    };
    const double x0 = 400, y0 = 300, vx = 4, vy = -5;
    int walls = 0, floors = 0;
    const double endX = fold(x0 + 500 * vx, left, right, walls);
    const double endY = fold(y0 + 500 * vy, top, bottom, floors);
    ASSERT_GE(walls + floors, 8) << "a rally of many bounces";
    for (int rate : {30, 60, 144}) {
        SCOPED_TRACE(rate);
        const float step = (float)(100.0 / rate);
        PutBall(x0, y0, vx, vy);
        std::vector<std::string> posted;
        for (int frame = 0; frame < 5 * rate; frame++)
            for (const std::string& m : Step(step))
                posted.push_back(m);
        EXPECT_NEAR(mGame->mBallX, endX, 1e-3);
        EXPECT_NEAR(mGame->mBallY, endY, 1e-3);
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_arcanoid_wall") +
                      std::count(posted.begin(), posted.end(), "mg_arcanoid_fail"),
                  walls + floors);
    }
}

TEST_F(MGArcanoidTest, BricksBreakChangeOrStayAndTheDoneMessageFollowsWhatRemains)
{
    SampleSettings();
    StartRunning();
    // A red, a gold and a stone brick apart.
    LayBricks({{200, 100, 0}, {400, 100, 1}, {600, 100, 2}});
    auto hit = [this](int x) {
        PutBall(x + kBrickWidth / 2, 100 + kBrickHeight + 9, 0, -2);
        return Step();
    };
    EXPECT_EQ(hit(200), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0010"}));
    EXPECT_EQ(mGame->mBricks[0].mState, 0.0); // broken, still counted this update
    EXPECT_EQ(mGame->mVY, 2.0);
    EXPECT_EQ(hit(400), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0005"}));
    EXPECT_EQ(mGame->mBricks[1].mType, 0); // turned red
    EXPECT_EQ(mGame->mBricks[1].mState, -1.0);
    EXPECT_EQ(hit(600), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0000"}));
    EXPECT_EQ(mGame->mBricks[2].mType, 2);
    EXPECT_EQ(mGame->mBricks[2].mState, -1.0);
    // The red one that was gold breaks; that update still counts it, the next is done.
    EXPECT_EQ(hit(400), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0010"}));
    PutBall(420, 300, 0, 1);
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"});
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"}); // every update
    EXPECT_EQ(mGame->mBricks[2].mState, -1.0);                        // the stone stays
}

TEST_F(MGArcanoidTest, AnUnbreakableOnlyFieldIsDoneAtOnceAndItsBricksBreakOnTheHitPastTheMaximum)
{
    Run("set_mg_arcanoid_field 160 80 50 24 10 1");
    Run("set_mg_arcanoid_brick_types 1");
    Run("set_mg_arcanoid_brick_params 1 1 3 2");
    StartRunning();
    ASSERT_EQ(mGame->mBrickCount, 2);
    const MGArcanoid::Brick& brick = mGame->mBricks[0];
    PutBall(420, 300, 0, 0);
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"});
    for (int hit = 1; hit <= 21; hit++) {
        PutBall(brick.mX + kBrickWidth / 2, brick.mY + kBrickHeight + 9, 0, -2);
        EXPECT_EQ(Step(), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0003", "mg_arcanoid_done"}))
            << hit;
        EXPECT_EQ(brick.mHits, hit);
        EXPECT_EQ(brick.mState, hit <= 20 ? -1.0 : 0.0) << hit;
    }
    // Broken, it is hit no more.
    PutBall(brick.mX + kBrickWidth / 2, brick.mY + kBrickHeight + 9, 0, -2);
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"});

    // A lower maximum breaks it sooner.
    Run("set_mg_arcanoid_max_hit_count 2");
    Run("restart_mg_arcanoid");
    const MGArcanoid::Brick& other = mGame->mBricks[1];
    for (int hit = 1; hit <= 3; hit++) {
        PutBall(other.mX + kBrickWidth / 2, other.mY + kBrickHeight + 9, 0, -2);
        Step();
        EXPECT_EQ(other.mState, hit <= 2 ? -1.0 : 0.0) << hit;
    }
}

// Two bricks side by side above the ball, which rises under their join: the
// y probe one step on reaches both, but the first turns the ball down and the
// second, tested with the turned velocity, is missed.
TEST_F(MGArcanoidTest, AVelocityTurnedByOneBrickIsTheOneTheNextIsTestedWith)
{
    SampleSettings();
    StartRunning();
    LayBricks({{300, 100, 0}, {348, 100, 0}});
    PutBall(348, 135, 0, -4);
    EXPECT_EQ(Step(), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0010"}));
    EXPECT_EQ(mGame->mBricks[0].mState, 0.0);
    EXPECT_EQ(mGame->mBricks[1].mState, -1.0);
    EXPECT_EQ(mGame->mVY, 4.0);

    // Sideways, one above the other, the ball coming from the right at their join.
    LayBricks({{300, 100, 0}, {300, 122, 0}});
    PutBall(360, 122, -4, 0);
    EXPECT_EQ(Step(), (std::vector<std::string>{"mg_arcanoid_brick", "mg_arcanoid_scored_0010"}));
    EXPECT_EQ(mGame->mVX, 4.0);
    EXPECT_EQ(mGame->mBricks[0].mState, 0.0);
    EXPECT_EQ(mGame->mBricks[1].mState, -1.0);

    // Past a brick's corner the probes look one way at a time: moved to
    // (293, 129), the ball reaches neither (297, 129) nor (293, 125) with its
    // round shape, though it would overlap the corner at (297, 125).
    LayBricks({{300, 100, 0}});
    PutBall(289, 133, 4, -4);
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(mGame->mBricks[0].mState, -1.0);
    EXPECT_EQ(mGame->mVX, 4.0);
    EXPECT_EQ(mGame->mVY, -4.0);
    EXPECT_TRUE(mGame->BallTouches(297, 125, 300, 100, kBrickWidth, kBrickHeight));
}

TEST_F(MGArcanoidTest, StartIsPausedTheFirstClickInTheFieldResumesTheNextLaunches)
{
    SampleSettings();
    Start();
    // Paused, the ball rests and the moves go to the panel, not to the bat.
    Updates(3);
    EXPECT_EQ(mGame->mAngle, 0.0);
    mGame->MouseMove(200, 300);
    EXPECT_EQ(mGame->mBatX, 380);
    mGame->MouseMove(400, 560);
    EXPECT_TRUE(mApp->mMainPanel->mMouseOverHud);
    // A left click off the field, a middle click: still paused.
    mGame->MouseUp(100, 300, 0, 1);
    mGame->MouseUp(400, 300, 2, 1);
    EXPECT_TRUE(mGame->mPaused);
    // A right click shows the hand.
    mApp->SetCursor(CURSOR_POINTER);
    mGame->MouseUp(400, 300, 1, 1);
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    // The left click in the field resumes without launching.
    mGame->MouseUp(400, 300, 0, 1);
    EXPECT_FALSE(mGame->mPaused);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    mGame->UpdateF(1.0f);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mAngle, 4.0);
    EXPECT_EQ(Quest()->mWantedCursor, CURSOR_NONE);
    EXPECT_FALSE(Quest()->mHintAreaHover);
    // The next launches by the bat's rule, the speed kept: the bat's centre
    // 20 pixels left of the ball.
    mGame->MouseMove(400, 300);
    mGame->MouseUp(400, 300, 0, 1);
    const double a = 20 * 3.1415927 / 180;
    EXPECT_NEAR(mGame->mVX, std::sin(a) * 5, 1e-9);
    EXPECT_NEAR(mGame->mVY, -std::cos(a) * 5, 1e-9);
    EXPECT_EQ(mGame->mSpeed, 5.0);
    // A left click in flight changes nothing; a right click pauses.
    const double vx = mGame->mVX;
    mGame->MouseUp(300, 300, 0, 1);
    EXPECT_EQ(mGame->mVX, vx);
    mGame->MouseUp(300, 300, 1, 1);
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGArcanoidTest, TheBatFollowsThePointerInsideTheField)
{
    StartRunning();
    const std::pair<int, double> rows[] = {{0, 146}, {146, 146}, {186, 146}, {187, 147}, {400, 360},
                                           {654, 614}, {655, 615}, {800, 615}, {-50, 146}};
    for (const auto& row : rows) {
        mGame->MouseMove(row.first, 100);
        EXPECT_EQ(mGame->mBatX, row.second) << row.first;
        EXPECT_EQ(mGame->mBatY, 498 - 16);
    }
    // A drag is a move.
    mGame->MouseDrag(300, 10);
    EXPECT_EQ(mGame->mBatX, 300 - kBatWidth / 2);
}

TEST_F(MGArcanoidTest, PressesAndReleasesWhilePausedGoToThePanelOrTheQuest)
{
    Start();
    Quest()->mInput.clear();
    mGame->MouseDown(300, 200, 0, 1);
    mGame->MouseUp(300, 200, 1, 1);
    EXPECT_EQ(Quest()->mInput, (std::vector<std::string>{"down 300 200 0", "up 300 200 1"}));
    Quest()->mInput.clear();
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(400, 560));
    mGame->MouseDown(400, 560, 0, 1);
    mGame->MouseUp(400, 560, 1, 1);
    EXPECT_TRUE(Quest()->mInput.empty());
    // Running, nothing goes on.
    mGame->MouseUp(300, 200, 0, 1);
    Quest()->mInput.clear();
    mGame->MouseDown(300, 200, 0, 1);
    mGame->MouseUp(300, 200, 0, 1);
    EXPECT_TRUE(Quest()->mInput.empty());
}

TEST_F(MGArcanoidTest, ADialogPausesAndTheQuitQuestionOrAnInactiveWindowHolds)
{
    Run("set_mg_arcanoid_brick_types 0");
    StartRunning();
    CheckHolds({{"dialog", [this](bool on) { mApp->mPage->mDialogShown = on; }, true},
                {"quit question", [this](bool on) { mApp->mQuitAsked = on; }, false},
                {"inactive window", [this](bool on) { mApp->mActive = !on; }, false}},
               &MGArcanoid::mPaused);
}

TEST_F(MGArcanoidTest, RestartPutsTheBallBackAndReloadDealsAgain)
{
    SampleSettings();
    StartRunning();
    mGame->MouseMove(200, 300);
    mGame->MouseUp(200, 300, 0, 1); // launched
    for (int i = 0; i < 40; i++)
        mGame->UpdateF(1.0f);
    mGame->mSpeed = 7.0;
    mGame->mBricks[3].mState = 0.0;
    Run("restart_mg_arcanoid");
    EXPECT_EQ(mGame->mBallX, 420);
    EXPECT_EQ(mGame->mBallY, 466);
    EXPECT_EQ(mGame->mVX, 0.0);
    EXPECT_EQ(mGame->mVY, 0.0);
    EXPECT_EQ(mGame->mAngle, 0.0);
    EXPECT_EQ(mGame->mSpeed, 5.0);
    EXPECT_EQ(mGame->mBricks[3].mState, 0.0); // the bricks stay
    EXPECT_EQ(mGame->mBatX, 160);
    EXPECT_FALSE(mGame->mPaused);

    // Reload: one type fewer, dealt again; the bat, the pause and the note stay.
    Run("set_mg_arcanoid_brick_types 2");
    mGame->mSpeed = 7.0;
    mGame->mPaused = false;
    Run("reload_mg_arcanoid");
    EXPECT_EQ(mGame->mBrickCount, 12);
    for (int i = 0; i < mGame->mBrickCount; i++)
        EXPECT_EQ(mGame->mBricks[i].mState, -1.0);
    EXPECT_EQ(mGame->mSpeed, 5.0);
    EXPECT_EQ(mGame->mBatX, 160);
    EXPECT_FALSE(mGame->mPaused);
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_arcanoid_shown"));
    EXPECT_TRUE(TakeErrors().empty());

    // A reload the settings refuse leaves the game as it was.
    Run("set_mg_arcanoid_brick_params 1 0 10 200");
    Run("reload_mg_arcanoid");
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(mGame->mBrickCount, 12);
    EXPECT_TRUE(mGame->mVisible);

    Run("stop_mg_arcanoid");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_arcanoid_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

// Ball and bat under the panel, the bricks over it, only with the flag.
TEST_F(MGArcanoidTest, TheQuestDrawsBallAndBatThenThePanelThenTheBricks)
{
    SampleSettings();
    Start();
    MemoryImage screen;
    screen.Create(800, 600);
    {
        Graphics g(&screen);
        mGame->Draw(&g); // without the flag: nothing
    }
    for (int i = 0; i < 800 * 600; i++)
        ASSERT_EQ(screen.GetBits()[i], 0u) << i;

    LayBricks({{300, 100, 0}, {500, 100, 2}});
    DrawScreen(screen);
    Image* bat = mGame->mBat;
    Image* red = mGame->mTypes[0].mPicture;
    Image* stone = mGame->mTypes[2].mPicture;
    ASSERT_FALSE(mApp->mMainPanel->IsOverHud(420, 484));
    EXPECT_TRUE(SameColour(Pixel(&screen, 380 + 40, 482 + 2), Pixel(bat, 40, 2)));
    EXPECT_TRUE(SameColour(Pixel(&screen, 300 + 24, 100 + 11), Pixel(red, 24, 11)));
    EXPECT_TRUE(SameColour(Pixel(&screen, 500 + 40, 100 + 14), Pixel(stone, 40, 14)));
    // The ball centred on its place (its picture's plain part).
    EXPECT_TRUE(SameColour(Pixel(&screen, 420 + 3, 466 + 1), Pixel(mGame->mBall, 11, 9), 6));

    // The game's own drawing: a brick laid where the panel is shows over it;
    // a broken one is not drawn.
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(400, 560));
    LayBricks({{376, 549, 0}, {476, 549, 0}});
    mGame->mBricks[1].mState = 0.0;
    MemoryImage own;
    own.Create(800, 600);
    {
        Graphics g(&own);
        mGame->mDrawNow = true;
        mGame->Draw(&g);
        mGame->mDrawNow = false;
    }
    EXPECT_TRUE(SameColour(Pixel(&own, 376 + 24, 549 + 11), Pixel(red, 24, 11)));
    EXPECT_NE(Pixel(&own, 476 + 24, 549 + 11), 0u); // the panel
    EXPECT_FALSE(SameColour(Pixel(&own, 476 + 24, 549 + 11), Pixel(red, 24, 11)));
}

TEST_F(MGArcanoidTest, NothingSetStartsAnEmptyFieldThatIsDoneAtOnce)
{
    EXPECT_EQ(mGame->mTypeCount, 0);
    EXPECT_EQ(mGame->mColumns, 0);
    EXPECT_EQ(mGame->mRows, 0);
    StartRunning();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mBrickCount, 0);
    EXPECT_EQ(Step(), std::vector<std::string>{"mg_arcanoid_done"});
}

TEST_F(MGArcanoidTest, TheBrickSetterRefusesTypesOutsideTheTable)
{
    struct Row {
        const char* statement;
        bool taken;
    };
    const Row rows[] = {
        {"set_mg_arcanoid_brick_params 0 0 10 2", false},  {"set_mg_arcanoid_brick_params 17 0 10 2", false},
        {"set_mg_arcanoid_brick_params -3 0 10 2", false}, {"set_mg_arcanoid_brick_params 1 17 10 2", false},
        {"set_mg_arcanoid_brick_params 1 16 10 2", true},  {"set_mg_arcanoid_brick_params 16 -4 10 2", true},
    };
    for (const Row& row : rows) {
        MGArcanoid::BrickType before[MGArcanoid::kTypes];
        std::copy(mGame->mTypes, mGame->mTypes + MGArcanoid::kTypes, before);
        Run(row.statement);
        EXPECT_EQ(TakeErrors().size(), row.taken ? 0u : 1u) << row.statement;
        int changed = 0;
        for (int i = 0; i < MGArcanoid::kTypes; i++)
            changed += before[i].mNext != mGame->mTypes[i].mNext || before[i].mScore != mGame->mTypes[i].mScore ||
                       before[i].mInstances != mGame->mTypes[i].mInstances;
        EXPECT_EQ(changed, row.taken ? 1 : 0) << row.statement;
    }
    EXPECT_EQ(mGame->mTypes[0].mNext, 15);
    EXPECT_EQ(mGame->mTypes[15].mNext, -5);
}

// While the game runs, a brick in play may not be sent to a type without a
// picture (it could never be hit again, yet would remain to break); a type
// no brick in play can reach may change, and so may any before the start.
TEST_F(MGArcanoidTest, WhileRunningTheBrickSetterRefusesATypeABrickCouldNotBeHitAs)
{
    SampleSettings();
    Run("set_mg_arcanoid_brick_params 5 0 1 0");
    Start();
    TakeErrors();
    struct Row {
        const char* statement;
        int type, next; // the row's next type afterwards
        const char* error;
    };
    const Row rows[] = {
        {"set_mg_arcanoid_brick_params 1 9 10 8", 0, -1, "type 9 has no picture MG_brick_9"},
        {"set_mg_arcanoid_brick_params 2 7 5 4", 1, 0, "type 7 has no picture MG_brick_7"},
        {"set_mg_arcanoid_brick_params 3 5 0 2", 2, 2, "type 5 has no picture MG_brick_5"},
        {"set_mg_arcanoid_brick_params 1 3 10 8", 0, 2, nullptr},  // to the stone, which has one
        {"set_mg_arcanoid_brick_params 5 9 1 0", 4, 8, nullptr},   // no brick is of type 5
        {"set_mg_arcanoid_brick_params 5 3 1 0", 4, 2, nullptr},
    };
    for (const Row& row : rows) {
        Run(row.statement);
        const std::vector<std::string> errors = TakeErrors();
        if (row.error) {
            ASSERT_EQ(errors.size(), 1u) << row.statement;
            EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << row.statement;
        }
        EXPECT_EQ(mGame->mTypes[row.type].mNext, row.next) << row.statement;
    }
    // A change that reaches only broken bricks is taken: the red ones and
    // the gold ones that turn red broken by hand, the stones left.
    for (int i = 0; i < mGame->mBrickCount; i++)
        if (mGame->mBricks[i].mType != 2)
            mGame->mBricks[i].mState = 0.0;
    Run("set_mg_arcanoid_brick_params 1 9 10 8");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mTypes[0].mNext, 8);
    // Stopped, the setter takes what the next start will judge.
    Run("stop_mg_arcanoid");
    Run("set_mg_arcanoid_brick_params 1 9 10 8");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mTypes[0].mNext, 8);
    Start();
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(mGame->mVisible);
}

// Bricks that turn into each other for ever break only on the hit past the
// maximum: with such types a maximum above 1000 is refused by the start and,
// while the game runs, by either setter (the old values kept).
TEST_F(MGArcanoidTest, BricksTurningIntoEachOtherForEverBreakWithinAThousandHits)
{
    SampleSettings();
    Run("set_mg_arcanoid_brick_params 1 2 10 8"); // red turns gold, gold turns red
    Run("set_mg_arcanoid_max_hit_count 1000");
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    ASSERT_TRUE(mGame->mVisible);
    Run("set_mg_arcanoid_max_hit_count 1001");
    ExpectOneError("set_mg_arcanoid_max_hit_count 1001: brick type 1 turns into other types for ever");
    EXPECT_EQ(mGame->mMaxHitCount, 1000);

    // Red breaks again: any maximum is taken; turning it gold again is not.
    Run("set_mg_arcanoid_brick_params 1 0 10 8");
    Run("set_mg_arcanoid_max_hit_count 2000000000");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mMaxHitCount, 2000000000);
    Run("set_mg_arcanoid_brick_params 1 2 10 8");
    ExpectOneError("set_mg_arcanoid_max_hit_count 2000000000: brick type 1 turns into other types for ever");
    EXPECT_EQ(mGame->mTypes[0].mNext, -1);
}

TEST_F(MGArcanoidTest, AStartThatCouldNotMakeAGameIsRefused)
{
    struct Row {
        const char* name;
        std::vector<const char*> statements; // after the sample's settings
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no bat", {}, [](ObservedQuest* q) { q->mObjectNames.erase("MG_bat"); }, "No such object or reference"},
        {"no ball", {}, [](ObservedQuest* q) { q->mObjectNames.erase("MG_ball"); }, "No such object or reference"},
        {"seventeen types", {"set_mg_arcanoid_brick_types 17"}, nullptr, "more than 16"},
        {"a laid type without a picture", {"set_mg_arcanoid_brick_types 4", "set_mg_arcanoid_brick_params 4 0 5 2"},
         nullptr, "type 4 has no picture MG_brick_4"},
        {"a type reached without a picture", {"set_mg_arcanoid_brick_params 1 6 10 8"}, nullptr,
         "type 6 has no picture MG_brick_6"},
        {"a picture gone", {}, [](ObservedQuest* q) { q->mObjectNames.erase("MG_brick_2"); },
         "type 2 has no picture MG_brick_2"},
        {"over 128 bricks",
         {"set_mg_arcanoid_field 160 80 50 24 10 20", "set_mg_arcanoid_brick_params 1 0 10 100",
          "set_mg_arcanoid_brick_params 2 1 5 30"},
         nullptr, "more than 128"},
        {"more pairs than cells", {"set_mg_arcanoid_field 160 80 50 24 10 1"}, nullptr, "no room for 7 pairs"},
        {"one column", {"set_mg_arcanoid_field 160 80 50 24 1 20"}, nullptr, "can not hold bricks"},
        {"no rows", {"set_mg_arcanoid_field 160 80 50 24 10 0"}, nullptr, "can not hold bricks"},
        {"cells of no width", {"set_mg_arcanoid_field 160 80 0 24 10 4"}, nullptr, "can not hold bricks"},
        {"a column left of the field", {"set_mg_arcanoid_field 96 80 50 24 10 4"}, nullptr, "outside the game field"},
        {"a column right of the field", {"set_mg_arcanoid_field 250 80 50 24 10 4"}, nullptr, "outside the game field"},
        {"a row above the field", {"set_mg_arcanoid_field 160 33 50 24 10 4"}, nullptr, "outside the game field"},
        {"a row below the field", {"set_mg_arcanoid_field 160 450 50 24 10 3"}, nullptr, "outside the game field"},
        {"red and gold turning into each other for ever",
         {"set_mg_arcanoid_brick_params 1 2 10 8", "set_mg_arcanoid_max_hit_count 2000000000"}, nullptr,
         "set_mg_arcanoid_max_hit_count 2000000000: brick type 1 turns into other types for ever and breaks only on "
         "the hit past the maximum, which may be at most 1000 then"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_arcanoid\\");
        mGame->Stop();
        Run("set_mg_arcanoid_max_hit_count 20");
        SampleSettings();
        for (const char* s : row.statements)
            Run(s);
        if (row.prepare)
            row.prepare(Quest());
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_arcanoid_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }

    // What lays nothing needs nothing: one instance without a picture, and
    // the edge cells just inside the field.
    OpenLocation("quests\\mg_arcanoid\\");
    SampleSettings();
    Run("set_mg_arcanoid_brick_types 5");
    Run("set_mg_arcanoid_brick_params 4 0 5 0");
    Run("set_mg_arcanoid_brick_params 5 0 5 1");
    Run("set_mg_arcanoid_field 97 34 50 24 12 20");
    Updates(1);
    TakeErrors();
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mBrickCount, 14);
}

// The test player keeps the bat under the falling ball, set off so that it
// bounces toward a brick still to break, and clears a seeded court of two
// red, two gold and two stone bricks; a bat left where it is lets the ball
// reach the bottom.
TEST_F(MGArcanoidTest, APlayerAimingAtTheBricksClearsTheCourtAndAStillBatLoses)
{
    SampleSettings();
    Run("set_mg_arcanoid_brick_params 1 0 10 2");
    Run("set_mg_arcanoid_brick_params 2 1 5 2");
    Start();
    Click(400, 300);
    Updates(1);
    Click(400, 300);
    Updates(1);
    ASSERT_FALSE(mGame->mPaused);
    ASSERT_LT(mGame->mVY, 0.0);
    int updates = 0, fails = 0, bricks = 0;
    bool done = false;
    for (; updates < 2500 && !done; updates++) {
        Move(ArcanoidAim(*mGame), 300);
        Updates(1);
        for (const std::string& m : Messages()) {
            done = done || m == "mg_arcanoid_done";
            fails += m == "mg_arcanoid_fail";
            bricks += m == "mg_arcanoid_brick";
        }
    }
    ASSERT_TRUE(done) << updates << " fails " << fails << " bricks " << bricks;
    for (int i = 0; i < mGame->mBrickCount; i++)
        EXPECT_TRUE(mGame->mBricks[i].mState == 0.0 || mGame->mBricks[i].mType == 2) << i;
    EXPECT_GE(bricks, 6); // the gold ones twice
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(TakeErrors().empty());

    // Again with the bat left at 390: the ball leaves it at 30 degrees and
    // reaches the bottom.
    Run("stop_mg_arcanoid");
    Start();
    Click(400, 300);
    Move(390, 300);
    Click(390, 300);
    Updates(1);
    bool failed = false;
    for (int i = 0; i < 400 && !failed; i++) {
        Updates(1);
        for (const std::string& m : Messages())
            failed = failed || m == "mg_arcanoid_fail";
    }
    EXPECT_TRUE(failed);
}

} // namespace
} // namespace MiniGameTest
