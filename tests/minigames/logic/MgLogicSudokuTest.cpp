// The sudoku logic on a hand-made scene: a board of 9 x 9 cells of 20 pixels
// at (100, 50), a number input of 3 x 3 cells of 20 pixels that is a child of
// the board, and plain-coloured digit pictures, so that a pixel of the board
// tells what a cell shows. Updates run one "mg_logic" at a time. The puzzle
// reader and the bounded search, the choice of a cell, entries, conflicts,
// the check variant, the happy-end request and the settings Init refuses.
#include "support/QuestInputSupport.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "minigames/logic/MgLogicSudoku.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Sudoku = c_MgLogicSudoku;

// The board picture is 9 * 20 = 180 pixels each way, so on screen it covers x 100 to 279 and y 50
// to 229. Cell 40, the middle one, has its centre at (190, 140), which is where many of the clicks
// below go.
constexpr int kSudokuLeft = 100;
constexpr int kSudokuTop = 50;
constexpr int kSudokuCell = 20;
// Has to stay three times kSudokuCell: NumberX and NumberY step over the input by kSudokuCell, and
// InputPixel uses this value as the row length of the picture.
constexpr int kInput = 60;

// The tests tell pictures apart by colour alone, so these and the digit colours must differ by
// more than the tolerance of Near in at least one channel.
constexpr uint32_t kBoardColour = 0xFF102030;
constexpr uint32_t kEmptyColour = 0xFFF0F0F0;
constexpr uint32_t kWrongColour = 0xFFFF0000;
constexpr uint32_t kClearColour = 0xFF404040;
constexpr uint32_t kHighlightColour = 0xFFFFFF00;

// The colours alike, each channel within the blender's rounding (alpha aside).
bool Near(uint32_t a, uint32_t b)
{
    // Shifts 0, 8 and 16 pick blue, green and red. 0xF0 and 0xEF in one channel count as alike,
    // 0xF0 and 0xEE do not.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

// The digit sits in the green channel over a fixed blue of 0x11: 5 gives 5 * 20 = 100 = 0x64,
// hence 0xFF006411. The largest, 9 * 20 = 180, still fits a byte, and steps of 20 keep
// neighbouring digits apart under Near.
uint32_t DigitColour(int d)
{
    return 0xFF000011u | uint32_t(d * 20) << 8;
}
// Given digits use the red channel, so a pixel shows both the digit and whether it was painted as
// a given or as the player's: 3 gives 0xFF3C0000.
uint32_t GivenColour(int d)
{
    return 0xFF000000u | uint32_t(d * 20) << 16;
}

// A solved grid: each row the one above shifted by three, each band by one.
std::string SolvedGrid()
{
    std::string grid;
    // Row 0 reads 123456789, row 1 starts at 4, row 2 at 7, and row 3 at (9 + 1) % 9 + 1 = 2. The
    // five cells the fixture leaves free, 0, 1, 10, 40 and 80, therefore solve to 1, 2, 5, 9 and
    // 8.
    for (int r = 0; r < 9; r++)
        for (int c = 0; c < 9; c++)
            grid += char('1' + (r * 3 + r / 3 + c) % 9);
    return grid;
}

// The solved grid with the cells emptied.
std::string Emptied(std::initializer_list<int> cells)
{
    std::string text = SolvedGrid();
    // Cells are numbered row * 9 + column from 0, so each index has to lie within 0 to 80; nothing
    // here checks it.
    for (int i : cells)
        text[size_t(i)] = '0';
    return text;
}

// A puzzle known to need a deep search ("AI Escargot").
const char* const kHardPuzzle = "100007090030020008009600500005300900010080002600004000300000010040000007007000300";
// Two puzzles without a solution that a plain search takes 53,517 and
// 2,121,377 digits to rule out.
const char* const kNoSolutionDeep =
    "000030000000050070210000000000000800080000009000961000090004050530080960000090000";
const char* const kNoSolutionDeeper =
    "004000030000010006000900002000000000008030000000708200930000000000000064080042070";

// Turns a grid into one string, so a failed comparison prints both boards whole. Values must be 0
// to 9, as '0' plus a larger value is no digit.
std::string Text(const int cells[kSudokuCells])
{
    std::string text;
    for (int i = 0; i < kSudokuCells; i++)
        text += char('0' + cells[i]);
    return text;
}

// Every row, column and box holds 1 to 9.
bool ValidGrid(const int cells[kSudokuCells])
{
    // One k stands for a row, a column and a box in the same round, and j walks its nine cells.
    for (int k = 0; k < 9; k++) {
        std::set<int> row, column, box;
        for (int j = 0; j < 9; j++) {
            row.insert(cells[k * 9 + j]);
            column.insert(cells[j * 9 + k]);
            // Box k starts at row k / 3 * 3 and column k % 3 * 3. With k = 5 and j = 7 that is row
            // 3 + 2 and column 6 + 1, so cell 52.
            box.insert(cells[(k / 3 * 3 + j / 3) * 9 + k % 3 * 3 + j % 3]);
        }
        // Nine different whole numbers with 1 as the smallest and 9 as the largest can only be 1
        // to 9. A repeated digit shrinks the set below nine, and an empty cell makes the smallest
        // 0.
        for (const std::set<int>* s : {&row, &column, &box})
            if (s->size() != 9 || *s->begin() != 1 || *s->rbegin() != 9)
                return false;
    }
    return true;
}

// Builds a complete, playable scene for each test; a test changes settings or objects first and
// then calls Start. Clicks go through the same updates as play, and results are read from the
// logic's fields, the posted texts and the pixels of the two pictures. Tests with many cases
// rebuild the scene by calling TearDown and SetUp themselves, always in that pair, so that one
// scene stands when the framework tears down at the end.
class MgLogicSudokuTest : public QuestInputFixture {
public:
    using QuestFixture::Exec;

    // The quest is given only the address of this registry, so the registry has to live as long as
    // the quest uses it.
    MiniGameRegistry mRegistry;
    // Points to the logic held in mQuest->mMgLogic and is refreshed by Start alone. After a
    // rebuilt scene the old value must not be used before the next Start.
    Sudoku* mLogic = nullptr;
    MemoryImage* mBoard = nullptr;
    MemoryImage* mInputPicture = nullptr;
    // SetUp reads this through Make but does not reset it, so it has to be set between TearDown
    // and SetUp and stays in force until it is changed.
    std::string mLeaveOut; // an object the scene is made without

    void SetUp() override
    {
        // Goes first because the lines after it work on mQuest.
        QuestInputFixture::SetUp();
        mRegistry.mCreateLogic = c_MgLogicBase::Create;
        mQuest->mMiniGames = &mRegistry;
        mBoard = Solid(9 * kSudokuCell, 9 * kSudokuCell, kBoardColour);
        mInputPicture = Solid(kInput, kInput, 0xFF000000);
        Make("S_FIELD", mBoard, kSudokuLeft, kSudokuTop);
        Make("S_INPUT", mInputPicture, 0, 0);
        // As a child of the board, the input has mX and mY in board coordinates, while its corners
        // give the place on screen. The tests on placing the input rely on both.
        Exec("set_parent S_INPUT S_FIELD");
        // Covers the whole input and differs from its initial black, so a pixel in this colour
        // proves that the input was repainted.
        Make("S_INPUT_CLEAR", Solid(kInput, kInput, kClearColour), 0, 0);
        // 16 pixels in a cell of 20 leave a border of 2 on each side: over number 5, whose cell
        // spans pixels 20 to 39, the picture covers 22 to 37.
        Make("INPUT_00", Solid(16, 16, kHighlightColour), 0, 0);
        Make("WRONG_NUMBER", Solid(4, 4, kWrongColour), 0, 0);
        // The sizes are graded so that the layers can be read separately. Centred in a cell, these
        // 18 pixels reach from -9 to 8 around the centre, while a digit of 10 pixels reaches only
        // from -5 to 4. A pixel at (8, 0) thus shows the empty-cell picture even when a digit lies
        // over it.
        Make("ELEM_00", Solid(18, 18, kEmptyColour), 0, 0);
        for (int d = 1; d <= 9; d++) {
            Make(FormatDigit("ELEM_%.2d", d), Solid(10, 10, DigitColour(d)), 0, 0);
            Make(FormatDigit("ELEM_%.2d_PRN", d), Solid(10, 10, GivenColour(d)), 0, 0);
        }
        Make("INPUT_RIGHT", Solid(16, 16), 0, 0);
        Make("INPUT_WRONG", Solid(12, 12), 0, 0);
        // With a single puzzle each deal is the same, so only the tests about dealing need to care
        // about the seed.
        Exec("make_counter SUDOKU_FIELDS 1");
        Exec("make_counter TRIES_COUNT 0");
        // Left, top, width and height on screen, matching the board exactly. The cell size comes
        // from the board object and not from this rectangle, which lets a test widen it.
        Set("$SUDOKU_RECT", "100,50,180,180");
        // The free cells are two neighbours in row 1, a third in the same box, the middle cell and
        // the last cell. All others are givens.
        Set("$SUDOKU_FIELD_1", Emptied({0, 1, 10, 40, 80}));
        Set("$SUDOKU_FIELD_SOL_1", SolvedGrid());
        Set("$GAMEPLAY_VARIANT", "normal");
        // Drops whatever was reported while the scene was built, so later comparisons see only the
        // errors of Start.
        TakeErrors();
    }
    // The scene's objects (but the one left out).
    void Make(const std::string& name, Image* picture, double x, double y)
    {
        if (name != mLeaveOut)
            QuestInputFixture::Make(name, picture, x, y);
    }
    void TearDown() override
    {
        // The bound is static and would carry over into the next test if a lowered value were
        // left. Because this runs on each TearDown, a test that rebuilds the scene has to lower
        // the bound after that, not before.
        Sudoku::sGuessBound = kSudokuGuessBound;
        QuestInputFixture::TearDown();
    }
    // The format must hold exactly one int conversion: "ELEM_%.2d_PRN" with 7 gives "ELEM_07_PRN".
    // The longest name used is far below the 32 bytes of the buffer.
    static std::string FormatDigit(const char* format, int d)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, d);
        return text;
    }
    void Set(const std::string& name, const std::string& text) { mQuest->MakeString(name, text); }
    // Makes the logic (updated by "mg_logic" only); null when refused.
    Sudoku* Start()
    {
        Exec("mg_logic_init sudoku");
        // A refused Init leaves mMgLogic null, and the cast passes that on as null, which is what
        // the refusal tests compare with. Calling Start again in one scene replaces mLogic with
        // the new logic.
        mLogic = dynamic_cast<Sudoku*>(mQuest->mMgLogic);
        return mLogic;
    }
    // Gives the screen position of the cell's centre, unlike CellPixel, which counts from the
    // corner of the picture: cell 40 is x 190 on screen but x 90 in the board picture.
    static int CellX(int i) { return kSudokuLeft + (i % 9) * kSudokuCell + kSudokuCell / 2; }
    static int CellY(int i) { return kSudokuTop + (i / 9) * kSudokuCell + kSudokuCell / 2; }
    // The board pixel at the cell's centre, offset by (dx, dy).
    uint32_t CellPixel(int i, int dx = 0, int dy = 0) const
    {
        // No range check follows, so the offsets have to keep the point inside the 180 x 180
        // picture. From a cell's centre, -10 to 9 stays inside that cell.
        const int x = (i % 9) * kSudokuCell + kSudokuCell / 2 + dx, y = (i / 9) * kSudokuCell + kSudokuCell / 2 + dy;
        return mBoard->GetBits()[y * mBoard->mWidth + x];
    }
    // Takes picture coordinates from 0 to 59, independent of where the input is on screen. (10,
    // 10) is the centre of number 1 and (30, 30) that of number 5.
    uint32_t InputPixel(int x, int y) const { return mInputPicture->GetBits()[y * kInput + x]; }
    // Where the input shows on screen.
    int InputLeft() { return int(Object("S_INPUT").mCorners[0].x); }
    int InputTop() { return int(Object("S_INPUT").mCorners[0].y); }
    // The screen point of number n on the open input.
    int NumberX(int n) { return InputLeft() + (n - 1) % 3 * kSudokuCell + kSudokuCell / 2; }
    // Number n lies in row (n - 1) / 3 and column (n - 1) % 3: 5 is the middle cell, 30 pixels
    // from the left and top edges. The result depends on where the input is now, so it holds only
    // after a cell has been chosen.
    int NumberY(int n) { return InputTop() + (n - 1) / 3 * kSudokuCell + kSudokuCell / 2; }
    // Moves the pointer without pressing and runs one update, which is enough to close an open
    // input when the point lies outside it.
    Texts MoveTo(int x, int y)
    {
        mQuest->mMouseX = x;
        mQuest->mMouseY = y;
        return UpdateLogic();
    }
    // Opens the cell's input and clicks the number; what both clicks posted.
    Texts Enter(int i, int n)
    {
        Texts posted = ClickLogic(CellX(i), CellY(i));
        // NumberX and NumberY are asked only after the first click, since opening the input moves
        // it to the chosen cell. Computed earlier they would point at its former place.
        const Texts second = ClickLogic(NumberX(n), NumberY(n));
        posted.insert(posted.end(), second.begin(), second.end());
        return posted;
    }
    static bool Has(const Texts& texts, const std::string& word)
    {
        return std::find(texts.begin(), texts.end(), word) != texts.end();
    }
};

TEST(SudokuGridTest, PuzzleTexts)
{
    const std::string solved = SolvedGrid();
    struct Case {
        const char* what;
        std::string text;
        int readCells; // cells read from the front; the rest empty
    };
    // The length is judged before any cell is read: 80 or 82 characters give an entirely empty
    // grid. In a text of 81 characters the first sign that is no digit ends the reading, and the
    // cells before it are kept.
    const Case cases[] = {
        {"81 digits", solved, 81},
        {"80 characters", solved.substr(0, 80), 0},
        {"82 characters", solved + "1", 0},
        {"empty", "", 0},
        {"a letter at cell 10", solved.substr(0, 10) + "x" + solved.substr(11), 10},
        {"a space first", " " + solved.substr(1), 0},
        {"a high byte at the end", solved.substr(0, 80) + "\xB9", 80},
    };
    for (const Case& c : cases) {
        int cells[kSudokuCells];
        // Prefilled with 7, not 0, so that a cell the reader fails to clear shows up where an
        // empty one is expected.
        std::fill(cells, cells + kSudokuCells, 7);
        ReadSudokuText(c.text, cells);
        for (int i = 0; i < kSudokuCells; i++)
            ASSERT_EQ(cells[i], i < c.readCells ? solved[size_t(i)] - '0' : 0) << c.what << " cell " << i;
    }
}

TEST(SudokuGridTest, SearchFindsCountsAndGivesUp)
{
    struct Case {
        const char* what;
        std::string puzzle;
        int wanted;
        long bound;
        int solutions;
        bool gaveUp;
    };
    std::string clash = Emptied({0, 1, 2});
    clash[0] = clash[3]; // the same digit twice in row 1
    // The count stops at the number wanted, so an empty board reports 5 when 5 are asked for, and
    // a puzzle is proved unique by asking for 2 and getting 1. Zero solutions means something only
    // together with gaveUp: false says that none exists, true says that the bound ended the search
    // first.
    const Case cases[] = {
        {"the hard puzzle", kHardPuzzle, 1, kSudokuGuessBound, 1, false},
        {"the hard puzzle is unique", kHardPuzzle, 2, kSudokuGuessBound, 1, false},
        {"an empty board", std::string(81, '0'), 1, kSudokuGuessBound, 1, false},
        {"an empty board has more", std::string(81, '0'), 5, kSudokuGuessBound, 5, false},
        {"givens that clash", clash, 1, kSudokuGuessBound, 0, false},
        {"no solution, deep", kNoSolutionDeep, 1, kSudokuGuessBound, 0, false},
        {"no solution, deeper", kNoSolutionDeeper, 2, kSudokuGuessBound, 0, false},
        {"the hard puzzle, a bound of 5", kHardPuzzle, 1, 5, 0, true},
    };
    for (const Case& c : cases) {
        int givens[kSudokuCells], solution[kSudokuCells] = {};
        ReadSudokuText(c.puzzle, givens);
        const SudokuSearch search = SearchSudoku(givens, solution, c.wanted, c.bound);
        EXPECT_EQ(search.solutions, c.solutions) << c.what;
        EXPECT_EQ(search.gaveUp, c.gaveUp) << c.what;
        // Reaching the bound is allowed, passing it is not; this holds for searches that finish as
        // well as for those that give up.
        EXPECT_LE(search.guesses, c.bound) << c.what;
        if (c.solutions == 0)
            continue;
        EXPECT_TRUE(ValidGrid(solution)) << c.what << ": " << Text(solution);
        // A valid grid alone would not do, as it might solve some other puzzle: each given must
        // stand unchanged in the solution.
        for (int i = 0; i < kSudokuCells; i++)
            ASSERT_TRUE(givens[i] == 0 || solution[i] == givens[i]) << c.what << " cell " << i;
    }
    int givens[kSudokuCells], solution[kSudokuCells];
    ReadSudokuText(kHardPuzzle, givens);
    SearchSudoku(givens, solution, 1, kSudokuGuessBound);
    // The puzzle has one solution, as shown by the case that asks for two, so this exact grid must
    // come out whatever order the search tries digits in.
    EXPECT_EQ(Text(solution), "162857493534129678789643521475312986913586742628794135356478219241935867897261354");
}

TEST_F(MgLogicSudokuTest, InitPaintsTheGivensOnly)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(mLogic->mCellWidth, kSudokuCell);
    EXPECT_EQ(mLogic->mInputCellHeight, kSudokuCell);
    const std::string solved = SolvedGrid();
    // These cells hold the givens 3, 4, 1 and 7.
    for (int i : {2, 9, 41, 79})
        EXPECT_PRED2(Near, CellPixel(i), GivenColour(solved[size_t(i)] - '0')) << "given cell " << i;
    EXPECT_PRED2(Near, CellPixel(2, 8, 0), kEmptyColour) << "the empty-cell picture under the digit";
    EXPECT_PRED2(Near, CellPixel(2, 9, 9), kBoardColour) << "the board beyond the empty-cell picture";
    // Init leaves free cells as bare board. The empty-cell picture appears in them only once a
    // digit has been entered, and it stays after the digit is removed.
    for (int i : {0, 1, 10, 40, 80})
        EXPECT_PRED2(Near, CellPixel(i), kBoardColour) << "free cell " << i;
    EXPECT_EQ(mLogic->mState, Sudoku::kChoosing);
    EXPECT_EQ(mLogic->mChosen, -1);
}

TEST_F(MgLogicSudokuTest, ClicksThatChooseNothing)
{
    // The board still has cells of 20 pixels, so this leaves a strip of 20 pixels on the right and
    // at the bottom that is inside the rectangle but belongs to no cell.
    Set("$SUDOKU_RECT", "100,50,200,200"); // wider than the board's nine cells
    ASSERT_NE(Start(), nullptr);
    TakeErrors(); // none
    const struct {
        const char* what;
        int x, y;
    } cases[] = {
        {"a given cell", CellX(2), CellY(2)},
        {"left of the rectangle", kSudokuLeft - 1, CellY(0)},
        {"above the rectangle", CellX(0), kSudokuTop - 1},
        {"in the rectangle right of the ninth column", kSudokuLeft + 9 * kSudokuCell + 5, CellY(0)},
        {"in the rectangle below the ninth row", CellX(0), kSudokuTop + 9 * kSudokuCell + 5},
        {"right of the rectangle", kSudokuLeft + 200, CellY(0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClickLogic(c.x, c.y), Texts{}) << c.what;
        EXPECT_EQ(mLogic->mState, Sudoku::kChoosing) << c.what;
    }
    EXPECT_EQ(MoveTo(CellX(0), CellY(0)), Texts{}) << "a free cell without a click";
}

TEST_F(MgLogicSudokuTest, ChoosingAFreeCellOpensTheInputOverIt)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(ClickLogic(CellX(40), CellY(40)), Texts{"SHOW_INPUT_RECT_cpp"});
    EXPECT_EQ(mLogic->mState, Sudoku::kInputOpen);
    EXPECT_EQ(mLogic->mChosen, 40);
    // Board coordinates for the child; on screen beside the board's corner.
    const QuestObject& input = Object("S_INPUT");
    // 4 * 20 + 10 - 30 = 60 in board coordinates, which is x 160 and y 110 on screen. Number 5
    // thus lies exactly over the chosen cell, under the pointer that opened the input.
    EXPECT_EQ(input.mX, 4 * kSudokuCell + kSudokuCell / 2 - kInput / 2);
    EXPECT_EQ(input.mY, 4 * kSudokuCell + kSudokuCell / 2 - kInput / 2);
    EXPECT_EQ(InputLeft(), CellX(40) - kInput / 2);
    EXPECT_EQ(InputTop(), CellY(40) - kInput / 2);
    EXPECT_PRED2(Near, InputPixel(30, 30), kClearColour) << "an empty cell highlights no number";
    // The pointer still on the cell is inside the input: it stays open.
    EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(ClickLogic(NumberX(5), NumberY(5)), Texts{"HIDE_INPUT_RECT_cpp"});
    // Opened again over a cell holding 5: number 5's place is highlighted.
    ClickLogic(CellX(40), CellY(40));
    EXPECT_PRED2(Near, InputPixel(30, 30), kHighlightColour);
    // The place of number 1 shows that only the number held by the cell is marked.
    EXPECT_PRED2(Near, InputPixel(10, 10), kClearColour);
    EXPECT_PRED2(Near, InputPixel(30, 22), kHighlightColour) << "16 pixels centred on the input's middle cell";
    EXPECT_PRED2(Near, InputPixel(30, 21), kClearColour);
}

TEST_F(MgLogicSudokuTest, TheSameNumberEmptiesTheCell)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Enter(40, 5), (Texts{"SHOW_INPUT_RECT_cpp", "HIDE_INPUT_RECT_cpp"}));
    EXPECT_EQ(mLogic->mValues[40], 5);
    // Read up and left of the centre because 5 is already given in this row, at cell 36: the cell
    // is flagged, and the conflict mark covers the pixels from the centre down and right. The same
    // goes for 7, given at cell 38.
    EXPECT_PRED2(Near, CellPixel(40, -1, -1), DigitColour(5)) << "a player's digit, not a given one";
    EXPECT_PRED2(Near, CellPixel(40, 8, 0), kEmptyColour);
    Enter(40, 7);
    EXPECT_EQ(mLogic->mValues[40], 7);
    EXPECT_PRED2(Near, CellPixel(40, -1, -1), DigitColour(7));
    Enter(40, 7);
    EXPECT_EQ(mLogic->mValues[40], 0);
    EXPECT_FALSE(mLogic->mWrong[40]);
    // Here the centre itself can be read: with the cell empty, neither a digit nor a conflict mark
    // may be left on it.
    EXPECT_PRED2(Near, CellPixel(40), kEmptyColour) << "the empty-cell picture over the old digit";
}

TEST_F(MgLogicSudokuTest, TheInputsActiveAreaAndLeavingIt)
{
    ASSERT_NE(Start(), nullptr);
    struct Case {
        const char* what;
        int dx, dy; // from the input's top-left corner
        int number; // 0: outside, the input closes
    };
    // The active area stops one pixel short of the picture's right and bottom edges: offset 58
    // still hits number 9, offset 59 is outside. The cases share cell 40 without a reset, so each
    // starts from the digit the one before it left: 1, then 9 through the four outside cases, then
    // 2, then 7.
    const Case cases[] = {
        {"the top-left pixel", 0, 0, 1},
        {"the last pixel of the active area", kInput - 2, kInput - 2, 9},
        {"the right edge", kInput - 1, 10, 0},
        {"the bottom edge", 10, kInput - 1, 0},
        {"left of it", -1, 10, 0},
        {"above it", 10, -1, 0},
        {"the middle of the top row", 30, 5, 2},
        {"the left of the bottom row", 5, 45, 7},
    };
    for (const Case& c : cases) {
        ClickLogic(CellX(40), CellY(40));
        ASSERT_EQ(mLogic->mState, Sudoku::kInputOpen);
        const int before = mLogic->mValues[40];
        const int x = InputLeft() + c.dx, y = InputTop() + c.dy;
        if (c.number == 0) {
            // Merely moving out closes the input; no click is needed, and the entry is dropped
            // without touching the cell.
            EXPECT_EQ(MoveTo(x, y), Texts{"HIDE_INPUT_RECT_cpp"}) << c.what;
            EXPECT_EQ(mLogic->mValues[40], before) << c.what << ": the cell is unchanged";
        } else {
            EXPECT_EQ(MoveTo(x, y), Texts{}) << c.what << ": inside, no click";
            EXPECT_EQ(ClickLogic(x, y), Texts{"HIDE_INPUT_RECT_cpp"}) << c.what;
            // Entering the number a cell already holds empties it, so the expected value depends
            // on what was there before.
            EXPECT_EQ(mLogic->mValues[40], c.number == before ? 0 : c.number) << c.what;
        }
        EXPECT_EQ(mLogic->mState, Sudoku::kChoosing) << c.what;
    }
}

TEST_F(MgLogicSudokuTest, TwoEqualDigitsAreFlaggedAndUnflagged)
{
    ASSERT_NE(Start(), nullptr);
    // Cell 0 is free; 3 is given at cell 2, in its row and its box.
    const std::string solved = SolvedGrid();
    ASSERT_EQ(solved[2], '3');
    Enter(0, 3);
    EXPECT_TRUE(mLogic->mWrong[0]);
    // Flags go to both sides of a conflict, givens included, so an entry changes more cells than
    // the chosen one and those have to be repainted too.
    EXPECT_TRUE(mLogic->mWrong[2]) << "the given partner";
    EXPECT_PRED2(Near, CellPixel(0, 1, 1), kWrongColour) << "the mark's corner on the cell's centre";
    EXPECT_PRED2(Near, CellPixel(0, -1, -1), DigitColour(3));
    EXPECT_PRED2(Near, CellPixel(2, 1, 1), kWrongColour);
    EXPECT_PRED2(Near, CellPixel(2, -1, -1), GivenColour(3));
    EXPECT_FALSE(mLogic->IsSolved());
    Enter(0, 3); // emptied: the partner is cleared and repainted
    EXPECT_FALSE(mLogic->mWrong[0]);
    EXPECT_FALSE(mLogic->mWrong[2]);
    // The pixel that showed the mark shows the given digit again, which proves that the partner
    // was painted anew and not just unflagged.
    EXPECT_PRED2(Near, CellPixel(2, 1, 1), GivenColour(3));
    // A second wrong digit replaced by the right one clears the pair too.
    Enter(0, 3);
    // Replacing 3 by 1 without emptying the cell in between must undo the old conflict as well. 1
    // is the solution's digit here, so no new conflict arises.
    Enter(0, 1);
    EXPECT_FALSE(mLogic->mWrong[0]);
    EXPECT_FALSE(mLogic->mWrong[2]);
    EXPECT_PRED2(Near, CellPixel(0, 1, 1), DigitColour(1));
}

TEST_F(MgLogicSudokuTest, ConflictsByRowColumnAndBox)
{
    ASSERT_NE(Start(), nullptr);
    struct Case {
        const char* what;
        int other; // a cell holding the same digit as cell 40
        bool conflict;
    };
    // Cell 40 is row 4, column 4, counted from 0. Cells 30 (3, 3) and 50 (5, 5) share nothing but
    // the box with it. Cells 0 and 60 lie on the same diagonal, which is no unit in these rules.
    const Case cases[] = {
        {"same row", 36, true},     {"same column", 4, true},      {"same box", 30, true},
        {"same box, corner", 50, true}, {"another box, row and column", 0, false}, {"a diagonal neighbour box", 60, false},
    };
    for (const Case& c : cases) {
        int values[kSudokuCells] = {};
        // HasConflict works on the array it is handed and not on the logic's own values, so a grid
        // with just two digits isolates one rule at a time. Both cells are asked because a
        // conflict must read the same from either side.
        values[40] = values[c.other] = 6;
        EXPECT_EQ(mLogic->HasConflict(values, 40), c.conflict) << c.what;
        EXPECT_EQ(mLogic->HasConflict(values, c.other), c.conflict) << c.what;
    }
}

TEST_F(MgLogicSudokuTest, WonByFillingTheCellsAndSaidWhileSolved)
{
    ASSERT_NE(Start(), nullptr);
    const std::string solved = SolvedGrid();
    for (int i : {0, 1, 10, 40}) {
        const Texts posted = Enter(i, solved[size_t(i)] - '0');
        EXPECT_FALSE(Has(posted, "SUDOKU_HAPPY_END_cpp")) << i;
    }
    // The last cell: solved once the input has closed.
    ClickLogic(CellX(80), CellY(80));
    // The click that enters the last digit posts only the closing of the input. The solved board
    // is announced from the next update on, so one more update is needed before expecting it.
    EXPECT_EQ(ClickLogic(NumberX(solved[80] - '0'), NumberY(solved[80] - '0')), Texts{"HIDE_INPUT_RECT_cpp"});
    EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_cpp"});
    EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_cpp"}) << "every update while solved";
    EXPECT_PRED2(Near, CellPixel(80), DigitColour(solved[80] - '0'));
    // An input opened over a player's cell: no happy end while it is open.
    ClickLogic(CellX(80), CellY(80));
    EXPECT_EQ(mLogic->mState, Sudoku::kInputOpen);
    EXPECT_EQ(UpdateLogic(), Texts{});
}

TEST_F(MgLogicSudokuTest, CheckVariantJudgesEveryEntry)
{
    Set("$GAMEPLAY_VARIANT", "check");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    ASSERT_EQ(mLogic->mVariant, Sudoku::kCheck);
    const std::string solved = SolvedGrid();
    // Gives another digit that is still within 1 to 9: 9 wraps to 1, and 4 would give 5. Here
    // right is 9 and wrong is 1.
    const int right = solved[40] - '0', wrong = right % 9 + 1;

    // A wrong entry: judged, kept, and its cell still chosen.
    EXPECT_EQ(Enter(40, wrong),
              (Texts{"SHOW_INPUT_RECT_cpp", "HIDE_INPUT_RECT_cpp", "SHOW_INPUT_RESULT_cpp", "INPUT_RESULT_BAD_cpp"}));
    EXPECT_EQ(mLogic->mValues[40], wrong);
    // The wrong 1 also stands at cell 41, in the same row and box, so normal play would flag both.
    // This variant compares with the stored solution instead.
    EXPECT_FALSE(mLogic->mWrong[40]) << "no conflict flags in this variant";
    EXPECT_EQ(mLogic->mChosen, 40);
    // The starred names are aliases pointed at the objects to show: the result picture and the
    // picture of the digit just entered.
    EXPECT_EQ(mQuest->GetObjectRecord("*RESULT_IMG"), &Object("INPUT_WRONG"));
    EXPECT_EQ(mQuest->GetObjectRecord("*INPUT_NUMBER_ANIM"), &Object(FormatDigit("ELEM_%.2d", wrong)));
    // 90 is the cell's centre on the board, less half of the 12-pixel picture: 84. The digit of 10
    // pixels below goes to 85.
    EXPECT_EQ(Object("INPUT_WRONG").mX, 4 * kSudokuCell + kSudokuCell / 2 - 6) << "centred on the cell, board coordinates";
    EXPECT_EQ(Object(FormatDigit("ELEM_%.2d", wrong)).mY, 4 * kSudokuCell + kSudokuCell / 2 - 5);
    // A filled cell cannot be chosen; the wrong digit stays until asked.
    EXPECT_EQ(ClickLogic(CellX(40), CellY(40)), Texts{});
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(mLogic->mValues[40], wrong);
    EXPECT_PRED2(Near, CellPixel(40), DigitColour(wrong));
    // The wrong digit has no time limit of its own in the logic; it waits for this note. Serving
    // it empties the cell, forgets the choice and clears the note, so that a later wrong entry is
    // not removed at once.
    Exec("note REMOVE_LAST_NUMBER_to_cpp");
    EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(mLogic->mValues[40], 0);
    EXPECT_EQ(mLogic->mChosen, -1);
    EXPECT_FALSE(mQuest->CheckCondition("REMOVE_LAST_NUMBER_to_cpp")) << "served once";
    EXPECT_PRED2(Near, CellPixel(40), kEmptyColour);

    // A right entry: judged good and nothing stays chosen.
    EXPECT_EQ(Enter(40, right),
              (Texts{"SHOW_INPUT_RECT_cpp", "HIDE_INPUT_RECT_cpp", "SHOW_INPUT_RESULT_cpp", "INPUT_RESULT_GOOD_cpp"}));
    EXPECT_EQ(mQuest->GetObjectRecord("*RESULT_IMG"), &Object("INPUT_RIGHT"));
    EXPECT_EQ(mLogic->mChosen, -1);

    // A wrong entry, then another cell chosen: the wrong digit goes.
    Enter(0, 5);
    ASSERT_EQ(mLogic->mValues[0], 5);
    Exec("note WAIT_TO_BEGIN_REMOVE_NUMBER_time_out"); // the script's wait for the removal
    // Choosing another cell settles the pending wrong entry on the spot: cell 0 is emptied,
    // running animations are dropped and the script's wait is cleared. Left standing, that note
    // would belong to a removal already done while cell 1 is the chosen one.
    EXPECT_EQ(ClickLogic(CellX(1), CellY(1)), (Texts{"SHOW_INPUT_RECT_cpp", "FORGET_ALL_ANIMATIONS_cpp"}));
    EXPECT_FALSE(mQuest->CheckCondition("WAIT_TO_BEGIN_REMOVE_NUMBER_time_out"));
    EXPECT_EQ(mLogic->mValues[0], 0);
    EXPECT_EQ(mLogic->mChosen, 1);
    // Leaving the input forgets the cell.
    EXPECT_EQ(MoveTo(kSudokuLeft + 170, kSudokuTop + 170), Texts{"HIDE_INPUT_RECT_cpp"});
    EXPECT_EQ(mLogic->mChosen, -1);

    // Solved when every value is the solution's.
    for (int i : {0, 1, 10}) {
        Enter(i, solved[size_t(i)] - '0');
        EXPECT_FALSE(mLogic->IsSolved());
    }
    Enter(80, solved[80] - '0');
    EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_cpp"});
}

TEST_F(MgLogicSudokuTest, HappyEndRequestFillsTheSolution)
{
    const std::string hard = kHardPuzzle;
    const struct {
        const char* what;
        const char* variant;
        std::string puzzle;
        long bound;
        std::string filled;
        std::vector<int> wrongCells;
    } cases[] = {
        {"normal play: the search's solution", "normal", hard, kSudokuGuessBound,
         "162857493534129678789643521475312986913586742628794135356478219241935867897261354", {}},
        {"the check variant: the stored one", "check", Emptied({0, 1, 10, 40, 80}), kSudokuGuessBound, SolvedGrid(),
         {}},
    };
    for (const auto& c : cases) {
        Set("$GAMEPLAY_VARIANT", c.variant);
        Set("$SUDOKU_FIELD_1", c.puzzle);
        Sudoku::sGuessBound = c.bound;
        ASSERT_NE(Start(), nullptr) << c.what;
        EXPECT_EQ(TakeErrors(), Texts{}) << c.what;
        // The first empty cell is 1 in the hard puzzle and 0 in the other. A 9 is wrong in both,
        // so the request has to overwrite a player's digit, not only fill gaps.
        const int played = int(c.puzzle.find('0'));
        Enter(played, 9); // a player's digit, wrong in normal play or not
        Exec("note SUDOKU_HAPPY_END_to_cpp");
        // The update that serves the request fills the board and posts the waiting text; the usual
        // announcement follows one update later.
        EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_WAIT_cpp"}) << c.what;
        int expected[kSudokuCells];
        ReadSudokuText(c.filled, expected);
        if (c.filled.empty()) {
            ReadSudokuText(c.puzzle, expected);
            expected[played] = 9;
        }
        EXPECT_EQ(Text(mLogic->mValues), Text(expected)) << c.what;
        // Flags raised by the 9 have to be gone too. The hard puzzle already has a 9 in row 1, so
        // in normal play that entry had flagged cells before the request.
        for (int i = 0; i < kSudokuCells; i++)
            EXPECT_EQ(mLogic->mWrong[i], std::count(c.wrongCells.begin(), c.wrongCells.end(), i) == 1)
                << c.what << " cell " << i;
        if (!c.filled.empty()) {
            // Cell 1 is free in both puzzles, so the filled digit appears in the player's colour,
            // 6 in the first case and 2 in the second. Reading the centre also shows that no
            // conflict mark is left there.
            EXPECT_PRED2(Near, CellPixel(1), DigitColour(c.filled[1] - '0')) << c.what << ": repainted";
            EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_cpp"}) << c.what;
        }
    }
}

// Pictures the script takes away after Init are skipped, not drawn.
TEST_F(MgLogicSudokuTest, PicturesTakenAwayLaterAreSkipped)
{
    ASSERT_NE(Start(), nullptr);
    // Removed only after Start, since Init refuses a digit object without a picture.
    Object("ELEM_05").mImage = nullptr;
    Object("INPUT_00").mImage = nullptr;
    Enter(40, 5);
    EXPECT_EQ(mLogic->mValues[40], 5);
    EXPECT_PRED2(Near, CellPixel(40, -1, -1), kEmptyColour) << "the empty cell, no digit over it";
    ClickLogic(CellX(40), CellY(40));
    EXPECT_PRED2(Near, InputPixel(30, 30), kClearColour) << "no ring";
    // Closes the input, so that the Enter below begins by choosing a cell again.
    MoveTo(0, 0);
    Object("S_FIELD").mImage = nullptr;
    Object("S_INPUT").mImage = nullptr;
    // With both pictures gone the entry still counts: cell 40 held 5, so the second 5 empties it.
    // Play depends on positions and values, not on anything being drawn.
    Enter(40, 5);
    EXPECT_EQ(mLogic->mValues[40], 0);
}

TEST_F(MgLogicSudokuTest, OnePuzzleDrawnWithRand)
{
    Exec("make_counter SUDOKU_FIELDS 3");
    Set("$SUDOKU_FIELD_2", Emptied({5}));
    Set("$SUDOKU_FIELD_3", Emptied({7}));
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeding twice with the same number lets the test make the draw first and then have Init
        // repeat it. This works only while the choice of the puzzle is the first random number
        // Init takes; another draw ahead of it would make k wrong.
        SeedRandom(seed);
        const int k = Rand(3) + 1;
        SeedRandom(seed);
        ASSERT_NE(Start(), nullptr);
        // Each of these cells is a given in the other two puzzles, so finding it empty tells which
        // puzzle was dealt.
        const int freeCell = k == 1 ? 0 : k == 2 ? 5 : 7;
        EXPECT_EQ(mLogic->mValues[freeCell], 0) << "seed " << seed << " puzzle " << k;
        EXPECT_EQ(std::count(mLogic->mGiven, mLogic->mGiven + kSudokuCells, false), k == 1 ? 5 : 1);
    }
}

// Every puzzle the counter names is checked at Init, not only the one the
// deal picks: a faulty second puzzle is refused on every deal, naming it. With
// both puzzles sound every deal starts, and the board dealt is won.
TEST_F(MgLogicSudokuTest, EveryPuzzleIsCheckedWhateverTheDeal)
{
    std::string dotted = Emptied({2, 3});
    dotted[2] = dotted[3] = '.';
    // Cell 80 stays empty on purpose: a full text would be refused for having no empty cell, and
    // the clash would never be reached.
    std::string clash = Emptied({0, 80});
    clash[0] = clash[3];
    // Rows and columns in the messages count from 1: index 2 is row 1, column 3, and index 41 is
    // row 5, column 6. In the last case cell 41 is empty in the puzzle as well, so the stored grid
    // contradicts no given there.
    const struct {
        const char* what;
        std::string second, solution;
        const char* variant;
        const char* error;
    } faults[] = {
        {"dots for the empty cells", dotted, SolvedGrid(), "normal",
         "Sudoku: $SUDOKU_FIELD_2 must be 81 digits, 0 for an empty cell. Found: '.' at row 1, column 3"},
        {"a short text", SolvedGrid().substr(0, 80), SolvedGrid(), "check",
         "Sudoku: $SUDOKU_FIELD_2 must be 81 digits, 0 for an empty cell. Found: 80 characters"},
        {"no empty cell", SolvedGrid(), SolvedGrid(), "normal",
         "Sudoku: $SUDOKU_FIELD_2 has no empty cell: it would be won before any move"},
        {"givens that clash", clash, SolvedGrid(), "normal", "Sudoku: the puzzle $SUDOKU_FIELD_2 has no solution"},
        {"a solution with an empty cell", Emptied({0, 1, 41}), Emptied({41}), "check",
         "Sudoku: $SUDOKU_FIELD_SOL_2 is not a solved grid: row 5, column 6 is empty"},
    };
    for (const auto& f : faults) {
        // The seed varies the deal, yet the error must be the same each time, including when the
        // sound first puzzle would have been dealt.
        for (uint32_t seed = 1; seed <= 8; seed++) {
            TearDown();
            SetUp();
            Exec("make_counter SUDOKU_FIELDS 2");
            Set("$GAMEPLAY_VARIANT", f.variant);
            Set("$SUDOKU_FIELD_2", f.second);
            Set("$SUDOKU_FIELD_SOL_2", f.solution);
            SeedRandom(seed);
            EXPECT_EQ(Start(), nullptr) << f.what << " " << seed;
            EXPECT_EQ(TakeErrors(), Texts{f.error}) << f.what << " " << seed;
        }
    }
    // The checks of all the puzzles together try at most four times the
    // digits one may: four hard puzzles checked within that, a fifth not.
    int solution[kSudokuCells], givens[kSudokuCells];
    ReadSudokuText(kHardPuzzle, givens);
    // Measured instead of written down, so the limits below follow the search if it comes to need
    // more or fewer tries.
    const long guesses = SearchSudoku(givens, solution, 1, kSudokuGuessBound).guesses;
    for (int fields : {4, 5}) {
        TearDown();
        SetUp();
        Exec(FormatString("make_counter SUDOKU_FIELDS %d", fields));
        for (int k = 1; k <= fields; k++)
            Set(FormatString("$SUDOKU_FIELD_%d", k), kHardPuzzle);
        // Set after SetUp because TearDown restores the bound. With G guesses per puzzle the total
        // allowed is 4 * (G + 1): four puzzles use 4 * G, leaving 4 for a fifth. That is too few,
        // as this puzzle is not solved even within 5.
        Sudoku::sGuessBound = guesses + 1;
        EXPECT_EQ(Start() != nullptr, fields == 4) << fields;
        EXPECT_EQ(TakeErrors(), fields == 4 ? Texts{}
                                            : Texts{FormatString("Sudoku: the checks of $SUDOKU_FIELD_1 to "
                                                                 "$SUDOKU_FIELD_5 gave up at $SUDOKU_FIELD_5 after %ld "
                                                                 "digits tried in all; give fewer puzzles "
                                                                 "(SUDOKU_FIELDS)",
                                                                 4 * (guesses + 1))});
    }
    Sudoku::sGuessBound = kSudokuGuessBound;

    const std::string solved = SolvedGrid();
    for (uint32_t seed = 1; seed <= 8; seed++) {
        TearDown();
        SetUp();
        Exec("make_counter SUDOKU_FIELDS 2");
        // No second stored solution is set: normal play starts without one and reports nothing.
        Set("$SUDOKU_FIELD_2", Emptied({7, 44}));
        SeedRandom(seed);
        ASSERT_NE(Start(), nullptr) << seed;
        EXPECT_EQ(TakeErrors(), Texts{}) << seed;
        Texts last;
        // Fills whatever is empty, so the same loop wins either puzzle without knowing which was
        // dealt.
        for (int i = 0; i < kSudokuCells; i++)
            if (mLogic->mValues[i] == 0)
                last = Enter(i, solved[size_t(i)] - '0');
        EXPECT_EQ(UpdateLogic(), Texts{"SUDOKU_HAPPY_END_cpp"}) << seed;
    }
}

// A puzzle text of another length, or one written with another sign for
// an empty cell, would start an empty or nearly empty board; one with no
// empty cell would be won before any move. Each is refused and nothing is
// painted.
TEST_F(MgLogicSudokuTest, APuzzleTextNotOfEightyOneDigitsOrAlreadySolvedIsRefused)
{
    std::string dotted = Emptied({2, 3});
    dotted[2] = dotted[3] = '.';
    const struct {
        std::string text;
        const char* variant;
        const char* error;
    } cases[] = {
        {SolvedGrid().substr(0, 80), "normal",
         "Sudoku: $SUDOKU_FIELD_1 must be 81 digits, 0 for an empty cell. Found: 80 characters"},
        {SolvedGrid() + "5", "normal",
         "Sudoku: $SUDOKU_FIELD_1 must be 81 digits, 0 for an empty cell. Found: 82 characters"},
        {"", "normal", "Sudoku: $SUDOKU_FIELD_1 must be 81 digits, 0 for an empty cell. Found: 0 characters"},
        {dotted, "normal",
         "Sudoku: $SUDOKU_FIELD_1 must be 81 digits, 0 for an empty cell. Found: '.' at row 1, column 3"},
        {SolvedGrid(), "normal", "Sudoku: $SUDOKU_FIELD_1 has no empty cell: it would be won before any move"},
        {SolvedGrid(), "check", "Sudoku: $SUDOKU_FIELD_1 has no empty cell: it would be won before any move"},
    };
    for (const auto& c : cases) {
        // Starts each case on an unpainted board, which the pixel comparison at the end depends
        // on.
        TearDown();
        SetUp();
        Set("$GAMEPLAY_VARIANT", c.variant);
        Set("$SUDOKU_FIELD_1", c.text);
        // Cell 2 is a given in most of these texts and would change colour if Init painted before
        // it had finished checking.
        const uint32_t before = CellPixel(2);
        EXPECT_EQ(Start(), nullptr) << c.error;
        EXPECT_EQ(mQuest->mMgLogic, nullptr) << c.error;
        EXPECT_EQ(TakeErrors(), Texts{c.error});
        EXPECT_PRED2(Near, CellPixel(2), before) << c.error << ": nothing painted";
    }
}

// A puzzle whose only empty cell is the first is played like any other.
TEST_F(MgLogicSudokuTest, APuzzleWhoseOnlyEmptyCellIsTheFirstIsPlayed)
{
    Set("$GAMEPLAY_VARIANT", "normal");
    // The empty cell is at index 0, the edge case for a check that searches the text: a position
    // of 0 means found, not absent.
    Set("$SUDOKU_FIELD_1", Emptied({0}));
    EXPECT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgLogicSudokuTest, InitRefusesWhatItCannotPlay)
{
    std::string clash = Emptied({0, 80});
    clash[0] = clash[3];
    // Row 1 leaves its first cell only 1, which column 1 already holds.
    std::string noSolution = "023456789" + std::string(18, '0') + "1" + std::string(53, '0');
    // Cell 41 holds 1 and becomes 2; a 9 would wrap to 1 to remain a digit. The altered grid
    // breaks the row rule too, but the case expects the disagreement, so the givens are compared
    // before the rules are checked.
    std::string disagreeing = SolvedGrid();
    disagreeing[41] = disagreeing[41] == '9' ? '1' : char(disagreeing[41] + 1);
    std::string brokenSolution = SolvedGrid();
    // Cells 0 and 1 are free in the default puzzle, so no given disagrees and the check of the
    // rules is what refuses the grid. Cell 0 becomes 2, which column 1 already has at cell 27.
    std::swap(brokenSolution[0], brokenSolution[1]);
    // The solved grid with 8 and 2 swapped on six cells of the bottom band (a
    // solved grid too), those cells empty but the last: its one solution
    // differs from the stored solution there and in the five empty cells.
    std::string lastCellOtherwise = SolvedGrid();
    // The six cells are three pairs of 8 and 2, one pair in each row, column and box they touch,
    // so exchanging the digits keeps every unit complete.
    for (int i : {59, 62, 65, 68, 74, 80})
        lastCellOtherwise[size_t(i)] = lastCellOtherwise[size_t(i)] == '8' ? '2' : '8';
    // Cell 80 stays as a given 2 where the stored solution has 8. It is the only given that
    // differs, so a comparison that stops before the last cell would miss it.
    for (int i : {59, 62, 65, 68, 74})
        lastCellOtherwise[size_t(i)] = '0';
    // The change is a function and not a value because it has to act on the scene built for its
    // own case. leaveOut is separate since an object can be left out only before SetUp.
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* error;
        const char* leaveOut = nullptr;
    };
    // Each case breaks one thing in an otherwise playable scene and expects exactly one error. For
    // the two sizes, 8 / 9 and 2 / 3 are 0 in whole numbers, so a cell would have no width or no
    // height.
    const Case cases[] = {
        {"no puzzle", [this] { Exec("make_counter SUDOKU_FIELDS 0"); },
         "Sudoku: SUDOKU_FIELDS must be at least 1. Found: 0"},
        {"fewer than none", [this] { Exec("make_counter SUDOKU_FIELDS -2"); },
         "Sudoku: SUDOKU_FIELDS must be at least 1. Found: -2"},
        {"a short rectangle", [this] { Set("$SUDOKU_RECT", "100,50,180"); },
         "Size of vector $SUDOKU_RECT must be 4 elements. Found: 3"},
        {"a narrow board", [this] { Object("S_FIELD").mWidth = 8; },
         "Sudoku: S_FIELD must be at least 9 x 9 pixels. Found: 8 x 180"},
        {"a flat input", [this] { Object("S_INPUT").mHeight = 2; },
         "Sudoku: S_INPUT must be at least 3 x 3 pixels. Found: 60 x 2"},
        {"no empty-cell picture", [] {}, "Sudoku: no object \"ELEM_00\"", "ELEM_00"},
        {"a digit without a picture", [this] { Object("ELEM_07_PRN").mImage = nullptr; },
         "Sudoku: the object \"ELEM_07_PRN\" has no picture"},
        {"givens that clash", [this, clash] { Set("$SUDOKU_FIELD_1", clash); },
         "Sudoku: the puzzle $SUDOKU_FIELD_1 has no solution"},
        {"givens with no way through", [this, noSolution] { Set("$SUDOKU_FIELD_1", noSolution); },
         "Sudoku: the puzzle $SUDOKU_FIELD_1 has no solution"},
        {"a check without its result picture", [this] { Set("$GAMEPLAY_VARIANT", "check"); },
         "Sudoku: no object \"INPUT_WRONG\"", "INPUT_WRONG"},
        {"a solution that disagrees",
         [this, disagreeing] {
             // The stored solution matters only in this variant, so the cases about it have to
             // switch to it first.
             Set("$GAMEPLAY_VARIANT", "check");
             Set("$SUDOKU_FIELD_SOL_1", disagreeing);
         },
         "Sudoku: $SUDOKU_FIELD_SOL_1 disagrees with the puzzle at row 5, column 6"},
        {"a solution that disagrees in the last cell only",
         [this, lastCellOtherwise] {
             Set("$GAMEPLAY_VARIANT", "check");
             Set("$SUDOKU_FIELD_1", lastCellOtherwise);
         },
         "Sudoku: $SUDOKU_FIELD_SOL_1 disagrees with the puzzle at row 9, column 9"},
        {"a deep puzzle with no solution", [this] { Set("$SUDOKU_FIELD_1", kNoSolutionDeep); },
         "Sudoku: the puzzle $SUDOKU_FIELD_1 has no solution"},
        {"a deeper puzzle with no solution", [this] { Set("$SUDOKU_FIELD_1", kNoSolutionDeeper); },
         "Sudoku: the puzzle $SUDOKU_FIELD_1 has no solution"},
        // Cells 0 and 1 of the stored solution swapped: rows and boxes hold,
        // columns 1 and 2 do not.
        {"a solution that breaks the rules",
         [this, brokenSolution] {
             Set("$GAMEPLAY_VARIANT", "check");
             Set("$SUDOKU_FIELD_SOL_1", brokenSolution);
         },
         "Sudoku: $SUDOKU_FIELD_SOL_1 is not a solved grid: column 1 holds a digit twice"},
        {"a solution with an empty cell",
         [this] {
             Set("$GAMEPLAY_VARIANT", "check");
             // Cell 80 is also free in the default puzzle, so the gap is reported as an unfinished
             // grid and not as a disagreement.
             Set("$SUDOKU_FIELD_SOL_1", Emptied({80}));
         },
         "Sudoku: $SUDOKU_FIELD_SOL_1 is not a solved grid: row 9, column 9 is empty"},
        // An entry right by the rules could be judged wrong.
        {"a puzzle with more than one solution",
         [this] {
             Set("$GAMEPLAY_VARIANT", "check");
             // Rows 1 and 2 are emptied whole. Exchanging them in the solved grid keeps all
             // columns, and also the boxes, as both rows lie in the same band, so there are at
             // least two solutions.
             Set("$SUDOKU_FIELD_1", Emptied({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
         },
         "Sudoku: the puzzle $SUDOKU_FIELD_1 has more than one solution, so $SUDOKU_FIELD_SOL_1 could judge a right "
         "entry wrong"},
    };
    for (const Case& c : cases) {
        TearDown();
        mLeaveOut = c.leaveOut ? c.leaveOut : "";
        SetUp();
        // Runs after SetUp, which would overwrite the settings with its own, and before the pixel
        // is read and Start is called.
        c.set();
        const uint32_t before = CellPixel(2);
        EXPECT_EQ(Start(), nullptr) << c.what;
        EXPECT_EQ(mQuest->mMgLogic, nullptr) << c.what;
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.what;
        EXPECT_PRED2(Near, CellPixel(2), before) << c.what << ": nothing painted";
    }
    // A puzzle whose check gives up is refused: it might have no solution.
    for (const char* variant : {"normal", "check"}) {
        TearDown();
        mLeaveOut.clear();
        SetUp();
        Set("$GAMEPLAY_VARIANT", variant);
        Set("$SUDOKU_FIELD_1", kHardPuzzle);
        Set("$SUDOKU_FIELD_SOL_1",
            "162857493534129678789643521475312986913586742628794135356478219241935867897261354");
        // Again set after SetUp, because TearDown puts the default back. The puzzle and its stored
        // solution are both right, so the bound is the only ground for refusing, and the message
        // must say "not known" and not "no solution".
        Sudoku::sGuessBound = 5;
        EXPECT_EQ(Start(), nullptr) << variant;
        EXPECT_EQ(TakeErrors(), Texts{"Sudoku: the check of $SUDOKU_FIELD_1 gave up after 5 digits tried; whether it "
                                      "can be solved is not known"})
            << variant;
    }
}

} // namespace
