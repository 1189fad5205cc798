// The sudoku location: a desk with a paper board of 9 x 9 cells of 40 pixels
// (thick lines round the boxes), the digits the game paints into it (the
// puzzle's own in dark ink, the player's in blue), the empty-cell patch, the
// number plate that opens over a cell with its highlight ring, the clash mark
// and the right and wrong marks. The puzzle itself is made here too: a valid
// grid shuffled by bands, stacks, rows, columns and digits from a fixed seed,
// then givens taken away in a shuffled order while the solution stays unique.
#include "Sample.h"

#include "minigames/logic/SudokuGrid.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Sample {

namespace {

constexpr int kCell = 40;
constexpr int kBoard = 9 * kCell;
constexpr int kPatch = 36; // the empty cell's picture, inside the lines
constexpr Rgba kCellPaper = RGB(250, 246, 232);
constexpr Rgba kPlayerInk = RGB(30, 80, 190);

Canvas Desk(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(96, 120, 110), RGB(58, 76, 70));
    c.FillRoundRect(200, 100, 400, 400, 14, kWood);
    c.RoundRectOutline(200, 100, 400, 400, 14, 4, kWoodDark);
    c.Text(out.Bold(), 24, 400, 70, "Fill every row, column and box with 1 to 9", kPaper, 0);
    return c;
}

Canvas Board()
{
    Canvas c(kBoard, kBoard, RGB(kCellPaper.r, kCellPaper.g, kCellPaper.b));
    for (int k = 0; k <= 9; k++) {
        const int width = k % 3 == 0 ? 3 : 1;
        const int at = std::min(k * kCell - width / 2, kBoard - width);
        c.FillRect(std::max(at, 0), 0, width, kBoard, kInk);
        c.FillRect(0, std::max(at, 0), kBoard, width, kInk);
    }
    return c;
}

Canvas Digit(Output& out, int d, bool given)
{
    Canvas c(30, 30);
    c.Text(given ? out.Bold() : out.Regular(), 26, 15, 25, std::string(1, char('0' + d)), given ? kInk : kPlayerInk,
           0);
    return c;
}

// The plate of numbers that opens over a cell: 3 x 3 keys of 40 pixels.
Canvas Plate(Output& out)
{
    Canvas c(3 * kCell, 3 * kCell);
    c.FillRoundRect(0, 0, 3 * kCell, 3 * kCell, 8, RGB(236, 226, 196, 240));
    c.RoundRectOutline(1, 1, 3 * kCell - 2, 3 * kCell - 2, 8, 2, kWoodDark);
    for (int n = 1; n <= 9; n++)
        c.Text(out.Regular(), 22, (n - 1) % 3 * kCell + kCell / 2, (n - 1) / 3 * kCell + 29,
               std::string(1, char('0' + n)), kInk, 0);
    return c;
}

Canvas Ring(Rgba colour)
{
    Canvas c(kCell, kCell);
    c.Ring(kCell / 2.0, kCell / 2.0, 16, 3, colour);
    return c;
}

Canvas Cross()
{
    Canvas c(kCell, kCell);
    c.Line(8, 8, 32, 32, 4, kRed);
    c.Line(32, 8, 8, 32, 4, kRed);
    return c;
}

template <typename T> void Shuffle(std::vector<T>& items, Random& random)
{
    for (size_t i = items.size(); i > 1; i--)
        std::swap(items[i - 1], items[random.Next() % i]);
}

std::vector<int> Shuffled(int n, Random& random)
{
    std::vector<int> order;
    for (int i = 0; i < n; i++)
        order.push_back(i);
    Shuffle(order, random);
    return order;
}

// Rows (or columns) in their new order: the bands shuffled, and the three
// lines inside each.
std::vector<int> LineOrder(Random& random)
{
    std::vector<int> lines;
    for (int band : Shuffled(3, random))
        for (int line : Shuffled(3, random))
            lines.push_back(band * 3 + line);
    return lines;
}

// The puzzle and its solution as 81 digits each.
std::pair<std::string, std::string> MakePuzzle(uint32_t seed)
{
    Random random(seed);
    const std::vector<int> rows = LineOrder(random), columns = LineOrder(random), digits = Shuffled(9, random);
    int solution[Lumo::kSudokuCells], puzzle[Lumo::kSudokuCells];
    for (int r = 0; r < 9; r++)
        for (int c = 0; c < 9; c++)
            solution[r * 9 + c] = digits[size_t((rows[size_t(r)] * 3 + rows[size_t(r)] / 3 + columns[size_t(c)]) % 9)] + 1;
    std::copy(solution, solution + Lumo::kSudokuCells, puzzle);
    for (int i : Shuffled(Lumo::kSudokuCells, random)) {
        const int kept = puzzle[i];
        puzzle[i] = 0;
        int found[Lumo::kSudokuCells];
        const Lumo::SudokuSearch search = Lumo::SearchSudoku(puzzle, found, 2, Lumo::kSudokuGuessBound);
        if (search.solutions != 1 || search.gaveUp)
            puzzle[i] = kept;
    }
    std::string puzzleText, solutionText;
    for (int i = 0; i < Lumo::kSudokuCells; i++) {
        puzzleText += char('0' + puzzle[i]);
        solutionText += char('0' + solution[i]);
    }
    return {puzzleText, solutionText};
}

} // namespace

void WriteSudokuPictures(Output& out)
{
    const std::string sudoku = "quests/mg_sudoku/";
    out.Png(sudoku + "sudoku_bg.png", Desk(out));
    out.Png(sudoku + "S_FIELD.png", Board());
    out.Png(sudoku + "S_INPUT.png", Plate(out));
    out.Png(sudoku + "S_INPUT_CLEAR.png", Plate(out));
    out.Png(sudoku + "INPUT_00.png", Ring(kRed));
    out.Png(sudoku + "ELEM_00.png", Canvas(kPatch, kPatch, kCellPaper));
    for (int d = 1; d <= 9; d++) {
        const std::string number = std::string("0") + char('0' + d);
        out.Png(sudoku + "ELEM_" + number + ".png", Digit(out, d, false));
        out.Png(sudoku + "ELEM_" + number + "_PRN.png", Digit(out, d, true));
    }
    Canvas mark(12, 12);
    mark.FillEllipse(6, 6, 5, 5, kRed);
    out.Png(sudoku + "WRONG_NUMBER.png", mark);
    out.Png(sudoku + "INPUT_RIGHT.png", Ring(RGB(40, 150, 60)));
    out.Png(sudoku + "INPUT_WRONG.png", Cross());

    const std::pair<std::string, std::string> made = MakePuzzle(3011);
    const std::string text = "The puzzle made with the pictures, and its solution.\n[$SUDOKU_FIELD_1 \"" +
                             made.first + "\"]\n[$SUDOKU_FIELD_SOL_1 \"" + made.second + "\"]\n";
    out.Bytes(sudoku + "puzzle.inc", std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace Sample
