// The jigsaw in play: taking, carrying, turning and dropping pieces, the
// lift and turn animations, the joining of groups, and the drawing.
#include "minigames/MGPuzzle.h"

#include <algorithm>
#include <cmath>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"

namespace Lumo {

namespace {

constexpr int kBottomBand = 20; // moves this close to the bottom are ignored

double Radians(double degrees)
{
    return degrees * 3.1415927 / 180.0;
}

// Pieces join only while turned a whole number of times.
bool Upright(double angle)
{
    // The fraction is cut off before the test, so 360.7 counts as 360 and passes, while -359.6
    // becomes -359 and fails. Whole turns pass in either direction, which matters because each
    // turn lowers the target by 90.
    return std::fmod(std::trunc(angle), 360.0) == 0.0;
}

bool OverHud(GameApp* app, int x, int y)
{
    return app->mMainPanel && app->mMainPanel->IsOverHud(x, y);
}

} // namespace

// Moves the lifts first, then the angles. mLift runs from 0 (resting) to 1 (fully raised), and
// mLiftSpeed gives its direction: positive after a pick-up, negative after a drop, 0 at either
// end. MouseMove and MouseUp read these two fields to decide whether the held piece may be moved
// or dropped.
void MGPuzzle::UpdateF(float step)
{
    MGHideWithQuest(this);
    if (!mVisible)
        return;
    for (int i = 0; i < mPieceCount; i++) {
        Piece& p = mPieces[i];
        p.mLift += step * p.mLiftSpeed;
        if (p.mLiftSpeed < 0.0) {
            if (p.mLift > 0.0)
                continue;
            p.mLift = 0.0;
            p.mLiftSpeed = 0.0;
            // The first member of the dropped group to land does the joining for the whole group.
            // Clearing mHeld keeps the other members from repeating it and lets MouseDown take a
            // new piece. The group size is read only afterwards, because the merge may have
            // enlarged the group.
            if (mHeld >= 0) {
                MergeHeldGroup(mHeld);
                mHeld = -1;
            }
            // Assembled groups lie under the loose pieces.
            const int g = mGroupOf[i];
            if (mGroupSizes[g] > 1)
                for (int k = 0; k < mGroupSizes[g]; k++)
                    MoveToBottom(mGroups[g][k]);
        } else if (p.mLift >= 1.0) {
            p.mLift = 1.0;
            p.mLiftSpeed = 0.0;
        }
    }
    const double turn = step * mRotationSpeed;
    for (int i = 0; i < mPieceCount; i++) {
        Piece& p = mPieces[i];
        const double difference = p.mTargetAngle - p.mAngle;
        if (difference == 0.0)
            continue;
        // The extra degree makes the angle end exactly on its target instead of stepping past it.
        // With a turn of 5 degrees in this update, a difference of 5.9 is closed at once and one
        // of 40 becomes 35.
        if (std::fabs(difference) < turn + 1.0)
            p.mAngle = p.mTargetAngle;
        else
            p.mAngle += difference > 0.0 ? turn : -turn;
    }
}

// Takes the topmost piece under the pointer with its whole group, or turns the held piece when
// turning is on and button is 1. While something is held no second piece is taken: the press then
// only sets mMoveCount to 0, so a release after fewer than mMinDrag moves drops the group.
void MGPuzzle::MouseDown(int x, int y, int button, int clickCount)
{
    if (mDone)
        return;
    if (!OverHud(mApp, x, y))
        if (Quest* quest = MGCurrentQuest(mApp))
            quest->AddMessage("mg_puzzle_click");
    mMoveCount = 0;
    MGPanelMouseDown(mApp, x, y, button, clickCount);
    if (mRotate && button == 1) {
        // Only a single piece turns, because the stored offsets that hold a group together are not
        // turned with it.
        if (mHeld >= 0 && mGroupSizes[mGroupOf[mHeld]] == 1)
            mPieces[mHeld].mTargetAngle -= 90.0;
        return;
    }
    if (mHeld >= 0)
        return;
    // The draw order runs from bottom to top, so the backward search finds the piece that is drawn
    // over the others.
    for (int k = mPieceCount - 1; k >= 0; k--) {
        const int p = mDrawOrder[k];
        if (!HitPiece(x, y, p))
            continue;
        mHeld = p;
        const int g = mGroupOf[p];
        for (int m = 0; m < mGroupSizes[g]; m++) {
            mPieces[mGroups[g][m]].mLiftSpeed = mLiftStep;
            MoveToTop(mGroups[g][m]);
        }
        // Keeping the distance from the pointer to the piece's corner stops the piece from jumping
        // when the first move arrives.
        mGrabX = x - mPieces[p].mX;
        mGrabY = y - mPieces[p].mY;
        break;
    }
    // A release right after this press is a click: the piece stays carried.
    mMoveCount = mMinDrag;
}

void MGPuzzle::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
    if (mDone || x < 0 || y < 0 || x > mWidth || y > mHeight - kBottomBand || OverHud(mApp, x, y))
        return;
    mMoveCount++;
    if (mHeld < 0)
        return;
    Piece& held = mPieces[mHeld];
    // The piece follows the pointer only once UpdateF has begun to raise it, and no longer after
    // the drop, so it lands where it was released.
    if (!(held.mLift > 0.0 && held.mLiftSpeed >= 0.0))
        return;
    const int previousX = held.mX, previousY = held.mY;
    held.mX = x - mGrabX;
    held.mY = y - mGrabY;
    PlaceHeldGroup();
    // The three passes test x alone, y alone and then both together. Undoing one axis keeps the
    // move along the other, so a group pushed against an edge can still slide along it.
    for (int axis = 0; axis < 3; axis++)
        KeepOnScreen(previousX, previousY, axis);
}

void MGPuzzle::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGPuzzle::MouseUp(int x, int y, int button, int clickCount)
{
    if (mDone)
        return;
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    if (mRotate && button == 1)
        return;
    // With mMinDrag at 5, the press that takes a piece sets the count to 5. Up to five moves leave
    // it between 5 and 10 and the piece stays carried; a sixth makes it 11 and this release a
    // drop.
    if (mMoveCount >= mMinDrag && mMoveCount <= 2 * mMinDrag)
        return;
    // The speed is 0 only when the lift has finished, so a release during the rise is ignored and
    // a second release cannot restart a fall.
    if (mHeld < 0 || mPieces[mHeld].mLiftSpeed != 0.0)
        return;
    const int g = mGroupOf[mHeld];
    for (int m = 0; m < mGroupSizes[g]; m++)
        mPieces[mGroups[g][m]].mLiftSpeed = -mLiftStep;
}

void MGPuzzle::PlaceHeldGroup()
{
    const Piece& held = mPieces[mHeld];
    const int g = mGroupOf[mHeld];
    for (int m = 0; m < mGroupSizes[g]; m++) {
        const int member = mGroups[g][m];
        if (member == mHeld)
            continue;
        // An offset is the owner's place minus the other piece's place: a held piece at 300 with
        // an offset of 50 puts the member at 250.
        mPieces[member].mX = held.mX - held.mOffsets[member].mDx;
        mPieces[member].mY = held.mY - held.mOffsets[member].mDy;
    }
}

void MGPuzzle::KeepOnScreen(int previousX, int previousY, int axis)
{
    const int left = kScreenMargin, top = kScreenMargin;
    const int right = mWidth - kScreenMargin;
    int bottom = mHeight - kScreenMargin;
    const QuestBase* quest = mApp->mQuest;
    if (quest && quest->mMainBoardMade && mApp->mMainPanel)
        bottom -= mApp->mMainPanel->mMainRect.mHeight;
    bool inX = false, inY = false, inBoth = false;
    const int g = mGroupOf[mHeld];
    for (int m = 0; m < mGroupSizes[g]; m++) {
        const Piece& p = mPieces[mGroups[g][m]];
        const bool alongX = p.mX + p.mPicture->mWidth > left && p.mX < right;
        const bool alongY = p.mY + p.mPicture->mHeight > top && p.mY < bottom;
        inX = inX || alongX;
        inY = inY || alongY;
        // One member must be inside on both axes. A member inside only across and another inside
        // only down would set inX and inY although no part of the group lies within the margins.
        inBoth = inBoth || (alongX && alongY);
    }
    Piece& held = mPieces[mHeld];
    if ((axis == 0 || axis == 2) && !(axis == 0 ? inX : inBoth))
        held.mX = previousX;
    if ((axis == 1 || axis == 2) && !(axis == 1 ? inY : inBoth))
        held.mY = previousY;
    // The next pass tests the members' places, so they have to follow the held piece before it
    // runs.
    PlaceHeldGroup();
}

void MGPuzzle::MoveToTop(int piece)
{
    int* end = mDrawOrder + mPieceCount;
    int* at = std::find(mDrawOrder, end, piece);
    // The piece goes to the end and those above it move down one place in unchanged order: from 3
    // 0 2 1, moving 0 gives 3 2 1 0.
    if (at != end)
        std::rotate(at, at + 1, end);
}

void MGPuzzle::MoveToBottom(int piece)
{
    int* end = mDrawOrder + mPieceCount;
    int* at = std::find(mDrawOrder, end, piece);
    if (at != end)
        std::rotate(mDrawOrder, at, at + 1);
}

// Joins each group that fits the dropped one, in order of group number. The dropped group keeps
// its number b and takes in the others, so later groups are tested against the enlarged group,
// while a group already passed over is not tried again.
void MGPuzzle::MergeHeldGroup(int held)
{
    Quest* quest = MGCurrentQuest(mApp);
    const int b = mGroupOf[held];
    for (int g = 0; g < mPieceCount; g++) {
        if (g == b || mGroupSizes[g] == 0)
            continue;
        bool meet = false;
        for (int i = 0; i < mGroupSizes[b] && !meet; i++) {
            const int p = mGroups[b][i];
            if (!Upright(mPieces[p].mAngle))
                continue;
            for (int j = 0; j < mGroupSizes[g] && !meet; j++) {
                const int q = mGroups[g][j];
                const Offset& toQ = mPieces[p].mOffsets[q];
                // With a tolerance of 10 and an offset of 50, a piece at 300 expects its partner
                // at 250; a partner at 245 is 5 away and fits. The snap below then puts the
                // dropped piece at 295.
                meet = Upright(mPieces[q].mAngle) &&
                       std::abs(mPieces[p].mX - toQ.mDx - mPieces[q].mX) < mTolerance &&
                       std::abs(mPieces[p].mY - toQ.mDy - mPieces[q].mY) < mTolerance && PiecesTouch(q, p);
            }
        }
        if (!meet)
            continue;
        if (quest)
            quest->AddMessage("mg_puzzle_merged");
        // The dropped group snaps to its place next to the group it joins.
        const Piece& first = mPieces[mGroups[g][0]];
        for (int i = 0; i < mGroupSizes[b]; i++) {
            Piece& m = mPieces[mGroups[b][i]];
            const Offset& toFirst = m.mOffsets[mGroups[g][0]];
            m.mX = toFirst.mDx + first.mX;
            m.mY = toFirst.mDy + first.mY;
        }
        // The snap comes before this append, so only the old members of b are moved. Group b can
        // grow to mPieceCount members, and its row must have room for that many.
        for (int j = 0; j < mGroupSizes[g]; j++) {
            mGroups[b][mGroupSizes[b]++] = mGroups[g][j];
            mGroupOf[mGroups[g][j]] = b;
        }
        mGroupSizes[g] = 0;
        if (mGroupSizes[b] == mPieceCount) {
            if (quest)
                quest->AddMessage("mg_puzzle_done");
            mDone = true;
            PlaceReadyObject();
        }
    }
}

// Gives 0 by 0 when nothing is lifted. The pictures count at their plain size, because
// LiftedTransform applies the growth itself.
void MGPuzzle::LiftedBounds(int& width, int& height) const
{
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < mPieceCount; i++) {
        const Piece& p = mPieces[i];
        if (!(p.mLift > 0.0))
            continue;
        const int r = p.mX + p.mPicture->mWidth, b = p.mY + p.mPicture->mHeight;
        left = any ? std::min(left, p.mX) : p.mX;
        top = any ? std::min(top, p.mY) : p.mY;
        right = any ? std::max(right, r) : r;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    width = right - left;
    height = bottom - top;
}

// Resting pieces first, then the lifted pieces' shadows, then the lifted
// pieces, grown by the size change and spread from the held piece.
void MGPuzzle::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    for (int k = 0; k < mPieceCount; k++) {
        const Piece& p = mPieces[mDrawOrder[k]];
        // The exact comparison holds because UpdateF sets a landed piece to 0.0, so a piece is
        // drawn either here or in the lifted pass.
        if (p.mLift == 0.0)
            g->DrawImageRotated(p.mPicture, p.mX, p.mY, Radians(p.mAngle));
    }
    for (int k = 0; k < mPieceCount; k++) {
        const Piece& p = mPieces[mDrawOrder[k]];
        if (p.mLift > 0.0 && p.mShadow)
            g->DrawImageTransform(p.mShadow, LiftedTransform(mDrawOrder[k], true, 0, 0), 0.0f, 0.0f);
    }
    int boundsWidth = 0, boundsHeight = 0;
    LiftedBounds(boundsWidth, boundsHeight);
    for (int k = 0; k < mPieceCount; k++) {
        const Piece& p = mPieces[mDrawOrder[k]];
        if (p.mLift > 0.0)
            g->DrawImageTransformF(p.mPicture, LiftedTransform(mDrawOrder[k], false, boundsWidth, boundsHeight), 0.0f,
                                   0.0f);
    }
}

Transform MGPuzzle::LiftedTransform(int index, bool shadow, int boundsWidth, int boundsHeight) const
{
    const Piece& p = mPieces[index];
    const double lift = p.mLift, s = 1.0 + mSizeChange * lift;
    // Lifted pieces move apart from the held one as they grow.
    double ox = 0.0, oy = 0.0;
    if (mHeld >= 0 && index != mHeld) {
        // With a size change of 0.1 at full lift, a piece 50 to the right of the held one moves 5
        // further. A held piece 50 wide grows to 55, so the two still meet edge to edge.
        ox = lift * mSizeChange * p.mOffsets[mHeld].mDx;
        oy = lift * mSizeChange * p.mOffsets[mHeld].mDy;
    }
    const double middleX = p.mX + ox + s * p.mPicture->mWidth / 2.0;
    const double middleY = p.mY + oy + s * p.mPicture->mHeight / 2.0;
    Transform t;
    t.RotateRad((float)Radians(p.mAngle));
    t.Scale((float)s, (float)s);
    // The growth runs right and down from the held piece's corner. The picture is therefore moved
    // back by half the growth of the bounds, 10 for a width of 200 and a change of 0.1, while the
    // shadow gets its own shift instead.
    if (shadow)
        t.Translate((float)(lift * mShadowShift + middleX), (float)(lift * mShadowShift + middleY));
    else
        t.Translate((float)(middleX - lift * boundsWidth * mSizeChange / 2.0),
                    (float)(middleY - lift * boundsHeight * mSizeChange / 2.0));
    return t;
}

} // namespace Lumo
