// The desk under the book: its items and the camera's paths.
#pragma once

namespace Lumo {

class Image;

struct DesktopItem {
    Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
};

// A quadratic path: x = ax t^2 + bx t + cx, y likewise, with a zoom from z1 to z2.
struct DesktopPath {
    double mAX = 0.0, mBX = 0.0, mCX = 0.0;
    double mAY = 0.0, mBY = 0.0, mCY = 0.0;
    double mZ1 = 0.0;
    double mZ2 = 0.0;
    double mEndX = 0.0;
    double mEndY = 0.0;
    bool mValid = false;
};

} // namespace Lumo
