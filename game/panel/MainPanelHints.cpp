// The hint wheel: its reset, the use, pick-up and bang steps, the no-hint
// flap, and the hint count kept in the player's tutorial record.
#include <algorithm>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "game/panel/PanelMotion.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {

// Keeps the hint count twice: mHints is the true number, and mHintsShown is the one the wheel
// displays, which lags behind during a pick-up. A motion is a target, a speed and a follow-on step
// in mHintNext; UpdateHintButton moves the wheel and the flap, and on arrival RunNextHintStep
// starts what was queued. mHintBusy lasts from PickUpHint until UpdateHintCounter ends the
// pick-up.
constexpr int kMaxHints = 6;
// In degrees; at 0 the flap covers the button.
constexpr double kFlapOut = -91.0;

} // namespace

// With keep, the running count and the kept skip time survive. Without it, the count is read from
// the record, where 9 becomes 6 and -2 becomes 0, and the kept skip values become -1, which makes
// ResetSkipTimer take a new delay.
void MainPanel::ResetHintButton(bool keep)
{
    if (keep) {
        mHintsShown = mHints;
    } else {
        // A damaged save may hold any count; the wheel has pictures for 0 to 6.
        mHints = std::clamp(mStoredHints ? *mStoredHints : 0, 0, kMaxHints);
        mSkipKept = mSkipLastDelay = -1.0;
        mHintsShown = mHints;
    }
    mHintAngle = HintSlot(mHints);
    mHintSpeed = mHintTarget = 0.0;
    mHintAnimating = mHintBusy = false;
    mHintNext = HINT_NONE;
    mPickUpCooldown = 0.0f;
    mNoHintAngle = mNoHintSpeed = mNoHintTarget = 0.0;
    mSkipAngle = mSkipSpeed = mSkipTarget = 0.0;
    Image* board = IMAGE_HUD_HINT_BOARD;
    Image* flap = IMAGE_HUD_NO_HINT;
    // Centres the flap on the hint board: with a board 200 wide and a flap 120 wide it starts 40
    // pixels in.
    mFlapOrigin = Point(mConfig->Hint_board_x + (board ? board->mWidth / 2 : 0) - (flap ? flap->mWidth / 2 : 0),
                        mConfig->Hint_board_y + (board ? board->mHeight / 2 : 0) - (flap ? flap->mHeight / 2 : 0));
    mNoHintShown = true;
    // Has to follow the lines above, because it replaces the skip angle of 0 with the swung-out
    // position.
    InitSkip();
    ResetBoards();
}

void MainPanel::RunNextHintStep()
{
    int next = mHintNext;
    // Cleared before the step runs, so that the step can set its own follow-on.
    mHintNext = HINT_NONE;
    if (next == HINT_BANG_FORWARD)
        BangForward();
    else if (next == HINT_TURN_ONE)
        TurnOneSlot();
}

void MainPanel::TurnOneSlot()
{
    // An empty wheel standing at 0 has nothing to turn away.
    if (mHintsShown == 0 && mHintAngle == 0.0)
        return;
    mHintTarget = mHintAngle + 60.0;
    mHintSpeed = PanelRate(60.0, mConfig->HUD__Hints_pickup_roll_time);
    mHintAnimating = true;
    mHintNext = HINT_NONE;
}

// Turns back one slot and the bang angle beyond it; BangForward then gives the extra part back.
// With a bang angle of 15, a wheel at 120 goes to 45 and settles at 60.
void MainPanel::StartUse()
{
    mHintTarget = mHintAngle - (mConfig->HUD__Hints_bang_roll_angle + 60.0);
    mHintSpeed = PanelRate(mHintTarget - mHintAngle, mConfig->HUD__Hints_bang_roll_time);
    mHintAnimating = true;
    mHintNext = HINT_BANG_FORWARD;
    if (mHintSpeed == 0.0) {
        // Nothing to turn: the step ends at once.
        mHintAnimating = false;
        RunNextHintStep();
    }
}

void MainPanel::BangForward()
{
    const double angle = mConfig->HUD__Hints_bang_roll_angle;
    mHintTarget = mHintAngle + angle;
    mHintSpeed = PanelRate(angle, mConfig->HUD__Hints_bang_rollback_time);
    mHintNext = HINT_NONE;
}

// If the flap is already at the target, the speed is 0 and UpdateHintButton would never report an
// arrival, so the follow-on runs here at once.
void MainPanel::StartFlap(double target, double time, int next)
{
    mNoHintTarget = target;
    mNoHintSpeed = PanelRate(target - mNoHintAngle, time);
    mHintAnimating = true;
    mHintNext = next;
    if (mNoHintSpeed == 0.0) {
        mHintAnimating = false;
        RunNextHintStep();
    }
}

void MainPanel::ShowNoHintFlap()
{
    mNoHintShown = true;
    mApp->PlaySample(SOUND_HINT_SWITCH);
    // Passes the queued step on, so that it runs after the flap has arrived; HideNoHintFlap drops
    // it instead.
    StartFlap(0.0, mConfig->HUD__Anim_no_hint_board_show_time, mHintNext);
}

void MainPanel::HideNoHintFlap()
{
    mNoHintShown = false;
    mApp->PlaySample(SOUND_HINT_SWITCH);
    StartFlap(kFlapOut, mConfig->HUD__Anim_no_hint_board_hide_time, HINT_NONE);
}

void MainPanel::SwingOutForPickUp()
{
    mNoHintShown = false;
    StartFlap(kFlapOut, mConfig->HUD__Anim_no_hint_board_pickup_roll_time, HINT_TURN_ONE);
}

// Returns 0 when a hint was spent, 1 when none is left and 2 while a motion or a pick-up is under
// way. The last is tested first, so a busy wheel answers 2 even with no hints.
int MainPanel::UseHint()
{
    if (mHintAnimating || mHintBusy)
        return 2;
    if (mHints <= 0)
        return 1;
    mHintsShown = std::max(0, mHintsShown - 1);
    mHints--;
    StartUse();
    return 0;
}

bool MainPanel::PickUpHint()
{
    if (mPickUpCooldown > 0.0f || mHints >= kMaxHints)
        return false;
    if (mHintAnimating && !mHintBusy && mNoHintSpeed == 0.0)
        return false; // only the wheel moves
    if (mSkipSpeed != 0.0)
        return false;
    // A further pick-up during a running one is just counted; UpdateHintCounter finds mHints above
    // mHintsShown and turns the wheel again.
    if (!mHintBusy) {
        if (mNoHintShown)
            SwingOutForPickUp();
        else
            TurnOneSlot();
    }
    mHints++;
    mHintBusy = true;
    mPickUpCooldown = (float)mConfig->HUD__Hints_pickup_roll_time;
    return true;
}

void MainPanel::IncHintCounter()
{
    mHintsShown = std::min(mHintsShown + 1, kMaxHints);
}

void MainPanel::UpdateHintCounter()
{
    if (mHints > mHintsShown)
        TurnOneSlot();
    else if (mNoHintsInScene)
        ShowNoHintFlap();
    mHintBusy = false;
}

// Writes the true count, not the shown one, so a pick-up whose animation is still running is not
// lost.
void MainPanel::StoreHintCount()
{
    if (mStoredHints)
        *mStoredHints = mHints;
}

void MainPanel::UpdateHintButton(float step)
{
    mPickUpCooldown = std::max(0.0f, mPickUpCooldown - step);

    if (mHintSpeed != 0.0 && PanelStep(mHintAngle, mHintSpeed, mHintTarget, step)) {
        mHintSpeed = 0.0;
        // Cleared before the next step, which may set it again.
        mHintAnimating = false;
        RunNextHintStep();
    }
    if (mNoHintSpeed != 0.0 && PanelStep(mNoHintAngle, mNoHintSpeed, mNoHintTarget, step)) {
        mNoHintSpeed = 0.0;
        mHintAnimating = false;
        RunNextHintStep();
    }

    // Over the skip flap a click belongs to the skip button, not to a hint.
    bool skipFlap = mSkipShown || mSkipSpeed != 0.0;
    QuestBase* quest = Quest();
    if (Clicked() && MouseIn(mHintRect) && CountdownsNotRunning() && mHintClickCooldown == 0.0 && !skipFlap) {
        // A click spends nothing here; it asks the quest, and UseHint does the counting.
        if (quest)
            quest->Execute("show_hint");
        mHintClickCooldown = mConfig->Time_hints_pause_time;
    }

    // Without a quest the scene counts as having hints, so the flap swings out.
    mNoHintsInScene = quest && quest->mHintAvailability < 0;
    if (!mHintAnimating && !mHintBusy) {
        if (mNoHintShown && !mNoHintsInScene)
            HideNoHintFlap();
        else if (!mNoHintShown && mNoHintsInScene)
            ShowNoHintFlap();
    }
}

} // namespace Lumo
