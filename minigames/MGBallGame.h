// What the two ball games (the breakout game and the bat-and-ball duel)
// share: the spinning ball, its turn at the field's edges, its pieces of a
// frame step, the bat's bounce and the ball's touch of a rectangle.
#pragma once

namespace Lumo {

class GameApp;
class Graphics;
class Image;

// The ball games' field on the 800 x 600 screen: the ball, the bats and the
// bricks stay inside it.
constexpr int kMGFieldLeft = 146;
constexpr int kMGFieldTop = 57;
constexpr int kMGFieldRight = 695;
constexpr int kMGFieldBottom = 498;
constexpr int kMGField[4] = {kMGFieldLeft, kMGFieldTop, kMGFieldRight, kMGFieldBottom};

// The ball games' ball, centred on (x, y) and turned by the angle in degrees.
void MGDrawSpinningBall(Graphics* g, Image* ball, double x, double y, double angle);
// A ball with the half sizes hw and hh turned back at the edges of the field
// (left, top, right, bottom): each edge it is past posts its message, in the
// order right, left, top, bottom, and sends the ball back inside: its way
// past the edge is mirrored back from it.
struct MGEdgeMessages {
    const char* mRight;
    const char* mLeft;
    const char* mTop;
    const char* mBottom;
};
void MGTurnAtEdges(GameApp* app, const int field[4], double& x, double& y, int hw, int hh, double& vx, double& vy,
                   const MGEdgeMessages& messages);

// The ball games' ball never moves faster than this, in pixels per update
// tick, so that the pieces of a frame stay few.
constexpr double kMGMaxBallSpeed = 64.0;
// The pieces a frame step of a ball game is cut into: enough that the ball,
// at the speed, travels at most `reach` pixels in each (so it meets a bat or a
// brick it passes at any speed), and at least one.
int MGBallPieces(float step, double speed, double reach);
// The angle (radians from the bat's normal) at which a ball leaves a bat by
// the bat's rule, kept off the bat's own line: an angle whose way along the
// normal is shorter than at 75 degrees becomes 75 degrees to the same side, so
// a ball never travels level beside a bat.
double MGBounceAngle(double angle);

// Whether a ball centred on (px, py), with the half sizes hw and hh, touches
// the rectangle (x, y, w, h). The ball is four int rectangles: a row and a
// column through its centre and the upright and the lying rectangle inside
// its ellipse; rectangles that only touch do not overlap.
bool MGBallTouches(double px, double py, int hw, int hh, int x, int y, int w, int h);

} // namespace Lumo
