// The firefly game: nine paths, each drawn small and big, a firefly each and
// four answer buttons. Each turn four paths go to the buttons and one is the
// answer; the script flies the firefly along the answer's big path and the
// player clicks the button of the matching small one. The logic only names
// the objects (references) and posts the turn's events.
#pragma once

#include "quest/MgLogicBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class c_MgFireFly : public c_MgLogicBase {
public:
    static constexpr int kPaths = 9;
    static constexpr int kButtons = 4;

    // Object indices.
    int mSmallPaths[kPaths] = {};
    int mBigPaths[kPaths] = {};
    int mFireflies[kPaths] = {};
    int mButtonObjects[kButtons] = {};

    int mState = 0;              // kPrepare or kWaitClick
    std::vector<int> mShown;     // button i shows path mShown[i]
    int mAnswer = 0;             // position in mShown
    std::vector<int> mPool;      // paths free to be drawn
    std::vector<int> mHeldBack;  // answers of turns answered wrongly
    bool mLastRight = false;
    bool mExhausted = false;     // the shortage was reported
    int mClickX = 0;
    int mClickY = 0;

    static constexpr int kPrepare = 0;
    static constexpr int kWaitClick = 2;

    void Init() override;
    void DoUpdateF(float frameTime) override;

    // Swaps each element from the second on (1-based position i) with the one
    // at r mod i, r from the C runtime's rand, widened past 15 bits as needed.
    static void ShuffleRange(std::vector<int>::iterator first, std::vector<int>::iterator last);

private:
    bool FindObjects();
    bool FindObject(const std::string& name, int& index);
    void PrepareTurn();
    void CheckClick();
    void SetPathReferences(const char* pathName, const char* buttonName, int entry);
};

} // namespace Lumo
