// The jigsaw's start, stop and settings: the pieces read from the scene, the
// checks that keep a refused start from making a game that can never be
// done, the scatter, and the box tests.
#include "minigames/MGPuzzle.h"

#include <algorithm>
#include <vector>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/MemoryImage.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr const char* kRotationWord = "set_mg_puzzle_rotation";
constexpr const char* kLiftWord = "set_mg_puzzle_anim lift speed";

struct Box {
    int x, y, w, h;
};

// Whether some grid point of box a lies strictly inside (left, right) x
// (top, bottom). A point is inside when it is inside along each axis, so the
// axes are tested on their own, after the boxes.
bool GridInside(const Box& a, double left, double top, double right, double bottom)
{
    if (a.x + a.w <= left || a.x >= right || a.y + a.h <= top || a.y >= bottom)
        return false;
    bool alongX = false;
    for (int k = 0; k <= 10 && !alongX; k++) {
        const int gx = a.x + k * a.w / 10;
        alongX = left < gx && gx < right;
    }
    if (!alongX)
        return false;
    for (int m = 0; m <= 10; m++) {
        const int gy = a.y + m * a.h / 10;
        if (top < gy && gy < bottom)
            return true;
    }
    return false;
}

bool Touch(const Box& a, const Box& b, double tolerance)
{
    return GridInside(a, b.x - tolerance, b.y - tolerance, b.x + b.w + tolerance, b.y + b.h + tolerance);
}

// The first piece the finished picture leaves apart from the first one: two
// groups join only where one's piece touches the other's, so every piece must
// be reached through touching pieces. -1 when all are.
int FirstUnreachable(const std::vector<Box>& boxes, double tolerance)
{
    const int n = (int)boxes.size();
    std::vector<char> reached(n, 0);
    std::vector<int> queue;
    queue.reserve(n);
    reached[0] = 1;
    queue.push_back(0);
    for (size_t next = 0; next < queue.size(); next++) {
        const int a = queue[next];
        for (int b = 0; b < n; b++)
            if (!reached[b] && (Touch(boxes[a], boxes[b], tolerance) || Touch(boxes[b], boxes[a], tolerance))) {
                reached[b] = 1;
                queue.push_back(b);
            }
    }
    for (int i = 0; i < n; i++)
        if (!reached[i])
            return i;
    return -1;
}

// Whether a click can take the picture: a pixel of alpha above 128 at a
// place strictly inside its box.
bool CanBeTaken(Image* picture)
{
    MemoryImage* image = dynamic_cast<MemoryImage*>(picture);
    const uint32_t* bits = image ? image->GetBits() : nullptr;
    if (!bits)
        return false;
    for (int v = 1; v < image->mHeight; v++)
        for (int u = 1; u < image->mWidth; u++)
            if ((bits[(size_t)v * image->mWidth + u] >> 24) > 128)
                return true;
    return false;
}

// A scene object by "<prefix>N", else "<prefix>0N"; 0 when neither exists.
int FindNumbered(Quest* quest, const char* prefix, int n)
{
    for (const char* format : {"%s%d", "%s0%d"}) {
        const int slot = quest->FindObjSilent(FormatString(format, prefix, n));
        if (slot > 0 && slot < kPlaceholderSlot)
            return slot;
    }
    return 0;
}

// Puts a scene object (its own and its drawn position) at (x, y).
void PlaceObject(QuestObject& o, int x, int y)
{
    o.mX = x;
    o.mY = y;
    o.mCorners[0].x = x;
    o.mCorners[0].y = y;
}

} // namespace

MGPuzzle::MGPuzzle(GameApp* app) : MiniGameWidget(app) {}

bool MGPuzzle::Refuse(const std::string& text)
{
    MGRefuse(mApp, text);
    return false;
}

void MGPuzzle::Start()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;

    // The pieces and their finished places, checked before anything changes.
    std::vector<int> slots;
    std::vector<Box> boxes;
    for (int c = 1; c <= kMaxPieces; c++) {
        const int slot = FindNumbered(quest, "MG_p_", c);
        if (!slot)
            break;
        const QuestObject& o = quest->mObjects[slot];
        slots.push_back(slot);
        boxes.push_back({(int)o.mCorners[0].x, (int)o.mCorners[0].y, o.mImage ? o.mImage->mWidth : 0,
                         o.mImage ? o.mImage->mHeight : 0});
    }
    const int count = (int)slots.size();
    // Objects where the last stop left them stand where the pieces lay, not
    // as the finished picture: that picture is the one kept.
    bool asStopped = count == mKeptCount;
    for (int i = 0; i < count && asStopped; i++) {
        const Kept& k = mKept[i];
        asStopped = k.mSlot == slots[i] && k.mPicture == quest->mObjects[slots[i]].mImage &&
                    k.mStoppedX == boxes[i].x && k.mStoppedY == boxes[i].y;
    }
    for (int i = 0; i < count && asStopped; i++) {
        boxes[i].x = mKept[i].mFinishedX;
        boxes[i].y = mKept[i].mFinishedY;
    }
    if (count < 2) {
        Refuse(FormatString("A puzzle game needs two pieces at least, MG_p_1 and MG_p_2; the scene has %d", count));
        return;
    }
    // A negative margin scatters pieces off the screen, where no click takes them.
    if (mMargin < 0) {
        Refuse(FormatString("Margin %d of a puzzle game is below 0", mMargin));
        return;
    }
    const int hudLine = mApp->mConfig.MGy;
    for (int i = 0; i < count; i++) {
        const QuestObject& o = quest->mObjects[slots[i]];
        if (!CanBeTaken(o.mImage)) {
            Refuse(FormatString("Piece %s of a puzzle game has no pixel a click can take", o.mName.c_str()));
            return;
        }
        if (mWidth - 2 * mMargin - boxes[i].w <= 0 || hudLine - 2 * mMargin - boxes[i].h <= 0) {
            Refuse(FormatString("Piece %s does not fit the scatter area of a puzzle game (%d x %d inside a margin of %d)",
                                o.mName.c_str(), mWidth, hudLine, mMargin));
            return;
        }
    }
    if (!(mLiftStep > 0.0)) {
        Refuse(FormatString("Lift speed %g of a puzzle game is not above 0", mLiftStep));
        return;
    }
    // A piece is dropped only once fully lifted.
    if (!MGMoveWithinAMinute(mApp, kLiftWord, mLiftStep, 1.0, "a piece's lift"))
        return;
    if (mRotate && !(mRotationSpeed > 0.0)) {
        Refuse(FormatString("Rotation speed %g of a puzzle game is not above 0", mRotationSpeed));
        return;
    }
    if (mRotate && !MGMoveWithinAMinute(mApp, kRotationWord, mRotationSpeed, 90.0, "a quarter turn of a piece"))
        return;
    if (!(mTolerance > 0.0)) {
        Refuse(FormatString("Tolerance %g of a puzzle game is not above 0", mTolerance));
        return;
    }
    const int apart = FirstUnreachable(boxes, mTolerance);
    if (apart >= 0) {
        Refuse(FormatString("Piece %s of a puzzle game touches no other piece at tolerance %g",
                            quest->mObjects[slots[apart]].mName.c_str(), mTolerance));
        return;
    }

    mDone = false;
    mPieceCount = count;
    mHeld = -1;
    mMoveCount = 0;
    mKeptCount = 0;
    for (int i = 0; i < count; i++) {
        mKept[i].mSlot = slots[i];
        mKept[i].mPicture = quest->mObjects[slots[i]].mImage;
        mKept[i].mFinishedX = boxes[i].x;
        mKept[i].mFinishedY = boxes[i].y;
    }
    for (int i = 0; i < count; i++) {
        Piece& p = mPieces[i];
        p.mPicture = quest->mObjects[slots[i]].mImage;
        p.mX = boxes[i].x;
        p.mY = boxes[i].y;
        p.mAngle = p.mTargetAngle = mRotate ? Rand(4) * 90.0 : 0.0;
        const int shadow = FindNumbered(quest, "MG_s_", i + 1);
        p.mShadow = shadow ? quest->mObjects[shadow].mImage : IMAGE_404;
    }
    for (int i = 0; i < count; i++) {
        Piece& p = mPieces[i];
        mGroups[i][0] = i;
        mGroupSizes[i] = 1;
        mGroupOf[i] = i;
        p.mLift = 0.0;
        p.mLiftSpeed = 0.0;
        for (int n = 0; n < count; n++)
            p.mOffsets[n] = {p.mX - mPieces[n].mX, p.mY - mPieces[n].mY};
        mDrawOrder[i] = i;
    }
    Scatter();
    mVisible = true;
    quest->AddNote("mg_puzzle_shown");
}

// Each piece up to a thousand tries at a place that covers no earlier piece
// (unless overlap is allowed). A piece that runs out of tries spends one of
// the passes and placing starts again from the second piece; with no pass
// left the pieces go where they fall.
void MGPuzzle::Scatter()
{
    const int hudLine = mApp->mConfig.MGy;
    int passes = kScatterPasses;
    int i = 0;
    while (i < mPieceCount) {
        Piece& p = mPieces[i];
        bool placed = false;
        for (int t = 0; t < kScatterTries && !placed; t++) {
            p.mX = Rand(mWidth - 2 * mMargin - p.mPicture->mWidth) + mMargin;
            p.mY = Rand(hudLine - 2 * mMargin - p.mPicture->mHeight) + mMargin;
            placed = true;
            if (!mOverlap && passes > 0)
                for (int j = 0; j < i && placed; j++)
                    placed = !PiecesOverlap(j, i);
        }
        if (placed) {
            i++;
        } else {
            passes--;
            i = 1;
        }
    }
}

void MGPuzzle::Stop()
{
    PutBackPieces();
    MGStopShape(this, "mg_puzzle_shown", false, true);
}

void MGPuzzle::PutBackPieces()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    mKeptCount = 0;
    bool kept = true;
    for (int i = 0; i < mPieceCount; i++) {
        const int slot = FindNumbered(quest, "MG_p_", i + 1);
        if (!slot) {
            kept = false;
            continue;
        }
        QuestObject& o = quest->mObjects[slot];
        PlaceObject(o, mPieces[i].mX, mPieces[i].mY);
        o.mVisible = true;
        o.mOpacity = 1.0;
        mKept[i].mStoppedX = (int)o.mCorners[0].x;
        mKept[i].mStoppedY = (int)o.mCorners[0].y;
        kept = kept && mKept[i].mSlot == slot;
    }
    if (kept)
        mKeptCount = mPieceCount;
}

void MGPuzzle::PlaceReadyObject()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || mPieceCount == 0)
        return;
    const int slot = quest->FindObjSilent("MG_ready");
    if (slot <= 0 || slot >= kPlaceholderSlot)
        return;
    int x = mPieces[0].mX, y = mPieces[0].mY;
    for (int i = 1; i < mPieceCount; i++) {
        x = std::min(x, mPieces[i].mX);
        y = std::min(y, mPieces[i].mY);
    }
    PlaceObject(quest->mObjects[slot], x, y);
}

bool MGPuzzle::AllowedWhileRunning(bool allowed, const std::string& text)
{
    if (!mVisible || mPieceCount == 0 || allowed)
        return true;
    MGRefuse(mApp, text);
    return false;
}

void MGPuzzle::SetTolerance(double tolerance)
{
    bool joinable = tolerance > 0.0;
    if (joinable && mVisible && mPieceCount > 0) {
        // The finished picture, from the offsets to the first piece.
        std::vector<Box> boxes;
        for (int i = 0; i < mPieceCount; i++)
            boxes.push_back({mPieces[i].mOffsets[0].mDx, mPieces[i].mOffsets[0].mDy, mPieces[i].mPicture->mWidth,
                             mPieces[i].mPicture->mHeight});
        joinable = FirstUnreachable(boxes, tolerance) < 0;
    }
    if (AllowedWhileRunning(joinable, FormatString("Tolerance %g would leave a piece of the running puzzle game "
                                                   "that can never join",
                                                   tolerance)))
        mTolerance = tolerance;
}

void MGPuzzle::SetMargin(int margin)
{
    if (AllowedWhileRunning(margin >= 0, FormatString("Margin %d of the running puzzle game is below 0", margin)))
        mMargin = margin;
}

void MGPuzzle::SetAnimation(double liftSpeed, double sizeChange, double positionChange)
{
    if (!AllowedWhileRunning(liftSpeed > 0.0,
                             FormatString("Lift speed %g of the running puzzle game is not above 0", liftSpeed)))
        return;
    if (mVisible && mPieceCount > 0 && !MGMoveWithinAMinute(mApp, kLiftWord, liftSpeed, 1.0, "a piece's lift"))
        return;
    mLiftStep = liftSpeed;
    mSizeChange = sizeChange;
    mShadowShift = positionChange;
}

void MGPuzzle::SetRotationSpeed(double speed)
{
    if (!AllowedWhileRunning(!mRotate || speed > 0.0,
                             FormatString("Rotation speed %g of the running puzzle game is not above 0", speed)))
        return;
    if (mVisible && mPieceCount > 0 && mRotate &&
        !MGMoveWithinAMinute(mApp, kRotationWord, speed, 90.0, "a quarter turn of a piece"))
        return;
    mRotationSpeed = speed;
}

bool MGPuzzle::PiecesOverlap(int j, int i) const
{
    const Piece& a = mPieces[j];
    const Piece& b = mPieces[i];
    return GridInside({a.mX, a.mY, a.mPicture->mWidth, a.mPicture->mHeight}, b.mX, b.mY, b.mX + b.mPicture->mWidth,
                      b.mY + b.mPicture->mHeight);
}

bool MGPuzzle::PiecesTouch(int a, int b) const
{
    const Piece& p = mPieces[a];
    const Piece& q = mPieces[b];
    return Touch({p.mX, p.mY, p.mPicture->mWidth, p.mPicture->mHeight},
                 {q.mX, q.mY, q.mPicture->mWidth, q.mPicture->mHeight}, mTolerance);
}

bool MGPuzzle::HitPiece(int x, int y, int p) const
{
    const Piece& piece = mPieces[p];
    MemoryImage* image = dynamic_cast<MemoryImage*>(piece.mPicture);
    if (!image || !(piece.mX < x && x < piece.mX + image->mWidth && piece.mY < y && y < piece.mY + image->mHeight))
        return false;
    const uint32_t* bits = image->GetBits();
    return bits && (bits[(size_t)(y - piece.mY) * image->mWidth + (x - piece.mX)] >> 24) > 128;
}

} // namespace Lumo
