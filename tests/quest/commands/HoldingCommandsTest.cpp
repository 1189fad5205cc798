// The once prefix, repetition, holding and picking up items.
#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "quest/particles/ParticleSystem.h"

#include <algorithm>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Covers statements that change how a run proceeds, such as once and repetition, and those that
// move objects to the cursor or the inventory. SetUp() gives the flight times, the middle point
// and the slots round numbers, so that the curve points expected in the tests can be worked out by
// hand. Helpers read the flight's curve, the inventory's names and the sounds played.
class HoldingCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        GameConfig& c = mApp->mConfig;
        // A flight takes 100 ticks. An object picked up as itself gets 100 - 20 = 80 of them.
        c.in_all_time = 100.0;
        c.in_fade_time = 20.0;
        c.in_to_point_time = 30.0;
        // The point each curve passes halfway, at u = 0.
        c.in_mid_x = 400.0;
        c.in_mid_y = 300.0;
        c.in_mid_scale = 1.5;
        for (int i = 0; i < kInventorySlotCount; i++)
            mQuest->mInventorySlots[i] = Point(100 + 50 * i, 500);
        for (int i = 0; i < kSlotCapacity; i++)
            mApp->mHintSlots[i] = Point(700 - 10 * i, 40);
    }
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    // A still object of the size at (x, y).
    QuestObject& Make(const std::string& name, double x, double y, int width = 40, int height = 20)
    {
        Exec("make " + name);
        QuestObject& o = Obj(name);
        o.mX = x;
        o.mY = y;
        o.mWidth = width;
        o.mHeight = height;
        // Set by hand because no frame has run to work it out; take copies this scale into
        // mHeldScale.
        o.mEffScaleX = o.mEffScaleY = 1.0;
        return o;
    }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    // Where the flight's curve is at u: the start at 1, the target at -1.
    static Point CurveAt(const QuestObject& o, double u)
    {
        // The coefficients give A + B + C at the start, C in the middle and A - B + C at the
        // target. The conversion to int drops any fraction.
        return Point(int(o.mPickAX * u * u + o.mPickBX * u + o.mPickCX),
                     int(o.mPickAY * u * u + o.mPickBY * u + o.mPickCY));
    }
    Texts Inventory() const
    {
        Texts names;
        for (int i = 0; i < mQuest->mInventoryCount; i++)
            names.push_back(mQuest->mInventoryList[i]->mName);
        return names;
    }
    // The next frame's run: posts of the last one gone first.
    void RunAgain()
    {
        // Messages must go before the script runs again, or a condition could still see those of
        // the last pass.
        mQuest->ClearMessages();
        mQuest->Process();
    }
    int Played(int sound) const { return int(std::count(mApp->mSamples.begin(), mApp->mSamples.end(), sound)); }
};

TEST_F(HoldingCommandsTest, OnceRunsItsStatementOnTheFirstPassOnly)
{
    RunScript("[once post first][post every]");
    EXPECT_EQ(TakePosted(), (Texts{"first", "every"}));
    RunAgain();
    RunAgain();
    // The list of posted messages is separate from the quest's messages: it holds both passes
    // although RunAgain() cleared the messages between them.
    EXPECT_EQ(TakePosted(), (Texts{"every", "every"}));
    // The statement is disarmed in the script text itself: its first letter becomes a space, which
    // keeps the text the same length.
    EXPECT_NE(mQuest->mScript.find("[ nce post first]"), std::string::npos);
    // Loading the script again arms it again.
    mQuest->ClearMessages();
    RunScript("[once post first][post every]");
    EXPECT_EQ(TakePosted(), (Texts{"first", "every"}));
    // "once" alone is still the block opener.
    mQuest->ClearMessages();
    RunScript("[once][post block][endo][post after]");
    // The block form is passed over on the second run, while the statement after endo runs again.
    RunAgain();
    EXPECT_EQ(TakePosted(), (Texts{"block", "after", "after"}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HoldingCommandsTest, OnceOutsideItsScriptJustRuns)
{
    LoadScript("[post a]");
    const std::string script = mQuest->mScript;
    // A composed statement has no place in the script to blank.
    EXPECT_TRUE(Exec("once post b"));
    mQuest->ClearMessages();
    // Runs a second time because nothing in the loaded script was marked, as the comparison below
    // confirms.
    EXPECT_TRUE(Exec("once post b"));
    EXPECT_EQ(TakePosted(), (Texts{"b", "b"}));
    EXPECT_EQ(mQuest->mScript, script);
    // A statement whose rest loads the script again leaves the new text whole.
    RunScript("[once run test.scr][post after]");
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_NE(mQuest->mScript.find("[once run test.scr]"), std::string::npos);
    // A Cancel inside it empties the script; nothing is blanked.
    Answer({IDCANCEL});
    RunScript("[once nosuch][post after]");
    EXPECT_EQ(mQuest->mScript, "");
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(HoldingCommandsTest, RepetitionFillsTheQueryStringAndRestoresIt)
{
    // A question mark in a statement is replaced by this string. Repetition puts the pass number
    // there, as two digits, and gives the old value back afterwards.
    mQuest->mQuery = "07";
    RunScript("[3x post m?][post after_?]");
    EXPECT_EQ(TakePosted(), (Texts{"m01", "m02", "m03", "after_07"}));
    EXPECT_EQ(mQuest->mQuery, "07");
    mQuest->mQuery = "?";
    // The words after the count are expanded on each pass.
    RunScript("[let {i = 0}][12x let {i = i + 1}][post i{i}][0x post never][{2 + 1}x post v?]");
    EXPECT_EQ(TakePosted(), (Texts{"i12", "v01", "v02", "v03"}));
    Exec("10x post n?");
    // Two digits are filled without a leading zero from 10 on.
    EXPECT_EQ(TakePosted().back(), "n10");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HoldingCommandsTest, RepetitionEndsWhenItsStatementStartsASkip)
{
    // With m02 present a second pass would find its message, so going on after the failed first
    // pass would show.
    mQuest->AddMessage("m02");
    TakePosted();
    // The first pass expects m01, finds none and starts skipping to "ende".
    RunScript("[3x expect m?][post in_?][ende][post after]");
    EXPECT_EQ(TakePosted(), (Texts{"after"}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HoldingCommandsTest, EachPassCountsTowardTheRunsStatementLimit)
{
    // The count is far beyond the limit of 100000, so the run stops inside the repetition and
    // never gets to "post b".
    RunScript("[post a][2000000000x ends][post b]");
    EXPECT_EQ(TakePosted(), (Texts{"a"}));
    const Texts limit{"The script ran 100000 statements in one run and was stopped. Does a loop never end?"};
    EXPECT_EQ(TakeErrors(), limit);
    // A composed statement is a run of its own.
    EXPECT_FALSE(Exec("2000000000x ends"));
    EXPECT_EQ(TakeErrors(), limit);
    // The count starts again with the next run, so a stopped script does not hinder the following
    // one.
    RunScript("[post c]");
    EXPECT_EQ(TakePosted(), (Texts{"c"}));
}

TEST_F(HoldingCommandsTest, MultiUseAndDrop)
{
    Make("key", 0, 0);
    Make("chest", 0, 0);
    Exec("multiuse key");
    EXPECT_TRUE(Obj("key").mMultiUse);
    // -1 means that no particular object was named; with a second name the field holds that
    // object's index.
    EXPECT_EQ(Obj("key").mUseValue, -1);
    Exec("multiuse key chest");
    EXPECT_EQ(Obj("key").mUseValue, Obj("chest").mIndex);

    Exec("take key");
    // Dropping an object that is not the held one does nothing and is not an error.
    Exec("drop chest");
    EXPECT_EQ(mQuest->mHeldObject, Obj("key").mIndex);
    Exec("drop key");
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
    Exec("take key");
    // Without a name, whatever is held is dropped.
    Exec("drop");
    EXPECT_EQ(mQuest->mHeldObject, -1);
    // The drop command posts no "is dropped" message.
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(TakeErrors().empty());

    Run({"multiuse", "drop a b", "take"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting from 2 to 3 params. Found 1",
                                   "Syntax error: expecting from 1 to 2 params. Found 3",
                                   "Syntax error: expecting from 2 to 4 params. Found 1"}));
}

TEST_F(HoldingCommandsTest, TakeHoldsByTheMouseTheCentreOrTheOffsetsGiven)
{
    // The half in x and the odd sizes bring out the rounding in the grab offsets.
    QuestObject& key = Make("key", 100.5, 200.0, 41, 31);
    key.mEffScaleX = 0.75;
    mQuest->mMouseX = 103;
    mQuest->mMouseY = 210;
    Exec("take key");
    EXPECT_EQ(mQuest->mHeldObject, key.mIndex);
    EXPECT_EQ(mQuest->mHeldAtPress, key.mIndex);
    EXPECT_EQ(mQuest->mGrabX, 2); // 2.5 to even
    // The offset is the mouse minus the object's place: 210 - 200 = 10.
    EXPECT_EQ(mQuest->mGrabY, 10);
    EXPECT_DOUBLE_EQ(mQuest->mHeldScale, 0.75);
    // Moves the mouse far off, so the next offsets cannot come from it. They are half the size in
    // whole numbers: 41 / 2 = 20 and 31 / 2 = 15.
    mQuest->mMouseX = 700;
    Exec("take key center");
    EXPECT_EQ(mQuest->mGrabX, 20);
    EXPECT_EQ(mQuest->mGrabY, 15);
    // One number sets the x offset, and y is still 15.
    Exec("take key 7");
    EXPECT_EQ(mQuest->mGrabX, 7);
    EXPECT_EQ(mQuest->mGrabY, 15);
    // Offsets may be negative, which puts the grab point outside the object.
    Exec("take key -3 9");
    EXPECT_EQ(mQuest->mGrabX, -3);
    EXPECT_EQ(mQuest->mGrabY, 9);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HoldingCommandsTest, PickUpAsItselfFliesIntoTheNextSlot)
{
    QuestObject& key = Make("key", 300, 480);
    EXPECT_TRUE(Exec("pick_up key"));
    EXPECT_DOUBLE_EQ(key.mPickCountdown, 80.0); // flight time minus appear time
    EXPECT_TRUE(key.mInInventory);
    EXPECT_EQ(Inventory(), (Texts{"key"}));
    EXPECT_EQ(Played(SOUND_FIND), 1);
    EXPECT_EQ(CurveAt(key, 1.0), Point(300, 480));
    // Halfway, the curve passes the configured middle point.
    EXPECT_EQ(CurveAt(key, 0.0), Point(400, 300));
    EXPECT_EQ(CurveAt(key, -1.0), Point(100, 490)); // slot 1, less half the height
    EXPECT_DOUBLE_EQ(key.mPickStartScale, 1.0);

    // Flying, then in the inventory: a second pick_up does nothing.
    key.mPickAX = 0.0;
    Exec("pick_up key");
    EXPECT_DOUBLE_EQ(key.mPickCountdown, 80.0);
    EXPECT_DOUBLE_EQ(key.mPickAX, 0.0);
    // With the countdown over, it is the inventory flag that makes the next pick_up do nothing.
    key.mPickCountdown = 0.0;
    Exec("pick_up key");
    EXPECT_DOUBLE_EQ(key.mPickCountdown, 0.0);
    // Nor on an invisible object.
    QuestObject& ghost = Make("ghost", 0, 0);
    ghost.mVisible = false;
    Exec("pick_up ghost");
    EXPECT_FALSE(ghost.mInInventory);
    // Still one: neither the repeated statements nor the invisible object play the sound.
    EXPECT_EQ(Played(SOUND_FIND), 1);
    EXPECT_TRUE(TakeErrors().empty());

    Run({"pick_up", "pick_up ghost to key"});
    EXPECT_EQ(TakeErrors(),
              (Texts{"Not enough data for picking up", "There should be 'as' in 'pick_up' command"}));
}

TEST_F(HoldingCommandsTest, TheSlotCountsOnlySettledItems)
{
    Make("coin", 0, 0);
    // Puts the coin into the inventory without a flight, so it takes slot 0 as a settled item.
    Exec("invent coin");
    QuestObject& key = Make("key", 300, 480);
    QuestObject& gem = Make("gem", 500, 100, 40, 30);
    Run({"pick_up key", "pick_up gem"});
    // Both fly to slot 1 at x = 150, because key is still in the air when gem is picked up. The
    // heights differ by half the object's own: 500 - 10 = 490 and 500 - 15 = 485.
    EXPECT_EQ(CurveAt(key, -1.0), Point(150, 490));
    EXPECT_EQ(CurveAt(gem, -1.0), Point(150, 485));
    EXPECT_EQ(Inventory(), (Texts{"coin", "key", "gem"}));
}

TEST_F(HoldingCommandsTest, PickUpAsAnotherObjectWithScaleAndOffset)
{
    Make("table", 1000, 50);
    QuestObject& apple = Make("apple", 300, 480);
    apple.mParent = Obj("table").mIndex;
    QuestObject& item = Make("apple_item", 0, 0);
    Exec("pick_up apple as apple_item 0.5 10 -5");
    // Picked up as another object, both get the full 100 ticks, not the 80 of an object that flies
    // as itself. Just the item enters the inventory.
    EXPECT_DOUBLE_EQ(apple.mPickCountdown, 100.0);
    EXPECT_FALSE(apple.mInInventory);
    EXPECT_DOUBLE_EQ(item.mPickCountdown, 100.0);
    EXPECT_TRUE(item.mInInventory);
    EXPECT_EQ(Inventory(), (Texts{"apple_item"}));
    // The start is the scene object's place, plus its parent's, plus the offset.
    EXPECT_EQ(CurveAt(item, 1.0), Point(1310, 525));
    EXPECT_DOUBLE_EQ(item.mX, 1310.0);
    EXPECT_DOUBLE_EQ(item.mY, 525.0);
    EXPECT_DOUBLE_EQ(item.mPickStartScale, 0.5);
    EXPECT_DOUBLE_EQ(item.mScaleX, 0.5);
    EXPECT_DOUBLE_EQ(item.mScaleY, 0.5);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HoldingCommandsTest, PickedUpParticlesStartAgainWithoutEmitting)
{
    CopyGreenhousePictures();
    ASSERT_TRUE(LoadScripts({{"init.scr", "[load key] [tport key 300 480] [add_ps key particles/sparkle.xml center]"
                                          "[set_ps_play_time key 150] [stop_ps_emit key]"},
                             {"game.scr", ""}}));
    QuestObject& key = Obj("key");
    ASSERT_NE(key.mParticles, nullptr);
    // Stands for a play time that has run out; pick_up must set it back to the 150 given in the
    // script.
    key.mPsTimeLeft = -1.0;
    Exec("pick_up key");
    EXPECT_DOUBLE_EQ(key.mPsTimeLeft, 150.0);
    // The stop_ps_emit of the script stays in force although the play time starts again.
    EXPECT_FALSE(key.mParticles->IsEmitting());
    EXPECT_TRUE(TakeErrors().empty());
}

// Adds a main panel, which decides whether a hint is accepted and keeps the number of hints.
class PickUpHintTest : public HoldingCommandsTest {
protected:
    MainPanel* mPanel = nullptr;
    void SetUp() override
    {
        HoldingCommandsTest::SetUp();
        mApp->mMainPanel = mPanel = new MainPanel(mApp);
    }
};

TEST_F(PickUpHintTest, AHintChargeFliesIntoThePanelAsTheGamesCopy)
{
    QuestObject& leaf = Make("leaf", 300, 400);
    QuestObject& charge = Make("charge", 0, 0, 20, 10);
    const int hints = mPanel->mHints;
    EXPECT_TRUE(Exec("pick_up_hint leaf as charge 2"));
    EXPECT_EQ(Played(SOUND_HINT_ADD), 1);
    EXPECT_EQ(mPanel->mHints, hints + 1);
    EXPECT_DOUBLE_EQ(leaf.mPickCountdown, 100.0);
    EXPECT_FALSE(leaf.mInInventory);
    ASSERT_EQ(mApp->mInventoryCount, 1);
    // The flying charge is a copy in the application's own inventory, apart from the quest's list.
    const QuestObject& copy = mApp->mInventory[0];
    EXPECT_EQ(copy.mName, "charge");
    EXPECT_DOUBLE_EQ(copy.mPickCountdown, 100.0);
    EXPECT_TRUE(copy.mInInventory);
    EXPECT_DOUBLE_EQ(copy.mScaleX, 2.0);
    // Hint place 0 less half the charge's size.
    EXPECT_EQ(CurveAt(copy, -1.0), Point(690, 35));
    EXPECT_EQ(CurveAt(copy, 1.0), Point(300, 400));
    EXPECT_DOUBLE_EQ(copy.mCorners[0].x, 300.0);
    // The quest's own charge is put away; it is not in the quest's inventory.
    EXPECT_FALSE(charge.mVisible);
    EXPECT_DOUBLE_EQ(charge.mOpacity, 0.0);
    EXPECT_DOUBLE_EQ(charge.mPickCountdown, 0.0);
    EXPECT_TRUE(Inventory().empty());

    // The next charge moves the first one place along.
    Make("twig", 100, 100);
    // Cleared by hand because no frames run here to let the panel become ready for the next hint.
    mPanel->mPickUpCooldown = 0.0f;
    mPanel->mHintBusy = false;
    Exec("pick_up_hint twig as charge");
    ASSERT_EQ(mApp->mInventoryCount, 2);
    EXPECT_DOUBLE_EQ(mApp->mInventory[0].mSlotX, 690.0);
    EXPECT_DOUBLE_EQ(mApp->mInventory[0].mSlotY, 35.0);
    EXPECT_EQ(CurveAt(mApp->mInventory[1], -1.0), Point(690, 35));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(PickUpHintTest, RefusedStatementsLeaveThePanelAlone)
{
    QuestObject& leaf = Make("leaf", 300, 400);
    Make("charge", 0, 0);
    const int hints = mPanel->mHints;
    // The words, the "as" and the two names are checked before the panel is asked, so none of
    // these may change the number of hints.
    Run({"pick_up_hint leaf as", "pick_up_hint leaf to charge", "pick_up_hint leaf as leaf"});
    EXPECT_EQ(TakeErrors(), (Texts{"Not enough data for picking up hint",
                                   "There should be 'as' in 'pick_up_hint' command",
                                   "Hint item on scene and hint item in inventory should be different"}));
    // An item already in the inventory is ignored before the panel counts it.
    leaf.mInInventory = true;
    Exec("pick_up_hint leaf as charge");
    EXPECT_EQ(mPanel->mHints, hints);
    EXPECT_EQ(mApp->mInventoryCount, 0);
    EXPECT_EQ(Played(SOUND_HINT_ADD), 0);
    // The panel refusing (a seventh hint) leaves everything as it was.
    leaf.mInInventory = false;
    mPanel->mHints = 6;
    Exec("pick_up_hint leaf as charge");
    EXPECT_EQ(mApp->mInventoryCount, 0);
    EXPECT_DOUBLE_EQ(leaf.mPickCountdown, 0.0);
    // And so does a game without a panel.
    delete mPanel;
    // Both pointers are cleared along with the panel, so the next statement finds none instead of
    // a deleted one.
    mApp->mMainPanel = mPanel = nullptr;
    Exec("pick_up_hint leaf as charge");
    EXPECT_EQ(mApp->mInventoryCount, 0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(PickUpHintTest, AChargeStillFlyingWhenTheSceneEndsDrawsNothingFreed)
{
    CopyGreenhousePictures();
    ASSERT_TRUE(LoadScripts({{"init.scr", "[load find01] [tport find01 118 342] [load glow]"
                                          "[add_ps glow particles/sparkle.xml center] [stop_ps_emit glow]"},
                             {"game.scr", "[if find01_is_clicked][pick_up_hint find01 as glow][endif]"}}));
    // Gives the script the message it would get from a click, so that its own pick_up_hint starts
    // the flight.
    mQuest->AddMessage("find01_is_clicked");
    Step(5);
    ASSERT_EQ(mApp->mInventoryCount, 1);
    // The flight must still be under way, with particles attached, or the unload below would test
    // nothing.
    EXPECT_GT(mApp->mInventory[0].mPickCountdown, 0.0);
    EXPECT_NE(mApp->mInventory[0].mParticles, nullptr);

    mQuest->Unload();
    EXPECT_EQ(mApp->mInventoryCount, 0);
    // The entry stays in the array although the count is 0. Its pointers must be null, because
    // what they pointed to went with the scene.
    EXPECT_EQ(mApp->mInventory[0].mImage, nullptr);
    EXPECT_EQ(mApp->mInventory[0].mParticles, nullptr);
    MemoryImage screen;
    screen.Create(800, 600);
    Graphics g(&screen);
    mQuest->mFirstDraw = false;
    // Drawing and two more frames after the unload must get by without the scene's picture and
    // particles.
    mQuest->Draw(&g);
    Step(2);
}

} // namespace
