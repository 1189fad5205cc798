// The wire tiles on the sample's workshop board: the lines dealt into tiles,
// the openings by kind and orientation, clicks that turn tiles a quarter at a
// time, the current spread from the inputs and the messages it posts, the
// refused settings, the board drawn by the quest, and the sample won by
// clicks.
#include "MiniGameFixture.h"
#include "TurningPuzzlePlayers.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/panel/MainPanel.h"
#include "minigames/MGElectrics.h"
#include "platform/user/input_inject.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Tile = MGElectrics::Tile;

constexpr int kTiles = MGElectrics::kRows * MGElectrics::kColumns;

// The tiles the current from the left of the input row reaches, as bits
// (row-major), with each tile opening to the sides given.
uint32_t LitTiles(const int (&open)[kTiles], int inputRow)
{
    const int in = inputRow * MGElectrics::kColumns;
    if (!(open[in] & MGElectrics::LEFT))
        return 0;
    uint32_t lit = 1u << in;
    int stack[kTiles] = {in};
    int count = 1;
    const int sides[4][4] = {{MGElectrics::RIGHT, 0, 1, MGElectrics::LEFT},
                             {MGElectrics::LEFT, 0, -1, MGElectrics::RIGHT},
                             {MGElectrics::DOWN, 1, 0, MGElectrics::UP},
                             {MGElectrics::UP, -1, 0, MGElectrics::DOWN}};
    while (count > 0) {
        const int t = stack[--count];
        const int r = t / MGElectrics::kColumns, c = t % MGElectrics::kColumns;
        for (const auto& s : sides) {
            const int nr = r + s[1], nc = c + s[2], n = nr * MGElectrics::kColumns + nc;
            if (nr < 0 || nr >= MGElectrics::kRows || nc < 0 || nc >= MGElectrics::kColumns || (lit >> n & 1))
                continue;
            if ((open[t] & s[0]) && (open[n] & s[3])) {
                lit |= 1u << n;
                stack[count++] = n;
            }
        }
    }
    return lit;
}

// The kind of tile a line's letter deals ('O', 'Q', 'P': a bulb).
int KindOf(char letter)
{
    return letter == 'L'   ? MGElectrics::CORNER
           : letter == 'I' ? MGElectrics::STRAIGHT
           : letter == 'T' ? MGElectrics::T_PIECE
                           : MGElectrics::BULB;
}

uint32_t WantedTiles(const int (&kind)[kTiles], int outputColumn)
{
    uint32_t wanted = 1u << ((MGElectrics::kRows - 1) * MGElectrics::kColumns + outputColumn);
    for (int t = 0; t < kTiles; t++)
        if (kind[t] == MGElectrics::BULB)
            wanted |= 1u << t;
    return wanted;
}

// Whether the turning lights every bulb and the bottom tile of the output
// column (a tile the turning leaves at -1 keeps its own orientation).
bool LightsEveryBulb(const MGElectrics::Tile (&tiles)[MGElectrics::kRows][MGElectrics::kColumns],
                     const int (&turning)[MGElectrics::kRows][MGElectrics::kColumns], int inputRow, int outputColumn)
{
    int kind[kTiles], orientation[kTiles];
    for (int t = 0; t < kTiles; t++) {
        const MGElectrics::Tile& tile = tiles[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
        const int o = turning[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
        kind[t] = tile.mKind;
        orientation[t] = o >= 0 ? o : tile.mOrientation;
    }
    int open[kTiles];
    for (int t = 0; t < kTiles; t++)
        open[t] = MGElectrics::Openings(kind[t], orientation[t]);
    const uint32_t wanted = WantedTiles(kind, outputColumn);
    return (LitTiles(open, inputRow) & wanted) == wanted;
}

// A second search, for comparison: it turns the tiles one by one as the
// current reaches them, trying each orientation, and gives up after `bound`
// turnings (-1). Bulbs keep their orientations.
struct TurningByTurning {
    int kind[kTiles];
    int orientation[kTiles]; // -1 not turned yet
    int inputRow = 0;
    uint32_t wanted = 0;
    long turnings = 0;
    long bound = 0;

    int Search()
    {
        if (++turnings > bound)
            return -1;
        int open[kTiles], hope[kTiles];
        for (int t = 0; t < kTiles; t++) {
            open[t] = MGElectrics::Openings(kind[t], orientation[t]);
            hope[t] = orientation[t] < 0 ? 15 : open[t]; // an unturned tile might open anywhere
        }
        const uint32_t lit = LitTiles(open, inputRow);
        if ((lit & wanted) == wanted)
            return 1;
        if ((LitTiles(hope, inputRow) & wanted) != wanted)
            return 0;
        // The input tile first; then an unturned tile beside a lit one that
        // opens to it.
        int next = orientation[inputRow * MGElectrics::kColumns] < 0 ? inputRow * MGElectrics::kColumns : -1;
        for (int t = 0; t < kTiles && next < 0; t++) {
            if (!(lit >> t & 1))
                continue;
            const int r = t / MGElectrics::kColumns, c = t % MGElectrics::kColumns;
            const int around[4][3] = {{r, c + 1, MGElectrics::RIGHT},
                                      {r, c - 1, MGElectrics::LEFT},
                                      {r + 1, c, MGElectrics::DOWN},
                                      {r - 1, c, MGElectrics::UP}};
            for (const auto& a : around) {
                const int n = a[0] * MGElectrics::kColumns + a[1];
                if (a[0] >= 0 && a[0] < MGElectrics::kRows && a[1] >= 0 && a[1] < MGElectrics::kColumns &&
                    orientation[n] < 0 && (MGElectrics::Openings(kind[t], orientation[t]) & a[2])) {
                    next = n;
                    break;
                }
            }
        }
        if (next < 0)
            return 0;
        for (int o = 0; o < 4; o++) {
            orientation[next] = o;
            const int found = Search();
            if (found != 0)
                return found;
        }
        orientation[next] = -1;
        return 0;
    }
};

class MGElectricsTest : public MiniGameFixture {
protected:
    MGElectrics* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_electrics\\");
        mGame = static_cast<MGElectrics*>(mApp->mMGElectrics);
        SeedRandom(7);
        ASSERT_TRUE(Quest()->Execute("start_mg_electrics"));
        ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
        TakePosted();
    }
    Tile& At(int r, int c) { return mGame->mTiles[r][c]; }
    void Put(int r, int c, int kind, int orientation)
    {
        Tile& t = At(r, c);
        t.mKind = kind;
        t.mOrientation = orientation;
        t.mAngle = t.mTarget = orientation * 90.0;
    }
    // Every tile a lying straight but the given kinds.
    void LayStraights()
    {
        for (int r = 0; r < MGElectrics::kRows; r++)
            for (int c = 0; c < MGElectrics::kColumns; c++)
                Put(r, c, MGElectrics::STRAIGHT, 0);
    }
    int CentreX(int c) const { return mGame->mBoardX + c * mGame->mColumnStep; }
    int CentreY(int r) const { return mGame->mBoardY + r * mGame->mRowStep; }
    void Ticks(int n)
    {
        for (int i = 0; i < n; i++)
            mGame->UpdateF(1.0f);
    }
    void SetLine(int n, const std::string& text)
    {
        Quest()->mStrings[Quest()->FindString(FormatString("$line%d", n))].mText = text;
    }
};

TEST_F(MGElectricsTest, OpeningsByKindAndOrientation)
{
    constexpr int L = MGElectrics::LEFT, R = MGElectrics::RIGHT, U = MGElectrics::UP, D = MGElectrics::DOWN;
    const int table[4][4] = {{L | U, L | D, R | D, R | U},
                             {L | R, U | D, L | R, U | D},
                             {U | D, L | R, U | D, L | R},
                             {L | R | U, L | U | D, L | R | D, R | U | D}};
    for (int kind = 0; kind < 4; kind++) {
        for (int o = 0; o < 4; o++)
            EXPECT_EQ(MGElectrics::Openings(kind, o), table[kind][o]) << kind << " " << o;
        EXPECT_EQ(MGElectrics::Openings(kind, -1), 0) << "a turning tile opens nowhere";
    }
    // Off the board nothing opens.
    EXPECT_FALSE(mGame->Opens(-1, 0, MGElectrics::DOWN));
    EXPECT_FALSE(mGame->Opens(0, MGElectrics::kColumns, MGElectrics::LEFT));
}

TEST_F(MGElectricsTest, BeforeAnyWordEveryTileIsAnUnturnedCornerOnRowAndColumnZero)
{
    MGElectrics fresh(mApp);
    EXPECT_EQ(fresh.mInputRow, 0);
    EXPECT_EQ(fresh.mOutputColumn, 0);
    EXPECT_FALSE(fresh.mLowInputOn);
    EXPECT_EQ(fresh.mTurnSpeed, 5.0);
    EXPECT_EQ(fresh.mBoardX, 160);
    EXPECT_EQ(fresh.mRowStep, 99);
    for (const auto& row : fresh.mTiles)
        for (const Tile& t : row) {
            EXPECT_EQ(t.mKind, MGElectrics::CORNER);
            EXPECT_EQ(t.mOrientation, 0);
            EXPECT_FALSE(t.mLit);
        }
}

TEST_F(MGElectricsTest, StartDealsTheSampleLinesShowsWithoutANoteAndHidesTheCursor)
{
    EXPECT_EQ(mApp->mMiniGameRegistry.mElectrics, static_cast<MGElectricsApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    EXPECT_FALSE(Quest()->CheckCondition("mg_electrics_shown"));
    EXPECT_EQ(mGame->mInputRow, 0);
    EXPECT_EQ(mGame->mOutputColumn, 5);
    EXPECT_FALSE(mGame->mLowInputOn);
    const int kinds[6] = {MGElectrics::STRAIGHT, MGElectrics::BULB, MGElectrics::STRAIGHT,
                          MGElectrics::BULB, MGElectrics::STRAIGHT, MGElectrics::CORNER};
    for (int c = 0; c < 6; c++)
        EXPECT_EQ(At(0, c).mKind, kinds[c]) << c;
    for (int c : {0, 2, 4})
        EXPECT_EQ(At(0, c).mOrientation % 2, 0) << "'-' lies";
    for (int c : {1, 3})
        EXPECT_EQ(At(0, c).mOrientation, 3) << "'Q' opens left and right";
    for (int r = 1; r < 4; r++)
        for (int c = 0; c < 6; c++)
            EXPECT_EQ(At(r, c).mKind, MGElectrics::STRAIGHT);
    for (const auto& row : mGame->mTiles)
        for (const Tile& t : row) {
            EXPECT_EQ(t.mAngle, t.mOrientation * 90.0);
            EXPECT_EQ(t.mTarget, t.mAngle);
        }
    // The top row carries the current to both bulbs from the start.
    for (int c = 0; c < 5; c++)
        EXPECT_TRUE(At(0, c).mLit) << c;
    EXPECT_FALSE(At(1, 0).mLit);
    EXPECT_TRUE(mGame->mBackground && mGame->mCorner && mGame->mStraight && mGame->mTPiece && mGame->mBulb &&
                mGame->mLitBulb && mGame->mShadows && mGame->mLeftInput && mGame->mLowInput);
    EXPECT_EQ(mGame->mLeftInputX, 70);
    EXPECT_EQ(mGame->mLowInputY, 478);

    mApp->SetCursor(CURSOR_POINTER);
    Quest()->Execute("stop_mg_electrics");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGElectricsTest, EachLineCharacterDealsItsKindAndOrientations)
{
    // T-pieces about them: the bulbs can be reached whichever way they stand.
    for (int n : {1, 3, 4})
        SetLine(n, "TTTTTT");
    SetLine(2, "-|TOPX");
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Quest()->Execute("stop_mg_electrics");
        SeedRandom(seed);
        Quest()->Execute("start_mg_electrics");
        ASSERT_TRUE(mGame->mVisible);
        EXPECT_EQ(At(1, 0).mKind, MGElectrics::STRAIGHT);
        EXPECT_EQ(At(1, 0).mOrientation % 2, 0) << "'-' lies";
        EXPECT_EQ(At(1, 1).mKind, MGElectrics::STRAIGHT);
        EXPECT_EQ(At(1, 1).mOrientation % 2, 1) << "'|' stands upright";
        EXPECT_EQ(At(1, 2).mKind, MGElectrics::T_PIECE);
        EXPECT_EQ(At(1, 3).mKind, MGElectrics::BULB);
        EXPECT_EQ(At(1, 4).mKind, MGElectrics::BULB);
        EXPECT_EQ(At(1, 4).mOrientation % 2, 0) << "'P' opens up and down";
        EXPECT_EQ(At(1, 5).mKind, MGElectrics::STRAIGHT) << "an unknown character keeps the kind";
        EXPECT_EQ(At(1, 5).mAngle, At(1, 5).mOrientation * 90.0);
    }
    // The draws are those of the random source, in order: one per
    // character, a second for '|', '-' and 'P'.
    SeedRandom(11);
    int expected[6];
    expected[0] = (Rand(4), 2 * Rand(2) + 1);
    expected[1] = (Rand(4), 2 * Rand(2));
    expected[2] = Rand(4);
    expected[3] = Rand(4);
    expected[4] = (Rand(4), 2 * Rand(2));
    expected[5] = Rand(4);
    SetLine(1, "|-TOPX");
    SetLine(2, "TTTTTT");
    SeedRandom(11);
    Quest()->Execute("start_mg_electrics");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    for (int c = 0; c < 6; c++)
        EXPECT_EQ(At(0, c).mOrientation, expected[c]) << "row 1 is dealt first, " << c;
}

TEST_F(MGElectricsTest, ALineNotSixLongShowsTheBoxAndKeepsItsRow)
{
    std::vector<std::string> captions;
    SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption, UINT) {
        mBoxes.push_back(text);
        captions.push_back(caption);
        return IDOK;
    });
    Tile before[6];
    std::copy(mGame->mTiles[2], mGame->mTiles[2] + 6, before);
    SetLine(3, "IIIII");
    SetLine(4, "LLLLLLL");
    SeedRandom(99);
    Quest()->Execute("start_mg_electrics");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{
                                "lines for elctrics minigame shoud be 6 symbols long: $line3 is \"IIIII\", 5 "
                                "symbols; its row keeps the tiles it had",
                                "lines for elctrics minigame shoud be 6 symbols long: $line4 is \"LLLLLLL\", 7 "
                                "symbols; its row keeps the tiles it had"}));
    // Script errors: the line of the statement, the log, and Cancel to stop.
    ASSERT_EQ(captions.size(), 2u);
    for (const std::string& caption : captions)
        EXPECT_EQ(caption.compare(0, 14, "Error on line "), 0) << caption;
    for (int c = 0; c < 6; c++) {
        EXPECT_EQ(At(2, c).mKind, before[c].mKind);
        EXPECT_EQ(At(2, c).mOrientation, before[c].mOrientation);
        EXPECT_EQ(At(2, c).mAngle, before[c].mAngle);
        EXPECT_EQ(At(3, c).mKind, MGElectrics::STRAIGHT) << "the long line is refused as well";
    }
    EXPECT_TRUE(mGame->mVisible);
}

TEST_F(MGElectricsTest, AReleaseTurnsTheTileWithinHalfAColumnStepElseItIsAClick)
{
    // Bulbs never turn: a release on one is a click.
    Click(CentreX(1), CentreY(0));
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_click"});
    EXPECT_EQ(At(0, 1).mOrientation, 3);
    // Between four tiles.
    Click(CentreX(0) + 49, CentreY(1) + 49);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_click"});
    // 49 pixels from the centre is outside the reach of 98 / 2, 48 inside.
    Click(CentreX(0) + 49, CentreY(1));
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_click"});
    const int orientation = At(1, 0).mOrientation;
    Click(CentreX(0) + 48, CentreY(1));
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_found"});
    EXPECT_EQ(At(1, 0).mOrientation, -1);
    EXPECT_EQ(At(1, 0).mTarget, orientation * 90.0 - 90.0) << "a left click turns back";

    // Over the heads-up panel a miss says nothing.
    const Rect& r = mApp->mMainPanel->mMainRect;
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2));
    for (int row = 0; row < 4; row++)
        ASSERT_FALSE(mApp->mMainPanel->IsOverHud(CentreX(5), CentreY(row)));
    Click(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    const std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_electrics_click"), 0);

    // While the quest's lock counts down, releases do nothing.
    mApp->mQuest->mLockCountdown = 5.0;
    Click(CentreX(2), CentreY(2), -1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    EXPECT_GE(At(2, 2).mOrientation, 0);
}

TEST_F(MGElectricsTest, QuarterTurnsTakeEighteenTicksAndEndInsideAFullTurn)
{
    LayStraights();
    Put(1, 0, MGElectrics::CORNER, 0);
    mGame->MouseUp(CentreX(0), CentreY(1), 1, 1);
    Ticks(17);
    EXPECT_EQ(At(1, 0).mAngle, 85.0);
    EXPECT_EQ(At(1, 0).mOrientation, -1);
    Ticks(1);
    EXPECT_EQ(At(1, 0).mAngle, 90.0);
    EXPECT_EQ(At(1, 0).mOrientation, 1);

    // Two quick right clicks: 180.
    Put(2, 0, MGElectrics::CORNER, 0);
    mGame->MouseUp(CentreX(0), CentreY(2), 1, 1);
    Ticks(3);
    mGame->MouseUp(CentreX(0), CentreY(2), 1, 1);
    Ticks(32);
    EXPECT_EQ(At(2, 0).mOrientation, -1);
    Ticks(1);
    EXPECT_EQ(At(2, 0).mAngle, 180.0);
    EXPECT_EQ(At(2, 0).mOrientation, 2);

    // A left click from 0 turns through -90, which ends as 270.
    Put(3, 0, MGElectrics::CORNER, 0);
    mGame->MouseUp(CentreX(0), CentreY(3), 0, 1);
    Ticks(9);
    EXPECT_EQ(At(3, 0).mAngle, -45.0);
    Ticks(9);
    EXPECT_EQ(At(3, 0).mAngle, 270.0);
    EXPECT_EQ(At(3, 0).mTarget, 270.0);
    EXPECT_EQ(At(3, 0).mOrientation, 3);

    // A right turn from 270 ends at 0, not 360.
    mGame->MouseUp(CentreX(0), CentreY(3), 1, 1);
    Ticks(18);
    EXPECT_EQ(At(3, 0).mAngle, 0.0);
    EXPECT_EQ(At(3, 0).mOrientation, 0);

    // A slower speed from its word.
    Quest()->Execute("set_mg_electrics_rot 2.5");
    mGame->MouseUp(CentreX(0), CentreY(1), 1, 1);
    Ticks(35);
    EXPECT_EQ(At(1, 0).mOrientation, -1);
    Ticks(1);
    EXPECT_EQ(At(1, 0).mOrientation, 2);
}

// A later click may put the target behind the way the tile was turning; it
// turns toward the target all the same and ends there.
TEST_F(MGElectricsTest, ATurnReversedBeforeItEndsStillEnds)
{
    LayStraights();
    Put(1, 0, MGElectrics::CORNER, 0);
    mGame->MouseUp(CentreX(0), CentreY(1), 1, 1);
    mGame->MouseUp(CentreX(0), CentreY(1), 1, 1);
    Ticks(2);
    mGame->MouseUp(CentreX(0), CentreY(1), 0, 1);
    Ticks(16);
    EXPECT_EQ(At(1, 0).mAngle, 90.0);
    EXPECT_EQ(At(1, 0).mOrientation, 1);

    // Right then left at once: back where it was at the next update.
    Put(2, 0, MGElectrics::CORNER, 2);
    mGame->MouseUp(CentreX(0), CentreY(2), 1, 1);
    mGame->MouseUp(CentreX(0), CentreY(2), 0, 1);
    Ticks(1);
    EXPECT_EQ(At(2, 0).mAngle, 180.0);
    EXPECT_EQ(At(2, 0).mOrientation, 2);
}

TEST_F(MGElectricsTest, TheTurnThatSolvesPostsDoneBeforeBulbOnAndTurningAwayPutsItOut)
{
    // The current runs along the top row into a corner that faces up; below
    // it a bulb and two upright straights down to the output.
    LayStraights();
    Put(0, 5, MGElectrics::CORNER, 0);
    Put(1, 5, MGElectrics::BULB, 0);
    Put(2, 5, MGElectrics::STRAIGHT, 1);
    Put(3, 5, MGElectrics::STRAIGHT, 1);
    mGame->CheckCircuit();
    EXPECT_FALSE(At(1, 5).mLit);
    TakePosted();

    mGame->MouseUp(CentreX(5), CentreY(0), 1, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_found"});
    Ticks(17);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    Ticks(1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_electrics_done", "mg_electrics_bulb_on"}));
    EXPECT_TRUE(At(3, 5).mLit);

    // Turning away: the turning tile conducts nothing at once.
    mGame->MouseUp(CentreX(5), CentreY(0), 1, 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_electrics_bulb_off", "mg_electrics_found"}));
    EXPECT_FALSE(At(1, 5).mLit);
}

TEST_F(MGElectricsTest, BulbsLitFromTheLowInputCountForTheBulbMessagesOnly)
{
    Quest()->Execute("set_mg_electrics_in_col 6 is_on");
    EXPECT_TRUE(mGame->mLowInputOn);
    LayStraights();
    Put(0, 5, MGElectrics::CORNER, 3); // right and up: the top row's current ends here
    Put(1, 5, MGElectrics::BULB, 0);
    Put(2, 5, MGElectrics::STRAIGHT, 1);
    Put(3, 5, MGElectrics::STRAIGHT, 0);
    mGame->CheckCircuit();
    TakePosted();

    mGame->MouseUp(CentreX(5), CentreY(3), 1, 1);
    Ticks(18);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_electrics_found", "mg_electrics_bulb_on"}));
    EXPECT_TRUE(At(1, 5).mLit);
    EXPECT_TRUE(At(3, 5).mLit);

    // Lit from below, a path that runs up and back left needs more than one pass.
    Put(0, 5, MGElectrics::CORNER, 1); // left and down
    Put(0, 4, MGElectrics::CORNER, 3); // right and up
    mGame->CheckCircuit();
    EXPECT_TRUE(At(0, 4).mLit);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});

    Quest()->Execute("set_mg_electrics_in_col 6 is_off");
    EXPECT_FALSE(mGame->mLowInputOn);
    mGame->CheckCircuit();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_bulb_off"});
}

TEST_F(MGElectricsTest, LitRowEndsThatOpenRightArePostedEveryUpdate)
{
    LayStraights();
    Put(1, 5, MGElectrics::CORNER, 1); // left and down
    mGame->CheckCircuit();
    TakePosted();
    Ticks(3);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_electrics_light_01", "mg_electrics_light_01",
                                                      "mg_electrics_light_01"}));
    Quest()->Execute("set_mg_electrics_in_row 2");
    mGame->CheckCircuit();
    TakePosted();
    Ticks(1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{}) << "lit, but the corner does not open right";
    Put(1, 5, MGElectrics::T_PIECE, 0);
    mGame->CheckCircuit();
    Ticks(1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_electrics_light_02"});
}

TEST_F(MGElectricsTest, RowsAndColumnsOffTheBoardAreRefused)
{
    const struct {
        const char* statement;
        const char* error;
    } cases[] = {
        {"set_mg_electrics_in_row 0", "Electrics input row 0 is not on the board (1 to 4)"},
        {"set_mg_electrics_in_row 5", "Electrics input row 5 is not on the board (1 to 4)"},
        {"set_mg_electrics_in_col 0", "Electrics output collumn 0 is not on the board (1 to 6)"},
        {"set_mg_electrics_in_col 7 is_on", "Electrics output collumn 7 is not on the board (1 to 6)"},
    };
    for (const auto& c : cases) {
        Quest()->Execute(c.statement);
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.statement;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(mGame->mInputRow, 0);
        EXPECT_EQ(mGame->mOutputColumn, 5);
    }
    // The sample's board is solved from row 1 into column 6 only: other
    // inputs are set while no game runs.
    Quest()->Execute("stop_mg_electrics");
    Quest()->Execute("set_mg_electrics_in_row 4");
    Quest()->Execute("set_mg_electrics_in_col 1");
    EXPECT_EQ(mGame->mInputRow, 3);
    EXPECT_EQ(mGame->mOutputColumn, 0);
    Quest()->Execute("set_mg_electrics_params 100 90 80 70");
    EXPECT_EQ(CentreX(2), 260);
    EXPECT_EQ(CentreY(2), 230);
    EXPECT_TRUE(TakeErrors().empty());
}

// A board no turning can solve is refused at the start with one error naming
// the lines, the widget hidden and the board left as it was; while a game
// runs, an input row or output column it could not be solved with is refused
// and the old one kept. Bulbs never turn: one that does not open to the
// left cannot take the current in.
TEST_F(MGElectricsTest, BoardsAndInputsNoTurningCanSolveAreRefused)
{
    const struct {
        const char* what;
        std::vector<const char*> lines;
        bool solvable;
    } boards[] = {
        {"the sample", {"-Q-Q-L", "IIIIII", "IIIIII", "IIIIII"}, true},
        {"all straights", {"IIIIII", "IIIIII", "IIIIII", "IIIIII"}, false},
        {"all bulbs", {"OOOOOO", "OOOOOO", "OOOOOO", "OOOOOO"}, false},
        {"an input bulb upright", {"P-LLLL", "LLLLLL", "LLLLLL", "LLLLLL"}, false},
        {"all corners", {"LLLLLL", "LLLLLL", "LLLLLL", "LLLLLL"}, true},
        {"all T-pieces", {"TTTTTT", "TTTTTT", "TTTTTT", "TTTTTT"}, true},
        {"a bulb in the bottom corner", {"TTTTTT", "TTTTTT", "TTTTTT", "TTTTTQ"}, true},
        {"a bulb the current cannot pass", {"TQTTTT", "TPTTTT", "TQTTTT", "TQTTTT"}, false},
        {"straights into a corner", {"-----L", "|||||I", "IIIIII", "IIIII|"}, true},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.what);
        Quest()->Execute("stop_mg_electrics");
        Put(0, 0, MGElectrics::T_PIECE, 2);
        const Tile before = At(0, 0);
        for (int n = 0; n < 4; n++)
            SetLine(n + 1, b.lines[size_t(n)]);
        SeedRandom(5);
        Quest()->Execute("start_mg_electrics");
        EXPECT_EQ(mGame->mVisible, b.solvable);
        if (b.solvable) {
            EXPECT_TRUE(TakeErrors().empty());
            continue;
        }
        ExpectOneError("$line1 to $line4: no turning of the wire tiles lets the current from row 1 light every bulb and "
                       "the bottom tile of column 6 (bulbs do not turn");
        EXPECT_EQ(At(0, 0).mKind, before.mKind) << "the board is left as it was";
        EXPECT_EQ(At(0, 0).mOrientation, before.mOrientation);
    }

    // The sample running: only row 1 and column 6 solve it.
    for (int n = 1; n <= 4; n++)
        SetLine(n, n == 1 ? "-Q-Q-L" : "IIIIII");
    Quest()->Execute("start_mg_electrics");
    ASSERT_TRUE(mGame->mVisible);
    const struct {
        const char* statement;
        const char* error;
    } running[] = {
        {"set_mg_electrics_in_row 2", "set_mg_electrics_in_row 2: no turning of the wire tiles lets the current from "
                                      "row 2 light every bulb and the bottom tile of column 6"},
        {"set_mg_electrics_in_col 1", "set_mg_electrics_in_col 1: no turning of the wire tiles lets the current from "
                                      "row 1 light every bulb and the bottom tile of column 1"},
    };
    for (const auto& r : running) {
        Quest()->Execute(r.statement);
        ExpectOneError(r.error);
        EXPECT_EQ(mGame->mInputRow, 0);
        EXPECT_EQ(mGame->mOutputColumn, 5);
    }
    Quest()->Execute("set_mg_electrics_in_col 6 is_on");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mLowInputOn);
}

// Each turning the search answers with, laid on the board, lights every bulb
// and the bottom tile: the game posts its done. Boards of random kinds, with
// a few bulbs; the others are refused as no turning solves them.
TEST_F(MGElectricsTest, TheTurningTheSearchFindsSolvesTheBoard)
{
    const char kKinds[] = "LITLITLITO";
    int solved = 0;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        SeedRandom(seed);
        std::string lines[4];
        for (std::string& line : lines)
            for (int c = 0; c < 6; c++)
                line += kKinds[Rand(10)];
        SCOPED_TRACE(lines[0] + " " + lines[1] + " " + lines[2] + " " + lines[3]);
        Quest()->Execute("stop_mg_electrics");
        for (int n = 0; n < 4; n++)
            SetLine(n + 1, lines[n]);
        Quest()->Execute("start_mg_electrics");
        TakePosted();
        if (!mGame->mVisible) {
            const std::vector<std::string> errors = TakeErrors();
            ASSERT_EQ(errors.size(), 1u) << errors.front() << " / " << errors.back();
            EXPECT_NE(errors[0].find("$line1 to $line4: no turning of the wire tiles"), std::string::npos) << errors[0];
            continue;
        }
        int solution[MGElectrics::kRows][MGElectrics::kColumns];
        ASSERT_TRUE(MGElectrics::Solvable(mGame->mTiles, mGame->mInputRow, mGame->mOutputColumn, &solution));
        solved++;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 6; c++)
                if (solution[r][c] >= 0)
                    Put(r, c, At(r, c).mKind, solution[r][c]);
        TakePosted();
        mGame->CheckCircuit();
        const std::vector<std::string> posted = TakePosted();
        EXPECT_NE(std::find(posted.begin(), posted.end(), "mg_electrics_done"), posted.end());
    }
    EXPECT_GT(solved, 30) << "many boards of these kinds can be solved";
}

// A bulb written 'O' is dealt a random orientation, but only one that leaves
// the board solvable: boards whose 'O' bulbs must lie one way start on every
// seed and are won by the turning the search finds. A board no way of dealing
// its 'O' bulbs can solve is refused as before.
TEST_F(MGElectricsTest, OBulbsAreDealtOnlyOrientationsThatLeaveTheBoardSolvable)
{
    const struct {
        const char* what;
        std::vector<const char*> lines;
        bool solvable;
    } boards[] = {
        {"the sample with its bulbs written 'O'", {"-O-O-L", "IIIIII", "IIIIII", "IIIIII"}, true},
        {"one 'O' bulb in the top row", {"-O---L", "IIIIII", "IIIIII", "IIIIII"}, true},
        {"'O' bulbs among corners", {"LLLLLL", "LOLLOL", "LLLLLL", "LLLLLL"}, true},
        {"an 'O' bulb at the input", {"O----L", "IIIIII", "IIIIII", "IIIIII"}, true},
        // Just outside: the second bulb stands upright whatever the first does.
        {"an 'O' bulb beside an upright one", {"-O-P-L", "IIIIII", "IIIIII", "IIIIII"}, false},
        {"'O' bulbs the current cannot pass", {"TOTTTT", "TOTTTT", "TPTTTT", "TOTTTT"}, false},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.what);
        for (int n = 0; n < 4; n++)
            SetLine(n + 1, b.lines[size_t(n)]);
        int started = 0;
        for (uint32_t seed = 1; seed <= 40; seed++) {
            Quest()->Execute("stop_mg_electrics");
            TakePosted();
            SeedRandom(seed);
            Quest()->Execute("start_mg_electrics");
            if (!b.solvable) {
                ExpectOneError("$line1 to $line4: no turning of the wire tiles lets the current from row 1 light "
                               "every bulb and the bottom tile of column 6 (bulbs do not turn, whichever way the "
                               "'O' bulbs are dealt)");
                EXPECT_FALSE(mGame->mVisible);
                continue;
            }
            ASSERT_EQ(TakeErrors(), std::vector<std::string>{}) << seed;
            ASSERT_TRUE(mGame->mVisible) << seed;
            started++;
            for (const auto& row : mGame->mTiles)
                for (const Tile& t : row)
                    EXPECT_EQ(t.mAngle, t.mOrientation * 90.0);
            int solution[MGElectrics::kRows][MGElectrics::kColumns];
            ASSERT_TRUE(MGElectrics::Solvable(mGame->mTiles, mGame->mInputRow, mGame->mOutputColumn, &solution));
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 6; c++)
                    if (solution[r][c] >= 0 && At(r, c).mKind != MGElectrics::BULB)
                        Put(r, c, At(r, c).mKind, solution[r][c]);
            TakePosted();
            mGame->CheckCircuit();
            const std::vector<std::string> posted = TakePosted();
            EXPECT_NE(std::find(posted.begin(), posted.end(), "mg_electrics_done"), posted.end()) << seed;
        }
        EXPECT_EQ(started, b.solvable ? 40 : 0);
    }
}

// The sample's bulbs written 'O' are dealt lying (the only way the top row
// carries the current), and the game is won by clicks as the sample is.
TEST_F(MGElectricsTest, TheSampleWithOBulbsIsWonByClicks)
{
    SetLine(1, "-O-O-L");
    for (uint32_t seed : {3u, 8u, 21u}) {
        Quest()->Execute("stop_mg_electrics");
        SeedRandom(seed);
        Quest()->Execute("start_mg_electrics");
        ASSERT_TRUE(mGame->mVisible) << seed;
        EXPECT_EQ(At(0, 1).mOrientation % 2, 1) << "lying: left and right";
        EXPECT_EQ(At(0, 3).mOrientation % 2, 1);
        std::vector<std::string> posted = TakePosted();
        PlayerClick click;
        for (int step = 0; step < 40 && NextElectricsClick(*mGame, click) != SOLVED; step++) {
            if (NextElectricsClick(*mGame, click) == CLICK) {
                Move(click.x, click.y);
                Click(click.x, click.y, click.right ? -1 : 1);
            }
            Updates(6);
            const std::vector<std::string> more = TakePosted();
            posted.insert(posted.end(), more.begin(), more.end());
        }
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_electrics_done"), 1) << seed;
    }
}

// The boards whose start search once held the game for seconds: every way of
// dealing their bulbs, and all T-pieces (the board with the most turnings)
// from every input row into every output column, is answered within a bound
// on the search's work; a turning it answers with solves the board. Through
// the real start, these boards now start on every deal.
TEST_F(MGElectricsTest, TheStartSearchAnswersEveryBoardWithinItsBound)
{
    const struct {
        const char* what;
        std::vector<const char*> lines;
        int inputRow, outputColumn;
    } boards[] = {
        {"T-pieces and bulbs into column 1", {"TTTTOT", "TOTTOO", "TTTTLL", "TTTTLL"}, 3, 0},
        {"a mixed board into column 5", {"TTTLLT", "ITOTTT", "TLITLL", "OITLLO"}, 0, 4},
        {"all T-pieces", {"TTTTTT", "TTTTTT", "TTTTTT", "TTTTTT"}, -1, -1},
    };
    long most = 0;
    int solvable = 0, unsolvable = 0;
    for (const auto& b : boards) {
        SCOPED_TRACE(b.what);
        Tile tiles[MGElectrics::kRows][MGElectrics::kColumns];
        std::vector<Tile*> bulbs;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 6; c++) {
                Tile& t = tiles[r][c];
                t.mKind = KindOf(b.lines[size_t(r)][c]);
                if (t.mKind == MGElectrics::BULB)
                    bulbs.push_back(&t);
            }
        for (int in = 0; in < 4; in++)
            for (int out = 0; out < 6; out++) {
                if (b.inputRow >= 0 && (in != b.inputRow || out != b.outputColumn))
                    continue;
                for (uint32_t ways = 0; ways < (1u << bulbs.size()); ways++) {
                    for (size_t i = 0; i < bulbs.size(); i++)
                        bulbs[i]->mOrientation = int(ways >> i & 1);
                    long work = 0;
                    int solution[MGElectrics::kRows][MGElectrics::kColumns];
                    const bool found = MGElectrics::Solvable(tiles, in, out, &solution, 0, &work);
                    EXPECT_LE(work, MGElectrics::kSearchWorkBound) << in << " " << out << " " << ways;
                    most = std::max(most, work);
                    (found ? solvable : unsolvable)++;
                    if (!found)
                        continue;
                    EXPECT_TRUE(LightsEveryBulb(tiles, solution, in, out)) << in << " " << out << " " << ways;
                }
            }
        if (b.inputRow < 0)
            continue;
        for (int n = 0; n < 4; n++)
            SetLine(n + 1, b.lines[size_t(n)]);
        Quest()->Execute("stop_mg_electrics");
        Quest()->Execute(FormatString("set_mg_electrics_in_row %d", b.inputRow + 1));
        Quest()->Execute(FormatString("set_mg_electrics_in_col %d", b.outputColumn + 1));
        for (uint32_t seed = 1; seed <= 20; seed++) {
            Quest()->Execute("stop_mg_electrics");
            SeedRandom(seed);
            Quest()->Execute("start_mg_electrics");
            EXPECT_EQ(TakeErrors(), std::vector<std::string>{}) << seed;
            EXPECT_TRUE(mGame->mVisible) << seed;
        }
    }
    EXPECT_GT(solvable, 0);
    EXPECT_GT(unsolvable, 0);
    RecordProperty("most_work", int(most));
}

// The search answers as a search that turns the tiles one by one: on random
// boards, with the bulbs written 'O' left to the search (each of their two
// ways tried by the other), solvable or not alike.
TEST(MGElectricsSearch, AnswersAsATurningByTurningSearch)
{
    // The other search gives up on some boards (they are left out).
    constexpr int kBoards = 600;
    constexpr long kOtherBound = 2000;
    std::mt19937 random(2024);
    const char* const mixes[] = {"LITLITLITO", "LLTTIIOQP", "TTTTLLOO", "LLLIIITTO"};
    int agreed[2] = {0, 0};
    int gaveUp = 0;
    for (int board = 0; board < kBoards; board++) {
        const std::string mix = mixes[board % 4];
        MGElectrics::Tile tiles[MGElectrics::kRows][MGElectrics::kColumns];
        TurningByTurning other;
        std::vector<int> free;
        uint32_t freeBulbs = 0;
        for (int t = 0; t < kTiles; t++) {
            MGElectrics::Tile& tile = tiles[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
            const char k = mix[random() % mix.size()];
            tile.mKind = KindOf(k);
            tile.mOrientation = k == 'Q' ? 1 : k == 'P' ? 0 : int(random() % 4);
            if (k == 'O' && free.size() < 3) {
                free.push_back(t);
                freeBulbs |= 1u << t;
            }
            other.kind[t] = tile.mKind;
        }
        const int in = int(random() % 4), out = int(random() % 6);
        other.inputRow = in;
        other.wanted = WantedTiles(other.kind, out);
        other.bound = kOtherBound;
        // The other search, once for each way of the free bulbs.
        int expected = 0;
        for (uint32_t ways = 0; ways < (1u << free.size()) && expected == 0; ways++) {
            for (int t = 0; t < kTiles; t++) {
                const MGElectrics::Tile& tile = tiles[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
                other.orientation[t] = tile.mKind == MGElectrics::BULB ? tile.mOrientation : -1;
            }
            for (size_t i = 0; i < free.size(); i++)
                other.orientation[free[i]] = int(ways >> i & 1);
            other.turnings = 0;
            expected = other.Search();
        }
        if (expected < 0) {
            gaveUp++; // the other gave up
            continue;
        }
        int solution[MGElectrics::kRows][MGElectrics::kColumns];
        long work = 0;
        const bool found = MGElectrics::Solvable(tiles, in, out, &solution, freeBulbs, &work);
        ASSERT_EQ(found, expected == 1) << "board " << board;
        EXPECT_LE(work, MGElectrics::kSearchWorkBound);
        agreed[found]++;
        if (!found)
            continue;
        EXPECT_TRUE(LightsEveryBulb(tiles, solution, in, out)) << "board " << board;
        for (int t = 0; t < kTiles; t++) {
            const MGElectrics::Tile& tile = tiles[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
            const int o = solution[t / MGElectrics::kColumns][t % MGElectrics::kColumns];
            if (tile.mKind == MGElectrics::BULB && !(freeBulbs >> t & 1)) {
                EXPECT_EQ(o, tile.mOrientation) << "a bulb not left to the search keeps its way";
            }
        }
    }
    EXPECT_GT(agreed[0], 100);
    EXPECT_GT(agreed[1], 100);
    EXPECT_LT(gaveUp, kBoards / 3);
}

// A tile turning at a speed of 0 or below never reaches its quarter and never
// conducts again: the setter refuses such a speed while the game runs, the
// start while it does not.
TEST_F(MGElectricsTest, TurnSpeedsAtWhichATileNeverArrivesAreRefused)
{
    for (const char* value : {"0", "-5"}) {
        SCOPED_TRACE(value);
        Quest()->Execute(std::string("set_mg_electrics_rot ") + value);
        ExpectOneError(std::string("set_mg_electrics_rot ") + value + ": the value must be a number above 0");
        EXPECT_EQ(mGame->mTurnSpeed, 5.0);

        Quest()->Execute("stop_mg_electrics");
        Quest()->Execute(std::string("set_mg_electrics_rot ") + value);
        EXPECT_TRUE(TakeErrors().empty());
        Quest()->Execute("start_mg_electrics");
        ExpectOneError(std::string("set_mg_electrics_rot ") + value);
        EXPECT_FALSE(mGame->mVisible);
        Quest()->Execute("set_mg_electrics_rot 5");
        Quest()->Execute("start_mg_electrics");
        EXPECT_TRUE(mGame->mVisible);
    }
    mGame->SetTurnSpeed(std::nan(""));
    ExpectOneError("set_mg_electrics_rot nan");
    EXPECT_EQ(mGame->mTurnSpeed, 5.0);
}

// A quarter turn must end within a minute of the game's clock (6,000 update
// ticks): 90 / 6,000 = 0.015 degrees a tick at least. Slower speeds are
// refused by the start and by the setter while the game runs; at 0.015 the
// sample is won by clicks, each turn ending after a minute.
TEST_F(MGElectricsTest, TurnSpeedsAtWhichAQuarterTurnTakesLongerThanAMinuteAreRefused)
{
    const struct {
        const char* value;
        const char* error;
    } rows[] = {
        {"0.000001", "set_mg_electrics_rot 1e-06: a quarter turn would take 900000 seconds, longer than a minute; the "
                     "value must be at least 0.015"},
        {"0.0149", "set_mg_electrics_rot 0.0149: a quarter turn would take 60 seconds, longer than a minute; the value "
                   "must be at least 0.015"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Quest()->Execute(std::string("set_mg_electrics_rot ") + row.value);
        ExpectOneError(row.error);
        EXPECT_EQ(mGame->mTurnSpeed, 5.0);
        Quest()->Execute("stop_mg_electrics");
        Quest()->Execute(std::string("set_mg_electrics_rot ") + row.value);
        Quest()->Execute("start_mg_electrics");
        ExpectOneError(row.error);
        EXPECT_FALSE(mGame->mVisible);
        Quest()->Execute("set_mg_electrics_rot 5");
        Quest()->Execute("start_mg_electrics");
        ASSERT_TRUE(mGame->mVisible);
    }

    Quest()->Execute("stop_mg_electrics");
    Quest()->Execute("set_mg_electrics_rot 0.015");
    SeedRandom(2);
    Quest()->Execute("start_mg_electrics");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    ASSERT_TRUE(mGame->mVisible);
    std::vector<std::string> posted = TakePosted();
    PlayerClick click;
    int turns = 0;
    for (int step = 0; step < 20 && NextElectricsClick(*mGame, click) == CLICK; step++) {
        mGame->MouseUp(click.x, click.y, click.right ? 1 : 0, 1);
        const int r = (click.y - mGame->mBoardY + mGame->mRowStep / 2) / mGame->mRowStep;
        int ticks = 0;
        while (At(r, MGElectrics::kColumns - 1).mOrientation < 0 && ticks < 7000) {
            mGame->UpdateF(1.0f);
            ticks++;
        }
        EXPECT_NEAR(ticks, 6000, 1) << "a minute";
        turns++;
        const std::vector<std::string> more = TakePosted();
        posted.insert(posted.end(), more.begin(), more.end());
    }
    EXPECT_GT(turns, 0);
    EXPECT_EQ(NextElectricsClick(*mGame, click), SOLVED);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_electrics_done"), 1);
}

TEST_F(MGElectricsTest, TheQuestDrawsTheBoardWithEachTileTurned)
{
    LayStraights();
    Put(0, 5, MGElectrics::CORNER, 1); // left and down
    Put(0, 1, MGElectrics::BULB, 1);
    mGame->CheckCircuit();
    ASSERT_TRUE(At(0, 1).mLit);
    MemoryImage screen(mApp);
    DrawScreen(screen);
    // The corner's copper wire runs down from its centre, not up.
    const uint32_t copper = Pixel(mGame->mCorner, 48, 20);
    EXPECT_TRUE(SameColour(Pixel(&screen, CentreX(5), CentreY(0) + 30), copper, 8));
    EXPECT_FALSE(SameColour(Pixel(&screen, CentreX(5), CentreY(0) - 30), copper, 40));
    // The lit bulb's picture at the bulb, the straights lying.
    EXPECT_TRUE(SameColour(Pixel(&screen, CentreX(1), CentreY(0)), Pixel(mGame->mLitBulb, 48, 48), 8));
    EXPECT_TRUE(SameColour(Pixel(&screen, CentreX(2) + 30, CentreY(1)), copper, 8));
    // The shadows darken the screen's rim over the background.
    EXPECT_FALSE(SameColour(Pixel(&screen, 2, 300), Pixel(mGame->mBackground, 2, 300), 20));

    // Hidden with the quest: drawn no more, and the update hides it.
    mApp->mQuest->SetVisible(false);
    mGame->UpdateF(1.0f);
    EXPECT_FALSE(mGame->mVisible);
}

TEST_F(MGElectricsTest, TheSampleIsWonByClicks)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedRandom(seed);
        Quest()->Execute("start_mg_electrics");
        std::vector<std::string> posted = TakePosted();
        PlayerClick click;
        for (int step = 0; step < 40; step++) {
            const PlayerStep next = NextElectricsClick(*mGame, click);
            if (next == SOLVED)
                break;
            if (next == CLICK) {
                Move(click.x, click.y);
                Click(click.x, click.y, click.right ? -1 : 1);
            }
            Updates(6);
            const std::vector<std::string> more = TakePosted();
            posted.insert(posted.end(), more.begin(), more.end());
        }
        EXPECT_EQ(NextElectricsClick(*mGame, click), SOLVED) << seed;
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_electrics_done"), 1) << seed;
        EXPECT_TRUE(At(3, 5).mLit);
        EXPECT_TRUE(At(0, 1).mLit && At(0, 3).mLit);
    }
}

} // namespace
} // namespace MiniGameTest
