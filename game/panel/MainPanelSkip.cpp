// The skip flap over the hint button: its clock, which keeps its time while the
// flap is out, and the skip question.
#include <algorithm>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/seams/BookState.h"
#include "game/panel/MainPanel.h"
#include "game/panel/PanelMotion.h"

namespace Lumo {

// Swings the skip flap in and out and runs its countdown. SetSkipEnabled merely records the wish
// in mSkipWanted; UpdateSkip compares it with mSkipShown, starts the swing, counts down while the
// flap rests in place, and calls AskSkip on a click once the time is up. mSkipKept and
// mSkipLastDelay hold the remaining and total time while the flap is out, so InitSkip leaves them
// alone. A time of -1 means none is set.
void MainPanel::InitSkip()
{
    mSkipAngle = -91.0;
    mSkipTarget = -91.0;
    mSkipWanted = false;
    mSkipShown = false;
    mSkipSpeed = 0.0;
    mOverSkip = 0;
    mSkipReady = true;
    mSkipLeft = -1.0;
    mSkipDelay = -1.0;
}

void MainPanel::SetSkipEnabled(bool on)
{
    if (on) {
        mSkipReady = true;
        mSkipWanted = true;
        ResetSkipTimer();
    } else {
        // The kept time is not cleared, so the clock goes on from there when the flap returns.
        mSkipWanted = false;
        mSkipDelay = -1.0;
        mSkipLeft = -1.0;
    }
}

void MainPanel::ResetSkipTimer()
{
    // With 200 of 600 steps left when the flap went out, both numbers come back and the clock
    // stands at two thirds.
    if (mSkipKept == -1.0 || mApp->mSkipTimerReset) {
        // A delay below 0 would never run out: it is no delay.
        mSkipDelay = std::max(0, mApp->GetSkipMode());
        mSkipKept = mSkipDelay;
    } else {
        mSkipDelay = mSkipLastDelay;
    }
    // For a flap that is still out, UpdateSkip fills in the time when the swing arrives.
    if (mSkipShown || mSkipAngle == 0.0)
        mSkipLeft = mSkipKept;
    mSkipLastDelay = mSkipDelay;
}

bool MainPanel::IsSkipIdle() const
{
    bool covered = mApp->mCover && mApp->mCover->mAlpha > 0.0f;
    // The exact test for 0 works because UpdateSkip sets the time to 0.0 when it runs out; -1 does
    // not count as ready.
    return mSkipLeft == 0.0 && mSkipSpeed == 0.0 && mSkipShown && mNoHintSpeed == 0.0 && mSkipReady && !covered;
}

void MainPanel::UpdateSkip(float step)
{
    const GameConfig& c = *mConfig;
    if (mSkipShown && mSkipSpeed == 0.0 && mSkipLeft > 0.0) {
        mSkipLeft -= step;
        // This runs once per countdown, since the time is no longer above 0 afterwards, and so the
        // blink starts once.
        if (mSkipLeft <= 0.0) {
            mSkipLeft = 0.0;
            mSkipBlink = c.HUD__Anim_skip_blink_time;
        }
        mSkipKept = mSkipLeft;
    }

    if (mSkipSpeed != 0.0 && PanelStep(mSkipAngle, mSkipSpeed, mSkipTarget, step)) {
        mSkipSpeed = 0.0;
        if (mSkipAngle == 0.0)
            mSkipLeft = mSkipKept;
    }

    // mSkipShown changes as the swing starts, so a wish starts one swing. The speed comes from the
    // current angle, which lets a flap turn round halfway.
    if (mSkipWanted != mSkipShown) {
        if (mSkipWanted) {
            mSkipTarget = 0.0;
            mSkipSpeed = PanelRate(0.0 - mSkipAngle, c.HUD__Anim_no_hint_board_show_time);
            mSkipShown = true;
            mSkipReady = true;
        } else {
            mSkipTarget = -91.0;
            mSkipSpeed = PanelRate(-91.0 - mSkipAngle, c.HUD__Anim_no_hint_board_hide_time);
            mSkipShown = false;
        }
        mApp->PlaySample(SOUND_HINT_SWITCH);
    }

    if (IsSkipIdle()) {
        mOverSkip = mHintRect.Contains(mApp->GetMousePos()) ? 1 : 0;
        if (Clicked() && mOverSkip)
            AskSkip();
    }
}

void MainPanel::AskSkip()
{
    // Makes IsSkipIdle false while the question is open, so it cannot be asked a second time.
    mSkipReady = false;
    mApp->PlaySample(SOUND_CLICK);
    mModalDepth++;
    bool yes = ShowYesNoDialog(mApp, mApp->Book() ? mApp->Book()->AsWidget() : nullptr, mApp->mLocalTexts.skip);
    mModalDepth--;
    if (yes) {
        // With the kept time at -1, the next SetSkipEnabled takes a new delay.
        mSkipLeft = mSkipDelay = mSkipKept = mSkipLastDelay = -1.0;
        mSkipReady = false;
        if (QuestBase* quest = Quest()) {
            if (!quest->CheckCondition("SKIP_USED"))
                quest->Execute("save SKIP_USED");
            // In the auto mode the quest is ended directly; otherwise it gets a message and can
            // decide for itself.
            if (mApp->mSkipModeWord == "auto")
                quest->Execute("happy_end");
            else
                quest->AddMessage("SKIP_CLICKED_cpp");
        }
    } else {
        mSkipReady = true;
    }
    mOverSkip = 0;
}

} // namespace Lumo
