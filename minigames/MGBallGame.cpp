/*
 * Supplies the motion and collision arithmetic for a ball in a rectangular field. A caller cuts a
 * frame into pieces, moves the ball by one piece, then turns it at the edges and tests it against
 * rectangles. The functions keep no state; position and velocity belong to the caller and are
 * changed through references.
 */
#include "minigames/MGBallGame.h"

#include <algorithm>
#include <cmath>

#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

void MGDrawSpinningBall(Graphics* g, Image* ball, double x, double y, double angle)
{
    if (!ball)
        return;
    Transform t;
    t.RotateDeg((float)angle);
    t.Translate((float)x, (float)y);
    g->DrawImageTransformF(ball, t, 0.0f, 0.0f);
}

void MGTurnAtEdges(GameApp* app, const int field[4], double& x, double& y, int hw, int hh, double& vx, double& vy,
                   const MGEdgeMessages& messages)
{
    // The way past an edge is the way back from it, so a bounce lands the
    // same whatever the pieces of the frame (never past the other edge).
    const double left = field[0] + hw, right = field[2] - hw, top = field[1] + hh, bottom = field[3] - hh;
    // With right at 685, an x of 690 comes back as 680. Taking the sign from fabs, not a negation,
    // keeps a ball that already heads inward on its way.
    if (x > right) {
        MGPost(app, messages.mRight);
        vx = -std::fabs(vx);
        x = std::max(2.0 * right - x, left);
    }
    if (x < left) {
        MGPost(app, messages.mLeft);
        vx = std::fabs(vx);
        x = std::min(2.0 * left - x, right);
    }
    if (y < top) {
        MGPost(app, messages.mTop);
        vy = std::fabs(vy);
        y = std::min(2.0 * top - y, bottom);
    }
    if (y > bottom) {
        MGPost(app, messages.mBottom);
        vy = -std::fabs(vy);
        y = std::max(2.0 * bottom - y, top);
    }
}

int MGBallPieces(float step, double speed, double reach)
{
    // Bounded also for a velocity set past the fastest ball or a long step.
    constexpr int kMostPieces = 1024;
    const double travel = std::fabs(speed) * std::fabs((double)step);
    // Written as negated comparisons so that a NaN also yields one piece.
    if (!(travel > 0.0) || !(reach > 0.0))
        return 1;
    // A step of 1 at speed 64 with reach 10 gives 6.4, so 7 pieces.
    const double pieces = std::ceil(travel / reach);
    return pieces < 1.0 ? 1 : pieces > kMostPieces ? kMostPieces : (int)pieces;
}

double MGBounceAngle(double angle)
{
    const double band = 75.0 * 3.1415927 / 180.0;
    // 80 degrees becomes 75 and -80 becomes -75, while 120 passes unchanged.
    if (std::fabs(std::cos(angle)) >= std::cos(band))
        return angle;
    return std::sin(angle) < 0.0 ? -band : band;
}

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

bool Overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh)
{
    return bx < ax + aw && by < ay + ah && ax < bx + bw && ay < by + bh;
}

} // namespace

bool MGBallTouches(double px, double py, int hw, int hh, int x, int y, int w, int h)
{
    return Overlap((int)(px - hw), (int)py, 2 * hw, 1, x, y, w, h) ||
           Overlap((int)px, (int)(py - hh), 1, 2 * hh, x, y, w, h) ||
           Overlap((int)(px - hw / 2), (int)(py - hh * kSqrt3 / 2), hw, (int)(hh * kSqrt3), x, y, w, h) ||
           Overlap((int)(px - hh * kSqrt3 / 2), (int)(py - hh / 2), (int)(hw * kSqrt3), hh, x, y, w, h);
}

} // namespace Lumo
