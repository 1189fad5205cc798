// Geometry of the object motion: rotations of points and quads, the blend of
// two neighbouring quadratic path pieces, fades and the pointer's angle.
#pragma once

#include "game/seams/QuestObject.h"

namespace Lumo {

// A point rotated about (cx, cy) by the angle in degrees: (x, y) becomes
// (cx + c(x - cx) + s(y - cy), cy - s(x - cx) + c(y - cy)).
void RotatePointAbout(double cx, double cy, double degrees, QuadCorner& point);
void RotatePointAbout(double cx, double cy, double degrees, double& x, double& y);
void RotateQuadAbout(QuadCorner corners[4], double cx, double cy, double degrees);

// The blend of two neighbouring quadratics at a point between their key
// frames: the later piece (a1, b1, c1) at v and the earlier (a0, b0, c0) at u,
// weighted 1/v^2 and 1/u^2. u and v come in single precision; the blend is in
// doubles (a curve that keeps floats rounds the result itself).
inline double QuadBlend(float u, float v, double a0, double b0, double c0, double a1, double b1, double c1)
{
    const double du = u, dv = v;
    const double wu = 1.0 / (du * du), wv = 1.0 / (dv * dv);
    return ((dv * dv * a1 + dv * b1 + c1) / (dv * dv) + (du * du * a0 + du * b0 + c0) / (du * du)) / (wu + wv);
}

// The same blend of the two pieces' derivatives: the tangent.
inline double QuadBlendSlope(float u, float v, double a0, double b0, double a1, double b1)
{
    const double du = u, dv = v;
    const double wu = 1.0 / (du * du), wv = 1.0 / (dv * dv);
    return ((2.0 * a1 * dv + b1) / (dv * dv) + (2.0 * a0 * du + b0) / (du * du)) / (wu + wv);
}

// One step of a fade: the opacity moves by speed * step and the speed drops
// to 0 once the opacity reaches 1 (fading in) or 0 (fading out).
inline void StepFade(double& opacity, double& speed, double step)
{
    if (speed > 0.0) {
        opacity += speed * step;
        if (opacity >= 1.0) {
            opacity = 1.0;
            speed = 0.0;
        }
    } else if (speed < 0.0) {
        opacity += speed * step;
        if (opacity <= 0.0) {
            opacity = 0.0;
            speed = 0.0;
        }
    }
}

// Degrees into [0, 360) in one step (a remainder).
double WrapDegrees(double angle);

// The pointer's angle about the object's rotation centre, in whole degrees
// from -90 to 270 (0 when the centre is on the pointer): the arctangent of
// dx / dy (pi in single precision) truncated, plus 180 when dy >= 0, where dx
// and dy run from the pointer to the centre (the object's halves in ints,
// plus the parent's place when there is one).
int PointerAngle(const QuestObject& object, const QuestObject* parent, int mouseX, int mouseY);

} // namespace Lumo
