// The magnifier on the sample's desk: the objects and their kinds, the lens
// centre kept on the screen, the fade over the panel line, the lens image
// (the background magnified, cut to the mask, a found object gone), finds by
// the spiral of test points, the refusals, and the desk searched through the
// window's input, the lens following under the script's cover.
#include "MiniGameFixture.h"

#include "base/Common.h"
#include "game/screen/Cover.h"
#include "graphics/Graphics.h"
#include "minigames/MGLoupe.h"

#include <cmath>
#include <cstdlib>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample: frame offsets of 100 on a 180 mask at scale 3 put the spiral
// centre 3 pixels right of and below the click.
constexpr int kHotSpot = 3;
constexpr int kStamp[2] = {240, 180};    // the stamp's middle, at (230, 170)
constexpr int kLadybird[2] = {570, 311}; // the ladybird's middle, at (560, 300)
constexpr int kAnt[2] = {413, 250};      // the ant's body, only shown

class MGLoupeTest : public MiniGameFixture {
protected:
    MGLoupe* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_loupe\\");
        mGame = static_cast<MGLoupe*>(mApp->mMGLoupe);
    }
    void Start() { ASSERT_TRUE(Quest()->Execute("start_mg_loupe")); }
    // A release whose spiral centres on the scene point.
    void ReleaseOn(const int point[2], int button = 0)
    {
        mGame->MouseUp(point[0] - kHotSpot, point[1] - kHotSpot, button, 1);
    }
    // Lens pixels (the middles of the 3 x 3 blocks) whose colour is not the
    // background's under them; the filtered stretch blurs a few fine lines.
    int NotBackground()
    {
        MemoryImage* lens = mGame->mLensImage.get();
        int count = 0;
        for (int v = 1; v < lens->mHeight; v += 3)
            for (int u = 1; u < lens->mWidth; u += 3) {
                const uint32_t under = Pixel(mGame->mBackground, mGame->mLensX - 30 + u / 3, mGame->mLensY - 30 + v / 3);
                if (!SameColour(lens->GetBits()[v * lens->mWidth + u], under, 1))
                    count++;
            }
        return count;
    }
};

TEST_F(MGLoupeTest, StartReadsTheObjectsAndTheirKindsUpToTheFirstGap)
{
    // 1 and 2 findable, 3 only shown; a fourth behind; a sixth after the gap.
    Quest()->Execute("load MG_obj_1 as MG_obj_4_b");
    Quest()->Execute("load MG_obj_1 as MG_obj_6");
    Updates(1);
    mApp->SetCursor(CURSOR_HAND);
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mLoupe, static_cast<MGLoupeApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    ASSERT_EQ(mGame->mObjectCount, 4);
    EXPECT_EQ(std::vector<int>(mGame->mKinds, mGame->mKinds + 4), (std::vector<int>{0, 0, 2, 1}));
    EXPECT_EQ(mGame->mRemaining, 2);
    EXPECT_EQ(mGame->mFrameOffsetX, 100);
    EXPECT_EQ(mGame->mFrameOffsetY, 100);
    EXPECT_EQ(mGame->mContentWidth, 180); // the sample's setting
    EXPECT_EQ(mGame->mLensImage->mWidth, 180);
    EXPECT_EQ(mGame->mLensImage->mHeight, 180);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    EXPECT_FALSE(Quest()->CheckCondition("mg_loupe_shown"));
}

TEST_F(MGLoupeTest, TheLensCentreStopsAtTheScreenEdges)
{
    Start();
    struct Row {
        int x, y, lensX, lensY;
    };
    const Row rows[] = {
        {400, 300, 400, 300}, {0, 0, 30, 30},       {29, 31, 30, 31},     {799, 599, 769, 569},
        {770, 570, 769, 569}, {-40, 900, 30, 569},  {300, 10, 300, 30},
    };
    for (const Row& row : rows) {
        mGame->MouseMove(row.x, row.y);
        EXPECT_EQ(mGame->mLensX, row.lensX) << row.x << "," << row.y;
        EXPECT_EQ(mGame->mLensY, row.lensY) << row.x << "," << row.y;
    }
    // At scale 2 the bounds are 45 and 754.
    Quest()->Execute("set_mg_loupe_scale 2");
    mGame->MouseMove(0, 800);
    EXPECT_EQ(mGame->mLensX, 45);
    EXPECT_EQ(mGame->mLensY, 554);
}

// The panel line of the sample is 490.
TEST_F(MGLoupeTest, TheLensIsGoneBelowThePanelLineAndFadesInTheBandAboveIt)
{
    Start();
    ASSERT_EQ(mApp->mConfig.MGy, 490);
    struct Row {
        int y, alpha;
        bool pointer;
    };
    const Row rows[] = {{100, 255, false}, {470, 255, false}, {471, 242, false}, {480, 127, false},
                        {489, 12, false},  {490, 0, false},   {491, 0, true},    {599, 0, true}};
    for (const Row& row : rows) {
        mApp->SetCursor(CURSOR_NONE);
        mGame->MouseMove(300, row.y);
        EXPECT_EQ(mGame->mLensAlpha, row.alpha) << row.y;
        EXPECT_EQ(mApp->GetCursor(), row.pointer ? CURSOR_POINTER : CURSOR_NONE) << row.y;
    }
}

TEST_F(MGLoupeTest, TheLensImageIsTheBackgroundMagnifiedCutToTheMask)
{
    Start();
    mGame->MouseMove(400, 130); // nothing hidden under it
    MemoryImage* lens = mGame->mLensImage.get();
    for (int v = 0; v < 180; v++)
        for (int u = 0; u < 180; u++)
            ASSERT_EQ(lens->GetBits()[v * 180 + u] >> 24, Pixel(mGame->mMask, u, v) >> 24) << u << "," << v;
    EXPECT_LT(NotBackground(), 3600 / 50);

    // Over the stamp it shows; once found it is gone.
    mGame->MouseMove(kStamp[0], kStamp[1]);
    const int withStamp = NotBackground();
    EXPECT_GT(withStamp, 200); // 60 x 60 magnified: 400 blocks
    ReleaseOn(kStamp);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_loupe_obj_1_found"});
    EXPECT_LT(NotBackground(), 3600 / 50);
    // The ant is seen in the lens.
    mGame->MouseMove(kAnt[0], kAnt[1]);
    EXPECT_GT(NotBackground(), 20);
}

// With the defaults the 24 points turn about the centre, out to 11.5 pixels.
TEST_F(MGLoupeTest, TheSpiralsPointsLieWithinItsRadius)
{
    Start();
    int farthest = 0;
    for (int e = 0; e < 24; e++) {
        int px = 0, py = 0;
        mGame->SpiralPoint(e, 300, 200, px, py);
        EXPECT_EQ(px, (int)(std::sin(e * 1.0) * 0.5 * e + 300)) << e;
        EXPECT_EQ(py, (int)(std::cos(e * 1.0) * 0.5 * e + 200)) << e;
        const double r = std::hypot(px - 300, py - 200);
        EXPECT_LE(r, 11.5 + std::sqrt(2.0)) << e; // truncated towards zero
        farthest = std::max(farthest, (int)r);
    }
    EXPECT_GE(farthest, 10);
    int cx = 0, cy = 0;
    mGame->SpiralCentre(100, 50, cx, cy);
    EXPECT_EQ(cx, 100 + kHotSpot);
    EXPECT_EQ(cy, 50 + kHotSpot);
}

TEST_F(MGLoupeTest, OnlyFindableObjectsAreFoundAndOnlyOnTheirOpaquePixels)
{
    Quest()->Execute("load MG_obj_1 as MG_obj_4_b");
    Quest()->Execute("tport MG_obj_4_b 300 380");
    Updates(1);
    Start();
    const int behind[2] = {310, 390};
    const int corner[2] = {231, 171}; // in the stamp's box, on its clear corner
    struct Row {
        const int* at;
        int points;
        std::vector<std::string> posted;
    };
    const std::vector<Row> rows = {
        {kAnt, 24, {}},           // only shown
        {behind, 24, {}},         // kind 1 is never found
        {corner, 1, {}},          // the spiral misses the opaque pixels
        {corner, 24, {"mg_loupe_obj_1_found"}},
        {kStamp, 24, {}},         // found before
        {kLadybird, 24, {"mg_loupe_obj_2_found", "mg_loupe_done"}},
        {kLadybird, 24, {}},
    };
    for (const Row& row : rows) {
        mGame->mSpiralN = row.points;
        ReleaseOn(row.at, 1);
        EXPECT_EQ(TakePosted(), row.posted) << row.at[0] << "," << row.at[1] << " n " << row.points;
    }
    EXPECT_EQ(mGame->mRemaining, 0);
    EXPECT_TRUE(mGame->mVisible);
}

// One click finds every object its spiral touches, in table order.
TEST_F(MGLoupeTest, OneClickCanFindSeveralObjects)
{
    // The ladybird's wing over the stamp's edge: the centre point hits both.
    Quest()->Execute("tport MG_obj_2 240 165");
    Updates(1);
    Start();
    mGame->MouseUp(246 - kHotSpot, 176 - kHotSpot, 0, 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_loupe_obj_1_found", "mg_loupe_obj_2_found", "mg_loupe_done"}));
}

TEST_F(MGLoupeTest, AStartThatCouldNeverBeDoneIsRefused)
{
    struct Row {
        const char* name;
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no mask", [](ObservedQuest* q) { q->mObjectNames.erase("MG_loupe_mask"); }, "No such object or reference"},
        {"scale 0", [](ObservedQuest* q) { q->Execute("set_mg_loupe_scale 0"); }, "Loupe scale 0 is not above 0"},
        {"no spiral", [](ObservedQuest* q) { q->Execute("set_mg_loupe_spiral_n 0"); }, "Loupe spiral of 0 points"},
        {"a spiral that freezes each click", [](ObservedQuest* q) { q->Execute("set_mg_loupe_spiral_n 100000000"); },
         "set_mg_loupe_spiral_n 100000000: a click tests at most 4096 points"},
        {"one point past the most", [](ObservedQuest* q) { q->Execute("set_mg_loupe_spiral_n 4097"); },
         "set_mg_loupe_spiral_n 4097: a click tests at most 4096 points"},
        {"nothing to find", [](ObservedQuest* q) { q->mObjectNames.erase("MG_obj_1"); },
         "No object MG_obj_1 to find in a loupe game"},
        {"an object off the screen", [](ObservedQuest* q) { q->Execute("tport MG_obj_2 -40 300"); },
         "Object MG_obj_2 can not be found in a loupe game"},
        {"an object below the reach of clicks", [](ObservedQuest* q) { q->Execute("tport MG_obj_2 300 602"); },
         "Object MG_obj_2 can not be found in a loupe game"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_loupe\\");
        mGame->mScale = 3.0;
        mGame->mSpiralN = 24;
        row.prepare(Quest());
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
}

// While the search runs, a spiral count that would test nothing or freeze
// each click is refused and the count kept; the most points are taken, and a
// click with them still finds the objects under its spiral.
TEST_F(MGLoupeTest, WhileSearchingASpiralCountOfNoPointOrPastTheMostIsRefused)
{
    Start();
    ASSERT_TRUE(mGame->mVisible);
    const struct {
        const char* statement;
        const char* error;
    } rows[] = {
        {"set_mg_loupe_spiral_n 0", "Loupe spiral of 0 points"},
        {"set_mg_loupe_spiral_n -3", "Loupe spiral of -3 points"},
        {"set_mg_loupe_spiral_n 100000000", "set_mg_loupe_spiral_n 100000000: a click tests at most 4096 points"},
    };
    for (const auto& row : rows) {
        Quest()->Execute(row.statement);
        ExpectOneError(row.error);
        EXPECT_EQ(mGame->mSpiralN, 24) << row.statement;
    }
    Quest()->Execute("set_mg_loupe_spiral_n 4096");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mSpiralN, 4096);
    TakePosted();
    mGame->MouseUp(246 - kHotSpot, 176 - kHotSpot, 0, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_loupe_obj_1_found"});
}

// Stop lets the lens image go; a new start makes another (ASan sees a leak).
TEST_F(MGLoupeTest, StopDropsTheLensAndASecondStartBeginsAgain)
{
    Start();
    ReleaseOn(kStamp);
    Start();
    EXPECT_EQ(mGame->mRemaining, 2);
    Quest()->Execute("stop_mg_loupe");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(mGame->mLensImage, nullptr);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    mGame->MouseMove(300, 300); // nothing to draw into
    mGame->MouseUp(300, 300, 0, 1);
    Start();
    EXPECT_TRUE(mGame->mVisible);
    ASSERT_NE(mGame->mLensImage, nullptr);
}

// The player moves the lens over the desk and clicks the two things; the
// quest draws the background, the lens and its rim.
TEST_F(MGLoupeTest, TheDeskIsSearchedThroughTheWindowsInput)
{
    Start();
    MemoryImage screen;
    Move(kLadybird[0] - kHotSpot, kLadybird[1] - kHotSpot);
    Updates(1);
    EXPECT_TRUE(mGame->mIsOver);
    DrawScreen(screen);
    // The lens centre shows the scene point under the pointer; the rim lies
    // 94 pixels out.
    const int x = mGame->mLensX, y = mGame->mLensY;
    EXPECT_TRUE(SameColour(screen.GetBits()[(y + 60) * 800 + x], Pixel(mGame->mBackground, x, y + 20), 3));
    EXPECT_FALSE(SameColour(screen.GetBits()[y * 800 + x + 94], Pixel(mGame->mBackground, x + 94, y), 3));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);

    std::vector<std::string> posted;
    for (const auto& p : {kLadybird, kStamp}) {
        Move(p[0] - kHotSpot + 20, p[1] - kHotSpot - 10);
        Updates(1);
        Move(p[0] - kHotSpot, p[1] - kHotSpot);
        Click(p[0] - kHotSpot, p[1] - kHotSpot);
        Updates(1);
        for (const std::string& m : TakePosted())
            if (m.compare(0, 3, "mg_") == 0)
                posted.push_back(m);
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_loupe_obj_2_found", "mg_loupe_obj_1_found", "mg_loupe_done"}));

    // Under the script's cover the lens still follows the pointer.
    Cover* cover = mApp->mCover;
    cover->SetVisible(true);
    Move(333, 222);
    Updates(1);
    EXPECT_EQ(mGame->mLensX, 333);
    EXPECT_EQ(mGame->mLensY, 222);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
