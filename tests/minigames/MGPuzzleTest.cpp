// The jigsaw on the sample's lighthouse (four 100 x 100 pieces laid from
// (300, 140)): the pieces, places and shadows Start takes, the scatter and its
// passes, taking a piece by its opaque pixels, clicks against drags, the
// moves the game ignores, keeping a carried group on the screen, turning,
// joining within the tolerance, the end, the refusals and the settings a
// running game refuses, Stop, the drawing, and both variants won through the
// window's input by a test player.
#include "MiniGameFixture.h"
#include "PuzzlePlayer.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "minigames/MGPuzzle.h"
#include "quest/QuestRecords.h"

#include <algorithm>
#include <array>
#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int kHome[4][2] = {{300, 140}, {400, 140}, {300, 240}, {400, 240}};
constexpr int kFullLift = 11; // updates: the lift grows by 0.1 a step

class MGPuzzleTest : public MiniGameFixture {
protected:
    MGPuzzle* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_puzzle\\");
        mGame = static_cast<MGPuzzle*>(mApp->mMGPuzzle);
    }
    void Start(const char* word = "start_mg_puzzle overlap") { ASSERT_TRUE(Quest()->Execute(word)); }
    void Lay(int piece, int x, int y)
    {
        mGame->mPieces[piece].mX = x;
        mGame->mPieces[piece].mY = y;
    }
    // The pieces put down at rest: the ones given at their corners, the
    // others parked in a column on the right, apart from each other.
    void Layout(std::initializer_list<std::array<int, 3>> pieces)
    {
        for (int i = 0; i < mGame->mPieceCount; i++)
            Lay(i, 680, 10 + 120 * i);
        for (const auto& p : pieces)
            Lay(p[0], p[1], p[2]);
    }
    // Takes the piece by its middle through the game's handlers and waits for
    // it to be fully lifted.
    void Take(int piece)
    {
        const MGPuzzle::Piece& p = mGame->mPieces[piece];
        mGame->MouseDown(p.mX + 50, p.mY + 50, 0, 1);
        ASSERT_EQ(mGame->mHeld, piece);
        Updates(kFullLift);
    }
    // Drags the held piece in five moves (past a click's count) so that its
    // corner comes to (x, y), releases it and lets it land.
    void DropAt(int x, int y)
    {
        const MGPuzzle::Piece& p = mGame->mPieces[mGame->mHeld];
        const int fromX = p.mX + mGame->mGrabX, fromY = p.mY + mGame->mGrabY;
        const int toX = x + mGame->mGrabX, toY = y + mGame->mGrabY;
        for (int k = 1; k <= 5; k++)
            mGame->MouseMove(fromX + (toX - fromX) * k / 5, fromY + (toY - fromY) * k / 5);
        mGame->MouseUp(toX, toY, 0, 1);
        Updates(kFullLift);
    }
    void CarryTo(int piece, int x, int y)
    {
        Take(piece);
        DropAt(x, y);
    }
    // The game as the quest draws it, alone on a white screen.
    void DrawGame(MemoryImage& screen)
    {
        screen.Create(800, 600);
        Graphics g(&screen);
        g.SetColor(Color(255, 255, 255));
        g.FillRect(0, 0, 800, 600);
        mGame->mDrawNow = true;
        mGame->Draw(&g);
        mGame->mDrawNow = false;
    }
    std::vector<std::string> Posted(const std::string& except = "mg_puzzle_click")
    {
        std::vector<std::string> posted = TakePosted();
        posted.erase(std::remove(posted.begin(), posted.end(), except), posted.end());
        return posted;
    }
    std::vector<int> Group(int piece)
    {
        const int g = mGame->mGroupOf[piece];
        std::vector<int> members(mGame->mGroups[g], mGame->mGroups[g] + mGame->mGroupSizes[g]);
        std::sort(members.begin(), members.end());
        return members;
    }
    std::vector<std::pair<int, int>> Corners()
    {
        std::vector<std::pair<int, int>> corners;
        for (int i = 0; i < mGame->mPieceCount; i++)
            corners.emplace_back(mGame->mPieces[i].mX, mGame->mPieces[i].mY);
        return corners;
    }
    MemoryImage* PictureOf(const char* name)
    {
        return static_cast<MemoryImage*>(Quest()->mObjects[Quest()->FindObjSilent(name)].mImage);
    }
    // Clears the alpha of the picture's pixels that the rule picks.
    void ClearPixels(MemoryImage* picture, const std::function<bool(int, int)>& rule)
    {
        uint32_t* bits = picture->GetBits();
        for (int v = 0; v < picture->mHeight; v++)
            for (int u = 0; u < picture->mWidth; u++)
                if (rule(u, v))
                    bits[v * picture->mWidth + u] &= 0x00FFFFFFu;
        picture->BitsChanged();
    }
};

TEST_F(MGPuzzleTest, StartTakesThePiecesTheirPlacesAndTheirShadows)
{
    // A fifth piece with a leading zero and no shadow, right of the second; a
    // seventh after the gap is not read.
    Quest()->Execute("load MG_p_1 as MG_p_05");
    Quest()->Execute("tport MG_p_05 500 140");
    Quest()->Execute("load MG_p_1 as MG_p_7");
    mApp->SetCursor(CURSOR_POINTER);
    Start("start_mg_puzzle");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mPuzzle, static_cast<MGPuzzleApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_puzzle_shown"));
    ASSERT_EQ(mGame->mPieceCount, 5);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(mGame->mPieces[i].mShadow, PictureOf(FormatString("MG_s_%d", i + 1).c_str())) << i;
    EXPECT_EQ(mGame->mPieces[4].mShadow, IMAGE_404);
    EXPECT_EQ(mGame->mPieces[4].mPicture, PictureOf("MG_p_1"));
    // Offsets from the finished picture, whatever the scatter did.
    EXPECT_EQ(mGame->mPieces[1].mOffsets[0].mDx, 100);
    EXPECT_EQ(mGame->mPieces[1].mOffsets[0].mDy, 0);
    EXPECT_EQ(mGame->mPieces[3].mOffsets[0].mDx, 100);
    EXPECT_EQ(mGame->mPieces[3].mOffsets[0].mDy, 100);
    EXPECT_EQ(mGame->mPieces[0].mOffsets[4].mDx, -200);
    EXPECT_EQ(mGame->mPieces[2].mOffsets[2].mDx, 0);
    for (int i = 0; i < 5; i++) {
        const MGPuzzle::Piece& p = mGame->mPieces[i];
        EXPECT_EQ(Group(i), std::vector<int>{i});
        EXPECT_EQ(mGame->mDrawOrder[i], i);
        EXPECT_EQ(p.mAngle, 0.0);
        EXPECT_EQ(p.mLift, 0.0);
        // Inside the scatter area: 800 wide, down to the panel line at 490.
        EXPECT_GE(p.mX, 0);
        EXPECT_LT(p.mX, 700);
        EXPECT_GE(p.mY, 0);
        EXPECT_LT(p.mY, 390);
    }
    EXPECT_EQ(mGame->mHeld, -1);
    EXPECT_FALSE(mGame->mDone);
}

// With overlap allowed each piece takes the next two numbers; the rotating
// variant first turns every piece, then scatters.
TEST_F(MGPuzzleTest, TheScatterDrawsItsPlacesInOrderAndTheTurnsBeforeThem)
{
    struct Row {
        const char* word;
        int margin;
    };
    for (const Row& row : {Row{"start_mg_puzzle overlap", 0}, Row{"start_mg_puzzle overlap", 30},
                           Row{"start_mg_puzzle_rot overlap", 12}}) {
        SCOPED_TRACE(row.word);
        mGame->SetMargin(row.margin);
        SeedRandom(5150);
        Start(row.word);
        SeedRandom(5150);
        const bool rotating = std::string(row.word).find("_rot") != std::string::npos;
        for (int i = 0; rotating && i < 4; i++)
            EXPECT_EQ(mGame->mPieces[i].mAngle, Rand(4) * 90.0) << i;
        for (int i = 0; i < 4; i++) {
            const int x = Rand(800 - 2 * row.margin - 100) + row.margin;
            const int y = Rand(490 - 2 * row.margin - 100) + row.margin;
            EXPECT_EQ(mGame->mPieces[i].mX, x) << i;
            EXPECT_EQ(mGame->mPieces[i].mY, y) << i;
        }
    }
}

TEST_F(MGPuzzleTest, ASeededScatterIsStableAndNoPieceCoversAnother)
{
    SeedRandom(66);
    Start("start_mg_puzzle");
    const std::vector<std::pair<int, int>> first = Corners();
    EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{216, 192}, {55, 313}, {334, 243}, {629, 83}}));
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            EXPECT_TRUE(i == j || !mGame->PiecesOverlap(j, i)) << j << " over " << i;
    SeedRandom(66);
    Start("start_mg_puzzle");
    EXPECT_EQ(Corners(), first);
}

// In a 199 x 199 area no two pieces of 100 x 100 fit apart: the second piece
// spends the ten passes of a thousand tries, then the rest go untested.
TEST_F(MGPuzzleTest, TenExhaustedPassesLeaveTheRestScatteredWithoutTheTest)
{
    mGame->Resize(0, 0, 199, 600);
    mApp->mConfig.MGy = 199;
    SeedRandom(7);
    Start("start_mg_puzzle");
    EXPECT_TRUE(mGame->mVisible);
    SeedRandom(7);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 4; i++) {
        if (i == 1)
            for (int k = 0; k < 2 * MGPuzzle::kScatterTries * MGPuzzle::kScatterPasses; k++)
                Rand(99);
        const int x = Rand(99);
        expected.emplace_back(x, Rand(99));
    }
    EXPECT_EQ(Corners(), expected);
}

// Piece 2 lies over piece 1, its left half made clear.
TEST_F(MGPuzzleTest, APressTakesTheTopPieceWhoseOpaquePixelIsUnderIt)
{
    Start();
    ClearPixels(static_cast<MemoryImage*>(mGame->mPieces[1].mPicture), [](int u, int) { return u < 50; });
    Layout({{0, 100, 100}, {1, 150, 150}});
    struct Row {
        int x, y, held;
    };
    const Row rows[] = {
        {170, 170, 0},  // clear part of 2 over 1
        {220, 170, 1},  // opaque part of 2
        {170, 220, -1}, // clear part of 2 over nothing
        {150, 180, 0},  // on 2's left edge: not inside it
        {100, 120, -1}, // on 1's left edge
        {120, 100, -1}, // on 1's top edge
        {199, 120, 0},
        {250, 250, -1}, // 2's bottom-right corner
    };
    for (const Row& row : rows) {
        mGame->mHeld = -1;
        mGame->MouseDown(row.x, row.y, 0, 1);
        EXPECT_EQ(mGame->mHeld, row.held) << row.x << "," << row.y;
        EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_puzzle_click"});
        for (int i = 0; i < 4; i++)
            mGame->mPieces[i].mLiftSpeed = 0.0;
    }
}

// The whole group lifts and goes to the top; the grab offset keeps the
// pointer on the same pixel.
TEST_F(MGPuzzleTest, TakingAPieceLiftsItsGroupToTheTop)
{
    Start();
    Layout({{0, 100, 100}, {1, 400, 300}});
    CarryTo(1, 200, 100);
    ASSERT_EQ(Group(0), (std::vector<int>{0, 1}));
    mGame->MouseDown(130, 140, 0, 1);
    EXPECT_EQ(mGame->mHeld, 0);
    EXPECT_EQ(mGame->mGrabX, 30);
    EXPECT_EQ(mGame->mGrabY, 40);
    EXPECT_EQ(mGame->mPieces[0].mLiftSpeed, 0.1);
    EXPECT_EQ(mGame->mPieces[1].mLiftSpeed, 0.1);
    EXPECT_EQ(mGame->mPieces[2].mLiftSpeed, 0.0);
    EXPECT_EQ(std::vector<int>(mGame->mDrawOrder + 2, mGame->mDrawOrder + 4), (std::vector<int>{1, 0}));
    // Both move with the pointer once lifting.
    Updates(1);
    mGame->MouseMove(140, 150);
    EXPECT_EQ(Corners()[0], std::make_pair(110, 110));
    EXPECT_EQ(Corners()[1], std::make_pair(210, 110));
}

// The press leaves the count at the minimum drag (2): a release after 0 to 2
// moves is a click and the piece stays carried; after 3 it lands. Pressing
// again while carrying restarts the count at 0.
TEST_F(MGPuzzleTest, AReleaseSoonAfterTakingIsAClickThatCarriesThePieceOn)
{
    Start();
    Layout({{0, 100, 100}});
    for (int moves = 0; moves <= 3; moves++) {
        SCOPED_TRACE(moves);
        Lay(1, 400, 300);
        mGame->mHeld = -1;
        mGame->MouseDown(450, 350, 0, 1);
        Updates(kFullLift);
        for (int k = 1; k <= moves; k++)
            mGame->MouseMove(450 + k, 350);
        EXPECT_EQ(mGame->mMoveCount, 2 + moves);
        mGame->MouseUp(450 + moves, 350, 0, 1);
        EXPECT_EQ(mGame->mPieces[1].mLiftSpeed, moves < 3 ? 0.0 : -0.1);
        EXPECT_EQ(mGame->mPieces[1].mX, 400 + moves);
        Updates(kFullLift);
        EXPECT_EQ(mGame->mHeld, moves < 3 ? 1 : -1);
    }
    // Carried after a click: the moves carry it; a second click drops it.
    Lay(1, 400, 300);
    mGame->mHeld = -1;
    mGame->MouseDown(450, 350, 0, 1);
    mGame->MouseUp(450, 350, 0, 1);
    Updates(kFullLift);
    mGame->MouseMove(460, 360);
    mGame->MouseMove(470, 370);
    EXPECT_EQ(Corners()[1], std::make_pair(420, 320));
    mGame->MouseDown(470, 370, 0, 1);
    EXPECT_EQ(mGame->mMoveCount, 0);
    mGame->MouseUp(470, 370, 0, 1);
    EXPECT_EQ(mGame->mPieces[1].mLiftSpeed, -0.1);
}

TEST_F(MGPuzzleTest, AReleaseBeforeThePieceIsFullyLiftedDoesNotDropIt)
{
    Start();
    Layout({{1, 400, 300}});
    mGame->MouseDown(450, 350, 0, 1);
    Updates(5);
    for (int k = 1; k <= 3; k++)
        mGame->MouseMove(450 + k * 10, 350);
    mGame->MouseUp(480, 350, 0, 1);
    EXPECT_GT(mGame->mPieces[1].mLiftSpeed, 0.0);
    Updates(kFullLift);
    EXPECT_EQ(mGame->mHeld, 1);
    EXPECT_EQ(mGame->mPieces[1].mLift, 1.0);
}

// The window is 800 x 600; the panel's board covers y 490 and below.
TEST_F(MGPuzzleTest, MovesOutsideTheAreaOrOverThePanelAreIgnored)
{
    Start();
    Layout({{1, 300, 200}});
    mGame->MouseDown(350, 250, 0, 1);
    Updates(kFullLift);
    struct Row {
        int x, y;
        bool taken;
    };
    const Row rows[] = {{-1, 250, false}, {350, -1, false},  {801, 250, false}, {350, 581, false},
                        {350, 490, false}, {350, 489, true}, {800, 250, true},  {0, 0, true}};
    for (const Row& row : rows) {
        mGame->mMoveCount = 10;
        Lay(1, 300, 200);
        mGame->MouseMove(row.x, row.y);
        EXPECT_EQ(mGame->mMoveCount, row.taken ? 11 : 10) << row.x << "," << row.y;
        if (!row.taken) {
            EXPECT_EQ(Corners()[1], std::make_pair(300, 200)) << row.x << "," << row.y;
        }
    }
    mGame->MouseMove(360, 270);
    EXPECT_EQ(Corners()[1], std::make_pair(310, 220));
}

// The inner area is the window less 50 on every side, less the panel's
// board (110 high) while the scene has its main board. The held piece's
// corner starts at (300, 200) on every row.
TEST_F(MGPuzzleTest, ACarriedPieceKeepsPartOfItselfInTheInnerArea)
{
    Start();
    Layout({{0, 300, 200}});
    Take(0);
    struct Row {
        int grabX, grabY, x, y; // the grab offset and the pointer
        bool mainBoard;
        int cx, cy; // the corner after the move
    };
    const Row rows[] = {
        {99, 50, 50, 250, false, -49, 200},  {99, 50, 49, 250, false, 300, 200}, // left
        {1, 50, 750, 250, false, 749, 200},  {1, 50, 751, 250, false, 300, 200}, // right
        {50, 99, 350, 50, false, 300, -49},  {50, 99, 350, 49, false, 300, 200}, // top
        {50, 1, 350, 480, false, 300, 479},  {50, 1, 350, 480, true, 300, 200},  // bottom
        {50, 1, 350, 440, true, 300, 439},
    };
    for (const Row& row : rows) {
        Lay(0, 300, 200);
        mGame->mGrabX = row.grabX;
        mGame->mGrabY = row.grabY;
        Quest()->mMainBoardMade = row.mainBoard;
        mGame->MouseMove(row.x, row.y);
        EXPECT_EQ(Corners()[0], std::make_pair(row.cx, row.cy)) << row.x << "," << row.y;
    }
}

// Pieces 2 and 3 joined at a corner: with 2 in on x only and 3 in on y only,
// the group has no piece inside on both axes and stays where it was.
TEST_F(MGPuzzleTest, ACarriedGroupNeedsOnePieceInsideOnBothAxes)
{
    Start();
    Layout({{1, 300, 100}, {2, 100, 300}});
    CarryTo(2, 200, 200);
    ASSERT_EQ(Group(1), (std::vector<int>{1, 2}));
    Take(1);
    mGame->mGrabX = 50;
    mGame->mGrabY = 80;
    mGame->MouseMove(50, 20);
    EXPECT_EQ(Corners()[1], std::make_pair(300, 100));
    EXPECT_EQ(Corners()[2], std::make_pair(200, 200));
    // A little lower piece 2 is inside on both.
    mGame->MouseMove(50, 40);
    EXPECT_EQ(Corners()[1], std::make_pair(0, -40));
    EXPECT_EQ(Corners()[2], std::make_pair(-100, 60));
}

TEST_F(MGPuzzleTest, APieceTurnedAQuarterNeverJoinsUntilTurnedUprightAgain)
{
    Start("start_mg_puzzle_rot overlap");
    for (int i = 0; i < 4; i++)
        mGame->mPieces[i].mAngle = mGame->mPieces[i].mTargetAngle = 0.0;
    Layout({{0, 100, 100}, {1, 400, 300}});
    Take(1);
    mGame->MouseDown(450, 350, 1, 1);
    mGame->MouseUp(450, 350, 1, 1);
    EXPECT_EQ(mGame->mPieces[1].mTargetAngle, -90.0);
    Updates(1);
    EXPECT_LT(mGame->mPieces[1].mAngle, 0.0);
    EXPECT_GT(mGame->mPieces[1].mAngle, -90.0);
    Updates(30);
    EXPECT_EQ(mGame->mPieces[1].mAngle, -90.0);
    DropAt(200, 100);
    EXPECT_EQ(Posted(), std::vector<std::string>{});
    EXPECT_EQ(Corners()[1], std::make_pair(200, 100));
    EXPECT_EQ(Group(1), std::vector<int>{1});

    // Three more turns: -360 is upright.
    Take(1);
    for (int k = 0; k < 3; k++) {
        mGame->MouseDown(250, 150, 1, 1);
        mGame->MouseUp(250, 150, 1, 1);
    }
    EXPECT_EQ(mGame->mPieces[1].mTargetAngle, -360.0);
    Updates(95);
    EXPECT_EQ(mGame->mPieces[1].mAngle, -360.0);
    DropAt(201, 99);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_puzzle_merged"});
    EXPECT_EQ(Corners()[1], std::make_pair(200, 100));
}

TEST_F(MGPuzzleTest, AGroupOfTwoCannotTurn)
{
    Start("start_mg_puzzle_rot overlap");
    for (int i = 0; i < 4; i++)
        mGame->mPieces[i].mAngle = mGame->mPieces[i].mTargetAngle = 0.0;
    Layout({{0, 100, 100}, {1, 400, 300}});
    CarryTo(1, 200, 100);
    ASSERT_EQ(Group(1), (std::vector<int>{0, 1}));
    Take(0);
    mGame->MouseDown(150, 150, 1, 1);
    mGame->MouseUp(150, 150, 1, 1);
    EXPECT_EQ(mGame->mPieces[0].mTargetAngle, 0.0);
    EXPECT_EQ(mGame->mPieces[1].mTargetAngle, 0.0);
    // In the plain variant the right button takes pieces as the left does.
    Start();
    Layout({{2, 400, 300}});
    mGame->MouseDown(450, 350, 1, 1);
    EXPECT_EQ(mGame->mHeld, 2);
}

// Piece 1 rests at (100, 100); piece 2 belongs at (200, 100).
TEST_F(MGPuzzleTest, ADropWithinTheToleranceJoinsAndSnapsTheDroppedGroup)
{
    struct Row {
        int dx, dy;
        double tolerance;
        bool joins;
    };
    const Row rows[] = {{0, 0, 10, true},  {9, -9, 10, true}, {-9, 9, 10, true},   {10, 0, 10, false},
                        {0, -10, 10, false}, {-10, 3, 10, false}, {5, 0, 5.5, true}, {6, 0, 5.5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy << " tolerance " << row.tolerance);
        mGame->SetTolerance(row.tolerance);
        Start();
        Layout({{0, 100, 100}, {1, 400, 300}});
        TakePosted();
        CarryTo(1, 200 + row.dx, 100 + row.dy);
        const std::vector<std::string> merged = {"mg_puzzle_merged"};
        EXPECT_EQ(Posted(), row.joins ? merged : std::vector<std::string>());
        EXPECT_EQ(Corners()[0], std::make_pair(100, 100));
        EXPECT_EQ(Corners()[1], row.joins ? std::make_pair(200, 100) : std::make_pair(200 + row.dx, 100 + row.dy));
        EXPECT_EQ(Group(1), row.joins ? std::vector<int>({0, 1}) : std::vector<int>({1}));
    }
}

// Dropped between pieces 1 and 4, piece 2 joins both groups at once; the
// assembled group then lies under the loose piece.
TEST_F(MGPuzzleTest, OneDropJoinsEveryGroupItLandsBeside)
{
    Start();
    Layout({{0, 100, 100}, {3, 203, 198}, {1, 400, 300}}); // 4 off its place by (3, -2)
    TakePosted();
    CarryTo(1, 200, 100);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_merged"}));
    EXPECT_EQ(Group(1), (std::vector<int>{0, 1, 3}));
    // The dropped group snapped beside piece 1, then beside piece 4 (which
    // stayed): both pieces moved by piece 4's offset.
    EXPECT_EQ(Corners()[3], std::make_pair(203, 198));
    EXPECT_EQ(Corners()[1], std::make_pair(203, 98));
    EXPECT_EQ(Corners()[0], std::make_pair(103, 98));
    EXPECT_EQ(mGame->mDrawOrder[3], 2);
}

// Laid as a strip of four, piece 3 dropped exactly at its place relative to
// piece 1 but two places away from it, with piece 2 elsewhere: the offsets
// agree, the pieces do not touch, so they stay apart. Dropped beside piece 2
// it joins.
TEST_F(MGPuzzleTest, PiecesJoinOnlyWhereTheyTouch)
{
    for (int i = 0; i < 4; i++)
        Quest()->Execute(FormatString("tport MG_p_%d %d 140", i + 1, 200 + 100 * i));
    Start();
    ASSERT_TRUE(mGame->mVisible);
    Layout({{0, 100, 100}, {1, 400, 300}});
    TakePosted();
    CarryTo(2, 300, 100);
    EXPECT_EQ(Posted(), std::vector<std::string>{});
    EXPECT_EQ(Group(2), std::vector<int>({2}));
    EXPECT_EQ(Corners()[2], std::make_pair(300, 100));
    CarryTo(2, 503, 298);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_puzzle_merged"});
    EXPECT_EQ(Group(2), std::vector<int>({1, 2}));
    EXPECT_EQ(Corners()[2], std::make_pair(500, 300));
}

TEST_F(MGPuzzleTest, TheLastJoinPostsMergedThenDoneAndLaterPressesPostNothing)
{
    Quest()->Execute("tport MG_ready 0 0");
    Start();
    Layout({{0, 100, 120}});
    CarryTo(1, 200, 120);
    CarryTo(2, 100, 220);
    TakePosted();
    CarryTo(3, 204, 216);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_puzzle_click", "mg_puzzle_merged", "mg_puzzle_done"}));
    EXPECT_TRUE(mGame->mDone);
    QuestObject& ready = Quest()->mObjects[Quest()->FindObjSilent("MG_ready")];
    EXPECT_EQ(ready.mX, 100);
    EXPECT_EQ(ready.mY, 120);
    EXPECT_EQ(ready.mCorners[0].x, 100);
    EXPECT_EQ(ready.mCorners[0].y, 120);
    // Input is over.
    mGame->MouseDown(150, 150, 0, 1);
    mGame->MouseMove(160, 150);
    mGame->MouseUp(160, 150, 0, 1);
    Updates(kFullLift);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{});
    EXPECT_EQ(mGame->mHeld, -1);
    EXPECT_EQ(mGame->mPieces[0].mLift, 0.0);
    EXPECT_TRUE(mGame->mVisible);
}

TEST_F(MGPuzzleTest, AStartThatCouldNeverBeDoneIsRefused)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        const char* word;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"one piece",
         [this]() {
             for (const char* name : {"MG_p_2", "MG_p_3", "MG_p_4"})
                 Quest()->mObjectNames.erase(name);
         },
         "start_mg_puzzle", "needs two pieces at least"},
        {"a piece larger than the area", [this]() { mGame->SetMargin(196); }, "start_mg_puzzle",
         "Piece MG_p_1 does not fit the scatter area"},
        {"a negative margin", [this]() { Quest()->Execute("set_mg_puzzle_margin -100"); }, "start_mg_puzzle",
         "Margin -100 of a puzzle game is below 0"},
        {"a margin one below 0", [this]() { Quest()->Execute("set_mg_puzzle_margin -1"); }, "start_mg_puzzle",
         "Margin -1 of a puzzle game is below 0"},
        {"tolerance 0", [this]() { mGame->SetTolerance(0); }, "start_mg_puzzle",
         "Tolerance 0 of a puzzle game is not above 0"},
        {"a negative tolerance", [this]() { mGame->SetTolerance(-2); }, "start_mg_puzzle_rot",
         "Tolerance -2 of a puzzle game is not above 0"},
        {"a piece 20 pixels away from the others",
         [this]() { Quest()->Execute("tport MG_p_4 420 260"); }, "start_mg_puzzle",
         "Piece MG_p_4 of a puzzle game touches no other piece at tolerance 10"},
        {"no lift", [this]() { Quest()->Execute("set_mg_puzzle_anim 0 0.2 4"); }, "start_mg_puzzle",
         "Lift speed 0 of a puzzle game is not above 0"},
        {"no turning", [this]() { Quest()->Execute("set_mg_puzzle_rotation 0"); },
         "start_mg_puzzle_rot", "Rotation speed 0 of a puzzle game is not above 0"},
        {"a clear piece",
         [this]() { ClearPixels(PictureOf("MG_p_3"), [](int, int) { return true; }); },
         "start_mg_puzzle", "Piece MG_p_3 of a puzzle game has no pixel a click can take"},
        {"a piece opaque only on its edges",
         [this]() { ClearPixels(PictureOf("MG_p_2"), [](int u, int v) { return u > 0 && v > 0; }); },
         "start_mg_puzzle", "Piece MG_p_2 of a puzzle game has no pixel a click can take"},
    };
    // The least margin is 0.
    Quest()->Execute("set_mg_puzzle_margin 0");
    Start("start_mg_puzzle");
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_puzzle\\");
        mGame->mVisible = false;
        mGame->SetMargin(0);
        mGame->SetTolerance(10);
        mGame->SetAnimation(0.1, 0, 0);
        mGame->SetRotationSpeed(3);
        Updates(1);
        row.prepare();
        TakeErrors();
        Start(row.word);
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_puzzle_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
}

// A stop in the middle of a game leaves the scene objects where the pieces
// lay; the next start plays the same finished picture again from a new
// scatter, and is won by putting the pieces where the picture has them.
TEST_F(MGPuzzleTest, AStartAfterAStopMidGamePlaysTheFinishedPictureAgain)
{
    for (const char* word : {"start_mg_puzzle", "start_mg_puzzle_rot"}) {
        SCOPED_TRACE(word);
        OpenLocation("quests\\mg_puzzle\\");
        Updates(1);
        Start(word);
        ASSERT_TRUE(mGame->mVisible);
        Updates(2);
        Quest()->Execute("stop_mg_puzzle");
        const std::vector<std::pair<int, int>> stoppedAt = Corners();
        Start(word);
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
        ASSERT_TRUE(mGame->mVisible);
        EXPECT_NE(Corners(), stoppedAt) << "scattered again";
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(Group(i), std::vector<int>{i});
            for (int n = 0; n < 4; n++) {
                EXPECT_EQ(mGame->mPieces[i].mOffsets[n].mDx, kHome[i][0] - kHome[n][0]) << i << " to " << n;
                EXPECT_EQ(mGame->mPieces[i].mOffsets[n].mDy, kHome[i][1] - kHome[n][1]) << i << " to " << n;
            }
        }
        for (int i = 0; i < 4; i++)
            mGame->mPieces[i].mAngle = mGame->mPieces[i].mTargetAngle = 0.0;
        Layout({{0, 100, 120}});
        CarryTo(1, 200, 120);
        CarryTo(2, 100, 220);
        TakePosted();
        CarryTo(3, 204, 216);
        EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_done"}));
        Quest()->Execute("stop_mg_puzzle");
    }
    // Objects the script puts elsewhere after the stop are a new picture.
    Start("start_mg_puzzle");
    Quest()->Execute("stop_mg_puzzle");
    for (int i = 0; i < 4; i++)
        Quest()->Execute(FormatString("tport MG_p_%d %d %d", i + 1, 50 + kHome[i][0], 10 + kHome[i][1]));
    Quest()->Execute("tport MG_p_4 620 400");
    Updates(1);
    Start("start_mg_puzzle");
    ExpectOneError("Piece MG_p_4 of a puzzle game touches no other piece at tolerance 10");
}

TEST_F(MGPuzzleTest, ARefusedStartLeavesTheRunningGameAsItWas)
{
    Start();
    Layout({{0, 100, 100}});
    CarryTo(1, 200, 100);
    const std::vector<std::pair<int, int>> corners = Corners();
    Quest()->Execute("set_mg_puzzle_margin 300");
    TakeErrors();
    Start();
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(Corners(), corners);
    EXPECT_EQ(Group(0), (std::vector<int>{0, 1}));
    // A rotation speed of 0 is harmless without turns, not while they run.
    Quest()->Execute("set_mg_puzzle_rotation 0");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mRotationSpeed, 0.0);
}

// Pieces 6 pixels apart: tolerances above 6 keep them joinable.
TEST_F(MGPuzzleTest, ARunningGameRefusesSettingsThatWouldLeaveItUnfinishable)
{
    Quest()->Execute("tport MG_p_2 406 140");
    Quest()->Execute("tport MG_p_3 300 246");
    Quest()->Execute("tport MG_p_4 406 246");
    Start("start_mg_puzzle_rot");
    ASSERT_TRUE(mGame->mVisible);
    struct Row {
        const char* statement;
        bool taken;
        double tolerance, lift, rotation; // after it
    };
    const Row rows[] = {
        {"set_mg_puzzle_tolerance 6", false, 10, 0.1, 3},    {"set_mg_puzzle_tolerance 6.5", true, 6.5, 0.1, 3},
        {"set_mg_puzzle_tolerance 0", false, 6.5, 0.1, 3},   {"set_mg_puzzle_tolerance 12", true, 12, 0.1, 3},
        {"set_mg_puzzle_anim 0 1 1", false, 12, 0.1, 3},     {"set_mg_puzzle_anim 0.25 1 1", true, 12, 0.25, 3},
        {"set_mg_puzzle_rotation -1", false, 12, 0.25, 3},   {"set_mg_puzzle_rotation 5", true, 12, 0.25, 5},
        {"set_mg_puzzle_margin -1", false, 12, 0.25, 5},     {"set_mg_puzzle_margin 20", true, 12, 0.25, 5},
    };
    for (const Row& row : rows) {
        Quest()->Execute(row.statement);
        EXPECT_EQ(TakeErrors().size(), row.taken ? 0u : 1u) << row.statement;
        EXPECT_EQ(mGame->mTolerance, row.tolerance) << row.statement;
        EXPECT_EQ(mGame->mLiftStep, row.lift) << row.statement;
        EXPECT_EQ(mGame->mRotationSpeed, row.rotation) << row.statement;
    }
    EXPECT_EQ(mGame->mMargin, 20);
    // Stopped, the values are kept for the next start, which checks them.
    Quest()->Execute("stop_mg_puzzle");
    Quest()->Execute("set_mg_puzzle_tolerance 0");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mTolerance, 0.0);
    Start("start_mg_puzzle");
    EXPECT_FALSE(mGame->mVisible);
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Tolerance 0 of a puzzle game"), std::string::npos) << errors[0];
}

// A quarter turn of a piece and its lift (from 0 to 1; a piece is dropped
// only once fully lifted) must each end within a minute of the game's clock
// (6,000 update ticks): a rotation below 0.015 degrees a tick or a lift speed
// below 1/6,000 is refused by the start and by the setter while the game
// runs. At both edges the turning jigsaw is won through the window's input.
TEST_F(MGPuzzleTest, TurnsAndLiftsLongerThanAMinuteAreRefused)
{
    const struct {
        const char* statement;
        const char* error;
    } rows[] = {
        {"set_mg_puzzle_rotation 0.000000001", "set_mg_puzzle_rotation 1e-09: a quarter turn of a piece would take "
                                               "900000000 seconds, longer than a minute; the value must be at "
                                               "least 0.015"},
        {"set_mg_puzzle_rotation 0.0149", "set_mg_puzzle_rotation 0.0149: a quarter turn of a piece would take"},
        {"set_mg_puzzle_anim 0.0001666 1 1", "set_mg_puzzle_anim lift speed 0.0001666: a piece's lift would take 60 "
                                             "seconds, longer than a minute; the value must be at least 0.000166667"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statement);
        Quest()->Execute("stop_mg_puzzle");
        Quest()->Execute(row.statement);
        Start("start_mg_puzzle_rot");
        ExpectOneError(row.error);
        EXPECT_FALSE(mGame->mVisible);
        Quest()->Execute("set_mg_puzzle_rotation 3");
        Quest()->Execute("set_mg_puzzle_anim 0.1 1 1");
        Start("start_mg_puzzle_rot");
        ASSERT_TRUE(mGame->mVisible);
        Quest()->Execute(row.statement);
        ExpectOneError(row.error);
        EXPECT_EQ(mGame->mRotationSpeed, 3.0);
        EXPECT_EQ(mGame->mLiftStep, 0.1);
        Quest()->Execute("stop_mg_puzzle");
        for (int i = 1; i <= 4; i++)
            Quest()->Execute(FormatString("hide MG_p_%d", i));
    }

    Quest()->Execute("set_mg_puzzle_rotation 0.015");
    Quest()->Execute("set_mg_puzzle_anim 0.0001667 1 1");
    SeedRandom(6602);
    Start("start_mg_puzzle_rot");
    EXPECT_TRUE(TakeErrors().empty());
    ASSERT_TRUE(mGame->mVisible);
    TakePosted();
    // Ticks of the game alone until the condition holds; how many.
    auto until = [this](const std::function<bool()>& holds) {
        int ticks = 0;
        while (!holds() && ticks < 30000) {
            mGame->UpdateF(1.0f);
            ticks++;
        }
        return ticks;
    };
    auto carry = [&](int piece, int x, int y) {
        int px = 0, py = 0;
        ASSERT_TRUE(PiecePoint(mGame, piece, px, py)) << piece;
        Move(px, py);
        Press(px, py);
        ASSERT_EQ(mGame->mHeld, piece);
        Release(px, py);
        MGPuzzle::Piece& p = mGame->mPieces[piece];
        const int turns = TurnsToUpright(mGame, piece);
        for (int k = 0; k < turns; k++)
            Click(px, py, -1);
        EXPECT_LE(until([&p] { return p.mAngle == p.mTargetAngle && p.mLift >= 1.0; }), turns * 6000 + 6000);
        const int tx = x + mGame->mGrabX, ty = y + mGame->mGrabY;
        for (int k = 1; k <= 5; k++)
            Move(px + (tx - px) * k / 5, py + (ty - py) * k / 5);
        Click(tx, ty);
        EXPECT_LE(until([this] { return mGame->mHeld < 0; }), 6000);
        EXPECT_EQ(Corners()[piece], std::make_pair(x, y)) << piece;
    };
    carry(0, 300, 150);
    for (int i = 1; i < 4; i++) {
        int x = 0, y = 0;
        PlaceBeside(mGame, i, 0, x, y);
        carry(i, x, y);
    }
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_merged", "mg_puzzle_merged",
                                                  "mg_puzzle_done"}));
    EXPECT_TRUE(mGame->mDone);
}

TEST_F(MGPuzzleTest, StopPutsTheSceneObjectsWhereThePiecesLie)
{
    Start();
    Layout({{0, 100, 100}});
    CarryTo(1, 200, 100);
    Quest()->Execute("show MG_p_3");
    Quest()->Execute("fade_out MG_p_3");
    Updates(20);
    ASSERT_LT(Quest()->mObjects[Quest()->FindObjSilent("MG_p_3")].mOpacity, 1.0);
    mApp->SetCursor(CURSOR_POINTER);
    const std::vector<std::pair<int, int>> corners = Corners();
    Quest()->Execute("stop_mg_puzzle");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_puzzle_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    for (int i = 0; i < 4; i++) {
        const QuestObject& o = Quest()->mObjects[Quest()->FindObjSilent(FormatString("MG_p_%d", i + 1))];
        EXPECT_EQ(std::make_pair((int)o.mX, (int)o.mY), corners[i]) << i;
        EXPECT_EQ(std::make_pair((int)o.mCorners[0].x, (int)o.mCorners[0].y), corners[i]) << i;
        EXPECT_TRUE(o.mVisible) << i;
        EXPECT_EQ(o.mOpacity, 1.0) << i;
    }
}

// Resting pieces are drawn at their corners, turned about their middles; a
// lifted piece grows by the size change about its middle over its shadow,
// which the shadow shift moves down and right.
TEST_F(MGPuzzleTest, PiecesAreDrawnTurnedAndALiftedOneGrownOverItsShadow)
{
    Quest()->Execute("set_mg_puzzle_anim 0.1 0.5 8");
    Start("start_mg_puzzle_rot overlap");
    Layout({{0, 100, 100}, {1, 260, 100}, {2, 460, 240}});
    const double turns[4] = {0, 180, 0, 0};
    for (int i = 0; i < 4; i++)
        mGame->mPieces[i].mAngle = mGame->mPieces[i].mTargetAngle = turns[i];
    MemoryImage before;
    DrawGame(before);
    Image* upright = mGame->mPieces[0].mPicture;
    Image* turned = mGame->mPieces[1].mPicture;
    // Turned half way about (50, 50), the picture's pixel u comes to 100 - u.
    for (int v = 5; v < 100; v += 10)
        for (int u = 5; u < 100; u += 10) {
            EXPECT_TRUE(SameColour(Pixel(&before, 100 + u, 100 + v), Pixel(upright, u, v), 2)) << u << "," << v;
            EXPECT_TRUE(SameColour(Pixel(&before, 260 + u, 100 + v), Pixel(turned, 100 - u, 100 - v), 4)) << u << "," << v;
        }

    // Lifted: 150 x 150 about (510, 290); the shadow as large about
    // (518, 298) moved by 75 x 0.5 (half the growth) and 8 (the shift).
    Take(2);
    MemoryImage after;
    DrawGame(after);
    Image* lifted = mGame->mPieces[2].mPicture;
    EXPECT_TRUE(SameColour(Pixel(&after, 440, 290), Pixel(lifted, 3, 50), 12));
    EXPECT_TRUE(SameColour(Pixel(&after, 510, 290), Pixel(lifted, 50, 50), 12));
    EXPECT_TRUE(SameColour(Pixel(&after, 580, 360), Pixel(lifted, 96, 96), 12));
    // Right of and below the piece the shadow darkens the screen.
    for (const auto& at : {std::make_pair(600, 330), std::make_pair(540, 385)})
        EXPECT_LT(Pixel(&after, at.first, at.second) & 0xFF, 0xE0u) << at.first << "," << at.second;
    for (const auto& at : {std::make_pair(600, 230), std::make_pair(625, 330), std::make_pair(540, 405)})
        EXPECT_EQ(Pixel(&after, at.first, at.second) & 0xFFFFFF, 0xFFFFFFu) << at.first << "," << at.second;
}

// The test player presses each piece on a pixel that takes it; in the plain
// variant it drags the piece to its place, in the turning one it clicks it
// up, turns it upright with right clicks, carries it and clicks it down.
// The first piece goes to the middle, the others beside it.
TEST_F(MGPuzzleTest, BothVariantsAreWonThroughTheWindowsInput)
{
    auto carry = [this](int piece, int x, int y, bool drag) {
        int px = 0, py = 0;
        ASSERT_TRUE(PiecePoint(mGame, piece, px, py)) << piece;
        Move(px, py);
        Press(px, py);
        ASSERT_EQ(mGame->mHeld, piece);
        if (!drag)
            Release(px, py);
        Updates(1);
        const int turns = TurnsToUpright(mGame, piece);
        for (int k = 0; k < turns; k++)
            Click(px, py, -1);
        Updates(turns * 31 + kFullLift);
        const int tx = x + mGame->mGrabX, ty = y + mGame->mGrabY;
        for (int k = 1; k <= 5; k++) {
            Move(px + (tx - px) * k / 5, py + (ty - py) * k / 5);
            Updates(1);
        }
        if (drag)
            Release(tx, ty);
        else
            Click(tx, ty);
        Updates(kFullLift);
        EXPECT_EQ(Corners()[piece], std::make_pair(x, y)) << piece;
    };
    for (bool turning : {false, true}) {
        SCOPED_TRACE(turning ? "turning" : "plain");
        SeedRandom(turning ? 6602 : 6601);
        Start(turning ? "start_mg_puzzle_rot" : "start_mg_puzzle");
        ASSERT_TRUE(mGame->mVisible);
        int turned = 0;
        for (int i = 0; i < 4; i++)
            turned += mGame->mPieces[i].mAngle != 0.0;
        EXPECT_EQ(turned > 0, turning);
        TakePosted();
        carry(0, 300, 150, !turning);
        for (int i = 1; i < 4; i++) {
            int x = 0, y = 0;
            PlaceBeside(mGame, i, 0, x, y);
            carry(i, x, y, !turning);
        }
        EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_merged", "mg_puzzle_merged",
                                                      "mg_puzzle_done"}));
        EXPECT_TRUE(mGame->mDone);
        EXPECT_EQ(Corners(), (std::vector<std::pair<int, int>>{{300, 150}, {400, 150}, {300, 250}, {400, 250}}));
        // The pieces stay assembled in the scene for the next start, which
        // draws them itself.
        Quest()->Execute("stop_mg_puzzle");
        for (int i = 1; i <= 4; i++)
            Quest()->Execute(FormatString("hide MG_p_%d", i));
    }
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
