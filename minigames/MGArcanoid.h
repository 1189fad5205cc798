// The breakout game: a bat at the bottom of a fixed field follows the mouse,
// a spinning ball bounces off the walls, the bat and the bricks, and the
// bricks score, change or break when hit. Bricks are dealt at random cells of
// a grid in mirrored pairs. Drawn by the quest with mDrawNow set; while
// it runs the quest holds the note "mg_arcanoid_shown". Everything the game
// tells the script goes out as posted messages.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "minigames/MGBallGame.h"
#include "quest/MiniGameSeam.h"

#include <string>

namespace Lumo {

class Image;

class MGArcanoid : public MiniGameWidget, public MGArcanoidApi {
public:
    static constexpr int kTypes = 16;
    static constexpr int kMaxBricks = 128;
    // The ball games' field (MGBallGame.h).
    static constexpr int kLeft = kMGFieldLeft;
    static constexpr int kTop = kMGFieldTop;
    static constexpr int kRight = kMGFieldRight;
    static constexpr int kBottom = kMGFieldBottom;
    // Random draws for a pair's free cell before the cells are taken in order.
    static constexpr int kMaxCellDraws = 10000;
    // The most hits a brick that turns into other types for ever may take.
    static constexpr int kMaxHitsWhileTurning = 1000;

    struct BrickType {
        Image* mPicture = nullptr; // the scene object's, not owned
        int mScore = 0;
        int mNext = -1; // negative: breaks; its own row: unbreakable
        int mInstances = 0;
    };
    struct Brick {
        int mX = 0;
        int mY = 0;
        int mType = 0;
        double mState = -1.0; // -1 in play, 0 broken
        int mHits = 0;
    };

    // The grid and the type count are 0 until the scripts set them.
    int mGridX = 0;
    int mGridY = 0;
    int mCellWidth = 0;
    int mCellHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    BrickType mTypes[kTypes];
    int mTypeCount = 0;
    int mPictureCount = 0;
    int mMaxHitCount = 20;
    Brick mBricks[kMaxBricks];
    int mBrickCount = 0;

    Image* mBat = nullptr;
    Image* mBall = nullptr;
    double mBatX = 0.0;
    double mBatY = 0.0;
    double mBallX = 0.0; // the ball's centre
    double mBallY = 0.0;
    double mVX = 0.0; // pixels per update tick
    double mVY = 0.0;
    double mSpin = 0.0; // degrees per update tick
    double mAngle = 0.0;
    double mSpeed = 0.0;
    double mStartSpeed = 5.0;
    double mSpeedFactor = 1.01;
    bool mPaused = true;

    explicit MGArcanoid(GameApp* app);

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
    void Restart() override;
    void Reload() override;
    void SetBrickTypes(int count) override { mTypeCount = count; }
    void SetBrickParams(int type, int nextType, int score, int count) override;
    void SetMaxHitCount(int count) override;
    void SetField(int x, int y, int cellWidth, int cellHeight, int columns, int rows) override;

    // The ball centred on (px, py) touches the rectangle.
    bool BallTouches(double px, double py, int x, int y, int w, int h) const;
    bool BallHitsBrick(double px, double py, const Brick& brick) const;
    bool BallHitsBat(double px, double py, int batX, int batY, int batWidth, int batHeight) const;
    // The score message of a hit on a brick worth the score.
    static std::string ScoreMessage(int score);

private:
    // Takes the pictures and checks the settings; false, after one script
    // error, when this start could not make a game (nothing is changed then).
    bool Prepare(Image*& bat, Image*& ball, Image* (&pictures)[kTypes], int& pictureCount);
    void TakePictures(Image* bat, Image* ball, Image* const (&pictures)[kTypes], int pictureCount);
    // Pictures, ball and bricks again at the start speed; false when refused.
    bool DealAgain();
    void PlaceBall();
    // False after one script error when a pair finds no free cell.
    bool DealBricks();
    bool FreeCell(int& x, int& y) const;
    // The ball leaves the bat at one degree per pixel from its centre, kept
    // off the level.
    void BounceOffBat();
    // One piece of a frame: the ball moved dt ticks, turned by the walls, the
    // bat and the bricks; whether a brick remains to break.
    bool MoveBall(double dt);
    // The first type without a picture that a brick of the type can come to,
    // -1 none; the type `changed` taken as becoming `next`.
    int TypeWithoutPicture(int type, int changed, int next, Image* const (&pictures)[kTypes], int pictureCount) const;
    void RefuseMissingPicture(int type);
    // Whether every brick in play can still be hit with the type's next type
    // as given; false after one script error naming the type.
    bool BricksStayHittable(int type, int next);
    // The type itself when a brick of it, hit after hit, turns into other
    // types for ever (never breaking nor staying); -1 otherwise. The type
    // `changed` is taken as becoming `next`.
    int TurnsForEver(int type, int changed, int next) const;
    // Whether every brick (those in play, or else those of the laid types)
    // ends its turning within the hit maximum: only hits past it break such
    // a brick, so they must be few. False after one script error.
    bool HitsEndTurning(bool inPlay, int changed, int next, int maxHits);
};

} // namespace Lumo
