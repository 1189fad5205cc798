/*
 * Runs a brick-breaking game in which a bat follows the mouse and a ball knocks out bricks laid in
 * mirrored pairs. Scripts set the brick types, the field and the hit limit; a deal checks these as
 * a whole before it replaces pictures, ball and bricks. The game starts paused: one click resumes
 * it, the next launches the ball. Each frame is then cut into short moves that test edges, bat and
 * bricks, and results go out as posted messages. Brick types form chains through mNext, and
 * several checks walk these chains so that no brick becomes impossible to hit or to finish.
 */
#include "minigames/MGArcanoid.h"

#include <algorithm>
#include <cmath>

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "minigames/MGBallGame.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr double kDegree = 3.1415927 / 180.0;
// Degrees per unit of the frame step, as UpdateF adds it to the angle.
constexpr double kSpin = 4.0;

} // namespace

MGArcanoid::MGArcanoid(GameApp* app) : MiniGameWidget(app) {}

// The type counts from 1 but nextType is a row index from 0: type 3 with nextType 1 makes row 2
// turn into row 1, which is type 2. A negative nextType breaks the brick when hit, and a row
// naming itself never changes. A refused call leaves the row as it was.
void MGArcanoid::SetBrickParams(int type, int nextType, int score, int count)
{
    if (type < 1 || type > kTypes) {
        MGRefuse(mApp, FormatString("Arcanoid brick type %d is not 1 to %d", type, kTypes));
        return;
    }
    if (nextType >= kTypes) {
        MGRefuse(mApp, FormatString("Arcanoid brick type %d can not become type %d", type, nextType + 1));
        return;
    }
    // While the game runs, a brick in play must not come to a type it could
    // not be hit as, nor turn for ever.
    if (mVisible &&
        (!BricksStayHittable(type - 1, nextType) || !HitsEndTurning(true, type - 1, nextType, mMaxHitCount)))
        return;
    BrickType& row = mTypes[type - 1];
    row.mNext = nextType;
    row.mScore = score;
    row.mInstances = count;
}

void MGArcanoid::SetMaxHitCount(int count)
{
    // A hidden game takes any count here; Prepare checks it at the next deal that lays bricks.
    if (mVisible && !HitsEndTurning(true, -1, 0, count))
        return;
    mMaxHitCount = count;
}

// Follows the chain from a row as if row "changed" already led to "next"; -1 for "changed" matches
// no row and so tests the table as it stands. With 0 to 1, 1 to 2 and 2 to 1, the walk from 0
// meets row 1 again and returns 0, the row it began with. A chain that ends in a break gives -1.
int MGArcanoid::TurnsForEver(int type, int changed, int next) const
{
    bool seen[kTypes] = {};
    for (int t = type; t >= 0 && t < kTypes; t = t == changed ? next : mTypes[t].mNext) {
        const int after = t == changed ? next : mTypes[t].mNext;
        if (after == t)
            return -1; // unbreakable: it does not count as remaining
        if (seen[t])
            return type;
        seen[t] = true;
    }
    return -1;
}

// A ring of types is harmless under a low hit limit, because MoveBall breaks a brick once its hits
// pass the limit. Above kMaxHitsWhileTurning, the chains that matter are walked, and the first
// ring found is reported and refused.
bool MGArcanoid::HitsEndTurning(bool inPlay, int changed, int next, int maxHits)
{
    if (maxHits <= kMaxHitsWhileTurning)
        return true;
    int turning = -1;
    if (inPlay) {
        for (int i = 0; i < mBrickCount && turning < 0; i++)
            if (mBricks[i].mState < 0.0)
                turning = TurnsForEver(mBricks[i].mType, changed, next);
    } else {
        // Before a deal the rows stand for the bricks to come; a row with fewer than two instances
        // lays no pair and is passed over.
        for (int j = 0; j < mTypeCount && j < kTypes && turning < 0; j++)
            if (mTypes[j].mInstances >= 2)
                turning = TurnsForEver(j, changed, next);
    }
    if (turning < 0)
        return true;
    MGRefuse(mApp, FormatString("set_mg_arcanoid_max_hit_count %d: brick type %d turns into other types for ever and "
                                "breaks only on the hit past the maximum, which may be at most %d then",
                                maxHits, turning + 1, kMaxHitsWhileTurning));
    return false;
}

// Only stored here; Prepare judges the values at the next deal, and bricks already laid keep their
// places.
void MGArcanoid::SetField(int x, int y, int cellWidth, int cellHeight, int columns, int rows)
{
    mGridX = x;
    mGridY = y;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    mColumns = columns;
    mRows = rows;
}

// Collects the pictures into the caller's variables and checks all settings without changing a
// member, so a refusal leaves the current game as it was.
bool MGArcanoid::Prepare(Image*& bat, Image*& ball, Image* (&pictures)[kTypes], int& pictureCount)
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return false;
    pictureCount = 0;
    for (int i = 0; i < kTypes; i++)
        pictures[i] = nullptr;
    // The first gap ends the list: with pictures 1, 2 and 4 the count is 2, and a laid brick that
    // can become type 4 is refused.
    for (int i = 1; i <= kTypes; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_brick_%d", i));
        if (slot <= 0 || slot >= kPlaceholderSlot)
            break;
        pictures[pictureCount++] = quest->mObjects[slot].mImage;
    }
    const bool haveBat = MGRequiredPicture(mApp, "MG_bat", bat);
    const bool haveBall = MGRequiredPicture(mApp, "MG_ball", ball);
    if (!haveBat || !haveBall)
        return false;

    if (mTypeCount > kTypes) {
        MGRefuse(mApp, FormatString("Arcanoid has %d brick types, more than %d", mTypeCount, kTypes));
        return false;
    }
    int pairs = 0;
    for (int j = 0; j < mTypeCount; j++) {
        if (mTypes[j].mInstances < 2)
            continue;
        // An odd instance loses its partner: 5 instances give 2 pairs, so 4 bricks.
        pairs += mTypes[j].mInstances / 2;
        // Every type a laid brick can take needs its picture.
        const int missing = TypeWithoutPicture(j, -1, 0, pictures, pictureCount);
        if (missing >= 0) {
            RefuseMissingPicture(missing);
            return false;
        }
        if (pairs > kMaxBricks / 2) {
            MGRefuse(mApp, FormatString("Arcanoid bricks are more than %d", kMaxBricks));
            return false;
        }
    }
    // A game without bricks is accepted, and the field and hit limit are then not checked.
    if (pairs == 0)
        return true;
    if (!HitsEndTurning(false, -1, 0, mMaxHitCount))
        return false;

    // Pairs are drawn in the left half and mirrored, so at least two columns are needed.
    if (mColumns < 2 || mRows < 1 || mCellWidth < 1 || mCellHeight < 1) {
        MGRefuse(mApp, FormatString("Arcanoid field of %d x %d cells of %d x %d can not hold bricks", mColumns,
                                    mRows, mCellWidth, mCellHeight));
        return false;
    }
    // With an odd number of columns the middle one stays empty: 7 columns and 4 rows hold 3 * 4 =
    // 12 pairs.
    if ((long long)pairs > (long long)(mColumns / 2) * mRows) {
        MGRefuse(mApp, FormatString("Arcanoid field has no room for %d pairs of bricks", pairs));
        return false;
    }
    // The corner cells lie inside the field when every cell does.
    const long long lastX = mGridX + (long long)(mColumns - 1) * mCellWidth;
    const long long lastY = mGridY + (long long)(mRows - 1) * mCellHeight;
    // A cell may hang over the edge; the field is refused only when an outer column or row lies
    // wholly outside.
    if ((long long)mGridX + mCellWidth <= kLeft || lastX >= kRight || (long long)mGridY + mCellHeight <= kTop ||
        lastY >= kBottom) {
        MGRefuse(mApp, "Arcanoid field has cells outside the game field");
        return false;
    }
    return true;
}

// Walks the chain as TurnsForEver does, with the same meaning of "changed", and returns the first
// row on it that has no picture, or -1. The seen marks end the walk on a ring.
int MGArcanoid::TypeWithoutPicture(int type, int changed, int next, Image* const (&pictures)[kTypes],
                                   int pictureCount) const
{
    bool seen[kTypes] = {};
    for (int t = type; t >= 0 && t < kTypes && !seen[t]; t = t == changed ? next : mTypes[t].mNext) {
        if (t >= pictureCount || !pictures[t])
            return t;
        seen[t] = true;
    }
    return -1;
}

void MGArcanoid::RefuseMissingPicture(int type)
{
    MGRefuse(mApp, FormatString("Arcanoid brick type %d has no picture MG_brick_%d", type + 1, type + 1));
}

// Tests a proposed change against the bricks still in play. BallHitsBrick never reports a hit on a
// type without a picture, so a brick turned into one could neither be seen nor be broken.
bool MGArcanoid::BricksStayHittable(int type, int next)
{
    Image* pictures[kTypes];
    for (int i = 0; i < kTypes; i++)
        pictures[i] = mTypes[i].mPicture;
    for (int i = 0; i < mBrickCount; i++) {
        if (mBricks[i].mState >= 0.0)
            continue;
        const int missing = TypeWithoutPicture(mBricks[i].mType, type, next, pictures, mPictureCount);
        if (missing >= 0) {
            RefuseMissingPicture(missing);
            return false;
        }
    }
    return true;
}

void MGArcanoid::TakePictures(Image* bat, Image* ball, Image* const (&pictures)[kTypes], int pictureCount)
{
    mBat = bat;
    mBall = ball;
    // Rows past the count get null, which clears pictures left from an earlier deal.
    for (int i = 0; i < kTypes; i++)
        mTypes[i].mPicture = pictures[i];
    mPictureCount = pictureCount;
}

// The order matters: Prepare must pass before anything is replaced, and PlaceBall needs the new
// bat and ball pictures for their heights.
bool MGArcanoid::DealAgain()
{
    Image* bat = nullptr;
    Image* ball = nullptr;
    Image* pictures[kTypes];
    int pictureCount = 0;
    if (!Prepare(bat, ball, pictures, pictureCount))
        return false;
    TakePictures(bat, ball, pictures, pictureCount);
    PlaceBall();
    if (!DealBricks())
        return false;
    mSpeed = mStartSpeed;
    return true;
}

void MGArcanoid::Start()
{
    if (!DealAgain())
        return;
    // The bat is placed and the game shown while paused, so nothing moves until a click in the
    // field.
    mPaused = true;
    mBatX = kLeft + (kRight - kLeft) / 2 - MGWidth(mBat) / 2;
    mBatY = kBottom - MGHeight(mBat);
    mVisible = true;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddNote("mg_arcanoid_shown");
}

// The bat, the pause, the visibility and the note stay.
void MGArcanoid::Reload()
{
    DealAgain();
}

// Bricks and bat stay as they are; the ball waits at its starting place for a new launch.
void MGArcanoid::Restart()
{
    PlaceBall();
    mSpeed = mStartSpeed;
}

void MGArcanoid::Stop()
{
    MGStopShape(this, "mg_arcanoid_shown", true, true);
}

void MGArcanoid::PlaceBall()
{
    mBallX = kLeft + (kRight - kLeft) / 2;
    mBallY = kBottom - MGHeight(mBall) - MGHeight(mBat);
    // Zero velocity marks a waiting ball: MouseUp launches only from this state.
    mVX = 0.0;
    mVY = 0.0;
    mAngle = 0.0;
    mSpin = kSpin;
}

// A free cell of the grid's left half, drawn at random; the settings leave
// one, so after many draws taken cells the first free one in order is taken.
// False when none is free.
bool MGArcanoid::FreeCell(int& x, int& y) const
{
    // Comparing exact pixel positions is enough, because laid bricks and candidates come from the
    // same grid arithmetic.
    auto taken = [this](int cx, int cy) {
        for (int i = 0; i < mBrickCount; i++)
            if (mBricks[i].mX == cx && mBricks[i].mY == cy)
                return true;
        return false;
    };
    for (int draw = 0; draw < kMaxCellDraws; draw++) {
        x = mGridX + Rand(mColumns / 2) * mCellWidth;
        y = mGridY + Rand(mRows) * mCellHeight;
        if (!taken(x, y))
            return true;
    }
    for (int r = 0; r < mRows; r++)
        for (int c = 0; c < mColumns / 2; c++) {
            x = mGridX + c * mCellWidth;
            y = mGridY + r * mCellHeight;
            if (!taken(x, y))
                return true;
        }
    return false;
}

bool MGArcanoid::DealBricks()
{
    mBrickCount = 0;
    for (int j = 0; j < mTypeCount; j++) {
        for (int pair = 0; pair < mTypes[j].mInstances / 2; pair++) {
            int x = 0, y = 0;
            // A pair needs two slots at once, so the array is tested for both before the first is
            // written.
            if (mBrickCount + 2 > kMaxBricks || !FreeCell(x, y)) {
                MGRefuse(mApp, FormatString("Arcanoid found no free cell for a pair of bricks of type %d", j + 1));
                return false;
            }
            // The mirror turns column c into column mColumns - 1 - c. With the grid at 100 and 8
            // columns of 40, x = 140 (column 1) gives 280 + 200 - 140 = 340, which is column 6.
            for (int mirrorX : {x, (mColumns - 1) * mCellWidth + 2 * mGridX - x}) {
                Brick& brick = mBricks[mBrickCount++];
                brick.mX = mirrorX;
                brick.mY = y;
                brick.mType = j;
                // A negative state means in play; breaking sets it to 0, and every test of a live
                // brick relies on the sign.
                brick.mState = -1.0;
                brick.mHits = 0;
            }
        }
    }
    return true;
}

bool MGArcanoid::BallTouches(double px, double py, int x, int y, int w, int h) const
{
    return MGBallTouches(px, py, MGWidth(mBall) / 2, MGHeight(mBall) / 2, x, y, w, h);
}

// The area hit is the size of the picture, not of the grid cell, so it changes when a brick turns
// into a type with another picture.
bool MGArcanoid::BallHitsBrick(double px, double py, const Brick& brick) const
{
    if (brick.mType < 0 || brick.mType >= kTypes)
        return false;
    const Image* picture = mTypes[brick.mType].mPicture;
    if (!picture)
        return false;
    return BallTouches(px, py, brick.mX, brick.mY, picture->mWidth, picture->mHeight);
}

bool MGArcanoid::BallHitsBat(double px, double py, int batX, int batY, int batWidth, int batHeight) const
{
    return BallTouches(px, py, batX, batY, batWidth, batHeight);
}

// Pads the score to four digits: 7 gives mg_arcanoid_scored_0007 and 250 gives
// mg_arcanoid_scored_0250.
std::string MGArcanoid::ScoreMessage(int score)
{
    const char* format = score <= 9     ? "mg_arcanoid_scored_000%d"
                         : score <= 99  ? "mg_arcanoid_scored_00%d"
                         : score <= 999 ? "mg_arcanoid_scored_0%d"
                                        : "mg_arcanoid_scored_%d";
    return FormatString(format, score);
}

void MGArcanoid::BounceOffBat()
{
    // The ball's distance in pixels from the middle of the bat is read as degrees, so 30 pixels to
    // the right asks for 30 degrees before MGBounceAngle has its say.
    const double a = MGBounceAngle((mBallX - (mBatX + MGWidth(mBat) / 2)) * kDegree);
    mVX = std::sin(a) * mSpeed;
    // The negated absolute value sends the ball upwards whatever the angle, and sine and cosine
    // together keep the velocity's length at mSpeed.
    mVY = -std::fabs(std::cos(a) * mSpeed);
}

void MGArcanoid::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    // The pause outlasts the dialog: only a click in the field ends it.
    if (mApp->mPage && mApp->mPage->mDialogShown)
        mPaused = true;
    if (mPaused || mApp->mQuitAsked || mApp->IsInactiveOrMinimized())
        return;

    // The remainder keeps the sign of the angle, hence the correction below for a negative one;
    // 359 plus 4 becomes 3.
    mAngle = std::fmod(mAngle + mSpin * step, 360.0);
    if (mAngle < 0.0)
        mAngle += 360.0;
    // The ball moves by the frame's step, in pieces short enough that it
    // meets the bat and every brick on its way.
    const int reach = std::max(1, std::min({MGWidth(mBall) / 2, MGHeight(mBall) / 2, MGHeight(mBat)}));
    // The larger of the present velocity and mSpeed is used, since a bounce off the bat during
    // this frame can raise the velocity to mSpeed.
    const int pieces = MGBallPieces(step, std::max(std::hypot(mVX, mVY), mSpeed), reach);
    bool remaining = false;
    // MoveBall stands on the left of the "or" so that it runs for every piece; the other way
    // round, the first true result would skip the rest of the motion.
    for (int k = 0; k < pieces; k++)
        remaining = MoveBall((double)step / pieces) || remaining;
    // Reached on every running frame in which no piece found a brick left to break, even before
    // the ball is launched.
    if (!remaining)
        MGPost(mApp, "mg_arcanoid_done");

    if (Quest* quest = MGCurrentQuest(mApp)) {
        quest->mWantedCursor = CURSOR_NONE;
        quest->mHintAreaHover = false;
    }
}

// Moves the ball for one piece of the frame, then handles edges, bat and bricks in that order. The
// result says whether a brick that can still change or break was met, and a brick broken in this
// very call can still count, so the end may show only in a later call.
bool MGArcanoid::MoveBall(double dt)
{
    mBallX += mVX * dt;
    mBallY += mVY * dt;

    // The ball bounces off the bottom too; the script decides what a fail means.
    MGTurnAtEdges(mApp, kMGField, mBallX, mBallY, MGWidth(mBall) / 2, MGHeight(mBall) / 2, mVX, mVY,
                  {"mg_arcanoid_wall", "mg_arcanoid_wall", "mg_arcanoid_wall", "mg_arcanoid_fail"});

    // Only a falling ball meets the bat: one it has just sent up, or that the
    // bottom turned, goes its way.
    if (mVY > 0.0 && BallHitsBat(mBallX, mBallY, (int)mBatX, (int)mBatY, MGWidth(mBat), MGHeight(mBat))) {
        MGPost(mApp, "mg_arcanoid_bat");
        // The bounce uses the speed before the increase: at speed 10 and factor 1.1 the ball
        // leaves at 10 and takes 11 from the next bounce.
        BounceOffBat();
        mSpeed = std::min(mSpeed * mSpeedFactor, kMGMaxBallSpeed);
    }

    // Each brick is tested with the velocity the bricks before it left, a
    // piece's way on.
    bool remaining = false;
    for (int i = 0; i < mBrickCount; i++) {
        Brick& brick = mBricks[i];
        if (brick.mState >= 0.0)
            continue;
        // Looking ahead along one axis at a time tells which part of the velocity to turn; when
        // both tests hit, both are turned, yet it counts as one hit.
        const bool hitX = BallHitsBrick(mBallX + mVX * dt, mBallY, brick);
        if (hitX)
            mVX = -mVX;
        const bool hitY = BallHitsBrick(mBallX, mBallY + mVY * dt, brick);
        if (hitY)
            mVY = -mVY;
        if (hitX || hitY) {
            // Bound before the brick changes type, so the score is that of the type that was hit.
            const BrickType& type = mTypes[brick.mType];
            MGPost(mApp, "mg_arcanoid_brick");
            MGPost(mApp, ScoreMessage(type.mScore));
            if (type.mNext < 0)
                brick.mState = 0.0;
            else
                brick.mType = type.mNext;
            brick.mHits++;
            // With a maximum of 3 the fourth hit breaks the brick, whatever its type leads to,
            // even a type that leads to itself.
            if (brick.mHits > mMaxHitCount)
                brick.mState = 0.0;
        }
        if (mTypes[brick.mType].mNext != brick.mType)
            remaining = true;
    }
    return remaining;
}

void MGArcanoid::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    MGDrawSpinningBall(g, mBall, mBallX, mBallY, mAngle);
    if (mBat)
        g->DrawImage(mBat, (int)mBatX, (int)mBatY);
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
    for (int i = 0; i < mBrickCount; i++) {
        const Brick& brick = mBricks[i];
        if (brick.mState < 0.0 && brick.mType >= 0 && brick.mType < kTypes && mTypes[brick.mType].mPicture)
            g->DrawImage(mTypes[brick.mType].mPicture, brick.mX, brick.mY);
    }
}

void MGArcanoid::MouseMove(int x, int y)
{
    if (mPaused) {
        MGPanelMouseMove(mApp, x, y);
        return;
    }
    const int w = MGWidth(mBat);
    // Centres the bat under the pointer, then holds it within the field's sides.
    mBatX = x - w / 2;
    if (mBatX < kLeft)
        mBatX = kLeft;
    if (mBatX > kRight - w)
        mBatX = kRight - w;
}

void MGArcanoid::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGArcanoid::MouseDown(int x, int y, int button, int clickCount)
{
    // During play a press does nothing; launching and pausing happen on release.
    if (!mPaused)
        return;
    MGHudOrQuestMouseDown(mApp, x, y, button, clickCount);
}

void MGArcanoid::MouseUp(int x, int y, int button, int clickCount)
{
    if (mPaused) {
        // The panel or quest gets the release first, and the pause is dealt with after that.
        MGHudOrQuestMouseUp(mApp, x, y, button, clickCount);
        if (button == 1) {
            mApp->SetCursor(CURSOR_HAND);
        } else if (button == 0 && x >= kLeft && x < kRight && y >= kTop && y < kBottom) {
            // The resuming click does not launch the ball.
            mPaused = false;
            mApp->SetCursor(CURSOR_NONE);
        }
        return;
    }
    if (button == 0) {
        // Only a waiting ball is launched, so later clicks can't redirect it. As the launch is a
        // bounce, its direction depends on where the bat stands relative to the ball.
        if (mVX == 0.0 && mVY == 0.0)
            BounceOffBat();
    } else if (button == 1) {
        mPaused = true;
        mApp->SetCursor(CURSOR_HAND);
    }
}

} // namespace Lumo
