// The switch-sequence game: eleven switches, three phases. The logic draws
// an order of distinct switches per phase, has the script show them one by
// one, then checks the player's clicks against them; a wrong click starts
// again from the first phase with new orders.
#pragma once

#include "quest/MgLogicBase.h"

namespace Lumo {

class c_MgLogicTank3 : public c_MgLogicBase {
public:
    static constexpr int kSwitches = 11;
    static constexpr int kPhases = 3;

    int mSequences[kPhases][kSwitches] = {}; // switch numbers 0 to 10
    int mPhase = 0;                          // 0 to 2; -1 after a failed repetition
    int mStep = 0;                           // switches of the phase announced
    int mRepeatIndex = 0;                    // switches repeated correctly
    int mMode = 0;                           // kPlaying or kRepeating
    int mPhaseCounts[kPhases] = {};

    static constexpr int kPlaying = 0;
    static constexpr int kRepeating = 1;

    void Init() override;
    void DoUpdateF(float frameTime) override;
    virtual void MakeSequences();

private:
    void UpdatePlaying();
    void UpdateRepeating();
};

} // namespace Lumo
