// The scene-object record of a quest; the game object's inventory holds 128 of
// them. The quest engine owns the meaning of most fields; the shell reads the
// picture, the size and a held object's panel flags.
#pragma once

#include <string>
#include <vector>

// The particle code's effect (quest/particles).
class ParticleSystem;

namespace Lumo {

class Image;
struct QuestBitmap;

// Six doubles of one quadratic path piece: x = ax t^2 + bx t + cx, y likewise.
struct PathSegment {
    double mAX = 0.0, mBX = 0.0, mCX = 0.0;
    double mAY = 0.0, mBY = 0.0, mCY = 0.0;
};

struct QuestObject {
    int mIndex = 0;
    std::string mName;
    std::string mDisplayName;
    Image* mImage = nullptr;        // owned by the bitmap table
    QuestBitmap* mBitmap = nullptr;
    int mGroupTag = 0;
    double mX = 0.0;
    double mY = 0.0;
    int mWidth = 0;
    int mHeight = 0;
    bool mVisible = true;
    double mOpacity = 1.0;
    std::vector<double> mPathX;     // blink track: key-frame times
    std::vector<double> mPathY;     // blink track: opacities
    ::ParticleSystem* mParticles = nullptr; // owned by the scene object
    std::vector<double> mPathTimes; // motion path points
    std::vector<double> mPathPointsX;
    std::vector<double> mPathPointsY;
    std::vector<PathSegment> mPathSegments;
    int mParent = -1;
    bool mMultiUse = false;         // the keeps-panel flag of a held object
    int mUseValue = -1;             // the link object index, -1 none
    bool mStaysOnCursor = false;    // the over-panel flag of a held object
};

} // namespace Lumo
