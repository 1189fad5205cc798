/*
 * Runs one board of buttons as three games in turn: queens that must cover the board, matching
 * pairs, and switching buttons on in crosses. Init reads the script's settings, refuses a board
 * that cannot be built or won, makes two objects per button and starts the queens game. On each
 * update DoUpdateF first takes the script's notes that switch the game, then lets the running game
 * handle the click. The games share mCells, and each is won when no cell is blank, which is
 * reported to the script as a message. The solvers at the top work on plain numbers and need no
 * quest.
 */
#include "minigames/logic/MgLogicButtons.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "app/Profiler.h"
#include "game/GameApp.h"
#include "minigames/logic/MgCarLogic.h"
#include "quest/Quest.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>

namespace Lumo {

namespace {

// These words serve both to read $INVERT_TYPE and to name the pattern in StartInvert's error
// message.
const char* const kAll5Word = "ALL5";
const char* const kNeib4Word = "NEIB4";
// Positions past this stay clear of int overflow in the hit tests.
constexpr int kCoordinateLimit = 1 << 24;

// A set of cells as bits.
using Bits = std::vector<uint64_t>;

// The upper part of i picks the 64-bit word and the lower six bits the place in it: cell 70 is bit
// 6 of word 1. The vector must already be long enough, since nothing here grows it.
void SetBit(Bits& bits, int i)
{
    bits[size_t(i) >> 6] |= uint64_t(1) << (i & 63);
}

bool TestBit(const Bits& bits, int i)
{
    return (bits[size_t(i) >> 6] >> (i & 63)) & 1;
}

// The lines a queen holds: its row, column and two diagonals, each with the
// number of queens on it; a cell is covered when one of its lines holds one.
struct QueenLines {
    int width = 0, height = 0;
    // Queens per line. A downward diagonal has a constant r - c, shifted by width - 1 to start at
    // 0; an upward one has a constant r + c. On 8 x 8 both run from 0 to 14, so width + height
    // entries are enough.
    std::vector<int> rows, columns, downs, ups;

    QueenLines(int w, int h)
        : width(w), height(h), rows(size_t(h)), columns(size_t(w)), downs(size_t(w + h)), ups(size_t(w + h))
    {
    }
    bool Covered(int cell) const
    {
        const int r = cell / width, c = cell % width;
        return rows[size_t(r)] || columns[size_t(c)] || downs[size_t(r - c + width - 1)] || ups[size_t(r + c)];
    }
    // A count of 1 puts a queen down and -1 takes it up again. Counts rather than flags let a line
    // stay held when one of two queens on it leaves.
    void Put(int cell, int count)
    {
        const int r = cell / width, c = cell % width;
        rows[size_t(r)] += count;
        columns[size_t(c)] += count;
        downs[size_t(r - c + width - 1)] += count;
        ups[size_t(r + c)] += count;
    }
    // Calls f for each cell on the queen's lines through the cell (some twice).
    template <class F> void OnLines(int cell, F f) const
    {
        // The cell itself comes up four times, once per line, so a caller that counts cells must
        // drop the repeats, as Change does with its marks.
        const int r = cell / width, c = cell % width;
        for (int x = 0; x < width; x++)
            f(r * width + x);
        for (int y = 0; y < height; y++) {
            f(y * width + c);
            // In row y the two diagonals have moved y - r columns away from c, one to each side;
            // either can fall off the board before the other.
            const int down = c + (y - r), up = c - (y - r);
            if (down >= 0 && down < width)
                f(y * width + down);
            if (up >= 0 && up < width)
                f(y * width + up);
        }
    }
};

// A walk towards a placement that wins: no cell open and no queen attacking
// another (a queen is put only on a free button). The queens start spread
// over the board; each step takes an open cell, or a queen under attack, and
// moves the queen whose move onto one of that cell's lines lowers the count
// of open cells and attacked queens most (ties, and now and then a random
// move, break the circles). Its random numbers are its own, so it answers
// the same on every run.
struct CoverWalk {
    int width, height, cells;
    QueenLines lines;
    // The cell of each queen. It must agree with the counts in lines: whoever moves a queen for
    // good updates both.
    std::vector<int> queens;
    // For each cell, the mark of the last Change that touched it. Raising mark makes all older
    // entries stale, so the vector need not be cleared between calls.
    std::vector<int> seen;
    int mark = 0;
    std::mt19937 random{20240611u};
    long work = 0; // cells looked at

    CoverWalk(int w, int h) : width(w), height(h), cells(w * h), lines(w, h), seen(size_t(w * h), 0) {}
    int Open()
    {
        work += cells;
        int open = 0;
        for (int i = 0; i < cells; i++)
            open += !lines.Covered(i);
        return open;
    }
    // The queens on the lines through the cell, the one at `self` not counted.
    int AttackersOf(int cell, int self) const
    {
        // Two different cells share at most one line, so a queen elsewhere adds 1. A second queen
        // on the very same cell adds 4, which makes stacking queens costly to the walk.
        const int r = cell / width, c = cell % width;
        int count = lines.rows[size_t(r)] + lines.columns[size_t(c)] + lines.downs[size_t(r - c + width - 1)] +
                    lines.ups[size_t(r + c)];
        if (self >= 0) {
            const int sr = self / width, sc = self % width;
            count -= (sr == r) + (sc == c) + (sr - sc == r - c) + (sr + sc == r + c);
        }
        return count;
    }
    // Every attacking pair is seen from both of its queens, hence the division by 2.
    int Attacks() const
    {
        int pairs = 0;
        for (int q : queens)
            pairs += AttackersOf(q, q);
        return pairs / 2;
    }
    // The change in open cells plus twice the change in attacking pairs when
    // the queen at `from` moves to `to`.
    int Change(int from, int to)
    {
        // Only cells on the lines of the old and the new place can change, so those alone are
        // compared. The move is made on lines, measured and undone; queens is left as it was. A
        // move that closes 3 open cells but adds one attacking pair gives -3 + 2 = -1, still a
        // gain.
        mark++;
        touched.clear();
        auto touch = [this](int cell) {
            if (seen[size_t(cell)] != mark) {
                seen[size_t(cell)] = mark;
                touched.push_back(cell);
            }
        };
        lines.OnLines(from, touch);
        lines.OnLines(to, touch);
        int before = 0, after = 0;
        for (int cell : touched)
            before += !lines.Covered(cell);
        const int attackedBefore = AttackersOf(from, from);
        lines.Put(from, -1);
        lines.Put(to, 1);
        for (int cell : touched)
            after += !lines.Covered(cell);
        // The queen has already left its old place here, so it is not counted as its own attacker.
        const int attackedAfter = AttackersOf(to, to);
        lines.Put(to, -1);
        lines.Put(from, 1);
        work += long(touched.size()) * 2;
        return after - before + 2 * (attackedAfter - attackedBefore);
    }
    // True only when a winning placement of exactly count queens was found; false proves nothing.
    // The bound is looked at between steps, so the work can run somewhat past it. It expects a
    // fresh CoverWalk, since the queens are added to the list.
    bool Find(int count, long bound)
    {
        for (int q = 0; q < count; q++) {
            // Spaces the queens evenly in cell order, starting half a gap in: 3 queens on 30 cells
            // start at 5, 15 and 25.
            queens.push_back(int((long(q) * cells) / count + (cells / count) / 2) % cells);
            lines.Put(queens.back(), 1);
        }
        // Zero exactly when no cell is open and no two queens attack each other. From here on it
        // is kept up to date by adding each move's Change instead of counting the board again.
        int score = Open() + 2 * Attacks();
        std::vector<int> onTarget;
        while (score > 0 && work < bound) {
            // An open cell, or else a queen under attack.
            int target = int(random() % unsigned(cells));
            // Goes round the whole board from a random start, so a target still covered afterwards
            // means that no cell is open. As the score is above zero, some queens must then attack
            // each other, and the next search finds one of them.
            for (int tries = 0; tries < cells && lines.Covered(target); tries++)
                target = (target + 1) % cells;
            if (lines.Covered(target)) {
                target = queens[random() % queens.size()];
                for (size_t k = 0; k < queens.size() && AttackersOf(target, target) == 0; k++)
                    target = queens[(k + 1) % queens.size()];
            }
            onTarget.clear();
            lines.OnLines(target, [&onTarget](int cell) { onTarget.push_back(cell); });
            int best = 1 << 30, bestQueen = 0, bestCell = onTarget[0], ties = 0;
            // About one step in twenty takes a random move, even one that raises the score. It
            // still goes through Change, because the score must follow what is really done.
            if (random() % 20 == 0) {
                bestQueen = int(random() % unsigned(count));
                bestCell = onTarget[random() % onTarget.size()];
                best = Change(queens[size_t(bestQueen)], bestCell);
            } else {
                for (int q = 0; q < count; q++)
                    for (int cell : onTarget) {
                        const int change = Change(queens[size_t(q)], cell);
                        if (change < best)
                            ties = 0;
                        if (change < best || (change == best && random() % unsigned(++ties) == 0)) {
                            best = change;
                            bestQueen = q;
                            bestCell = cell;
                        }
                    }
            }
            // The move is now made for good: the line counts, the queen's cell and the score
            // change together, or later calls of Change would measure from a wrong board.
            lines.Put(queens[size_t(bestQueen)], -1);
            queens[size_t(bestQueen)] = bestCell;
            lines.Put(bestCell, 1);
            score += best;
        }
        return score == 0;
    }

private:
    // Scratch list of Change, a member so that its storage is reused over the very many calls.
    std::vector<int> touched;
};

// The search for a winning placement: each queen goes on a free button, so
// the buttons a placement covers are those its queens attack. It branches on
// the open button the fewest free buttons can cover.
struct CoverSearch {
    int cells = 0;
    std::vector<Bits> attacks; // per cell: the cells a queen there holds or attacks
    // The table of attacks read the other way: for each cell, the places from which a queen covers
    // it, the cell itself among them.
    std::vector<std::vector<int>> coveredBy;
    long work = 0; // cells looked at
    long bound = 0;

    // An open cell is also a place where a queen may go, since no queen placed so far attacks it.
    bool Open(const Bits& covered, int i) const { return !TestBit(covered, i); }
    int NewlyCovered(const Bits& covered, int queen) const
    {
        int count = 0;
        // Counts, word by word, the bits the queen would add to those already covered.
        for (size_t w = 0; w < covered.size(); w++)
            count += __builtin_popcountll(attacks[size_t(queen)][w] & ~covered[w]);
        return count;
    }
    // 1 covered, 0 not within the queens, -1 past the bound.
    int Search(const Bits& covered, int queens)
    {
        // Each place's gain is a pass over the board's words.
        work += long(cells) * long(covered.size() + 2);
        // Being neither 0 nor a success, -1 passes up through every level at once, so a search cut
        // short is never taken for a proof that no placement exists.
        if (work > bound)
            return -1;
        int open = 0;
        int fewest = -1;
        size_t fewestPlaces = 0;
        // Covered places keep a gain of 0, as no queen may be put on them.
        std::vector<int> gains(static_cast<size_t>(cells), 0);
        for (int q = 0; q < cells; q++)
            if (Open(covered, q))
                gains[size_t(q)] = NewlyCovered(covered, q);
        for (int i = 0; i < cells; i++) {
            if (!Open(covered, i))
                continue;
            open++;
            size_t places = 0;
            for (int p : coveredBy[size_t(i)])
                places += Open(covered, p);
            // An open cell can be covered from itself, so there is at least one place. Taking the
            // cell with the fewest keeps the tree narrow.
            if (fewest < 0 || places < fewestPlaces) {
                fewest = i;
                fewestPlaces = places;
            }
        }
        // Tested before the queens run out, so that the last queen can still complete the cover.
        if (open == 0)
            return 1;
        if (queens == 0)
            return 0;
        // The queens left cover at most what the best free places would each add.
        std::vector<int> best = gains;
        // A place's gain can only shrink as more cells are covered, so the sum of the best gains
        // is an upper limit. With 2 queens left and best gains of 9 and 7, 17 open cells cannot be
        // covered and the branch ends here.
        const size_t take = std::min(size_t(queens), best.size());
        std::partial_sort(best.begin(), best.begin() + long(take), best.end(), std::greater<int>());
        long reach = 0;
        for (size_t k = 0; k < take; k++)
            reach += best[k];
        if (reach < open)
            return 0;
        // One of the free places covering that button holds a queen: the
        // ones that cover most first.
        std::vector<int> places;
        for (int p : coveredBy[size_t(fewest)])
            if (Open(covered, p))
                places.push_back(p);
        std::stable_sort(places.begin(), places.end(),
                         [&gains](int a, int b) { return gains[size_t(a)] > gains[size_t(b)]; });
        Bits next(covered.size());
        for (int c : places) {
            // Builds the child's board from this level's untouched one, so nothing has to be
            // undone before the next place is tried.
            for (size_t w = 0; w < next.size(); w++)
                next[w] = covered[w] | attacks[size_t(c)][w];
            const int found = Search(next, queens - 1);
            if (found != 0)
                return found;
        }
        // Some queen has to cover the chosen cell and every place for it has failed, so this is a
        // proof for this branch.
        return 0;
    }
};

// The least number of queens, none attacking another, that hold or attack
// every cell of an n x n board: the published values up to 25. No fewer than
// the least number of queens that cover it at all, of which (n - 1) / 2
// rounded up is a lower bound past them.
constexpr int kLargestKnownSquare = 25;
int LeastFreeQueensOnSquare(int n)
{
    static constexpr int kKnown[kLargestKnownSquare + 1] = {0, 1, 1, 1, 3, 3, 4,  4,  5,  5,  5,  5,  7,
                                                            7, 8, 9, 9, 9, 10, 11, 11, 11, 12, 12, 13, 13};
    // In whole numbers n / 2 equals (n - 1) / 2 rounded up: 13 for both 26 and 27. Past the table
    // the result is only a lower bound, good for refusing a number of queens but not for accepting
    // one.
    return n <= kLargestKnownSquare ? kKnown[n] : n / 2;
}

} // namespace

std::vector<std::string> c_MgLogicButtons::SplitStatements(const std::string& text)
{
    return ListItems(text);
}

c_MgLogicButtons::Cover c_MgLogicButtons::ChessCoverable(int width, int height, int maxQueens, long bound, long* work)
{
    // The answers that need no search leave the work at 0.
    if (work)
        *work = 0;
    // Goes from cheap to costly: rules that answer at once, then the walk, which can only prove a
    // yes, then the full search, which can prove either. kUnknown is left for when the bound runs
    // out first.
    if (width < 1 || height < 1 || maxQueens < 1)
        return Cover::kNo;
    const int shorter = std::min(width, height);
    // One queen holds a board one button wide; from four buttons on, queens
    // that attack no other, one on each line of the shorter side, hold all.
    if (shorter == 1 || (shorter >= 4 && maxQueens >= shorter))
        return Cover::kYes;
    if (width == height && width <= kLargestKnownSquare)
        return maxQueens >= LeastFreeQueensOnSquare(width) ? Cover::kYes : Cover::kNo;
    if (width == height && maxQueens < LeastFreeQueensOnSquare(width))
        return Cover::kNo;
    // Fewer queens than columns leave a column without one, whose cells only
    // the queens' rows and diagonals reach, three a queen at most; so for
    // the rows.
    const long long queens = maxQueens;
    // With 2 queens on a board 10 wide and 5 high, some row has no queen; its 10 cells can be
    // reached at only 3 x 2 = 6 places. The wider type keeps the product from overflowing.
    if ((queens < width && 3 * queens < height) || (queens < height && 3 * queens < width))
        return Cover::kNo;
    CoverWalk walk(width, height);
    // The walk gets half of the bound and always places all the queens. A cover that needs fewer,
    // with no room for the rest, is left to the search.
    const bool walked = walk.Find(maxQueens, bound / 2);
    if (work)
        *work = walk.work;
    if (walked)
        return Cover::kYes;
    CoverSearch search;
    search.cells = width * height;
    // The table of attacks is a pass over the board for each place.
    search.work = long(search.cells) * search.cells / 4;
    // The search gets whatever the walk did not use, less the cost of its table.
    search.bound = bound - walk.work;
    const size_t words = (size_t(search.cells) + 63) / 64;
    search.attacks.assign(size_t(search.cells), Bits(words));
    search.coveredBy.resize(size_t(search.cells));
    for (int q = 0; q < search.cells; q++) {
        const int qc = q % width, qr = q / width;
        for (int i = 0; i < search.cells; i++) {
            const int c = i % width, r = i / width;
            // A place also counts as attacking itself, which is how a queen's own button becomes
            // covered.
            if (r == qr || c == qc || r - c == qr - qc || r + c == qr + qc) {
                SetBit(search.attacks[size_t(q)], i);
                search.coveredBy[size_t(i)].push_back(q);
            }
        }
    }
    // Starts from a board with nothing covered.
    const int found = search.Search(Bits(words), maxQueens);
    if (work)
        *work += search.work;
    return found > 0 ? Cover::kYes : found == 0 ? Cover::kNo : Cover::kUnknown;
}

// Tells whether some set of crosses turns an all blank board fully on. The order of crosses does
// not matter and the same cross twice cancels out, so this is a system of equations over 0 and 1,
// solved by elimination with XOR. On a 1 x 1 board kAll5 can do it, but kNeib4 has no neighbour to
// toggle and cannot.
bool c_MgLogicButtons::InvertSolvable(int width, int height, int pattern)
{
    if (width < 1 || height < 1)
        return false;
    const int n = width * height;
    // Row i: which crosses toggle cell i, then the wanted toggle (1) in bit n.
    std::vector<Bits> rows(size_t(n), Bits((size_t(n) + 1 + 63) / 64));
    // Each cross is a column of the system: its bit is set in the row of every cell it toggles,
    // with the arms cut off at the edges.
    for (int j = 0; j < n; j++) {
        const int c = j % width, r = j / width;
        if (pattern == kAll5)
            SetBit(rows[size_t(j)], j);
        const int around[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
        for (const auto& p : around)
            if (p[0] >= 0 && p[0] < width && p[1] >= 0 && p[1] < height)
                SetBit(rows[size_t(p[1] * width + p[0])], j);
    }
    // Every cell has to be toggled an odd number of times, so each row wants a 1.
    for (Bits& row : rows)
        SetBit(row, n);
    int rank = 0;
    for (int col = 0; col < n && rank < n; col++) {
        int pivot = -1;
        for (int i = rank; i < n; i++)
            if (TestBit(rows[size_t(i)], col)) {
                pivot = i;
                break;
            }
        // No remaining row depends on this cross, so it can be left out and rank stays where it
        // is.
        if (pivot < 0)
            continue;
        std::swap(rows[size_t(pivot)], rows[size_t(rank)]);
        // Clears the column from all other rows, above as well as below, wanted bit included since
        // it sits in the same words.
        for (int i = 0; i < n; i++)
            if (i != rank && TestBit(rows[size_t(i)], col))
                for (size_t w = 0; w < rows[size_t(i)].size(); w++)
                    rows[size_t(i)][w] ^= rows[size_t(rank)][w];
        rank++;
    }
    // A row left with no cross but the wanted toggle has no solution.
    for (int i = rank; i < n; i++)
        if (TestBit(rows[size_t(i)], n))
            return false;
    return true;
}

void c_MgLogicButtons::Init()
{
    // The order matters: CheckBoard needs the field size from ReadConfig and the button size from
    // ReadObjects, and no button is made until the checks have passed.
    ReadConfig();
    ReadObjects();
    if (!CheckBoard())
        return;
    // Whether the queens can win matters only if the script has not already asked for one of the
    // other games.
    if (!mQuest->CheckCondition("PREPARE_PAIRS_to_cpp") && !mQuest->CheckCondition("PREPARE_INVERT_to_cpp") &&
        !CheckChess())
        return;
    // mFirstOpen and mSecondOpen point into this vector, so it must not be resized while a pairs
    // game runs.
    mCells.assign(size_t(mCellCount), Cell());
    InitCells();
    StartChess();
}

void c_MgLogicButtons::ReadConfig()
{
    mFieldLeft = GetCounter("FIELD_LEFT");
    mFieldTop = GetCounter("FIELD_TOP");
    mGapX = GetCounter("ELEMS_DELTA_X");
    mGapY = GetCounter("ELEMS_DELTA_Y");
    // The script counts columns and rows from 1, so a counter of 0 becomes -1, meaning no start
    // queen.
    mQueenStartX = GetCounter("CHESS_QUEEN_START_X") - 1;
    mQueenStartY = GetCounter("CHESS_QUEEN_START_Y") - 1;
    mQueensMax = GetCounter("CHESS_QUEENS_MAX");
    mFieldH = GetCounter("FIELD_H");
    mFieldW = GetCounter("FIELD_W");
    // Multiplied in 64 bits, since two large counters could overflow an int. A count beyond the
    // object table becomes 0.
    const long long cells = (long long)mFieldW * mFieldH;
    mCellCount = cells > 0 && cells <= kQuestObjectCapacity ? int(cells) : 0;
    mTaskIterations = GetCounter("TASK_ITERATIONS");
    const std::string& type = GetString("$INVERT_TYPE");
    if (type == kAll5Word) {
        mInvertType = kAll5;
    } else if (type == kNeib4Word) {
        mInvertType = kNeib4;
    } else {
        // The error is reported and the game goes on with the five-button cross.
        mQuest->ScriptError("Bad $INVERT_TYPE!");
        mInvertType = kAll5;
    }
    // Only the first value is kept: the rules use none.
    mDoubleValues.clear();
    const std::vector<std::string> values = SplitStatements(GetListString("$DOUBLE_VALS"));
    if (!values.empty()) {
        double value = 0.0;
        mQuest->GetDoubleParam(values.front(), value);
        mDoubleValues.push_back(value);
    }
    // These lists are script statements that ShowCell runs for a button that changes. The last two
    // are used only when StartInvert shows its first board.
    ReadStatementList(mChessAnimOn, "$CHESS_ANIM_ON");
    ReadStatementList(mChessAnimOff, "$CHESS_ANIM_OFF");
    ReadStatementList(mChessAnimPiece, "$CHESS_ANIM_PIECE");
    ReadStatementList(mPairsAnimOn, "$PAIRS_ANIM_ON");
    ReadStatementList(mPairsAnimOff, "$PAIRS_ANIM_OFF");
    ReadStatementList(mInvertAnimOn, "$INVERT_ANIM_ON");
    ReadStatementList(mInvertAnimOff, "$INVERT_ANIM_OFF");
    ReadStatementList(mToInvertOn, "$FROM_PAIRS_TO_INVERT_ON");
    ReadStatementList(mToInvertOff, "$FROM_PAIRS_TO_INVERT_OFF");
}

void c_MgLogicButtons::ReadStatementList(Lines& list, const std::string& name)
{
    list = SplitStatements(GetString(name));
}

void c_MgLogicButtons::ReadObjects()
{
    mAObject = mQuest->find_obj("STATE_A_OBJ");
    for (int n = 1; n <= kPieces; n++)
        mPieceObjects[n - 1] = mQuest->find_obj(FormatString("STATE_P_%.2d_OBJ", n));
    // The picture object for the attacked or lit state sets the size of every button.
    mCellWidth = mQuest->mObjects[mAObject].mWidth;
    mCellHeight = mQuest->mObjects[mAObject].mHeight;
    mQueenCounter = mQuest->FindCounter("CHESS_QUEENS");
}

// The board must exist, fit the object table and have cells apart.
bool c_MgLogicButtons::CheckBoard()
{
    if (mFieldW < 1 || mFieldH < 1) {
        Refuse(FormatString("Button board: FIELD_W and FIELD_H must be at least 1. Found: %d x %d", mFieldW,
                            mFieldH));
        return false;
    }
    const long long cells = (long long)mFieldW * mFieldH;
    const long long room = kPlaceholderSlot - mQuest->mObjectCount;
    // The buttons an earlier Init made are taken again.
    long long needed = 0;
    // Each button needs two objects, and only names not yet in the table count: a 3 x 3 board
    // needs 18 the first time and none when Init runs again. The loop stops once the room is
    // exceeded, so a huge board is not walked to its end.
    for (long long i = 0; i < cells && needed <= room; i++)
        needed += (ExistingObject(FormatString("ELEM_OLD_%lld", i)) < 0) +
                  (ExistingObject(FormatString("ELEM_%lld", i)) < 0);
    if (needed > room) {
        Refuse(FormatString("Button board: %d x %d buttons need %lld objects; the object table has room for %lld",
                            mFieldW, mFieldH, cells * 2, room));
        return false;
    }
    // The gaps may be negative, but the step from one button to the next must stay positive
    // because CellAt divides by it.
    if ((long long)mCellWidth + mGapX <= 0 || (long long)mCellHeight + mGapY <= 0) {
        Refuse(FormatString("Button board: the button size and ELEMS_DELTA_X/Y leave no room per button. Found: "
                            "%d x %d",
                            mCellWidth + mGapX, mCellHeight + mGapY));
        return false;
    }
    // Summed in 64 bits, so that the int arithmetic in InitCells and CellAt stays in range once
    // this has passed.
    const long long spanX = ((long long)mCellWidth + mGapX) * mFieldW + std::abs((long long)mFieldLeft);
    const long long spanY = ((long long)mCellHeight + mGapY) * mFieldH + std::abs((long long)mFieldTop);
    if (spanX > kCoordinateLimit || spanY > kCoordinateLimit) {
        Refuse(FormatString("Button board: the board reaches past %d pixels", kCoordinateLimit));
        return false;
    }
    return true;
}

// The chess game must be winnable: some placement of the queens the player
// may place covers the board. Without a start queen the count the script
// left in "CHESS_QUEENS" stays, and only the maximum less that count can be
// placed; a start queen sets the count to 1 and can be taken back.
bool c_MgLogicButtons::CheckChess()
{
    if (mQueensMax < 1) {
        Refuse(FormatString("Button board: CHESS_QUEENS_MAX must be at least 1. Found: %d", mQueensMax));
        return false;
    }
    const bool startQueen =
        mQueenStartX >= 0 && mQueenStartX < mFieldW && mQueenStartY >= 0 && mQueenStartY < mFieldH;
    // With a maximum of 5 and a counter of 2, only 3 queens are checked.
    const int placed = startQueen ? 0 : mApp->mCounters[mQueenCounter].mValue;
    const long long left = (long long)mQueensMax - placed;
    if (left < 1) {
        Refuse(FormatString("Button board: CHESS_QUEENS is %d with CHESS_QUEENS_MAX %d: no queen is left to place",
                            placed, mQueensMax));
        return false;
    }
    // More queens than buttons are of no use, and the cap makes the value fit an int.
    const int queens = int(std::min<long long>(left, mCellCount));
    switch (ChessCoverable(mFieldW, mFieldH, queens)) {
    case Cover::kYes:
        return true;
    case Cover::kUnknown:
        // It might never be won: refused, as a sudoku whose check gives up.
        Refuse(FormatString("Button board: the check whether %d queens can cover a board of %d x %d gave up; give "
                            "more queens (CHESS_QUEENS_MAX) or a smaller board",
                            queens, mFieldW, mFieldH));
        return false;
    case Cover::kNo:
        break;
    }
    if (placed == 0)
        Refuse(FormatString("Button board: %d queens cannot cover a board of %d x %d (CHESS_QUEENS_MAX)", queens,
                            mFieldW, mFieldH));
    else
        Refuse(FormatString("Button board: %d queens cannot cover a board of %d x %d (CHESS_QUEENS_MAX %d less the "
                            "%d of CHESS_QUEENS)",
                            queens, mFieldW, mFieldH, mQueensMax, placed));
    return false;
}

int c_MgLogicButtons::ExistingObject(const std::string& name)
{
    const int slot = mQuest->FindObjSilent(name);
    // Slot 0 and slots from the placeholder on count as not found.
    return slot > 0 && slot < kPlaceholderSlot ? slot : -1;
}

int c_MgLogicButtons::ButtonObject(const std::string& name)
{
    int slot = ExistingObject(name);
    if (slot < 0) {
        // The new object is the last in the table, so its slot has to be read before anything else
        // is made.
        mQuest->MakeObject(nullptr, name, false, false);
        return mQuest->mObjectCount - 1;
    }
    // Taken again: nothing of the earlier game's motion or picture is kept.
    QuestObject& o = mQuest->mObjects[slot];
    o.mVelX = o.mVelY = 0.0;
    o.mFadeSpeed = 0.0;
    o.mVisible = true;
    o.SetImage(nullptr);
    return slot;
}

void c_MgLogicButtons::InitCells()
{
    const int pitchX = mCellWidth + mGapX;
    const int pitchY = mCellHeight + mGapY;
    for (int i = 0; i < mCellCount; i++) {
        Cell& cell = mCells[size_t(i)];
        cell.column = i % mFieldW;
        cell.row = i / mFieldW;
        // The two objects lie on the same spot: ShowCell hands the old one the picture being
        // replaced, so that a statement list can blend from one to the other.
        cell.oldObject = ButtonObject(FormatString("ELEM_OLD_%d", i));
        cell.object = ButtonObject(FormatString("ELEM_%d", i));
        // With a left edge of 100, buttons 40 wide and a gap of 5, column 2 starts at 190.
        const double x = mFieldLeft + cell.column * pitchX;
        const double y = mFieldTop + cell.row * pitchY;
        for (int slot : {cell.oldObject, cell.object}) {
            QuestObject& o = mQuest->mObjects[slot];
            o.mX = x;
            o.mY = y;
            o.mCorners[0].x = x;
            o.mCorners[0].y = y;
        }
        mQuest->mObjects[cell.object].mOpacity = 1.0;
        mQuest->mObjects[cell.oldObject].mOpacity = 0.0;
        cell.value = 0;
    }
    mFieldX = mFieldLeft;
    mFieldY = mFieldTop;
    // The area includes the gap after the last column and row; CellAt turns down clicks in the
    // gaps.
    mFieldWidth = pitchX * mFieldW;
    mFieldHeight = pitchY * mFieldH;
}

c_MgLogicButtons::Cell* c_MgLogicButtons::GetCell(int column, int row)
{
    // Callers rely on the null result at the edges: crosses are cut off there, and a start queen
    // outside the board is ignored.
    if (column < 0 || column >= mFieldW || row < 0 || row >= mFieldH || mCells.empty())
        return nullptr;
    return &mCells[size_t(row * mFieldW + column)];
}

c_MgLogicButtons::Cell* c_MgLogicButtons::CellAt(int x, int y)
{
    // Points left of or above the field must be sorted out before the division, which rounds
    // towards zero and would put them in column or row 0.
    if (x < mFieldX || y < mFieldY || x >= mFieldX + mFieldWidth || y >= mFieldY + mFieldHeight)
        return nullptr;
    const int pitchX = mCellWidth + mGapX;
    const int pitchY = mCellHeight + mGapY;
    const int column = (x - mFieldX) / pitchX;
    // With a field starting at 0, a step of 45 and a width of 40, x = 92 hits column 2, while x =
    // 87 lies past the end of column 1 at 85 and hits nothing.
    if (x >= mFieldX + column * pitchX + mCellWidth)
        return nullptr;
    const int row = (y - mFieldY) / pitchY;
    if (y >= mFieldY + row * pitchY + mCellHeight)
        return nullptr;
    return GetCell(column, row);
}

void c_MgLogicButtons::ShowCell(Cell& cell, bool animate, const Lines* on, const Lines* off)
{
    QuestObject& object = mQuest->mObjects[cell.object];
    // Must come before the new picture is set, or the one being replaced would be lost. A blank
    // cell keeps its picture, so that it can fade out. In the queens game value stays 0 from
    // InitCells, so a queen shows the first piece.
    mQuest->mObjects[cell.oldObject].SetImage(object.mImage);
    if (cell.state == kStateA)
        object.SetImage(mQuest->mObjects[mAObject].mImage);
    else if (cell.state == kPiece && cell.value >= 0 && cell.value < kPieces)
        object.SetImage(mQuest->mObjects[mPieceObjects[cell.value]].mImage);
    if (!animate) {
        object.mOpacity = cell.state == kBlank ? 0.0 : 1.0;
        return;
    }
    const Lines* lines = nullptr;
    const bool blank = cell.state == kBlank;
    switch (mMode) {
    case kChess:
        lines = cell.state == kStateA ? &mChessAnimOn : blank ? &mChessAnimOff : &mChessAnimPiece;
        break;
    case kPairs:
        lines = blank ? &mPairsAnimOff : &mPairsAnimOn;
        break;
    default:
        // A caller's own pair of lists replaces the usual ones in the invert game only.
        if (on && off)
            lines = blank ? off : on;
        else
            lines = blank ? &mInvertAnimOff : &mInvertAnimOn;
        break;
    }
    // The statements reach the button through this reference, so it has to be set before each run.
    SetReference("*ELEM", object);
    ExecuteLines(*lines);
}

void c_MgLogicButtons::ShowAll(bool animate, const Lines* on, const Lines* off)
{
    for (Cell& cell : mCells)
        ShowCell(cell, animate, on, off);
}

void c_MgLogicButtons::SetQueens(int count)
{
    QuestCounter& counter = mApp->mCounters[mQueenCounter];
    // Both forms of the counter are written so that they never differ.
    counter.mValue = count;
    counter.mDoubleValue = count;
}

void c_MgLogicButtons::StartChess()
{
    mMode = kChess;
    for (Cell& cell : mCells)
        cell.state = kBlank;
    // Without a start queen on the board the script's counter is left alone, as CheckChess
    // assumes.
    if (mQueenStartX != -1) {
        if (Cell* start = GetCell(mQueenStartX, mQueenStartY)) {
            start->state = kPiece;
            // UpdateAttacks shows only cells that turn blank or attacked, so the queen has to be
            // shown on its own.
            ShowCell(*start, false);
            UpdateAttacks(false);
            SetQueens(1);
        }
    }
    ShowAll(false);
}

void c_MgLogicButtons::UpdateAttacks(bool animate)
{
    // Worked out afresh from all queens, because a cell freed by one removed queen may still be
    // held by another.
    for (Cell& cell : mCells)
        cell.attacked = 0;
    for (const Cell& queen : mCells) {
        if (queen.state != kPiece)
            continue;
        for (Cell& cell : mCells)
            if (cell.row == queen.row || cell.column == queen.column ||
                cell.row - cell.column == queen.row - queen.column ||
                cell.row + cell.column == queen.row + queen.column)
                cell.attacked = 1;
    }
    // Queens keep their state, and only cells that really change are shown, so the animation does
    // not restart on the others.
    for (Cell& cell : mCells) {
        if (cell.state == kStateA && !cell.attacked)
            cell.state = kBlank;
        else if (cell.state == kBlank && cell.attacked)
            cell.state = kStateA;
        else
            continue;
        ShowCell(cell, animate);
    }
}

void c_MgLogicButtons::ChessClick(Cell& cell)
{
    const QuestCounter& queens = mApp->mCounters[mQueenCounter];
    if (cell.state == kBlank) {
        // At the maximum a click on a blank button does nothing until a queen is taken back.
        if (queens.mValue >= mQueensMax)
            return;
        cell.state = kPiece;
        SetQueens(queens.mValue + 1);
    } else if (cell.state == kPiece) {
        cell.state = kBlank;
        SetQueens(queens.mValue - 1);
    } else {
        // Attacked buttons take no queen. This keeps the queens from attacking each other, the
        // rule ChessCoverable counts on.
        return;
    }
    mQuest->AddMessage("CHESS_QUEENS_N_CHANGED_cpp");
    ShowCell(cell, true);
    UpdateAttacks(true);
}

int c_MgLogicButtons::TakeRandom(std::vector<int>& pool)
{
    // The last element fills the hole, so a draw costs the same for any size but the order of the
    // pool is lost. The pool must not be empty.
    const int k = Rand(int32_t(pool.size()));
    const int taken = pool[size_t(k)];
    pool[size_t(k)] = pool.back();
    pool.pop_back();
    return taken;
}

void c_MgLogicButtons::StartPairs()
{
    const int usable = mCellCount - 1;
    // The centre takes no part, so a 3 x 3 board has 8 buttons for 4 pairs, while 4 x 4 leaves 15
    // and is refused. After a refusal the game that was running goes on.
    if (mFieldW < 3 || mFieldH < 3 || usable % 2 != 0 || usable > 2 * kPieces) {
        mQuest->ScriptError(FormatString("Button board: pairs need a board of at least 3 x 3 whose buttons "
                                         "besides the centre are an even number up to %d. Found: %d x %d",
                                         2 * kPieces, mFieldW, mFieldH));
        return;
    }
    mMode = kPairs;
    mFirstOpen = mSecondOpen = nullptr;
    const int centre = kPairsRow * mFieldW + kPairsColumn;
    std::vector<int> pool;
    for (int i = 0; i < mCellCount; i++)
        if (i != centre)
            pool.push_back(i);
    for (Cell& cell : mCells) {
        cell.value = -1;
        cell.state = kBlank;
    }
    // Two draws per value put each picture on exactly two buttons, and the size check above makes
    // sure that the pool runs empty.
    for (int pair = 0; pair < kPieces && !pool.empty(); pair++) {
        mCells[size_t(TakeRandom(pool))].value = pair;
        mCells[size_t(TakeRandom(pool))].value = pair;
    }
    // Never blank, the centre neither holds up the win nor opens on a click.
    mCells[size_t(centre)].state = kStateA;
    ShowAll(true);
}

// Both buttons must be open; the pointers are used without a test.
void c_MgLogicButtons::TurnDownOpen()
{
    Cell* first = mFirstOpen;
    Cell* second = mSecondOpen;
    mFirstOpen = mSecondOpen = nullptr;
    first->state = kBlank;
    second->state = kBlank;
    ShowCell(*first, true);
    ShowCell(*second, true);
}

void c_MgLogicButtons::PairsClick(Cell& cell)
{
    // Also stops the first open button from being matched with itself by a second click.
    if (cell.state != kBlank)
        return;
    cell.state = kPiece;
    if (!mFirstOpen) {
        mFirstOpen = &cell;
        ShowCell(cell, true);
        return;
    }
    // Both pointers stay set after this; the next StepPairs lets go of a good pair, while a bad
    // one stays open until the script's note or another click.
    mSecondOpen = &cell;
    ShowCell(cell, true);
    mQuest->AddMessage(mFirstOpen->value == cell.value ? "PAIRS_GOOD_PAIR_cpp" : "PAIRS_BAD_PAIR_cpp");
}

void c_MgLogicButtons::Toggle(Cell& cell, bool shown)
{
    cell.state = cell.state == kStateA ? kBlank : kStateA;
    if (shown)
        ShowCell(cell, true);
}

void c_MgLogicButtons::ToggleCross(int column, int row, bool shown)
{
    if (mInvertType == kAll5)
        if (Cell* cell = GetCell(column, row))
            Toggle(*cell, shown);
    // Neighbours outside the board come back null, so on larger boards a corner cross with kAll5
    // toggles three buttons.
    const int around[4][2] = {{column + 1, row}, {column - 1, row}, {column, row + 1}, {column, row - 1}};
    for (const auto& p : around)
        if (Cell* cell = GetCell(p[0], p[1]))
            Toggle(*cell, shown);
}

void c_MgLogicButtons::StartInvert()
{
    // The puzzle is made by crosses from a blank board, so if the full board can be reached from
    // blank, it can be reached from any start drawn below.
    if (!InvertSolvable(mFieldW, mFieldH, mInvertType)) {
        mQuest->ScriptError(FormatString("Button board: invert with %s cannot light every button of %d x %d",
                                         mInvertType == kAll5 ? kAll5Word : kNeib4Word, mFieldW, mFieldH));
        return;
    }
    // Set before the buttons are shown, because ShowCell picks its statements by the mode.
    mMode = kInvert;
    for (Cell& cell : mCells) {
        // Lit first so that Toggle turns every button blank, whatever the earlier game left.
        cell.state = kStateA;
        Toggle(cell, true);
    }
    std::vector<int> pool;
    for (int i = 0; i < mCellCount; i++)
        pool.push_back(i);
    // Each centre is drawn at most once, since a repeated cross would undo itself. The pool also
    // limits the draws when TASK_ITERATIONS is larger than the board.
    for (int draw = 0; draw < mTaskIterations && !pool.empty(); draw++) {
        const int k = Rand(int32_t(pool.size()));
        const int e = pool[size_t(k)];
        ToggleCross(e % mFieldW, e / mFieldW, false);
        pool[size_t(k)] = pool.back();
        pool.pop_back();
    }
    ShowAll(true, &mToInvertOn, &mToInvertOff);
}

bool c_MgLogicButtons::NoCellBlank() const
{
    for (const Cell& cell : mCells)
        if (cell.state == kBlank)
            return false;
    return true;
}

c_MgLogicButtons::Cell* c_MgLogicButtons::Clicked()
{
    if (!mQuest->mButtonWentDown[0])
        return nullptr;
    // Uses the position DoUpdateF copied at the start of the same update.
    return CellAt(mMouseX, mMouseY);
}

void c_MgLogicButtons::DoUpdateF(float)
{
    mMouseX = mQuest->mMouseX;
    mMouseY = mQuest->mMouseY;
    // Notes come first, so the new game already gets this update's step. If both are waiting,
    // pairs starts and the invert note is not taken in this update.
    if (TakeNote("PREPARE_PAIRS_to_cpp"))
        StartPairs();
    else if (TakeNote("PREPARE_INVERT_to_cpp"))
        StartInvert();
    if (mMode == kChess)
        StepChess();
    else if (mMode == kPairs)
        StepPairs();
    else
        StepInvert();
}

void c_MgLogicButtons::StepChess()
{
    if (Cell* cell = Clicked())
        ChessClick(*cell);
    // Won when every button holds a queen or is attacked. The message is posted on each update for
    // as long as that lasts.
    if (NoCellBlank())
        mQuest->AddMessage("WIN_CHESS_cpp");
}

void c_MgLogicButtons::StepPairs()
{
    // A good pair from an earlier update is let go with its buttons left open. This has to happen
    // before the click, or TurnDownOpen would close them again.
    if (mFirstOpen && mSecondOpen && mFirstOpen->value == mSecondOpen->value)
        mFirstOpen = mSecondOpen = nullptr;
    // The note is asked for first, so it is taken even when no two buttons are open and cannot
    // close a later pair.
    if (TakeNote("REMOVE_HIGHLIGHTED_to_cpp") && mFirstOpen && mSecondOpen)
        TurnDownOpen();
    Cell* cell = Clicked();
    if (cell && !(cell->column == kPairsColumn && cell->row == kPairsRow)) {
        // Two buttons still open here are a bad pair. A click does not wait for the script to
        // close them: they are turned down now, and the timer and its note are removed so that
        // they do not act on the next pair.
        if (mFirstOpen && mSecondOpen) {
            TurnDownOpen();
            const int timer = mQuest->FindTimer("PAIR_BAD_SHOW", false);
            if (timer >= 0)
                mQuest->RemoveTimer(timer);
            mQuest->RemoveNote("PAIR_BAD_SHOW_time_out");
        }
        // Runs after the pair is turned down, so a click on one of those two buttons opens it
        // again as the first of a new pair.
        PairsClick(*cell);
    }
    if (NoCellBlank())
        mQuest->AddMessage("WIN_PAIRS_cpp");
}

void c_MgLogicButtons::StepInvert()
{
    ProfilerBeginSection("c_MgLogicButtons::DoUpdateF");
    PerfSectionGuard section("c_MgLogicButtons::DoUpdateF");
    // Every button can be clicked, lit or blank, and the whole cross is toggled with animation.
    if (Cell* cell = Clicked())
        ToggleCross(cell->column, cell->row, true);
    if (NoCellBlank())
        mQuest->AddMessage("WIN_INVERT_cpp");
}

} // namespace Lumo
