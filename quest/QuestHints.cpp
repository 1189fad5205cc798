// The hint object's members from the hint matrix, the members a hint may
// point at, and the two hints the frame update gives on its own: the bullets
// hint and the search hint.
#include "quest/QuestHints.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "quest/MiniGameSeam.h"
#include "quest/Quest.h"

#include <algorithm>

namespace Lumo {

namespace {

// Chooses what a hint points at and, on two countdowns, places a pointer on it. FillHintFromMatrix
// loads the first open cell of the hint matrix into the hint object's members, and HintCandidates
// narrows members to those that may be shown. UpdateTimedHints runs once per full frame, before
// the scripts, and turns a chosen target into a pointer through script statements. The bullets
// hint needs mBulletsGroup, which PickBullets looks up; the search hint keeps its state between
// frames in mSearchTarget, mSearchPointer and mHintLastChosen.
constexpr int kHeldHintsLimit = 6;
const char kBulletsGroup[] = "BULLETS";
const char kBulletsPointer[] = "_TIME_HINT_BULLETS";
const char kSearchPointer[] = "_TIME_HINT_ISPY";

// Exactly two characters must follow the prefix, matching the padded names PickBullets builds:
// "bullet07" passes, "bullet7" does not. The two are not checked to be digits.
bool IsBulletName(const std::string& name)
{
    return name.size() == 8 && name.compare(0, 6, "bullet") == 0;
}

// Measured against kPlaceholderSlot, not the capacity that bounds the loops. While it holds, both
// timed hints let their turn pass and restart their countdowns.
bool ObjectTableFull(const Quest& q)
{
    return q.mObjectCount >= kPlaceholderSlot;
}

// A visible member of the group at random; null when none is visible.
QuestObject* RandomVisibleMember(Quest& q, const QuestObject& group)
{
    std::vector<int> visible = HintCandidates(q, group, false);
    if (visible.empty())
        return nullptr;
    return &q.mObjects[visible[Rand(int32_t(visible.size()))]];
}

} // namespace

// Null when no hint object is set (-1) or when its index lies beyond the objects the scene holds
// now.
QuestObject* HintObjectRecord(Quest& q)
{
    if (q.mHintObject < 0 || q.mHintObject >= std::min(q.mObjectCount, kQuestObjectCapacity))
        return nullptr;
    return &q.mObjects[q.mHintObject];
}

// Both fields are set together so that they stay in step; -1 clears them.
void SetHintObject(Quest& q, int index)
{
    q.mHintObject = index;
    q.mHintAvailability = index;
}

// Returns true once a cell is loaded, and false when no open cell is left, in which case the hint
// stays without members.
bool FillHintFromMatrix(Quest& q, QuestObject& hint)
{
    std::fill(hint.mMembers, hint.mMembers + kGroupMemberCapacity, nullptr);
    hint.mMemberCount = 0;
    for (const HintMatrixRow& row : q.mHintMatrix) {
        // The three lists of a row may differ in length, so only the cells present in all are
        // read: sizes 4, 4 and 3 give 3.
        const size_t cells = std::min({row.mCells.size(), row.mDone.size(), row.mSeparated.size()});
        for (size_t c = 0; c < cells; c++) {
            if (row.mDone[c])
                continue;
            // The objects are copied first: naming the strings may show an error box.
            const std::vector<int> objects = row.mCells[c];
            const bool separated = row.mSeparated[c];
            for (int index : objects) {
                if (hint.mMemberCount >= kGroupMemberCapacity)
                    break;
                // A cell read from a save may name slots the scene has not made.
                if (index < 0 || index >= std::min(q.mObjectCount, kQuestObjectCapacity))
                    continue;
                QuestObject& member = q.mObjects[index];
                hint.mMembers[hint.mMemberCount++] = &member;
                // Taken after the increment, so numbering starts at 1: the first name is
                // "$hint_object_name_01", the twelfth "$hint_object_name_12".
                const int n = hint.mMemberCount;
                q.MakeString(FormatString(n < 10 ? "$hint_object_name_0%d" : "$hint_object_name_%d", n),
                             member.mDisplayName);
            }
            q.mHintMode = separated ? 0 : 1;
            return true;
        }
    }
    return false;
}

// Returns object indices in member order. With hintShown, a hidden member still counts if its
// mHintShown is set.
std::vector<int> HintCandidates(const Quest& q, const QuestObject& hint, bool hintShown)
{
    std::vector<int> candidates;
    for (int i = 0; i < std::min(hint.mMemberCount, kGroupMemberCapacity); i++) {
        const QuestObject* member = hint.mMembers[i];
        if (!member || (!member->mVisible && !(hintShown && member->mHintShown)))
            continue;
        // Callers use the result to index this quest's mObjects, so a member pointing outside that
        // table is left out.
        if (member < q.mObjects || member >= q.mObjects + kQuestObjectCapacity)
            continue;
        candidates.push_back(member->mIndex);
        if (int(candidates.size()) >= kHintCandidateLimit)
            break;
    }
    return candidates;
}

bool HandHintToMiniGame(Quest& q, QuestObject& hint)
{
    // A game that is not registered takes nothing; the hint still ends here.
    MiniGameRegistry* games = q.mMiniGames;
    if (hint.mName == "MG_MATCH3_HINT") {
        if (games && games->mMatch3)
            games->mMatch3->ShowHint(hint.mIndex);
        return true;
    }
    if (hint.mName == "MG_SQUIDGE_HINT") {
        if (games && games->mSquidge)
            games->mSquidge->ShuffleBoard();
        return true;
    }
    return false;
}

// Leaves keep bullets in the group, chosen at random; the others are removed and made invisible by
// zero opacity and scale. With 5 bullets and keep 3, the loop runs for left 5 and 4 and removes
// two. If keep is not below the count, nothing changes.
void Quest::PickBullets(int keep)
{
    mBulletsGroup = GetObjectRecord(kBulletsGroup);
    if (!mBulletsGroup)
        return;
    int n = 0;
    for (int i = 0; i < std::min(mObjectCount, kQuestObjectCapacity); i++)
        if (IsBulletName(mObjects[i].mName))
            n++;
    std::vector<int> numbers;
    for (int i = 0; i < n; i++)
        numbers.push_back(i);
    for (int left = n; left > keep && !numbers.empty(); left--) {
        const int position = Rand(int32_t(numbers.size()));
        // Names are rebuilt from the count, so the bullets must be numbered from bullet01 without
        // gaps; the entry 0 gives "bullet01".
        QuestObject& bullet = *FindObjRecord(FormatString("%s%.2d", "bullet", numbers[position] + 1));
        mBulletsGroup->RemoveMember(&bullet);
        bullet.mOpacity = 0.0;
        bullet.mScaleX = 0.0;
        bullet.mScaleY = 0.0;
        // Erasing the drawn number keeps the same bullet from being drawn twice.
        numbers.erase(numbers.begin() + position);
    }
}

void Quest::UpdateTimedHints(float d)
{
    GameApp& app = *mApp;
    const MainPanel* panel = app.mMainPanel;
    const int heldHints = panel ? panel->mHints : 0;
    const bool hintReady = panel && panel->mHintsShown > 0;
    const bool tableFull = ObjectTableFull(*this);
    QuestObject* target = nullptr;
    QuestObject* pointer = nullptr;
    bool bulletsHint = false;

    // Bullets hint.
    if (mBulletsCountdown > 0.0) {
        mBulletsCountdown = float(mBulletsCountdown) - d;
        // If the countdown ends before the main board is made or without a group, it is not
        // restarted here, and the outer test then keeps this block from running again.
        if (mBulletsCountdown <= 0.0 && mMainBoardMade && mBulletsGroup) {
            mBulletsCountdown = float(app.mConfig.Time_hints_bullets_time);
            // The countdown has already been restarted, so a turn skipped for too many held hints
            // or a full table is tried again one period later.
            if (mBulletsGroup->mMemberCount > 0 && heldHints < kHeldHintsLimit && !tableFull) {
                if ((target = RandomVisibleMember(*this, *mBulletsGroup)) != nullptr) {
                    pointer = GetObjectRecord(kBulletsPointer);
                    bulletsHint = true;
                }
            }
        }
    }

    // Search countdown reset.
    if ((hintReady || mHintObject < 0 || mHintMode == 1) && mHintMatrix.empty())
        mSearchCountdown = float(app.mConfig.Time_hints_ispy_time);

    // Search hint.
    if (mSearchTarget) {
        // While the target stays visible the search countdown stands still. The frame that finds
        // it hidden only clears it; counting goes on from the next frame.
        if (!mSearchTarget->mVisible)
            mSearchTarget = nullptr;
    } else if (mSearchCountdown > 0.0) {
        mSearchCountdown = float(mSearchCountdown) - d;
        if (mSearchCountdown <= 0.0) {
            QuestObject* hint = HintObjectRecord(*this);
            // The members are refilled on each expiry, so the hint follows the matrix as cells get
            // done. When none is open the hint object is dropped, and the return also gives up a
            // bullets hint picked in this frame.
            if (!mHintMatrix.empty() && hint && !FillHintFromMatrix(*this, *hint)) {
                mHintChosen = -1;
                mHintLastChosen = -1;
                SetHintObject(*this, -1);
                return;
            }
            if (!hintReady && hint) {
                QuestObject* searchPointer = GetObjectRecord(kSearchPointer);
                if (searchPointer && !tableFull) {
                    std::vector<int> visible = HintCandidates(*this, *hint, false);
                    if (!visible.empty()) {
                        int chosen = -1;
                        // The last choice is kept while it is still a candidate, so repeated hints
                        // point at the same object instead of jumping about.
                        if (std::find(visible.begin(), visible.end(), mHintLastChosen) != visible.end())
                            chosen = mHintLastChosen;
                        else
                            chosen = mHintLastChosen = visible[Rand(int32_t(visible.size()))];
                        // The search hint takes the place of a bullets hint of the same frame.
                        mSearchTarget = &mObjects[chosen];
                        target = mSearchTarget;
                        pointer = searchPointer;
                        bulletsHint = false;
                    }
                }
            }
            mSearchCountdown = float(app.mConfig.Time_hints_ispy_time);
        }
    }

    // Placing the pointer.
    if (!target || !pointer || (!bulletsHint && mSearchPointer))
        return;
    // The position is relative to the target, which becomes the parent below. This centres the
    // pointer: widths 100 and 40 give 50 - 20 = 30.
    pointer->mX = target->mWidth / 2 - pointer->mWidth / 2;
    pointer->mY = target->mHeight / 2 - pointer->mHeight / 2;
    pointer->UpdateOwnTransform();
    const std::string pointerName = pointer->mName;
    const std::string targetName = target->mName;
    // The statements run in this order: the pointer is attached first, and its particles start
    // only through the delayed ones.
    Execute("set_parent " + pointerName + " " + targetName);
    Execute("delay 10 play_ps " + pointerName);
    Execute("delay 10 start_ps_emit " + pointerName);
    if (bulletsHint)
        mSearchCountdown = float(app.mConfig.Time_hints_ispy_time);
    else
        mSearchPointer = pointer;
}

} // namespace Lumo
