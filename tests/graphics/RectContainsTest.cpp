// Point-in-rectangle tests are half-open: the left and top edges belong to the
// rectangle, the right and bottom ones do not.
#include "graphics/Rect.h"
#include "graphics/RectD.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;

TEST(RectContainsTest, HalfOpenEdges)
{
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},  {39, 69, true},  {40, 20, false}, {10, 70, false},
        {9, 20, false},  {10, 19, false}, {25, 45, true},
    };
    Rect r(10, 20, 30, 50);
    RectD d(10, 20, 30, 50);
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(Point(c.x, c.y)), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(d.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    EXPECT_TRUE(d.Contains(39.999, 69.5));
    EXPECT_FALSE(Rect(0, 0, 0, 0).Contains(Point(0, 0)));
    // The far edge is worked out without overflowing.
    EXPECT_TRUE(Rect(INT_MAX - 5, 0, 10, 1).Contains(Point(INT_MAX, 0)));
}
