// The words that place objects and on-screen strings at once, give them a
// move target and speeds that the motion step follows, and choose where an
// object's particles are drawn.
#include "quest/Quest.h"

#include "base/Common.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <cmath>

namespace Lumo {

namespace {

constexpr double kPi = 3.14159265358979323846;
// SpeedsToward turns an axis speed below this into exactly 0.
constexpr double kLeastSpeed = 1e-10;

// A distance covered in the time. Nothing to cover gives 0, whatever the
// time, so a time of 0 never makes a speed that is not a number.
double Over(double distance, double time)
{
    // The sign of the distance is kept: -30 in a time of 10 gives -3.
    return distance == 0.0 ? 0.0 : distance / time;
}

// Speeds of magnitude s toward the move target, split by the direction's
// angle into the magnitudes of the two axes.
void SpeedsToward(QuestObject& object, double s)
{
    double dx = object.mMoveToX - object.mX;
    double dy = object.mMoveToY - object.mY;
    // A dx of 0 would divide by zero, so the angle is set to a right angle directly. The
    // arctangent cannot tell opposite directions apart, which does no harm because the results are
    // made positive below. For dx 3, dy 4 and s 10 the axes get 6 and 8.
    double a = dx == 0.0 ? kPi / 2 : std::atan(dy / dx);
    // An axis without distance stands still, also at an infinite speed.
    object.mVelX = dx == 0.0 ? 0.0 : std::fabs(std::cos(a) * s);
    object.mVelY = dy == 0.0 ? 0.0 : std::fabs(std::sin(a) * s);
    // The values are magnitudes by now, so one comparison catches tiny speeds in both directions.
    if (object.mVelX < kLeastSpeed)
        object.mVelX = 0.0;
    if (object.mVelY < kLeastSpeed)
        object.mVelY = 0.0;
}

bool Tport(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("Not enough data set for teleportation");
        return true;
    }
    // A string variable has its own record and takes whole numbers; objects take fractions.
    if (IsStringVariableName(q.mWords[1])) {
        QuestString& text = StringRecord(q, q.mWords[1]);
        text.mX = IntWord(q, 2);
        text.mY = IntWord(q, 3);
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    double x = DoubleWord(q, 2);
    double y = DoubleWord(q, 3);
    object->mX = x;
    object->mY = y;
    // mCorners[0] is the corner in the scene, while mX and mY of a child count from its parent.
    // With the parent at 100, 50, a tport to 10 20 keeps mX 10 and mY 20 but puts the corner at
    // 110, 70. A parent index outside the table means no parent.
    object->mCorners[0].x = x;
    object->mCorners[0].y = y;
    if (object->mParent >= 0 && object->mParent < kQuestObjectCapacity) {
        object->mCorners[0].x += q.mObjects[object->mParent].mX;
        object->mCorners[0].y += q.mObjects[object->mParent].mY;
    }
    return true;
}

bool Align(Quest& q, int count)
{
    // Five words align without an offset; the sixth is the offset.
    if (!q.CheckParamCount(count, 5, 6))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const std::string& form = q.mWords[2];
    const std::string& side = q.mWords[4];
    if (form == "obj") {
        QuestObject* ref = q.FindObjRecord(q.mWords[3]);
        double offset = count == 6 ? DoubleWord(q, 5) : 0.0;
        if (side != "top") {
            q.ScriptError("Non-implemented feature!");
            return true;
        }
        // When the reference is the object's own parent, mY already counts from it, so the
        // parent's position must not be added again. With height 30 and offset 5, mY becomes -25.
        // For another reference whose corner is at 200 it becomes 175.
        int parent = object->mParent;
        if (parent >= 0 && parent < kQuestObjectCapacity && &q.mObjects[parent] == ref)
            object->mY = offset - object->mHeight;
        else
            object->mY = ref->mCorners[0].y - object->mHeight + offset;
    } else if (form == "int") {
        // The number is a line in the object's own coordinates. "top" and "left" put the object's
        // far edge on it by taking off its size; "bottom" and "right" put its near edge there. For
        // 100 and a height of 30, "top" gives 70 and "bottom" gives 100.
        int v = IntWord(q, 3);
        int offset = count == 6 ? IntWord(q, 5) : 0;
        if (side == "top")
            object->mY = v + offset - object->mHeight;
        else if (side == "left")
            object->mX = v + offset - object->mWidth;
        else if (side == "bottom")
            object->mY = v + offset;
        else if (side == "right")
            object->mX = v + offset;
    } else {
        q.ScriptError("Param 2 must be 'obj' or 'int'");
    }
    return true;
}

bool Resize(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("No parameters set for resizing");
        return true;
    }
    // For a string, resizing means the width at which it wraps; further words are not read.
    if (IsStringVariableName(q.mWords[1])) {
        StringRecord(q, q.mWords[1]).mWrapWidth = IntWord(q, 2);
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Without a time the size changes at once: three words set the width alone, four set the
    // height too.
    if (count < 5) {
        object->mWidth = IntWord(q, 2);
        if (count == 4)
            object->mHeight = IntWord(q, 3);
        return true;
    }
    double width = DoubleWord(q, 2);
    double height = DoubleWord(q, 3);
    double time = DoubleWord(q, 4);
    // The drawn size must start from the present size before the steps are worked out, since they
    // measure from it. Going from width 100 to 40 in a time of 10 gives a step of -6. mWidth and
    // mHeight are not changed here.
    object->mDrawWidth = object->mWidth;
    object->mDrawHeight = object->mHeight;
    object->mResizeTargetWidth = width;
    object->mResizeTargetHeight = height;
    object->mResizeStepWidth = Over(width - object->mDrawWidth, time);
    object->mResizeStepHeight = Over(height - object->mDrawHeight, time);
    return true;
}

bool FloatDraw(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const std::string& mode = q.mWords[2];
    // An unknown mode is reported and the earlier setting stays.
    if (mode == "normal")
        object->mFloatDraw = 0;
    else if (mode == "always")
        object->mFloatDraw = 1;
    else if (mode == "never")
        object->mFloatDraw = 2;
    else
        q.ScriptError(FormatString("Unknown parameter '%s' found in 'float_draw' command.", mode.c_str()));
    return true;
}

// "move $s x y time" and "move $s by dx dy time": the time word is needed.
bool MoveString(Quest& q, int count)
{
    // The extra word "by" moves the numbers one place on, so the time is word 5 instead of word 4.
    bool by = count > 2 && q.mWords[2] == "by";
    int needed = by ? 6 : 5;
    if (count < needed) {
        q.CheckParamCount(count, needed, needed);
        return true;
    }
    QuestString& text = StringRecord(q, q.mWords[1]);
    if (!by) {
        text.mMoveToX = IntWord(q, 2);
        text.mMoveToY = IntWord(q, 3);
    } else if (text.mSpeedX == 0.0 && text.mSpeedY == 0.0) {
        // A string at rest counts the offset from where it stands.
        text.mMoveToX = text.mX + IntWord(q, 3);
        text.mMoveToY = text.mY + IntWord(q, 4);
    } else {
        // A string in motion adds the offset to its target, so moves given in a row add up. At 100
        // on the way to 150, "by 20 0" makes the target 170, not 120.
        text.mMoveToX += IntWord(q, 3);
        text.mMoveToY += IntWord(q, 4);
    }
    double time = DoubleWord(q, needed - 1);
    // The time covers the whole way still to go, not just the added part: from 100 to 170 in 10
    // gives a speed of 7.
    text.mSpeedX = Over(text.mMoveToX - text.mX, time);
    text.mSpeedY = Over(text.mMoveToY - text.mY, time);
    return true;
}

bool Move(Quest& q, int count)
{
    if (count > 1 && IsStringVariableName(q.mWords[1]))
        return MoveString(q, count);
    if (count < 4) {
        q.ScriptError("'move' requires an least an object name, new pair of coordinates and a time of movement");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // k is the index of the first time word: 4 after "x y", 5 after "by dx dy".
    int k = 4;
    if (q.mWords[2] == "by") {
        k = 5;
        if (count < 5)
            q.ScriptError("No enough parameters for \"move by\" command");
        else {
            // Unlike a string, an object counts the offset from its present position even while it
            // moves: at 100 on the way to 150, "by 20 0" gives 120.
            object->mMoveToX = object->mX + DoubleWord(q, 3);
            object->mMoveToY = object->mY + DoubleWord(q, 4);
        }
    } else {
        object->mMoveToX = DoubleWord(q, 2);
        object->mMoveToY = DoubleWord(q, 3);
    }
    // Two time words give the axes a time each, so one axis may arrive before the other.
    if (count >= k + 2) {
        object->mVelX = Over(object->mMoveToX - object->mX, DoubleWord(q, k));
        object->mVelY = Over(object->mMoveToY - object->mY, DoubleWord(q, k + 1));
        return true;
    }
    // Without a time word the object moves at speed 1 along the line.
    double s = 1.0;
    if (count > k) {
        double dx = object->mMoveToX - object->mX;
        double dy = object->mMoveToY - object->mY;
        // A single time is for the straight distance: 30 across and 40 down in 10 is 50 / 10 = 5,
        // which SpeedsToward splits into 3 and 4.
        s = Over(std::sqrt(dx * dx + dy * dy), DoubleWord(q, k));
    }
    SpeedsToward(*object, s);
    return true;
}

bool SetSpeed(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'set_speed' requires an object name and its new speed");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // The split uses the target set at this moment, so the move has to come before set_speed. Its
    // sign has no effect, since both axis speeds are made positive, and an object already at its
    // target gets 0.
    SpeedsToward(*object, DoubleWord(q, 2));
    return true;
}

bool MoveRotating(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // The word is read straight into the object's field, which is passed by reference.
    q.GetBoolParam(q.mWords[2], object->mFaceMotion);
    return true;
}

bool SetOnRails(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'set_on_rails' requires an object name");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Set first, so that the object name alone turns it on; a third word can then turn it off.
    object->mFaceMotion = true;
    if (count >= 3)
        q.GetBoolParam(q.mWords[2], object->mFaceMotion);
    return true;
}

bool MoveToCenter(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 4, 4))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    QuestObject* ref = q.FindObjRecord(q.mWords[2]);
    double time = DoubleWord(q, 3);
    // Takes the corner position at which both centres meet: a reference at 100 with width 80 and
    // an object of width 20 give 100 + 40 - 10 = 130.
    double x = ref->mX + ref->mWidth / 2 - object->mWidth / 2;
    double y = ref->mY + ref->mHeight / 2 - object->mHeight / 2;
    // Goes through the script word, so Move does the work with a single time for the straight
    // distance. The numbers are rounded to two decimals on the way.
    q.Execute(FormatString("move %s %.2f %.2f %.2f", object->mName.c_str(), x, y, time));
    return true;
}

// moveX and moveY: one axis, at the speed that covers it in the time given
// with exactly four words, else at speed 1.
bool MoveAxis(Quest& q, int count, bool vertical)
{
    if (count < 3) {
        q.ScriptError("No parameters set for moving");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    double target = DoubleWord(q, 2);
    // References, so the writes below land in the fields of the chosen axis. The target and speed
    // of the other axis stay as they are, and a move already under way there goes on.
    double& moveTo = vertical ? object->mMoveToY : object->mMoveToX;
    double& speed = vertical ? object->mVelY : object->mVelX;
    double own = vertical ? object->mY : object->mX;
    moveTo = target;
    // The speed is a magnitude: from 100 to 40 in 12 gives 5, the same as from 40 to 100.
    speed = count == 4 ? Over(std::fabs(target - own), DoubleWord(q, 3)) : 1.0;
    return true;
}

bool MoveX(Quest& q, int count)
{
    return MoveAxis(q, count, false);
}

bool MoveY(Quest& q, int count)
{
    return MoveAxis(q, count, true);
}

bool PsToFront(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No object set for bringing its particle system to front");
        return true;
    }
    // mPsUnder is left alone here; ps_to_obj and ps_under_obj write both flags.
    q.FindObjRecord(q.mWords[1])->mPsToFront = true;
    return true;
}

// ps_to_obj and ps_under_obj: the particles drawn with the object again,
// over or under it.
bool PsWithObject(Quest& q, int count, bool under)
{
    if (count < 2) {
        // Two words share this function, so the message picks the one the script used.
        q.ScriptError(FormatString("'%s' requires an object for binding its particle system back to object",
                                   under ? "ps_under_obj" : "ps_to_obj"));
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mPsToFront = false;
    object->mPsUnder = under;
    return true;
}

bool PsToObj(Quest& q, int count)
{
    return PsWithObject(q, count, false);
}

bool PsUnderObj(Quest& q, int count)
{
    return PsWithObject(q, count, true);
}

// The handlers return true even after a script error. ps_to_obj and ps_under_obj share the number
// 48, and several words have kNoCounterSlot in its place.
const CommandWord kWords[] = {
    {"tport", 49, Tport},
    {"align", 50, Align},
    {"resize", 60, Resize},
    {"float_draw", kNoCounterSlot, FloatDraw},
    {"move", kNoCounterSlot, Move},
    {"set_speed", kNoCounterSlot, SetSpeed},
    {"move_rotating", kNoCounterSlot, MoveRotating},
    {"set_on_rails", kNoCounterSlot, SetOnRails},
    {"move_to_center", kNoCounterSlot, MoveToCenter},
    {"moveX", 62, MoveX},
    {"moveY", 63, MoveY},
    {"ps_to_front", 47, PsToFront},
    {"ps_to_obj", 48, PsToObj},
    {"ps_under_obj", 48, PsUnderObj},
};

} // namespace

CommandFamily PlacementCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
