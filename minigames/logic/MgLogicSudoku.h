// Sudoku: a 9 x 9 board painted cell by cell into the board object's
// picture with the digit pictures of other scene objects. A click on a free
// cell opens a 3 x 3 number input over it; a click on a number fills the
// cell (the same number empties it). In normal play numbers that clash with
// their row, column or box are flagged; in the check variant each entry is
// judged against the stored solution.
#pragma once

#include "minigames/logic/SudokuGrid.h"
#include "quest/MgLogicBase.h"

#include <string>
#include <vector>

namespace Lumo {

class Image;

class c_MgLogicSudoku : public c_MgLogicBase {
public:
    static constexpr int kNormal = 0;
    static constexpr int kCheck = 1;
    static constexpr int kChoosing = 0;
    static constexpr int kInputOpen = 1;

    // Object indices.
    int mDigits[10] = {};      // "ELEM_00" (empty cell) to "ELEM_09"
    int mGivenDigits[10] = {}; // "ELEM_01_PRN" to "ELEM_09_PRN" (slot 0 unused)
    int mBoard = 0;
    int mInput = 0;
    int mInputClear = 0;
    int mInputHighlight = 0;
    int mWrongMark = 0;
    int mRightResult = 0; // check variant
    int mWrongResult = 0;

    std::vector<int> mRect; // x, y, width, height on screen
    int mVariant = kNormal;
    int mValues[kSudokuCells] = {};
    bool mGiven[kSudokuCells] = {};
    bool mWrong[kSudokuCells] = {};
    int mSolution[kSudokuCells] = {};
    bool mHasSolution = false; // normal play: the search found one
    int mChosen = -1;
    int mState = kChoosing;
    int mMouseX = 0;
    int mMouseY = 0;
    int mCellWidth = 0;
    int mCellHeight = 0;
    int mInputCellWidth = 0;
    int mInputCellHeight = 0;

    // The digits the check of one puzzle may try before it gives up and
    // refuses the puzzle (tests lower it); the checks of all the puzzles
    // together try at most kSudokuChecksBound times as many.
    static long sGuessBound;
    static constexpr long kSudokuChecksBound = 4;
    int mFields = 0; // puzzles named by SUDOKU_FIELDS

    void Init() override;
    void DoUpdateF(float frameTime) override;

    bool HasConflict(const int values[kSudokuCells], int i) const;
    bool IsSolved() const;

private:
    bool ReadConfig(int& puzzle);
    // Whether "$SUDOKU_FIELD_k" is 81 digits with an empty cell; false after
    // one script error naming it.
    bool PuzzleTextPlays(int k);
    bool ReadObjects();
    bool FindObject(const std::string& name, int& index, bool needsPicture);
    // Every puzzle (and its stored solution in the check variant) can be
    // played; the dealt one's solution kept in normal play.
    bool CheckPuzzles(int dealt);
    bool CheckPuzzle(int puzzle, const int values[kSudokuCells], int solution[kSudokuCells], long& left);
    Image* Picture(int index) const;
    void DrawCell(int i);
    void ChooseCell();
    void InputStep();
    void JudgeEntry();
    void RemoveLastNumber();
    void UpdateConflicts(int i);
    void FillSolution();
    // Puts the object's centre on the cell's centre (board coordinates).
    void CentreOnCell(int object, int i);
};

} // namespace Lumo
