#include "game/panel/MainPanel.h"

#include "game/GameApp.h"

namespace Lumo {

MainPanel::MainPanel(GameApp* app) : mApp(app), mConfig(&app->mConfig) {}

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
        mSkipWanted = false;
        mSkipDelay = -1.0;
        mSkipLeft = -1.0;
    }
}

void MainPanel::ResetSkipTimer()
{
    if (mSkipKept == -1.0 || mApp->mSkipTimerReset) {
        mSkipDelay = mApp->GetSkipMode();
        mSkipKept = mSkipDelay;
    } else {
        mSkipDelay = mSkipLastDelay;
    }
    if (mSkipShown || mSkipAngle == 0.0)
        mSkipLeft = mSkipKept;
    mSkipLastDelay = mSkipDelay;
}

void MainPanel::StoreHintCount()
{
    if (mStoredHints)
        *mStoredHints = mHints;
}

bool MainPanel::IsOverHud(int x, int y) const
{
    Point p(x, y);
    bool overBoard = x >= mBoardRect[0] && x < mBoardRect[0] + mBoardRect[2] && y >= mBoardRect[1] &&
                     y < mBoardRect[1] + mBoardRect[3];
    return mMainRect.Contains(p) || overBoard || mHintRect.Contains(p) || (mSayTime > 0.0 && mSayRect.Contains(p));
}

} // namespace Lumo
