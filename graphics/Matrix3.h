// 3 by 3 float matrix, row-major (m[row][col]). Each transform step multiplies on the
// left, so steps apply in the order they are called.
#pragma once

#include "graphics/Vector2.h"
#include "graphics/Vector3.h"

namespace Lumo {

class Matrix3 {
public:
    float m[3][3];

    Matrix3() { LoadIdentity(); }

    void LoadIdentity();
    // other x this; neither changes.
    Matrix3 Multiply(const Matrix3& other) const;
    void CopyFrom(const Matrix3& other);
    void Translate(float tx, float ty);
    // A positive angle turns counter-clockwise on a y-down screen: (1, 0) -> (cos a, -sin a).
    void RotateRad(float angle);
    void Scale(float sx, float sy);
    Vector2 TransformPoint(const Vector2& point) const;
    Vector3 TransformVector3(const Vector3& vector) const;
};

} // namespace Lumo
