// The sliced picture put back together. A picture is cut into a grid of tiles
// and scrambled one of three ways: tiles shown mirrored that a click flips
// back, tiles in wrong places swapped two at a time, or a sliding puzzle
// with the bottom-right place empty. Drawn by the quest at the place of its
// object "MG_MEMENTO", under the draw-now byte.
// While it runs the quest holds the note "mg_memento_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <memory>
#include <string>

namespace Lumo {

class DDImage;
class Image;
class Quest;

class MGMemento : public MiniGameWidget, public MGMementoApi {
public:
    static constexpr int kMaxSide = 32;
    // Scramble rounds before a start gives up.
    static constexpr int kMaxScrambleRounds = 10000;
    static constexpr int kSlideMovesPerRound = 1000;
    enum Type { MIRROR = 0, SWAP = 1, SLIDE = 2 };

    struct Tile {
        std::unique_ptr<DDImage> mPicture;
        int mHomeRow = 0;
        int mHomeColumn = 0;
        int mX = 0, mY = 0;
        double mMirrorScale = 1.0;
        double mMirrorSpeed = 0.0;
        int mTargetX = 0, mTargetY = 0;
        bool mSettled = false;
        float mLayTime = 0.0f;
        bool mMoving = false; // sent to a new target, not yet settled there
        double mRestX = 0.0, mRestY = 0.0; // the part of a pixel moved beyond (mX, mY)

        bool AtRest() const { return mX == mTargetX && mY == mTargetY; }
    };

    Tile mTiles[kMaxSide][kMaxSide];
    Image* mSource = nullptr;
    Image* mBack = nullptr;
    Image* mFrame = nullptr;
    int mHint = -1;
    double mTileWidth = 0.0;
    double mTileHeight = 0.0;
    int mHoverRow = -1, mHoverColumn = -1;
    int mSelectedRow = -1, mSelectedColumn = -1; // the slide type's empty place
    int mPointerX = -1000, mPointerY = -1000;
    double mAnimTime = 0.0;
    bool mDone = false;
    bool mPaused = false;

    // The game's own type and size, taken from the settings at Start.
    int mGameType = MIRROR;
    int mGameRows = 0;
    int mGameColumns = 0;

    // Settings.
    int mType = MIRROR;
    int mRows = 3;
    int mColumns = 4;
    int mOffsetX = 0, mOffsetY = 0;
    double mMirrorSpeedSetting = 0.1;
    double mMoveSpeed = 20.0;
    double mPulseSpeed = 0.5;
    int mSelectPulse = 100;
    int mHoverPulse = 60;
    double mLayLength = 100.0;
    double mLayScale = 1.5;
    int mSelectColor[4] = {255, 255, 255, 60};
    int mOverColor[4] = {255, 255, 255, 40};

    explicit MGMemento(GameApp* app);
    ~MGMemento() override;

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
    void SetPaused(bool paused) override { mPaused = paused; }
    void SetType(int type) override { mType = type; }
    void SetSlice(int rows, int columns) override { mRows = rows, mColumns = columns; }
    void SetOffset(int x, int y) override { mOffsetX = x, mOffsetY = y; }
    // While a game runs, a speed its type uses and Start would refuse is
    // refused with a script error; otherwise Start checks it.
    void SetMirrorSpeed(double speed) override;
    void SetMoveSpeed(double speed) override;
    void SetSelectAnimation(double pulseSpeed, int selectPulse) override
    {
        mPulseSpeed = pulseSpeed;
        mSelectPulse = selectPulse;
    }
    void SetHoverPulse(int hoverPulse) override { mHoverPulse = hoverPulse; }
    void SetLayAnimation(double length, double scale) override
    {
        mLayLength = length;
        mLayScale = scale;
    }
    void SetOverColor(int r, int g, int b, int a) override;
    void SetSelectColor(int r, int g, int b, int a) override;

    bool IsSolved() const;
    // Whether the tile is the slide type's empty place.
    bool IsHole(int row, int column) const;
    // The triangle wave from 0 up to the pulse and back (0 for a pulse of 0 or less).
    int Wave(int pulse) const;
    // The tiles' pictures freed.
    void FreeTiles();

private:
    // Why the settings or the picture can make no game; empty when they can.
    std::string Refusal(Image* source) const;
    // Why the speeds leave a game of the type unfinishable in practice (a
    // flip or a move longer than a minute) on a picture of the size cut
    // into rows x columns; empty when they do not.
    std::string SpeedRefusal(int type, double moveSpeed, double mirrorSpeed, int width, int height, int rows,
                             int columns) const;
    // Whether the speeds may be set now: false, with the script error, when
    // the running game could never end with them.
    bool SpeedsAllowed(double moveSpeed, double mirrorSpeed);
    bool Scramble();
    void CutTiles();
    // Paused (or the Escape pause open) with the tutorial tip up.
    bool TutorialForwarding(Quest*& quest) const;
    void TileSettled();
    void DrawTile(Graphics* g, const Tile& t);
    void DrawFrame(Graphics* g);
};

} // namespace Lumo
