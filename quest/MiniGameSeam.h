// What the quest reaches of the fifteen mini-game widgets: one interface per
// game with the operations and settings its script words reach, plus the ones
// the quest calls itself (match-three's hint, sliding lines' shuffle). The
// widgets implement them beside MiniGameWidget, which keeps what the shell
// and the quest's drawing share (Stop, the draw-now flag, the loupe's lens).
//
// The program registers each widget and the logic factory in a
// MiniGameRegistry and hands it to its quests, so the quest never names a
// game's class. A game left unregistered is absent: its words say so.
//
// Values arrive as the words converted them (row, column, type and gear
// numbers 0-based); none is range-checked here: what a value means, and
// whether the game takes it, is the game's.
#pragma once

#include <string>

#include "quest/MgLogicBase.h"

namespace Lumo {

// Start and stop, shared by every game.
class MiniGameControl {
public:
    virtual ~MiniGameControl() {}
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

class MGLoupeApi : public virtual MiniGameControl {
public:
    virtual void SetContentWidth(int width) = 0;
    virtual void SetContentHeight(int height) = 0;
    virtual void SetScale(double scale) = 0;
    virtual void SetSpiralA(double a) = 0;
    virtual void SetSpiralB(double b) = 0;
    virtual void SetSpiralN(int n) = 0;
};

class MGFlashlightApi : public virtual MiniGameControl {
public:
    // The cover taken again from the named scene object.
    virtual void ReloadCover(const std::string& objectName) = 0;
    virtual void SetCoverSpeed(double speed) = 0;
};

class MGElectricsApi : public virtual MiniGameControl {
public:
    virtual void SetInputRow(int row) = 0;       // 0-based
    virtual void SetOutputColumn(int column) = 0; // 0-based
    virtual void SetLowInput(bool on) = 0;
    virtual void SetTurnSpeed(double speed) = 0;
    virtual void SetBoard(int x, int y, int columnStep, int rowStep) = 0;
};

class MGCompApi : public virtual MiniGameControl {
public:
    virtual void SetTypeWordMode(int mode) = 0; // 1 with "type_word", else 0
    virtual void SetWordPosition(int x, int y) = 0;
    virtual void SetGallowsPosition(int x, int y) = 0;
    virtual void SetUsedLettersPosition(int x, int y) = 0;
    virtual void SetGamePosition(int x, int y) = 0; // the widget's own
};

class MGGearsApi : public virtual MiniGameControl {
public:
    virtual void Prepare() = 0;
    virtual void Reset() = 0;
    virtual void SetInnerRadius(int gear, int radius) = 0; // gear 0-based
    virtual void SetTeeth(int gear, int teeth) = 0;
    virtual void SetInnerTeeth(int gear, int teeth) = 0;
    virtual void SetOffset(int x, int y) = 0;
    virtual void SetThresholds(int click, int drag) = 0;
    virtual void SetStartSpeed(int speed) = 0;
    virtual void SetRadiusDelta(int delta) = 0;
    virtual void SetReturnSpeed(int speed) = 0;
};

class MGPuzzleApi : public virtual MiniGameControl {
public:
    // Written by the start words just before Start.
    virtual void SetOverlap(bool overlap) = 0;
    virtual void SetRotate(bool rotate) = 0;
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetMargin(int margin) = 0;
    virtual void SetMinDrag(int length) = 0;
    virtual void SetAnimation(double liftSpeed, double sizeChange, double positionChange) = 0;
    virtual void SetRotationSpeed(double speed) = 0;
};

class MGCompareApi : public virtual MiniGameControl {
public:
    virtual void SetMargin(int margin) = 0;
};

// The five token settings match-three and sliding lines share.
class MatchBoardSettings {
public:
    virtual ~MatchBoardSettings() {}
    virtual void SetTokenOffset(int x, int y) = 0;
    virtual void SetReturnSpeed(double speed) = 0;
    virtual void SetAppearTime(double time) = 0;
    virtual void SetFallTime(double time) = 0;
    virtual void SetSelectionSpeed(double speed) = 0;
    virtual void SetWinFraction(double fraction) = 0;
};

class MGMatch3Api : public virtual MiniGameControl, public MatchBoardSettings {
public:
    // show_hint with the hint object "MG_MATCH3_HINT": its object index.
    virtual void ShowHint(int objectIndex) = 0;
};

class MGSquidgeApi : public virtual MiniGameControl, public MatchBoardSettings {
public:
    // show_hint with the hint object "MG_SQUIDGE_HINT".
    virtual void ShuffleBoard() = 0;
};

class MGMementoApi : public virtual MiniGameControl {
public:
    virtual void SetPaused(bool paused) = 0;
    virtual void SetType(int type) = 0; // 0-based
    virtual void SetSlice(int rows, int columns) = 0;
    virtual void SetOffset(int x, int y) = 0;
    virtual void SetMirrorSpeed(double speed) = 0;
    virtual void SetMoveSpeed(double speed) = 0;
    virtual void SetSelectAnimation(double pulseSpeed, int selectPulse) = 0;
    virtual void SetHoverPulse(int hoverPulse) = 0;
    virtual void SetLayAnimation(double length, double scale) = 0;
    virtual void SetOverColor(int r, int g, int b, int a) = 0;
    virtual void SetSelectColor(int r, int g, int b, int a) = 0;
};

class MGArcanoidApi : public virtual MiniGameControl {
public:
    virtual void Restart() = 0;
    virtual void Reload() = 0;
    virtual void SetBrickTypes(int count) = 0;
    // The type as the script wrote it (the game takes its row, type - 1); the
    // next type already 0-based (negative: the brick breaks).
    virtual void SetBrickParams(int type, int nextType, int score, int count) = 0;
    virtual void SetMaxHitCount(int count) = 0;
    virtual void SetField(int x, int y, int cellWidth, int cellHeight, int columns, int rows) = 0;
};

class MGPongApi : public virtual MiniGameControl {
public:
    virtual void Restart() = 0;
    virtual void SetSpeeds(double opponentSpeed, double baseSpeed) = 0;
};

class MGHanoiApi : public virtual MiniGameControl {
public:
    virtual void SetParams(int hookOffset, int horizontalTime, int verticalTime) = 0;
};

// Start and Stop of the sequence games: stop_mg_cashr and stop_mg_balance
// reach the one Stop the twins share.
class MGBalanceApi : public virtual MiniGameControl {};

class MGCashrApi : public virtual MiniGameControl {
public:
    virtual void SetAnimations(int startWait, int tabIn, int tabSeen, int tabOut, double roundFactor) = 0;
    virtual void SetPause(int pause) = 0;
    virtual void SetButtonParams(int dip, int pressTime) = 0;
    virtual void SetTabParams(int drop, int iconDx, int iconDy) = 0;
};

// The games and the logic factory a quest reaches; null where none is
// registered. Owned by the program, which fills it as it makes the widgets.
struct MiniGameRegistry {
    MGLoupeApi* mLoupe = nullptr;
    MGElectricsApi* mElectrics = nullptr;
    MGFlashlightApi* mFlashlight = nullptr;
    MGCompApi* mComp = nullptr;
    MGGearsApi* mGears = nullptr;
    MGPuzzleApi* mPuzzle = nullptr;
    MGCompareApi* mCompare = nullptr;
    MGMatch3Api* mMatch3 = nullptr;
    MGSquidgeApi* mSquidge = nullptr;
    MGMementoApi* mMemento = nullptr;
    MGArcanoidApi* mArcanoid = nullptr;
    MGPongApi* mPong = nullptr;
    MGHanoiApi* mHanoi = nullptr;
    MGCashrApi* mCashr = nullptr;
    MGBalanceApi* mBalance = nullptr;
    MgLogicFactory mCreateLogic = nullptr;
};

} // namespace Lumo
