// The sliding-lines match board: the player drags a whole row or column of
// tokens (rows and columns run along the screen's diagonals); the line slides
// round, a token pushed off one end coming back at the other, and is dropped
// where the pointer is released. A shift stands only when it makes a line of
// three or more; matched tokens leave, the nets under them break and fall.
// Drawn by the widget tree. While it runs the quest holds the note
// "mg_squidge_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "minigames/MatchBoard.h"
#include "minigames/MatchBoardScene.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class MGSquidge : public MiniGameWidget, public MGSquidgeApi {
public:
    static constexpr int kVotesToFix = 5;

    MatchBoard mBoard;
    Image* mMask = nullptr;
    Image* mHighlight = nullptr;
    int mPressed = -1;
    double mSelectionClock = 0.0;
    double mSelectionSpeed = 1.0;
    bool mSettled = true;
    char mLastMove = 'l'; // 'l' after a column move, 'r' after a row move
    int mDragStartX = 0;
    int mDragStartY = 0;
    int mDragged = -1;
    int mDragX = 0;
    int mDragY = 0;
    int mRowVotes = 0;
    int mColumnVotes = 0;
    double mStepX = 0.0;
    double mStepY = 0.0;
    int mColumnLength = 0;
    int mRowLength = 0;
    bool mDone = false;
    char mDirection = 'n'; // 'n' none, 'r' row, 'c' column
    bool mShuffleErrorShown = false;

    explicit MGSquidge(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void ShuffleBoard() override;

    void SetTokenOffset(int x, int y) override;
    void SetReturnSpeed(double speed) override { Set(BOARD_RETURN_SPEED, speed); }
    void SetAppearTime(double time) override { Set(BOARD_APPEAR_TIME, time); }
    void SetFallTime(double time) override { Set(BOARD_FALL_TIME, time); }
    void SetSelectionSpeed(double speed) override { Set(BOARD_SELECTION_SPEED, speed); }
    void SetWinFraction(double fraction) override { Set(BOARD_WIN_FRACTION, fraction); }

    // The match check of a settled update.
    void CheckMatches();

private:
    // A board setting written, or refused while the game runs.
    void Set(BoardSetting setting, double value)
    {
        SetBoardSetting(mApp, "squidge", mVisible, setting, value, mBoard, mSelectionSpeed);
    }
    // Shifts the tokens of a row (or column) by n cells, wrapping into
    // [low, high]; false when a token would stand where there is no net.
    bool ShiftLine(bool row, int line, int n, int low, int high, double appear);
};

} // namespace Lumo
