/*
 * Keeps the nets and tokens of a match board and works out lines of three, possible swaps,
 * refills, broken nets and progress. Nets stay at a fixed column and row while tokens move over
 * them; two lookup grids turn a place into a net or token index, with -1 for none. Code that
 * writes a token's column or row directly must call Reindex before looking tokens up again. A game
 * clears the board, adds cells, places tokens and deals. After that it calls Slide, and once that
 * reports a settled board, RemoveMatched followed by FinishCheck.
 */
#include "minigames/MatchBoard.h"

#include <algorithm>
#include <cmath>

#include "base/MTRand.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

// Offsets, speeds, times and token pictures are not touched, so they carry over to the next board.
void MatchBoard::Clear()
{
    mCellCount = 0;
    mTokenCount = 0;
    mLastPercent = 0;
    mGridColumns = 0;
    mGridRows = 0;
    mCellGrid.clear();
    mTokenGrid.clear();
}

bool MatchBoard::AddCell(Image* picture, int column, int row, int x, int y)
{
    if (mCellCount >= kMaxCells || column < 0 || row < 0)
        return false;
    MatchCell& c = mCells[mCellCount++];
    // The slot may hold a net of an earlier board, so it is reset before it is filled.
    c = MatchCell();
    c.mPicture = picture;
    c.mColumn = column;
    c.mRow = row;
    c.mX = x;
    c.mY = y;
    // The grid grows to fit the furthest cell: column 4 makes it 5 columns wide. The lookup grids
    // are not rebuilt here, so CellAt knows the new cell only after Reindex.
    if (column + 1 > mGridColumns)
        mGridColumns = column + 1;
    if (row + 1 > mGridRows)
        mGridRows = row + 1;
    return true;
}

void MatchBoard::PlaceTokens()
{
    // Each cell gets one token, and token i begins on cell i. The two numbers drift apart as soon
    // as tokens move, so later code has to go through the grids.
    mTokenCount = mCellCount;
    for (int i = 0; i < mCellCount; i++) {
        MatchToken& t = mTokens[i];
        t = MatchToken();
        t.mRow = mCells[i].mRow;
        t.mColumn = mCells[i].mColumn;
        t.mX = mCells[i].mX + mOffsetX;
        t.mY = mCells[i].mY + mOffsetY;
    }
    Reindex();
}

void MatchBoard::Reindex()
{
    const size_t size = (size_t)mGridColumns * mGridRows;
    mCellGrid.assign(size, -1);
    mTokenGrid.assign(size, -1);
    for (int i = 0; i < mCellCount; i++) {
        const int at = GridIndex(mCells[i].mColumn, mCells[i].mRow);
        // If two cells share a place, the first one added keeps it. The token loop below runs
        // backwards, so there too the lowest index wins. Indices are stored as short and must fit
        // in one.
        if (at >= 0 && mCellGrid[at] < 0)
            mCellGrid[at] = (short)i;
    }
    for (int i = mTokenCount - 1; i >= 0; i--) {
        const int at = GridIndex(mTokens[i].mColumn, mTokens[i].mRow);
        if (at >= 0)
            mTokenGrid[at] = (short)i;
    }
}

int MatchBoard::GridIndex(int column, int row) const
{
    // Both coordinates are tested because a row-by-row index alone would hide a wrong column: on a
    // grid 5 wide, column 5 of row 2 would give 15, which is column 0 of row 3.
    if (column < 0 || row < 0 || column >= mGridColumns || row >= mGridRows)
        return -1;
    return row * mGridColumns + column;
}

void MatchBoard::SetTokenPlace(int token, int column, int row)
{
    MatchToken& t = mTokens[token];
    t.mColumn = column;
    t.mRow = row;
    // The entry for the token's old place is left as it was, so the caller has to fill that place,
    // as SwapCells does by placing both tokens.
    const int at = GridIndex(column, row);
    if (at >= 0)
        mTokenGrid[at] = (short)token;
}

void MatchBoard::DealAll()
{
    for (int i = 0; i < mTokenCount; i++)
        mTokens[i].mKind = Rand(mTokenPictureCount);
}

// Deals at random until no line of three is present and, when needMove is set, some swap would
// make one. After kMaxDealings tries it returns false and leaves the last dealing on the board.
bool MatchBoard::DealUntilPlayable(bool needMove)
{
    for (int n = 0; n < kMaxDealings; n++) {
        DealAll();
        if (!HasMatch() && (!needMove || FindMove() >= 0))
            return true;
    }
    return false;
}

int MatchBoard::TokenWidth(int token) const
{
    const int kind = mTokens[token].mKind;
    // A token without a usable picture has size 0, and so TokenUnderPoint cannot hit it.
    return kind >= 0 && kind < mTokenPictureCount && mTokenPictures[kind] ? mTokenPictures[kind]->mWidth : 0;
}

int MatchBoard::TokenHeight(int token) const
{
    const int kind = mTokens[token].mKind;
    return kind >= 0 && kind < mTokenPictureCount && mTokenPictures[kind] ? mTokenPictures[kind]->mHeight : 0;
}

double MatchBoard::TargetX(int token) const
{
    const int cell = CellAt(mTokens[token].mColumn, mTokens[token].mRow);
    // A token that stands on no cell is its own target, so it stays where it is drawn.
    return cell >= 0 ? mCells[cell].mX + mOffsetX : mTokens[token].mX;
}

double MatchBoard::TargetY(int token) const
{
    const int cell = CellAt(mTokens[token].mColumn, mTokens[token].mRow);
    return cell >= 0 ? mCells[cell].mY + mOffsetY : mTokens[token].mY;
}

int MatchBoard::TokenUnderPoint(int x, int y) const
{
    for (int i = 0; i < mTokenCount; i++) {
        const MatchToken& t = mTokens[i];
        // The borders do not count as hits, and where token rectangles overlap the lowest index
        // wins.
        if (t.mX < x && x < t.mX + TokenWidth(i) && t.mY < y && y < t.mY + TokenHeight(i))
            return i;
    }
    return -1;
}

int MatchBoard::CellAt(int column, int row) const
{
    const int at = GridIndex(column, row);
    return at < 0 ? -1 : mCellGrid[at];
}

int MatchBoard::TokenAt(int column, int row) const
{
    const int at = GridIndex(column, row);
    return at < 0 ? -1 : mTokenGrid[at];
}

void MatchBoard::SwapCells(int a, int b)
{
    // The place of a is saved first, because the next call overwrites it. Only grid places change
    // here; the screen positions follow in Slide. Swapping twice restores the grid, which
    // SwapMakes relies on.
    const int column = mTokens[a].mColumn, row = mTokens[a].mRow;
    SetTokenPlace(a, mTokens[b].mColumn, mTokens[b].mRow);
    SetTokenPlace(b, column, row);
}

bool MatchBoard::AreNeighbours(int a, int b) const
{
    const MatchToken& s = mTokens[a];
    const MatchToken& t = mTokens[b];
    if (s.mColumn == t.mColumn)
        return std::abs(s.mRow - t.mRow) == 1;
    return s.mRow == t.mRow && std::abs(s.mColumn - t.mColumn) == 1;
}

bool MatchBoard::SameKindPair(int t, int a, int b) const
{
    // The index tests come first, so callers may pass the -1 that TokenAt gives for a missing
    // neighbour.
    return a >= 0 && b >= 0 && mTokens[a].mKind == mTokens[t].mKind && mTokens[b].mKind == mTokens[t].mKind;
}

// The first token that is the middle of a line of three (-1 none); its line
// is the row when the row holds one, else the column.
int MatchBoard::FirstMiddle() const
{
    for (int i = 0; i < mTokenCount; i++) {
        const MatchToken& t = mTokens[i];
        if (SameKindPair(i, TokenAt(t.mColumn - 1, t.mRow), TokenAt(t.mColumn + 1, t.mRow)) ||
            SameKindPair(i, TokenAt(t.mColumn, t.mRow - 1), TokenAt(t.mColumn, t.mRow + 1)))
            return i;
    }
    return -1;
}

bool MatchBoard::HasMatch() const
{
    return FirstMiddle() >= 0;
}

int MatchBoard::FirstMatchKind() const
{
    const int t = FirstMiddle();
    return t < 0 ? -1 : mTokens[t].mKind;
}

// Counts the unbroken nets, 0 to 3, under the line that FirstMiddle finds, or returns -1 when
// there is no line. The row is tried before the column, in the same order as FirstMiddle.
int MatchBoard::FirstMatchIntactCount() const
{
    const int t = FirstMiddle();
    if (t < 0)
        return -1;
    const MatchToken& m = mTokens[t];
    int line[3];
    const int left = TokenAt(m.mColumn - 1, m.mRow), right = TokenAt(m.mColumn + 1, m.mRow);
    if (SameKindPair(t, left, right)) {
        line[0] = left;
        line[2] = right;
    } else {
        line[0] = TokenAt(m.mColumn, m.mRow - 1);
        line[2] = TokenAt(m.mColumn, m.mRow + 1);
    }
    line[1] = t;
    int count = 0;
    for (int token : line) {
        const int cell = CellAt(mTokens[token].mColumn, mTokens[token].mRow);
        if (cell >= 0 && mCells[cell].mIntact)
            count++;
    }
    return count;
}

int MatchBoard::FindMove()
{
    for (int i = 0; i < mTokenCount; i++) {
        const MatchToken& t = mTokens[i];
        // Looking right and up is enough to see each neighbouring pair once: the pair below a
        // token is found as the upward pair of the token underneath.
        const int right = TokenAt(t.mColumn + 1, t.mRow);
        if (right >= 0 && SwapMakes(i, right, ANY_LINE))
            return i;
        const int up = TokenAt(t.mColumn, t.mRow - 1);
        if (up >= 0 && SwapMakes(i, up, ANY_LINE))
            return i;
    }
    return -1;
}

// Whether swapping a and b makes a line (of a's kind over an intact net when
// asked); the swap is undone.
bool MatchBoard::SwapMakes(int a, int b, Trial trial)
{
    SwapCells(a, b);
    bool made;
    // ANY_LINE accepts a line of any kind. The other trials compare only the first line found with
    // the kind of a, and OWN_LINE_ON_NET also wants an unbroken net under it.
    if (trial == ANY_LINE)
        made = HasMatch();
    else
        made = FirstMatchKind() == mTokens[a].mKind && (trial == OWN_LINE || FirstMatchIntactCount() > 0);
    SwapCells(a, b);
    return made;
}

int MatchBoard::FindHint(Trial trial)
{
    // All four directions are tried, unlike in FindMove, because the line has to be of token i's
    // own kind and the result therefore depends on which token of the pair comes first.
    static const int kSteps[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (int i = 0; i < mTokenCount; i++)
        for (const auto& s : kSteps) {
            const int other = TokenAt(mTokens[i].mColumn + s[0], mTokens[i].mRow + s[1]);
            if (other >= 0 && SwapMakes(i, other, trial))
                return i;
        }
    return -1;
}

int MatchBoard::FindHintMove()
{
    return FindHint(OWN_LINE_ON_NET);
}

int MatchBoard::FindAnyHintMove()
{
    return FindHint(OWN_LINE);
}

void MatchBoard::TakeMatched(int token)
{
    MatchToken& t = mTokens[token];
    // The count rises once for each line the token is part of, while its net breaks only the first
    // time. Without mFallOnMatch the fall timer is not started, so the net disappears at once.
    t.mMatchCount++;
    const int cell = CellAt(t.mColumn, t.mRow);
    if (cell >= 0 && mCells[cell].mIntact) {
        mCells[cell].mIntact = false;
        if (mFallOnMatch)
            mCells[cell].mFallTimer = mFallTime;
    }
}

// A column or a row may have holes: a token moves on to the next cell of its
// line, past a missing one, so every token stays on a cell.
int MatchBoard::NextCellRow(int column, int row, int last) const
{
    for (int r = row + 1; r < last; r++)
        if (CellAt(column, r) >= 0)
            return r;
    return last;
}

int MatchBoard::PreviousCellColumn(int row, int column, int first) const
{
    for (int c = column - 1; c > first; c--)
        if (CellAt(c, row) >= 0)
            return c;
    return first;
}

// Sends a matched token to the top cell of its column and moves those above it down one cell. With
// cells in rows 0, 1 and 3 and the token taken from row 3, the one in row 1 goes to 3, the one in
// row 0 to 1, and the taken token to 0.
void MatchBoard::DropInColumn(int token)
{
    MatchToken& t = mTokens[token];
    const int column = t.mColumn, row = t.mRow;
    int top = row;
    for (int r = 0; r < row; r++)
        if (CellAt(column, r) >= 0) {
            top = r;
            break;
        }
    for (int i = 0; i < mTokenCount; i++)
        if (i != token && mTokens[i].mColumn == column && mTokens[i].mRow < row)
            mTokens[i].mRow = NextCellRow(column, mTokens[i].mRow, row);
    t.mRow = top;
    // The timer makes Slide place the token at the top at once, where it fades in, while the
    // tokens it made room for slide down visibly.
    t.mAppearTimer = mAppearTime;
    Reindex();
}

// The same refill turned sideways: tokens to the right of the taken one move one cell left, past
// holes, and the taken token goes to the last cell of the row.
void MatchBoard::DropInRow(int token)
{
    MatchToken& t = mTokens[token];
    const int row = t.mRow, column = t.mColumn;
    int last = column;
    for (int c = mGridColumns - 1; c > column; c--)
        if (CellAt(c, row) >= 0) {
            last = c;
            break;
        }
    for (int i = 0; i < mTokenCount; i++)
        if (i != token && mTokens[i].mRow == row && mTokens[i].mColumn > column)
            mTokens[i].mColumn = PreviousCellColumn(row, mTokens[i].mColumn, column);
    t.mColumn = last;
    t.mAppearTimer = mAppearTime;
    Reindex();
}

// Finds straight strips of three nets that have no neighbours outside the strip. Swaps inside one
// only reorder the same three tokens, so they cannot bring a line about. Each member receives the
// lowest and highest cell index of its strip; all other cells keep -1.
void MatchBoard::CutOffStrips(std::vector<int>& firsts, std::vector<int>& lasts) const
{
    firsts.assign(size_t(mCellCount), -1);
    lasts.assign(size_t(mCellCount), -1);
    static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<bool> seen(size_t(mCellCount), false);
    std::vector<int> part;
    for (int i = 0; i < mCellCount; i++) {
        if (seen[size_t(i)])
            continue;
        // The cells a token can reach by swaps from this one.
        part.assign(1, i);
        seen[size_t(i)] = true;
        // The list grows while it is walked, so the loop ends only when no member has an unseen
        // neighbour.
        for (size_t k = 0; k < part.size(); k++)
            for (const auto& step : kSteps) {
                const int n = CellAt(mCells[part[k]].mColumn + step[0], mCells[part[k]].mRow + step[1]);
                if (n >= 0 && !seen[size_t(n)]) {
                    seen[size_t(n)] = true;
                    part.push_back(n);
                }
            }
        if (part.size() != 3)
            continue;
        std::sort(part.begin(), part.end());
        const MatchCell &a = mCells[part[0]], &b = mCells[part[1]], &c = mCells[part[2]];
        const bool inRow = a.mRow == b.mRow && b.mRow == c.mRow;
        const bool inColumn = a.mColumn == b.mColumn && b.mColumn == c.mColumn;
        if (!inRow && !inColumn)
            continue;
        // A token taken from below one of them would pull its token down.
        bool sealed = true;
        for (int member : part)
            for (int r = mCells[member].mRow + 1; r < mGridRows && sealed; r++) {
                const int below = CellAt(mCells[member].mColumn, r);
                sealed = below < 0 || std::find(part.begin(), part.end(), below) != part.end();
            }
        if (!sealed)
            continue;
        for (int member : part) {
            firsts[size_t(member)] = part.front();
            lasts[size_t(member)] = part.back();
        }
    }
}

// Counts the nets that no play can break and keeps the index of the first. A net qualifies if it
// lies in a cut-off strip, when tokens move by swaps, or if no run of three cells passes through
// it and it has an open side, which keeps BreakEnclosedNets from taking it.
NeverBreakingNets MatchBoard::NeverBreaking() const
{
    NeverBreakingNets nets;
    std::vector<int> stripFirsts, stripLasts;
    if (mMovesBySwaps)
        CutOffStrips(stripFirsts, stripLasts);
    for (int i = 0; i < mCellCount; i++) {
        if (mMovesBySwaps && stripFirsts[size_t(i)] >= 0) {
            if (nets.mFirst < 0) {
                nets.mFirst = i;
                nets.mStripFirst = stripFirsts[size_t(i)];
                nets.mStripLast = stripLasts[size_t(i)];
            }
            nets.mCount++;
            continue;
        }
        const int c = mCells[i].mColumn, r = mCells[i].mRow;
        auto at = [this](int column, int row) { return CellAt(column, row) >= 0; };
        bool onRun = false;
        // The three windows cover each run that could contain the cell: for column 4 they are 2 to
        // 4, 3 to 5 and 4 to 6, and likewise for rows.
        for (int k = -2; k <= 0 && !onRun; k++)
            onRun = (at(c + k, r) && at(c + k + 1, r) && at(c + k + 2, r)) ||
                    (at(c, r + k) && at(c, r + k + 1) && at(c, r + k + 2));
        const bool atEdge = !at(c + 1, r) || !at(c - 1, r) || !at(c, r + 1) || !at(c, r - 1);
        if (onRun || !atEdge)
            continue;
        if (nets.mFirst < 0)
            nets.mFirst = i;
        nets.mCount++;
    }
    return nets;
}

void MatchBoard::BreakEnclosedNets()
{
    // Intact nets reached from the edge through intact nets: those with a
    // missing neighbour first, then their intact neighbours, and so on.
    static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<int> reach;
    reach.reserve(mCellCount);
    for (int i = 0; i < mCellCount; i++) {
        MatchCell& c = mCells[i];
        c.mReached = false;
        if (!c.mIntact)
            continue;
        for (const auto& s : kSteps)
            if (CellAt(c.mColumn + s[0], c.mRow + s[1]) < 0) {
                c.mReached = true;
                reach.push_back(i);
                break;
            }
    }
    for (size_t k = 0; k < reach.size(); k++) {
        const MatchCell& c = mCells[reach[k]];
        for (const auto& s : kSteps) {
            const int n = CellAt(c.mColumn + s[0], c.mRow + s[1]);
            if (n >= 0 && mCells[n].mIntact && !mCells[n].mReached) {
                mCells[n].mReached = true;
                reach.push_back(n);
            }
        }
    }
    for (int i = 0; i < mCellCount; i++)
        if (mCells[i].mIntact && !mCells[i].mReached) {
            mCells[i].mIntact = false;
            mCells[i].mFallTimer = mFallTime;
        }
}

double MatchBoard::TokenDistance(int token, int x, int y) const
{
    const MatchToken& t = mTokens[token];
    const double cx = t.mX + TokenWidth(token) / 2.0, cy = t.mY + TokenHeight(token) / 2.0;
    return std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
}

int MatchBoard::NearestTokenOnLine(int x, int y, int MatchToken::*line, int index) const
{
    int best = -1;
    // A token twice the widget's width away or more does not count, so the result can be -1 even
    // on a line with tokens. mWidgetWidth has to be set before this is used.
    double bestDistance = 2.0 * mWidgetWidth;
    for (int i = 0; i < mTokenCount; i++)
        if (mTokens[i].*line == index) {
            const double d = TokenDistance(i, x, y);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
    return best;
}

int MatchBoard::NearestTokenInRow(int x, int y, int row) const
{
    return NearestTokenOnLine(x, y, &MatchToken::mRow, row);
}

int MatchBoard::NearestTokenInColumn(int x, int y, int column) const
{
    return NearestTokenOnLine(x, y, &MatchToken::mColumn, column);
}

// Moves each token towards its cell and returns true once all have arrived. Tokens that are still
// fading in count as arrived, so a caller may go on to check matches during the fade.
bool MatchBoard::Slide(double step)
{
    bool settled = true;
    const double v = mReturnSpeed * step;
    for (int i = 0; i < mTokenCount; i++) {
        MatchToken& t = mTokens[i];
        const double tx = TargetX(i), ty = TargetY(i);
        const int dx = (int)(t.mX - tx), dy = (int)(t.mY - ty);
        const double d = std::sqrt((double)dx * dx + (double)dy * dy);
        // The differences are cut to whole pixels, and a token closer than this step's distance v
        // is put exactly on its target, so it cannot overshoot.
        if (d < v || t.mAppearTimer != 0.0) {
            t.mX = tx;
            t.mY = ty;
            continue;
        }
        // With v at 10 and differences of 30 and 40, d is 50 and the token moves 6 and 8. The
        // tests against 0 also prevent a division by 0 when v is 0 and the token has already
        // arrived.
        if (dx != 0)
            t.mX -= v * dx / d;
        if (dy != 0)
            t.mY -= v * dy / d;
        settled = false;
    }
    for (int i = 0; i < mCellCount; i++) {
        MatchCell& c = mCells[i];
        c.mFallTimer -= step;
        if (c.mFallTimer < 0.0)
            c.mFallTimer = 0.0;
    }
    // New tokens begin to fade in only when the sliding has ended; until then their timers stand
    // still. The fall timers of the nets above run in either case.
    if (settled)
        for (int i = 0; i < mTokenCount; i++) {
            MatchToken& t = mTokens[i];
            t.mAppearTimer -= step;
            if (t.mAppearTimer < 0.0)
                t.mAppearTimer = 0.0;
        }
    return settled;
}

// Works in two passes so that all lines are found on the board as it stood. The first counts lines
// and breaks nets without moving anything; the second refills, which changes the grid. The marked
// tokens keep their kind and their count until the caller deals new kinds and calls FinishCheck.
void MatchBoard::RemoveMatched(bool byColumn, MatchCheck& check)
{
    check = MatchCheck();
    for (int i = 0; i < mTokenCount; i++) {
        const MatchToken& t = mTokens[i];
        const int left = TokenAt(t.mColumn - 1, t.mRow), right = TokenAt(t.mColumn + 1, t.mRow);
        // Each middle token marks its line, so longer lines give higher counts: four in a row
        // yield 1, 2, 2, 1, and the centre of five gets 3.
        if (SameKindPair(i, left, right)) {
            TakeMatched(left);
            TakeMatched(i);
            TakeMatched(right);
        }
        const int up = TokenAt(t.mColumn, t.mRow - 1), down = TokenAt(t.mColumn, t.mRow + 1);
        if (SameKindPair(i, up, down)) {
            TakeMatched(up);
            TakeMatched(i);
            TakeMatched(down);
        }
        const int cell = CellAt(t.mColumn, t.mRow);
        // A net is counted when its own token is visited. For a line of tokens 0, 1 and 2 it
        // breaks at token 1, so this check counts tokens 1 and 2 and the next one counts all
        // three.
        if (cell >= 0 && !mCells[cell].mIntact)
            check.mBrokenTokens++;
    }
    for (int i = 0; i < mTokenCount; i++) {
        const int count = mTokens[i].mMatchCount;
        if (count <= 0)
            continue;
        check.mRemoved.push_back(i);
        const int kind = mTokens[i].mKind;
        if (kind >= 0 && kind < kMaxKinds)
            check.mKindCounts[kind]++;
        if (byColumn)
            DropInColumn(i);
        else
            DropInRow(i);
        // The last entry collects all counts too high to have an entry of their own.
        check.mCountSeen[count < MatchCheck::kCounts ? count : MatchCheck::kCounts - 1]++;
    }
}

void MatchBoard::FinishCheck()
{
    // Counts left standing would make the next RemoveMatched take the same tokens again.
    for (int i = 0; i < mTokenCount; i++)
        mTokens[i].mMatchCount = 0;
    BreakEnclosedNets();
}

std::vector<int> MatchBoard::TakePercents(int brokenTokens)
{
    std::vector<int> percents;
    if (mCellCount <= 0)
        return percents;
    // Each whole percent is reported once. With 40 cells, 7 broken give 17; if 12 was the last
    // value, the list holds 13 to 17.
    const int p = brokenTokens * 100 / mCellCount;
    for (int k = mLastPercent + 1; k <= p; k++)
        percents.push_back(k);
    mLastPercent = p;
    return percents;
}

bool MatchBoard::Won(int brokenTokens) const
{
    return mCellCount > 0 && (double)brokenTokens / mCellCount >= mWinFraction;
}

void MatchBoard::DrawNets(Graphics* g) const
{
    for (int i = 0; i < mCellCount; i++) {
        const MatchCell& c = mCells[i];
        if (c.mFallTimer > 0.0 && c.mPicture && mFallTime > 0.0) {
            // The fall speeds up with the square of the time passed. Halfway through, a net 60
            // high has dropped 60 * 0.25 / 1.5 = 10 and is about half transparent. Falling nets
            // are drawn first, so unbroken ones cover them.
            const double e = (mFallTime - c.mFallTimer) / mFallTime;
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, (int)((1.0 - e) * 255.0)));
            g->DrawImage(c.mPicture, c.mX, (int)(c.mY + c.mPicture->mHeight * e * e / 1.5));
            g->SetTintImages(false);
        }
    }
    for (int i = 0; i < mCellCount; i++)
        if (mCells[i].mIntact && mCells[i].mPicture)
            g->DrawImage(mCells[i].mPicture, mCells[i].mX, mCells[i].mY);
}

void MatchBoard::DrawToken(Graphics* g, int token, int x, int y) const
{
    const MatchToken& t = mTokens[token];
    if (t.mKind < 0 || t.mKind >= mTokenPictureCount || !mTokenPictures[t.mKind])
        return;
    Image* picture = mTokenPictures[t.mKind];
    if (t.mAppearTimer > 0.0 && mAppearTime > 0.0) {
        // A full timer gives alpha 0, so a token waiting for the others to settle is invisible. A
        // timer longer than mAppearTime would go below 0 and is held there.
        double alpha = (1.0 - t.mAppearTimer / mAppearTime) * 255.0;
        if (alpha < 0.0)
            alpha = 0.0;
        g->SetTintImages(true);
        g->SetColor(Color(255, 255, 255, (int)alpha));
        g->DrawImage(picture, x, y);
        g->SetTintImages(false);
    } else {
        g->DrawImage(picture, x, y);
    }
}

// The selected token is shifted only in the drawing, and its stored position stays the same. It
// keeps its turn in the index order, so later tokens may cover it.
void MatchBoard::Draw(Graphics* g, int selected, float selectedDx, float selectedDy) const
{
    DrawNets(g);
    for (int i = 0; i < mTokenCount; i++) {
        if (i == selected)
            DrawToken(g, i, (int)(mTokens[i].mX + selectedDx), (int)(mTokens[i].mY + selectedDy));
        else
            DrawToken(g, i, (int)mTokens[i].mX, (int)mTokens[i].mY);
    }
}

} // namespace Lumo
