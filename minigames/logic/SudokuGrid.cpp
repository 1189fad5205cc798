#include "minigames/logic/SudokuGrid.h"

#include <algorithm>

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

    // True once the search is to stop (enough solutions, or the bound).
    bool Run()
    {
        int best = -1;
        unsigned bestMask = 0;
        int bestCount = 10;
        for (int i = 0; i < kSudokuCells && bestCount > 1; i++) {
            if (mCells[i] != 0)
                continue;
            const unsigned mask = Candidates(i);
            const int count = CountBits(mask);
            if (count == 0)
                return false;
            if (count < bestCount) {
                best = i;
                bestMask = mask;
                bestCount = count;
            }
        }
        if (best < 0) {
            if (mResult.solutions == 0)
                std::copy(mCells, mCells + kSudokuCells, mSolution);
            mResult.solutions++;
            return mResult.solutions >= mWanted;
        }
        for (int d = 1; d <= 9; d++) {
            if (!(bestMask & (1u << d)))
                continue;
            if (mResult.guesses >= mBound) {
                mResult.gaveUp = true;
                return true;
            }
            mResult.guesses++;
            Set(best, d);
            if (Run())
                return true;
            Clear(best, d);
        }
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

SudokuSearch SearchSudoku(const int givens[kSudokuCells], int solution[kSudokuCells], int wanted, long guessBound)
{
    Solver solver(solution, wanted, guessBound);
    if (solver.Start(givens))
        solver.Run();
    return solver.mResult;
}

} // namespace Lumo
