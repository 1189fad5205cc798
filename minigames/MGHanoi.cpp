/*
 * Plays the Towers of Hanoi with a crane that carries the disks. Start reads crane, towers and
 * disks from the quest's objects and piles every disk on the first tower. A press on a top disk
 * takes it and a press on another tower calls Transfer, which changes the piles at once and queues
 * chains of timed motions for the pictures. UpdateF only advances the clock; Draw runs the motions
 * against it and places the objects through quest statements. Presses are ignored while a motion
 * runs, and OnIdle reports the win after the last one.
 */
#include "minigames/MGHanoi.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/seams/QuestObject.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr double kMessageStepMs = 3.0;
constexpr int kHidden = -1000;

// All four edges belong to the box: with x 10 and width 20, both 10 and 30 are inside.
bool Holds(float x, float y, float w, float h, int px, int py)
{
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

bool IsObject(Quest* quest, const std::string& name)
{
    const int slot = quest->FindObjSilent(name);
    return slot > 0 && slot < kPlaceholderSlot;
}

} // namespace

MGHanoi::MGHanoi(GameApp* app) : MiniGameWidget(app) {}

// The factors are long long so that large times can't overflow the sum. With 1000 ms across and
// 500 ms up or down, a transfer takes 3000 + 2000 = 5000 ms.
bool MGHanoi::TravelTimesPlay(int horizontalTime, int verticalTime)
{
    // One move of the player takes the crane across to the disk, then
    // down, up, across, down and up again: it must end within a minute.
    // A time of 0 or less moves at 2 ms a pixel (a few seconds on screen).
    const long long transfer = 3LL * std::max(horizontalTime, 0) + 4LL * std::max(verticalTime, 0);
    if (transfer <= kMaxTransferTime)
        return true;
    MGRefuse(mApp, FormatString("set_mg_hanoi_params: a disk's transfer of three crane moves across of %d ms and four "
                                "up or down of %d ms takes %lld ms, longer than %d ms",
                                horizontalTime, verticalTime, transfer, kMaxTransferTime));
    return false;
}

// While the game shows, a refused pair of times leaves all three values as they were. Before that
// anything is stored, and Start checks the times.
void MGHanoi::SetParams(int hookOffset, int horizontalTime, int verticalTime)
{
    if (mVisible && !TravelTimesPlay(horizontalTime, verticalTime))
        return;
    mHookOffset = hookOffset;
    mHorizontalTime = horizontalTime;
    mVerticalTime = verticalTime;
}

// The format takes a prefix and a number, so a picture is looked for as tower1 first and as
// tower01 next. On failure picture and box are left untouched, which is why Start clears the
// highlight and drag pictures before asking for them. A null box asks for the picture alone.
bool MGHanoi::FindPicture(Quest* quest, const char* format, int i, Image*& picture, float* box)
{
    int slot = quest->FindObjSilent(FormatString(format, "", i));
    if (slot <= 0 || slot >= kPlaceholderSlot)
        slot = quest->FindObjSilent(FormatString(format, "0", i));
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return false;
    const QuestObject& o = quest->mObjects[slot];
    picture = o.mImage;
    if (box) {
        box[0] = (float)(int)o.mCorners[0].x;
        box[1] = (float)(int)o.mCorners[0].y;
        // An object without a picture still gets a box, from its own size.
        box[2] = (float)(o.mImage ? o.mImage->mWidth : o.mWidth);
        box[3] = (float)(o.mImage ? o.mImage->mHeight : o.mHeight);
    }
    return true;
}

// Sets all play state back, reads the objects, refuses a set that can't be played and only then
// builds the pile and shows the game.
void MGHanoi::Start()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || !TravelTimesPlay(mHorizontalTime, mVerticalTime))
        return;
    mClock = 0.0;
    mRunningCount = 0;
    mNextFollower = 0;
    mWon = false;
    mBusy = false;
    mCraneDisk = nullptr;
    mTaken = nullptr;
    mHoveredTower = nullptr;
    mHoveredDisk = nullptr;

    // The crane may be missing. Its fields then keep the values they had, and no statement is made
    // for it.
    const int craneSlot = quest->FindObjSilent("kran");
    if (craneSlot > 0 && craneSlot < kPlaceholderSlot) {
        const QuestObject& o = quest->mObjects[craneSlot];
        mCranePicture = o.mImage;
        mCraneX = (float)(int)o.mCorners[0].x;
        mCraneY = (float)(int)o.mCorners[0].y;
        mCraneW = (float)(o.mImage ? o.mImage->mWidth : o.mWidth);
        mCraneH = (float)(o.mImage ? o.mImage->mHeight : o.mHeight);
    }

    mTowerCount = 0;
    for (int i = 1; i <= kMaxTowers; i++) {
        // The entry after the last is filled in place and counted only once its object is found,
        // so the first missing number ends the list.
        Tower& t = mTowers[mTowerCount];
        float box[4];
        if (!FindPicture(quest, "tower%s%d", i, t.mPicture, box))
            break;
        t.mX = box[0], t.mY = box[1], t.mW = box[2], t.mH = box[3];
        t.mHighlight = nullptr;
        FindPicture(quest, "towerlight%s%d", i, t.mHighlight, nullptr);
        mTowerCount++;
    }
    mDiskCount = 0;
    for (int j = 1; j <= kMaxDisks; j++) {
        Disk& d = mDisks[mDiskCount];
        float box[4];
        if (!FindPicture(quest, "disk%s%d", j, d.mPicture, box))
            break;
        d.mX = box[0], d.mY = box[1], d.mW = box[2], d.mH = box[3];
        d.mHighlight = d.mDrag = nullptr;
        FindPicture(quest, "disklight%s%d", j, d.mHighlight, nullptr);
        FindPicture(quest, "diskdrag%s%d", j, d.mDrag, nullptr);
        mDiskCount++;
    }

    // Refused: nothing to play, a pile that can never be moved, or more than
    // the statements can name.
    std::string refusal;
    if (mTowerCount < 2)
        refusal = FormatString("Hanoi needs two towers at least, found %d", mTowerCount);
    else if (mDiskCount < 1)
        refusal = "Hanoi needs a disk, found none";
    else if (mTowerCount < 3 && mDiskCount > 1)
        // Two towers: the smallest disk always stands where the next would go.
        refusal = FormatString("Hanoi with two towers can not move %d disks, it needs three towers", mDiskCount);
    else if (mTowerCount > kMaxNamed || mDiskCount > kMaxNamed)
        refusal = FormatString("Hanoi names at most %d towers and %d disks, found %d and %d", kMaxNamed, kMaxNamed,
                               mTowerCount, mDiskCount);
    if (!refusal.empty()) {
        // With both counts at 0 the mouse handlers find no disk or tower to act on.
        mTowerCount = mDiskCount = 0;
        MGRefuse(mApp, refusal);
        return;
    }

    for (int i = 0; i < mTowerCount; i++) {
        mTowers[i].mIndex = i;
        mTowers[i].mTop = nullptr;
        mTowers[i].mCount = 0;
    }
    // The first disk is the top of the pile and the smallest. The size rule later compares only
    // mIndex, a lower index being a smaller disk.
    mTowers[0].mTop = &mDisks[0];
    mTowers[0].mCount = mDiskCount;
    for (int j = 0; j < mDiskCount; j++) {
        Disk& d = mDisks[j];
        d.mTower = &mTowers[0];
        d.mIndex = j;
        d.mBelow = j + 1 < mDiskCount ? &mDisks[j + 1] : nullptr;
        // This is how far a disk sinks into what carries it, taken from the scene. A disk at y 100
        // with height 30 over one at y 120 has the offset 10. The lowest disk is measured against
        // the tower's bottom edge, and Transfer uses the value on each landing.
        d.mStackOffset = d.mBelow ? d.mY + d.mH - d.mBelow->mY : d.mY + d.mH - (mTowers[0].mY + mTowers[0].mH);
    }

    // The objects the draw statements move, under their two-digit names; a
    // missing one is said once here and its statements skipped.
    std::string missing;
    // The flag is kept for PlacementStatements, which leaves out each object that was not found
    // here.
    auto check = [&](const std::string& name, bool& named) {
        named = IsObject(quest, name);
        if (!named)
            missing += (missing.empty() ? "" : ", ") + name;
    };
    check("kran", mCraneNamed);
    for (int i = 0; i < mTowerCount; i++)
        check(FormatString("towerlight0%d", i + 1), mTowerLightNamed[i]);
    for (int j = 0; j < mDiskCount; j++) {
        check(FormatString("disk0%d", j + 1), mDiskNamed[j]);
        check(FormatString("disklight0%d", j + 1), mDiskLightNamed[j]);
        check(FormatString("diskdrag0%d", j + 1), mDiskDragNamed[j]);
    }
    if (!missing.empty())
        quest->ScriptError("Hanoi can not place the missing objects " + missing);

    mWon = false;
    mVisible = true;
    quest->AddNote("mg_hanoi_shown");
}

void MGHanoi::Stop()
{
    MGStopShape(this, "mg_hanoi_shown", false, true);
}

// The clock stands still while the game is hidden, so motions under way wait and go on from where
// they were.
void MGHanoi::UpdateF(float step)
{
    MGHideWithQuest(this);
    if (mVisible)
        mClock += (double)step * mApp->mUpdateInterval;
}

// The pointer is stored even while motions run, because OnIdle repeats the move from it. A disk
// under the pointer goes before the tower behind it, so a tower is hovered only beside its disks.
void MGHanoi::MouseMove(int x, int y)
{
    mPointerX = x;
    mPointerY = y;
    mHoveredTower = nullptr;
    if (mRunningCount > 0)
        return;
    Disk* under = nullptr;
    for (int j = 0; j < mDiskCount && !under; j++)
        if (Holds(mDisks[j].mX, mDisks[j].mY, mDisks[j].mW, mDisks[j].mH, x, y))
            under = &mDisks[j];
    // Only the top disk of a pile can be taken, so only it lights up. The taken one is left out
    // because it has its highlight already.
    mHoveredDisk = under && under->mTower->mTop == under && under != mTaken ? under : nullptr;
    if (under || !mTaken)
        return;
    for (int i = 0; i < mTowerCount; i++) {
        Tower& t = mTowers[i];
        if (&t == mTaken->mTower || !Holds(t.mX, t.mY, t.mW, t.mH, x, y))
            continue;
        // A disk may go on an empty tower or on a larger disk: the one with index 1 may go on
        // index 2 but not on index 0.
        if (!t.mTop || t.mTop->mIndex >= mTaken->mIndex)
            mHoveredTower = &t;
        return;
    }
}

void MGHanoi::MouseDown(int x, int y, int button, int clickCount)
{
    // The panel drawn over the towers takes the presses that fall on it.
    if (mApp->mMainPanel && mApp->mMainPanel->IsOverHud(x, y)) {
        mApp->mMainPanel->MouseDown(x, y, button, clickCount);
        return;
    }
    HandlePress(x, y);
}

// A release acts as a press does. After a press that sent the crane off, it does nothing while the
// crane still moves. Later, over the same disk, it takes that disk again without starting a
// motion.
void MGHanoi::MouseUp(int x, int y, int button, int clickCount)
{
    if (mApp->mMainPanel && mApp->mMainPanel->IsOverHud(x, y)) {
        mApp->mMainPanel->MouseUp(x, y, button, clickCount);
        return;
    }
    HandlePress(x, y);
}

void MGHanoi::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

// Top disks are tried before towers, so a press on another tower's top disk takes that disk
// instead of moving the taken one there. To move it, the press must fall on the tower beside its
// top disk.
void MGHanoi::HandlePress(int x, int y)
{
    if (mRunningCount > 0)
        return;
    mHoveredTower = nullptr;
    for (int i = 0; i < mTowerCount; i++) {
        Disk* top = mTowers[i].mTop;
        if (!top || !Holds(top->mX, top->mY, top->mW, top->mH, x, y))
            continue;
        mTaken = top;
        // The crane travels only when another disk than the last is chosen. It keeps its height
        // and goes to the tower's x, and mBusy is cleared when it arrives.
        if (top != mCraneDisk) {
            mCraneDisk = top;
            mBusy = true;
            AddMoveStep(nullptr, &mCraneX, &mCraneY, mCraneX, mCraneY, top->mTower->mX, mCraneY, mHorizontalTime,
                        &mBusy);
        }
        return;
    }
    if (!mTaken)
        return;
    for (int i = 0; i < mTowerCount; i++) {
        Tower& t = mTowers[i];
        if (&t == mTaken->mTower || !Holds(t.mX, t.mY, t.mW, t.mH, x, y))
            continue;
        if (!t.mTop || t.mTop->mIndex >= mTaken->mIndex)
            Transfer(mTaken, &t);
        // The first tower under the pointer decides, even if its top disk is too small to take the
        // move.
        return;
    }
}

// Queues one chain for the disk and one for the crane, then changes the piles. The positions must
// be worked out first, since they depend on the old tops and the old tower. The pictures follow
// later, while the piles already show the finished move.
void MGHanoi::Transfer(Disk* disk, Tower* target)
{
    Tower* source = disk->mTower;
    const double h = mHorizontalTime, v = mVerticalTime;
    // Added to the disk's place on top of the pile, the offset sinks it again: over a top at y
    // 200, a disk of height 30 with offset 10 lands at 180.
    const float landingY = target->mTop ? target->mTop->mY - disk->mH + disk->mStackOffset
                                        : target->mY + target->mH - disk->mH + disk->mStackOffset;
    // The disk's height when the crane is up. With the crane at y 0, height 100 and hook offset 20
    // the disk hangs at 80. The sums for hookY and setY below turn this round to get the crane's
    // height from the disk's.
    const float liftY = mCraneY + mCraneH - mHookOffset;
    // The disk keeps its distance from the tower's left edge: from 110 on a tower at 100 it goes
    // to 310 on a tower at 300.
    const float acrossX = target->mX - (source->mX - disk->mX);

    float* dx = &disk->mX;
    float* dy = &disk->mY;
    // This step moves nothing. It holds the disk still while the crane goes across and down to it,
    // so with 500 ms across and 300 ms down the lift can start after 800 ms and the short message
    // step.
    Motion* m = AddMoveStep(nullptr, dx, dy, disk->mX, disk->mY, disk->mX, disk->mY, h + v);
    m = AddMessageStep(m, FormatString("mg_hanoi_obj_taken_%d", disk->mIndex), kMessageStepMs);
    m = AddMoveStep(m, dx, dy, disk->mX, disk->mY, disk->mX, liftY, v);
    m = AddMoveStep(m, dx, dy, disk->mX, liftY, acrossX, liftY, h);
    AddMoveStep(m, dx, dy, acrossX, liftY, acrossX, landingY, v);

    float* cx = &mCraneX;
    float* cy = &mCraneY;
    const float restY = mCraneY;
    const float hookY = disk->mY - mCraneH + mHookOffset;
    const float setY = landingY - mCraneH + mHookOffset;
    m = AddMoveStep(nullptr, cx, cy, mCraneX, restY, source->mX, restY, h);
    m = AddMoveStep(m, cx, cy, source->mX, restY, source->mX, hookY, v);
    m = AddMoveStep(m, cx, cy, source->mX, hookY, source->mX, restY, v);
    m = AddMoveStep(m, cx, cy, source->mX, restY, target->mX, restY, h);
    m = AddMoveStep(m, cx, cy, target->mX, restY, target->mX, setY, v);
    AddMoveStep(m, cx, cy, target->mX, setY, target->mX, restY, v);

    // The order matters: the source needs the old mBelow before it is overwritten, and the disk
    // needs the target's old top before it becomes the top itself.
    source->mTop = disk->mBelow;
    source->mCount--;
    disk->mBelow = target->mTop;
    target->mTop = disk;
    target->mCount++;
    disk->mTower = target;
    mTaken = nullptr;
    // Won when the last tower holds every disk. This is only noted here, so that the message waits
    // until the disk has landed.
    if (target == &mTowers[mTowerCount - 1] && target->mCount == mDiskCount)
        mWon = true;
}

// Without a previous step this opens a new chain in mRunning, or returns null when that is full.
// Otherwise it links a follower from mFollowers, which is used as a ring with no look at whether
// an entry still waits. One Transfer queues nine followers, so the ring must hold at least that
// many.
MGHanoi::Motion* MGHanoi::NewStep(Motion* previous)
{
    if (!previous) {
        // Input waits while motions run, so two chains are all there is.
        if (mRunningCount >= kMaxMotions)
            return nullptr;
        Motion* m = &mRunning[mRunningCount];
        *m = Motion();
        m->mSlot = mRunningCount++;
        return m;
    }
    if (mNextFollower >= kMaxMotions)
        mNextFollower = 0;
    Motion* m = &mFollowers[mNextFollower];
    *m = Motion();
    m->mSlot = mNextFollower++;
    m->mPrevious = previous;
    previous->mNext = m;
    return m;
}

// The start point is passed in because a queued step is made before its target gets there. Only
// the first step of a chain starts now; the others start when the one before ends. The end flag is
// cleared only if the step is the last of its chain.
MGHanoi::Motion* MGHanoi::AddMoveStep(Motion* previous, float* targetX, float* targetY, float fromX, float fromY,
                                      float toX, float toY, double duration, bool* endFlag)
{
    Motion* m = NewStep(previous);
    if (!m)
        return nullptr;
    m->mEndFlag = endFlag;
    m->mTargetX = targetX;
    m->mTargetY = targetY;
    m->mFromX = fromX, m->mFromY = fromY, m->mToX = toX, m->mToY = toY;
    m->mDuration = duration;
    if (!previous)
        StartMotion(*m);
    return m;
}

MGHanoi::Motion* MGHanoi::AddMessageStep(Motion* previous, const std::string& text, double duration)
{
    Motion* m = NewStep(previous);
    if (!m)
        return nullptr;
    m->mIsMessage = true;
    m->mText = text;
    m->mDuration = duration;
    if (!previous)
        StartMotion(*m);
    return m;
}

// A duration of exactly 0 is replaced by 2 ms for each pixel of the way: 30 across and 40 down are
// 50 pixels, so 100 ms.
void MGHanoi::StartMotion(Motion& m)
{
    if (m.mDuration == 0.0)
        m.mDuration = 2.0 * std::hypot((double)m.mToX - m.mFromX, (double)m.mToY - m.mFromY);
    m.mStart = mClock;
    m.mEnd = m.mStart + m.mDuration;
}

// Between the ends each end point is weighted by the inverse square of its distance in time, so
// the motion starts and stops gently. A quarter of the way through the time the weights stand 1 to
// 9 and a tenth of the way is done; at half time it is half. The outer branches also keep the
// division away from a distance of 0.
void MGHanoi::ApplyMotion(const Motion& m, double t) const
{
    double x, y;
    if (t <= m.mStart) {
        x = m.mFromX, y = m.mFromY;
    } else if (t >= m.mEnd) {
        x = m.mToX, y = m.mToY;
    } else {
        const double toWeight = 1.0 / ((t - m.mEnd) * (t - m.mEnd));
        const double fromWeight = 1.0 / ((t - m.mStart) * (t - m.mStart));
        x = (m.mToX * toWeight + m.mFromX * fromWeight) / (toWeight + fromWeight);
        y = (m.mToY * toWeight + m.mFromY * fromWeight) / (toWeight + fromWeight);
    }
    if (m.mTargetX)
        *m.mTargetX = (float)x;
    if (m.mTargetY)
        *m.mTargetY = (float)y;
}

// A follower takes over the slot of the step that ended, and the index moves on, so a chain ends
// at most one step in each call of RunMotions. If the chain is over, the last running motion fills
// the gap and the index stays, so that the moved one is still handled in this pass.
void MGHanoi::AdvanceOrRemove(int& slot)
{
    Motion& m = mRunning[slot];
    if (m.mNext) {
        Motion next = *m.mNext;
        next.mSlot = slot;
        next.mPrevious = nullptr;
        m = next;
        StartMotion(m);
        slot++;
        return;
    }
    if (m.mEndFlag)
        *m.mEndFlag = false;
    mRunningCount--;
    if (slot != mRunningCount) {
        mRunning[slot] = mRunning[mRunningCount];
        mRunning[slot].mSlot = slot;
    }
}

// Called on each draw. A message is sent when its step ends, not when it begins. With nothing
// running, OnIdle is called every time, not just after the last motion.
void MGHanoi::RunMotions()
{
    Quest* quest = MGCurrentQuest(mApp);
    for (int slot = 0; slot < mRunningCount;) {
        Motion& m = mRunning[slot];
        if (!m.mIsMessage)
            ApplyMotion(m, mClock);
        if (m.mEnd > mClock) {
            slot++;
            continue;
        }
        if (m.mIsMessage) {
            if (quest)
                quest->AddMessage(m.mText);
        } else {
            if (m.mTargetX)
                *m.mTargetX = m.mToX;
            if (m.mTargetY)
                *m.mTargetY = m.mToY;
        }
        AdvanceOrRemove(slot);
    }
    if (mRunningCount == 0)
        OnIdle();
}

// Repeating the last move renews the highlights for a pointer that stood still while disks moved
// under it. mWon is cleared before the message goes out, so each win is reported once.
void MGHanoi::OnIdle()
{
    MouseMove(mPointerX, mPointerY);
    if (mWon) {
        mWon = false;
        if (Quest* quest = MGCurrentQuest(mApp))
            quest->AddMessage("mg_hanoi_done");
    }
}

// The order of the statements counts. All highlights are first sent off to kHidden, and then the
// hovered tower and the hovered and taken disks get theirs back at their places. Objects are
// numbered from 1, so the disk with index 0 lights up as disklight01.
std::vector<std::string> MGHanoi::PlacementStatements() const
{
    std::vector<std::string> out;
    if (mCraneNamed)
        out.push_back(FormatString("tport kran %f %f", mCraneX, mCraneY));
    for (int i = 0; i < mTowerCount; i++)
        if (mTowerLightNamed[i])
            out.push_back(FormatString("tport towerlight0%d %d %d", i + 1, kHidden, kHidden));
    for (int j = 0; j < mDiskCount; j++) {
        const Disk& d = mDisks[j];
        if (mDiskNamed[j])
            out.push_back(FormatString("tport disk0%d %f %f", j + 1, d.mX, d.mY));
        if (mDiskLightNamed[j])
            out.push_back(FormatString("tport disklight0%d %d %d", j + 1, kHidden, kHidden));
        if (mDiskDragNamed[j])
            out.push_back(FormatString("tport diskdrag0%d %d %d", j + 1, kHidden, kHidden));
    }
    if (mHoveredTower && mTowerLightNamed[mHoveredTower->mIndex])
        out.push_back(
            FormatString("tport towerlight0%d %f %f", mHoveredTower->mIndex + 1, mHoveredTower->mX, mHoveredTower->mY));
    for (const Disk* d : {mHoveredDisk, mTaken})
        if (d && mDiskLightNamed[d->mIndex])
            out.push_back(FormatString("tport disklight0%d %f %f", d->mIndex + 1, d->mX, d->mY));
    return out;
}

void MGHanoi::PlaceObjects()
{
    // The motions run first, so that the statements carry the positions and highlights of this
    // very draw.
    RunMotions();
    if (Quest* quest = MGCurrentQuest(mApp))
        for (const std::string& statement : PlacementStatements())
            quest->Execute(statement);
}

// The motions advance only here. While nothing is drawn the clock may go on, and the next draw
// then applies the time that has passed.
void MGHanoi::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    PlaceObjects();
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
}

} // namespace Lumo
