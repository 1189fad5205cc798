// The scene builders' tools in debug mode: the Alt keys and their modes, the
// selection of clicked objects and its popup, MOVE nudges, the path editor's
// presses, drags, time popup and keys, the overlay and the C key's pictures.
#include "support/QuestInputSupport.h"

#include "graphics/Graphics.h"
#include "platform/user/input_inject.h"
#include "platform/user/user_internal.h"
#include "quest/TextViewer.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

// Drives the quest's debug tools through its real key and mouse entry points, then reads the
// fields they leave: mDevMode, mDevSelection, mDevPicked and the curve with its selected point and
// span. A click in a mode gathers mDevSelection, and PickObjectPopup turns that into the picked
// object, whose path the curve then edits. Popups hold up the call that opens them until they are
// answered, so a test must queue its answer in mSteps before the press or call that opens one. The
// mode and overlay keys are toggles, so the state left by an earlier key decides what the next one
// does.
class DevToolsTest : public QuestInputFixture {
protected:
    void SetUp() override
    {
        QuestInputFixture::SetUp();
        mApp->mDebugMode = true;
        mApp->mScriptedSteps = true;
    }
    // Sets the held state directly and sends no key event. It stays down until Alt(false), so a
    // caller that holds it over a mouse press has to let it go itself.
    void Alt(bool down) { mApp->mWidgetManager->mKeyDown[VK_MENU] = down; }
    // The key pressed with Alt held.
    void AltKey(int key)
    {
        Alt(true);
        mQuest->KeyDown(key);
        // Alt is released before returning, so that a later right press isn't taken for the Alt
        // variant that spreads a total over the path.
        Alt(false);
    }
    void Press(int x, int y, int button = 0) { mQuest->MouseDown(x, y, button, 1); }
    void Release(int x, int y, int button = 0) { mQuest->MouseUp(x, y, button, 1); }
    PathCurve& Curve() { return *mQuest->mPathCurve; }
    // Gives the first child of type W, or null when the dialog isn't open or has no such child.
    // The callers assert on it, so a popup that never opened fails the test there.
    template <class W> W* Child(int dialogId)
    {
        Dialog* dialog = mApp->GetDialog(dialogId);
        if (!dialog)
            return nullptr;
        for (Widget* w : dialog->mChildren)
            if (W* found = dynamic_cast<W*>(w))
                return found;
        return nullptr;
    }
    // The next application step answers the popup open by then: the list's
    // line (or the edit field's text) chosen, then OK.
    void AnswerList(int line, std::vector<std::string>* shown = nullptr, int* selected = nullptr)
    {
        // The step runs after AnswerList has returned, so the lambda copies its arguments. The
        // pointers are copied too: what shown and selected point to must live until the popup is
        // answered.
        mApp->mSteps.push_back([=] {
            ListWidget* list = Child<ListWidget>(4567);
            ASSERT_NE(list, nullptr);
            if (shown)
                *shown = list->mLines;
            // Read before SetSelect, so the test sees the line the popup itself had selected and
            // not the answer.
            if (selected)
                *selected = list->mSelectIndex;
            list->SetSelect(line);
            mApp->GetDialog(4567)->ButtonClicked(DIALOG_YES_ID);
        });
    }
    void AnswerText(const std::string& text, std::string* offered = nullptr)
    {
        // The text is captured by copy, because the caller's argument may be a temporary that is
        // gone when the step runs.
        mApp->mSteps.push_back([=] {
            EditWidget* edit = Child<EditWidget>(4894);
            ASSERT_NE(edit, nullptr);
            if (offered)
                *offered = edit->mString;
            edit->SetText(text);
            mApp->GetDialog(4894)->ButtonClicked(DIALOG_YES_ID);
        });
    }
    // PATH mode editing the curve through the points, for the object "o".
    void EditPath(std::initializer_list<Point> points, bool closed)
    {
        // Alt+P toggles, so PATH mode must be off on entry; called while it is on, this would
        // leave the mode. The object and points are then set directly, without a click or a popup.
        AltKey('P');
        mQuest->mDevPicked = &Make("o", Solid(10, 10), 0, 0);
        for (const Point& p : points)
            Curve().AddPoint(p.x, p.y, 100);
        Curve().SetClosed(closed);
    }
};

TEST_F(DevToolsTest, TheKeysWorkOnlyInDebugModeWithAlt)
{
    mQuest->KeyDown('B');
    EXPECT_FALSE(mQuest->mShowFrames);
    // The other half of the condition: Alt is held now, but debug mode is off.
    mApp->mDebugMode = false;
    AltKey('B');
    EXPECT_FALSE(mQuest->mShowFrames);
    mApp->mDebugMode = true;
    // A lower-case key code works like the upper-case one.
    AltKey('b');
    EXPECT_TRUE(mQuest->mShowFrames);
    AltKey('L');
    EXPECT_TRUE(mQuest->mShowLocks);
    AltKey('B');
    AltKey('L');
    EXPECT_FALSE(mQuest->mShowFrames);
    EXPECT_FALSE(mQuest->mShowLocks);
}

TEST_F(DevToolsTest, ToolsLeftOnWhenDebugModeGoesOffTakeNoClickAndDrawNothing)
{
    // A reload of the configuration (Alt+R) may turn debug mode off while a
    // mode, the frames and the lock overlay are on: they stop acting at once.
    MemoryImage screen;
    screen.Create(800, 600);
    // Clears the picture to 0, draws only the overlay and counts the pixels that are no longer 0.
    // A result of 0 means the overlay touched nothing.
    auto drawnPixels = [&] {
        std::fill(screen.GetBits(), screen.GetBits() + 800 * 600, 0u);
        screen.BitsChanged();
        Graphics g(&screen);
        mQuest->DrawDevOverlay(&g);
        return 800 * 600 - (int)std::count(screen.GetBits(), screen.GetBits() + 800 * 600, 0u);
    };
    Make("box", Solid(100, 100), 100, 100);
    mQuest->mLockZone = Rect(50, 50, 300, 300);
    mQuest->mLockCountdown = 5;
    for (int mode : {'T', 'P'}) {
        SCOPED_TRACE((char)mode);
        mApp->mDebugMode = true;
        // The second pass needs every tool off again: otherwise Alt+B and Alt+L would switch the
        // overlays off, and the MOVE mode left on would keep Alt+P from working.
        mQuest->ResetDevTools();
        AltKey(mode);
        AltKey('B');
        AltKey('L');
        if (mode == 'P') {
            Curve().AddPoint(150, 150, 100);
            Curve().AddPoint(300, 150, 100);
        }
        EXPECT_GT(drawnPixels(), 0);
        mApp->mDebugMode = false;
        EXPECT_EQ(drawnPixels(), 0);
        // The lock is lifted while the mouse is used, so the messages depend on the tools alone,
        // and set back afterwards for the next pass's drawing.
        mQuest->mLockCountdown = 0;
        TakePosted();
        Press(110, 110);
        mQuest->MouseDrag(300, 300);
        Release(110, 110);
        mQuest->mLockCountdown = 5;
        // The full set of ordinary messages shows that the press reached the box as in play and no
        // tool used it up.
        EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mouse_down", "box_is_clicked", "mouse_drag", "mouse_up"}));
        EXPECT_TRUE(mQuest->mDevSelection.empty());
        if (mode == 'P') {
            EXPECT_EQ(Curve().GetPoint(0), Point(150, 150)) << "no point dragged";
        }
    }
}

TEST_F(DevToolsTest, MoveAndPathModesExcludeEachOtherAndSwitchingForgetsThePickedObject)
{
    QuestObject& o = Make("o", Solid(10, 10), 0, 0);
    AltKey('T');
    EXPECT_EQ(mQuest->mDevMode, 1);
    mQuest->mDevPicked = &o;
    // With MOVE on (mode 1), Alt+P is ignored and the picked object stays. Only the key of the
    // running mode ends it, which also forgets the object.
    AltKey('P');
    EXPECT_EQ(mQuest->mDevMode, 1);
    EXPECT_EQ(mQuest->mDevPicked, &o);
    AltKey('T');
    EXPECT_EQ(mQuest->mDevMode, 0);
    EXPECT_EQ(mQuest->mDevPicked, nullptr);

    AltKey('P');
    EXPECT_EQ(mQuest->mDevMode, 2);
    mQuest->mDevPicked = &o;
    Curve().AddPoint(1, 2, 100);
    mQuest->mPathPoint = 0;
    AltKey('T');
    EXPECT_EQ(mQuest->mDevMode, 2);
    // Leaving PATH (mode 2) empties the curve as well, so the selected point goes back to -1 and
    // can't index a point that is gone.
    AltKey('P');
    EXPECT_EQ(mQuest->mDevMode, 0);
    EXPECT_EQ(mQuest->mDevPicked, nullptr);
    EXPECT_EQ(Curve().GetPointCount(), 0);
    EXPECT_EQ(mQuest->mPathPoint, -1);

    // A reset turns every tool off and keeps the curve, emptied.
    AltKey('P');
    AltKey('B');
    Curve().AddPoint(1, 2, 100);
    PathCurve* curve = mQuest->mPathCurve;
    mQuest->Reset();
    EXPECT_EQ(mQuest->mDevMode, 0);
    EXPECT_FALSE(mQuest->mShowFrames);
    EXPECT_EQ(mQuest->mPathCurve, curve);
    EXPECT_EQ(Curve().GetPointCount(), 0);
}

TEST_F(DevToolsTest, AClickInMoveModeOnThreeStackedObjectsOffersThemTopmostFirstAndTakesTheChosenOne)
{
    for (const char* name : {"a", "b", "c"})
        Make(name, Solid(100, 100), 100, 100);
    AltKey('T');
    Press(150, 150);
    Release(150, 150);
    for (const std::string& m : TakePosted())
        EXPECT_EQ(m.find("_is_clicked"), std::string::npos) << m;
    // The indexes run from the object made last to the first, since the last one made lies on top.
    EXPECT_EQ(mQuest->mDevSelection, (std::vector<int>{3, 2, 1}));

    std::vector<std::string> shown;
    int selected = -1;
    AnswerList(1, &shown, &selected);
    mQuest->PickObjectPopup();
    EXPECT_EQ(shown, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(mApp->mSteps.empty());
    EXPECT_EQ(mApp->GetDialog(4567), nullptr);
    EXPECT_TRUE(mQuest->mDevSelection.empty());
    EXPECT_EQ(mQuest->mDevPicked, &Object("b"));
    // In MOVE mode the chosen object is also taken in hand, not just picked for the keys.
    EXPECT_EQ(mQuest->mHeldObject, Object("b").mIndex);

    // The arrows and brackets nudge it.
    struct Nudge {
        int key;
        double x, y, rotation;
    };
    // The rows build on each other: each expects the position after all the keys before it. Up
    // takes y from 100 to 99 and Down brings it back; the brackets turn by 1, comma and period by
    // 10.
    for (const Nudge& n : {Nudge{VK_UP, 100, 99, 0}, Nudge{VK_DOWN, 100, 100, 0}, Nudge{VK_LEFT, 99, 100, 0},
                           Nudge{VK_RIGHT, 100, 100, 0}, Nudge{VK_OEM_4, 100, 100, 1}, Nudge{VK_OEM_6, 100, 100, 0},
                           Nudge{VK_OEM_COMMA, 100, 100, 10}, Nudge{VK_OEM_PERIOD, 100, 100, 0}}) {
        SCOPED_TRACE(n.key);
        AltKey(n.key);
        EXPECT_DOUBLE_EQ(Object("b").mX, n.x);
        EXPECT_DOUBLE_EQ(Object("b").mY, n.y);
        EXPECT_DOUBLE_EQ(Object("b").mRotation, n.rotation);
    }
    // The flag stays set although the rotation is back at 0.
    EXPECT_TRUE(Object("b").mRotating);
}

TEST_F(DevToolsTest, AClickInPathModeLoadsTheObjectsPathOrTheDefaultOne)
{
    QuestObject& plain = Make("plain", Solid(50, 50), 0, 0);
    QuestObject& walker = Make("walker", Solid(50, 50), 300, 0);
    // The object stores running times, while the curve holds one time per point: the last point's
    // 80 - 30 gives the 50 checked below.
    walker.mPathTimes = {0, 30, 80};
    walker.mPathPointsX = {10, 20, 30};
    walker.mPathPointsY = {15, 25, 35};
    AltKey('P');
    Press(20, 20);
    // No answer is queued: only one object lies under the click, so it is picked without a popup.
    mQuest->PickObjectPopup();
    EXPECT_EQ(mQuest->mDevPicked, &plain);
    ASSERT_EQ(Curve().GetPointCount(), 2);
    // An object without a path gets a default one of two points.
    EXPECT_EQ(Curve().GetPoint(0), Point(40, 40));
    EXPECT_EQ(Curve().GetPoint(1), Point(500, 400));

    // Now the editor holds points: presses go to it.
    AltKey('P');
    // Off and on again empties the curve, so that the next press can select an object instead of
    // going to the points.
    AltKey('P');
    Press(320, 20);
    mQuest->PickObjectPopup();
    EXPECT_EQ(mQuest->mDevPicked, &walker);
    ASSERT_EQ(Curve().GetPointCount(), 3);
    EXPECT_EQ(Curve().GetPoint(2), Point(30, 35));
    EXPECT_EQ(Curve().GetTime(2), 50);
}

TEST_F(DevToolsTest, InPathModeEveryPressIsUsedUpOnceTheCurveHasAPoint)
{
    Make("thing", Solid(100, 100), 100, 100);
    QuestObject& item = Make("item", Solid(40, 40), 600, 540);
    item.mInInventory = true;
    AltKey('P');
    // While the curve is empty the editor turns the press down, which leaves it free to select an
    // object.
    EXPECT_FALSE(mQuest->PathEditMouseDown(150, 150, 0));
    Curve().AddPoint(500, 500, 100);
    Curve().AddPoint(700, 500, 100);
    TakePosted();
    // One press on a scene object and one on an inventory item, both far from the curve's points:
    // neither may be clicked, picked up or selected.
    for (Point p : {Point(150, 150), Point(610, 550)}) {
        Press(p.x, p.y);
        Release(p.x, p.y);
    }
    for (const std::string& m : TakePosted()) {
        EXPECT_EQ(m.find("_is_clicked"), std::string::npos) << m;
        EXPECT_EQ(m.find("_picked"), std::string::npos) << m;
    }
    EXPECT_TRUE(mQuest->mDevSelection.empty());
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_TRUE(mQuest->PathEditMouseDown(10, 10, 2));
    EXPECT_TRUE(mQuest->mButtonHeld[2]);
}

TEST_F(DevToolsTest, PressesAndDragsSelectAndMovePointsAndSpans)
{
    EditPath({Point(100, 100), Point(300, 100), Point(500, 100)}, false);
    // Two pixels off the point still counts as a hit, and the point wins over the spans that meet
    // there.
    Press(300, 102);
    EXPECT_EQ(mQuest->mPathPoint, 1);
    EXPECT_EQ(mQuest->mPathSpan, -1);
    mQuest->MouseDrag(320, 150);
    EXPECT_EQ(Curve().GetPoint(1), Point(320, 150));
    Release(320, 150);
    // A press far from the curve clears both selections.
    Press(200, 600);
    EXPECT_EQ(mQuest->mPathPoint, -1);
    EXPECT_EQ(mQuest->mPathSpan, -1);
    Release(200, 600);
    // Without a button the point under the pointer becomes the selected one.
    mQuest->PathEditDrag(498, 101);
    EXPECT_EQ(mQuest->mPathPoint, 2);

    // A and D insert into the selected span and remove the selected point.
    Press(410, 125);
    Release(410, 125);
    ASSERT_NE(mQuest->mPathSpan, -1);
    const int span = mQuest->mPathSpan;
    AltKey('A');
    EXPECT_EQ(Curve().GetPointCount(), 4);
    // A works on the selected span but D on the selected point, so a point is chosen by hand here.
    // Removing it clears the selection.
    mQuest->mPathPoint = span + 1;
    AltKey('D');
    EXPECT_EQ(Curve().GetPointCount(), 3);
    EXPECT_EQ(mQuest->mPathPoint, -1);
    AltKey('6');
    EXPECT_TRUE(Curve().IsClosed());
    // The point labels start switched on, so the first press hides them; the length label starts
    // off.
    AltKey('1');
    EXPECT_FALSE(mQuest->mPathPointLabels);
    AltKey('7');
    EXPECT_TRUE(mQuest->mPathLengthLabel);
}

TEST_F(DevToolsTest, TheTimePopupOfPointZeroOfAClosedCurve)
{
    struct Case {
        const char* entered;
        int time0, closing;
    };
    // Time -1 is that of the span that closes the curve. Point 0 of a closed curve offers both
    // numbers; entering only "50" changes the first and leaves the closing time at 100.
    for (const Case& c : {Case{"50,70", 50, 70}, Case{"50", 50, 100}}) {
        SCOPED_TRACE(c.entered);
        // Turns PATH mode off from the pass before, as EditPath toggles it on.
        mQuest->Reset();
        EditPath({Point(100, 100), Point(300, 100), Point(300, 300)}, true);
        Curve().SetTime(0, 20);
        Curve().SetTime(-1, 100);
        Press(100, 100);
        Release(100, 100);
        ASSERT_EQ(mQuest->mPathPoint, 0);
        std::string offered;
        AnswerText(c.entered, &offered);
        // The right button opens the time popup for the point the left press selected, and the
        // press returns after the queued answer.
        Press(100, 100, 1);
        EXPECT_EQ(offered, "20,100");
        EXPECT_EQ(Curve().GetTime(0), c.time0);
        EXPECT_EQ(Curve().GetTime(-1), c.closing);
        EXPECT_EQ(mApp->GetDialog(4894), nullptr);
        Release(100, 100, 1);
    }
}

TEST_F(DevToolsTest, AltAtTheRightPressSpreadsTheEnteredTotalByLength)
{
    EditPath({Point(0, 0), Point(100, 0), Point(400, 0), Point(500, 0)}, false);
    Press(400, 0);
    Release(400, 0);
    AnswerText("80");
    Alt(true);
    Press(400, 0, 1);
    Alt(false);
    // The total of 80 covers the path up to the pressed point, 400 long: 100/400 gives 20 and
    // 300/400 gives 60. The point after it keeps its 100.
    EXPECT_EQ(Curve().GetTime(1), 20);
    EXPECT_EQ(Curve().GetTime(2), 60);
    EXPECT_EQ(Curve().GetTime(3), 100);

    // Without Alt the point alone gets the number.
    AnswerText("33");
    Press(400, 0, 1);
    EXPECT_EQ(Curve().GetTime(2), 33);
    EXPECT_EQ(Curve().GetTime(1), 20);
}

TEST_F(DevToolsTest, APopupAnsweredAfterThePointWentLeavesTheCurveAlone)
{
    EditPath({Point(0, 0), Point(100, 0)}, false);
    Press(100, 0);
    Release(100, 0);
    // While the popup waits, the frames switch the mode off.
    mApp->mSteps.push_back([&] { AltKey('P'); });
    AnswerText("999");
    Press(100, 0, 1);
    EXPECT_EQ(mQuest->mDevMode, 0);
    EXPECT_EQ(Curve().GetPointCount(), 0);
}

TEST_F(DevToolsTest, KeysTwoAndThreeWriteThePathAndThreeStartsIt)
{
    EditPath({Point(10, 10), Point(200, 10), Point(200, 200)}, false);
    QuestObject& o = Object("o");
    AltKey('2');
    EXPECT_EQ(o.mPathPointsX, (std::vector<double>{10, 200, 200}));
    EXPECT_FALSE(o.mPathSegments.empty());
    EXPECT_FALSE(o.mCrawling);
    // A clock other than 0 makes it visible that key 3 starts the path from its beginning.
    o.mPathClock = 5;
    AltKey('3');
    EXPECT_TRUE(o.mCrawling);
    EXPECT_EQ(o.mPathClock, 0.0);

    // Without a picked object they do nothing.
    mQuest->mDevPicked = nullptr;
    // The curve now differs from the object's path, so a write by mistake would show as 50 in
    // place of 10.
    Curve().MovePoint(0, 50, 50);
    AltKey('2');
    EXPECT_EQ(o.mPathPointsX.front(), 10);
}

TEST_F(DevToolsTest, KeysFourAndFiveCopyThePathAsScriptLines)
{
    EditPath({Point(10, 20), Point(30, 40)}, false);
    // The written times are running sums of the points' 100s: 100, then 200. Key 4 names the
    // object on every line, key 5 only on the first and "it" after that.
    for (auto [key, expected] : {std::pair<int, const char*>{'4', "[add_path_dot o 100|10,20]\r\n[add_path_dot o 200|30,40]\r\n"},
                                 {'5', "[add_path_dot o 100|10,20]\r\n[add_path_dot it 200|30,40]\r\n"}}) {
        SCOPED_TRACE(key);
        // Emptied on each pass, so that text left by the key before can't be taken for this one's.
        ClipboardResetForTests();
        AltKey(key);
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE data = GetClipboardData(CF_TEXT);
        ASSERT_NE(data, nullptr);
        // Copied into a string while the memory is locked, since the pointer may not be used after
        // GlobalUnlock.
        std::string text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
        CloseClipboard();
        EXPECT_EQ(text, expected);
    }
    ClipboardResetForTests();
}

TEST_F(DevToolsTest, TheListPopupWithOneOrNoNamesOpensNothing)
{
    // No name gives -1 and a single name gives its index 0, both at once. With no answer queued, a
    // popup here would have nobody to close it.
    EXPECT_EQ(mQuest->ChooseFromListPopup(0, 0, "", {}), -1);
    EXPECT_EQ(mQuest->ChooseFromListPopup(0, 0, "", {"only"}), 0);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

TEST_F(DevToolsTest, TheListPopupStaysInsideTheQuest)
{
    // The place has to be checked in a step, while the popup is open; it is closed by the time the
    // call returns.
    mApp->mSteps.push_back([&] {
        Dialog* dialog = mApp->GetDialog(4567);
        ASSERT_NE(dialog, nullptr);
        EXPECT_LE(dialog->mX + dialog->mWidth, mQuest->mWidth);
        EXPECT_LE(dialog->mY + dialog->mHeight, mQuest->mHeight);
        EXPECT_GT(dialog->mWidth, 0);
        dialog->ButtonClicked(DIALOG_YES_ID);
    });
    // Asked for 5 pixels from the bottom right corner, the popup must be shifted to fit. OK
    // without choosing a line returns 0, the line selected at the start.
    EXPECT_EQ(mQuest->ChooseFromListPopup(mQuest->mWidth - 5, mQuest->mHeight - 5, "", {"x", "y"}), 0);
}

TEST_F(DevToolsTest, TheLockOverlayFramesTheSceneWhileALockRunsAndOutlinesTheZone)
{
    MemoryImage screen;
    screen.Create(800, 600);
    // The mask drops the alpha byte, so only the colour is compared.
    auto red = [&](int x, int y) { return (screen.GetBits()[y * 800 + x] & 0xFFFFFF) == 0xFF0000; };
    auto draw = [&] {
        std::fill(screen.GetBits(), screen.GetBits() + 800 * 600, 0xFF000000);
        screen.BitsChanged();
        Graphics g(&screen);
        mQuest->DrawDevOverlay(&g);
    };
    AltKey('L');
    draw();
    EXPECT_FALSE(red(0, 300));
    mQuest->mLockCountdown = 10;
    draw();
    EXPECT_TRUE(red(0, 300));
    EXPECT_TRUE(red(400, 0));
    EXPECT_FALSE(red(200, 200));
    mQuest->mLockCountdown = 0;
    // The zone spans x 100 to 300 and y 100 to 150, so (100,120) lies on its left edge and
    // (200,100) on its top. It is outlined even when no lock runs.
    mQuest->mLockZone = Rect(100, 100, 200, 50);
    draw();
    EXPECT_FALSE(red(0, 300));
    EXPECT_TRUE(red(100, 120));
    EXPECT_TRUE(red(200, 100));
    AltKey('L');
    draw();
    EXPECT_FALSE(red(100, 120));

    // Frames: the quad and the origin box of every visible object, in white.
    auto white = [&](int x, int y) { return (screen.GetBits()[y * 800 + x] & 0xFFFFFF) == 0xFFFFFF; };
    Make("shown", Solid(50, 40), 300, 300);
    Make("hidden", Solid(50, 40), 500, 300).mVisible = false;
    AltKey('B');
    draw();
    // For the 50x40 object at (300,300) these are the top edge, the right edge and the origin box
    // just outside the corner. The middle stays empty, and (525,300) would be the hidden object's
    // top edge.
    EXPECT_TRUE(white(325, 300));
    EXPECT_TRUE(white(350, 320));
    EXPECT_TRUE(white(297, 299));
    EXPECT_FALSE(white(325, 320));
    EXPECT_FALSE(white(525, 300));
}

TEST_F(DevToolsTest, KeyCForgetsTheLoadedPicturesWhichStayShownUntilUnload)
{
    // A missing picture: each shows the stand-in, shared through the table.
    mQuest->MakeObject("nothere", "one", false, false);
    mQuest->MakeObject("nothere", "two", false, false);
    (void)TakeBoxTexts();
    Image* shown = Object("one").mImage;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Object("two").mImage, shown);
    // Key C moves this many pictures to mForgottenPictures instead of deleting them, because
    // objects still point to them; Unload empties that list.
    const int loaded = mQuest->mBitmapCount;
    AltKey('C');
    EXPECT_EQ(mQuest->mBitmapCount, 0);
    EXPECT_EQ(TakeBoxTexts(), (std::vector<std::string>{
                                  "The number of loaded images was set to 0.\nBut there is a memory leak."}));
    EXPECT_EQ(mQuest->mForgottenPictures.size(), (size_t)loaded);
    EXPECT_EQ(Object("one").mImage, shown);
    mQuest->MakeObject("nothere", "three", false, false);
    // The table no longer knows the name, so the same picture is loaded anew and counted as the
    // first.
    EXPECT_NE(Object("three").mImage, shown);
    EXPECT_EQ(mQuest->mBitmapCount, 1);
    (void)TakeBoxTexts();
    mQuest->Unload();
    EXPECT_TRUE(mQuest->mForgottenPictures.empty());
}

} // namespace

namespace {

TEST_F(DevToolsTest, TheTextViewerShowsTheTextUnderItsTitleWithTheArrowAndReturnsOnceClosed)
{
    // With no cursor set beforehand, the arrow found at the end must come from the viewer.
    SetCursor(nullptr);
    ShowTextViewer("line 1\r\nline 2", "Objects and strings:");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Objects and strings:");
    EXPECT_EQ(mBoxes[0].text, "line 1\r\nline 2");
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

} // namespace
