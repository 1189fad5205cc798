// A 9 x 9 sudoku as 81 numbers, row by row (0 an empty cell): reading one
// from its text, a bounded search for its solutions, and the test of a
// solved grid. Stands alone (the
// sample generator builds it too).
#pragma once

#include <string>

namespace Lumo {

constexpr int kSudokuCells = 81;

// Exactly 81 characters, row by row, '0' for an empty cell. The cells are
// emptied first; a text of any other length leaves them so, and reading
// stops at the first character that is not a digit (that cell and the rest
// stay empty).
void ReadSudokuText(const std::string& text, int cells[kSudokuCells]);

// What a search found.
struct SudokuSearch {
    int solutions = 0;  // found, up to the number asked for
    bool gaveUp = false; // the bound on guesses was reached first
    long guesses = 0;    // digits tried
};

// Depth-first search on the fewest choices first: the cell with the fewest
// digits left, or the digit with the fewest places in a row, column or box.
// Stops once `wanted` solutions are found or after `guessBound` digits tried
// (a digit forced into its one place counts). The first solution found goes
// to `solution` (left untouched when none). Givens that clash with each
// other, or outside 0 to 9, have no solution.
SudokuSearch SearchSudoku(const int givens[kSudokuCells], int solution[kSudokuCells], int wanted, long guessBound);

// Whether every cell holds 1 to 9 and no row, column or box holds a digit
// twice; when not, `fault` says where first (rows, then columns, then boxes).
bool SolvedSudoku(const int cells[kSudokuCells], std::string& fault);

// The guesses a puzzle of the game may take before the search gives up.
constexpr long kSudokuGuessBound = 50000;

} // namespace Lumo
