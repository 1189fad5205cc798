// The sign tracing logic on a hand-made scene: a 300 x 200 draw zone at
// (100, 100), a 100 x 40 pattern at (150, 150) (white, a coloured band over
// rows 12 to 27, a black line over rows 18 to 21 from x 10 to 89), a 6 x 6
// square brush. The config grammar, the percentages and the order of the
// nine tests, strokes and their refusals, the messages, the requests, the pen,
// the canvas' life and the settings Init refuses.
#include "support/QuestInputSupport.h"

#include "graphics/DDImage.h"
#include "minigames/logic/MgLogicSign.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Sign = c_MgLogicSign;

constexpr const char* kAccepting = "0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|";
constexpr uint32_t kBand = 0xFFFFC080;
constexpr int kLineY = 170; // the black line's rows on the screen: 168 to 171

// White, the band over rows 12 to 27 (x 5 to 94), the line over rows 18 to
// 21 (x 10 to 89): 320 black, 1120 coloured and 2560 white pixels.
void PaintPattern(uint32_t* bits, int width, int height)
{
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t pixel = 0xFFFFFFFF;
            if (y >= 12 && y <= 27 && x >= 5 && x <= 94)
                pixel = kBand;
            if (y >= 18 && y <= 21 && x >= 10 && x <= 89)
                pixel = 0xFF000000;
            bits[y * width + x] = pixel;
        }
}

class MgLogicSignTest : public QuestInputFixture {
public:
    using QuestFixture::Exec;

    MiniGameRegistry mRegistry;
    Sign* mLogic = nullptr;
    QuestBitmap mZoneRecord;

    void SetUp() override
    {
        QuestInputFixture::SetUp();
        mRegistry.mCreateLogic = c_MgLogicBase::Create;
        mQuest->mMiniGames = &mRegistry;
    }
    void Set(const std::string& name, const std::string& text) { mQuest->MakeString(name, text); }
    MemoryImage* PatternPicture()
    {
        MemoryImage* picture = Solid(100, 40);
        PaintPattern(picture->GetBits(), 100, 40);
        picture->BitsChanged();
        return picture;
    }
    // The scene and the settings, without the pattern objects.
    void Scene()
    {
        Make("window_sign", Solid(300, 200), 100, 100);
        QuestObject& zone = Make("DRAW_ZONE", Solid(300, 200, 0x00000000), 100, 100);
        zone.mBitmap = &mZoneRecord;
        Make("SIGN_DOT_BIG", Solid(12, 12), 0, 0);
        Make("CURSOR_PEN", Solid(32, 32), 0, 0);
        Make("SIGN_BRUSH", Solid(6, 6, 0xFF102040), 0, 0);
        const std::pair<const char*, int> counters[] = {
            {"N_MOUSE_PNTS_TO_CREATE_PATH", 7}, {"L_BETWEEN_2_POINTS_TO_SAVE_EM", 3},
            {"CURVE_PNT_RAND_ZONE_X", 4},       {"CURVE_PNT_RAND_ZONE_Y", 5},
            {"MOUSE_CURVE_MOVE_SPEED", 6},      {"BIG_DOT_RESETS_PATH_ON_FAIL", 1},
            {"CURSOR_PEN_SPOT_X", 2},           {"CURSOR_PEN_SPOT_Y", 30},
        };
        for (const auto& c : counters)
            Exec("make_counter " + std::string(c.first) + " " + std::to_string(c.second));
        Set("$MOUSE_CURVE_TYPE", "RANDOM");
    }
    QuestObject& Pattern(int number, double x = 150, double y = 150, MemoryImage* picture = nullptr)
    {
        char name[32];
        std::snprintf(name, sizeof name, "SIGN_PAT_%.2d", number);
        return Make(name, picture ? picture : PatternPicture(), x, y);
    }
    // The usual scene with n patterns at the same place, each with the accepting config.
    void Standard(int patterns = 1)
    {
        Scene();
        for (int n = 1; n <= patterns; n++) {
            Pattern(n);
            char name[32];
            std::snprintf(name, sizeof name, "$PAT_%.2d_CFG", n);
            Set(name, kAccepting);
        }
    }
    Sign* Start()
    {
        Exec("mg_logic_init sign auto_update_before_transforms");
        mLogic = dynamic_cast<Sign*>(mQuest->mMgLogic);
        return mLogic;
    }
    // A fresh scene: the objects made before lose their names.
    void NewScene()
    {
        mQuest->Reset();
        mQuest->mObjectNames.clear();
    }
    // The logic's words posted since the last call.
    Texts Posted()
    {
        Texts posted = TakePosted();
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [](const std::string& m) {
                                        return m.rfind("SIGN_PREPARE_FOR_", 0) != 0 &&
                                               (m.rfind("SIGN_PATH_", 0) != 0 || m.size() < 4 ||
                                                m.compare(m.size() - 4, 4, "_cpp") != 0);
                                    }),
                     posted.end());
        return posted;
    }
    // Press at the first point, one frame at each next one with the button
    // held, release; the logic's words posted.
    Texts Trace(const std::vector<std::pair<int, int>>& points)
    {
        PointerAt(points[0].first, points[0].second);
        mQuest->mButtonWentDown[0] = true;
        mQuest->mButtonHeld[0] = true;
        Step();
        for (size_t i = 1; i < points.size(); i++) {
            PointerAt(points[i].first, points[i].second);
            Step();
        }
        mQuest->mButtonHeld[0] = false;
        Step();
        return Posted();
    }
    // Along the black line from end to end.
    Texts TraceLine() { return Trace({{161, kLineY}, {180, kLineY}, {200, kLineY}, {220, kLineY}, {238, kLineY}}); }
    // Over the white above the band, and down across it.
    Texts Scribble() { return Trace({{155, 152}, {245, 152}, {245, 188}, {155, 188}}); }
    uint32_t Canvas(int screenX, int screenY)
    {
        return mLogic->mCanvas->GetBits()[(screenY - 100) * mLogic->mCanvas->mWidth + (screenX - 100)];
    }
    // The brush's opaque colour, within a blend's rounding.
    static bool Brush(uint32_t pixel)
    {
        const uint32_t brush = 0xFF102040;
        if ((pixel >> 24) != 0xFF)
            return false;
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((brush >> shift) & 0xFF)) > 1)
                return false;
        return true;
    }
    int DrawnPixels()
    {
        const uint32_t* bits = mLogic->mCanvas->GetBits();
        return int(std::count_if(bits, bits + mLogic->mCanvas->PixelCount(), [](uint32_t p) { return p >> 24; }));
    }
};

int Number(const std::string& word)
{
    return std::atoi(word.c_str());
}

TEST(MgLogicSignConfig, GrammarReadsThreeGroupsOfThreePairs)
{
    struct Case {
        const char* text;
        bool read;
        SignRange count, coverage, share; // when read
    };
    const SignRange a{{0, 0, 0}, {5000, 5000, 5000}}, b{{80, 0, 0}, {100, 100, 5}}, c{{0, 0, 0}, {100, 100, 10}};
    const Case cases[] = {
        {kAccepting, true, a, b, c},
        // A fourth group is read and dropped; text after the last "|" is ignored.
        {"0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|1:2,3:4,5:6|", true, a, b, c},
        {"0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|junk", true, a, b, c},
        {"1:2,3:4,5:6|7:8,9:10,11:12|13:14,15:16,17:18|", true, {{1, 3, 5}, {2, 4, 6}}, {{7, 9, 11}, {8, 10, 12}},
         {{13, 15, 17}, {14, 16, 18}}},
        // Shapes refused.
        {"", false, {}, {}, {}},
        {"0:5000,0:5000,0:5000|80:100,0:100,0:5|", false, {}, {}, {}},
        {"0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10", false, {}, {}, {}},
        {"0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|", false, {}, {}, {}},
        {"0:5000,0:5000,0:5000,0:1|80:100,0:100,0:5|0:100,0:100,0:10|", false, {}, {}, {}},
        {"0:5000,0:5000,0:5000,|80:100,0:100,0:5|0:100,0:100,0:10|", false, {}, {}, {}},
        {"0:5000,5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|", false, {}, {}, {}},
        {"0:1:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|", false, {}, {}, {}},
        {"|||", false, {}, {}, {}},
    };
    for (const Case& k : cases) {
        SignRange records[3];
        std::string fault;
        EXPECT_EQ(ParseSignPatternConfig(k.text, Number, records, fault), k.read) << k.text;
        EXPECT_EQ(fault.empty(), k.read) << k.text;
        if (!k.read)
            continue;
        const SignRange* expected[3] = {&k.count, &k.coverage, &k.share};
        for (int g = 0; g < 3; g++)
            for (int p = 0; p < 3; p++) {
                EXPECT_EQ(records[g].mMin[p], expected[g]->mMin[p]) << k.text << " group " << g << " pair " << p;
                EXPECT_EQ(records[g].mMax[p], expected[g]->mMax[p]) << k.text << " group " << g << " pair " << p;
            }
    }
}

TEST(MgLogicSignConfig, EveryCharacterButTheThreeBelongsToTheNumber)
{
    Texts words;
    SignRange records[3];
    std::string fault;
    ASSERT_TRUE(ParseSignPatternConfig(
        " 1:{x},3 :4,5:6|7:8,9:10,11:12|13:14,15:16,17:18|9:9,9:9,9:9|", [&words](const std::string& w) {
            words.push_back(w);
            return 0;
        },
        records, fault));
    ASSERT_EQ(words.size(), 24u) << "the fourth group's numbers are read too";
    EXPECT_EQ(words[0], " 1");
    EXPECT_EQ(words[1], "{x}");
    EXPECT_EQ(words[2], "3 ");
}

TEST(MgLogicSignMeasure, PercentageInSinglePrecisionRoundedHalfToEven)
{
    struct Case {
        int part, whole;
        bool defined;
        int percent;
    };
    const Case cases[] = {
        {0, 10, true, 0},   {10, 10, true, 100}, {1, 3, true, 33},  {2, 3, true, 67},
        {1, 8, true, 12},   // 12.5: to the even neighbour
        {3, 8, true, 38},   // 37.5
        {5, 8, true, 62},   // 62.5
        {1, 40, true, 3},   // the single-precision quotient is a little above 0.025
        {7, 40, true, 17},  // and this one a little below 0.175
        {1, 200, true, 0},  // a little below 0.5
        {5, 0, false, 0},   {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        int percent = -1;
        EXPECT_EQ(Sign::Percentage(c.part, c.whole, percent), c.defined) << c.part << "/" << c.whole;
        if (c.defined) {
            EXPECT_EQ(percent, c.percent) << c.part << "/" << c.whole;
        }
    }
}

// The accepting config on counts of a pattern of 100 black, 200 coloured and
// 1000 white pixels: at least 80 % of the black line, at most 5 % of the
// white ground, at most 10 % of the drawing on white.
TEST(MgLogicSignMeasure, NineTestsInOrderFirstFailureWins)
{
    SignRange records[3];
    std::string fault;
    ASSERT_TRUE(ParseSignPatternConfig(kAccepting, Number, records, fault));
    struct Case {
        int b, c, w;
        int failing;
    };
    const Case cases[] = {
        {80, 0, 0, -1},    {79, 0, 0, 3},     {100, 200, 0, -1}, {100, 0, 11, -1}, // w share 9.9 %
        {100, 0, 12, 8},                                                        // 10.7 %
        {100, 200, 50, 8},                                                      // coverage 5 %, share 14 %
        {100, 200, 60, 5},                                                      // coverage 6 % first
        {0, 0, 0, 3},      {0, 0, 40, 3},
    };
    for (const Case& k : cases) {
        Sign::Counts counts;
        counts.mDrawn[0] = k.b, counts.mDrawn[1] = k.c, counts.mDrawn[2] = k.w;
        counts.mAll[0] = 100, counts.mAll[1] = 200, counts.mAll[2] = 1000;
        EXPECT_EQ(Sign::FirstFailingTest(counts, records[0], records[1], records[2]), k.failing)
            << k.b << " " << k.c << " " << k.w;
    }
    // Each test in its place: a range of one value fails only its own test.
    for (int test = 0; test < 9; test++) {
        SignRange ranges[3];
        for (SignRange& r : ranges)
            for (int p = 0; p < 3; p++)
                r.mMin[p] = 0, r.mMax[p] = 100;
        ranges[test / 3].mMin[test % 3] = ranges[test / 3].mMax[test % 3] = 7;
        Sign::Counts counts;
        counts.mDrawn[0] = counts.mDrawn[1] = counts.mDrawn[2] = 10;
        counts.mAll[0] = counts.mAll[1] = counts.mAll[2] = 20;
        EXPECT_EQ(Sign::FirstFailingTest(counts, ranges[0], ranges[1], ranges[2]), test);
    }
    // Two failing tests: the earlier one is reported.
    Sign::Counts counts;
    counts.mDrawn[0] = 6000, counts.mAll[0] = 100, counts.mAll[1] = 200, counts.mAll[2] = 1000;
    EXPECT_EQ(Sign::FirstFailingTest(counts, records[0], records[1], records[2]), 0);
    // A zero divisor is out of any range, even one holding every percentage.
    SignRange open;
    for (int p = 0; p < 3; p++)
        open.mMin[p] = -1000, open.mMax[p] = 1000;
    Sign::Counts none;
    none.mAll[0] = 5, none.mAll[1] = 0, none.mAll[2] = 5;
    EXPECT_EQ(Sign::FirstFailingTest(none, open, open, open), 4);
    none.mAll[1] = 5;
    EXPECT_EQ(Sign::FirstFailingTest(none, open, open, open), 6) << "nothing drawn: no share";
}

TEST_F(MgLogicSignTest, InitReadsTheSettingsAndStartsByItself)
{
    Standard(2);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(mLogic->mCurveType, 1);
    EXPECT_EQ(mLogic->mPathPointCount, 7);
    EXPECT_DOUBLE_EQ(mLogic->mSavingDistance, 3.0);
    EXPECT_EQ(mLogic->mRandomZoneX, 4);
    EXPECT_EQ(mLogic->mRandomZoneY, 5);
    EXPECT_DOUBLE_EQ(mLogic->mCurveSpeed, 6.0);
    EXPECT_TRUE(mLogic->mBigDotResets);
    EXPECT_EQ(mLogic->mPenSpotX, 2);
    EXPECT_EQ(mLogic->mPenSpotY, 30);
    EXPECT_EQ(mLogic->mPatterns.size(), 2u);
    EXPECT_EQ(mLogic->mCountRanges.size(), 2u);
    EXPECT_EQ(mLogic->mCoverageRanges[1].mMin[0], 80);
    EXPECT_EQ(mLogic->mShareRanges[1].mMax[2], 10);
    EXPECT_EQ(&Object("DRAW_ZONE"), mLogic->mDrawZone);
    EXPECT_EQ(Object("DRAW_ZONE").mImage, static_cast<Image*>(mLogic->mCanvas)) << "the canvas is the zone's picture";
    EXPECT_EQ(mLogic->mCanvas->mWidth, 300);
    EXPECT_EQ(mLogic->mCanvas->mHeight, 200);
    EXPECT_EQ(DrawnPixels(), 0);
    EXPECT_TRUE(mZoneRecord.mFlag);
    EXPECT_TRUE(mLogic->mStartPending);
    EXPECT_EQ(mLogic->mState, Sign::kIdle);

    PointerAt(400, 500);
    mQuest->mButtonWentDown[0] = true;
    Step();
    EXPECT_EQ(Posted(), Texts{"SIGN_PREPARE_FOR_01"}) << "the first update starts the game";
    EXPECT_EQ(mLogic->mState, Sign::kWaitPress) << "the click that came with the start is no press";
    EXPECT_TRUE(mLogic->mActive);
    Step(3);
    EXPECT_EQ(Posted(), Texts{});
}

TEST_F(MgLogicSignTest, ConfigNumbersGoThroughTheQuestsParser)
{
    Standard();
    Exec("make_counter limit 95");
    Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|r(80_80):{limit},0:100,0:5|0:100,0:100,0:10|");
    Set("$PAT_02_CFG", "0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|");
    // As a script sets it: the braces are worked out as the statement runs.
    RunScript("[$PAT_02_CFG \"0:5000,0:5000,0:5000|{limit - 25}:100,0:100,0:5|0:100,0:100,0:10|\"]");
    Pattern(2);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(mLogic->mCoverageRanges[0].mMin[0], 80);
    EXPECT_EQ(mLogic->mCoverageRanges[0].mMax[0], 95);
    EXPECT_EQ(mLogic->mCoverageRanges[1].mMin[0], 70);
    EXPECT_EQ(TakeErrors(), Texts{});
    // A word that is no number is reported by the parser; the game goes on.
    NewScene();
    Standard();
    Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:1x0,0:10|");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"Parameter '1x0' should be integer"});
}

// The accepting config takes the line traced end to end; the canvas is then
// wiped. A scribble over the white fails, wipes and waits on the same pattern.
TEST_F(MgLogicSignTest, TracedLineDoneScribbleFailsWipesAndWaits)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    Step();
    EXPECT_EQ(Posted(), Texts{"SIGN_PREPARE_FOR_01"});

    // Watched before the release: the stroke as drawn.
    PointerAt(155, 152);
    mQuest->mButtonWentDown[0] = mQuest->mButtonHeld[0] = true;
    Step();
    EXPECT_EQ(mLogic->mState, Sign::kDrawing);
    EXPECT_EQ(DrawnPixels(), 0) << "the press itself draws nothing";
    for (auto p : std::vector<std::pair<int, int>>{{245, 152}, {245, 188}, {155, 188}}) {
        PointerAt(p.first, p.second);
        Step();
    }
    EXPECT_TRUE(mLogic->mDrawn);
    EXPECT_EQ(Canvas(200, 152) >> 24, 0xFFu) << "the brush along the stroke";
    EXPECT_TRUE(Brush(Canvas(200, 149))) << "its top row, three above the centre";
    EXPECT_EQ(Canvas(200, 148), 0u);
    EXPECT_TRUE(Brush(Canvas(200, 154))) << "its bottom row, two below";
    EXPECT_EQ(Canvas(200, 155), 0u);
    EXPECT_EQ(Canvas(200, 170), 0u) << "the middle of the line untouched";
    mQuest->mButtonHeld[0] = false;
    Step();
    EXPECT_EQ(Posted(), Texts{"SIGN_PATH_FAIL_cpp"});
    EXPECT_EQ(DrawnPixels(), 0) << "wiped";
    EXPECT_EQ(mLogic->mState, Sign::kWaitPress);
    EXPECT_EQ(mLogic->mCurrent, 0u);
    Step(5);
    EXPECT_EQ(Posted(), Texts{}) << "it waits for a press";

    EXPECT_EQ(TraceLine(), (Texts{"SIGN_PATH_01_DONE_cpp", "SIGN_PATH_DONE_ALL_cpp"}));
    EXPECT_EQ(DrawnPixels(), 0);
    EXPECT_EQ(mLogic->mState, Sign::kIdle);
    EXPECT_EQ(Trace({{161, kLineY}, {238, kLineY}}), Texts{}) << "all done: presses are ignored";
}

TEST_F(MgLogicSignTest, StrokesLeavingThePatternAreNotDrawn)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    Step();
    Posted();
    PointerAt(161, kLineY);
    mQuest->mButtonWentDown[0] = mQuest->mButtonHeld[0] = true;
    Step();
    struct Case {
        int x, y;
        bool drawn; // the segment from the last point to this one
    };
    const Case cases[] = {
        {300, kLineY, false}, // past the right edge (x 250 is outside)
        {200, kLineY, false}, // from outside back in
        {249, kLineY, true},  // to the last column inside
        {249, 190, false},    // to the row below the last
        {200, 189, false},    // from there back in
        {150, 189, true},     // along the last row to the first column
        {150, 150, true},     // up the first column to the top-left corner
        {149, 150, false},
    };
    int drawn = DrawnPixels();
    for (const Case& c : cases) {
        PointerAt(c.x, c.y);
        Step();
        EXPECT_EQ(DrawnPixels() > drawn, c.drawn) << c.x << "," << c.y;
        drawn = DrawnPixels();
    }
    EXPECT_EQ(Canvas(280, kLineY), 0u) << "nothing off the pattern";
    EXPECT_NE(Canvas(230, kLineY), 0u);
}

TEST_F(MgLogicSignTest, ReleaseWithoutDrawingChangesNothing)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    Step();
    Posted();
    // A press and a release at one place, and a press whose only stroke
    // leaves the pattern: nothing is measured.
    EXPECT_EQ(Trace({{200, kLineY}}), Texts{});
    EXPECT_EQ(mLogic->mState, Sign::kDrawing);
    EXPECT_FALSE(mLogic->mDrawn);
    EXPECT_EQ(Trace({{200, kLineY}, {400, kLineY}}), Texts{});
    EXPECT_EQ(mLogic->mState, Sign::kDrawing);
    Step(3);
    EXPECT_EQ(Posted(), Texts{});
    // The next press goes on in the same state: drawing at once.
    EXPECT_EQ(TraceLine(), (Texts{"SIGN_PATH_01_DONE_cpp", "SIGN_PATH_DONE_ALL_cpp"}));
}

TEST_F(MgLogicSignTest, TwoPatternsDrawnWellInTurn)
{
    Standard(2);
    ASSERT_NE(Start(), nullptr);
    Texts all;
    Step();
    for (const std::string& m : Posted())
        all.push_back(m);
    for (int pattern = 0; pattern < 2; pattern++) {
        for (const std::string& m : TraceLine())
            all.push_back(m);
        Step();
        for (const std::string& m : Posted())
            all.push_back(m);
    }
    EXPECT_EQ(all, (Texts{"SIGN_PREPARE_FOR_01", "SIGN_PATH_01_DONE_cpp", "SIGN_PREPARE_FOR_02",
                          "SIGN_PATH_02_DONE_cpp", "SIGN_PATH_DONE_ALL_cpp"}));
}

// A later init request resumes at the current pattern, and is ignored once
// all are done; the stop request clears the active flag.
TEST_F(MgLogicSignTest, RequestsResumeAndStop)
{
    Standard(2);
    ASSERT_NE(Start(), nullptr);
    Step();
    Posted();
    EXPECT_EQ(TraceLine(), Texts{"SIGN_PATH_01_DONE_cpp"});
    Step();
    EXPECT_EQ(Posted(), Texts{"SIGN_PREPARE_FOR_02"});
    Exec("note SIGN_LOGIC_DEINIT_to_cpp");
    Step();
    EXPECT_FALSE(mLogic->mActive);
    EXPECT_FALSE(mQuest->CheckCondition("SIGN_LOGIC_DEINIT_to_cpp")) << "taken";
    mApp->SetCursor(CURSOR_HAND);
    Exec("note SIGN_LOGIC_INIT_to_cpp");
    Step();
    EXPECT_EQ(Posted(), Texts{"SIGN_PREPARE_FOR_02"}) << "resumed, not from the first";
    EXPECT_TRUE(mLogic->mActive);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    EXPECT_EQ(TraceLine(), (Texts{"SIGN_PATH_02_DONE_cpp", "SIGN_PATH_DONE_ALL_cpp"}));
    Exec("note SIGN_LOGIC_INIT_to_cpp");
    Step(2);
    EXPECT_EQ(Posted(), Texts{});
    EXPECT_EQ(mLogic->mState, Sign::kIdle);
}

// The pen follows the pointer less its spot, and shows only over the sign
// window while the cursor is not the hand and no loupe animation runs.
TEST_F(MgLogicSignTest, PenFollowsThePointerOverTheWindow)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    Step();
    struct Case {
        int x, y;
        int cursor;
        bool loupe;
        bool shown;
    };
    const Case cases[] = {
        {200, 200, CURSOR_NONE, false, true}, {399, 299, CURSOR_NONE, false, true},
        {400, 200, CURSOR_NONE, false, false}, {99, 200, CURSOR_NONE, false, false},
        {200, 200, CURSOR_HAND, false, false}, {200, 200, CURSOR_NONE, true, false},
    };
    for (const Case& c : cases) {
        mQuest->mMouseX = c.x;
        mQuest->mMouseY = c.y;
        mApp->SetCursor(c.cursor);
        mQuest->mAnimatedCursor = c.loupe;
        mQuest->mWantedCursor = -1;
        mLogic->DoUpdateF(1.0f);
        const QuestObject& pen = Object("CURSOR_PEN");
        EXPECT_DOUBLE_EQ(pen.mX, c.x - 2) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(pen.mY, c.y - 30) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(pen.mOpacity, c.shown ? 1.0 : 0.0) << c.x << "," << c.y;
        EXPECT_EQ(mQuest->mWantedCursor, c.shown ? CURSOR_NONE : -1) << c.x << "," << c.y;
    }
}

// Canvas pixels under a pattern the script moved partly off the canvas count
// as not drawn.
TEST_F(MgLogicSignTest, CanvasReadsOutsideCountAsNotDrawn)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    std::fill(mLogic->mCanvas->GetBits(), mLogic->mCanvas->GetBits() + mLogic->mCanvas->PixelCount(), 0xFF000000u);
    struct Case {
        double x, y;
        int black, coloured, white; // drawn
    };
    const Case cases[] = {
        {150, 150, 320, 1120, 2560},
        {60, 150, 4 * 50, 16 * 55 - 4 * 50, 40 * 60 - 16 * 55}, // x 40 to 99 of the pattern on the canvas
        {380, 280, 20, 120 - 20, 400 - 120},                     // only the top-left 20 x 20
        {-500, -500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Place(Object("SIGN_PAT_01"), c.x, c.y);
        const Sign::Counts counts = mLogic->CountPixels(Object("SIGN_PAT_01"));
        EXPECT_EQ(counts.mAll[0], 320);
        EXPECT_EQ(counts.mAll[1], 1120);
        EXPECT_EQ(counts.mAll[2], 2560);
        EXPECT_EQ(counts.mDrawn[0], c.black) << c.x;
        EXPECT_EQ(counts.mDrawn[1], c.coloured) << c.x;
        EXPECT_EQ(counts.mDrawn[2], c.white) << c.x;
    }
}

// The canvas goes with the logic: the draw zone is left without a picture.
TEST_F(MgLogicSignTest, DestroyedLogicClearsTheZonesPicture)
{
    Standard();
    ASSERT_NE(Start(), nullptr);
    Step();
    mZoneRecord.mFlag = false;
    TraceLine();
    EXPECT_TRUE(mZoneRecord.mFlag) << "the repainted picture's record";
    ASSERT_NE(Object("DRAW_ZONE").mImage, nullptr);
    Exec("mg_logic_init none");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(Object("DRAW_ZONE").mImage, nullptr);
    // A zone whose picture the script replaced meanwhile keeps that one.
    ASSERT_NE(Start(), nullptr);
    Image* other = Solid(300, 200);
    Object("DRAW_ZONE").mImage = other;
    Exec("mg_logic_init none");
    EXPECT_EQ(Object("DRAW_ZONE").mImage, other);
}

TEST_F(MgLogicSignTest, InitRefusesWhatNoPlayerCouldDraw)
{
    struct Case {
        const char* what;
        std::function<void()> build;
        const char* error; // the start of the one error shown
    };
    auto picture = [this](uint32_t from, uint32_t to) {
        MemoryImage* p = PatternPicture();
        std::replace(p->GetBits(), p->GetBits() + p->PixelCount(), from, to);
        p->BitsChanged();
        return p;
    };
    const Case cases[] = {
        {"no pattern", [this] { Scene(); Set("$PAT_01_CFG", kAccepting); },
         "Sign tracing: there is no pattern SIGN_PAT_01"},
        {"a pattern past the zone's right edge",
         [this] { Standard(); Place(Object("SIGN_PAT_01"), 301, 150); },
         "Sign tracing: the pattern SIGN_PAT_01 (100 x 40 at 201,50) reaches outside DRAW_ZONE (300 x 200)"},
        {"a pattern above the zone",
         [this] { Standard(); Place(Object("SIGN_PAT_01"), 150, 99); },
         "Sign tracing: the pattern SIGN_PAT_01 (100 x 40 at 50,-1) reaches outside"},
        {"a second pattern without its config",
         [this] { Standard(); Pattern(2); },
         "Sign tracing: the pattern SIGN_PAT_02 has no $PAT_02_CFG"},
        {"a config of two groups",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|80:100,0:100,0:5|"); },
         "Sign tracing: $PAT_01_CFG \"0:5000,0:5000,0:5000|80:100,0:100,0:5|\": 2 of the three groups"},
        {"a group of four pairs",
         [this] {
             Standard();
             Set("$PAT_01_CFG", "0:5000,0:5000,0:5000,1:2|80:100,0:100,0:5|0:100,0:100,0:10|");
         },
         "Sign tracing: $PAT_01_CFG"},
        {"no black pixel",
         [this, picture] { Scene(); Pattern(1, 150, 150, picture(0xFF000000, kBand)); Set("$PAT_01_CFG", kAccepting); },
         "Sign tracing: the pattern SIGN_PAT_01 has no black pixel"},
        {"no coloured pixel",
         [this, picture] { Scene(); Pattern(1, 150, 150, picture(kBand, 0xFFFFFFFF)); Set("$PAT_01_CFG", kAccepting); },
         "Sign tracing: the pattern SIGN_PAT_01 has no coloured pixel"},
        {"no white pixel",
         [this, picture] { Scene(); Pattern(1, 150, 150, picture(0xFFFFFFFF, kBand)); Set("$PAT_01_CFG", kAccepting); },
         "Sign tracing: the pattern SIGN_PAT_01 has no white pixel"},
        {"a minimum above its maximum",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|90:80,0:100,0:5|0:100,0:100,0:10|"); },
         "Sign tracing: $PAT_01_CFG: the coverage range 90:80 of the black pixels can never be met"},
        {"a percentage above 100",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,101:200,0:10|"); },
         "Sign tracing: $PAT_01_CFG: the share range 101:200 of the coloured pixels can never be met"},
        {"a percentage below 0",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|80:100,0:100,-9:-1|0:100,0:100,0:10|"); },
         "Sign tracing: $PAT_01_CFG: the coverage range -9:-1 of the white pixels can never be met"},
        {"a count beyond the class's pixels",
         [this] { Standard(); Set("$PAT_01_CFG", "321:5000,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|"); },
         "Sign tracing: $PAT_01_CFG: the count range 321:5000 of the black pixels can never be met"},
        {"a second pattern's range",
         [this] {
             Standard(2);
             Set("$PAT_02_CFG", "0:5000,0:5000,0:-1|80:100,0:100,0:5|0:100,0:100,0:10|");
         },
         "Sign tracing: $PAT_02_CFG: the count range 0:-1 of the white pixels can never be met"},
        // Ranges each possible alone, never together: at most 5 of the 320
        // black pixels, and at least 80 percent of them.
        {"a count and a coverage apart",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5,0:5000,0:5000|80:100,0:100,0:5|0:100,0:100,0:10|"); },
         "Sign tracing: $PAT_01_CFG: no count of the 320 black pixels meets both the count range 0:5 and the "
         "coverage range 80:100"},
        // Every black and coloured pixel drawn (1440) leaves black at most
        // 320 / 1440, 22 percent, of the drawing.
        {"shares the counts cannot give",
         [this] { Standard(); Set("$PAT_01_CFG", "0:5000,0:5000,0:5000|100:100,100:100,0:100|23:100,0:100,0:100|"); },
         "Sign tracing: $PAT_01_CFG: no drawing meets the share ranges 23:100, 0:100, 0:100 with the counts the "
         "other ranges allow"},
        {"no draw zone", [this] { Standard(); mQuest->mObjectNames.erase("DRAW_ZONE"); },
         "No such object or reference\"DRAW_ZONE\""},
        {"a draw zone wider than any picture",
         [this] { Standard(); Object("DRAW_ZONE").mWidth = 20000; },
         "'mg_logic_init' would make a picture of 20000 x 200 pixels"},
        {"a draw zone of more pixels than any picture",
         [this] { Standard(); Object("DRAW_ZONE").mWidth = Object("DRAW_ZONE").mHeight = 16384; },
         "'mg_logic_init' would make a picture of 16384 x 16384 pixels"},
        {"a draw zone whose pixels pass the int range",
         [this] { Standard(); Object("DRAW_ZONE").mWidth = Object("DRAW_ZONE").mHeight = 2000000000; },
         "'mg_logic_init' would make a picture of 2000000000 x 2000000000 pixels"},
        {"no brush", [this] { Standard(); mQuest->mObjectNames.erase("SIGN_BRUSH"); },
         "No such object or reference\"SIGN_BRUSH\""},
        {"a brush without a picture", [this] { Standard(); Object("SIGN_BRUSH").mImage = nullptr; },
         "Sign tracing: the brush SIGN_BRUSH has no picture"},
    };
    for (const Case& c : cases) {
        NewScene();
        c.build();
        TakeErrors();
        EXPECT_EQ(Start(), nullptr) << c.what;
        const Texts errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.what << ": " << errors[0];
    }
    // Wide count ranges stay valid, and so do ranges met together only just:
    // black 22 percent of the drawing with every black and coloured pixel
    // drawn and up to 48 white ones.
    for (const char* config : {"0:5000,-5:5000,0:99999|0:100,0:100,0:100|0:100,0:100,0:100|",
                               "0:5000,0:5000,0:5000|100:100,100:100,0:100|22:100,0:100,0:100|",
                               "0:4,0:5000,0:5000|0:1,0:100,0:100|0:100,0:100,0:100|"}) {
        NewScene();
        Standard();
        Set("$PAT_01_CFG", config);
        EXPECT_NE(Start(), nullptr) << config;
        EXPECT_EQ(TakeErrors(), Texts{}) << config;
    }
}

} // namespace
