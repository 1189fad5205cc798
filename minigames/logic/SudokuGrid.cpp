#include "minigames/logic/SudokuGrid.h"

#include <algorithm>
#include <string>

namespace Lumo {

void ReadSudokuText(const std::string& text, int cells[kSudokuCells])
{
    std::fill(cells, cells + kSudokuCells, 0);
    if (text.size() != size_t(kSudokuCells))
        return;
    for (int i = 0; i < kSudokuCells; i++) {
        const char c = text[size_t(i)];
        if (c < '0' || c > '9')
            return;
        cells[i] = c - '0';
    }
}

namespace {

constexpr unsigned kAllDigits = 0x3FE; // bits 1 to 9

int BoxOf(int i)
{
    return (i / 27) * 3 + (i % 9) / 3;
}

int CountBits(unsigned mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        n++;
    return n;
}

// Cell k of unit u: rows 0 to 8, columns 9 to 17, boxes 18 to 26.
int UnitCell(int u, int k)
{
    if (u < 9)
        return u * 9 + k;
    if (u < 18)
        return k * 9 + (u - 9);
    const int box = u - 18;
    return (box / 3 * 3 + k / 3) * 9 + box % 3 * 3 + k % 3;
}

class Solver {
public:
    Solver(int* solution, int wanted, long bound) : mSolution(solution), mWanted(std::max(wanted, 1)), mBound(bound) {}

    // False when the givens are out of range or clash.
    bool Start(const int givens[kSudokuCells])
    {
        for (int i = 0; i < kSudokuCells; i++) {
            const int d = givens[i];
            if (d < 0 || d > 9)
                return false;
            mCells[i] = 0;
            if (d != 0 && !Free(i, d))
                return false;
            if (d != 0)
                Set(i, d);
        }
        return true;
    }

    // True once the search is to stop (enough solutions, or the bound). Each
    // step branches on the cell with the fewest digits left, or on the place
    // of a digit that fits the fewest cells of a row, column or box, whichever
    // is fewer; a cell without a digit, or a digit without a place, ends the
    // branch. Either choice splits the solutions into branches that share
    // none, so every solution is found once.
    bool Run()
    {
        int bestCount = 10;
        int bestCell = -1;
        unsigned bestMask = 0;
        for (int i = 0; i < kSudokuCells && bestCount > 1; i++) {
            if (mCells[i] != 0)
                continue;
            const unsigned mask = Candidates(i);
            const int count = CountBits(mask);
            if (count == 0)
                return false;
            if (count < bestCount) {
                bestCell = i;
                bestMask = mask;
                bestCount = count;
            }
        }
        if (bestCell < 0) {
            if (mResult.solutions == 0)
                std::copy(mCells, mCells + kSudokuCells, mSolution);
            mResult.solutions++;
            return mResult.solutions >= mWanted;
        }
        int places[9];
        int placeCount = 0;
        int bestDigit = 0;
        int bestPlaces[9];
        for (int unit = 0; unit < 27 && bestCount > 1; unit++) {
            const unsigned placed = unit < 9 ? mRows[unit] : unit < 18 ? mCols[unit - 9] : mBoxes[unit - 18];
            for (int d = 1; d <= 9 && bestCount > 1; d++) {
                if (placed & (1u << d))
                    continue;
                placeCount = 0;
                for (int k = 0; k < 9; k++) {
                    const int i = UnitCell(unit, k);
                    if (mCells[i] == 0 && (Candidates(i) & (1u << d)))
                        places[placeCount++] = i;
                }
                if (placeCount == 0)
                    return false;
                if (placeCount < bestCount) {
                    bestCount = placeCount;
                    bestDigit = d;
                    std::copy(places, places + placeCount, bestPlaces);
                }
            }
        }
        if (bestDigit == 0) {
            for (int d = 1; d <= 9; d++)
                if ((bestMask & (1u << d)) && Try(bestCell, d))
                    return true;
            return false;
        }
        for (int k = 0; k < bestCount; k++)
            if (Try(bestPlaces[k], bestDigit))
                return true;
        return false;
    }

    SudokuSearch mResult;

private:
    int mCells[kSudokuCells] = {};
    unsigned mRows[9] = {}, mCols[9] = {}, mBoxes[9] = {};
    int* mSolution;
    int mWanted;
    long mBound;

    unsigned Candidates(int i) const { return kAllDigits & ~(mRows[i / 9] | mCols[i % 9] | mBoxes[BoxOf(i)]); }
    // The digit tried in the cell: true once the search is to stop.
    bool Try(int i, int d)
    {
        if (mResult.guesses >= mBound) {
            mResult.gaveUp = true;
            return true;
        }
        mResult.guesses++;
        Set(i, d);
        if (Run())
            return true;
        Clear(i, d);
        return false;
    }
    bool Free(int i, int d) const { return (Candidates(i) & (1u << d)) != 0; }
    void Set(int i, int d)
    {
        mCells[i] = d;
        mRows[i / 9] |= 1u << d;
        mCols[i % 9] |= 1u << d;
        mBoxes[BoxOf(i)] |= 1u << d;
    }
    void Clear(int i, int d)
    {
        mCells[i] = 0;
        mRows[i / 9] &= ~(1u << d);
        mCols[i % 9] &= ~(1u << d);
        mBoxes[BoxOf(i)] &= ~(1u << d);
    }
};

} // namespace

bool SolvedSudoku(const int cells[kSudokuCells], std::string& fault)
{
    for (int i = 0; i < kSudokuCells; i++)
        if (cells[i] < 1 || cells[i] > 9) {
            fault = "row " + std::to_string(i / 9 + 1) + ", column " + std::to_string(i % 9 + 1) + " is empty";
            return false;
        }
    static const char* const kUnits[3] = {"row", "column", "box"};
    for (int u = 0; u < 27; u++) {
        unsigned seen = 0;
        for (int k = 0; k < 9; k++)
            seen |= 1u << cells[UnitCell(u, k)];
        if (seen != kAllDigits) {
            fault = std::string(kUnits[u / 9]) + " " + std::to_string(u % 9 + 1) + " holds a digit twice";
            return false;
        }
    }
    return true;
}

SudokuSearch SearchSudoku(const int givens[kSudokuCells], int solution[kSudokuCells], int wanted, long guessBound)
{
    Solver solver(solution, wanted, guessBound);
    if (solver.Start(givens))
        solver.Run();
    return solver.mResult;
}

} // namespace Lumo
