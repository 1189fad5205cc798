// The match board built in code: neighbours on boards with holes, lines and
// their counts, the move and hint searches in their order of trial, the drop
// by column and by row, enclosed nets, sliding, progress and the bounded
// dealing.
#include "base/MTRand.h"
#include "minigames/MatchBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Lumo;

namespace {

// A board from rows of kind digits; '.' is a hole. Cells on a 50 pixel grid.
void Build(MatchBoard& board, const std::vector<std::string>& rows)
{
    board.Clear();
    for (int r = 0; r < (int)rows.size(); r++)
        for (int c = 0; c < (int)rows[r].size(); c++)
            if (rows[r][c] != '.')
                board.AddCell(nullptr, c, r, c * 50, r * 50);
    board.PlaceTokens();
    int i = 0;
    for (int r = 0; r < (int)rows.size(); r++)
        for (int c = 0; c < (int)rows[r].size(); c++)
            if (rows[r][c] != '.')
                board.mTokens[i++].mKind = rows[r][c] - '0';
    board.mTokenPictureCount = 4;
}

// The kinds as rows of digits, read from the tokens' places.
std::vector<std::string> Kinds(const MatchBoard& board, int columns, int rows)
{
    std::vector<std::string> out(rows, std::string(columns, '.'));
    for (int i = 0; i < board.mTokenCount; i++)
        out[board.mTokens[i].mRow][board.mTokens[i].mColumn] = char('0' + board.mTokens[i].mKind);
    return out;
}

std::vector<int> Counts(const MatchBoard& board)
{
    std::vector<int> counts;
    for (int i = 0; i < board.mTokenCount; i++)
        counts.push_back(board.mTokens[i].mMatchCount);
    return counts;
}

TEST(MatchBoardTest, NeighboursComeFromColumnsAndRowsAndHolesHaveNone)
{
    MatchBoard b;
    Build(b, {"01.", "230", ".12"});
    EXPECT_EQ(b.CellAt(2, 0), -1);
    EXPECT_EQ(b.TokenAt(2, 0), -1);
    EXPECT_EQ(b.TokenAt(1, 1), 3);
    EXPECT_EQ(b.TokenAt(-1, 1), -1);
    EXPECT_EQ(b.TokenAt(3, 1), -1);
    EXPECT_TRUE(b.AreNeighbours(0, 1));
    EXPECT_TRUE(b.AreNeighbours(1, 3));
    EXPECT_FALSE(b.AreNeighbours(0, 3)); // diagonal
    EXPECT_FALSE(b.AreNeighbours(2, 4)); // two columns apart
    // A swap exchanges the places; the positions stay until the slide.
    const double x0 = b.mTokens[0].mX;
    b.SwapCells(0, 1);
    EXPECT_EQ(b.TokenAt(1, 0), 0);
    EXPECT_EQ(b.TokenAt(0, 0), 1);
    EXPECT_EQ(b.mTokens[0].mX, x0);
    EXPECT_EQ(b.TargetX(0), 50 + b.mOffsetX);
}

TEST(MatchBoardTest, DistancesRunToTheTokensCentreAndTheNearestIsFoundBelowTwiceTheWidth)
{
    MatchBoard b;
    Build(b, {"01"});
    // No pictures: a token has no size, so nothing is under any point.
    EXPECT_EQ(b.TokenUnderPoint(10, 20), -1);
    EXPECT_EQ(b.TokenDistance(0, 3, 20), 4.0);
    EXPECT_EQ(b.NearestTokenInRow(60, 16, 0), 1);
    EXPECT_EQ(b.NearestTokenInRow(60, 16, 1), -1);
    b.mWidgetWidth = 10; // the search reaches below twice the width
    EXPECT_EQ(b.NearestTokenInColumn(3, 16 + 19, 0), 0);
    EXPECT_EQ(b.NearestTokenInColumn(3, 16 + 20, 0), -1);
}

TEST(MatchBoardTest, ALineOfFourCountsOneTwoTwoOneAndCrossingLinesShareTheirMiddle)
{
    MatchBoard b;
    Build(b, {"1111", "2323"});
    b.mFallOnMatch = true;
    MatchCheck check;
    b.RemoveMatched(true, check);
    EXPECT_EQ(check.mRemoved, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(check.mCountSeen[1], 2);
    EXPECT_EQ(check.mCountSeen[2], 2);
    EXPECT_EQ(check.mKindCounts[1], 4);
    // Only the tokens checked after their nets broke count as on broken nets.
    EXPECT_EQ(check.mBrokenTokens, 3);
    for (int c = 0; c < 4; c++) {
        EXPECT_FALSE(b.mCells[c].mIntact);
        EXPECT_EQ(b.mCells[c].mFallTimer, b.mFallTime);
    }

    Build(b, {"010", "111", "010"});
    b.RemoveMatched(false, check);
    EXPECT_EQ(check.mRemoved, (std::vector<int>{1, 3, 4, 5, 7}));
    EXPECT_EQ(check.mCountSeen[1], 4);
    EXPECT_EQ(check.mCountSeen[2], 1);

    // A line of five: its middle is in three lines.
    Build(b, {"11111"});
    b.RemoveMatched(true, check);
    EXPECT_EQ(check.mCountSeen[1], 2);
    EXPECT_EQ(check.mCountSeen[2], 2);
    EXPECT_EQ(check.mCountSeen[3], 1);
    EXPECT_EQ(Counts(b), (std::vector<int>{1, 2, 3, 2, 1})); // cleared only by FinishCheck
    b.FinishCheck();
    EXPECT_EQ(Counts(b), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(MatchBoardTest, MatchedTokensLeaveByTheirColumnOrTheirRow)
{
    MatchBoard b;
    Build(b, {"012", "333", "201"});
    MatchCheck check;
    b.RemoveMatched(true, check);
    // The row of 3s is taken off; each token enters its column at the top.
    EXPECT_EQ(Kinds(b, 3, 3), (std::vector<std::string>{"333", "012", "201"}));
    for (int t : check.mRemoved)
        EXPECT_EQ(b.mTokens[t].mAppearTimer, b.mAppearTime);

    Build(b, {"031", "132", "230"});
    b.RemoveMatched(false, check);
    // The column of 3s leaves by its rows: the rest move back, each 3 goes last.
    EXPECT_EQ(Kinds(b, 3, 3), (std::vector<std::string>{"013", "123", "203"}));
}

// A column or a row with a hole: the tokens move on past it to the next
// cell, so after the drop every cell holds a token and every token stands on
// a cell (the board stays winnable).
TEST(MatchBoardTest, TokensDropPastAHoleToTheNextCell)
{
    auto expectAllOnCells = [](const MatchBoard& b) {
        for (int i = 0; i < b.mTokenCount; i++)
            EXPECT_GE(b.CellAt(b.mTokens[i].mColumn, b.mTokens[i].mRow), 0) << "token " << i;
        for (int i = 0; i < b.mCellCount; i++)
            EXPECT_GE(b.TokenAt(b.mCells[i].mColumn, b.mCells[i].mRow), 0) << "cell " << i;
    };
    // Three by six without the cell (1, 2); a line of 1s down column 1 below
    // the hole. The two tokens above it fall past the hole to rows 4 and 5.
    MatchBoard b;
    Build(b, {"232", "323", "2.2", "313", "212", "313"});
    MatchCheck check;
    b.RemoveMatched(true, check);
    EXPECT_EQ(check.mRemoved.size(), 3u);
    EXPECT_EQ(Kinds(b, 3, 6), (std::vector<std::string>{"212", "313", "2.2", "313", "232", "323"}));
    expectAllOnCells(b);

    // A row with a hole right of a line of 1s: the tokens right of the line
    // move back past the hole, each 1 takes the row's last cell.
    Build(b, {"1112.3"});
    b.RemoveMatched(false, check);
    EXPECT_EQ(Kinds(b, 6, 1), (std::vector<std::string>{"2311.1"}));
    expectAllOnCells(b);
}

TEST(MatchBoardTest, HasMatchAndTheFirstLineItsKindAndItsIntactNets)
{
    MatchBoard b;
    Build(b, {"012", "120", "201"});
    EXPECT_FALSE(b.HasMatch());
    EXPECT_EQ(b.FirstMatchKind(), -1);
    EXPECT_EQ(b.FirstMatchIntactCount(), -1);
    Build(b, {"012", "022", "032"});
    EXPECT_TRUE(b.HasMatch());
    EXPECT_EQ(b.FirstMatchKind(), 0); // the 0 column's middle comes first in table order
    b.mCells[0].mIntact = false;
    b.mCells[6].mIntact = false;
    EXPECT_EQ(b.FirstMatchIntactCount(), 1);
}

TEST(MatchBoardTest, MovesAreTriedRightThenUpAndHintsRightUpLeftDown)
{
    MatchBoard b;
    // Two boards side by side (a column of holes between them). On the left
    // the 1 of column 0 swapped up, or the 0 above it swapped down, makes a
    // line of 0s; on the right the 0 of column 3 swapped up makes a line of 1s.
    Build(b, {"03.12", "12.03", "02.13", "03.12"});
    EXPECT_FALSE(b.HasMatch());
    EXPECT_EQ(b.FindMove(), 4); // the 1: its right swap makes nothing, its upper one a line
    EXPECT_EQ(Kinds(b, 5, 4), (std::vector<std::string>{"03.12", "12.03", "02.13", "03.12"})); // trials undone
    EXPECT_EQ(b.FindAnyHintMove(), 0); // the 0 above it, tried downwards
    EXPECT_EQ(b.FindHintMove(), 0);
    // With the nets under that line broken, the hint prefers the line of 1s
    // over intact nets: the 1 at the top of column 3 swapped down.
    for (int r = 1; r <= 3; r++)
        b.mCells[b.CellAt(0, r)].mIntact = false;
    EXPECT_EQ(b.FindAnyHintMove(), 0);
    EXPECT_EQ(b.FindHintMove(), 2);
    for (int r = 1; r <= 3; r++)
        b.mCells[b.CellAt(3, r)].mIntact = false;
    EXPECT_EQ(b.FindHintMove(), -1);

    Build(b, {"0123", "1230"});
    EXPECT_EQ(b.FindMove(), -1);
    EXPECT_EQ(b.FindAnyHintMove(), -1);
}

TEST(MatchBoardTest, NetsLinkedToTheEdgeStayAndEnclosedOnesBreak)
{
    MatchBoard b;
    Build(b, {"00000", "00000", "00000", "00000", "00000"});
    auto cell = [&b](int c, int r) -> MatchCell& { return b.mCells[b.CellAt(c, r)]; };
    // A ring of broken nets round the centre.
    for (int c = 1; c <= 3; c++)
        for (int r = 1; r <= 3; r++)
            if (c != 2 || r != 2)
                cell(c, r).mIntact = false;
    b.BreakEnclosedNets();
    EXPECT_FALSE(cell(2, 2).mIntact);
    EXPECT_EQ(cell(2, 2).mFallTimer, b.mFallTime);
    EXPECT_TRUE(cell(0, 0).mIntact);
    EXPECT_TRUE(cell(4, 2).mIntact);

    // An open ring: the inner net reaches the edge through (2, 0).
    Build(b, {"00000", "00000", "00000"});
    for (int c = 1; c <= 3; c++)
        cell(c, 2).mIntact = false;
    cell(1, 1).mIntact = cell(3, 1).mIntact = cell(1, 0).mIntact = cell(3, 0).mIntact = false;
    b.BreakEnclosedNets();
    EXPECT_TRUE(cell(2, 1).mIntact);
    EXPECT_TRUE(cell(2, 0).mIntact);

    // A net beside a hole is on the edge.
    Build(b, {"000", "0.0", "000"});
    for (int i = 0; i < b.mCellCount; i++)
        b.mCells[i].mIntact = false;
    cell(2, 1).mIntact = true;
    b.BreakEnclosedNets();
    EXPECT_TRUE(cell(2, 1).mIntact);
}

TEST(MatchBoardTest, TokensSlideAtTheReturnSpeedAndAppearingOnesSnap)
{
    MatchBoard b;
    Build(b, {"01", "23"});
    b.mFallOnMatch = true;
    b.SwapCells(0, 1); // 0 now belongs 50 px to the right
    b.mTokens[2].mAppearTimer = 5.0;
    b.mTokens[2].mX = 300;
    b.mCells[3].mFallTimer = 1.5;
    EXPECT_FALSE(b.Slide(1.0));
    EXPECT_DOUBLE_EQ(b.mTokens[0].mX, 3 + 10.0);
    EXPECT_DOUBLE_EQ(b.mTokens[1].mX, 53 - 10.0);
    EXPECT_DOUBLE_EQ(b.mTokens[2].mX, 3.0);
    EXPECT_EQ(b.mTokens[2].mAppearTimer, 5.0); // runs down only once settled
    EXPECT_EQ(b.mCells[3].mFallTimer, 0.5);
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(b.Slide(1.0)); // the last 10 px are not below the speed
    EXPECT_EQ(b.mCells[3].mFallTimer, 0.0);
    EXPECT_DOUBLE_EQ(b.mTokens[0].mX, 53.0);
    EXPECT_EQ(b.mTokens[2].mAppearTimer, 5.0);
    EXPECT_TRUE(b.Slide(1.0));
    EXPECT_EQ(b.mTokens[2].mAppearTimer, 4.0);

    // A frame's way is the speed times its step: 2.5 ticks, 25 pixels.
    Build(b, {"01"});
    b.SwapCells(0, 1);
    EXPECT_FALSE(b.Slide(2.5));
    EXPECT_DOUBLE_EQ(b.mTokens[0].mX, 3 + 25.0);
    EXPECT_DOUBLE_EQ(b.mTokens[1].mX, 53 - 25.0);
}

TEST(MatchBoardTest, EveryWholePercentIsTakenOnceAndTheWinIsAFraction)
{
    MatchBoard b;
    Build(b, {"0120", "1201", "2012"});
    EXPECT_EQ(b.TakePercents(0), std::vector<int>{});
    EXPECT_EQ(b.TakePercents(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(b.TakePercents(1), std::vector<int>{});
    EXPECT_EQ(b.TakePercents(2).back(), 16);
    b.mWinFraction = 0.5;
    EXPECT_FALSE(b.Won(5));
    EXPECT_TRUE(b.Won(6));
    b.mWinFraction = 1.0;
    EXPECT_FALSE(b.Won(11));
    EXPECT_TRUE(b.Won(12));
}

TEST(MatchBoardTest, DealingIsBoundedOnBoardsThatCanNeverPlay)
{
    SeedRandom(5);
    MatchBoard b;
    Build(b, {"00000", "00000", "00000", "00000", "00000"});
    b.mTokenPictureCount = 1; // every dealing has lines
    EXPECT_FALSE(b.DealUntilPlayable(false));
    Build(b, {"00"});
    b.mTokenPictureCount = 2; // no line, but never a move
    EXPECT_TRUE(b.DealUntilPlayable(false));
    EXPECT_FALSE(b.DealUntilPlayable(true));
    Build(b, {"00000", "00000", "00000", "00000", "00000"});
    EXPECT_TRUE(b.DealUntilPlayable(true));
    EXPECT_FALSE(b.HasMatch());
    EXPECT_GE(b.FindMove(), 0);
}

} // namespace
