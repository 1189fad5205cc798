// Object motion frame by frame: moves, blink tracks, rotation, visibility from
// opacity and scale, parents, paths, the pick flight and the inventory slide,
// and values that would divide by zero or never wrap.
#include "support/QuestFixture.h"

#include "graphics/MemoryImage.h"
#include "quest/QuestMotion.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Lumo;
using namespace QuestTest;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class QuestMotionTest : public QuestFixture {
protected:
    // A fresh object in the slot, 40 by 20 at (100, 100), shown.
    QuestObject& Obj(int slot, const std::string& name = "obj")
    {
        QuestObject& o = mQuest->mObjects[slot];
        o = QuestObject();
        o.mIndex = slot;
        o.mName = name;
        o.mX = o.mY = 100.0;
        o.mWidth = 40;
        o.mHeight = 20;
        o.mRotTarget = -1.0;
        mQuest->mObjectCount = std::max(mQuest->mObjectCount, slot + 1);
        return o;
    }
    // Frames of one tick each for the object.
    void Frames(QuestObject& o, int n)
    {
        mQuest->mFrameTime = 1.0f;
        for (int i = 0; i < n; i++)
            mQuest->AnimateObject(o);
    }
    // The pick flight's times (all, fade-in, to the middle point) and middle scale.
    void FlightTimes(double all, double fade, double toPoint, double midScale)
    {
        GameConfig& c = mApp->mConfig;
        c.in_all_time = all;
        c.in_fade_time = fade;
        c.in_to_point_time = toPoint;
        c.in_mid_scale = midScale;
    }
    int Count(const std::vector<std::string>& posted, const std::string& message)
    {
        return (int)std::count(posted.begin(), posted.end(), message);
    }
};

TEST_F(QuestMotionTest, AStraightMoveLandsOnItsTargetAndStops)
{
    struct Case {
        double from, target, speed;
        std::vector<double> frames; // x after each frame
    } cases[] = {
        {0, 5, 2, {2, 4, 5, 5}},         // lands in the third frame
        {10, 4, 3, {7, 4, 4}},           // leftwards
        {0, 5, kInf, {5, 5}},            // a move of no time: on the target at once
        {3, 3, 2, {3}},                  // already there: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QuestObject& o = Obj(1);
        o.mX = c.from;
        o.mMoveToX = c.target;
        o.mVelX = c.speed;
        for (double x : c.frames) {
            Frames(o, 1);
            EXPECT_DOUBLE_EQ(o.mX, x);
            EXPECT_DOUBLE_EQ(o.mCorners[0].x, x);
        }
        if (c.from != c.target) {
            EXPECT_EQ(o.mVelX, 0.0);
        }
    }
    // The y axis the same, with its own speed.
    QuestObject& o = Obj(1);
    o.mY = 0;
    o.mMoveToY = -5;
    o.mVelY = 2;
    Frames(o, 2);
    EXPECT_DOUBLE_EQ(o.mY, -4);
    Frames(o, 1);
    EXPECT_DOUBLE_EQ(o.mY, -5);
    EXPECT_EQ(o.mVelY, 0.0);
}

TEST_F(QuestMotionTest, BlinkTracksLoopWhenTheyEndWhereTheyBegan)
{
    QuestObject& loop = Obj(1);
    loop.mBlinking = true;
    loop.mPathX = {0, 10, 20};
    loop.mPathY = {1, 0, 1};
    Frames(loop, 5);
    EXPECT_DOUBLE_EQ(loop.mOpacity, 0.5);
    Frames(loop, 10);
    EXPECT_DOUBLE_EQ(loop.mOpacity, 0.5); // on its way back up
    Frames(loop, 200);
    EXPECT_TRUE(loop.mBlinking);
    EXPECT_GT(loop.mFadeStep, 0.0);

    QuestObject& once = Obj(2);
    once.mBlinking = true;
    once.mPathX = {0, 10};
    once.mPathY = {1, 0};
    Frames(once, 5);
    EXPECT_DOUBLE_EQ(once.mOpacity, 0.5);
    Frames(once, 6);
    EXPECT_FALSE(once.mBlinking);
    EXPECT_EQ(once.mOpacity, 0.0);
    EXPECT_EQ(once.mFadeStep, 0.0); // no longer "_is_fading"
    EXPECT_FALSE(once.mVisible);

    // Lists of different lengths go by the shorter; no key frames do nothing.
    QuestObject& uneven = Obj(3);
    uneven.mBlinking = true;
    uneven.mPathX = {0, 10, 20, 30};
    uneven.mPathY = {1, 0};
    Frames(uneven, 11);
    EXPECT_FALSE(uneven.mBlinking);
    EXPECT_EQ(uneven.mOpacity, 0.0);
    QuestObject& empty = Obj(4);
    empty.mBlinking = true;
    empty.mOpacity = 0.7;
    Frames(empty, 3);
    EXPECT_EQ(empty.mOpacity, 0.7);
}

TEST_F(QuestMotionTest, RotationStopsAtItsTargetOrWrapsAround)
{
    struct Case {
        double from, speed, target;
        int frames;
        double rotation, targetAfter, speedAfter;
    } cases[] = {
        {85, 10, 90, 1, 90, -1, 0},          // stops at the target
        {95, -10, 90, 1, 90, -1, 0},         // from the other side
        {355, 10, -1, 1, 5, -1, 10},         // no target: wraps past 360
        {5, -10, -1, 1, 355, -1, -10},       // and below 0
        {0, 1e12, -1, 1, std::fmod(1e12, 360.0), -1, 1e12}, // one step, not a loop
        {10, kInf, 45, 1, 45, -1, 0},        // no time: on the target at once
        {10, kInf, -1, 1, 10, -1, 0},        // no target: it stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + c.speed);
        QuestObject& o = Obj(1);
        o.mRotating = true;
        o.mRotation = c.from;
        o.mRotSpeed = c.speed;
        o.mRotTarget = c.target;
        Frames(o, c.frames);
        EXPECT_NEAR(o.mRotation, c.rotation, 1e-9);
        EXPECT_EQ(o.mRotTarget, c.targetAfter);
        EXPECT_EQ(o.mRotSpeed, c.speedAfter);
        EXPECT_GE(o.mRotation, 0.0);
        EXPECT_LT(o.mRotation, 360.0);
        EXPECT_TRUE(o.mRotated);
    }
}

TEST_F(QuestMotionTest, VisibilityFollowsOpacityAndScaleEveryFrame)
{
    QuestObject& o = Obj(1);
    o.mFadeSpeed = -0.5;
    Frames(o, 1);
    EXPECT_TRUE(o.mVisible);
    Frames(o, 1);
    EXPECT_EQ(o.mOpacity, 0.0);
    EXPECT_EQ(o.mFadeSpeed, 0.0);
    EXPECT_FALSE(o.mVisible);
    o.mFadeSpeed = 0.25;
    Frames(o, 1);
    EXPECT_TRUE(o.mVisible);
    Frames(o, 4);
    EXPECT_EQ(o.mOpacity, 1.0);
    EXPECT_EQ(o.mFadeSpeed, 0.0);

    // A scale of 0 hides it; a scale grows the quad about its centre.
    o.mScaleX = 0.0;
    Frames(o, 1);
    EXPECT_FALSE(o.mVisible);
    o.mScaleX = 1.0;
    o.mScaleSpeedY = 0.5;
    o.mScaleTargetY = 2.0;
    Frames(o, 2);
    EXPECT_TRUE(o.mVisible);
    EXPECT_EQ(o.mScaleY, 2.0);
    EXPECT_EQ(o.mScaleSpeedY, 0.0);
    EXPECT_DOUBLE_EQ(o.mCorners[0].y, 90.0);
    EXPECT_DOUBLE_EQ(o.mCorners[2].y, 130.0);
    EXPECT_DOUBLE_EQ(o.mCorners[0].x, 100.0);
}

TEST_F(QuestMotionTest, AChildTurnsAboutItsParentsCentreAndTakesItsOpacity)
{
    QuestObject& parent = Obj(1, "parent");
    parent.mRotating = true;
    parent.mRotation = 90.0;
    parent.mOpacity = 0.4;
    parent.UpdateOwnTransform();
    QuestObject& child = Obj(2, "child");
    child.mParent = 1;
    child.mX = 10;
    child.mY = 0;
    child.mWidth = 10;
    child.mHeight = 10;
    child.UpdateOwnTransform();
    mQuest->ApplyParentTransform(child);
    // Local corners (10,0) (20,0) (20,10) (10,10) turned by 90 degrees about
    // the parent's centre (20, 10): (x, y) -> (20 + (y - 10), 10 - (x - 20)),
    // then moved by the parent's (100, 100).
    const double expected[4][2] = {{110, 120}, {110, 110}, {120, 110}, {120, 120}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(child.mCorners[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(child.mCorners[i].y, expected[i][1], 1e-9) << i;
    }
    EXPECT_TRUE(child.mRotated);
    EXPECT_EQ(child.mEffRotation, 90.0);
    // Obedient (not inheriting): the parent's opacity and visibility outright.
    EXPECT_EQ(child.mEffOpacity, 0.4);
    EXPECT_TRUE(child.mVisible);
    parent.mOpacity = 0.0;
    parent.UpdateOwnTransform();
    child.UpdateOwnTransform();
    mQuest->ApplyParentTransform(child);
    EXPECT_FALSE(child.mVisible);

    // Inheriting: own times the parent's.
    parent.mOpacity = 0.4;
    parent.UpdateOwnTransform();
    child.mInheritParent = true;
    child.mOpacity = 0.5;
    child.mScaleX = 2.0;
    parent.mScaleX = 0.5;
    child.UpdateOwnTransform();
    mQuest->ApplyParentTransform(child);
    EXPECT_DOUBLE_EQ(child.mEffOpacity, 0.2);
    EXPECT_DOUBLE_EQ(child.mEffScaleX, 1.0);
    EXPECT_TRUE(child.mVisible);
    parent.mScaleX = 0.0;
    child.UpdateOwnTransform();
    mQuest->ApplyParentTransform(child);
    EXPECT_FALSE(child.mVisible);
}

TEST_F(QuestMotionTest, AScaledParentScalesItsChildAboutItsOwnCentre)
{
    QuestObject& parent = Obj(1, "parent");
    parent.mX = parent.mY = 0;
    parent.mWidth = parent.mHeight = 100;
    parent.mScaleX = parent.mScaleY = 2.0;
    parent.UpdateOwnTransform(); // quad (-50,-50) to (150,150), centre (50, 50)
    QuestObject& child = Obj(2, "child");
    child.mParent = 1;
    child.mX = child.mY = 10;
    child.mWidth = child.mHeight = 10;
    child.UpdateOwnTransform();
    mQuest->ApplyParentTransform(child);
    EXPECT_DOUBLE_EQ(child.mCorners[0].x, -30.0); // 50 - 2 * (50 - 10)
    EXPECT_DOUBLE_EQ(child.mCorners[2].y, -10.0); // 50 - 2 * (50 - 20)
}

TEST_F(QuestMotionTest, APathBlendsItsNeighbouringPieces)
{
    // Both pieces are the same straight line: x = 100 t from point 0 to point
    // 1 at t = 1 (u) and x = 100 + 100 t about point 1 (v).
    QuestObject& o = Obj(1);
    o.mCrawling = true;
    o.mPathTimes = {0, 10, 20};
    o.mPathSegments.resize(3);
    o.mPathSegments[0].mBX = 100;
    o.mPathSegments[1].mBX = 100;
    o.mPathSegments[1].mCX = 100;
    o.mPathSegments[2].mBX = 100;
    o.mPathSegments[2].mCX = 200;
    o.mPathSegments[0].mCY = o.mPathSegments[1].mCY = o.mPathSegments[2].mCY = 50;
    Frames(o, 5);
    EXPECT_NEAR(o.mX, 50.0, 1e-9);
    EXPECT_NEAR(o.mY, 50.0, 1e-9);
    Frames(o, 10);
    EXPECT_NEAR(o.mX, 150.0, 1e-9);
    Frames(o, 6);
    EXPECT_FALSE(o.mCrawling);

    // The blend in doubles of single-precision u and v, against the formula.
    const float u = 0.25f, v = -0.75f;
    const double expected =
        ((0.5625 * 3 + -0.75 * 5 + 7) / 0.5625 + (0.0625 * 2 + 0.25 * -4 + 1) / 0.0625) / (1 / 0.0625 + 1 / 0.5625);
    EXPECT_DOUBLE_EQ(QuadBlend(u, v, 2, -4, 1, 3, 5, 7), expected);

    // No points, or fewer segments than points: the shorter list.
    QuestObject& none = Obj(2);
    none.mCrawling = true;
    Frames(none, 3);
    EXPECT_EQ(none.mX, 100.0);
    QuestObject& few = Obj(3);
    few.mCrawling = true;
    few.mPathTimes = {0, 10, 20, 30};
    few.mPathSegments = o.mPathSegments;
    few.mPathSegments.resize(2);
    Frames(few, 25);
    EXPECT_FALSE(few.mCrawling);
}

TEST_F(QuestMotionTest, ScrollOffsetsMoveBySpeedAndWrapInsideThePeriod)
{
    struct Case {
        double speed;
        int period;
        std::vector<double> offsets; // after each frame of one tick
    } cases[] = {
        // An offset above the period loses one; at the period it stays.
        {3, 40, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 2, 5}},
        {10, 40, {10, 20, 30, 40, 10}},
        {-3, 40, {37, 34}},
        // Faster than the period: whole periods go, the remainder stays.
        {100, 40, {20, 0, 20}},
        {-100, 40, {20, 40, 20}},
        {99999999999, 40, {39, 38, 37}},
        // No period: the offset stays at 0.
        {5, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " in " << c.period);
        for (int axis = 0; axis < 2; axis++) {
            QuestObject& o = Obj(1);
            o.mScrolling = true;
            (axis == 0 ? o.mScrollSpeedX : o.mScrollSpeedY) = c.speed;
            o.mScrollPeriodWidth = o.mScrollPeriodHeight = c.period;
            for (double offset : c.offsets) {
                Frames(o, 1);
                EXPECT_EQ(axis == 0 ? o.mScrollOffsetX : o.mScrollOffsetY, offset) << "axis " << axis;
                EXPECT_EQ(axis == 0 ? o.mScrollOffsetY : o.mScrollOffsetX, 0.0) << "axis " << axis;
            }
        }
    }
    // A frame step of 2.5 moves 2.5 times the speed.
    QuestObject& o = Obj(1);
    o.mScrolling = true;
    o.mScrollSpeedX = 3;
    o.mScrollPeriodWidth = 40;
    mQuest->mFrameTime = 2.5f;
    mQuest->AnimateObject(o);
    EXPECT_EQ(o.mScrollOffsetX, 7.5);
}

TEST_F(QuestMotionTest, FacingTheMoveTurnsTowardsEachOfEightDirections)
{
    // Angles grow counter-clockwise on the screen (y down): right 270, up 0.
    struct Case {
        double dx, dy; // target direction from (100, 100)
        double rotation;
    } cases[] = {
        {1, 0, 270}, {1, 1, 225}, {0, 1, 180}, {-1, 1, 135},
        {-1, 0, 90}, {-1, -1, 45}, {0, -1, 0},  {1, -1, 315},
    };
    for (const Case& c : cases) {
        QuestObject& o = Obj(1);
        o.mFaceMotion = true;
        o.mMoveToX = 100 + 500 * c.dx;
        o.mMoveToY = 100 + 500 * c.dy;
        o.mVelX = c.dx != 0 ? 2 : 0;
        o.mVelY = c.dy != 0 ? 2 : 0;
        Frames(o, 1);
        EXPECT_TRUE(o.mRotating);
        EXPECT_NEAR(o.mRotation, c.rotation, 1e-4) << c.dx << "," << c.dy;
        EXPECT_NEAR(o.mEffRotation, c.rotation, 1e-4) << c.dx << "," << c.dy;
    }
}

TEST_F(QuestMotionTest, AStretchPutsBothAxesOnTheirTargetsWhenEitherOvershoots)
{
    QuestObject& o = Obj(1);
    o.mStretching = true;
    o.mStretchX = o.mStretchY = 1.0;
    o.mStretchTargetX = 2.0;
    o.mStretchSpeedX = 0.5;
    o.mStretchTargetY = 1.5;
    o.mStretchSpeedY = 0.1;
    // x lands on 2 in the second frame and passes it in the third, y is still on its way.
    const double xs[] = {1.5, 2.0, 2.0, 2.0}, ys[] = {1.1, 1.2, 1.5, 1.5};
    for (int frame = 0; frame < 4; frame++) {
        Frames(o, 1);
        EXPECT_DOUBLE_EQ(o.mStretchX, xs[frame]) << frame;
        EXPECT_DOUBLE_EQ(o.mStretchY, ys[frame]) << frame;
    }
    // Shrinking: overshooting means going below the target.
    o.mStretchTargetX = 0.5;
    o.mStretchSpeedX = -1.0;
    o.mStretchTargetY = 1.4;
    o.mStretchSpeedY = -0.01;
    Frames(o, 1);
    EXPECT_DOUBLE_EQ(o.mStretchX, 1.0);
    Frames(o, 1);
    EXPECT_DOUBLE_EQ(o.mStretchX, 0.5);
    EXPECT_DOUBLE_EQ(o.mStretchY, 1.4);
}

TEST_F(QuestMotionTest, AResizeStepsOncePerFrameAndLandsOnItsTarget)
{
    struct Case {
        double from, step, target;
        std::vector<int> widths; // after each frame
    } cases[] = {
        {40, 10, 75, {50, 60, 70, 75, 75}},
        {40, -10, 25, {30, 25, 25}},
        {40, 2.5, 45, {42, 45, 45}}, // 42.5 truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QuestObject& o = Obj(1);
        o.mDrawWidth = o.mDrawHeight = c.from;
        o.mResizeStepWidth = o.mResizeStepHeight = c.step;
        o.mResizeTargetWidth = o.mResizeTargetHeight = c.target;
        mQuest->mFrameTime = 3.0f; // the steps are per frame, whatever its length
        for (int width : c.widths) {
            mQuest->AnimateObject(o);
            EXPECT_EQ(o.mWidth, width);
            EXPECT_EQ(o.mHeight, width);
            EXPECT_EQ(o.mCorners[2].x - o.mCorners[0].x, width);
        }
        EXPECT_EQ(o.mResizeStepWidth, 0.0);
        EXPECT_EQ(o.mDrawWidth, c.target);
    }
}

TEST_F(QuestMotionTest, ASwingTurnsBySineOfItsPhaseTimesItsAmplitude)
{
    QuestObject& o = Obj(1);
    o.mSwinging = true;
    o.mSwingAmplitude = 30;
    o.mSwingSpeed = 0.05; // a period of 20 ticks
    const struct {
        int frames;
        double rotation;
    } steps[] = {{5, 30}, {5, 0}, {5, -30}, {5, 0}, {5, 30}};
    for (const auto& step : steps) {
        Frames(o, step.frames);
        EXPECT_NEAR(o.mRotation, step.rotation, 1e-4) << "phase " << o.mSwingPhase;
        EXPECT_TRUE(o.mRotated);
    }
}

TEST_F(QuestMotionTest, ThePickFlightsAppearPhaseFadesTheSceneCopyOutAndTheInventoryCopyIn)
{
    FlightTimes(100, 20, 30, 1.5);
    for (bool inInventory : {false, true}) {
        QuestObject& o = Obj(1, "gem");
        o.mPickCountdown = 100;
        o.mPickStartScale = 1.0;
        o.mInInventory = inInventory;
        o.mFadeSpeed = 0.3;
        for (int frame = 1; frame <= 20; frame++) {
            Frames(o, 1);
            if (frame == 4 || frame == 15) {
                const double q = frame / 20.0;
                EXPECT_TRUE(o.mVisible);
                EXPECT_NEAR(o.mOpacity, inInventory ? q : 1.0 - q, 1e-12) << frame << " " << inInventory;
                EXPECT_EQ(o.mEffOpacity, o.mOpacity);
                EXPECT_EQ(o.mFadeSpeed, 0.0);
            }
        }
        // Leaving the appear phase: shown only in the inventory.
        Frames(o, 1);
        EXPECT_EQ(o.mOpacity, inInventory ? 1.0 : 0.0);
    }
}

TEST_F(QuestMotionTest, DegenerateSpeedsAndWrapsSettleInOneStep)
{
    QuestObject& o = Obj(1);
    o.mSwinging = true;
    o.mSwingSpeed = 1e15;
    o.mSwingAmplitude = 30;
    o.mScaleSpeedX = kInf;
    o.mScaleTargetX = 0.5;
    o.mStretching = true;
    o.mStretchSpeedX = kInf;
    o.mStretchTargetX = 3.0;
    o.mResizeStepWidth = kInf;
    o.mResizeTargetWidth = 64;
    Frames(o, 1);
    EXPECT_GT(o.mSwingPhase, 0.0);
    EXPECT_LE(o.mSwingPhase, 1.0);
    EXPECT_EQ(o.mScaleX, 0.5);
    EXPECT_EQ(o.mScaleSpeedX, 0.0);
    EXPECT_EQ(o.mStretchX, 3.0);
    EXPECT_EQ(o.mWidth, 64);
    EXPECT_EQ(o.mResizeStepWidth, 0.0);
    o.mSwingSpeed = kInf;
    Frames(o, 1);
    EXPECT_EQ(o.mSwingSpeed, 0.0);
    EXPECT_TRUE(std::isfinite(o.mRotation));

    // A looping strip of 4 rows at a huge speed: a remainder.
    MemoryImage strip;
    strip.Create(8, 32);
    strip.mRows = 4;
    QuestObject& anim = Obj(2);
    anim.SetImage(&strip);
    anim.mAnimated = true;
    anim.mAnimLoop = true;
    anim.mAnimSpeed = 4e15 + 1.5;
    Frames(anim, 1);
    EXPECT_GE(anim.mFrame, 0.0);
    EXPECT_LT(anim.mFrame, 4.0);
    anim.mAnimLoop = false;
    anim.mAnimSpeed = 10;
    Frames(anim, 1);
    EXPECT_EQ(anim.mFrame, 3.0);
    EXPECT_EQ(anim.mAnimSpeed, 0.0);
    anim.SetImage(nullptr);
}

TEST_F(QuestMotionTest, ThePickFlightPostsPickedOnceAndGivesTheHintCharge)
{
    FlightTimes(30, 10, 10, 1.5);
    QuestObject& o = Obj(1, "gem");
    o.mPickCountdown = 30;
    o.mPickStartScale = 1.0;
    mApp->mInventory[0].mName = "gem";
    mApp->mInventory[1].mName = "key";
    mApp->mInventoryCount = 2;
    TakePosted();
    std::vector<int> pickedAt;
    for (int frame = 1; frame <= 40; frame++) {
        Frames(o, 1);
        for (const std::string& m : TakePosted())
            if (m == "gem_picked")
                pickedAt.push_back(frame);
        if (frame == 5) {
            // The scene copy fades out while it appears in the inventory.
            EXPECT_TRUE(o.mVisible);
            EXPECT_DOUBLE_EQ(o.mOpacity, 0.5);
        }
        if (frame == 15) {
            EXPECT_DOUBLE_EQ(o.mScaleX, 0.5 * 1.0 + 0.5 * 1.5); // on its way to the middle point
        }
    }
    EXPECT_EQ(pickedAt, std::vector<int>{30});
    EXPECT_EQ(o.mScaleX, 1.0);
    EXPECT_EQ(mApp->mInventoryCount, 1);
    EXPECT_EQ(mApp->mInventory[0].mName, "key");

    // The flying record that was the inventory's first is gone; the record
    // moved into its place keeps its own countdown.
    mApp->mInventory[0].mName = "gem";
    mApp->mInventory[0].mPickCountdown = 1;
    mApp->mInventory[1].mName = "key";
    mApp->mInventory[1].mPickCountdown = 17;
    mApp->mInventoryCount = 2;
    mQuest->UpdatePickFlight(1.0f, mApp->mInventory[0]);
    EXPECT_EQ(Count(TakePosted(), "gem_picked"), 1);
    EXPECT_EQ(mApp->mInventory[0].mName, "key");
    EXPECT_EQ(mApp->mInventory[0].mPickCountdown, 17);
}

TEST_F(QuestMotionTest, FlightTimesOfZeroEndTheirPhasesWithoutDividing)
{
    for (double fade : {0.0, -5.0}) {
        FlightTimes(10, fade, 0, 2);
        QuestObject& o = Obj(1, "gem");
        o.mPickCountdown = 10;
        o.mPickStartScale = 1;
        o.mInInventory = true;
        o.mPickAX = 1;
        TakePosted();
        for (int i = 0; i < 12; i++) {
            Frames(o, 1);
            EXPECT_TRUE(std::isfinite(o.mScaleX) && std::isfinite(o.mX) && std::isfinite(o.mOpacity)) << i;
        }
        EXPECT_EQ(Count(TakePosted(), "gem_picked"), 1);
    }
}

TEST_F(QuestMotionTest, TwoItemsOnARowSlideOneAfterTheOther)
{
    GameConfig& c = mApp->mConfig;
    c.RET_ANIM = 20;
    c.RET_DIFF = 5;
    QuestObject& left = Obj(1, "left");
    QuestObject& right = Obj(2, "right");
    left.mX = 300, right.mX = 400;
    left.mSlotX = 100, right.mSlotX = 200;
    left.mY = right.mY = left.mSlotY = right.mSlotY = 500;
    for (QuestObject* o : {&left, &right}) {
        o->mInInventory = true;
        mQuest->mInventoryList[mQuest->mInventoryCount++] = o;
    }
    std::map<std::string, int> startedAt;
    for (int frame = 1; frame <= 40; frame++) {
        // The frame update's countdown, then the slide step.
        for (QuestObject* o : {&left, &right}) {
            if (o->mSlideCountdown > 0.0 && (o->mSlideCountdown -= 1.0) <= 0.0) {
                o->mSlideCountdown = 0.0;
                o->mX = o->mSlideTargetX;
                o->mY = o->mSlideTargetY;
            }
            const bool idle = o->mSlideCountdown == 0.0;
            mQuest->UpdateInventorySlide(*o);
            if (idle && o->mSlideCountdown > 0.0 && !startedAt.count(o->mName))
                startedAt[o->mName] = frame;
        }
    }
    EXPECT_EQ(startedAt["left"], 1);
    EXPECT_EQ(startedAt["right"], 1 + 5);
    EXPECT_EQ(left.mX, 100.0);
    EXPECT_EQ(right.mX, 200.0);

    // A slide time of 0 puts the item on its slot at once.
    c.RET_ANIM = 0;
    left.mX = 250;
    mQuest->UpdateInventorySlide(left);
    EXPECT_EQ(left.mX, 100.0);
    EXPECT_EQ(left.mSlideCountdown, 0.0);
}

TEST_F(QuestMotionTest, GroupEventsTellAnyAndAll)
{
    QuestObject& a = Obj(1, "a");
    QuestObject& b = Obj(2, "b");
    QuestObject& g = Obj(3, "grp");
    g.mGroupTag = 1;
    g.mMembers[0] = &a;
    g.mMembers[1] = &b;
    g.mMemberCount = 2;
    struct Case {
        bool aShown, bShown;
        std::vector<std::string> posted;
    } cases[] = {
        {false, false, {}},
        {true, false, {"grp_is_visible_any", "grp_is_ready_any"}},
        {true, true, {"grp_is_visible_any", "grp_is_visible_all", "grp_is_ready_any", "grp_is_ready_all"}},
    };
    for (const Case& c : cases) {
        a.mOpacity = c.aShown ? 1.0 : 0.0;
        b.mOpacity = c.bShown ? 1.0 : 0.0;
        a.UpdateOwnTransform();
        b.UpdateOwnTransform();
        TakePosted();
        mQuest->PostGroupEvents(3);
        EXPECT_EQ(TakePosted(), c.posted);
    }
    // Ready differs from visible: half opacity is visible but not ready.
    a.mOpacity = b.mOpacity = 0.5;
    a.UpdateOwnTransform();
    b.UpdateOwnTransform();
    TakePosted();
    mQuest->PostGroupEvents(3);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"grp_is_visible_any", "grp_is_visible_all"}));
    g.mMemberCount = 0;
    mQuest->PostGroupEvents(3);
    EXPECT_TRUE(TakePosted().empty());
}

} // namespace

namespace {

// The frame update runs the motion: a scripted move lands and the object's
// quad follows, frame by frame.
TEST_F(QuestMotionTest, TheFrameUpdateMovesWhatTheScriptSets)
{
    ASSERT_TRUE(LoadScripts({{"init.scr", "[make box][tport box 0 0][move box 100 0 10]"}, {"game.scr", ""}}));
    QuestObject* box = mQuest->GetObjectRecord("box");
    ASSERT_NE(box, nullptr);
    Step(1);
    const double first = box->mX;
    EXPECT_GT(first, 0.0);
    Step(20);
    EXPECT_EQ(box->mX, 100.0);
    EXPECT_EQ(box->mVelX, 0.0);
    EXPECT_EQ(box->mCorners[0].x, 100.0);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
