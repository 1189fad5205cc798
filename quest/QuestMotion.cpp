// Object motion: the per-frame animation step of a scene object, its own and
// its parent's transformation, the flight into the inventory, the inventory
// slide and the group events.
//
// Speeds are per update tick and scaled by the frame step; resize steps are
// per frame. A speed that is not finite (a time of 0 given to a command that
// divides by it) puts the value on its target at once, or stops a motion that
// has none; wraps (rotation, swing phase, strip frame, scroll offsets) are
// remainders, so no value can keep a frame busy or run away.
#include "quest/QuestMotion.h"

#include <algorithm>
#include <cmath>

#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystem.h"

namespace Lumo {

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
// Pi as the motion formulas take it, in single precision.
constexpr float kPiF = 3.1415927f;
constexpr float kTwoPiF = 6.2831855f;

// Whether the axis is still changing: a speed of 0 has stopped it, and one
// that is infinite or not a number ends it at the target at once.
bool AxisMoving(double& value, double& speed, double target)
{
    // A speed of 0 is the sign for "at rest" that the motion steps share: reaching a target clears
    // it, and later frames leave the value alone until a new speed is set.
    if (speed == 0.0)
        return false;
    if (!std::isfinite(speed)) {
        value = target;
        speed = 0.0;
        return false;
    }
    return true;
}

// One axis of a straight move towards the target.
void MoveAxis(double& value, double& speed, double target, double step)
{
    // The speed here is a magnitude; the direction comes from the side the target lies on. From 90
    // towards 100 at speed 4 with a step of 3, the value reaches 102, is set back to 100 and the
    // speed is cleared.
    if (!AxisMoving(value, speed, target))
        return;
    if (target > value) {
        value += step * speed;
        if (value >= target) {
            value = target;
            speed = 0.0;
        }
    } else if (target < value) {
        value -= step * speed;
        if (value <= target) {
            value = target;
            speed = 0.0;
        }
    }
}

// One axis of a scale change towards the target.
void ScaleAxis(double& value, double& speed, double target, double step)
{
    // Unlike in MoveAxis, the speed carries its own sign, and that sign decides which side counts
    // as past the target. Going from 1.0 to 0.5 therefore needs a negative speed; a positive one
    // would end at 0.5 after its first step.
    if (!AxisMoving(value, speed, target))
        return;
    value += step * speed;
    if ((speed < 0.0 && value <= target) || (speed > 0.0 && value >= target)) {
        value = target;
        speed = 0.0;
    }
}

// One axis of a resize; the step is per frame.
void ResizeAxis(double& drawn, double& stepSize, double target, int& size)
{
    // Leaving before the size is written keeps a width or height that was set directly from being
    // overwritten by an old drawn value.
    if (stepSize == 0.0)
        return;
    if (AxisMoving(drawn, stepSize, target)) {
        drawn += stepSize;
        if ((stepSize > 0.0 && drawn >= target) || (stepSize < 0.0 && drawn <= target)) {
            drawn = target;
            stepSize = 0.0;
        }
    }
    // The fraction stays in the drawn value and only the whole part goes into the size, so a step
    // of 0.25 still grows the object by one pixel every four frames. This also runs after a jump
    // to the target.
    size = (int)drawn;
}

// Plays a track of opacity keys. While blinking, mPathX holds the key times, mPathY the opacities
// and mFadeStep the running clock, so these fields can't serve another purpose at the same time.
void Blink(QuestObject& o, double step)
{
    const std::vector<double>& times = o.mPathX;
    const std::vector<double>& values = o.mPathY;
    const size_t n = std::min(times.size(), values.size());
    if (n == 0)
        return;
    double& clock = o.mFadeStep;
    clock += step;
    // A track whose first and last opacity are equal repeats; one with different ends runs once
    // and stops below on its last opacity.
    if (times[n - 1] < clock && values[0] == values[n - 1])
        clock -= times[n - 1];
    // Linear blend between the two keys around the clock: with opacity 0 at time 0 and 1 at time
    // 10, clock 4 gives 0.4. Both comparisons are strict, so two keys with the same time are never
    // divided by, and a clock exactly on a key keeps the opacity of the frame before.
    for (size_t k = 1; k < n; k++)
        if (times[k - 1] < clock && clock < times[k])
            o.mOpacity = (values[k] * (clock - times[k - 1]) + (times[k] - clock) * values[k - 1]) /
                         (times[k] - times[k - 1]);
    if (times[n - 1] < clock) {
        o.mBlinking = false;
        o.mOpacity = values[n - 1];
        clock = 0.0; // the track no longer runs
    }
}

void Fade(QuestObject& o, double step)
{
    StepFade(o.mOpacity, o.mFadeSpeed, step);
}

// Turns the object to the direction of its straight move, where 0 degrees is up and angles grow
// counterclockwise. On arrival both speeds are 0, so the last angle stays.
void FaceMotion(QuestObject& o)
{
    if (!o.mFaceMotion || (o.mVelX == 0.0 && o.mVelY == 0.0))
        return;
    // The move speeds have no direction of their own, so the sign is taken from the side of the
    // target. Moving right and down at equal speed gives p and q positive, a of -45 degrees and a
    // rotation of 225.
    const double p = o.mMoveToX < o.mX ? -o.mVelX : o.mVelX;
    const double q = o.mMoveToY < o.mY ? -o.mVelY : o.mVelY;
    const double r = std::fabs(p) / std::fabs(q);
    double a = 0.0;
    if (p < 0.0)
        a = std::atan(r);
    else if (p > 0.0)
        a = -std::atan(r);
    // Setting the flag makes Rotate wrap the angle later in the same frame (-90 for a move to the
    // right becomes 270) and makes UpdateOwnTransform apply it.
    o.mRotating = true;
    o.mRotation = (q > 0.0 ? kPiF - a : a) * 180.0 / kPiF;
}

// An offset above its period loses whole periods, one below 0 gains them, so
// that a speed past the period per frame still lands inside it; an offset at
// the period stays. A period of 0 or less holds the offset at 0.
void WrapScroll(double& offset, int period)
{
    // With a period of 100, an offset of 250 becomes 50 and -30 becomes 70. An offset of -200
    // lands on 100, the period itself, which is allowed.
    if (period <= 0 || !std::isfinite(offset))
        offset = 0.0;
    else if (offset > period)
        offset = std::fmod(offset, period);
    else if (offset < 0.0)
        offset = std::fmod(offset, period) + period;
}

void Scroll(QuestObject& o, double step)
{
    if (!o.mScrolling)
        return;
    o.mScrollOffsetX += step * o.mScrollSpeedX;
    o.mScrollOffsetY += step * o.mScrollSpeedY;
    WrapScroll(o.mScrollOffsetX, o.mScrollPeriodWidth);
    WrapScroll(o.mScrollOffsetY, o.mScrollPeriodHeight);
}

// Moves the object along a timed path by blending the segments of the two keys around the clock.
// It needs at least two keys to move anything, since a single key has no interval.
void FollowPath(QuestObject& o, double step)
{
    if (!o.mCrawling)
        return;
    const std::vector<double>& times = o.mPathTimes;
    const std::vector<PathSegment>& s = o.mPathSegments;
    const size_t n = std::min(times.size(), s.size());
    if (n == 0)
        return;
    o.mPathClock += step;
    if (times[n - 1] < o.mPathClock) {
        if (o.mPathLooped) {
            o.mPathClock -= times[n - 1];
        } else {
            // The rest of the method still runs, but no interval contains a clock past the last
            // key, so the object stays where the previous frame put it. On rails it keeps its last
            // angle too.
            o.mCrawling = false;
            if (o.mOnRails)
                o.mRotating = true;
        }
    }
    const float clock = (float)o.mPathClock;
    for (size_t k = 1; k < n; k++) {
        if (!(times[k - 1] < clock && clock < times[k]))
            continue;
        const float span = (float)(times[k] - times[k - 1]);
        // u runs from 0 to 1 counted from the left key, v from -1 to 0 counted from the right one.
        // Between keys at 10 and 20, clock 14 gives u = 0.4 and v = -0.6.
        const float u = (clock - (float)times[k - 1]) / span;
        const float v = (clock - (float)times[k]) / span;
        const PathSegment& a = s[k - 1];
        const PathSegment& b = s[k];
        const double x = QuadBlend(u, v, a.mAX, a.mBX, a.mCX, b.mAX, b.mBX, b.mCX);
        const double y = QuadBlend(u, v, a.mAY, a.mBY, a.mCY, b.mAY, b.mBY, b.mCY);
        o.mCorners[0].x = o.mX = x;
        o.mCorners[0].y = o.mY = y;
        // Puts the middle of the object on the path instead of its top left corner: with a
        // rotation centre offset of 0, a 40 wide object at path x 100 gets mX 80.
        if (o.mCrawlCentre) {
            o.mX = x + o.mRotCenterX - o.mWidth * 0.5;
            o.mY = y + o.mRotCenterY - o.mHeight * 0.5;
        }
        if (o.mOnRails) {
            const float tx = (float)QuadBlendSlope(u, v, a.mAX, a.mBX, b.mAX, b.mBX);
            const float ty = (float)QuadBlendSlope(u, v, a.mAY, a.mBY, b.mAY, b.mBY);
            // The angle follows the path's tangent by the same convention as FaceMotion. A tangent
            // with a component of 0 leaves the previous angle in place.
            if (tx != 0.0f && ty != 0.0f) {
                double angle = std::atan(std::fabs(tx) / std::fabs(ty));
                if (tx > 0.0f)
                    angle = -angle;
                if (ty > 0.0f)
                    angle = kPiF - angle;
                o.mRotating = true;
                o.mRotation = angle * 180.0 / kPiF;
            }
        }
    }
}

// Turns the object at a signed speed. A negative mRotTarget means there is no target: the object
// turns on without end, and a speed that is not finite leaves it at its present angle.
void Rotate(QuestObject& o, double step)
{
    if (!o.mRotating)
        return;
    double r;
    if (!std::isfinite(o.mRotSpeed)) {
        r = o.mRotTarget >= 0.0 ? o.mRotTarget : o.mRotation;
        o.mRotTarget = -1.0;
        o.mRotSpeed = 0.0;
    } else {
        r = o.mRotation + step * o.mRotSpeed;
        // Tests whether this step crosses the target, using the angle before wrapping. From 350 to
        // a target of 10 at 11 per step, 361 does not cross and wraps to 1; the next step reaches
        // 12, crosses, and is set to 10. An object already on its target stops at once.
        if (o.mRotTarget >= 0.0 && ((o.mRotation <= o.mRotTarget && r >= o.mRotTarget) ||
                                    (o.mRotation >= o.mRotTarget && r <= o.mRotTarget))) {
            r = o.mRotTarget;
            o.mRotTarget = -1.0;
            o.mRotSpeed = 0.0;
        }
    }
    o.mRotation = WrapDegrees(r);
}

// Both axes finish together: as soon as one passes its target, the other jumps to its own as well,
// however far it still had to go.
void Stretch(QuestObject& o, double step)
{
    if (!o.mStretching || (o.mStretchX == o.mStretchTargetX && o.mStretchY == o.mStretchTargetY))
        return;
    if (!std::isfinite(o.mStretchSpeedX) || !std::isfinite(o.mStretchSpeedY)) {
        o.mStretchX = o.mStretchTargetX;
        o.mStretchY = o.mStretchTargetY;
        return;
    }
    o.mStretchX += step * o.mStretchSpeedX;
    o.mStretchY += step * o.mStretchSpeedY;
    auto over = [](double value, double speed, double target) {
        return (speed > 0.0 && value > target) || (speed < 0.0 && value < target);
    };
    if (over(o.mStretchX, o.mStretchSpeedX, o.mStretchTargetX) ||
        over(o.mStretchY, o.mStretchSpeedY, o.mStretchTargetY)) {
        o.mStretchX = o.mStretchTargetX;
        o.mStretchY = o.mStretchTargetY;
    }
}

void Swing(QuestObject& o, double step)
{
    if (!o.mSwinging)
        return;
    if (!std::isfinite(o.mSwingSpeed)) {
        o.mSwingSpeed = 0.0; // no target: the swing stands where it is
        return;
    }
    o.mSwingPhase += step * o.mSwingSpeed;
    // The phase counts whole swings. Phase 2.3 becomes 0.3 and 3.0 becomes 1.0; the sine taken in
    // UpdateOwnTransform is the same for both, so the wrap causes no jump.
    if (o.mSwingPhase > 1.0)
        o.mSwingPhase -= std::ceil(o.mSwingPhase) - 1.0; // into (0, 1]
}

void AnimateStrip(QuestObject& o, double step)
{
    if (!o.mAnimated || !o.mImage)
        return;
    const int rows = o.mImage->mRows;
    if (rows <= 0)
        return;
    if (!std::isfinite(o.mAnimSpeed)) {
        o.mAnimSpeed = 0.0;
        return;
    }
    // The frame number keeps its fraction between updates, and a negative speed also plays
    // forwards. With 8 rows, 8.5 goes on at 0.5 in a loop; without one it stops on row 7.
    o.mFrame += std::fabs(step * o.mAnimSpeed);
    if (o.mFrame >= rows) {
        if (o.mAnimLoop) {
            o.mFrame = std::fmod(o.mFrame, (double)rows);
        } else {
            o.mFrame = rows - 1;
            o.mAnimSpeed = 0.0;
        }
    }
}

// An object hidden by a scale of 0 or by its parent still counts as shown here while its own
// opacity is above 0, so it keeps taking part in the inventory slide.
bool Shown(const QuestObject& o)
{
    return o.mVisible || o.mOpacity > 0.0;
}

} // namespace

void RotatePointAbout(double cx, double cy, double degrees, double& x, double& y)
{
    const double theta = degrees * kDegToRad;
    const double s = std::sin(theta), c = std::cos(theta);
    // The differences are taken before x is written, because x and y are references and the second
    // formula needs the old x. A positive angle turns counterclockwise on a screen whose y grows
    // downwards: (10, 0) about the origin by 90 degrees becomes (0, -10).
    const double dx = x - cx, dy = y - cy;
    x = cx + c * dx + s * dy;
    y = cy - s * dx + c * dy;
}

void RotatePointAbout(double cx, double cy, double degrees, QuadCorner& point)
{
    RotatePointAbout(cx, cy, degrees, point.x, point.y);
}

void RotateQuadAbout(QuadCorner corners[4], double cx, double cy, double degrees)
{
    for (int i = 0; i < 4; i++)
        RotatePointAbout(cx, cy, degrees, corners[i]);
}

// Brings an angle into 0 up to but not including 360: -30 becomes 330 and 725 becomes 5. Rotate
// relies on this range when it compares with a target.
double WrapDegrees(double angle)
{
    if (angle >= 0.0 && angle < 360.0)
        return angle;
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle rounds up to 360.
    return angle >= 360.0 ? 0.0 : angle;
}

// Gives the whole-degree angle from the rotation centre to the pointer: 0 with the pointer
// straight below, 180 straight above. The result isn't wrapped and may be negative: 100 to the
// left and 50 below gives -63. Of the parent, only the position counts.
int PointerAngle(const QuestObject& o, const QuestObject* parent, int mouseX, int mouseY)
{
    double dx = o.mRotCenterX + o.mX + o.mWidth / 2 - mouseX;
    double dy = o.mRotCenterY + o.mY + o.mHeight / 2 - mouseY;
    if (parent) {
        dx += parent->mX;
        dy += parent->mY;
    }
    const double degrees = std::atan(dx / dy) * 180.0 / (double)kPiF;
    // NaN (the pointer on the centre) gives 0.
    int angle = std::isnan(degrees) ? 0 : (int)degrees;
    // The arctangent can't tell opposite directions apart, so the half with the pointer level with
    // or above the centre gets another 180. The pointer exactly on the centre falls in this half
    // and gives 180.
    if (dy >= 0.0)
        angle += 180;
    return angle;
}

// Rebuilds the corners and effective values from the object's own fields, dropping last frame's
// results. ApplyParentTransform multiplies and shifts these in place, so it has to come after this
// and run once per rebuild, or the parent would count twice.
void QuestObject::UpdateOwnTransform()
{
    const double w = mWidth, h = mHeight;
    mCorners[0] = {mX, mY};
    mCorners[1] = {mX + w, mY};
    mCorners[2] = {mX + w, mY + h};
    mCorners[3] = {mX, mY + h};
    mRotated = false;
    mEffRotation = 0.0;
    mEffOpacity = mOpacity;
    mEffScaleX = mScaleX;
    mEffScaleY = mScaleY;
    mEffX = mX;
    mEffY = mY;
    mVisible = mOpacity > 0.0 && mScaleX > 0.0 && mScaleY > 0.0;
    if (mScaleX != 1.0 || mScaleY != 1.0) {
        // Scaling keeps the middle fixed by moving each edge out by half the growth: width 100 at
        // scale 1.5 gives ox = 25, so the corners run from mX - 25 to mX + 125. mX and mEffX stay
        // unscaled.
        const double ox = (w * mScaleX - w) / 2.0, oy = (h * mScaleY - h) / 2.0;
        mCorners[0] = {mX - ox, mY - oy};
        mCorners[1] = {mX + w + ox, mY - oy};
        mCorners[2] = {mX + w + ox, mY + h + oy};
        mCorners[3] = {mX - ox, mY + h + oy};
    }
    if (mRotating || mSwinging) {
        // While swinging, the angle is derived from the phase and replaces what Rotate left: phase
        // 0.25 is the full amplitude to one side, 0.75 to the other.
        if (mSwinging)
            mRotation = std::sin(mSwingPhase * kTwoPiF) * (float)mSwingAmplitude;
        RotateQuadAbout(mCorners, mRotCenterX + mX + w / 2.0, mRotCenterY + mY + h / 2.0, mRotation);
        mRotated = true;
        mEffRotation += mRotation;
    }
}

// Advances one object by a frame. The order matters: later steps overwrite earlier ones (a path
// overrides a straight move), and every change to position, size, scale or swing phase must come
// before UpdateOwnTransform to show in this frame's corners.
void Quest::AnimateObject(QuestObject& o)
{
    const double d = mFrameTime;
    o.mCorners[0] = {o.mX, o.mY};
    if (o.mBlinking)
        Blink(o, d);
    Fade(o, d);
    MoveAxis(o.mX, o.mVelX, o.mMoveToX, d);
    MoveAxis(o.mY, o.mVelY, o.mMoveToY, d);
    o.mCorners[0] = {o.mX, o.mY};
    FaceMotion(o);
    Scroll(o, d);
    FollowPath(o, d);
    Rotate(o, d);
    ScaleAxis(o.mScaleX, o.mScaleSpeedX, o.mScaleTargetX, d);
    ScaleAxis(o.mScaleY, o.mScaleSpeedY, o.mScaleTargetY, d);
    Stretch(o, d);
    ResizeAxis(o.mDrawWidth, o.mResizeStepWidth, o.mResizeTargetWidth, o.mWidth);
    ResizeAxis(o.mDrawHeight, o.mResizeStepHeight, o.mResizeTargetHeight, o.mHeight);
    Swing(o, d);
    o.UpdateOwnTransform();
    AnimateStrip(o, d);
    // Comes after the transformation because it writes mCorners[0], mVisible and mEffOpacity
    // directly, which UpdateOwnTransform would overwrite. The scale it sets reaches the corners in
    // the next frame.
    UpdatePickFlight((float)d, o);
}

// Turns a point relative to the parent's top left into the parent's own space, then scales it
// about the middle of the parent's corners: with the middle at 100 and scale 2, 110 becomes 120.
// The parent's corners must already be up to date.
void Quest::ToParentSpace(const QuestObject& p, double& x, double& y) const
{
    x += p.mX;
    y += p.mY;
    if (p.mEffScaleX != 1.0 || p.mEffScaleY != 1.0) {
        const double cx = (p.mCorners[0].x + p.mCorners[2].x) / 2.0;
        const double cy = (p.mCorners[0].y + p.mCorners[2].y) / 2.0;
        x = cx - p.mEffScaleX * (cx - x);
        y = cy - p.mEffScaleY * (cy - y);
    }
}

void Quest::ApplyParentTransform(QuestObject& o)
{
    if (o.mParent < 0 || o.mParent >= kQuestObjectCapacity)
        return;
    const QuestObject& p = mObjects[o.mParent];
    if (p.mRotating) {
        // The child's coordinates are still relative to the parent here, so the centre leaves out
        // the parent's position. Turning after ToParentSpace would use the wrong centre.
        const double cx = p.mWidth / 2 + p.mRotCenterX, cy = p.mHeight / 2 + p.mRotCenterY;
        RotateQuadAbout(o.mCorners, cx, cy, p.mRotation);
        // Shifting the centre by half the child's size makes the child's middle circle the
        // parent's centre while mEffX and mEffY stay an unrotated top left. In a 100 by 100 parent
        // turned 90 degrees, a 20 by 20 child at (80, 40) moves to (40, 0).
        RotatePointAbout(cx - o.mWidth / 2, cy - o.mHeight / 2, p.mRotation, o.mEffX, o.mEffY);
        o.mRotated = true;
        o.mEffRotation += p.mRotation;
    }
    for (QuadCorner& corner : o.mCorners)
        ToParentSpace(p, corner.x, corner.y);
    ToParentSpace(p, o.mEffX, o.mEffY);
    if (o.mInheritParent) {
        o.mEffOpacity *= p.mOpacity;
        o.mVisible = o.mEffOpacity > 0.0;
        o.mEffScaleX *= p.mScaleX;
        o.mEffScaleY *= p.mScaleY;
        o.mVisible = o.mVisible && o.mEffScaleX > 0.0 && o.mEffScaleY > 0.0;
    } else {
        // Without mInheritParent, the parent's effective values replace the child's own: at
        // opacity 0.5 each the child gets 0.5, where the branch above gives 0.25.
        o.mEffOpacity = p.mEffOpacity;
        o.mEffScaleX = p.mEffScaleX;
        o.mEffScaleY = p.mEffScaleY;
        o.mVisible = p.mVisible;
    }
}

// Runs the pick-up flight on a countdown from in_all_time to 0: first a fade, then a leg to the
// middle point, then a leg to the end. With times of 100 in all, 10 for the fade and 30 to the
// point, the legs change at 90 and 60.
void Quest::UpdatePickFlight(float step, QuestObject& o)
{
    const double t = o.mPickCountdown;
    if (t <= 0.0)
        return;
    GameApp* app = mApp;
    const GameConfig& config = app->mConfig;
    const double all = config.in_all_time, fade = config.in_fade_time, toPoint = config.in_to_point_time;
    const double mid = config.in_mid_scale;
    double c = t - step;
    if (c <= 0.0) {
        if (o.mParticles)
            o.mParticles->SetEmitting(false);
        c = 0.0;
        o.mPickCountdown = 0.0;
        o.mScaleX = o.mScaleY = 1.0;
        // The name is read before the records move up, because o may itself be the inventory's
        // first record and would then carry the next one's name.
        AddMessage(o.mName + "_picked");
        if (app->mInventoryCount > 0 && app->mInventory[0].mName == o.mName) {
            const int count = std::min(app->mInventoryCount, kInventoryCapacity);
            for (int i = 1; i < count; i++)
                app->mInventory[i - 1].CopyFrom(app->mInventory[i]);
            app->mInventoryCount = count - 1;
            if (MainPanel* panel = app->mMainPanel) {
                panel->IncHintCounter();
                panel->UpdateHintCounter();
            }
            // The flying record was the inventory's first: it is gone, and its
            // place holds the next record, which keeps its own values.
            if (&o == &app->mInventory[0])
                return;
        }
    }
    o.mPickCountdown = c;
    // A fade time of 0 or less has no appear phase.
    if (fade > 0.0 && c >= all - fade) {
        o.mVisible = true;
        const double q = (all - c) / fade;
        // An object in the inventory appears while one outside it fades away. Clearing mFadeSpeed
        // keeps an ordinary fade from changing the same opacity.
        o.mOpacity = o.mEffOpacity = o.mInInventory ? q : 1.0 - q;
        o.mFadeSpeed = 0.0;
        return;
    }
    // h falls from 1 to 0 on the way to the middle point and from 0 to -1 after it. With the times
    // 100, 10 and 30, rest is 60: countdown 75 gives h = 0.5 and countdown 30 gives -0.5.
    const double rest = all - fade - toPoint;
    double h;
    if (c < rest)
        h = c / rest - 1.0;
    else
        h = toPoint > 0.0 ? (c - rest) / toPoint : 0.0;
    if (o.mInInventory) {
        if (o.mParticles && !o.mParticles->IsEmitting() && c > rest)
            o.mParticles->SetEmitting(true);
        // The sine slows the flight at both ends. The curve starts at A + B + C, passes C at the
        // middle point and ends at A - B + C.
        const double m = std::sin(h * 1.5707964f);
        o.mX = o.mCorners[0].x = o.mPickAX * m * m + o.mPickBX * m + o.mPickCX;
        o.mY = o.mCorners[0].y = o.mPickAY * m * m + o.mPickBY * m + o.mPickCY;
    }
    // True on the first frame after the fade, judged by the countdown before this step. The last
    // fade frame usually stops short of the end, so the final opacity is set here.
    if (t > all - fade) {
        o.mVisible = o.mInInventory;
        o.mOpacity = o.mEffOpacity = o.mInInventory ? 1.0 : 0.0;
        o.mFadeSpeed = 0.0;
    }
    // The scale goes from mPickStartScale to the middle scale while h is above 0, then from the
    // middle scale to 1, which it reaches at h = -1.
    if (h < 0.0)
        o.mScaleX = o.mScaleY = (h + 1.0) * mid - h;
    else
        o.mScaleX = o.mScaleY = h * o.mPickStartScale + (1.0 - h) * mid;
}

// Slides an inventory item to its slot, letting items of a row start one after another from the
// left. It reads mSlideCountdown but doesn't advance it.
void Quest::UpdateInventorySlide(QuestObject& o)
{
    if (!o.mInInventory || !Shown(o) || o.mPickCountdown != 0.0)
        return;
    if (o.mX == o.mSlotX && o.mY == o.mSlotY)
        return;
    const GameConfig& config = mApp->mConfig;
    const double anim = config.RET_ANIM, diff = config.RET_DIFF;
    const int height = o.mImage ? o.mImage->mHeight : 0;
    bool held = false;
    for (int i = 0; i < mInventoryCount && i < kQuestObjectCapacity && !held; i++) {
        const QuestObject* b = mInventoryList[i];
        if (!b || b == &o || !Shown(*b) || b->mPickCountdown != 0.0 || b->mX == b->mSlotX || b->mSlotX >= o.mSlotX)
            continue;
        const int bHeight = b->mImage ? b->mImage->mHeight : 0;
        // Rows are compared by the middle of the pictures, since items of different heights in one
        // row have different tops.
        if (o.mY + height / 2 != b->mY + bHeight / 2)
            continue;
        // The item to the left holds this one until it has been sliding for RET_DIFF: with
        // RET_ANIM 20 and RET_DIFF 5, until its countdown is down to 15.
        held = b->mSlideCountdown == 0.0 || b->mSlideCountdown > anim - diff;
    }
    const double k = o.mSlideCountdown;
    if (k > 0.0) {
        // A held item stops where it is; once released it starts a new slide from that position
        // with the full time.
        if (held) {
            o.mSlideCountdown = 0.0;
            return;
        }
        // Eases from 0 to 1 along half a sine wave: 0 at the full countdown, 0.5 halfway, 1 at the
        // end.
        const double e = anim > 0.0 ? (std::sin((1.0 - k / anim - 0.5) * kPiF) + 1.0) * 0.5 : 1.0;
        // start + e (target - start): an axis that does not move stays exactly
        // where it is, so an item keeps its row for the blocker test.
        o.mX = o.mCorners[0].x = o.mSlideStartX + e * (o.mSlideTargetX - o.mSlideStartX);
        o.mY = o.mCorners[0].y = o.mSlideStartY + e * (o.mSlideTargetY - o.mSlideStartY);
        return;
    }
    if (o.mY == o.mSlotY && held)
        return;
    // Start and target are fixed for the whole slide, so a slot that moves meanwhile is taken up
    // only by the next slide.
    o.mSlideStartX = o.mX;
    o.mSlideStartY = o.mY;
    o.mSlideTargetX = o.mSlotX;
    o.mSlideTargetY = o.mSlotY;
    if (anim > 0.0) {
        o.mSlideCountdown = anim;
        return;
    }
    // A slide time of 0 or less ends the slide at once.
    o.mSlideCountdown = 0.0;
    o.mX = o.mEffX = o.mCorners[0].x = o.mSlotX;
    o.mY = o.mEffY = o.mCorners[0].y = o.mSlotY;
}

// Posts the "any" and "all" messages for a group's members. Empty member entries don't count: with
// three members and two visible only "_is_visible_any" is sent, and a group without members sends
// nothing.
void Quest::PostGroupEvents(int index)
{
    if (index < 0 || index >= kQuestObjectCapacity)
        return;
    const QuestObject& g = mObjects[index];
    const int count = std::min(g.mMemberCount, kGroupMemberCapacity);
    int visible = 0, ready = 0, members = 0;
    for (int i = 0; i < count; i++) {
        const QuestObject* m = g.mMembers[i];
        if (!m)
            continue;
        members++;
        visible += m->mVisible ? 1 : 0;
        ready += m->IsReady() ? 1 : 0;
    }
    if (members == 0)
        return;
    if (visible > 0) {
        AddMessage(g.mName + "_is_visible_any");
        if (visible == members)
            AddMessage(g.mName + "_is_visible_all");
    }
    if (ready > 0) {
        AddMessage(g.mName + "_is_ready_any");
        if (ready == members)
            AddMessage(g.mName + "_is_ready_all");
    }
}

} // namespace Lumo
