// The heads-up panel's task and pause boards, the splitter, the mouse rules and
// the hover tests.
#include "HudTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/dialogs/Pause.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class HudBoardsTest : public HudTest {
protected:
    // The task button at rest up (10..100, 500..544) and down (560..604).
    void ClickTaskUp() { Click(20, 510); }
    void ClickTaskDown() { Click(20, 565); }
};

TEST_F(HudBoardsTest, ATaskComesDownOnAClickInTheNextUpdateAndPostsTaskDownOncePerDescent)
{
    StartHud();
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 0);
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_NEW_TASK});
    const int height = mPanel->mTaskTextHeight;
    EXPECT_GT(height, 0);

    ClickTaskUp();
    EXPECT_FALSE(mPanel->mTaskDown); // a click acts in the next update
    Run(1);
    EXPECT_TRUE(mPanel->mTaskDown);
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 1);
    Run(10);
    EXPECT_EQ(mPanel->mTaskRect[1], 560.0);
    EXPECT_EQ(mPanel->mBoardRect[1], 440.0 - height);
    EXPECT_EQ(Calls("AddMessage "), std::vector<std::string>{"_TASK_DOWN"});
    Run(30);
    EXPECT_EQ(Calls("AddMessage ").size(), 1u);

    // A click on the board (outside the main board) sends it up.
    Click(300, 480 - height);
    Run(11);
    EXPECT_EQ(mPanel->mTaskRect[1], 500.0);
    EXPECT_FALSE(mPanel->mTaskDown);
    EXPECT_EQ(mPanel->mBoardRect[1], 500.0);
    ClickTaskUp();
    Run(11);
    EXPECT_EQ(Calls("AddMessage "), (std::vector<std::string>{"_TASK_DOWN", "_TASK_DOWN"}));
    ClickTaskDown();
    Run(11);
    EXPECT_FALSE(mPanel->mTaskDown);
    EXPECT_EQ(Calls("AddMessage ").size(), 2u);
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 4);
}

TEST_F(HudBoardsTest, TheBoardsWaitForEveryCountdownOfTheQuest)
{
    StartHud();
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 0);
    double QuestBase::*countdowns[] = {&QuestBase::mLockCountdown, &QuestBase::mSwitchInCountdown,
                                       &QuestBase::mSwitchOutCountdown};
    for (double QuestBase::*countdown : countdowns) {
        Q()->*countdown = 5.0;
        mPanel->mTaskShowRequested = true;
        Run(1);
        EXPECT_FALSE(mPanel->mTaskDown);
        EXPECT_FALSE(mPanel->mTaskShowRequested); // the request went with the update
        Q()->*countdown = 0.0;
    }
    mPanel->mTaskShowRequested = true;
    Run(11);
    EXPECT_TRUE(mPanel->mTaskDown);
    EXPECT_EQ(mPanel->mTaskRect[1], 560.0);

    Q()->mLockCountdown = 3.0;
    mPanel->mTaskHideRequested = true;
    Run(1);
    EXPECT_EQ(mPanel->mTaskSpeed, 0.0);
    Q()->mLockCountdown = 0.0;
    mPanel->mTaskHideRequested = true;
    Run(11);
    EXPECT_FALSE(mPanel->mTaskDown);

    // The pause board waits for the switch countdowns only, a lock does not hold it.
    Q()->mLockCountdown = 3.0;
    Q()->mSwitchOutCountdown = 2.0;
    Click(600, 510);
    Run(1);
    EXPECT_EQ(mPanel->mPauseSpeed, 0.0);
    Q()->mSwitchOutCountdown = 0.0;
    Click(600, 510);
    Run(1);
    EXPECT_GT(mPanel->mPauseSpeed, 0.0);
}

TEST_F(HudBoardsTest, TasksArrivingWhileTheBoardMovesWaitAndOnlyTheLastComesDownByItself)
{
    StartHud();
    QuestString first = Text("$first", "One");
    QuestString second = Text("$second", "Two lines of text that the task board wraps to a second line");
    QuestString third = Text("$third", "Three");
    mPanel->SetTask(nullptr, &first, 0);
    const int oneLine = mPanel->mTaskTextHeight;
    mPanel->mTaskShowRequested = true;
    Run(1);
    mPanel->SetTask(nullptr, &third, 0);
    mPanel->SetTask(nullptr, &second, 0);
    EXPECT_TRUE(mPanel->mTaskPending);
    EXPECT_EQ(mPanel->mPendingString, &second);
    EXPECT_EQ(mPanel->mTaskTextHeight, oneLine);
    EXPECT_EQ(App()->CountSounds(SOUND_NEW_TASK), 1);

    // Down, at once up again because a task waits, then down with it.
    Run(10);
    EXPECT_EQ(mPanel->mTaskRect[1], 560.0);
    EXPECT_LT(mPanel->mTaskSpeed, 0.0);
    Run(10);
    EXPECT_FALSE(mPanel->mTaskPending);
    EXPECT_GT(mPanel->mTaskTextHeight, oneLine);
    EXPECT_TRUE(mPanel->mTaskDown);
    Run(10);
    EXPECT_EQ(mPanel->mBoardRect[1], 440.0 - mPanel->mTaskTextHeight);
    EXPECT_EQ(Calls("AddMessage "), (std::vector<std::string>{"_TASK_DOWN", "_TASK_DOWN"}));
    EXPECT_EQ(App()->CountSounds(SOUND_NEW_TASK), 2);

    // A quest that unloads takes its waiting task with it.
    mPanel->SetTask(nullptr, &third, 0);
    mPanel->ResetAnimations();
    EXPECT_FALSE(mPanel->mTaskPending);
    EXPECT_EQ(mPanel->mPendingString, nullptr);
}

TEST_F(HudBoardsTest, BlinkModes)
{
    // Fade time 5: the alpha reaches 255 or 0 every fifth update.
    struct Case {
        int type;
        int steps;
        int updates;
        int anim;      // mTaskAnim afterwards
        bool down;     // the board came down
        bool done;     // the blink ended by itself
        int hover;
    } cases[] = {
        {0, 6, 30, 2, true, false, 0},   // rolls down after six half-cycles
        {0, 6, 29, 1, false, false, 0},  // still blinking one update before
        {3, 3, 15, 0, false, true, 1},   // other types stop, lit after an odd count
        {3, 4, 20, 0, false, true, 0},   // and dark after an even one
        {2, 8, 200, 1, false, false, 0}, // type 2 above six blinks for ever
    };
    StartHud();
    for (const Case& c : cases) {
        mApp->mConfig.HUD__Anim_task_anim_type = c.type;
        mApp->mConfig.HUD__Anim_task_anim_fade_steps = c.steps;
        NewPanel();
        QuestString task = Text("$task", "Find the key");
        mPanel->SetTask(nullptr, &task, 1);
        Run(c.updates);
        EXPECT_EQ(mPanel->mTaskAnim, c.anim) << c.type << "/" << c.steps << "/" << c.updates;
        EXPECT_EQ(mPanel->mTaskDown, c.down) << c.type << "/" << c.steps;
        EXPECT_EQ(mPanel->mBlinkDone, c.done) << c.type << "/" << c.steps;
        EXPECT_EQ(mPanel->mTaskHover, c.hover) << c.type << "/" << c.steps;
        EXPECT_GE(mPanel->mBlinkCount, 0);
        EXPECT_LE(mPanel->mBlinkCount, std::max(6, c.steps));
    }
}

TEST_F(HudBoardsTest, AnEndlessBlinkCountsFourFiveSix)
{
    StartHud();
    mApp->mConfig.HUD__Anim_task_anim_type = 2;
    mApp->mConfig.HUD__Anim_task_anim_fade_steps = 7;
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 1);
    std::vector<int> counts;
    for (int i = 0; i < 45; i++) {
        Run(1);
        if (counts.empty() || counts.back() != mPanel->mBlinkCount)
            counts.push_back(mPanel->mBlinkCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5}));
    EXPECT_EQ(mPanel->mTaskAnim, 1);
}

TEST_F(HudBoardsTest, AnAutomaticTaskOfTypeOneStaysThenGoesUp)
{
    StartHud();
    mApp->mConfig.HUD__Anim_task_anim_type = 1;
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 1);
    Run(30 + 10); // six half-cycles of five updates, the descent, the stay starts
    EXPECT_EQ(mPanel->mTaskRect[1], 560.0);
    EXPECT_EQ(mPanel->mTaskAnim, 0);
    EXPECT_EQ(mPanel->mStayTime, 50.0f);
    EXPECT_EQ(Calls("AddMessage "), std::vector<std::string>{"_TASK_DOWN"});
    Run(49);
    EXPECT_EQ(mPanel->mTaskSpeed, 0.0);
    Run(1);
    EXPECT_LT(mPanel->mTaskSpeed, 0.0);
    EXPECT_FALSE(mPanel->mStayOver);
    EXPECT_EQ(mPanel->mStayTime, -1.0f);
    Run(10);
    EXPECT_FALSE(mPanel->mTaskDown);
}

TEST_F(HudBoardsTest, EscapeRollsThePauseBoardDownBeforeThePauseDialogOpens)
{
    StartHud();
    std::vector<double> rowsSeen;
    Closer().mOnSeen = [&](Dialog*) {
        rowsSeen.push_back(mPanel->mPauseRect[1]);
        EXPECT_TRUE(mPanel->mOwnEscape);
        // The quest may go on updating under the dialog; the panel stands.
        mPanel->UpdateF(1.0f);
        rowsSeen.push_back(mPanel->mPauseRect[1]);
    };
    mApp->mWidgetManager->SetFocus(Pg());
    mApp->mWidgetManager->KeyChar(27);
    EXPECT_TRUE(mPanel->mPauseRequested);
    EXPECT_TRUE(Closer().mSeen.empty());

    Run(1);
    EXPECT_FALSE(mPanel->mPauseRequested);
    EXPECT_EQ(Calls("PauseAllSounds").size(), 1u);
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 1);
    Run(8);
    EXPECT_TRUE(Closer().mSeen.empty());
    Run(1);
    EXPECT_EQ(Closer().mSeen, std::vector<int>{900});
    EXPECT_EQ(rowsSeen, (std::vector<double>{560.0, 560.0}));
    EXPECT_FALSE(mPanel->mOwnEscape);
    EXPECT_FALSE(Pg()->mPauseOpen);
    EXPECT_LT(mPanel->mPauseSpeed, 0.0);
    Run(10);
    EXPECT_EQ(mPanel->mPauseRect[1], 500.0);
    EXPECT_EQ(mPanel->mPauseSpeed, 0.0);
    EXPECT_EQ(Closer().mSeen.size(), 1u);
}

// Escape held as a person holds it, through the board's roll and 0.3 s
// more: the pause panel that opens at the board's end stands while the key is
// held and after; only the next press closes it.
TEST_F(HudBoardsTest, AHeldEscapeOpensThePauseAtTheBoardsEndAndItStays)
{
    StartHud();
    int standingAt = -1, closingAt = -1;
    const int again = 150;
    KeyHand hand(mApp, again + 300, [&](int update) {
        Pause* pause = dynamic_cast<Pause*>(mApp->GetDialog(Pause::kDialogId));
        if (pause && pause->mSlide == 1.0f && standingAt < 0)
            standingAt = update;
        if (pause && pause->mClosing && closingAt < 0)
            closingAt = update;
        if (update == 30 || update == again + 10)
            hand.Escape(false);
        if (update == again)
            hand.Escape(true);
    });
    mApp->mWidgetManager->SetFocus(Pg());
    mApp->mWidgetManager->KeyDown(VK_ESCAPE);
    mApp->mWidgetManager->KeyChar(27);
    Run(10); // the board reaches its end: the pause's modal wait runs within
    hand.Escape(false);
    EXPECT_GT(standingAt, 0) << "the pause never stood";
    EXPECT_GE(closingAt, again) << "the pause closed while no new press had come";
    EXPECT_LE(closingAt, again + 2) << "the new press did not close the pause";
    EXPECT_FALSE(Pg()->mPauseOpen);
}

TEST_F(HudBoardsTest, MouseRules)
{
    StartHud();
    // Hover follows the last position the quest forwarded.
    Hover(600, 510);
    Run(1);
    EXPECT_EQ(mPanel->mPauseHover, 1);
    EXPECT_EQ(mPanel->mTaskHover, 0);
    Hover(20, 510);
    Run(1);
    EXPECT_EQ(mPanel->mPauseHover, 0);
    EXPECT_EQ(mPanel->mTaskHover, 1);

    // While the quest switches in, the panel takes nothing.
    Q()->mSwitchInCountdown = 4.0;
    mPanel->MouseDown(600, 510, 0, 1);
    EXPECT_FALSE(mPanel->mMouseDown[0]);
    mPanel->MouseMove(300, 300);
    EXPECT_EQ(mPanel->mMouseXi, 20);
    Q()->mSwitchInCountdown = 0.0;

    // The right and middle buttons are stored apart and never click.
    mPanel->MouseDown(600, 510, 1, 1);
    mPanel->MouseDown(600, 510, 2, 1);
    EXPECT_FALSE(mPanel->mMouseDown[0]);
    EXPECT_TRUE(mPanel->mMouseDown[1]);
    EXPECT_TRUE(mPanel->mMouseDown[2]);
    Run(1);
    EXPECT_EQ(mPanel->mPauseSpeed, 0.0);
    EXPECT_FALSE(mPanel->mMouseDown[1] || mPanel->mMouseDown[2]);

    // A held object that does not allow the panel blocks hover and clicks.
    Q()->mHeldObject = 4;
    Click(600, 510);
    Run(1);
    EXPECT_TRUE(mPanel->mBlocked);
    EXPECT_FALSE(mPanel->IsHudEnabled());
    EXPECT_EQ(mPanel->mPauseHover, 0);
    EXPECT_EQ(mPanel->mPauseSpeed, 0.0);
    Q()->mHeldObject = -1;
    Click(600, 510);
    Run(1);
    EXPECT_FALSE(mPanel->mBlocked);
    EXPECT_GT(mPanel->mPauseSpeed, 0.0);
}

TEST_F(HudBoardsTest, HoverTestsHoldTheLeftAndTopEdgesOnly)
{
    StartHud();
    QuestString say = Text("$s", "Hello");
    mPanel->Say(&say);
    const Rect bubble = mPanel->mSayRect;
    struct Case {
        int x, y;
        bool overHud, overBoards, hintBoard;
    } cases[] = {
        {0, 490, true, false, false},                  // main board, top-left corner
        {0, 489, false, false, false},                 // just above it
        {799, 599, true, false, true},                 // main board and hint button
        {680, 480, true, false, true},                 // hint button, top-left
        {800, 480, false, false, false},               // past the hint button's right edge
        {10, 500, true, true, false},                  // task button (on the main board)
        {100, 500, true, false, false},                // its right edge
        {240, 489, false, false, false},               // above the task board at rest
        {bubble.mX, bubble.mY, true, true, false},     // the bubble while it shows
        {bubble.mX + bubble.mWidth, bubble.mY, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mPanel->IsOverHud(c.x, c.y), c.overHud) << c.x << "," << c.y;
        EXPECT_EQ(mPanel->IsOverBoards(c.x, c.y), c.overBoards) << c.x << "," << c.y;
        EXPECT_EQ(mPanel->HitTestHintBoard(c.x, c.y), c.hintBoard) << c.x << "," << c.y;
    }
    // The board's current place counts: down, it stands above the main board.
    mPanel->mTaskShowRequested = true;
    Run(10);
    const int top = (int)mPanel->mBoardRect[1];
    EXPECT_TRUE(mPanel->IsOverHud(240, top));
    EXPECT_TRUE(mPanel->IsOverBoards(240, top));
    EXPECT_FALSE(mPanel->IsOverBoards(240, 495)); // board, but on the main board
    // The bubble counts only while its time runs.
    mPanel->HideSay();
    EXPECT_FALSE(mPanel->IsOverHud(bubble.mX, bubble.mY));
    // The last move keeps its answer for the mini-games.
    Hover(5, 495);
    EXPECT_TRUE(mPanel->mMouseOverHud);
    Hover(5, 300);
    EXPECT_FALSE(mPanel->mMouseOverHud);
}

TEST_F(HudBoardsTest, TheSplitterStopsAtItsTarget)
{
    StartHud();
    struct Case {
        double speed, target;
        int updates;
        double offset;
        bool moving;
    } cases[] = {{2.0, 10.0, 4, 8.0, true}, {2.0, 10.0, 5, 10.0, false}, {3.0, 10.0, 4, 10.0, false},
                 {-4.0, -10.0, 3, -10.0, false}};
    for (const Case& c : cases) {
        mPanel->mSplitOffset = 0.0;
        mPanel->mSplitSpeed = c.speed;
        mPanel->mSplitTarget = c.target;
        Run(c.updates);
        EXPECT_EQ(mPanel->mSplitOffset, c.offset) << c.speed << " " << c.updates;
        EXPECT_EQ(mPanel->mSplitSpeed != 0.0, c.moving) << c.speed << " " << c.updates;
    }
}

TEST_F(HudBoardsTest, ATimeOfZeroEndsAMotionAtOnce)
{
    StartHud();
    mApp->mConfig.HUD__Anim_btn_down_time = 0;
    mApp->mConfig.HUD__Anim_task_show_time = -3;
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 0);
    mPanel->mTaskShowRequested = true;
    Run(1);
    EXPECT_TRUE(mPanel->mTaskDown);
    Run(1);
    EXPECT_EQ(mPanel->mTaskRect[1], 560.0);
    EXPECT_EQ(mPanel->mBoardRect[1], 440.0 - mPanel->mTaskTextHeight);
    EXPECT_EQ(Calls("AddMessage "), std::vector<std::string>{"_TASK_DOWN"});
}

TEST_F(HudBoardsTest, TaskPicturesAndTheIcon)
{
    StartHud();
    DDImage picture(mApp->mDDInterface);
    picture.Create(30, 20);
    QuestObject object;
    object.SetImage(&picture);
    object.mWidth = 40;

    mPanel->SetTask(&object, nullptr, 0);
    EXPECT_EQ(mPanel->mTaskTextHeight, 20);
    EXPECT_EQ(mPanel->mTaskTextImage->mWidth, 40);

    mPanel->DrawObjectToTaskImage(5, &object, 7);
    EXPECT_EQ(mPanel->mTaskPictureImage->mWidth, 45);
    EXPECT_EQ(mPanel->mTaskPictureImage->mHeight, 27);

    mPanel->SetTaskBack(&object);
    EXPECT_EQ(mPanel->mIconImage->mWidth, 30);
    EXPECT_EQ(mPanel->mIconImage->mHeight, 20);
    mPanel->SetTaskBack(nullptr);
    EXPECT_EQ(mPanel->mIconImage->mWidth, 0);

    // The panel's own boards go back to rest when the main board is made again.
    mPanel->mTaskShowRequested = true;
    Run(3);
    mPanel->ResetHintButton(true);
    EXPECT_EQ(mPanel->mTaskRect[1], 500.0);
    EXPECT_FALSE(mPanel->mTaskDown);
    EXPECT_EQ(mPanel->mTaskTextImage->mWidth, 0);
    EXPECT_EQ(mPanel->mMouseXi, -1000);
}

// A quest left for another (a new location, one opened again, or the one it
// came from) takes its task and its board with it: the board is at rest
// behind the panel at once, the task's text is gone, a queued or blinking task
// never comes down in the next quest. A location the full table refuses keeps
// the current quest's task.
TEST_F(HudBoardsTest, ALocationLeftTakesItsTaskAndItsBoardAway)
{
    StartHud();
    Q()->mFolder = "scene3";
    QuestString task = Text("$task", "Find the key");
    QuestString later = Text("$later", "Open the chest");
    const auto expectNoTask = [&](const char* where) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(mPanel->mTaskDown);
        EXPECT_FALSE(mPanel->mTaskPending);
        EXPECT_EQ(mPanel->mPendingString, nullptr);
        EXPECT_EQ(mPanel->mTaskRect[1], 500.0);
        EXPECT_EQ(mPanel->mBoardRect[1], 500.0);
        EXPECT_EQ(mPanel->mTaskTextHeight, 0);
        EXPECT_EQ(mPanel->mTaskTextImage->mWidth, 0);
        EXPECT_EQ(mPanel->mTaskAnim, 0);
        // Nothing comes down by itself in the next quest.
        Run(300);
        EXPECT_FALSE(mPanel->mTaskDown);
        EXPECT_EQ(mPanel->mBoardRect[1], 500.0);
        auto* current = static_cast<QuestDouble*>(mApp->mQuest);
        EXPECT_EQ(current->CountCalls("AddMessage _TASK_DOWN"), 0);
    };

    // The board down with the task, a later task queued behind it.
    mPanel->SetTask(nullptr, &task, 0);
    ClickTaskUp();
    Run(40);
    ASSERT_TRUE(mPanel->mTaskDown);
    ASSERT_LT(mPanel->mBoardRect[1], 440.0);
    mPanel->SetTask(nullptr, &later, 0);
    ASSERT_TRUE(mPanel->mTaskPending);
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    mApp->Quest(1)->mMainBoardMade = true;
    expectNoTask("a new location");

    // A task still blinking when the quest goes back.
    mPanel->SetTask(nullptr, &task, 1);
    Run(5);
    ASSERT_EQ(mPanel->mTaskAnim, 1);
    ASSERT_TRUE(mApp->SwitchBackQuest("NO_MUSIC"));
    Q()->mCalls.clear(); // its first descent
    expectNoTask("the quest gone back to");

    // The board rolling down when a location is opened again.
    mPanel->SetTask(nullptr, &task, 0);
    ClickTaskUp();
    Run(5);
    ASSERT_NE(mPanel->mTaskSpeed, 0.0);
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    expectNoTask("a location opened again");

    // The next task of the quest comes down as before.
    mPanel->SetTask(nullptr, &later, 0);
    ClickTaskUp();
    Run(40);
    EXPECT_TRUE(mPanel->mTaskDown);
    EXPECT_GT(mPanel->mTaskTextHeight, 0);
    EXPECT_EQ(mPanel->mBoardRect[1], 440.0 - mPanel->mTaskTextHeight);
}

// A location the full quest table refuses leaves the current quest and its
// task as they were.
TEST_F(HudBoardsTest, ALocationRefusedKeepsTheTaskShown)
{
    StartHud();
    for (int i = 1; i < kQuestCapacity; i++)
        ASSERT_EQ(mApp->OpenQuest("room" + std::to_string(i)), 0) << i;
    QuestString task = Text("$task", "Find the key");
    mPanel->SetTask(nullptr, &task, 0);
    ClickTaskUp();
    Run(40);
    const double board = mPanel->mBoardRect[1];
    ASSERT_LT(board, 440.0);
    EXPECT_EQ(mApp->OpenQuest("one_more"), -1);
    EXPECT_TRUE(mPanel->mTaskDown);
    EXPECT_EQ(mPanel->mBoardRect[1], board);
    EXPECT_GT(mPanel->mTaskTextImage->mWidth, 0);
}

} // namespace
