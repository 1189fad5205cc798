/*
 * Plays a 9 x 9 digit puzzle painted straight into the board object's picture. Init deals one
 * puzzle at random but checks all of them, then draws the givens. DoUpdateF alternates between two
 * states: ChooseCell opens a 3 x 3 digit input over a clicked cell, and InputStep stores the digit
 * picked there or closes the input. In the normal variant clashing digits are marked and any full
 * board without clashes wins; in the check variant an entry is compared with the stored solution.
 * mChosen links the steps, and in the check variant it also remembers a wrong entry that still has
 * to be removed.
 */
#include "minigames/logic/MgLogicSudoku.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "app/Profiler.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "quest/Quest.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/commands/PictureHelpers.h"

#include <algorithm>

namespace Lumo {

// The most digits one puzzle's search may try. CheckPuzzles multiplies it for the limit of all
// searches together, so a change here moves both.
long c_MgLogicSudoku::sGuessBound = kSudokuGuessBound;

void c_MgLogicSudoku::Init()
{
    int puzzle = 0;
    // The order is needed: ReadObjects asks for the variant that ReadConfig found, and
    // CheckPuzzles for the variant and the number of puzzles.
    if (!ReadConfig(puzzle) || !ReadObjects() || !CheckPuzzles(puzzle))
        return;
    MarkPictureChanged(mQuest->mObjects[mInput]);
    for (int i = 0; i < kSudokuCells; i++)
        if (mGiven[i])
            DrawCell(i);
    mState = kChoosing;
    mChosen = -1;
}

bool c_MgLogicSudoku::ReadConfig(int& puzzle)
{
    GetVector(mRect, "$SUDOKU_RECT");
    if (mRect.size() < 4) {
        RefuseReported(); // the vector's own error named it
        return false;
    }
    mFields = GetCounter("SUDOKU_FIELDS");
    if (mFields < 1) {
        Refuse(FormatString("Sudoku: SUDOKU_FIELDS must be at least 1. Found: %d", mFields));
        return false;
    }
    // Every puzzle is read, whichever the deal picks.
    for (int k = 1; k <= mFields; k++)
        if (!PuzzleTextPlays(k))
            return false;
    puzzle = Rand(mFields) + 1;
    ReadSudokuText(GetString(FormatString("$SUDOKU_FIELD_%d", puzzle)), mValues);
    for (int i = 0; i < kSudokuCells; i++) {
        // A digit in the text makes the cell a given for the whole game; ChooseCell refuses it
        // from then on.
        mGiven[i] = mValues[i] != 0;
        mWrong[i] = false;
    }
    // Any text other than "normal" selects the check variant. In normal play mSolution is filled
    // later, by CheckPuzzles.
    mVariant = GetString("$GAMEPLAY_VARIANT") == "normal" ? kNormal : kCheck;
    if (mVariant == kCheck)
        ReadSudokuText(GetString(FormatString("$SUDOKU_FIELD_SOL_%d", puzzle)), mSolution);
    return true;
}

bool c_MgLogicSudoku::PuzzleTextPlays(int k)
{
    const std::string name = FormatString("$SUDOKU_FIELD_%d", k);
    const std::string& text = GetString(name);
    // Another length or sign for an empty cell would start a board emptier
    // than the author wrote; no empty cell, one won before any move.
    std::string fault;
    if (text.size() != size_t(kSudokuCells)) {
        fault = FormatString("%zu characters", text.size());
    } else {
        const size_t bad = text.find_first_not_of("0123456789");
        // Position 30 is reported as row 30 / 9 + 1 = 4 and column 30 % 9 + 1 = 4.
        if (bad != std::string::npos)
            fault = FormatString("'%c' at row %zu, column %zu", text[bad], bad / 9 + 1, bad % 9 + 1);
    }
    if (!fault.empty()) {
        Refuse(FormatString("Sudoku: %s must be 81 digits, 0 for an empty cell. Found: %s", name.c_str(),
                            fault.c_str()));
        return false;
    }
    if (text.find('0') == std::string::npos) {
        Refuse(FormatString("Sudoku: %s has no empty cell: it would be won before any move", name.c_str()));
        return false;
    }
    return true;
}

Image* c_MgLogicSudoku::Picture(int index) const
{
    return mQuest->mObjects[index].mImage;
}

// Slot 0 counts as not found. A picture is demanded for the objects painted here; the two result
// objects are only moved and handed to the script.
bool c_MgLogicSudoku::FindObject(const std::string& name, int& index, bool needsPicture)
{
    index = mQuest->FindObjSilent(name);
    if (index <= 0 || index >= kQuestObjectCapacity) {
        Refuse("Sudoku: no object \"" + name + "\"");
        return false;
    }
    if (needsPicture && !Picture(index)) {
        Refuse("Sudoku: the object \"" + name + "\" has no picture");
        return false;
    }
    return true;
}

bool c_MgLogicSudoku::ReadObjects()
{
    // Digit 0 is the blank that DrawCell lays under a cell's number. The givens have a set of
    // their own, from 1 to 9.
    for (int d = 0; d <= 9; d++)
        if (!FindObject(FormatString("ELEM_%.2d", d), mDigits[d], true))
            return false;
    for (int d = 1; d <= 9; d++)
        if (!FindObject(FormatString("ELEM_%.2d_PRN", d), mGivenDigits[d], true))
            return false;
    if (!FindObject("S_FIELD", mBoard, true) || !FindObject("S_INPUT", mInput, true) ||
        !FindObject("S_INPUT_CLEAR", mInputClear, true) || !FindObject("INPUT_00", mInputHighlight, true) ||
        !FindObject("WRONG_NUMBER", mWrongMark, true))
        return false;
    if (mVariant == kCheck) {
        if (!FindObject("INPUT_RIGHT", mRightResult, false) || !FindObject("INPUT_WRONG", mWrongResult, false))
            return false;
        GetCounter("TRIES_COUNT");
    }
    const QuestObject& board = mQuest->mObjects[mBoard];
    const QuestObject& input = mQuest->mObjects[mInput];
    // Smaller boards would give a cell size of 0, by which ChooseCell divides. The input's limit
    // below guards InputStep in the same way.
    if (board.mWidth < 9 || board.mHeight < 9) {
        Refuse(FormatString("Sudoku: S_FIELD must be at least 9 x 9 pixels. Found: %d x %d", board.mWidth,
                            board.mHeight));
        return false;
    }
    if (input.mWidth < 3 || input.mHeight < 3) {
        Refuse(FormatString("Sudoku: S_INPUT must be at least 3 x 3 pixels. Found: %d x %d", input.mWidth,
                            input.mHeight));
        return false;
    }
    // Whole pixels only: a board 455 wide has cells of 50, and its last 5 columns belong to no
    // cell.
    mCellWidth = board.mWidth / 9;
    mCellHeight = board.mHeight / 9;
    mInputCellWidth = input.mWidth / 3;
    mInputCellHeight = input.mHeight / 3;
    return true;
}

bool c_MgLogicSudoku::CheckPuzzles(int dealt)
{
    // All the checks together try at most this many digits, so that Init
    // stays short however many puzzles the counter names.
    long left = kSudokuChecksBound * sGuessBound;
    for (int k = 1; k <= mFields; k++) {
        int values[kSudokuCells], solution[kSudokuCells];
        ReadSudokuText(GetString(FormatString("$SUDOKU_FIELD_%d", k)), values);
        if (mVariant == kCheck)
            ReadSudokuText(GetString(FormatString("$SUDOKU_FIELD_SOL_%d", k)), solution);
        if (!CheckPuzzle(k, values, solution, left))
            return false;
        // The search has just solved the dealt puzzle, so its grid is kept. In the check variant
        // ReadConfig has already stored the author's.
        if (k == dealt && mVariant == kNormal)
            std::copy(solution, solution + kSudokuCells, mSolution);
    }
    mHasSolution = mVariant == kNormal;
    return true;
}

// Normal play needs a puzzle with a solution (kept for the happy-end
// request). The check variant judges each entry by the stored solution, so
// that must be a solved grid that agrees with the givens, and the puzzle must
// have no other solution, or a right entry could be judged wrong. A search
// that gives up at its bound decides nothing: the puzzle is refused.
bool c_MgLogicSudoku::CheckPuzzle(int puzzle, const int values[kSudokuCells], int solution[kSudokuCells],
                                  long& left)
{
    if (mVariant == kCheck) {
        for (int i = 0; i < kSudokuCells; i++)
            if (values[i] != 0 && values[i] != solution[i]) {
                Refuse(FormatString("Sudoku: $SUDOKU_FIELD_SOL_%d disagrees with the puzzle at row %d, column %d",
                                    puzzle, i / 9 + 1, i % 9 + 1));
                return false;
            }
        std::string fault;
        if (!SolvedSudoku(solution, fault)) {
            Refuse(FormatString("Sudoku: $SUDOKU_FIELD_SOL_%d is not a solved grid: %s", puzzle, fault.c_str()));
            return false;
        }
    }
    int found[kSudokuCells];
    // The search gets what is left of the common limit if that is less than one puzzle's own: with
    // 300 left and an own limit of 1000 it may try 300.
    const long bound = std::min(sGuessBound, left);
    const SudokuSearch search =
        SearchSudoku(values, mVariant == kCheck ? found : solution, mVariant == kCheck ? 2 : 1, bound);
    left -= search.guesses;
    // A reduced bound means the puzzles before this one used up the common limit, so the message
    // speaks of their number. With the full bound the puzzle itself is too hard to decide.
    if (search.gaveUp && bound < sGuessBound) {
        Refuse(FormatString("Sudoku: the checks of $SUDOKU_FIELD_1 to $SUDOKU_FIELD_%d gave up at $SUDOKU_FIELD_%d "
                            "after %ld digits tried in all; give fewer puzzles (SUDOKU_FIELDS)",
                            mFields, puzzle, kSudokuChecksBound * sGuessBound));
        return false;
    }
    // Tested before the count of solutions, because an interrupted search may have missed some.
    if (search.gaveUp) {
        Refuse(FormatString("Sudoku: the check of $SUDOKU_FIELD_%d gave up after %ld digits tried; whether it can be "
                            "solved is not known",
                            puzzle, search.guesses));
        return false;
    }
    if (search.solutions == 0) {
        Refuse(FormatString("Sudoku: the puzzle $SUDOKU_FIELD_%d has no solution", puzzle));
        return false;
    }
    if (search.solutions > 1) {
        Refuse(FormatString("Sudoku: the puzzle $SUDOKU_FIELD_%d has more than one solution, so "
                            "$SUDOKU_FIELD_SOL_%d could judge a right entry wrong",
                            puzzle, puzzle));
        return false;
    }
    return true;
}

// Paints blank, digit and mark in that order. The board's picture keeps what was painted before,
// so the blank has to cover the old digit first. With cells of 50 pixels, cell 40 is row 4, column
// 4, and its centre lies at 225,225.
void c_MgLogicSudoku::DrawCell(int i)
{
    QuestObject& board = mQuest->mObjects[mBoard];
    // A picture the script took away since Init is skipped.
    if (!board.mImage)
        return;
    Graphics g(board.mImage);
    const int cx = (i % 9) * mCellWidth + mCellWidth / 2;
    const int cy = (i / 9) * mCellHeight + mCellHeight / 2;
    auto centred = [&g, cx, cy](Image* picture) {
        if (picture)
            g.DrawImage(picture, cx - picture->mWidth / 2, cy - picture->mHeight / 2);
    };
    centred(Picture(mDigits[0]));
    const int v = mValues[i];
    if (v >= 1 && v <= 9)
        centred(Picture(mGiven[i] ? mGivenDigits[v] : mDigits[v]));
    // The mark's top left corner goes to the cell's centre, unlike the digits, which are centred
    // there.
    if (mWrong[i])
        g.DrawImage(Picture(mWrongMark), cx, cy);
    MarkPictureChanged(board);
}

void c_MgLogicSudoku::DoUpdateF(float)
{
    ProfilerBeginSection("c_MgLogicSudoku::DoUpdateF");
    PerfSectionGuard section("c_MgLogicSudoku::DoUpdateF");
    mMouseX = mQuest->mMouseX;
    mMouseY = mQuest->mMouseY;
    // Runs before the state step, so an input that is open at this moment finds no chosen cell and
    // closes in the same update. The note is taken even when no cell is chosen.
    if (mVariant == kCheck && TakeNote("REMOVE_LAST_NUMBER_to_cpp") && mChosen >= 0) {
        RemoveLastNumber();
        mChosen = -1;
    }
    if (mState == kChoosing) {
        ChooseCell();
        // Looks at the whole board on each update spent choosing, so a board filled by
        // FillSolution is noticed as well as one the player completes.
        if (IsSolved())
            mQuest->AddMessage("SUDOKU_HAPPY_END_cpp");
    } else {
        InputStep();
    }
    if (TakeNote("SUDOKU_HAPPY_END_to_cpp")) {
        FillSolution();
        mQuest->AddMessage("SUDOKU_HAPPY_END_WAIT_cpp");
    }
}

void c_MgLogicSudoku::ChooseCell()
{
    if (!mQuest->mButtonWentDown[0])
        return;
    const int dx = mMouseX - mRect[0], dy = mMouseY - mRect[1];
    if (dx < 0 || dy < 0 || dx >= mRect[2] || dy >= mRect[3])
        return;
    // With the rectangle's corner at 100,80 and cells of 50, a click at 260,190 is 160,110 inside
    // it: column 3, row 2, cell 21.
    const int column = dx / mCellWidth, row = dy / mCellHeight;
    // A rectangle larger than the board's nine cells reaches past them.
    if (column > 8 || row > 8)
        return;
    const int i = row * 9 + column;
    // In normal play the player's own digits can be opened again and changed. In the check variant
    // a filled cell stays closed until its number is removed.
    if (mGiven[i] || (mVariant == kCheck && mValues[i] != 0))
        return;
    QuestObject& input = mQuest->mObjects[mInput];
    if (input.mImage) {
        Graphics g(input.mImage);
        // The input's picture is painted over, so the clear picture must first remove the
        // highlight of the last cell. For a present digit 5 the highlight goes to column 4 % 3 =
        // 1, row 4 / 3 = 1, the middle.
        g.DrawImage(Picture(mInputClear), 0, 0);
        const int v = mValues[i];
        Image* highlight = Picture(mInputHighlight);
        if (v >= 1 && v <= 9 && highlight) {
            const int cx = ((v - 1) % 3) * mInputCellWidth + mInputCellWidth / 2;
            const int cy = ((v - 1) / 3) * mInputCellHeight + mInputCellHeight / 2;
            g.DrawImage(highlight, cx - highlight->mWidth / 2, cy - highlight->mHeight / 2);
        }
        MarkPictureChanged(input);
    }
    // The place is counted from the board's own corner, without mRect, and puts the input's centre
    // on the cell's centre.
    mQuest->Execute(FormatString("tport %s %d %d", input.mName.c_str(),
                                 column * mCellWidth + mCellWidth / 2 - input.mWidth / 2,
                                 row * mCellHeight + mCellHeight / 2 - input.mHeight / 2));
    mQuest->AddMessage("SHOW_INPUT_RECT_cpp");
    mState = kInputOpen;
    // In the check variant a chosen cell at this point is a wrong entry still waiting for its
    // removal. It is removed now and the script's pending timer for it is dropped; this must come
    // before mChosen takes the new cell.
    if (mVariant == kCheck && mChosen >= 0) {
        RemoveLastNumber();
        mQuest->AddMessage("FORGET_ALL_ANIMATIONS_cpp");
        mQuest->Execute("forget WAIT_TO_BEGIN_REMOVE_NUMBER_time_out");
    }
    mChosen = i;
}

void c_MgLogicSudoku::InputStep()
{
    const QuestObject& input = mQuest->mObjects[mInput];
    // Where the input is shown (its parent's offset included).
    const int ix = RoundToInt(input.mCorners[0].x), iy = RoundToInt(input.mCorners[0].y);
    // The last pixel column and row count as outside. Leaving the input closes it without a click.
    const bool inside =
        mMouseX >= ix && mMouseX < ix + input.mWidth - 1 && mMouseY >= iy && mMouseY < iy + input.mHeight - 1;
    // A cell the script took back while the input was open closes it too.
    if (!inside || mChosen < 0) {
        mQuest->AddMessage("HIDE_INPUT_RECT_cpp");
        mState = kChoosing;
        // Without this the next choice would take the abandoned cell for a wrong entry to remove.
        if (mVariant == kCheck)
            mChosen = -1;
        return;
    }
    if (!mQuest->mButtonWentDown[0])
        return;
    // With input cells of 40 and the pointer 90,50 from the corner this gives 2 + 1 x 3 + 1 = 6.
    int n = (mMouseX - ix) / mInputCellWidth + ((mMouseY - iy) / mInputCellHeight) * 3 + 1;
    // An input 122 wide has cells of 40, so 120 falls into a fourth column; in the bottom row that
    // makes 3 + 6 + 1 = 10, cut to 9.
    n = std::clamp(n, 0, 9);
    const int i = mChosen;
    // Picking the digit that is already there erases it.
    if (n == mValues[i]) {
        mValues[i] = 0;
        mWrong[i] = false;
    } else {
        mValues[i] = n;
        // The digit must be stored first, since HasConflict compares the cell's own value with the
        // others.
        mWrong[i] = HasConflict(mValues, i);
    }
    DrawCell(i);
    UpdateConflicts(i);
    mQuest->AddMessage("HIDE_INPUT_RECT_cpp");
    mState = kChoosing;
    if (mVariant == kCheck)
        JudgeEntry();
}

// A right entry releases the cell. A wrong one keeps mChosen, so that the script's removal note,
// or the next choice of a cell, can take the number back.
void c_MgLogicSudoku::JudgeEntry()
{
    const int i = mChosen;
    mQuest->AddMessage("SHOW_INPUT_RESULT_cpp");
    const bool right = mValues[i] == mSolution[i];
    const int result = right ? mRightResult : mWrongResult;
    SetReference("*RESULT_IMG", mQuest->mObjects[result]);
    CentreOnCell(result, i);
    if (right) {
        mQuest->AddMessage("INPUT_RESULT_GOOD_cpp");
        mChosen = -1;
    } else {
        mQuest->AddMessage("INPUT_RESULT_BAD_cpp");
    }
    const int v = mValues[i];
    if (v >= 0 && v <= 9) {
        CentreOnCell(mDigits[v], i);
        SetReference("*INPUT_NUMBER_ANIM", mQuest->mObjects[mDigits[v]]);
    }
}

void c_MgLogicSudoku::CentreOnCell(int object, int i)
{
    const QuestObject& o = mQuest->mObjects[object];
    const int cx = (i % 9) * mCellWidth + mCellWidth / 2;
    const int cy = (i / 9) * mCellHeight + mCellHeight / 2;
    mQuest->Execute(FormatString("tport %s %d %d", o.mName.c_str(), cx - o.mWidth / 2, cy - o.mHeight / 2));
}

// Needs a chosen cell, which both callers test; they also give mChosen its new value afterwards.
void c_MgLogicSudoku::RemoveLastNumber()
{
    mValues[mChosen] = 0;
    mWrong[mChosen] = false;
    DrawCell(mChosen);
}

// The cell must hold a digit, as a 0 would match other empty cells; the callers see to that. For
// cell 50 (row 5, column 5) the box starts at 3,3, and k = 7 looks at (3 + 2) x 9 + 3 + 1 = 49.
// The check variant reports no clash, because the stored solution judges there.
bool c_MgLogicSudoku::HasConflict(const int values[kSudokuCells], int i) const
{
    if (mVariant == kCheck)
        return false;
    const int v = values[i], row = i / 9, column = i % 9;
    const int top = row / 3 * 3, left = column / 3 * 3;
    for (int k = 0; k < 9; k++) {
        const int inRow = row * 9 + k, inColumn = k * 9 + column, inBox = (top + k / 3) * 9 + left + k % 3;
        for (int j : {inRow, inColumn, inBox})
            if (j != i && values[j] == v)
                return true;
    }
    return false;
}

// One change can both raise and lift marks elsewhere: a second 5 in a row marks the first one too,
// and erasing it clears that mark. Cells whose mark stays the same are not repainted.
void c_MgLogicSudoku::UpdateConflicts(int i)
{
    for (int j = 0; j < kSudokuCells; j++) {
        if (j == i || mValues[j] == 0)
            continue;
        const bool wrong = HasConflict(mValues, j);
        if (wrong != mWrong[j]) {
            mWrong[j] = wrong;
            DrawCell(j);
        }
    }
}

bool c_MgLogicSudoku::IsSolved() const
{
    for (int i = 0; i < kSudokuCells; i++) {
        // Normal play accepts any full board without marks, so it relies on mWrong being up to
        // date after each entry.
        if (mVariant == kCheck ? mValues[i] != mSolution[i] : mValues[i] == 0 || mWrong[i])
            return false;
    }
    return true;
}

// The solution over the board: the stored one, or in normal play the one the
// check found. The flags follow the new values.
void c_MgLogicSudoku::FillSolution()
{
    if (mVariant == kCheck || mHasSolution)
        std::copy(mSolution, mSolution + kSudokuCells, mValues);
    // The marks are worked out only after all values are in place; a half-copied board could show
    // clashes that the full one does not have.
    for (int i = 0; i < kSudokuCells; i++)
        mWrong[i] = mValues[i] != 0 && HasConflict(mValues, i);
    for (int i = 0; i < kSudokuCells; i++)
        DrawCell(i);
}

} // namespace Lumo
