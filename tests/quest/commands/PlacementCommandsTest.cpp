// Placing objects and strings, the move words and the particle layer flags.
#include "support/QuestFixture.h"

#include <cmath>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

class PlacementCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        Exec("make obj");
        Obj().mWidth = 40;
        Obj().mHeight = 30;
        mQuest->MakeString("$s", "text");
    }
    // A missing name is reported, and the placeholder slot lets the test go on instead of
    // dereferencing null.
    QuestObject& Obj(const std::string& name = "obj")
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* statement : statements)
            Exec(statement);
    }
    QuestString& Str() { return *mQuest->GetStringRecord("$s"); }
    // Speeds and target are zeroed too, so the checks see only what the statement under test has
    // written: "move obj 10" is refused and must leave all four at 0.
    void Place(double x, double y)
    {
        Obj().mX = x;
        Obj().mY = y;
        Obj().mVelX = Obj().mVelY = 0.0;
        Obj().mMoveToX = Obj().mMoveToY = 0.0;
    }
};

TEST_F(PlacementCommandsTest, TportPlacesObjectsStringsAndChildren)
{
    Exec("tport obj 12.5 30");
    EXPECT_DOUBLE_EQ(Obj().mX, 12.5);
    EXPECT_DOUBLE_EQ(Obj().mY, 30.0);
    EXPECT_DOUBLE_EQ(Obj().mCorners[0].x, 12.5);
    EXPECT_DOUBLE_EQ(Obj().mCorners[0].y, 30.0);

    Run({"make parent", "tport parent 100 200", "set_parent obj parent", "tport obj 5 6"});
    EXPECT_DOUBLE_EQ(Obj().mX, 5.0);
    // mX stays relative to the parent, while the corners are in the scene: 100 + 5 = 105 and 200 +
    // 6 = 206.
    EXPECT_DOUBLE_EQ(Obj().mCorners[0].x, 105.0);
    EXPECT_DOUBLE_EQ(Obj().mCorners[0].y, 206.0);

    Exec("tport $s 7 8");
    EXPECT_EQ(Str().mX, 7);
    EXPECT_EQ(Str().mY, 8);
    EXPECT_TRUE(mBoxes.empty());
    Exec("tport obj 5");
    EXPECT_EQ(TakeErrors(), Texts{"Not enough data set for teleportation"});
}

TEST_F(PlacementCommandsTest, AlignSides)
{
    Run({"make ref", "tport ref 50 300"});
    struct Case {
        const char* statement;
        double x, y;
        Texts errors;
    };
    // The word names the side of the line the object ends up on, and the last number is added to
    // the result. With a size of 40 by 30, top of 100 is y = 100 - 30 = 70, or 75 with 5 added;
    // left of 100 with -10 is x = 100 - 40 - 10 = 50; bottom and right are 100 itself. "middle"
    // changes nothing and reports nothing. For ref at y 300, top is 300 - 30 = 270.
    const Case cases[] = {
        {"align obj int 100 bottom", 0, 100, {}},
        {"align obj int 100 top", 0, 70, {}},
        {"align obj int 100 top 5", 0, 75, {}},
        {"align obj int 100 left -10", 50, 0, {}},
        {"align obj int 100 right", 100, 0, {}},
        {"align obj int 100 middle", 0, 0, {}},
        {"align obj obj ref top", 0, 270, {}},
        {"align obj obj ref top 4.5", 0, 274.5, {}},
        {"align obj obj ref bottom", 0, 0, {"Non-implemented feature!"}},
        {"align obj float 100 top", 0, 0, {"Param 2 must be 'obj' or 'int'"}},
        {"align obj int 100", 0, 0, {"Syntax error: expecting from 5 to 6 params. Found 4"}},
        {"align obj int 100 top 1 2", 0, 0,
         {"Syntax error: expecting from 5 to 6 params. Found 7"}},
    };
    for (const Case& c : cases) {
        // Back to the origin each time, so the axis that a side does not touch is expected to be
        // 0.
        Place(0, 0);
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(Obj().mX, c.x) << c.statement;
        EXPECT_DOUBLE_EQ(Obj().mY, c.y) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
    // Aligned to its own parent, the object's y is relative to it.
    Run({"set_parent obj ref", "align obj obj ref top 8"});
    // In the scene the object belongs at 300 - 30 + 8 = 278; less the parent's 300 that is -22.
    EXPECT_DOUBLE_EQ(Obj().mY, -22.0);
}

TEST_F(PlacementCommandsTest, ResizeAtOnceOrOverTime)
{
    Exec("resize obj 60");
    EXPECT_EQ(Obj().mWidth, 60);
    EXPECT_EQ(Obj().mHeight, 30);
    Exec("resize obj 80 50");
    EXPECT_EQ(Obj().mWidth, 80);
    EXPECT_EQ(Obj().mHeight, 50);

    Exec("resize obj 100 40 4");
    // With a time, the drawn size starts from the current size and gets steps of (100 - 80) / 4 =
    // 5 and (40 - 50) / 4 = -2.5, while mWidth keeps its old value for now.
    EXPECT_DOUBLE_EQ(Obj().mDrawWidth, 80.0);
    EXPECT_DOUBLE_EQ(Obj().mDrawHeight, 50.0);
    EXPECT_DOUBLE_EQ(Obj().mResizeTargetWidth, 100.0);
    EXPECT_DOUBLE_EQ(Obj().mResizeTargetHeight, 40.0);
    EXPECT_DOUBLE_EQ(Obj().mResizeStepWidth, 5.0);
    EXPECT_DOUBLE_EQ(Obj().mResizeStepHeight, -2.5);
    EXPECT_EQ(Obj().mWidth, 80);

    // No time: the step reaches the target at once; nothing to change: no step.
    Exec("resize obj 80 90 0");
    // The width is already 80, and its change of 0 gets a step of 0, where 0 / 0 would be NaN. The
    // height has 40 to go in no time, so its step is infinite.
    EXPECT_DOUBLE_EQ(Obj().mResizeStepWidth, 0.0);
    EXPECT_TRUE(std::isinf(Obj().mResizeStepHeight));

    Exec("resize $s 320");
    EXPECT_EQ(Str().mWrapWidth, 320);
    EXPECT_TRUE(mBoxes.empty());
    Exec("resize obj");
    EXPECT_EQ(TakeErrors(), Texts{"No parameters set for resizing"});
}

TEST_F(PlacementCommandsTest, FloatDrawModes)
{
    const std::pair<const char*, int> modes[] = {{"always", 1}, {"never", 2}, {"normal", 0}};
    for (const auto& mode : modes) {
        Exec(std::string("float_draw obj ") + mode.first);
        EXPECT_EQ(Obj().mFloatDraw, mode.second) << mode.first;
    }
    // Set by hand to a mode other than the normal 0, so that a refused statement resetting it
    // would show.
    Obj().mFloatDraw = 2;
    Run({"float_draw obj sometimes", "float_draw obj"});
    EXPECT_EQ(Obj().mFloatDraw, 2);
    EXPECT_EQ(TakeErrors(), (Texts{"Unknown parameter 'sometimes' found in 'float_draw' command.",
                                   "Syntax error: expecting 3 params. Found 2"}));
}

TEST_F(PlacementCommandsTest, MoveSpeedsAndTargets)
{
    struct Case {
        const char* statement;
        double fromX, fromY;
        double toX, toY;
        double velX, velY;
        Texts errors;
    };
    // Speed is distance over time: 30 and 40 make 50, over 10 that is 5, split into 3 and 4. With
    // "by" the target is the place plus the shift: 5 + 30 = 35. With two times each axis is
    // divided alone, so 20 / -4 gives -5.
    const Case cases[] = {
        // Split by the angle, as magnitudes, whichever side the target is on.
        {"move obj 30 40 10", 0, 0, 30, 40, 3, 4, {}},
        {"move obj -30 -40 5", 0, 0, -30, -40, 6, 8, {}},
        {"move obj 100 0 20", 0, 0, 100, 0, 5, 0, {}},
        {"move obj 0 -50 10", 0, 0, 0, -50, 0, 5, {}},
        // Without a time the speed is 1.
        {"move obj 3 4", 0, 0, 3, 4, 0.6, 0.8, {}},
        {"move obj 10 20 5", 10, 20, 10, 20, 0, 0, {}},
        {"move obj by 30 40 10", 5, 5, 35, 45, 3, 4, {}},
        {"move obj by -6 8", 1, 1, -5, 9, 0.6, 0.8, {}},
        // Per-axis times keep their signs.
        {"move obj 10 -20 2 4", 0, 0, 10, -20, 5, -5, {}},
        {"move obj by -10 20 5 -4", 0, 0, -10, 20, -2, -5, {}},
        {"move obj 10", 0, 0, 0, 0, 0, 0,
         {"'move' requires an least an object name, new pair of coordinates and a time of movement"}},
    };
    for (const Case& c : cases) {
        Place(c.fromX, c.fromY);
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(Obj().mMoveToX, c.toX) << c.statement;
        EXPECT_DOUBLE_EQ(Obj().mMoveToY, c.toY) << c.statement;
        EXPECT_NEAR(Obj().mVelX, c.velX, 1e-12) << c.statement;
        EXPECT_NEAR(Obj().mVelY, c.velY, 1e-12) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
}

// The refused shift does not end the command: the speeds are worked out again toward the old
// target (30, 40) at the default speed of 1, giving 0.6 and 0.8. The lone 5 serves neither as a
// shift nor as a time.
TEST_F(PlacementCommandsTest, MoveByWithTooFewWordsKeepsTheTargetAndRecomputesTheSpeeds)
{
    Place(0, 0);
    Obj().mMoveToX = 30;
    Obj().mMoveToY = 40;
    Exec("move obj by 5");
    EXPECT_EQ(TakeErrors(), Texts{"No enough parameters for \"move by\" command"});
    EXPECT_DOUBLE_EQ(Obj().mMoveToX, 30.0);
    EXPECT_DOUBLE_EQ(Obj().mMoveToY, 40.0);
    EXPECT_NEAR(Obj().mVelX, 0.6, 1e-12);
    EXPECT_NEAR(Obj().mVelY, 0.8, 1e-12);
}

TEST_F(PlacementCommandsTest, AMoveOfNoDistanceInNoTimeStandsStill)
{
    Place(10, 10);
    Run({"move obj 10 10 0", "move obj 10 10 0 0"});
    // 0 / 0 is NaN, which would fail this comparison; both forms, with one time and with two, have
    // to give 0.
    EXPECT_EQ(Obj().mVelX, 0.0);
    EXPECT_EQ(Obj().mVelY, 0.0);
    Exec("move obj 20 10 0");
    EXPECT_TRUE(std::isinf(Obj().mVelX));
    // An infinite speed times a share of zero would be NaN, so the axis with no way to go needs
    // its own 0.
    EXPECT_EQ(Obj().mVelY, 0.0);
}

TEST_F(PlacementCommandsTest, StringMovesAddToARunningMove)
{
    Str().mX = 10;
    Str().mY = 20;
    Exec("move $s 50 20 8");
    EXPECT_EQ(Str().mMoveToX, 50);
    EXPECT_EQ(Str().mMoveToY, 20);
    EXPECT_DOUBLE_EQ(Str().mSpeedX, 5.0);
    EXPECT_DOUBLE_EQ(Str().mSpeedY, 0.0);
    // Moving: "by" adds to the target it is moving to.
    Exec("move $s by 10 -40 10");
    // The target becomes 50 + 10 = 60 and 20 - 40 = -20. The speeds are taken anew from the
    // string's place (10, 20): 50 / 10 = 5 and -40 / 10 = -4, signed, unlike an object's.
    EXPECT_EQ(Str().mMoveToX, 60);
    EXPECT_EQ(Str().mMoveToY, -20);
    EXPECT_DOUBLE_EQ(Str().mSpeedX, 5.0);
    EXPECT_DOUBLE_EQ(Str().mSpeedY, -4.0);
    // At rest: from where it stands.
    Str().mSpeedX = Str().mSpeedY = 0.0;
    // With both speeds at 0 the old target (60, -20) is ignored: 10 + 10 = 20 and 20 - 40 = -20.
    Exec("move $s by 10 -40 10");
    EXPECT_EQ(Str().mMoveToX, 20);
    EXPECT_EQ(Str().mMoveToY, -20);
    EXPECT_TRUE(mBoxes.empty());

    Run({"move $s 1 2", "move $s by 1 2"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 5 params. Found 4",
                                   "Syntax error: expecting 6 params. Found 5"}));
    // A string's move cannot leave out the time; both statements are refused and the target stays
    // 20.
    EXPECT_EQ(Str().mMoveToX, 20);
}

TEST_F(PlacementCommandsTest, SpeedAndFacingWords)
{
    Place(0, 0);
    Obj().mMoveToX = -30;
    Obj().mMoveToY = 40;
    Exec("set_speed obj 10");
    // The target lies to the left, yet mVelX is +6: the speed of 10 is split in the ratio 30 to 40
    // as magnitudes.
    EXPECT_NEAR(Obj().mVelX, 6.0, 1e-12);
    EXPECT_NEAR(Obj().mVelY, 8.0, 1e-12);

    Exec("move_rotating obj yes");
    EXPECT_TRUE(Obj().mFaceMotion);
    Exec("move_rotating obj false");
    EXPECT_FALSE(Obj().mFaceMotion);
    // set_on_rails writes the same flag as move_rotating, and without a further word it switches
    // it on.
    Exec("set_on_rails obj");
    EXPECT_TRUE(Obj().mFaceMotion);
    Exec("set_on_rails obj off");
    EXPECT_FALSE(Obj().mFaceMotion);
    EXPECT_TRUE(mBoxes.empty());

    Run({"set_speed obj", "move_rotating obj", "set_on_rails"});
    EXPECT_EQ(TakeErrors(), (Texts{"'set_speed' requires an object name and its new speed",
                                   "Syntax error: expecting 3 params. Found 2",
                                   "'set_on_rails' requires an object name"}));
}

TEST_F(PlacementCommandsTest, MoveToCenterMovesOntoTheReferencesMiddle)
{
    Run({"make ref", "tport ref 100 200"});
    // Halves of odd sizes are cut to whole numbers: 51 / 2 = 25 and 21 / 2 = 10.
    Obj("ref").mWidth = 51;
    Obj("ref").mHeight = 21;
    Place(0, 0);
    Exec("move_to_center obj ref 10");
    // 100 + 25 - 20 and 200 + 10 - 15, over 10 ticks.
    EXPECT_DOUBLE_EQ(Obj().mMoveToX, 105.0);
    EXPECT_DOUBLE_EQ(Obj().mMoveToY, 195.0);
    EXPECT_NEAR(std::hypot(Obj().mVelX, Obj().mVelY), std::hypot(105.0, 195.0) / 10, 1e-9);
    EXPECT_TRUE(mBoxes.empty());
    Exec("move_to_center obj ref");
    EXPECT_EQ(TakeErrors(), Texts{"Syntax error: expecting 4 params. Found 3"});
}

TEST_F(PlacementCommandsTest, MoveOneAxis)
{
    struct Case {
        const char* statement;
        double toX, toY, velX, velY;
    };
    // The time counts only as the last word: from 10 to 50 over 10 is 4, but with a further 99 the
    // speed falls back to 1. Speeds are magnitudes, so from 10 to -10 over 5 is 4. The other axis
    // keeps the target of 0 set by Place.
    const Case cases[] = {
        {"moveX obj 50 10", 50, 0, 4, 0},
        {"moveX obj -30", -30, 0, 1, 0},
        {"moveX obj 50 10 99", 50, 0, 1, 0},
        {"moveY obj -10 5", 0, -10, 0, 4},
        {"moveY obj 90", 0, 90, 0, 1},
    };
    for (const Case& c : cases) {
        Place(10, 10);
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(Obj().mMoveToX, c.toX) << c.statement;
        EXPECT_DOUBLE_EQ(Obj().mMoveToY, c.toY) << c.statement;
        EXPECT_DOUBLE_EQ(Obj().mVelX, c.velX) << c.statement;
        EXPECT_DOUBLE_EQ(Obj().mVelY, c.velY) << c.statement;
    }
    EXPECT_TRUE(mBoxes.empty());
    Run({"moveX obj", "moveY obj"});
    EXPECT_EQ(TakeErrors(), (Texts{"No parameters set for moving", "No parameters set for moving"}));
}

TEST_F(PlacementCommandsTest, ParticleLayerFlags)
{
    Exec("ps_under_obj obj");
    Exec("ps_to_front obj");
    EXPECT_TRUE(Obj().mPsToFront);
    // The two flags do not exclude each other; ps_to_obj clears both at once.
    EXPECT_TRUE(Obj().mPsUnder);
    Exec("ps_to_obj obj");
    EXPECT_FALSE(Obj().mPsToFront);
    EXPECT_FALSE(Obj().mPsUnder);
    EXPECT_TRUE(mBoxes.empty());

    // Raised by hand, so that a ps_to_obj without an object clearing it would show.
    Obj().mPsToFront = true;
    Run({"ps_to_front", "ps_to_obj", "ps_under_obj"});
    EXPECT_TRUE(Obj().mPsToFront);
    EXPECT_EQ(TakeErrors(),
              (Texts{"No object set for bringing its particle system to front",
                     "'ps_to_obj' requires an object for binding its particle system back to object",
                     "'ps_under_obj' requires an object for binding its particle system back to object"}));
}

} // namespace
