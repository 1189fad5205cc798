// A 2-D transform that keeps a cheap form (first translation, one rotation or scale,
// second translation) for as long as the calls allow, and otherwise lives in mMatrix.
#pragma once

#include "graphics/Matrix3.h"

namespace Lumo {

class Transform {
public:
    Matrix3 mMatrix;
    bool mNeedsRebuild;
    bool mComplex;
    bool mHaveRot;
    bool mHaveScale;
    float mTransX1, mTransY1;
    float mTransX2, mTransY2;
    float mScaleX, mScaleY;
    float mRot;

    Transform() { Reset(); }

    void Reset();
    void Translate(float x, float y);
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    const Matrix3& GetMatrix();

    void ConvertToMatrix();
    void UpdateMatrix();
};

} // namespace Lumo
