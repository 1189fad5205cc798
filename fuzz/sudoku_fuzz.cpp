// Any bytes as a sudoku puzzle's text: read into 81 cells (0 to 9; all empty
// unless the text is 81 characters; nothing after the first non-digit), then
// searched with a small bound: a solution found is a full valid grid that
// keeps every given.
#include "minigames/logic/SudokuGrid.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Valid(const int cells[Lumo::kSudokuCells])
{
    for (int k = 0; k < 9; k++) {
        unsigned row = 0, column = 0, box = 0;
        for (int j = 0; j < 9; j++) {
            row |= 1u << cells[k * 9 + j];
            column |= 1u << cells[j * 9 + k];
            box |= 1u << cells[(k / 3 * 3 + j / 3) * 9 + k % 3 * 3 + j % 3];
        }
        if (row != 0x3FE || column != 0x3FE || box != 0x3FE)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 10)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int cells[Lumo::kSudokuCells];
    Lumo::ReadSudokuText(text, cells);
    bool stopped = false;
    for (int i = 0; i < Lumo::kSudokuCells; i++) {
        if (cells[i] < 0 || cells[i] > 9)
            abort();
        const bool digit = size == size_t(Lumo::kSudokuCells) && !stopped && text[size_t(i)] >= '0' &&
                           text[size_t(i)] <= '9';
        stopped = stopped || !digit;
        if (cells[i] != (digit ? text[size_t(i)] - '0' : 0))
            abort();
    }
    int solution[Lumo::kSudokuCells];
    const Lumo::SudokuSearch search = Lumo::SearchSudoku(cells, solution, 2, 5000);
    if (search.guesses > 5000 || search.solutions > 2 || (search.gaveUp && search.solutions >= 2))
        abort();
    if (search.solutions > 0) {
        if (!Valid(solution))
            abort();
        for (int i = 0; i < Lumo::kSudokuCells; i++)
            if (cells[i] != 0 && solution[i] != cells[i])
                abort();
    }
    return 0;
}
