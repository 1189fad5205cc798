// Drawing the path curve: squares for the points, labels, antialiased lines
// through the samples, each in its colour, as the destination image receives them.
#include "CurveTestSupport.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lumo::Color;
using Lumo::Graphics;
using Lumo::QICurve;
using Lumo::Rect;

namespace {

// One drawing call. For "rect" the last two numbers are width and height, for "line" the end
// point, and for text they are 0.
struct Drawn {
    std::string what; // "rect", "line" or the text drawn
    int x1, y1, x2, y2;
    Color color;

    bool operator==(const Drawn& o) const
    {
        return what == o.what && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && color == o.color;
    }
};

// Lets a failed comparison print the calls readably.
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << d.what << " " << d.x1 << "," << d.y1 << "," << d.x2 << "," << d.y2 << " (" << d.color.mRed << ","
               << d.color.mGreen << "," << d.color.mBlue << ")";
}

// Keeps what reaches its drawing slots: rectangles as x, y, width, height.
class RecordingImage : public Lumo::Image {
public:
    std::vector<Drawn> mDrawn;

    RecordingImage()
    {
        // A size is set because nothing is loaded into the image, and the drawing is clipped.
        mWidth = 640;
        mHeight = 480;
    }
    void FillRect(const Rect& r, const Color& color, int) override
    {
        mDrawn.push_back({"rect", r.mX, r.mY, r.mWidth, r.mHeight, color});
    }
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int) override
    {
        // The cast to int drops fractions, so a fraction reaching the image would not show in the
        // record by itself.
        mDrawn.push_back({"line", (int)x1, (int)y1, (int)x2, (int)y2, color});
    }
};

// Text goes to the image's record, at its position.
class RecordingFont : public Lumo::Font {
public:
    RecordingImage* mImage;

    explicit RecordingFont(RecordingImage* image) : mImage(image) {}
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        mImage->mDrawn.push_back({text, x, y, 0, 0, color});
    }
    // A copy shares the image pointer, so text drawn through a duplicate lands in the same record.
    Font* Duplicate() override { return new RecordingFont(*this); }
};

const Color kPointColor(170, 255, 170);
const Color kSpanColor(170, 170, 255);
// The colour set before each test: it shows which calls keep the current colour and which choose
// their own.
const Color kOther(1, 2, 3);

class CurveDraw : public testing::Test {
protected:
    // Declared before the font and the graphics, which both hold its address.
    RecordingImage mImage;
    RecordingFont mFont{&mImage};
    Graphics mG{&mImage};

    void SetUp() override
    {
        mG.SetFont(&mFont);
        mG.SetColor(kOther);
    }
};

} // namespace

TEST_F(CurveDraw, PointsThenSpansThroughTheSamples)
{
    QICurve curve;
    // Two samples per span give one middle sample. With two points both ends are constant, so the
    // middle is the plain mean (20, 30). Squares of size 4 start 2 before their point: 10 - 2 = 8.
    CurveTest::Fill(curve, {{10, 20}, {30, 40}}, false, 2);
    curve.Draw(&mG);
    const std::vector<Drawn> expected = {
        {"rect", 8, 18, 4, 4, kPointColor},  {"rect", 28, 38, 4, 4, kPointColor},
        {"line", 10, 20, 20, 30, kSpanColor}, {"line", 20, 30, 30, 40, kSpanColor},
    };
    EXPECT_EQ(mImage.mDrawn, expected);
}

TEST_F(CurveDraw, WithoutSamplesStraightLinesJoinThePoints)
{
    QICurve curve;
    CurveTest::Fill(curve, {{10, 20}, {30, 40}}, true); // closed on 2 points: no spans
    curve.Draw(&mG);
    // A single line joins the two points; the closed flag adds no line back to the first.
    const std::vector<Drawn> expected = {
        {"rect", 8, 18, 4, 4, kPointColor},
        {"rect", 28, 38, 4, 4, kPointColor},
        {"line", 10, 20, 30, 40, kSpanColor},
    };
    EXPECT_EQ(mImage.mDrawn, expected);

    mImage.mDrawn.clear();
    QICurve one;
    CurveTest::Fill(one, {{10, 20}});
    one.Draw(&mG);
    // One point has nothing to join, so only its square is drawn.
    EXPECT_EQ(mImage.mDrawn, (std::vector<Drawn>{{"rect", 8, 18, 4, 4, kPointColor}}));
}

TEST_F(CurveDraw, SpanSamplesAreTruncatedTowardZero)
{
    QICurve curve;
    CurveTest::Fill(curve, {{0, 0}, {5, 3}, {-5, 3}}, false, 2); // middles (2.19, 0.94) and (-1.56, 3.19)
    // Moves the negative samples into the image and shows that truncation comes before the
    // translation: -1.56 becomes -1 and lands on 99, while truncating 98.44 afterwards would give
    // 98.
    mG.Translate(100, 100);
    // Spans 2 and -1 do not exist on this curve and must draw nothing.
    for (int span : {0, 1, 2, -1})
        curve.DrawSpan(&mG, span);
    const std::vector<Drawn> expected = {
        {"line", 100, 100, 102, 100, kOther},
        {"line", 102, 100, 105, 103, kOther},
        // -1.56 becomes -1, not -2 (the clipping draws from left to right)
        {"line", 99, 103, 105, 103, kOther},
        {"line", 95, 103, 99, 103, kOther},
    };
    EXPECT_EQ(mImage.mDrawn, expected);
}

TEST_F(CurveDraw, LabelsGiveCoordinatesTimeAndTheClosingTimeOfPointZero)
{
    QICurve curve;
    CurveTest::FillTimed(curve, {{10, 20, 0}, {30, 40, 50}, {60, 10, 70}}, true);
    curve.SetTime(-1, 35);
    // The size is halved as an integer to centre the square: size 8 starts at 10 - 4 = 6, size 5
    // at 30 - 2 = 28. Points 3 and -1 are out of range and add nothing to the record.
    curve.DrawPoint(&mG, 0, 8, true);
    curve.DrawPoint(&mG, 1, 5, true);
    curve.DrawPoint(&mG, 2, 4, false);
    curve.DrawPoint(&mG, 3, 4, true);
    curve.DrawPoint(&mG, -1, 4, true);
    const std::vector<Drawn> expected = {
        {"rect", 6, 16, 8, 8, kOther},     {"10,20,0[35]", 10, 20, 0, 0, kOther},
        {"rect", 28, 38, 5, 5, kOther},    {"30,40,50", 30, 40, 0, 0, kOther},
        {"rect", 58, 8, 4, 4, kOther},
    };
    EXPECT_EQ(mImage.mDrawn, expected);

    mImage.mDrawn.clear();
    curve.SetClosed(false);
    curve.DrawPoint(&mG, 0, 4, true);
    // The label follows its square, so it is the last call. On an open curve the closing time in
    // brackets is gone.
    EXPECT_EQ(mImage.mDrawn.back().what, "10,20,0");
}
