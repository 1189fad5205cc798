/*
 * Turns a time into the cel to show. Compute runs once the type, delays and frame map are set, and
 * fixes the frame count and the total time; GetCel then reduces a time to one cycle, finds the
 * frame and sends it through the map. After Compute, mNumCels counts the map's frames when there
 * is a map.
 */
#include "graphics/ImageAnimation.h"

#include <cstddef>

namespace Lumo {

void ImageAnimation::SetPerFrameDelay(int delay, int frame)
{
    if (frame < 0)
        return;
    if ((std::size_t)frame >= mPerFrameDelay.size())
        mPerFrameDelay.resize(frame + 1, 0);
    mPerFrameDelay[frame] = delay;
}

void ImageAnimation::Compute(int numCels, int beginDelay, int endDelay)
{
    mNumCels = numCels > 0 ? numCels : 1;
    if (mFrameDelay <= 0)
        mFrameDelay = 1;

    // Forward and back without repeating the end cels: 4 cels give 0 1 2 3 2 1, 6 frames.
    if (mAnimType == ANIM_PINGPONG && mNumCels > 1) {
        int n = mNumCels;
        mFrameMap.resize(2 * n - 2);
        int i = 0;
        for (int c = 0; c < n; c++)
            mFrameMap[i++] = c;
        for (int c = n - 2; c >= 1; c--)
            mFrameMap[i++] = c;
    }

    if (!mFrameMap.empty())
        mNumCels = (int)mFrameMap.size();

    // Set after the map is built, so that the end delay falls on the last frame of the whole
    // cycle.
    if (beginDelay > 0)
        SetPerFrameDelay(beginDelay, 0);
    if (endDelay > 0)
        SetPerFrameDelay(endDelay, mNumCels - 1);

    if (!mPerFrameDelay.empty()) {
        mPerFrameDelay.resize(mNumCels, 0);
        mTotalTime = 0;
        for (int32_t& d : mPerFrameDelay) {
            // Gaps left at 0 by the resizing take the common delay.
            if (d < 1)
                d = mFrameDelay;
            mTotalTime += d;
        }
    } else {
        mTotalTime = mNumCels * mFrameDelay;
    }

    if (!mFrameMap.empty())
        mFrameMap.resize(mNumCels);
}

int ImageAnimation::GetPerFrameCel(int time) const
{
    int n = (int)mPerFrameDelay.size() < mNumCels ? (int)mPerFrameDelay.size() : mNumCels;
    for (int i = 0; i < n; i++) {
        time -= mPerFrameDelay[i];
        if (time < 0)
            return i;
    }
    return mNumCels - 1;
}

int ImageAnimation::GetCel(int time) const
{
    if (mAnimType == ANIM_ONCE && time >= mTotalTime)
        return mFrameMap.empty() ? mNumCels - 1 : mFrameMap.back();

    // A record that was never computed has no length: show its first cel.
    if (mTotalTime <= 0 || mNumCels <= 0)
        return mFrameMap.empty() ? 0 : mFrameMap.front();
    if (time < 0)
        time = 0;

    // Every type but ANIM_ONCE wraps round. With 6 frames of 2 each, time 21 becomes 9, which is
    // frame 4; a ping-pong map of 4 cels turns that into cel 2.
    int t = time % mTotalTime;
    int frame;
    if (!mPerFrameDelay.empty())
        frame = GetPerFrameCel(t);
    else
        frame = (t / (mFrameDelay > 0 ? mFrameDelay : 1)) % mNumCels;
    if (mFrameMap.empty())
        return frame;
    if (frame < 0 || (std::size_t)frame >= mFrameMap.size())
        frame = (int)mFrameMap.size() - 1;
    return mFrameMap[frame];
}

} // namespace Lumo
