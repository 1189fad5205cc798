// The words that turn a state of the scene into posted messages: a property
// of an object, a counter, a timer, the mouse buttons and whether two line
// segments cross. The script tests the messages with its conditions.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/QuestMotion.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <cctype>
#include <cmath>

namespace Lumo {

namespace {

// name, '_', key and "=%d" of the truncated property, or with the value
// word: its relation to the property and the word as written.
void PostWhole(Quest& q, int count, const std::string& name, const std::string& key, double property)
{
    // The count includes the command word, so 4 means a value was given. "check door X 100" with X
    // at 120 posts "door_X>100"; the value is repeated as typed so that the script can test for
    // the same text.
    if (count == 4) {
        const double v = DoubleWord(q, 3);
        q.AddMessage(name + "_" + key + Relation(property, v) + q.mWords[3]);
        return;
    }
    q.AddMessage(FormatString("%s_%s=%d", name.c_str(), key.c_str(), TruncateToInt(property)));
}

// The pointer's angle with the object's correction, in [360, 720).
int MouseAngle(Quest& q, const QuestObject& o)
{
    const bool parented = o.mParent >= 0 && o.mParent < kQuestObjectCapacity;
    // The 180LL makes the sum 64-bit, so a large mRotOffset cannot overflow it. A parent index out
    // of range counts as no parent.
    const long long m = PointerAngle(o, parented ? &q.mObjects[o.mParent] : nullptr, q.mMouseX, q.mMouseY) + 180LL -
                        o.mRotOffset;
    // The remainder keeps the sign of m, so negative results are lifted by one turn. A pointer
    // angle of 10 with an offset of 220 gives -30, then 330, and 690 is returned.
    long long wrapped = m % 360;
    if (wrapped < 0)
        wrapped += 360;
    return (int)wrapped + 360;
}

// Keys that compare a number.
bool CheckNumber(Quest& q, int count, QuestObject& o, const std::string& key)
{
    double property;
    if (key == "X") {
        // X and Y read the first corner, not mX and mY as check_intersection does.
        property = o.mCorners[0].x;
    } else if (key == "Y") {
        property = o.mCorners[0].y;
    } else if (key == "mrot") {
        property = MouseAngle(q, o);
    } else if (key == "rot") {
        // The check wraps the object's own rotation into [0, 360), and keeps it so.
        o.mRotation = WrapDegrees(o.mRotation);
        property = o.mRotation;
    } else if (key == "opacity") {
        // With a value the raw opacity is compared, where 1.0 is the creation value; without one
        // it is posted on a 255 scale, so 0.5 becomes 127.5 and is posted as 127.
        if (count == 4) {
            PostWhole(q, count, o.mName, key, o.mOpacity);
            return true;
        }
        property = o.mOpacity * 255.0;
    } else if (key == "frame") {
        property = o.mFrame;
    } else {
        // These keys go through PostPropertyCompare, so a compared value appears with two decimals
        // and not as typed: 1.5 against "1.5" posts "box_stretchX=1.50". An unknown key returns
        // false before anything is posted, which lets Check try CheckState.
        double value;
        if (key == "drot")
            value = o.mRotSpeed;
        else if (key == "scaleX")
            value = o.mScaleX;
        else if (key == "scaleY")
            value = o.mScaleY;
        else if (key == "stretchX")
            value = o.mStretchX;
        else if (key == "stretchY")
            value = o.mStretchY;
        else
            return false;
        // In the form without a value, the property travels in the threshold argument and the 0.0
        // is unused.
        if (count == 4)
            q.PostPropertyCompare(true, value, DoubleWord(q, 3), o.mName, key);
        else
            q.PostPropertyCompare(false, 0.0, value, o.mName, key);
        return true;
    }
    PostWhole(q, count, o.mName, key, property);
    return true;
}

// An axis still on its way to its scale target.
bool Scaling(double scale, double speed, double target)
{
    // A speed left over after the target is reached does not count as scaling, nor does a target
    // that differs while the speed is zero.
    return speed != 0.0 && scale != target;
}

// Keys that post a fixed message when a state holds.
bool CheckState(Quest& q, int count, int slot, QuestObject& o, const std::string& key)
{
    const std::string& word1 = q.mWords[1];
    const char* holds = nullptr;
    // Messages start with the name as the script wrote it, except for is_moving and is_crawling,
    // which switch to the object's own name.
    std::string name = word1;
    if (key == "is_scaling") {
        if (Scaling(o.mScaleX, o.mScaleSpeedX, o.mScaleTargetX) || Scaling(o.mScaleY, o.mScaleSpeedY, o.mScaleTargetY))
            holds = "_is_scaling";
    } else if (key == "is_rotating") {
        if (o.mRotSpeed != 0.0)
            holds = "_is_rotating";
    } else if (key == "is_animating") {
        if (o.mAnimated && o.mAnimSpeed != 0.0)
            holds = "_is_animating";
    } else if (key == "is_fading") {
        if (o.mFadeSpeed != 0.0)
            holds = "_is_fading";
    } else if (key == "is_moving") {
        name = o.mName;
        // Velocities of up to 0.0001 on both axes count as standing still.
        if (std::fabs(o.mVelX) > 0.0001 || std::fabs(o.mVelY) > 0.0001)
            holds = "_is_moving";
    } else if (key == "is_crawling") {
        name = o.mName;
        if (o.mCrawling)
            holds = "_is_crawling";
    } else if (key == "is_blinking") {
        if (o.mBlinking)
            holds = "_is_blinking";
    } else if (key == "is_visible") {
        if (count == 3 && o.mVisible)
            holds = "_is_visible";
    } else if (key == "is_ready") {
        if (count == 3 && o.IsReady())
            holds = "_is_ready";
    } else if (key == "is_visible_any" || key == "is_visible_all" || key == "is_ready_any" || key == "is_ready_all") {
        // PostGroupEvents is given the group's slot and no message is added here, so the shared
        // step at the end is skipped.
        if (count == 3)
            q.PostGroupEvents(slot);
        return true;
    } else if (key == "name") {
        q.AddMessage(word1 + "_name=" + o.mName);
        return true;
    } else if (key == "checkbox") {
        // Depends only on the tutorial being off; the object's own state plays no part.
        if (!q.mApp->mTutorialState.mTutorialOn)
            holds = "_checkbox";
    } else {
        return false;
    }
    if (holds)
        q.AddMessage(name + holds);
    return true;
}

// Handles "check a is_collide b type", five words with the command; any other count posts nothing.
// A hit between ball and wall posts "ball_is_collide_wall_pixel".
void CheckCollide(Quest& q, int count, QuestObject& a)
{
    if (count != 5)
        return;
    QuestObject* b = q.FindObjRecord(q.mWords[3]);
    const std::string& type = q.mWords[4];
    // The object's own transform is updated first and the parent's applied on top, before the
    // tests use it.
    a.UpdateOwnTransform();
    q.ApplyParentTransform(a);
    bool hit;
    if (type == "bound") {
        hit = QuestObject::RectsOverlap(a, *b);
    } else if (type == "pixel") {
        hit = QuestObject::PixelsCollide(q, a, *b);
    } else if (type == "primitive") {
        hit = QuestObject::PrimitiveCollide(a, *b);
    } else {
        q.ScriptError(FormatString("Collision check type is not recognized. Must be: \"bound\",\"pixel\" or "
                                   "\"primitive\".\nFound:\"%s\".",
                                   type.c_str()));
        return;
    }
    if (hit)
        q.AddMessage(FormatString("%s_is_collide_%s_%s", a.mName.c_str(), b->mName.c_str(), type.c_str()));
}

// Expects seven words, such as "check a is_overlap b bound by 50", which posts
// "a_is_overlap_b_bound_by_50". Word 5 is not read, and the percentage is repeated as typed.
void CheckOverlap(Quest& q, int count, QuestObject& a)
{
    if (count != 7)
        return;
    QuestObject* b = q.FindObjRecord(q.mWords[3]);
    const std::string& type = q.mWords[4];
    int percent = 0;
    q.GetIntParam(q.mWords[6], percent);
    if (type != "bound") {
        q.ScriptError(FormatString("Overlapping check type is not supported. Must be: \"bound\". Found: %s.",
                                   type.c_str()));
        return;
    }
    // The second object goes first here, the reverse of the order in CheckCollide.
    if (QuestObject::OverlapPercent(*b, a, percent))
        q.AddMessage(FormatString("%s_is_overlap_%s_%s_by_%s", a.mName.c_str(), b->mName.c_str(), type.c_str(),
                                  q.mWords[6].c_str()));
}

// Picks the handler by the key in word 2: the two-object checks first, then the numeric keys, then
// the states. It returns true even after an error.
bool Check(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data for checking");
        return true;
    }
    int slot = q.find_obj(q.mWords[1]);
    // A name that is not found is checked against the placeholder record, so the index stays in
    // range.
    if (slot < 0 || slot >= kQuestObjectCapacity)
        slot = kPlaceholderSlot;
    QuestObject& o = q.mObjects[slot];
    const std::string key = q.mWords[2];
    if (key == "is_collide")
        CheckCollide(q, count, o);
    else if (key == "is_overlap")
        CheckOverlap(q, count, o);
    else if (!CheckNumber(q, count, o, key))
        CheckState(q, count, slot, o, key);
    return true;
}

bool CheckCounter(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    const std::string& name = q.mWords[1];
    // The silent lookup comes first; FindCounter runs only after a miss, for the report it makes.
    const int slot = q.FindCounterSilent(name);
    if (slot < 0 || slot >= kCounterCapacity) {
        q.FindCounter(name); // the report
        return true;
    }
    const QuestCounter& counter = q.mApp->mCounters[slot];
    if (count == 3) {
        int v = 0;
        q.GetIntParam(q.mWords[2], v);
        // A gold counter at 7 checked against 5 posts "gold>5", with the number as typed.
        q.AddMessage(counter.mName + Relation(counter.mValue, v) + q.mWords[2]);
        return true;
    }
    // Single digits are posted in two forms, so a value of 7 gives both "gold=07" and "gold=7" and
    // a script may test for either.
    if (counter.mValue <= 9)
        q.AddMessage(FormatString("%s=0%d", counter.mName.c_str(), counter.mValue));
    q.AddMessage(FormatString("%s=%d", counter.mName.c_str(), counter.mValue));
    return true;
}

bool CheckTimer(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    const int slot = q.FindTimer(q.mWords[1], false);
    // Without a matching timer nothing is posted, so is_active below amounts to the timer being
    // found.
    if (slot < 0 || slot >= kQuestTimerCapacity)
        return true;
    const QuestTimer& timer = q.mTimers[slot];
    const std::string& key = q.mWords[2];
    if (key == "is_active") {
        q.AddMessage(timer.mName + "_is_active");
        return true;
    }
    // Any word other than is_active is taken as the number to compare with: "check_timer clock 30"
    // at 12 posts "clock<30".
    const double v = DoubleWord(q, 2);
    q.AddMessage(timer.mName + Relation(timer.mValue, v) + key);
    return true;
}

// "is_mouse_pressed" while the button is held down; with the button word the
// word follows after an underscore.
bool CheckMousePressed(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 1, 2))
        return true;
    const std::string button = count == 2 ? q.mWords[1] : std::string("left");
    int index;
    if (button == "left") {
        index = 0;
    } else if (button == "right") {
        index = 1;
    } else if (button == "middle") {
        index = 2;
    } else {
        q.ScriptError(FormatString("Mouse button must be \"left\"(default),\"right\" or \"middle\".\nFound:\"%s\".",
                                   button.c_str()));
        return true;
    }
    // A button that is not held posts nothing; there is no message for the released state.
    if (!q.mButtonHeld[index])
        return true;
    q.AddMessage(count == 2 ? "is_mouse_pressed_" + button : std::string("is_mouse_pressed"));
    return true;
}

bool CheckIntersection(Quest& q, int count)
{
    const std::string& first = q.mWords[1];
    // The first character decides how all the words are read: a digit, '-' or '{' means
    // coordinates, anything else object names. An object whose name begins with a digit is
    // therefore taken for a number. The cast is needed because isdigit is undefined for negative
    // char values.
    const bool numbers = count > 1 && !first.empty() &&
                         (std::isdigit((unsigned char)first[0]) || first[0] == '-' || first[0] == '{');
    // The command word plus eight coordinates makes 9, plus four object names makes 5.
    if (count < (numbers ? 9 : 5)) {
        q.ScriptError("Not enough data for checking intersection");
        return true;
    }
    double x[4], y[4];
    for (int k = 0; k < 4; k++) {
        if (numbers) {
            // Point k takes words 1 + 2k and 2 + 2k, so the third point (k = 2) comes from words 5
            // and 6.
            x[k] = DoubleWord(q, 1 + 2 * k);
            y[k] = DoubleWord(q, 2 + 2 * k);
        } else {
            const QuestObject* o = q.FindObjRecord(q.mWords[1 + k]);
            x[k] = o->mX;
            y[k] = o->mY;
        }
    }
    if (SegmentsCross(x, y))
        q.AddMessage("intersects");
    return true;
}

// Each handler receives the number of words, with the command itself in q.mWords[0] and its
// arguments from index 1.
const CommandWord kWords[] = {
    {"check", 3, Check},
    {"check_counter", 4, CheckCounter},
    {"check_timer", 5, CheckTimer},
    {"check_mouse_pressed", 6, CheckMousePressed},
    {"check_intersection", kNoCounterSlot, CheckIntersection},
};

} // namespace

CommandFamily CheckCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
