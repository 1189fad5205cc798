// Motion paths: points, the start modes, the segment lists of the curve and
// point-to-point rules, and the words that pause, move along and clear a path.
#include "support/QuestFixture.h"

#include "base/Common.h"
#include "quest/QuestPaths.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// One path segment as two quadratics: x = ax*t*t + bx*t + cx, and y likewise. At t = 0 it is at
// its own point (cx, cy); a curve piece reaches the previous point at t = -1 and the next one at t
// = 1. With a and b at 0 the segment stands still on its point.
struct Seg {
    double ax, bx, cx, ay, by, cy;
};

class PathCommandsTest : public QuestFixture {
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        Exec("make obj");
        Obj().mWidth = 40;
        Obj().mHeight = 30;
    }
    // Dereferenced without a check, so it relies on SetUp having made obj.
    QuestObject& Obj() { return *mQuest->GetObjectRecord("obj"); }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    std::vector<Seg> Segments()
    {
        std::vector<Seg> out;
        for (const PathSegment& s : Obj().mPathSegments)
            out.push_back({s.mAX, s.mBX, s.mCX, s.mAY, s.mBY, s.mCY});
        return out;
    }
};

// The ASSERT leaves only this function, which keeps k within both lists while the calling test
// goes on. Exact comparison works because the expected coefficients are whole numbers and halves,
// which doubles hold without rounding.
void ExpectSegments(const std::vector<Seg>& actual, const std::vector<Seg>& expected, const std::string& label)
{
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t k = 0; k < actual.size(); k++) {
        const Seg& a = actual[k];
        const Seg& e = expected[k];
        EXPECT_EQ(a.ax, e.ax) << label << " segment " << k;
        EXPECT_EQ(a.bx, e.bx) << label << " segment " << k;
        EXPECT_EQ(a.cx, e.cx) << label << " segment " << k;
        EXPECT_EQ(a.ay, e.ay) << label << " segment " << k;
        EXPECT_EQ(a.by, e.by) << label << " segment " << k;
        EXPECT_EQ(a.cy, e.cy) << label << " segment " << k;
    }
}

TEST_F(PathCommandsTest, AddPathDotAppendsPointsAndReadsTheCurrentPlace)
{
    Obj().mX = 10;
    Obj().mY = 20;
    Obj().mRotCenterX = 3;
    Obj().mRotCenterY = -4;
    // "current" means the position plus the rotation centre: 10 + 3 = 13 and 20 - 4 = 16. Each
    // axis takes it on its own, as the third point shows with x 13 and y 9.
    Run({"add_path_dot obj 0 current current", "add_path_dot obj 50 120 7.5", "add_path_dot obj 80 current 9"});
    EXPECT_EQ(Obj().mPathTimes, (std::vector<double>{0, 50, 80}));
    EXPECT_EQ(Obj().mPathPointsX, (std::vector<double>{13, 120, 13}));
    EXPECT_EQ(Obj().mPathPointsY, (std::vector<double>{16, 7.5, 9}));
    // Points do not rebuild the segments.
    EXPECT_TRUE(Obj().mPathSegments.empty());
    EXPECT_TRUE(mBoxes.empty());

    Exec("add_path_dot obj 90 1");
    EXPECT_EQ(TakeErrors(), Texts{"Not enough data for adding path step"});
    EXPECT_EQ(Obj().mPathTimes.size(), 3u);
}

TEST_F(PathCommandsTest, SegmentListsOfTheCurveAndPointToPointRules)
{
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> points;
        const char* modes;
        std::vector<Seg> segments;
    };
    // A curve piece for point p has a = (next + previous) / 2 - p, b = (next - previous) / 2 and c
    // = p. In the open three points the middle one gets ay = (1 + 0) / 2 - 50 = -49.5 and by =
    // 0.5. The ends of an open path stand still, as do the segments of the closed three points and
    // of the sharp path. In the closed four points the first piece takes the third point as its
    // previous one.
    const Case cases[] = {
        {"two points", {{10, 20}, {30, 40}}, "", {{0, 0, 10, 0, 0, 20}, {0, 0, 30, 0, 0, 40}}},
        {"closed three points",
         {{0, 0}, {100, 50}, {0, 0}},
         "",
         {{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 50}, {0, 0, 0, 0, 0, 0}}},
        // Each curve piece passes through its neighbours; the last repeats the first.
        {"closed four points",
         {{0, 0}, {100, 0}, {100, 100}, {0, 0}},
         "",
         {{100, 0, 0, 50, -50, 0}, {-50, 50, 100, 50, 50, 0}, {-50, -50, 100, -100, 0, 100}, {100, 0, 0, 50, -50, 0}}},
        // The last point differs from the first only in y: an open path.
        {"open three points",
         {{0, 0}, {100, 50}, {0, 1}},
         "",
         {{0, 0, 0, 0, 0, 0}, {-100, 0, 100, -49.5, 0.5, 50}, {0, 0, 0, 0, 0, 1}}},
        {"open four points",
         {{0, 0}, {10, 0}, {20, 10}, {30, 10}},
         "",
         {{0, 0, 0, 0, 0, 0}, {0, 10, 10, 5, 5, 0}, {0, 10, 20, -5, 5, 10}, {0, 0, 30, 0, 0, 10}}},
        {"sharp closed four points",
         {{0, 0}, {100, 0}, {100, 100}, {0, 0}},
         "sharp",
         {{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}, {0, 0, 100, 0, 0, 100}, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Points append, so without this the cases would pile up on one another.
        Exec("clear_path obj");
        int time = 0;
        for (const auto& p : c.points) {
            Exec(FormatString("add_path_dot obj %d %g %g", time, p.first, p.second));
            time += 10;
        }
        Exec(std::string("start_path obj") + (*c.modes ? " " : "") + c.modes);
        ExpectSegments(Segments(), c.segments, c.label);
        EXPECT_TRUE(Obj().mCrawling) << c.label;
    }
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(PathCommandsTest, CurvePiecesTakeTheirPointsInSinglePrecision)
{
    Run({"add_path_dot obj 0 0.1 0.3", "add_path_dot obj 10 0.7 0.3", "add_path_dot obj 20 0.1 1.3",
         "start_path obj"});
    const std::vector<PathSegment>& s = Obj().mPathSegments;
    ASSERT_EQ(s.size(), 3u);
    // The still ends keep the points' doubles.
    EXPECT_EQ(s[0].mCX, 0.1);
    EXPECT_EQ(s[2].mCY, 1.3);
    // Held as double, these make the sums below run in double on inputs already rounded to float,
    // which is what the exact comparisons expect.
    const double f1 = (float)0.1, f7 = (float)0.7, f3 = (float)0.3, f13 = (float)1.3;
    EXPECT_EQ(s[1].mCX, f7);
    EXPECT_NE(s[1].mCX, 0.7);
    EXPECT_EQ(s[1].mAX, (f1 + f1 - 2.0 * f7) * 0.5);
    EXPECT_EQ(s[1].mBX, 0.0);
    EXPECT_EQ(s[1].mAY, (f13 + f3 - 2.0 * f3) * 0.5);
    EXPECT_EQ(s[1].mBY, (f13 - f3) * 0.5);
    EXPECT_EQ(s[1].mCY, f3);
}

TEST_F(PathCommandsTest, StartPathModesAndErrors)
{
    Exec("start_path obj looped");
    EXPECT_EQ(TakeErrors(), Texts{"Not enough path points"});
    EXPECT_FALSE(Obj().mCrawling);
    // One point is still too few; a path needs two.
    Exec("add_path_dot obj 0 0 0");
    Exec("start_path obj");
    EXPECT_EQ(TakeErrors(), Texts{"Not enough path points"});
    EXPECT_FALSE(Obj().mCrawling);
    Exec("start_path");
    EXPECT_EQ(TakeErrors(), Texts{"'start_path' requiers at least an object name"});

    Exec("add_path_dot obj 100 100 0");
    struct Case {
        const char* statement;
        bool looped, onRails;
        Texts errors;
    };
    // Mode words may come in either order. An unknown one is reported each time it occurs but does
    // not keep the path from starting.
    const Case cases[] = {
        {"start_path obj looped on_rails", true, true, {}},
        {"start_path obj on_rails sharp looped", true, true, {}},
        {"start_path obj", false, false, {}},
        {"start_path obj sharp", false, false, {}},
        {"start_path obj fast on_rails", false, true, {"Two modes allowed for 'start_path': 'looped' and 'on_rails'"}},
        {"start_path obj loop rails", false, false,
         {"Two modes allowed for 'start_path': 'looped' and 'on_rails'",
          "Two modes allowed for 'start_path': 'looped' and 'on_rails'"}},
        // Only words 2 to 4 are modes.
        {"start_path obj sharp sharp sharp looped", false, false, {}},
    };
    for (const Case& c : cases) {
        Obj().mCrawling = false;
        // The flags and the clock get values the command must overwrite: start_path clears the
        // modes it is not given and sets the clock back to 0.
        Obj().mPathLooped = Obj().mOnRails = true;
        Obj().mPathClock = 55;
        Exec(c.statement);
        EXPECT_TRUE(Obj().mCrawling) << c.statement;
        EXPECT_EQ(Obj().mPathLooped, c.looped) << c.statement;
        EXPECT_EQ(Obj().mOnRails, c.onRails) << c.statement;
        EXPECT_EQ(Obj().mPathClock, 0.0) << c.statement;
        // The path is started again and again without clear_path, so the size shows that segments
        // are rebuilt, not appended.
        EXPECT_EQ(Obj().mPathSegments.size(), 2u) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
}

TEST_F(PathCommandsTest, AStartedPathMovesTheObjectInTheFrames)
{
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    // mover is made after the scripts are loaded, so the test does not depend on obj outliving the
    // load.
    Run({"make mover", "add_path_dot mover 0 0 0", "add_path_dot mover 100 100 40", "start_path mover"});
    QuestObject& o = *mQuest->GetObjectRecord("mover");
    Step(50);
    // The position blends the two ends, weighted by the squares of u and v = u - 1. At time 50 of
    // 100, u is 0.5 and v is -0.5, so the weights are equal and the object is halfway.
    EXPECT_NEAR(o.mX, 50.0, 1e-9);
    EXPECT_NEAR(o.mY, 20.0, 1e-9);
    Exec("pause_path mover");
    Step(10);
    EXPECT_NEAR(o.mX, 50.0, 1e-9);
    Exec("resume_path mover");
    Exec("set_path_time mover 74");
    // One frame takes the clock from 74 to 75, so u = 0.75 and x = 100 * 0.5625 / 0.625 = 90.
    Step(1);
    EXPECT_NEAR(o.mX, 90.0, 1e-9); // 100 u² / (u² + v²) with u = 0.75, v = -0.25
    Step(30);
    // The clock has gone 30 on from 75, past the last point's time of 100, and the path is not
    // looped, so it ends by itself.
    EXPECT_FALSE(o.mCrawling);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(PathCommandsTest, PauseResumeSetTimeAndClear)
{
    Run({"add_path_dot obj 0 0 0", "add_path_dot obj 10 5 5", "start_path obj looped"});
    Exec("pause_path obj");
    EXPECT_FALSE(Obj().mCrawling);
    Exec("resume_path obj");
    EXPECT_TRUE(Obj().mCrawling);
    Exec("set_path_time obj 7.5");
    EXPECT_EQ(Obj().mPathClock, 7.5);
    Exec("clear_path obj");
    // clear_path has to stop the movement as well as empty the lists; the object would otherwise
    // go on crawling with no segments left.
    EXPECT_FALSE(Obj().mCrawling);
    EXPECT_TRUE(Obj().mPathTimes.empty());
    EXPECT_TRUE(Obj().mPathPointsX.empty());
    EXPECT_TRUE(Obj().mPathPointsY.empty());
    EXPECT_TRUE(Obj().mPathSegments.empty());
    EXPECT_TRUE(mBoxes.empty());

    Run({"pause_path", "resume_path obj 1", "set_path_time obj", "clear_path"});
    EXPECT_EQ(TakeErrors(), (Texts{"Syntax error: expecting 2 params. Found 1",
                                   "Syntax error: expecting 2 params. Found 3",
                                   "Setting path time requires an object name and a time",
                                   "Syntax error: expecting 2 params. Found 1"}));
}

} // namespace
