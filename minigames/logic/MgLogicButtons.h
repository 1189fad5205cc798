// One board of buttons, three games: chess queens (cover every button with
// at most a set number of queens), pairs (a memory game around an unused
// centre button) and invert (lights out with a cross). The buttons are scene
// objects the logic makes; a change shows by swapping pictures and by the
// script's statement lists, run with "*ELEM" naming the button.
#pragma once

#include "quest/MgLogicBase.h"

#include <string>
#include <vector>

namespace Lumo {

class c_MgLogicButtons : public c_MgLogicBase {
public:
    static constexpr int kPieces = 12;
    static constexpr int kPairsColumn = 2; // the centre button pairs leaves out
    static constexpr int kPairsRow = 2;

    // Modes.
    static constexpr int kChess = 0;
    static constexpr int kPairs = 1;
    static constexpr int kInvert = 2;
    // Cell states.
    static constexpr int kStateA = 0;
    static constexpr int kBlank = 1;
    static constexpr int kPiece = 2;
    // Invert patterns.
    static constexpr int kAll5 = 0;
    static constexpr int kNeib4 = 1;

    // The cells the chess coverage check looks at before it gives up: some
    // 60 ms of a core on the largest boards the object table holds.
    static constexpr long kCoverSearchBound = 6000000;

    struct Cell {
        int column = 0;
        int row = 0;
        int object = 0;    // "ELEM_%d"
        int oldObject = 0; // "ELEM_OLD_%d"
        int state = kBlank;
        int value = 0;
        int attacked = 0;
    };

    int mAObject = 0;
    int mPieceObjects[kPieces] = {};
    int mCellWidth = 0;
    int mCellHeight = 0;
    int mQueenCounter = 0; // slot of "CHESS_QUEENS"
    std::vector<double> mDoubleValues;
    int mFieldLeft = 0;
    int mFieldTop = 0;
    int mGapX = 0;
    int mGapY = 0;
    int mQueenStartX = -1;
    int mQueenStartY = -1;
    int mFieldW = 0;
    int mFieldH = 0;
    int mCellCount = 0;
    int mTaskIterations = 0;
    int mFieldX = 0, mFieldY = 0, mFieldWidth = 0, mFieldHeight = 0;
    int mInvertType = kAll5;
    int mQueensMax = 0;
    std::vector<std::string> mChessAnimOn, mChessAnimOff, mChessAnimPiece;
    std::vector<std::string> mPairsAnimOn, mPairsAnimOff;
    std::vector<std::string> mInvertAnimOn, mInvertAnimOff;
    std::vector<std::string> mToInvertOn, mToInvertOff;
    int mMode = kChess;
    std::vector<Cell> mCells;
    int mMouseX = 0;
    int mMouseY = 0;
    Cell* mFirstOpen = nullptr;
    Cell* mSecondOpen = nullptr;

    void Init() override;
    void DoUpdateF(float frameTime) override;

    Cell* CellAt(int x, int y);
    Cell* GetCell(int column, int row);

    // The statements of a "|" list: split at every "|", the text after the
    // last one kept when not empty.
    static std::vector<std::string> SplitStatements(const std::string& text);

    enum class Cover { kYes, kNo, kUnknown };
    // Whether the chess game on the board can be won with at most maxQueens
    // queens: placed on free buttons (so none attacks another), they hold or
    // attack every button. At once for a board one button wide, for as many
    // queens as the shorter side from four buttons on, for square boards up
    // to 25 x 25 (the least numbers that win them are known) and for fewer
    // queens than a long board's rows or columns need; else a walk towards a
    // winning placement, then a search that shows none exists, together
    // answering kUnknown past their bound of work (cells looked at), which
    // goes to `work`.
    static Cover ChessCoverable(int width, int height, int maxQueens, long bound = kCoverSearchBound,
                                long* work = nullptr);
    // Whether lighting every cell of an all-unlit board is reachable with the
    // pattern's crosses (the all-ones vector in their span over GF(2)).
    static bool InvertSolvable(int width, int height, int pattern);

private:
    using Lines = std::vector<std::string>;

    void ReadConfig();
    void ReadObjects();
    void ReadStatementList(Lines& list, const std::string& name);
    bool CheckBoard();
    bool CheckChess();
    // The scene object of the name, -1 when there is none.
    int ExistingObject(const std::string& name);
    // A button's object: the one an earlier Init made, reset, or a new one.
    int ButtonObject(const std::string& name);
    void InitCells();
    void ShowCell(Cell& cell, bool animate, const Lines* on = nullptr, const Lines* off = nullptr);
    void ShowAll(bool animate, const Lines* on = nullptr, const Lines* off = nullptr);
    void StartChess();
    void StartPairs();
    void StartInvert();
    void ChessClick(Cell& cell);
    void PairsClick(Cell& cell);
    void UpdateAttacks(bool animate);
    void Toggle(Cell& cell, bool shown);
    void ToggleCross(int column, int row, bool shown);
    bool NoCellBlank() const;
    int TakeRandom(std::vector<int>& pool);
    Cell* Clicked();
    void StepChess();
    void StepPairs();
    void StepInvert();
    void TurnDownOpen();
    void SetQueens(int count);
};

} // namespace Lumo
