// The jigsaw puzzle without a board. The pieces are scene objects laid out as
// the finished picture; Start remembers their relative places and scatters
// them. The player carries a piece (and the group it belongs to); a group
// dropped close to its place next to another group joins it. In the rotating
// variant each piece starts turned by a quarter turn or more and has to be
// turned back (right button) before it joins. Done when one group holds
// every piece. Drawn by the quest with mDrawNow set; while it runs the
// quest holds the note "mg_puzzle_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class Image;
class Transform;

class MGPuzzle : public MiniGameWidget, public MGPuzzleApi {
public:
    static constexpr int kMaxPieces = 128;
    static constexpr int kScatterTries = 1000;
    static constexpr int kScatterPasses = 10;
    static constexpr int kScreenMargin = 50; // KeepOnScreen's inner area

    struct Offset {
        int mDx = 0;
        int mDy = 0;
    };

    struct Piece {
        int mX = 0; // top-left corner
        int mY = 0;
        Image* mPicture = nullptr; // the piece object's, not owned
        Image* mShadow = nullptr;
        double mLift = 0.0;      // 0 resting, 1 fully lifted
        double mLiftSpeed = 0.0; // per unit of time step; negative while landing
        // To every piece n: (this x - n's x, this y - n's y) in the finished picture.
        Offset mOffsets[kMaxPieces];
        double mAngle = 0.0; // degrees
        double mTargetAngle = 0.0;
    };

    Piece mPieces[kMaxPieces];
    int mPieceCount = 0;
    // Groups: member lists and sizes; every piece is in exactly one non-empty
    // group, and mGroupOf says which.
    int mGroups[kMaxPieces][kMaxPieces] = {};
    int mGroupSizes[kMaxPieces] = {};
    int mGroupOf[kMaxPieces] = {};
    int mDrawOrder[kMaxPieces] = {}; // the last is on top
    int mHeld = -1;
    int mMoveCount = 0;
    int mGrabX = 0; // pointer minus the held piece's corner
    int mGrabY = 0;
    bool mDone = false;
    // The finished picture of the last start, and where the last stop put
    // each piece object: a start that finds every object still there plays
    // that picture again.
    struct Kept {
        int mSlot = 0;
        Image* mPicture = nullptr;
        int mFinishedX = 0, mFinishedY = 0;
        int mStoppedX = 0, mStoppedY = 0;
    };
    Kept mKept[kMaxPieces];
    int mKeptCount = 0;

    // Settings; they survive Start and Stop.
    bool mOverlap = false;
    bool mRotate = false;
    double mTolerance = 10.0;
    int mMargin = 0;
    int mMinDrag = 2;
    double mLiftStep = 0.1;
    double mSizeChange = 0.0;
    double mShadowShift = 0.0;
    double mRotationSpeed = 3.0;

    explicit MGPuzzle(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void SetOverlap(bool overlap) override { mOverlap = overlap; }
    void SetRotate(bool rotate) override { mRotate = rotate; }
    // While a game runs, a value that could leave a piece unjoinable is
    // refused with a script error; otherwise Start checks it.
    void SetTolerance(double tolerance) override;
    void SetMargin(int margin) override;
    void SetMinDrag(int length) override { mMinDrag = length; }
    void SetAnimation(double liftSpeed, double sizeChange, double positionChange) override;
    void SetRotationSpeed(double speed) override;

    // Box tests. A piece's grid is the 11 x 11 points (x + k w / 10, y + m h / 10).
    // Some grid point of piece j strictly inside piece i's box.
    bool PiecesOverlap(int j, int i) const;
    // Some grid point of piece a strictly inside b's box widened by the tolerance.
    bool PiecesTouch(int a, int b) const;
    // The point strictly inside p's box, on a pixel of alpha above 128.
    bool HitPiece(int x, int y, int p) const;

    void MoveToTop(int piece);
    void MoveToBottom(int piece);
    // Joins the held piece's group with every group it was dropped next to.
    void MergeHeldGroup(int held);
    // Size of the box around the lifted pieces; 0, 0 when none is lifted.
    void LiftedBounds(int& width, int& height) const;
    // Where a lifted piece's picture (or its shadow) is drawn: turned, grown
    // by the size change, its middle placed.
    Transform LiftedTransform(int piece, bool shadow, int boundsWidth, int boundsHeight) const;

private:
    // The start refused for the reason given: a script error, nothing changed.
    bool Refuse(const std::string& text);
    void Scatter();
    // Keeps part of the held group in the inner area: axis 0 x, 1 y, 2 both.
    void KeepOnScreen(int previousX, int previousY, int axis);
    // The held group's members placed by their offsets from the held piece.
    void PlaceHeldGroup();
    void PlaceReadyObject();
    void PutBackPieces();
    // Whether a setting may change now: false, with the script error given,
    // when the running game would become unwinnable.
    bool AllowedWhileRunning(bool allowed, const std::string& text);
};

} // namespace Lumo
