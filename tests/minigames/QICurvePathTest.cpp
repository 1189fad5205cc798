// The path curve and a scene object's path: reading it, writing it back,
// copying it to the clipboard as script lines, and the game object's curve.
#include "CurveTestSupport.h"

#include "game/seams/QuestObject.h"
#include "main/MainGameApp.h"
#include "platform/user/user_internal.h"
#include "platform/user/win32_user.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Lumo::Point;
using Lumo::QICurve;
using Lumo::QuestObject;
using CurveTest::FillTimed;

namespace {

// One path entry as the object stores it: the running time comes first, unlike Timed, where it is
// last.
struct Entry {
    double time, x, y;
};

// Appends to the three parallel lists without clearing them, so it is meant for a fresh object.
void SetPath(QuestObject& o, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        o.mPathTimes.push_back(e.time);
        o.mPathPointsX.push_back(e.x);
        o.mPathPointsY.push_back(e.y);
    }
}

std::vector<Entry> PathOf(const QuestObject& o)
{
    std::vector<Entry> out;
    for (size_t i = 0; i < o.mPathTimes.size(); i++)
        out.push_back({o.mPathTimes[i], o.mPathPointsX[i], o.mPathPointsY[i]});
    return out;
}

// Compares exactly, which suits the whole numbers used here: a double holds them and their sums
// without rounding.
void ExpectPath(const QuestObject& o, const std::vector<Entry>& expected)
{
    const std::vector<Entry> path = PathOf(o);
    ASSERT_EQ(path.size(), expected.size());
    ASSERT_EQ(o.mPathPointsX.size(), expected.size());
    ASSERT_EQ(o.mPathPointsY.size(), expected.size());
    for (size_t i = 0; i < path.size(); i++) {
        EXPECT_EQ(path[i].time, expected[i].time) << i;
        EXPECT_EQ(path[i].x, expected[i].x) << i;
        EXPECT_EQ(path[i].y, expected[i].y) << i;
    }
}

// A curve point with its own time, counted from the point before it and not from the start of the
// path.
struct Timed {
    int x, y, time;
    bool operator==(const Timed& o) const { return x == o.x && y == o.y && time == o.time; }
};

std::ostream& operator<<(std::ostream& out, const Timed& t)
{
    return out << "(" << t.x << "," << t.y << "," << t.time << ")";
}

std::vector<Timed> PointsOf(QICurve& curve)
{
    std::vector<Timed> out;
    for (int i = 0; i < curve.GetPointCount(); i++)
        out.push_back({curve.GetPoint(i).x, curve.GetPoint(i).y, curve.GetTime(i)});
    return out;
}

} // namespace

TEST(QICurveObjectPath, AnObjectWithoutAPathGivesTheDefaultPath)
{
    for (size_t entries : {0, 1}) {
        QuestObject o;
        // Parentheses choose the constructor taking a count; one entry is still too few for a
        // path.
        SetPath(o, std::vector<Entry>(entries, Entry{5, 7, 9}));
        QICurve curve;
        // The curve starts closed and filled, to show that the default path replaces the points
        // and opens it.
        FillTimed(curve, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, true);
        curve.ReadObjectPath(&o);
        EXPECT_EQ(PointsOf(curve), (std::vector<Timed>{{40, 40, 0}, {500, 400, 100}})) << entries;
        EXPECT_FALSE(curve.IsClosed());
    }
}

TEST(QICurveObjectPath, ReadRoundsPointsHalfToEvenAndTruncatesTimes)
{
    QuestObject o;
    // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12 and -2.5 gives -2. The second
    // time is 60.2 less the 10 already kept, so 50; subtracting 10.7 would leave 49.
    SetPath(o, {{10.7, 10.5, 20.5}, {60.2, 11.5, 0.49}, {130.9, -2.5, 3.5}});
    QICurve curve;
    // Closing is decided anew by each read, so this earlier setting must not survive it.
    curve.SetClosed(true);
    curve.ReadObjectPath(&o);
    EXPECT_FALSE(curve.IsClosed());
    EXPECT_EQ(PointsOf(curve), (std::vector<Timed>{{10, 20, 10}, {12, 0, 50}, {-2, 4, 70}}));
    EXPECT_EQ(curve.GetSpanCount(), 2);
}

TEST(QICurveObjectPath, ALastEntryOnTheFirstClosesTheCurve)
{
    QuestObject o;
    // The last entry lies on the first, so it gives no fourth point; its time becomes the time of
    // the closing span.
    SetPath(o, {{5, 0, 0}, {55, 100, 0}, {125.5, 50, 80}, {230.9, 0, 0}});
    QICurve curve;
    curve.ReadObjectPath(&o);
    EXPECT_TRUE(curve.IsClosed());
    EXPECT_EQ(PointsOf(curve), (std::vector<Timed>{{0, 0, 5}, {100, 0, 50}, {50, 80, 70}}));
    EXPECT_EQ(curve.GetTime(-1), 105); // 230.9 - 125
    EXPECT_EQ(curve.GetSpanCount(), 3);
}

// Script values beyond an int's range stay at its ends; NaN counts as 0.
TEST(QICurveObjectPath, ValuesBeyondAnIntStayInRange)
{
    QuestObject o;
    // The first entry tests x, y and a NaN time, the second a time above the range and a NaN
    // coordinate. A plain cast of such values to int would be undefined.
    SetPath(o, {{NAN, 1e300, -1e300}, {1e12, 3, NAN}});
    QICurve curve;
    curve.ReadObjectPath(&o);
    EXPECT_EQ(PointsOf(curve), (std::vector<Timed>{{INT_MAX, INT_MIN, 0}, {3, 0, INT_MAX}}));
}

TEST(QICurveObjectPath, WriteGivesRunningTimesAndStartsThePathAnew)
{
    QICurve curve;
    FillTimed(curve, {{0, 0, 5}, {100, 0, 50}, {50, 80, 70}}, true);
    curve.SetTime(-1, 105);
    QuestObject o;
    // An old path with segments and a running clock, all of which the write has to replace.
    SetPath(o, {{1, 1, 1}, {2, 2, 2}});
    o.mPathSegments.resize(2);
    o.mPathClock = 42.0;
    o.mCrawling = true;
    curve.WriteObjectPath(&o);
    // Each time is added to those before it: 5, 5 + 50 = 55, 55 + 70 = 125. Being closed adds the
    // first point again at 125 + 105 = 230.
    ExpectPath(o, {{5, 0, 0}, {55, 100, 0}, {125, 50, 80}, {230, 0, 0}});
    // Segments left from the old path would no longer match the new lists.
    EXPECT_TRUE(o.mPathSegments.empty());
    EXPECT_EQ(o.mPathClock, 0.0);

    curve.SetClosed(false);
    curve.WriteObjectPath(&o);
    // Without the closed flag the repeated first point and its time are left out.
    ExpectPath(o, {{5, 0, 0}, {55, 100, 0}, {125, 50, 80}});

    QICurve empty;
    // A closed curve without points has no first point to repeat, so the lists end up empty.
    empty.SetClosed(true);
    empty.WriteObjectPath(&o);
    EXPECT_TRUE(o.mPathTimes.empty());
    EXPECT_TRUE(o.mPathPointsX.empty());
}

TEST(QICurveObjectPath, WrittenPathReadsBackAsTheSameCurve)
{
    for (bool closed : {false, true}) {
        QICurve curve;
        // Includes a negative coordinate, a first time other than 0 and a point with time 0, each
        // of which must survive both ways.
        FillTimed(curve, {{-30, 12, 4}, {100, 0, 50}, {50, 80, 0}, {7, 9, 33}}, closed);
        curve.SetTime(-1, 61);
        QuestObject o;
        curve.WriteObjectPath(&o);
        QICurve back;
        back.ReadObjectPath(&o);
        EXPECT_EQ(PointsOf(back), PointsOf(curve)) << closed;
        EXPECT_EQ(back.IsClosed(), closed);
        // The closing time travels only in the repeated entry, so an open path cannot bring it
        // back.
        if (closed) {
            EXPECT_EQ(back.GetTime(-1), 61);
        }
    }
}

// The clipboard state outlives a single test, so it is reset before and after each one.
class CurveClipboard : public testing::Test {
protected:
    void SetUp() override { ClipboardResetForTests(); }
    void TearDown() override { ClipboardResetForTests(); }

    static std::string Text()
    {
        if (!OpenClipboard(nullptr))
            return "<not opened>";
        std::string text = "<none>";
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            // The text is copied out while the data is locked and the clipboard open; the handle
            // belongs to the clipboard and is not freed here.
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }
};

TEST_F(CurveClipboard, OneLinePerPointWithRunningTimes)
{
    struct Case {
        bool closed;
        bool useIt;
        std::string text;
    } cases[] = {
        {false, true, "[add_path_dot key 0|10,20]\r\n[add_path_dot it 100|30,40]\r\n"},
        {false, false, "[add_path_dot key 0|10,20]\r\n[add_path_dot key 100|30,40]\r\n"},
        {true, true,
         "[add_path_dot key 0|10,20]\r\n[add_path_dot it 100|30,40]\r\n[add_path_dot it 125|60,10]\r\n"
         "[add_path_dot it 140|10,20]\r\n"},
    };
    for (const Case& c : cases) {
        QICurve curve;
        if (c.closed)
            FillTimed(curve, {{10, 20, 0}, {30, 40, 100}, {60, 10, 25}}, true);
        else
            FillTimed(curve, {{10, 20, 0}, {30, 40, 100}});
        // Set for the open curves too, where it must not show up in the text.
        curve.SetTime(-1, 15);
        EXPECT_TRUE(curve.CopyPathToClipboard("key", c.useIt));
        EXPECT_EQ(Text(), c.text) << c.closed << c.useIt;
    }
}

// The clipboard held open elsewhere: nothing copied, and the holder's
// clipboard is left open for it to close.
TEST_F(CurveClipboard, AClipboardThatCannotBeOpenedGivesFalse)
{
    QICurve curve;
    FillTimed(curve, {{10, 20, 0}, {30, 40, 100}});
    ASSERT_TRUE(curve.CopyPathToClipboard("key", false));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(curve.CopyPathToClipboard("other", false));
    // Closing succeeds only if the failed copy left the clipboard open; the text of the first copy
    // is then still there.
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(Text(), "[add_path_dot key 0|10,20]\r\n[add_path_dot key 100|30,40]\r\n");
}

// Times typed into the editor may add up beyond an int: the sums stay right.
TEST_F(CurveClipboard, RunningTimesBeyondAnIntAreKept)
{
    QICurve curve;
    FillTimed(curve, {{1, 2, INT_MAX}, {3, 4, INT_MAX}});
    QuestObject o;
    curve.WriteObjectPath(&o);
    // 2147483647 twice is 4294967294, too large for a 32-bit int but exact in a double.
    ExpectPath(o, {{2147483647.0, 1, 2}, {4294967294.0, 3, 4}});
    ASSERT_TRUE(curve.CopyPathToClipboard("big", true));
    EXPECT_EQ(Text(), "[add_path_dot big 2147483647|1,2]\r\n[add_path_dot it 4294967294|3,4]\r\n");
}

TEST(QICurveGame, TheProgramsGameObjectMakesTheCurve)
{
    Lumo::MainGameApp app;
    // The caller owns the curve that is returned.
    std::unique_ptr<Lumo::PathCurve> curve(app.CreatePathCurve());
    auto* qi = dynamic_cast<QICurve*>(curve.get());
    ASSERT_NE(qi, nullptr);
    EXPECT_EQ(qi->GetSamplesPerSpan(), 24);
    EXPECT_EQ(qi->GetPointCount(), 0);
}
