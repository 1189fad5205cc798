// Fades of objects and on-screen strings, fade steps, opacities, the ready
// override and the script cover's fades.
#include "support/QuestFixture.h"

#include "game/screen/Cover.h"

#include <cmath>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Runs fade statements against an object and a string made afresh in SetUp(), then reads the
// result straight from their records. Most tests set a field by hand, execute one statement and
// compare, so they see what the statement alone wrote; the tests that need movement call Step() or
// the cover's UpdateF(). Error checks come last in a test, after a check that no box has appeared
// so far.
class FadeCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        Exec("make obj");
        mQuest->MakeString("$s", "text");
    }
    // Dereferences the lookup without a null check, so the name must exist; SetUp() makes both
    // records before a test body runs.
    QuestObject& Obj() { return *mQuest->GetObjectRecord("obj"); }
    QuestString& Str() { return *mQuest->GetStringRecord("$s"); }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
};

TEST_F(FadeCommandsTest, FadeSpeedsOfObjectsAndStrings)
{
    // A fade time of 0 is stored as an infinite speed, whose sign still tells the direction.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* statement;
        double opacity;
        double speed;
    };
    // The speed is the opacity left to cover divided by the time: fade_in over 50 from 0.5 gives
    // 0.5 / 50 = 0.01, and fade_out over 40 from 0.8 gives -0.8 / 40 = -0.02. With no time given,
    // a full fade runs at 0.01 a tick. The rows where nothing is left to cover and the time is 0
    // must still give an infinity, not the NaN of 0 / 0.
    const Case cases[] = {
        {"fade_in obj", 0, 0.01},
        {"fade_in obj 50", 0.5, 0.01},
        {"fade_in obj -50", 0.5, 0.01}, // the sign of the time does not count
        {"fade_in obj 0", 0.5, kInf},
        {"fade_in obj 0", 1, kInf},
        {"fade_out obj", 1, -0.01},
        {"fade_out obj 40", 0.8, -0.02},
        {"fade_out obj -40", 0.8, -0.02},
        {"fade_out obj 0", 0, -kInf},
    };
    for (const Case& c : cases) {
        Obj().mOpacity = c.opacity;
        // Starting hidden lets the visibility check tell the two words apart: fade_in must turn
        // this to true and fade_out must leave it false.
        Obj().mVisible = false;
        // A value no case expects, so a statement that failed to write the speed would show.
        Obj().mFadeSpeed = 3;
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(Obj().mFadeSpeed, c.speed) << c.statement << " from " << c.opacity;
        // Fading in shows the object; fading out leaves that to the fade.
        EXPECT_EQ(Obj().mVisible, std::string(c.statement).find("fade_in") == 0) << c.statement;
        // The statement sets the speed and leaves the opacity for the ticks to move.
        EXPECT_EQ(Obj().mOpacity, c.opacity) << c.statement;

        std::string forString = c.statement;
        forString.replace(forString.find("obj"), 3, "$s");
        Str().mOpacity = c.opacity;
        // A string keeps its fade speed in mFadeStep, while an object keeps it in mFadeSpeed and
        // uses mFadeStep as its place among the fade steps.
        Str().mFadeStep = 3;
        Exec(forString);
        EXPECT_DOUBLE_EQ(Str().mFadeStep, c.speed) << forString << " from " << c.opacity;
        EXPECT_EQ(Str().mOpacity, c.opacity) << forString;
    }
    EXPECT_TRUE(mBoxes.empty());
    Run({"fade_in", "fade_out"});
    EXPECT_EQ(TakeErrors(), (Texts{"No name set for fading", "No name set for fading"}));
}

TEST_F(FadeCommandsTest, FadesRunInTheFrames)
{
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    Run({"make lamp", "opacity lamp 0", "fade_in lamp"});
    QuestObject& lamp = *mQuest->GetObjectRecord("lamp");
    // At 0.01 a tick the fade needs about 100 ticks. Looking after 98 and again after 101 leaves
    // room for rounding in the sum, while the end value must be exactly 1 with the speed back at
    // 0.
    Step(98);
    EXPECT_LT(lamp.mOpacity, 1.0);
    EXPECT_TRUE(lamp.mVisible);
    Step(3);
    EXPECT_EQ(lamp.mOpacity, 1.0);
    EXPECT_EQ(lamp.mFadeSpeed, 0.0);

    // A fade of no time ends at the next tick.
    Exec("fade_out lamp 0");
    // An infinite speed overshoots in one tick, so the opacity has to be clamped to 0; reaching 0
    // is also what hides the object.
    Step(1);
    EXPECT_EQ(lamp.mOpacity, 0.0);
    EXPECT_FALSE(lamp.mVisible);
    EXPECT_EQ(lamp.mFadeSpeed, 0.0);
}

TEST_F(FadeCommandsTest, FadingOutTheHeldObjectDropsItFirst)
{
    Exec("make other");
    const int slot = mQuest->find_obj("obj");
    mQuest->mHeldObject = slot;
    mQuest->mHeldAtPress = slot;
    // Empties the posted messages so that the checks below see just what the fades post.
    TakePosted();
    Exec("fade_out other 10");
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(mQuest->mHeldObject, slot);
    Exec("fade_out obj 10");
    // The drop posts its message and clears both held indexes, and the fade is still started: 1 /
    // 10 gives the speed of -0.1.
    EXPECT_EQ(TakePosted(), Texts{"obj_is_dropped"});
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
    EXPECT_DOUBLE_EQ(Obj().mFadeSpeed, -0.1);
}

TEST_F(FadeCommandsTest, FadeStepsRecordRestartPauseAndClear)
{
    Obj().mOpacity = 0.4;
    // Times go to mPathX and opacities to mPathY, index by index. The word "current" is resolved
    // when the step is added, here to 0.4, and adding steps starts the blinking from place 0.
    Run({"add_fade_step obj 0 current", "add_fade_step obj 50 1", "add_fade_step obj 100 0.4"});
    EXPECT_EQ(Obj().mPathX, (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(Obj().mPathY, (std::vector<double>{0.4, 1, 0.4}));
    EXPECT_TRUE(Obj().mBlinking);
    EXPECT_EQ(Obj().mFadeStep, 0.0);

    // A place in the middle of the steps: pausing and resuming must keep it, while restarting and
    // clearing must put it back to 0.
    Obj().mFadeStep = 30;
    Exec("pause_fading obj");
    EXPECT_FALSE(Obj().mBlinking);
    EXPECT_EQ(Obj().mFadeStep, 30.0);
    Exec("resume_fading obj");
    EXPECT_TRUE(Obj().mBlinking);
    EXPECT_EQ(Obj().mFadeStep, 30.0);
    // Cleared by hand so that restart_fading has to turn the blinking on itself.
    Obj().mBlinking = false;
    Exec("restart_fading obj");
    EXPECT_TRUE(Obj().mBlinking);
    EXPECT_EQ(Obj().mFadeStep, 0.0);
    Obj().mFadeStep = 12;
    Exec("clear_fade_steps obj");
    EXPECT_FALSE(Obj().mBlinking);
    EXPECT_EQ(Obj().mFadeStep, 0.0);
    EXPECT_TRUE(Obj().mPathX.empty());
    EXPECT_TRUE(Obj().mPathY.empty());
    EXPECT_TRUE(mBoxes.empty());

    Run({"add_fade_step obj 10", "restart_fading", "pause_fading", "resume_fading", "clear_fade_steps obj 1"});
    // The parameter counts include the command word, so "clear_fade_steps obj 1" counts as 3.
    EXPECT_EQ(TakeErrors(), (Texts{"Not enough data for adding fade node", "Not enough data for fading restart",
                                   "Not enough data fading pause", "Not enough data fading resume",
                                   "Syntax error: expecting 2 params. Found 3"}));
    EXPECT_TRUE(Obj().mPathX.empty());
}

TEST_F(FadeCommandsTest, OpacitiesAndTheReadyOverride)
{
    Exec("opacity obj 0.25");
    EXPECT_EQ(Obj().mOpacity, 0.25);
    Exec("set_opacity obj 0.5");
    EXPECT_EQ(Obj().mOpacity, 0.5);
    Exec("set_opacity $s 0.75");
    EXPECT_DOUBLE_EQ(Str().mOpacity, 0.75);
    Exec("ready obj yes");
    // The override is a number, not a flag: 1 makes IsReady() true and 2 makes it false.
    EXPECT_EQ(Obj().mReady, 1);
    EXPECT_TRUE(Obj().IsReady());
    Exec("ready obj {0}");
    EXPECT_EQ(Obj().mReady, 2);
    EXPECT_FALSE(Obj().IsReady());
    EXPECT_TRUE(mBoxes.empty());

    Run({"opacity obj", "set_opacity obj 1 2", "ready obj"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 3 params. Found 2",
                                   "Syntax error: expecting 3 params. Found 4",
                                   "Syntax error: expecting 3 params. Found 2"}));
    // The refused statements leave the last accepted values in place.
    EXPECT_EQ(Obj().mOpacity, 0.5);
    EXPECT_EQ(Obj().mReady, 2);
}

TEST_F(FadeCommandsTest, CoverAndUncoverFadeTheScriptCover)
{
    Cover* cover = new Cover(mApp);
    cover->SetVisible(false);
    mApp->mCover = cover;
    mApp->mConfig.COVERT = 0.02;
    struct Case {
        const char* statement;
        float alpha, step;
    };
    // The step is 255 divided by the time: 255 / 51 = 5. With COVERT at 0.02 the default time is
    // 50 ticks, which gives 5.1.
    const Case cases[] = {
        {"cover 51", 0, 5},
        {"uncover 51", 255, -5},
        // Without a time: 1 / COVERT ticks.
        {"cover", 0, 5.1f},
        {"uncover", 255, -5.1f},
    };
    for (const Case& c : cases) {
        // Neither end of the range, so the check shows that cover restarts from 0 and uncover from
        // 255 whatever the alpha was.
        cover->mAlpha = 100;
        cover->mStep = 1;
        Exec(c.statement);
        EXPECT_EQ(cover->mAlpha, c.alpha) << c.statement;
        EXPECT_FLOAT_EQ(cover->mStep, c.step) << c.statement;
    }

    // At once: a time of 0, or no configured time.
    Exec("cover 0");
    EXPECT_TRUE(std::isinf(cover->mStep) && cover->mStep > 0);
    mApp->mConfig.COVERT = 0;
    Exec("uncover");
    EXPECT_TRUE(std::isinf(cover->mStep) && cover->mStep < 0);

    // The cover reports to the quest once it is through.
    cover->mNotify = true;
    // A time of 2 makes the step 127.5, so three updates are enough to pass 255 and post the
    // message.
    Exec("cover 2");
    TakePosted();
    for (int i = 0; i < 3; i++)
        cover->UpdateF(1.0f);
    EXPECT_EQ(TakePosted(), Texts{"covered"});
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
