// Scene commands as the player reads them: waits that end at the next step,
// text already hurried through, jumps, answers and the label a jump lands on.
// One step is one update of 10 ms of game time; a script starts typing at
// its second step (15 ms between characters until [typing 0]).
#include "SceneCommandsSupport.h"

using namespace SceneCommands;

namespace {

// Runs whole scripts through the player's own update and mouse handlers, so parsing, typing,
// waiting and clicking are tested together. Start only loads the script and Step moves the time.
// What an earlier script left in the player stays there unless a test clears it.
class SceneCommandsReadTest : public SceneCommandsTest {
protected:
    void Start(const std::string& script)
    {
        mApp->mActive = true;
        P.StartScript(script);
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            mApp->mUpdateCount++;
            P.UpdateF(1.0f);
        }
    }
    std::string Text() { return Speaker().mText; }
};

TEST_F(SceneCommandsReadTest, AWaitOfNoTimeContinuesAtTheNextStep)
{
    Start("[typing 0]A[wait 0]B[wait]");
    // With no typing interval the second step types A and enters the wait in one go. The third
    // step only ends the wait, and B comes with the fourth.
    Step(2);
    EXPECT_EQ(Text(), "A");
    EXPECT_EQ(P.mState, "WaitPause");
    Step();
    EXPECT_EQ(P.mState, "Reading");
    Step();
    EXPECT_EQ(Text(), "AB");
    EXPECT_EQ(P.mState, "Waiting");

    // A wait of 50 ms: still waiting 50 ms later, over one step after that.
    Start("[typing 0]A[wait 50]B[wait]");
    // The wait starts at step 2, so step 7 is exactly 50 ms later and still waits. Step 8, at 60
    // ms, ends it: the time must be exceeded, not just reached.
    Step(7);
    EXPECT_EQ(P.mState, "WaitPause");
    Step();
    EXPECT_EQ(P.mState, "Reading");
}

TEST_F(SceneCommandsReadTest, AHackedWaitAfterAClickThroughTheTextDoesNotWait)
{
    Start("Hello[wait_hacked 500]World[wait_hacked]Again[wait]");
    Step(2);
    EXPECT_EQ(Text(), "H");
    // The click sets the typing interval to 0, and a hacked wait takes that as its sign not to
    // stop.
    P.MouseDown(5, 5, 1, 1);
    P.MouseUp(5, 5, 1, 1);
    EXPECT_EQ(P.mTypeInterval, 0);
    Step();
    EXPECT_EQ(Text(), "HelloWorldAgain");
    EXPECT_EQ(P.mState, "Waiting");

    // Without the click both wait.
    Speaker().mText.clear();
    Start("Hello[wait_hacked 500]World[wait_hacked]Again[wait]");
    // 200 ms are enough to type five letters at 15 ms each and not enough to end the 500 ms wait.
    // Waiting at all shows that a new start brings the typing interval back.
    Step(20);
    EXPECT_EQ(Text(), "Hello");
    EXPECT_EQ(P.mState, "WaitPause");
    EXPECT_EQ(P.mPauseLength, 500);
}

TEST_F(SceneCommandsReadTest, LineBreakCommandNeedsItsSpace)
{
    Start("[typing 0]A[e]B[e ]C[wait]");
    Step(2);
    EXPECT_EQ(Text(), "AB\r\nC");
}

TEST_F(SceneCommandsReadTest, AnIfBlockIsReadOnlyWithItsAnswer)
{
    const char* script = "[typing 0][if yes]Yes[wait 10][endif]Done[wait]";
    P.mAnswer = "yes";
    Start(script);
    // Yes and its wait come at step 2. 10 ms later, at step 3, the wait still holds; step 4 ends
    // it and step 5 types Done.
    Step(4);
    EXPECT_EQ(Text(), "Yes");
    Step();
    EXPECT_EQ(Text(), "YesDone");
    EXPECT_EQ(P.mState, "Waiting");

    Speaker().mText.clear();
    P.mAnswer = "no";
    Start(script);
    Step(2);
    EXPECT_EQ(Text(), "Done");
    EXPECT_EQ(P.mState, "Waiting");
}

TEST_F(SceneCommandsReadTest, AnAnswerClickedWhileAskingSteersTheIfBlocks)
{
    Start("[typing 0][btn images/scene/btn_yes 300 450 yes][btn images/scene/btn_no 430 450 no][ask]"
          "[if yes]Open it.[endif][if no]Leave it.[endif][wait]");
    Step(2);
    EXPECT_EQ(P.mState, "Asking");
    // The point lies right of and below 430, 450, where the second button is placed.
    P.MouseDown(450, 470, 1, 1);
    P.MouseUp(450, 470, 1, 1);
    EXPECT_EQ(P.mAnswer, "no");
    EXPECT_EQ(P.mButtonCount, 0);
    Step();
    EXPECT_EQ(Text(), "Leave it.");
}

TEST_F(SceneCommandsReadTest, AJumpGoesToTheLaterLabelAndTheLabelSetsTheFace)
{
    // The jump lands on the last [@x], on its bracket, so the label is then read as a face
    // command. That sets the typed count back to 0, and the six letters of "second" make it 6.
    Start("[typing 0][:-)]A[goto @x]skipped[@x]first[wait][@x]second[wait]");
    Step(2);
    EXPECT_EQ(Text(), "Asecond");
    EXPECT_EQ(Speaker().mFace, "@x");
    EXPECT_EQ(P.mTypedCount, 6);
}

TEST_F(SceneCommandsReadTest, AnAnswerButtonStartingWithAtJumpsAndKeepsTheButtons)
{
    Start("[typing 0][btn images/scene/btn_yes 300 450 @end]Press.[wait]Not this.[wait][@end]The end.[wait]");
    Step(2);
    EXPECT_EQ(P.mState, "Waiting");
    P.MouseDown(350, 470, 1, 1);
    P.MouseUp(350, 470, 1, 1);
    Step();
    EXPECT_EQ(Text(), "Press.The end.");
    EXPECT_EQ(P.mButtonCount, 1);
}

TEST_F(SceneCommandsReadTest, AFadeAfterAClickThroughTheTextIsThereAtOnce)
{
    Start("Hi[im0 images/comic/panel1 0 0][fade panel1 1 0.01][wait]");
    Step(2);
    P.MouseUp(5, 5, 1, 1);
    Step();
    ASSERT_EQ(P.mImageCount, 1);
    EXPECT_DOUBLE_EQ(P.mImages[0].mAlpha, 1.0);

    // The first run's picture is still in the list, so this run's is number 1.
    Start("Hi[im0 images/comic/panel1 0 0][fade panel1 1 0.01][wait]");
    Step(12);
    ASSERT_EQ(P.mImageCount, 2);
    EXPECT_DOUBLE_EQ(P.mImages[1].mTargetAlpha, 1.0);
    EXPECT_LT(P.mImages[1].mAlpha, 0.5);
}

} // namespace
