// Sliding lines on the sample's slate, a 4 x 4 board laid on the diagonals,
// with kinds set by the test: the direction voted by the drag, the pointer
// projected on the line, a row of 8 shifted with wrap-around and snapped back
// without a line, presses while tokens slide, clicks between tokens, the last
// net, drops with no token near and onto holes, the drawing of a dragged line,
// the shuffle, the refusals and the slate won through the window's input.
#include "MatchBoardPlayers.h"
#include "MiniGameFixture.h"

#include "app/MTRand.h"
#include "game/panel/MainPanel.h"
#include "minigames/MGSquidge.h"

#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr uint32_t kTokenColours[4] = {0xDC2828, 0x28B43C, 0x2850DC, 0xF0C81E};

// A board with no line (rows of columns 0 to 3).
const std::vector<std::string> kBoard = {"0123", "1201", "1312", "2030"};

class MGSquidgeTest : public MiniGameFixture {
protected:
    MGSquidge* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_squidge\\");
        mGame = static_cast<MGSquidge*>(mApp->mMGSquidge);
        SeedRandom(60);
    }
    void Start() { ASSERT_TRUE(Quest()->Execute("start_mg_squidge")); }
    MatchBoard& Board() { return mGame->mBoard; }
    int Token(int c, int r) { return Board().TokenAt(c, r); }
    void SetKinds(const std::vector<std::string>& rows)
    {
        for (int r = 0; r < (int)rows.size(); r++)
            for (int c = 0; c < (int)rows[r].size(); c++)
                if (rows[r][c] != '.')
                    Board().mTokens[Token(c, r)].mKind = rows[r][c] - '0';
    }
    // The sample's layout: the net of column c, row r.
    static int NetX(int c, int r) { return 250 + (c + r + 2) * 40; }
    static int NetY(int c, int r) { return 280 + (r - c) * 30; }
    // The centre of a token where it rests now.
    int X(int t) { return (int)Board().mTokens[t].mX + 21; }
    int Y(int t) { return (int)Board().mTokens[t].mY + 15; }
    // Nets of row 0 added at columns from..to (0-based).
    void AddRowNets(int from, int to)
    {
        for (int c = from; c <= to; c++) {
            const std::string name = "MG_net_" + std::to_string(c + 1) + "_1";
            Quest()->Execute("load MG_net as " + name);
            Quest()->Execute("tport " + name + " " + std::to_string(NetX(c, 0)) + " " + std::to_string(NetY(c, 0)));
        }
        Updates(1);
    }
    // A press on the token, `moves` drag events along (dx, dy) in equal
    // parts, a release at the end.
    void Drag(int t, int dx, int dy, int moves, bool release = true)
    {
        const int x = X(t), y = Y(t);
        Move(x, y);
        Press(x, y);
        for (int i = 1; i <= moves; i++)
            Move(x + dx * i / moves, y + dy * i / moves);
        if (release)
            Release(x + dx, y + dy);
    }
    std::vector<int> Columns(int row)
    {
        std::vector<int> out;
        for (int i = 0; i < Board().mTokenCount; i++)
            if (Board().mTokens[i].mRow == row)
                out.push_back(Board().mTokens[i].mColumn);
        return out;
    }
};

TEST_F(MGSquidgeTest, StartReadsTheDiagonalBoardAndDealsNoLine)
{
    Start();
    EXPECT_EQ(mApp->mMiniGameRegistry.mSquidge, static_cast<MGSquidgeApi*>(mGame));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_squidge_shown"));
    EXPECT_EQ(Board().mCellCount, 16);
    EXPECT_EQ(Board().mTokenPictureCount, 4);
    EXPECT_EQ(Board().mCells[Board().CellAt(3, 0)].mX, NetX(3, 0));
    EXPECT_EQ(Board().mCells[Board().CellAt(3, 0)].mY, NetY(3, 0));
    EXPECT_FALSE(Board().HasMatch());
    mApp->SetCursor(CURSOR_POINTER);
    Updates(1);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    mGame->Stop();
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_squidge_shown"));
}

TEST_F(MGSquidgeTest, TheDragVotesForARowOrAColumnAndFiveVotesFixIt)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    struct Row {
        int dx, dy;
        char direction;
    };
    const Row rows[] = {
        {12, 0, 'r'},  // purely horizontal
        {0, 12, 'r'},  // purely vertical
        {12, 9, 'c'},  // down-right: along a column
        {-12, -9, 'c'}, // up-left
        {12, -9, 'r'}, // up-right: along a row
        {-12, 9, 'r'},
    };
    const int t = Token(1, 1);
    for (const Row& row : rows) {
        Drag(t, row.dx, row.dy, 1, false);
        EXPECT_EQ(mGame->mDirection, row.direction) << row.dx << "," << row.dy;
        Release(X(t), Y(t));
        EXPECT_EQ(mGame->mDirection, 'n');
        Updates(1);
    }
    // Five column votes fix the column; four do not.
    Drag(t, 40, 30, 5, false);
    EXPECT_EQ(mGame->mColumnVotes, 5);
    Move(X(t) + 40, Y(t) - 30);
    EXPECT_EQ(mGame->mDirection, 'c');
    Release(X(t), Y(t));
    Updates(1);
    Drag(t, 40, 30, 4, false);
    Move(X(t) + 40, Y(t) - 30);
    EXPECT_EQ(mGame->mDirection, 'r');
    EXPECT_EQ(mGame->mRowVotes, 1);
    EXPECT_EQ(mGame->mColumnVotes, 0);
    Release(X(t), Y(t));
    Updates(1);
    // The drawn line follows the pointer only along its own direction: the
    // row step is (40, -30), the pointer's (40, -30) projects on itself, a
    // pointer across the fixed row adds nothing.
    Drag(t, 40, -30, 5, false);
    EXPECT_EQ(mGame->mDragX, X(t) + 40);
    EXPECT_EQ(mGame->mDragY, Y(t) - 30);
    Move(X(t) + 30, Y(t) + 40); // at right angles to the row
    EXPECT_EQ(mGame->mDragX, X(t));
    EXPECT_EQ(mGame->mDragY, Y(t));
    Release(X(t), Y(t));
}

// A row of 8: the four nets of the board's first row and four more beyond.
TEST_F(MGSquidgeTest, ARowOfEightDroppedThreeCellsOnShiftsWithWrapOrSnapsBack)
{
    AddRowNets(4, 7);
    Start();
    ASSERT_EQ(Board().mCellCount, 20);
    const std::vector<std::string> board = {"01230123", "1201", "1312", "2030"};
    SetKinds(board);
    Updates(1);
    // Shifted by 3 the row holds 1 2 3 0 ...: column 0 becomes 1 1 1.
    ASSERT_FALSE(Board().HasMatch());
    std::vector<int> before(8);
    for (int c = 0; c < 8; c++)
        before[c] = Token(c, 0);
    const int from = Token(0, 0), to = Token(3, 0);
    Drag(from, X(to) - X(from), Y(to) - Y(from), 6);
    EXPECT_EQ(mGame->mLastMove, 'r');
    for (int c = 0; c < 8; c++) {
        EXPECT_EQ(Board().mTokens[before[c]].mColumn, (c + 3) % 8) << c;
        EXPECT_EQ(Board().mTokens[before[c]].mRow, 0);
        EXPECT_EQ(Board().mTokens[before[c]].mAppearTimer, 0.001);
    }
    EXPECT_TRUE(Board().HasMatch());
    EXPECT_EQ(mGame->mDragged, -1);

    // Without the pair of 1s in column 0 no line comes: the row snaps back,
    // fading in as the drag had fixed its direction.
    OpenLocation("quests\\mg_squidge\\");
    AddRowNets(4, 7);
    Start();
    std::vector<std::string> plain = board;
    plain[2][0] = '3';
    SetKinds(plain);
    Updates(1);
    ASSERT_FALSE(Board().HasMatch());
    for (int c = 0; c < 8; c++)
        before[c] = Token(c, 0);
    Drag(Token(0, 0), X(Token(3, 0)) - X(Token(0, 0)), Y(Token(3, 0)) - Y(Token(0, 0)), 6);
    for (int c = 0; c < 8; c++) {
        EXPECT_EQ(Board().mTokens[before[c]].mColumn, c);
        EXPECT_EQ(Board().mTokens[before[c]].mAppearTimer, Board().mAppearTime);
    }
    Updates(1);
    // A drag of fewer than five events snaps back at once.
    Drag(Token(0, 0), X(Token(3, 0)) - X(Token(0, 0)), Y(Token(3, 0)) - Y(Token(0, 0)), 2);
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(Board().mTokens[before[c]].mAppearTimer, 0.01);
}

TEST_F(MGSquidgeTest, AShiftedColumnLeavesByItsColumnAndItsNetsFall)
{
    Start();
    Start();
    // Column 1 (1 0 3 2) shifted one down reads 2 1 0 3: row 1 becomes 1 1 1 1.
    SetKinds({"0123", "1011", "2302", "1230"});
    Updates(1);
    ASSERT_FALSE(Board().HasMatch());
    const int from = Token(1, 0), to = Token(1, 1);
    Drag(from, X(to) - X(from), Y(to) - Y(from), 6); // column 1 down by one: 0 1 2 3
    EXPECT_EQ(mGame->mLastMove, 'l');
    EXPECT_EQ(Board().mTokens[from].mRow, 1);
    TakePosted();
    Updates(1);
    const std::vector<std::string> posted = TakePosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], "mg_squidge_match4");
    EXPECT_EQ(posted[1], "mg_squidge_match3");
    for (int c = 0; c < 4; c++) {
        const MatchCell& cell = Board().mCells[Board().CellAt(c, 1)];
        EXPECT_FALSE(cell.mIntact);
        EXPECT_GT(cell.mFallTimer, 0.0); // they fall
    }
}

TEST_F(MGSquidgeTest, PressesWhileTokensSlideGoOnlyToThePanelAndClicksBetweenTokensPost)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    TakePosted();
    Board().mTokens[0].mX += 60; // sliding home
    Updates(1);
    ASSERT_FALSE(mGame->mSettled);
    Click(X(Token(2, 2)), Y(Token(2, 2)));
    Click(20, 300);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(mGame->mPressed, -1);
    for (int i = 0; i < 10 && !mGame->mSettled; i++)
        Updates(1);
    ASSERT_TRUE(mGame->mSettled);
    Click(X(Token(2, 2)), Y(Token(2, 2)));
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_squidge_ball"});
    Click(X(Token(2, 2)) + 40, Y(Token(2, 2))); // between the tokens of two rows
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_squidge_click"});
    int hudY = -1;
    for (int y = 599; y > 300 && hudY < 0; y--)
        if (mApp->mMainPanel->IsOverHud(400, y))
            hudY = y;
    ASSERT_GE(hudY, 0);
    Click(400, hudY);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(MGSquidgeTest, TheLastNetPostsTheHundredthPercentThenDoneOnceAndPressesEnd)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    TakePosted();
    for (int i = 0; i < Board().mCellCount; i++)
        Board().mCells[i].mIntact = false;
    Updates(1);
    std::vector<std::string> posted = TakePosted();
    ASSERT_EQ(posted.size(), 101u);
    EXPECT_EQ(posted[99], "mg_squidge_100_percent");
    EXPECT_EQ(posted[100], "mg_squidge_done");
    EXPECT_TRUE(mGame->mDone);
    Updates(3);
    Click(X(Token(1, 1)), Y(Token(1, 1)));
    Click(20, 300);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(mGame->mPressed, -1);
}

TEST_F(MGSquidgeTest, ADropWithNoTokenNearOrOntoAHoleMovesNothing)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    const int t = Token(0, 0);
    Drag(t, 40, -30, 6, false);
    ASSERT_EQ(mGame->mDirection, 'r');
    mGame->MouseUp(5000, -5000, 0, 1); // beyond twice the width from every token
    EXPECT_EQ(Columns(0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(mGame->mDragged, -1);
    EXPECT_EQ(Board().mTokens[t].mAppearTimer, 0.0);
    Release(0, 0);

    // Row 0 with a hole at column 4 and a net at 5: a shift of one would put
    // the token of column 3 where there is no net.
    OpenLocation("quests\\mg_squidge\\");
    AddRowNets(5, 5);
    Start();
    SetKinds({"0120.1", "2201", "1312", "2030"});
    Updates(1);
    ASSERT_FALSE(Board().HasMatch());
    const int first = Token(0, 0);
    Drag(first, X(Token(1, 0)) - X(first), Y(Token(1, 0)) - Y(first), 6);
    for (int c : {0, 1, 2, 3, 5})
        EXPECT_GE(Token(c, 0), 0) << c;
    EXPECT_EQ(Board().mTokens[first].mColumn, 0);
    EXPECT_EQ(Board().mTokens[first].mAppearTimer, Board().mAppearTime); // shifted and undone
    EXPECT_EQ(Token(4, 0), -1);
}

TEST_F(MGSquidgeTest, TheDraggedLineIsDrawnFiveTimesOverTheHighlightUnderTheMask)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    MemoryImage screen;
    DrawScreen(screen);
    // The mask's dark frame (its top left corner carries the way back).
    EXPECT_TRUE(SameColour(Pixel(&screen, 5, 300), 0x101018));
    const int t = Token(1, 2);
    EXPECT_TRUE(SameColour(Pixel(&screen, X(t), Y(t)), kTokenColours[3]));
    // Column 1 dragged 20 px down-right: its tokens drawn moved, and once
    // more a whole column length before them.
    Drag(t, 16, 12, 5, false);
    ASSERT_EQ(mGame->mDirection, 'c');
    DrawScreen(screen);
    const int ox = mGame->mDragX - mGame->mDragStartX, oy = mGame->mDragY - mGame->mDragStartY;
    EXPECT_EQ(ox, 16);
    EXPECT_EQ(oy, 12);
    for (int r = 0; r < 4; r++) {
        const int u = Token(1, r);
        const uint32_t colour = kTokenColours[kBoard[r][1] - '0'];
        EXPECT_TRUE(SameColour(Pixel(&screen, X(u) + ox, Y(u) + oy), colour)) << r;
    }
    // The wrapped copy of row 3's token, one column length (4 steps) above.
    const int last = Token(1, 3);
    const int wx = X(last) + ox - 4 * 40, wy = Y(last) + oy - 4 * 30;
    EXPECT_TRUE(SameColour(Pixel(&screen, wx, wy), kTokenColours[kBoard[3][1] - '0'])) << wx << "," << wy;
    Release(X(t), Y(t));
}

TEST_F(MGSquidgeTest, TheShuffleDealsAFreshBoardWithoutALine)
{
    Start();
    Updates(1);
    TakePosted();
    mGame->mPressed = 3;
    mGame->ShuffleBoard();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_squidge_reset"});
    EXPECT_EQ(mGame->mPressed, -1);
    EXPECT_FALSE(Board().HasMatch());
    for (int i = 0; i < Board().mTokenCount; i++)
        EXPECT_EQ(Board().mTokens[i].mAppearTimer, Board().mAppearTime);
    // One kind: no dealing is free of lines; the board stays, one error.
    Board().mTokenPictureCount = 1;
    mGame->ShuffleBoard();
    mGame->ShuffleBoard();
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(MGSquidgeTest, AStartThatCouldNeverPlayIsRefused)
{
    const MatchBoard before = mGame->mBoard;
    struct Row {
        const char* name;
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no net",
         [](ObservedQuest* q) {
             for (int a = 1; a <= 4; a++)
                 for (int b = 1; b <= 4; b++)
                     q->mObjectNames.erase("MG_net_" + std::to_string(a) + "_" + std::to_string(b));
         },
         "No net MG_net_1_1"},
        {"one kind", [](ObservedQuest* q) { q->mObjectNames.erase("MG_token_2"); }, "two token pictures"},
        {"no mask", [](ObservedQuest* q) { q->mObjectNames.erase("MG_mask"); }, "No such object or reference"},
        {"no highlight", [](ObservedQuest* q) { q->mObjectNames.erase("MG_HL"); }, "No such object or reference"},
        {"a win never reached", [](ObservedQuest* q) { q->Execute("set_mg_squidge_win_cond 1.01"); }, "above 1"},
        {"a win before any move", [](ObservedQuest* q) { q->Execute("set_mg_squidge_win_cond 0"); },
         "set_mg_squidge_win_cond 0: the game would be won before any move"},
        {"tokens off the game", [](ObservedQuest* q) { q->Execute("set_mg_squidge_dXY 0 100000"); },
         "set_mg_squidge_dXY 0 100000: the token of net column 1, row 1 would lie off the game"},
        {"tokens that never come back", [](ObservedQuest* q) { q->Execute("set_mg_squidge_ret_speed 0"); },
         "set_mg_squidge_ret_speed 0: the value must be a number above 0"},
        {"tokens that crawl back", [](ObservedQuest* q) { q->Execute("set_mg_squidge_ret_speed 0.000001"); },
         "set_mg_squidge_ret_speed 1e-06: a token's way back across the game would take 10000000 seconds, longer than "
         "a minute"},
        {"a fall of more than a minute", [](ObservedQuest* q) { q->Execute("set_mg_squidge_fanim_time 6001"); },
         "set_mg_squidge_fanim_time 6001: a net's fall would take 60 seconds, longer than a minute"},
        {"a fall backwards", [](ObservedQuest* q) { q->Execute("set_mg_squidge_fanim_time -100"); },
         "set_mg_squidge_fanim_time -100: the value must be a number not below 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mGame->SetWinFraction(1.0);
        mGame->SetReturnSpeed(10.0);
        mGame->SetFallTime(100.0);
        mGame->SetTokenOffset(before.mOffsetX, before.mOffsetY);
        OpenLocation("quests\\mg_squidge\\");
        row.prepare(Quest());
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_squidge_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }

    // While the slate is played, the setter refuses the same and keeps the
    // old value.
    mGame->SetFallTime(100.0);
    OpenLocation("quests\\mg_squidge\\");
    Start();
    ASSERT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_squidge_ret_speed -3");
    ExpectOneError("set_mg_squidge_ret_speed -3: the value must be a number above 0");
    EXPECT_EQ(mGame->mBoard.mReturnSpeed, 10.0);
    Quest()->Execute("set_mg_squidge_win_cond 0");
    ExpectOneError("set_mg_squidge_win_cond 0: the game would be won before any move");
    EXPECT_EQ(mGame->mBoard.mWinFraction, before.mWinFraction);
    Quest()->Execute("set_mg_squidge_dXY -100000 -100000");
    ExpectOneError("set_mg_squidge_dXY -100000 -100000: the token of net column 1, row 1 would lie off the game");
    EXPECT_EQ(mGame->mBoard.mOffsetX, before.mOffsetX);
    EXPECT_EQ(mGame->mBoard.mOffsetY, before.mOffsetY);
}

// The board rule of match-three holds on the slate too: without the nets at
// column 2, row 1 and column 1, row 2 the corner lies on no line of three and
// at the edge, so 13 of the 14 nets can ever break.
TEST_F(MGSquidgeTest, AWinFractionAboveTheNetsThatCanEverBreakIsRefused)
{
    Quest()->mObjectNames.erase("MG_net_2_1");
    Quest()->mObjectNames.erase("MG_net_1_2");
    Quest()->Execute("set_mg_squidge_win_cond 0.9286");
    Start();
    ExpectOneError("set_mg_squidge_win_cond 0.9286: only 13 of the 14 nets can ever break (the net at column 1, row 1 "
                   "lies on no line of three and at the board's edge); the value must be at most 0.928571");
    EXPECT_FALSE(mGame->mVisible);
    Quest()->Execute("set_mg_squidge_win_cond 0.9285");
    Start();
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_squidge_win_cond 1");
    ExpectOneError("set_mg_squidge_win_cond 1: only 13 of the 14 nets can ever break");
    EXPECT_EQ(Board().mWinFraction, 0.9285);
}

TEST_F(MGSquidgeTest, NetsBeyondTwoHundredFiftySixAreLeftOutWithOneError)
{
    // The sample's 16 nets and 256 more in rows 5 to 20; twelve kinds, so
    // that a dealing without a line comes soon on so large a board.
    for (int k = 5; k <= 12; k++)
        Quest()->Execute("load MG_token_1 as MG_token_" + std::to_string(k));
    for (int b = 5; b <= 20; b++)
        for (int a = 1; a <= 16; a++)
            Quest()->Execute("load MG_net as MG_net_" + std::to_string(a) + "_" + std::to_string(b));
    Updates(1);
    Start();
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(Board().mCellCount, 256);
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("left out"), std::string::npos) << errors[0];
}

// The player looks for a row or column shift that makes a line and drags the
// line there through the window's input (asking for the shuffle when none
// does), until the game is done.
TEST_F(MGSquidgeTest, APlayerShiftingLinesThatMatchWinsTheSlate)
{
    Quest()->Execute("set_mg_squidge_win_cond 0.5");
    Start();
    Updates(1);
    TakePosted();
    bool done = false;
    for (int move = 0; move < 60 && !done; move++) {
        int fromT = -1, toT = -1;
        FirstShift(Board(), fromT, toT);
        if (fromT < 0) {
            mGame->ShuffleBoard(); // stuck: the player asks for the hint
            Updates(1);
            continue;
        }
        Drag(fromT, X(toT) - X(fromT), Y(toT) - Y(fromT), 6);
        for (int i = 0; i < 80 && !done; i++) {
            Updates(1);
            const std::vector<std::string> posted = TakePosted();
            done = std::find(posted.begin(), posted.end(), "mg_squidge_done") != posted.end();
            if (mGame->mSettled && !Board().HasMatch())
                break;
        }
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(mGame->mDone);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
