// The board of the two token-matching games: net cells laid out by scene
// objects, one token on each cell, lines of three equal tokens that break the
// nets under them. The games differ in how tokens move and in their messages;
// what they share lives here, free of the scene, so a board can be built in
// code.
#pragma once

#include <vector>

namespace Lumo {

class Graphics;
class Image;

struct MatchCell {
    Image* mPicture = nullptr; // the net's picture, not owned
    int mRow = 0;
    int mColumn = 0;
    int mX = 0;
    int mY = 0;
    bool mIntact = true;
    bool mReached = true;
    double mFallTimer = 0.0;
};

struct MatchToken {
    double mX = 0.0; // drawn top-left
    double mY = 0.0;
    int mKind = 0;
    int mRow = 0;
    int mColumn = 0;
    double mAppearTimer = 0.0;
    int mMatchCount = 0;
};

// The nets of a board that can never break.
struct NeverBreakingNets {
    int mCount = 0;
    int mFirst = -1;     // the first of them in cell order, -1 none
    int mStripFirst = -1; // when that one lies in a cut-off strip: the strip's ends
    int mStripLast = -1;
};

// What one match check found, for the game's messages.
struct MatchCheck {
    std::vector<int> mRemoved;      // tokens taken off, in table order
    static constexpr int kCounts = 16;
    int mCountSeen[kCounts] = {};   // tokens by match count (the last holds the larger ones)
    int mKindCounts[16] = {};       // matched tokens by kind
    int mBrokenTokens = 0;          // tokens standing on broken nets
};

class MatchBoard {
public:
    static constexpr int kMaxCells = 256;
    static constexpr int kMaxKinds = 16;
    static constexpr int kMaxDealings = 10000;

    Image* mTokenPictures[kMaxKinds] = {};
    int mTokenPictureCount = 0;
    MatchCell mCells[kMaxCells];
    int mCellCount = 0;
    MatchToken mTokens[kMaxCells];
    int mTokenCount = 0;

    // The game's settings.
    int mOffsetX = 3;
    int mOffsetY = 16;
    double mReturnSpeed = 10.0;
    double mAppearTime = 30.0;
    double mFallTime = 100.0;
    double mWinFraction = 1.0;
    bool mFallOnMatch = false; // a matched net falls (else it vanishes)
    bool mMovesBySwaps = false; // tokens move only by swaps and falls in their column
    int mWidgetWidth = 800;    // nearest-token searches reach below twice this
    int mLastPercent = 0;

    // Empties the board (the settings stay).
    void Clear();
    // A cell for a net; false when the table is full.
    bool AddCell(Image* picture, int column, int row, int x, int y);
    // One token per cell on its place, kind 0.
    void PlaceTokens();
    // The lookup grids again after tokens changed rows or columns by hand.
    void Reindex();

    // Kinds dealt afresh to every token.
    void DealAll();
    // Deals every token afresh until the board has no line of three and, when
    // asked, has a move; false when no dealing within the bound did.
    bool DealUntilPlayable(bool needMove);

    int TokenUnderPoint(int x, int y) const;
    int CellAt(int column, int row) const;
    int TokenAt(int column, int row) const;
    void SwapCells(int a, int b);
    bool HasMatch() const;
    int FirstMatchKind() const;
    int FirstMatchIntactCount() const;
    int FindMove();
    int FindHintMove();
    int FindAnyHintMove();
    void TakeMatched(int token);
    void DropInColumn(int token);
    void DropInRow(int token);
    void BreakEnclosedNets();
    // The nets that can never break: on no run of three cells in their row
    // or column (never matched) and with a missing neighbour (never
    // enclosed); and, where tokens move by swaps, every net of a strip that
    // holes cut off (CutOffStrips).
    NeverBreakingNets NeverBreaking() const;
    // Where tokens move only by swaps with a neighbour and by falls in their
    // column (match-three): three nets in a line with no neighbour beyond
    // them and no net below them in their columns. No token enters or leaves
    // them, and three tokens dealt without a line never make one, so their
    // nets never break. Each such net gets the cells of its strip's two ends
    // (in cell order); -1 for the others.
    void CutOffStrips(std::vector<int>& firsts, std::vector<int>& lasts) const;
    double TokenDistance(int token, int x, int y) const;
    // The token on the row (or column) nearest to the point, closer than twice
    // the widget's width; -1 when none is.
    int NearestTokenOnLine(int x, int y, int MatchToken::*line, int index) const;
    int NearestTokenInRow(int x, int y, int row) const;
    int NearestTokenInColumn(int x, int y, int column) const;
    bool AreNeighbours(int a, int b) const;

    int TokenWidth(int token) const;
    int TokenHeight(int token) const;
    double TargetX(int token) const;
    double TargetY(int token) const;

    // One frame of the tokens' slide (the return speed times the step) and
    // the nets' fall; true when every token is on its cell (the appear timers
    // then run down).
    bool Slide(double step);

    // The common match check up to the removal: matched tokens counted, their
    // nets broken, the tokens taken off by their column or row.
    void RemoveMatched(bool byColumn, MatchCheck& check);
    // After the game dealt the removed tokens: counts cleared, enclosed nets
    // broken.
    void FinishCheck();
    // The percents from the last posted one up to the board's progress, which
    // then counts as posted.
    std::vector<int> TakePercents(int brokenTokens);
    bool Won(int brokenTokens) const;

    // Falling nets, intact nets, then the tokens; the selected token (-1
    // none) moved by the offset.
    void Draw(Graphics* g, int selected, float selectedDx, float selectedDy) const;
    void DrawNets(Graphics* g) const;
    void DrawToken(Graphics* g, int token, int x, int y) const;

private:
    int mGridColumns = 0;
    int mGridRows = 0;
    std::vector<short> mCellGrid;
    std::vector<short> mTokenGrid;

    int GridIndex(int column, int row) const;
    bool SameKindPair(int t, int a, int b) const;
    int FirstMiddle() const;
    // What a trial swap must make: any line; a line of the moved token's
    // kind; such a line over an intact net.
    enum Trial { ANY_LINE, OWN_LINE, OWN_LINE_ON_NET };
    bool SwapMakes(int a, int b, Trial trial);
    int FindHint(Trial trial);
    void SetTokenPlace(int token, int column, int row);
    // The first cell of the column below the row, the row `last` when none
    // lies before it; the last cell of the row left of the column, down to
    // `first`.
    int NextCellRow(int column, int row, int last) const;
    int PreviousCellColumn(int row, int column, int first) const;
};

} // namespace Lumo
