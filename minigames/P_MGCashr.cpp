/*
 * Adds settable timings and offsets to the sequence game, and a pause that holds back the next
 * tab. While the game is visible, a timing setter checks its new values together with the old
 * others; otherwise it stores them unchecked and Start judges them.
 */
#include "minigames/P_MGCashr.h"

namespace Lumo {

P_MGCashr::P_MGCashr(GameApp* app) : P_MGBalance(app) {}

void P_MGCashr::SetAnimations(int startWait, int tabIn, int tabSeen, int tabOut, double roundFactor)
{
    // While it runs, timings its Start would refuse are refused and the old kept.
    if (mVisible && !TimingsPlay(mButtonCount, startWait, tabIn, tabSeen, tabOut, roundFactor, mPressTime, mPause))
        return;
    mStartWait = startWait;
    mTabIn = tabIn;
    mTabSeen = tabSeen;
    mTabOut = tabOut;
    mRoundFactor = roundFactor;
}

void P_MGCashr::SetPause(int pause)
{
    if (mVisible && !TimingsPlay(mButtonCount, mStartWait, mTabIn, mTabSeen, mTabOut, mRoundFactor, mPressTime, pause))
        return;
    mPause = pause;
}

void P_MGCashr::SetButtonParams(int dip, int pressTime)
{
    if (mVisible &&
        !TimingsPlay(mButtonCount, mStartWait, mTabIn, mTabSeen, mTabOut, mRoundFactor, pressTime, mPause))
        return;
    mButtonDip = dip;
    mPressTime = pressTime;
}

void P_MGCashr::SetTabParams(int drop, int iconDx, int iconDy)
{
    mTabDrop = drop;
    mIconDx = iconDx;
    mIconDy = iconDy;
}

void P_MGCashr::CountPause(float step)
{
    if (mPauseTimer > 0.0)
        mPauseTimer -= step;
}

void P_MGCashr::AfterJudged(bool right)
{
    if (!right)
        Shuffle();
    // Armed by each judged press, but only the slide-in waits for it, so presses within a round
    // are not delayed.
    mPauseTimer = mPause;
}

} // namespace Lumo
