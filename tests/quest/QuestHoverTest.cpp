// The hover pass: the wanted cursor and the label by highlight kind, letter,
// scene cursor style, custom cursors and a held item; what stops the hover
// walk; the label's timers; the held item on the pointer with its over and in
// messages; the inventory slot zoom and its neighbours; the cursor overrides.
#include "support/QuestInputSupport.h"

#include "game/panel/MainPanel.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

class QuestHoverTest : public QuestInputFixture {
protected:
    void SetUp() override
    {
        QuestInputFixture::SetUp();
        GameConfig& config = mApp->mConfig;
        config.HIN = 40;
        config.HN = 10;
        config.HOUT = 20;
        config.H_LR = 400;
        config.MGy = 60;
        config.IDX = 12.0;
        config.IVDX = 3.0;
        config.IPROP = 1.25;
        config.IDSCALE = 0.05;
        config.IPROPN = 0.75;
        config.IDSCALEN = 0.025;
        mApp->mCustomCursors = false;
    }
    QuestObject& MakeLamp()
    {
        QuestObject& lamp = Make("lamp", Solid(100, 100), 100, 100);
        lamp.mDisplayName = "old lamp";
        lamp.mHighlightKind = 1;
        lamp.mHighlightLetter = 'l';
        return lamp;
    }
    // Three items on the first three slots, 50 pixels apart.
    std::vector<QuestObject*> MakeSlotItems()
    {
        std::vector<QuestObject*> items;
        for (int k = 0; k < 3; k++) {
            mApp->mInvSlots[k] = mQuest->mInventorySlots[k] = Lumo::Point(500 + 50 * k, 560);
            QuestObject& item = Make("item" + std::to_string(k), Solid(40, 40), 500 + 50 * k, 540);
            item.mInInventory = true;
            item.mSlotX = item.mX;
            item.mSlotY = item.mY;
            item.mDisplayName = "item " + std::to_string(k);
            items.push_back(&item);
        }
        return items;
    }
};

TEST_F(QuestHoverTest, TheWantedCursorAndLabelFollowTheHoveredObjectsHighlight)
{
    struct Case {
        const char* what;
        char sceneStyle;
        int kind;
        char letter;
        bool custom;
        bool holding;
        int ready; // the object's ready override
        int cursor;
        bool hovered;
        bool loupe;
    };
    const std::vector<Case> cases = {
        {"no highlight, default style", ' ', 0, 'l', false, false, 0, CURSOR_HAND, false, false},
        {"no highlight, loupe style", 'l', 0, 'l', false, false, 0, CURSOR_POINTER, false, false},
        {"no highlight, no cursor style", 'n', 0, 'l', false, false, 0, CURSOR_NONE, false, false},
        {"loupe highlight", 'l', 1, 'l', false, false, 0, CURSOR_HAND, true, true},
        {"loupe highlight, custom cursors", 'l', 1, 'l', true, false, 0, CURSOR_NONE, true, true},
        {"finger highlight", 'l', 1, 'f', false, false, 0, CURSOR_HAND, true, false},
        {"zoom highlight", 'l', 12, 'l', false, false, 0, CURSOR_POINTER, true, false},
        {"zoom highlight, finger style", 'f', 12, 'l', false, false, 0, CURSOR_HAND, true, false},
        {"loupe highlight, not ready", 'l', 1, 'l', false, false, 2, CURSOR_POINTER, true, false},
        {"loupe highlight, an item held", 'l', 1, 'l', false, true, 0, CURSOR_DRAGGING, true, false},
    };
    QuestObject& lamp = MakeLamp();
    QuestObject& key = Make("key", Solid(10, 10), 700, 540);
    key.mInInventory = true;
    for (const Case& c : cases) {
        mQuest->mCursorLetter = c.sceneStyle;
        lamp.mHighlightKind = c.kind;
        lamp.mHighlightLetter = c.letter;
        lamp.mReady = c.ready;
        mApp->mCustomCursors = c.custom;
        mQuest->mHeldObject = mQuest->mHeldAtPress = c.holding ? key.mIndex : -1;
        mQuest->mAnimatedCursor = false;
        mQuest->mHoverObject = -1;
        mQuest->mHoverLabel.clear();
        mQuest->mLabelReveal = 0.0;
        mQuest->UpdateHover(150, 150);
        EXPECT_EQ(mQuest->mWantedCursor, c.cursor) << c.what;
        EXPECT_EQ(mQuest->mHoverObject, c.hovered ? lamp.mIndex : -1) << c.what;
        EXPECT_EQ(mQuest->mHoverLabel, c.hovered ? "old lamp" : "") << c.what;
        EXPECT_EQ(mQuest->mLabelReveal, c.hovered ? 40.0 : 0.0) << c.what;
        EXPECT_EQ(mQuest->mAnimatedCursor, c.loupe) << c.what;
    }
}

TEST_F(QuestHoverTest, TheLabelSideTimersAndFadeOut)
{
    QuestObject& lamp = MakeLamp();
    mQuest->UpdateHover(150, 150);
    EXPECT_TRUE(mQuest->mLabelSide) << "left of H_LR: the label on the right";
    EXPECT_EQ(mQuest->mLabelReveal, 40.0);

    // The frame counts the reveal down; hovering on keeps it.
    mQuest->mLabelReveal = 25.0;
    mQuest->UpdateHover(160, 150);
    EXPECT_EQ(mQuest->mLabelReveal, 25.0);

    // Leaving once the label is out fades it over HOUT.
    mQuest->UpdateHover(50, 50);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    EXPECT_EQ(mQuest->mLabelFade, 20.0);
    EXPECT_EQ(mQuest->mLabelReveal, 0.0);
    EXPECT_EQ(mQuest->mHoverLabel, "old lamp") << "the fade-out still shows it";

    // Leaving while it is still being typed drops it at once.
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mLabelFade, 0.0);
    EXPECT_EQ(mQuest->mLabelReveal, 40.0);
    mQuest->UpdateHover(50, 50);
    EXPECT_EQ(mQuest->mLabelFade, 0.0);

    // On the right half the label goes left; another object starts over.
    Place(lamp, 450, 100);
    QuestObject& vase = Make("vase", Solid(100, 100), 100, 100);
    vase.mDisplayName = "vase";
    vase.mHighlightKind = 1;
    mQuest->UpdateHover(500, 150);
    EXPECT_FALSE(mQuest->mLabelSide);
    mQuest->mLabelReveal = 5.0;
    mQuest->mLabelFade = 3.0;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverLabel, "vase");
    EXPECT_EQ(mQuest->mLabelReveal, 40.0);
    EXPECT_EQ(mQuest->mLabelFade, 0.0);
    EXPECT_TRUE(mQuest->mLabelSide);

    // The side's edge: the pointer exactly on H_LR still puts the label on the right.
    Place(lamp, 350, 100);
    for (int x : {399, 400, 401}) {
        mQuest->mLabelReveal = 0.0;
        mQuest->UpdateHover(x, 150);
        EXPECT_EQ(mQuest->mHoverLabel, "old lamp");
        EXPECT_EQ(mQuest->mLabelSide, x <= 400) << x;
    }
}

// Frame by frame, with the pointer resting on the lamp: the reveal counts down
// from HIN once and then holds (0.01), however the steps fall; the label is
// never typed again while it rests there.
TEST_F(QuestHoverTest, TheLabelIsTypedOnceWhileThePointerRests)
{
    MakeLamp();
    PointerAt(150, 150);
    for (float step : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(step);
        mQuest->ClearHoverLabel();
        double last = 1e9;
        int typings = 0;
        for (int frame = 0; frame < int(120 / step); frame++) {
            mQuest->UpdateF(step);
            typings += mQuest->mLabelReveal > last;
            last = mQuest->mLabelReveal;
        }
        EXPECT_EQ(typings, 0);
        EXPECT_EQ(mQuest->mLabelReveal, 0.01);
        EXPECT_EQ(mQuest->mHoverLabel, "old lamp");
    }
}

TEST_F(QuestHoverTest, TheWalkFromTheTopStopsAtAnObjectThatHoldsTheHighlight)
{
    QuestObject& lamp = MakeLamp();
    QuestObject& glass = Make("glass", Solid(100, 100), 100, 100);
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, lamp.mIndex) << "a plain object on top lets the hover through";
    glass.mHighlightThrough = true;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    // A transparent pixel of a candidate is no hit: the walk goes on below it.
    glass.mHighlightThrough = false;
    QuestObject& ghost = Make("ghost", Solid(100, 100, 0x00FFFFFF), 100, 100);
    ghost.mHighlightKind = 1;
    ghost.mPixelTest = true;
    ghost.mAlphaThreshold = 0.0;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, lamp.mIndex);
    // Hidden candidates are passed over too.
    ghost.mPixelTest = false;
    ghost.mVisible = false;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, lamp.mIndex);
}

TEST_F(QuestHoverTest, ABlockedPointerHoversNothingAndPostsNothing)
{
    MakeLamp();
    mQuest->mLockCountdown = 3.0;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    mQuest->mLockCountdown = 0.0;
    mQuest->mLockZone = Rect(0, 0, 50, 50);
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    mQuest->mLockZone = Rect(kLockZoneOff, 0, 0, 0);
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"lamp_is_focused"});
}

TEST_F(QuestHoverTest, ThePointerOverThePanelHoversNoSceneObject)
{
    MakeLamp();
    MainPanel* panel = UsePanel();
    Exec("make_main_board");
    panel->mMouseOverHud = true;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    // Without the inventory shown the panel does not count.
    mQuest->mInventoryShown = false;
    mQuest->UpdateHover(150, 150);
    EXPECT_NE(mQuest->mHoverObject, -1);
}

TEST_F(QuestHoverTest, AnObjectTableEntryOutsideTheTableEndsThePassWithAFatalError)
{
    MakeLamp();
    QuestObject stray;
    const int top = mQuest->mObjectCount - 1;
    mQuest->mObjZBuf[top] = &stray;
    mQuest->UpdateHover(150, 150);
    EXPECT_EQ(mQuest->mHoverObject, -1);
    std::vector<std::string> boxes = TakeBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find('\n')), "WTF error: object is not in mObjZBuf");
    mQuest->mObjZBuf[top] = &mQuest->mObjects[top];
}

TEST_F(QuestHoverTest, TheHeldItemFollowsThePointerAndPostsOverAndInMessages)
{
    Make("chest", Solid(100, 100), 300, 200);
    Make("shelf", Solid(100, 100), 420, 200);
    QuestObject& key = Make("key", Solid(20, 20), 600, 540);
    key.mInInventory = true;
    Hold(key);
    PointerAt(305, 195);
    mQuest->UpdateHover(305, 195);
    EXPECT_EQ(key.mX, 300.0);
    EXPECT_EQ(key.mY, 190.0);
    TakePosted();

    // The drawn quad follows in the motion step; here it is placed by hand.
    // Overlapping the chest's corner, with its centre (310, 200) on the chest.
    Place(key, 300, 190);
    mQuest->PostHoverEvents(305, 195, false);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"key_is_over_chest", "key_is_over", "is_over_chest",
                                                      "key_is_in_chest", "key_is_in", "is_in_chest"}));
    // Overlapping only: the centre (295, 195) is off the chest.
    Place(key, 285, 185);
    mQuest->PostHoverEvents(290, 190, false);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"key_is_over_chest", "key_is_over", "is_over_chest"}));
    // Over the panel only inventory items count.
    Place(key, 300, 190);
    mQuest->PostHoverEvents(305, 195, true);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    // While a hold runs nothing is posted.
    mQuest->mSwitchOutCountdown = 1.0;
    mQuest->PostHoverEvents(305, 195, false);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
}

TEST_F(QuestHoverTest, AHeldItemOverHundredsOfObjectsWarnsOfTheFullMessageTableOncePerFrame)
{
    // 400 objects under the held key post six messages each, far past the 1024
    // the table holds: the warning is shown once per frame, not once per message.
    Lumo::MemoryImage* picture = Solid(50, 50);
    for (int i = 0; i < 400; i++)
        Make("o" + std::to_string(i), picture, 100, 100);
    QuestObject& key = Make("key", Solid(20, 20), 110, 110);
    key.mInInventory = true;
    Hold(key);
    PointerAt(115, 115);
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        // The caption names the pass, not the last line the runner passed.
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0].caption.substr(0, 37), "Error on line - in the hover pass (t:") << frame;
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Warning! Max number of messages reached."}) << frame;
        EXPECT_GE(mQuest->mPosted.size(), 400u * 6u) << "every message was still offered";
        TakePosted();
    }
}

TEST_F(QuestHoverTest, WithNothingHeldEveryObjectUnderThePointerIsFocused)
{
    Make("bottom", Solid(100, 100), 100, 100);
    Make("top", Solid(100, 100), 150, 150);
    mQuest->PostHoverEvents(175, 175, false);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"bottom_is_focused", "top_is_focused"}));
    mQuest->PostHoverEvents(120, 120, true);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"bottom_is_focused"});
}

TEST_F(QuestHoverTest, TheHoveredSlotItemZoomsAndItsNeighboursStepAside)
{
    std::vector<QuestObject*> items = MakeSlotItems();
    mQuest->UpdateHover(560, 555);
    EXPECT_EQ(mQuest->mHoverObject, items[1]->mIndex);
    EXPECT_EQ(mQuest->mHoverLabel, "item 1");
    EXPECT_EQ(mQuest->mHoverInventory, items[1]->mIndex);
    EXPECT_EQ(mQuest->mHoverSlot, 1);
    EXPECT_EQ(mQuest->mHoverSlotLeft, 0);
    EXPECT_EQ(mQuest->mHoverSlotRight, 2);
    EXPECT_EQ(items[1]->mScaleTargetX, 1.25);
    EXPECT_EQ(items[1]->mScaleSpeedY, 0.05);
    EXPECT_EQ(mApp->mSlotShifts[0], -3.0);
    EXPECT_EQ(mApp->mSlotShifts[2], 3.0);
    EXPECT_EQ(items[0]->mScaleTargetX, 0.75);
    EXPECT_EQ(items[0]->mScaleSpeedX, -0.025) << "from 1.0 down to IPROPN";

    // The shifts stop at IDX.
    for (int i = 0; i < 10; i++)
        mQuest->UpdateHover(560, 555);
    EXPECT_EQ(mApp->mSlotShifts[0], -12.0);
    EXPECT_EQ(mApp->mSlotShifts[2], 12.0);

    // Away from the bar: zoomed items head back to 1, shifts back toward 0.
    items[1]->mScaleX = items[1]->mScaleY = 1.25;
    items[0]->mScaleX = 0.75;
    mQuest->UpdateHover(50, 50);
    EXPECT_EQ(mQuest->mHoverSlot, -2);
    EXPECT_EQ(mQuest->mHoverSlotLeft, -2);
    EXPECT_EQ(items[1]->mScaleTargetX, 1.0);
    EXPECT_EQ(items[1]->mScaleSpeedX, -0.05);
    EXPECT_EQ(items[0]->mScaleTargetX, 1.0);
    EXPECT_EQ(items[0]->mScaleSpeedX, -0.025);
    EXPECT_EQ(mApp->mSlotShifts[0], -9.0);
    EXPECT_EQ(mApp->mSlotShifts[2], 9.0);

    // An item still sliding onto its slot is not hovered.
    items[2]->mSlideCountdown = 4.0;
    mQuest->UpdateHover(610, 555);
    EXPECT_EQ(mQuest->mHoverObject, -1);
}

TEST_F(QuestHoverTest, CursorOverridesForTheTopStripTheHintAreaAHeldItemAndForbiddenClicks)
{
    mQuest->mCursorLetter = 'l';
    mQuest->mHideTopCursor = true;
    mApp->mWidgetManager->mOverWidget = mQuest;
    mQuest->UpdateHover(300, 30);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_NONE);
    mQuest->UpdateHover(300, 80);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_POINTER) << "below MGy";
    mApp->mWidgetManager->mOverWidget = nullptr;
    mQuest->UpdateHover(300, 30);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_POINTER) << "not over the quest";

    MainPanel* panel = UsePanel();
    Exec("make_main_board");
    panel->mHintRect = Rect(700, 500, 100, 100);
    panel->mHintsShown = 1;
    panel->mNoHintShown = false;
    mQuest->UpdateHover(750, 550);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_HAND);
    mQuest->mHintAreaHover = false;
    mQuest->UpdateHover(750, 550);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_POINTER);

    QuestObject& key = Make("key", Solid(10, 10), 0, 0);
    Hold(key);
    mQuest->UpdateHover(300, 300);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_DRAGGING);
    mQuest->mForbidClicking = 1.0;
    mQuest->UpdateHover(300, 300);
    EXPECT_EQ(mQuest->mWantedCursor, CURSOR_WAIT);
}

} // namespace
