// The motions of the heads-up panel and the tip: distances covered in a number
// of update steps, in double.
#pragma once

#include <algorithm>

namespace Lumo {

// Distance per step for a motion over `time` steps. A time of 0 or less (a
// configuration without that value) gives a speed that covers the distance in
// any step, so the motion completes in its next update.
inline double PanelRate(double distance, double time)
{
    return time > 0.0 ? distance / time : distance * 1e9;
}

// Moves `pos` by step x speed; true, with `pos` set to the target, once it has
// reached or passed the target in the direction of the speed. A rounding
// error short of the target counts as there, so that a motion of n steps ends
// in its n-th update.
inline bool PanelStep(double& pos, double speed, double target, double step)
{
    constexpr double kSlack = 1e-9;
    pos += step * speed;
    if ((speed > 0.0 && pos >= target - kSlack) || (speed < 0.0 && pos <= target + kSlack)) {
        pos = target;
        return true;
    }
    return false;
}

// The end of a motion between two rows that lies in the direction of the speed.
inline double PanelEnd(double a, double b, double speed)
{
    return speed > 0.0 ? std::max(a, b) : std::min(a, b);
}

// Half-open point tests.
inline bool PanelInside(double x, double y, double rx, double ry, double rw, double rh)
{
    return x >= rx && x < rx + rw && y >= ry && y < ry + rh;
}

} // namespace Lumo
