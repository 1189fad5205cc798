// The scene player's reader and states in game time: how a script is typed,
// how waits end, what a click does in each state, how a scene ends and what it
// reports, and the suspension while a dialog shows or the window is inactive.
#include "SceneTestSupport.h"

#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/config/Scramble.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "support/TempDir.h"

#include "platform/user/input_inject.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

using namespace Lumo;
using namespace LumoTest;

// Drives a scene player through short scripts, one update at a time, and checks its state, typed
// text, commands and message boxes along the way. The usual path is StartScript or PlayScene, then
// Step or Steps to let game time pass, with clicks in between. In Reading the player types
// characters and takes commands, the wait states hold it, and Done lasts one update before the
// state becomes empty and the scene is hidden. StartScript resets the typing interval and the fast
// flags, so a test that needs other values sets them after it. The tests of scene files write
// scripts into a scenes folder and load them by name.
class ScenePlayerTest : public LumoTest::SceneTest {};

// Done is a state of its own: the first update only finds the end of the script, and the second
// one hides the player, clears the state and posts the message. So no message may be there after
// the first step.
TEST_F(ScenePlayerTest, EmptyScriptEndsInTwoStepsAndPostsOnlyIntoAVisibleQuest)
{
    for (bool questVisible : {true, false}) {
        QuestDouble* quest = mApp->Quest(0);
        mApp->mQuest = quest;
        quest->SetVisible(questVisible);
        quest->mCalls.clear();
        // StartScript takes only the text, so the name is set by hand. It becomes part of the
        // message: talk gives dialog_talk_done.
        mPlayer->mSceneName = "talk";
        mPlayer->StartScript("");
        EXPECT_TRUE(mPlayer->mVisible);
        EXPECT_EQ(mPlayer->mState, "Reading");
        Step();
        EXPECT_EQ(mPlayer->mState, "Done");
        EXPECT_TRUE(mPlayer->mVisible);
        EXPECT_EQ(quest->CountCalls("AddMessage"), 0);
        Step();
        EXPECT_EQ(mPlayer->mState, "");
        EXPECT_FALSE(mPlayer->mVisible);
        EXPECT_EQ(quest->CountCalls("AddMessage dialog_talk_done"), questVisible ? 1 : 0) << questVisible;
        // Counting by the shorter text as well shows that no other message was posted beside the
        // expected one.
        EXPECT_EQ(quest->CountCalls("AddMessage"), questVisible ? 1 : 0);
    }
}

// The interval is counted from the update that typed the last character, not from the time it was
// due. With updates at 10, 20, 30 ms and so on, A comes at 20, b at 40 and c at 60, so 15 ms costs
// two whole updates for each character.
TEST_F(ScenePlayerTest, TypesOneCharacterPerIntervalInGameTime)
{
    mPlayer->StartScript("Abc");
    // 15 ms between characters, 10 ms an update.
    const char* expected[] = {"", "A", "A", "Ab", "Ab", "Abc"};
    for (const char* text : expected) {
        Step();
        EXPECT_EQ(Text(), text);
    }
    EXPECT_EQ(mPlayer->mState, "Reading");
    // The end of the script waits for no interval: only 10 ms after c the player is already Done.
    Step();
    EXPECT_EQ(mPlayer->mState, "Done");
}

TEST_F(ScenePlayerTest, LineBreaksAreTypedOnlyAfterTextAndEmptyLinesCostNoTypingTime)
{
    // Step 1 is still inside the first interval, steps 2 to 5 drop the four leading break
    // characters, and step 6 types A. After text, CR and LF are typed like letters and cost two
    // updates each, at steps 10 and 12.
    mPlayer->StartScript("\r\n\r\nAb\r\nc");
    // The first character waits its interval; the breaks of the empty lines
    // are dropped one a step, and the text after them follows at once.
    const char* expected[] = {"", "", "", "", "", "A", "A", "Ab", "Ab", "Ab\r", "Ab\r", "Ab\r\n", "Ab\r\n", "Ab\r\nc"};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        Step();
        EXPECT_EQ(Text(), expected[i]) << "step " << i + 1;
    }
    EXPECT_EQ(mPlayer->mTypedCount, 5); // A, b, CR, LF, c
    // The count for the line starts again after a line break, so only c is in it.
    EXPECT_EQ(mPlayer->mLineChars, 1);

    // Tabs are dropped.
    mPlayer->mTypeInterval = 0;
    mPlayer->StartScript("a\tb");
    // StartScript puts the interval back to 15, so the zero has to be set again here for the whole
    // text to be typed in one step.
    mPlayer->mTypeInterval = 0;
    Step();
    EXPECT_EQ(Text(), "ab");
}

// The first command comes at 20 ms like a first character would, the second one at 30 ms, and a at
// 40 ms. From there the usual interval holds again and b needs two more updates.
TEST_F(ScenePlayerTest, CommandsAreReadWholeAndPutTheNextCharacterOffUntilItsTime)
{
    mPlayer->StartScript("[new][color 1 2 3]ab");
    Steps(2);
    ASSERT_EQ(mPlayer->mCommands.size(), 1u);
    // A command is kept without its opening bracket but with its closing one.
    EXPECT_EQ(mPlayer->mCommands[0], "new]");
    // The tick moved into the future: the next step takes the next command at once.
    Step();
    ASSERT_EQ(mPlayer->mCommands.size(), 2u);
    EXPECT_EQ(mPlayer->mCommands[1], "color 1 2 3]");
    Step();
    EXPECT_EQ(Text(), "a");
    Steps(2);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(ScenePlayerTest, BracketErrorsAreReportedAndReadingGoesOn)
{
    // The inner bracket does not start a new command. Reading goes on to the first closing
    // bracket, so the command is a[b] and x is the next character typed.
    mPlayer->StartScript("[a[b]x");
    Steps(2);
    ASSERT_EQ(mPlayer->mCommands.size(), 1u);
    EXPECT_EQ(mPlayer->mCommands[0], "a[b]");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0], "Scene error: Command enclosure is not allowed\n\nContinue?");
    Steps(2);
    EXPECT_EQ(Text(), "x");

    mBoxes.clear();
    mPlayer->mCommands.clear();
    mPlayer->StartScript("ab[wait");
    // a is typed at 20 ms, b at 40 ms, and the open bracket is reached at 60 ms.
    Steps(6);
    EXPECT_EQ(Text(), "ab");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0], "Scene error: Script ended within '[]'\n\nContinue?");
    EXPECT_TRUE(mPlayer->mCommands.empty());
    // 7 is the length of the script: the unfinished command is used up without being run, so the
    // next step finds the end instead of reporting the same error again.
    EXPECT_EQ(mPlayer->mReadPos, 7);
    Step();
    EXPECT_EQ(mPlayer->mState, "Done");
}

TEST_F(ScenePlayerTest, IntervalZeroTypesUpToTheNextWaitInOneUpdateAndMovesAWholeStepPerCharacter)
{
    // The moving image serves as a counter of passes: at speed 1.0 its way in one update shows how
    // often the player's step was repeated. The target of 500 is far enough that it does not
    // arrive and stop early.
    SceneImage* image = mPlayer->AddImage("panel");
    image->mImage = mPlayer->BuiltinPlaceholder();
    image->mTargetX = 500;
    image->mSpeedX = 1.0;
    mPlayer->StartScript("Hello there[wait]more");
    Steps(2);
    EXPECT_EQ(Text(), "H");
    // A click while typing shows the rest at once.
    Click(10, 10);
    EXPECT_EQ(mPlayer->mTypeInterval, 0);
    double x = image->mX;
    // Ten characters are left after H, and the wait command makes the eleventh pass. The first
    // pass belongs to the update itself and moves the image by 0.5, the other ten move it by 1
    // each, 10.5 in all.
    Step(0.5f);
    EXPECT_EQ(Text(), "Hello there");
    EXPECT_EQ(mPlayer->mState, "Waiting");
    // Half a step for the update, one whole step for each of the 10 further passes.
    EXPECT_DOUBLE_EQ(image->mX - x, 0.5 + 10.0);
    // The click that ends a wait leaves the interval as it is. It is still 0 here, so the rest of
    // the text and the end of the script are reached in a single update.
    Click(10, 10);
    Step();
    EXPECT_EQ(Text(), "Hello theremore");
    EXPECT_EQ(mPlayer->mState, "Done");
    Step();
    EXPECT_EQ(mPlayer->mState, "");
}

TEST_F(ScenePlayerTest, AScriptThatJumpsBackWithoutWaitingIsEndedWithASceneErrorOnceHurried)
{
    // Jumping back for ever, typing nothing or one letter a round: at the
    // typing interval one command an update, then after the click no more
    // passes in an update than the script is long (plus a margin), one box
    // naming the jump, and the scene ends.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"[goto @b]abc[@b][goto @b]", "Scene error: The scene script jumps back for ever at [goto @b]"},
        {"a[@b]x[goto @b]", "Scene error: The scene script jumps back for ever at [goto @b]"},
    };
    // The first script jumps over abc and then circles without typing, the second types one x a
    // round. They are 25 and 15 characters long, so the bounds on the text after the click are
    // 1026 and 1016.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        mPlayer->StartScript(c.script);
        Steps(25);
        EXPECT_EQ(mPlayer->mState, "Reading");
        EXPECT_LE(Text().size(), 25u);
        // The click sets the interval to 0, after which one update repeats until something stops
        // it. Without a limit on the passes this script would never leave the update.
        Click(400, 300);
        Step();
        EXPECT_LE(Text().size(), std::strlen(c.script) + 1001) << "passes in the update";
        // Comparing the whole list also proves that there was just one box. Its text does not end
        // in the question whether to continue, as the scene is ended in any case.
        EXPECT_EQ(mBoxes, std::vector<std::string>{c.error});
        EXPECT_EQ(mPlayer->mState, "Done");
        Step();
        EXPECT_EQ(mPlayer->mState, "");
        EXPECT_FALSE(mPlayer->mVisible);
        mBoxes.clear();
    }
}

TEST_F(ScenePlayerTest, AClickInPauseDoesNotEndItButHurriesTheTextAfterIt)
{
    // The pause begins at 20 ms. Ten more updates make exactly 100 ms, which is not yet enough;
    // the wait ends only when more than its length has passed, at 110 ms.
    mPlayer->StartScript("[pause 100]abc");
    Steps(2);
    ASSERT_EQ(mPlayer->mState, "Pause");
    Click(10, 10);
    EXPECT_EQ(mPlayer->mState, "Pause");
    EXPECT_EQ(mPlayer->mTypeInterval, 0);
    Steps(10);
    EXPECT_EQ(mPlayer->mState, "Pause");
    EXPECT_EQ(Text(), "");
    Step(); // 110 ms after the pause began
    EXPECT_EQ(mPlayer->mState, "Reading");
    // The update that ends the pause types nothing. The next one types all of abc, because the
    // click during the pause already set the interval to 0.
    Step();
    EXPECT_EQ(Text(), "abc");
}

TEST_F(ScenePlayerTest, ClicksEndWaitsAndAnswerQuestions)
{
    struct Case {
        const char* script;
        const char* state;
    };
    for (const Case& c : {Case{"[wait]x", "Waiting"}, Case{"[wait 5000]x", "WaitPause"}}) {
        mPlayer->StartScript(c.script);
        Steps(2);
        ASSERT_EQ(mPlayer->mState, c.state);
        Steps(3);
        EXPECT_EQ(mPlayer->mState, c.state);
        Click(10, 10);
        EXPECT_EQ(mPlayer->mState, "Reading") << c.script;
        // A click that ends a wait does not hurry the text after it, unlike a click while typing
        // or in a pause.
        EXPECT_EQ(mPlayer->mTypeInterval, 15) << c.script;
    }

    mPlayer->StartScript("[ask]");
    // The buttons are added after the start because starting a script keeps the buttons there are,
    // and none are wanted from before.
    AddButton("yes", 300, 450);
    AddButton("no", 430, 450);
    Steps(2);
    ASSERT_EQ(mPlayer->mState, "Asking");
    Click(10, 10); // beside the buttons
    EXPECT_EQ(mPlayer->mState, "Asking");
    EXPECT_EQ(mPlayer->mButtonCount, 2);
    // The point lies inside the second button only. An answer in Asking stores the button's name,
    // removes the buttons and clears the selection, so that the next question starts with none.
    Click(450, 470);
    EXPECT_EQ(mPlayer->mState, "Reading");
    EXPECT_EQ(mPlayer->mAnswer, "no");
    EXPECT_EQ(mPlayer->mButtonCount, 0);
    EXPECT_EQ(mPlayer->mSelectedButton, -1);
}

TEST_F(ScenePlayerTest, TheLastButtonUnderThePointerIsSelectedStrictlyInside)
{
    AddButton("a", 100, 100);
    AddButton("b", 150, 100);
    struct Probe {
        int x, y, selected;
    };
    // x 160 is past the left edge of both buttons and gives 1, the one added later. The points at
    // x 100, x 250 and y 140 lie on an edge and select nothing, while y 101, one pixel inside,
    // does.
    for (const Probe& p : {Probe{160, 120, 1}, Probe{120, 120, 0}, Probe{100, 120, -1}, Probe{200, 120, 1},
                           Probe{250, 120, -1}, Probe{120, 140, -1}, Probe{120, 101, 0}}) {
        mPlayer->MouseDown(p.x, p.y, 1, 1);
        EXPECT_EQ(mPlayer->mSelectedButton, p.selected) << p.x << "," << p.y;
    }
}

TEST_F(ScenePlayerTest, AnAtAnswerJumpsOutsideAskingAndKeepsTheButtons)
{
    // In this script the labels open at 8 and 15, and d stands at 21. The jump must land on 15, so
    // c is never typed, and neither is b, which the jump passes over.
    mPlayer->StartScript("a[wait]b[@end]c[@end]d");
    AddButton("@end", 300, 450);
    Steps(4);
    ASSERT_EQ(mPlayer->mState, "Waiting");
    Click(310, 460);
    EXPECT_EQ(mPlayer->mState, "Reading");
    ASSERT_FALSE(mPlayer->mCommands.empty());
    EXPECT_EQ(mPlayer->mCommands.back(), "goto @end]");
    // Outside Asking the button remains, whereas an answer to a question would have removed it.
    EXPECT_EQ(mPlayer->mButtonCount, 1);
    // The later label wins; the label is read as a command.
    EXPECT_EQ(mPlayer->mReadPos, 15);
    Steps(2);
    EXPECT_EQ(mPlayer->mCommands.back(), "@end]");
    EXPECT_EQ(Text(), "ad");
}

TEST_F(ScenePlayerTest, SkipEndsTheSceneAtOnceSendingCharactersToTheirSides)
{
    // The body is 200 wide and the screen 800, so a character is just out of sight at -200 on the
    // left and at 800 on the right. The three speeds cover each way of choosing the side.
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& left = AddCharacter("Anna", body.get(), 300, 6);
    SceneCharacter& none = AddCharacter("Still", body.get(), 300, 0);
    SceneCharacter& right = AddCharacter("Ben", body.get(), 300, -6);
    mApp->mQuest = mApp->Quest(0);
    mApp->Quest(0)->SetVisible(true);
    mPlayer->mSceneName = "talk";
    mPlayer->StartScript("Some words to say[wait]");
    AddButton("skip", 700, 10);
    Steps(4);
    // Skip leaves the player in Done and not yet ended, so the message and the hiding still come
    // with the next step, as at a normal end.
    Click(710, 20);
    EXPECT_EQ(mPlayer->mState, "Done");
    EXPECT_EQ(left.mX, -200);
    EXPECT_EQ(left.mTargetX, -200);
    EXPECT_EQ(none.mX, 800); // not a positive speed: the right side
    EXPECT_EQ(right.mX, 800);
    Step();
    EXPECT_EQ(mPlayer->mState, "");
    EXPECT_FALSE(mPlayer->mVisible);
    EXPECT_EQ(mApp->Quest(0)->CountCalls("AddMessage dialog_talk_done"), 1);
    // The end puts a speed-0 character to the left again: its entry side.
    EXPECT_EQ(none.mX, -200);
}

TEST_F(ScenePlayerTest, FastModeEndsEachWaitOnTheNextStepAndTypesThere)
{
    mPlayer->StartScript("a[ask]b[wait]c[wait 1000]d[pause 1000]e");
    AddButton("fast", 700, 10);
    Steps(4);
    ASSERT_EQ(mPlayer->mState, "Asking");
    Click(710, 20);
    EXPECT_TRUE(mPlayer->mFast && mPlayer->mSkip);
    EXPECT_EQ(mPlayer->mAnswer, "fast");
    EXPECT_EQ(mPlayer->mState, "Reading");
    // The interval is left at 15, so the quicker pace checked below comes from the two flags and
    // not from hurried typing.
    EXPECT_EQ(mPlayer->mTypeInterval, 15);
    struct After {
        const char* state;
        const char* text;
    };
    // A character or a command a step, whatever the interval; "Waiting" gives
    // way within the same update, the timed waits at the next step.
    const After expected[] = {{"Reading", "ab"},   {"Waiting", "ab"},  {"Reading", "abc"},
                              {"WaitPause", "abc"}, {"Reading", "abc"}, {"Reading", "abcd"},
                              {"Pause", "abcd"},    {"Reading", "abcd"}, {"Reading", "abcde"}};
    // Step 3 is the case to watch: it leaves Waiting and types c in one update. The timed waits
    // take a step to enter, a step to leave and a third for the next letter, as steps 4 to 6 show.
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        Step();
        EXPECT_EQ(mPlayer->mState, expected[i].state) << "step " << i + 1;
        EXPECT_EQ(Text(), expected[i].text) << "step " << i + 1;
    }
}

// With both flags set the player repeats its step within one update. It has to stop as soon as a
// pass changes nothing, or a state that waits for something outside the update would hang the
// game.
TEST_F(ScenePlayerTest, RepeatStepModeStopsWhenAPassChangesNothing)
{
    // Asking, Playtime and a playing sound wait in repeat-step mode without looping.
    RecordingVoice voice;
    for (const char* state : {"Asking", "Playtime", "WaitSample"}) {
        mPlayer->StartScript("x");
        mPlayer->mFast = mPlayer->mSkip = true;
        // The state is set directly, so no command has to lead to it and the x of the script stays
        // untyped until the wait ends.
        mPlayer->mState = state;
        mPlayer->mPlayedSounds = {PlayedSound{5, &voice}};
        Step();
        EXPECT_EQ(mPlayer->mState, state);
        EXPECT_EQ(Text(), "");
    }
    // The loop ended with WaitSample, so this is the state that the finished sound now releases.
    voice.mPlaying = false;
    Step();
    // The sound finished: released, the wait ended and the text typed in the same update.
    EXPECT_TRUE(mPlayer->mPlayedSounds.empty());
    EXPECT_EQ(mPlayer->mState, "Reading");
    EXPECT_EQ(Text(), "x");
    // The voice is a local variable and the player lives longer than this body, so no entry may be
    // left pointing to it, even if a check above failed.
    mPlayer->mPlayedSounds.clear();
}

TEST_F(ScenePlayerTest, AWordThatDoesNotFitStartsANewLineOnceThePlayerWasDrawn)
{
    const std::string script = "Tiny wordsthatarefartoolongtofit";
    // The undrawn case comes first, because drawing gives the player a Graphics to remember.
    // Without one the long word simply follows the space.
    for (bool drawn : {false, true}) {
        mPlayer->StartScript(script);
        mPlayer->mCharacters[0].mTextWidth = 60;
        mPlayer->mTypeInterval = 0;
        if (drawn) {
            MemoryImage screen;
            screen.Create(800, 600);
            Graphics g(&screen);
            mPlayer->Draw(&g);
            EXPECT_EQ(mPlayer->mLastGraphics, &g);
            // The player holds only a pointer to g, so the step has to run before g goes out of
            // scope.
            Step();
            EXPECT_EQ(Text(), "Tiny\r\nwordsthatarefartoolongtofit");
            // The break takes the place of the space, so the new line holds just the 27 letters of
            // the long word.
            EXPECT_EQ(mPlayer->mLineChars, 27);
        } else {
            Step();
            EXPECT_EQ(Text(), script);
        }
    }
    // Many lines: each word starts a new line exactly when the whole text so far
    // would wrap it, measured the long way here.
    const std::string story = "It was the evening the old lantern went dark, and nobody in the house knew why; "
                              "the keeper said nothing, the cat slept, and the wind kept on.";
    std::string expected;
    {
        Graphics m;
        m.SetFont(FONT_DEFAULT);
        // The width is the same 120 that the character gets below. With any other value the two
        // results would break at different words.
        Rect frame(0, 0, 120, 1000);
        for (size_t i = 0; i < story.size(); i++) {
            if (story[i] == ' ') {
                size_t end = story.find(' ', i + 1);
                std::string word = story.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                // The value for the text so far is compared with the one for the text plus the
                // next word. If they differ, the word would wrap, so a line break is written and
                // the space left out; otherwise the space is kept.
                if (m.DrawStringWordWrapped(expected, frame) != m.DrawStringWordWrapped(expected + " " + word, frame)) {
                    expected += "\r\n";
                    continue;
                }
            }
            expected += story[i];
        }
    }
    // Makes sure that the story really wraps several times. On a single line the comparison below
    // would prove nothing about breaks after the first.
    ASSERT_GE(std::count(expected.begin(), expected.end(), '\n'), 4);
    mPlayer->StartScript(story);
    mPlayer->mCharacters[0].mTextWidth = 120;
    mPlayer->mTypeInterval = 0;
    {
        MemoryImage screen;
        screen.Create(800, 600);
        Graphics g(&screen);
        mPlayer->Draw(&g);
        Step();
    }
    EXPECT_EQ(Text(), expected);

    // Letters of other alphabets are never looked ahead.
    mPlayer->StartScript("Tiny \xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf0\xf1\xf2\xf3");
    mPlayer->mCharacters[0].mTextWidth = 60;
    mPlayer->mTypeInterval = 0;
    MemoryImage screen;
    screen.Create(800, 600);
    Graphics g(&screen);
    mPlayer->Draw(&g);
    Step();
    EXPECT_EQ(Text().find('\r'), std::string::npos);
}

TEST_F(ScenePlayerTest, StartingKeepsImagesButtonsAnswerAndCharactersButClearsTheirTexts)
{
    // Each value set here differs from what a fresh start gives, so the checks tell apart what
    // StartScript resets and what it leaves to the next scene.
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    anna.mText = "old";
    anna.mLineSpacing = 4;
    mPlayer->AddImage("panel");
    AddButton("yes", 10, 10);
    mPlayer->mAnswer = "no";
    mPlayer->mPauseQuest = true;
    mPlayer->mFadeKind = "to_black";
    mPlayer->mFadeDuration = 300;
    mPlayer->mTypeInterval = 0;
    mPlayer->mSpeaker = 0;
    mPlayer->mPassRect[2] = 50;
    mPlayer->mFast = mPlayer->mSkip = mPlayer->mIgnoreClicks = true;
    mPlayer->StartScript("new");
    EXPECT_EQ(anna.mText, "");
    EXPECT_EQ(anna.mLineSpacing, -1);
    EXPECT_EQ(anna.mX, 300); // stays where it stands
    EXPECT_EQ(mPlayer->mImageCount, 1);
    EXPECT_EQ(mPlayer->mButtonCount, 1);
    EXPECT_EQ(mPlayer->mAnswer, "no");
    EXPECT_TRUE(mPlayer->mPauseQuest);
    EXPECT_EQ(mPlayer->mFadeKind, "to_black");
    EXPECT_EQ(mPlayer->mFadeDuration, 0.0);
    EXPECT_EQ(mPlayer->mTypeInterval, 15);
    EXPECT_EQ(mPlayer->mPassRect[2], 0);
    EXPECT_FALSE(mPlayer->mFast || mPlayer->mSkip || mPlayer->mIgnoreClicks);
    EXPECT_TRUE(mPlayer->mDrawAsWidget);
    // The clock of the reader starts at the current time, so the first character waits a full
    // interval whatever was played before.
    EXPECT_EQ(mPlayer->mTick, mPlayer->Now());
}

TEST_F(ScenePlayerTest, TheEndClearsTheSceneStopsSoundsAndHidesTheIcon)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    SceneCharacter& ben = AddCharacter("Ben", body.get(), 300, -6);
    mPlayer->StartScript("Hi");
    mPlayer->AddImage("panel");
    AddButton("yes", 10, 10);
    RecordingVoice voice;
    // One entry has a voice and one has none, to show both ways an entry can go after the end.
    mPlayer->mPlayedSounds = {PlayedSound{3, &voice}, PlayedSound{4, nullptr}};
    mApp->mMainPanel->mIconShown = true;
    // H comes at 20 ms, i at 40 ms and Done at 50 ms, so nothing has been cleared up yet when the
    // text is checked.
    Steps(5);
    EXPECT_EQ(Text(), "Hi");
    EXPECT_EQ(mPlayer->mState, "Done");
    Step();
    EXPECT_EQ(mPlayer->mState, "");
    EXPECT_FALSE(mApp->mMainPanel->mIconShown);
    EXPECT_EQ(anna.mText, "");
    EXPECT_EQ(anna.mX, -200);
    EXPECT_EQ(ben.mX, 800);
    EXPECT_EQ(ben.mTargetX, 800);
    EXPECT_EQ(mPlayer->mImageCount, 0);
    EXPECT_EQ(mPlayer->mButtonCount, 0);
    EXPECT_EQ(voice.mCalls, std::vector<std::string>{"Stop"});
    // The entries stay until they are found finished; one without a voice stays for good.
    EXPECT_EQ(mPlayer->mPlayedSounds.size(), 2u);
    // The end only stops the voice; this later update finds it finished, releases it and removes
    // the entry. So the clearing of sounds has to go on while no scene is playing.
    Step();
    EXPECT_EQ(mPlayer->mPlayedSounds.size(), 1u);
    EXPECT_EQ(mPlayer->mPlayedSounds[0].soundId, 4);
    EXPECT_EQ(voice.mCalls.back(), "Release");
}

TEST_F(ScenePlayerTest, ADialogOrAnInactiveWindowHoldsTheSceneAndRestartsItsSounds)
{
    RecordingVoice voice;
    struct Case {
        bool dialog;
        bool inactive;
        const char* scene;
        bool holds;
    };
    // A dialog holds any of these scenes, but the inactive window does not hold the one named
    // Logos, which goes on past its wait with its sound untouched.
    for (const Case& c : {Case{true, false, "talk", true}, Case{false, true, "talk", true},
                          Case{true, false, "Logos", true}, Case{false, true, "Logos", false}}) {
        voice.mCalls.clear();
        voice.mPlaying = true;
        mPlayer->mSceneName = c.scene;
        mPlayer->StartScript("[wait 50]abc");
        Steps(2);
        ASSERT_EQ(mPlayer->mState, "WaitPause");
        mPlayer->mPlayedSounds = {PlayedSound{7, &voice}};
        mApp->mPage->mDialogShown = c.dialog;
        mApp->mActive = !c.inactive;
        // 100 ms is twice the length of the wait, so the state can only still be WaitPause if the
        // scene was held.
        Steps(10);
        if (c.holds) {
            EXPECT_EQ(mPlayer->mState, "WaitPause") << c.scene;
            EXPECT_TRUE(mPlayer->mSoundsSuspended);
            EXPECT_EQ(voice.mCalls, std::vector<std::string>{"Stop"}) << c.scene;
        } else {
            EXPECT_NE(mPlayer->mState, "WaitPause") << c.scene;
            EXPECT_TRUE(voice.mCalls.empty());
        }
        mApp->mPage->mDialogShown = false;
        mApp->mActive = true;
        // A voice that is not playing would otherwise count as finished and be released. After a
        // suspension it is played again instead, which the list of calls shows.
        voice.mPlaying = false;
        Step();
        if (c.holds) {
            // The sound starts again from its beginning and the wait starts over in full.
            EXPECT_EQ(voice.mCalls, (std::vector<std::string>{"Stop", "Play"}));
            EXPECT_FALSE(mPlayer->mSoundsSuspended);
            EXPECT_EQ(mPlayer->mState, "WaitPause");
            // Four updates after the restart are 40 ms, still within the wait, and six are 60 ms,
            // past it. Time from before the suspension does not count.
            Steps(4);
            EXPECT_EQ(mPlayer->mState, "WaitPause");
            Steps(2);
            EXPECT_EQ(mPlayer->mState, "Reading");
        }
        mPlayer->mPlayedSounds.clear();
    }
}

TEST_F(ScenePlayerTest, ATurningPageOrBlurFadeEndsTheScene)
{
    // The scene ends within one step and in the middle of its text, without an update in Done
    // first.
    for (int which = 0; which < 2; which++) {
        mPlayer->StartScript("Hello");
        Steps(2);
        if (which == 0)
            mApp->mPage->mTurnDir = -1;
        else
            mApp->mPage->mFadeBlurDir = 1;
        Step();
        EXPECT_EQ(mPlayer->mState, "");
        EXPECT_FALSE(mPlayer->mVisible);
        // Both directions go back to 0 before the next round, or the next scene would be ended by
        // the earlier cause and the round would prove nothing.
        mApp->mPage->mTurnDir = 0;
        mApp->mPage->mFadeBlurDir = 0;
    }
}

TEST_F(ScenePlayerTest, MouseEventsReachTheQuestUnlessPausedAndThePageInsideThePassRectangle)
{
    class MouseQuest : public QuestDouble {
    public:
        using QuestDouble::QuestDouble;
        void MouseDown(int x, int y, int button, int count) override
        {
            mCalls.push_back("MouseDown " + std::to_string(x) + " " + std::to_string(y) + " " +
                             std::to_string(button) + " " + std::to_string(count));
        }
        void MouseUp(int x, int y, int, int) override
        {
            mCalls.push_back("MouseUp " + std::to_string(x) + " " + std::to_string(y));
        }
        void MouseMove(int x, int y) override { mCalls.push_back("MouseMove " + std::to_string(x) + " " + std::to_string(y)); }
    };
    MouseQuest quest(mApp, 5);
    QuestBase* saved = mApp->mQuest;
    // The quest is a local object, so the app's own pointer is kept and put back at the end,
    // before the object is gone.
    mApp->mQuest = &quest;
    quest.SetVisible(true);
    mPlayer->StartScript("[wait]");
    Steps(2);
    mPlayer->MouseDown(20, 30, 1, 2);
    mPlayer->MouseMove(21, 31);
    // The button and the click count arrive unchanged, and each event arrives once.
    EXPECT_EQ(quest.mCalls, (std::vector<std::string>{"MouseDown 20 30 1 2", "MouseMove 21 31"}));
    mPlayer->mPauseQuest = true;
    mPlayer->MouseMove(22, 32);
    EXPECT_EQ(quest.mCalls.size(), 2u);

    // Strictly inside the pass-through rectangle the book gets it, and the wait goes on.
    mPlayer->mPassRect[0] = 100, mPlayer->mPassRect[1] = 100, mPlayer->mPassRect[2] = 200, mPlayer->mPassRect[3] = 200;
    // The state is set again because the press further up may already have ended the wait.
    mPlayer->mState = "Waiting";
    Click(150, 150);
    EXPECT_EQ(mPlayer->mState, "Waiting");
    // x 100 is the edge of the rectangle and not inside it, so this click belongs to the scene and
    // ends the wait.
    Click(100, 150);
    EXPECT_EQ(mPlayer->mState, "Reading");

    // A click under a lowered menu cover is ignored.
    mPlayer->mState = "Waiting";
    mApp->mMenuCover->mAlpha = 10.0f;
    // The point is outside the pass rectangle, so only the cover can be the reason that the wait
    // goes on.
    Click(10, 10);
    EXPECT_EQ(mPlayer->mState, "Waiting");
    mApp->mMenuCover->mAlpha = 0.0f;
    mApp->mQuest = saved;
}

TEST_F(ScenePlayerTest, IgnoringClicksKeepsTheTypingPace)
{
    mPlayer->StartScript("abcdef");
    mPlayer->mIgnoreClicks = true;
    Steps(2);
    Click(10, 10);
    EXPECT_EQ(mPlayer->mTypeInterval, 15);
    // At 30 ms the next letter is not due yet. Had the click been taken, this step would have
    // typed all six letters.
    Step();
    EXPECT_EQ(Text(), "a");
}

namespace {

// Writes in binary mode, so line ends, NUL bytes and marks reach the file just as given, and an
// older file is replaced. A failed open ends only this helper: the test is marked failed but goes
// on after the call.
void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

} // namespace

TEST_F(ScenePlayerTest, LoadsAPlainOrAScrambledSceneFileAsLinesJoinedWithCrLf)
{
    mkdir("scenes", 0700);
    // The file mixes both kinds of line end and has none after its last line. Each line, the last
    // one included, gets CR LF in the script.
    WriteFile("scenes/plain1.scr", "Hello\n[wait]\r\nthere");
    std::string hidden = "Scram\nbled\n";
    // The text is scrambled in place with the app's own key, the one the loader has to undo it
    // with.
    ScrambleBytes((uint8_t*)&hidden[0], hidden.size(), mApp->mScrambleKey);
    WriteFile("scenes/hidden1.scx", hidden);
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& ben = AddCharacter("Ben", body.get(), 300, -6);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);

    mPlayer->PlayScene("plain1");
    EXPECT_EQ(mPlayer->mSceneName, "plain1");
    EXPECT_EQ(mPlayer->mScript, "Hello\r\n[wait]\r\nthere\r\n");
    EXPECT_EQ(mPlayer->mState, "Reading");
    EXPECT_TRUE(mPlayer->mVisible);
    // PlayScene sends the characters to their entry sides, while StartScript alone leaves them
    // where they stand. A negative speed enters from the right at 800, a positive one from the
    // left at -200.
    EXPECT_EQ(ben.mX, 800);
    EXPECT_EQ(anna.mX, -200);
    EXPECT_EQ(anna.mTargetX, -200);

    mPlayer->PlayScene("hidden1");
    EXPECT_EQ(mPlayer->mScript, "Scram\r\nbled\r\n");
    EXPECT_TRUE(mBoxes.empty());
    // Text that names no file starts an empty script.
    mPlayer->LoadScene("Hello");
    EXPECT_EQ(mPlayer->mScript, "");
    Step();
    EXPECT_EQ(mPlayer->mState, "Done");
}

// A scene file's errors name its line and go to the log, as script errors
// do; a word that is no scene command is one of them. Face labels, closers
// and words that begin like a command are not.
TEST_F(ScenePlayerTest, SceneErrorsNameTheFileAndLineAndGoToTheLog)
{
    mkdir("scenes", 0700);
    // Starts with an empty log, so the lines found at the end can only come from this scene.
    WriteFile("log.txt", "");
    WriteFile("scenes/owl.scr", "[new]Hoo![Happy]\n"
                                "[colour 70 45 25]\n"
                                "[btn quests/study/btn_drawr 300 450 drawer]\n"
                                "[if drawer]x[endif][wait 10][_hidden]\n");
    UCD* ucd = mApp->mUCD;
    ucd->PlayScene("owl");
    // The app's update count is moved on by hand with each update of its own player. The limit of
    // 500 makes a scene that never finishes fail the checks below instead of hanging the test.
    for (int i = 0; i < 500 && ucd->mState != "Done" && ucd->mState != ""; i++) {
        mApp->mUpdateCount++;
        ucd->UpdateF(1.0f);
    }
    const std::vector<std::string> expected{
        "Scene error: Unknown scene command [colour 70 45 25]\n\nLine 2 of scenes\\owl.scr\n\nContinue?",
        "Scene error: Image quests/study/btn_drawr not found.\n\nLine 3 of scenes\\owl.scr\n\nContinue?",
        "Scene error: Unknown scene command [_hidden]\n\nLine 4 of scenes\\owl.scr\n\nContinue?",
    };
    // The first line gives no box, and neither do the if, endif and wait on the fourth. The whole
    // list is compared, so a false alarm on one of them would fail here.
    EXPECT_EQ(mBoxes, expected);
    const std::string log = TempDir::ReadFile("log.txt");
    for (const char* line : {"Scene error: line 2 of scenes\\owl.scr: Unknown scene command [colour 70 45 25]\r\n",
                             "Scene error: line 3 of scenes\\owl.scr: Image quests/study/btn_drawr not found.\r\n",
                             "Scene error: line 4 of scenes\\owl.scr: Unknown scene command [_hidden]\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

TEST_F(ScenePlayerTest, AMissingSceneOrANameOutsideTheScenesFolderIsNotPlayed)
{
    struct Case {
        const char* name;
        const char* box;
    };
    for (const Case& c : {Case{"nothing", "Scene error: There's no such dialog: nothing"},
                          Case{"../properties/config", "Scene error: "}, Case{"sub\\talk1", "Scene error: "},
                          Case{"..", "Scene error: "}}) {
        mBoxes.clear();
        // Clears the state of the round before, so that Done below is the work of this call.
        mPlayer->mState = "";
        mPlayer->mPauseQuest = true;
        mPlayer->PlayScene(c.name);
        ASSERT_EQ(mBoxes.size(), 1u) << c.name;
        // For the names with separators or dots only the caption is fixed; the check after it
        // makes sure that the box also names what was asked for.
        EXPECT_EQ(mBoxes[0].compare(0, strlen(c.box), c.box), 0) << mBoxes[0];
        EXPECT_NE(mBoxes[0].find(c.name), std::string::npos) << mBoxes[0];
        EXPECT_EQ(mPlayer->mState, "Done");
        EXPECT_FALSE(mPlayer->mVisible);
        EXPECT_EQ(mPlayer->mScript, "");
    }
    // The sample's own scenes load.
    mBoxes.clear();
    mPlayer->PlayScene("talk1");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlayer->mState, "Reading");
    EXPECT_EQ(mPlayer->mScript.compare(0, 10, "[char Anna"), 0);
}

// A scene named by the book that has no file says so with the caption of
// scene errors, and in the log.
TEST_F(ScenePlayerTest, AMissingSceneIsASceneErrorInTheLog)
{
    WriteFile("log.txt", "");
    mApp->mUCD->PlayScene("comic_atic");
    EXPECT_EQ(mBoxes, std::vector<std::string>{"Scene error: There's no such dialog: comic_atic (there is no file "
                                               "scenes\\comic_atic.scr)"});
    // Looks only for the start of the message, so the part in brackets about the file is checked
    // in the box alone.
    EXPECT_NE(TempDir::ReadFile("log.txt").find("Scene error: There's no such dialog: comic_atic"), std::string::npos);
    EXPECT_EQ(mApp->mUCD->mState, "Done");
}

// Scene files as editors save them: a UTF-8 byte-order mark is no text to
// type; a file in UTF-16 (or with NUL bytes) is a scene error naming the file
// at its first line, logged, and nothing of it plays.
TEST_F(ScenePlayerTest, SceneFilesAsEditorsSaveThemPlayAsMeantOrSayWhy)
{
    mkdir("scenes", 0700);
    WriteFile("log.txt", "");
    // The escape \xBF ends here because H is no hexadecimal digit. A text beginning with a letter
    // from A to F would be drawn into the escape.
    WriteFile("scenes/marked.scr", "\xEF\xBB\xBFHello[wait]\r\nthere\r\n");
    mPlayer->PlayScene("marked");
    EXPECT_EQ(mPlayer->mScript, "Hello[wait]\r\nthere\r\n");
    EXPECT_TRUE(mBoxes.empty());

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wide", std::string("\xFF\xFE[\0n\0e\0w\0]\0H\0o\0o\0\r\0\n\0", 20)},
        {"wide_be", std::string("\xFE\xFF\0[\0n\0e\0w\0]\0H\0o\0o\0\r\0\n", 20)},
        {"nul", std::string("Hoo\0hoo\n", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mBoxes.clear();
        WriteFile(std::string("scenes/") + c.name + ".scr", c.bytes);
        mPlayer->PlayScene(c.name);
        const std::string file = std::string("scenes\\") + c.name + ".scr";
        // The box does not ask whether to continue, as there is nothing to go on with: the player
        // is Done with an empty script right after the call.
        EXPECT_EQ(mBoxes, std::vector<std::string>{"Scene error: " + file +
                                                   " is not a text file in the game's code page (UTF-16, or NUL "
                                                   "bytes): nothing of it is played\n\nLine 1 of " + file});
        EXPECT_EQ(mPlayer->mScript, "");
        EXPECT_EQ(mPlayer->mState, "Done");
        EXPECT_NE(TempDir::ReadFile("log.txt").find("Scene error: line 1 of " + file + ": " + file +
                                                     " is not a text file"),
                  std::string::npos);
    }
}

// A scene error while the scene plays offers what a script error offers:
// OK goes on, Cancel ends the scene (its done message comes as at its end),
// so a scene that jumps back over a bad word is not a box for ever.
TEST_F(ScenePlayerTest, CancelInASceneErrorEndsTheScene)
{
    mkdir("scenes", 0700);
    // The loop meets the bad word again in each round, so it shows a box each time until one is
    // cancelled. The short wait is part of every round and ends by itself without a click.
    WriteFile("scenes/loop.scr", "[new][@a][colour 70 45 25][wait 10][goto @a]\n");
    std::vector<UINT> flags;
    int cancelAt = 3;
    SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption, UINT style) {
        mBoxes.push_back(caption + ": " + text);
        flags.push_back(style);
        // The counter starts at 3 and goes to 2, 1 and 0, so the first two boxes get OK and the
        // third gets Cancel.
        return --cancelAt == 0 ? IDCANCEL : IDOK;
    });
    UCD* ucd = mApp->mUCD;
    ucd->PlayScene("loop");
    for (int i = 0; i < 500 && ucd->mState != "Done" && ucd->mState != ""; i++) {
        mApp->mUpdateCount++;
        ucd->UpdateF(1.0f);
    }
    ASSERT_EQ(mBoxes.size(), 3u) << "two boxes answered OK, the third Cancel";
    for (size_t i = 0; i < mBoxes.size(); i++) {
        EXPECT_EQ(mBoxes[i], "Scene error: Unknown scene command [colour 70 45 25]\n\nLine 1 of scenes\\loop.scr\n\n"
                             "Continue?");
        EXPECT_EQ(flags[i], UINT(MB_OKCANCEL | MB_ICONHAND));
    }
    // The update that shows the third box may already leave Done or the empty state, and the loop
    // stops at either.
    EXPECT_TRUE(ucd->mState == "Done" || ucd->mState.empty());
}
