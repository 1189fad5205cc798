// Rotation, spin targets, rotation centres, scales, stretches, swings,
// fast stretch and the picture test of "aim".
#include "support/QuestFixture.h"

#include "graphics/MemoryImage.h"

#include <cmath>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Fixture for the transform commands. Each test starts with one object, "obj", sends script
// statements through Exec, then compares the object's fields and the collected error texts. Speeds
// and targets are mostly checked straight after the command; the tests that call Step also let
// ticks pass.
class TransformCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Exec and Obj() both work on mQuest.
        QuestFixture::SetUp();
        Exec("make obj");
        // The size puts the centre at (20, 15) and is the divisor for "stretch to", so the numbers
        // expected below depend on it.
        Obj().mWidth = 40;
        Obj().mHeight = 30;
    }
    // Looks the record up by name on every call and dereferences it unchecked, so "obj" must
    // exist.
    QuestObject& Obj() { return *mQuest->GetObjectRecord("obj"); }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
};

// correct_mrot stores the pointer's angle minus the whole part of the rotation, plus 180.
TEST_F(TransformCommandsTest, RotateAndCorrectMrot)
{
    Exec("rotate obj 45.5");
    EXPECT_EQ(Obj().mRotation, 45.5);
    EXPECT_TRUE(Obj().mRotating);

    // The pointer straight below the centre (20, 15): a = 0 + 180.
    Obj().mX = Obj().mY = 0;
    mQuest->mMouseX = 20;
    mQuest->mMouseY = 100;
    Exec("correct_mrot obj");
    // The rotation 45.5 counts as 45, which gives 135.
    EXPECT_EQ(Obj().mRotOffset, 0 - 45 + 180);
    // Pointer to the right: dx = -80, dy = 0, atan(-inf) is -90 degrees,
    // which pi in single precision makes -89.99..., truncated to -89; plus 180.
    mQuest->mMouseX = 100;
    mQuest->mMouseY = 15;
    // A fraction near 1 tells truncation from rounding: 10.9 counts as 10, so the offset is 91 -
    // 10 + 180 = 261.
    Obj().mRotation = 10.9;
    Exec("correct_mrot obj");
    EXPECT_EQ(Obj().mRotOffset, 91 - 10 + 180);
    // Checked before the faulty statements below, so that a box here can only come from the valid
    // ones.
    EXPECT_TRUE(mBoxes.empty());

    Run({"rotate obj", "correct_mrot"});
    EXPECT_EQ(TakeErrors(), (Texts{"No data for rotation", "No data for correcting rot"}));
}

// A target of -1 stands for "no target". "at" is relative to the running target, or else to the
// rotation, and is wrapped into the circle; "to" is absolute.
TEST_F(TransformCommandsTest, SpinSpeedsAndTargets)
{
    struct Case {
        const char* statement;
        double rotation, target, speed; // before
        double newTarget, newSpeed;
        Texts errors;
    };
    // With a target, the sign of a spin_CCW or spin_CW speed depends on whether the wrapped target
    // lies below the rotation, not on the word. spin_CW by 90 from 300 aims at 210 and runs at
    // -90; from 30 it gives -60, wrapped to 300, and runs at +90. A target equal to the rotation
    // keeps the plus sign. 80 + 1000 = 1080 becomes 360, not 0.
    const Case cases[] = {
        {"spin obj 2.5", 0, -1, 0, -1, 2.5, {}},
        {"spin obj 3 to 90", 0, -1, 0, 90, 3, {}},
        // No target: from the rotation, 300 + 90 into [0, 360].
        {"spin obj 3 at 90", 300, -1, 0, 30, 3, {}},
        // A running target is the base.
        {"spin obj 3 at 90", 300, 100, 0, 190, 3, {}},
        {"spin obj 3 at -120", 60, -1, 0, 300, 3, {}},
        {"spin obj 3 at 1000", 80, -1, 0, 360, 3, {}},
        // Four words: no target form.
        {"spin obj 3 at", 0, -1, 0, -1, 3, {}},
        {"spin obj 3 by 90", 0, -1, 7, -1, 7, {"Only \"at\" or \"to\" can be used with \"spin\""}},
        // spin_CCW and spin_CW: 360 / period, the same sign without a target.
        {"spin_CCW obj 4", 0, -1, 0, -1, 90, {}},
        {"spin_CW obj 4", 0, -1, 0, -1, 90, {}},
        {"spin_CCW obj 4 to 30", 100, -1, 0, 30, -90, {}},
        {"spin_CW obj 4 to 300", 100, -1, 0, 300, 90, {}},
        {"spin_CCW obj 4 at 90", 100, -1, 0, 190, 90, {}},
        {"spin_CCW obj 4 at 90", 300, -1, 0, 30, -90, {}},
        {"spin_CW obj 4 at 90", 300, -1, 0, 210, -90, {}},
        {"spin_CW obj 4 at 90", 30, -1, 0, 300, 90, {}},
        {"spin_CW obj 4 at 90", 30, 200, 0, 110, 90, {}},
        {"spin_CW obj 4 to 30", 30, -1, 0, 30, 90, {}},
        {"spin_CW obj 4 sideways 30", 30, -1, 5, -1, 5, {"Only \"at\" or \"to\" can be used with \"spin\""}},
        {"spin obj", 0, -1, 5, -1, 5, {"No data for spining"}},
        {"spin_CCW obj", 0, -1, 5, -1, 5,
         {"'spin_CCW' requires an object name and a period time for a full circle"}},
        {"spin_CW obj", 0, -1, 5, -1, 5, {"'spin_CW' requires an object name and a period time for a full circle"}},
    };
    for (const Case& c : cases) {
        // All rows share one object, so its state is set anew each time; otherwise a target left
        // by one row would be the base of the next "at".
        Obj().mRotation = c.rotation;
        Obj().mRotTarget = c.target;
        Obj().mRotSpeed = c.speed;
        Obj().mRotating = false;
        Exec(c.statement);
        // The rotation is printed too, because several rows repeat the same statement.
        EXPECT_EQ(Obj().mRotTarget, c.newTarget) << c.statement << " from " << c.rotation;
        EXPECT_EQ(Obj().mRotSpeed, c.newSpeed) << c.statement << " from " << c.rotation;
        // A rejected statement must leave the object not rotating.
        EXPECT_EQ(Obj().mRotating, c.errors.empty()) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
}

TEST_F(TransformCommandsTest, ASpinAtATargetStopsThere)
{
    // An assertion, since the steps below mean nothing if the scripts do not load.
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    Run({"make dial", "rotate dial 300", "spin_CW dial 36 at 90"});
    QuestObject& dial = *mQuest->GetObjectRecord("dial");
    EXPECT_EQ(dial.mRotTarget, 210);
    // The speed is 360 / 36 = 10 a tick, downwards from 300 to 210, so nine ticks cover the 90
    // degrees exactly.
    Step(9);
    EXPECT_NEAR(dial.mRotation, 210.0, 1e-9);
    EXPECT_EQ(dial.mRotSpeed, 0.0);
    // One more tick shows that the dial has stopped and does not run past its target.
    Step(1);
    EXPECT_NEAR(dial.mRotation, 210.0, 1e-9);
}

TEST_F(TransformCommandsTest, RecenterMeasuresFromTheTopLeftCorner)
{
    Exec("recenter obj 10 25.5");
    // The centre is stored relative to the object's middle: 10 - 20 = -10 and 25.5 - 15 = 10.5.
    EXPECT_EQ(Obj().mRotCenterX, -10.0);
    EXPECT_EQ(Obj().mRotCenterY, 10.5);
    EXPECT_TRUE(Obj().mRotating);
    EXPECT_TRUE(Obj().mCrawlCentre);
    Exec("recenter obj 1");
    EXPECT_EQ(TakeErrors(), Texts{"No data for centring"});
}

TEST_F(TransformCommandsTest, RescaleAtOnceOrToAPictureSize)
{
    MemoryImage strip;
    strip.Create(80, 100);
    strip.mRows = 4;
    QuestObject& pictured = *mQuest->GetObjectRecord("obj");
    struct Case {
        const char* statement;
        Image* picture;
        double scaleX, scaleY;
        Texts errors;
    };
    // The pixel form divides by the cel's size, 80 by 25: 40 / 80 = 0.5 and 50 / 25 = 2. A word
    // after the height is ignored. Without a picture the error comes with both scales set to 1,
    // while the other errors leave them alone.
    const Case cases[] = {
        {"rescale obj 0.5 2", nullptr, 0.5, 2, {}},
        // The cel height: 100 high in 4 rows is 25.
        {"rescale obj to 40 50", &strip, 0.5, 2, {}},
        {"rescale obj to 160 25 9", &strip, 2, 1, {}},
        // Four words with "to" have no height: nothing changes.
        {"rescale obj to 40", &strip, 3, 3, {"'rescale' requires object name, X rescale and Y rescale"}},
        {"rescale obj to 40 50", nullptr, 1, 1,
         {"'rescale to' works with pictures only. Selected object does not have one"}},
        {"rescale obj 2", nullptr, 3, 3, {"'rescale' requires object name, X rescale and Y rescale"}},
    };
    for (const Case& c : cases) {
        pictured.mImage = c.picture;
        // No row sets a scale of 3, so finding 3 afterwards proves that the statement changed
        // nothing.
        pictured.mScaleX = pictured.mScaleY = 3;
        Exec(c.statement);
        EXPECT_EQ(pictured.mScaleX, c.scaleX) << c.statement;
        EXPECT_EQ(pictured.mScaleY, c.scaleY) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
    // The strip is a local of this test, so the object must let go of it before it is destroyed.
    pictured.mImage = nullptr;
}

// A speed is the way to the target divided by the time: scale_y from 2 to 1 in 50 gives -0.02. For
// "scale" the x way, (1.5 - 0.5) / 100 = 0.01, is expected on both axes. scale_in and scale_out
// use 1 / 50 whatever the present scale, and scale_in also makes the object opaque.
TEST_F(TransformCommandsTest, ScaleSpeedsAndTargets)
{
    struct Case {
        const char* statement;
        double opacity;
        double speedX, speedY, targetX, targetY;
        Texts errors;
    };
    // From scale x 0.5, y 2, opacity 0.25; speeds 9 and targets 7 before.
    const Case cases[] = {
        {"scale obj 1.5 100", 0.25, 0.01, 0.01, 1.5, 1.5, {}},
        {"scale_x obj 1.5 100", 0.25, 0.01, 9, 1.5, 7, {}},
        {"scale_y obj 1 50", 0.25, 9, -0.02, 7, 1, {}},
        {"scale_in obj 50", 1, 0.02, 0.02, 1, 1, {}},
        {"scale_out obj 50", 0.25, -0.02, -0.02, 0, 0, {}},
        {"scale obj 1", 0.25, 9, 9, 7, 7, {"'scale' requires object name, new size in pixels a time of scale"}},
        {"scale_y obj 1", 0.25, 9, 9, 7, 7, {"'scale' requires object name, new size in pixels a time of scale"}},
        {"scale_in obj", 0.25, 9, 9, 7, 7, {"'scale_in' requires an object name and a time of a full scale"}},
        {"scale_out obj", 0.25, 9, 9, 7, 7, {"'scale_out' requires an object name and a time of a full scale"}},
    };
    for (const Case& c : cases) {
        QuestObject& o = Obj();
        o.mScaleX = 0.5;
        o.mScaleY = 2;
        o.mOpacity = 0.25;
        // The 9 and 7 match no computed result, so they reveal an axis that the statement did not
        // touch.
        o.mScaleSpeedX = o.mScaleSpeedY = 9;
        o.mScaleTargetX = o.mScaleTargetY = 7;
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(o.mScaleSpeedX, c.speedX) << c.statement;
        EXPECT_DOUBLE_EQ(o.mScaleSpeedY, c.speedY) << c.statement;
        EXPECT_EQ(o.mScaleTargetX, c.targetX) << c.statement;
        EXPECT_EQ(o.mScaleTargetY, c.targetY) << c.statement;
        EXPECT_EQ(o.mOpacity, c.opacity) << c.statement;
        // The command just sets speed and target; the scale itself moves later, with the ticks.
        EXPECT_EQ(o.mScaleX, 0.5) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
}

// Both forms must agree: "to 80 15" on a 40 by 30 object is 80 / 40 = 2 and 15 / 30 = 0.5, and
// over 10 ticks the speeds are (2 - 1) / 10 and (0.5 - 1) / 10.
TEST_F(TransformCommandsTest, StretchTimesAndTargets)
{
    struct Case {
        const char* statement;
        double targetX, targetY, speedX, speedY;
        Texts errors;
    };
    // From stretch 1, 1 on the 40 by 30 object.
    const Case cases[] = {
        {"stretch obj 2 0.5 10", 2, 0.5, 0.1, -0.05, {}},
        {"stretch obj to 80 15 10", 2, 0.5, 0.1, -0.05, {}},
        // Without a time word the stretch takes 0.0001 ticks.
        {"stretch obj 2 0.5", 2, 0.5, 1 / 0.0001, -0.5 / 0.0001, {}},
        {"stretch obj to 80 15", 2, 0.5, 1 / 0.0001, -0.5 / 0.0001, {}},
        {"stretch obj 2", 1, 1, 0, 0, {"'stretch' reqiures an object name and at least a pare of new sizes"}},
        {"stretch obj to 80", 1, 1, 0, 0, {"'stretch' reqiures an object name and at least a pare of new sizes"}},
    };
    for (const Case& c : cases) {
        QuestObject& o = Obj();
        o.mStretchX = o.mStretchY = 1;
        // Target 1 and speed 0 are also what the faulty rows expect, so those rows prove that
        // nothing was written.
        o.mStretchTargetX = o.mStretchTargetY = 1;
        o.mStretchSpeedX = o.mStretchSpeedY = 0;
        o.mStretching = false;
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(o.mStretchTargetX, c.targetX) << c.statement;
        EXPECT_DOUBLE_EQ(o.mStretchTargetY, c.targetY) << c.statement;
        EXPECT_DOUBLE_EQ(o.mStretchSpeedX, c.speedX) << c.statement;
        EXPECT_DOUBLE_EQ(o.mStretchSpeedY, c.speedY) << c.statement;
        EXPECT_EQ(o.mStretching, c.errors.empty()) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }

    // An object without a size has no pixels to stretch to.
    Run({"make empty", "stretch empty to 10 10"});
    EXPECT_EQ(TakeErrors(), Texts{"'stretch to' needs an object with a width and a height"});
    EXPECT_FALSE(mQuest->GetObjectRecord("empty")->mStretching);

    // Without a time word the stretch is done after one tick.
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    Run({"make band", "stretch band 3 0.25"});
    QuestObject& band = *mQuest->GetObjectRecord("band");
    // One tick is 10000 times the stretch's duration, so the exact values below show that it ends
    // on the target instead of overshooting.
    Step(1);
    EXPECT_EQ(band.mStretchX, 3.0);
    EXPECT_EQ(band.mStretchY, 0.25);
}

TEST_F(TransformCommandsTest, OscillateFastStretchAndAim)
{
    // A phase other than 0 makes the reset by "oscillate" visible.
    Obj().mSwingPhase = 0.7;
    Exec("oscillate obj 15 200");
    EXPECT_EQ(Obj().mSwingAmplitude, 15);
    EXPECT_EQ(Obj().mSwingPhase, 0.0);
    // The speed is one swing over the period: 1 / 200.
    EXPECT_EQ(Obj().mSwingSpeed, 0.005);
    EXPECT_TRUE(Obj().mSwinging);

    Exec("fast_stretch obj off");
    EXPECT_FALSE(Obj().mFastStretch);
    Exec("fast_stretch obj yes");
    EXPECT_TRUE(Obj().mFastStretch);
    EXPECT_TRUE(mBoxes.empty());

    // A 2 by 1 picture: opaque on the left, clear on the right.
    MemoryImage picture;
    picture.Create(2, 1);
    picture.GetBits()[0] = 0xFF000000;
    picture.GetBits()[1] = 0x00000000;
    QuestObject& o = Obj();
    o.mImage = &picture;
    o.mWidth = 2;
    o.mHeight = 1;
    o.mX = 10;
    o.mY = 20;
    // With the pixel test on, a point inside the rectangle must also meet an opaque pixel to count
    // as aimed at.
    o.mPixelTest = true;
    // Position and size were written directly to the fields, so the transform is refreshed before
    // "aim" tests points against it.
    o.UpdateOwnTransform();
    // Drops whatever was posted earlier, leaving the next call just the messages from "aim".
    TakePosted();
    // The first point meets the opaque pixel, the second the clear one, and the third lies outside
    // the object, so a single message is expected.
    Run({"aim obj 10 20", "aim obj 11 20", "aim obj 30 20"});
    EXPECT_EQ(TakePosted(), Texts{"obj_aimed"});
    // Detached because the picture is local to this test.
    o.mImage = nullptr;

    Run({"oscillate obj 1", "fast_stretch obj", "aim obj 1"});
    EXPECT_EQ(TakeErrors(), (Texts{"'oscillate' needs an object name, an amplitude and a period",
                                   "Syntax error: expecting 3 params. Found 2",
                                   "'aim' reqiures an object name and a pair of screen coordinates"}));
}

} // namespace
