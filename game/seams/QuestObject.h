// The scene-object record of a quest; the game object's inventory holds 128 of
// them. The quest engine owns the meaning of most fields; the shell reads the
// picture, the size and a held object's panel flags.
//
// Effective values (mEff*, mCorners, mRotated) are recomputed every frame from
// the object's own values and its parent's. Default construction gives empty
// strings and lists and zero or neutral values; Quest::MakeObject gives a new
// scene object its creation values.
#pragma once

#include <string>
#include <vector>

// The particle code's effect (quest/particles).
class ParticleSystem;

namespace Lumo {

class Image;
class Quest;
struct QuestBitmap;

constexpr int kGroupMemberCapacity = 200;

// Six doubles of one quadratic path piece: x = ax t^2 + bx t + cx, y likewise.
struct PathSegment {
    double mAX = 0.0, mBX = 0.0, mCX = 0.0;
    double mAY = 0.0, mBY = 0.0, mCY = 0.0;
};

struct QuadCorner {
    double x = 0.0;
    double y = 0.0;
};

// What an object is (QuestObject::mGroupTag).
constexpr int kPlainObject = 0; // an object of the scene
constexpr int kObjectGroup = 1; // a group of objects
constexpr int kHintSet = 2;     // the objects a hint points at

// What a plain object stands for in the drawing order (QuestObject::mSpecialKind).
constexpr int kScenePlace = 0;   // itself
constexpr int kPanelPlace = 1;   // the heads-up panel
constexpr int kSpotPlace = 2;    // the spot
constexpr int kTipPlace = 3;     // the tutorial tip
constexpr int kMementoPlace = 4; // the sliced-picture game
constexpr int kMatch3Place = 5;  // the match-three game
constexpr int kPuzzlePlace = 6;  // the jigsaw puzzle

struct QuestObject {
    int mIndex = 0;                 // slot in the quest's object table
    std::string mName;              // the script name
    std::string mDisplayName;       // shown to the player (labels, hints, tasks)
    bool mDisplayNameSet = false;   // "name" changed mDisplayName
    Image* mImage = nullptr;        // owned by the bitmap table
    QuestBitmap* mBitmap = nullptr;
    int mGroupTag = kPlainObject;   // kPlainObject, kObjectGroup or kHintSet
    double mEffX = 0.0;             // effective origin; particle systems follow it
    double mEffY = 0.0;
    double mX = 0.0;                // own position, relative to the parent when there is one
    double mY = 0.0;
    double mSlotX = 0.0;            // the inventory slot position it belongs at
    double mSlotY = 0.0;
    QuadCorner mCorners[4];         // effective quad: top-left, top-right, bottom-right, bottom-left
    bool mRotated = false;          // the quad is transformed; Contains tests it by dot products
    bool mDistorted = false;        // the picture is drawn into the four corners (the picture test maps through them)
    int mWidth = 0;
    int mHeight = 0;
    // Resizing: drawn size, target size and steps per frame.
    double mDrawWidth = 0.0;
    double mDrawHeight = 0.0;
    double mResizeTargetWidth = 0.0;
    double mResizeTargetHeight = 0.0;
    double mResizeStepWidth = 0.0;
    double mResizeStepHeight = 0.0;
    int mReady = 0;                 // ready override: 0 none, 1 ready, 2 not ready
    int mFloatDraw = 0;             // sub-pixel drawing: "normal", "always", "never"
    bool mVisible = true;
    bool mInInventory = false;
    double mOpacity = 1.0;
    double mFadeSpeed = 0.0;        // opacity change per tick of the fade commands
    double mVelX = 0.0;             // straight move speeds; moving while either exceeds 0.0001
    double mVelY = 0.0;
    bool mFaceMotion = false;       // turn to face the move direction
    double mMoveToX = 0.0;
    double mMoveToY = 0.0;
    double mEffOpacity = 0.0;
    double mFadeStep = 0.0;         // clock of the blink track; non-zero while it runs
    bool mBlinking = false;
    std::vector<double> mPathX;     // blink track: key-frame times
    std::vector<double> mPathY;     // blink track: opacities
    // The bound particle system. The record owns it unless it is a copy made by
    // CopyFrom, which borrows the original's.
    ::ParticleSystem* mParticles = nullptr;
    bool mParticlesBorrowed = false;
    bool mHasParticles = false;
    double mPsOffsetX = 0.0;        // offset from the effective origin
    double mPsOffsetY = 0.0;
    double mPsPlayTime = 0.0;       // emission ticks "play_ps" gives without a time; -1 never set
    double mPsTimeLeft = 0.0;       // emission ticks left; -1 no limit
    bool mFastStretch = true;       // while the particles are drawn
    bool mPsToFront = false;        // particles drawn in front of all objects
    bool mPsUnder = false;          // particles drawn under the object
    // Picture scrolling.
    double mScrollSpeedX = 0.0;
    double mScrollSpeedY = 0.0;
    double mScrollOffsetX = 0.0;
    double mScrollOffsetY = 0.0;
    int mScrollPeriodWidth = 0;     // a scroll offset wraps after these
    int mScrollPeriodHeight = 0;
    bool mScrolling = false;
    // Path following.
    double mPathClock = 0.0;
    bool mCrawling = false;
    bool mOnRails = false;
    bool mPathLooped = false;
    std::vector<double> mPathTimes; // motion path points
    std::vector<double> mPathPointsX;
    std::vector<double> mPathPointsY;
    std::vector<PathSegment> mPathSegments;
    bool mCrawlCentre = false;
    // Rotation, degrees.
    double mRotCenterX = 0.0;       // rotation centre offset from the object's centre
    double mRotCenterY = 0.0;
    double mRotation = 0.0;
    double mEffRotation = 0.0;
    double mRotTarget = 0.0;        // -1 none
    double mRotSpeed = 0.0;         // per tick
    bool mRotating = false;
    // Animation strip.
    bool mAnimated = false;
    double mFrame = 0.0;
    double mAnimSpeed = 0.0;        // frames per tick; animating while non-zero
    bool mAnimLoop = false;
    // Scale.
    double mEffScaleX = 0.0;
    double mEffScaleY = 0.0;
    double mScaleX = 1.0;
    double mScaleY = 1.0;
    double mScaleSpeedX = 0.0;
    double mScaleSpeedY = 0.0;
    double mScaleTargetX = 0.0;
    double mScaleTargetY = 0.0;
    int mHighlightKind = 0;
    // Stretch about the rotation centre.
    bool mStretching = false;
    double mStretchX = 1.0;
    double mStretchY = 1.0;
    double mStretchTargetX = 1.0;
    double mStretchTargetY = 1.0;
    double mStretchSpeedX = 0.0;
    double mStretchSpeedY = 0.0;
    // Pendulum rotation.
    bool mSwinging = false;
    double mSwingPhase = 0.0;
    double mSwingAmplitude = 0.0;
    double mSwingSpeed = 0.0;
    // Hit tests.
    bool mUseHitMask = false;
    Image* mHitMask = nullptr;
    bool mPixelTest = false;        // by the picture's alpha
    double mAlphaThreshold = 20.0;  // a pixel hits when its alpha is above it
    // Parent and group.
    int mParent = -1;
    bool mInheritParent = false;    // effective = own x parent's; otherwise the parent's
    QuestObject* mMembers[kGroupMemberCapacity] = {};
    int mMemberCount = 0;
    bool mMultiUse = false;         // has a use target (the keeps-panel flag of a held object)
    int mUseValue = -1;             // the use target's slot, -1 none
    // Pick-up flight into the inventory.
    double mPickCountdown = 0.0;
    double mPickStartScale = 0.0;
    double mPickAX = 0.0, mPickBX = 0.0, mPickCX = 0.0;
    double mPickAY = 0.0, mPickBY = 0.0, mPickCY = 0.0;
    // kScenePlace, or the place of something else drawn among the objects.
    int mSpecialKind = kScenePlace;
    int mRotOffset = 0;             // degrees subtracted in "_mrot"
    // Inventory slide.
    double mSlideCountdown = 0.0;
    double mSlideStartX = 0.0;
    double mSlideStartY = 0.0;
    double mSlideTargetX = 0.0;
    double mSlideTargetY = 0.0;
    char mHighlightLetter = 'l';
    bool mStaysOnCursor = false;    // a held object stays when the player clicks elsewhere
    bool mIgnoresClicks = false;    // the click tests pass over it
    bool mHintShown = false;
    bool mClickThrough = false;     // true: a click does not reach objects below
    bool mHighlightThrough = false; // true: stops the hover highlight of objects below

    // Sets the picture; a picture also gives its size, null keeps the size.
    void SetImage(Image* image);
    // Makes the effective placement the own one and leaves the parent.
    void ResetTransform(const QuestObject& parent);
    // Whether the point lies in the effective quad: a half-open box, or by dot
    // products (edges included) when the quad is transformed.
    bool Contains(double x, double y) const;
    // Sets the value on the object and on every member below it, depth first.
    // False after 9999 visits (a group that contains itself).
    bool SetHighlightKindDeep(int value);
    bool SetHighlightLetterDeep(char value);
    // Removes every occurrence of the member, keeping the others' order.
    void RemoveMember(const QuestObject* member);
    // Copies every field; the copy borrows the picture, the particle system and
    // the members (the original keeps owning its particle system).
    void CopyFrom(const QuestObject& source);
    // The ready override decides when set; otherwise visible, at full effective
    // opacity and at effective scale 1.
    bool IsReady() const;

    // Motion and hit tests (quest/QuestMotion.cpp, quest/QuestHitTests.cpp).
    // The effective quad, opacity, scale and visibility from the own values.
    void UpdateOwnTransform();
    // Whether the point hits the picture (or hit mask); true when the object
    // tests neither.
    bool HitTestPixel(int x, int y) const;
    // The objects' rectangles overlap (strictly; rotated ones exactly).
    static bool RectsOverlap(const QuestObject& a, const QuestObject& b);
    static bool PrimitiveCollide(const QuestObject& a, const QuestObject& b);
    // Opaque pixels (alpha 21 or more) of both meet, the top-left pixels aside.
    static bool PixelsCollide(Quest& quest, const QuestObject& a, const QuestObject& b);
    // The common part covers at least percent of either object.
    static bool OverlapPercent(const QuestObject& a, const QuestObject& b, int percent);
    // Every corner of b lies on one side of every corner of a, on x or on y.
    static bool CornersApart(const QuestObject& a, const QuestObject& b);
};

// The object has particles to update and draw: the flag set and a system made.
inline bool HasParticles(const QuestObject& object)
{
    return object.mHasParticles && object.mParticles != nullptr;
}

} // namespace Lumo
