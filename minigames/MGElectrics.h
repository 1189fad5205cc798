// The wire tiles that carry the current to the bulbs: a board of 4 by 6 tiles
// turned a quarter at a time by clicks until the current from the left input
// lights every bulb and the bottom output tile. The script lays the board out
// with the strings "$line1" to "$line4". Drawn by the quest under the draw-now
// byte; no note.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <cstdint>
#include <string>

namespace Lumo {

class Image;

class MGElectrics : public MiniGameWidget, public MGElectricsApi {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 6;
    enum Kind { CORNER = 0, STRAIGHT = 1, BULB = 2, T_PIECE = 3 };
    enum Side { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8 };

    struct Tile {
        int mKind = CORNER;
        double mAngle = 0.0;  // drawn, in degrees
        double mTarget = 0.0; // where the turn ends
        double mDirection = 1.0;
        int mOrientation = 0; // quarter turns; -1 while turning
        bool mLit = false;
    };

    Tile mTiles[kRows][kColumns];
    Image* mBackground = nullptr;
    Image* mShadows = nullptr;
    Image* mLeftInput = nullptr;
    Image* mLowInput = nullptr;
    Image* mCorner = nullptr;
    Image* mStraight = nullptr;
    Image* mTPiece = nullptr; // may be absent
    Image* mBulb = nullptr;
    Image* mLitBulb = nullptr;
    int mLeftInputX = 0;
    int mLeftInputY = 0;
    int mLowInputX = 0;
    int mLowInputY = 0;
    int mInputRow = 0;
    int mOutputColumn = 0;
    bool mLowInputOn = false;
    double mTurnSpeed = 5.0;
    int mBoardX = 160;
    int mBoardY = 128;
    int mColumnStep = 98;
    int mRowStep = 99;

    explicit MGElectrics(GameApp* app);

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
    void SetInputRow(int row) override;
    void SetOutputColumn(int column) override;
    void SetLowInput(bool on) override { mLowInputOn = on; }
    void SetTurnSpeed(double speed) override;
    void SetBoard(int x, int y, int columnStep, int rowStep) override;

    // The sides a tile of the kind opens to at the orientation (none while
    // it turns, orientation -1).
    static int Openings(int kind, int orientation);
    // Whether the tile at (row, column) opens to the side; outside the board
    // nothing opens.
    bool Opens(int row, int column, int side) const;
    // Lights the board again from the inputs and posts what changed.
    void CheckCircuit();
    // Lights every tile joined to a lit one, pass after pass.
    void SpreadCurrent();
    int LitBulbs() const;

    // A bound on the work (steps) of Solvable on any board: the boards with
    // the most turnings take about a third of it.
    static constexpr long kSearchWorkBound = 50000;
    // Whether some turning of the tiles (bulbs never turn) lets the current
    // from the left of the input row light every bulb and the bottom tile of
    // the output column. The bulbs whose bits (row * kColumns + column) are
    // set in freeBulbs may lie either way. The orientations of one such
    // turning go to the solution when given (-1 for a tile the current need
    // not reach); the steps the search took to `work`.
    static bool Solvable(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn,
                         int (*solution)[kRows][kColumns] = nullptr, uint32_t freeBulbs = 0, long* work = nullptr);

private:
    // Whether a tile turns a quarter at the speed within a minute; false after
    // one script error.
    bool TurnSpeedPlays(double speed);
    // False after one script error when the tiles could never be turned to
    // a solution with these inputs; the setting word names what was set.
    bool SolvableWith(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn, const std::string& word,
                      uint32_t freeBulbs = 0);
};

} // namespace Lumo
