/*
 * Runs the game as two alternating modes, moved on by a small step per update, and talks to the
 * script through counters, notes and messages. Init takes the phase lengths from counters and
 * draws the orders. Playing then announces one switch per update until the phase's order is used
 * up, and repeating compares clicks with that same order. A finished or failed repetition is acted
 * on one update later, when play resumes with the next phase or the first.
 */
#include "minigames/logic/MgLogicTank3.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "quest/Quest.h"

#include <vector>

namespace Lumo {

namespace {

const char* const kCountWords[c_MgLogicTank3::kPhases] = {"03_PH1_NUM_SEQ", "03_PH2_NUM_SEQ", "03_PH3_NUM_SEQ"};

} // namespace

void c_MgLogicTank3::Init()
{
    for (int p = 0; p < kPhases; p++) {
        mPhaseCounts[p] = GetCounter(kCountWords[p]);
        // More than eleven cannot be drawn without repeats; fewer than none
        // is never reached by the step; the last phase's success is the end
        // the script waits for, so it needs a switch to repeat.
        const int least = p == kPhases - 1 ? 1 : 0;
        if (mPhaseCounts[p] < least || mPhaseCounts[p] > kSwitches) {
            Refuse(FormatString("Counter %s must be from %d to %d. Found: %d", kCountWords[p], least, kSwitches,
                                mPhaseCounts[p]));
            return;
        }
    }
    MakeSequences();
    mMode = kPlaying;
    mPhase = 0;
    SetCounter("03_CURRENT_PHASE_cpp", 1);
    mStep = 0;
    mRepeatIndex = 0;
    mQuest->AddNote("03_PLAYING_SW_cpp");
}

void c_MgLogicTank3::MakeSequences()
{
    for (int p = 0; p < kPhases; p++) {
        std::vector<int> pool;
        for (int s = 0; s < kSwitches; s++)
            pool.push_back(s);
        for (int k = 0; k < mPhaseCounts[p] && k < kSwitches; k++) {
            // Draws without putting back: if index 3 takes switch 3 first, index 3 then gives
            // switch 4, so no switch comes twice.
            const int i = Rand(int32_t(pool.size()));
            mSequences[p][k] = pool[i];
            pool.erase(pool.begin() + i);
        }
    }
}

void c_MgLogicTank3::DoUpdateF(float)
{
    if (mMode == kPlaying)
        UpdatePlaying();
    else
        UpdateRepeating();
}

void c_MgLogicTank3::UpdatePlaying()
{
    // A phase of length 0 announces nothing, and the repeating step then passes it without a
    // click.
    if (mStep == mPhaseCounts[mPhase]) {
        mQuest->Execute("forget 03_PLAYING_SW_cpp");
        mMode = kRepeating;
        mQuest->AddNote("03_REPEATING_SW_cpp");
        mRepeatIndex = 0;
        return;
    }
    mQuest->AddMessage("03_SW_MUST_PLAY_cpp");
    // The script counts switches from 1, so stored switch 0 is announced as 1.
    SetCounter("03_PLAY_THIS_SW_cpp", mSequences[mPhase][mStep] + 1);
    mStep++;
}

void c_MgLogicTank3::UpdateRepeating()
{
    // The test for -1 must come first, since -1 is no index into the counts.
    if (mPhase == -1 || mRepeatIndex == mPhaseCounts[mPhase]) {
        // The third phase repeated: the game is over, the logic idles.
        if (mPhase == kPhases - 1)
            return;
        mQuest->Execute("forget 03_REPEATING_SW_cpp");
        mMode = kPlaying;
        mQuest->AddNote("03_PLAYING_SW_cpp");
        mStep = 0;
        mPhase = mPhase == -1 ? 0 : mPhase + 1;
        SetCounter("03_CURRENT_PHASE_cpp", mPhase + 1);
        return;
    }
    if (!mQuest->CheckCondition("03_USER_CLICKED_SW"))
        return;
    // Forgotten at once, so that one click is not judged again on the next update.
    mQuest->Execute("forget 03_USER_CLICKED_SW");
    const int clicked = GetCounter("03_THIS_SW_CLICKED");
    if (clicked == mSequences[mPhase][mRepeatIndex] + 1) {
        mRepeatIndex++;
        mQuest->AddMessage(mRepeatIndex == mPhaseCounts[mPhase] ? "03_REPEATING_SUCCESS_cpp"
                                                                 : "03_URSER_CLICKED_RIGHT_cpp");
    } else {
        mQuest->AddMessage("03_REPEATING_FAILED_cpp");
        MakeSequences();
        // Marks the failure; the next update turns it into phase 0 and plays the new orders.
        mPhase = -1;
    }
}

} // namespace Lumo
