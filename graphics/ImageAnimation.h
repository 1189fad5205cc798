// The animation record of an image: frame timing and the frame-to-cel map.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo {

class ImageAnimation {
public:
    enum { ANIM_NONE = 0, ANIM_ONCE = 1, ANIM_PINGPONG = 2, ANIM_LOOP = 3 };

    int32_t mAnimType = ANIM_NONE;
    int32_t mFrameDelay = 1;
    int32_t mNumCels = 1;
    std::vector<int32_t> mPerFrameDelay;
    std::vector<int32_t> mFrameMap; // empty: frame n shows cel n
    int32_t mTotalTime = 0;

    void SetPerFrameDelay(int delay, int frame);
    // Completes the record once the type, delays and frame map are set.
    void Compute(int numCels, int beginDelay, int endDelay);
    int GetPerFrameCel(int time) const;
    int GetCel(int time) const;
};

} // namespace Lumo
