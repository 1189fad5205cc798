// Hit tests and collisions: the point test on pictures and hit masks, the
// rectangle overlap (and an exact polygon test it must agree with on random
// rotated pairs), the pixel collision and the overlap share.
#include "support/QuestFixture.h"

#include "graphics/MemoryImage.h"
#include "quest/QuestHitTests.h"

#include <random>

using namespace Lumo;
using namespace QuestTest;

namespace {

// A picture of the given size with every pixel the same word.
struct Picture {
    MemoryImage image;
    Picture(int width, int height, uint32_t pixel)
    {
        image.Create(width, height);
        std::fill(image.GetBits(), image.GetBits() + width * height, pixel);
    }
    void Set(int x, int y, uint32_t pixel) { image.GetBits()[y * image.mWidth + x] = pixel; }
};

QuestObject Box(double x, double y, int w, int h, double rotation = 0.0)
{
    QuestObject o;
    o.mX = x;
    o.mY = y;
    o.mWidth = w;
    o.mHeight = h;
    o.mRotation = rotation;
    o.mRotating = rotation != 0.0;
    o.UpdateOwnTransform();
    return o;
}

// The drawn quads overlap by area: no axis of either separates them.
bool QuadsOverlap(const QuestObject& a, const QuestObject& b)
{
    for (const QuestObject* o : {&a, &b}) {
        for (int e = 0; e < 2; e++) {
            const double nx = -(o->mCorners[e + 1].y - o->mCorners[e].y);
            const double ny = o->mCorners[e + 1].x - o->mCorners[e].x;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (int i = 0; i < 4; i++) {
                const double pa = a.mCorners[i].x * nx + a.mCorners[i].y * ny;
                const double pb = b.mCorners[i].x * nx + b.mCorners[i].y * ny;
                minA = std::min(minA, pa), maxA = std::max(maxA, pa);
                minB = std::min(minB, pb), maxB = std::max(maxB, pb);
            }
            if (maxA <= minB || maxB <= minA)
                return false;
        }
    }
    return true;
}

class QuestHitTestsTest : public QuestFixture {};

TEST_F(QuestHitTestsTest, ThePictureTestReadsTheRightPixel)
{
    Picture picture(4, 4, 0x00FFFFFF); // fully transparent
    picture.Set(1, 1, 0x01FFFFFF);     // alpha 1
    picture.Set(2, 2, 0xFFFFFFFF);
    Picture mask(4, 4, 0xFF000000);
    mask.Set(1, 1, 0xFF000014); // blue 20
    mask.Set(2, 1, 0xFF000015); // blue 21
    // A strip of two cels side by side, the second opaque at its (1, 0).
    Picture strip(8, 4, 0x00000000);
    strip.image.mCols = 2;
    strip.Set(5, 0, 0xFF000000);

    struct Case {
        const char* what;
        Image* picture;
        Image* mask;
        bool pixelTest;
        double threshold;
        double frame;
        int x, y;
        bool hits;
    } cases[] = {
        {"no test at all", &picture.image, nullptr, false, 20, 0, 10, 10, true},
        {"threshold 0, alpha 0", &picture.image, nullptr, true, 0, 0, 10, 10, false},
        {"threshold 0, alpha 1", &picture.image, nullptr, true, 0, 0, 11, 11, true},
        {"threshold 1, alpha 1", &picture.image, nullptr, true, 1, 0, 11, 11, false},
        {"opaque", &picture.image, nullptr, true, 20, 0, 12, 12, true},
        {"mask blue 20", &picture.image, &mask.image, false, 20, 0, 11, 11, false},
        {"mask blue 21", &picture.image, &mask.image, false, 20, 0, 12, 11, true},
        {"cel 1 of the strip", &strip.image, nullptr, true, 20, 1.5, 11, 10, true},
        {"cel 0 of the strip", &strip.image, nullptr, true, 20, 0, 11, 10, false},
        {"left of the picture", &picture.image, nullptr, true, 0, 0, 9, 10, false},
        {"right of the picture", &picture.image, nullptr, true, -1, 0, 14, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestObject o;
        o.mImage = c.picture;
        o.mX = o.mY = 10;
        o.mWidth = 4;
        o.mHeight = 4;
        o.mUseHitMask = c.mask != nullptr;
        o.mHitMask = c.mask;
        o.mPixelTest = c.pixelTest;
        o.mAlphaThreshold = c.threshold;
        o.mAnimated = c.picture == &strip.image;
        o.mFrame = c.frame;
        o.UpdateOwnTransform();
        EXPECT_EQ(o.HitTestPixel(c.x, c.y), c.hits);
    }
}

TEST_F(QuestHitTestsTest, ADistortedObjectMapsThePointThroughItsCorners)
{
    Picture picture(4, 4, 0x00000000);
    picture.Set(3, 0, 0xFF000000); // the top-right pixel
    QuestObject& o = mQuest->mObjects[1];
    o.mImage = &picture.image;
    o.mX = o.mY = 100;
    o.mWidth = o.mHeight = 4;
    o.mPixelTest = true;
    o.mRotating = true;
    o.mRotation = 90; // the top-right corner turns to the top-left
    o.UpdateOwnTransform();
    o.mDistorted = true;
    mQuest->mObjectCount = 2;
    EXPECT_TRUE(mQuest->HitTestObject(1, 100, 101, -1));
    EXPECT_FALSE(mQuest->HitTestObject(1, 100, 101, 1)); // excluded
    EXPECT_FALSE(mQuest->HitTestObject(1, 103, 103, -1));
    EXPECT_FALSE(mQuest->HitTestObject(1, 90, 101, -1)); // off the quad
    o.mVisible = false;
    EXPECT_FALSE(mQuest->HitTestObject(1, 100, 101, -1));
    EXPECT_FALSE(mQuest->HitTestObject(5000, 100, 101, -1));
    // Corners on one line: nothing to map into.
    o.mCorners[3] = o.mCorners[1];
    EXPECT_FALSE(o.HitTestPixel(100, 101));
}

TEST_F(QuestHitTestsTest, RectanglesOverlap)
{
    struct Case {
        const char* what;
        QuestObject a, b;
        bool overlap;
    } cases[] = {
        {"touching edges", Box(0, 0, 10, 10), Box(10, 0, 10, 10), false},
        {"one pixel in", Box(0, 0, 10, 10), Box(9, 9, 10, 10), true},
        {"no width", Box(0, 0, 0, 10), Box(0, 0, 10, 10), false},
        // Bounds overlap, the diamonds do not (centres 30 apart on the diagonal).
        {"45-degree pair apart", Box(0, 0, 20, 20, 45), Box(21.2, 21.2, 20, 20, 45), false},
        {"45-degree pair close", Box(0, 0, 20, 20, 45), Box(10, 10, 20, 20, 45), true},
        {"rotated against plain", Box(0, 0, 40, 4, 90), Box(18, -20, 4, 4), true},
        {"far apart", Box(0, 0, 10, 10, 30), Box(100, 100, 10, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuestObject::RectsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(QuestObject::RectsOverlap(c.b, c.a), c.overlap);
        EXPECT_EQ(QuestObject::PrimitiveCollide(c.a, c.b), c.overlap);
    }
    // The 45-degree pair's bounds do overlap: the quick reject passes it on.
    EXPECT_FALSE(QuestObject::CornersApart(cases[3].a, cases[3].b));
}

TEST_F(QuestHitTestsTest, RotatedOverlapAgreesWithAnExactPolygonTest)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> place(0.0, 120.0), angle(0.0, 360.0);
    std::uniform_int_distribution<int> size(1, 80);
    int overlaps = 0;
    for (int i = 0; i < 1000; i++) {
        const QuestObject a = Box(place(random), place(random), size(random), size(random), angle(random));
        const QuestObject b = Box(place(random), place(random), size(random), size(random), angle(random));
        const bool exact = QuadsOverlap(a, b);
        overlaps += exact ? 1 : 0;
        ASSERT_EQ(QuestObject::RectsOverlap(a, b), exact) << "pair " << i;
    }
    // Both answers well represented.
    EXPECT_GT(overlaps, 100);
    EXPECT_LT(overlaps, 900);
}

TEST_F(QuestHitTestsTest, PixelsCollideOnlyWhereBothAreOpaque)
{
    Picture opaque(10, 10, 0xFF000000);
    Picture faint(10, 10, 0x14000000); // alpha 20
    QuestObject a = Box(0, 0, 10, 10);
    QuestObject b = Box(9, 9, 10, 10); // the only common pixel is b's top-left
    a.mImage = &opaque.image;
    b.mImage = &opaque.image;
    EXPECT_FALSE(QuestObject::PixelsCollide(*mQuest, a, b));
    b = Box(8, 9, 10, 10);
    b.mImage = &opaque.image;
    EXPECT_TRUE(QuestObject::PixelsCollide(*mQuest, a, b));
    b.mImage = &faint.image;
    EXPECT_FALSE(QuestObject::PixelsCollide(*mQuest, a, b));
    // A box "resize" made larger than the picture: nothing beyond it counts.
    Picture small(2, 2, 0xFF000000);
    a = Box(0, 0, 10, 10);
    a.mImage = &small.image;
    b = Box(5, 5, 10, 10);
    b.mImage = &opaque.image;
    EXPECT_FALSE(QuestObject::PixelsCollide(*mQuest, a, b));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestHitTestsTest, ThePixelWalkCostsAtMostThePicturesOverlap)
{
    // Boxes made huge by "resize" over small pictures: the walk covers only where
    // both pictures have pixels, and finds the same answer.
    Picture opaque(8, 8, 0xFF000000);
    Picture wide(30, 4, 0xFF000000);
    struct Case {
        double bx, by;
        Picture* pictureB;
        Rect walk;
        bool collide;
    } cases[] = {
        {0, 0, &opaque, Rect(0, 0, 8, 8), true},
        {5, 6, &opaque, Rect(5, 6, 3, 2), true},
        {7, 7, &opaque, Rect(7, 7, 1, 1), false}, // b's top-left pixel never counts
        {8, 0, &opaque, Rect(0, 0, 0, 0), false},  // the pictures only touch
        {-20, 2, &wide, Rect(0, 2, 8, 4), true},
        {-20, 9, &wide, Rect(0, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bx << "," << c.by);
        QuestObject a = Box(0, 0, 10000, 10000);
        a.mImage = &opaque.image;
        QuestObject b = Box(c.bx, c.by, 10000, 10000);
        b.mImage = &c.pictureB->image;
        const Rect walk = PixelCollisionWalk(a, b);
        if (c.walk.mWidth == 0)
            EXPECT_TRUE(walk.mWidth <= 0 || walk.mHeight <= 0);
        else
            EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(QuestObject::PixelsCollide(*mQuest, a, b), c.collide);
    }
    // A picture without pixel words leaves nothing to walk.
    Image bare;
    bare.mWidth = bare.mHeight = 8;
    QuestObject a = Box(0, 0, 10000, 10000);
    a.mImage = &bare;
    QuestObject b = Box(0, 0, 10000, 10000);
    b.mImage = &opaque.image;
    EXPECT_LE(PixelCollisionWalk(a, b).mWidth, 0);
    EXPECT_FALSE(QuestObject::PixelsCollide(*mQuest, a, b));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(QuestHitTestsTest, OverlapShare)
{
    const QuestObject a = Box(0, 0, 10, 10);
    const QuestObject half = Box(5, 0, 10, 10);
    const QuestObject big = Box(0, 0, 100, 100);
    const QuestObject apart = Box(20, 0, 10, 10);
    EXPECT_TRUE(QuestObject::OverlapPercent(a, half, 0));
    EXPECT_TRUE(QuestObject::OverlapPercent(a, half, 50));
    EXPECT_FALSE(QuestObject::OverlapPercent(a, half, 51));
    EXPECT_TRUE(QuestObject::OverlapPercent(a, big, 100)); // all of a is covered
    EXPECT_FALSE(QuestObject::OverlapPercent(a, apart, 0));
}

} // namespace
