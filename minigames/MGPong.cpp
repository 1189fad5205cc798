/*
 * Runs a bat-and-ball duel frame by frame. Start checks the pictures and speeds, then leaves the
 * ball resting in the middle with the pointer free. A left release in the field takes the pointer,
 * and the next left press serves. From then on UpdateF moves the player's bat, the ball and the
 * opponent's bat in that order, while MoveBall turns the ball at edges and bats. mFree gates both
 * the update and the mouse handlers, and a zero velocity marks a ball waiting to be served.
 */
#include "minigames/MGPong.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "minigames/MGBallGame.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"

namespace Lumo {

namespace {

constexpr double kDegree = 3.1415927 / 180.0;
constexpr double kSpin = 4.0;

// Left and top edges count as inside, right and bottom do not.
bool InField(int x, int y)
{
    return x >= MGPong::kLeft && x < MGPong::kRight && y >= MGPong::kTop && y < MGPong::kBottom;
}

} // namespace

MGPong::MGPong(GameApp* app) : MiniGameWidget(app) {}

// Both values are taken or neither. Before a start they are stored unchecked, since Start tests
// them. In a running game the opponent's speed acts at once, but the ball's waits for Restart or
// Start to copy it into mSpeed.
void MGPong::SetSpeeds(double opponentSpeed, double baseSpeed)
{
    if (mVisible && !SpeedsPlay(opponentSpeed, baseSpeed))
        return;
    mOpponentSpeed = opponentSpeed;
    mBaseSpeed = baseSpeed;
}

bool MGPong::SpeedsPlay(double opponentSpeed, double baseSpeed)
{
    // The ball crosses the field, the opponent's bat runs its height, within
    // a minute.
    if (!MGAboveZero(mApp, "set_mg_pong_params opponent speed", opponentSpeed) ||
        !MGAboveZero(mApp, "set_mg_pong_params ball speed", baseSpeed) ||
        !MGMoveWithinAMinute(mApp, "set_mg_pong_params opponent speed", opponentSpeed, kBottom - kTop,
                             "the opponent's bat running the field's height") ||
        !MGMoveWithinAMinute(mApp, "set_mg_pong_params ball speed", baseSpeed, kRight - kLeft,
                             "the ball crossing the field"))
        return false;
    if (baseSpeed > kMGMaxBallSpeed) {
        MGRefuse(mApp, FormatString("set_mg_pong_params ball speed %g: the value must be at most %g", baseSpeed,
                                    kMGMaxBallSpeed));
        return false;
    }
    return true;
}

void MGPong::Start()
{
    Image* playerBat = nullptr;
    Image* opponentBat = nullptr;
    Image* ball = nullptr;
    // Every picture is looked up even when an earlier one fails, and the results stay in locals,
    // so a refused start leaves the members as they were.
    const bool havePlayer = MGRequiredPicture(mApp, "MG_bat1", playerBat);
    const bool haveOpponent = MGRequiredPicture(mApp, "MG_bat2", opponentBat);
    const bool haveBall = MGRequiredPicture(mApp, "MG_ball", ball);
    if (!havePlayer || !haveOpponent || !haveBall || !SpeedsPlay(mOpponentSpeed, mBaseSpeed))
        return;
    mFree = true;
    mPlayerBat = playerBat;
    mOpponentBat = opponentBat;
    mBall = ball;
    mPlayerX = kLeft;
    mPlayerY = kTop + (kBottom - kTop) / 2 - MGHeight(mPlayerBat) / 2;
    // Both bats are expected to be as wide.
    mOpponentX = kRight - MGWidth(mPlayerBat);
    mOpponentY = mPlayerY;
    PlaceBall();
    mVisible = true;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddNote("mg_pong_shown");
    mSpeed = mBaseSpeed;
}

// Drops the speed gained from bat hits. The bats and mFree stay as they are, and the ball rests
// until the next serve.
void MGPong::Restart()
{
    PlaceBall();
    mSpeed = mBaseSpeed;
}

void MGPong::Stop()
{
    MGStopShape(this, "mg_pong_shown", false, true);
}

void MGPong::PlaceBall()
{
    mBallX = kLeft + (kRight - kLeft) / 2;
    mBallY = kTop + (kBottom - kTop) / 2;
    mVX = 0.0;
    mVY = 0.0;
    mAngle = 0.0;
    mSpin = kSpin;
}

bool MGPong::BallHitsBox(double cx, double cy, int bx, int by, int bw, int bh) const
{
    return MGBallTouches(cx, cy, MGWidth(mBall) / 2, MGHeight(mBall) / 2, bx, by, bw, bh);
}

void MGPong::SetWantedCursor(bool free)
{
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->mWantedCursor = free ? CURSOR_HAND : CURSOR_NONE;
}

void MGPong::FollowPointer()
{
    const int h = MGHeight(mPlayerBat);
    mPlayerY = mApp->GetMousePos().y - h / 2;
    if (mPlayerY < kTop)
        mPlayerY = kTop;
    if (mPlayerY > kBottom - h)
        mPlayerY = kBottom - h;
    // Left goes before right: once the right button frees the pointer, a left release would take
    // MouseUp's other branch and reach the panel or quest at (0, 0).
    if (MGMouseButtonDown(mApp, 0))
        MouseUp(0, 0, 0, 1);
    if (MGMouseButtonDown(mApp, 1))
        MouseUp(0, 0, 1, 1);
}

void MGPong::Bounce(double batY, int batHeight, bool toRight)
{
    MGPost(mApp, "mg_pong_bat");
    // A hit below the bat's middle sends the ball down, one above sends it up. With a factor of 1,
    // a hit 30 pixels below gives 30 degrees, so at speed 5 the ball leaves with about 4.33 across
    // and 2.5 down, if MGBounceAngle keeps that angle.
    const double theta = MGBounceAngle((mBallY - (batY + batHeight / 2)) * mBounceFactor * kDegree);
    const double vx = std::fabs(std::cos(theta) * mSpeed);
    mVX = toRight ? vx : -vx;
    mVY = std::sin(theta) * mSpeed;
    // Raised after the velocity is set, so this hit still uses the old speed: with growth 1.01,
    // one hit leaves at 5 and the next at 5.05.
    mSpeed = std::min(mSpeed * mSpeedGrowth, kMGMaxBallSpeed);
}

void MGPong::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    // A dialog frees the pointer for good: play resumes only after another click in the field. The
    // pause and inactive tests below leave mFree alone, so play goes on by itself afterwards.
    if (mApp->mPage && mApp->mPage->mDialogShown)
        mFree = true;
    if (mFree || (mApp->mPage && mApp->mPage->mPauseOpen) || mApp->IsInactiveOrMinimized())
        return;

    FollowPointer();
    mAngle += mSpin * step;
    if (mAngle > 360.0)
        mAngle = std::fmod(mAngle, 360.0);
    else if (mAngle < 0.0)
        mAngle = std::fmod(mAngle, 360.0) + 360.0;
    // The ball moves by the frame's step, in pieces short enough that it
    // meets a bat it passes at any speed.
    const int playerW = MGWidth(mPlayerBat), opponentW = MGWidth(mOpponentBat);
    const int opponentH = MGHeight(mOpponentBat);
    // The thinnest of the half ball and the bats limits a piece's length; the floor of 1 keeps it
    // above zero for tiny pictures.
    const int reach = std::max(1, std::min({MGWidth(mBall) / 2, MGHeight(mBall) / 2, playerW, opponentW}));
    // mSpeed counts as well as the present velocity, because a bounce within this frame can raise
    // the ball to it.
    const int pieces = MGBallPieces(step, std::max(std::hypot(mVX, mVY), mSpeed), reach);
    for (int k = 0; k < pieces; k++)
        MoveBall((double)step / pieces);

    const double target = mBallY - opponentH / 2;
    const double move = step * mOpponentSpeed;
    // Landing on a target nearer than one move keeps the bat from swinging back and forth across
    // it.
    if (std::fabs(target - mOpponentY) < move)
        mOpponentY = target;
    else
        mOpponentY += target > mOpponentY ? move : -move;
    if (mOpponentY < kTop)
        mOpponentY = kTop;
    if (mOpponentY > kBottom - opponentH)
        mOpponentY = kBottom - opponentH;

    // Reads mFree again, since FollowPointer may have freed the pointer earlier in this frame.
    SetWantedCursor(mFree);
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->mHintAreaHover = mFree;
}

void MGPong::MoveBall(double dt)
{
    mBallX += mVX * dt;
    mBallY += mVY * dt;

    // No reset after a score: the ball bounces back.
    MGTurnAtEdges(mApp, kMGField, mBallX, mBallY, MGWidth(mBall) / 2, MGHeight(mBall) / 2, mVX, mVY,
                  {"mg_pong_win", "mg_pong_fail", "mg_pong_wall", "mg_pong_wall"});

    // A bat sends back only a ball coming toward it.
    const int playerW = MGWidth(mPlayerBat), playerH = MGHeight(mPlayerBat);
    // Bounce reverses mVX, so a ball still overlapping the bat in the next piece is not hit twice.
    if (mVX < 0.0 && BallHitsBox(mBallX, mBallY, (int)mPlayerX, (int)mPlayerY, playerW, playerH))
        Bounce(mPlayerY, playerH, true);
    const int opponentW = MGWidth(mOpponentBat), opponentH = MGHeight(mOpponentBat);
    if (mVX > 0.0 && BallHitsBox(mBallX, mBallY, (int)mOpponentX, (int)mOpponentY, opponentW, opponentH))
        Bounce(mOpponentY, opponentH, false);
}

void MGPong::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    MGDrawSpinningBall(g, mBall, mBallX, mBallY, mAngle);
    if (mPlayerBat)
        g->DrawImage(mPlayerBat, (int)mPlayerX, (int)mPlayerY);
    if (mOpponentBat)
        g->DrawImage(mOpponentBat, (int)mOpponentX, (int)mOpponentY);
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
}

void MGPong::MouseMove(int x, int y)
{
    if (mFree)
        MGPanelMouseMove(mApp, x, y);
}

void MGPong::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGPong::MouseDown(int x, int y, int button, int clickCount)
{
    if (!mFree)
        return;
    MGHudOrQuestMouseDown(mApp, x, y, button, clickCount);
}

void MGPong::MouseUp(int x, int y, int button, int clickCount)
{
    if (!mFree) {
        // Only a resting ball is served; clicks during a rally do nothing. The sine is positive at
        // these angles, so a serve heads downward, to either side at random.
        if (button == 0 && mVX == 0.0 && mVY == 0.0) {
            // 1 to 44 degrees: a serve straight along the middle line comes
            // back straight from both bats' middles and never ends.
            const int e = 1 + Rand(44);
            const int s = Rand(2);
            const double theta = e * kDegree;
            const double vx = std::fabs(std::cos(theta) * mSpeed);
            mVX = s == 1 ? -vx : vx;
            mVY = std::sin(theta) * mSpeed;
        } else if (button == 1) {
            mFree = true;
            SetWantedCursor(true);
        }
        return;
    }
    // The panel or quest gets the release first. The click that takes the pointer does not serve,
    // and a ball already in flight continues with its kept velocity.
    MGHudOrQuestMouseUp(mApp, x, y, button, clickCount);
    if (button == 1) {
        SetWantedCursor(true);
    } else if (button == 0 && InField(x, y)) {
        mFree = false;
        SetWantedCursor(false);
    }
}

} // namespace Lumo
