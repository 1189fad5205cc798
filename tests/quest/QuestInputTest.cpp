// The player's mouse and keys in a scene: clicks through stacked objects,
// inventory clicks and the pick-up, uses and drops, the input zone and its
// hint-board exception, the click-forbid countdown, moves and drags, typed
// characters and the tutorial tip's next button.
#include "support/QuestInputSupport.h"

#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "platform/user/win32_user.h"
#include "quest/particles/ParticleSystem.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

// Feeds presses, releases, moves and typed characters straight into a quest and compares the
// messages it posts, in order, with exact lists. Press goes through MouseDown, the whole press
// path with its zone, countdown and panel checks, while one test calls ClickScene directly to look
// at item uses alone. TakePosted hands over what was posted since the last call, so a test drains
// it before each step it measures. Held item, button flags and click request carry over from one
// press to the next, so the steps inside a test depend on their order and some flags are reset by
// hand.
class QuestInputTest : public QuestInputFixture {
protected:
    // Three stacked 100x100 objects at (100, 100), a bottom, c on top.
    void MakeStack()
    {
        // Creation order is stacking order: c is made last, so a press at (150, 150) meets c
        // first, then b, then a.
        for (const char* name : {"a", "b", "c"})
            Make(name, Solid(100, 100), 100, 100);
    }
    // An inventory item on the first slot.
    QuestObject& MakeItem(const std::string& name)
    {
        // The item starts exactly on its slot and covers 40 pixels each way, so the presses at
        // (610, 550) used below land 10 pixels inside its corner.
        QuestObject& o = Make(name, Solid(40, 40), 600, 540);
        o.mInInventory = true;
        o.mSlotX = 600;
        o.mSlotY = 540;
        return o;
    }
    void Press(int x, int y, int button = 0)
    {
        mQuest->MouseDown(x, y, button, 1);
    }
};

// The object that stops a click still gets its own message; only those beneath it are cut off.
// With b as the stopper, c and b are posted and a is not. The right button ignores the flag, so
// the same stopper c lets all three through.
TEST_F(QuestInputTest, APressReachesEveryObjectUnderItDownToTheFirstThatStopsClicks)
{
    struct Case {
        const char* what;
        // Null means no stopper: the comparison in the loop short-circuits and leaves the flag
        // false on all three objects.
        const char* stopper; // object with mClickThrough set, or null
        int button;
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases = {
        {"left, nothing stops", nullptr, 0, {"mouse_down", "c_is_clicked", "b_is_clicked", "a_is_clicked"}},
        {"left, the middle one stops", "b", 0, {"mouse_down", "c_is_clicked", "b_is_clicked"}},
        {"left, the top one stops", "c", 0, {"mouse_down", "c_is_clicked"}},
        {"right, never stops", "c", 1, {"mouse_down", "c_is_rclicked", "b_is_rclicked", "a_is_rclicked"}},
    };
    MakeStack();
    for (const Case& c : cases) {
        // Every case sets the flag on all three objects, so the stopper of the previous case does
        // not linger.
        for (const char* name : {"a", "b", "c"})
            Object(name).mClickThrough = c.stopper && std::string(c.stopper) == name;
        TakePosted();
        Press(150, 150, c.button);
        EXPECT_EQ(TakePosted(), c.posted) << c.what;
        EXPECT_TRUE(mQuest->mButtonWentDown[c.button]) << c.what;
        EXPECT_TRUE(mQuest->mButtonHeld[c.button]) << c.what;
        EXPECT_TRUE(mQuest->mClickRequest) << c.what;
        // Nothing in this test consumes the request, so it is cleared here; otherwise the next
        // case would pass on the old value.
        mQuest->mClickRequest = false;
    }
    // Beside the stack only the press itself is posted.
    Press(50, 50);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mouse_down"});
}

// The zone test further down shows that an unmodified stack posts a click for all three objects,
// so the silence of b and a here comes from the two flags set below.
TEST_F(QuestInputTest, ObjectsThatIgnoreClicksHiddenOnesAndInventoryItemsAreSkippedByTheScene)
{
    MakeStack();
    Object("b").mIgnoresClicks = true;
    Object("a").mVisible = false;
    Press(150, 150);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "c_is_clicked"}));
}

// Both held fields use -1 for "nothing held". The right button posts the item's message but must
// leave them there.
TEST_F(QuestInputTest, ARightClickOnAnInventoryItemPostsItsMessageAndPicksNothingUp)
{
    MakeItem("key");
    Press(610, 550, 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "key_is_rclicked"}));
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
}

// One item is followed through its whole life on the cursor, so each press relies on the state the
// one before left behind.
TEST_F(QuestInputTest, PickingUpAnItemThenUsingItOnAnObjectThenDroppingIt)
{
    Make("chest", Solid(100, 100), 300, 200);
    QuestObject& key = MakeItem("key");
    // The velocity, hover object and hover label get values of their own first, so that the
    // cleared values checked after the press can only come from the pick-up.
    key.mVelX = 2.0;
    mQuest->mHoverObject = key.mIndex;
    mQuest->mHoverLabel = "brass key";

    Press(610, 550);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "key_is_clicked"}));
    EXPECT_EQ(mQuest->mHeldObject, key.mIndex);
    EXPECT_EQ(mQuest->mHeldAtPress, key.mIndex);
    EXPECT_EQ(mQuest->mGrabX, 5);
    EXPECT_EQ(mQuest->mGrabY, 5);
    EXPECT_EQ(key.mVelX, 0.0);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    EXPECT_EQ(mQuest->mHoverLabel, "");
    EXPECT_EQ(mApp->mCursorId, CURSOR_DRAGGING);
    // The press that picked the item up goes no further.
    EXPECT_FALSE(mQuest->mButtonWentDown[0]);
    // No click request either: the pick-up consumes the press before the ordinary click handling
    // is reached.
    EXPECT_FALSE(mQuest->mClickRequest);

    // The item follows the pointer; a press on the chest uses it there.
    PointerAt(350, 250);
    Press(350, 250);
    // A use posts three messages, from the most specific to the most general: item with target,
    // item with anything, anything with target. The chest gets no "chest_is_clicked" while an item
    // is held.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "key_on_chest", "key_on", "on_chest"}));
    EXPECT_EQ(mQuest->mHeldObject, key.mIndex) << "a use keeps the item held";
    EXPECT_TRUE(mQuest->mButtonWentDown[0]);

    // The right button drops the held item wherever it is. Although the pointer is over the chest,
    // neither a use nor a right click is posted for it.
    Press(350, 250, 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "key_is_dropped"}));
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
}

// All three items share one slot position and each of them posts its click. The held item is the
// last one that can be picked up: a running mPickCountdown rules out "flying", so "second" wins.
TEST_F(QuestInputTest, WhenSeveralItemsLieUnderThePressTheLastInIndexOrderIsHeld)
{
    QuestObject& first = MakeItem("first");
    QuestObject& second = MakeItem("second");
    QuestObject& flying = MakeItem("flying");
    flying.mPickCountdown = 10.0;
    Press(610, 550);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "first_is_clicked", "second_is_clicked",
                                                      "flying_is_clicked"}));
    EXPECT_EQ(mQuest->mHeldObject, second.mIndex);
    // Guards the check above, which would prove nothing if both items had the same index.
    EXPECT_NE(first.mIndex, second.mIndex);
}

// Over the panel a plain item is dropped after its use, and each of the three exceptions in the
// table keeps it. Over the scene it stays held without any exception.
TEST_F(QuestInputTest, AUseKeepsTheItemForItsGroupOrMultiUseOrStaysOnCursor)
{
    Make("chest", Solid(100, 100), 300, 200);
    Make("shelf", Solid(100, 100), 300, 200);
    Exec("make_group targets");
    QuestObject& group = Object("targets");
    // The group is filled by hand with the shelf alone, so that hitting the shelf counts as
    // hitting a member while the chest stays an ordinary target.
    group.mMembers[0] = &Object("shelf");
    group.mMemberCount = 1;

    struct Case {
        const char* what;
        bool multiUse;
        // Holds the index of the item's target group, or -1 for no group.
        int useValue;
        bool stays;
        bool overHud;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"plain use on the scene", false, -1, false, false, true},
        {"plain press over the panel", false, -1, false, true, false},
        {"multiuse without a group, over the panel", true, -1, false, true, true},
        {"stays on the cursor, over the panel", false, -1, true, true, true},
        {"its group's member hit, over the panel", true, group.mIndex, false, true, true},
    };
    MainPanel* panel = UsePanel();
    QuestObject& key = MakeItem("key");
    for (const Case& c : cases) {
        key.mMultiUse = c.multiUse;
        key.mUseValue = c.useValue;
        key.mStaysOnCursor = c.stays;
        // The clicked point (350, 250) never moves; the panel does. The full 800x600 rectangle
        // covers the point, while the strip starting at y = 500 leaves it in the scene.
        panel->mMainRect = c.overHud ? Rect(0, 0, 800, 600) : Rect(0, 500, 800, 100);
        // Held anew for every case, since the case that drops the item would otherwise leave the
        // next one with an empty cursor.
        Hold(key);
        TakePosted();
        mQuest->ClickScene(350, 250, 0);
        std::vector<std::string> posted = TakePosted();
        // Only the first three entries are compared. The shelf lies in the same place as the
        // chest, so the list may go on after the chest's messages.
        EXPECT_EQ(std::vector<std::string>(posted.begin(), posted.begin() + 3),
                  (std::vector<std::string>{"key_on_chest", "key_on", "on_chest"}))
            << c.what;
        EXPECT_EQ(mQuest->mHeldObject, c.kept ? key.mIndex : -1) << c.what;
        EXPECT_EQ(mQuest->mHeldAtPress, mQuest->mHeldObject) << c.what;
        if (!c.kept) {
            // This drop posts two messages at the very end, after the uses, whereas the
            // right-button drop in the test above posts only "key_is_dropped".
            EXPECT_EQ(std::vector<std::string>(posted.end() - 2, posted.end()),
                      (std::vector<std::string>{"key_is_dropped", "keysomething_is_dropped"}))
                << c.what;
        }
    }
}

// The right press drops an ordinary item, as shown above; mStaysOnCursor overrides that, and the
// press posts nothing beyond "mouse_down".
TEST_F(QuestInputTest, ARightPressKeepsAnItemThatStaysOnTheCursor)
{
    QuestObject& key = MakeItem("key");
    key.mStaysOnCursor = true;
    Hold(key);
    Press(100, 100, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mouse_down"});
    EXPECT_EQ(mQuest->mHeldObject, key.mIndex);
    EXPECT_EQ(mQuest->mHeldAtPress, key.mIndex);
}

// A point is blocked when it lies outside the zone, unless it is over the hint board and a main
// board has been made. Turning the zone off lifts the block everywhere.
TEST_F(QuestInputTest, OutsideTheInputZoneAPressReachesNothingExceptOverTheHintBoard)
{
    MakeStack();
    MainPanel* panel = UsePanel();
    panel->mHintRect = Rect(700, 500, 100, 100);
    Exec("make_main_board");
    // The zone covers 0 to 119 on both axes, so (110, 110) lies inside both the zone and the
    // stack, while (150, 150) is in the stack only.
    mQuest->mLockZone = Rect(0, 0, 120, 120);

    EXPECT_FALSE(mQuest->IsInputBlockedAt(110, 110));
    EXPECT_TRUE(mQuest->IsInputBlockedAt(150, 150));
    EXPECT_TRUE(mQuest->IsInputBlockedAt(120, 110)) << "the zone's right edge is outside";
    EXPECT_FALSE(mQuest->IsInputBlockedAt(750, 550)) << "the hint board of a main board";

    Press(150, 150);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    EXPECT_TRUE(mQuest->mButtonWentDown[0]) << "the flags still follow the button";

    // Over the hint board the panel takes the press.
    Press(750, 550);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    EXPECT_TRUE(panel->mMouseDown[0]);

    Press(110, 110);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "c_is_clicked", "b_is_clicked", "a_is_clicked"}));

    // Without a main board the hint board is no exception.
    mQuest->mMainBoardMade = false;
    EXPECT_TRUE(mQuest->IsInputBlockedAt(750, 550));
    // The marker in x alone switches the zone off; the zero width and height do not turn it into a
    // zone that contains nothing.
    mQuest->mLockZone = Rect(kLockZoneOff, 0, 0, 0);
    EXPECT_FALSE(mQuest->IsInputBlockedAt(750, 550));
}

// The far edge is start plus size and must not wrap at 32 bits. For example 2000000000 +
// 2000000000 is 4000000000, which would wrap to -294967296 and put the point 2100000000 outside. A
// start and width of -2147483648 would wrap to an edge of 0 and wrongly admit -5. In the last two
// rows the edge is exactly -1, so -2 is inside and -1 is not.
TEST_F(QuestInputTest, AZoneAtTheEndsOfTheIntRangeHoldsTheRightPoints)
{
    // (zone statement, point, blocked): the zone's far edges lie past the int range.
    struct Case {
        const char* zone;
        int x, y;
        bool blocked;
    } cases[] = {
        {"lock_zone 2000000000 0 2000000000 10", 2100000000, 5, false},
        {"lock_zone 2000000000 0 2000000000 10", 100, 5, true},
        {"lock_zone -2147483648 0 -2147483648 10", -5, 5, true},
        {"lock_zone 0 2147483647 10 2147483647", 5, 2147483647, false},
        {"lock_zone -2147483648 -2147483648 2147483647 2147483647", -2, -2, false},
        {"lock_zone -2147483648 -2147483648 2147483647 2147483647", -1, -2, true},
    };
    for (const Case& c : cases) {
        Exec(c.zone);
        EXPECT_EQ(mQuest->IsInputBlockedAt(c.x, c.y), c.blocked) << c.zone << " at " << c.x << "," << c.y;
    }
    // The extreme numbers must also pass the script parser without an error report.
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// The moment make_main_board runs fixes the panel's place in the stack: "below" is made before it
// and loses the press to the panel, "above" is made after it and wins. An object with mSpecialKind
// 2 does not cover the panel even though it is made later.
TEST_F(QuestInputTest, ObjectsAboveThePanelsPlaceTakeAPressBeforeThePanel)
{
    MainPanel* panel = UsePanel();
    panel->mMainRect = Rect(0, 500, 800, 100);
    // Reaches from y = 480 to 579, so its lower part overlaps the panel strip that starts at 500.
    // The other two objects overlap it in the same way.
    Make("below", Solid(100, 100), 100, 480);
    Exec("make_main_board");
    QuestObject& above = Make("above", Solid(100, 100), 400, 480);
    Make("spot", Solid(100, 100), 600, 480).mSpecialKind = 2;

    Press(150, 550);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{}) << "the panel took it";
    EXPECT_TRUE(panel->mMouseDown[0]);
    // A press the panel takes leaves the quest's own button flag untouched.
    EXPECT_FALSE(mQuest->mButtonWentDown[0]);
    // Reset by hand, so that the next check shows this press did not reach the panel.
    panel->mMouseDown[0] = false;

    Press(450, 550);
    // No "mouse_down" comes first here, unlike for a press in the open scene.
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"above_is_clicked"});
    EXPECT_FALSE(panel->mMouseDown[0]);

    Press(650, 550);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{}) << "the spot place never covers the panel";
    EXPECT_TRUE(panel->mMouseDown[0]);
    panel->mMouseDown[0] = false;

    // While a plain item is held, the panel is no target: the press drops it.
    QuestObject& key = MakeItem("key");
    Hold(key);
    // The point lies both on "below" and on the panel strip. With the key held, the object is used
    // first and then the key is dropped.
    Press(150, 520);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"key_on_below", "key_on", "on_below", "key_is_dropped",
                                                      "keysomething_is_dropped"}));
    EXPECT_FALSE(panel->mMouseDown[0]);
    (void)above;
}

// Stricter than the lock zone and the hold countdowns: here even the button flags must not follow
// the button.
TEST_F(QuestInputTest, WhileClickingIsForbiddenPressesAndReleasesChangeNothing)
{
    MakeStack();
    mQuest->mForbidClicking = 50.0;
    mQuest->mSearchCountdown = 3.0;
    Press(150, 150);
    // The forbidden press did not set the flag, so it is set by hand to show that the forbidden
    // release does not clear it.
    mQuest->mButtonHeld[0] = true;
    mQuest->MouseUp(150, 150, 0, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    EXPECT_FALSE(mQuest->mButtonWentDown[0]);
    EXPECT_TRUE(mQuest->mButtonHeld[0]);
    // A release normally restarts this countdown, so the unchanged 3.0 shows that the release was
    // ignored.
    EXPECT_EQ(mQuest->mSearchCountdown, 3.0);
    EXPECT_FALSE(mQuest->mClickRequest);
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_WAIT);
}

// Each of the three countdowns must block on its own, so the loop runs one at a time and puts it
// back to 0 before the next.
TEST_F(QuestInputTest, AHoldCountdownBlocksThePressButNotTheButtonFlags)
{
    MakeStack();
    for (double QuestBase::*hold :
         {&QuestBase::mLockCountdown, &QuestBase::mSwitchInCountdown, &QuestBase::mSwitchOutCountdown}) {
        mQuest->*hold = 5.0;
        // Cleared for every round, so the flag seen afterwards comes from this round's press.
        mQuest->mButtonWentDown[0] = false;
        Press(150, 150);
        mQuest->MouseUp(150, 150, 0, 1);
        mQuest->MouseMove(150, 150);
        mQuest->KeyChar('a');
        EXPECT_EQ(TakePosted(), std::vector<std::string>{});
        EXPECT_TRUE(mQuest->mButtonWentDown[0]);
        mQuest->*hold = 0.0;
    }
}

TEST_F(QuestInputTest, AReleasePostsMouseUpRestartsTheSearchHintAndStopsItsPointer)
{
    // Differs from the 5.0 set below, so a restarted countdown cannot be mistaken for the old one.
    mApp->mConfig.Time_hints_ispy_time = 700;
    CopyGreenhousePictures();
    QuestObject& pointer = Make("pointer", Solid(10, 10), 0, 0);
    Exec("add_ps pointer particles/sparkle.xml center");
    ASSERT_NE(pointer.mParticles, nullptr);
    pointer.mParticles->SetEmitting(true);
    mQuest->mSearchPointer = &pointer;
    mQuest->mSearchTarget = &pointer;
    mQuest->mSearchCountdown = 5.0;
    mQuest->mButtonHeld[1] = true;
    mQuest->MouseUp(10, 10, 1, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mouse_up"});
    EXPECT_FALSE(mQuest->mButtonHeld[1]);
    EXPECT_EQ(mQuest->mSearchCountdown, 700.0);
    EXPECT_EQ(mQuest->mSearchTarget, nullptr);
    EXPECT_EQ(mQuest->mSearchPointer, nullptr);
    // The particle system is only told to stop emitting; the object still has it after the quest
    // has let go of the pointer.
    EXPECT_FALSE(pointer.mParticles->IsEmitting());
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// A move posts the drag message as well, even though no button is down.
TEST_F(QuestInputTest, AMovePostsMoveAndDragAndKeepsThePosition)
{
    mQuest->MouseMove(123, 45);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_move", "mouse_drag"}));
    EXPECT_EQ(mQuest->mDragX, 123);
    EXPECT_EQ(mQuest->mDragY, 45);
    EXPECT_EQ(mQuest->mMouseX, 123);
    EXPECT_EQ(mQuest->mMouseY, 45);
    mQuest->MouseDrag(7, 8);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mouse_drag"});
    EXPECT_EQ(mQuest->mDragX, 7);
    // A hidden quest keeps the drag position only.
    mQuest->SetVisible(false);
    mQuest->MouseDrag(9, 10);
    EXPECT_EQ(mQuest->mDragX, 9);
    // Still 7 from the visible drag before: a hidden quest updates mDragX but not mMouseX.
    EXPECT_EQ(mQuest->mMouseX, 7);
}

// The first message carries the capital letter, the second the code of the character as typed: 'a'
// gives "A" but #97. A byte above 127 counts as negative, so 0xE9 is 233 - 256 = -23, and its
// letter is passed on unchanged.
TEST_F(QuestInputTest, TypedCharactersPostTheCapitalAndTheSignedCode)
{
    struct Case {
        char ch;
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases = {
        {'a', {"A_pressed", "#97_pressed"}},
        {'Z', {"Z_pressed", "#90_pressed"}},
        {'7', {"7_pressed", "#55_pressed"}},
        {char(0xE9), {std::string(1, char(0xE9)) + "_pressed", "#-23_pressed"}},
    };
    for (const Case& c : cases) {
        mQuest->KeyChar(c.ch);
        EXPECT_EQ(TakePosted(), c.posted) << int(c.ch);
    }
}

TEST_F(QuestInputTest, ThePressOfTheTipsNextButtonIsPostedWhileItsAnchorShows)
{
    auto* tip = new TutorialDialog(mApp);
    mApp->mTutorialDialog = tip;
    Exec("make_spec_obj tut_dlg");
    mQuest->mTutorialAnchor = &Object("_TUT_DLG");
    // Stands for the pointer being over the button, so the press position (10, 10) plays no part.
    tip->mOver = true;
    Press(10, 10);
    // The tip's message comes before "mouse_down", so the tip sees the press ahead of the scene.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"_TUT_DLG_next_clicked", "mouse_down"}));
    // Cleared so that the last check can tell whether the second press reached the tip. mOver
    // stays true, which leaves the hidden anchor as the only difference.
    tip->mPressed = false;
    mQuest->mTutorialAnchor->mVisible = false;
    Press(10, 10);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mouse_down"});
    EXPECT_FALSE(tip->mPressed);
}

// The two cases that must not ask for the sound come first, because nothing clears the request
// between the presses once it is set.
TEST_F(QuestInputTest, TheClickSoundIsNotAskedForWhileTheTipTeachesOrWhenSwitchedOff)
{
    mQuest->mClickSound = false;
    Press(10, 10);
    EXPECT_FALSE(mQuest->mClickRequest);
    mQuest->mClickSound = true;
    Exec("make_spec_obj tut_dlg");
    mQuest->mTutorialAnchor = &Object("_TUT_DLG");
    QuestString tipText;
    mQuest->mTutorialString = &tipText;
    Press(10, 10);
    EXPECT_FALSE(mQuest->mClickRequest);
    // Ends the tip for the last press and also keeps the quest from pointing at the local string
    // once the test returns.
    mQuest->mTutorialString = nullptr;
    Press(10, 10);
    EXPECT_TRUE(mQuest->mClickRequest);
}

// Moves the real system pointer. Positions are scaled by window size over application size, here
// 1600/800 and 1200/600, so (100, 30) becomes (200, 60) in the window.
TEST_F(QuestInputTest, ThePickUpPutsTheSystemPointerOnTheItemThroughTheMouseRectangles)
{
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    WidgetManager* manager = mApp->mWidgetManager;
    manager->mWindowRect = Rect(0, 0, 1600, 1200);
    manager->mAppRect = Rect(0, 0, 800, 600);
    mQuest->MoveSystemCursor(100, 30);
    POINT expected = {200, 60};
    // GetCursorPos reports screen coordinates, so the expected client point is converted before
    // comparing.
    ClientToScreen(window, &expected);
    POINT at = {};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);

    // Degenerate rectangles map nothing rather than dividing by zero.
    manager->mAppRect = Rect(0, 0, 0, 0);
    mQuest->MoveSystemCursor(100, 30);
    expected = {100, 30};
    ClientToScreen(window, &expected);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    // Restored because the pick-up below needs the factor of 2 again.
    manager->mAppRect = Rect(0, 0, 800, 600);

    // The item's own position, truncated.
    QuestObject& key = MakeItem("key");
    key.mX = 600.75;
    // The corner is set along with mX, since no frame runs here to derive it from the position.
    key.mCorners[0].x = 600.75;
    Press(610, 550);
    ASSERT_EQ(mQuest->mHeldObject, key.mIndex);
    // Truncation comes before scaling: 600.75 becomes 600 and then 1200. Scaling first would give
    // 1201.
    expected = {1200, 1080};
    ClientToScreen(window, &expected);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
}

} // namespace
