// The smoke the sample book shows beside Play while Play is hovered: the
// page cross-fades its cels one into the next and the last into the first,
// so each cel must continue the one before it, keep inside its own cel and
// be light smoke, not a dark smudge.
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/MemoryImage.h"
#include "support/GameShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Lumo;

namespace {

class SampleSmokeTest : public LumoTest::GameShellTest {};

// How alike two alpha maps are: their correlation, 1 for the same shape.
double Likeness(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0.0, mb = 0.0;
    for (size_t i = 0; i < a.size(); i++)
        ma += a[i], mb += b[i];
    ma /= (double)a.size();
    mb /= (double)b.size();
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

TEST_F(SampleSmokeTest, EachCelContinuesTheOneBeforeItInsideItsOwnCel)
{
    StartGame();
    MemoryImage* smoke = dynamic_cast<MemoryImage*>(IMAGE_GUN_SMOKE);
    ASSERT_NE(smoke, nullptr);
    const int cels = smoke->mCols, w = smoke->GetCelWidth(), h = smoke->GetCelHeight();
    ASSERT_GE(cels, 2);
    const uint32_t* bits = smoke->GetBits();
    ASSERT_NE(bits, nullptr);

    std::vector<std::vector<double>> alpha(cels);
    for (int cel = 0; cel < cels; cel++) {
        double mass = 0.0, red = 0.0, green = 0.0, blue = 0.0;
        int edge = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint32_t p = bits[(size_t)y * smoke->mWidth + cel * w + x];
                const double a = p >> 24;
                alpha[cel].push_back(a);
                mass += a;
                red += a * ((p >> 16) & 0xFF), green += a * ((p >> 8) & 0xFF), blue += a * (p & 0xFF);
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    edge = std::max(edge, (int)a);
            }
        ASSERT_GT(mass, 0.0) << "cel " << cel << " holds smoke";
        EXPECT_EQ(edge, 0) << "cel " << cel << " reaches its border: a puff is cut off or spills";
        // Light grey smoke, as the page draws it with straight alpha.
        EXPECT_GE(red / mass, 200.0) << "cel " << cel;
        EXPECT_GE(green / mass, 200.0) << "cel " << cel;
        EXPECT_GE(blue / mass, 200.0) << "cel " << cel;
    }
    for (int cel = 0; cel < cels; cel++) {
        const int next = (cel + 1) % cels;
        EXPECT_GE(Likeness(alpha[cel], alpha[next]), 0.85) << "cel " << cel << " into cel " << next;
    }
}

} // namespace
