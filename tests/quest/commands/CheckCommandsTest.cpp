// Check words: object properties with and without a value word, the state
// and group keys, collisions and overlaps, counters, timers and crossing
// segments, each by the messages it posts.
#include "support/QuestFixture.h"

#include "graphics/MemoryImage.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Gives each test one object "obj", 40 by 30, which "*ref" names as well. A test sets fields of
// the record by hand, runs one check statement through Posts and compares the messages it gets
// back. Errors gather separately until TakeErrors collects them, so an empty mBoxes shows that no
// statement has complained since then.
class CheckCommandsTest : public QuestFixture {
protected:
    // The last call throws away anything the two statements posted, so a test starts with no
    // messages waiting.
    void SetUp() override
    {
        QuestFixture::SetUp();
        Exec("make obj");
        Exec("reference *ref obj");
        Obj().mWidth = 40;
        Obj().mHeight = 30;
        TakePosted();
    }
    // The pointer is dereferenced unchecked, so the name must belong to an object already made.
    // Making the same name again gives a fresh record, and a reference fetched before that must be
    // fetched anew.
    QuestObject& Obj(const std::string& name = "obj") { return *mQuest->GetObjectRecord(name); }
    // Clearing the messages first means the result holds only what this statement posted, in
    // order. Errors are left alone, so a test that expects some has to take them itself.
    Texts Posts(const std::string& statement)
    {
        TakePosted();
        Exec(statement);
        return TakePosted();
    }
    // Fills a counter slot directly instead of running make_counter. The name, the whole value,
    // the double and the name map must agree, because the slot number put in the map is what ties
    // the name to its values.
    void MakeCounter(const std::string& name, int value)
    {
        int slot = mApp->mCounterCount++;
        mApp->mCounters[slot].mName = name;
        mApp->mCounters[slot].mValue = value;
        mApp->mCounters[slot].mDoubleValue = value;
        mApp->mCounterMap[name] = slot;
    }
};

TEST_F(CheckCommandsTest, NumberKeysWithAndWithoutAValueWord)
{
    struct Case {
        const char* statement;
        Texts posted;
    };
    const Case cases[] = {
        {"check obj X", {"obj_X=250"}},
        {"check obj X 100", {"obj_X>100"}},
        {"check obj X 100.0", {"obj_X>100.0"}},
        {"check obj X 300", {"obj_X<300"}},
        // Toward zero, and a fifth word drops the value word.
        {"check obj Y", {"obj_Y=-40"}},
        {"check obj Y -50 more", {"obj_Y=-40"}},
        {"check *ref Y -40.75", {"obj_Y=-40.75"}},
        {"check obj opacity", {"obj_opacity=127"}},
        {"check obj opacity 0.4", {"obj_opacity>0.4"}},
        {"check obj frame", {"obj_frame=2"}},
        {"check obj frame 3", {"obj_frame<3"}},
        {"check obj scaleX 1", {"obj_scaleX>1.00"}},
        {"check obj scaleX", {"obj_scaleX=2"}},
        {"check obj scaleY 0.25", {"obj_scaleY=0.25"}},
        {"check obj drot -3", {"obj_drot>-3.00"}},
        {"check obj drot", {"obj_drot=-2"}},
        {"check obj stretchX 2", {"obj_stretchX<2.00"}},
        {"check *ref stretchY", {"obj_stretchY=1"}},
        {"check obj colour", {}},
        {"check obj colour 1", {}},
    };
    // The fields are set again for each row, so no row depends on what an earlier check left in
    // the record.
    for (const Case& c : cases) {
        QuestObject& o = Obj();
        // X and Y are read from the first corner of the object's quad, so setting mX and mY here
        // would not give the expected numbers.
        o.mCorners[0] = {250.0, -40.75};
        // Without a value word opacity is scaled to 255: 0.5 gives 127.5, cut to 127. With a value
        // word the unscaled 0.5 is compared, hence "obj_opacity>0.4".
        o.mOpacity = 0.5;
        o.mFrame = 2.7;
        o.mScaleX = 1.5;
        o.mScaleY = 0.25;
        o.mRotSpeed = -2.25;
        o.mStretchX = 1.25;
        o.mStretchY = 0.75;
        EXPECT_EQ(Posts(c.statement), c.posted) << c.statement;
    }
    // An exact match is the third outcome, next to ">" and "<".
    Obj().mCorners[0].x = 100.0;
    EXPECT_EQ(Posts("check obj X 100"), Texts{"obj_X=100"});
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(Posts("check obj"), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{"Not enough data for checking"});
}

// The angle is folded into the range from 0 up to 360, written back to the record, and cut to a
// whole number for the message: 725.5 less two turns is 5.5, posted as 5, and -1080 is three whole
// turns, posted as 0.
TEST_F(CheckCommandsTest, RotIsNormalisedInPlace)
{
    const std::pair<double, const char*> cases[] = {
        {-30, "obj_rot=330"}, {725.5, "obj_rot=5"}, {-1080, "obj_rot=0"}, {359.9, "obj_rot=359"}};
    for (const auto& c : cases) {
        Obj().mRotation = c.first;
        EXPECT_EQ(Posts("check obj rot"), Texts{c.second}) << c.first;
    }
    // The folding comes before the comparison: -30 becomes 330, which is greater than 300.
    // Compared as it stood, it would post "<".
    Obj().mRotation = -30;
    EXPECT_EQ(Posts("check obj rot 300"), Texts{"obj_rot>300"});
    EXPECT_EQ(Obj().mRotation, 330.0);
}

// The angle runs from straight up, anticlockwise on the screen: up 0, left 89, down 180, right
// 271. It is folded into one turn and 360 is added, so the posted number always has three digits
// and lies between 360 and 719.
TEST_F(CheckCommandsTest, MouseAngleFrom360To719)
{
    // The rotation centre is the middle (20, 15) of the object at (0, 0).
    struct Case {
        int mouseX, mouseY, offset;
        const char* statement;
        Texts posted;
    };
    const Case cases[] = {
        {20, 100, 0, "check obj mrot", {"obj_mrot=540"}},   // below
        {20, 0, 0, "check obj mrot", {"obj_mrot=360"}},     // above
        {100, 15, 0, "check obj mrot", {"obj_mrot=631"}},   // right: -89 (pi in single precision) + 180
        {0, 15, 0, "check obj mrot", {"obj_mrot=449"}},     // left
        {20, 100, 90, "check obj mrot", {"obj_mrot=450"}},  // an angle of 90 is reported as 450
        {20, 100, -270, "check obj mrot", {"obj_mrot=450"}},
        {20, 100, 0, "check obj mrot 500", {"obj_mrot>500"}},
    };
    for (const Case& c : cases) {
        mQuest->mMouseX = c.mouseX;
        mQuest->mMouseY = c.mouseY;
        // The offset is subtracted before folding. With the mouse below the centre, 180 less 90 is
        // 90, posted as 450; 180 less -270 is 450, which folds to 90 and posts the same.
        Obj().mRotOffset = c.offset;
        EXPECT_EQ(Posts(c.statement), c.posted) << c.mouseX << "," << c.mouseY << " offset " << c.offset;
    }
    // A parent's place moves the centre.
    Exec("make parent");
    Exec("set_parent obj parent");
    // With the child at its parent's origin the centre is (100 + 20, 50 + 15), that is (120, 65).
    // The mouse at (120, 150) is straight below it, so the answer is 540 as in the first row.
    Obj().mX = Obj().mY = 0;
    Obj("parent").mX = 100;
    Obj("parent").mY = 50;
    Obj().mRotOffset = 0;
    mQuest->mMouseX = 120;
    mQuest->mMouseY = 150;
    EXPECT_EQ(Posts("check obj mrot"), Texts{"obj_mrot=540"});
}

// Most keys repeat the name as it was typed, "*ref" included, but is_moving and is_crawling post
// the real name. Scaling and rotating go by the speeds, so mRotating alone posts nothing, and
// animating needs mAnimated as well as a speed. Moving ignores the sign but has a lower limit:
// -0.001 counts and 0.0001 does not. is_ready wants exactly 1, so 2 posts nothing. A word too many
// after is_visible or is_ready silences it without an error.
TEST_F(CheckCommandsTest, StateKeysPostWhileTheStateHolds)
{
    struct Case {
        const char* statement;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(QuestObject&);
        Texts posted;
    };
    const Case cases[] = {
        {"check *ref is_scaling", [](QuestObject& o) { o.mScaleTargetX = 2, o.mScaleSpeedX = 0.01; },
         {"*ref_is_scaling"}},
        {"check *ref is_scaling", [](QuestObject& o) { o.mScaleTargetY = 0, o.mScaleSpeedY = -0.5; },
         {"*ref_is_scaling"}},
        // A scale set at once, with no change running, is not scaling.
        {"check *ref is_scaling", [](QuestObject& o) { o.mScaleX = 3, o.mScaleTargetX = 1; }, {}},
        {"check *ref is_rotating", [](QuestObject& o) { o.mRotSpeed = -1; }, {"*ref_is_rotating"}},
        {"check *ref is_rotating", [](QuestObject& o) { o.mRotating = true; }, {}},
        {"check *ref is_animating", [](QuestObject& o) { o.mAnimated = true, o.mAnimSpeed = 0.5; },
         {"*ref_is_animating"}},
        {"check *ref is_animating", [](QuestObject& o) { o.mAnimSpeed = 0.5; }, {}},
        {"check *ref is_fading", [](QuestObject& o) { o.mFadeSpeed = -0.01; }, {"*ref_is_fading"}},
        {"check *ref is_moving", [](QuestObject& o) { o.mVelY = -0.001; }, {"obj_is_moving"}},
        {"check *ref is_moving", [](QuestObject& o) { o.mVelX = 0.0001; }, {}},
        {"check *ref is_crawling", [](QuestObject& o) { o.mCrawling = true; }, {"obj_is_crawling"}},
        {"check *ref is_blinking", [](QuestObject& o) { o.mBlinking = true; }, {"*ref_is_blinking"}},
        {"check *ref is_visible", [](QuestObject&) {}, {"*ref_is_visible"}},
        {"check *ref is_visible now", [](QuestObject&) {}, {}},
        {"check *ref is_visible", [](QuestObject& o) { o.mVisible = false; }, {}},
        {"check *ref is_ready", [](QuestObject& o) { o.mReady = 1; }, {"*ref_is_ready"}},
        {"check *ref is_ready", [](QuestObject& o) { o.mReady = 2; }, {}},
        {"check *ref is_ready 1", [](QuestObject& o) { o.mReady = 1; }, {}},
        {"check *ref name", [](QuestObject&) {}, {"*ref_name=obj"}},
        {"check *ref checkbox", [](QuestObject&) {}, {}},
    };
    for (const Case& c : cases) {
        // Flags set by one row would otherwise still hold in the next, and the reference is made
        // again to follow the new record.
        Exec("make obj"); // a fresh record
        Exec("reference *ref obj");
        QuestObject& o = Obj();
        c.set(o);
        EXPECT_EQ(Posts(c.statement), c.posted) << c.statement;
    }
    // The checkbox key answers only while the tutorial is off, which is why its row in the table
    // expects nothing.
    mApp->mTutorialState.mTutorialOn = false;
    EXPECT_EQ(Posts("check *ref checkbox"), Texts{"*ref_checkbox"});
    EXPECT_TRUE(mBoxes.empty());
}

// The four keys give the same answer: the key only has to be one of the group keys, and the events
// describe the group as it stands. Here a is ready and b is not, b is hidden and a is not, so both
// "any" events are posted and neither "all" event, even when an "all" key was asked for.
TEST_F(CheckCommandsTest, GroupKeysPostTheGroupEvents)
{
    for (const char* statement : {"make a", "make b", "make_group g", "set_group a g", "set_group b g"})
        Exec(statement);
    Obj("a").mReady = 1;
    Obj("b").mVisible = false;
    const Texts events{"g_is_visible_any", "g_is_ready_any"};
    for (const char* key : {"is_visible_any", "is_visible_all", "is_ready_any", "is_ready_all"})
        EXPECT_EQ(Posts(std::string("check g ") + key), events) << key;
    EXPECT_EQ(Posts("check g is_ready_all now"), Texts{});
    EXPECT_TRUE(mBoxes.empty());
}

// The object covers columns 0 to 40 and "other" covers 30 to 70, so they share 10 columns, while
// "far" starts at 500 and touches neither.
TEST_F(CheckCommandsTest, CollisionsAndOverlaps)
{
    for (const char* statement : {"make other", "make far"}) {
        Exec(statement);
        // Adding 5 skips "make " and leaves the object's name.
        Obj(statement + 5).mWidth = 40;
        Obj(statement + 5).mHeight = 30;
    }
    Obj().mX = 0;
    Obj("other").mX = 30;
    Obj("far").mX = 500;
    // Works out the corners from the places just set; the second object of a check relies on them
    // being current.
    for (const char* name : {"obj", "other", "far"})
        Obj(name).UpdateOwnTransform();
    // The first object's quad is refreshed from its own values first.
    Obj().mCorners[0] = {900, 900};
    EXPECT_EQ(Posts("check obj is_collide other bound"), Texts{"obj_is_collide_other_bound"});
    EXPECT_EQ(Posts("check obj is_collide other primitive"), Texts{"obj_is_collide_other_primitive"});
    EXPECT_EQ(Posts("check obj is_collide far bound"), Texts{});
    EXPECT_EQ(Posts("check obj is_collide other bound now"), Texts{});

    // Pixels: opaque everywhere (the top-left pixels never count).
    MemoryImage opaque;
    opaque.Create(40, 30);
    // The top byte is the alpha, so each pixel is solid black.
    std::fill(opaque.GetBits(), opaque.GetBits() + 40 * 30, 0xFF000000u);
    Obj().mImage = &opaque;
    Obj("other").mImage = &opaque;
    EXPECT_EQ(Posts("check obj is_collide other pixel"), Texts{"obj_is_collide_other_pixel"});
    // The picture is a local variable, so the records must let go of it before it is destroyed.
    Obj().mImage = Obj("other").mImage = nullptr;
    EXPECT_TRUE(mBoxes.empty());

    // 10 of 40 columns in common: 25 percent.
    EXPECT_EQ(Posts("check obj is_overlap other bound by 25"), Texts{"obj_is_overlap_other_bound_by_25"});
    // The share has to reach the number: 25 percent satisfies "by 25" but not "by 26".
    EXPECT_EQ(Posts("check obj is_overlap other bound by 26"), Texts{});
    EXPECT_EQ(Posts("check obj is_overlap other bound with 5 more"), Texts{});
    EXPECT_TRUE(mBoxes.empty());

    // A wrong type word is reported, and the two commands differ in what they accept: "pixel" is
    // valid for a collision but not for an overlap.
    EXPECT_EQ(Posts("check obj is_collide other round"), Texts{});
    EXPECT_EQ(Posts("check obj is_overlap other pixel by 5"), Texts{});
    EXPECT_EQ(TakeErrors(), (Texts{"Collision check type is not recognized. Must be: \"bound\",\"pixel\" or "
                                   "\"primitive\".\nFound:\"round\".",
                                   "Overlapping check type is not supported. Must be: \"bound\". Found: pixel."}));
}

// Without a value word a counter of 9 or less posts two messages, padded and plain. The padding is
// just a "0" put in front, so -3 gives "0-3". With a value word there is one message that repeats
// the word as typed, so 7 against "07" posts "c=07". An unknown timer is passed over silently,
// while an unknown counter is an error.
TEST_F(CheckCommandsTest, CountersAndTimers)
{
    MakeCounter("c", 7);
    MakeCounter("big", 12);
    MakeCounter("low", -3);
    MakeCounter("nine", 9);
    MakeCounter("ten", 10);
    struct Case {
        const char* statement;
        Texts posted;
    };
    const Case cases[] = {
        {"check_counter c", {"c=07", "c=7"}},
        {"check_counter big", {"big=12"}},
        {"check_counter low", {"low=0-3", "low=-3"}},
        {"check_counter nine", {"nine=09", "nine=9"}}, // 9 or less: the padded form first
        {"check_counter ten", {"ten=10"}},
        {"check_counter c 5", {"c>5"}},
        {"check_counter c 07", {"c=07"}},
        {"check_counter big 20", {"big<20"}},
        {"check_timer t is_active", {"t_is_active"}},
        {"check_timer t 40.5", {"t>40.5"}},
        {"check_timer t 50.25", {"t=50.25"}},
        {"check_timer t 60", {"t<60"}},
        {"check_timer none is_active", {}},
    };
    // The timer is written straight into the table, so its value stays at 50.25 for the
    // comparisons below.
    mQuest->mTimers[0].mName = "t";
    mQuest->mTimers[0].mValue = 50.25;
    mQuest->mTimerCount = 1;
    for (const Case& c : cases)
        EXPECT_EQ(Posts(c.statement), c.posted) << c.statement;
    EXPECT_TRUE(mBoxes.empty());

    EXPECT_EQ(Posts("check_counter missing"), Texts{});
    EXPECT_EQ(Posts("check_counter"), Texts{});
    EXPECT_EQ(Posts("check_timer t"), Texts{});
    EXPECT_EQ(TakeErrors(), (Texts{"No such counter \"missing\"",
                                   "Syntax error: expecting from 2 to 3 params. Found 1",
                                   "Syntax error: expecting 3 params. Found 2"}));
}

TEST_F(CheckCommandsTest, MouseButtonsPostWhileHeldDown)
{
    struct Case {
        const char* statement;
        int held; // button pressed on the scene before the check, -1 none
        Texts posted;
    };
    const Case cases[] = {
        {"check_mouse_pressed", 0, {"is_mouse_pressed"}},
        {"check_mouse_pressed left", 0, {"is_mouse_pressed_left"}},
        {"check_mouse_pressed right", 1, {"is_mouse_pressed_right"}},
        {"check_mouse_pressed middle", 2, {"is_mouse_pressed_middle"}},
        // Another button held, or none.
        {"check_mouse_pressed", 1, {}},
        {"check_mouse_pressed right", 0, {}},
        {"check_mouse_pressed middle", -1, {}},
    };
    // Only the difference is tested, so checks counted earlier do not matter.
    const int before = mQuest->mCommandCounts[6];
    for (const Case& c : cases) {
        if (c.held >= 0)
            mQuest->MouseDown(500, 500, c.held, 1);
        // Posts drops what the press itself may have posted before it runs the check.
        EXPECT_EQ(Posts(c.statement), c.posted) << c.statement;
        if (c.held >= 0) {
            mQuest->MouseUp(500, 500, c.held, 1);
            // Released: nothing any more.
            EXPECT_EQ(Posts(c.statement), Texts{}) << c.statement;
        }
    }
    // The seven rows each check once, and the six with a button held check again after the
    // release: 7 + 6 = 13.
    EXPECT_EQ(mQuest->mCommandCounts[6], before + 13); // each check, held or released
    EXPECT_TRUE(mBoxes.empty());

    // A button word that is none of the three, and too many words: nothing
    // is posted even while every button is down.
    for (int button = 0; button < 3; button++)
        mQuest->MouseDown(500, 500, button, 1);
    // The button word is case sensitive, so "Left" is refused although the left button is down.
    EXPECT_EQ(Posts("check_mouse_pressed Left"), Texts{});
    EXPECT_EQ(Posts("check_mouse_pressed left now"), Texts{});
    EXPECT_EQ(TakeErrors(), (Texts{"Mouse button must be \"left\"(default),\"right\" or \"middle\".\nFound:\"Left\".",
                                   "Syntax error: expecting from 1 to 2 params. Found 3"}));
}

// The eight numbers are the two ends of one segment and then the two ends of the other. Only a
// crossing strictly inside both counts. In the row "0 0 1 1 5 0 6 -1" the endless lines would meet
// at (2.5, 2.5), but that is beyond the ends of both segments.
TEST_F(CheckCommandsTest, SegmentsCrossOnlyInsideTheirEnds)
{
    struct Case {
        const char* statement;
        bool crosses;
    };
    const Case cases[] = {
        {"check_intersection 0 0 10 10 0 10 10 0", true},
        // Touching at an end, a T at an end, parallel, on one line, apart.
        {"check_intersection 0 0 10 10 10 10 20 0", false},
        {"check_intersection 0 0 10 0 5 0 5 10", false},
        {"check_intersection 0 0 10 0 0 5 10 5", false},
        {"check_intersection 0 0 10 0 5 0 15 0", false},
        {"check_intersection 0 0 1 1 5 0 6 -1", false},
        {"check_intersection -5 0 5 0 0 -5 0 5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Posts(c.statement), c.crosses ? Texts{"intersects"} : Texts{}) << c.statement;

    // Objects: their own places are the four points.
    const char* places[][3] = {{"a", "0", "0"}, {"b", "10", "10"}, {"c", "0", "10"}, {"d", "10", "0"}};
    for (const auto& p : places) {
        Exec(std::string("make ") + p[0]);
        Exec(std::string("tport ") + p[0] + " " + p[1] + " " + p[2]);
    }
    // a to b and c to d are the diagonals of a square and cross at (5, 5). Paired as a to c and b
    // to d, the same points give two parallel sides.
    EXPECT_EQ(Posts("check_intersection a b c d"), Texts{"intersects"});
    EXPECT_EQ(Posts("check_intersection a c b d"), Texts{});
    EXPECT_TRUE(mBoxes.empty());

    // Three names or seven numbers leave a point incomplete, which is an error, unlike segments
    // that merely miss each other.
    EXPECT_EQ(Posts("check_intersection a b c"), Texts{});
    EXPECT_EQ(Posts("check_intersection 0 0 10 10 0 10 10"), Texts{});
    EXPECT_EQ(TakeErrors(), (Texts{"Not enough data for checking intersection",
                                   "Not enough data for checking intersection"}));
}

} // namespace
