/*
 * Checks animation timing and sprite-sheet geometry by setting plain fields, with no application
 * or display set up. The animation tests fill in type, delay and frame map, call Compute to derive
 * the frame count, per-frame delays and total time, then ask GetCel which cel shows at a given
 * time. The image tests set size and grid by hand and read back cel rectangles, what copying
 * keeps, and the FillRect calls that outlines and scan lines break down into.
 */
#include "graphics/Image.h"
#include "graphics/ImageAnimation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace {

// The fields up to end are inputs for Compute; those from numCels on are the expected results.
struct ComputeCase {
    const char* name;
    int animType;
    int frameDelay;
    std::vector<int> frameMapIn;
    int cels, begin, end;
    int numCels;
    std::vector<int> frameMap;
    std::vector<int> delays;
    int total;
};

TEST(ImageAnimation, Compute)
{
    // Type 2 plays forward and back without repeating either end: four cels give 0 1 2 3 2 1, so 6
    // steps of 10 make 60. With three cels and a begin delay of 50 the total is 50 + 10 + 10 = 70.
    const ComputeCase cases[] = {
        {"pingpong one cel", 2, 10, {}, 1, 0, 0, 1, {}, {}, 10},
        {"pingpong two cels", 2, 10, {}, 2, 0, 0, 2, {0, 1}, {}, 20},
        {"pingpong four cels", 2, 10, {}, 4, 0, 0, 6, {0, 1, 2, 3, 2, 1}, {}, 60},
        {"begin delay only", 3, 10, {}, 3, 50, 0, 3, {}, {50, 10, 10}, 70},
        {"end delay only", 3, 10, {}, 3, 0, 40, 3, {}, {10, 10, 40}, 60},
        {"single frame: end replaces begin", 3, 10, {}, 1, 5, 7, 1, {}, {7}, 7},
        {"frame map sets the frame count", 3, 5, {2, 0, 1, 1}, 10, 0, 0, 4, {2, 0, 1, 1}, {}, 20},
        {"bad counts become 1", 3, 0, {}, 0, 0, 0, 1, {}, {}, 1},
    };
    for (const ComputeCase& c : cases) {
        // Compute writes into fields it also reads, such as mFrameMap, so each case starts from a
        // fresh object.
        ImageAnimation a;
        a.mAnimType = c.animType;
        a.mFrameDelay = c.frameDelay;
        a.mFrameMap = c.frameMapIn;
        a.Compute(c.cels, c.begin, c.end);
        EXPECT_EQ(a.mNumCels, c.numCels) << c.name;
        EXPECT_EQ(a.mFrameMap, c.frameMap) << c.name;
        EXPECT_EQ(a.mPerFrameDelay, c.delays) << c.name;
        EXPECT_EQ(a.mTotalTime, c.total) << c.name;
    }
}

TEST(ImageAnimation, GetCel)
{
    ImageAnimation once;
    once.mAnimType = 1;
    once.mFrameDelay = 10;
    once.mFrameMap = {3, 1, 2};
    once.Compute(3, 0, 0);

    ImageAnimation loop;
    loop.mAnimType = 3;
    loop.mFrameDelay = 10;
    loop.Compute(3, 0, 0);

    ImageAnimation perFrame;
    perFrame.mAnimType = 3;
    perFrame.mFrameDelay = 10;
    perFrame.Compute(3, 50, 0); // 50 10 10

    // Type 1 holds its last frame, so time 1000 still gives cel 2. Type 3 wraps: with a total of
    // 30, time 41 counts as 11, which is frame 1. The per-frame delays wrap at 70.
    struct Case {
        const ImageAnimation* anim;
        int time;
        int cel;
    } cases[] = {
        {&once, 0, 3},   {&once, 15, 1},    {&once, 29, 2},     {&once, 30, 2}, {&once, 1000, 2},
        {&loop, 0, 0},   {&loop, 25, 2},    {&loop, 30, 0},     {&loop, 41, 1},
        {&perFrame, 49, 0}, {&perFrame, 50, 1}, {&perFrame, 69, 2}, {&perFrame, 70, 0},
        {&loop, -5, 0}, // a negative time shows the first frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.anim->GetCel(c.time), c.cel) << "time " << c.time;
}

TEST(ImageAnimation, RecordNeverComputedDividesNothing)
{
    ImageAnimation a; // total time 0
    a.mAnimType = 3;
    EXPECT_EQ(a.GetCel(0), 0);
    EXPECT_EQ(a.GetCel(123), 0);
    a.mFrameMap = {4, 5};
    EXPECT_EQ(a.GetCel(7), 4);
    a.mFrameDelay = 0;
    a.mTotalTime = 10;
    a.mNumCels = 2;
    EXPECT_EQ(a.GetCel(7), 5); // a frame delay of 0 counts as 1
}

// Keeps the rectangles in call order instead of painting, so the base class's drawing can be
// checked without pixels.
class FillRecordingImage : public Image {
public:
    std::vector<Rect> fills;
    void FillRect(const Rect& r, const Color&, int) override { fills.push_back(r); }
};

TEST(Image, CelsAndAnimationRects)
{
    Image img;
    img.mWidth = 40;
    img.mHeight = 20;
    img.mCols = 4;
    img.mRows = 2;
    EXPECT_EQ(img.GetCelWidth(), 10);
    EXPECT_EQ(img.GetCelHeight(), 10);
    // With 4 columns, cel 5 is column 1 of row 1, hence x 10 and y 10.
    EXPECT_EQ(img.GetCelRect(5), Rect(10, 10, 10, 10));
    EXPECT_EQ(img.GetAnimCel(), 0);

    img.mAnim = new ImageAnimation();
    img.mAnim->mFrameMap = {2};
    img.mAnim->Compute(1, 0, 0);
    // Frames run along the one row when there are several columns.
    EXPECT_EQ(img.GetAnimCelRect(), Rect(20, 0, 10, 20));
    img.mCols = 1;
    img.mRows = 4;
    EXPECT_EQ(img.GetAnimCelRect(), Rect(0, 10, 40, 5));

    // A grid of zero columns divides nothing.
    img.mCols = 0;
    EXPECT_EQ(img.GetCelWidth(), 0);
}

TEST(Image, CopyAndCopyAttributes)
{
    Image a;
    a.mPath = "pic.png";
    a.mDrawn = true;
    a.mWidth = 8;
    a.mHeight = 6;
    a.mCols = 2;
    a.mAnim = new ImageAnimation();
    a.mAnim->mFrameDelay = 7;

    // The copy drops the path and the drawn mark but gets its own ImageAnimation, so the two
    // images do not share one.
    Image b(a);
    EXPECT_TRUE(b.mPath.empty());
    EXPECT_FALSE(b.mDrawn);
    EXPECT_EQ(b.mWidth, 8);
    EXPECT_EQ(b.mCols, 2);
    ASSERT_NE(b.mAnim, nullptr);
    EXPECT_NE(b.mAnim, a.mAnim);
    EXPECT_EQ(b.mAnim->mFrameDelay, 7);

    Image c;
    c.mAnim = new ImageAnimation();
    Image plain;
    plain.mRows = 3;
    // A source without an animation must clear the one already held, not leave it in place.
    c.CopyAttributes(&plain);
    EXPECT_EQ(c.mAnim, nullptr);
    EXPECT_EQ(c.mRows, 3);
    c.CopyAttributes(&a);
    ASSERT_NE(c.mAnim, nullptr);
    EXPECT_EQ(c.mAnim->mFrameDelay, 7);
    EXPECT_EQ(c.mCols, 2);
}

TEST(Image, OutlineAndScanLinesGoThroughFillRect)
{
    FillRecordingImage img;
    img.DrawRect(Rect(1, 2, 10, 5), Color::White, 0);
    ASSERT_EQ(img.fills.size(), 4u);
    // Top and bottom are 11 wide, one more than the rectangle, and the sides start a row lower, so
    // no corner is filled twice.
    EXPECT_EQ(img.fills[0], Rect(1, 2, 11, 1));
    EXPECT_EQ(img.fills[1], Rect(1, 7, 11, 1));
    EXPECT_EQ(img.fills[2], Rect(1, 3, 1, 4));
    EXPECT_EQ(img.fills[3], Rect(11, 3, 1, 4));

    img.fills.clear();
    // A span reads as y, x, width: {5, 1, 3} becomes Rect(1, 5, 3, 1).
    ScanLineSpan spans[] = {{5, 1, 3}, {6, 0, 7}};
    img.FillScanLines(spans, 2, Color::White, 0);
    ASSERT_EQ(img.fills.size(), 2u);
    EXPECT_EQ(img.fills[0], Rect(1, 5, 3, 1));
    EXPECT_EQ(img.fills[1], Rect(0, 6, 7, 1));

    Point pts[3] = {{0, 0}, {5, 0}, {0, 5}};
    EXPECT_FALSE(img.PolyFill(pts, 3, Rect(0, 0, 10, 10), Color::White, 0, 0, 0, 0));
    EXPECT_EQ(img.fills.size(), 2u);
}

} // namespace
