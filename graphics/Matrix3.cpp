/*
 * Builds 2D transforms by accumulation: Translate, RotateRad and Scale each fill an identity
 * matrix with one step and put it on the left of the current one through Multiply. Translate(10,
 * 0) followed by Scale(2, 2) therefore sends (1, 0) to (22, 0).
 */
#include "graphics/Matrix3.h"

#include <cmath>

namespace Lumo {

void Matrix3::LoadIdentity()
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m[r][c] = (r == c) ? 1.0f : 0.0f;
}

Matrix3 Matrix3::Multiply(const Matrix3& other) const
{
    // A separate result is needed, since each output cell reads a whole column of this matrix.
    Matrix3 result;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            result.m[r][c] = other.m[r][0] * m[0][c] + other.m[r][1] * m[1][c] + other.m[r][2] * m[2][c];
    return result;
}

void Matrix3::CopyFrom(const Matrix3& other)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m[r][c] = other.m[r][c];
}

void Matrix3::Translate(float tx, float ty)
{
    Matrix3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    CopyFrom(Multiply(t));
}

void Matrix3::RotateRad(float angle)
{
    Matrix3 r;
    float c = std::cos(angle);
    float s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    CopyFrom(Multiply(r));
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    CopyFrom(Multiply(s));
}

// Takes the point as having z = 1 and skips the bottom row, so there is no perspective divide.
Vector2 Matrix3::TransformPoint(const Vector2& p) const
{
    return Vector2(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}

// Here z scales the translation column; a vector with z = 0 is not moved by it.
Vector3 Matrix3::TransformVector3(const Vector3& v) const
{
    return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

} // namespace Lumo
