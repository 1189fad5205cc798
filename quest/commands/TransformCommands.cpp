// The words that turn, scale, stretch and swing scene objects, at once or as
// speeds and targets that the motion step follows, and the picture test of
// "aim".
#include "quest/Quest.h"

#include "graphics/Image.h"
#include "quest/QuestMotion.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <cmath>

namespace Lumo {

namespace {

// It must not be zero, since Stretch divides by it. Going from 1 to 2 in this time gives a speed
// of 10000.
constexpr double kStretchInstant = 0.0001; // the time of a stretch without a time word

bool Rotate(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("No data for rotation");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Sets the angle at once; a spin speed or target the object already has is not touched here.
    object->mRotation = DoubleWord(q, 2);
    object->mRotating = true;
    return true;
}

bool CorrectMrot(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No data for correcting rot");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Only an index inside the object table counts as a parent; otherwise PointerAngle gets null.
    const bool parented = object->mParent >= 0 && object->mParent < kQuestObjectCapacity;
    const int angle = PointerAngle(*object, parented ? &q.mObjects[object->mParent] : nullptr, q.mMouseX, q.mMouseY);
    // Worked out in long long, so that the difference of two ints cannot overflow. A pointer angle
    // of 90 and a rotation of 30 give an offset of 240. The result is not wrapped into a full
    // turn.
    const long long offset = angle - (long long)TruncateToInt(object->mRotation) + 180;
    object->mRotOffset = TruncateToInt((double)offset);
    return true;
}

// An angle above 360 or below 0 brought into [0, 360] in one step.
double IntoFullTurn(double angle)
{
    // A whole number of turns above 360 ends at 360, not 0: 720 gives 360, while 765 gives 45.
    if (angle > 360.0) {
        angle = std::fmod(angle, 360.0);
        return angle == 0.0 ? 360.0 : angle;
    }
    if (angle < 0.0) {
        // fmod keeps the sign of its first operand, so -450 leaves -90 and becomes 270. A whole
        // negative turn leaves a negative zero, which is returned as plain 0.
        angle = std::fmod(angle, 360.0);
        return angle < 0.0 ? angle + 360.0 : 0.0;
    }
    return angle;
}

// Plain takes a speed; CCW and CW take the time of a full circle.
enum class Spin { Plain, CCW, CW };

// The "to" and "at" forms of the spin words (exactly 5 words). A running
// target is the base of "at"; without one, the object's rotation is.
void SpinTarget(Quest& q, QuestObject& object, Spin kind)
{
    const double v = DoubleWord(q, 4);
    if (q.mWords[3] == "to") {
        // Stored as given: only the "at" form is wrapped into a full turn.
        object.mRotTarget = v;
    } else {
        // A negative target means that there is none. Since a running target is the base, "at"
        // statements add up: with a target of 90, "at 30" makes it 120 for CCW and 60 for CW.
        const double base = object.mRotTarget < 0.0 ? object.mRotation : object.mRotTarget;
        object.mRotTarget = IntoFullTurn(kind == Spin::CW ? base - v : base + v);
    }
    // A plain spin keeps the sign the script gave its speed; the period forms take theirs from the
    // side the target lies on.
    if (kind == Spin::Plain)
        return;
    // At a rotation of 90, a target of 60 makes the speed negative and one of 120 makes it
    // positive. When both are equal the sign is left alone.
    if (object.mRotation < object.mRotTarget)
        object.mRotSpeed = std::fabs(object.mRotSpeed);
    else if (object.mRotation > object.mRotTarget)
        object.mRotSpeed = -std::fabs(object.mRotSpeed);
}

// Shared by the three spin words, which differ in how word 2 is read and in the error text. All
// checks come before the object is looked up, so a refused statement changes nothing.
bool SpinWord(Quest& q, int count, Spin kind, const char* countError)
{
    if (count < 3) {
        q.ScriptError(countError);
        return true;
    }
    // Only exactly five words carry a target; with any other count the words after the value are
    // ignored.
    const bool targeted = count == 5;
    if (targeted && q.mWords[3] != "to" && q.mWords[3] != "at") {
        q.ScriptError("Only \"at\" or \"to\" can be used with \"spin\"");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const double value = DoubleWord(q, 2);
    // A period becomes degrees per unit of time: a full circle in 4 gives 90.
    object->mRotSpeed = kind == Spin::Plain ? value : 360.0 / value;
    object->mRotating = true;
    // Has to follow the speed above, because it may change that speed's sign.
    if (targeted)
        SpinTarget(q, *object, kind);
    return true;
}

bool SpinPlain(Quest& q, int count)
{
    return SpinWord(q, count, Spin::Plain, "No data for spining");
}

bool SpinCCW(Quest& q, int count)
{
    return SpinWord(q, count, Spin::CCW, "'spin_CCW' requires an object name and a period time for a full circle");
}

bool SpinCW(Quest& q, int count)
{
    return SpinWord(q, count, Spin::CW, "'spin_CW' requires an object name and a period time for a full circle");
}

bool Recenter(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("No data for centring");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // The centre is kept as an offset from the middle of the object: x = 30 on a width of 100
    // gives -20. Dividing by 2.0 keeps the half for odd sizes.
    object->mRotCenterX = DoubleWord(q, 2) - object->mWidth / 2.0;
    object->mRotCenterY = DoubleWord(q, 3) - object->mHeight / 2.0;
    object->mRotating = true;
    object->mCrawlCentre = true;
    return true;
}

bool Rescale(Quest& q, int count)
{
    const char* countError = "'rescale' requires object name, X rescale and Y rescale";
    // The word "to" moves the sizes one place on, so this form needs five words instead of four.
    const bool to = count > 2 && q.mWords[2] == "to";
    if (count < (to ? 5 : 4)) {
        q.ScriptError(countError);
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    if (!to) {
        object->mScaleX = DoubleWord(q, 2);
        object->mScaleY = DoubleWord(q, 3);
        return true;
    }
    const Image* image = object->mImage;
    // A picture without pixels has no size to scale to.
    if (!image || image->GetWidth() <= 0 || image->GetCelHeight() <= 0) {
        q.ScriptError("'rescale to' works with pictures only. Selected object does not have one");
        // A failed "rescale to" puts the object back to its natural scale; it does not keep the
        // earlier one.
        object->mScaleX = object->mScaleY = 1.0;
        return true;
    }
    // Turns pixels into a factor: 50 on a picture 200 wide gives 0.25. The height is measured
    // against one cel, not the whole image.
    object->mScaleX = DoubleWord(q, 3) / image->GetWidth();
    object->mScaleY = DoubleWord(q, 4) / image->GetCelHeight();
    return true;
}

// The values look like bits, but ScaleWord compares them whole, so a new combination would need
// its own branch.
enum Axes { kAxisX = 1, kAxisY = 2, kBothAxes = 3 };

bool ScaleWord(Quest& q, int count, Axes axes)
{
    if (count < 4) {
        q.ScriptError("'scale' requires object name, new size in pixels a time of scale");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // Used directly as the target scale and compared with the present one, so it acts as a factor:
    // 2 means double size.
    const double size = DoubleWord(q, 2);
    const double time = DoubleWord(q, 3);
    if (axes == kBothAxes) {
        // One speed for both axes, from the x scale.
        object->mScaleTargetX = object->mScaleTargetY = size;
        object->mScaleSpeedX = object->mScaleSpeedY = (size - object->mScaleX) / time;
    } else if (axes == kAxisX) {
        object->mScaleTargetX = size;
        // The speed carries the direction: from 0.5 to 2 in a time of 3 it is 0.5, and shrinking
        // makes it negative. The other axis keeps its own target and speed.
        object->mScaleSpeedX = (size - object->mScaleX) / time;
    } else {
        object->mScaleTargetY = size;
        object->mScaleSpeedY = (size - object->mScaleY) / time;
    }
    return true;
}

bool Scale(Quest& q, int count)
{
    return ScaleWord(q, count, kBothAxes);
}

bool ScaleX(Quest& q, int count)
{
    return ScaleWord(q, count, kAxisX);
}

bool ScaleY(Quest& q, int count)
{
    return ScaleWord(q, count, kAxisY);
}

// Makes the object opaque and lets it grow to full scale. The present scale is not reset here, so
// growing from nothing needs a scale of 0 beforehand.
bool ScaleIn(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'scale_in' requires an object name and a time of a full scale");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mOpacity = 1.0;
    object->mScaleTargetX = object->mScaleTargetY = 1.0;
    // The time is that of the whole way from 0 to 1, so an object already at 0.5 gets there in
    // half of it.
    object->mScaleSpeedX = object->mScaleSpeedY = 1.0 / DoubleWord(q, 2);
    return true;
}

bool ScaleOut(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'scale_out' requires an object name and a time of a full scale");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mScaleTargetX = object->mScaleTargetY = 0.0;
    // The mirror of ScaleIn: the whole way from 1 to 0 takes the given time. The opacity is not
    // changed.
    object->mScaleSpeedX = object->mScaleSpeedY = -1.0 / DoubleWord(q, 2);
    return true;
}

bool Stretch(Quest& q, int count)
{
    const bool to = count > 2 && q.mWords[2] == "to";
    // The later word positions all follow from this one: two sizes, then an optional time.
    const int sizes = to ? 3 : 2; // the word of the first size
    if (count < sizes + 2) {
        q.ScriptError("'stretch' reqiures an object name and at least a pare of new sizes");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    double targetX = DoubleWord(q, sizes);
    double targetY = DoubleWord(q, sizes + 1);
    if (to) {
        // A size in pixels needs the object's own size.
        if (object->mWidth <= 0 || object->mHeight <= 0) {
            q.ScriptError("'stretch to' needs an object with a width and a height");
            return true;
        }
        // From here on both forms use factors: 120 pixels on a width of 80 is 1.5. The size test
        // above also keeps these divisions from dividing by zero.
        targetX /= object->mWidth;
        targetY /= object->mHeight;
    }
    const double time = count > sizes + 2 ? DoubleWord(q, sizes + 2) : kStretchInstant;
    object->mStretchTargetX = targetX;
    object->mStretchTargetY = targetY;
    object->mStretching = true;
    // Each axis has its own speed, so both arrive together: in a time of 2, going from 1 to 1.5
    // needs 0.25 and from 1 to 3 needs 1.
    object->mStretchSpeedX = (targetX - object->mStretchX) / time;
    object->mStretchSpeedY = (targetY - object->mStretchY) / time;
    return true;
}

bool Oscillate(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("'oscillate' needs an object name, an amplitude and a period");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mSwingAmplitude = DoubleWord(q, 2);
    // Every statement starts the swing anew from phase 0, even when the object is already
    // swinging.
    object->mSwingPhase = 0.0;
    // The speed is in swings per unit of time: a period of 4 gives 0.25.
    object->mSwingSpeed = 1.0 / DoubleWord(q, 3);
    object->mSwinging = true;
    return true;
}

bool FastStretch(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    bool value = false;
    q.GetBoolParam(q.mWords[2], value);
    object->mFastStretch = value;
    return true;
}

bool Aim(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("'aim' reqiures an object name and a pair of screen coordinates");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const int x = IntWord(q, 2);
    const int y = IntWord(q, 3);
    // A hit posts the object's word as the script wrote it with "_aimed" added, such as
    // "door_aimed"; a miss posts nothing.
    if (object->HitTestPixel(x, y))
        q.AddMessage(q.mWords[1] + "_aimed");
    return true;
}

// The three spin words share counter slot 40 and the three scale words slot 43, so each group is
// counted as one.
const CommandWord kWords[] = {
    {"rotate", 38, Rotate},
    {"correct_mrot", 39, CorrectMrot},
    {"spin", 40, SpinPlain},
    {"spin_CCW", 40, SpinCCW},
    {"spin_CW", 40, SpinCW},
    {"recenter", 41, Recenter},
    {"rescale", 42, Rescale},
    {"scale", 43, Scale},
    {"scale_x", 43, ScaleX},
    {"scale_y", 43, ScaleY},
    {"scale_in", 44, ScaleIn},
    {"scale_out", 45, ScaleOut},
    {"stretch", kNoCounterSlot, Stretch},
    {"oscillate", kNoCounterSlot, Oscillate},
    {"fast_stretch", 46, FastStretch},
    {"aim", kNoCounterSlot, Aim},
};

} // namespace

CommandFamily TransformCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
