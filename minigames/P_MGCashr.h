// The twin of P_MGBalance whose timings the script sets. After a round, a win
// or a wrong press it pauses before the next tab slides in, and a wrong press
// shuffles a new sequence. The heads-up panel calls its (empty) drawing under
// the draw-now byte.
#pragma once

#include "minigames/P_MGBalance.h"

namespace Lumo {

class P_MGCashr : public P_MGBalance, public MGCashrApi {
public:
    int mPause = 100;
    double mPauseTimer = 0.0;

    explicit P_MGCashr(GameApp* app);

    void SetAnimations(int startWait, int tabIn, int tabSeen, int tabOut, double roundFactor) override;
    void SetPause(int pause) override;
    void SetButtonParams(int dip, int pressTime) override;
    void SetTabParams(int drop, int iconDx, int iconDy) override;

protected:
    int PauseTime() const override { return mPause; }
    bool Paused() const override { return mPauseTimer > 0.0; }
    void CountPause(float step) override;
    void AfterJudged(bool right) override;
    void ResetPause() override { mPauseTimer = 0.0; }
};

} // namespace Lumo
