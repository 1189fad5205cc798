// Names in expressions: variables, timers, counters, object and string
// properties, list elements, user functions and index substitution.
#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "quest/expr/KeLoEvaluator.h"

#include <cmath>
#include <fstream>
#include <iterator>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Every byte is 7 pixels wide.
class FixedFont : public Font {
public:
    int StringWidth(const std::string& text) override { return 7 * int(text.size()); }
    Font* Duplicate() override { return new FixedFont(*this); }
};

class KeLoNamesTest : public QuestFixture {
protected:
    KeLoEvaluator* mEval = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mQuest->Reset();
        mEval = mQuest->mEvaluator;
    }

    QuestObject& Make(const std::string& name)
    {
        mQuest->MakeObject(nullptr, name, false, false);
        return mQuest->mObjects[mQuest->mItObject];
    }
    void MakeTimer(const std::string& name, double value)
    {
        mQuest->mTimers[mQuest->mTimerCount].mName = name;
        mQuest->mTimers[mQuest->mTimerCount++].mValue = value;
    }
    void MakeCounter(const std::string& name, double value)
    {
        int slot = mApp->mCounterCount++;
        mApp->mCounters[slot].mName = name;
        mApp->mCounters[slot].mDoubleValue = value;
        mApp->mCounters[slot].mValue = int(value);
        mApp->mCounterMap[name] = slot;
    }
    void MakeList(const std::string& name, std::vector<int> items)
    {
        int slot = mQuest->mListCount++;
        mQuest->mLists[slot].mName = name;
        mQuest->mLists[slot].mItems = items;
        mQuest->mListNames[name] = slot;
    }
    float Value(const std::string& infix) { return mEval->Evaluate(mEval->ToPostfix(infix)); }
};

TEST_F(KeLoNamesTest, ObjectPropertiesAreFoundThroughEitherSplit)
{
    QuestObject& door = Make("door");
    door.mX = 120.5;
    door.mY = -30;
    door.mWidth = 64;
    door.mHeight = 48;
    door.mRotSpeed = 1.5;
    door.mOpacity = 0.25;
    door.mFrame = 3;
    door.mScaleX = 2;
    door.mScaleY = 0.5;
    door.mStretchX = 1.25;
    door.mStretchY = 0.75;
    door.mAnimSpeed = 0.1;
    door.mVelY = -0.0002;
    door.mFadeStep = 2;
    QuestObject& myDoor = Make("my_door");
    myDoor.mX = 7;
    myDoor.mVisible = false;
    myDoor.mVelX = 0.0001;
    QuestObject& ready = Make("lamp");
    ready.mEffOpacity = 1.0;
    ready.mEffScaleX = 1.0;
    ready.mEffScaleY = 1.0;
    ready.mInInventory = true;
    ready.mRotating = true;
    ready.mBlinking = true;
    ready.mScrolling = true;
    ready.mCrawling = true;
    mQuest->find_obj("door");

    const struct {
        const char* name;
        float value;
    } cases[] = {
        {"door_x", 120.5f},           {"door_y", -30.0f},          {"door_w", 64.0f},
        {"door_h", 48.0f},            {"door_no", 1.0f},           {"my_door_x", 7.0f},
        {"my_door_no", 2.0f},         {"door_drot", 1.5f},         {"door_opacity", 0.25f},
        {"door_frame", 3.0f},         {"door_scaleX", 2.0f},       {"door_scaleY", 0.5f},
        {"door_stretchX", 1.25f},     {"door_stretchY", 0.75f},    {"door_is_animating", 1.0f},
        {"lamp_is_animating", 0.0f},  {"door_is_moving", 1.0f},    {"my_door_is_moving", 0.0f},
        {"door_is_fading", 1.0f},     {"lamp_is_fading", 0.0f},    {"door_is_visible", 1.0f},
        {"my_door_is_visible", 0.0f}, {"door_is_ready", 0.0f},     {"lamp_is_ready", 1.0f},
        {"lamp_is_inventory", 1.0f},  {"door_is_inventory", 0.0f}, {"lamp_is_rotating", 1.0f},
        {"lamp_is_blinking", 1.0f},   {"lamp_is_scrolling", 1.0f}, {"lamp_is_crawling", 1.0f},
        {"door_is_crawling", 0.0f},   {"it_x", 120.5f},            {"door_x + my_door_x", 127.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Value(c.name), c.value) << c.name;
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoNamesTest, GroupsAndRotations)
{
    QuestObject& group = Make("shelf");
    QuestObject& a = Make("cup");
    QuestObject& b = Make("jar");
    Make("lid");
    group.mMembers[0] = &a;
    group.mMembers[1] = &b;
    group.mMemberCount = 2;
    b.mVisible = false;
    QuestObject& wheel = Make("wheel");
    const struct {
        double rotation;
        float value;
    } rotations[] = {{-90, 270}, {0, 0}, {725, 5}, {-360, 0}, {-1e-20, 0}, {359.5, 359.5}};
    for (const auto& r : rotations) {
        wheel.mRotation = r.rotation;
        EXPECT_FLOAT_EQ(Value("wheel_rot"), r.value) << r.rotation;
    }
    EXPECT_FLOAT_EQ(Value("shelf_children"), 2.0f);
    EXPECT_FLOAT_EQ(Value("shelf_children_visible"), 1.0f);
    EXPECT_FLOAT_EQ(Value("jar_group_n"), 1.0f);
    EXPECT_FLOAT_EQ(Value("lid_group_n"), 0.0f);

    // The pointer's angle about the centre (integer halves of the size).
    wheel.mX = 100;
    wheel.mY = 100;
    wheel.mWidth = 51;
    wheel.mHeight = 51;
    struct Pointer {
        int x, y, offset;
    };
    auto mrot = [&](Pointer p) {
        mQuest->mMouseX = p.x;
        mQuest->mMouseY = p.y;
        wheel.mRotOffset = p.offset;
        return Value("wheel_mrot");
    };
    EXPECT_FLOAT_EQ(mrot({125, 50, 0}), 0.0f);    // above the centre
    EXPECT_FLOAT_EQ(mrot({125, 200, 0}), 180.0f); // below
    // Pi in single precision makes 90 and 45 degrees fall just short, and the
    // angle is truncated: right of the centre (dy 0, atan(-inf)) is 271.
    EXPECT_FLOAT_EQ(mrot({200, 125, 0}), 271.0f);
    EXPECT_FLOAT_EQ(mrot({50, 125, 0}), 89.0f);  // left
    EXPECT_FLOAT_EQ(mrot({175, 75, 0}), 316.0f); // up and right: atan(-1)
    EXPECT_FLOAT_EQ(mrot({125, 50, 90}), 270.0f); // the offset turns it back
    EXPECT_FLOAT_EQ(mrot({125, 50, -400}), 40.0f);
    // A child's centre is moved by its parent's position.
    wheel.mParent = 1;
    group.mX = 10;
    EXPECT_FLOAT_EQ(mrot({135, 50, 0}), 0.0f);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoNamesTest, StringProperties)
{
    mQuest->MakeString("$title", "Hello");
    QuestString& s = mQuest->mStrings[mQuest->mItString];
    s.mX = 40;
    s.mY = 60;
    EXPECT_FLOAT_EQ(Value("$title_x + $title_y"), 100.0f);
    EXPECT_FLOAT_EQ(Value("$title_length"), 5.0f);
    EXPECT_FLOAT_EQ(Value("$title_is_visible"), 0.0f);
    EXPECT_FLOAT_EQ(Value("$title_is_fading"), 0.0f);
    s.mOpacity = 0.5;
    s.mFadeStep = 0.1;
    EXPECT_FLOAT_EQ(Value("$title_opacity"), 0.5f);
    EXPECT_FLOAT_EQ(Value("$title_is_visible"), 1.0f);
    EXPECT_FLOAT_EQ(Value("$title_is_fading"), 1.0f);
    s.mFadeStep = -0.1; // fading out
    EXPECT_FLOAT_EQ(Value("$title_is_fading"), 0.0f);

    FixedFont fixed;
    FixedFont wide;
    FONT_DEFAULT = &fixed;
    FONT_GAME_3 = &wide;
    struct Restore {
        ~Restore() { FONT_DEFAULT = FONT_GAME_3 = nullptr; }
    } restore;
    EXPECT_FLOAT_EQ(Value("$title_px_length"), 35.0f);
    s.mFontIndex = 3;
    s.mText = "Hi";
    EXPECT_FLOAT_EQ(Value("$title_px_length"), 14.0f);
    s.mFontIndex = 7; // outside 0-4: the default font
    EXPECT_FLOAT_EQ(Value("$title_px_length"), 14.0f);
    s.mFontIndex = 2; // a font the game has not loaded
    EXPECT_FLOAT_EQ(Value("$title_px_length"), 0.0f);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoNamesTest, MissingPropertyIsReportedAndTheLaterStepsStillRun)
{
    Make("door");
    mQuest->MakeString("$sign", "x");
    MakeList("door_list", {4, 5});
    EXPECT_FLOAT_EQ(Value("door_colour"), 0.0f);
    EXPECT_FLOAT_EQ(Value("$sign_w"), 0.0f);
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{"door doesn't have '_colour' property", "$sign doesn't have '_w' property"}));
    // The object's own name in the report, and the list step after it.
    EXPECT_FLOAT_EQ(Value("2 door_list"), 5.0f);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"door doesn't have '_list' property"});
}

TEST_F(KeLoNamesTest, TimersCountersAndVariablesInTheirOrder)
{
    Make("door").mX = 300;
    MakeTimer("bell", 2.7);
    MakeTimer("gone", -0.4);
    MakeTimer("huge", 1e20);
    MakeCounter("gh_found", 2.5);
    MakeCounter("bell", 99); // a timer of the same name comes first
    EXPECT_FLOAT_EQ(Value("bell"), 2.0f);
    EXPECT_FLOAT_EQ(Value("gone"), 0.0f);
    EXPECT_FLOAT_EQ(Value("huge"), 2147483647.0f);
    EXPECT_FLOAT_EQ(Value("gh_found"), 2.5f);
    EXPECT_FLOAT_EQ(Value("gh_found >= 3 and door_x < 400"), 0.0f);
    mApp->mCounters[mApp->mCounterMap["gh_found"]].mDoubleValue = 3;
    EXPECT_FLOAT_EQ(Value("gh_found >= 3 and door_x < 400"), 1.0f);

    // Assigning makes a variable that hides the property from then on; the
    // property's value the name pushed stays below in that statement.
    EXPECT_FLOAT_EQ(Value("door_x = 5"), 300.0f);
    EXPECT_FLOAT_EQ(Value("door_x"), 5.0f);
    EXPECT_FLOAT_EQ(mQuest->mObjects[1].mX, 300.0);
    // Assigning a known variable takes its old value off too.
    EXPECT_FLOAT_EQ(Value("1; door_x = door_x + 1"), 1.0f);
    EXPECT_FLOAT_EQ(Value("door_x"), 6.0f);
    // Counters and timers are hidden likewise, and not changed.
    EXPECT_FLOAT_EQ(Value("gh_found = 7; bell = 8; gh_found + bell"), 15.0f);
    EXPECT_DOUBLE_EQ(mApp->mCounters[mApp->mCounterMap["gh_found"]].mDoubleValue, 3.0);
    EXPECT_DOUBLE_EQ(mQuest->mTimers[0].mValue, 2.7);
    EXPECT_EQ(mEval->SetVariable("fresh", 1.0), false);
    EXPECT_EQ(mEval->SetVariable("fresh", 2.0), true);

    // A reset forgets the variables.
    mQuest->Reset();
    EXPECT_FLOAT_EQ(Value("door_x"), 300.0f);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoNamesTest, ListElementsTakeTheirIndexFromTheStack)
{
    MakeList("keys", {10, 20, 30});
    const struct {
        const char* infix;
        float value;
        const char* error;
    } cases[] = {
        {"1 keys", 10.0f, ""},
        {"3 keys", 30.0f, ""},
        {"1.9 keys", 10.0f, ""},
        {"0.5 keys", 10.0f, ""},
        {"3.5 keys", 3.5f, "(3)keys is out of range"},
        {"0 keys", 0.0f, "(0)keys is out of range"},
        {"(-1) keys", -1.0f, "(-1)keys is out of range"},
        {"0/0 keys", NAN, "(0)keys is out of range"},
        // Written like a call, the index comes too late.
        {"keys(2)", 2.0f, "(0)keys is out of range"},
    };
    for (const auto& c : cases) {
        float value = Value(c.infix);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value)) << c.infix;
        else
            EXPECT_FLOAT_EQ(value, c.value) << c.infix;
        std::vector<std::string> errors = TakeErrors();
        if (*c.error)
            EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.infix;
        else
            EXPECT_TRUE(errors.empty()) << c.infix;
    }
}

TEST_F(KeLoNamesTest, UserFunctionsRunOnTheCallersStack)
{
    EXPECT_FLOAT_EQ(Value("twice = {* 2}"), 0.0f);
    ASSERT_EQ(mEval->mFunctions.count("twice"), 1u);
    EXPECT_EQ(mEval->mFunctions["twice"].mBody, (std::vector<std::string>{"2", "}", "*"}));
    EXPECT_FLOAT_EQ(Value("5 twice"), 10.0f);
    // Written as a call, the function runs before 5 is pushed.
    EXPECT_FLOAT_EQ(Value("twice(5)"), 5.0f);
    EXPECT_FLOAT_EQ(Value("3 twice twice + 1"), 13.0f);
    // A definition assigns no variable; a function can define another.
    EXPECT_FLOAT_EQ(Value("make = {inc = {+ 1}}; make; 4 inc"), 5.0f);
    EXPECT_EQ(mEval->mVariables.count("make"), 0u);
    EXPECT_TRUE(mBoxes.empty());
    // A function that defines itself anew while it runs (its own name, run
    // first, calls it until the depth limit).
    Value("again = {again = {+ 100}}; again");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Function 'again' runs more than 64 calls deep"});
    EXPECT_FLOAT_EQ(Value("1 again"), 101.0f);
}

TEST_F(KeLoNamesTest, RunawayFunctionsStopWithOneReport)
{
    EXPECT_FLOAT_EQ(Value("f = {1 f}; f"), 1.0f);
    EXPECT_EQ(mEval->mTop, 1 + 64); // one 1 from each call that ran
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Function 'f' runs more than 64 calls deep"});
    // Through another function, and branching: still one report, and quick.
    EXPECT_FLOAT_EQ(Value("g = {h h}; h = {g g}; g; 7"), 7.0f);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Function 'g' runs more than 64 calls deep"});
    // The next evaluation calls functions again.
    EXPECT_FLOAT_EQ(Value("one = {1}; one"), 1.0f);

    // Calls that double at every level without running themselves.
    std::string defs = "d0 = {1}";
    for (int i = 1; i <= 22; i++)
        defs += "; d" + std::to_string(i) + " = {d" + std::to_string(i - 1) + " d" + std::to_string(i - 1) + " +}";
    Value(defs);
    EXPECT_TRUE(mBoxes.empty());
    Value("d22");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Expression stopped after 1000000 steps"});
}

TEST_F(KeLoNamesTest, IndexSubstitutionComputesTheNameFirst)
{
    for (int i = 0; i < 13; i++)
        Make("bullet" + std::string(i < 10 ? "0" : "") + std::to_string(i)).mX = 1000 + i;
    MakeCounter("row", 12.9);
    EXPECT_FLOAT_EQ(Value("i = 3; bullet&i&_x"), 1003.0f);
    EXPECT_FLOAT_EQ(Value("bullet&row&_x"), 1012.0f);
    EXPECT_FLOAT_EQ(Value("bullet&1&_x + bullet&i&_x"), 2004.0f);
    // A name that pushes nothing counts as 0 and takes nothing off.
    EXPECT_FLOAT_EQ(Value("5; bullet&nothing&_x"), 1000.0f);
    EXPECT_FLOAT_EQ(Value("7 + bullet&nothing&_x - 1000"), 7.0f);
    // An unpaired "&" stays in the name; an assignment stores the name as written.
    EXPECT_FLOAT_EQ(Value("bullet&i = 4; bullet&i"), 4.0f);
    EXPECT_TRUE(mBoxes.empty());

    // Values outside the int range are held to it.
    mQuest->mTimers[0].mName = "far";
    mQuest->mTimerCount = 1;
    mQuest->mTimers[0].mValue = 1e30;
    mApp->mDebugMode = true;
    std::ofstream("log.txt").close();
    Value("x&far&y");
    std::ifstream log("log.txt");
    std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, "x2147483647y - not found, used as an new variable\r\n");
}

} // namespace
