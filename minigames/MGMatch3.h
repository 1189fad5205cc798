// The match-three board: the player selects a token and swaps it with a
// neighbour; the swap stands only when it makes a line of three or more.
// Matched tokens drop out of their column and come in again at its top with a
// new kind; the nets under them break. Drawn by the quest at the place of its
// scene object "MG_MATCH3", with mDrawNow set. While it runs the quest
// holds the note "mg_match3_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "minigames/MatchBoard.h"
#include "minigames/MatchBoardScene.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class MGMatch3 : public MiniGameWidget, public MGMatch3Api {
public:
    MatchBoard mBoard;
    int mSelected = -1;
    double mSelectionClock = 0.0;
    double mSelectionSpeed = 1.0;
    bool mSettled = true;
    char mLastMove = 'l';
    bool mDealErrorShown = false; // the board found no move even dealt afresh

    explicit MGMatch3(GameApp* app);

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
    void ShowHint(int objectIndex) override;

    void SetTokenOffset(int x, int y) override;
    void SetReturnSpeed(double speed) override { Set(BOARD_RETURN_SPEED, speed); }
    void SetAppearTime(double time) override { Set(BOARD_APPEAR_TIME, time); }
    void SetFallTime(double time) override { Set(BOARD_FALL_TIME, time); }
    void SetSelectionSpeed(double speed) override { Set(BOARD_SELECTION_SPEED, speed); }
    void SetWinFraction(double fraction) override { Set(BOARD_WIN_FRACTION, fraction); }

    float TrembleX(double clock) const;
    float TrembleY(double clock) const;

    // The match check of a settled update.
    void CheckMatches();

private:
    // A board setting written, or refused while the game runs.
    void Set(BoardSetting setting, double value)
    {
        SetBoardSetting(mApp, "match3", mVisible, setting, value, mBoard, mSelectionSpeed);
    }
    void Select(int token);
    // The removed tokens get new kinds until the board has a move.
    void DealRemoved(const std::vector<int>& removed);
};

} // namespace Lumo
