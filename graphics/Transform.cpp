/*
 * Collects translate, rotate and scale calls as a few numbers, or directly in mMatrix once a call
 * no longer fits that form. mNeedsRebuild says the numbers are newer than the matrix, and
 * GetMatrix rebuilds it only then. The change to matrix form lasts until Reset.
 */
#include "graphics/Transform.h"

namespace Lumo {

void Transform::Reset()
{
    mNeedsRebuild = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = mTransY1 = 0;
    mTransX2 = mTransY2 = 0;
    mScaleX = mScaleY = 1;
    mRot = 0;
}

void Transform::Translate(float x, float y)
{
    if (mComplex) {
        mMatrix.Translate(x, y);
        return;
    }
    mNeedsRebuild = true;
    if (mHaveRot || mHaveScale) {
        mTransX2 += x;
        mTransY2 += y;
    } else {
        mTransX1 += x;
        mTransY1 += y;
    }
}

void Transform::RotateRad(float angle)
{
    if (mComplex) {
        mMatrix.RotateRad(angle);
        return;
    }
    if (mHaveScale) {
        ConvertToMatrix();
        mMatrix.RotateRad(angle);
        return;
    }
    mRot += angle;
    mHaveRot = true;
    mNeedsRebuild = true;
}

void Transform::RotateDeg(float degrees)
{
    RotateRad((float)(degrees * 3.1415927410125732 / 180.0));
}

void Transform::Scale(float sx, float sy)
{
    // Starting from a scale of 1, an sx of -1 keeps the cheap form, while -2 goes to the matrix.
    bool mirror = sx * mScaleX == -1.0f;
    if (!mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && sy >= 0 && (sx >= 0 || mirror)) {
        mScaleX *= sx;
        mScaleY *= sy;
        mHaveScale = true;
        mNeedsRebuild = true;
        return;
    }
    ConvertToMatrix();
    mMatrix.Scale(sx, sy);
}

// Builds the matrix from the stored numbers one last time. Later calls change mMatrix directly and
// leave mNeedsRebuild false, so UpdateMatrix cannot overwrite them.
void Transform::ConvertToMatrix()
{
    if (mComplex)
        return;
    mComplex = true;
    UpdateMatrix();
}

void Transform::UpdateMatrix()
{
    if (!mNeedsRebuild)
        return;
    mNeedsRebuild = false;
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mTransX1;
    mMatrix.m[1][2] = mTransY1;
    mMatrix.m[2][2] = 1;
    if (mHaveScale) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mHaveRot) {
        mMatrix.RotateRad(mRot);
    }
    if (mTransX2 != 0 || mTransY2 != 0)
        mMatrix.Translate(mTransX2, mTransY2);
}

const Matrix3& Transform::GetMatrix()
{
    UpdateMatrix();
    return mMatrix;
}

} // namespace Lumo
