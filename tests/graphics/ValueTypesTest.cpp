/*
 * Pins down the arithmetic of the small value types with tables of inputs and worked results:
 * packing of Color, edges of Rect and RectD, and the order in which Matrix3 and Transform apply
 * their steps. Rectangles are written as x, y, width, height. Transform keeps plain fields while
 * its steps fit them and switches to a full matrix, shown by mComplex, when they do not.
 * ExpectPoint checks both types by where their matrix sends a point.
 */
#include "graphics/Color.h"
#include "graphics/Matrix3.h"
#include "graphics/Rect.h"
#include "graphics/RectD.h"
#include "graphics/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;

namespace {

struct PackedCase {
    uint32_t packed;
    int r, g, b, a;
};

TEST(Color, FromPackedWord)
{
    const PackedCase cases[] = {
        {0x00FF0000u, 255, 0, 0, 255}, // alpha byte 0 means opaque
        {0x80FF0000u, 255, 0, 0, 128},
        {0x01020304u, 2, 3, 4, 1},
        {0x00000000u, 0, 0, 0, 255},
        {0xFFFFFFFFu, 255, 255, 255, 255},
    };
    // Only a zero alpha byte is replaced: 0x01020304 keeps alpha 1, while 0 becomes opaque black.
    for (const PackedCase& c : cases) {
        Color col(c.packed);
        EXPECT_EQ(col.mRed, c.r) << std::hex << c.packed;
        EXPECT_EQ(col.mGreen, c.g) << std::hex << c.packed;
        EXPECT_EQ(col.mBlue, c.b) << std::hex << c.packed;
        EXPECT_EQ(col.mAlpha, c.a) << std::hex << c.packed;
    }
}

TEST(Color, ConstructorsToIntAndComparison)
{
    // The four-argument constructor keeps alpha 0, unlike the packed one: Color(0, 256, 0, 0)
    // packs to 256 << 8 = 0x00010000.
    EXPECT_EQ(Color().ToInt(), 0xFF000000u);
    EXPECT_EQ(Color(1, 2, 3).ToInt(), 0xFF010203u);
    EXPECT_EQ(Color(255, 0, 0, 255).ToInt(), 0xFFFF0000u);
    // Nothing masks: 256 in green spills into red.
    EXPECT_EQ(Color(0, 256, 0, 0).ToInt(), 0x00010000u);
    EXPECT_EQ(Color::Opaque(Color(9, 8, 7, 10)).ToInt(), 0xFF090807u);

    EXPECT_TRUE(Color(255, 255, 255).IsWhite());
    EXPECT_FALSE(Color(255, 255, 255, 254).IsWhite());
    EXPECT_TRUE(Color(1, 2, 3, 4) != Color(1, 2, 3, 5));
    EXPECT_FALSE(Color(1, 2, 3, 4) != Color(1, 2, 3, 4));
    EXPECT_EQ(Color::Black.ToInt(), 0xFF000000u);
    EXPECT_EQ(Color::White.ToInt(), 0xFFFFFFFFu);
}

struct RectCase {
    Rect a, b, intersection, unionRect;
};

TEST(Rect, IntersectionAndUnion)
{
    // An intersection runs from the larger left edge to the smaller right edge. For the touching
    // pair these are max(0, 10) = 10 and min(10, 15) = 10, so the width is 0. One unit further
    // apart, right edge 10 is below left edge 11 and the result is all zeros.
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        // touching edge: zero width kept at the edge
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, {0, 0, 15, 10}},
        // apart: all zeros
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 16, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
        // an empty rect still pulls the union
        {{0, 0, 10, 10}, {20, 20, 0, 0}, {0, 0, 0, 0}, {0, 0, 20, 20}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}, {-5, -5, 15, 15}},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(Rect::Intersection(c.a, c.b), c.intersection);
        EXPECT_EQ(Rect::Intersection(c.b, c.a), c.intersection);
        EXPECT_EQ(Rect::Union(c.a, c.b), c.unionRect);
    }
}

struct RectDCase {
    RectD a, b;
    bool intersects;
    RectD intersection;
};

// With a negative width mX is the right edge: 14 and -4 become left edge 10, width 4. -2147483647
// - 10 is below the int range, and a width of -2147483648 has no positive int counterpart, so both
// give width 0 with mX kept.
TEST(Rect, MirrorRectGivenByItsRightEdge)
{
    struct Case {
        Rect given, want;
    } cases[] = {
        {Rect(14, 2, -4, 4), Rect(10, 2, 4, 4)},
        {Rect(10, 2, 4, 4), Rect(10, 2, 4, 4)},
        {Rect(3, 0, -5, 1), Rect(-2, 0, 5, 1)},
        {Rect(-2147483647, 0, -10, 1), Rect(-2147483647, 0, 0, 1)}, // no edge in range: empty
        {Rect(0, 0, -2147483647 - 1, 1), Rect(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        const Rect r = NormalizedMirrorRect(c.given);
        EXPECT_EQ(r, c.want) << c.given.mX << " " << c.given.mWidth << " -> " << r.mX << " " << r.mWidth;
    }
}

// Rectangles that only touch do not intersect, yet Intersection still returns their common edge
// with zero width or height. A result that differs from all zeros is therefore no proof of
// overlap.
TEST(RectD, IntersectsAndIntersection)
{
    const RectDCase cases[] = {
        {{0, 0, 1, 1}, {1, 0, 1, 1}, false, {1, 0, 0, 1}},
        {{0, 0, 1, 1}, {0.5, 0.5, 1, 1}, true, {0.5, 0.5, 0.5, 0.5}},
        {{0, 0, 1, 1}, {0, 1, 1, 1}, false, {0, 1, 1, 0}},
        {{0, 0, 1, 1}, {2, 2, 1, 1}, false, {0, 0, 0, 0}},
    };
    for (const RectDCase& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        EXPECT_EQ(RectD::Intersection(c.a, c.b), c.intersection);
    }
}

// The tolerance is needed because the cosine of a float quarter turn is not exactly 0.
void ExpectPoint(const Matrix3& m, float x, float y, float ex, float ey)
{
    Vector2 p = m.TransformPoint(Vector2(x, y));
    EXPECT_NEAR(p.x, ex, 1e-4);
    EXPECT_NEAR(p.y, ey, 1e-4);
}

TEST(Matrix3, StepsApplyInCallOrder)
{
    Matrix3 m;
    ExpectPoint(m, 3, 4, 3, 4);

    // Rotation turns counter-clockwise on a y-down screen.
    Matrix3 r;
    r.RotateRad((float)(M_PI / 2));
    ExpectPoint(r, 1, 0, 0, -1);

    // Translate then scale: the scale also scales the translation.
    Matrix3 ts;
    ts.Translate(1, 2);
    ts.Scale(2, 3);
    ExpectPoint(ts, 1, 1, 4, 9);

    // Scale then translate: the translation is not scaled.
    Matrix3 st;
    st.Scale(2, 3);
    st.Translate(1, 2);
    ExpectPoint(st, 1, 1, 3, 5);

    // Multiply returns other x this and leaves both alone.
    Matrix3 a, b;
    a.Translate(5, 0);
    b.Scale(2, 2);
    Matrix3 ab = a.Multiply(b);
    ExpectPoint(ab, 0, 0, 10, 0);
    ExpectPoint(a, 0, 0, 5, 0);
    ExpectPoint(b, 1, 1, 2, 2);

    // With z = 0 the translation drops out: (1, 1) gives (2, 3), against (4, 9) as a point.
    Vector3 v = ts.TransformVector3(Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 3);
    EXPECT_FLOAT_EQ(v.z, 0);
}

// (16, 16) moves to the origin, stays there in the turn and ends at (100, 50). (17, 16) becomes
// (1, 0), turns to (0, -1) and ends at (100, 49). The translation made after the rotation is held
// in mTransX2, so it is not turned.
TEST(Transform, CheapFormMapsLikeTheMatrix)
{
    Transform t;
    t.Translate(-16, -16);
    t.RotateDeg(90);
    t.Translate(100, 50);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mHaveRot);
    EXPECT_FLOAT_EQ(t.mTransX2, 100);
    ExpectPoint(t.GetMatrix(), 16, 16, 100, 50);
    ExpectPoint(t.GetMatrix(), 17, 16, 100, 49);
}

struct ScaleCase {
    const char* name;
    void (*setup)(Transform&);
    bool complex;
};

TEST(Transform, WhenScaleSwitchesToTheMatrix)
{
    // A scale also acts on the steps before it, so after a translation or rotation it needs the
    // matrix. A single (-1, 1) stays cheap as a mirror; a second one, or a scale such as (-2, 1),
    // does not.
    const ScaleCase cases[] = {
        {"mirror", [](Transform& t) { t.Scale(-1, 1); }, false},
        {"mirror twice", [](Transform& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, true},
        {"negative scale", [](Transform& t) { t.Scale(-2, 1); }, true},
        {"negative y", [](Transform& t) { t.Scale(2, -1); }, true},
        {"after first translation", [](Transform& t) { t.Translate(5, 0); t.Scale(2, 2); }, true},
        {"after rotation", [](Transform& t) { t.RotateRad(0.5f); t.Scale(2, 2); }, true},
        {"scale then translate", [](Transform& t) { t.Scale(2, 2); t.Translate(5, 0); }, false},
        {"two positive scales", [](Transform& t) { t.Scale(2, 2); t.Scale(3, 1); }, false},
    };
    for (const ScaleCase& c : cases) {
        Transform t;
        c.setup(t);
        EXPECT_EQ(t.mComplex, c.complex) << c.name;
    }
}

TEST(Transform, MatrixHoldsStepsInOrder)
{
    // Scale then rotate: rotation after a scale switches to the matrix.
    Transform t;
    t.Scale(2, 1);
    t.RotateRad((float)(M_PI / 2));
    EXPECT_TRUE(t.mComplex);
    ExpectPoint(t.GetMatrix(), 1, 0, 0, -2);

    // Cheap scale with a second translation.
    Transform s;
    s.Scale(2, 3);
    s.Translate(10, 20);
    EXPECT_FALSE(s.mComplex);
    ExpectPoint(s.GetMatrix(), 1, 1, 12, 23);

    // Translations after the switch go onto the matrix.
    t.Translate(5, 5);
    ExpectPoint(t.GetMatrix(), 1, 0, 5, 3);

    // Reset makes it cheap again and the matrix is rebuilt from scratch.
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    // The matrix is built on demand: Reset marks it stale and GetMatrix clears the mark, so the
    // flag is read both before and after the call.
    EXPECT_TRUE(t.mNeedsRebuild);
    ExpectPoint(t.GetMatrix(), 7, 9, 7, 9);
    EXPECT_FALSE(t.mNeedsRebuild);
}

TEST(Transform, RotationsAccumulateInCheapForm)
{
    Transform t;
    t.RotateRad(0.25f);
    t.Translate(3, 4);
    t.RotateRad(0.25f);
    EXPECT_FALSE(t.mComplex);
    // The second turn joins the first and the translation stays behind both, so (3, 4) is added
    // unturned. Matrix3 given the same three calls would turn it by 0.25 too.
    EXPECT_FLOAT_EQ(t.mRot, 0.5f);
    // Cheap form means: rotate by the total, then the second translation.
    Matrix3 expect;
    expect.RotateRad(0.5f);
    expect.Translate(3, 4);
    Vector2 p = expect.TransformPoint(Vector2(2, 1));
    ExpectPoint(t.GetMatrix(), 2, 1, p.x, p.y);
}

} // namespace
