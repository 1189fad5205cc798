/*
 * Holds the record operations of a scene object: changing its picture and placement, testing
 * points, and setting one value over a whole group. The two deep setters share one walk, SetDeep.
 * Pointers to pictures, members and particles are copied or cleared here, never freed.
 */
#include "game/seams/QuestObject.h"

#include "graphics/Image.h"

#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

constexpr int kDeepVisitLimit = 9999;

// Pre-order walk over the object and its members, giving up (false) on the visit
// after the limit. A member's failure ends every level above it at once, so one
// counter over an explicit stack is the same as the recursive walk.
template <typename Set> bool SetDeep(QuestObject* root, Set set)
{
    std::vector<QuestObject*> pending{root};
    int visits = 0;
    while (!pending.empty()) {
        QuestObject* object = pending.back();
        pending.pop_back();
        // Visits 1 to 9999 set the value; visit 10000 returns false and leaves those values in
        // place.
        if (++visits > kDeepVisitLimit)
            return false;
        set(object);
        // Pushed last to first, so the first member is popped next and the order matches
        // recursion.
        for (int i = std::min(object->mMemberCount, kGroupMemberCapacity) - 1; i >= 0; i--)
            if (object->mMembers[i])
                pending.push_back(object->mMembers[i]);
    }
    return true;
}

} // namespace

void QuestObject::SetImage(Image* image)
{
    mImage = image;
    if (!image)
        return;
    mWidth = image->GetWidth();
    mHeight = image->GetHeight();
}

void QuestObject::ResetTransform(const QuestObject& parent)
{
    mX = mEffX;
    mY = mEffY;
    mRotating = mRotated;
    mRotation = mEffRotation;
    mOpacity = mEffOpacity;
    mScaleX = parent.mScaleX;
    mScaleY = parent.mScaleY;
    mParent = -1;
}

bool QuestObject::Contains(double x, double y) const
{
    const QuadCorner& p0 = mCorners[0];
    if (!mRotated)
        return p0.x <= x && x < mCorners[2].x && p0.y <= y && y < mCorners[2].y;
    double ux = mCorners[1].x - p0.x, uy = mCorners[1].y - p0.y;
    double vx = mCorners[3].x - p0.x, vy = mCorners[3].y - p0.y;
    double dx = x - p0.x, dy = y - p0.y;
    // The dot products are compared with squared side lengths, which needs no root or division:
    // with a side of 10 along x, a dx of 4 gives du 40, within 0 to 100.
    double du = dx * ux + dy * uy;
    double dv = dx * vx + dy * vy;
    return 0.0 <= du && du <= ux * ux + uy * uy && 0.0 <= dv && dv <= vx * vx + vy * vy;
}

bool QuestObject::SetHighlightKindDeep(int value)
{
    return SetDeep(this, [value](QuestObject* o) { o->mHighlightKind = value; });
}

bool QuestObject::SetHighlightLetterDeep(char value)
{
    return SetDeep(this, [value](QuestObject* o) { o->mHighlightLetter = value; });
}

void QuestObject::RemoveMember(const QuestObject* member)
{
    QuestObject** last = mMembers + std::min(mMemberCount, kGroupMemberCapacity);
    // std::remove packs the kept members to the front; the slots left over are then nulled so no
    // stale pointers stay.
    QuestObject** end = std::remove(mMembers, last, member);
    int count = int(end - mMembers);
    std::fill(end, last, nullptr);
    mMemberCount = count;
}

void QuestObject::CopyFrom(const QuestObject& source)
{
    if (&source == this)
        return;
    *this = source;
    mParticlesBorrowed = mParticles != nullptr;
}

bool QuestObject::IsReady() const
{
    if (mReady != 0)
        return mReady == 1;
    return mVisible && mEffOpacity == 1.0 && mEffScaleX == 1.0 && mEffScaleY == 1.0;
}

} // namespace Lumo
