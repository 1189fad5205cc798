// Timers, the hint the panel's hint button shows, the top-strip cursor and
// the time clicks are forbidden.
#include "quest/Quest.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "quest/QuestHints.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/particles/ParticleSystem.h"

#include <vector>

namespace Lumo {

namespace {

const char kTimersFull[] = "Warning: max number of timers reached!";
const char kNoTimerData[] = "Not enough data for timer setting";

// The last slot stays the placeholder that failed lookups hand out, so the
// table is full one slot before its end.
bool TimersFull(const Quest& q)
{
    return q.mTimerCount >= kPlaceholderSlot;
}

// Appends a timer; false, changing nothing, when the table is full.
bool AppendTimer(Quest& q, const std::string& name, double value)
{
    if (TimersFull(q))
        return false;
    // The count is also the index of the first free slot, so the new timer takes that slot and the
    // count moves past it.
    QuestTimer& timer = q.mTimers[q.mTimerCount++];
    timer.mName = name;
    timer.mValue = value;
    return true;
}

// Called after each timer statement, so the warning comes when the last free slot is taken and
// again on every later one while the table stays full. It is also how a refused append shows, as
// the callers ignore what AppendTimer returns.
void WarnWhenTimersFull(Quest& q)
{
    if (TimersFull(q))
        q.ScriptError(kTimersFull);
}

// The timer of that name gets the value; a new one is appended when there is none.
bool SetNamedTimer(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError(kNoTimerData);
        return true;
    }
    const std::string name = q.mWords[1];
    double value = 0.0;
    q.GetDoubleParam(q.mWords[2], value);
    // A negative slot means that no timer has this name. Reusing a found one lets a script restart
    // a timer without using up another slot.
    int slot = q.FindTimer(name, false);
    if (slot >= 0)
        q.mTimers[slot].mValue = value;
    else
        AppendTimer(q, name, value);
    WarnWhenTimersFull(q);
    return true;
}

// Works exactly as "set_timer"; the two words differ only in their counter slots, 27 and 29.
bool Timer(Quest& q, int count)
{
    return SetNamedTimer(q, count);
}

bool SetTimer(Quest& q, int count)
{
    return SetNamedTimer(q, count);
}

// Always a new timer, which also locks the input for its time.
bool LockingTimer(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data for locking timer setting");
        return true;
    }
    double value = 0.0;
    q.GetDoubleParam(q.mWords[2], value);
    // No search by name, so several timers may share one. The input lock gets the same value and
    // is set whether or not the table had room.
    AppendTimer(q, q.mWords[1], value);
    q.mLockCountdown = value;
    ResetPressTracking(q);
    WarnWhenTimersFull(q);
    return true;
}

// Words after the object are optional: "any" or "all", the time the hint shows, and the delay
// before its particles stop. A time or delay left out keeps its earlier value.
bool Hint(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No hint specified");
        return true;
    }
    const int old = q.mHintObject;
    SetHintObject(q, q.find_obj(q.mWords[1]));
    // Naming the same object again leaves a running countdown alone; only a change of object
    // resets it.
    const bool changed = q.mHintObject != old;
    if (changed)
        q.mHintCountdown = 0.0;
    // Mode 1, "all", is set anew by every hint statement, so an earlier "any" does not carry over.
    // An unknown word is reported, and the hint stands in this mode.
    q.mHintMode = 1;
    if (count > 2) {
        if (q.mWords[2] == "any") {
            q.mHintMode = 0;
            // The remembered member belongs to the previous object. For an unchanged object it is
            // kept, so that ShowHint can point at the same member again.
            if (changed)
                q.mHintLastChosen = -1;
        } else if (q.mWords[2] != "all") {
            q.ScriptError("Hint may be shown either on 'any' object or 'all' objects");
        }
    }
    if (count > 3)
        q.GetDoubleParam(q.mWords[3], q.mHintTime);
    if (count > 4)
        q.GetDoubleParam(q.mWords[4], q.mHintStopDelay);
    return true;
}

bool Dehint(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 1, 1))
        return true;
    // Drops only the hint object; ClearHint also forgets the chosen members.
    SetHintObject(q, -1);
    return true;
}

// No hint object, no chosen member: the hint has nothing left to show.
void ClearHint(Quest& q)
{
    SetHintObject(q, -1);
    q.mHintChosen = -1;
    q.mHintLastChosen = -1;
}

bool ShowHint(Quest& q, int)
{
    // Tested before the panel is asked, so UseHint is not called when there is nothing to show.
    QuestObject* hint = HintObjectRecord(q);
    if (!hint)
        return true;
    GameApp& app = *q.mApp;
    // Without a panel no hint is held: only the debug mode shows one.
    const int use = app.mMainPanel ? app.mMainPanel->UseHint() : 1;
    // A result of 2 stops the hint in every mode, 1 stops it except in debug mode, and any other
    // value lets it through.
    if (use == 2 || (use == 1 && !app.mDebugMode))
        return true;
    // The message and the sounds come before the mini-game gets the hint and before candidates are
    // looked for, so they occur even when nothing can be hinted.
    q.AddMessage("HINT_CLICKED_cpp");
    app.PlaySample(SOUND_HINT);
    app.PlaySample(SOUND_HINT_SCREEN);
    if (HandHintToMiniGame(q, *hint))
        return true;

    // A hint matrix, when there is one, has to supply the hint's content first; if it cannot, the
    // hint is cleared and the script is told.
    if (!q.mHintMatrix.empty() && !FillHintFromMatrix(q, *hint)) {
        ClearHint(q);
        q.AddMessage("nothing_to_hint");
        return true;
    }
    q.mHintCountdown = q.mHintTime;

    // Mode 0 points at one member only, while mode 1 goes straight to the blinking below.
    if (q.mHintMode == 0) {
        std::vector<int> candidates = HintCandidates(q, *hint, true);
        if (candidates.empty()) {
            ClearHint(q);
            q.AddMessage("nothing_to_hint");
            return true;
        }
        bool again = false;
        for (int index : candidates)
            again = again || index == q.mHintLastChosen;
        // The last choice is kept while it is still a candidate, so repeated hints do not wander.
        // With candidates 4, 9 and 12 and a last choice of 9, it stays 9; once 9 drops out, one of
        // the others is drawn.
        if (again) {
            q.mHintChosen = q.mHintLastChosen;
        } else {
            q.mHintChosen = candidates[Rand(int32_t(candidates.size()))];
            q.mHintLastChosen = q.mHintChosen;
        }
    }

    hint->mFadeStep = 0.0;
    hint->mBlinking = true;
    if (hint->mHasParticles && hint->mParticles) {
        hint->mParticles->Reset();
        hint->mParticles->PrimeGeneration();
        hint->mParticles->SetEmitting(true);
        // The particles are stopped by a script statement queued for later. It carries the current
        // line and file with it, as it will run apart from the statement that caused it.
        DelayedStatement stop;
        stop.mDueTime = q.mHintStopDelay;
        stop.mStatement = "stop_ps_emit " + hint->mName;
        stop.mLine = q.mCurLine;
        stop.mFile = q.mCurFile;
        // The size must be added before the move below, which leaves the statement's text
        // unspecified.
        q.mDelayedBytes += stop.mStatement.size();
        q.mDelayed.push_back(std::move(stop));
    }
    return true;
}

bool HideCursor(Quest& q, int)
{
    q.mHideTopCursor = true;
    return true;
}

bool ShowCursor(Quest& q, int)
{
    q.mHideTopCursor = false;
    return true;
}

bool ForbidClicking(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'forbid_clicking' requires time parameter");
        return true;
    }
    // Written straight into the quest's field, so a new time replaces the remaining one and is not
    // added to it.
    q.GetDoubleParam(q.mWords[1], q.mForbidClicking);
    return true;
}

const CommandWord kWords[] = {
    {"timer", 27, Timer},
    {"locking_timer", 28, LockingTimer},
    {"set_timer", 29, SetTimer},
    {"hint", 30, Hint},
    {"dehint", 31, Dehint},
    {"show_hint", 32, ShowHint},
    {"hide_cursor", 33, HideCursor},
    {"show_cursor", 34, ShowCursor},
    {"forbid_clicking", kNoCounterSlot, ForbidClicking},
};

} // namespace

CommandFamily TimerHintCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
