/*
 * Plays a show-then-repeat game on scene objects found by name. Start gathers the objects, checks
 * the timings and shuffles the order; after that UpdateF drives everything. The show is a chain of
 * countdown timers (start wait, tab in, seen, tab out), each arming the next, and mShown moves on
 * by one position at the end of the chain. Once mShown has passed mRound, MouseUp may start
 * presses, which UpdateF counts down and hands to CheckPress halfway through. CheckPress moves the
 * round on or resets it and arms the tab timer again, and the virtual pause hooks let a subclass
 * delay that next show.
 */
#include "minigames/P_MGBalance.h"

#include <cmath>
#include <utility>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr int kShuffleSwaps = 1000;

bool Found(int slot)
{
    // The default -1 of a SeqButton fails here as slot 0 does, so an unset slot never becomes an
    // index into mObjects.
    return slot > 0 && slot < kPlaceholderSlot;
}

// The drawn quad moved so that its top lies at y.
void MoveDrawnY(QuestObject* o, double y)
{
    if (!o)
        return;
    // Corner 0 sets the distance and every corner takes it, so the quad keeps its shape and a
    // second call with the same y moves nothing. With corner 0 at 100 and y at 130, each corner
    // gets 30 added.
    const double dy = y - o->mCorners[0].y;
    for (QuadCorner& c : o->mCorners)
        c.y += dy;
}

void MoveDrawn(QuestObject* o, double x, double y)
{
    if (!o)
        return;
    const double dx = x - o->mCorners[0].x, dy = y - o->mCorners[0].y;
    for (QuadCorner& c : o->mCorners) {
        c.x += dx;
        c.y += dy;
    }
}

// Shown or hidden as the show and hide words do, from this frame's drawing on.
void SetShown(QuestObject* o, bool shown)
{
    if (!o)
        return;
    o->mVisible = shown;
    o->mOpacity = o->mEffOpacity = shown ? 1.0 : 0.0;
}

} // namespace

P_MGBalance::P_MGBalance(GameApp* app) : MiniGameWidget(app) {}

QuestObject* P_MGBalance::Object(Quest* quest, int slot) const
{
    // The move and show helpers above accept null, so most callers pass this result straight on
    // without a test.
    return quest && Found(slot) ? &quest->mObjects[slot] : nullptr;
}

double P_MGBalance::RoundScale() const
{
    // With the default factor 0.95, round 0 gives 1 and round 2 gives 0.9025, so the show speeds
    // up as the sequence grows.
    return std::pow(mRoundFactor, mRound);
}

int P_MGBalance::ButtonDip(double left) const
{
    if (mPressTime <= 0)
        return 0;
    // The dip rises and falls as a triangle. With a press time of 20 and a dip of 10, 20 ticks
    // left give 0, 15 give 5, 10 give the full 10, and 5 give 5 again.
    const double d = left < mPressTime / 2.0 ? left : mPressTime - left;
    return (int)(d * 2.0 / mPressTime * mButtonDip);
}

void P_MGBalance::Shuffle()
{
    // Swapping keeps mSequence a permutation, so no icon turns up twice in a game.
    for (int i = 0; i < kShuffleSwaps; i++)
        std::swap(mSequence[0], mSequence[Rand(mIconCount)]);
}

void P_MGBalance::PutBack(Quest* quest)
{
    // The slots in mButtonList mean something only in the quest they were looked up in. Heights of
    // buttons and tabs are all that is restored; icons and visibility stay as they are.
    if (!quest || quest != mStartedOn)
        return;
    for (int i = 0; i < mButtonCount; i++) {
        MoveDrawnY(Object(quest, mButtonList[i].mObject), mButtonList[i].mBaseY);
        MoveDrawnY(Object(quest, mButtonList[i].mTabObject), mButtonList[i].mTabBaseY);
    }
}

void P_MGBalance::Start()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    // A start over a running game reads the scene's places, not the show's.
    if (mVisible)
        PutBack(quest);
    // Buttons and icons are gathered in locals and copied into the members after the last refusal,
    // so a failed Start over a running game leaves its lists whole.
    SeqButton buttons[kMaxButtons];
    int count = 0;
    // Numbering starts at 1 and the first gap ends the list: with MG_but1, MG_but2 and MG_but4 in
    // the scene, the game has two buttons.
    for (int i = 1; i <= kMaxButtons; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_but%d", i));
        if (!Found(slot))
            break;
        const std::string lit = FormatString("MG_butlit%d", i), tab = FormatString("MG_tab%d", i);
        SeqButton& b = buttons[count++];
        b.mObject = slot;
        b.mBaseY = (int)quest->mObjects[slot].mCorners[0].y;
        b.mLitObject = quest->FindObjSilent(lit);
        b.mTabObject = quest->FindObjSilent(tab);
        if (!Found(b.mLitObject) || !Found(b.mTabObject)) {
            const std::string& missing = Found(b.mLitObject) ? tab : lit;
            MGRefuse(mApp, FormatString("No object %s for a sequence mini-game", missing.c_str()));
            return;
        }
        b.mTabBaseY = (int)quest->mObjects[b.mTabObject].mCorners[0].y;
    }
    int icons[kMaxIcons];
    int iconCount = 0;
    for (int i = 1; i <= kMaxIcons; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_ico%d", i));
        if (!Found(slot))
            break;
        icons[iconCount++] = slot;
    }
    if (count == 0) {
        MGRefuse(mApp, "No object MG_but1 for a sequence mini-game");
        return;
    }
    // The last round shows as many positions as there are buttons, each with its own icon, so
    // fewer icons cannot fill it. Spare icons are fine, since CheckPress maps them onto buttons by
    // remainder.
    if (iconCount < count) {
        MGRefuse(mApp, FormatString("%d icons for %d buttons in a sequence mini-game", iconCount, count));
        return;
    }
    if (!TimingsPlay(count, mStartWait, mTabIn, mTabSeen, mTabOut, mRoundFactor, mPressTime, PauseTime()))
        return;

    mRound = 0;
    mPlayer = 0;
    mStartedOn = quest;
    mButtonCount = count;
    // The fresh entries also bring an mPressTime of 0, so no press is carried over from an earlier
    // game.
    for (int i = 0; i < count; i++)
        mButtonList[i] = buttons[i];
    mIconCount = iconCount;
    for (int i = 0; i < iconCount; i++) {
        mIcons[i] = icons[i];
        mSequence[i] = i;
    }
    // Needs mIconCount and mSequence filled in, so it comes after the loop above.
    Shuffle();
    mStartTimer = mStartWait;
    mShown = 0;
    mTabInTimer = mSeenTimer = mTabOutTimer = 0.0;
    ResetPause();
    mVisible = true;
    quest->AddNote("mg_cashr_shown");
}

bool P_MGBalance::TimingsPlay(int buttons, int startWait, int tabIn, int tabSeen, int tabOut, double factor,
                              int pressTime, int pause)
{
    // An mPressTime of 0 marks an idle button, so a press without time would never begin or be
    // judged.
    if (pressTime < 1) {
        MGRefuse(mApp, "The press time of a sequence mini-game is below 1");
        return false;
    }
    // A phase that never runs would stop the show for good.
    if (startWait <= 0 || tabIn <= 0 || tabSeen <= 0 || tabOut <= 0 || !(factor > 0.0)) {
        // Writing the factor test as !(factor > 0.0) also turns NaN away, which factor <= 0.0
        // would let through.
        MGRefuse(mApp, "The anims of a sequence mini-game need times and a round factor above 0");
        return false;
    }
    if (!MGTimeWithinAMinute(mApp, "set_mg_cashr_anims start wait", startWait, "the wait before the show") ||
        !MGTimeWithinAMinute(mApp, "set_mg_cashr_but_params press time", pressTime, "a press") ||
        !MGTimeWithinAMinute(mApp, "set_mg_cashr_pause", pause, "the pause after a round"))
        return false;
    // An icon's show grows or shrinks by the factor each round: in the first
    // and in the last round (one per button) it must last an update tick at
    // least, to be seen, and a minute at most.
    const double show = (double)tabIn + tabSeen + tabOut;
    // Powers of a positive factor only rise or only fall, so the two end rounds bound all those
    // between. By default a show lasts 50 + 100 + 50 = 200 ticks; with ten buttons the last round
    // has 0.95 to the 9th, about 0.63, and lasts about 126.
    for (int round : {0, buttons - 1}) {
        const double ticks = std::pow(factor, round) * show;
        if (ticks >= 1.0 && ticks <= kMGLongestMove)
            continue;
        MGRefuse(mApp, FormatString("set_mg_cashr_anims: with the round factor %g an icon of round %d (of %d) is shown "
                                    "for %g update ticks (tab in, seen and out %g times %d, %d and %d); it must be "
                                    "shown for one tick at least and a minute (%g) at most",
                                    factor, round + 1, buttons, ticks, std::pow(factor, round), tabIn, tabSeen, tabOut,
                                    kMGLongestMove));
        return false;
    }
    return true;
}

void P_MGBalance::Stop()
{
    PutBack(MGCurrentQuest(mApp));
    MGStopShape(this, "mg_cashr_shown", false, false);
}

void P_MGBalance::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    CountPause(step);
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;

    const int half = mPressTime / 2;
    for (int i = 0; i < mButtonCount; i++) {
        SeqButton& b = mButtonList[i];
        QuestObject* button = Object(quest, b.mObject);
        QuestObject* lit = Object(quest, b.mLitObject);
        if (b.mPressTime > 0.0) {
            SetShown(button, true);
            SetShown(lit, false);
            const double before = b.mPressTime;
            b.mPressTime -= step;
            // True in one update per press, the one that takes the time from above half to half or
            // below. With a press time of 20 and steps of 1, going from 11 to 10 judges, and going
            // from 10 to 9 does not. A press time of 1 has half 0 and is judged at its end.
            if (b.mPressTime <= half && half < before)
                CheckPress(i);
            // MouseUp takes a new press only at exactly 0, so an overshoot below zero has to be
            // cut back.
            if (b.mPressTime <= 0.0)
                b.mPressTime = 0.0;
        } else {
            SetShown(lit, true);
            SetShown(button, false);
        }
        MoveDrawnY(button, b.mBaseY + ButtonDip(b.mPressTime));
    }
    // Runs after the loop because a press judged there may have started a new show; the plain
    // buttons then replace the lit ones in the same update. Idle buttons are therefore lit only on
    // the player's turn.
    if (Showing())
        for (int i = 0; i < mButtonCount; i++) {
            SetShown(Object(quest, mButtonList[i].mObject), true);
            SetShown(Object(quest, mButtonList[i].mLitObject), false);
        }

    // Read after the presses are judged, since CheckPress may have changed mRound.
    const double scale = RoundScale();
    if (mStartTimer > 0.0) {
        mStartTimer -= step;
        if (mStartTimer <= 0.0) {
            mStartTimer = 0.0;
            mTabInTimer = mTabIn;
        }
    }
    // The timers are tested in chain order, so a phase armed by the one before starts counting in
    // the same update. Only the slide-in waits for a pause.
    if (mTabInTimer > 0.0 && !Paused()) {
        mTabInTimer -= step;
        if (mTabInTimer <= 0.0) {
            mTabInTimer = 0.0;
            mSeenTimer = scale * mTabSeen;
        }
    }
    if (mSeenTimer > 0.0) {
        mSeenTimer -= step;
        if (mSeenTimer <= 0.0) {
            mSeenTimer = 0.0;
            mTabOutTimer = scale * mTabOut;
        }
    }
    if (mTabOutTimer > 0.0) {
        mTabOutTimer -= step;
        if (mTabOutTimer <= 0.0) {
            mTabOutTimer = 0.0;
            // In round 1 the positions 0 and 1 are shown; then mShown becomes 2, Showing() turns
            // false, and no timer is armed until CheckPress does so.
            mShown++;
            if (Showing())
                mTabInTimer = scale * mTabIn;
        }
    }

    // Every tab first goes to its rest position, mTabDrop from its base, so a tab whose turn is
    // over needs no clean-up. The current one is then placed separately.
    for (int i = 0; i < mButtonCount; i++)
        if (QuestObject* tab = Object(quest, mButtonList[i].mTabObject))
            MoveDrawnY(tab, mButtonList[i].mTabBaseY + mTabDrop);
    QuestObject* tab = nullptr;
    if (Showing() && mShown < mButtonCount) {
        // The tab goes by the position in the sequence, not by the button to press: the third icon
        // appears on the third tab, whichever button it belongs to.
        const SeqButton& b = mButtonList[mShown];
        tab = Object(quest, b.mTabObject);
        // This stays in force during the start wait, when no tab timer runs. Sliding in with 25 of
        // 50 ticks left and a drop of 30 gives the base plus 15; a full timer held by a pause
        // gives the rest position.
        double y = b.mTabBaseY + mTabDrop;
        if (mTabInTimer > 0.0)
            y = b.mTabBaseY + mTabInTimer / (scale * mTabIn) * mTabDrop;
        else if (mSeenTimer > 0.0)
            y = b.mTabBaseY;
        else if (mTabOutTimer > 0.0)
            y = b.mTabBaseY + (1.0 - mTabOutTimer / (scale * mTabOut)) * mTabDrop;
        MoveDrawnY(tab, y);
    }

    for (int i = 0; i < mIconCount; i++) {
        QuestObject* icon = Object(quest, mIcons[i]);
        // A tab is set only when mShown is below the button count, which keeps this index in
        // range. It has already been moved, so the icon travels with it.
        if (tab && mSequence[mShown] == i) {
            SetShown(icon, true);
            MoveDrawn(icon, tab->mCorners[0].x + mIconDx, tab->mCorners[0].y + mIconDy);
        } else {
            SetShown(icon, false);
        }
    }
}

void P_MGBalance::CheckPress(int b)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || mButtonCount == 0)
        return;
    // With 3 buttons, icon 7 belongs to button 7 % 3 = 1, so several icons can ask for the same
    // button.
    if (b == mSequence[mPlayer] % mButtonCount) {
        quest->AddMessage("mg_cashr_right");
        if (mPlayer < mRound) {
            mPlayer++;
        } else if (mRound < mButtonCount - 1) {
            mRound++;
            mPlayer = 0;
            mShown = 0;
            // Computed after mRound has gone up, so the first tab already slides at the new
            // round's speed.
            mTabInTimer = RoundScale() * mTabIn;
            quest->AddMessage("mg_cashr_new_round");
        } else {
            quest->AddMessage("mg_cashr_done");
        }
        AfterJudged(true);
        return;
    }
    quest->AddMessage("mg_cashr_wrong");
    // A wrong press goes back to round 0, whose scale is 1, hence the unscaled tab time. The order
    // of icons stays unless AfterJudged shuffles it.
    mPlayer = 0;
    mShown = 0;
    mRound = 0;
    mTabInTimer = mTabIn;
    AfterJudged(false);
}

void P_MGBalance::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
}

void P_MGBalance::MouseDown(int x, int y, int button, int clickCount)
{
    MGQuestMouseDown(mApp, x, y, button, clickCount);
}

void P_MGBalance::MouseUp(int x, int y, int button, int clickCount)
{
    MGQuestMouseUp(mApp, x, y, button, clickCount);
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || Showing() || quest->mLockCountdown != 0.0)
        return;
    for (int i = 0; i < mButtonCount; i++) {
        SeqButton& b = mButtonList[i];
        const QuestObject* o = Object(quest, b.mObject);
        if (!o || b.mPressTime != 0.0)
            continue;
        const int left = (int)o->mCorners[0].x, top = (int)o->mCorners[0].y;
        // A left edge at 100 with width 50 takes x from 100 to 149. This only starts the press,
        // and the loop goes on, so overlapping buttons would both start.
        if (x >= left && x < left + o->mWidth && y >= top && y < top + o->mHeight)
            b.mPressTime = mPressTime;
    }
}

void P_MGBalance::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

} // namespace Lumo
